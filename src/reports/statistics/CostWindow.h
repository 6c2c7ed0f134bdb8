#pragma once
// The personnel cost window (frm人事成本统计): one month's cost ledger for the ticked departments,
// per department (汇总统计) and per employee in a post (明细资料), each with a total row and
// exportable. A department outside the operator's reach cannot be ticked. The run is
// reports/statistics/CostRules.h.

#include "organisation/DepartmentTreeList.h"
#include "reports/shared/ReportScope.h"
#include "reports/statistics/CostRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::reports {

class frm人事成本统计 : public MdiChild
{
public:
    explicit frm人事成本统计(QWidget* parent = nullptr);
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void run();
    void TreeView1_NodeCheck(QTreeWidgetItem* item);
    void Command2_Click();
    void Command5_Click();
    void showPanel();
    void fill(const reports::CostResult& r);
    void layoutControls();

    QFrame* Picture2;
    KeyedTree* TreeView1;
    QCheckBox* Check2;
    QPushButton *Command2, *Command7;
    QGroupBox* Frame1;
    QLineEdit* Text1;
    QCheckBox *Check1_9, *Check1_7;
    QListWidget *List7, *List8;
    QFrame* Picture4;
    QPushButton *Command6, *Command1, *Command5, *Command4;
    QTabBar* TabStrip1;
    FlexGrid *MSFlexGrid2, *MSFlexGrid1;
    QStatusBar* StatusBar1;

    organisation::DepartmentTreeList departments_;
    ReportScope scope_;
};

} // namespace q::reports
