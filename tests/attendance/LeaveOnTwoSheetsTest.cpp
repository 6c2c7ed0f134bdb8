// One person on a day-type post and on an hour-type post at once: the leave one sheet's clerk
// books for a day shows on the other sheet's line of that day, processed there, and counts on
// the sheet that booked it alone.

#include "SheetFixture.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/daysheet/DayResultStore.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {

// E1 holds P1 on day type 1 and P4 (a category kept by hours) on hour type 2, both on the
// regular day shift all year, and punches nowhere in June: every working day is absent on both.
class LeaveOnTwoSheets : public SheetTest, public ::testing::WithParamInterface<bool>
{
protected:
    qint64 hourType = 0;
    const QDate today{2024, 7, 1};
    const QDate fifth{2024, 6, 5}, sixth{2024, 6, 6};

    void SetUp() override
    {
        SheetTest::SetUp();
        hourType = type("T2", "D1");
        clerk(hourType, "P0");
        catPost("P4", "D1", "C2", "E1");
        keptByHours("D1", "C2");
        saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')", {group});
        memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
        q::attendance::NewMembership onHours;
        onHours.typeId = hourType;
        onHours.deptCode = QStringLiteral("D1");
        onHours.postCode = QStringLiteral("P4");
        onHours.staffNo = QStringLiteral("E1");
        onHours.start = QDate(2024, 1, 1);
        onHours.dayShift = true;
        addMember(onHours);
    }
    // The day type's June sheet, built, saved and matched.
    SheetModel daySheet()
    {
        SheetModel m = buildSheet(db(), {group, june, 0, 1}).model;
        EXPECT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
        runMatching(db(), m, MatchScope::All, {}, today);
        return m;
    }
    // Books `hours` of 事假 on the day sheet's day of its one line and confirms the day.
    QString bookOnDaySheet(SheetModel& m, const QDate& day, const QString& hours)
    {
        SaveItemRequest r;
        r.resultId = m.rows[0].days[size_t(m.period.indexOf(day))].resultId;
        r.entry = QStringLiteral("01 事假");
        r.quantityText = hours;
        r.unit = QStringLiteral("小时");
        r.sheet = sheetRefOf(m);
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(today, QTime(10, 0));
        if (QString refused = saveDayItem(db(), r); !refused.isEmpty())
            return refused;
        QString refused;
        confirmDays(db(), r.sheet, r.resultId, {}, &refused);
        return refused;
    }
    HourSheet hourSheet()
    {
        HourSheet s = newHourSheet(db(), hourType, june, 0);
        EXPECT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, QString());
        return s;
    }
    QString bookOnHourSheet(const HourSheet& s, const QDate& day, const QString& hours)
    {
        HourDayItemSave e = hourEntry(s.sheetId, "E1", "P4", day, "01", hours);
        e.typeId = hourType;
        return saveHourDayItem(db(), e).refusal;
    }
    // The hour sheet's line matched on its day table as the window does.
    HourLineMatch hourMatch(HourSheet& s)
    {
        const HourSheetPeriod period = hourSheetPeriodOf(db(), hourType, june, 0);
        std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, period);
        assignHourPunches(days, hourPunches(db(), {QStringLiteral("E1")}, period));
        std::vector<HourLineMatch> m = matchHourSheet(db(), s, days, period);
        EXPECT_EQ(m.size(), 1u);
        return m.empty() ? HourLineMatch{} : m.front();
    }
    static QString leaveCell(const HourSheet& s)
    {
        for (size_t c = 0; c < s.items.size(); ++c)
            if (s.items[c].code == QStringLiteral("01"))
                return s.lines.at(0).items.at(c);
        return QStringLiteral("no 01 column");
    }
    Decimal leaveOnDaySheet(SheetModel& m)
    {
        refreshRowTotals(db(), m, 0);
        return m.rows[0].items[size_t(m.itemIndex("01"))];
    }
};

// Either clerk books 4 hours of 事假 on 5 June; the other sheet's line shows that day processed
// with the leave named (its clerk has nothing left to book), still shows 6 June absent, and
// counts no leave of its own: the leave counts on the booking sheet's line alone.
TEST_P(LeaveOnTwoSheets, LeaveBookedOnOneSheetShowsProcessedOnTheOtherAndCountsOnce)
{
    const QString note = kLeaveOnAnotherSheet + QStringLiteral("事假4小时");
    const bool onDaySheet = GetParam();
    SheetModel days = daySheet();
    ASSERT_EQ(days.rowCount(), 1);
    HourSheet hours = hourSheet();
    ASSERT_EQ(hours.lines.size(), 1u);
    ASSERT_EQ(onDaySheet ? bookOnDaySheet(days, fifth, "4") : bookOnHourSheet(hours, fifth, "4"), QString());

    // The hour sheet's line, matched after.
    const HourLineMatch m = hourMatch(hours);
    const int k5 = int(june.daysTo(fifth)), k6 = int(june.daysTo(sixth));
    EXPECT_EQ(m.marks[size_t(k5)], HourDayMark::Processed);
    EXPECT_EQ(m.marks[size_t(k6)], HourDayMark::Absent) << "the day sheet's own results process nothing here";
    EXPECT_EQ(m.otherSheetLeave[size_t(k5)], onDaySheet ? note : QString());
    EXPECT_EQ(m.otherSheetLeave[size_t(k6)], QString());
    const HourSheet rebuilt = newHourSheet(db(), hourType, june, 0);
    EXPECT_EQ(leaveCell(rebuilt), onDaySheet ? QString() : QStringLiteral("4"));

    // The day sheet's line, its results read again after.
    loadDayResults(db(), days);
    const DayRecord& day5 = days.rows[0].days[size_t(days.period.indexOf(fifth))];
    EXPECT_TRUE(day5.processed);
    EXPECT_EQ(day5.matchText.contains(note), !onDaySheet) << day5.matchText.toStdString();
    EXPECT_FALSE(days.rows[0].days[size_t(days.period.indexOf(sixth))].processed);
    EXPECT_EQ(leaveOnDaySheet(days), onDaySheet ? dec(4.0) : dec(0.0));
}

INSTANTIATE_TEST_SUITE_P(BookedOn, LeaveOnTwoSheets, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "TheDaySheet" : "TheHourSheet");
                         });

} // namespace qt_test
