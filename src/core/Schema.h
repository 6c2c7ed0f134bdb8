#pragma once
#include "core/Db.h"
#include "core/SchemaBundle.h"

#include <QStringList>

namespace q {

// Splits a schema file into statements at ';' outside quotes, dropping "--" comments.
QStringList splitSqlStatements(const QString& sql);

// Applies every file not yet recorded in the database's schema log, in one transaction.
// Returns the number of files applied.
int applySchema(Db& db, const std::vector<SchemaFile>& files = bundledSchemaFiles());

} // namespace q
