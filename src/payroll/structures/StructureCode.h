#pragma once
// How a membership's stored structure text names its structure, for the rules and for the pay
// calculation, which reads no database.

#include <QString>

namespace q::payroll {

// The code of a structure named by a membership's text "code name": the text before its first
// blank (the whole trimmed text when there is none; empty for an empty text).
inline QString structureCodeOf(const QString& membershipText)
{
    const QString t = membershipText.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

} // namespace q::payroll
