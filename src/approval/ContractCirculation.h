#pragma once
// The approval circulation of employment contracts. At each first submission the path of the
// employee's category is copied onto the contract, and from then on only the copy routes it: a
// single-level path puts every approver on the contract at once (step number 0) and ends it
// when the last of them has decided; a multi-level path runs its approvers one after another in
// step order. An operator decides every open approval row of the contract that belongs to his
// department and post. A return marks the contract; a resubmission reopens every approval row,
// and the approvers act again from the first step on.
//
// Every write is one transaction that locks the contract row first and reads its state and its
// rows again; a decision goes ahead only while the contract is pending, the operator holds an
// open row on it and nobody before him is still to act. Questions are asked before the
// transaction. A category without path (or a path without steps) is passed at once when the
// operator answers Yes; the pass is recorded as a decided approval row of that operator.

#include "approval/ApprovalStepEngine.h"

namespace q::approval {

inline const QString kContractNoCategory = QStringLiteral("员工类别不明确，请称设置员工类别！");
inline const QString kContractInForce = QStringLiteral("该员工存在正在履行的合同，不能提交审核！");
inline const QString kContractNoPath =
    QStringLiteral("该员工类别对应的员工合同流转路径未设置，是否默认为审批通过？");
inline const QString kContractNoPathTitle = QStringLiteral("流转信息");
inline const QString kContractNoSteps = QStringLiteral("还未设置审批环节，是否自动处理为审批通过？");
inline const QString kContractNotYet = QStringLiteral("在您前面审批人还没有完成审批，您暂时还不能审批");
inline const QString kContractOpinionMissing = QStringLiteral("审批意见不能不空，请填写审批意见！");
inline const QString kContractOpinionSaved = QStringLiteral("保存审批意见完成！");
// The opinion of the approval row that records a pass without approvers.
inline const QString kContractDirectPass = QStringLiteral("未设置审批路径，确认默认审批通过");

class ContractCirculation
{
public:
    ContractCirculation(Db& db, Operator op, Asker& asker, QDateTime now = QDateTime::currentDateTime());

    // Submits the contract, or resubmits it when it was returned (read from the database).
    // `categoryName` is the employee's category (员工档案.员工类别). Outcome Passed: passed at
    // once without approvers.
    EngineResult submit(qint64 contractId, const QString& categoryName);
    // Whether the operator may decide the contract now; tells kContractNotYet when an approver
    // before him has still to act. False without a message when he has no open row on it.
    bool mayApprove(qint64 contractId);
    // The opinion is kept trimmed: an empty one agrees as "同意" (one of blanks only as empty
    // text) and disagrees as "不同意".
    EngineResult approve(qint64 contractId, const QString& opinion);
    EngineResult reject(qint64 contractId, const QString& opinion);
    EngineResult returnToSubmitter(qint64 contractId, const QString& reason);
    // Keeps the operator's opinion on his open rows without deciding.
    EngineResult saveOpinion(qint64 contractId, const QString& opinion);

private:
    struct Path
    {
        bool found = false, singleLevel = false;
        QString code;
        std::vector<std::tuple<int, QString, QString>> steps; // number, department, post
    };
    Path pathOf(const QString& categoryName);
    bool inForceContractOf(qint64 contractId);
    // Inside the transaction: the refusal of a decision by the operator now (empty = go on).
    QString decisionRefusal(qint64 contractId, bool tell);
    EngineResult decideRows(qint64 contractId, bool agree, const QString& opinion);
    EngineResult passAtOnce(qint64 contractId);
    void lockContract(qint64 contractId);
    EngineResult told(EngineResult r, const QString& title = {});

    Db& db_;
    ApprovalFlowSpec flow_;
    ApprovalStepEngine engine_; // for the stamps and the lock statement's dialect
    Operator op_;
    Asker& asker_;
};

} // namespace q::approval
