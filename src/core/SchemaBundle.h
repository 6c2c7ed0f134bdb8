#pragma once
#include <QString>
#include <vector>

namespace q {

// One subsystem's schema file: neutral DDL (see Dialect::schemaSql) and its rows.
struct SchemaFile
{
    QString name;
    QString hash;
    QString sql;
};

// Every schema file of the program, in subsystem order (generated at build time).
const std::vector<SchemaFile>& bundledSchemaFiles();

} // namespace q
