#pragma once
// The shared connection and its companions, as every window uses them.

#include "core/Db.h"

#include <QDateTime>

namespace q::shell {

// Connection names of the companions of the shared connection.
inline const QString kAttendanceServerConnection = QStringLiteral("quillon_attendance_server");
inline const QString kAttendanceMdfConnection = QStringLiteral("quillon_attendance_mdf");
inline const QString kAttendanceLdfConnection = QStringLiteral("quillon_attendance_ldf");

// The connection string of the main database (login context).
QString& MainConnectionString();
// The one shared connection.
Db& SharedConnection();

// Opens the shared connection on the login's MainTarget and brings the database up to this
// program's schema (a new embedded database is created with the whole schema). On failure shows "错误信息："
// + the description, titled "信息文本", and returns false.
bool OpenSharedConnection();
// Inside a catch block: tells why a connection could not be made, in the words above.
void reportConnectionFailure();
// Closes and reopens the shared connection; throws DbError (closing a connection
// that is not open is an error, as is a failed open).
void ReopenSharedConnection();
// Opens the separate connection to the external attendance database (SQL Server
// settings: user, password, database, server); the shared connection stays on the
// main database. Throws DbError on failure; returns true otherwise.
bool OpenServerConnection(const QString& userId, const QString& password, const QString& database,
                          const QString& server);
Db& AttendanceServerConnection();
// Opens the two local attendance files "Attendance.mdf" and "Attendance.Ldf" of the
// data directory. Shows "无法连接数据库，请核对数据库文件是否正常" and returns false on failure.
bool OpenAttendanceFiles();
Db& AttendanceMdfConnection();
Db& AttendanceLdfConnection();

// The server's current date and time, or the zero date after a reported failure.
QDateTime GetServerDate();

} // namespace q::shell
