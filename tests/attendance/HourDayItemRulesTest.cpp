#include "SheetFixture.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"

using namespace q;
using namespace q::att;

namespace qt_test {

// The day item of E1 on 3 June 2024, entered on a stored, unsubmitted hour sheet.
class HourDayItemTest : public SheetTest
{
protected:
    const QDate day{2024, 6, 3};
    qint64 sheetId = 0;
    void SetUp() override
    {
        SheetTest::SetUp();
        sheetId = db().insertReturningId("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时) "
                                         "VALUES ('00000001', ?, '202406', 1, 1)",
                                         {group}, "考勤表ID");
    }
    HourDayItemSave entry(const QString& code, const QString& qty, const QString& remark = {})
    {
        HourDayItemSave s;
        s.sheetId = sheetId;
        s.staffNo = QStringLiteral("E1");
        s.day = day;
        s.itemCode = code;
        s.quantityText = qty;
        s.unit = QStringLiteral("小时");
        s.remark = remark;
        if (auto stored = readHourDayItem(db(), s.staffNo, day))
            s.loaded = stored->stamp;
        return s;
    }
    int rowsOfDay() { return count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'"); }
};

TEST_F(HourDayItemTest, ASaveLeavesOneRowForTheDayKeepingItsAttachments)
{
    // The day's matched result with an item, and an item row of its own left beside it.
    const qint64 first = result("E1", day, 1, true);
    dayItem(first, "01", 2);
    sql("INSERT INTO 考勤机数据匹配信息 (工号, 考勤日期, 考勤项目代号, 数量, 单位) VALUES ('E1', ?, '02', 1, "
        "'小时')",
        {day});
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

TEST_F(HourDayItemTest, AnotherUsersChangeOfTheDayIsNeverOverwrittenUnseen)
{
    const HourDayItemSave none = entry("01", "2"); // opened while the day had no row
    result("E1", day);
    EXPECT_EQ(saveHourDayItem(db(), none).refusal, kRowChangedByOtherUser);

    const HourDayItemSave opened = entry("01", "2");
    sql("UPDATE 考勤机数据匹配信息 SET 数量 = 7 WHERE 工号 = 'E1'");
    EXPECT_EQ(saveHourDayItem(db(), opened).refusal, kRowChangedByOtherUser);
    const HourDayItemSave again = entry("01", "2");
    sql("DELETE FROM 考勤机数据匹配信息");
    EXPECT_EQ(saveHourDayItem(db(), again).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(rowsOfDay(), 0);
}

TEST_F(HourDayItemTest, ADayRowGoneBeforeThePanelStampedItIsNotEnteredAgain)
{
    const qint64 row = result("E1", day);
    HourDayItemSave s = entry("01", "2");
    sql("DELETE FROM 考勤机数据匹配信息"); // another user, between the panel's read and its stamp
    s.loaded = stampRow(db(), QStringLiteral("考勤机数据匹配信息"), {QStringLiteral("ID")}, {row});
    EXPECT_EQ(saveHourDayItem(db(), s).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(rowsOfDay(), 0);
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

} // namespace qt_test
