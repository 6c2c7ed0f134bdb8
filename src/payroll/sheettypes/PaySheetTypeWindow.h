#pragma once
// The pay-sheet type window: the current types with their editor, the payroll handlers and the
// approval path of the chosen type, its scope panel, and the department tree, post list and
// calendar pickers the two panels share. Rules: PaySheetTypeRules.h, PayHandlerRules.h,
// PayPathRules.h.

#include "core/RowCheck.h"
#include "organisation/DepartmentTreeList.h"
#include "payroll/sheettypes/PayHandlerRules.h"
#include "payroll/sheettypes/PayPathRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "ui/MdiChild.h"

#include <map>
#include <vector>

class QCalendarWidget;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class frm工资单类别设置 : public MdiChild
{
public:
    frm工资单类别设置();
    void onLoad() override;

    // Public procedures of the window.
    void ShouLx();
    bool 是否已经使用() const { return true; } // a type is never deleted, only ended
    void 岗位类别列表();
    void 员工类别列表();
    void 显示历史();
    void ShouGW(const QString& deptCode, int checkMode);
    void ShouLJ(const QString& typeCode);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's parts, built in this order (the order of its tab chain).
    void buildTypeList();
    void buildTypeFields();
    void buildHandlersFrame();
    void buildApprovalPathFrame();
    void buildSetupHint();
    void buildPickers();
    void buildScopePanel();

    void layoutWindow();
    void enterNewTypeMode();
    // types
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // scope
    void Command21_Click();
    void Command22_Click();
    // handlers
    void MSFlexGrid3_Click();
    void Command5_Click();
    void Command6_Click();
    void Command25_Click();
    void Command7_Click();
    // pickers
    void placePicker(QWidget* picker, QWidget* opener);
    void togglePicker(QWidget* picker, QWidget* opener);
    void openDepartmentTree(QPushButton* opener, const QString& tag, const QString& deptText);
    void Command16_Click();
    void Command13_Click();
    void Command15_Click();
    void Command18_Click();
    void Command24_Click();
    // approval path
    void fillPathGrid();
    void MSFlexGrid2_Click();
    void Command10_Click();
    void Command9_Click();
    void Command8_Click();
    void Command11_Click(int index);
    bool refused(const QString& refusal);

    QString typeCode_; // the type the fields and panels stand for; "" while a new one is typed
    RowStamp typeStamp_;
    std::map<qint64, PaySheetType> shownTypes_; // the types the list shows, by id
    QString scopeTypeCode_;                     // the type whose marks the scope panel holds
    organisation::DepartmentTreeList departments_;
    std::vector<PostHolder> posts_; // what List1 shows
    QString postListDept_;          // the department whose posts List1 holds
    std::vector<PayHandler> handlers_;
    RowStamp handlerStamp_;
    QString staffNo_; // of the person in Text6, when it came from the post list
    std::vector<PayPathStep> steps_;
    RowStamp stepStamp_;

    // top strip, type grid, bottom panel
    QFrame *Picture4_0, *Picture4_1;
    QPushButton* Command20;
    FlexGrid* MSFlexGrid1;
    QLineEdit *Text1, *Text2;
    QPlainTextEdit* Text3;
    QDateEdit* DTPicker1;
    QPushButton *Command21, *Command1, *Command2, *Command3, *Command4;
    QLabel* Label2;
    QStatusBar* StatusBar1;
    // handlers
    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid3;
    QLineEdit *Text4, *Text5, *Text6, *Text7;
    QPushButton *Command12, *Command13, *Command24, *Command5, *Command6, *Command25, *Command7;
    // approval path
    QGroupBox* Frame3;
    FlexGrid* MSFlexGrid2;
    QLineEdit *Text9, *Text8;
    QPushButton *Command14, *Command15, *Command10, *Command9, *Command8, *Command11[2];
    // pickers
    QFrame* Picture1;
    KeyedTree* TreeView1;
    QPushButton *Command16, *Command17;
    QString picture1Tag_;
    QFrame* Picture2;
    QListWidget* List1;
    QPushButton *Command18, *Command19;
    QString picture2Tag_;
    QCalendarWidget* MonthView1;
    // scope panel
    QFrame* Picture3;
    KeyedTree* TreeView2;
    QListWidget *List2, *List3;
    QPushButton *Command22, *Command23, *Image1;
};

} // namespace q::payroll
