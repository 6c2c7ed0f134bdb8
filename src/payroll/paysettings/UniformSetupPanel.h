#pragma once
// The uniform set-up panel of the pay settings window ("统一设置员工工资福利"): members of the
// chosen pay-sheet type without a pay structure get one structure and its pay standards. The
// window hosts it and opens it with the members its member grid lists at that moment.

#include "payroll/paysettings/PanelScope.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace q {
class FlexGrid;
}

namespace q::payroll {

class UniformSetupPanel : public QFrame
{
    Q_OBJECT
public:
    explicit UniformSetupPanel(QWidget* parent);

    // Takes the members, fills the post and category lists from them (first-seen order,
    // nothing selected), empties the member list and the structure choice, and shows the panel.
    void open(const PaySettingsScope& scope);

Q_SIGNALS:
    void closed();
    // A member now has the structure ("code name"); the window shows it in its member grid.
    void structureSet(qint64 membershipId, const QString& structureText);

private:
    void Combo1_Click();
    void Check13_Click();
    void Check14_Click();
    void Check10_Click();
    void Command3_Click(int index);
    // Rebuilds the member list from the members and the selected posts and categories.
    void rebuildMembers();

    PaySettingsScope scope_;
    QComboBox* Combo1;
    FlexGrid* MSFlexGrid5;
    QListWidget *List2, *List3, *List9;
    QCheckBox *Check13, *Check14, *Check10;
    QLineEdit* Text1;
    QPushButton *Command3_0, *Command3_1;
    QProgressBar* ProgressBar1;
};

} // namespace q::payroll
