#pragma once
// The approved attendance of a month, per line (attendance type, post, person): what payroll
// pays. The one reader of attendance's sheets for the areas built after it, so that none of them
// decodes the sheet tables (考勤表, 考勤表详细, 考勤记录) or the day results alone.
//
// Only sheets approved (审批通过) count, day sheets and hour sheets alike. Each line gives the
// days and hours it attended and the quantities of its item records:
// - an hour sheet's line stores both: 出勤天数 and 实际出勤小时 (the hours of its punctual days);
// - a day sheet's line kept by days stores the days attended after deductions; its hours are
//   those days at 8 hours, the day sheet's measure of hours of leave;
// - a day sheet's line kept by hours (按工时) stores the hours attended after deductions, the
//   hours it was scheduled (实际出勤小时) and the days they fall on (排班天数, stored when the
//   sheet was made, or at its approval from the days its day results plan). Its days are counted
//   at its own standard day as scheduled: the scheduled hours over the scheduled days, so that
//   with a 7-hour day 19 days less 4 hours of leave are 18 3/7 days. Only a line stored without
//   scheduled days (none planned, named by the upgrade that stored the days of older sheets)
//   falls back to 8 hours a day.
//
// Everything is read as it was approved: the days each line held were stored at the sheet's
// submission (attendance/setup/SheetDays.h), and no membership, start or leaving recorded later
// changes a line.
//
// Database failures are thrown as DbError.

#include "attendance/setup/SheetDays.h"
#include "core/Db.h"
#include "core/Money.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::attendance {

struct ApprovedQuantity
{
    QString itemCode; // 考勤项目编号 as stored
    Decimal quantity;
};

struct ApprovedLine
{
    qint64 typeId = 0;
    QString staffNo; // trimmed
    QString postCode;
    bool hourSheet = false;
    std::optional<Decimal> days;         // days attended; none when the line stores none
    std::optional<Decimal> hours;        // hours attended; none when the line stores none
    std::vector<ApprovedQuantity> items; // the line's item records, in the order stored
    std::vector<DayRange> heldDays;      // the days the line held when its sheet was submitted
};

// The lines of the month's ("YYYYMM") approved sheets, sheet by sheet and line by line in the
// order stored.
std::vector<ApprovedLine> approvedMonthAttendance(Db& db, const QString& monthKey);

// At a day sheet's approval, in the caller's transaction: each line kept by hours stored without
// its scheduled days (a sheet made before they were stored) takes the days its type's sheet
// booked a result with a plan on, among the days the line held at submission.
void keepApprovedLineDays(Db& db, const StoredSheet& sheet);

} // namespace q::attendance
