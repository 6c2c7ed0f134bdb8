#pragma once
// The annual leave window (frm员工年假设置, "员工年假设置"): a department, employee and post
// categories and a year choose the post holders listed; the operator types their leave days
// into the list and saves them. Rules: AnnualLeaveRules.h.

#include "attendance/items/AnnualLeaveRules.h"
#include "organisation/DepartmentTree.h"
#include "ui/MdiChild.h"

#include <QRect>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

class frm员工年假设置 : public MdiChild
{
public:
    frm员工年假设置();
    void onLoad() override;

    // Public procedures of the window.
    void 获取部门列表();
    void 刷新列表();
    void 保存设置();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void TreeView1_NodeClick(const QString& key);
    void MSFlexGrid1_Click();
    void toggleDropDown(int which);
    void takeChosen(QListWidget* list, QLineEdit* box, QWidget* bar);
    void layoutList();

    std::array<QFrame*, 2> Picture1;
    // The top bar's controls with their designed places, left to right.
    std::vector<std::pair<QWidget*, QRect>> barDesign_;
    QFrame *Picture2, *Picture3;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5;
    std::array<QPushButton*, 3> Command1;
    std::array<QPushButton*, 7> Label2;
    QCheckBox *Check1, *Check2;
    QListWidget *List1, *List2;
    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    organisation::DepartmentTreeList departments_;
    std::vector<LeaveRow> rows_; // what the list shows, row r = rows_[r - 1]
    int listYear_ = 0;           // the year the list was filled for
};

} // namespace q::attendance
