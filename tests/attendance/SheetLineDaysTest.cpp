// The days a sheet line holds and what was booked on them: an employee on the sheets of two
// attendance types (two posts at once, or a move from one type to the other) has each day's
// result and items on the sheet that booked them, counted there once; a submission checks,
// locks and a rejection releases exactly the days the lines hold, in the period the sheet was
// made with.

#include "ApprovalFixture.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/daysheet/DayResultStore.h"
#include "attendance/setup/SheetDays.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {

class SheetLineDays : public ApprovalTest
{
protected:
    qint64 group2 = 0;
    const QDate today{2024, 7, 1};

    void SetUp() override
    {
        ApprovalTest::SetUp();
        // The approval fixture's stored sheet and members play no part here.
        withoutTheStoredSheet();
        group2 = type("T2", "D1");
        clerk(group2, "P0");
        catPost("P3", "D1", "C1", "E1");
        saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
        for (const qint64 g : {group, group2})
            sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D2', 'A1')", {g});
    }
    // A membership of a type, on the regular day shift unless it keeps a roster.
    qint64 memberOf(qint64 typeId, const QString& staff, const QString& post, const QDate& from,
                    const QDate& ended = {}, bool regular = true)
    {
        NewMembership m;
        m.typeId = typeId;
        m.deptCode = QStringLiteral("D1");
        m.postCode = post;
        m.staffNo = staff;
        m.start = from;
        m.dayShift = regular;
        return addMember(m, ended);
    }
    // The type's June sheet, built, saved and matched (no punches: every working day absent).
    SheetModel matchedSheet(qint64 typeId, Db& on)
    {
        SheetModel m = buildSheet(on, {typeId, june, 0, 1}).model;
        EXPECT_TRUE(saveSheet(on, m, ctx(), {}).refusal.isEmpty());
        runMatching(on, m, MatchScope::All, {}, today);
        return m;
    }
    SheetModel matchedSheet(qint64 typeId) { return matchedSheet(typeId, db()); }
    int rowOf(const SheetModel& m, const QString& staff, const QString& post)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.rows[size_t(r)].staffNo == staff && m.rows[size_t(r)].postCode == post)
                return r;
        return -1;
    }
    // Books an item on the day of the row and confirms the day.
    QString book(SheetModel& m, int row, int day, const QString& entry, const QString& qty)
    {
        SaveItemRequest r;
        r.resultId = m.rows[size_t(row)].days[size_t(day)].resultId;
        r.entry = entry;
        r.quantityText = qty;
        r.unit = QStringLiteral("小时");
        r.sheet = sheetRefOf(m);
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(today, QTime(10, 0));
        if (QString refused = saveDayItem(db(), r); !refused.isEmpty())
            return refused;
        // Confirmed, as the day panel does: the day is processed.
        QString refused;
        confirmDays(db(), r.sheet, r.resultId, {}, &refused);
        return refused;
    }
    Decimal leaveOn(SheetModel& m, int row)
    {
        refreshRowTotals(db(), m, row);
        return m.rows[size_t(row)].items[size_t(m.itemIndex("01"))];
    }
    QString submit(const SheetModel& m)
    {
        return submitSheet(db(), m.sheetId, {m.groupId, false, "D1", m.period}, QDateTime(today, QTime(9, 0)));
    }
    void rosterOfJune(const QString& staff)
    {
        for (int d = 1; d <= 30; ++d) {
            const QString k = QDate(2024, 6, d).toString("yyyyMMdd");
            roster(staff, k, k + " 08:00", k + " 17:00");
        }
    }
    // The locked roster days of the employee, as day numbers of June.
    QList<int> lockedDays(const QString& staff)
    {
        QList<int> out;
        Query q(db(), "SELECT 日期 FROM 员工工作时间表 WHERE 工号 = ? AND 审批 = 1 ORDER BY 日期", {staff});
        while (q.next())
            out << q.str(0).right(2).toInt();
        return out;
    }
    static QList<int> days(int from, int to)
    {
        QList<int> out;
        for (int d = from; d <= to; ++d)
            out << d;
        return out;
    }
    DecisionResult reject(qint64 sheetId)
    {
        const qint64 step =
            value("SELECT a.ID FROM 考勤表审批 a JOIN 考勤表 t ON t.考勤表编号 = a.考勤表编号 WHERE t.考勤表ID = ? "
                  "AND a.审批日期 IS NULL",
                  {sheetId})
                .toLongLong();
        return disagreeSheet(db(), {sheetId, step, QStringLiteral("不对"), "D2", "A1", "李审批", today});
    }
};

// E1 holds P1 on type 1 and P3 on type 2 (at once, or one after the other from 15 June); type
// 1's clerk books 4 hours of 事假 on 5 June: his type 1 line counts it, and his type 2 line,
// built or refreshed after, counts nothing of it and shows 5 June without a result of type 1.
// Each case in a fresh database.
struct TwoLinesCase
{
    const char* name;
    QDate firstEnds, secondStarts;
};
void PrintTo(const TwoLinesCase& c, std::ostream* os)
{
    *os << c.name;
}
class SheetLineDaysOfTwoLines : public SheetLineDays, public ::testing::WithParamInterface<TwoLinesCase>
{
};

TEST_P(SheetLineDaysOfTwoLines, LeaveBookedOnOneTypesSheetCountsOnceOverAllHisLines)
{
    {
        const TwoLinesCase& c = GetParam();
        memberOf(group, "E1", "P1", {2024, 1, 1}, c.firstEnds);
        memberOf(group2, "E1", "P3", c.secondStarts);

        SheetModel first = matchedSheet(group);
        SheetModel second = matchedSheet(group2);
        const int r1 = rowOf(first, "E1", "P1"), r2 = rowOf(second, "E1", "P3");
        ASSERT_GE(r1, 0);
        ASSERT_GE(r2, 0);
        ASSERT_NE(first.rows[size_t(r1)].days[4].resultId, 0);
        ASSERT_EQ(book(first, r1, 4, "01 事假", "4"), "");

        EXPECT_EQ(leaveOn(first, r1), dec(4.0));
        EXPECT_EQ(leaveOn(second, r2), dec(0.0));
        SheetModel rebuilt = buildSheet(db(), {group2, june, 0, 1}).model;
        EXPECT_EQ(rebuilt.rows[size_t(rowOf(rebuilt, "E1", "P3"))].items[size_t(rebuilt.itemIndex("01"))], dec(0.0));
        loadDayResults(db(), second);
        EXPECT_NE(second.rows[size_t(r2)].days[4].resultId, first.rows[size_t(r1)].days[4].resultId);

        // What the line booked, as its owner gives it to every reader.
        const LineBookings b1 = lineBookings(db(), group, "E1", "P1", {june, QDate(2024, 6, 30)});
        ASSERT_EQ(b1.items.size(), 1u);
        EXPECT_EQ(b1.items[0].day, QDate(2024, 6, 5));
        EXPECT_TRUE(lineBookings(db(), group2, "E1", "P3", {june, QDate(2024, 6, 30)}).items.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetLineDaysOfTwoLines,
                         ::testing::Values(TwoLinesCase{"two posts at once", {}, {2024, 1, 1}},
                                           TwoLinesCase{"a move on 15 June", {2024, 6, 14}, {2024, 6, 15}}));

// E1 holds P1 on type 1 all June and P3 on type 2 on 5 June only, and punches nowhere: type 1's
// clerk books 4 hours of 事假 on the 5th. Whichever sheet was matched first, type 2's line shows
// that day processed with type 1's leave noted, books nothing of it, and its sheet goes to
// approval without its clerk booking the absence a second time.
// Each order in a fresh database: true, type 1 booked before type 2 was matched; false, type 2
// matched first.
class SheetLineDaysInEitherOrder : public SheetLineDays, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SheetLineDaysInEitherOrder, LeaveBookedOnOneTypesSheetShowsOnTheOtherTypesDayAsProcessed)
{
    {
        const bool typeOneFirst = GetParam();
        memberOf(group, "E1", "P1", {2024, 1, 1});
        memberOf(group2, "E1", "P3", {2024, 6, 5}, {2024, 6, 5});
        SheetModel first, second;
        if (!typeOneFirst)
            second = matchedSheet(group2);
        first = matchedSheet(group);
        const int r1 = rowOf(first, "E1", "P1");
        ASSERT_GE(r1, 0);
        ASSERT_EQ(book(first, r1, 4, "01 事假", "4"), "");
        if (typeOneFirst)
            second = matchedSheet(group2);
        else
            loadDayResults(db(), second);
        const int r2 = rowOf(second, "E1", "P3");
        ASSERT_GE(r2, 0);
        const DayRecord& fifth = second.rows[size_t(r2)].days[4];
        ASSERT_NE(fifth.resultId, 0);
        EXPECT_TRUE(fifth.processed);
        EXPECT_TRUE(fifth.matchText.contains(kLeaveOnAnotherSheet + QStringLiteral("事假4小时")))
            << fifth.matchText.toStdString();
        EXPECT_EQ(leaveOn(first, r1), dec(4.0));
        EXPECT_EQ(leaveOn(second, r2), dec(0.0));
        EXPECT_EQ(submit(second), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, SheetLineDaysInEitherOrder, ::testing::Bool());

// A mover: type 1 until 14 June, type 2 from 15 June; E2 on type 1 all month. Each submission
// locks exactly the days its lines hold, and type 1's rejection releases exactly its own.
TEST_F(SheetLineDays, SubmitLocksAndRejectReleasesExactlyTheDaysTheLinesHold)
{
    memberOf(group, "E1", "P1", {2024, 1, 1}, {2024, 6, 14});
    memberOf(group2, "E1", "P3", {2024, 6, 15});
    memberOf(group, "E2", "P2", {2024, 1, 1});
    rosterOfJune("E1");
    rosterOfJune("E2");
    SheetModel first = buildSheet(db(), {group, june, 0, 1}).model;
    ASSERT_TRUE(saveSheet(db(), first, ctx(), {}).refusal.isEmpty());
    SheetModel second = buildSheet(db(), {group2, june, 0, 1}).model;
    ASSERT_TRUE(saveSheet(db(), second, ctx(), {}).refusal.isEmpty());

    ASSERT_EQ(submit(first), "");
    EXPECT_EQ(lockedDays("E1"), days(1, 14));
    EXPECT_EQ(lockedDays("E2"), days(1, 30));
    ASSERT_EQ(submit(second), "");
    EXPECT_EQ(lockedDays("E1"), days(1, 30));

    ASSERT_EQ(reject(first.sheetId).outcome, Outcome::Rejected);
    EXPECT_EQ(lockedDays("E1"), days(15, 30));
    EXPECT_EQ(lockedDays("E2"), QList<int>{});
}

// A sheet keeps the period it was made with: June submitted on the calendar month, then the
// type's cut-off day set to 25. The approver still sees 1–30 June, and the rejection releases
// those days, not 26 May – 25 June.
TEST_F(SheetLineDays, ACutOffChangedAfterSubmissionMovesNoSheet)
{
    memberOf(group, "E2", "P2", {2024, 1, 1});
    rosterOfJune("E2");
    const QString may26 = "20240526";
    roster("E2", may26, may26 + " 08:00", may26 + " 17:00");
    SheetModel m = buildSheet(db(), {group, june, 0, 1}).model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    ASSERT_EQ(submit(m), "");
    sql("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 日期 = ?", {may26}); // May's own sheet locked it
    cutOff(25);

    const auto shown = readApprovalSheet(db(), m.sheetId);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->period.start, june);
    EXPECT_EQ(shown->period.end, QDate(2024, 6, 30));
    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->model.period.end, QDate(2024, 6, 30));

    ASSERT_EQ(reject(m.sheetId).outcome, Outcome::Rejected);
    EXPECT_EQ(lockedDays("E2"), QList<int>{26}) << "May's 26th stays locked, June's are released";
}

// E1 matched for June without punches, his membership then ended on 2 June; his clerk processes
// the two days the line holds. The days after lie on no line and do not hold the sheet back; a
// day the line holds, left unprocessed, does.
TEST_F(SheetLineDays, SubmissionChecksOnlyTheDaysTheLinesHold)
{
    const qint64 e1 = memberOf(group, "E1", "P1", {2024, 1, 1});
    SheetModel m = matchedSheet(group);
    ASSERT_NE(m.rows[0].days[20].resultId, 0);
    ASSERT_EQ(endMemberships(db(), {e1}, QDate(2024, 6, 2)), QString());
    m = readSheet(db(), m.sheetId)->model;
    loadDayResults(db(), m);
    ASSERT_TRUE(m.rows[0].days[0].held && !m.rows[0].days[2].held);
    ASSERT_EQ(book(m, 0, 0, "01 事假", "8"), "");
    EXPECT_EQ(submit(m), kUnprocessedDays) << "2 June is the line's and unprocessed";
    ASSERT_EQ(book(m, 0, 1, "01 事假", "8"), "");
    EXPECT_EQ(submit(m), "");
}

// Two clerks match one person's June at once, each on his type's sheet (a second post on type
// 2): each type keeps its own result of each day, and neither sheet shows the other's.
TEST_F(SheetLineDays, TwoClerksMatchingOnePersonOnTwoTypesKeepEachTypesResults)
{
    memberOf(group, "E1", "P1", {2024, 1, 1});
    memberOf(group2, "E1", "P3", {2024, 1, 1});
    SheetModel first = buildSheet(db(), {group, june, 0, 1}).model;
    SheetModel second = buildSheet(db(), {group2, june, 0, 1}).model;
    QString failure;
    int stored = 0;
    auto other = otherClerk(
        [&](Db& on) { stored = runMatching(on, second, MatchScope::All, {}, today); }, failure);
    const int mine = runMatching(db(), first, MatchScope::All, {}, today);
    other.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(mine, 30);
    EXPECT_EQ(stored, 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 考勤ID = ?", {group}), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 考勤ID = ?", {group2}), 30);
    loadDayResults(db(), second);
    for (int d = 0; d < 30; ++d)
        EXPECT_NE(second.rows[0].days[size_t(d)].resultId, first.rows[0].days[size_t(d)].resultId) << d;
}

// E1 holds P1 (rostered 1–15 June) and P3 (regular day shift) on type 1 all June, 4 hours of
// 事假 on the 3rd, 12th and 24th: P1's line keeps the days it schedules, P3's the others, as built
// and as read back from the stored sheet; refreshing one line counts its own days alone.
TEST_F(SheetLineDays, AStoredSheetKeepsEachDayOfAPersonOnOneOfHisLines)
{
    memberOf(group, "E1", "P1", {2024, 1, 1}, {}, false);
    memberOf(group, "E1", "P3", {2024, 1, 1});
    for (int d = 1; d <= 15; ++d) {
        const QString k = QDate(2024, 6, d).toString("yyyyMMdd");
        roster("E1", k, k + " 08:00", k + " 17:00");
    }
    for (const int d : {3, 12, 24})
        dayItem(result("E1", QDate(2024, 6, d)), "01", 4);
    SheetModel built = buildSheet(db(), {group, june, 0, 1}).model;
    ASSERT_EQ(built.rowCount(), 2);
    const size_t leave = size_t(built.itemIndex("01"));
    const int p1 = rowOf(built, "E1", "P1"), p3 = rowOf(built, "E1", "P3");
    ASSERT_EQ(built.rows[size_t(p1)].items[leave], dec(8.0));
    ASSERT_EQ(built.rows[size_t(p3)].items[leave], dec(4.0));
    ASSERT_TRUE(saveSheet(db(), built, ctx(), {}).refusal.isEmpty());

    SheetModel read = readSheet(db(), built.sheetId)->model;
    for (size_t d = 0; d < 30; ++d)
        EXPECT_NE(read.rows[0].days[d].held, read.rows[1].days[d].held) << "day " << d + 1 << " on one line";
    for (const int r : {p3, p1}) {
        refreshRowTotals(db(), read, r);
        EXPECT_EQ(read.rows[size_t(r)].items[leave], built.rows[size_t(r)].items[leave]) << "line " << r;
    }
}

// A membership ended the day before its start (a post move dated on or before it) holds no day:
// the period's sheet has no line for it, though its start and end both fall in the period.
TEST_F(SheetLineDays, AMembershipEndedBeforeItsStartHasNoLineOnTheSheet)
{
    const qint64 e1 = memberOf(group, "E1", "P1", {2024, 6, 20});
    memberOf(group, "E2", "P2", {2024, 1, 1});
    ASSERT_EQ(endMemberships(db(), {e1}, QDate(2024, 6, 19)), QString());

    const SheetModel m = buildSheet(db(), {group, june, 0, 1}).model;
    EXPECT_EQ(rowOf(m, "E1", "P1"), -1);
    EXPECT_NE(rowOf(m, "E2", "P2"), -1);
}

// The record of a saved line's employee is deleted: the line still shows, for the clerk who
// reads the sheet and for the approver.
TEST_F(SheetLineDays, ASavedLineWhoseRecordIsGoneStillShows)
{
    memberOf(group, "E1", "P1", {2024, 1, 1});
    memberOf(group, "E2", "P2", {2024, 1, 1});
    SheetModel m = buildSheet(db(), {group, june, 0, 1}).model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    sql("DELETE FROM 员工档案 WHERE 工号 = 'E2'");

    QStringList clerkSees, approverSees;
    const auto read = readSheet(db(), m.sheetId);
    ASSERT_TRUE(read);
    for (const SheetRow& r : read->model.rows)
        clerkSees << r.staffNo;
    for (const ApprovalRow& r : approvalRows(db(), m.sheetNumber))
        approverSees << r.staffNo;
    EXPECT_EQ(clerkSees, (QStringList{"E1", "E2"}));
    EXPECT_EQ(approverSees, (QStringList{"E1", "E2"}));
}

// A database from before day results were kept per type: each result goes to the type whose
// membership held its employee on its day (a mover: type 1 until 14 June, type 2 after), and
// each stored sheet keeps the cut-off day its type has then.
TEST(SheetLineDaysUpgrade, OlderResultsGoToTheTypeThatHeldTheirDayAndSheetsKeepTheirPeriod)
{
    const ConnectionTarget target = createEmptyDatabase();
    qint64 t1 = 0, t2 = 0;
    try {
        Db old(QStringLiteral("older_database"));
        old.open(target);
        // The older version's rows are written as it wrote them, around today's owners, whose
        // rules would never leave them so: they are what the upgrade is tested on.
        applySchema(old, schemaFilesWithout({QStringLiteral("16_6_days_booked_by_sheet"),
                                             QStringLiteral("16_7_"), // they read what 16_6 adds
                                             QStringLiteral("16_8_")}));
        const auto type = [&](const char* code, int cutOff) {
            return old.insertReturningId("INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, "
                                         "考勤截止日期) VALUES (?, '考勤', 'D1', ?)",
                                         {code, cutOff}, "考勤ID");
        };
        t1 = type("T1", 25);
        t2 = type("T2", 0);
        old.exec("INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期, 终止日期) VALUES "
                 "(?, 'D1', 'P1', 'E1', ?, ?)",
                 {t1, QDate(2024, 1, 1), QDate(2024, 6, 14)});
        old.exec("INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期) VALUES "
                 "(?, 'D1', 'P3', 'E1', ?)",
                 {t2, QDate(2024, 6, 15)});
        for (const int d : {5, 20})
            old.exec("INSERT INTO 考勤机数据匹配信息 (工号, 考勤日期) VALUES ('E1', ?)", {QDate(2024, 6, d)});
        old.exec("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 流水号, 按小时) VALUES ('00000001', ?, "
                 "'202406', 1, 0)",
                 {t1});
        old.close();
    } catch (const DbError& e) {
        FAIL() << qPrintable(e.description() + " / " + e.detail());
    }
    Db db(QStringLiteral("upgraded_database"));
    ASSERT_NO_FATAL_FAILURE(upgradeDatabase(db, target));
    EXPECT_EQ(db.scalar("SELECT 考勤ID FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 5)}).toLongLong(), t1);
    EXPECT_EQ(db.scalar("SELECT 考勤ID FROM 考勤机数据匹配信息 WHERE 考勤日期 = ?", {QDate(2024, 6, 20)}).toLongLong(), t2);
    // By SQL, as the older version changed it: no month keeps the day it had, so only what the sheet
    // stored can give its days.
    db.exec("UPDATE 考勤部门设置 SET 考勤截止日期 = 0");
    const auto sheet = storedSheet(db, db.scalar("SELECT 考勤表ID FROM 考勤表").toLongLong());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->period, (DayRange{QDate(2024, 5, 26), QDate(2024, 6, 25)}));
    db.close();
    dropEmptyDatabase(target);
}

} // namespace qt_test
