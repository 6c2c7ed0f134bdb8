#pragma once
// What the pay formula editor needs besides its controls: the two forms of a formula and the
// check a formula passes before the editor hands it back. Pure functions, no widgets.
//
// The display form names a pay item "【" name "】", the stored form "[" code "]"; every other
// character is the same in both.

#include "core/Codes.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace q::payroll::formula {

inline const QString kFormulaHasErrors = QStringLiteral("公式有错误");
inline const QString kStatementsUnbalanced = QStringLiteral("语句有问题，请核对");

// Display form to stored form: for each item in list order, every "【" name "】" becomes
// "[" code "]" (exact characters; the first item of a name decides). A bracketed name that
// matches no item stays as it is.
QString toStoredForm(const QString& display, const std::vector<CodeName>& items);
// Stored form to display form, as the structure window derives it: every "[" code "]" of the
// structure's items becomes "【" name "】".
QString toDisplayForm(const QString& stored, const std::vector<CodeName>& items);

struct AuthoringCheck
{
    bool passed = true;
    QStringList messages; // to show in this order when it did not pass; the last is kFormulaHasErrors
};

// The check of 确定 on the stored form. An if-formula in lower case (isIfFormula, keywords read
// as words at their place, never inside a reference, parameter or compared text) must have as
// many opening lines as end lines, each line typed by lineKind ("else if" in two words opens a
// block of its own, "end if" ends one). Any other form has every
// reference, parameter, value, keyword and other non-arithmetic character replaced by "1" and
// must then be a well-formed arithmetic expression. A division by zero is refused only when
// the divisor is zero whatever the references stand for (5/(2-2)), never because the test
// value "1" made it zero ([001]/([002]-[003]) is valid). An empty form passes (no formula).
AuthoringCheck checkPayFormula(const QString& storedForm);

// The selection a click in the display form makes: from the caret (a position between
// characters) leftwards, the first "[" or "{" selects up to the next "]" or "}" (start,
// length); a "]" or "}" met first, a bracket without its closing one, or the start of the text
// select nothing.
std::optional<std::pair<int, int>> tokenSelectionAt(const QString& display, int caret);

} // namespace q::payroll::formula
