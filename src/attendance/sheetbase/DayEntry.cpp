/*
 * Turns typed text into a Decimal by trimming it, matching a strict pattern and padding a bare
 * point.
 */
#include "attendance/sheetbase/DayEntry.h"

#include <QRegularExpression>

namespace q::attendance {

std::optional<Decimal> parseQuantity(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    // At most nine integer digits: "1234567890", "-1", "1.23456" and a lone "." all give nullopt.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,9}(\\.\\d{0,4})?|\\.\\d{1,4})$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    // "7." and ".5" are numbers here as well.
    QString plain = t;
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    if (plain.endsWith(QLatin1Char('.')))
        plain.append(QLatin1Char('0'));
    return Decimal::parse(plain);
}

} // namespace q::attendance
