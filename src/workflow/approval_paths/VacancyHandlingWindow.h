#pragma once
// The review of vacant approval steps (frm审批环节变动处理): the user picks an approval kind
// and reads its configured steps with each step's approver, the steps whose approver post has
// no holder marked "岗位空缺" in red; a panel "岗位空缺补员处理" lists by department tree the
// people who could fill a post: the holders of a department's posts, the employees not yet
// placed on a post and those who have left. Of the kinds only the pay-sheet approval lists
// steps. Read only; the lists come from workflow/approval_paths/VacancyRules.

#include "organisation/DepartmentTreeList.h"
#include "ui/GridModel.h"
#include "ui/MdiChild.h"
#include "workflow/approval_paths/VacancyRules.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::workflow {

class frm审批环节变动处理 : public MdiChild
{
public:
    explicit frm审批环节变动处理(QWidget* parent = nullptr);
    void onLoad() override;

    // The step grid row last highlighted by a click (0: none).
    int highlightedRow() const { return highlighted_; }
    const GridRows<vacancy::PayPathStep>& stepRows() const { return *steps_; }
    const GridRows<vacancy::Candidate>& candidateRows() const { return *candidates_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void List1_Click(QListWidgetItem* item);
    void MSFlexGrid1_Click(int row, int col);
    void TreeView1_NodeClick(const QString& key);
    void ShowApprovalPath(const QString& kindCode);
    void openPanel();
    void fitColumns(FlexGrid* grid, int lastCol);
    void layoutControls();

    QFrame *Picture1, *Picture2, *Picture3, *Picture4, *Picture5, *Picture6;
    QLabel *Label1, *Label2_0, *Label2_1, *Label3;
    QListWidget* List1;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    KeyedTree* TreeView1;
    QToolButton* Image1_0;
    QPushButton *Command1, *Command2, *Command3;
    QStatusBar* StatusBar1;

    GridRows<vacancy::PayPathStep>* steps_;
    GridRows<vacancy::Candidate>* candidates_;
    organisation::DepartmentTreeList departments_;
    int highlighted_ = 0;
};

} // namespace q::workflow
