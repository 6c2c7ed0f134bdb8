#pragma once
#include "core/Db.h"

namespace q {

// The connection-string text the login builds from the stored settings:
// "Provider=SQLOLEDB.1;Password=<pwd>;Persist Security Info=False;User ID=<uid>;
//  Initial Catalog='<db>';Data Source='<server>'", nothing escaped or trimmed.
QString buildConnectionString(const QString& password, const QString& userId, const QString& database,
                              const QString& server);

// Maps a connection string to a backend. An empty "Data Source" means the embedded
// SQLite file named by "Initial Catalog" (default quillon.db) in dataDir; otherwise
// PostgreSQL on that host ("host", "host,port" or "host:port"). Throws DbError when
// the string is empty or names neither.
ConnectionTarget targetFromConnectionString(const QString& connectionString, const QString& dataDir);

} // namespace q
