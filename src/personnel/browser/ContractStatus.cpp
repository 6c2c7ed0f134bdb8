/*
 * Decides the contract text by the end date first, then by submission and approval; only a
 * contract both submitted and approved shows its end date.
 */
#include "personnel/browser/ContractStatus.h"

#include "core/Dates.h"

namespace q::personnel {

QString contractCell(const ContractFacts& c, const QDate& today)
{
    if (c.number.isEmpty() || !c.end.isValid())
        return {};
    const QString end = isoDate(c.end);
    const QString head = c.number + QLatin1Char(' ');
    if (c.end > today) {
        if (c.submitted && c.approved) {
            // With today 2026-12-11, an end on 2027-01-10 is 30 days off and about to expire;
            // 2027-01-11 is still running.
            const qint64 days = today.daysTo(c.end);
            return head + (days <= kExpiringWithinDays ? kContractExpiring : kContractRunning) +
                   QLatin1Char('[') + end + QLatin1Char(']');
        }
        // A contract whose circulation ended without approval falls through to 未提交.
        if (c.submitted && !c.circulationEnded)
            return head + kContractInApproval;
    }
    if (c.submitted && c.approved)
        return head + kContractExpired + QLatin1Char('[') + end + QLatin1Char(']');
    return head + kContractNotSubmitted;
}

} // namespace q::personnel
