#pragma once
// What the contracts' circulation reads and writes of a contract (员工合同信息): asked of the
// contracts' owner (organisation/Contracts.h), whose writers the contract rules
// (workflow/contracts/ContractRules.h) install at start (connectAreas of app/Startup.h). The
// engine is built beneath every area and cannot call the owner itself, so it declares what it
// asks here. Each runs inside the caller's transaction and throws DbError.

#include "core/Db.h"

#include <QVariant>
#include <functional>

namespace q::approval {

// A contract's place in its circulation.
struct ContractState
{
    bool found = false, submitted = false, ended = false, returned = false;
};

struct ContractStore
{
    // The contract's state; with `lock` its row is kept from other writers until the
    // transaction ends.
    std::function<ContractState(Db&, qint64 id, bool lock)> state;
    // Whether another contract of the same employee is in force on `day`: its circulation ended
    // passed, and not stopped by then.
    std::function<bool(Db&, qint64 id, const QVariant& day)> otherInForce;
    // Submitted on `day`; a resubmission also clears the return.
    std::function<void(Db&, qint64 id, const QVariant& day, bool resubmission)> submitted;
    // Passed without approvers: submitted and ended on `day`. Both return what the one who passed
    // it is told (a contract of an employee who has left ends on his leaving day), or empty.
    std::function<QString(Db&, qint64 id, const QVariant& day)> passedAtOnce;
    // The circulation ended at `when`, passed or not.
    std::function<QString(Db&, qint64 id, const QVariant& when, bool passed)> ended;
    // Returned to its submitter at `when` for `reason`.
    std::function<void(Db&, qint64 id, const QVariant& when, const QString& reason)> returned;
};

// Installs the owner's answers (the program at start, and test fixtures).
void setContractStore(ContractStore store);
// The installed answers; throws DbError while none are installed.
const ContractStore& contractStore();

} // namespace q::approval
