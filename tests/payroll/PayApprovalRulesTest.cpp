// The pay-sheet approval's reading side (the sheets of a month at an approver's post) and two
// approvers deciding one sheet at the same moment, each on his own connection.

#include "PayApprovalFixture.h"
#include "PayrollFixture.h"

#include "payroll/paysheet/PayApprovalRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qt_test;
using q::approval::Outcome;

namespace {

class PayApprovalRules : public PayApprovalSetup<PayrollTest>
{
protected:
    QStringList listed(const QString& post, bool decided, const QString& month = {})
    {
        QStringList out;
        for (const auto& s :
             q::payroll::paysheet::payApprovalSheets(db(), "DA", post, month.isEmpty() ? period : month, decided))
            out << s.number + "@" + s.ownerDept + " " + s.nodeTag();
        return out;
    }
    q::approval::EngineResult decideAs(q::Db& on, const QString& post, const QString& number, qint64 step,
                                       bool agree)
    {
        q::approval::AgreeingAsker asker;
        q::approval::ApprovalStepEngine engine(on, q::payroll::paysheet::paySheetApprovalFlow(),
                                               {post + "的人", "DA", "审核部", post}, asker);
        return engine.decide({step, number}, agree, agree ? QString() : QStringLiteral("不对"));
    }
};

TEST_F(PayApprovalRules, AnApproverListsTheMonthsSheetsOfHisPostOpenOrDecided)
{
    const QString waiting = sheet(1);
    const QString movedOn = sheet(2);
    ASSERT_TRUE(decideAs(db(), "A1", movedOn, openStep(movedOn), true).done());
    const QString lastMonth = QDate::currentDate().addMonths(-1).toString("yyyyMM");
    sheet(3, true, lastMonth);
    sheet(4, false); // not submitted: nobody's

    EXPECT_EQ(listed("A1", false), QStringList{waiting + "@D1 T1(1)"});
    EXPECT_EQ(listed("A1", true), QStringList{movedOn + "@D1 T1(2)"});
    EXPECT_EQ(listed("A2", false), QStringList{movedOn + "@D1 T1(2)"});
    EXPECT_EQ(listed("A1", false, lastMonth).size(), 1);
    EXPECT_TRUE(listed("P1", false).isEmpty()) << "another post of another department";
    EXPECT_EQ(q::payroll::paysheet::payApprovalSheets(db(), "D1", "A1", period, false).size(), 0u)
        << "the post under another department";
}

// Both approvers hold A1; on every sheet one agrees and the other disagrees at once. Exactly one
// of them decides the step, and the sheet ends as that one decided: moved on to A2, or rejected.
TEST_F(PayApprovalRules, TwoApproversDecidingOneSheetAtOnceGiveOneDecision)
{
    constexpr int kSheets = 12;
    std::vector<QString> numbers;
    std::vector<qint64> steps;
    for (int i = 0; i < kSheets; ++i) {
        numbers.push_back(sheet(i + 1));
        steps.push_back(openStep(numbers.back()));
    }
    std::vector<Outcome> agreed(kSheets), disagreed(kSheets);
    const QString failure = atOnce([&](int who, q::Db& on) {
        for (int i = 0; i < kSheets; ++i)
            (who == 0 ? agreed : disagreed)[i] = decideAs(on, "A1", numbers[i], steps[i], who == 0).outcome;
    });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (int i = 0; i < kSheets; ++i) {
        const QString& n = numbers[i];
        ASSERT_NE(agreed[i] == Outcome::Routed, disagreed[i] == Outcome::Rejected) << n.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单审批 WHERE 工资单编号 = ? AND 审批日期 IS NOT NULL", {n}),
                  1);
        if (agreed[i] == Outcome::Routed) {
            EXPECT_EQ(disagreed[i], Outcome::Refused);
            EXPECT_EQ(trailOf(n), "1/A1/+,2/A2/o");
            EXPECT_EQ(stateOf(n), "pending");
        } else {
            EXPECT_EQ(agreed[i], Outcome::Refused);
            EXPECT_EQ(trailOf(n), "1/A1/-");
            EXPECT_EQ(stateOf(n), "rejected");
        }
    }
}

// The last step's agreement closes the sheet once: a second agreement on it changes nothing.
TEST_F(PayApprovalRules, TheLastAgreementApprovesTheSheetOnce)
{
    const QString n = sheet(1);
    ASSERT_EQ(decideAs(db(), "A1", n, openStep(n), true).outcome, Outcome::Routed);
    const qint64 last = openStep(n);
    ASSERT_EQ(decideAs(db(), "A2", n, last, true).outcome, Outcome::Approved);
    const QVariant closed = value("SELECT 审批日期 FROM 工资单 WHERE 工资单编号 = ?", {n});
    EXPECT_EQ(stateOf(n), "approved");
    const auto again = decideAs(otherUser(), "A2", n, last, false);
    EXPECT_EQ(again.outcome, Outcome::Refused);
    EXPECT_EQ(again.message, q::approval::kAlreadyDecided);
    EXPECT_EQ(stateOf(n), "approved");
    EXPECT_EQ(value("SELECT 审批日期 FROM 工资单 WHERE 工资单编号 = ?", {n}), closed);
    EXPECT_EQ(trailOf(n), "1/A1/+,2/A2/+");
}

} // namespace
