#pragma once
#include <QString>

namespace q {

// The program's per-user settings: application "Corvane2011", sections
// "CompanyName" (Name, Name_ENG) and "DBConfig" (Edition, Svr, UID, PWD, DBname). The file
// is readable by its owner only. Values read back as typed, commas included.
class Settings
{
public:
    static QString get(const QString& section, const QString& key, const QString& fallback = {});
    static void set(const QString& section, const QString& key, const QString& value);
    static void remove(const QString& section, const QString& key);
    static QString filePath();
    // A settings file others may read (it holds the database password) is made the owner's
    // only; true when its mode had to change.
    static bool tightenFilePermissions();
    // The user's data directory (database file, attendance files, pictures); created on demand,
    // open to its owner only.
    static QString dataDir();
    static QString dataFile(const QString& name);
};

} // namespace q
