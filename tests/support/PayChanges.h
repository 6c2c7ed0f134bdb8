#pragma once
// The change the pay memberships' owner opens for a test's set-up write of a member's pay (a
// standard, a structure), as a writer opens one from what it reads of the membership now: from
// `month` ("YYYYMM"; the membership's first month when empty). A refusal fails the test.

#include "core/Db.h"
#include "payroll/items/PayMemberships.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace qt_test {

inline q::payroll::PayChange payChange(q::Db& db, qint64 membership, const QString& month = {})
{
    std::optional<q::payroll::PayChange> c;
    const QString refused =
        q::payroll::openPayChange(db, {q::payroll::seeMembership(db, membership), month, false}, &c);
    if (!refused.isEmpty())
        throw std::runtime_error("the set-up's pay change was refused: " + refused.toStdString());
    return *c;
}

// What a panel listing the memberships now would hand a bulk write: each with its end as it stands.
inline std::vector<q::payroll::MembershipSeen> listed(q::Db& db, const std::vector<qint64>& ids)
{
    std::vector<q::payroll::MembershipSeen> out;
    for (const qint64 id : ids)
        out.push_back(q::payroll::seeMembership(db, id));
    return out;
}

} // namespace qt_test
