#pragma once
// The record form's fields filled as far as their columns go: every text a save writes is as
// long as its column is declared (each field its own character, so two columns swapped show),
// the other kinds a value of their kind. What a save writes must load back into the same box.

#include "core/Db.h"
#include "personnel/record/EmployeeRecordFields.h"

#include <QChar>
#include <functional>

namespace qt_test {

using ConvOf = std::function<q::personnel::Conv(const q::personnel::RecordField&)>;

// The fields whose conversion writes them, with the text each box shows after loading (the
// text typed). `fixed` gives the boxes whose value the save checks (a category that exists).
inline q::personnel::RecordValues fullLengthValues(q::Db& db, const QString& table, const ConvOf& convOf,
                                                   const q::personnel::RecordValues& fixed)
{
    using namespace q::personnel;
    RecordValues out;
    int n = 0;
    for (const RecordField& f : recordFields()) {
        ++n;
        const Conv c = convOf(f);
        if (c == Conv::Skip || c == Conv::PostCode)
            continue;
        if (fixed.contains(f.control)) {
            out.insert(f.control, fixed.value(f.control));
            continue;
        }
        if (f.controlKind == ControlKind::Sex) {
            out.insert(f.control, QStringLiteral("男"));
        } else if (f.controlKind == ControlKind::Check) {
            out.insert(f.control, QStringLiteral("1"));
        } else if (f.kind == ColumnKind::Date) {
            out.insert(f.control, QStringLiteral("2023-04-05"));
        } else if (f.kind == ColumnKind::Amount) {
            out.insert(f.control, QStringLiteral("1234.56"));
        } else {
            const int declared = db.textColumnLength(table, f.column);
            out.insert(f.control, QString(declared > 0 ? declared : 300, QChar(0x4E00 + n)));
        }
    }
    return out;
}

} // namespace qt_test
