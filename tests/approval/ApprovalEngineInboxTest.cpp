// The approver's inbox, the trail of a request and the batch approval that a window's timer
// drives one request at a time.

#include "FlowFixture.h"

using namespace qt_test;
using q::approval::Outcome;

namespace {

// These tests drive the hire flow along a two-step path, post A1 and then post A2, and read the
// result back through the approver's inbox, the request's trail and the batch approval. Each test
// submits requests through submitted() and then decides or hands back steps with an engine made
// for one post. The next post's step has to be looked up after the earlier decision, because that
// decision is what opens it.
class ApprovalInbox : public FlowTest
{
protected:
    const FlowKind hire = FlowKind::Hire;
    const q::approval::ApprovalFlowSpec hiring = q::approval::hireFlow();

    void SetUp() override
    {
        FlowTest::SetUp();
        pathStep(hire, 1, "A1");
        pathStep(hire, 2, "A2");
    }
    // The check inside is an EXPECT because ASSERT macros need a function returning void; a
    // refused submission is reported, yet the test still continues with the key.
    QVariant submitted()
    {
        const QVariant key = request(hire);
        EXPECT_EQ(submit(hire, key).outcome, Outcome::Submitted);
        return key;
    }
    // Each entry reads key:step:texts, with the texts joined by slashes, so an empty last text
    // leaves a trailing slash. The department is fixed to D2, and a test for another one must call
    // the loader directly.
    QStringList inboxOf(const QString& post)
    {
        QStringList out;
        for (const auto& r : q::approval::LoadApprovalInbox(db(), hiring, "D2", post))
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.requestKey.toString())
                       .arg(r.stepNumber)
                       .arg(r.texts.join('/'));
        return out;
    }
};

TEST_F(ApprovalInbox, TheInboxHoldsTheOpenStepsOfTheDepartmentAndPostOnly)
{
    // All four requests start at A1 and then part ways: one stays, one moves to step 2, one is
    // handed back and one is rejected. A1 must keep the first alone, and A2 the second alone.
    const QVariant waiting = submitted(), moved = submitted(), returned = submitted(), rejected = submitted();
    engine(hire, "A1").decide(stepOf(hire, moved, "A1"), true, {});
    engine(hire, "A1").handBack(stepOf(hire, returned, "A1"), QStringLiteral("缺照片"));
    engine(hire, "A1").decide(stepOf(hire, rejected, "A1"), false, QStringLiteral("不合适"));

    const QString name = value("SELECT 姓名 FROM 员工档案Temp WHERE ID = ?", {waiting}).toString();
    const QString no = value("SELECT 工号 FROM 员工档案Temp WHERE ID = ?", {waiting}).toString();
    EXPECT_EQ(inboxOf("A1"), QStringList{QStringLiteral("%1:1:%2/%3/D1/").arg(waiting.toString(), no, name)});
    ASSERT_EQ(inboxOf("A2").size(), 1);
    EXPECT_TRUE(inboxOf("A2").front().startsWith(moved.toString() + ":2:"));
    EXPECT_TRUE(
        q::approval::LoadApprovalInbox(db(), hiring, "D1", "A1").empty()); // post of another department
}

TEST_F(ApprovalInbox, TheTrailNamesDeciderOrHolderAndShowsAReturnWithItsReason)
{
    // E9 is made the holder of A2 so that the open second row has a name to show. The first row is
    // decided and shows its decider instead.
    employee("E9", "A2");
    period("A2", "E9", true, QDate(2020, 1, 1));
    const QVariant key = submitted();
    engine(hire, "A1").decide(stepOf(hire, key, "A1"), true, QStringLiteral("可以"));
    engine(hire, "A2").handBack(stepOf(hire, key, "A2"), QStringLiteral("补学历"));

    const auto rows = q::approval::ShowApprovalTrail(db(), hiring, key);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].approver, "审批人A1");
    EXPECT_EQ(rows[0].date, "2026-03-09");
    EXPECT_EQ(rows[0].result, q::approval::kResultAgreed);
    EXPECT_EQ(rows[0].shownOpinion(), "可以");
    EXPECT_EQ(rows[1].approver, "员工E9"); // the holder of the waiting post
    EXPECT_TRUE(rows[1].open());
    EXPECT_EQ(rows[1].result, q::approval::kResultReturnedPersonnel);
    EXPECT_EQ(rows[1].shownOpinion(), "补学历");

    // Resubmitted: open again for the same approver, the reason kept.
    EXPECT_EQ(submit(hire, key).outcome, Outcome::Resubmitted);
    const auto again = q::approval::ShowApprovalTrail(db(), hiring, key);
    EXPECT_EQ(again[1].result, QString());
    EXPECT_EQ(again[1].reason, "补学历");
}

// A step waiting on a post names its holder today: one whose leaving is dated ahead until his
// day, not one who left before today nor one who enters the post ahead.
TEST_F(ApprovalInbox, AnOpenStepNamesThePostsHolderToday)
{
    const QDate today = QDate::currentDate();
    // The dates are counted from the real current day because the trail is loaded without passing
    // a day; fixed dates would drift to the other side of today as time passes.
    const struct
    {
        const char* post;
        const char* staff;
        QDate entered, leaving;
        const char* named;
    } cases[] = {
        {"B1", "E7", QDate(2020, 1, 1), today.addDays(30), "员工E7"},
        {"B2", "E8", QDate(2020, 1, 1), today.addDays(-1), ""},
        {"B3", "E9", today.addDays(7), {}, ""},
    };
    const auto f = flowOf(hire);
    for (const auto& c : cases) {
        post(c.post, "D2");
        employee(c.staff, c.post);
        period(c.post, c.staff, true, c.entered);
        // B3 has an invalid leaving date, so no end is recorded and its entry seven days ahead is
        // the sole reason for the empty name.
        if (c.leaving.isValid())
            q::organisation::endHoldingsOnLeaving(db(), c.staff, c.leaving);
        // Step 2 is pointed at this case's post before the request is submitted, so A1's agreement
        // opens the second step there.
        sql(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 2").arg(f.pathTable, f.pathPost, f.pathNumber),
            {c.post});
        const QVariant key = submitted();
        engine(hire, "A1").decide(stepOf(hire, key, "A1"), true, {});
        const auto rows = q::approval::ShowApprovalTrail(db(), hiring, key);
        // The size is asserted because rows[1] is read next.
        ASSERT_EQ(rows.size(), 2u) << c.post;
        EXPECT_EQ(rows[1].approver, c.named) << c.post;
    }
}

TEST_F(ApprovalInbox, AStepOfAnUnknownDepartmentIsShownOnlyWithOuterJoins)
{
    const QVariant key = submitted();
    // The step now carries a department code without a match: the default load drops the row,
    // while passing true keeps it.
    sql("UPDATE 员工录用审批 SET 部门 = 'DX' WHERE TempID = ?", {key});
    EXPECT_TRUE(q::approval::ShowApprovalTrail(db(), hiring, key).empty());
    EXPECT_EQ(q::approval::ShowApprovalTrail(db(), hiring, key, true).size(), 1u);
}

TEST_F(ApprovalInbox, BatchApprovalDecidesOneRequestPerCallUntilCancelled)
{
    const QVariant atA2 = submitted(), atA1 = submitted(), third = submitted();
    engine(hire, "A1").decide(stepOf(hire, atA2, "A1"), true, {});

    auto e = engine(hire, "A2");
    q::approval::BatchApproval batch(e, {atA2, atA1, third});
    EXPECT_EQ(batch.approveNext().outcome, Outcome::Approved);         // its last step
    EXPECT_EQ(batch.approveNext().message, q::approval::kNotYourStep); // waits at A1
    batch.cancel();
    EXPECT_TRUE(batch.atEnd());
    // A refused request counts as done but not as approved: the first call approves and the second
    // is refused, giving 2 done and 1 approved, with the third never reached.
    EXPECT_EQ(batch.done(), 2);
    EXPECT_EQ(batch.approved(), 1);
    EXPECT_EQ(batch.finishedMessage(), q::approval::kBatchDone);
    EXPECT_EQ(state(hire, atA2), "approved");
    EXPECT_EQ(value("SELECT 审批意见 FROM 员工录用审批 WHERE TempID = ? AND 序号 = 2", {atA2}).toString(),
              "同意");
    EXPECT_EQ(trail(hire, third), "1/A1/o"); // untouched after the cancel

    // An empty list is at its end from the start and has its own closing message.
    q::approval::BatchApproval nothing(e, {});
    EXPECT_TRUE(nothing.atEnd());
    EXPECT_EQ(nothing.finishedMessage(), q::approval::kBatchNothingTicked);
}

} // namespace
