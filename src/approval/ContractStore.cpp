/*
 * Keeps one process-wide set of contract callbacks: installing moves a new set over the old, and
 * reading checks that all six are filled before handing out a reference.
 */
#include "approval/ContractStore.h"

namespace q::approval {

namespace {

ContractStore& installed()
{
    static ContractStore store;
    return store;
}

} // namespace

void setContractStore(ContractStore store)
{
    installed() = std::move(store);
}

const ContractStore& contractStore()
{
    const ContractStore& s = installed();
    if (!s.state || !s.otherInForce || !s.submitted || !s.passedAtOnce || !s.ended || !s.returned)
        throw DbError(-1, QStringLiteral("合同的审批流转没有接入合同信息"), QStringLiteral("员工合同信息"));
    return s;
}

} // namespace q::approval
