#pragma once
#include "core/Db.h"

#include <QHash>

namespace q {

// Where the stored settings point: an empty server means the embedded SQLite file named by
// `database` (default quillon.db) in dataDir; otherwise PostgreSQL on that host ("host",
// "host,port" or "host:port"; default database quillon). Values are taken as they are: a
// password keeps its blanks, quotes and semicolons. Throws DbError for a port that is no number.
ConnectionTarget targetFromSettings(const QString& server, const QString& userId, const QString& password,
                                    const QString& database, const QString& dataDir);

// The connection-string text a host program passes on its command line:
// "Provider=SQLOLEDB.1;Password=<pwd>;Persist Security Info=False;User ID=<uid>;
//  Initial Catalog=<db>;Data Source=<server>". A value holding ';', a quote, '=' or outer blanks,
// or an empty one, is put in single quotes with its own single quotes doubled, so that
// parsing the text gives every value back exactly.
QString buildConnectionString(const QString& password, const QString& userId, const QString& database,
                              const QString& server);
QString buildConnectionString(const ConnectionTarget& target);

// The key=value pairs of a connection string, keys in lower case, values unquoted.
QHash<QString, QString> parseConnectionString(const QString& connectionString);

// Maps a connection string to a backend as targetFromSettings does with its "Data Source",
// "User ID", "Password" and "Initial Catalog". Throws DbError when the string is empty or
// names neither a server nor a database.
ConnectionTarget targetFromConnectionString(const QString& connectionString, const QString& dataDir);

} // namespace q
