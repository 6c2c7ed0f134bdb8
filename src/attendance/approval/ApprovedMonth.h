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

#include <QSet>
#include <QString>
#include <QStringList>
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
    QString sheetNumber; // 考勤表编号 of the approved sheet it stands on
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

// ---- Whether a month's attendance of some people is final
//
// What a reader that pays a month asks before the month may be paid: the month's sheets that hold
// a day of the people and are not approved yet, and the approved ones with a line of theirs. A
// type's current sheet of the month (day or hour sheet) holds a person's days when it lists him
// (sheetMembers over its period); a type of one of his memberships that has no current sheet of
// the month of either kind holds them when its day sheet's period would list him.

// A type's sheet of a month.
struct MonthSheet
{
    QString typeName;     // 考勤类型名称, trimmed
    QString monthKey;     // 考勤年月
    QString number;       // 考勤表编号; empty for a month with no sheet of the type yet
    bool byHours = false; // an hour sheet
    QString state;        // 未提交, 审批中, 审批未通过 or 审批通过; empty when none was made
    // "考勤类型[一车间]2024年06月的考勤表（00000012）", the hour sheet's "…的工时考勤表（…）", without
    // a number "…的考勤表".
    QString name() const;
};
// The months of types that hold a day of the people (staff numbers trimmed) and are not
// approved: the type's current sheet that is not approved, else its last rejected one (not made
// again), else none made. By type, day sheet before hour sheet.
std::vector<MonthSheet> pendingMonthSheets(Db& db, const QString& monthKey, const QSet<QString>& staffNos);
// The month's approved sheets with a line of one of the people that held a day at its submission
// (the days pay is paid for), by number.
std::vector<MonthSheet> approvedMonthSheets(Db& db, const QString& monthKey, const QSet<QString>& staffNos);

// At a day sheet's approval, in the caller's transaction: each line kept by hours stored without
// its scheduled days (a sheet made before they were stored) takes the days its type's sheet
// booked a result with a plan on, among the days the line held at submission.
void keepApprovedLineDays(Db& db, const StoredSheet& sheet);

} // namespace q::attendance
