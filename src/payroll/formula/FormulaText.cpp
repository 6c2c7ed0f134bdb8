#include "payroll/formula/FormulaText.h"

namespace q::payroll::formula {

Exact numberValue(QStringView text)
{
    // Blanks are skipped wherever they stand in the number ("1 200" is 1200), as the program
    // has always read cell texts; the number ends at the first other character.
    QString number;
    bool point = false;
    bool digits = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (number.isEmpty() && (c == u'-' || c == u'+')) {
            number += c;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            digits = true;
            number += c;
            continue;
        }
        if (c == u'.' && !point) {
            point = true;
            number += c;
            continue;
        }
        break;
    }
    if (!digits)
        return {};
    return Exact::parse(number).value_or(Exact());
}

int precisionPlaces(const QString& precision)
{
    if (precision == QStringLiteral("元"))
        return 0;
    if (precision == QStringLiteral("角"))
        return 1;
    return 2;
}

QString formatByPrecision(const Exact& value, const QString& precision)
{
    return value.toFixedText(precisionPlaces(precision));
}

} // namespace q::payroll::formula
