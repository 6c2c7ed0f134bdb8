#pragma once
// The pay overview panel of the pay settings window ("员工工资福利一览表"): for one pay structure
// and an as-of month, a row per member with every item's amount, the formulas evaluated for him
// and his 应发 and 实发 totals; amounts are edited in place and saved at once, printed and
// exported. The panel runs its own query: members of every pay-sheet type the operator handles.

#include "payroll/paysettings/PanelScope.h"
#include "payroll/paysettings/PayOverviewRules.h"

#include <QFrame>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
template <class Row> class GridRows;
}

namespace q::payroll {

class PayOverviewPanel : public QFrame
{
    Q_OBJECT
public:
    explicit PayOverviewPanel(QWidget* parent);
    ~PayOverviewPanel() override;

    // Cuts the sheet to its headings, clears the structure choice, refreshes the structure list
    // (open structures) and shows the panel; the year and month keep their texts.
    void open(const PaySettingsScope& scope);

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Combo2_Click();
    void Command7_Click(int index);
    void Command2_Click(int index);
    void refresh();
    // Puts the editor over the grid's current cell (hidden over the totals).
    void placeEditor();
    void moveEditor(int rowStep, int colStep);
    void acceptEntry();
    void Command30_Click();
    // Columns of the sheet for the current structure, and its empty rows.
    void buildColumns();
    int itemOfColumn(int col) const; // -1: no item column
    int lastItemColumn() const;

    PaySettingsScope scope_;
    PayOverview sheet_;
    std::unique_ptr<formula::OverviewEvaluator> evaluator_;
    GridRows<OverviewMember>* rows_ = nullptr;
    int highlighted_ = -1; // model row shown as the current one

    QComboBox* Combo2;
    QLineEdit *Text3_0, *Text3_1;
    QPushButton *Command7_0, *Command7_1, *Command7_2, *Command7_3;
    FlexGrid* MSFlexGrid6;
    QLineEdit* Text18;
    QGroupBox* Frame1;
    QCheckBox* Check15;
    QDateEdit* DTPicker3;
    QLineEdit* Text20;
    QPushButton *Command30, *Command2_0, *Command2_1, *Command2_2, *Command2_3;
};

} // namespace q::payroll
