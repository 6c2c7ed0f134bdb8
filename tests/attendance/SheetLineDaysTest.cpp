// The days a sheet line holds and what was booked on them: an employee on the sheets of two
// attendance types (two posts at once, or a move from one type to the other) has each day's
// result and items on the sheet that booked them, counted there once; a submission checks,
// locks and a rejection releases exactly the days the lines hold, in the period the sheet was
// made with.

#include "ApprovalFixture.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/setup/SheetDays.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::att;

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
        sql("DELETE FROM 考勤表详细");
        sql("DELETE FROM 考勤表");
        sql("DELETE FROM 员工考勤部门设置");
        group2 = type("T2", "D1");
        clerk(group2, "P0");
        catPost("P3", "D1", "C1", "E1");
        saveDayShift(db(), {QTime(8, 0), QTime(17, 0)});
        for (const qint64 g : {group, group2})
            sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D2', 'A1')", {g});
    }
    // A regular day-shift membership of a type.
    void memberOf(qint64 typeId, const QString& staff, const QString& post, const QDate& from,
                  const QDate& ended = {})
    {
        sql("INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期, 终止日期, 常日班) "
            "VALUES (?, 'D1', ?, ?, ?, ?, 1)",
            {typeId, post, staff, from, ended.isValid() ? QVariant(ended) : QVariant()});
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
TEST_F(SheetLineDays, LeaveBookedOnOneTypesSheetCountsOnceOverAllHisLines)
{
    struct Case
    {
        const char* name;
        QDate firstEnds, secondStarts;
    };
    const std::vector<Case> cases{{"two posts at once", {}, {2024, 1, 1}},
                                  {"a move on 15 June", {2024, 6, 14}, {2024, 6, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM 考勤机数据匹配信息详细");
        sql("DELETE FROM 考勤机数据匹配信息");
        sql("DELETE FROM 考勤表详细");
        sql("DELETE FROM 考勤记录");
        sql("DELETE FROM 考勤表");
        sql("DELETE FROM 员工考勤部门设置");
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
    memberOf(group, "E1", "P1", {2024, 1, 1});
    SheetModel m = matchedSheet(group);
    ASSERT_NE(m.rows[0].days[20].resultId, 0);
    sql("UPDATE 员工考勤部门设置 SET 终止日期 = ? WHERE 员工编号 = 'E1'", {QDate(2024, 6, 2)});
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
    std::thread other = otherClerk(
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

} // namespace qt_test
