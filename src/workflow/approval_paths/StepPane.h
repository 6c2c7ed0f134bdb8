#pragma once
// The step pane of the contract and departure path windows (frame "审批环节列表"): the steps of
// the path picked in the window's path list, a drop-down department tree, the department's open
// posts, and 新增 / 确定 / 删除 and the two move buttons. Every change goes through
// ApprovalPathRules, which keeps the path numbered 1..n: the step number box shows the number a
// step has or will get and is not typed into.

#include "organisation/DepartmentTreeList.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

#include <QGroupBox>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::workflow {

// What differs between the two windows' panes.
struct StepPaneKind
{
    const approval::StepTable* table;
    // Contract: post entries "code name [holder]" ("无" for a vacant post); departure: "code name".
    bool holderInBrackets;
    // Departure: a click on a grid without steps says so.
    bool sayWhenNothingToEdit;
    QString gridFormat;
    const char* pickerName; // the button that drops the tree down
};
const StepPaneKind& contractStepPane();
const StepPaneKind& departureStepPane();

// The caption of the button that switches a pane between editing and adding.
inline const QString kNewCaption = QStringLiteral("新增");
inline const QString kCancelCaption = QStringLiteral("取消");

inline const QString kStepNumberEmpty = QStringLiteral("环节序号不能为空!");
inline const QString kStepDepartmentEmpty = QStringLiteral("部门信息不能为空!");
inline const QString kStepPostEmpty = QStringLiteral("岗位信息不能为空!");
inline const QString kNoStepToDelete = QStringLiteral("没有可以删除的信息,请添加新项!");

class StepPane : public QGroupBox
{
public:
    // A frame of 8760 x 4000 twips at (left, top) of the window.
    StepPane(QWidget* window, const StepPaneKind& kind, int left, int top);

    // Fills the department tree; the window calls it while loading.
    void loadTree();
    // Shows the steps of a path (null: none) and loads the first into the fields.
    void showPath(const QVariant& path);

private:
    void LoadApprovalSteps(qint64 select = 0);
    void LoadDepartmentPosts(const QString& deptCode);
    void MSFlexGrid2_Click();
    void TreeView1_NodeClick(const QString& key);
    void picker_Click();
    void comSAdd_Click();
    void comSSave_Click();
    void comSDel_Click();
    void move(bool up);
    bool adding() const;
    const approval::ChainStep* currentStep() const;
    void clearFields();
    // Shows a refusal; after another user's change offers to read the path again.
    void refuse(const QString& refusal);

    const StepPaneKind& kind_;
    QVariant path_;
    organisation::DepartmentTreeList departments_;
    RowStamp shown_; // the step in the fields, as read

    KeyedTree* TreeView1;
    QPushButton* picker;
    QLineEdit *Text2, *txtLinkNumber;
    QComboBox* cobGW;
    QPushButton *comSAdd, *comSSave, *comSDel, *txtUp, *txtDown;
    FlexGrid* MSFlexGrid2;
    GridRows<approval::ChainStep>* steps_;
};

} // namespace q::workflow

namespace q::workflow {

// The look every list of the path windows shares: rows selected whole, headings centred, the
// last column (the row's key in the design) of width 0.
void pathListGrid(FlexGrid* g);
// Locks a path's code box against typing and shows it bold (a picked path), or opens it again.
void lockCodeBox(QLineEdit* box, bool locked);
// Makes model row r the current row of a grid, selected whole.
void selectGridRow(FlexGrid* g, int r);
} // namespace q::workflow
