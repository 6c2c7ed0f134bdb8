/*
 * Loads and stores the four connection settings of the external attendance database and opens a
 * connection from them.
 */
#include "attendance/punches/ExternalAttendanceDb.h"

#include "core/ConnectionString.h"
#include "core/Settings.h"

namespace q::attendance {

ExternalAttendanceSettings readExternalAttendanceSettings()
{
    const QString s = kAttendanceServerSection;
    return {Settings::get(s, QStringLiteral("Svr")), Settings::get(s, QStringLiteral("DBname")),
            Settings::get(s, QStringLiteral("UID")), Settings::get(s, QStringLiteral("PWD"))};
}

void saveExternalAttendanceSettings(const ExternalAttendanceSettings& e)
{
    const QString s = kAttendanceServerSection;
    Settings::set(s, QStringLiteral("Svr"), e.server);
    Settings::set(s, QStringLiteral("DBname"), e.database);
    Settings::set(s, QStringLiteral("UID"), e.user);
    Settings::set(s, QStringLiteral("PWD"), e.password);
    // The password is among the values just stored, hence the tightening after each save.
    Settings::tightenFilePermissions();
}

void openExternalAttendanceDb(Db& db, const ExternalAttendanceSettings& s)
{
    // configured() asks for the database name alone, because an empty server stands for an SQLite
    // file.
    if (!s.configured())
        throw DbError(-1, kAttendanceServerNotSet);
    ConnectionTarget t = targetFromSettings(s.server, s.user, s.password, s.database, Settings::dataDir());
    t.foreign = true; // the program only reads it
    // Tested before connecting so that a missing file is reported by its name.
    if (t.fileMissing())
        throw DbError(-1, QStringLiteral("考勤数据库文件 %1 不存在。").arg(t.file));
    db.open(t);
}

} // namespace q::attendance
