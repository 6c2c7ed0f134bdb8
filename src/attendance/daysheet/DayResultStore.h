#pragma once
// Storing the day results a match run made for a type's sheet, many rows per statement: the
// one place besides SheetDays that writes 考勤机数据匹配信息, for the match run's bulk path.
// Database failures are thrown as DbError; the caller owns the transaction.

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "core/Db.h"

#include <vector>

namespace q::attendance {

// A day result to store, of the employee `staffNo`.
struct DayToStore
{
    const QString* staffNo = nullptr;
    DayRecord* day = nullptr;
};

// Stores the day results of the type's sheet (typeId), one row per type, employee and day: the
// day's row is updated when it has one (resultId, or a row another user stored for the same
// type, employee and day meanwhile, whose ID is then set in the day), else a row is inserted,
// booked by the type, and its ID set in the day. Runs in the caller's transaction.
void storeDays(Db& db, qint64 typeId, const std::vector<DayToStore>& days);

} // namespace q::attendance
