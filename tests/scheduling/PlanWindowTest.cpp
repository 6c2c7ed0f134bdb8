/*
 * Drives the monthly team plan window through its own controls, against the database the fixture
 * fills, and compares what the grids show, what the window's plan model holds and which rows get
 * stored. SetUp stores the category, teams, slot and member before it builds the window; a plan
 * test then calls openJune, clicks grid cells and presses Command8 to save. The grids only display
 * the model, so three tests write false texts or colours into cells and expect the saves to ignore
 * them. The later tests go through the member panel to leave, vouchers, covers and swaps.
 */
#include "SchedFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "scheduling/plan/PlanWindow.h"
#include "scheduling/shifts/RosterLocks.h"
#include "ui/FormKit.h"
#include "ui/Twips.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// Category C1 of D1 with teams A (red) and B (green) on one day slot of capacity 1; E1 in A.
class PlanWindowTest : public SchedTest
{
protected:
    // The department and the rows go in before the window is built, because the first test reads
    // the category list without doing anything else. C9 of department D2 is there only to be left
    // out of that list.
    void SetUp() override
    {
        SchedTest::SetUp();
        login().OperatorDeptCode = QStringLiteral("D1");
        category(QStringLiteral("C1"));
        category(QStringLiteral("C9"), QStringLiteral("D2"));
        // The colour number keeps red in its low byte: 0xFF is painted as QColor(255, 0, 0), and
        // 0xFF00 is green.
        teamA = team(QStringLiteral("A"), QStringLiteral("C1"), 0xFF);
        teamB = team(QStringLiteral("B"), QStringLiteral("C1"), 0xFF00);
        daySlot = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
        employee(QStringLiteral("E1"), QStringLiteral("张三"));
        member(teamA, QStringLiteral("E1"), QDate(2020, 1, 1));
        w = std::make_unique<frm排班设置>();
        w->ensureLoaded();
        w->show();
        // grid1 holds days 1 to 15 and grid2 the days from 16 on. Rows 0 and 1 are headings, so
        // plan row r is grid row r + 2. Three columns precede the days, so day d is column d + 2
        // in grid1 and column d - 13 in grid2.
        grid1 = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
        grid2 = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    }
    void TearDown() override
    {
        // The window goes first, while the fixture it was built on is still up.
        w.reset();
        SchedTest::TearDown();
    }
    // Brings up June 2024 for C1, with team A as plan row 0 and team B as plan row 1. No category
    // is chosen when the window opens, so a test that clicks plan cells must call this first.
    void openJune()
    {
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2024, 6, 1));
        choose(ctl<QComboBox>(w.get(), "Combo1"), QStringLiteral("C1 类别C1"));
    }
    std::unique_ptr<frm排班设置> w;
    // Controls of the window, not owned here: the pointers are good only until TearDown resets w.
    FlexGrid *grid1 = nullptr, *grid2 = nullptr;
    int teamA = 0, teamB = 0, daySlot = 0;
};

// The single category is offered but not preselected, so the index is -1 and Command8, the save,
// stays disabled. The next test finds it enabled once a category is chosen.
TEST_F(PlanWindowTest, OnlyTheOperatorsCategoriesAreOfferedWithoutTheRight)
{
    auto* combo = ctl<QComboBox>(w.get(), "Combo1");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("C1 类别C1"));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command8")->isEnabled());
}

// September has 30 days, which split into 15 and 15, so both grids come to 3 + 15 + 3 = 21
// columns.
TEST_F(PlanWindowTest, MonthGridsShowDaysWeekdaysAndOneRowPerSlotAndTeam)
{
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2024, 9, 1)); // a month starting on a Sunday
    choose(ctl<QComboBox>(w.get(), "Combo1"), QStringLiteral("C1 类别C1"));
    EXPECT_EQ(grid1->cols(), 3 + 15 + 3);
    EXPECT_EQ(grid2->cols(), 3 + 15 + 3);
    EXPECT_EQ(grid1->textMatrix(0, 3), QStringLiteral("周日"));
    EXPECT_EQ(grid1->textMatrix(1, 3), QStringLiteral("01"));
    EXPECT_EQ(grid2->textMatrix(1, 3), QStringLiteral("16"));
    // Two heading rows plus 2 teams times 1 slot.
    ASSERT_EQ(grid1->rows(), 4);
    EXPECT_EQ(grid1->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid1->textMatrix(2, 1), QStringLiteral("A A组"));
    EXPECT_EQ(grid1->textMatrix(2, 2), QStringLiteral("08:00-16:00"));
    // Column 18, the first of the three that follow day 15 in column 17.
    EXPECT_EQ(grid1->textMatrix(2, grid1->cols() - 3), QStringLiteral("2020-01-01"));
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Command8")->isEnabled());
}

// A click toggles: the first one places the team on the day, a second one on the same cell takes
// it off. A refused click must leave the model as it was, not just show a message.
TEST_F(PlanWindowTest, ClicksPaintTheTeamColourAndRefusalsKeepTheCell)
{
    openJune();
    clickCell(grid1, 2, 5); // A on the 3rd
    EXPECT_EQ(grid1->cellBackColor(2, 5), QColor(255, 0, 0));
    EXPECT_TRUE(w->plan().isPlanned(0, 3));
    clickCell(grid1, 3, 5); // B on the same slot and day: the slot holds one team
    EXPECT_EQ(messageTexts().last(), QStringLiteral("同一时间段只能设置1个班组"));
    EXPECT_FALSE(w->plan().isPlanned(1, 3));
    // Day 20 in the second grid is column 7, since day 16 sits in column 3.
    clickCell(grid2, 2, 20 - 13);
    EXPECT_TRUE(w->plan().isPlanned(0, 20));
    clickCell(grid1, 2, 5); // taken off again
    EXPECT_FALSE(w->plan().isPlanned(0, 3));
    // Passes for an unset colour as well as for any colour other than team A's red, so it does not
    // fix what an empty cell looks like.
    EXPECT_FALSE(grid1->cellBackColor(2, 5).isValid() && grid1->cellBackColor(2, 5) == QColor(255, 0, 0));
}

// Both cells are falsified before the click, so a handler that read the day from the heading, or a
// save that read the colours, would give different results here.
TEST_F(PlanWindowTest, ClicksAndTheSaveGoByThePlanNotByWhatTheCellsShow)
{
    openJune();
    grid1->setTextMatrix(1, 5, QStringLiteral("09")); // a heading that names another day
    grid1->setCellBackColor(2, 6, QColor(255, 0, 0)); // a cell painted as if A were on the 4th
    // Column 5 is the 3rd by its position, although its heading now says 09.
    clickCell(grid1, 2, 5);
    EXPECT_TRUE(w->plan().isPlanned(0, 3));
    EXPECT_FALSE(w->plan().isPlanned(0, 9));
    EXPECT_FALSE(w->plan().isPlanned(0, 4));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command8"), Qt::LeftButton);
    // The total of one row proves that the red cell of the 4th was not saved; the next query
    // proves that the one row is the 3rd.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 日期 = '20240603'")),
        1);
}

// Grid row n of the slot panel belongs to slotRows() entry n - 1, and the update takes its ID from
// that record, not from cell text.
TEST_F(PlanWindowTest, TheSlotPanelRewritesTheSlotOfTheRowsRecord)
{
    openJune();
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command4"), Qt::LeftButton);
    auto* slots = ctl<FlexGrid>(w.get(), "MSFlexGrid3");
    // One heading row and the only slot of C1.
    ASSERT_EQ(slots->rows(), 2);
    ASSERT_EQ(w->slotRows().at(0).id, daySlot);
    slots->setTextMatrix(1, 8, QStringLiteral("999")); // what a hidden id column would have said
    // Picking the row loads its capacity into Text1, from where Command7 writes it back.
    clickCell(slots, 1, 2);
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text1")->text(), QStringLiteral("1"));
    ctl<QLineEdit>(w.get(), "Text1")->setText(QStringLiteral("2"));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command7"), Qt::LeftButton);
    // count() returns the first number of the query, so here it is the capacity itself and not a
    // number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT 容量 FROM 班组时间段设置 WHERE ID = ?"), {daySlot}), 2);
    // After the save both the record and the displayed cell must carry the new value, or the next
    // click would load the old one.
    EXPECT_EQ(w->slotRows().at(0).capacity, QStringLiteral("2"));
    EXPECT_EQ(slots->textMatrix(1, 5), QStringLiteral("2"));
}

// Saving turns team cells into one roster row per member and day, which is why a team without
// members cannot be saved.
TEST_F(PlanWindowTest, SaveStoresThePlanAndATeamWithoutMembersIsRefused)
{
    openJune();
    clickCell(grid1, 2, 3);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command8"), Qt::LeftButton);
    EXPECT_TRUE(messageTexts().isEmpty()); // a completed save says nothing
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 日期 = '20240601'")),
        1);

    clickCell(grid1, 3, 4); // B has no member
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command8"), Qt::LeftButton);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("在20240602B B组班组没有设置成员，保存终止"));
    // The refused save held A on the 1st and B on the 2nd. Only the duty of the earlier save is
    // stored, so nothing of B got through.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 1);
}

// The plan is saved while the days are still open and the lock comes afterwards, so the refusal
// can only be due to the removed day.
TEST_F(PlanWindowTest, TakingOffADayASubmittedSheetLocksIsRefusedAndChangesNothing)
{
    openJune();
    clickCell(grid1, 2, 3);
    clickCell(grid1, 2, 4);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command8"), Qt::LeftButton);
    // 审批 = 1 is the mark that locks a roster row; setting it directly spares the test a whole
    // attendance sheet.
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 日期 = '20240601'"));
    clickCell(grid1, 2, 3); // off again
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command8"), Qt::LeftButton);
    // Comparing the whole list also shows that the first save raised no message.
    EXPECT_EQ(messageTexts(), QStringList{lockedDaysRefusal(QStringLiteral("张三"))});
    // Both roster rows and both team duties survive, including those of the 2nd, which was not
    // locked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 班组上岗设置")), 2);
}

// Command9 loads the plan again from the database, where the 1st was never saved.
TEST_F(PlanWindowTest, RefreshDiscardsUnsavedCells)
{
    openJune();
    clickCell(grid1, 2, 3);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command9"), Qt::LeftButton);
    EXPECT_FALSE(w->plan().isPlanned(0, 1));
}

// The path is Command11 for the member panel, Combo2 for the team, a click on the member, then
// Command12 for the leave entry. Command12 needs a picked member.
TEST_F(PlanWindowTest, LeaveIsEnteredForTheMemberPickedInTheMemberPanel)
{
    // Leave only marks roster rows that exist, so the three days are stored first.
    for (int d = 1; d <= 3; ++d)
        rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("2024060%1").arg(d));
    openJune();
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command11"), Qt::LeftButton);
    choose(ctl<QComboBox>(w.get(), "Combo2"), QStringLiteral("A A组"));
    auto* members = ctl<FlexGrid>(w.get(), "MSFlexGrid4");
    ASSERT_EQ(members->rows(), 2);
    clickCell(members, 1, 1);
    ASSERT_TRUE(ctl<QPushButton>(w.get(), "Command12")->isEnabled());
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command12"), Qt::LeftButton);
    ctl<QDateEdit>(w.get(), "DTPicker5_2")->setDate(QDate(2024, 6, 2));
    ctl<QDateEdit>(w.get(), "DTPicker5_3")->setDate(QDate(2024, 6, 3));
    // The dates are valid but no leave type is chosen yet, so this first attempt is refused.
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command17"), Qt::LeftButton);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请确定休假的类别"));
    choose(ctl<QComboBox>(w.get(), "Combo4"), QStringLiteral("调休"));
    // Choosing 调休 makes Command23, the way to the member's vouchers, available.
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Command23")->isEnabled());
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command17"), Qt::LeftButton);
    // The 2nd and 3rd are marked; the 1st has a roster row too but lies outside the range.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 休假 = 1 AND 休假类型 = '调休'")), 2);

    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command12"), Qt::LeftButton);
    ctl<QDateEdit>(w.get(), "DTPicker5_3")->setDate(QDate(2024, 6, 30));
    ctl<QDateEdit>(w.get(), "DTPicker5_2")->setDate(QDate(2024, 6, 1));
    // The range entered is now June 1 to 30, yet the reminder names the stored leave that falls
    // within it.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2_11")->text(),
              QStringLiteral("[提醒] 已经输入了休假信息，休假日期：2024-06-02 - 2024-06-03"));
}

// Vouchers are paged latest first, so page 1 of 3 shows T3, dated May 3.
TEST_F(PlanWindowTest, VoucherPagerStopsAtTheEnds)
{
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 上班时间, 下班时间) VALUES (?, "
                           "'E1', ?, '18:30', '21:00')"),
            {QStringLiteral("T%1").arg(i), QStringLiteral("2024-05-0%1").arg(i)});
    openJune();
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command11"), Qt::LeftButton);
    choose(ctl<QComboBox>(w.get(), "Combo2"), QStringLiteral("A A组"));
    clickCell(ctl<FlexGrid>(w.get(), "MSFlexGrid4"), 1, 1);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command12"), Qt::LeftButton);
    choose(ctl<QComboBox>(w.get(), "Combo4"), QStringLiteral("调休"));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command23"), Qt::LeftButton);
    auto* page = ctl<QLabel>(w.get(), "Label1_2");
    EXPECT_EQ(page->text(), QStringLiteral("第 1 张 共 3 张"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_15")->text(), QStringLiteral("T3"));
    // From 18:30 to 21:00 is two and a half hours, which is shown as 3.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_31")->text(), QStringLiteral("3"));
    // Starting on page 1, the clicks lead to 2, then 3, and the third one changes nothing instead
    // of wrapping round.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(ctl<QPushButton>(w.get(), "Command25_1"), Qt::LeftButton);
    EXPECT_EQ(page->text(), QStringLiteral("第 3 张 共 3 张"));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command25_0"), Qt::LeftButton);
    EXPECT_EQ(page->text(), QStringLiteral("第 2 张 共 3 张"));
}

// The cover is saved before the swap on purpose: the swap must also take over the covers already
// stored for its days.
TEST_F(PlanWindowTest, SwapAndCoverAreChosenInTheTreeOfTheOtherTeams)
{
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    member(teamB, QStringLiteral("E2"), QDate(2020, 1, 1));
    // Both employees need rows on the same days, since a swap exchanges existing roster days.
    for (int d = 1; d <= 3; ++d) {
        rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("2024060%1").arg(d));
        rosterRow(QStringLiteral("E2"), QStringLiteral("B"), QStringLiteral("2024060%1").arg(d));
    }
    openJune();
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command11"), Qt::LeftButton);
    choose(ctl<QComboBox>(w.get(), "Combo2"), QStringLiteral("A A组"));
    clickCell(ctl<FlexGrid>(w.get(), "MSFlexGrid4"), 1, 1);

    // Cover of June 1 and 2 by E2, the 2nd marked 调休.
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command14"), Qt::LeftButton);
    ctl<QDateEdit>(w.get(), "DTPicker5_4")->setDate(QDate(2024, 6, 1));
    ctl<QDateEdit>(w.get(), "DTPicker5_5")->setDate(QDate(2024, 6, 2));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command27"), Qt::LeftButton);
    auto* days = ctl<FlexGrid>(w.get(), "MSFlexGrid5");
    ASSERT_EQ(days->rows(), 3);
    EXPECT_EQ(days->textMatrix(1, 0), QStringLiteral("20240601 星期六"));
    EXPECT_EQ(days->cols(), 6); // the last two hidden: the colleague's number and the row's ID
    // the day and the duty are shown whole
    for (int c : {0, 1})
        EXPECT_GT(twipsToPx(days->colWidth(c)), w->fontMetrics().horizontalAdvance(days->textMatrix(1, c)))
            << c;
    auto* colleagues = ctl<KeyedTree>(w.get(), "TreeView2");
    // The colleague is set for one day at a time: pick the cell in column 2, open the tree with
    // Command20, click the employee's node, whose key is Y plus the staff number.
    for (int r : {1, 2}) {
        clickCell(days, r, 2);
        QTest::mouseClick(ctl<QPushButton>(w.get(), "Command20"), Qt::LeftButton);
        clickNode(colleagues, QStringLiteral("YE2"));
    }
    // Column 3 is the 调休 tick, and a click sets it for that day alone.
    clickCell(days, 2, 3);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command21"), Qt::LeftButton);
    // In the cover table 工号 is the one who steps in and 顶班人工号 the one replaced.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置 WHERE 工号 = 'E2' AND 顶班人工号 = 'E1'")),
        2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 顶班人 = '李四'")),
        2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 调休 = 1 AND 日期 = '20240602'")), 1);

    // Swap of June 1 to 3; a team node chosen instead of a member is refused.
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command3"), Qt::LeftButton);
    auto* others = ctl<KeyedTree>(w.get(), "TreeView1");
    ctl<QDateEdit>(w.get(), "DTPicker5_0")->setDate(QDate(2024, 6, 1));
    ctl<QDateEdit>(w.get(), "DTPicker5_1")->setDate(QDate(2024, 6, 3));
    // The key of a team node is the letter B plus the team's ID; the letter is not the code of
    // team B.
    clickNode(others, QStringLiteral("B%1").arg(teamB));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command15"), Qt::LeftButton);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择对调的员工"));
    clickNode(others, QStringLiteral("YE2"));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command15"), Qt::LeftButton);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2' AND 班组编号 = 'A'")), 3);
    // The two covers stored for E1 now name E2 as the person replaced, because E2 has taken over
    // those days.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工顶班设置 WHERE 顶班人工号 = 'E2'")), 2);
    EXPECT_FALSE(ctl<QFrame>(w.get(), "Picture3")->isVisible());
}

// The picks live in coverRows(), and the save reads them there. The grid is falsified after
// picking, so a save that parsed cells would store the wrong day, name and tick.
TEST_F(PlanWindowTest, TheCoverSaveStoresTheDaysAsPickedWhateverTheCellsSay)
{
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    member(teamB, QStringLiteral("E2"), QDate(2020, 1, 1));
    rosterRow(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("20240601"));
    rosterRow(QStringLiteral("E2"), QStringLiteral("B"), QStringLiteral("20240601"));
    openJune();
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command11"), Qt::LeftButton);
    choose(ctl<QComboBox>(w.get(), "Combo2"), QStringLiteral("A A组"));
    clickCell(ctl<FlexGrid>(w.get(), "MSFlexGrid4"), 1, 1);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command14"), Qt::LeftButton);
    ctl<QDateEdit>(w.get(), "DTPicker5_4")->setDate(QDate(2024, 6, 1));
    ctl<QDateEdit>(w.get(), "DTPicker5_5")->setDate(QDate(2024, 6, 1));
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command27"), Qt::LeftButton);
    auto* days = ctl<FlexGrid>(w.get(), "MSFlexGrid5");
    // A range that starts and ends on the same day gives one day row under the heading.
    ASSERT_EQ(days->rows(), 2);
    clickCell(days, 1, 2);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command20"), Qt::LeftButton);
    clickNode(ctl<KeyedTree>(w.get(), "TreeView2"), QStringLiteral("YE2"));
    EXPECT_EQ(days->textMatrix(1, 2), QStringLiteral("李四"));
    clickCell(days, 1, 3);
    EXPECT_TRUE(w->coverRows().at(0).compensatory);
    // Texts over the cells change what is shown, not what is stored.
    days->setTextMatrix(1, 0, QStringLiteral("20240609 星期日"));
    days->setTextMatrix(1, 2, QStringLiteral("王五"));
    days->setTextMatrix(1, 3, kit::kUnticked);
    QTest::mouseClick(ctl<QPushButton>(w.get(), "Command21"), Qt::LeftButton);
    // One query covers the three altered cells: the day is still the 1st, the colleague 李四 and the
    // 调休 mark set.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 日期 = '20240601' "
                             "AND 顶班人 = '李四' AND 调休 = 1")),
        1);
}

} // namespace
