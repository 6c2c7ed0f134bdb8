#pragma once
// The external attendance system's database, reached through a connection of its own (the
// program's shared connection stays on the main database). Where it is comes from the
// settings, section "AttendanceServer": Svr (server, "host", "host,port" or "host:port"; empty
// for an SQLite file), DBname (database or file), UID and PWD. Nothing is built in: without a
// server and a database name the connection is refused. The password is never logged or
// shown; failures name the server and the database only.
//
// The program only reads it (an SQLite file is opened read-only and keeps its mode and
// journal): KQZ_Brch (BrchID, BrchName), KQZ_Employee (EmployeeID,
// EmployeeCode, EmployeeName, BrchID) and KQZ_Card (EmployeeID, CardTime, CardID).

#include "core/Db.h"

#include <QString>

namespace q::attendance {

inline const QString kAttendanceServerSection = QStringLiteral("AttendanceServer");
inline const QString kAttendanceServerNotSet =
    QStringLiteral("考勤服务器的连接参数（服务器、数据库、用户名、密码）尚未设置，请联系系统管理员。");

struct ExternalAttendanceSettings
{
    QString server, database, user, password;
    bool configured() const { return !database.trimmed().isEmpty(); }
};

ExternalAttendanceSettings readExternalAttendanceSettings();
void saveExternalAttendanceSettings(const ExternalAttendanceSettings& s);

// Opens `db` on the configured database. Throws DbError: not configured (kAttendanceServerNotSet),
// an SQLite file that does not exist, or a failed connection.
void openExternalAttendanceDb(Db& db, const ExternalAttendanceSettings& s);

} // namespace q::attendance
