#pragma once
// The four payroll report windows on one frame: a title over the report grid, the button bar
// (统计条件, 打印, 输出EXCEL, 退出) and the condition panel floating over the grid (departments,
// the pay-item picker, the month range, 统计 / 关闭). frm工资项目按员工年月统计 docks its
// conditions at the left edge instead, behind the switch 隐藏条件 / 显示条件. The department
// tree holds every open department with the personnel right of the operator's post, else his
// own department alone. The runs are reports/payroll/PayReportRules.h; the grid shows what the
// run returns, totals included, and is printed and exported as it stands.

#include "organisation/DepartmentTreeList.h"
#include "reports/payroll/PayReportRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QFontMetrics;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::reports {

// The pay-item picker: the items under their categories (TreeView2) or, while Check3 is
// ticked, in their display order (TreeView3, filled anew each time it is shown); Check2 ticks
// or clears every node of the list in use. A ticked category ticks its items. The report takes
// the ticked item nodes of the list in use, in node order. Check3 and TreeView3 may be absent.
class PayItemPicker
{
public:
    PayItemPicker(QWidget* window, KeyedTree* tree, KeyedTree* list, QCheckBox* selectAll, QCheckBox* ordered,
                  reports::PayItemTreeOrder order);
    // Fills the tree. Throws DbError.
    void load();
    std::vector<reports::PayItemChoice> ticked() const;
    // Whether the items come from the ordered list.
    bool fromList() const;

private:
    void Check2_Click();
    void Check3_Click();
    void TreeView2_NodeCheck(QTreeWidgetItem* item);
    KeyedTree* inUse() const;

    KeyedTree* TreeView2;
    KeyedTree* TreeView3;
    QCheckBox* Check2;
    QCheckBox* Check3;
    reports::PayItemTreeOrder order_;
};

// The width in twips of the widest text of a grid column, headings included, in the font given.
int widestTextTwips(const QFontMetrics& font, const FlexGrid* grid, int col);
// Widens every shown column that is narrower than its widest text, so that no amount is clipped.
void growColumnsToText(FlexGrid* grid);
// The department codes of the ticked nodes of a department tree, in node order.
QStringList tickedDepartments(const KeyedTree* tree);
// Fills a department tree with check boxes: every open department by code when `all`, else
// the operator's own department alone. Throws DbError.
void loadReportDepartments(KeyedTree* tree, organisation::DepartmentTreeList& list, bool all);

class PayReportFrame : public MdiChild
{
public:
    enum class Report { DepartmentSummary, EmployeeDetail, Months, EmployeeMonths };
    void onLoad() override;

protected:
    struct Texts
    {
        QString caption, title, exportName, gridFormat;
        Report report;
    };
    PayReportFrame(const QString& id, const Texts& texts, QWidget* parent);
    void resizeEvent(QResizeEvent* e) override;

private:
    bool docked() const { return texts_.report == Report::EmployeeMonths; }
    void Command1_Click(); // 统计
    void Command4_Click(); // 统计条件
    void exportGrid();     // 输出EXCEL
    void printGrid();      // 打印
    void Check1_Click();   // 全选 of the departments
    void Label6_Click();   // 隐藏条件 / 显示条件
    void TreeView1_NodeCheck(QTreeWidgetItem* item);
    void fill(const reports::PayPivot& pivot, const QString& format);
    QString subtitle() const;
    void layoutControls();

    Texts texts_;
    QLabel* Label5;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture1;           // the floating panel's button bar, or the docked condition panel
    QFrame* Picture2;           // the docked panel's period and buttons
    QFrame* Picture3 = nullptr; // the floating condition panel
    QFrame* Picture4 = nullptr; // the strip holding the switch
    QLabel* Label6 = nullptr;
    KeyedTree *TreeView1, *TreeView2, *TreeView3 = nullptr;
    QCheckBox *Check1, *Check2, *Check3 = nullptr;
    QDateEdit *DTPicker1, *DTPicker2;
    QPushButton *Command1, *Command3, *Command4 = nullptr, *Command5, *Command6 = nullptr, *Command7;
    QStatusBar* StatusBar1;
    std::unique_ptr<PayItemPicker> picker_;
    organisation::DepartmentTreeList departments_;
};

class frmRpt工资汇总表 : public PayReportFrame
{
public:
    explicit frmRpt工资汇总表(QWidget* parent = nullptr);
};

class frmRpt工资明细统计 : public PayReportFrame
{
public:
    explicit frmRpt工资明细统计(QWidget* parent = nullptr);
};

class frmRpt工资项目按年月统计 : public PayReportFrame
{
public:
    explicit frmRpt工资项目按年月统计(QWidget* parent = nullptr);
};

class frm工资项目按员工年月统计 : public PayReportFrame
{
public:
    explicit frm工资项目按员工年月统计(QWidget* parent = nullptr);
};

} // namespace q::reports
