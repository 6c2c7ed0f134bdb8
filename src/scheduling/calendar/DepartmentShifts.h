#pragma once
// The shifts offered to a department (部门班次) and the window's shift catalogue: the whole
// shift master, each shift marked with the department's offer row when it has one. The
// roster calendar looks shift names, times, interval days and colours up in it by code, the
// first shift of a code winning. No widgets; database failures are thrown as DbError.

#include "core/Db.h"

#include <QString>
#include <vector>

namespace q::scheduling {

struct OfferedShift
{
    qint64 offerId = 0; // 部门班次.ID; 0: not offered to the department
    QString code, name;
    QString on, off; // "HH:MM"
    int days = 0;    // 间隔天数
    bool hasColour = false;
    quint32 colour = 0; // 0x00BBGGRR, or a system colour (high bit set)

    bool offered() const { return offerId != 0; }
    // "code name"
    QString text() const;
    // The pick-list entry: the code and the name padded with blanks to six characters each
    // (always at least one blank after the code), the on time, "-" and the off time.
    QString pickEntry() const;
};

using ShiftCatalogue = std::vector<OfferedShift>;

// Every shift of the shift master (ended ones too), each with the department's offer row.
ShiftCatalogue loadDepartmentShifts(Db& db, const QString& department);

// Offers the shifts of `offer` and withdraws the offer rows `withdraw`, in one transaction. A
// shift another user has offered meanwhile is not offered twice; a row already withdrawn is
// passed over. The withdrawals come first: a shift whose row is withdrawn and that is offered
// in the same save ends offered.
void saveDepartmentShifts(Db& db, const QString& department, const QStringList& offer,
                          const std::vector<qint64>& withdraw);

// The first shift of the code, or null.
const OfferedShift* findShift(const ShiftCatalogue& c, const QString& code);
// "code name" of the code's shift; empty for an empty or unknown code.
QString shiftText(const ShiftCatalogue& c, const QString& code);
// The colour of the code's shift, 0 when none.
quint32 shiftColour(const ShiftCatalogue& c, const QString& code);
// Whether the typed times differ, as texts, from the times of the shift named by shiftText
// (its code before the first blank): "8:30" differs from "08:30". False for an unknown shift.
// Dates are not compared.
bool timesDifferFromShift(const ShiftCatalogue& c, const QString& shiftText, const QString& onTime,
                          const QString& offTime);
// The off date of a shift chosen for the on date "YYYYMMDD": the next day for any positive
// 间隔天数 (2 included), the on date otherwise; empty when the on date is no date.
QString offDateForShift(const QString& onDate, int days);

} // namespace q::scheduling
