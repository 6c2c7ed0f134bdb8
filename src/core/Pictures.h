#pragma once

#include "core/Money.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace q {

// Number and date pictures, as bank file layouts and similar fixed formats give them.
//
// A number picture: "0" is a digit always written (a zero where the number has none), "#" a
// digit written only where the number has one, the first "." the decimal point, a "," in the
// whole part asks for thousands grouping; any other character is copied where it stands. The
// number is rounded to as many decimals as the picture has digit places after its point,
// halves away from zero; a whole part with more digits than places is written in full. An
// empty picture writes the plain number: its decimals as far as they are not zero.
//   formatNumber(8640, "000000") == "008640"; 0.29 with "#.00" gives ".29"
QString formatNumber(Decimal value, const QString& picture);
QString formatNumber(qint64 value, const QString& picture);
inline QString formatNumber(Money value, const QString& picture)
{
    return formatNumber(Decimal::fromUnits(value.units()), picture);
}

// A date picture: runs of y, m and d (either case) are the year ("yyyy" four digits, "yy" two),
// the month and the day ("mm"/"dd" two digits, "m"/"d" as few as the number needs); anything
// else is copied. An empty picture writes the locale's short date form.
QString formatDate(const QDate& date, const QString& picture, const QLocale& locale = QLocale::system());

} // namespace q
