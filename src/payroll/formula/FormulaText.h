#pragma once
// The two text rules every payroll part uses, beneath the rest of the engine: they read and
// write numbers only (no condition, no context), so that the condition reading and the
// evaluators can build on them.

#include "payroll/formula/ExactNumber.h"

#include <QString>
#include <QStringView>

namespace q::payroll::formula {

// The number value of a text: the decimal number at its start, blanks skipped, 0 when it does
// not begin with one ("12abc" 12, "abc" and "" 0).
Exact numberValue(QStringView text);
// The precision format of 精度: "元" 0 places, "角" 1, anything else 2; halves away from zero.
int precisionPlaces(const QString& precision);
QString formatByPrecision(const Exact& value, const QString& precision);

} // namespace q::payroll::formula
