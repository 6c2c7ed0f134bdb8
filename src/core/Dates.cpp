#include "core/Dates.h"

namespace q {

QString dayKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString monthKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}

QString isoDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString updateStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QDateTime zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDate parseDate(const QString& s0)
{
    const QString s = s0.trimmed();
    if (s.size() == 8)
        return QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    QString t = s.left(10);
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

QDate fromMonthKey(const QString& k)
{
    return QDate::fromString(k.trimmed() + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}

} // namespace q
