// Two approvers holding one post act on the same request at the same moment, each on his own
// connection: every step is decided once, and never closed without its successor.

#include "Categories.h"
#include "FlowFixture.h"

#include "approval/ContractCirculation.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "core/LoginContext.h"
#include "organisation/Contracts.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

#include <random>

#include <atomic>
#include <thread>

using namespace qt_test;
using q::approval::Outcome;

namespace {

// Fixture for races between two connections. The tests below prepare requests on the test's own
// connection, let both sides work through the same list, and then compare two things: how many
// calls reported success across both sides, and what trail each request was left with. Either
// check alone could miss a decision that was reported but not stored, or stored twice.
class ApprovalConcurrency : public FlowTest
{
protected:
    // The race is repeated over 30 requests because a single pair of calls may not overlap. Both
    // sides try every request, so 60 attempts should give 30 successes.
    static constexpr int kRequests = 30;

    // Runs `work(who, engine)` on the test's connection (who 0) and at the same time on a
    // second one (who 1), both as the holder of A1 in the hire flow; collects failures.
    template <typename Work> void twoApprovers(Work work, QString& failure)
    {
        // Each side builds its own asker and engine on the connection it is handed. Whatever
        // `work` captures is shared by both sides, so the tests count in atomics and only read the
        // key and step lists.
        twoConnections(
            [&](int who, q::Db& db) {
                q::approval::AgreeingAsker a;
                q::approval::ApprovalStepEngine e(db, flowOf(FlowKind::Hire), operatorIn("A1"), a, now);
                work(who, e);
            },
            failure);
    }

    std::vector<QVariant> submittedRequests()
    {
        // The path has to exist before the loop submits, since a request without a path is
        // refused. Each request then starts with A1's step open and A2 still to come.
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
    // The steps are read once, before the race, so both sides hold the same references. The slower
    // side therefore decides with a reference taken while the step was still open.
    for (const QVariant& k : keys)
        steps.push_back(stepOf(FlowKind::Hire, k, "A1"));
    std::atomic<int> done{0}, refused{0};
    QString failure;
    twoApprovers(
        [&](int, q::approval::ApprovalStepEngine& e) {
            for (const auto& s : steps) {
                // Both sides walk the list in the same order, to meet on the same step. A result
                // that is neither done nor kAlreadyDecided is counted nowhere, so it shows up as a
                // total below 30.
                const auto r = e.decide(s, true, QStringLiteral("同意"));
                if (r.done())
                    ++done;
                else if (r.message == q::approval::kAlreadyDecided)
                    ++refused;
            }
        },
        failure);
    EXPECT_EQ(failure, QString());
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
            // Side 0 agrees and side 1 disagrees on the same step, so who wins may differ from
            // request to request.
            for (const auto& s : steps)
                if (e.decide(s, who == 0, QStringLiteral("意见")).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    for (const QVariant& k : keys) {
        const QString t = trail(FlowKind::Hire, k), s = state(FlowKind::Hire, k);
        // Trail and state are checked as a pair. A mixture such as a disagreed step 1 with an open
        // step 2, or an agreed trail on a rejected request, matches neither half.
        EXPECT_TRUE((t == "1/A1/+,2/A2/o" && s == "pending") || (t == "1/A1/-" && s == "rejected"))
            << t.toStdString() << " " << s.toStdString();
    }
}

TEST_F(ApprovalConcurrency, TwoClerksSubmittingAtOnceOpenOneFirstStep)
{
    pathStep(FlowKind::Hire, 1, "A1");
    std::vector<QVariant> keys;
    for (int i = 0; i < kRequests; ++i)
        keys.push_back(request(FlowKind::Hire));
    std::atomic<int> done{0};
    QString failure;
    twoApprovers(
        [&](int, q::approval::ApprovalStepEngine& e) {
            // Here the requests are still unsubmitted when the race starts. If both submissions
            // went through, the trail would hold two open first steps instead of the single
            // "1/A1/o".
            for (const QVariant& k : keys)
                if (e.submit({k, false, {}}).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    for (const QVariant& k : keys)
        EXPECT_EQ(trail(FlowKind::Hire, k), "1/A1/o");
}

TEST_F(ApprovalConcurrency, TwoContractApproversAgreeingAtOnceDecideEachContractOnce)
{
    qt_test::addCategory(db(), "C01", "正式工");
    sql("INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转) VALUES ('P1', '路径', "
        "?)",
        {false});
    // This row ties category C01 to path P1; the contracts below are submitted under that
    // category's name, 正式工.
    sql("INSERT INTO 员工合同信息审批路径对应员工类别 (审批路径代号, 员工类别代号) VALUES ('P1', 'C01')");
    sql("INSERT INTO 员工合同信息审批路径 (审批路径代号, 审批环节序号, 部门代号, 岗位代号) VALUES ('P1', 1, "
        "'D2', "
        "'A1'), ('P1', 2, 'D2', 'A2')");
    std::vector<qint64> contracts;
    for (int i = 0; i < kRequests; ++i) {
        contracts.push_back(q::organisation::insertContract(db(), QStringLiteral("HT%1").arg(i),
                                                            QStringLiteral("E%1").arg(i), {}, "E0"));
        ASSERT_EQ(q::approval::ContractCirculation(db(), operatorIn("K1"), asker, now)
                      .submit(contracts.back(), "正式工")
                      .outcome,
                  Outcome::Submitted);
    }
    std::atomic<int> done{0};
    QString failure;
    twoConnections(
        [&](int, q::Db& db) {
            q::approval::AgreeingAsker a;
            q::approval::ContractCirculation c(db, operatorIn("A1"), a, now);
            // Unlike the tests above, approve is given the contract's id and not a step read
            // beforehand.
            for (const qint64 id : contracts)
                if (c.approve(id, QStringLiteral("同意")).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同审批情况 WHERE 环节序号 = 2"), kRequests);
    // With 30 rows at step 2, a total of 60 leaves exactly 30 for the first step, so a duplicate
    // at either step breaks one of the two counts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同审批情况"), 2 * kRequests);
}

// An approver agrees while a clerk deletes the request's whole path (both its steps, in one
// transaction, through the path editor's own rules). Either the agreement comes first and the
// request goes on to A2, or the path is gone first and the agreement is refused with the step
// left open: never is the request approved with its next approver unasked.
class PathDeletionRace : public ApprovalConcurrency, public ::testing::WithParamInterface<FlowKind>
{
protected:
    static constexpr int kRounds = 200;

    // The path's two steps A1, A2, written by the flow's path editor; their IDs.
    std::vector<qint64> writePath(FlowKind k)
    {
        std::vector<qint64> ids;
        for (const char* post : {"A1", "A2"}) {
            // The two editors take different arguments: the sheets' one wants code and name in one
            // text and hangs the path on 1, the chain editor wants bare codes and hangs it on
            // category C1.
            if (isSheet(k)) {
                const auto r = q::attendance::addApprovalStep(db(), 1, QStringLiteral("D2 审核部"),
                                                      QString::fromLatin1(post) + QStringLiteral(" 岗位"));
                EXPECT_EQ(r.refusal, QString());
                ids.push_back(r.id);
            } else {
                const auto r = q::approval::appendChainStep(db(), q::workflow::kHiringSteps, QStringLiteral("C1"), QStringLiteral("D2"),
                                                  QString::fromLatin1(post), now.date());
                EXPECT_EQ(r.refusal, QString());
                ids.push_back(r.id);
            }
        }
        return ids;
    }

    // Works only on the connection passed in, because it runs on the second side while the first
    // is using the fixture's db().
    static void deletePath(q::Db& db, FlowKind k, const std::vector<qint64>& ids)
    {
        q::Transaction t(db);
        for (const qint64 id : ids) {
            if (isSheet(k)) {
                EXPECT_EQ(q::attendance::deleteApprovalStep(db, 1, q::attendance::stampApprovalStep(db, id)).refusal, QString());
            } else {
                const auto r = q::approval::deleteChainStep(db, q::workflow::kHiringSteps, QStringLiteral("C1"),
                                                  q::approval::stampChainStep(db, q::workflow::kHiringSteps, id));
                EXPECT_EQ(r.refusal, QString());
            }
        }
        t.commit();
    }
};

TEST_P(PathDeletionRace, AnAgreementRacingThePathsDeletionIsRoutedOrRefusedNeverApproved)
{
    const FlowKind k = GetParam();
    const auto flow = flowOf(k);
    // The two counters pass each round back and forth. Side 0 writes pathIds before storing
    // `prepared`, and rewrites it only after `deleted` has reached that round, so the plain vector
    // needs no lock. The tallies and `wrong` are touched by side 0 alone.
    std::atomic<int> prepared{0}, deleted{0};
    std::vector<qint64> pathIds;
    int routed = 0, refused = 0;
    QStringList wrong;
    QString failure;
    std::mt19937 jitter(53);
    twoConnections(
        [&](int who, q::Db& db) {
            for (int round = 1; round <= kRounds; ++round) {
                if (who == 1) {
                    while (prepared < round)
                        std::this_thread::yield();
                    // kRounds + 1 is the stop signal: 201 ends any wait for rounds 1 to 200, and
                    // no ordinary round stores it.
                    if (prepared > kRounds)
                        return;
                    try {
                        deletePath(db, k, pathIds);
                    } catch (...) {
                        deleted = kRounds + 1; // the other side stops waiting
                        throw;
                    }
                    deleted = round;
                    continue;
                }
                // Runs at the end of every round but acts only while an exception unwinds. Without
                // it side 1 would spin forever on a round that never comes.
                struct StopOtherOnThrow
                {
                    std::atomic<int>& prepared;
                    ~StopOtherOnThrow()
                    {
                        if (std::uncaught_exceptions() > 0)
                            prepared = kRounds + 1;
                    }
                } stop{prepared};
                pathIds = writePath(k);
                const QVariant key = request(k);
                if (submit(k, key).outcome != Outcome::Submitted) {
                    wrong << QStringLiteral("%1: not submitted").arg(round);
                    // A plain return does not trigger the guard above, so the stop signal is set
                    // by hand.
                    prepared = kRounds + 1;
                    return;
                }
                const auto step = stepOf(k, key, "A1");
                q::approval::AgreeingAsker a;
                q::approval::ApprovalStepEngine e(db, flow, operatorIn("A1"), a, now);
                // Yields 0 to 39 times before agreeing, so that the agreement lands at varying
                // points around the deletion. The fixed seed repeats the same waits in each run.
                const int wait = static_cast<int>(jitter() % 40);
                prepared = round;
                for (int i = 0; i < wait; ++i)
                    std::this_thread::yield();
                const auto r = e.decide(step, true, QStringLiteral("同意"));
                // The trail is read only once both sides have finished the round; the next round's
                // path must not be written while this one is still being deleted.
                while (deleted < round)
                    std::this_thread::yield();
                const QString t = trail(k, key), st = state(k, key);
                if (r.outcome == Outcome::Routed && t == "1/A1/+,2/A2/o" && st == "pending")
                    ++routed;
                else if (r.message == q::approval::kPathLost && t == "1/A1/o" && st == "pending")
                    ++refused;
                else
                    wrong << QStringLiteral("%1: %2 %3 %4").arg(round).arg(r.message, t, st);
                if (isSheet(k)) // one sheet per type and month: the next round's takes its place
                    sql(QStringLiteral("DELETE FROM 考勤表 WHERE 考勤表ID = ?"), {key});
            }
        },
        failure);
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(wrong.join(QLatin1Char('|')).toStdString(), "");
    // Neither outcome is required to occur, as scheduling decides the split; only the sum is
    // fixed.
    EXPECT_EQ(routed + refused, kRounds) << routed << " routed, " << refused << " refused";
}

// One flow for each of the two path editors that writePath and deletePath choose between.
INSTANTIATE_TEST_SUITE_P(Flows, PathDeletionRace, ::testing::Values(FlowKind::Hire, FlowKind::MonthlySheet),
                         [](const auto& info) { return std::string(flowName(info.param)); });

} // namespace
