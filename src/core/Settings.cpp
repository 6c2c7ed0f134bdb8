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

// The value of `key` in `section` as it stands in the settings file, between the '=' and the end
// of its line, without the blanks around it; a null string when the file has no such line.
QString rawValue(const QString& path, const QString& section, const QString& key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString found;
    bool inSection = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.endsWith(QLatin1Char(']')) && line.mid(1, line.size() - 2).trimmed() == section;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && line.left(eq).trimmed() == key)
            found = line.mid(eq + 1).trimmed(); // the last line of a key counts, as for QSettings
    }
    return found;
}

// The text of a value as QSettings reads a single text: quotes are dropped and backslash
// escapes resolved (\xhh and octal ones are not used by hand), but commas and the blanks around
// them stay.
QString unescapedValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('"'))
            continue;
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        // \a \b \f \n \r \t \v are control characters; \\, \" and the like the character itself.
        static const QString letters = QStringLiteral("abfnrtv");
        static const QString controls = QStringLiteral("\a\b\f\n\r\t\v");
        const QChar n = raw.at(++i);
        const qsizetype k = letters.indexOf(n);
        out += k >= 0 ? controls.at(k) : n;
    }
    return out;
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
    // A hand-written value with commas ("Svr=db.example.local,5432", "Name=甲, 乙") is read by
    // QSettings as a list, whose items lose the blanks around them; the program means the text
    // as typed, so it is taken from the file's line.
    if (v.typeId() == QMetaType::QStringList) {
        const QString raw = rawValue(s.fileName(), section, key);
        return raw.isNull() ? v.toStringList().join(QLatin1Char(',')) : unescapedValue(raw);
    }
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
