#pragma once
// Codes made from a running serial zero-padded to four digits ("0001", ..., "10000"),
// as posts and post attributes are numbered.

#include "core/Db.h"

#include <QString>

namespace q::organisation {

struct SerialCode
{
    qint64 serial = 0;
    QString code;
};

// The code of a serial: at least four digits.
QString serialCodeText(qint64 serial);

// The next free code of a table: one more than the largest serial (none counts as 0),
// moved on while some row already holds that code.
SerialCode nextFreeSerialCode(Db& db, const QString& table, const QString& codeColumn,
                              const QString& serialColumn);

} // namespace q::organisation
