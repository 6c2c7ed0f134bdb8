#pragma once
#include "core/Db.h"
#include "core/SchemaBundle.h"

#include <QStringList>

namespace q {

// Splits a schema file into statements at ';' outside quotes, dropping "--" comments.
QStringList splitSqlStatements(const QString& sql);

// Brings a database up to this program's schema, in one transaction under a lock, so that
// clients starting together wait for each other. Schema files are append-only: each applied
// file is recorded with its hash; files not yet recorded are applied in order. Throws DbError
// (writing nothing) when a recorded file's text has changed since (a developer's mistake:
// changes go into a new file) or when the database records files this program does not know
// (it was upgraded by a newer version). Returns the names of the files applied.
QStringList applySchema(Db& db, const std::vector<SchemaFile>& files = bundledSchemaFiles());

} // namespace q
