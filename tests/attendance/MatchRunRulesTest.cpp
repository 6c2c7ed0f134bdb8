#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/setup/SheetDays.h"

#include <algorithm>

using namespace q;
using namespace q::attendance;

namespace qt_test {

namespace {

const PunchTolerances kTolerances = PunchTolerances::fromStored(5, 5, 1, 1);
const QDate kJulyFirst(2024, 7, 1); // "today": every day of June is matched

// The stored row of every matched day of the model holds the day's employee, date and result.
void expectStoredAsInModel(Db& db, const SheetModel& m)
{
    for (const SheetRow& r : m.rows)
        for (const DayRecord& d : r.days) {
            SCOPED_TRACE(qPrintable(r.staffNo + u' ' + d.dayText));
            ASSERT_NE(d.resultId, 0);
            Query q(db,
                    QStringLiteral("SELECT 工号, 考勤日期, 考勤情况, 匹配情况, 实际上班, 实际下班, 加班时数, "
                                   "考勤次数 FROM 考勤机数据匹配信息 WHERE ID = ?"),
                    {d.resultId});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.str(0), r.staffNo);
            EXPECT_EQ(q.date(1), QDate::fromString(d.dayText, QStringLiteral("yyyyMMdd")));
            EXPECT_EQ(q.integer(2), d.dayState);
            EXPECT_EQ(q.str(3), d.matchText);
            EXPECT_EQ(q.str(4), d.actualOn);
            EXPECT_EQ(q.str(5), d.actualOff);
            EXPECT_EQ(q.decimal(6), d.overtimeHours);
            EXPECT_EQ(q.integer(7), d.punchCount);
        }
}

} // namespace

// More day results than one statement carries, of staff numbers holding quotes and
// backslashes; a second run after more punches changes the stored rows in place.
TEST_F(SheetTest, EveryDayOfAManyEmployeeRunIsStoredUnderItsOwnRow)
{
    std::vector<std::vector<QVariant>> roster, punches;
    for (int e = 0; e < 24; ++e) {
        const QString no = QStringLiteral("M%1%2").arg(e % 3 == 0 ? u'"' : e % 3 == 1 ? u'\\' : u'-').arg(e);
        person(no, "正式工");
        memberFrom(no, "P1", {2024, 1, 1});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            const QString k = day.toString(QStringLiteral("yyyyMMdd"));
            if (day.dayOfWeek() < 6)
                roster.push_back({no, k, k + QStringLiteral(" 08:00"), k + QStringLiteral(" 17:00")});
            if ((d + e) % 4 != 0)
                punches.push_back({no, QDateTime(day, QTime(7, 50 + (d + e) % 20))});
            if ((d + e) % 5 != 0)
                punches.push_back({no, QDateTime(day, QTime(17, (d * e) % 60))});
        }
    }
    db().insertRows("员工工作时间表", {"工号", "日期", "上班时间", "下班时间"}, roster);
    db().insertRows("考勤机数据", {"CodeNo", "时间"}, punches);
    SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 24u);

    EXPECT_EQ(runMatching(db(), m, MatchScope::All, kTolerances, kJulyFirst), 24 * 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 24 * 30);
    expectStoredAsInModel(db(), m);

    std::vector<qint64> ids;
    for (const SheetRow& r : m.rows)
        for (const DayRecord& d : r.days)
            ids.push_back(d.resultId);
    for (const SheetRow& r : m.rows)
        qt_test::importedPunches(db(), r.staffNo, {QDateTime(QDate(2024, 6, 3), QTime(19, 30))});
    EXPECT_EQ(runMatching(db(), m, MatchScope::All, kTolerances, kJulyFirst), 24 * 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 24 * 30);
    expectStoredAsInModel(db(), m);
    std::vector<qint64> again;
    for (const SheetRow& r : m.rows)
        for (const DayRecord& d : r.days)
            again.push_back(d.resultId);
    EXPECT_EQ(again, ids);
    EXPECT_EQ(m.rows[0].days[2].actualOff, QStringLiteral("2024-06-03 19:30"));
    EXPECT_EQ(m.rows[0].days[2].dayState, kDayOvertime);
}

// An employee on two rows is matched once, each day against the schedule of the row that keeps
// it (the first row that schedules it, else his first), and the day's result stands on that row.
TEST_F(SheetTest, AnEmployeeOnTwoRowsHasEachDayStoredOnceOnTheRowThatKeepsIt)
{
    juneCalendar();
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true); // the regular day shift on working days
    memberFrom("E1", "P2", {2024, 1, 1});           // his roster: Saturday 1 June
    roster("E1", "20240601", "20240601 08:00", "20240601 17:00");
    for (const QDate& d : {QDate(2024, 6, 1), QDate(2024, 6, 3)})
        qt_test::importedPunches(db(), "E1", {QDateTime(d, QTime(8, 20))});
    SheetModel m = build().model;
    ASSERT_EQ(m.rows.size(), 2u);

    EXPECT_EQ(runMatching(db(), m, MatchScope::All, kTolerances, QDate(2024, 6, 5)), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 4);
    // 1 June is P2's, 2 June (nobody's) and the working days P1's.
    EXPECT_NE(m.rows[1].days[0].resultId, 0);
    EXPECT_EQ(m.rows[0].days[0].resultId, 0);
    EXPECT_EQ(m.rows[1].days[0].dayState, kDayOnePunchMissing);
    for (int d = 1; d < 4; ++d) {
        EXPECT_NE(m.rows[0].days[size_t(d)].resultId, 0) << d;
        EXPECT_EQ(m.rows[1].days[size_t(d)].resultId, 0) << d;
    }
    EXPECT_EQ(m.rows[0].days[2].actualOn, QStringLiteral("2024-06-03 08:20"));
    EXPECT_EQ(m.rows[0].days[2].dayState, kDayOnePunchMissing);
}

// A night shift of the period's last day ends on the next day: that day's punches close it, but
// an attendance item typed for that day is no punch.
TEST_F(SheetTest, ANightShiftEndsWithThePunchesOfTheDayAfterThePeriod)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240630", "20240630 20:00", "20240701 08:00");
    for (const QDateTime& t :
         {QDateTime(QDate(2024, 6, 30), QTime(19, 55)), QDateTime(QDate(2024, 7, 1), QTime(8, 5))})
        qt_test::importedPunches(db(), "E1", {t});
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 数量) VALUES ('E1', ?, '01', 2)",
        {QDateTime(QDate(2024, 7, 1), QTime(0, 0))});
    SheetModel m = build().model;

    ASSERT_EQ(runMatching(db(), m, MatchScope::All, kTolerances, QDate(2024, 7, 2)), 30);
    const DayRecord& last = m.rows[0].days[29];
    EXPECT_EQ(last.actualOn, QStringLiteral("2024-06-30 19:55"));
    EXPECT_EQ(last.actualOff, QStringLiteral("2024-07-01 08:05"));
    EXPECT_TRUE(last.nightShift);
    EXPECT_EQ(last.punchCount, 2);
    EXPECT_EQ(value("SELECT 考勤次数 FROM 考勤机数据匹配信息 WHERE ID = ?", {last.resultId}).toInt(), 2);
}

// A night shift matched and stored is read back as one: the stored result is a night, and so is
// 3 June on the sheet built again with its results.
TEST_F(SheetTest, AMatchedNightShiftIsReadBackAsANight)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 20:00", "20240604 08:00");
    for (const QDateTime& t :
         {QDateTime(QDate(2024, 6, 3), QTime(19, 55)), QDateTime(QDate(2024, 6, 4), QTime(8, 5))})
        qt_test::importedPunches(db(), "E1", {t});
    SheetModel m = build().model;
    ASSERT_EQ(runMatching(db(), m, MatchScope::All, kTolerances, kJulyFirst), 30);
    ASSERT_TRUE(m.rows[0].days[2].nightShift);

    HeldDays held;
    held.insert(QStringLiteral("E1"), {DayRange{june, QDate(2024, 6, 30)}});
    const std::vector<BookedResult> stored = resultsBooked(db(), group, held, {june, QDate(2024, 6, 30)});
    const auto third = std::find_if(stored.begin(), stored.end(),
                                    [](const BookedResult& r) { return r.day == QDate(2024, 6, 3); });
    ASSERT_NE(third, stored.end());
    EXPECT_TRUE(third->nightShift);
    SheetModel again = build().model;
    loadDayResults(db(), again);
    EXPECT_TRUE(again.rows[0].days[2].nightShift);
    EXPECT_EQ(again.rows[0].days[2].resultId, m.rows[0].days[2].resultId);
}

// Two clerks with the same month open run the matching at the same moment, each from a
// window that holds no result yet: every employee-day is stored once, whichever run came
// second updating what the first stored.
// Each round is a fresh database with no day stored, so that both clerks insert the same days.
class TwoClerksMatching : public SheetTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TwoClerksMatching, AtOnceStoreEachEmployeeDayOnce)
{
    for (const char* no : {"E1", "E2"}) {
        memberFrom(no, "P1", {2024, 1, 1});
        for (int d = 3; d <= 7; ++d) {
            const QString k = QDate(2024, 6, d).toString("yyyyMMdd");
            roster(no, k, k + " 08:00", k + " 17:00");
            qt_test::importedPunches(db(), no, {QDateTime(QDate(2024, 6, d), QTime(7, 58))});
        }
    }
    const BuildInput in{group, june, 0, 1};
    QString failure;
    int theirs = -1;
    auto other = otherClerk(
        [&](Db& o) {
            SheetModel m = buildSheet(o, in).model;
            theirs = runMatching(o, m, MatchScope::All, kTolerances, kJulyFirst);
        },
        failure);
    SheetModel m = build().model;
    const int mine = runMatching(db(), m, MatchScope::All, kTolerances, kJulyFirst);
    other.join();
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(mine, 60);
    EXPECT_EQ(theirs, 60);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息"), 60);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ID) FROM 考勤机数据匹配信息"), 60);
    expectStoredAsInModel(db(), m); // the window's days point at the rows kept
    // The database keeps it too: a second matched row of a day is refused, while a typed item of
    // that day has a row of its own. The second row is written around the owner on purpose (the
    // owner never writes one): it is the database's own refusal that is tested.
    EXPECT_THROW(db().exec("INSERT INTO 考勤机数据匹配信息 (考勤ID, 工号, 考勤日期) VALUES (?, 'E1', ?)",
                           {group, QDate(2024, 6, 3)}),
                 DbError);
    Transaction t(db());
    bookTypedItem(db(), group, {QStringLiteral("E1"), QDate(2024, 6, 3), QStringLiteral("01"), dec(1)},
                  kTypedItemRemark);
    t.commit();
}

INSTANTIATE_TEST_SUITE_P(Rounds, TwoClerksMatching, ::testing::Range(0, 3));

} // namespace qt_test
