#pragma once
// Storing the day results a match run made for a type's sheet, many rows per statement: the
// one place besides SheetDays that writes 考勤机数据匹配信息, for the match run's bulk path.
// Database failures are thrown as DbError; the caller owns the transaction.

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/setup/SheetDays.h"
#include "core/Db.h"

#include <QHash>

#include <vector>

namespace q::attendance {

// A day result to store, of the employee `staffNo`.
struct DayToStore
{
    const QString* staffNo = nullptr;
    DayRecord* day = nullptr;
};

// The note a day result carries of the leave another type's sheet booked for its employee-day,
// before the items ("事假4小时", joined by "，").
inline const QString kLeaveOnAnotherSheet = QStringLiteral("其他考勤表已登记：");
// The notes of the leave other types' sheets booked in `days` (of the one employee when given),
// by employee and day (leaveNoteKey).
QHash<QString, QString> leaveNotesOfOtherSheets(Db& db, qint64 typeId, const DayRange& days,
                                                const QString& staffNo = {});
QString leaveNoteKey(const QString& staffNo, const QString& dayText);
// Adds the note to the day's match text (once) and takes the day as processed.
void noteLeaveOfOtherSheet(DayRecord& day, const QString& note);

// Stores the day results of the type's sheet (typeId), one row per type, employee and day: the
// day's row is updated when it has one (resultId, or a row another user stored for the same
// type, employee and day meanwhile, whose ID is then set in the day), else a row is inserted,
// booked by the type, and its ID set in the day. A day on which another type's sheet booked
// leave for the employee (SheetDays.h leaveBookedByOtherTypes: his other post was absent then)
// is stored processed, its match text noting that leave: his leave counts once over all his
// lines, and this sheet neither waits for the day to be processed nor books it again. Runs in
// the caller's transaction.
void storeDays(Db& db, qint64 typeId, const std::vector<DayToStore>& days);

} // namespace q::attendance
