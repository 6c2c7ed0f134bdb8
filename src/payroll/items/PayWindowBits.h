#pragma once
// Small pieces shared by the payroll settings windows.

#include <QString>
#include <vector>

class QComboBox;
class QWidget;

namespace q {
struct CodeName;
}

namespace q::payroll {

// The title of the payroll settings windows' boxes.
inline const QString kPromptTitle = QStringLiteral("提示");

// The box takes the focus colour while it has the focus (its text selected), and Enter moves
// the focus on to the next control in tab order.
void enterMovesOn(QWidget* box);
// Fills a combo with "code name" entries, none chosen.
void fillCodeNames(QComboBox* box, const std::vector<CodeName>& entries);

} // namespace q::payroll
