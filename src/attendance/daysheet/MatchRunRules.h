#pragma once
// The heavy steps of the month's matching run (runMatching in AttendanceSheetRules): the
// punches of all the sheet's employees read in one query into an index by employee, the
// engine run for many employees side by side, and the day results written many rows per
// statement. A type of two thousand employees has about sixty thousand day results a
// month, so nothing here runs a statement per employee or per day. Database failures are
// thrown as DbError; the caller owns the transaction.

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/DayMatching.h"
#include "attendance/daysheet/DayResultStore.h"
#include "core/Db.h"

#include <QHash>
#include <vector>

namespace q::attendance {

// The clock punches (PunchOwners.h) from day `from` up to (not including) day `to` of the staff
// numbers in `indexOf`, listed by their index there: those filed under the staff number and
// those of the cards each held on the punch's day. Each time is cut to the minute, as UTC.
std::vector<std::vector<QDateTime>> readPunches(Db& db, const QDate& from, const QDate& to,
                                                const QHash<QString, int>& indexOf);

// One employee's matching: his days (changed in place), what the engine needs besides them,
// and, once run, the indexes of the days evaluated.
struct MatchJob
{
    EmployeeDays* days = nullptr;
    EmployeeMatchInput input;
    std::vector<int> matched;
};

// Runs matchEmployeeDays for every job, several at a time. The outcome is that of running the
// jobs one after another: each job touches only its own days, and when jobs fail, the failure
// of the first of them in the list is thrown.
void matchAll(std::vector<MatchJob>& jobs, MatchScope scope, const PunchTolerances& tol, const QDate& today);

// The day results are stored by storeDays (DayResultStore.h).

} // namespace q::attendance
