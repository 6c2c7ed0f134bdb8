// Contracts circulate along a copy of their category's path: all approvers at once (single
// level) or one after another (multi level); a return and a resubmission start the approvers
// again from the first; a category without approvers is passed by the operator's Yes.

#include "Categories.h"
#include "FlowFixture.h"

#include "approval/ContractCirculation.h"
#include "approval/ContractStore.h"
#include "core/Dates.h"
#include "organisation/Contracts.h"
#include "organisation/Leaving.h"
#include "workflow/contracts/ContractRules.h"

using namespace qt_test;
using q::approval::ContractCirculation;
using q::approval::Outcome;

namespace {

struct ContractCase
{
    const char* name;
    int level;              // 0: no path, 1: single level, 2: multi level, 3: a path without steps
    std::vector<int> steps; // step numbers of A1, A2, A3 in turn
    // S submit (Yes to every question), Sn / Syn answer No / Yes then No, A:post agree,
    // R:post disagree, B:post / B0:post return with / without a reason.
    const char* script;
    const char* rows;      // number/post/mark of the approval rows, mark + agreed, - disagreed, o open
    const char* state;     // unsubmitted, pending, returned, passed, failed
    const char* told = ""; // {notyet} {returned} {reason} {already} {inforce} {nocategory} {decided}
    bool inForce = false;  // the employee has another contract in force
    const char* category = "正式工";
};

const ContractCase kContractCases[] = {
    {"SingleLevelInAnyOrder", 1, {1, 2}, "S A:A2 A:A1", "0/A1/+,0/A2/+", "passed"},
    {"SingleLevelDisagreementWaitsForTheOthers", 1, {1, 2}, "S R:A1", "0/A1/-,0/A2/o", "pending"},
    {"SingleLevelEndsNotPassedAfterADisagreement", 1, {1, 2}, "S R:A1 A:A2", "0/A1/-,0/A2/+", "failed"},
    {"MultiLevelOneAfterAnother", 2, {1, 2, 3}, "S A:A1 A:A2", "1/A1/+,2/A2/+,3/A3/o", "pending"},
    {"MultiLevelLastStepPasses", 2, {1, 2, 3}, "S A:A1 A:A2 A:A3", "1/A1/+,2/A2/+,3/A3/+", "passed"},
    {"MultiLevelGapsGoToTheNextHigherNumber", 2, {2, 5, 9}, "S A:A1 A:A2", "2/A1/+,5/A2/+,9/A3/o", "pending"},
    {"MultiLevelDisagreementEndsAtOnce", 2, {1, 2, 3}, "S A:A1 R:A2", "1/A1/+,2/A2/-", "failed"},
    {"LaterApproverWaitsForTheEarlier", 2, {1, 2}, "S A:A2", "1/A1/o", "pending", "{decided}"},
    {"ResubmissionStartsAgainFromTheFirstStep",
     2,
     {1, 2, 3},
     "S A:A1 B:A2 S A:A2 A:A1 A:A2",
     "1/A1/+,2/A2/+,3/A3/o",
     "pending",
     "{notyet}"},
    {"AReturnedContractIsInNobodysHands", 2, {1, 2}, "S B:A1 A:A1", "1/A1/o", "returned", "{returned}"},
    {"AReturnNeedsAReason", 2, {1, 2}, "S B0:A1", "1/A1/o", "pending", "{reason}"},
    {"APendingContractIsNotSubmittedTwice", 2, {1}, "S S", "1/A1/o", "pending", "{already}"},
    {"NoPathPassesOnYes", 0, {}, "S", "0/K1/+", "passed"},
    {"NoPathAndNoLeavesItUnsubmitted", 0, {}, "Sn", "", "unsubmitted"},
    {"PathWithoutStepsAsksTwice", 3, {}, "Syn", "", "unsubmitted"},
    {"AContractInForceRefuses", 1, {1}, "S", "", "unsubmitted", "{inforce}", true},
    {"ABlankCategoryRefuses", 1, {1}, "S", "", "unsubmitted", "{nocategory}", false, " "},
};

class ContractCases : public FlowTest, public ::testing::WithParamInterface<ContractCase>
{
protected:
    qint64 contract = 0;

    void SetUp() override
    {
        FlowTest::SetUp();
        qt_test::addCategory(db(), "C01", "正式工");
        contract = newContract("HT-1", "E5");
    }
    // A contract as the register saves it before submission (no terms needed here).
    qint64 newContract(const QString& number, const QString& staffNo)
    {
        return q::organisation::insertContract(db(), number, staffNo, {}, "E0");
    }
    void contractPath(int level, const std::vector<int>& steps)
    {
        if (level == 0)
            return;
        sql("INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转) VALUES ('P1', "
            "'路径', ?)",
            {level == 1});
        sql("INSERT INTO 员工合同信息审批路径对应员工类别 (审批路径代号, 员工类别代号) VALUES ('P1', 'C01')");
        for (size_t i = 0; i < steps.size(); ++i)
            sql("INSERT INTO 员工合同信息审批路径 (审批路径代号, 审批环节序号, 部门代号, 岗位代号) VALUES "
                "('P1', ?, "
                "'D2', ?)",
                {steps[i], QStringLiteral("A%1").arg(i + 1)});
    }
    ContractCirculation as(const QString& post)
    {
        return ContractCirculation(db(), operatorIn(post), asker, now);
    }
    QString rows()
    {
        QStringList out;
        q::Query q(db(),
                   "SELECT 环节序号, 岗位代号, 审批日期, 同意 FROM 员工合同审批情况 WHERE 合同ID = ? ORDER "
                   "BY 环节序号, "
                   "岗位代号",
                   {contract});
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.integer(0))
                       .arg(q.str(1), q.isNull(2) ? "o" : (q.integer(3) ? "+" : "-"));
        return out.join(',');
    }
    QString contractState()
    {
        q::Query q(db(), "SELECT 提交日期, 流转结束日期, 通过, 退回日期 FROM 员工合同信息 WHERE ID = ?",
                   {contract});
        q.next();
        if (q.isNull(0))
            return "unsubmitted";
        if (!q.isNull(1))
            return q.boolean(2) ? "passed" : "failed";
        return q.isNull(3) ? "pending" : "returned";
    }
};

TEST_P(ContractCases, Run)
{
    const ContractCase& c = GetParam();
    contractPath(c.level, c.steps);
    if (c.inForce)
        q::organisation::endContractCirculation(db(), newContract("HT-0", "E5"),
                                                QDateTime(QDate(2025, 1, 1), QTime(9, 0)), true);
    for (const QString& token : QString(c.script).split(' ', Qt::SkipEmptyParts)) {
        if (token.startsWith('S')) {
            for (const QChar a : token.mid(1))
                asker.answers.push_back(a == 'y');
            as("K1").submit(contract, c.category);
            asker.answers.clear();
            continue;
        }
        const QString op = token.section(':', 0, 0), post = token.section(':', 1);
        auto e = as(post);
        if (op == "A" && e.mayApprove(contract))
            e.approve(contract, "好");
        else if (op == "A")
            e.approve(contract, "好"); // the gate told already; the decision refuses on its own
        else if (op == "R")
            e.reject(contract, "不行");
        else if (op == "B" || op == "B0")
            e.returnToSubmitter(contract, op == "B" ? "补条款" : "");
        else
            FAIL() << "unknown token " << token.toStdString();
    }
    QStringList told = asker.told;
    told.removeAll(q::approval::contractFlow().submitDone);
    told.removeAll(q::approval::contractFlow().resubmitDone);
    told.removeDuplicates();
    QString expected = QString(c.told)
                           .replace("{notyet}", q::approval::kContractNotYet)
                           .replace("{returned}", q::approval::kReturnedStep)
                           .replace("{reason}", q::approval::contractFlow().reasonMissing)
                           .replace("{already}", q::approval::kAlreadySubmitted)
                           .replace("{inforce}", q::approval::kContractInForce)
                           .replace("{nocategory}", q::approval::kContractNoCategory)
                           .replace("{decided}", q::approval::kAlreadyDecided);
    EXPECT_EQ(rows().toStdString(), c.rows);
    EXPECT_EQ(contractState().toStdString(), c.state);
    EXPECT_EQ(told.join('|').toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Contracts, ContractCases, ::testing::ValuesIn(kContractCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ContractOpinions : public ContractCases
{
};

TEST_F(ContractOpinions, EmptyOpinionsAndTheDirectPassAreRecordedWithTheirOperator)
{
    contractPath(1, {1, 2, 3, 4});
    as("K1").submit(contract, "正式工");
    EXPECT_EQ(as("A1").saveOpinion(contract, "  ").message, q::approval::kContractOpinionMissing);
    EXPECT_EQ(as("A1").saveOpinion(contract, " 再看看 ").outcome, Outcome::Kept);
    EXPECT_EQ(value("SELECT 审批内容 FROM 员工合同审批情况 WHERE 岗位代号 = 'A1'").toString(), "再看看");
    EXPECT_EQ(value("SELECT COUNT(*) FROM 员工合同审批情况 WHERE 审批日期 IS NULL").toInt(), 4);
    // An empty box agrees as "同意", but a box of blanks agrees with an empty opinion; a box
    // empty or blank disagrees as "不同意".
    struct Decision
    {
        const char* post;
        bool agree;
        const char* typed;
        const char* stored;
    };
    for (const Decision& d : {Decision{"A1", true, "", "同意"}, Decision{"A2", true, "  ", ""},
                              Decision{"A3", false, " ", "不同意"}, Decision{"A4", false, "", "不同意"}}) {
        auto approver = as(d.post);
        const auto r = d.agree ? approver.approve(contract, d.typed) : approver.reject(contract, d.typed);
        EXPECT_TRUE(r.done()) << d.post;
        EXPECT_EQ(
            value("SELECT 审批内容 FROM 员工合同审批情况 WHERE 岗位代号 = ?", {QString::fromLatin1(d.post)})
                .toString(),
            d.stored)
            << d.post;
    }
    EXPECT_EQ(q::Query::toDateTime(value("SELECT 审批日期 FROM 员工合同审批情况 WHERE 岗位代号 = 'A4'")),
              now);

    // A contract of a category without path: the operator who said Yes is on record.
    const qint64 other = newContract("HT-2", "E6");
    qt_test::addCategory(db(), "C02", "临时工");
    EXPECT_EQ(as("K1").submit(other, "临时工").outcome, Outcome::Passed);
    q::Query q(db(),
               "SELECT 审批人, 部门代号, 岗位代号, 同意, 审批内容 FROM 员工合同审批情况 WHERE 合同ID = ?",
               {other});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str(0), "审批人K1");
    EXPECT_EQ(q.str(1) + "/" + q.str(2), "D1/K1");
    EXPECT_EQ(q.integer(3), 1);
    EXPECT_EQ(q.str(4), q::approval::kContractDirectPass);
    EXPECT_EQ(asker.asked.back(), q::approval::kContractNoPath);
}

TEST_F(ContractOpinions, TheInboxHoldsPendingContractsOfThePostUntilTheyAreReturned)
{
    contractPath(2, {1, 2});
    as("K1").submit(contract, "正式工");
    const auto flow = q::approval::contractFlow();
    const auto inbox = q::approval::LoadApprovalInbox(db(), flow, "D2", "A1");
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox.front().requestKey.toLongLong(), contract);
    EXPECT_EQ(inbox.front().texts, (QStringList{"HT-1", "E5"}));
    EXPECT_TRUE(q::approval::LoadApprovalInbox(db(), flow, "D2", "A2").empty());
    as("A1").returnToSubmitter(contract, "补条款");
    EXPECT_TRUE(q::approval::LoadApprovalInbox(db(), flow, "D2", "A1").empty());
}

// A contract ended today is no longer in force: the employee's next contract goes its way. One
// that ends tomorrow still holds the next one back.
TEST_F(ContractOpinions, AContractEndingTodayNoLongerHoldsBackTheNextOne)
{
    qt_test::addCategory(db(), "C02", "临时工"); // no path: passed at once
    struct Case
    {
        const char* staffNo;
        int daysLeft;
        bool heldBack;
    };
    for (const Case& c : {Case{"E7", 1, true}, Case{"E8", 0, false}}) {
        const QString staffNo = QString::fromLatin1(c.staffNo);
        const auto contractOf = [&](const char* prefix) {
            return newContract(QString::fromLatin1(prefix) + staffNo, staffNo);
        };
        const qint64 earlier = contractOf("HT-A-");
        ASSERT_EQ(as("K1").submit(earlier, "临时工").outcome, Outcome::Passed) << c.staffNo;
        ASSERT_TRUE(
            q::workflow::contracts::terminateContract(db(), earlier, q::isoDate(now.date().addDays(c.daysLeft)), "期满")
                .ok());
        const q::approval::EngineResult next = as("K1").submit(contractOf("HT-B-"), "临时工");
        EXPECT_EQ(next.outcome, c.heldBack ? Outcome::Refused : Outcome::Passed) << c.staffNo;
        EXPECT_EQ(next.message == q::approval::kContractInForce, c.heldBack) << c.staffNo;
    }
}

// A contract passed after its employee's leaving was recorded ends on his leaving day, as the
// leaving ends the contracts in force when it is recorded: passed by its last approver or at
// once, with a leaving in the past or dated ahead (it runs until that day); the one who passed it
// is told. One of an employee who stays runs on.
TEST_F(ContractOpinions, AContractPassedAfterItsEmployeesLeavingEndsOnTheLeavingDay)
{
    contractPath(2, {1});
    qt_test::addCategory(db(), "C02", "临时工"); // no path: passed at once
    struct Case
    {
        const char* staffNo;
        QDate left;       // none: stays
        const char* kind; // the leaving's kind; null: none (a department's revocation)
        const char* category;
        const char* reason; // the contract's stop reason
    } cases[] = {
        {"E11", QDate(2026, 3, 1), "辞职", "正式工", "辞职"},
        {"E12", QDate(2026, 4, 30), "", "正式工", ""},
        {"E13", QDate(2026, 3, 5), nullptr, "临时工", "部门撤销"},
        {"E14", {}, "", "正式工", ""},
    };
    for (const Case& c : cases) {
        const QString staffNo = QString::fromLatin1(c.staffNo);
        SCOPED_TRACE(c.staffNo);
        employee(staffNo, "K1");
        const qint64 id = newContract("HT-" + staffNo, staffNo);
        const bool atOnce = QString::fromUtf8(c.category) == "临时工";
        if (!atOnce)
            ASSERT_EQ(as("K1").submit(id, "正式工").outcome, Outcome::Submitted);
        if (c.left.isValid()) {
            const auto kind = c.kind ? std::optional<QString>(QString::fromUtf8(c.kind)) : std::nullopt;
            q::Transaction t(db());
            ASSERT_EQ(q::organisation::recordLeaving(db(), {staffNo, c.left, kind, "部门撤销"}), QString());
            t.commit();
        }
        asker.told.clear();
        ASSERT_EQ(atOnce ? as("K1").submit(id, "临时工").outcome : as("A1").approve(id, "好").outcome,
                  atOnce ? Outcome::Passed : Outcome::Approved);
        const auto r = q::workflow::contracts::readContract(db(), id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->stoppedOn, c.left);
        EXPECT_EQ(r->status(), c.left.isValid() ? q::workflow::contracts::ContractStatus::Ended
                                                : q::workflow::contracts::ContractStatus::Running);
        EXPECT_EQ(r->stopReason, QString::fromUtf8(c.reason));
        EXPECT_EQ(asker.told, c.left.isValid() ? QStringList{q::organisation::leaverContractNotice(c.left)}
                                               : QStringList{});
    }
}

} // namespace

// The circulation keeps no contract state of its own: every read and write of the contract goes
// to the contracts' owner the program connects at start, and without one nothing is written.
TEST_F(ContractOpinions, TheCirculationWritesTheContractThroughItsOwnerOnly)
{
    contractPath(2, {1});
    q::approval::setContractStore({});
    EXPECT_THROW(as("K1").submit(contract, "正式工"), q::DbError);
    EXPECT_EQ(contractState(), "unsubmitted");

    q::workflow::contracts::offerContractsToApproval();
    const q::approval::ContractStore owner = q::approval::contractStore();
    QStringList asked;
    q::approval::ContractStore recording = owner;
    recording.submitted = [&](q::Db& d, qint64 id, const QVariant& day, bool again) {
        asked << "submitted";
        owner.submitted(d, id, day, again);
    };
    recording.ended = [&](q::Db& d, qint64 id, const QVariant& when, bool passed) {
        asked << (passed ? "passed" : "failed");
        return owner.ended(d, id, when, passed);
    };
    q::approval::setContractStore(recording);
    EXPECT_EQ(as("K1").submit(contract, "正式工").outcome, Outcome::Submitted);
    EXPECT_EQ(as("A1").approve(contract, "").outcome, Outcome::Approved);
    EXPECT_EQ(asked, (QStringList{"submitted", "passed"}));
    EXPECT_EQ(contractState(), "passed");
    q::workflow::contracts::offerContractsToApproval();
}
