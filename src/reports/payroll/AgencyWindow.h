#pragma once
// The agency staff window FrmRpt劳务员工划账明细: one statistics month, the departments (every
// open one when the operator's department holds the personnel right, else his own), the agency
// units and employee categories with their select-all boxes, the pay-item picker, the subtotal
// kind and zero suppression on a condition panel floating over two grids: the transfer list
// with its subtotals (明细) and the summary of the subtotals (汇总). The export and the print
// take the grid in view. The run is reports/payroll/AgencyListRules.h.

#include "organisation/DepartmentTreeList.h"
#include "reports/payroll/AgencyListRules.h"
#include "ui/MdiChild.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::reports {

class PayItemPicker;

// Fits every shown column of the grid to its widest text (headings included) in the form's
// font, plus `extra` and 200 twips; a hidden column (width 0) stays hidden.
void AdjustColWidth(const QWidget* form, FlexGrid* grid, int extra);

class FrmRpt劳务员工划账明细 : public MdiChild
{
public:
    explicit FrmRpt劳务员工划账明细(QWidget* parent = nullptr);
    ~FrmRpt劳务员工划账明细() override;
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Command1_Click(); // 统计
    void Command4_Click(); // 统计条件
    void Command5_Click(); // 输出EXCEL
    void Command7_Click(); // 打印
    void Option3_Click();  // 汇总
    void Option4_Click();  // 明细
    void fill(const reports::AgencyList& list, const QString& itemHeadings);
    FlexGrid* gridInView() const;
    QString viewTitle() const;
    void layoutControls();

    QLabel* Label5;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QFrame *Picture2, *Picture3;
    KeyedTree *TreeView1, *TreeView2, *TreeView3;
    QCheckBox *Check2, *Check3, *Check6;
    QListWidget *List1, *List2;
    QDateEdit* DTPicker1;
    QRadioButton *Option1, *Option2, *Option3, *Option4;
    QPushButton *Command1, *Command3, *Command4, *Command5, *Command6, *Command7;
    QStatusBar* StatusBar1;
    std::unique_ptr<PayItemPicker> picker_;
    organisation::DepartmentTreeList departments_;
};

} // namespace q::reports
