#pragma once
// A parameter's value as the condition reading takes it: a number field as its exact number
// (its text made only when a comparison of texts asks for it), a text field as its text; a
// missing one is the empty text.

#include "payroll/formula/Conditions.h"
#include "payroll/formula/FormulaContext.h"

namespace q::formula {

SideValue parameterOf(const PersonParams* params, const QString& name);

} // namespace q::formula
