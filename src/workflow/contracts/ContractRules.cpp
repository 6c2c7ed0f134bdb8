/*
 * Turns contract rows into records with a derived status, and guards the writes that depend on
 * that status. Reads go through recordOf, which sets the progress flags that contractStatus
 * judges. Changing, ending and adding or deleting attachments follow one path: check the input,
 * open a transaction, read the row under lock, test its status, write, commit; a refusal returns
 * before the write and the commit. The desk's inbox, sheet and kept opinion are plain reads.
 * offerContractsToApproval hands the approval engine the functions by which it reads and writes
 * the same rows.
 */
#include "workflow/contracts/ContractRules.h"

#include "approval/ContractStore.h"
#include "core/Codes.h"
#include "core/Dates.h"
#include "organisation/Contracts.h"
#include "organisation/PostHoldings.h"
#include "personnel/browser/ContractStatus.h"

namespace q::workflow::contracts {

// ---------------------------------------------------------------- status

ContractStatus contractStatus(const ContractProgress& p)
{
    if (!p.submitted)
        return ContractStatus::NotSubmitted;
    // Tested before the end of the circulation, so a contract sent back reads as returned whether
    // or not its circulation also has an end date.
    if (p.returned)
        return ContractStatus::Returned;
    if (!p.circulationEnded)
        return ContractStatus::InApproval;
    // The stop date counts only here. Submitted, ended, passed and stopped gives Ended; the same
    // flags without passed give NotPassed, stopped or not.
    if (p.passed)
        return p.stopped ? ContractStatus::Ended : ContractStatus::Running;
    return ContractStatus::NotPassed;
}

QString statusText(ContractStatus s)
{
    switch (s) {
    case ContractStatus::NotSubmitted:
        return personnel::kContractNotSubmitted;
    case ContractStatus::Returned:
        return QStringLiteral("退回修改");
    case ContractStatus::InApproval:
        return personnel::kContractInApproval;
    case ContractStatus::Running:
        return personnel::kContractRunning;
    case ContractStatus::Ended:
        return QStringLiteral("已结束履行");
    case ContractStatus::NotPassed:
        return QStringLiteral("审批未通过");
    }
    // Reached only by a value outside the enumerators; a new status needs its own case above, or
    // its text comes out empty.
    return {};
}

QString statusLabel(ContractStatus s, const QString& returnReason)
{
    // Only this status carries the reason; for the others returnReason is ignored.
    if (s == ContractStatus::Returned)
        return QStringLiteral("审批退回 ") + QStringLiteral(" 原因：") + returnReason;
    return statusText(s);
}

// ---------------------------------------------------------------- the register

namespace {

ContractRecord recordOf(const organisation::ContractRow& r)
{
    ContractRecord c;
    c.id = r.id;
    c.number = r.number;
    c.staffNo = r.staffNo;
    c.start = r.start;
    c.end = r.end;
    c.probationStart = r.probationStart;
    c.probationEnd = r.probationEnd;
    c.signedOn = r.signedOn;
    c.stoppedOn = r.stoppedOn;
    c.type = r.type;
    c.terms = r.terms;
    c.stopReason = r.stopReason;
    c.returnReason = r.returnReason;
    c.progress.submitted = r.submitted;
    c.progress.returned = r.returned;
    c.progress.circulationEnded = r.circulationEnded;
    c.progress.passed = r.passed;
    // Not a flag of the row but derived: a valid stop date is what turns a passed contract from
    // Running into Ended.
    c.progress.stopped = r.stoppedOn.isValid();
    return c;
}

// Inside the caller's transaction: the contract's row, locked against other writers until the
// transaction ends.
std::optional<ContractRecord> lockedContract(Db& db, qint64 id)
{
    const auto r = organisation::contractRow(db, id, true);
    if (!r)
        return std::nullopt;
    return recordOf(*r);
}

// The two states in which the contract is not with the approvers and not decided. changeContract
// and attachmentsRefusal both rely on this test, so widening it opens the terms and the
// attachments together.
bool editable(ContractStatus s)
{
    return s == ContractStatus::NotSubmitted || s == ContractStatus::Returned;
}

// The terms as typed; a blank date is none.
organisation::ContractTerms termsOf(const ContractForm& f)
{
    // A text that cannot be read as a date would also come out as an invalid day, just like a
    // blank one. addContract and changeContract therefore run checkContractForm first, which
    // refuses such texts.
    const auto day = [](const QString& typed) {
        return typed.trimmed().isEmpty() ? QDate() : parseDate(typed);
    };
    return {day(f.start), day(f.end), day(f.probationStart), day(f.probationEnd), day(f.signedOn),
            f.type,       f.terms};
}

} // namespace

std::vector<ContractRecord> contractsOf(Db& db, const QString& staffNo)
{
    std::vector<ContractRecord> out;
    for (const organisation::ContractRow& r : organisation::contractRowsOf(db, staffNo))
        out.push_back(recordOf(r));
    return out;
}

std::optional<ContractRecord> readContract(Db& db, qint64 id)
{
    const auto r = organisation::contractRow(db, id);
    if (!r)
        return std::nullopt;
    return recordOf(*r);
}

RowStamp stampContract(Db& db, qint64 id)
{
    return organisation::stampContractRow(db, id);
}

// Walks the whole list, so a later running contract replaces an earlier one. For Running, Ended,
// Running it returns 2 and sets running to 2; for an empty list it returns -1 and sets 0.
int currentContractIndex(const std::vector<ContractRecord>& list, int* running)
{
    int last = -1, count = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].status() == ContractStatus::Running) {
            last = int(i);
            ++count;
        }
    if (running)
        *running = count;
    return last;
}

QString severalRunningWarning(int running)
{
    return QStringLiteral("提醒：同时存在 ") + QString::number(running) +
           QStringLiteral(" 履行中合同，请核对");
}

// Stops at the first failure, so one refusal is shown at a time. The number and the type name
// their box (0 and 10); the date refusals keep box -1, as the texts for the three main dates speak
// of several boxes at once.
FormRefusal checkContractForm(const ContractForm& f)
{
    if (f.number.trimmed().isEmpty())
        return {kNumberMissing, 0};
    if (f.start.trimmed().isEmpty() || f.end.trimmed().isEmpty() || f.signedOn.trimmed().isEmpty())
        return {kDatesMissing};
    if (!parseDate(f.start).isValid() || !parseDate(f.end).isValid() || !parseDate(f.signedOn).isValid())
        return {kDatesMalformed};
    // The probation dates are optional: blank passes and is saved as no date, but a text typed
    // there has to be a valid one.
    if (!f.probationStart.trimmed().isEmpty() && !parseDate(f.probationStart).isValid())
        return {kProbationStartMalformed};
    if (!f.probationEnd.trimmed().isEmpty() && !parseDate(f.probationEnd).isValid())
        return {kProbationEndMalformed};
    if (f.type.isEmpty())
        return {kTypeMissing, 10};
    return {};
}

FormRefusal addContract(Db& db, const ContractForm& f, const QString& operatorNo, qint64* newId)
{
    if (FormRefusal r = checkContractForm(f); !r.ok())
        return r;
    const TypedCode typed = typedCode(
        db, f.number,
        {QStringLiteral("劳动合同编号"), QStringLiteral("员工合同信息"), QStringLiteral("合同编号")});
    if (!typed.ok())
        return {typed.refusal, 0};
    // From here on the code that typedCode returned is used, not f.number, so the number tested
    // for being taken is exactly the one inserted.
    const QString& number = typed.code;
    try {
        Transaction t(db);
        // The number is unique over all employees; the unique key keeps it so against a writer
        // that checked at the same moment.
        if (organisation::contractNumberTaken(db, number))
            return {kNumberTaken, 0};
        const qint64 id = organisation::insertContract(db, number, f.staffNo, termsOf(f), operatorNo);
        t.commit();
        // Set after the commit, so a caller's variable stays untouched when the contract is
        // refused or the insert fails.
        if (newId)
            *newId = id;
    } catch (const DbError& e) {
        // Another writer can insert the same number after the test above. The unique key then
        // rejects this insert, and the user gets the same text as for a number found taken; other
        // database errors go on to the caller.
        if (e.kind() == DbError::Kind::Duplicate)
            return {kNumberTaken, 0};
        throw;
    }
    return {};
}

// Saves new terms over an existing contract. The form's number must be filled in, since
// checkContractForm asks for it, but it is not written.
FormRefusal changeContract(Db& db, qint64 id, const ContractForm& f, const QString& operatorNo,
                           const RowStamp& loaded)
{
    if (FormRefusal r = checkContractForm(f); !r.ok())
        return r;
    Transaction t(db);
    // Comes before the status test, so a row that changed since it was loaded is reported as such,
    // even when the change also closed it to editing.
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return {r};
    const auto c = lockedContract(db, id);
    if (!c)
        return {kContractGone};
    // Judged on the row just read under lock, so a contract submitted while the window was open is
    // refused here, whatever the window still shows.
    if (!editable(c->status()))
        return {kNotEditable};
    organisation::changeContractTerms(db, id, termsOf(f), operatorNo);
    t.commit();
    return {};
}

FormRefusal checkTermination(const QString& stopDate, const QString& reason)
{
    // 12 and 15 are the boxes of the stop date and the reason. With both wrong, the date is
    // reported.
    if (!parseDate(stopDate).isValid())
        return {kStopDateBad, 12};
    if (reason.isEmpty())
        return {kStopReasonMissing, 15};
    return {};
}

FormRefusal terminateContract(Db& db, qint64 id, const QString& stopDate, const QString& reason)
{
    if (FormRefusal r = checkTermination(stopDate, reason); !r.ok())
        return r;
    Transaction t(db);
    const auto c = lockedContract(db, id);
    if (!c)
        return {kContractGone};
    // A contract already stopped has the status Ended, so a second termination is refused and the
    // first stop date and reason stay.
    if (c->status() != ContractStatus::Running)
        return {kNotRunning};
    // The stop date is the whole change of state: the next read finds it valid and derives Ended.
    // The date parses here because checkTermination has accepted the same text.
    organisation::stopContract(db, id, parseDate(stopDate), reason);
    t.commit();
    return {};
}

// ---------------------------------------------------------------- attachments

std::vector<ContractAttachment> contractAttachmentsOf(Db& db, qint64 contractId)
{
    std::vector<ContractAttachment> out;
    // The file contents (附件) are left out, so listing does not load them;
    // privateCopyOfContractAttachment reads them for one attachment when it is opened.
    Query q(db, QStringLiteral("SELECT ID, 名称, 类别 FROM 员工合同信息附件 WHERE 合同ID = ? ORDER BY ID"),
            {contractId});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2)});
    return out;
}

namespace {

// Inside the caller's transaction: why the contract's attachments may not change now (empty =
// they may).
QString attachmentsRefusal(Db& db, qint64 contractId)
{
    // Takes the row lock, which lasts until the caller's transaction ends. Without it the contract
    // could be submitted between this test and the caller's write.
    const auto c = lockedContract(db, contractId);
    if (!c)
        return kContractGone;
    return editable(c->status()) ? QString() : kAttachmentsClosed;
}

} // namespace

QString addContractAttachment(Db& db, qint64 contractId, const QString& path, const QString& kind,
                              qint64 maxBytes)
{
    AttachmentFile file;
    // The file is read before the transaction starts, so a slow disk does not keep the contract's
    // row locked.
    if (QString refusal = readAttachmentFile(path, maxBytes, file); !refusal.isEmpty())
        return refusal;
    Transaction t(db);
    if (QString refusal = attachmentsRefusal(db, contractId); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("INSERT INTO 员工合同信息附件 (合同ID, 名称, 附件, 类别) VALUES (?, ?, ?, ?)"),
            {contractId, file.name, file.bytes, kind});
    t.commit();
    return {};
}

QString deleteContractAttachment(Db& db, qint64 contractId, qint64 attachmentId)
{
    Transaction t(db);
    if (QString refusal = attachmentsRefusal(db, contractId); !refusal.isEmpty())
        return refusal;
    // The contract's ID is part of the condition because only that contract's state was tested; an
    // attachment of another contract matches no row. Nor does one already deleted, and the call
    // still returns empty.
    db.exec(QStringLiteral("DELETE FROM 员工合同信息附件 WHERE ID = ? AND 合同ID = ?"),
            {attachmentId, contractId});
    t.commit();
    return {};
}

QString privateCopyOfContractAttachment(Db& db, qint64 attachmentId)
{
    // No test of the contract's status here: attachments can be viewed in any state, also while
    // they are closed to changes.
    Query q(db, QStringLiteral("SELECT 名称, 附件 FROM 员工合同信息附件 WHERE ID = ?"), {attachmentId});
    if (!q.next())
        return {};
    return writePrivateCopy(q.str(0), q.value(1).toByteArray());
}

// ---------------------------------------------------------------- the approval desk

std::vector<ContractInboxRow> contractInbox(Db& db, const QString& deptCode, const QString& postCode)
{
    std::vector<ContractInboxRow> out;
    for (const organisation::ContractAwaiting& c :
         organisation::contractsAwaitingStep(db, deptCode, postCode))
        out.push_back({c.id, c.number, c.employeeName});
    return out;
}

std::optional<ContractSheet> readContractSheet(Db& db, qint64 id)
{
    const auto r = organisation::contractRow(db, id);
    if (!r)
        return std::nullopt;
    ContractSheet s;
    s.contract = recordOf(*r);
    // The employee as his main post today places him; a contract of nobody on record shows none.
    std::vector<QVariant> values = q::organisation::mainPostsOnValues(QDate::currentDate());
    // The values must follow the order of the question marks in the finished text. The main-post
    // query is put in at %1, ahead of the WHERE, so its values come first and the employee's
    // number last.
    values.push_back(r->staffNo);
    // The left joins keep an employee who has no main post today: the name and category are still
    // found, and only the department is missing.
    Query q(db,
            QStringLiteral("SELECT e.姓名, e.员工类别, d.职能部门名称 FROM 员工档案 e "
                           "LEFT JOIN %1 m ON m.员工代号 = e.工号 "
                           "LEFT JOIN 岗位信息new p ON m.岗位代号 = p.岗位代号 "
                           "LEFT JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 WHERE e.工号 = ?")
                .arg(q::organisation::mainPostsOn()),
            values);
    if (q.next()) {
        s.employeeName = q.str(0);
        s.category = q.str(1);
        s.deptName = q.str(2);
    }
    return s;
}

QString keptOpinion(Db& db, qint64 contractId, const QString& deptCode, const QString& postCode)
{
    Query q(db,
            QStringLiteral("SELECT 审批内容 FROM 员工合同审批情况 WHERE 合同ID = ? AND 部门代号 = ? AND "
                           "岗位代号 = ? ORDER BY 环节序号, ID"),
            {contractId, deptCode, postCode});
    // When the department and post hold several steps, say 1 and 3, the row of step 1 is the one
    // read, whatever step 3 holds.
    return q.next() ? q.str(0) : QString();
}

// ---------------------------------------------------------------- the circulation's reads and writes

void offerContractsToApproval()
{
    approval::ContractStore store;
    // Gives the engine the part of a row it works with. Without a row, found stays at the default
    // of ContractState. The lock flag is passed on, so the engine decides when the row is locked.
    store.state = [](Db& db, qint64 id, bool lock) {
        approval::ContractState s;
        if (const auto r = organisation::contractRow(db, id, lock)) {
            s.found = true;
            s.submitted = r->submitted;
            s.ended = r->circulationEnded;
            s.returned = r->returned;
        }
        return s;
    };
    // These are the owner's functions themselves, not wrapped by the rules above: the editable and
    // Running tests do not apply to what the engine writes through them.
    store.otherInForce = organisation::otherContractInForce;
    store.submitted = organisation::markContractSubmitted;
    store.passedAtOnce = organisation::passContractAtOnce;
    store.ended = organisation::endContractCirculation;
    store.returned = organisation::returnContract;
    // Comes last because the store is moved away; an entry set after this line would not reach the
    // engine.
    approval::setContractStore(std::move(store));
}

} // namespace q::workflow::contracts
