/*
 * Checks how vouchers for extra hours are issued against the database: the number drawn, the
 * doubling on public holidays, the hours taken from two punches and the refusals. Tests seed rows
 * through the fixture or raw SQL, issue through the rules, then read the voucher back by staff
 * number and day or count rows. An empty refusal means the voucher was stored.
 */
#include "SheetFixture.h"

#include "attendance/hoursheet/HourVoucherRules.h"
#include "core/LoginContext.h"


using namespace q;
using namespace q::attendance;

namespace qt_test {

class HourVoucherTest : public SheetTest
{
protected:
    const QDateTime now{QDate(2024, 7, 2), QTime(10, 0)};
    HourVoucherIssue issue(const QString& day = QStringLiteral("20240608"), const QString& staff = "E1")
    {
        return {staff,
                day,
                QStringLiteral("08:50"),
                QStringLiteral("17:10"),
                QStringLiteral("赶工"),
                QStringLiteral("王考勤"),
                now};
    }
};

// Serial 56 is stored, so 57 comes next, but a row without a serial already holds the number
// 2024-57. The draw moves on to 58, keeping number and serial in step.
TEST_F(HourVoucherTest, ANewVoucherTakesTheNextSerialAndSkipsTakenNumbers)
{
    voucher("DB2024-000056", "E2", 4, {}, 56); // a day sheet's voucher: the serial is shared
    sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 流水号) VALUES ('2024-57', 'E0', '20240601', NULL)");
    const HourVoucherResult r = issueHourVoucher(db(), issue());
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.number, "2024-58");
    EXPECT_EQ(r.serial, 58);
    const auto v = hourVoucherOfDay(db(), "E1", "20240608");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->number, "2024-58");
    EXPECT_EQ(v->on, "08:50");
    EXPECT_EQ(v->off, "17:10");
    EXPECT_EQ(v->reason, "赶工");
    EXPECT_EQ(v->issuer, "王考勤");
    EXPECT_FALSE(v->doubled);
    EXPECT_TRUE(value("SELECT 加班数量 FROM 员工调休单 WHERE ID = ?", {v->id}).isNull())
        << "hours are not stored";

    // One voucher per day: a second issue is refused, a void one is passed over.
    EXPECT_EQ(issueHourVoucher(db(), issue()).refusal, kVoucherAlreadyIssued);
    // Voiding frees the day but not the number: the voided row still counts, so the reissue gets
    // 2024-59 and both rows remain.
    sql("UPDATE 员工调休单 SET 作废日期 = ? WHERE ID = ?", {now, v->id});
    EXPECT_FALSE(hourVoucherOfDay(db(), "E1", "20240608"));
    EXPECT_EQ(issueHourVoucher(db(), issue()).number, "2024-59");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单 WHERE 工号 = 'E1'"), 2);
}

// A weekend day alone does not double: 20240608 is a Saturday and stays single.
TEST_F(HourVoucherTest, APublicHolidayMakesTheVoucherDouble)
{
    juneCalendar();
    struct Case
    {
        const char* day;
        bool holiday;
    } cases[] = {{"20240610", true}, {"20240608", false}, {"20240611", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(isPublicHoliday(db(), c.day), c.holiday);
        const HourVoucherResult r = issueHourVoucher(db(), issue(c.day));
        EXPECT_EQ(r.doubled, c.holiday);
        EXPECT_EQ(hourVoucherOfDay(db(), "E1", c.day)->doubled, c.holiday);
    }
}

// Only the hour parts are subtracted: 08:50 to 17:10 gives 17 - 8 = 9. Nothing wraps at midnight,
// so 20:00 to 08:00 gives 8 - 20 = -12.
TEST(HourVoucherHours, HourBoundariesCrossedMinutesIgnored)
{
    struct Case
    {
        const char *on, *off;
        int hours;
    } cases[] = {
        {"08:50", "17:10", 9}, {"08:00", "08:59", 0}, {"07:59", "08:00", 1}, {"20:00", "08:00", -12}};
    for (const Case& c : cases)
        EXPECT_EQ(hourVoucherHours(c.on, c.off), c.hours) << c.on << "-" << c.off;
    EXPECT_EQ(hourVoucherNumber(2018, 57), "2018-57");
}

TEST_F(HourVoucherTest, WithoutBothPunchesNoVoucherIsIssued)
{
    HourVoucherIssue v = issue();
    v.off.clear();
    EXPECT_EQ(issueHourVoucher(db(), v).refusal, kNoPunchesForVoucher);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单"), 0);
}

// Two clerks issue at once on connections of their own: the second waits for the first and
// draws the next serial.
TEST_F(HourVoucherTest, TwoClerksAtOnceGetDistinctNumbers)
{
    // The two issues name different staff, so the one-per-day rule cannot refuse the second and
    // only the serial is contested.
    HourVoucherResult second;
    const QString failure = oneAfterTheOther(
        [&](Db& first) { ASSERT_EQ(issueHourVoucher(first, issue("20240608", "E1")).number, "2024-1"); },
        [&](Db& db2) { second = issueHourVoucher(db2, issue("20240608", "E2")); });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(second.number, "2024-2");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 调休单编号) FROM 员工调休单"), 2);
}

} // namespace qt_test
