#pragma once
// The bonus list window (frm奖金清单, "奖金补贴名单"): the people of one bonus sheet with their
// bases and amounts, picked from a department's post holders or filled from a base template,
// split pro rata over the bases, saved with the sheet's totals and written to a workbook. The
// sheet window opens it editable or read-only by the sheet's state, the approval desk read-only
// (OpenBonusList); it is modal. Rules: BonusListRules.h, BonusTemplates.h, BonusWorkbooks.h.

#include "organisation/DepartmentTreeList.h"
#include "payroll/bonus/BonusListRules.h"
#include "ui/GridModel.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

// What an opener hands over.
struct BonusListOpening
{
    QString sheetNumber, title;
    QString caption;     // the status bar's second panel
    QString mode;        // empty: editable; "budexiugai" (sheet window) or "审批" (desk): read-only
    bool byBase = false; // the desk shows the sheet's 按基数 in the tick box
    // Told the stored totals after every save, so the opener's header shows them.
    std::function<void(const BonusListTotals&)> saved;
};

class frm奖金清单 : public QDialog
{
public:
    explicit frm奖金清单(const BonusListOpening& opening, QWidget* parent = nullptr);
    ~frm奖金清单() override;

    // Public procedures of the window.
    void 列表();
    void 员工列表(const QString& deptNodeText);
    void 按比例计算实发金额();
    bool readOnly() const { return !opening_.mode.isEmpty(); }

private:
    void buildQuotaBar();
    void buildBonusGrid();
    void buildTotalsAndCommands();
    void buildAmountEditor();
    void buildStaffPanel();
    void loadSheet();

    void MSFlexGrid1_Click(int row, int col);
    void Text2_Enter();
    void Check3_Click();
    void Combo1_Click(int index);
    void Command2_Click();
    void Command1_Click();
    void Command9_Click();
    void MSFlexGrid2_Click(int row);
    void showTotals();
    Money quota() const;
    // Shows another user's change that refused a write and offers to read the list again.
    void refused(const QString& refusal);

    BonusListOpening opening_;
    std::vector<BonusLine> lines() const { return rows_->rows(); }
    GridRows<BonusLine>* rows_ = nullptr;
    GridRows<BonusStaffRow>* staff_ = nullptr;
    BonusListStamp loaded_; // the stored lines the list was read as
    organisation::DepartmentTreeList departments_;
    Money quota_;

    QLineEdit *Text1_2, *Text1_3, *Text1_4, *Text1_5, *Text2;
    QComboBox *Combo1, *Combo2;
    QCheckBox *Check1, *Check2, *Check3;
    QLabel* Label_template;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command7, *Command9, *Image1;
    QFrame* Picture1;
    KeyedTree* TreeView1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel2;
};

// Opens the list of a sheet modally and returns when it is closed.
void OpenBonusList(const BonusListOpening& opening, QWidget* parent);

} // namespace q::payroll
