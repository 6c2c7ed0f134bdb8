#pragma once
// The bonus and subsidy window (frm奖金补贴处理): the sheets of the operator's department by
// state and date, the header panel in which a sheet is made, saved, submitted, listed by people,
// paid or deleted, the approval trail panel and the department's base templates. Rules:
// BonusSheetRules.h, BonusApproval.h, BonusPayment.h; the people list is frm奖金清单.

#include "organisation/DepartmentTreeList.h"
#include "payroll/bonus/BonusApproval.h"
#include "payroll/bonus/BonusSheetRules.h"
#include "payroll/bonus/BudgetAccounts.h"
#include "ui/GridModel.h"
#include "ui/MdiChild.h"

#include <array>

class QCalendarWidget;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class BonusTemplateEditor;

class frm奖金补贴处理 : public MdiChild
{
public:
    frm奖金补贴处理();
    void onLoad() override;

    // Public procedures of the window.
    void ReloadSheetList();
    void EnableCommandsForStatus(const QString& status);
    void OpenSelectedSheet();
    void 清空输入框();
    QString 项目名称(const QString& code) const;
    void 审批情况();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's parts, built in this order (the order of its tab chain).
    void buildFilterBar();
    void buildSheetList();
    GridRows<BonusSheetRow>* makeSheetRows();
    void buildSheetCommands();
    void buildSheetPanel();
    void buildSheetHeading();
    void buildCostSource();
    void buildSheetAmounts();
    void buildSheetPanelCommands();
    void buildSheetPickers();
    void buildApprovalTrailPanel();
    void buildTemplatePanel();
    QLineEdit* sheetField(int i, const QString& caption, int labelLeft, int boxLeft, int top, int width);

    void MSFlexGrid1_Click(int row, int col);
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command22_Click();
    void Option1_Click(int k);
    // the pickers of the sheet panel
    void MSFlexGrid3_Click(int row, int col);
    void TreeView1_NodeClick(const QString& key);
    void TreeView2_NodeClick(const QString& key);
    void MonthView1_DateClick(QDate d);
    void List1_Click(QListWidgetItem* item);
    void togglePicker(QWidget* picker, QPushButton* opener);
    void fillAccountTree();
    bool selectSheet(const QString& number);
    BonusFilter filter() const;
    const BonusSheetRow* currentRow() const;
    BonusCostSource costSource() const;

    GridRows<BonusSheetRow>* sheets_ = nullptr;
    organisation::DepartmentTreeList departments_;
    std::vector<BonusItem> items_;
    std::vector<FinanceAccount> accounts_;
    QString panelMode_; // "新表单", or the status of the sheet shown
    qint64 shownId_ = 0;
    RowStamp shownStamp_;
    QString itemCode_, budgetDeptCode_, accountCode_;
    bool byBase_ = false;

    std::array<QRadioButton*, 6> Option2{};
    std::array<QRadioButton*, 4> Option1{};
    QFrame* Picture_top;
    QDateEdit *Text11_0, *Text11_1;
    QPushButton *Command10, *Command11, *Command3, *Command6, *Command22;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3;
    QFrame *Picture3, *Picture6, *Picture1, *PictureBottom;
    std::array<QLineEdit*, 12> Text1{};
    QPlainTextEdit* Text1_2;
    QLabel *Label1_24, *LabelDept, *LabelAccount;
    QPushButton *Command1, *Command2, *Command23, *Command24, *Command25;
    QPushButton *Command4, *Command5, *Command7, *Command8, *Command9, *Image1, *Command26, *Image4, *Image2;
    KeyedTree *TreeView1, *TreeView2;
    QCalendarWidget* MonthView1;
    QListWidget* List1;
    BonusTemplateEditor* templates_ = nullptr;
    QStatusBar* StatusBar1;
};

} // namespace q::payroll
