// The per-person roster against the database: the clerk's attendance type, loading the days
// of post holdings, the four write paths and the shifts offered to a department.

#include "AttendanceTypes.h"
#include "SchedFixture.h"

#include "core/RowCheck.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/calendar/ContinuationRules.h"
#include "scheduling/calendar/DepartmentShifts.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterDays.h"

#include <functional>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// Database fixture for the roster rules. SetUp supplies posts, shifts and a team; the helpers
// insert holdings and raw roster rows past the code under test, and stored() reads them back as
// text. A test therefore compares what the load and write functions do with rows it placed or can
// read itself.
class PersonRosterRulesTest : public SchedTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the statements below already need its database.
        SchedTest::SetUp();
        sql(QStringLiteral(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理'), ('02', '操作')"));
        // The second character of the post code picks the category: P2 gets 01, P1 and P9 get 02.
        // The category filter and the ordering by category rely on P2 being the one post in 01.
        for (const char* post : {"P1", "P9", "P2"})
            editPost(db(), QString::fromLatin1(post), [&](auto& in, auto&) { in.categoryCode = post[1] == '2' ? "01" : "02"; });
        category(QStringLiteral("C"));
        addTeam(db(), {QStringLiteral("C"), QStringLiteral("T1"), QStringLiteral("甲班")});
        // A ends on the day it starts and has a colour. N has an interval of 1 day, so its 06:00
        // belongs to the next date, and its colour is NULL, which the load has to turn into a
        // usable value.
        sql(QStringLiteral(
            "INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 颜色) VALUES "
            "('A', '早班', '08:00:00', '17:00:00', '0', 255), ('N', '夜班', '22:00:00', '06:00:00', "
            "'1', NULL)"));
    }
    void person(const QString& staff, const QString& post, const QDate& in, const QDate& out = {})
    {
        // A test may call this twice for one person to give him a second holding, so the staff
        // record is made just the first time. A null out date leaves the holding open.
        if (count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?"), {staff}) == 0)
            record(staff, QStringLiteral("员工") + staff);
        holds(staff, post, in, out);
    }
    // Inserts a roster row directly, without the checks of the write path, so that a test can also
    // store odd day keys or missing times. A default QVariant is bound as NULL. The returned ID
    // lets a test tell an updated row from a replaced one.
    qint64 row(const QString& staff, const QString& day, const QVariant& on, const QVariant& off,
               const QVariant& shift = {}, const QVariant& team = {}, int rest = 0)
    {
        return db().insertReturningId(
            QStringLiteral(
                "INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 班次代号, 班组编号, 休假) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {staff, day, on, off, shift, team, rest});
    }
    std::vector<EmployeeRosterDays> june(const QStringList& categories = {QStringLiteral("01"),
                                                                          QStringLiteral("02")},
                                         bool byCategory = false)
    {
        // Both ends of the range belong to it, so the days vector has 30 entries and index i is
        // day i + 1: days[9] is 10 June.
        return loadRosterDays(
            db(), {QStringLiteral("D1"), categories, QDate(2024, 6, 1), QDate(2024, 6, 30), byCategory});
    }
    // 上班时间|下班时间|班次代号|班组编号|休假 of the day's rows, ';' between rows.
    QString stored(const QString& staff, const QString& day)
    {
        // No row for the day gives an empty string, and two rows give a ';' between them, so a
        // doubled day shows up in a plain string comparison.
        QStringList rows;
        Query r(db(),
                QStringLiteral(
                    "SELECT 上班时间, 下班时间, 班次代号, 班组编号, 休假 FROM 员工工作时间表 WHERE 工号 = ? "
                    "AND 日期 = ? ORDER BY ID"),
                {staff, day});
        // NULL is written as ∅ to keep it apart from an empty string; the tests expect both. A
        // rest day that kept its team reads ∅|∅|∅|T1|1.
        while (r.next())
            rows << QStringList{r.isNull(0) ? QStringLiteral("∅") : r.str(0),
                                r.isNull(1) ? QStringLiteral("∅") : r.str(1),
                                r.isNull(2) ? QStringLiteral("∅") : r.str(2),
                                r.isNull(3) ? QStringLiteral("∅") : r.str(3), r.str(4)}
                        .join(QLatin1Char('|'));
        return rows.join(QLatin1Char(';'));
    }
    // Builds the setting as the day form would hand it over. The times must be padded HH:MM, since
    // they are cut by position: "22:00" gives hour "22" and minute "00". The default team is a
    // single blank, which the day save stores as NULL.
    DaySetting setting(const QString& onDate, const QString& on, const QString& offDate, const QString& off,
                       const QString& shift = {}, const QString& team = QStringLiteral(" "))
    {
        DaySetting s;
        s.onDate = onDate;
        s.onHour = on.left(2);
        s.onMinute = on.mid(3);
        s.offDate = offDate;
        s.offHour = off.left(2);
        s.offMinute = off.mid(3);
        s.shiftText = shift;
        s.teamText = team;
        return s;
    }
};

TEST_F(PersonRosterRulesTest, TheClerksTypeIsTheCurrentTypeOfHisDepartmentWithACurrentClerkRowForHisPost)
{
    // The department is passed as code, blank and name, here "D1 部门". An ended type gets 1 January
    // 2024 as its end date, a current one a null date.
    auto type = [&](const QString& code, const QString& dept, bool ended) {
        return attendanceType(db(), {code, code, dept + QStringLiteral(" 部门"), QDate(2023, 1, 1), 0, true,
                                     ended ? QDate(2024, 1, 1) : QDate()});
    };
    // Puts a post on a type as its clerk. An end date of NULL means the clerk row is current.
    auto clerk = [&](qint64 typeId, const QString& post, bool ended) {
        sql(QStringLiteral("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号, 终止日期) VALUES (?, ?, ?)"),
            {typeId, post, ended ? QVariant(QDate(2024, 1, 1)) : QVariant()});
    };
    const qint64 current = type(QStringLiteral("K1"), QStringLiteral("D1"), false);
    clerk(current, QStringLiteral("P1"), false);
    clerk(current, QStringLiteral("P2"), true);
    // P9 has a current clerk row, but under an ended type of D1, so a lookup that tested just the
    // clerk row would wrongly find it.
    clerk(type(QStringLiteral("K2"), QStringLiteral("D1"), true), QStringLiteral("P9"), false);
    // P2 is a current clerk in D2 while his row in D1 is ended. The case D1 with P2 therefore
    // fails if the lookup mixes the department of one type with the clerk row of another.
    clerk(type(QStringLiteral("K3"), QStringLiteral("D2"), false), QStringLiteral("P2"), false);
    // The first case meets every condition; the others each miss one, so a condition dropped from
    // the lookup shows up as a found group.
    struct Case
    {
        const char *dept, *post;
        bool found;
    } cases[] = {{"D1", "P1", true},   // a current clerk of a current type
                 {"D1", "P2", false},  // his clerk row is ended
                 {"D1", "P9", false},  // the type is ended
                 {"D2", "P1", false},  // another department's post choice
                 {"D1", "P3", false}}; // no clerk row
    for (const Case& c : cases) {
        const ClerkGroup g =
            FindClerkAttendanceGroup(db(), QString::fromLatin1(c.dept), QString::fromLatin1(c.post));
        EXPECT_EQ(g.found, c.found) << c.dept << " " << c.post;
        if (c.found) {
            // The id is compared as well, since another type's row would also count as found.
            EXPECT_EQ(g.考勤ID, current);
            EXPECT_TRUE(g.部门主管审批);
        }
    }
}

TEST_F(PersonRosterRulesTest, DaysAreLoadedOnlyWithinEachPostHoldingAndTheLaterRowOfADayWins)
{
    // The out date is the first day no longer held: this holding covers 10 to 19 June. It overlaps
    // the next one, which starts on 15 June, so 19 June belongs to both grid rows.
    person(QStringLiteral("E10"), QStringLiteral("P1"), QDate(2024, 6, 10), QDate(2024, 6, 20));
    person(QStringLiteral("E10"), QStringLiteral("P2"), QDate(2024, 6, 15)); // two holdings: two rows
    person(QStringLiteral("E2"), QStringLiteral("P1"), QDate(2024, 5, 1),
           QDate(2024, 6, 1));                                              // left on the first day
    person(QStringLiteral("E3"), QStringLiteral("P1"), QDate(2024, 6, 30)); // entered on the last day
    person(QStringLiteral("E4"), QStringLiteral("P9"), QDate(2024, 1, 1));  // another department
    // The four days lie around the edges of the first holding: before it, its first day, its last
    // day and the day it was left.
    for (const char* d : {"20240605", "20240610", "20240619", "20240620"})
        row(QStringLiteral("E10"), QString::fromLatin1(d), QString::fromLatin1(d) + QStringLiteral(" 08:00"),
            QString::fromLatin1(d) + QStringLiteral(" 17:00"));
    // (The roster holds one row a day: a day doubled before it did is read as its later row.)
    const qint64 later =
        row(QStringLiteral("E10"), QStringLiteral("20240612"), QStringLiteral("20240612 22:00"),
            QStringLiteral("20240613 06:00"), QStringLiteral("N"), QStringLiteral("T1"));

    const std::vector<EmployeeRosterDays> r = june();
    // Three rows remain: E10 on P1, E10 on P2 and E3. E2 left on 1 June and so held his post on no
    // day of the range, and E4's post is not in D1.
    ASSERT_EQ(r.size(), 3u);
    // Plain text order would put E10 before E3; ordering by length first gives the numeric order.
    EXPECT_EQ(r[0].staffNo, QStringLiteral("E3")); // shorter staff numbers first
    EXPECT_EQ(r[1].postCode, QStringLiteral("P1"));
    EXPECT_EQ(r[2].postCode, QStringLiteral("P2"));
    const EmployeeRosterDays& p1 = r[1];
    EXPECT_FALSE(p1.days[4].stored());  // 5 June, before the holding
    EXPECT_TRUE(p1.days[9].stored());   // 10 June, its first day
    EXPECT_TRUE(p1.days[18].stored());  // 19 June, its last day
    EXPECT_FALSE(p1.days[19].stored()); // 20 June, the day it was left
    // The night row of 12 June is checked by its ID, and its team code T1 must have been resolved
    // to the team's name.
    EXPECT_EQ(p1.days[11].rowId, later);
    EXPECT_EQ(p1.days[11].teamName, QStringLiteral("甲班"));
    EXPECT_EQ(p1.days[11].shiftCode, QStringLiteral("N"));
    const EmployeeRosterDays& p2 = r[2];
    EXPECT_TRUE(p2.days[19].stored()); // the second holding shows 20 June
    // E10 has a row on 12 June, but his P2 holding starts on the 15th, so this grid row must not
    // show it.
    EXPECT_FALSE(p2.days[11].stored());
    // Just P2 is in category 01, so the filter leaves E10's second holding alone.
    EXPECT_EQ(june({QStringLiteral("01")}).size(), 1u);
    const std::vector<EmployeeRosterDays> byCategory =
        june({QStringLiteral("01"), QStringLiteral("02")}, true);
    EXPECT_EQ(byCategory[0].postCode, QStringLiteral("P2")); // category 01 first
}

TEST_F(PersonRosterRulesTest, EachLoadedDayShowsTheColourOfItsOwnShiftAndTheNameOfItsOwnTeam)
{
    person(QStringLiteral("E10"), QStringLiteral("P1"), QDate(2024, 1, 1));
    person(QStringLiteral("E11"), QStringLiteral("P1"), QDate(2024, 1, 1));
    // Each case is one stored day with the colour and team name expected for it. The shifts
    // alternate within a person and change between persons, so a colour or name carried over from
    // the previous day would be noticed. An unknown code is kept as stored, while its colour is 0
    // or its name empty.
    struct Case
    {
        const char *staff, *day;
        QVariant shift, team;
        quint32 colour;
        const char* teamName;
    } cases[] = {
        {"E10", "20240601", QStringLiteral("A"), QStringLiteral("T1"), 255, "甲班"},
        {"E10", "20240602", QStringLiteral("N"), {}, 0, ""},                     // a shift without colour
        {"E10", "20240603", QStringLiteral("A"), QStringLiteral("T1"), 255, "甲班"}, // back after another
        {"E10", "20240604", {}, QStringLiteral("T9"), 0, ""},                   // no shift, no such team
        {"E10", "20240605", QStringLiteral("X"), {}, 0, ""},                    // no such shift
        {"E11", "20240601", QStringLiteral("N"), QStringLiteral("T1"), 0, "甲班"},
        {"E11", "20240602", QStringLiteral("A"), {}, 255, ""},
    };
    // All days get the same 08:00 to 17:00, whatever their shift, so the colour and the name can
    // come from nothing but the codes.
    for (const Case& c : cases)
        row(QString::fromLatin1(c.staff), QString::fromLatin1(c.day), QString::fromLatin1(c.day) + " 08:00",
            QString::fromLatin1(c.day) + " 17:00", c.shift, c.team);

    const std::vector<EmployeeRosterDays> r = june();
    ASSERT_EQ(r.size(), 2u);
    for (const Case& c : cases) {
        // staff is a const char*, so == on it alone would compare addresses; the string_view makes
        // it compare the text. E10 sorts before E11, which gives index 0 or 1.
        const EmployeeRosterDays& e = r[c.staff == std::string_view("E10") ? 0 : 1];
        // The last two digits of the key give the index: "20240603" gives 3 - 1 = 2.
        const RosterDay& d = e.days[static_cast<size_t>(QString::fromLatin1(c.day).right(2).toInt() - 1)];
        EXPECT_EQ(d.shiftCode, c.shift.toString()) << c.staff << " " << c.day;
        EXPECT_EQ(d.shiftColour, c.colour) << c.staff << " " << c.day;
        // A null QVariant turns into an empty string, so a day without a team must load an empty
        // code.
        EXPECT_EQ(d.teamCode, c.team.toString()) << c.staff << " " << c.day;
        EXPECT_EQ(d.teamName, QString::fromUtf8(c.teamName)) << c.staff << " " << c.day;
    }
}

TEST_F(PersonRosterRulesTest, ADayKeyThatNamesNoDayOfTheRangeIsLeftOut)
{
    person(QStringLiteral("E10"), QStringLiteral("P1"), QDate(2024, 1, 1));
    // Days before and after the range, days no month has (one would otherwise be taken for the
    // day after or before it) and texts of no day.
    for (const char* d : {"20240531", "20240801", "20240631", "20240700", "20240532", "20241301", "20240001",
                          "2024061", "2024-6-1", "2024061x"})
        row(QStringLiteral("E10"), QString::fromLatin1(d), QStringLiteral("20240601 08:00"),
            QStringLiteral("20240601 17:00"));
    // The two valid rows are the first and the last day of the range. They show that rejecting bad
    // keys does not also cut the edges.
    const qint64 first = row(QStringLiteral("E10"), QStringLiteral("20240601"), QStringLiteral("20240601 08:00"),
                             QStringLiteral("20240601 17:00"));
    const qint64 last = row(QStringLiteral("E10"), QStringLiteral("20240731"), QStringLiteral("20240731 08:00"),
                            QStringLiteral("20240731 17:00"));

    // The range spans two months so that 20240631 and 20240700, if rolled over to 1 July and 30
    // June, would fall inside it and be counted below.
    const std::vector<EmployeeRosterDays> r = loadRosterDays(
        db(), {QStringLiteral("D1"), {QStringLiteral("01"), QStringLiteral("02")}, QDate(2024, 6, 1),
               QDate(2024, 7, 31), false});
    ASSERT_EQ(r.size(), 1u);
    // Counting the stored days of the whole range catches a bad key wherever it might have landed,
    // not just at the two days checked by ID.
    int stored = 0;
    for (const RosterDay& day : r[0].days)
        stored += day.stored() ? 1 : 0;
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(r[0].days[0].rowId, first);
    // June has 30 days and July 31, so 31 July is index 30 + 31 - 1 = 60.
    EXPECT_EQ(r[0].days[60].rowId, last);
}

TEST_F(PersonRosterRulesTest, TheDaySaveWritesItsColumnsAndTheFollowingDaysInOneGo)
{
    person(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 1, 1));
    row(QStringLiteral("E1"), QStringLiteral("20240603"), QStringLiteral("20240603 08:00"),
        QStringLiteral("20240603 17:00"), QStringLiteral("A"), QStringLiteral("T1"));
    row(QStringLiteral("E1"), QStringLiteral("20240604"), QStringLiteral("20240604 08:00"),
        QStringLiteral("20240604 17:00"), QStringLiteral("A"), QStringLiteral("T1"));
    std::vector<EmployeeRosterDays> r = june();
    ASSERT_EQ(r.size(), 1u);
    // A rest setting needs no times or shift; the flag alone decides what is written.
    DaySetting rest;
    rest.rest = true;
    // Index 2 is 3 June, and one following day adds the 4th. Both rows exist, so they are updated:
    // times and shift become NULL and the rest flag is set.
    ASSERT_EQ(writeRosterDays(db(), daySaveWrites(r[0], 2, rest, 1)), QString());
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240603")),
              QStringLiteral("∅|∅|∅|T1|1")); // keeps its team
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240604")), QStringLiteral("∅|∅|∅|T1|1"));
    // 10 June had no row at the load and still has none, so the roster loaded before the first
    // save remains a valid basis here. The save has to insert.
    ASSERT_EQ(writeRosterDays(db(), daySaveWrites(r[0], 9, rest, 0)), QString());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 = '20240610' AND 休假 = 1 AND "
                             "(班次代号 IS NULL OR 班次代号 = '')")),
        1); // a new rest row: 工号, 日期 and 休假 only

    // The saves above changed rows, and a save is checked against the state that was loaded, so
    // the roster is read again before it is used further.
    r = june();
    ASSERT_EQ(r.size(), 1u);
    const DaySetting night =
        setting(QStringLiteral("20240629"), QStringLiteral("22:00"), QStringLiteral("20240630"),
                QStringLiteral("06:00"), QStringLiteral("N 夜班"), QStringLiteral("T1 甲班"));
    // Index 28 is 29 June. Five following days would reach 4 July, but the loaded range ends on
    // the 30th, so two rows are written. Both dates of the night shift move along with the day:
    // the 30th ends on 1 July.
    ASSERT_EQ(writeRosterDays(db(), daySaveWrites(r[0], 28, night, 5)), QString());
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240629")),
              QStringLiteral("20240629 22:00|20240630 06:00|N|T1|0"));
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240630")),
              QStringLiteral("20240630 22:00|20240701 06:00|N|T1|0"));
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240701")), QString()); // beyond the range
    r = june();
    ASSERT_EQ(r.size(), 1u);
    // 3 June is a rest day with team T1 by now. Saving plain times over it must clear the rest
    // flag, and the blank team must remove T1.
    ASSERT_EQ(
        writeRosterDays(db(), daySaveWrites(r[0], 2,
                                            setting(QStringLiteral("20240603"), QStringLiteral("08:00"),
                                                    QStringLiteral("20240603"), QStringLiteral("17:00")),
                                            0)),
        QString());
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240603")),
              QStringLiteral("20240603 08:00|20240603 17:00|∅|∅|0")); // no team, no shift: Null
}

TEST_F(PersonRosterRulesTest, TheUniformRosterWritesEveryChosenEmployeeAndNeverTheTeam)
{
    person(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 1, 1));
    person(QStringLiteral("E2"), QStringLiteral("P1"), QDate(2024, 1, 1));
    // E2 already has a row inside the written stretch, so one call has to mix an update with
    // inserts.
    row(QStringLiteral("E2"), QStringLiteral("20240602"), QStringLiteral("20240602 08:00"),
        QStringLiteral("20240602 17:00"), QStringLiteral("A"), QStringLiteral("T1"));
    const std::vector<EmployeeRosterDays> r = june();
    ASSERT_EQ(r.size(), 2u);
    const DaySetting night =
        setting(QStringLiteral("20240601"), QStringLiteral("22:00"), QStringLiteral("20240602"),
                QStringLiteral("06:00"), QStringLiteral("N 夜班"));
    // Takes pointers into r, so r has to outlive the call. The start is index 0 and two days
    // follow, which makes 1 to 3 June for both people.
    ASSERT_EQ(writeRosterDays(db(), uniformWrites({&r[0], &r[1]}, 0, night, 2)), QString());
    // Two people times three days is 6; E2's earlier row is among them because it was updated, not
    // doubled.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 6);
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240602")),
              QStringLiteral("20240602 22:00|20240603 06:00|N|T1|0")); // the update keeps the team
    // An inserted row gets an empty team here, not NULL, which is why nothing stands between the
    // bars instead of ∅.
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240603")),
              QStringLiteral("20240603 22:00|20240604 06:00|N||0"));
}

TEST_F(PersonRosterRulesTest, AContinuationIsWrittenFromTheStretchToTheEndOfTheRange)
{
    person(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 1, 1));
    row(QStringLiteral("E1"), QStringLiteral("20240626"), QStringLiteral("20240626 08:00"),
        QStringLiteral("20240626 17:00"), QStringLiteral("A"), QStringLiteral("T1"));
    row(QStringLiteral("E1"), QStringLiteral("20240627"), {}, {}, {}, {}, 1);
    row(QStringLiteral("E1"), QStringLiteral("20240629"), QStringLiteral("20240629 09:00"),
        QStringLiteral("20240629 12:00"));
    const std::vector<EmployeeRosterDays> r = june();
    ASSERT_EQ(r.size(), 1u);
    // The stretch is index 25 to 26, a working day and a rest day, and it repeats from the 28th:
    // the 28th copies the 26th, the 29th the 27th, and the 30th the 26th again.
    ASSERT_EQ(writeRosterDays(db(), continuationWrites(r[0], {}, 25, 26)), QString());
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240628")),
              QStringLiteral("20240628 08:00|20240628 17:00|A|T1|0"));
    // This day had its own times from 09:00 to 12:00. The continuation overwrites it with the rest
    // day and clears them.
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240629")), QStringLiteral("∅|∅|∅|∅|1"));
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240630")),
              QStringLiteral("20240630 08:00|20240630 17:00|A|T1|0"));
    // 26 to 30 June, one row a day: three that were there and two new ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 5);
}

// E10 held P1 from 10 June until 20 June and holds P2 since: two grid rows, the first showing
// 10 to 19 June, the second from the 20th, where his team rows are. Writes from the first row
// that run past its holding land in those rows.
TEST_F(PersonRosterRulesTest, ADayOutsideTheHoldingOfTheGridRowIsUpdatedNeverDoubled)
{
    person(QStringLiteral("E10"), QStringLiteral("P1"), QDate(2024, 6, 10), QDate(2024, 6, 20));
    person(QStringLiteral("E10"), QStringLiteral("P2"), QDate(2024, 6, 20));
    // 09:00 to 18:00 differs from the 08:00 to 16:00 of the team rows, so an overwritten day can
    // be told from an untouched one.
    const DaySetting s = setting(QStringLiteral("20240617"), QStringLiteral("09:00"),
                                 QStringLiteral("20240617"), QStringLiteral("18:00"));
    struct Case
    {
        const char* name;
        // A std::function lets lambdas of different types share one table. The roster is passed in
        // because it is loaded anew for each case.
        std::function<std::vector<RosterWrite>(const std::vector<EmployeeRosterDays>&)> writes;
    } cases[] = {
        {"following days", [&](const auto& r) { return daySaveWrites(r[0], 16, s, 6); }},
        {"uniform roster of both grid rows",
         [&](const auto& r) {
             // Both grid rows belong to E10, so every day from 17 to 23 June is asked for twice
             // and must still end as one row.
             return uniformWrites({&r[0], &r[1]}, 16, s, 6);
         }},
        {"continuation", [&](const auto& r) { return continuationWrites(r[0], {}, 15, 16); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the same rows, otherwise the second would find the days already
        // written by the first.
        sql(QStringLiteral("DELETE FROM 员工工作时间表"));
        // 16 and 17 June form the stretch that the continuation case repeats, so it too yields
        // 09:00 to 18:00 on the following days.
        for (const char* d : {"20240616", "20240617"})
            row(QStringLiteral("E10"), QString::fromLatin1(d),
                QString::fromLatin1(d) + QStringLiteral(" 09:00"),
                QString::fromLatin1(d) + QStringLiteral(" 18:00"));
        QList<qint64> teamRows;
        for (const char* d : {"20240620", "20240621", "20240622", "20240623"})
            teamRows << row(QStringLiteral("E10"), QString::fromLatin1(d),
                            QString::fromLatin1(d) + QStringLiteral(" 08:00"),
                            QString::fromLatin1(d) + QStringLiteral(" 16:00"), {}, QStringLiteral("T1"));
        const std::vector<EmployeeRosterDays> r = june();
        ASSERT_EQ(r.size(), 2u);
        ASSERT_EQ(writeRosterDays(db(), c.writes(r)), QString()) << c.name;
        // Index 16 with six following days is 17 to 23 June: the end of the first holding, then
        // the days the second grid row shows.
        for (int day = 17; day <= 23; ++day) {
            const QString key = QStringLiteral("202406%1").arg(day);
            const QString got = stored(QStringLiteral("E10"), key);
            EXPECT_FALSE(got.contains(QLatin1Char(';'))) << c.name << ": two rows on " << day;
            EXPECT_TRUE(got.startsWith(key + QStringLiteral(" 09:00|") + key + QStringLiteral(" 18:00|")))
                << c.name << " " << day << ": " << got.toStdString();
        }
        // The contents alone would also fit rows that were deleted and inserted again; finding the
        // four old IDs proves an update.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE ID IN (?, ?, ?, ?)"),
                        {teamRows[0], teamRows[1], teamRows[2], teamRows[3]}),
                  4)
            << c.name << ": the team rows were updated in place";
    }
}

TEST_F(PersonRosterRulesTest, AnotherUsersChangeSinceTheLoadRefusesTheWholeSave)
{
    person(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 1, 1));
    const qint64 id = row(QStringLiteral("E1"), QStringLiteral("20240603"), QStringLiteral("20240603 08:00"),
                          QStringLiteral("20240603 17:00"));
    // The save covers 2, 3 and 4 June. The other user touches the 3rd or the 4th, never the 2nd,
    // so a write of the 2nd would reveal a save done in part.
    const DaySetting day = setting(QStringLiteral("20240602"), QStringLiteral("09:00"),
                                   QStringLiteral("20240602"), QStringLiteral("18:00"));
    // The cases build on one another: the row is changed, then deleted, then a row appears on a
    // day that was empty at the load. That last one counts as a change too.
    struct Case
    {
        const char* otherUser;
        QString refusal;
    } cases[] = {
        {"UPDATE 员工工作时间表 SET 下班时间 = '20240603 19:00' WHERE ID = %1", kRowChangedByOtherUser},
        {"DELETE FROM 员工工作时间表 WHERE ID = %1", kRowDeletedByOtherUser},
        {"INSERT INTO 员工工作时间表 (工号, 日期, 休假) VALUES ('E1', '20240604', 1)",
         kRowChangedByOtherUser},
    };
    for (const Case& c : cases) {
        // Reading again makes the previous case's change part of the loaded state, so just the new
        // change can cause the refusal.
        const std::vector<EmployeeRosterDays> r = june();
        ASSERT_EQ(r.size(), 1u);
        const QString before = stored(QStringLiteral("E1"), QStringLiteral("20240602"));
        // The third statement has no %1, so arg() leaves it as it is.
        sql(QString::fromUtf8(c.otherUser).arg(id));
        EXPECT_EQ(writeRosterDays(db(), daySaveWrites(r[0], 1, day, 2)), c.refusal) << c.otherUser;
        EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240602")), before) << "nothing is written";
    }
}

TEST_F(PersonRosterRulesTest, ASaveThatFailsPartWayLeavesNothingWritten)
{
    person(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 1, 1));
    const std::vector<EmployeeRosterDays> r = june();
    ASSERT_EQ(r.size(), 1u);
    // Makes the write of 5 June fail, in the middle of the ten days from 1 to 10 June saved below.
    failWritesOf(QStringLiteral("员工工作时间表"), QStringLiteral("日期"), QStringLiteral("20240605"));
    const DaySetting day = setting(QStringLiteral("20240601"), QStringLiteral("08:00"),
                                   QStringLiteral("20240601"), QStringLiteral("17:00"));
    EXPECT_THROW(writeRosterDays(db(), daySaveWrites(r[0], 0, day, 9)), DbError);
    // The days before 5 June must be gone too, which holds only if the whole save is one
    // transaction.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 0);
}

TEST_F(PersonRosterRulesTest, OffersOfADepartmentAreSavedOnceAndWithdrawnByRow)
{
    // The catalogue lists all shifts, offered or not, with A at index 0 and N at index 1. An entry
    // without an offer row reports offered() as false.
    ShiftCatalogue c = loadDepartmentShifts(db(), QStringLiteral("D1"));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_FALSE(c[0].offered());
    // Stored as 22:00:00, shown without the seconds.
    EXPECT_EQ(c[1].on, QStringLiteral("22:00"));
    EXPECT_EQ(c[1].days, 1);
    EXPECT_FALSE(c[1].hasColour);
    saveDepartmentShifts(db(), QStringLiteral("D1"), {QStringLiteral("A"), QStringLiteral("N")}, {});
    saveDepartmentShifts(db(), QStringLiteral("D1"), {QStringLiteral("A")}, {}); // a second user's same offer
    // Offering A a second time must not add a row: still one for A and one for N.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 部门班次")), 2);
    c = loadDepartmentShifts(db(), QStringLiteral("D1"));
    ASSERT_TRUE(c[0].offered() && c[1].offered());
    // A withdrawal names the offer's row ID, not the shift code, so the catalogue has to be loaded
    // after the offer to know it.
    saveDepartmentShifts(db(), QStringLiteral("D1"), {}, {c[0].offerId});
    c = loadDepartmentShifts(db(), QStringLiteral("D1"));
    EXPECT_FALSE(c[0].offered());
    EXPECT_TRUE(c[1].offered());
    // N is still offered to D1, but an offer counts for its own department alone.
    EXPECT_FALSE(loadDepartmentShifts(db(), QStringLiteral("D2"))[1].offered());
}

TEST_F(PersonRosterRulesTest, AShiftWithdrawnFromADepartmentCanBeOfferedAgain)
{
    const QString d1 = QStringLiteral("D1"), a = QStringLiteral("A");
    // Reads the ID afresh on each call. 0 stands for a shift that is not offered.
    auto offerOfA = [&] { return loadDepartmentShifts(db(), d1)[0].offerId; };
    saveDepartmentShifts(db(), d1, {a}, {});
    const qint64 first = offerOfA();
    ASSERT_NE(first, 0);
    saveDepartmentShifts(db(), d1, {}, {first});
    // Asserted because the next step has meaning only if the offer is really gone.
    ASSERT_EQ(offerOfA(), 0);
    saveDepartmentShifts(db(), d1, {a}, {});
    const qint64 second = offerOfA();
    EXPECT_NE(second, 0);
    // A save that withdraws a shift's row and offers the shift leaves it offered.
    saveDepartmentShifts(db(), d1, {a}, {second});
    EXPECT_NE(offerOfA(), 0);
    // Exactly one row: neither the old row kept beside a new one, nor none at all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 部门班次 WHERE 班次代号 = 'A'")), 1);
}

} // namespace
