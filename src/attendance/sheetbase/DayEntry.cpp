#include "attendance/sheetbase/DayEntry.h"

#include <QRegularExpression>

namespace q::att {

std::optional<double> parseQuantity(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression re(QStringLiteral("^(\\d{1,9}(\\.\\d{0,4})?|\\.\\d{1,4})$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

} // namespace q::att
