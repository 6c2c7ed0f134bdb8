#pragma once
// The three personnel approval path windows, one design: for the post category chosen, the
// ordered steps (department and post of the approver) through which a record change, a
// probation confirmation or a hire passes. The probation window also holds the switch
// '转正工号处理'. The member table (PersonnelPathKind) says what differs.

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::workflow {

struct PersonnelPathKind
{
    QString windowId;
    QString caption;
    const approval::StepTable* steps;
    bool hasNumberSwitch;
    QString gridFormat;
};

class PersonnelPathWindow : public MdiChild
{
public:
    explicit PersonnelPathWindow(const PersonnelPathKind& kind);
    void onLoad() override;
    // Loads the path of the category chosen in Combo1.
    void 审批路径();

private:
    void Combo1_Click();
    void MSFlexGrid2_Click();
    void Command7_Click();
    void Command8_Click();
    void TreeView3_NodeClick(const QString& key);
    void List2_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click(bool up);
    void Check1_Click();
    bool adding() const;
    QString category() const;
    // Shows the path again with the step `select` current (the last step when 0 or gone).
    void reloadPath(qint64 select);
    void setNumberLabel(int n);
    // Shows a refusal; after another user's change offers to read the path again.
    void refuse(const QString& refusal);

    const PersonnelPathKind& kind_;
    organisation::DepartmentTreeList departments_;
    RowStamp shown_; // the current step, as read

    QComboBox* Combo1;
    FlexGrid* MSFlexGrid2;
    GridRows<approval::ChainStep>* steps_;
    QLabel* Label1_5;
    QPushButton *Command12_0, *Command12_1;
    QCheckBox* Check1 = nullptr;
    QLineEdit *Text4, *Text5;
    QPushButton *Command7, *Command8;
    KeyedTree* TreeView3;
    QListWidget* List2;
    QPushButton *Command9, *Command10, *Command11, *Command1;
};

class frm员工信息修改审批路径设置 : public PersonnelPathWindow
{
public:
    frm员工信息修改审批路径设置();
};
class frm员工转正审批路径设置 : public PersonnelPathWindow
{
public:
    frm员工转正审批路径设置();
};
class frm员工录用审批路径设置 : public PersonnelPathWindow
{
public:
    frm员工录用审批路径设置();
};

} // namespace q::workflow
