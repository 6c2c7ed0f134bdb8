#pragma once
// An employee's contracts (员工合同信息): the one place that reads and writes their rows. The
// register and the approval desk (workflow/contracts/ContractRules.h) keep the business rules of
// a contract and write through here; the contract circulation of the approval engine reaches
// these writers through approval/ContractStore.h, which workflow installs at start; the leaving
// beside this file stops a leaver's current contracts; the records browser, the detail view and
// the report builder read a person's contracts, or join the current ones, through here. It lies
// in organisation, the lowest area all of them reach.
//
// Every function runs inside the caller's transaction (a writer opens none of its own) and
// throws DbError; it checks no state: the caller reads the row locked (contractRow with `lock`)
// and decides first.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace q::organisation {

// A contract's row as stored. The circulation's columns are kept as whether they are set: a
// contract's status is derived from them (ContractRules.h), never stored.
struct ContractRow
{
    qint64 id = 0;
    QString number, staffNo;
    QDate start, end, probationStart, probationEnd, signedOn, stoppedOn;
    QString type, terms, stopReason, returnReason;
    bool submitted = false;        // 提交日期 is set
    bool returned = false;         // 退回日期 is set
    bool circulationEnded = false; // 流转结束日期 is set
    bool passed = false;           // 通过 is 1 (Null and 0 are not passed)
};

// The employee's contracts by start date (then by ID).
std::vector<ContractRow> contractRowsOf(Db& db, const QString& staffNo);
// The contract `id`; with `lock` its row is kept from other writers until the transaction ends
// (on SQLite the transaction holds the write lock already).
std::optional<ContractRow> contractRow(Db& db, qint64 id, bool lock = false);
// The contract's row as a form loaded it, for a save's concurrent-change check.
RowStamp stampContractRow(Db& db, qint64 id);
// Whether any contract of any employee has the number.
bool contractNumberTaken(Db& db, const QString& number);

// The terms a register saves. An invalid date and an empty text are stored as Null.
struct ContractTerms
{
    QDate start, end, probationStart, probationEnd, signedOn;
    QString type, terms;
};
// A new contract, not submitted; the unique key refuses a number taken (DbError of kind
// Duplicate). Returns its ID.
qint64 insertContract(Db& db, const QString& number, const QString& staffNo, const ContractTerms& t,
                      const QString& operatorNo);
// The terms of the contract (never its number or employee).
void changeContractTerms(Db& db, qint64 id, const ContractTerms& t, const QString& operatorNo);
// Ends the contract early on `day` for `reason`.
void stopContract(Db& db, qint64 id, const QDate& day, const QString& reason);
// Ends every current contract of the employee (passed at the end of its circulation and not
// stopped) on `day` with `reason` (Null stays Null): what a leaving does to them.
void stopCurrentContracts(Db& db, const QString& staffNo, const QDate& day, const QVariant& reason);
// Removes the employee's contracts with their circulation and attachments (a person deleted
// before he was ever placed).
void removeContractsOf(Db& db, const QString& staffNo);

// ---- the circulation (approval/ContractStore.h)

// Whether another contract of the same employee is in force on `day`: passed at the end of its
// circulation, and not stopped by then.
bool otherContractInForce(Db& db, qint64 id, const QVariant& day);
// Submitted on `day`; a resubmission also clears the return.
void markContractSubmitted(Db& db, qint64 id, const QVariant& day, bool resubmission);
// A contract passed for an employee whose leaving is recorded, today or ahead, ends on his
// leaving day, as the leaving ends the contracts in force when it is recorded (their reason the
// leaving's kind, or its reason without one): it runs until that day and no contract outlives its
// employee. The two below return the notice for the one who passed it (leaverContractNotice),
// empty when the employee has no leaving.
// Passed without approvers: submitted and ended on `day`.
QString passContractAtOnce(Db& db, qint64 id, const QVariant& day);
// The circulation ended at `when`, passed or not.
QString endContractCirculation(Db& db, qint64 id, const QVariant& when, bool passed);
QString leaverContractNotice(const QDate& leavingDay);
// Returned to its submitter at `when` for `reason`.
void returnContract(Db& db, qint64 id, const QVariant& when, const QString& reason);

// ---- readers of many people

// The contracts still in circulation that wait for a step of the department and post, each
// once, not returned, in the order they were submitted: the desk's inbox.
struct ContractAwaiting
{
    qint64 id = 0;
    QString number, employeeName;
};
std::vector<ContractAwaiting> contractsAwaitingStep(Db& db, const QString& deptCode, const QString& postCode);

// A LEFT JOIN of each person's current contract (passed at the end of its circulation, not
// stopped) for a reader's own statement, as `alias` (the table's own name when empty, as the
// report builder's columns name it) on `staffColumn` = its 员工编号. It offers 合同编号,
// 员工编号, 合同起始日期, 合同终止日期 (also as 合同到期日期), 提交日期, 通过 and 流转结束日期.
// `trueValue` is what 通过 is compared with: "?" where the statement binds true there, or the
// dialect's literal of true.
QString currentContractJoin(const QString& alias, const QString& staffColumn, const QString& trueValue);

} // namespace q::organisation
