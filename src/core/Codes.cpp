#include "core/Codes.h"

namespace q {

QString codeOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? display : display.left(i);
}

QString nameOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : display.mid(i + 1);
}

QString codeAndName(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name;
}

bool codeLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

QString zeroPad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed)
{
    qint64 n = lastSerial + 1;
    QString candidate = prefix + period + zeroPad(n, width);
    while (isUsed && isUsed(candidate))
        candidate = prefix + period + zeroPad(++n, width);
    return candidate;
}

QString CodeName::text() const
{
    return codeAndName(code, name);
}

} // namespace q
