// The day a post move is dated on, against the day the holding it moves off began.

#include "PostMoveFixture.h"

#include "organisation/Leaving.h"
#include "payroll/paysheet/PaySheetRules.h"

using namespace q::workflow;

namespace {

const QString kDatesClerk = QStringLiteral("OP1");

class PostMoveDates : public qt_test::PostMoveTest
{
protected:
    MoveResult transfer(const QString& from, const QString& to, const QDate& day)
    {
        return makePostMove(db(), postMove(MoveKind::Transfer, QStringLiteral("E1"), from, to, day),
                            kDatesClerk);
    }
};

} // namespace

// E1 holds 101 from 1 January and moves to 201 on 10 March. A move of the 201 holding dated
// before 10 March is refused, naming the day, and writes nothing; one dated on or after it is
// made. The first holding likewise refuses a move dated before 1 January.
TEST_F(PostMoveDates, AMoveDatedBeforeTheHoldingsFirstDayIsRefused)
{
    holds("101", true);
    EXPECT_EQ(transfer("101", "201", QDate(2025, 12, 31)).refusal, movedBeforeEntryText(QDate(2026, 1, 1)));
    ASSERT_EQ(transfer("101", "201", QDate(2026, 3, 10)).refusal, QString());

    struct Case
    {
        QDate day;
        bool taken;
    } cases[] = {{QDate(2026, 3, 6), false}, {QDate(2026, 3, 9), false}, {QDate(2026, 3, 20), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const QStringList before = snapshot();
        const MoveResult r = transfer("201", "102", c.day);
        if (c.taken) {
            EXPECT_EQ(r.refusal, QString());
        } else {
            EXPECT_EQ(
                r.refusal,
                QStringLiteral("该员工自2026-03-10起在原岗位，调岗日期不能早于该日，请重新选择调岗日期！"));
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// An exit, and the exit dialog's choice of a new main post, dated before the day the employee
// entered the post are refused naming the day and write nothing: the holding would end, or be
// the main one, before it began. On the first day itself both are taken.
TEST_F(PostMoveDates, AnExitOrAMainPostChangeDatedBeforeThePostsFirstDayIsRefused)
{
    holds("101", true);
    ASSERT_EQ(transfer("101", "201", QDate(2026, 3, 10)).refusal, QString());
    const qint64 partTime = holds("102", false, false);
    const QStringList before = snapshot();
    EXPECT_EQ(
        changeMainPostOnExit(db(), {"E1", partTime, seenNow(), QDate(2025, 12, 31), true, true}).refusal,
        QStringLiteral("该员工自2026-01-01起在所选岗位，主要岗位调整日期不能早于该日，请重新选择日期！"));
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(changeMainPostOnExit(db(), {"E1", partTime, seenNow(), QDate(2026, 3, 10), true, true}).refusal,
              QString());
    const QStringList beforeExit = snapshot();
    EXPECT_EQ(leavePost(db(), {"E1", "201", seenNow(), QDate(2026, 3, 9), "调走", true}, kDatesClerk),
              QStringLiteral("该员工自2026-03-10起在该岗位，离岗日期不能早于该日，请重新选择离岗日期！"));
    EXPECT_EQ(snapshot(), beforeExit);
    EXPECT_EQ(leavePost(db(), {"E1", "201", seenNow(), QDate(2026, 3, 10), "调走", true}, kDatesClerk),
              QString());
}

// E1 holds 101 from 1 January and is moved to 201 on 1 July, his July paid on 101 and his pay on
// 201 from August; then his leaving is dated 20 June. He leaves from 101: its holding ends on his
// leaving day and holds it, the 201 holding the move would have begun after it is gone with its
// attendance and pay memberships and standards, and the 101 membership the move ended is open
// again, for the pay settings to stop among the departed as any leaver's.
TEST_F(PostMoveDates, ALeavingBeforeAMoveEnteredAheadEndsTheOldPostAndRemovesWhatTheMoveBegan)
{
    q::payroll::offerPayMembershipsToLeaving(); // as the program does at start
    holds("101", true);
    ASSERT_EQ(transfer("101", "201", QDate(2026, 7, 1)).refusal, QString());
    {
        q::Transaction t(db());
        ASSERT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2026, 6, 20), {}, {}}),
                  QString());
        t.commit();
    }
    EXPECT_EQ(holdingRows(), QStringList{"101 E1 主 2026-01-01 2026-06-20 -"});
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "101", QDate(2026, 6, 21), "E2"));
    EXPECT_EQ(q::organisation::holdingFrom(db(), "101", QDate(2026, 6, 20), "E2")->staffNo, "E1");
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "201", QDate(2026, 6, 1), "E2"));
    EXPECT_EQ(payRows(), QStringList{"T1 D1 101 101 主要岗位 2026-01-01 - -"});
    EXPECT_EQ(standardRows(),
              (QStringList{"101 P1 202601 2026-01-01 -", "101 P0 202501 2025-01-01 2025-12-31"}));
    EXPECT_EQ(attendanceRows().size(), 1);
}

// A pay sheet of August already holds his pay on 201 when the leaving is dated 20 June: the
// leaving is refused, naming the sheet, and writes nothing.
TEST_F(PostMoveDates, ALeavingBeforeAMembershipAPaySheetHoldsIsRefused)
{
    q::payroll::offerPayMembershipsToLeaving(); // as the program does at start
    standardAmount = q::Money::whole(5000);
    holds("101", true);
    ASSERT_EQ(transfer("101", "201", QDate(2026, 7, 1)).refusal, QString());
    q::payroll::paysheet::PaySheet sheet = q::payroll::paysheet::buildPaySheet(db(), {"T1", "202608", 1});
    const q::payroll::paysheet::SaveResult saved = q::payroll::paysheet::savePaySheet(
        db(), sheet, {q::payroll::paysheet::SaveMode::AddNew, {}, {}, {}, {}});
    ASSERT_EQ(saved.refusal, QString());
    const QStringList before = snapshot();
    {
        q::Transaction t(db());
        EXPECT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2026, 6, 20), {}, {}}),
                  q::payroll::leavingBeforePaidMembershipText(saved.number, "E1", QDate(2026, 8, 1)));
    }
    EXPECT_EQ(snapshot(), before);
}
