#pragma once
// A statement prepared once and run many times with new values: the month plan's save
// writes thousands of rows through a few of these inside one transaction.

#include "core/Db.h"

#include <QSqlQuery>
#include <QString>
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

} // namespace q
