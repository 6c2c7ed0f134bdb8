/*
 * Runs comparisons of two pay sheets on a test database and checks the grid's texts and marks, the
 * notes on changed cells and the exported workbook. Most tests write an earlier and a current
 * sheet, pass a request to runComparison(), and read the grid through the fixture's text and mark
 * helpers. The same grid and request then go to cellNote(), which explains one changed cell. A
 * refused run may carry no grid, an empty one or a partly filled one, so the refusal tests look at
 * the grid as well as the message.
 */
#include "../output/XlsxRead.h"
#include "Categories.h"
#include "OwnedRows.h"
#include "PayCompareFixture.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "core/Db.h"
#include "payroll/items/PayMemberships.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

using namespace q::reports::paycompare;

namespace qt_test {
namespace {

// Adds the shared pair of sheets to the fixture. Tests that need a special case write their own
// sheets instead, because the totals and row positions expected from twoSheets() depend on every
// row in it.
class PayCompareRulesTest : public PayCompareTest
{
protected:
    // Two sheets that show every kind of change: E01 changes an allowance and gets a new item,
    // E02 keeps everything, E04 is new, E05 comes back under another name, E03 left; 餐补 is only
    // on the earlier sheet.
    void twoSheets()
    {
        sheet("202601-00000001", "202601");
        payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "1000"}, {"I02", "200"}}, "1200", "1100");
        payRow("202601-00000001", "P2", "E02", "李四",
               {{"I01", "800"}, {"I02", "100"}, {"I03", "50"}, {"I04", "30"}}, "980", "900");
        payRow("202601-00000001", "P1", "E03", "王五", {{"I01", "500"}, {"I04", "20"}}, "520", "450");
        payRow("202601-00000001", "P1", "E05", "赵六", {{"I01", "700"}}, "700", "650");
        sheet("202602-00000001", "202602");
        // I03 is 0.001, which shows as 0.00. January has no I03 for E01, and the comparison must
        // not take so small an amount for a change.
        payRow("202602-00000001", "P1", "E01", "张三",
               {{"I01", "1000"}, {"I02", "250"}, {"I03", "0.001"}, {"I05", "100"}}, "1350", "1200");
        // The empty gross is stored as Null. Its cell stays blank and the total leaves it out:
        // 1350 + 600 + 700 = 2650.00.
        payRow("202602-00000001", "P2", "E02", "李四", {{"I01", "800"}, {"I02", "100"}, {"I03", "50"}}, "",
               "900");
        payRow("202602-00000001", "P2", "E04", "孙八", {{"I01", "600"}}, "600", "550");
        // The number, post and amount are those of January and only the name differs. The name
        // helps to identify a row, so this one is new and January's 赵六 is listed as removed.
        payRow("202602-00000001", "P1", "E05", "赵七", {{"I01", "700"}}, "700", "650");
    }
};

TEST_F(PayCompareRulesTest, AChoiceThatCannotBeComparedIsRefusedAndLeavesTheGridAlone)
{
    // The choices are checked in the order type, current sheet, earlier sheet, then the two
    // periods. No sheet is written here, so these refusals come from the choices alone.
    struct Case
    {
        QString type;
        SheetChoice current, earlier;
        QString refusal;
    };
    const SheetChoice jan{"202601-00000001", "202601"}, feb{"202602-00000001", "202602"};
    // The earlier period must be strictly before the current one: February against itself is
    // refused with the same text as January against February.
    for (const Case& c : std::vector<Case>{{"", feb, jan, kChooseType},
                                           {"T1 月薪", {}, jan, kChooseCurrent},
                                           {"T1 月薪", feb, {}, kChooseEarlier},
                                           {"T1 月薪", feb, feb, kEarlierNotBefore},
                                           {"T1 月薪", jan, feb, kEarlierNotBefore}}) {
        const ComparisonRun run = runComparison(db(), {c.type, c.current, c.earlier});
        EXPECT_EQ(run.refusal, c.refusal);
        // Without a grid the caller has nothing to put in place of the one it shows, and the run
        // stays enabled because another choice may succeed.
        EXPECT_FALSE(run.grid.has_value());
        EXPECT_FALSE(run.disableRun);
    }
}

TEST_F(PayCompareRulesTest, WithoutReminderItemsTheRunStopsAndStaysDisabled)
{
    twoSheets();
    // A reminder item needs both the flag and a place in the display order. I02 keeps its flag but
    // loses its place, I03 keeps its place but loses its flag, so none is left.
    qt_test::payDisplayOrder(db(), {"I01", "I03", "I04"}); // I02 taken out of the order
    qt_test::editPayItem(db(), "I03", [](q::payroll::PayItem& item) { item.changeReminder = false; });
    const ComparisonRun run = runComparison(db(), request());
    EXPECT_EQ(run.refusal, kNoReminderItems);
    EXPECT_TRUE(run.disableRun);
    // Unlike a refused choice, this refusal brings a grid: the five fixed columns and no rows.
    ASSERT_TRUE(run.grid.has_value());
    EXPECT_EQ(lines(*run.grid), QStringList{"序|部门|岗位|员工编号|姓名"});
}

TEST_F(PayCompareRulesTest, ASheetWithoutItemRowsIsRefusedWithItsNumber)
{
    // Neither sheet has item rows at this point, and the refusal names the current one, so the
    // current sheet is checked first.
    sheet("202601-00000001", "202601");
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {});
    ComparisonRun run = runComparison(db(), request());
    EXPECT_EQ(run.refusal,
              "数据库表【工资单项目明细】中\r\n没有当前工资单编号为【202602-00000001】的工资单项目!\r\n"
              "不能进行工资福利变动比较!请检查数据表");
    EXPECT_EQ(run.grid->columnCount(), 5);

    // The current sheet's rows stay, unmarked, when the earlier sheet has no items.
    payRow("202602-00000001", "P2", "E02", "李四", {{"I02", "10"}});
    // With one item row the current sheet passes and the earlier one is refused. The grid is
    // already filled by then: E01 has a blank under 岗位津贴, E02 has 10.00, and the total row adds
    // gross to 200.00 and net to 180.00.
    run = runComparison(db(), request());
    EXPECT_EQ(run.refusal, noEarlierItemsText("202601-00000001"));
    EXPECT_TRUE(run.refusal.endsWith("请检查数据表!"));
    EXPECT_EQ(lines(*run.grid),
              (QStringList{"序|部门|岗位|员工编号|姓名|岗位津贴|应发|实发",
                           "1|生产部|岗位P1|E01|张三||100.00|90.00",
                           "2|销售部|岗位P2|E02|李四|10.00|100.00|90.00", "|合计||||10.00|200.00|180.00"}));
    // With nothing to compare against, no cell is marked, not even as belonging to a new employee.
    EXPECT_EQ(marks(run.grid->rows[1].marks), ".......");
}

TEST_F(PayCompareRulesTest, BySheetItemsEveryChangeNewItemNewAndRemovedEmployeeIsMarked)
{
    twoSheets();
    const ComparisonRun run = runComparison(db(), request());
    ASSERT_TRUE(run.refusal.isEmpty()) << run.refusal.toStdString();
    const PayComparison& g = *run.grid;
    // The columns are the five fixed ones, the current sheet's items by position, gross and net,
    // and last the items only the earlier sheet has. The last column's total covers everyone who
    // had the item, staying or not: E02's 30 and E03's 20 make 50.00. It stands in the 减少员工合计 row
    // because there are removed employees, and the cell in the 合计 row stays blank.
    EXPECT_EQ(lines(g), (QStringList{
                            "序|部门|岗位|员工编号|姓名|基本工资|岗位津贴|加班费|交通费|应发|实发|餐补",
                            "1|生产部|岗位P1|E01|张三|1000.00|250.00|0.00|100.00|1350.00|1200.00|",
                            "2|销售部|岗位P2|E02|李四|800.00|100.00|50.00|||900.00|30.00",
                            "3|销售部|岗位P2|E04|孙八|600.00||||600.00|550.00|",
                            "4|生产部|岗位P1|E05|赵七|700.00||||700.00|650.00|",
                            "|合计||||3100.00|350.00|50.00|100.00|2650.00|3300.00|",
                            "|当期减少员工||||||||||",
                            "1|生产部|岗位P1|E03|王五|500.00||||520.00|450.00|20.00",
                            "2|生产部|岗位P1|E05|赵六|700.00||||700.00|650.00|",
                            "|减少员工合计||||1200.00|0.00|0.00|0.00|1220.00|1100.00|50.00",
                        }));
    // E01: 岗位津贴 changed, 交通费 new; 0.00 against nothing is no change. E02 unchanged (a new
    // item he has no amount of marks only its heading). E04 new; E05 under another name is new.
    EXPECT_EQ(marks(g.rows[0].marks), ".....C.I...");
    // E02 had 30 of 餐补 in January and none now. The removed item's column shows the old amount but
    // leaves it unmarked, since the heading already carries the mark.
    EXPECT_EQ(marks(g.rows[1].marks), "...........");
    // Of the twelve columns only the first and the last stay unmarked: the row number, and the
    // removed item, which a new employee cannot have had.
    EXPECT_EQ(marks(g.rows[2].marks, 0), ".EEEEEEEEEE."); // the 序 column stays unmarked
    EXPECT_EQ(marks(g.rows[3].marks, 0), ".EEEEEEEEEE.");
    // The letters start at 基本工资. 岗位津贴 and 加班费 are reminder items, 交通费 is new, gross and net carry
    // no mark, and 餐补 is removed.
    EXPECT_EQ(headingMarks(g), ".RRI..D");
    // The rows from 4 on are the total, the line that opens the removed employees, the two removed
    // rows and their total. They are told apart by position and kind, never by marks.
    for (size_t r = 4; r < g.rows.size(); ++r)
        EXPECT_EQ(marks(g.rows[r].marks, 0), "............") << r;
    EXPECT_EQ(g.title, "【生产部】工资福利变动比较");
}

TEST_F(PayCompareRulesTest, ByReminderItemsOnlyTheReminderItemsAreShownAndMarked)
{
    twoSheets();
    // In this view both bases of comparison must give the same grid, because the only item that
    // would tell them apart, 交通费, has no column here.
    for (ItemBasis compareBy : {ItemBasis::SheetItems, ItemBasis::ReminderItems}) {
        const ComparisonRun run = runComparison(db(), request(compareBy, ItemBasis::ReminderItems));
        const PayComparison& g = *run.grid;
        // A subtotal takes the place of gross and net. It is 0.00 rather than blank for a row
        // without any reminder item, as for E04, while the item cells themselves stay blank.
        EXPECT_EQ(lines(g), (QStringList{
                                "序|部门|岗位|员工编号|姓名|岗位津贴|加班费|提醒项小计|餐补",
                                "1|生产部|岗位P1|E01|张三|250.00|0.00|250.00|",
                                "2|销售部|岗位P2|E02|李四|100.00|50.00|150.00|30.00",
                                "3|销售部|岗位P2|E04|孙八|||0.00|",
                                "4|生产部|岗位P1|E05|赵七|||0.00|",
                                "|合计||||350.00|50.00|400.00|",
                                "|当期减少员工|||||||",
                                "1|生产部|岗位P1|E03|王五|||0.00|20.00",
                                "2|生产部|岗位P1|E05|赵六|||0.00|",
                                "|减少员工合计||||0.00|0.00|0.00|50.00",
                            }));
        // Only the item cell is marked as changed. The subtotal beside it rose as well, from 200
        // to 250, and stays unmarked; for a new employee it is marked with the rest of the row.
        EXPECT_EQ(marks(g.rows[0].marks), "....C...");
        EXPECT_EQ(marks(g.rows[2].marks), "EEEEEEE.");
        EXPECT_EQ(headingMarks(g), "RR.D");
        // Columns 0 to 4 are fixed, so the first item of the view is in column 5.
        EXPECT_EQ(g.itemOfColumn(5)->code, "I02");
    }
}

TEST_F(PayCompareRulesTest, ComparingReminderItemsInTheSheetViewMarksOnlyThem)
{
    twoSheets();
    const PayComparison g = *runComparison(db(), request(ItemBasis::ReminderItems)).grid;
    // 交通费 is still shown, since the view is by sheet items, but it is no reminder item. Neither
    // E01's cell nor the heading is marked as new, whereas comparing by sheet items marks both.
    EXPECT_EQ(marks(g.rows[0].marks), ".....C.....");
    EXPECT_EQ(headingMarks(g), ".RR...D");
}

TEST_F(PayCompareRulesTest, AReminderItemTheCurrentSheetLacksGetsAnEmptyColumnAndIsNotCompared)
{
    sheet("202601-00000001", "202601");
    // I03 is a reminder item that only January has, and February has no reminder item at all. I02
    // is on neither sheet.
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}, {"I03", "10"}});
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    const PayComparison g = *runComparison(db(), request(ItemBasis::ReminderItems)).grid;
    // Nothing was compared, yet E01 is on both sheets and so not removed: the removed item's
    // total stands in the 合计 row.
    EXPECT_EQ(lines(g), (QStringList{
                            "序|部门|岗位|员工编号|姓名|基本工资|应发|实发|岗位津贴|加班费|加班费",
                            "1|生产部|岗位P1|E01|张三|100.00|100.00|90.00|||10.00",
                            "|合计||||100.00|100.00|90.00|||10.00",
                        }));
    EXPECT_EQ(marks(g.rows[0].marks), "..........");
    // 加班费 appears twice: once as the empty column every reminder item gets, marked R, and once as
    // the removed item with January's 10.00, marked D. In the sheet view the empty columns follow
    // gross and net.
    EXPECT_EQ(headingMarks(g), "...RRD");

    // In the view by reminder items its column stays empty and totals 0.00; an amount the
    // earlier sheet had counts as changed, a reminder item neither sheet has as new.
    const PayComparison r =
        *runComparison(db(), request(ItemBasis::ReminderItems, ItemBasis::ReminderItems)).grid;
    // The 10.00 in the last column stays out of the subtotal, which adds only the current sheet's
    // reminder amounts and so is 0.00.
    EXPECT_EQ(lines(r),
              (QStringList{"序|部门|岗位|员工编号|姓名|岗位津贴|加班费|提醒项小计|加班费",
                           "1|生产部|岗位P1|E01|张三|||0.00|10.00", "|合计||||0.00|0.00|0.00|10.00"}));
    EXPECT_EQ(marks(r.rows[0].marks), ".....C..");
    // I02 is marked as new although no sheet holds it, because the earlier sheet lacks it. I03 was
    // there in January and keeps its reminder mark.
    EXPECT_EQ(headingMarks(r), "IR.D");
}

TEST_F(PayCompareRulesTest, AnEmployeeOnBothSheetsIsNeverRemovedWhateverItemsAreCompared)
{
    // The current sheet holds none of the reminder items I02 and I03: E01 stays, E03 left, E04
    // is new. The removed employees' gross and net stay under 应发 and 实发 whatever columns
    // follow them.
    sheet("202601-00000001", "202601");
    // Gross and net are given only for E03, as 60 and 55, so that they differ from the usual 100
    // and 90 and a value under the wrong heading would show.
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}, {"I03", "10"}});
    payRow("202601-00000001", "P1", "E03", "王五", {{"I01", "50"}}, "60", "55");
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    payRow("202602-00000001", "P2", "E04", "孙八", {{"I01", "70"}});
    for (const ItemBasis compareBy : {ItemBasis::SheetItems, ItemBasis::ReminderItems})
        for (const ItemBasis shownBy : {ItemBasis::SheetItems, ItemBasis::ReminderItems}) {
            // Who left must not depend on the items compared. If it were derived from compared
            // items only, E01 would look removed when comparing by reminder items, as he has none
            // in February.
            const PayComparison g = *runComparison(db(), request(compareBy, shownBy)).grid;
            QStringList removed;
            for (const CompareRow& row : g.rows)
                if (row.kind == RowKind::Removed)
                    removed << row.staffNo;
            const auto combination = ::testing::Message()
                                     << "compared by " << int(compareBy) << ", shown by " << int(shownBy);
            // The number of columns differs with the view, so the expected marks are built from
            // it: column 0 is skipped by marks() and the last column is the removed item.
            EXPECT_EQ(removed, QStringList{"E03"}) << combination;
            // E04 is new in every column but the removed item's, which follows the marking.
            EXPECT_EQ(marks(g.rows[1].marks), QString(g.columnCount() - 2, 'E') + '.') << combination;
        }
    const PayComparison g = *runComparison(db(), request(ItemBasis::ReminderItems)).grid;
    // The 10.00 in the last row is E01's, who stays. The removed item's total moves to that row as
    // soon as anyone has left, even if, as here, none of those who left had the item.
    EXPECT_EQ(lines(g), (QStringList{
                            "序|部门|岗位|员工编号|姓名|基本工资|应发|实发|岗位津贴|加班费|加班费",
                            "1|生产部|岗位P1|E01|张三|100.00|100.00|90.00|||10.00",
                            "2|销售部|岗位P2|E04|孙八|70.00|100.00|90.00|||",
                            "|合计||||170.00|200.00|180.00|||",
                            "|当期减少员工|||||||||",
                            "1|生产部|岗位P1|E03|王五|50.00|60.00|55.00|||",
                            "|减少员工合计||||50.00|60.00|55.00|0.00|0.00|10.00",
                        }));
}

TEST_F(PayCompareRulesTest, AnItemUnderTwoNamesOrPositionsGetsAColumnForEach)
{
    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    sheet("202602-00000001", "202602");
    // I01 comes three times in one pay row: at its usual position 1, again at 7 under the same
    // name, and at 8 under another name. Either difference is enough for a column of its own.
    payRow("202602-00000001", "P1", "E01", "张三",
           {{"I01", "100"}, {"I01", "5", 7}, {"I01", "6", 8, "基本工资(补)"}});
    const PayComparison g = *runComparison(db(), request()).grid;
    EXPECT_EQ(lines(g), (QStringList{"序|部门|岗位|员工编号|姓名|基本工资|基本工资|基本工资(补)|应发|实发",
                                     "1|生产部|岗位P1|E01|张三|100.00|5.00|6.00|100.00|90.00",
                                     "|合计||||100.00|5.00|6.00|100.00|90.00"}));
    // The first amount equals January's 100. The 5 and the 6 are marked as changed and not as new,
    // because the earlier sheet has an I01, whatever its name or position.
    EXPECT_EQ(marks(g.rows[0].marks), ".....CC..");
}

TEST_F(PayCompareRulesTest, ItemRowsWrittenInAnyOrderAreShownInTheirRowsByPosition)
{
    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I02", "20", 2}, {"I01", "100", 1}});
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {{"I02", "25", 2}});
    // E02's row is written while E01 still lacks his I01, so E01's item rows are not next to each
    // other in the table. Reading them as one unbroken run per employee would split his row or
    // lose an amount.
    payRow("202602-00000001", "P2", "E02", "李四", {{"I01", "80", 1}});
    // E01's first item is written after E02's row.
    sql("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 部门编号, 岗位编号, 员工编号, 工资项目编号, "
        "工资项目名称, "
        "显示项, 序, 金额) SELECT 明细ID, 工资单编号, 部门编号, 岗位编号, 员工编号, 'I01', '基本工资', 1, 1, "
        "? "
        "FROM 工资单明细 WHERE 工资单编号 = '202602-00000001' AND 员工编号 = 'E01'",
        {QVariant::fromValue(q::Money::whole(100))});
    const PayComparison g = *runComparison(db(), request()).grid;
    // The columns follow the position, 1 before 2, and not the order of writing, in which I02 came
    // first on both sheets.
    EXPECT_EQ(lines(g), (QStringList{"序|部门|岗位|员工编号|姓名|基本工资|岗位津贴|应发|实发",
                                     "1|生产部|岗位P1|E01|张三|100.00|25.00|100.00|90.00",
                                     "2|销售部|岗位P2|E02|李四|80.00||100.00|90.00",
                                     "|合计||||180.00|25.00|200.00|180.00"}));
    EXPECT_EQ(marks(g.rows[0].marks), ".....C..");
}

TEST_F(PayCompareRulesTest, AnEmployeeWithTwoPostsIsComparedPostByPostAndCountedOncePerRow)
{
    // Both posts are in the same department and belong to the same person, so only the post tells
    // the two rows apart.
    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}, {"I04", "5"}});
    payRow("202601-00000001", "P3", "E01", "张三", {{"I01", "200"}, {"I04", "7"}});
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "100"}, {"I02", "1"}});
    payRow("202602-00000001", "P3", "E01", "张三", {{"I01", "250"}, {"I02", "1"}});
    const ComparisonRequest req = request();
    const PayComparison g = *runComparison(db(), req).grid;
    // Each row shows its own former 餐补, 5.00 and 7.00. Nobody left, so their sum of 12.00 stands
    // in the 合计 row.
    EXPECT_EQ(lines(g), (QStringList{"序|部门|岗位|员工编号|姓名|基本工资|岗位津贴|应发|实发|餐补",
                                     "1|生产部|岗位P1|E01|张三|100.00|1.00|100.00|90.00|5.00",
                                     "2|生产部|岗位P3|E01|张三|250.00|1.00|100.00|90.00|7.00",
                                     "|合计||||350.00|2.00|200.00|180.00|12.00"}));
    // P1 kept its 100; only P3 rose, by 50 over P3's own earlier amount.
    EXPECT_EQ(marks(g.rows[0].marks), ".....I...");
    // 岗位津贴 is new in both rows because January had none. 基本工资 is marked only for P3, which rose
    // from 200 to 250.
    EXPECT_EQ(marks(g.rows[1].marks), "....CI...");
    // A cell without a change has no note, even when the same column has one in another row.
    EXPECT_FALSE(cellNote(db(), g, 0, 5, req).has_value());
    const std::optional<CellNote> note = cellNote(db(), g, 1, 5, req);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->earlierAmount, "200.00");
    EXPECT_EQ(note->sentence, "本月金额大于前期金额,增加额为 50.00 元");
}

TEST_F(PayCompareRulesTest, APostNoLongerPaidIsRemovedAndAPostNewlyPaidIsNew)
{
    // The person and the amount of 200 stay the same and only the post differs, so nothing but the
    // post can make a row new or removed here.
    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    payRow("202601-00000001", "P3", "E01", "张三", {{"I01", "200"}});
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    payRow("202602-00000001", "P2", "E01", "张三", {{"I01", "200"}});
    const PayComparison g = *runComparison(db(), request()).grid;
    // E01 is therefore in both parts of the grid, under P2 among the current rows and under P3
    // among the removed. Each part numbers its rows from 1.
    EXPECT_EQ(lines(g),
              (QStringList{"序|部门|岗位|员工编号|姓名|基本工资|应发|实发",
                           "1|生产部|岗位P1|E01|张三|100.00|100.00|90.00",
                           "2|销售部|岗位P2|E01|张三|200.00|100.00|90.00", "|合计||||300.00|200.00|180.00",
                           "|当期减少员工||||||", "1|生产部|岗位P3|E01|张三|200.00|100.00|90.00",
                           "|减少员工合计||||200.00|100.00|90.00"}));
    EXPECT_EQ(marks(g.rows[0].marks), ".......");
    EXPECT_EQ(marks(g.rows[1].marks), "EEEEEEE");
}

// Two memberships of one post (a move carrying a second onto a post already paid) against one
// earlier row of that post: the earlier row serves one of them, the other is new on this sheet.
TEST_F(PayCompareRulesTest, TwoRowsOfOnePostAgainstOneEarlierRowMakeTheSecondNew)
{
    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}});
    sheet("202602-00000001", "202602");
    // The last argument is the membership. January's row has none, so the two rows can be matched
    // to it only by the post, and the first one takes it.
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "100"}}, "100", "90", 11);
    payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "50"}}, "100", "90", 12);
    const PayComparison g = *runComparison(db(), request()).grid;
    ASSERT_EQ(g.rowCount(), 3); // two rows and the total: nothing removed
    EXPECT_EQ(marks(g.rows[0].marks), ".......");
    // Had the January row served twice, the 50 against its 100 would be marked as a change in one
    // cell. Instead the whole second row is marked as new.
    EXPECT_EQ(marks(g.rows[1].marks), "EEEEEEE");
}

// E01 is paid on P1 and part-time on P2 in January and moved from P1 to P3 on 20 January, his
// pay carried to P3 from February: P3's row is compared with what P1 paid, P2's with P2's.
TEST_F(PayCompareRulesTest, ARowCarriedByAPostMoveIsComparedWithTheRowItWasCarriedFrom)
{
    // The move can carry pay over only if the staff record, the posts and the pay type fit
    // together: the scope given to T1 names both departments, post category 01 and employee
    // category C1.
    qt_test::addCategory(db(), "C1", "正式工");
    qt_test::newRecord(db(), "E01", {"姓名", "员工类别", "岗位编号"}, {"张三", "正式工", "P1"});
    for (const char* p : {"P1", "P2", "P3"})
        qt_test::editPost(db(), p, [](auto& in, auto&) { in.categoryCode = QStringLiteral("01"); });
    qt_test::payScope(db(), "T1", {{"D1", "D2"}, {"01"}, {"C1"}});
    std::map<QString, qint64> membershipOf;
    for (const auto& [post, main] : {std::pair{"P1", true}, {"P2", false}}) {
        const QString code = QString::fromLatin1(post);
        const qint64 holding = qt_test::holdPost(db(), code, "E01", main, QDate(2026, 1, 1));
        // The membership returned is kept by post, because the pay rows below must carry the same
        // numbers for the comparison to follow them.
        membershipOf[code] = qt_test::joinPayType(
            db(), {.staffNo = "E01",
                   .department = code == "P2" ? "D2" : "D1",
                   .post = code,
                   .start = QDate(2026, 1, 1),
                   .holding = holding,
                   .situation = main ? q::workflow::kMainPostHolding : q::workflow::kPartTimeHolding});
    }
    q::workflow::PostMove move;
    move.kind = q::workflow::MoveKind::Transfer;
    move.staffNo = "E01";
    move.currentPost = "P1";
    move.targetPost = "P3";
    // The move is given the holdings open at this moment, so they are read after both posts have
    // been taken up.
    move.holdings = q::workflow::seen(q::workflow::openHoldings(db(), "E01"));
    move.date = QDate(2026, 1, 20);
    q::payroll::offerPayMembershipsToOtherAreas(); // as the program does at start
    ASSERT_EQ(q::workflow::makePostMove(db(), move, "E01").refusal, QString());
    const qint64 carried =
        db().scalar("SELECT 对应ID FROM 工资单类型对应员工 WHERE 岗位编号 = 'P3'").toLongLong();
    // A query that finds no row gives 0 here, so this stops the test if the move left no
    // membership on P3. With 0 the pay row would be written without a membership and the match
    // would prove nothing.
    ASSERT_NE(carried, 0);

    sheet("202601-00000001", "202601");
    payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "100"}}, "100", "90", membershipOf["P1"]);
    payRow("202601-00000001", "P2", "E01", "张三", {{"I01", "300"}}, "100", "90", membershipOf["P2"]);
    sheet("202602-00000001", "202602");
    payRow("202602-00000001", "P2", "E01", "张三", {{"I01", "300"}}, "100", "90", membershipOf["P2"]);
    // P3 has no January row of its own. Only the membership links this row to what P1 paid.
    payRow("202602-00000001", "P3", "E01", "张三", {{"I01", "120"}}, "100", "90", carried);
    const ComparisonRequest req = request();
    const PayComparison g = *runComparison(db(), req).grid;
    // P1 is not listed as removed although February has no row for it: its January row has been
    // used for P3.
    EXPECT_EQ(lines(g),
              (QStringList{"序|部门|岗位|员工编号|姓名|基本工资|应发|实发",
                           "1|销售部|岗位P2|E01|张三|300.00|100.00|90.00",
                           "2|生产部|岗位P3|E01|张三|120.00|100.00|90.00", "|合计||||420.00|200.00|180.00"}));
    EXPECT_EQ(marks(g.rows[0].marks), ".......");
    // 120 is compared with the 100 of P1, so one cell is changed and the row is not new. The note
    // below gives the difference of 20.00.
    EXPECT_EQ(marks(g.rows[1].marks), "....C..");
    const std::optional<CellNote> note = cellNote(db(), g, 1, 5, req);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->earlierAmount, "100.00");
    EXPECT_EQ(note->sentence, "本月金额大于前期金额,增加额为 20.00 元");
}

TEST_F(PayCompareRulesTest, TheNoteOfAChangedCellStatesTheIncreaseOrDecrease)
{
    struct Case
    {
        QString earlier, current, sentence;
    };
    for (const Case& c : std::vector<Case>{{"10", "12.5", "本月金额大于前期金额,增加额为 2.50 元"},
                                           {"12.5", "10", "本月金额小于前期金额,减少额为 2.50 元"}}) {
        // Both cases use the same sheet numbers, so the tables are emptied first, from the item
        // rows up to the sheets they belong to.
        sql("DELETE FROM 工资单项目明细");
        sql("DELETE FROM 工资单明细");
        sql("DELETE FROM 工资单");
        sheet("202601-00000001", "202601");
        payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "1"}, {"I02", c.earlier}});
        sheet("202602-00000001", "202602");
        payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "1"}, {"I02", c.current}});
        for (ItemBasis shown : {ItemBasis::SheetItems, ItemBasis::ReminderItems}) {
            const ComparisonRequest req = request(ItemBasis::SheetItems, shown);
            const PayComparison g = *runComparison(db(), req).grid;
            // In the sheet view 基本工资 comes before 岗位津贴, which is then in column 6. The reminder
            // view leaves it out and the item moves to column 5.
            const int column = shown == ItemBasis::SheetItems ? 6 : 5;
            const std::optional<CellNote> note = cellNote(db(), g, 0, column, req);
            ASSERT_TRUE(note.has_value());
            EXPECT_EQ(note->itemName, "岗位津贴");
            EXPECT_EQ((QStringList{note->dept, note->employee, note->currentAmount, note->currentPeriod,
                                   note->earlierAmount, note->earlierPeriod, note->sentence}),
                      (QStringList{"生产部", "张三", QString::number(c.current.toDouble(), 'f', 2), "202602",
                                   QString::number(c.earlier.toDouble(), 'f', 2), "202601", c.sentence}));
            // The cell to the left is the unchanged 基本工资 in one view and the name in the other;
            // neither has a note.
            EXPECT_FALSE(cellNote(db(), g, 0, column - 1, req).has_value()); // not changed
        }
    }
}

TEST_F(PayCompareRulesTest, TypesAreFoundByAnyPartOfTheirNameAndSheetsByYear)
{
    // T10 begins with the code T1 and has an underscore in its name; T2 has ended. They test that
    // codes are compared whole, that the underscore is taken literally, and that ended types are
    // left out.
    sql("INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('T10', '月薪_临时')");
    sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 终止日期) VALUES ('T2', '月薪旧', ?)",
        {QDate(2020, 1, 1)});
    sql("INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('A2', '日薪')");
    auto codes = [](const std::vector<SheetType>& types) {
        QStringList out;
        for (const SheetType& t : types)
            out << t.text();
        return out;
    };
    EXPECT_EQ(codes(sheetTypesInForce(db())), (QStringList{"A2 日薪", "T1 月薪", "T10 月薪_临时"}));
    EXPECT_EQ(codes(searchSheetTypes(db(), "薪")), (QStringList{"A2 日薪", "T1 月薪", "T10 月薪_临时"}));
    // As a pattern character the underscore would match every name; taken as text it is found only
    // in T10's.
    EXPECT_EQ(codes(searchSheetTypes(db(), "_")), (QStringList{"T10 月薪_临时"}));
    EXPECT_EQ(codes(searchSheetTypes(db(), "%' OR '1'='1")), QStringList{});

    sheet("202512-00000001", "202512", true);
    sheet("202512-00000002", "202512");
    sheet("202601-00000001", "202601");
    // This sheet is of type T10, so it must not turn up among those of T1.
    sheet("202601-00000009", "202601", false, "T10");
    QStringList texts;
    for (const SheetEntry& e : sheetsOfYear(db(), "T1", "2025"))
        texts << e.text();
    EXPECT_EQ(texts, (QStringList{"202512 202512-00000001(通过)", "202512 202512-00000002(审批中)"}));
    // The month before January 2026 is December 2025, which has two sheets. The one with the
    // higher number is proposed, although it is still in approval and the other has passed.
    EXPECT_EQ(proposedEarlierSheet(db(), "T1", {"202601-00000001", "202601"})->number, "202512-00000002");
    // February has no sheet, and the search does not go back further to January's.
    EXPECT_FALSE(proposedEarlierSheet(db(), "T1", {"202603-00000001", "202603"}).has_value());
}

TEST(PayComparePeriods, TheMonthBeforeCrossesTheYear)
{
    // The period is text of year and month. January goes to December of the year before, and
    // October to 09 with its leading zero.
    for (const auto& [period, before] : std::vector<std::pair<QString, QString>>{
             {"202601", "202512"}, {"202612", "202611"}, {"202610", "202609"}, {"200001", "199912"}})
        EXPECT_EQ(previousPeriod(period), before);
}

TEST(PayCompareWorkbookPath, TheFileNamesExtensionGivesWayToXlsx)
{
    // Only what follows the last dot of the file name counts as its extension: 比较.备份.xlsx keeps
    // its middle part, and the dot in the folder d.x is left alone.
    for (const auto& [chosen, path] : std::vector<std::pair<QString, QString>>{
             {"/d/【生产部】工资福利变动比较", "/d/【生产部】工资福利变动比较.xlsx"},
             {"/d/比较.xls", "/d/比较.xlsx"},
             {"/d/比较.备份.xlsx", "/d/比较.备份.xlsx"},
             {"/d.x/比较", "/d.x/比较.xlsx"}})
        EXPECT_EQ(comparisonWorkbookPath(chosen), path);
}

TEST_F(PayCompareRulesTest, TheWorkbookHoldsTheTitleLegendAndCellsWithTheirFills)
{
    twoSheets();
    // This row is written last and stands last among the employees, in workbook row 9. He was not
    // paid in January, so he is new, and nothing changes in the rows above him.
    payRow("202602-00000001", "P1", "007", "钱九", {{"I01", "1"}});
    const PayComparison g = *runComparison(db(), request()).grid;
    QTemporaryDir dir;
    const QString path = dir.filePath("比较.xlsx");
    // A file of that name already exists and is no workbook. The export has to replace it entirely
    // for the reading below to succeed.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    int rowsTold = 0;
    ASSERT_EQ(writeComparisonWorkbook(path, g, g.title, "202602", [&](int r) { rowsTold = r; }), "");
    // The callback is told the rows as they are written; the last number it gets is the full
    // count, the total and the removed rows included.
    EXPECT_EQ(rowsTold, g.rowCount());

    const xlsx_test::Sheet s = xlsx_test::readSheet(path, xlsx_test::sheetNames(path).value(0));
    const std::vector<xlsx_test::Format> formats = xlsx_test::readFormats(path);
    // A cell holds only the index of its format, so its fill is looked up in the workbook's list
    // of formats.
    auto fill = [&](const QString& ref) { return formats.at(static_cast<size_t>(s.style(ref))).fill; };
    EXPECT_EQ(s.text("A1"), "【生产部】工资福利变动比较");
    // The title spans A to L, one letter for each of the grid's twelve columns.
    EXPECT_TRUE(s.merges.contains("A1:L1"));
    EXPECT_EQ(s.text("A3"), " 工资表年月: 202602");
    EXPECT_EQ(s.text("C3"), " 图例: ");
    EXPECT_EQ((QStringList{s.text("E3"), s.text("F3"), s.text("G3"), s.text("H3"), s.text("I3")}),
              (QStringList{"数据变动", "提醒项目", "增加项目", "增加员工", "减少项目"}));
    EXPECT_TRUE(fill("E3").contains("FFC0C0", Qt::CaseInsensitive)) << fill("E3").toStdString();
    EXPECT_TRUE(fill("I3").contains("FFC080", Qt::CaseInsensitive));
    EXPECT_EQ(s.text("F4"), "基本工资");
    // Row 4 holds the headings and the grid's rows start at 5, so grid row r is in workbook row r
    // + 5, and column 6 is G.
    EXPECT_TRUE(fill("A4").contains("E0E0E0", Qt::CaseInsensitive));
    EXPECT_TRUE(fill("G4").contains("C0C0FF", Qt::CaseInsensitive)); // a reminder item
    // E01's changed allowance is filled; names never, nor the total row.
    EXPECT_EQ(s.text("G5"), "250");
    // The amount is stored as the number 250 and gets its two decimals from the format.
    EXPECT_EQ(formats.at(static_cast<size_t>(s.style("G5"))).numFmt, "#0.00");
    EXPECT_TRUE(fill("G5").contains("FFC0C0", Qt::CaseInsensitive));
    // Two unmarked cells serve as the sample of an unfilled one, against which the cells below are
    // compared.
    EXPECT_EQ(fill("F5"), fill("K5")); // no fill
    EXPECT_EQ(fill("B7"), fill("F5")); // E04's name cell, although his row is marked new
    EXPECT_TRUE(fill("F7").contains("FFC0FF", Qt::CaseInsensitive));
    // The grid marks E04's gross as new, but the export fills item amounts only.
    EXPECT_EQ(fill("J7"), fill("F5")); // gross is never filled
    // The staff number keeps its leading zeros; an empty amount stays empty.
    EXPECT_EQ(s.text("D9"), "007");
    // Type s is a shared string. As a number the cell would read 7.
    EXPECT_EQ(s.cells.at("D9").type, "s");
    EXPECT_EQ(s.text("G6").isEmpty(), false);
    EXPECT_EQ(s.text("I6"), "");
    EXPECT_EQ(s.text("B10"), "合计");

    // A folder that is not there: no file.
    EXPECT_FALSE(
        writeComparisonWorkbook(dir.filePath("无此文件夹/比较.xlsx"), g, g.title, "202602").isEmpty());
    // Hidden files are listed too, so that a temporary file left by either export would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"比较.xlsx"});
}

} // namespace
} // namespace qt_test
