/*
 * Three independent helpers for typed numbers, working on the text itself.
 */
#include "core/Numbers.h"

#include <algorithm>

#include <QRegularExpression>

namespace q {

double leadingNumber(const QString& text)
{
    // Both alternatives demand a digit, so "-" or "." alone gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

bool isDigitString(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    // Stops before the last character; empty text stays empty.
    while (i + 1 < digits.size() && digits.at(i) == u'0')
        ++i;
    return digits.mid(i);
}

} // namespace q
