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
    const QVariant v = s.value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return fallback;
    // A hand-written value with commas ("Svr=db.example.local,5432") is read by QSettings as a
    // list; the program means the text as typed.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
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

bool Settings::tightenFilePermissions()
{
    const QString path = filePath();
    if (!QFile::exists(path))
        return false;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(QFile::permissions(path) & others))
        return false;
    restrictToOwner(path);
    return true;
}

QString Settings::dataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    dir += QStringLiteral("/Quillon");
    QDir().mkpath(dir);
    // The database, pictures and attendance files are the user's alone.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString Settings::dataFile(const QString& name)
{
    return QDir(dataDir()).filePath(name);
}

} // namespace q
