// Two approvers holding one post act on the same request at the same moment, each on his own
// connection: every step is decided once, and never closed without its successor.

#include "FlowFixture.h"

#include "core/LoginContext.h"

#include <atomic>
#include <thread>

using namespace qt_test;
using q::approval::Outcome;

namespace {

// Runs the approval engine from two threads against the same requests, each thread on its own
// connection, and then judges the stored result. A test prepares its rows first, hands the racing
// calls to twoApprovers, and checks counts and trails after that has returned.
class ApprovalConcurrency : public FlowTest
{
protected:
    static constexpr int kRequests = 30;

    // Runs `work(db, engine)` on the test's connection and at the same time on a second one,
    // both as the holder of A1; collects failures.
    template <typename Work> void twoApprovers(Work work, QString& failure)
    {
        // Read on the test's thread and captured by value, so the second thread does not touch the
        // login state.
        const q::ConnectionTarget target = q::login().MainTarget;
        std::atomic<bool> ready{false}, go{false};
        std::thread other([&, target] {
            try {
                q::Db second(QStringLiteral("second_approver"));
                second.open(target);
                q::approval::AgreeingAsker a;
                q::approval::ApprovalStepEngine e(second, specOf(FlowKind::Hire), operatorIn("A1"), a, now);
                // Set after the connection is open and the engine built, so neither thread gets a
                // head start from the other's setup.
                ready = true;
                while (!go)
                    std::this_thread::yield();
                // The index tells the callers apart: 1 on this thread, 0 on the test's own. The
                // agree/disagree test picks its answer by it.
                work(1, e);
            } catch (const q::DbError& e) {
                failure = e.description() + " / " + e.detail();
            }
        });
        try {
            q::approval::AgreeingAsker a;
            q::approval::ApprovalStepEngine e(db(), specOf(FlowKind::Hire), operatorIn("A1"), a, now);
            while (!ready && failure.isEmpty())
                std::this_thread::yield();
            go = true;
            work(0, e);
        } catch (const q::DbError& e) {
            failure = e.description() + " / " + e.detail();
        }
        // The thread holds references to locals of this call, so it must end before they do. The
        // join also makes the counters final for the checks that follow.
        other.join();
    }

    // The path has two steps, so agreeing at A1 has to open a successor at A2, while disagreeing
    // must not.
    std::vector<QVariant> submittedRequests()
    {
        pathStep(FlowKind::Hire, 1, "A1");
        pathStep(FlowKind::Hire, 2, "A2");
        std::vector<QVariant> keys;
        for (int i = 0; i < kRequests; ++i) {
            keys.push_back(request(FlowKind::Hire));
            EXPECT_EQ(submit(FlowKind::Hire, keys.back()).outcome, Outcome::Submitted);
        }
        return keys;
    }
};

TEST_F(ApprovalConcurrency, TwoApproversAgreeingAtOnceDecideEachStepOnce)
{
    const auto keys = submittedRequests();
    std::vector<q::approval::StepRef> steps;
    // The references are collected before the race, so both threads hold one for the same open
    // step, even after one of them has decided it.
    for (const QVariant& k : keys)
        steps.push_back(stepOf(FlowKind::Hire, k, "A1"));
    std::atomic<int> done{0}, refused{0};
    QString failure;
    twoApprovers(
        [&](int, q::approval::ApprovalStepEngine& e) {
            for (const auto& s : steps) {
                const auto r = e.decide(s, true, QStringLiteral("同意"));
                if (r.done())
                    ++done;
                else if (r.message == q::approval::kAlreadyDecided)
                    ++refused;
            }
        },
        failure);
    EXPECT_EQ(failure, QString());
    // Two threads over 30 steps make 60 calls: 30 decide and 30 are told the step is already
    // decided.
    EXPECT_EQ(done, kRequests);
    EXPECT_EQ(refused, kRequests);
    for (const QVariant& k : keys)
        EXPECT_EQ(trail(FlowKind::Hire, k), "1/A1/+,2/A2/o");
}

TEST_F(ApprovalConcurrency, AgreeingAndDisagreeingAtOnceGiveOneOutcome)
{
    const auto keys = submittedRequests();
    std::vector<q::approval::StepRef> steps;
    for (const QVariant& k : keys)
        steps.push_back(stepOf(FlowKind::Hire, k, "A1"));
    std::atomic<int> done{0};
    QString failure;
    twoApprovers(
        [&](int who, q::approval::ApprovalStepEngine& e) {
            // The test's thread agrees and the second disagrees, on the same step.
            for (const auto& s : steps)
                if (e.decide(s, who == 0, QStringLiteral("意见")).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    for (const QVariant& k : keys) {
        const QString t = trail(FlowKind::Hire, k), s = state(FlowKind::Hire, k);
        // Either answer may win, but trail and state must match: a rejected request with step 2
        // open fails here.
        EXPECT_TRUE((t == "1/A1/+,2/A2/o" && s == "pending") || (t == "1/A1/-" && s == "rejected"))
            << t.toStdString() << " " << s.toStdString();
    }
}

TEST_F(ApprovalConcurrency, TwoClerksSubmittingAtOnceOpenOneFirstStep)
{
    // One step is enough, and the requests stay unsubmitted because submitting is itself the race.
    pathStep(FlowKind::Hire, 1, "A1");
    std::vector<QVariant> keys;
    for (int i = 0; i < kRequests; ++i)
        keys.push_back(request(FlowKind::Hire));
    std::atomic<int> done{0};
    QString failure;
    twoApprovers(
        [&](int, q::approval::ApprovalStepEngine& e) {
            for (const QVariant& k : keys)
                if (e.submit({k, false, {}}).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    // Of 60 submissions 30 may succeed, one for each request.
    EXPECT_EQ(done, kRequests);
    for (const QVariant& k : keys)
        EXPECT_EQ(trail(FlowKind::Hire, k), "1/A1/o");
}

} // namespace
