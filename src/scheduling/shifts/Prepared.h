#pragma once
// A statement run many times with new values, and rows added many at a time. Both go through
// the database layer, which prepares each statement once per connection and reports failures,
// busy waits and lost connections the same way as every other statement.

#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q::scheduling {

class Prepared
{
public:
    Prepared(Db& db, const QString& sql) : db_(db), sql_(sql) {}
    // Runs with the values bound in order; returns the rows affected. Throws DbError.
    int run(const std::vector<QVariant>& params) { return db_.exec(sql_, params); }

private:
    Db& db_;
    QString sql_;
};

// Rows added to one table through Db::insertRows (several rows per statement). Call flush()
// before reading what was added.
class BulkInsert
{
public:
    BulkInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerStatement = 100);
    void add(std::vector<QVariant> row); // throws DbError
    void flush();                        // throws DbError

private:
    Db& db_;
    QString table_;
    QStringList columns_;
    std::size_t rowsPerFlush_;
    std::vector<std::vector<QVariant>> pending_;
};

} // namespace q::scheduling
