#pragma once
#include "core/Db.h"
#include "core/SchemaBundle.h"

#include <QStringList>
#include <functional>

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

// An upgrade SQL cannot write, because it needs a form only the rules compute (the compared form
// of an identity number: its compatibility form without what shows as nothing): C++ over the
// rows. A schema file asks for it with the statement
//     {STEP} <name> <query>
// which runs the step installed under <name> there, inside the schema's transaction, when <query>
// finds a row (without one there is nothing to upgrade: a new database). The area that owns the
// rows installs the step at start (connectAreas), before a connection applies the schema. A step
// asked for with rows to treat and none installed fails the upgrade with a DbError, writing
// nothing, so that no program records the file as applied without its step.
using SchemaStep = std::function<void(Db& db)>;
void installSchemaStep(const QString& name, SchemaStep step);

} // namespace q
