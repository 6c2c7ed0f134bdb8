/*
 * Takes an employee contract through approval: submission, decision by an approver's department
 * and post, hand-back, and an opinion kept without deciding. A submission copies the category's
 * path to rows of the contract's own and opens one approval row (multi-level) or all of them
 * (single-level); later decisions route along that copy. An approval row is open while its 审批日期 is
 * NULL. The contract's own state is read and changed through contractStore(), while the approval
 * rows are written here, in the same transaction. Each write locks the contract first and checks
 * its state under that lock.
 */
#include "approval/ContractCirculation.h"

#include "approval/ApprovalFlows.h"
#include "approval/ContractStore.h"

namespace q::approval {

namespace {

// The contract's state as a decision or a submission reads it, from the contracts' owner.
ContractState contractState(Db& db, qint64 id, bool lock)
{
    return contractStore().state(db, id, lock);
}

} // namespace

// The engine receives a copy of op before op_ takes it by move, and it also uses db_ and flow_.
// Members are initialised in the order of their declaration, so op_ has to stay declared after
// engine_, and flow_ before it.
ContractCirculation::ContractCirculation(Db& db, Operator op, Asker& asker, QDateTime now)
    : db_(db), flow_(contractFlow()), engine_(db, flow_, op, asker, now), op_(std::move(op)), asker_(asker)
{
}

EngineResult ContractCirculation::told(EngineResult r, const QString& title)
{
    if (!r.message.isEmpty())
        asker_.inform(r.message, title);
    return r;
}

// When a category is assigned to several paths, the one whose settings row has the lowest ID wins.
// The result keeps "no path" (found is false) apart from "a path without steps", because submit
// asks different questions for the two.
ContractCirculation::Path ContractCirculation::pathOf(const QString& categoryName)
{
    Path p;
    Query q(
        db_,
        QStringLiteral("SELECT s.审批路径代号, s.单级流转 FROM 员工合同信息审批路径设置 s "
                       "JOIN 员工合同信息审批路径对应员工类别 c ON s.审批路径代号 = c.审批路径代号 "
                       "JOIN 员工类别 k ON c.员工类别代号 = k.类别编号 WHERE k.类别名称 = ? ORDER BY s.ID") +
            db_.dialect().limit(1),
        {categoryName});
    if (!q.next())
        return p;
    p.found = true;
    p.code = q.str(0);
    p.singleLevel = q.boolean(1);
    Query steps(db_,
                QStringLiteral("SELECT 审批环节序号, 部门代号, 岗位代号 FROM 员工合同信息审批路径 "
                               "WHERE 审批路径代号 = ? ORDER BY 审批环节序号, ID"),
                {p.code});
    while (steps.next())
        p.steps.emplace_back(steps.integer(0), steps.str(1), steps.str(2));
    return p;
}

bool ContractCirculation::inForceContractOf(qint64 contractId)
{
    return contractStore().otherInForce(db_, contractId, engine_.stamp(Stamp::Today));
}

// The state read is dropped on purpose: only the lock matters. The unlocked reads that
// decisionRefusal makes afterwards in the same transaction then see a contract no other decision
// is changing.
void ContractCirculation::lockContract(qint64 contractId)
{
    contractState(db_, contractId, true);
}

// ---------------------------------------------------------------- submitting

EngineResult ContractCirculation::submit(qint64 contractId, const QString& categoryName)
{
    if (categoryName.trimmed().isEmpty())
        return told({Outcome::Refused, kContractNoCategory}, QStringLiteral("提示"));
    const ContractState before = contractState(db_, contractId, false);
    // A handed-back contract keeps the rows of its first submission, so neither a path nor the
    // in-force check is needed here and no question is asked.
    const bool resubmission = before.found && before.submitted && before.returned && !before.ended;
    Path path;
    if (!resubmission) {
        if (!before.found)
            return told({Outcome::Refused, kRequestGone});
        if (before.submitted || before.ended)
            return told({Outcome::Refused, kAlreadySubmitted});
        if (inForceContractOf(contractId))
            return told({Outcome::Refused, kContractInForce});
        path = pathOf(categoryName.trimmed());
        // A path without steps leads to two questions, a missing path only to the second. Any No
        // cancels before anything is written.
        if (!path.found || path.steps.empty()) {
            // Without approvers the contract may be passed at once, by the operator's Yes.
            if (path.found && !asker_.ask(kContractNoSteps, {}))
                return {Outcome::Cancelled, {}};
            if (!asker_.ask(kContractNoPath, kContractNoPathTitle))
                return {Outcome::Cancelled, {}};
            return told(passAtOnce(contractId));
        }
    }

    Transaction t(db_);
    // The first read was made without a lock and the user may have spent time on the questions, so
    // the state is read again. What counts from here on is this second state.
    const ContractState s = contractState(db_, contractId, true);
    if (!s.found)
        return told({Outcome::Refused, kRequestGone});
    if (s.submitted && s.returned && !s.ended) {
        // Every approval row is open again: the contract is approved anew from its first step.
        contractStore().submitted(db_, contractId, engine_.stamp(Stamp::Today), true);
        // Only the date and the approver are cleared; the former opinion and 同意 stay until the row
        // is decided again. An old 同意 = 0 does no harm, since single-level results are counted
        // only once no row is open.
        db_.exec(
            QStringLiteral("UPDATE 员工合同审批情况 SET 审批日期 = NULL, 审批人 = NULL WHERE 合同ID = ?"),
            {contractId});
        t.commit();
        return told({Outcome::Resubmitted, flow_.resubmitDone});
    }
    // If the contract looked handed back before the lock but no longer is, somebody else was
    // faster. It is refused even if it now looks unsubmitted, because no path was read for it.
    if (s.submitted || s.ended || resubmission)
        return told({Outcome::Refused, kAlreadySubmitted});
    if (inForceContractOf(contractId))
        return told({Outcome::Refused, kContractInForce});
    std::vector<std::vector<QVariant>> copy;
    // Number 0 marks a single-level contract: steps 1, 2 and 3 are all copied as 0 and all opened.
    // On a multi-level path they keep their numbers and only step 1 is opened.
    for (const auto& [number, dept, post] : path.steps)
        copy.push_back({contractId, path.singleLevel ? 0 : number, dept, post});
    db_.insertRows(
        QStringLiteral("员工合同审批路径"),
        {QStringLiteral("合同ID"), QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("岗位")},
        copy);
    // Single-level: every copied step is open at once; multi-level: the lowest one.
    std::vector<std::vector<QVariant>> rows;
    for (const auto& c : copy) {
        rows.push_back(c);
        if (!path.singleLevel)
            break;
    }
    db_.insertRows(QStringLiteral("员工合同审批情况"),
                   {QStringLiteral("合同ID"), QStringLiteral("环节序号"), QStringLiteral("部门代号"),
                    QStringLiteral("岗位代号")},
                   rows);
    contractStore().submitted(db_, contractId, engine_.stamp(Stamp::Today), false);
    t.commit();
    return told({Outcome::Submitted, flow_.submitDone});
}

// Needs no surrounding transaction, as it opens its own after the questions are answered. It
// returns its notice unshown; submit shows it.
EngineResult ContractCirculation::passAtOnce(qint64 contractId)
{
    Transaction t(db_);
    const ContractState s = contractState(db_, contractId, true);
    if (!s.found)
        return {Outcome::Refused, kRequestGone};
    if (s.submitted || s.ended)
        return {Outcome::Refused, kAlreadySubmitted};
    // Who let it pass: a decided row in the operator's name, department and post.
    db_.exec(
        QStringLiteral("INSERT INTO 员工合同审批情况 (合同ID, 环节序号, 部门代号, 岗位代号, 审批内容, 同意, "
                       "审批日期, 审批人) VALUES (?, 0, ?, ?, ?, 1, ?, ?)"),
        {contractId, op_.deptCode, op_.postCode, kContractDirectPass, engine_.stamp(Stamp::NowText),
         op_.name});
    // The decided row and the contract's new state are committed together, so a passed contract
    // has a record of who passed it.
    const QString notice = contractStore().passedAtOnce(db_, contractId, engine_.stamp(Stamp::Today));
    t.commit();
    return {Outcome::Passed, notice};
}

// ---------------------------------------------------------------- deciding

QString ContractCirculation::decisionRefusal(qint64 contractId, bool tell)
{
    const ContractState s = contractState(db_, contractId, false);
    if (!s.found || !s.submitted || s.ended)
        return kAlreadyDecided;
    if (s.returned)
        return kReturnedStep;
    const QVariant n =
        db_.scalar(QStringLiteral("SELECT MAX(环节序号) FROM 员工合同审批情况 WHERE 合同ID = ? AND "
                                  "审批日期 IS NULL AND 部门代号 = ? AND 岗位代号 = ?"),
                   {contractId, op_.deptCode, op_.postCode});
    if (n.isNull())
        return kAlreadyDecided;
    // Step 0 is single-level, where no order applies. Otherwise lower steps come first: after a
    // resubmission with rows 1, 2 and 3 open again, the post of step 3 waits until 1 and 2 are
    // decided.
    if (n.toInt() != 0 &&
        db_.exists(
            QStringLiteral(
                "SELECT 1 FROM 员工合同审批情况 WHERE 合同ID = ? AND 审批日期 IS NULL AND 环节序号 < ?"),
            {contractId, n.toInt()})) {
        if (tell)
            asker_.inform(kContractNotYet, {});
        return kContractNotYet;
    }
    return {};
}

bool ContractCirculation::mayApprove(qint64 contractId)
{
    return decisionRefusal(contractId, true).isEmpty();
}

EngineResult ContractCirculation::approve(qint64 contractId, const QString& opinion)
{
    return told(decideRows(contractId, true, opinion));
}

EngineResult ContractCirculation::reject(qint64 contractId, const QString& opinion)
{
    return told(decideRows(contractId, false, opinion));
}

EngineResult ContractCirculation::decideRows(qint64 contractId, bool agree, const QString& opinion)
{
    Transaction t(db_);
    lockContract(contractId);
    // Passes false so that no box opens while the contract is locked; approve and reject show the
    // text after this method has returned.
    if (const QString refusal = decisionRefusal(contractId, false); !refusal.isEmpty())
        return {Outcome::Refused, refusal};
    // An empty box agrees as "同意", while a box of blanks agrees with an empty opinion; a box
    // empty after trimming disagrees as "不同意".
    const bool noOpinion = agree ? opinion.isEmpty() : opinion.trimmed().isEmpty();
    const QString text = noOpinion ? (agree ? flow_.agreeEmptyOpinion : flow_.rejectEmptyOpinion).toString()
                                   : opinion.trimmed();
    const QVariant now = engine_.stamp(Stamp::NowText);
    db_.exec(QStringLiteral("UPDATE 员工合同审批情况 SET 审批内容 = ?, 审批日期 = ?, 同意 = ?, 审批人 = ? "
                            "WHERE 合同ID = ? AND 部门代号 = ? AND 岗位代号 = ? AND 审批日期 IS NULL"),
             {text, now, agree ? 1 : 0, op_.name, contractId, op_.deptCode, op_.postCode});
    // Ends the contract in the transaction that holds the decision, so neither is stored without
    // the other.
    const auto end = [&](bool passed) {
        const QString notice = contractStore().ended(db_, contractId, now, passed);
        t.commit();
        return EngineResult{passed ? Outcome::Approved : Outcome::Rejected, notice};
    };
    // The mode is read back from the rows, not from the path settings, which may have changed
    // since. Multi-level step numbers must therefore be above 0.
    const bool singleLevel =
        db_.scalar(QStringLiteral("SELECT MIN(环节序号) FROM 员工合同审批情况 WHERE 合同ID = ?"),
                   {contractId})
            .toInt() == 0;
    if (singleLevel) {
        // Ends when no row is open any more; passed when nobody disagreed.
        if (db_.exists(QStringLiteral("SELECT 1 FROM 员工合同审批情况 WHERE 合同ID = ? AND 审批日期 IS NULL"),
                       {contractId})) {
            // A disagreement does not end a single-level contract early. With three approvers and
            // one No, the result stays Routed until the other two have decided, and then it is
            // Rejected.
            t.commit();
            return {Outcome::Routed, {}};
        }
        return end(!db_.exists(QStringLiteral("SELECT 1 FROM 员工合同审批情况 WHERE 合同ID = ? AND 同意 = 0"),
                               {contractId}));
    }
    if (!agree)
        return end(false);
    // The highest step this post has decided, which includes the row just updated. With path steps
    // 10, 20 and 30 and step 10 agreed, the search above 10 finds 20; after 30 it finds nothing
    // and the contract is approved.
    const int reached =
        db_.scalar(QStringLiteral("SELECT MAX(环节序号) FROM 员工合同审批情况 WHERE 合同ID = ? AND "
                                  "审批日期 IS NOT NULL AND 部门代号 = ? AND 岗位代号 = ?"),
                   {contractId, op_.deptCode, op_.postCode})
            .toInt();
    Query next(
        db_,
        QStringLiteral(
            "SELECT 序, 部门, 岗位 FROM 员工合同审批路径 WHERE 合同ID = ? AND 序 > ? ORDER BY 序, ID") +
            db_.dialect().limit(1),
        {contractId, reached});
    if (!next.next())
        return end(true);
    // After a resubmission the rows already reached are there, open again: none is added twice.
    if (!db_.exists(QStringLiteral("SELECT 1 FROM 员工合同审批情况 WHERE 合同ID = ? AND 环节序号 >= ?"),
                    {contractId, next.integer(0)}))
        db_.exec(
            QStringLiteral(
                "INSERT INTO 员工合同审批情况 (合同ID, 环节序号, 部门代号, 岗位代号) VALUES (?, ?, ?, ?)"),
            {contractId, next.integer(0), next.str(1), next.str(2)});
    t.commit();
    return {Outcome::Routed, {}};
}

EngineResult ContractCirculation::returnToSubmitter(qint64 contractId, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        return told({Outcome::Refused, flow_.reasonMissing});
    Transaction t(db_);
    lockContract(contractId);
    // "Not yet" is let through: an approver with an open row may hand the contract back even while
    // lower steps are undecided. The other refusals stand, so a contract already handed back is
    // not returned twice.
    if (const QString refusal = decisionRefusal(contractId, false);
        !refusal.isEmpty() && refusal != kContractNotYet)
        return told({Outcome::Refused, refusal});
    contractStore().returned(db_, contractId, engine_.stamp(Stamp::NowText), reason);
    t.commit();
    return {Outcome::Returned, {}};
}

EngineResult ContractCirculation::saveOpinion(qint64 contractId, const QString& opinion)
{
    if (opinion.trimmed().isEmpty())
        return told({Outcome::Refused, kContractOpinionMissing}, QStringLiteral("提醒"));
    Transaction t(db_);
    lockContract(contractId);
    if (const QString refusal = decisionRefusal(contractId, false);
        !refusal.isEmpty() && refusal != kContractNotYet)
        return told({Outcome::Refused, refusal});
    // 审批日期 stays NULL, so the row remains open and the approver can still decide it. That decision
    // replaces the text kept here.
    db_.exec(
        QStringLiteral(
            "UPDATE 员工合同审批情况 SET 审批内容 = ? WHERE 合同ID = ? AND 部门代号 = ? AND 岗位代号 = ? "
            "AND 审批日期 IS NULL"),
        {opinion.trimmed(), contractId, op_.deptCode, op_.postCode});
    t.commit();
    return told({Outcome::Kept, kContractOpinionSaved});
}

} // namespace q::approval
