#pragma once
// The headcount window (frm人事统计信息): the conditions panel (departments, scope and personal
// conditions) over two grids, the counts per department (总人数, 人数, 比例) and the roster of
// the matching employees, which can be printed and exported. The runs are
// reports/statistics/HeadcountRules.h; which ticked departments count is the operator's
// report scope (reports/shared/ReportScope.h).

#include "organisation/DepartmentTreeList.h"
#include "reports/shared/ReportScope.h"
#include "reports/statistics/HeadcountRules.h"
#include "ui/MdiChild.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::reports {

class frm人事统计信息 : public MdiChild
{
public:
    explicit frm人事统计信息(QWidget* parent = nullptr);
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Command1_Click(); // 统计
    void Command2_Click(); // 选择全部 / 全部不选
    void Command3_Click(); // 打印名册
    void Command5_Click(); // 输出至Excel
    void Option3_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* item);
    reports::HeadcountConditions conditions() const;
    QStringList countedDepartments() const;
    void fill(const reports::HeadcountResult& r);
    void layoutControls();

    QFrame* Picture1; // the conditions panel
    KeyedTree* TreeView1;
    std::array<QRadioButton*, 3> Option3;
    QCheckBox* Check2;
    QPushButton *Command2, *Command7;
    QGroupBox* Frame1;
    std::array<QCheckBox*, 11> Check1;
    QRadioButton *Option1, *Option2;
    QListWidget *List1, *List2, *List3, *List4, *List5, *List6, *List7, *List8, *List9;
    QCheckBox *Check3, *Check4, *Check5, *Check6, *Check7, *Check8, *Check9, *Check10;
    std::array<QComboBox*, 2> Combo1, Combo2;
    std::array<QDateEdit*, 2> DTPicker1;
    QLabel *Label1, *Label2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QFrame* Picture4;
    QPushButton *Command6, *Command1, *Command3, *Command5, *Command4;
    QStatusBar* StatusBar1;

    organisation::DepartmentTreeList departments_;
    ReportScope scope_;
};

} // namespace q::reports
