// The pay-sheet flow on the approval step engine: the type's path in force, step by step, and
// the batch approval of ticked sheets.

#include "FlowFixture.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalInbox.h"
#include "approval/ApprovalStepEngine.h"

#include <gtest/gtest.h>

using namespace q::approval;
using namespace qt_test;

namespace {

// These tests run pay sheets through the approval step engine and compare the resulting trail,
// sheet state and messages told to the operator. A test first lays down path rows with payPath(),
// then creates a sheet and submits it as K1, and finally decides its steps as the approving posts.
// The table-driven cases replay short scripts, while the last test lets a batch work through
// several sheets. Both read the outcome from the database rather than from the engine alone.
class PayFlowTest : public FlowTest
{
protected:
    ApprovalStepEngine payEngine(const QString& post)
    {
        return ApprovalStepEngine(db(), paySheetFlow(), operatorIn(post), asker, now);
    }
    // A row without an end date stays in force through a typed null; an ended one gets 31 January
    // 2026, before the 202603 month of the sheets.
    void payPath(int number, const QString& post, bool ended = false)
    {
        sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号, 终止日期) VALUES "
            "('T1', ?, 'D2', ?, ?)",
            {number, post, ended ? QVariant(QDate(2026, 1, 31)) : QVariant(QMetaType::fromType<QDate>())});
    }
    QString sheet()
    {
        // The counter is static, so numbers keep rising across the tests of one run: 1 gives
        // G000001, and the same value serves as pay day.
        static int serial = 0;
        const QString number = QStringLiteral("G%1").arg(++serial, 6, 10, QLatin1Char('0'));
        // One live sheet per type, month and pay day: each sheet its own pay day.
        sql("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号) VALUES (?, 'T1', "
            "'202603', ?, ?)",
            {number, serial, serial});
        return number;
    }
    // The undecided step is found by its empty approval date, so this must be called again after a
    // decision to reach the step that follows.
    StepRef open(const QString& number)
    {
        return {value("SELECT ID FROM 工资单审批 WHERE 工资单编号 = ? AND 审批日期 IS NULL", {number})
                    .toLongLong(),
                number};
    }
    // Any result other than agreed or disagreed is shown as "o", which is how a waiting step
    // appears: "1/A1/+,2/A2/o" means A1 agreed and A2 is still to decide.
    QString trailOf(const QString& number)
    {
        QStringList out;
        for (const auto& r : ShowApprovalTrail(db(), paySheetFlow(), number))
            out << QStringLiteral("%1/%2/%3")
                       .arg(r.stepNumber)
                       .arg(r.postCode, r.result == kResultAgreed      ? QStringLiteral("+")
                                        : r.result == kResultDisagreed ? QStringLiteral("-")
                                                                       : QStringLiteral("o"));
        return out.join(',');
    }
    // The order of the checks matters: the passed flag is read only once both the submission date
    // and the approval date are set.
    QString stateOf(const QString& number)
    {
        q::Query q(db(), "SELECT 提交审批日期, 审批日期, 审批通过 FROM 工资单 WHERE 工资单编号 = ?",
                   {number});
        q.next();
        if (q.isNull(0))
            return "unsubmitted";
        if (q.isNull(1))
            return "pending";
        return q.integer(2) ? "approved" : "rejected";
    }
};

struct PayCase
{
    const char* name;
    std::vector<std::tuple<int, const char*, bool>> path; // number, post, ended
    const char* script;                                   // S submit; A:post agree; R:post disagree
    const char* trail;
    const char* state;
    const char* told;
};

const PayCase kPayCases[] = {
    {"TheNextStepIsTheNextHigherNumber",
     {{1, "A1", false}, {3, "A2", false}},
     "S A:A1 A:A2",
     "1/A1/+,3/A2/+",
     "approved",
     ""},
    {"EndedPathRowsAreLeftOut", {{1, "A1", true}, {2, "A2", false}}, "S", "2/A2/o", "pending", ""},
    {"ADisagreementEndsTheSheet", {{1, "A1", false}, {2, "A2", false}}, "S R:A1", "1/A1/-", "rejected", ""},
    {"NoPathInForceRefusesTheSubmission",
     {{1, "A1", true}},
     "S",
     "",
     "unsubmitted",
     "没有设置审批路径，请先设置审批路径"},
    {"AnotherPostCannotDecide",
     {{1, "A1", false}},
     "S A:A2",
     "1/A1/o",
     "pending",
     "该审批环节不属于您当前的部门和岗位，不能审批！"},
    {"ADecidedStepIsNotDecidedAgain",
     {{1, "A1", false}, {2, "A2", false}},
     "S A:A1 A:A1",
     "1/A1/+,2/A2/o",
     "pending",
     "已经审批，不能重复审批！"},
};

class PayFlowCases : public PayFlowTest, public ::testing::WithParamInterface<PayCase>
{
};

TEST_P(PayFlowCases, Run)
{
    const PayCase& c = GetParam();
    for (const auto& [number, post, ended] : c.path)
        payPath(number, post, ended);
    const QString number = sheet();
    for (const QString& token : QString(c.script).split(' ', Qt::SkipEmptyParts)) {
        if (token == "S") {
            SubmitInput in;
            in.requestKey = number;
            payEngine("K1").submitFirstStep(in);
            continue;
        }
        const QString post = token.section(':', 1);
        // An agreement by a post that has already agreed is aimed at its decided step, not at the
        // open one. In "S A:A1 A:A1" the second A:A1 finds "A1/+" in the trail and takes A1's own
        // row, so the repeat is refused as already decided. In "S A:A2" nothing matches, so A2
        // tries A1's open step and is refused as the wrong post.
        const StepRef step =
            token.startsWith('A') && trailOf(number).contains(post + "/+")
                ? StepRef{value("SELECT MAX(ID) FROM 工资单审批 WHERE 工资单编号 = ? AND 岗位编号 = ?",
                                {number, post})
                              .toLongLong(),
                          number}
                : open(number);
        if (token.startsWith('A'))
            payEngine(post).approveAndRoute(step, QStringLiteral("同意"));
        else
            payEngine(post).rejectAtStep(step, QStringLiteral("不同意"));
    }
    QStringList told = asker.told;
    // The notice of a successful submission is removed, so the expected text of a case lists just
    // the other messages, and is empty when there are none.
    told.removeAll(paySheetFlow().submitDone);
    EXPECT_EQ(trailOf(number).toStdString(), c.trail);
    EXPECT_EQ(stateOf(number).toStdString(), c.state);
    EXPECT_EQ(told.join('|').toStdString(), c.told);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(PaySheets, PayFlowCases, ::testing::ValuesIn(kPayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayFlowTest, TickedSheetsAreApprovedOneAtATimeAndAnotherApproversSheetIsPassedOver)
{
    payPath(1, "A1");
    payPath(2, "A2");
    std::vector<QVariant> keys;
    for (int i = 0; i < 3; ++i) {
        keys.push_back(sheet());
        SubmitInput in;
        in.requestKey = keys.back();
        ASSERT_EQ(payEngine("K1").submit(in).outcome, Outcome::Submitted);
    }
    // The third sheet has moved on to A2 already.
    ASSERT_EQ(payEngine("A1").decide(open(keys[2].toString()), true, {}).outcome, Outcome::Routed);
    auto engine = payEngine("A1");
    BatchApproval batch(engine, keys);
    int routed = 0;
    // The loop relies on approveNext() moving on after a refusal too; two sheets are routed, yet
    // done() reaches 3.
    while (!batch.atEnd())
        routed += batch.approveNext().outcome == Outcome::Routed ? 1 : 0;
    EXPECT_EQ(routed, 2);
    EXPECT_EQ(batch.done(), 3);
    EXPECT_EQ(batch.finishedMessage(), kBatchDone);
    // All three trails end alike, which shows that the batch left the third sheet's open step at
    // A2 undecided.
    for (const QVariant& k : keys)
        EXPECT_EQ(trailOf(k.toString()).toStdString(), "1/A1/+,2/A2/o");
}

} // namespace
