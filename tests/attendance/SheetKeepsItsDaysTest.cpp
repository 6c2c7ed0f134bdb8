// A sheet, once made, keeps what it was made from: its period chains on from the type's last
// sheet whatever the cut-off day is now, a submission stores the days its lines held (which the
// rejection releases), an approved month is paid as approved, and a membership change that would
// move days of a submitted or approved sheet is refused naming the sheet.

#include "ApprovalFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"
#include "organisation/Leaving.h"
#include "personnel/browser/RecordsBrowserRules.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {

class SheetKeepsItsDays : public ApprovalTest
{
protected:
    const QDate today{2024, 9, 1};
    qint64 e1 = 0;

    void SetUp() override
    {
        ApprovalTest::SetUp();
        // The approval fixture's stored sheet and members play no part here.
        withoutTheStoredSheet();
        sql("UPDATE 考勤部门设置 SET 考勤类型名称 = '一车间' WHERE 考勤ID = ?", {group});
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
        SaveItemRequest r;
        r.resultId = m.rows.front().days[19].resultId;
        r.entry = QStringLiteral("01 事假");
        r.quantityText = QStringLiteral("8");
        r.unit = QStringLiteral("小时");
        r.sheet = sheetRefOf(m);
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(today, QTime(10, 0));
        ASSERT_EQ(saveDayItem(db(), r), "");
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
    QList<QDate> lockedDays(const QString& staff)
    {
        QList<QDate> out;
        Query q(db(), "SELECT 日期 FROM 员工工作时间表 WHERE 工号 = ? AND 审批 = 1 ORDER BY 日期", {staff});
        while (q.next())
            out << dateOfDayKey(q.str(0));
        return out;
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
        setCutOffDays(db(), {group}, c.cutOff);
        const SheetModel m = saved(c.month);
        EXPECT_EQ(m.period.start, c.first);
        EXPECT_EQ(m.period.end, c.last);
        ids.push_back(m.sheetId);
    }
    setCutOffDays(db(), {group}, 10);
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
    setCutOffDays(db(), {group}, 0);
    EXPECT_EQ(sheetHolding(db(), group, {2024, 11, 28}).month, QDate(2024, 12, 1));
    EXPECT_EQ(sheetHolding(db(), group, {2024, 11, 28}).period, (DayRange{{2024, 11, 26}, {2024, 12, 31}}));
}

// The hour sheets chain on their own cut-off day the same way: May's made on the calendar month,
// the hour sheets' cut-off day then set to 25, June's runs from 1 to 25 June and July's from 26
// June; each keeps its period whatever the setting says later.
TEST_F(SheetKeepsItsDays, HourSheetsChainOnTheirOwnCutOffDay)
{
    sql("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号) VALUES ('D1', 'C1')");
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
        ASSERT_EQ(saveCutOffDay(db(), c.cutOff, stampCutOffDay(db())), "");
        const HourSheetPeriod p = hourSheetPeriodOf(db(), group, c.month, c.cutOff);
        EXPECT_EQ((DayRange{p.first, p.last}), (DayRange{c.first, c.last}));
        HourSheet s = newHourSheet(db(), group, c.month, c.cutOff);
        ASSERT_EQ(s.lines.size(), 1u);
        ASSERT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");
        ids.push_back(s.sheetId);
    }
    ASSERT_EQ(saveCutOffDay(db(), 0, stampCutOffDay(db())), "");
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
    setCutOffDays(db(), {group}, 25);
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
    setDayShift(db(), {e1}, false);
    setHourScheme(db(), {e1}, true);
    setHourStandard(db(), {e1}, 7);
    int rostered = 0;
    for (QDate d = june; rostered < 19; d = d.addDays(1))
        if (d.dayOfWeek() < 6) {
            rosterOf("E1", d, d, "08:00", "15:00");
            ++rostered;
        }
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
