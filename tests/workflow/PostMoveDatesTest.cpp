// The day a post move is dated on, against the day the holding it moves off began.

#include "PostMoveFixture.h"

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
