#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

// The day item of E1 on 3 June 2024, entered on a stored, unsubmitted hour sheet.
class HourDayItemTest : public SheetTest
{
protected:
    const QDate day{2024, 6, 3};
    qint64 sheetId = 0;
    qint64 e1 = 0; // E1's membership on P1
    void SetUp() override
    {
        SheetTest::SetUp();
        e1 = memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        sheetId = db().insertReturningId("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时) "
                                         "VALUES ('00000001', ?, '202406', 1, 1)",
                                         {group}, "考勤表ID");
    }
    HourDayItemSave entry(const QString& code, const QString& qty, const QString& remark = {})
    {
        HourDayItemSave s = hourEntry(sheetId, QStringLiteral("E1"), QStringLiteral("P1"), day, code, qty);
        s.remark = remark;
        if (auto stored = readHourDayItem(db(), s.staffNo, day))
            s.loaded = stored->stamp;
        return s;
    }
    // E1 on P1 of a day type T8 (made the group) until 14 June, in place of every membership,
    // before he moves onto this hour type; his result of 5 June matched there, returned.
    void onADayTypeBeforeTheMove(qint64& fifth)
    {
        ASSERT_EQ(deleteMembership(db(), e1), QString());
        group = type("T8", "D1");
        memberFrom("E1", "P1", QDate(2024, 1, 1), QDate(2024, 6, 14), true);
        fifth = result("E1", QDate(2024, 6, 5), 1, true);
    }
    // Another clerk enters `qty` hours of 事假 on the day, in place of the day's row.
    void anotherClerkEnters(const QString& qty)
    {
        ASSERT_EQ(saveHourDayItem(db(), entry("01", qty)).refusal, QString());
    }
    int rowsOfDay() { return count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"); }
    // The sheet's stored line of E1 on P1, as a save of the sheet leaves it.
    void storedLine()
    {
        sql("INSERT INTO 考勤表详细 (考勤表编号, 员工编号, 部门编号, 岗位编号) VALUES ('00000001', 'E1', "
            "'D1', 'P1')");
    }
};

TEST_F(HourDayItemTest, ASaveLeavesOneRowForTheDayKeepingItsAttachments)
{
    // The day's matched result with an item, and an item row of its own left beside it.
    const qint64 first = result("E1", day, 1, true);
    dayItem(first, "01", 2);
    {
        Transaction t(db());
        const RowItemBooking beside{.typeId = group,
                                    .staffNo = QStringLiteral("E1"),
                                    .day = day,
                                    .code = QStringLiteral("02"),
                                    .quantity = dec(1),
                                    .unit = QStringLiteral("小时")};
        bookRowItem(db(), beside, {});
        t.commit();
    }
    sql("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名) VALUES (?, 'note.txt')", {first});

    ASSERT_EQ(saveHourDayItem(db(), entry("01", "3.5", "看病")).refusal, QString());
    ASSERT_EQ(rowsOfDay(), 1);
    const auto stored = readHourDayItem(db(), "E1", day);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->code, "01");
    EXPECT_EQ(stored->quantity, "3.5");
    EXPECT_EQ(stored->unit, "小时");
    EXPECT_EQ(stored->remark, "看病");
    EXPECT_EQ(value("SELECT 考勤年月 FROM 考勤机数据匹配信息").toString(), "202406");
    EXPECT_EQ(value("SELECT 签发调休单 FROM 考勤机数据匹配信息").toInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细"), 0)
        << "the replaced row's items went with it";
    EXPECT_EQ(value("SELECT 匹配ID FROM 考勤机数据匹配信息附件").toLongLong(), stored->id);

    // Saved again: still one row, now the new values; a quantity of 0 writes nothing.
    ASSERT_EQ(saveHourDayItem(db(), entry("02", "30")).refusal, QString());
    EXPECT_EQ(rowsOfDay(), 1);
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->code, "02");
    const HourDayItemResult zero = saveHourDayItem(db(), entry("01", ""));
    EXPECT_EQ(zero.refusal, QString());
    EXPECT_EQ(zero.quantity, dec(0.0));
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->code, "02");
}

TEST_F(HourDayItemTest, ASavedDayCountsAsProcessed)
{
    ASSERT_EQ(saveHourDayItem(db(), entry("01", "2")).refusal, QString());
    EXPECT_EQ(processedDays(db(), "E1", hourSheetPeriod(0, june)), std::set<QString>{"20240603"});
}

TEST_F(HourDayItemTest, RefusalsWriteNothing)
{
    struct Case
    {
        const char *code, *qty;
        QString remark;
        QString refusal;
    } cases[] = {
        {"", "1", {}, kChooseHourDayItem},
        {"01", "abc", {}, kBadQuantity},
        {"01", "-2", {}, kBadQuantity},
        {"01", "1", QString(256, QLatin1Char('x')), kRemarkTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        EXPECT_EQ(saveHourDayItem(db(), entry(c.code, c.qty, c.remark)).refusal, c.refusal);
    }
    EXPECT_EQ(rowsOfDay(), 0);
    // A remark is stored as typed, apostrophes and all.
    ASSERT_EQ(saveHourDayItem(db(), entry("01", "1", "it's ok")).refusal, QString());
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->remark, "it's ok");

    sql("UPDATE 考勤表 SET 提交日期 = ? WHERE 考勤表ID = ?", {QDateTime(june, QTime(9, 0)), sheetId});
    for (const char* qty : {"5", "0"})
        EXPECT_EQ(saveHourDayItem(db(), entry("02", qty)).refusal, kHourSheetSubmitted);
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->quantity, "1");
}

// A day is entered only where it is this sheet's line's alone: E1 moved onto this hour type on
// P1 on 15 June from a day type, holds P2 on a third type from 20 June (his second post, that
// type's line) and P1 on that third type too from 28 June. The day type's results of 5 June and
// of 17 June (a day it no longer holds) with their 事假, and the third type's of 20 June, stay as
// they were; a day another type holds on the same post is refused, while a roster day a
// submitted sheet of another type locked is entered.
TEST_F(HourDayItemTest, ADayAnotherSheetHoldsOrLocksIsRefusedAndItsResultsKept)
{
    const qint64 hourType = group;
    qint64 fifth = 0;
    ASSERT_NO_FATAL_FAILURE(onADayTypeBeforeTheMove(fifth));
    dayItem(fifth, "01", 8);
    // Matched while the day type still held the 17th, before the move was entered.
    const qint64 seventeenth = result("E1", QDate(2024, 6, 17), 1, true);
    dayItem(seventeenth, "01", 8);
    const qint64 thirdType = type("T9", "D1");
    group = thirdType;
    memberFrom("E1", "P2", QDate(2024, 6, 20), {}, true);
    memberFrom("E1", "P1", QDate(2024, 6, 28), {}, true);
    const qint64 twentieth = result("E1", QDate(2024, 6, 20), 1, true);
    dayItem(twentieth, "01", 2);
    group = hourType;
    memberFrom("E1", "P1", QDate(2024, 6, 15), {}, true);
    roster("E1", "20240618", "08:00", "17:00");
    // The lock another type's submitted sheet leaves on his roster day.
    sql("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 工号 = 'E1' AND 日期 = '20240618'");

    struct Case
    {
        QDate day;
        QString post;
        QString refusal;
    } cases[] = {
        {QDate(2024, 6, 5), "P1", kHourDayNotHeld},       // the day type's day
        {QDate(2024, 6, 17), "P2", kHourDayNotHeld},      // a post the hour type does not hold him on
        {QDate(2024, 6, 28), "P1", kHourDayOnOtherSheet}, // the third type holds P1 too
        {QDate(2024, 6, 18), "P1", {}},                   // another type's sheet locked his roster
        {QDate(2024, 6, 17), "P1", {}},                   // the hour line's alone
        {QDate(2024, 6, 20), "P1", {}},                   // his other post's day is that line's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        HourDayItemSave s = entry("01", "4");
        s.day = c.day;
        s.postCode = c.post;
        s.loaded = {};
        if (auto stored = readHourDayItem(db(), "E1", c.day, hourType))
            s.loaded = stored->stamp;
        EXPECT_EQ(saveHourDayItem(db(), s).refusal, c.refusal);
    }
    for (const qint64 id : {fifth, seventeenth, twentieth}) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE ID = ?", {id}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?", {id}), 1);
    }
    for (const QDate& d : {QDate(2024, 6, 17), QDate(2024, 6, 18), QDate(2024, 6, 20)})
        EXPECT_EQ(readHourDayItem(db(), "E1", d, hourType)->quantity, "4");
    EXPECT_EQ(readHourDayItem(db(), "E1", QDate(2024, 6, 20), thirdType)->id, twentieth);
}

// E1's main post PM is kept on a day type whose June sheet is submitted, which locks his roster
// days; his part-time post P1 is this type's, kept by hours: its clerk enters his days all the
// same. This type's own day sheet lists P1 too: once it is submitted, the day's results are its,
// and an entry is refused.
TEST_F(HourDayItemTest, AnotherTypesSubmittedSheetLeavesThePartTimePostsDaysToItsClerk)
{
    const qint64 hourType = group;
    catPost("PM", "D1", "C1");
    holds("PM", "E1", true);
    roster("E1", "20240603", "08:00", "17:00");
    roster("E1", "20240604", "08:00", "17:00");
    // The type's June day sheet made, saved and submitted; the first step on P2.
    const auto submitDaySheet = [&] {
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')", {group});
        SheetModel m = build(june).model;
        ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
        ASSERT_EQ(submitSheet(db(), m.sheetId, {group, false, "D1", m.period}, QDateTime(june, QTime(9, 0))), "");
    };
    group = type("T8", "D1");
    memberFrom("E1", "PM", QDate(2024, 1, 1), {}, true);
    ASSERT_NO_FATAL_FAILURE(submitDaySheet());
    ASSERT_EQ(count("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1' AND 审批 = 1"), 2);
    group = hourType;
    EXPECT_EQ(saveHourDayItem(db(), entry("01", "4")).refusal, QString());
    EXPECT_EQ(readHourDayItem(db(), "E1", day, hourType)->quantity, "4");

    ASSERT_NO_FATAL_FAILURE(submitDaySheet());
    HourDayItemSave fourth = entry("01", "2");
    fourth.day = QDate(2024, 6, 4);
    EXPECT_EQ(saveHourDayItem(db(), fourth).refusal, kResultsLocked);
}

TEST_F(HourDayItemTest, AnotherUsersChangeOfTheDayIsNeverOverwrittenUnseen)
{
    const HourDayItemSave none = entry("01", "2"); // opened while the day had no row
    result("E1", day);
    EXPECT_EQ(saveHourDayItem(db(), none).refusal, kRowChangedByOtherUser);

    const HourDayItemSave opened = entry("01", "2");
    markProcessed(bookedResultId(db(), group, "E1", day)); // another clerk deals with the day
    EXPECT_EQ(saveHourDayItem(db(), opened).refusal, kRowChangedByOtherUser);
    const HourDayItemSave again = entry("01", "2");
    anotherClerkEnters("7"); // his row takes the place of the one read
    EXPECT_EQ(saveHourDayItem(db(), again).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(rowsOfDay(), 1);
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->quantity, "7") << "the other clerk's entry stays";
}

TEST_F(HourDayItemTest, ADayRowGoneBeforeThePanelStampedItIsNotEnteredAgain)
{
    const qint64 row = result("E1", day);
    HourDayItemSave s = entry("01", "2");
    anotherClerkEnters("7"); // between the panel's read and its stamp, in place of the row read
    s.loaded = stampRow(db(), QStringLiteral("考勤机数据匹配信息"), {QStringLiteral("ID")}, {row});
    EXPECT_EQ(saveHourDayItem(db(), s).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(rowsOfDay(), 1);
    EXPECT_EQ(readHourDayItem(db(), "E1", day)->quantity, "7") << "the other clerk's entry stays";
}

TEST_F(HourDayItemTest, AFailedSaveLeavesTheEarlierRowsAsTheyWere)
{
    const qint64 first = result("E1", day);
    dayItem(first, "XX", 1);
    failWritesOf("考勤机数据匹配信息详细", "考勤项目代号", "XX");
    EXPECT_THROW(saveHourDayItem(db(), entry("01", "4")), DbError);
    EXPECT_EQ(rowsOfDay(), 1);
    EXPECT_EQ(value("SELECT ID FROM 考勤机数据匹配信息").toLongLong(), first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细"), 1);
}

TEST_F(HourDayItemTest, TheApproverSeesTheHourSheetsEmployeeDaysWhateverSheetBookedThemAndNoOneElses)
{
    // 3 June: a matched result with a leave item, a "DD" item and a file; 5 June: the hour sheet's
    // own day entry; E2's day and E1's day after the period are none of the sheet's.
    const qint64 third = result("E1", day, 1, true);
    dayItem(third, "01", 2);
    dayItem(third, "DD", 4, {}, "V1");
    voucher("V1", "E1", 4, "20240603");
    sql("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名) VALUES (?, 'note.txt')", {third});
    const QDate fifth(2024, 6, 5);
    HourDayItemSave own = entry("02", "3");
    own.day = fifth;
    own.loaded = {};
    ASSERT_EQ(saveHourDayItem(db(), own).refusal, QString());
    dayItem(result("E2", day, 1, true), "01", 5);
    dayItem(result("E1", QDate(2024, 7, 1), 1, true), "01", 6);
    storedLine();

    const auto sheet = readApprovalSheet(db(), sheetId);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->byHours);
    std::vector<QDate> cells;
    for (const DayCell& c : dayCellsOf(db(), *sheet, "E1"))
        cells.push_back(c.day);
    EXPECT_EQ(cells, (std::vector<QDate>{day, fifth}));
    const auto leave = dayItemsOf(db(), *sheet, "E1", "01");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].day, day);
    EXPECT_EQ(leave[0].quantity.toDouble(), 2.0);
    const auto offsets = vouchersOffset(db(), *sheet, "E1");
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].day, "20240603");
    EXPECT_EQ(offsets[0].itemHours, 4.0);
    const auto files = periodAttachmentsOf(db(), *sheet, "E1");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "note.txt");
}

// E1 moved from a day type onto the hour type on P1 on 15 June, and holds P2 on a third type
// from 20 June: the hour sheet's drill-down shows its line's days and its own bookings only,
// none of the day type's 5 June nor of the third type's 20 June, with their leave and files.
TEST_F(HourDayItemTest, TheApproverOfAnHourSheetSeesNoneOfAMoversDaysOnTheTypeBefore)
{
    const qint64 hourType = group;
    qint64 fifth = 0;
    ASSERT_NO_FATAL_FAILURE(onADayTypeBeforeTheMove(fifth));
    group = type("T9", "D1");
    memberFrom("E1", "P2", QDate(2024, 6, 20), {}, true);
    const qint64 twentieth = result("E1", QDate(2024, 6, 20), 1, true);
    for (const qint64 other : {fifth, twentieth}) {
        dayItem(other, "01", 8);
        sql("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名) VALUES (?, 'sick.pdf')", {other});
    }
    group = hourType;
    memberFrom("E1", "P1", QDate(2024, 6, 15), {}, true);
    storedLine();
    HourDayItemSave own = entry("01", "4");
    own.day = QDate(2024, 6, 17);
    own.loaded = {};
    ASSERT_EQ(saveHourDayItem(db(), own).refusal, QString());

    const auto sheet = readApprovalSheet(db(), sheetId);
    ASSERT_TRUE(sheet);
    std::vector<QDate> cells;
    for (const DayCell& c : dayCellsOf(db(), *sheet, "E1"))
        cells.push_back(c.day);
    EXPECT_EQ(cells, (std::vector<QDate>{QDate(2024, 6, 17)}));
    const auto leave = dayItemsOf(db(), *sheet, "E1", "01");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].day, QDate(2024, 6, 17));
    EXPECT_EQ(leave[0].quantity.toDouble(), 4.0);
    EXPECT_TRUE(periodAttachmentsOf(db(), *sheet, "E1").empty());
    // A day's detail shows the sheet's own row of it: the day entry with its item, and nothing of
    // the third type's 20 June.
    const DayDetail entered = dayDetailOf(db(), "E1", QDate(2024, 6, 17), hourType, true);
    ASSERT_EQ(entered.items.size(), 1u);
    EXPECT_EQ(entered.items[0].code, "01");
    EXPECT_EQ(entered.items[0].quantity, "4");
    EXPECT_EQ(dayDetailOf(db(), "E1", QDate(2024, 6, 20), hourType, true).resultId, 0);
}

} // namespace qt_test
