#pragma once
// The attendance-type window: the types an operator may see, the type editor, the clerk posts
// of the chosen type, the approval steps of its sheets and its coverage panel. Rules:
// AttendanceTypeRules.h, ClerkRules.h, ApprovalStepRules.h, CoverageRules.h.

#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/ClerkRules.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "ui/MdiChild.h"

#include <QRect>

#include <utility>
#include <vector>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

class frm考勤部门及负责考勤部门范围设置 : public MdiChild
{
public:
    frm考勤部门及负责考勤部门范围设置();
    void onLoad() override;
    qint64 selectedTypeId() const { return SelectedTypeId; }

    // Public procedures of the window.
    void loadGridKQLX();
    void 考勤人员();
    void 岗位列表();
    void 审批路径();
    void 考勤范围();
    void 岗位类别列表();
    void 员工类别列表();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's parts, built in this order (the order of its tab chain).
    void buildTypeList();
    void buildTypeFields();
    void buildClerksFrame();
    void buildApprovalPathFrame();
    void buildDepartmentPickers();
    void buildCoveragePanel();

    void layoutWindow();
    void narrowBottomPanel(int lack);
    void loadWindowDepartmentTrees();
    // types
    void MSFlexGrid3_Click();
    void chooseTypeRow(int row);
    void Command1_Click();
    void TreeView1_NodeClick(const QString& key);
    void Command17_Click();
    void Command13_Click();
    void Command14_Click();
    void Command20_Click();
    // clerks
    void Command2_Click();
    void List1_Click(QListWidgetItem* item);
    void Command3_Click();
    void MSFlexGrid1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // approval steps
    void MSFlexGrid2_Click();
    void Command9_Click();
    void Command7_Click();
    void TreeView3_NodeClick(const QString& key);
    void Command8_Click();
    void List2_Click(QListWidgetItem* item);
    void Command10_Click();
    void Command11_Click();
    void Command12_Click(int index);
    // coverage
    void Command18_Click();
    void Command16_Click();
    void Image1_Click();

    qint64 SelectedTypeId = 0;
    QString typeTag_; // 考勤ID of the type chosen in the list, as text; "" after 新增
    std::vector<AttendanceTypeRow> typeRows_; // the types the list shows, row r at r - 1
    RowStamp typeStamp_;
    std::vector<ClerkRow> clerks_;
    QString clerkName_; // the plain holder name the clerk editor stands for
    RowStamp clerkStamp_;
    RowStamp stepStamp_;
    std::vector<qint64> stepIds_;
    organisation::DepartmentTreeList LoadedDepartments;
    std::vector<qint64> coverageNodeIds_;                       // by node of TreeView2, in tree order
    std::vector<qint64> postCategoryIds_, employeeCategoryIds_; // by list item

    // top bar and types list
    QFrame* Picture2_1;
    QCheckBox* Check6;
    QPushButton *Command20, *Command15;
    FlexGrid* MSFlexGrid3;
    // type editor
    QFrame* Picture2_0;
    QLineEdit *Text6, *Text7, *Text8, *Text1;
    QDateEdit* DTPicker2;
    QLabel* Label7;
    QPushButton *Command1, *Command17, *Command13, *Command14, *Command18;
    KeyedTree* TreeView1;
    // clerks
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;
    QLineEdit *Text2, *Text3;
    QDateEdit* DTPicker1;
    QLabel* DTPicker1Caption;
    QPushButton *Command2, *Command3, *Command4, *Command5, *Command6;
    QListWidget* List1;
    QCheckBox* Check1;
    // approval steps
    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid2;
    QLineEdit *Text4, *Text5;
    QLabel* Label1_5;
    QPushButton *Command7, *Command8, *Command9, *Command10, *Command11, *Command12[2];
    QCheckBox* Check2;
    KeyedTree* TreeView3;
    QListWidget* List2;
    // The bottom panel's controls a narrow window moves or shrinks, with their designed places.
    std::vector<std::pair<QWidget*, QRect>> designedPlaces_;
    // coverage
    QFrame* Picture1;
    KeyedTree* TreeView2;
    QListWidget *List3, *List4;
    QPushButton *Command16, *Image1_0;
};

} // namespace q::attendance
