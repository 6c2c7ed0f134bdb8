#pragma once
// The roster carry-forward window (frm按人员排班结转, "按人员排班结转"): the month of every
// employee of a department with each one's shift rule (read by departmentMonthRoster), its
// export, and the carry-forward of each employee's rule into the next month from the phase at
// which the month ended, written back through writePeriodRoster.

#include "scheduling/rulerosters/RosterGrids.h"

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

class frm按人员排班结转 : public MdiChild
{
public:
    explicit frm按人员排班结转(QWidget* parent = nullptr);
    void onLoad() override;

    bool 获取考勤ID();
    void LoadShiftSlotList();
    void SetUpPeriodGrid();
    void SetUpNextPeriodGrid();
    void ShowShiftTooltip(FlexGrid* grid, int row, int col);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Command9_Click();
    void TreeView1_NodeClick(const QString& key);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click();
    void Command10_Click();
    QDate rosterMonth() const;

    QLineEdit *Text1, *Text2;
    QPushButton *Command9, *Command1, *Command3, *Command7, *Command8, *Command10;
    KeyedTree* TreeView1;
    QDateEdit* DTPicker1;
    QGroupBox *Frame1, *Frame2;
    QLabel *Label3, *Label5;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3;
    QPushButton *Command2, *Command4, *Command5;

    organisation::DepartmentTreeList departments_;
    QString departmentCode_; // RosterDepartment
    QString categoryCode_;   // TeamCategory
    SlotList slots_;
    qint64 ClerkAttendanceGroup = 0;
};

} // namespace q::scheduling
