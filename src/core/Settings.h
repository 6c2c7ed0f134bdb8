#pragma once
#include <QString>

namespace q {

// The program's per-user settings: application "Corvane2011", sections
// "CompanyName" (Name, Name_ENG), "DBConfig" (Edition, Svr, UID, PWD, DBname)
// and "Security" (the built-in super user). The file is readable by its owner only.
class Settings
{
public:
    static QString get(const QString& section, const QString& key, const QString& fallback = {});
    static void set(const QString& section, const QString& key, const QString& value);
    static void remove(const QString& section, const QString& key);
    static QString filePath();
    // The user's data directory (database file, attendance files, pictures); created on demand.
    static QString dataDir();
    static QString dataFile(const QString& name);
};

} // namespace q
