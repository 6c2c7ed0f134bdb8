// A post move and the attendance around it: the type the new membership opens in, and the
// months of the employee on the monthly sheets and in the register's daily staff lists, read
// through the sheet and register rules themselves.

#include "Categories.h"
#include "OrgUnits.h"
#include "PostMoveFixture.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/register/RosterViewerRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"

#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace q::workflow;

namespace {

const QString kOp = QStringLiteral("OP1");

class PostMoveAttendance : public qt_test::PostMoveTest
{
public:
    using qt_test::DbTest::db;
    using qt_test::PostMoveTest::seenNow;
    PostMove transfer(const QString& from, const QString& to, const QString& staff = QStringLiteral("E1"),
                      const QDate& date = QDate(2026, 3, 31))
    {
        return postMove(MoveKind::Transfer, staff, from, to, date);
    }
    // E1's rows on the sheets of types 1 and 2 built for `month`, as "type:post".
    QStringList onSheets(const QDate& month)
    {
        QStringList out;
        for (const qint64 type : {1, 2})
            for (const q::attendance::SheetRow& r : q::attendance::buildSheet(db(), {type, month, 0, 0}).model.rows)
                if (r.staffNo == "E1")
                    out << QString::number(type) + ":" + r.postCode;
        return out;
    }
    // E1's lines on the hour sheets of types 1 and 2 built for `month`, as "type:post".
    QStringList onHourSheets(const QDate& month)
    {
        QStringList out;
        for (const qint64 type : {1, 2})
            for (const q::attendance::HourSheetLine& l : q::attendance::hourSheetLines(db(), type, month, 0))
                if (l.staffNo == "E1")
                    out << QString::number(type) + ":" + l.postCode;
        return out;
    }
    // The departments whose register lists E1 on `day`; both daily lists must agree.
    QStringList inRegister(const QDate& day)
    {
        QStringList out;
        for (const auto& [type, dept] : {std::pair{1, "D1"}, std::pair{2, "D2"}}) {
            bool byCategory = false, byTeam = false;
            for (const q::attendance::StaffPick& p : q::attendance::registerStaffByCategory(db(), type, dept, {"01"}, day))
                byCategory = byCategory || p.staffNo == "E1";
            for (const q::attendance::StaffPick& p : q::attendance::registerStaffByTeam(db(), type, dept, 0, day))
                byTeam = byTeam || p.staffNo == "E1";
            EXPECT_EQ(byCategory, byTeam) << q::isoDate(day).toStdString() << " " << dept;
            if (byCategory)
                out << QString::number(type);
        }
        return out;
    }
    // For February to May: the sheets E1 is on, checked against the register on the days
    // around `moveDay` and at the month's ends, where each day must name the type of its sheet.
    QStringList monthsAround(int moveDay)
    {
        QStringList out;
        for (int month = 2; month <= 5; ++month) {
            const QDate first(2026, month, 1);
            const QStringList sheets = onSheets(first);
            QStringList types;
            for (const QString& s : sheets)
                types << s.section(':', 0, 0);
            types.removeDuplicates();
            for (const int d : {1, moveDay - 1, moveDay, moveDay + 1, first.daysInMonth()})
                if (d >= 1) {
                    EXPECT_EQ(inRegister(QDate(2026, month, d)), types)
                        << q::isoDate(QDate(2026, month, d)).toStdString();
                }
            out << sheets.join(',');
        }
        return out;
    }
};

struct MonthsCase
{
    const char* name;
    std::function<void(PostMoveAttendance&)> act; // the moves, after E1 holds 101 and 201 part-time
    QStringList expected;                         // E1's sheets for February to May
    int moveDay = 15;                             // of March
};

} // namespace

// The new attendance membership opens in the type that covers the new post's department, post
// category and the employee's category, the type whose membership window would otherwise offer
// him as a new member; with no such type the old one ends and the operator is told.
TEST_F(PostMoveAttendance, TheNewAttendanceTypeCoversThePostsCategory)
{
    // D2 is covered by type 2 (post category 01) and type 3 (post category 10); 202 is of 10.
    qt_test::editPost(db(), "202", [](auto& in, auto&) { in.categoryCode = QStringLiteral("10"); });
    sql("INSERT INTO 考勤范围设置 (考勤ID, 部门编号) VALUES (3, 'D2')");
    sql("INSERT INTO 考勤岗位类别范围设置 (考勤ID, 岗位类别编号) VALUES (3, '10')");
    sql("INSERT INTO 考勤员工类别范围设置 (考勤ID, 员工类别编号) VALUES (3, 'C1')");
    holds("101", true, false);
    const MoveResult r = makePostMove(db(), transfer("101", "202"), kOp);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.notices, QStringList());
    EXPECT_EQ(attendanceRows().last(), "3 D2 202 E1 主要岗位 2026-04-01 - 1");
    EXPECT_TRUE(q::attendance::loadNewMembers(db(), 3, q::attendance::NewMemberOrder::StaffNo).empty());
    EXPECT_TRUE(q::attendance::loadNewMembers(db(), 2, q::attendance::NewMemberOrder::StaffNo).empty());

    // E2's category is covered by no type of D2.
    qt_test::addCategory(db(), "C2", "临时工");
    sql("UPDATE 员工档案 SET 员工类别 = '临时工' WHERE 工号 = 'E2'");
    holds("102", true, false, "E2");
    const MoveResult uncovered = makePostMove(db(), transfer("102", "201", "E2"), kOp);
    ASSERT_EQ(uncovered.refusal, QString());
    EXPECT_EQ(uncovered.notices, QStringList{kNoAttendanceTypeNotice});
    EXPECT_EQ(
        lines("SELECT 考勤ID, 岗位编号, 终止日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'E2' ORDER BY ID"),
        QStringList{"1 102 2026-03-31"});
}

// Every month of the employee is on exactly one sheet of each post he moves off or onto, ticked
// or not, and the register lists him every day of that month in that sheet's department.
static const std::vector<MonthsCase>& monthsCases()
{
    static const std::vector<MonthsCase> cases = {
        {"transfer, March kept on the old post",
         [](PostMoveAttendance& t) {
             EXPECT_EQ(makePostMove(t.db(), t.transfer("101", "202", "E1", QDate(2026, 3, 15)), kOp).refusal,
                       QString());
         },
         {"1:101,2:201", "1:101,2:201", "2:201,2:202", "2:201,2:202"}},
        {"transfer, March on the new post",
         [](PostMoveAttendance& t) {
             PostMove m = t.transfer("101", "202", "E1", QDate(2026, 3, 15));
             m.attendOnOldPost = false;
             EXPECT_EQ(makePostMove(t.db(), m, kOp).refusal, QString());
         },
         {"1:101,2:201", "2:201,2:202", "2:201,2:202", "2:201,2:202"}},
        {"part-time exit, March kept",
         [](PostMoveAttendance& t) {
             EXPECT_EQ(
                 leavePost(t.db(), {"E1", "201", t.seenNow(), QDate(2026, 3, 15), "支援结束", true}, kOp),
                 QString());
         },
         {"1:101,2:201", "1:101,2:201", "1:101", "1:101"}},
        {"part-time exit, March not kept",
         [](PostMoveAttendance& t) {
             EXPECT_EQ(
                 leavePost(t.db(), {"E1", "201", t.seenNow(), QDate(2026, 3, 15), "支援结束", false}, kOp),
                 QString());
         },
         {"1:101,2:201", "1:101", "1:101", "1:101"}},
        // Two moves in March: the first keeps March on 101, the second would give March to its
        // new post; March stays where the first move put it and 102 starts with April.
        {"two moves in one month",
         [](PostMoveAttendance& t) {
             EXPECT_EQ(makePostMove(t.db(), t.transfer("101", "202", "E1", QDate(2026, 3, 15)), kOp).refusal,
                       QString());
             PostMove m = t.transfer("202", "102", "E1", QDate(2026, 3, 20));
             m.attendOnOldPost = false;
             EXPECT_EQ(makePostMove(t.db(), m, kOp).refusal, QString());
         },
         {"1:101,2:201", "1:101,2:201", "1:102,2:201", "1:102,2:201"}},
        // Dated the 1st, the move keeps the first day of March with the rest of the month.
        {"transfer on the 1st, March kept on the old post",
         [](PostMoveAttendance& t) {
             EXPECT_EQ(makePostMove(t.db(), t.transfer("101", "202", "E1", QDate(2026, 3, 1)), kOp).refusal,
                       QString());
         },
         {"1:101,2:201", "1:101,2:201", "2:201,2:202", "2:201,2:202"},
         1},
        {"transfer on the 1st, March on the new post",
         [](PostMoveAttendance& t) {
             PostMove m = t.transfer("101", "202", "E1", QDate(2026, 3, 1));
             m.attendOnOldPost = false;
             EXPECT_EQ(makePostMove(t.db(), m, kOp).refusal, QString());
         },
         {"1:101,2:201", "2:201,2:202", "2:201,2:202", "2:201,2:202"},
         1},
    };
    return cases;
}

// Each case on a database of its own.
class MonthsOfAMove : public PostMoveAttendance, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(MonthsOfAMove, EachMonthIsOnOneSheetAndInOneDailyList)
{
    const MonthsCase& c = monthsCases()[GetParam()];
    SCOPED_TRACE(c.name);
    holds("101", true, false);
    holds("201", false, false);
    c.act(*this);
    EXPECT_EQ(monthsAround(c.moveDay), c.expected);
}

INSTANTIATE_TEST_SUITE_P(PostMoveAttendance, MonthsOfAMove,
                         ::testing::Range<size_t>(0, monthsCases().size()));

// Both departments attended by hours: the hour sheets take their members by the same months as
// the day sheets, so that a mover's month is on the hour sheet of exactly one type, ticked or
// not, and on the one whose day sheet holds him.
class HourMonthsOfAMove : public PostMoveAttendance, public ::testing::WithParamInterface<bool>
{
};

TEST_P(HourMonthsOfAMove, EachMonthIsOnOneHourSheet)
{
    const bool kept = GetParam();
    SCOPED_TRACE(kept ? "March kept on the old post" : "March on the new post");
    ASSERT_EQ(q::attendance::saveHourPairs(db(), {{"D1", "01"}, {"D2", "01"}}, QDate(2026, 1, 1), kOp), QString());
    holds("101", true, false);
    PostMove m = transfer("101", "202", "E1", QDate(2026, 3, 15));
    m.attendOnOldPost = kept;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    QStringList months;
    for (int month = 2; month <= 5; ++month) {
        const QDate first(2026, month, 1);
        months << onHourSheets(first).join(',');
        EXPECT_EQ(onHourSheets(first), onSheets(first)) << month;
    }
    const QStringList expected = kept ? QStringList{"1:101", "1:101", "2:202", "2:202"}
                                      : QStringList{"1:101", "2:202", "2:202", "2:202"};
    EXPECT_EQ(months, expected);
}

INSTANTIATE_TEST_SUITE_P(PostMoveAttendance, HourMonthsOfAMove, ::testing::Bool());

// Types with different cut-off days: every day of the mover stands on exactly one sheet of the
// two types, ticked or not, and the register and the roster viewer list him on that day (and
// month) in the department of that sheet. Ticked, the move day stays on the old type's sheet;
// unticked, it is on the new type's.
struct CutOffCase
{
    int cutOff1, cutOff2;
    QDate moved;
};
static const std::vector<CutOffCase>& cutOffCases()
{
    static const std::vector<CutOffCase> cases = {
        {0, 25, {2026, 11, 15}},  {0, 25, {2026, 11, 28}}, {25, 0, {2026, 11, 15}},  {25, 0, {2026, 11, 28}},
        {25, 10, {2026, 11, 15}}, {0, 25, {2026, 11, 1}},  {31, 25, {2026, 11, 26}},
    };
    return cases;
}

// Each case, ticked and not, on a database of its own.
class DaysOfAMove : public PostMoveAttendance, public ::testing::WithParamInterface<std::tuple<size_t, bool>>
{
};

TEST_P(DaysOfAMove, EveryDayOfAMoverIsOnOneSheetWhateverTheCutOffDays)
{
    const CutOffCase& c = cutOffCases()[std::get<0>(GetParam())];
    const bool kept = std::get<1>(GetParam());
    SCOPED_TRACE(QStringLiteral("cut-off %1 to %2, moved %3, %4")
                     .arg(c.cutOff1)
                     .arg(c.cutOff2)
                     .arg(q::isoDate(c.moved), kept ? "kept" : "not kept")
                     .toStdString());
    q::attendance::setCutOffDays(db(), {1}, c.cutOff1, QDate(2026, 1, 1));
    q::attendance::setCutOffDays(db(), {2}, c.cutOff2, QDate(2026, 1, 1));
    holds("101", true, false);
    PostMove m = transfer("101", "202", "E1", c.moved);
    m.attendOnOldPost = kept;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());

    // The sheets of both types from September to February: by day, the type of every
    // line of E1 that holds it.
    std::map<QDate, QStringList> holders;
    for (const auto& [type, cutOff] : {std::pair{1, c.cutOff1}, std::pair{2, c.cutOff2}})
        for (int month = 0; month < 6; ++month) {
            const q::attendance::SheetModel sheet =
                q::attendance::buildSheet(db(), {type, QDate(2026, 9, 1).addMonths(month), cutOff, 0}).model;
            for (const q::attendance::SheetRow& r : sheet.rows)
                for (int i = 0; i < sheet.period.days(); ++i)
                    if (r.staffNo == "E1" && r.days[size_t(i)].held)
                        holders[sheet.period.day(i)] << QString::number(type);
        }
    for (QDate d(2026, 10, 1); d <= QDate(2027, 1, 10); d = d.addDays(1)) {
        ASSERT_EQ(holders[d].size(), 1)
            << q::isoDate(d).toStdString() << " " << holders[d].join(',').toStdString();
        EXPECT_EQ(inRegister(d), holders[d]) << q::isoDate(d).toStdString();
    }
    EXPECT_EQ(holders[c.moved], QStringList{kept ? "1" : "2"});
    // The week grids of both departments hold each day of the move's week once.
    const QDate sunday = q::attendance::weekStart(c.moved);
    std::array<int, 7> held{};
    for (const auto& [type, dept] : {std::pair{1, "D1"}, std::pair{2, "D2"}})
        for (const q::attendance::RegisterRow& r : q::attendance::loadRegisterWeek(db(), type, dept, sunday))
            for (int d = 0; d < 7; ++d)
                held[size_t(d)] += r.staffNo == "E1" && r.held[size_t(d)] ? 1 : 0;
    EXPECT_EQ(held, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    // The roster viewer lists him in each calendar month in which a sheet holds him
    // in the department.
    for (int month = 0; month < 4; ++month) {
        const QDate first = QDate(2026, 10, 1).addMonths(month);
        for (const auto& [type, dept] : {std::pair{"1", "D1"}, std::pair{"2", "D2"}}) {
            bool onSheet = false;
            for (QDate d = first; d < first.addMonths(1); d = d.addDays(1))
                onSheet = onSheet || holders[d].contains(type);
            const QString yyyy = first.toString("yyyy"), mm = first.toString("MM");
            const auto rows = q::attendance::loadRosterMonth(
                db(), {dept, yyyy, mm, false}, {},
                q::attendance::nonWorkingDays(db(), yyyy, mm, first.daysInMonth()));
            EXPECT_EQ(rows.size(), onSheet ? 1u : 0u) << dept << " " << mm.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PostMoveAttendance, DaysOfAMove,
                         ::testing::Combine(::testing::Range<size_t>(0, cutOffCases().size()),
                                            ::testing::Bool()));

// Type 2's June sheet made on the 25th (26 May to 25 June), then its cut-off set to the month's
// end, and E1 moved onto 202 from 26 June with the month on the new post: the period holding 26
// June is the one after the sheet made (26 June to 31 July), not June's with today's cut-off, so
// the new line begins on 26 June and the old one ends the day before.
TEST_F(PostMoveAttendance, AMoveAfterACutOffChangeHandsOverThePeriodAfterTheSheetMade)
{
    q::attendance::setCutOffDays(db(), {2}, 25, QDate(2026, 1, 1));
    holds("101", true, false);
    holds("201", true, false, "E2");
    q::attendance::SheetModel june = q::attendance::buildSheet(db(), {2, QDate(2026, 6, 1), 25, 0}).model;
    ASSERT_EQ(q::attendance::saveSheet(db(), june, {"D2", "王考勤"}, {}).refusal, QString());
    ASSERT_EQ(june.period.end, QDate(2026, 6, 25));
    q::attendance::setCutOffDays(db(), {2}, 0, QDate(2026, 1, 1));

    PostMove m = transfer("101", "202", "E1", QDate(2026, 6, 26));
    m.attendOnOldPost = false;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    EXPECT_EQ(lines("SELECT 考勤ID, 岗位编号, 设置日期, 终止日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'E1' "
                    "ORDER BY ID"),
              (QStringList{"1 101 2026-01-01 2026-06-25", "2 202 2026-06-26 -"}));
}

// Type 2 on the 25th, no sheet of it made yet; E1 moved onto 202 from 26 June with the month on
// the new post, which takes type 2's period holding 26 June (26 June to 25 July). Its cut-off day
// is then made the month's end, on 5 July: June's period of type 2 ended before and keeps its
// days, so July's sheet holds 26 June to 31 July, and each of his days is on one sheet.
TEST_F(PostMoveAttendance, ACutOffChangeAfterAMoveOntoATypeWithoutSheetsLeavesEachDayOnOneSheet)
{
    q::attendance::setCutOffDays(db(), {2}, 25, QDate(2026, 1, 1));
    holds("101", true, false);
    PostMove m = transfer("101", "202", "E1", QDate(2026, 6, 26));
    m.attendOnOldPost = false;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    q::attendance::setCutOffDays(db(), {2}, 0, QDate(2026, 7, 5));

    std::map<QDate, QStringList> holders;
    for (const qint64 type : {1, 2})
        for (int month = 5; month <= 8; ++month) {
            const q::attendance::SheetModel sheet =
                q::attendance::buildSheet(
                    db(), {type, QDate(2026, month, 1), q::attendance::typeCutOffDay(db(), type), 0})
                    .model;
            if (type == 2 && month == 7) {
                EXPECT_EQ(sheet.period.start, QDate(2026, 6, 26));
                EXPECT_EQ(sheet.period.end, QDate(2026, 7, 31));
            }
            for (const q::attendance::SheetRow& r : sheet.rows)
                for (int i = 0; i < sheet.period.days(); ++i)
                    if (r.staffNo == "E1" && r.days[size_t(i)].held)
                        holders[sheet.period.day(i)] << QString::number(type);
        }
    for (QDate d(2026, 6, 1); d <= QDate(2026, 7, 31); d = d.addDays(1))
        EXPECT_EQ(holders[d], QStringList{d < QDate(2026, 6, 26) ? "1" : "2"}) << q::isoDate(d).toStdString();
}

// The register across a move on 1 April, the month going to the new post: in the week of
// 29 March the old department types his March days and the new one his April days, and the
// new type's pending April sheet locks his April days in every department.
TEST_F(PostMoveAttendance, TheRegisterWritesEachDayOfAMoverInTheDepartmentWhoseSheetHoldsIt)
{
    holds("101", true, false);
    PostMove m = transfer("101", "202", "E1", QDate(2026, 4, 1));
    m.attendOnOldPost = false;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    const QString leave = QStringLiteral("01|事假|1|");
    const QDate march31(2026, 3, 31), april2(2026, 4, 2);

    EXPECT_EQ(q::attendance::saveRegisterDay(db(), 1, "D1", march31, {{"E1", leave}}, kOp, march31), "");
    EXPECT_EQ(q::attendance::saveRegisterDay(db(), 1, "D1", april2, {{"E1", leave}}, kOp, april2),
              q::attendance::kRegisterNotHeld.arg("E1", q::isoDate(april2)));
    EXPECT_EQ(q::attendance::saveRegisterDay(db(), 2, "D2", march31, {{"E1", leave}}, kOp, march31),
              q::attendance::kRegisterNotHeld.arg("E1", q::isoDate(march31)));

    q::attendance::SheetModel april = q::attendance::buildSheet(db(), {2, QDate(2026, 4, 1), 0, 0}).model;
    ASSERT_EQ(q::attendance::saveSheet(db(), april, {"D2", "王考勤"}, {}).refusal, "");
    for (const auto& [type, dept] : {std::pair{1, "D1"}, std::pair{2, "D2"}})
        EXPECT_EQ(q::attendance::saveRegisterDay(db(), type, dept, april2, {{"E1", leave}}, kOp, april2),
                  type == 2 ? q::attendance::kRegisterMonthLocked
                            : q::attendance::kRegisterNotHeld.arg("E1", q::isoDate(april2)))
            << dept;
    EXPECT_EQ(q::attendance::loadRegisterDay(db(), "E1", april2).size(), 0u) << "nothing written for 2 April";
    EXPECT_EQ(q::attendance::loadRegisterDay(db(), "E1", march31).size(), 1u);
}

// Leave booked for E1 on 20 March on his old type's March sheet, then a move onto 202 (type 2)
// from 15 March with March on the new post, which would hand 1–31 March to type 2's sheet: the
// move is refused naming the day, and nothing of it is written; with March kept on the old post
// the booking stays on his old line and the move is made.
TEST_F(PostMoveAttendance, ABackDatedMoveOverABookedDayIsRefusedNamingIt)
{
    sql("INSERT INTO 考勤类别 (考勤类别编号, 类别, 扣减) VALUES ('A', '缺勤', 1)");
    sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目, 考勤方式, 考勤类别) VALUES ('01', '事假', '小时', "
        "'A')");
    holds("101", true, false);
    q::attendance::SheetModel m = q::attendance::buildSheet(db(), {1, QDate(2026, 3, 1), 0, 0}).model;
    ASSERT_EQ(q::attendance::saveSheet(db(), m, {"D1", "王考勤"}, {}).refusal, QString());
    q::attendance::runMatching(db(), m, q::attendance::MatchScope::All, {}, QDate(2026, 4, 1));
    q::attendance::SaveItemRequest r;
    r.resultId = m.rows.front().days[19].resultId;
    r.entry = QStringLiteral("01 事假");
    r.quantityText = QStringLiteral("8");
    r.unit = QStringLiteral("小时");
    r.sheet = q::attendance::sheetRefOf(m);
    r.issuer = QStringLiteral("王考勤");
    r.now = QDateTime(QDate(2026, 4, 1), QTime(10, 0));
    ASSERT_EQ(q::attendance::saveDayItem(db(), r), QString());
    const QString name = value("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'E1'").toString().trimmed();
    const QString type = value("SELECT 考勤类型名称 FROM 考勤部门设置 WHERE 考勤ID = 1").toString().trimmed();

    PostMove onNew = transfer("101", "202", "E1", QDate(2026, 3, 15));
    onNew.attendOnOldPost = false;
    EXPECT_EQ(makePostMove(db(), onNew, kOp).refusal,
              q::attendance::kBookedDayLeftBare.arg(name, "2026-03-20", type));
    EXPECT_EQ(attendanceRows().size(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM 员工岗位调动信息").toInt(), 0);

    EXPECT_EQ(makePostMove(db(), transfer("101", "202", "E1", QDate(2026, 3, 15)), kOp).refusal, QString());
    EXPECT_EQ(
        lines("SELECT 考勤ID, 岗位编号, 终止日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'E1' ORDER BY ID"),
        (QStringList{"1 101 2026-03-31", "2 202 -"}));
}

// Type 1's March hour sheet holds E2 alone (on 102, kept by hours) and is submitted: E1's move
// off his day post 101 in March, with March on his new post, changes no day a line of that sheet
// holds, nor one it would hold, and is made.
TEST_F(PostMoveAttendance, AMoveOffADayPostPassesAnHourSheetThatDoesNotHoldIt)
{
    ASSERT_EQ(q::attendance::saveHourPairs(db(), {{"D1", "09"}}, QDate(2026, 1, 1), "0001"), QString());
    qt_test::editPost(db(), "102", [](auto& in, auto&) { in.categoryCode = QStringLiteral("09"); });
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (1, 1, 'D1', '101')");
    holds("101", true, false);
    holds("102", true, false, "E2");
    q::attendance::HourSheet s = q::attendance::newHourSheet(db(), 1, QDate(2026, 3, 1), 0);
    ASSERT_EQ(s.lines.size(), 1u);
    ASSERT_EQ(q::attendance::saveHourSheet(db(), s, {"D1", "王考勤"}, {}).refusal, QString());
    ASSERT_EQ(q::attendance::submitHourSheet(db(), s.sheetId, {1, false, "D1"}, QDateTime(QDate(2026, 4, 1), QTime(9, 0))),
              QString());

    PostMove onNew = transfer("101", "201", "E1", QDate(2026, 3, 15));
    onNew.attendOnOldPost = false;
    EXPECT_EQ(makePostMove(db(), onNew, kOp).refusal, QString());
    EXPECT_EQ(
        lines("SELECT 考勤ID, 岗位编号, 终止日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'E1' ORDER BY ID"),
        (QStringList{"1 101 2026-02-28", "2 201 -"}));
}
