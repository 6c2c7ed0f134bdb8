// A sheet, once made, keeps what it was made from: its period chains on from the type's last
// sheet whatever the cut-off day is now, a submission stores the days its lines held (which the
// rejection releases), an approved month is paid as approved, and a membership change that would
// move days of a submitted or approved sheet is refused naming the sheet.

#include "Punches.h"
#include "ApprovalFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"
#include "organisation/Leaving.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "scheduling/shifts/ShiftRules.h"

#include <map>
#include <memory>
#include <set>

using namespace q;
using namespace q::attendance;

namespace qt_test {

class SheetKeepsItsDays : public ApprovalTest
{
protected:
    const QDate today{2024, 9, 1};
    // The day the clerk changes a cut-off day in the tests that make sheets of several months:
    // before all of them, so that each change takes effect from the type's next sheet.
    const QDate beforeTheMonths{2024, 5, 1};
    qint64 e1 = 0;

    void SetUp() override
    {
        ApprovalTest::SetUp();
        // The approval fixture's stored sheet and members play no part here.
        withoutTheStoredSheet();
        editAttendanceType(db(), group, [](auto& f) { f.name = QStringLiteral("一车间"); });
        path(1, "A1");
        // E1 on the regular day shift from the start of the year.
        e1 = memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
    }
    // The type's sheet of the month with the cut-off day of today, built and saved.
    SheetModel saved(const QDate& month)
    {
        SheetModel m = build(month, typeCutOffDay(db(), group)).model;
        EXPECT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
        return m;
    }
    QString submit(const SheetModel& m, Db& on)
    {
        return submitSheet(on, m.sheetId, {group, false, "D1", m.period}, QDateTime(today, QTime(9, 0)));
    }
    QString submit(const SheetModel& m) { return submit(m, db()); }
    // June's sheet (cut off at the month's end) built, saved and matched, and E1's 20 June booked
    // with 8 hours of 事假 by its clerk.
    void bookLeaveOnThe20th()
    {
        SheetModel m = build(june, 0, 0).model;
        ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
        runMatching(db(), m, MatchScope::All, {}, today);
        ASSERT_EQ(bookLeaveHours(m, m.rows.front().days[19].resultId, "8", today), "");
    }
    Decision pending(qint64 sheetId)
    {
        const qint64 step = value("SELECT a.ID FROM 考勤表审批 a JOIN 考勤表 t ON t.考勤表编号 = "
                                  "a.考勤表编号 WHERE t.考勤表ID = ? "
                                  "AND a.审批日期 IS NULL",
                                  {sheetId})
                                .toLongLong();
        return {sheetId, step, QStringLiteral("好"), "D2", "A1", "李审批", today};
    }
    void approve(const SheetModel& m)
    {
        ASSERT_EQ(submit(m), "");
        ASSERT_EQ(agreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Approved);
    }
    void rosterOf(const QString& staff, const QDate& from, const QDate& to, const QString& on = "08:00",
                  const QString& off = "17:00")
    {
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const QString k = d.toString("yyyyMMdd");
            roster(staff, k, k + " " + on, k + " " + off);
        }
    }
    // E1 kept by hours on 7-hour days, rostered on the first 19 weekdays of June (133 hours).
    void keptByHoursOnSevenHourDays()
    {
        setDayShift(db(), {e1}, false);
        setHourScheme(db(), {e1}, true);
        setHourStandard(db(), {e1}, 7);
        int rostered = 0;
        for (QDate d = june; rostered < 19; d = d.addDays(1))
            if (d.dayOfWeek() < 6) {
                rosterOf("E1", d, d, "08:00", "15:00");
                ++rostered;
            }
    }
    QList<QDate> lockedDays(const QString& staff)
    {
        QList<QDate> out;
        Query q(db(), "SELECT 日期 FROM 员工工作时间表 WHERE 工号 = ? AND 审批 = 1 ORDER BY 日期", {staff});
        while (q.next())
            out << dateOfDayKey(q.str(0));
        return out;
    }
    // A sheet of the type made as its window makes it, with the cut-off day of today, to be saved
    // later: a day sheet, or with byHours the hour sheet.
    struct Made
    {
        DayRange period;               // the one its lines were counted on
        std::function<QString()> save; // the save's refusal
        std::function<qint64()> id;    // once saved
    };
    Made made(const QDate& month, bool byHours)
    {
        if (byHours) {
            auto s = std::make_shared<HourSheet>(newHourSheet(db(), group, month, hourSheetCutOffDay(db())));
            return {s->period,
                    [this, s] {
                        return saveHourSheet(db(), *s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {})
                            .refusal;
                    },
                    [s] { return s->sheetId; }};
        }
        auto m = std::make_shared<SheetModel>(build(month, typeCutOffDay(db(), group)).model);
        return {DayRange{m->period.start, m->period.end},
                [this, m] { return saveSheet(db(), *m, ctx(), {}).refusal; }, [m] { return m->sheetId; }};
    }
    // The cut-off day of the type's day sheets, or with byHours of the hour sheets, set on `day`.
    void setCutOff(int cutOff, const QDate& day, bool byHours)
    {
        if (byHours) {
            ASSERT_EQ(saveCutOffDay(db(), cutOff, stampCutOffDay(db()), day), "");
        } else {
            setCutOffDays(db(), {group}, cutOff, day);
        }
    }
    // The hour sheet's first approval step agreed: the sheet approved.
    void approveHours(qint64 sheetId)
    {
        ASSERT_EQ(submitHourSheet(db(), sheetId, {group, false, "D1"}, QDateTime(today, QTime(9, 0))), "");
        ASSERT_EQ(agreeSheet(db(), pending(sheetId)).outcome, Outcome::Approved);
    }
    QString refusalText(const SheetModel& m, const QString& state)
    {
        return kDaysOnSubmittedSheet.arg(
            QStringLiteral("考勤类型[一车间]%1的考勤表（%2）已%3")
                .arg(m.period.month.toString("yyyy年MM月"), m.sheetNumber, state),
            QStringLiteral("姓名E1"));
    }
};

// The cut-off day changed from month to month: each new sheet begins the day after the sheet of
// the month before ended and ends the day before the sheet of the month after begins, so that no
// day is on two periods or on none; a stored sheet reads back the period it was made with.
TEST_F(SheetKeepsItsDays, EachNewSheetBeginsWhereTheTypesLastOneEnded)
{
    const struct
    {
        int cutOff;
        QDate month, first, last;
    } cases[] = {
        {0, {2024, 5, 1}, {2024, 5, 1}, {2024, 5, 31}},
        {25, {2024, 6, 1}, {2024, 6, 1}, {2024, 6, 25}}, // not 26 May: May's sheet holds it
        {25, {2024, 7, 1}, {2024, 6, 26}, {2024, 7, 25}},
        {0, {2024, 8, 1}, {2024, 7, 26}, {2024, 8, 31}},     // not 1 August: 26–31 July on no sheet
        {25, {2024, 11, 1}, {2024, 10, 26}, {2024, 11, 25}}, // made before October
        {25, {2024, 10, 1}, {2024, 9, 26}, {2024, 10, 25}},  // made before September
        {25, {2024, 9, 1}, {2024, 9, 1}, {2024, 9, 25}},     // between August's and October's
    };
    std::vector<qint64> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(monthKey(c.month)));
        setCutOffDays(db(), {group}, c.cutOff, beforeTheMonths);
        const SheetModel m = saved(c.month);
        EXPECT_EQ(m.period.start, c.first);
        EXPECT_EQ(m.period.end, c.last);
        ids.push_back(m.sheetId);
    }
    setCutOffDays(db(), {group}, 10, beforeTheMonths);
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto read = readSheet(db(), ids[i]);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->model.period.start, cases[i].first) << i;
        EXPECT_EQ(read->model.period.end, cases[i].last) << i;
    }
    // Where a day lies: on the stored sheet holding it, whatever the cut-off day says now.
    EXPECT_EQ(sheetHolding(db(), group, {2024, 7, 28}).month, QDate(2024, 8, 1));
    EXPECT_EQ(sheetHolding(db(), group, {2024, 12, 5}).period, (DayRange{{2024, 11, 26}, {2024, 12, 10}}));
    // A day after the last sheet that today's cut-off day would put in that sheet's month falls
    // to the next period, which begins the day after the sheet.
    setCutOffDays(db(), {group}, 0, beforeTheMonths);
    EXPECT_EQ(sheetHolding(db(), group, {2024, 11, 28}).month, QDate(2024, 12, 1));
    EXPECT_EQ(sheetHolding(db(), group, {2024, 11, 28}).period, (DayRange{{2024, 11, 26}, {2024, 12, 31}}));
}

// The hour sheets chain on their own cut-off day the same way: May's made on the calendar month,
// the hour sheets' cut-off day then set to 25, June's runs from 1 to 25 June and July's from 26
// June; each keeps its period whatever the setting says later.
TEST_F(SheetKeepsItsDays, HourSheetsChainOnTheirOwnCutOffDay)
{
    keptByHours("D1", "C1");
    const struct
    {
        int cutOff;
        QDate month, first, last;
    } cases[] = {
        {0, {2024, 5, 1}, {2024, 5, 1}, {2024, 5, 31}},
        {25, {2024, 6, 1}, {2024, 6, 1}, {2024, 6, 25}},
        {25, {2024, 7, 1}, {2024, 6, 26}, {2024, 7, 25}},
    };
    std::vector<qint64> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(monthKey(c.month)));
        ASSERT_EQ(saveCutOffDay(db(), c.cutOff, stampCutOffDay(db()), beforeTheMonths), "");
        const HourSheetPeriod p = hourSheetPeriodOf(db(), group, c.month, c.cutOff);
        EXPECT_EQ((DayRange{p.first, p.last}), (DayRange{c.first, c.last}));
        HourSheet s = newHourSheet(db(), group, c.month, c.cutOff);
        ASSERT_EQ(s.lines.size(), 1u);
        ASSERT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");
        ids.push_back(s.sheetId);
    }
    ASSERT_EQ(saveCutOffDay(db(), 0, stampCutOffDay(db()), beforeTheMonths), "");
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(q::attendance::storedSheet(db(), ids[i])->period, (DayRange{cases[i].first, cases[i].last}))
            << i;
        const HourSheetPeriod p = hourSheetPeriodOf(db(), group, cases[i].month, 0);
        EXPECT_EQ((DayRange{p.first, p.last}), (DayRange{cases[i].first, cases[i].last})) << i;
    }
}

// Whether a post is kept on the hour sheet is decided by the hour setting in force on the
// period's days: a setting made on 10 July puts E1 on July's hour sheet and not on June's made
// after it, and one ended on 10 August keeps him on August's and off September's.
TEST_F(SheetKeepsItsDays, AnHourSettingCountsFromThePeriodItBeganIn)
{
    ASSERT_EQ(saveHourPairs(db(), {{"D1", "C1"}}, {2024, 7, 10}, "E0"), "");
    endHourPair(db(), {"D1", "C1"}, {2024, 8, 10});
    const struct
    {
        QDate month;
        size_t lines;
    } cases[] = {{{2024, 6, 1}, 0}, {{2024, 7, 1}, 1}, {{2024, 8, 1}, 1}, {{2024, 9, 1}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(newHourSheet(db(), group, c.month, 0).lines.size(), c.lines)
            << qPrintable(monthKey(c.month));
}

// May approved on the calendar month, the cut-off day then set to 25 and June approved: the two
// approved months hold the 56 days from 1 May to 25 June once each.
TEST_F(SheetKeepsItsDays, TwoApprovedMonthsAcrossACutOffChangeCountEachDayOnce)
{
    approve(saved({2024, 5, 1}));
    setCutOffDays(db(), {group}, 25, beforeTheMonths);
    approve(saved({2024, 6, 1}));
    Decimal days;
    for (const char* month : {"202405", "202406"})
        for (const ApprovedLine& l : approvedMonthAttendance(db(), month))
            days += l.days.value_or(Decimal());
    EXPECT_EQ(days, Decimal::whole(56));
}

// June submitted with E1's 30 days locked; then a leaving is recorded, or his membership's days
// are asked to change (refused while the sheet is in approval); then June is rejected: all 30
// days are released and none stays locked with no sheet pending.
TEST_F(SheetKeepsItsDays, ARejectionReleasesTheDaysItsSubmissionLockedWhateverChangedSince)
{
    const struct
    {
        const char* name;
        std::function<void(const SheetModel&)> change;
    } cases[] = {
        {"leaving recorded on 14 June",
         [this](const SheetModel&) {
             EXPECT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 14), "辞职", ""}), "");
         }},
        {"start moved to 15 June",
         [this](const SheetModel& m) {
             EXPECT_EQ(setMembershipStart(db(), e1, {2024, 6, 15}), refusalText(m, "提交审批"));
         }},
        {"membership ended on 14 June",
         [this](const SheetModel& m) {
             EXPECT_EQ(endMemberships(db(), {e1}, {2024, 6, 14}), refusalText(m, "提交审批"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM 员工工作时间表");
        rosterOf("E1", june, {2024, 6, 30});
        const SheetModel m = saved(june);
        ASSERT_EQ(submit(m), "");
        ASSERT_EQ(lockedDays("E1").size(), 30);
        c.change(m);
        ASSERT_EQ(disagreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Rejected);
        EXPECT_EQ(lockedDays("E1"), QList<QDate>{});
        EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(),
                  QDate(2024, 1, 1));
        EXPECT_TRUE(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).isNull());
        sql("UPDATE 员工档案 SET 离职日期 = NULL WHERE 工号 = 'E1'");
    }
}

// A membership's days change freely but where a submitted or approved sheet of its type holds a
// day they would gain or lose: there the change is refused, naming the sheet, until the sheet
// is rejected.
TEST_F(SheetKeepsItsDays, AMembershipChangeOnASubmittedSheetsDaysIsRefusedNamingTheSheet)
{
    const SheetModel m = saved(june);
    ASSERT_EQ(submit(m), "");
    const struct
    {
        const char* name;
        std::function<QString()> change;
        bool refused;
    } cases[] = {
        {"start into the period",
         [&] {
             return setMembershipStart(db(), e1, {2024, 6, 2});
         },
         true},
        {"end inside the period",
         [&] {
             return endMemberships(db(), {e1}, {2024, 6, 29});
         },
         true},
        {"removed", [&] { return deleteMembership(db(), e1); }, true},
        {"another added within the period",
         [&] {
             QString refused;
             EXPECT_TRUE(addMemberships(db(), group, {{"D1", "", "P1", "", "E1", "", kMainPost}},
                                        {2024, 6, 20}, &refused)
                             .empty());
             return refused;
         },
         true},
        {"start moved within earlier months",
         [&] {
             return setMembershipStart(db(), e1, {2024, 2, 1});
         },
         false},
        {"end after the period",
         [&] {
             return endMemberships(db(), {e1}, {2024, 6, 30});
         },
         false},
        {"another added after the period",
         [&] {
             QString refused;
             EXPECT_EQ(addMemberships(db(), group, {{"D1", "", "P1", "", "E1", "", kMainPost}}, {2024, 7, 1},
                                      &refused)
                           .size(),
                       1u);
             return refused;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.change(), c.refused ? refusalText(m, "提交审批") : QString());
    }
    EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 6, 30));
    EXPECT_EQ(value("SELECT COUNT(*) FROM 员工考勤部门设置").toInt(), 2);

    ASSERT_EQ(agreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Approved);
    EXPECT_EQ(endMemberships(db(), {e1}, {2024, 6, 20}), refusalText(m, "审批通过"));
}

// Two clerks at once: one submits June while the other ends E1's membership on 14 June. Whoever
// comes second sees the first: either the end is refused and the sheet locks all 30 days, or the
// end is made and the sheet locks the 14 days E1 then holds; never 30 locked days for a line of 14.
TEST_F(SheetKeepsItsDays, ASubmissionAndAMembershipEndAtOnceAgree)
{
    rosterOf("E1", june, {2024, 6, 30});
    const SheetModel m = saved(june);
    QString submitted, ended;
    ASSERT_EQ(atOnce([&](int who, Db& on) {
                  if (who == 0)
                      submitted = submit(m, on);
                  else
                      ended = endMemberships(on, {e1}, {2024, 6, 14});
              }),
              "");
    EXPECT_EQ(submitted, "");
    const int locked = int(lockedDays("E1").size());
    if (ended.isEmpty()) {
        EXPECT_EQ(locked, 14);
    } else {
        EXPECT_EQ(ended, refusalText(m, "提交审批"));
        EXPECT_EQ(locked, 30);
    }
}

// Leave booked for E1 on 20 June on his type's June sheet (not submitted): a change that would
// take 20 June from his membership (a back-dated end or move, a start moved past it) is refused
// naming the day, so that the booking is never left counted on no sheet; one keeping the day is
// made.
TEST_F(SheetKeepsItsDays, AChangeTakingABookedDayFromAMembershipIsRefusedNamingTheDay)
{
    bookLeaveOnThe20th();

    const QString refused = kBookedDayLeftBare.arg("姓名E1", "2024-06-20", "一车间");
    const struct
    {
        const char* name;
        std::function<QString()> change;
        QString expected;
    } cases[] = {
        {"ended before the day",
         [&] {
             return endMemberships(db(), {e1}, {2024, 6, 14});
         },
         refused},
        {"start moved past the day",
         [&] {
             return setMembershipStart(db(), e1, {2024, 6, 21});
         },
         refused},
        {"removed", [&] { return deleteMembership(db(), e1); }, refused},
        {"ended on the day",
         [&] {
             return endMemberships(db(), {e1}, {2024, 6, 20});
         },
         QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change(), c.expected) << c.name;
    EXPECT_EQ(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 6, 20));
    EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 1, 1));
}

// E1 kept by hours on 7-hour days: 19 rostered days are 133 hours. June approved without a match
// run pays 19 days, and still 19 after a leaving dated 20 June is recorded.
TEST_F(SheetKeepsItsDays, AnApprovedLineKeptByHoursIsPaidTheDaysItWasApprovedWith)
{
    keptByHoursOnSevenHourDays();
    SheetModel m = build(june, 0, 0).model;
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
    approve(m);
    const auto paid = [&] {
        const auto lines = approvedMonthAttendance(db(), "202406");
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? ApprovedLine{} : lines.front();
    };
    EXPECT_EQ(paid().hours, Decimal::whole(133));
    EXPECT_EQ(paid().days, Decimal::whole(19));
    EXPECT_EQ(paid().heldDays, (std::vector<DayRange>{{june, {2024, 6, 30}}}));

    ASSERT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 20), "辞职", ""}), "");
    EXPECT_EQ(paid().days, Decimal::whole(19));
    EXPECT_EQ(paid().heldDays, (std::vector<DayRange>{{june, {2024, 6, 30}}}));
}

// E1 kept by hours on 7-hour days, 19 rostered days matched and a Saturday punched with no roster;
// June submitted, its line then standing without its scheduled days (排班天数), as a sheet made
// before they were stored does. Its approval gives the line the 19 days planned among the days it
// kept, not the punched rest day, and June is paid 19 days.
TEST_F(SheetKeepsItsDays, AnApprovedLineWithoutItsScheduledDaysTakesThePlannedDaysOnly)
{
    keptByHoursOnSevenHourDays();
    for (const QTime& at : {QTime(8, 0), QTime(15, 0)})
        qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 8), at)});
    SheetModel m = build(june, 0, 0).model;
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
    runMatching(db(), m, MatchScope::All, {}, today);
    ASSERT_TRUE(resultOfDay(db(), group, "E1", {2024, 6, 8})) << "the punched rest day";
    const DayRange period{june, {2024, 6, 30}};
    for (const BookedResult& r : resultsBooked(db(), group, {{"E1", {period}}}, period))
        markProcessed(r.id); // the clerk dealt with the absent days and the rest day's overtime
    ASSERT_EQ(submit(m), "");
    sql("UPDATE 考勤表详细 SET 排班天数 = NULL WHERE 详细ID = ?", {m.rows[0].detailId});
    ASSERT_EQ(agreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Approved);
    EXPECT_EQ(quantity("SELECT 排班天数 FROM 考勤表详细 WHERE 详细ID = ?", {m.rows[0].detailId}),
              Decimal::whole(19));
    const std::vector<ApprovedLine> lines = approvedMonthAttendance(db(), "202406");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].days, Decimal::whole(19));
}

// E1 on P1 of the hour type until 10 June and on it again from 20 June, two memberships of one post:
// the hour sheet has a line for each, and its submission keeps the post's days once, on the first.
TEST_F(SheetKeepsItsDays, AnHourSheetsTwoLinesOfOnePostKeepItsDaysOnce)
{
    keptByHours("D1", "C1");
    ASSERT_EQ(endMemberships(db(), {e1}, {2024, 6, 10}), "");
    memberFrom("E1", "P1", {2024, 6, 20}, {}, true);
    HourSheet s = newHourSheet(db(), group, june, 0);
    ASSERT_EQ(s.lines.size(), 2u);
    ASSERT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");
    ASSERT_EQ(submitHourSheet(db(), s.sheetId, {group, false, "D1"}, QDateTime(today, QTime(9, 0))), "");
    const QHash<qint64, std::vector<DayRange>> kept = daysKeptByLines(db(), s.number);
    EXPECT_EQ(kept.value(s.lines[0].detailId),
              (std::vector<DayRange>{{june, {2024, 6, 10}}, {{2024, 6, 20}, {2024, 6, 30}}}));
    EXPECT_FALSE(kept.contains(s.lines[1].detailId));
}

// 4 hours of 事假 registered for E1 on 20 June; June made without taking the register's entries,
// saved and submitted: the import run then for June's period books nothing on the days the
// submitted sheet keeps.
TEST_F(SheetKeepsItsDays, TheImportBooksNothingOnTheDaysASubmittedSheetKeeps)
{
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", {2024, 6, 20}, {{"E1", "01|事假|4|"}}, "0001", june), "");
    ASSERT_EQ(submit(saved(june)), "");
    EXPECT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = 'E1'").toInt(), 0);
}

// 8 hours of 事假 registered for E1 on 20 June, taken by June's sheet, which is approved with them.
// The register then saves 4 hours for that day: it is kept, and the clerk is told that it counts
// on no sheet; the import run again for June leaves the approved sheet's day as it was approved.
TEST_F(SheetKeepsItsDays, ARegisterEntryForADayOfAnApprovedMonthIsKeptAndCountsOnNoSheet)
{
    const QDate day(2024, 6, 20);
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", day, {{"E1", "01|事假|8|"}}, "0001", june), "");
    ASSERT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 1);
    approve(saved(june));

    QString notice;
    EXPECT_EQ(saveRegisterDay(db(), group, "D1", day, {{"E1", "01|事假|4|"}}, "0001", today, &notice), "");
    EXPECT_EQ(notice, kRegisterDayApproved);
    EXPECT_EQ(loadRegisterDay(db(), "E1", day).front().quantity, "4");
    EXPECT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 0);
    EXPECT_EQ(quantity("SELECT 数量 FROM 考勤机数据匹配信息 WHERE 工号 = 'E1' AND 考勤日期 = ?", {day}),
              dec(8));
    const std::vector<ApprovedLine> lines = approvedMonthAttendance(db(), "202406");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].items.front().itemCode, "01");
    EXPECT_EQ(lines[0].items.front().quantity, dec(8));
}

// The day sheet and the hour sheet, for the rules both keep alike.
class EitherKind : public SheetKeepsItsDays, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SheetKeepsItsDays::SetUp();
        keptByHours("D1", "C1");
    }
};

// June made on the calendar month, the cut-off day then set to 25: June saved keeps the days its
// lines were counted on, 1 to 30 June, and July begins on 1 July; no day is counted twice.
TEST_P(EitherKind, ASheetSavedAfterTheCutOffDayChangedKeepsThePeriodItsLinesCounted)
{
    const bool byHours = GetParam();
    Made june = made(this->june, byHours);
    ASSERT_EQ(june.period, (DayRange{{2024, 6, 1}, {2024, 6, 30}}));
    setCutOff(25, beforeTheMonths, byHours);
    ASSERT_EQ(june.save(), "");
    EXPECT_EQ(q::attendance::storedSheet(db(), june.id())->period, (DayRange{{2024, 6, 1}, {2024, 6, 30}}));
    EXPECT_EQ(made({2024, 7, 1}, byHours).period, (DayRange{{2024, 7, 1}, {2024, 7, 25}}));
}

// June made on the calendar month; the cut-off day set to 25 and May saved (1 to 25 May), so that
// June now begins on 26 May: the June made before is refused, nothing stored, and June made
// again is saved on its new period.
TEST_P(EitherKind, ASheetWhosePeriodANeighbourMovedSinceItWasMadeIsNotSaved)
{
    const bool byHours = GetParam();
    Made june = made(this->june, byHours);
    setCutOff(25, beforeTheMonths, byHours);
    ASSERT_EQ(made({2024, 5, 1}, byHours).save(), "");
    EXPECT_EQ(june.save(), kPeriodMoved);
    EXPECT_EQ(value("SELECT COUNT(*) FROM 考勤表 WHERE 考勤年月 = '202406'").toInt(), 0);
    Made again = made(this->june, byHours);
    EXPECT_EQ(again.period, (DayRange{{2024, 5, 26}, {2024, 6, 25}}));
    EXPECT_EQ(again.save(), "");
}

INSTANTIATE_TEST_SUITE_P(DayAndHourSheets, EitherKind, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "HourSheet" : "DaySheet");
                         });

// A type whose cut-off day was changed by an older version, which kept no record of the months
// before: its new sheets still chain on to the sheets stored around them. July stored on the 25th
// (26 June to 25 July), the cut-off day then made the month's end: June ends on 25 June and
// August begins on 26 July.
TEST_F(SheetKeepsItsDays, ANewSheetChainsOnToTheStoredSheetsAroundIt)
{
    cutOff(25);
    ASSERT_EQ(saved({2024, 7, 1}).period.start, QDate(2024, 6, 26));
    cutOff(0);
    const SheetModel june = build(this->june, 0).model;
    EXPECT_EQ((DayRange{june.period.start, june.period.end}), (DayRange{{2024, 6, 1}, {2024, 6, 25}}));
    const SheetModel august = build({2024, 8, 1}, 0).model;
    EXPECT_EQ((DayRange{august.period.start, august.period.end}), (DayRange{{2024, 7, 26}, {2024, 8, 31}}));
}

// E50 alone on type K2 (cut-off day 25) from 26 June: no sheet of K2 is made for June. Its cut-off
// day is then made the month's end. Changed on a day of July's period, June's period (26 May to
// 25 June) has ended and keeps its days, and July's sheet holds 26 June to 31 July; changed within
// June's, June's period runs to 30 June. Either way each of his days is on exactly one period.
TEST_F(SheetKeepsItsDays, ACutOffChangeMovesNoDayOfAPeriodEndedBeforeItMadeIntoASheetOrNot)
{
    const struct
    {
        const char* name;
        QDate changed;
        DayRange june, july;
    } cases[] = {
        {"changed in July's period",
         {2024, 7, 5},
         {{2024, 5, 26}, {2024, 6, 25}},
         {{2024, 6, 26}, {2024, 7, 31}}},
        {"changed in June's period",
         {2024, 6, 20},
         {{2024, 5, 26}, {2024, 6, 30}},
         {{2024, 7, 1}, {2024, 7, 31}}},
    };
    int n = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString staff = QStringLiteral("E%1").arg(n), post = QStringLiteral("P%1").arg(n++);
        catPost(post, "D1", "C1", staff);
        person(staff, "正式工");
        group = type(QStringLiteral("K%1").arg(n), "D1");
        setCutOffDays(db(), {group}, 25, {2024, 4, 1});
        memberFrom(staff, post, {2024, 6, 26});
        setCutOffDays(db(), {group}, 0, c.changed);
        std::map<QDate, int> sheetsHolding;
        for (const auto& [month, period] : {std::pair{june, c.june}, std::pair{QDate(2024, 7, 1), c.july}}) {
            const SheetModel m = build(month, typeCutOffDay(db(), group)).model;
            EXPECT_EQ((DayRange{m.period.start, m.period.end}), period);
            for (const SheetRow& r : m.rows)
                for (int i = 0; i < m.period.days(); ++i)
                    sheetsHolding[m.period.day(i)] += r.days[size_t(i)].held ? 1 : 0;
        }
        for (QDate d(2024, 6, 26); d <= QDate(2024, 7, 31); d = d.addDays(1))
            EXPECT_EQ(sheetsHolding[d], 1) << isoDate(d).toStdString();
    }
}

// E53 on two posts of the type from 17 June; June submitted, then his leaving dated 26 June is
// recorded, and June approved: the sheet read back shows the days its lines stored at the
// submission, 27 to 30 June among them, as its totals and pay count them.
TEST_F(SheetKeepsItsDays, ASubmittedSheetReadBackShowsTheDaysItsLinesStored)
{
    person("E53", "正式工");
    for (const char* post : {"P53", "P54"}) {
        catPost(post, "D1", "C1", "E53");
        memberFrom("E53", post, {2024, 6, 17}, {}, true);
    }
    const SheetModel m = saved(june);
    ASSERT_EQ(submit(m), "");
    ASSERT_EQ(personnel::departEmployee(db(), {"E53", QDate(2024, 6, 26), "辞职", ""}), "");
    ASSERT_EQ(agreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Approved);

    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    std::set<QDate> shown;
    for (const SheetRow& r : read->model.rows)
        if (r.staffNo == "E53")
            for (int i = 0; i < read->model.period.days(); ++i)
                if (r.days[size_t(i)].held)
                    shown.insert(read->model.period.day(i));
    std::set<QDate> stored;
    for (QDate d(2024, 6, 17); d <= QDate(2024, 6, 30); d = d.addDays(1))
        stored.insert(d);
    EXPECT_EQ(shown, stored);
}

// E1's hour sheet of June saved with his 19 working days (E2's line with 17 days attended typed
// by the clerk); then his days change. Read, submitted and approved, his line counts the working
// days it holds now, matched again where it had been matched, and that is what pay reads; E2's
// typed figure stays as typed.
struct HourLineChange
{
    const char* name;
    std::function<QString(Db&, qint64 membership)> change;
    bool matched;
    const char* days; // his working days (and days attended) afterwards
};
const HourLineChange kHourLineChanges[] = {
    {"leaving on 11 June",
     [](Db& db, qint64) {
         return personnel::departEmployee(db, {"E1", QDate(2024, 6, 11), "辞职", ""});
     },
     false, "6"},
    {"membership ended on 11 June",
     [](Db& db, qint64 m) {
         return endMemberships(db, {m}, {2024, 6, 11});
     },
     false, "6"},
    {"start moved to 20 June",
     [](Db& db, qint64 m) {
         return setMembershipStart(db, m, {2024, 6, 20});
     },
     false, "7"},
    {"leaving on 11 June, the line matched",
     [](Db& db, qint64) {
         return personnel::departEmployee(db, {"E1", QDate(2024, 6, 11), "辞职", ""});
     },
     true, "6"},
};

void PrintTo(const HourLineChange& c, std::ostream* os)
{
    *os << c.name;
}

class OpenHourSheetLines : public SheetKeepsItsDays, public ::testing::WithParamInterface<HourLineChange>
{
};

TEST_P(OpenHourSheetLines, AreCountedAgainWhereTheirDaysMovedThroughSubmissionAndApproval)
{
    keptByHours("D1", "C1");
    juneCalendar();
    scheduling::saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
    memberFrom("E2", "P2", {2024, 1, 1}, {}, true);
    for (int d = 1; d <= 30; ++d)
        for (const QTime& at : {QTime(7, 55), QTime(17, 5)})
            qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, d), at)});
    HourSheet s = newHourSheet(db(), group, june, 0);
    ASSERT_EQ(s.lines.size(), 2u);
    ASSERT_EQ(s.lines[0].staffNo, "E1");
    ASSERT_EQ(s.lines[0].workingDays, "19");
    if (GetParam().matched) {
        const HourSheetPeriod p{june, {2024, 6, 30}};
        std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
        assignHourPunches(days, hourPunches(db(), {"E1", "E2"}, p));
        matchHourSheet(db(), s, days, p);
        ASSERT_EQ(s.lines[0].figures.attendedDays, "19");
    }
    s.lines[1].figures.attendedDays = QStringLiteral("17");
    ASSERT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");
    ASSERT_EQ(GetParam().change(db(), e1), "");

    const auto read = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sheet.lines[0].workingDays, GetParam().days);
    EXPECT_EQ(read->sheet.lines[0].figures.attendedDays, GetParam().days);
    EXPECT_EQ(read->sheet.lines[1].figures.attendedDays, "17");

    approveHours(s.sheetId);
    const std::vector<ApprovedLine> lines = approvedMonthAttendance(db(), "202406");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].days, dec(GetParam().days));
    EXPECT_EQ(lines[1].days, Decimal::whole(17));
}

INSTANTIATE_TEST_SUITE_P(Changes, OpenHourSheetLines, ::testing::ValuesIn(kHourLineChanges),
                         [](const ::testing::TestParamInfo<HourLineChange>& i) {
                             return std::to_string(i.index);
                         });

} // namespace qt_test

namespace qt_test {

class SheetDaysUpgrade : public OlderDatabaseTest
{
};

// A database from before sheets kept their days: June's approved sheet (cut-off 25) holds E1 on
// 7-hour days kept by hours, his leaving on 20 June recorded; July's sheet in approval holds a
// line no membership holds. The upgrade gives each sheet its period, June's line the days its
// membership held (26 May – 20 June) and the 19 planned days the line was paid by, and names the
// line it could not place.
TEST_F(SheetDaysUpgrade, SheetsSubmittedBeforeKeepTheDaysTheyWereMadeFrom)
{
    applySchema(older(), schemaFilesBefore(QStringLiteral("16_7_")));
    // The older version's rows are written as it wrote them, around today's owners, whose
    // rules would never leave them so: they are what the upgrade is tested on.
    Db& old = older();
    const qint64 type = old.insertReturningId(
        "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤截止日期) VALUES ('T1', '一车间', 25)", {},
        "考勤ID");
    old.exec("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('E1', '甲', ?)", {QDate(2024, 6, 20)});
    old.exec(
        "INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期, 综合工时, 工时标准) "
        "VALUES (?, 'D1', 'P1', 'E1', ?, 1, ?)",
        {type, QDate(2024, 1, 1), decv(7)});
    const auto sheet = [&](const char* number, const char* month, const char* state, const char* staff) {
        const qint64 id =
            old.insertReturningId(QStringLiteral("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, "
                                                 "按小时, 截止日, 提交日期, 审批日期, "
                                                 "审批通过) VALUES (?, ?, ?, 1, 0, 25, ?, %1)")
                                      .arg(QString::fromLatin1(state)),
                                  {number, type, month, QDate(2024, 7, 1)}, "考勤表ID");
        old.exec(
            "INSERT INTO 考勤表详细 (考勤表编号, 员工编号, 部门编号, 岗位编号, 按工时, 出勤天数, "
            "实际出勤小时) "
            "VALUES (?, ?, 'D1', ?, 1, ?, ?)",
            {number, staff, QStringLiteral("P") + QString::fromLatin1(staff).mid(1), decv(133), decv(133)});
        return id;
    };
    sheet("00000001", "202406", "'2024-07-02', 1", "E1");
    sheet("00000002", "202407", "NULL, NULL", "E2");
    // Planned results: 19 days from 27 May, one before the period and one after the leaving.
    std::vector<QDate> planned{{2024, 5, 20}, {2024, 6, 22}};
    for (int d = 0; d < 19; ++d)
        planned.push_back(QDate(2024, 5, 27).addDays(d));
    for (const QDate& d : planned)
        old.exec(
            "INSERT INTO 考勤机数据匹配信息 (考勤ID, 工号, 考勤日期, 上班时间) VALUES (?, 'E1', ?, '08:00')",
            {type, d});
    applySchema(old);

    Query p(old, "SELECT 开始日期, 结束日期 FROM 考勤表 ORDER BY 考勤表ID");
    const std::vector<DayRange> periods{{{2024, 5, 26}, {2024, 6, 25}}, {{2024, 6, 26}, {2024, 7, 25}}};
    for (const DayRange& expected : periods) {
        ASSERT_TRUE(p.next());
        EXPECT_EQ((DayRange{p.date(0), p.date(1)}), expected);
    }
    EXPECT_EQ(daysKeptByLines(old, "00000001").values(),
              (QList<std::vector<DayRange>>{{{{2024, 5, 26}, {2024, 6, 20}}}}));
    EXPECT_TRUE(daysKeptByLines(old, "00000002").isEmpty());
    const auto lines = approvedMonthAttendance(old, "202406");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().days, Decimal::whole(19));
    EXPECT_EQ(old.scalar("SELECT COUNT(*) FROM 人事数据调整记录 WHERE 所在表 = '考勤表详细' AND 编号 = 'E2'")
                  .toInt(),
              1);
}

} // namespace qt_test

namespace qt_test {

// A leaving is a change of its leaver's memberships: one that would remove a membership whose
// days June's submitted sheet holds (E1 moved onto a membership from 20 June, leaving on 14 June)
// is refused naming the sheet, and made once the sheet is rejected.
TEST_F(SheetKeepsItsDays, ALeavingThatWouldRemoveAMembershipOnASubmittedSheetIsRefusedNamingIt)
{
    const LeavingAsksTheMemberships asks;
    const auto leave = [&](const QDate& day) {
        return personnel::departEmployee(db(), {"E1", day, "辞职", ""});
    };
    {
        ASSERT_EQ(endMemberships(db(), {e1}, {2024, 6, 19}), "");
        const std::vector<qint64> later =
            addMemberships(db(), group, {{"D1", "", "P1", "", "E1", "", kMainPost}}, {2024, 6, 20});
        ASSERT_EQ(later.size(), 1u);
        const SheetModel m = saved(june);
        ASSERT_EQ(submit(m), "");
        EXPECT_EQ(leave({2024, 6, 14}), refusalText(m, "提交审批"));
        EXPECT_TRUE(value("SELECT 离职日期 FROM 员工档案 WHERE 工号 = 'E1'").isNull());
        ASSERT_EQ(openMembershipsOnPost(db(), "P1", "E1").size(), 1u);
        EXPECT_EQ(openMembershipsOnPost(db(), "P1", "E1").front().id, later.front());
        ASSERT_EQ(disagreeSheet(db(), pending(m.sheetId)).outcome, Outcome::Rejected);
        EXPECT_EQ(leave({2024, 6, 14}), "");
        EXPECT_TRUE(openMembershipsOnPost(db(), "P1", "E1").empty());
    }
}

TEST_F(SheetKeepsItsDays, ALeavingThatWouldLeaveABookedDayOnNoSheetIsRefusedNamingTheDay)
{
    const LeavingAsksTheMemberships asks;
    bookLeaveOnThe20th();

    struct Case
    {
        QDate day;
        QString expected;
    };
    for (const Case& c : {Case{{2024, 6, 14}, kBookedDayLeftBare.arg("姓名E1", "2024-06-20", "一车间")},
                          Case{{2024, 6, 19}, kBookedDayLeftBare.arg("姓名E1", "2024-06-20", "一车间")},
                          Case{{2024, 6, 20}, QString()}}) {
        EXPECT_EQ(personnel::departEmployee(db(), {"E1", c.day, "辞职", ""}), c.expected)
            << isoDate(c.day).toStdString();
        EXPECT_EQ(value("SELECT 离职日期 FROM 员工档案 WHERE 工号 = 'E1'").isNull(), !c.expected.isEmpty());
    }
}

// Two clerks at once: one submits June while the other records E1's leaving on 14 June, which
// would remove his membership from 20 June. Whoever comes second sees the first: either the
// leaving is refused and the sheet locks all 30 days, or the leaving is made and the sheet locks
// the 14 days E1 then holds.
TEST_F(SheetKeepsItsDays, ASubmissionAndALeavingAtOnceAgree)
{
    const LeavingAsksTheMemberships asks;
    ASSERT_EQ(endMemberships(db(), {e1}, {2024, 6, 19}), "");
    ASSERT_EQ(addMemberships(db(), group, {{"D1", "", "P1", "", "E1", "", kMainPost}}, {2024, 6, 20}).size(),
              1u);
    rosterOf("E1", june, {2024, 6, 30});
    const SheetModel m = saved(june);
    QString submitted, left;
    ASSERT_EQ(atOnce([&](int who, Db& on) {
                  if (who == 0)
                      submitted = submit(m, on);
                  else
                      left = personnel::departEmployee(on, {"E1", QDate(2024, 6, 14), "辞职", ""});
              }),
              "");
    EXPECT_EQ(submitted, "");
    const int locked = int(lockedDays("E1").size());
    if (left.isEmpty()) {
        EXPECT_EQ(locked, 14);
        EXPECT_TRUE(openMembershipsOnPost(db(), "P1", "E1").empty());
    } else {
        EXPECT_EQ(left, refusalText(m, "提交审批"));
        EXPECT_EQ(locked, 30);
        EXPECT_EQ(openMembershipsOnPost(db(), "P1", "E1").size(), 1u);
    }
}

// A leaving, a membership's end or a moved start recorded while June's sheet is saved and not
// submitted leaves E1's line 11 days of June: the sheet shows 11 days attended (not the 30 its
// save counted), a refresh of the totals counts them, and they are what is submitted and approved.
struct OpenSheetChange
{
    const char* name;
    std::function<QString(Db&, qint64 membership)> change;
};
const OpenSheetChange kOpenSheetChanges[] = {
    {"leaving on 11 June",
     [](Db& db, qint64) { return personnel::departEmployee(db, {"E1", QDate(2024, 6, 11), "辞职", ""}); }},
    {"membership ended on 11 June", [](Db& db, qint64 m) { return endMemberships(db, {m}, {2024, 6, 11}); }},
    {"start moved to 20 June", [](Db& db, qint64 m) { return setMembershipStart(db, m, {2024, 6, 20}); }},
};

class OpenSheetTotals : public SheetKeepsItsDays, public ::testing::WithParamInterface<OpenSheetChange>
{
};

TEST_P(OpenSheetTotals, FollowTheDaysTheLineHoldsNowThroughSubmissionAndApproval)
{
    SheetModel m = saved(june);
    ASSERT_EQ(m.rowCount(), 1);
    ASSERT_EQ(m.rows[0].attended, Decimal::whole(30));
    ASSERT_EQ(GetParam().change(db(), e1), "");
    const Decimal kept = Decimal::whole(11);

    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->model.rows[0].attended, kept) << "the sheet as the window shows it";
    EXPECT_EQ(read->model.rows[0].scheduled, kept);
    refreshRowTotals(db(), m, 0);
    EXPECT_EQ(m.rows[0].attended, kept) << "the totals refreshed on the sheet loaded before";

    approve(m);
    EXPECT_EQ(quantity("SELECT 出勤天数 FROM 考勤表详细 WHERE 详细ID = ?", {m.rows[0].detailId}), kept);
    const std::vector<ApprovedLine> lines = approvedMonthAttendance(db(), "202406");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].days, kept);
}

INSTANTIATE_TEST_SUITE_P(Changes, OpenSheetTotals, ::testing::ValuesIn(kOpenSheetChanges),
                         [](const ::testing::TestParamInfo<OpenSheetChange>& i) {
                             return std::to_string(i.index);
                         });

} // namespace qt_test
