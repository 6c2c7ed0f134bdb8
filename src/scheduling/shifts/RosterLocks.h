#pragma once
// The daily roster's lock, as every roster writer meets it: a day of an employee that a
// submitted or approved attendance sheet holds (审批 = 1 on his row of the day) is never
// written again until the sheet is rejected, and the writer refuses with one message whichever
// window it serves (the rule roster, the carry-forward, the team plan, the per-person calendar).

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::scheduling {

QString lockedDaysRefusal(const QString& name);

// The refusal for the employee, named as his record names him (his staff number when he has
// no record).
QString lockedDaysRefusalOf(Db& db, const QString& staffNo);

// Days of one employee's roster, from `first` to `last`, both included.
struct RosterDaySpan
{
    QString staffNo;
    QDate first, last;
};
// Locks (or releases) the roster days of the spans, in the caller's transaction: the days a
// submitted sheet holds, and no other.
void setRosterDaysLocked(Db& db, const std::vector<RosterDaySpan>& spans, bool locked);

} // namespace q::scheduling
