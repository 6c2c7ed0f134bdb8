#pragma once
// The employment contracts of an employee (员工合同信息) as the register and the approval desk
// see them: the status of a contract, derived from its approval and termination columns and
// never stored; the register's list, save and termination; the files attached to a contract;
// the desk's inbox and contract sheet. Submission and decisions go through the contract
// circulation (approval/ContractCirculation.h), which reads and writes the contract's row through
// the store this gives it (offerContractsToApproval). The rows themselves are read and written
// by the contracts' owner, organisation/Contracts.h.
//
// Every write is one transaction that locks the contract's row and reads its state again
// inside it; what a window showed decides nothing. Refusals come back as the text to show
// (empty = done); database failures as DbError.

#include "core/AttachmentFiles.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::workflow::contracts {

// ---- status

enum class ContractStatus { NotSubmitted, Returned, InApproval, Running, Ended, NotPassed };

// The columns the status is derived from.
struct ContractProgress
{
    bool submitted = false;        // 提交日期 is set
    bool returned = false;         // 退回日期 is set
    bool circulationEnded = false; // 流转结束日期 is set
    bool passed = false;           // 通过 is 1 (Null and 0 are not passed)
    bool stopped = false;          // 合同中止日期 is set
};

// The first test that holds decides: not submitted; returned; still circulating; passed
// (running, or ended once stopped early); not passed. Neither the agreed end date nor today
// enters it: a contract past its end stays running until it is stopped.
ContractStatus contractStatus(const ContractProgress& p);
// The status as the contract list shows it ("未提交", "退回修改", "审批中", "履行中", "已结束履行",
// "审批未通过").
QString statusText(ContractStatus s);
// The status as the register's status label shows it: the list text, but for a returned
// contract "审批退回 " + " 原因：" + the reason.
QString statusLabel(ContractStatus s, const QString& returnReason);

// ---- the register

struct ContractRecord
{
    qint64 id = 0;
    QString number, staffNo;
    QDate start, end, probationStart, probationEnd, signedOn, stoppedOn;
    QString type, terms, stopReason, returnReason;
    ContractProgress progress;

    ContractStatus status() const { return contractStatus(progress); }
};

// The employee's contracts by start date (then by ID).
std::vector<ContractRecord> contractsOf(Db& db, const QString& staffNo);
std::optional<ContractRecord> readContract(Db& db, qint64 id);
// The contract's row as the register loaded it, for the save's concurrent-change check.
RowStamp stampContract(Db& db, qint64 id);

// The contract in force that the register selects: the last running one in list order, -1
// when none runs. `running` gets how many run.
int currentContractIndex(const std::vector<ContractRecord>& list, int* running = nullptr);
// The warning when more than one contract runs at once.
QString severalRunningWarning(int running);

// What the register's boxes hold, as typed.
struct ContractForm
{
    QString number, staffNo;
    QString start, end, probationStart, probationEnd, signedOn; // dates as typed
    QString type, terms;
};

// Which box a refusal points at (the register's Text1 index; -1 none).
struct FormRefusal
{
    QString text;
    int box = -1;
    bool ok() const { return text.isEmpty(); }
};

inline const QString kNumberMissing = QStringLiteral("劳动合同编号不能为空！");
inline const QString kDatesMissing =
    QStringLiteral("合同起始日期、合同终止日期、合同签订日期不能为空，请核对！");
inline const QString kDatesMalformed =
    QStringLiteral("合同起始日期、合同终止日期、合同签订日期格式不正确，请核对！");
inline const QString kProbationStartMalformed = QStringLiteral("试用期起始日期格式不正确，请核对！");
inline const QString kProbationEndMalformed = QStringLiteral("试用期结束日期格式不正确，请核对！");
inline const QString kTypeMissing = QStringLiteral("劳动合同类型不能为空，请选择！");
inline const QString kNumberTaken = QStringLiteral("已存在相同编号的劳动合同，请重新输入合同编号！");
inline const QString kContractGone = QStringLiteral("该合同已被其他用户删除。");
inline const QString kNotEditable = QStringLiteral("该合同已提交审批或已审批结束，不能再修改。");
inline const QString kStopDateBad = QStringLiteral("中止日期格式不正确或不能为空，请核对！");
inline const QString kStopReasonMissing = QStringLiteral("请输入中止原因！");
inline const QString kNotRunning = QStringLiteral("该合同不在履行中，不能解除。");

// The checks of a save in their order; a number of blanks only counts as empty.
FormRefusal checkContractForm(const ContractForm& f);
// Saves a new contract (status "未提交"); refused when its number is taken by any contract of any
// employee. `newId` gets its ID.
FormRefusal addContract(Db& db, const ContractForm& f, const QString& operatorNo, qint64* newId = nullptr);
// Saves the terms of the contract `id` (never its number or employee); only while it is not
// submitted or returned for changes, and only when nobody changed it since `loaded`.
FormRefusal changeContract(Db& db, qint64 id, const ContractForm& f, const QString& operatorNo,
                           const RowStamp& loaded);
// The checks of a termination in their order: the day typed, then the reason.
FormRefusal checkTermination(const QString& stopDate, const QString& reason);
// Ends the running contract `id` early on the day typed, for the reason given.
FormRefusal terminateContract(Db& db, qint64 id, const QString& stopDate, const QString& reason);

// ---- attachments (员工合同信息附件)

inline const QString kDocumentKind = QStringLiteral("文件");
inline const QString kPictureKind = QStringLiteral("图片");
inline const QString kAttachmentsClosed = QStringLiteral("该合同已提交审批或已审批结束，附件不能再增删。");

struct ContractAttachment
{
    qint64 id = 0;
    QString name, kind;
};
std::vector<ContractAttachment> contractAttachmentsOf(Db& db, qint64 contractId);
// Keeps the file at `path` with the contract, as `kind`; refused over `maxBytes` (before the file
// is read), for an unreadable or empty file, and unless the contract is not submitted or
// returned for changes.
QString addContractAttachment(Db& db, qint64 contractId, const QString& path, const QString& kind,
                              qint64 maxBytes = attachmentSizeLimit());
// Removes the attachment, under the same condition on the contract's state.
QString deleteContractAttachment(Db& db, qint64 contractId, qint64 attachmentId);
// The private copy to view (see core/AttachmentFiles.h); empty when the attachment is gone.
QString privateCopyOfContractAttachment(Db& db, qint64 attachmentId);

// ---- the approval desk

struct ContractInboxRow
{
    qint64 id = 0;
    QString number, employeeName;
};
// The contracts with a pending step of the department and post that are not returned, each
// once.
std::vector<ContractInboxRow> contractInbox(Db& db, const QString& deptCode, const QString& postCode);

struct ContractSheet
{
    ContractRecord contract;
    QString employeeName, category, deptName; // of the employee's main post
};
std::optional<ContractSheet> readContractSheet(Db& db, qint64 id);
// The opinion kept on the first of the operator's step rows of the contract (empty without).
QString keptOpinion(Db& db, qint64 contractId, const QString& deptCode, const QString& postCode);

// ---- the owner's answers to the contract circulation
//
// The approval engine, built beneath every area, reads and writes a contract's circulation
// through approval/ContractStore.h, which this fills with the owner's writers
// (organisation/Contracts.h). Called by the program at start (connectAreas of app/Startup.h).
void offerContractsToApproval();

} // namespace q::workflow::contracts
