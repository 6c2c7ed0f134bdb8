#include "organisation/SerialCode.h"

#include "core/Codes.h"
#include "core/RowCheck.h"

namespace q::organisation {

QString serialCodeText(qint64 serial)
{
    return zeroPad(serial, 4);
}

SerialCode nextFreeSerialCode(Db& db, const QString& table, const QString& codeColumn,
                              const QString& serialColumn)
{
    // Table and column names are the caller's own identifiers, never user input.
    // Inside a transaction (a code that will be written) concurrent writers drawing from the
    // same table wait for each other instead of drawing the same code.
    if (db.transactionDepth() > 0)
        lockTableForNewCodes(db, table);
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(serialColumn, table));
    SerialCode next;
    next.serial = (max.isNull() ? 0 : max.toLongLong()) + 1;
    next.code = serialCodeText(next.serial);
    const QString used = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, codeColumn);
    while (db.exists(used, {next.code}))
        next.code = serialCodeText(++next.serial);
    return next;
}

} // namespace q::organisation
