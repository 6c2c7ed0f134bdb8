#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace q {

namespace {

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                     QStringLiteral("Corvane2011"));
}

void restrictToOwner(const QString& path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString Settings::get(const QString& section, const QString& key, const QString& fallback)
{
    QSettings s = store();
    return s.value(section + QLatin1Char('/') + key, fallback).toString();
}

void Settings::set(const QString& section, const QString& key, const QString& value)
{
    {
        QSettings s = store();
        s.setValue(section + QLatin1Char('/') + key, value);
        s.sync();
    }
    restrictToOwner(filePath());
}

void Settings::remove(const QString& section, const QString& key)
{
    {
        QSettings s = store();
        s.remove(section + QLatin1Char('/') + key);
        s.sync();
    }
    restrictToOwner(filePath());
}

QString Settings::filePath()
{
    return store().fileName();
}

QString Settings::dataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    dir += QStringLiteral("/Quillon");
    QDir().mkpath(dir);
    return dir;
}

QString Settings::dataFile(const QString& name)
{
    return QDir(dataDir()).filePath(name);
}

} // namespace q
