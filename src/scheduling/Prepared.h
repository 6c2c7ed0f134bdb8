#pragma once
// A statement prepared once and run many times with new values: the month plan's save
// writes thousands of rows through a few of these inside one transaction.

#include "core/Db.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace q {

class Prepared
{
public:
    Prepared(Db& db, const QString& sql); // throws DbError
    // Runs with the values bound in order; returns the rows affected. Throws DbError.
    int run(const std::vector<QVariant>& params);

private:
    Db& db_;
    QString sql_;
    QSqlQuery q_;
};

// Rows added to one table through multi-row INSERT statements of up to rowsPerStatement rows,
// each statement prepared once: far fewer round trips to a database server than one
// statement per row. Call flush() before reading what was added.
class BulkInsert
{
public:
    BulkInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerStatement = 100);
    void add(const std::vector<QVariant>& row); // throws DbError
    void flush();                               // throws DbError

private:
    QString statement(int rows) const;
    Db& db_;
    QString head_;
    int columns_;
    int rowsPerStatement_;
    std::vector<QVariant> pending_;
    std::unique_ptr<Prepared> full_;
};

} // namespace q
