// Two approvers holding one post act on the same request at the same moment, each on his own
// connection: every step is decided once, and never closed without its successor.

#include "FlowFixture.h"

#include "approval/ContractCirculation.h"
#include "core/LoginContext.h"

#include <atomic>
#include <thread>

using namespace qt_test;
using q::approval::Outcome;

namespace {

class ApprovalConcurrency : public FlowTest
{
protected:
    static constexpr int kRequests = 30;

    // Runs `work(who, engine)` on the test's connection (who 0) and at the same time on a
    // second one (who 1), both as the holder of A1 in the hire flow; collects failures.
    template <typename Work> void twoApprovers(Work work, QString& failure)
    {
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
            for (const auto& s : steps)
                if (e.decide(s, who == 0, QStringLiteral("意见")).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    for (const QVariant& k : keys) {
        const QString t = trail(FlowKind::Hire, k), s = state(FlowKind::Hire, k);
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
    sql("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('C01', '正式工')");
    sql("INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转) VALUES ('P1', '路径', "
        "?)",
        {false});
    sql("INSERT INTO 员工合同信息审批路径对应员工类别 (审批路径代号, 员工类别代号) VALUES ('P1', 'C01')");
    sql("INSERT INTO 员工合同信息审批路径 (审批路径代号, 审批环节序号, 部门代号, 岗位代号) VALUES ('P1', 1, "
        "'D2', "
        "'A1'), ('P1', 2, 'D2', 'A2')");
    std::vector<qint64> contracts;
    for (int i = 0; i < kRequests; ++i) {
        contracts.push_back(
            db().insertReturningId("INSERT INTO 员工合同信息 (合同编号, 员工编号) VALUES (?, ?)",
                                   {QStringLiteral("HT%1").arg(i), QStringLiteral("E%1").arg(i)}));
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
            for (const qint64 id : contracts)
                if (c.approve(id, QStringLiteral("同意")).done())
                    ++done;
        },
        failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(done, kRequests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同审批情况 WHERE 环节序号 = 2"), kRequests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同审批情况"), 2 * kRequests);
}

} // namespace
