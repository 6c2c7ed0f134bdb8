#pragma once
// The number a typed text begins with, as the program's boxes read one: blanks before it skipped,
// a sign, digits with at most one decimal point ("21.5天" is 21.5, "-5" is -5, ".5" is 0.5,
// "是" and "" are 0). What a rule does with it (a whole count, nothing below zero) is the rule's.

#include <QString>

namespace q {

double leadingNumber(const QString& text);

// Whether `s` is one or more ASCII digits (a staff or card number typed as a count).
bool isDigitString(const QString& s);
// The digits without their leading zeros, one zero kept of a run of zeros ("000123" is "123",
// "000" is "0"): the form in which 123 and 000123 name one number.
QString withoutLeadingZeros(const QString& digits);

} // namespace q
