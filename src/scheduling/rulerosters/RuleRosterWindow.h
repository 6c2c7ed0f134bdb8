#pragma once
// The rule-roster window (frm按人员排班设置, "按人员排班设置"): an attendance clerk chooses a
// department, post categories and employees, composes a personal shift rule from the shift
// slots of the department's team category, saves it for the selected employees, lays it over
// a month, writes that month's roster and continues the rule into the next month from the
// phase at which the month ended. Rules and writes go through
// scheduling/rulerosters/RuleRosterRules; the phase through RuleEngine.

#include "scheduling/rulerosters/RosterGrids.h"

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

class frm按人员排班设置 : public MdiChild
{
public:
    explicit frm按人员排班设置(QWidget* parent = nullptr);
    void onLoad() override;

    bool 获取考勤ID();
    void LoadShiftSlotList();
    void SetUpPeriodGrid();
    void SetUpNextPeriodGrid();
    // The tooltip of a grid cell under the mouse (the period grids and the rule grid).
    void ShowShiftTooltip(FlexGrid* grid, int row, int col);
    const SlotList& slotList() const { return slots_; }
    QString rosterDepartment() const { return departmentCode_; }
    QString teamCategory() const { return categoryCode_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildChoiceFrame();
    void buildShiftFrame();
    void buildRuleFrame();
    void buildRosterFrames();
    void Command1_Click();
    void TreeView1_NodeClick(const QString& key);
    void Check1_Click();
    void Label7_Click();
    void moveEntries(QListWidget* from, QListWidget* to, bool all);
    void blankCodeRows();
    void DTPicker1_Change();
    void MSFlexGrid3_Click();
    void Command12_Click();
    void Command9_Click();
    void Command7_Click();
    void MSFlexGrid2_Click(int row, int col);
    void Command14_Click();
    void List2_Click();
    void Command8_Click();
    void Command10_Click();
    void Command15_Click();
    void saveRoster(FlexGrid* grid, const QDate& first, const QString& question, const QString& done);
    QStringList selectedStaff() const;
    QDate rosterMonth() const;

    // 部门及员工选择
    QGroupBox* Frame1;
    QLineEdit* Text1;
    QPushButton *Command1, *Label7, *Label6, *Command2, *Command3, *Command4, *Command5;
    KeyedTree* TreeView1;
    QCheckBox* Check1;
    QListWidget *List7, *List1, *List2;
    // 班次信息
    QGroupBox* Frame3;
    QLineEdit* Text5;
    QDateEdit* DTPicker1;
    FlexGrid* MSFlexGrid3;
    QPushButton *Command12, *Command7, *Command9, *Command6;
    QFrame* Picture1;
    QListWidget* TreeView2;
    // 设置班次规则
    QGroupBox* Frame4;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command14;
    QLabel* Label8;
    // 排班 and 下月排班
    QGroupBox *Frame2, *Frame5;
    FlexGrid *MSFlexGrid1, *MSFlexGrid4;
    QLabel *Label9, *Label10;
    QPushButton *Command8, *Command11, *Command15, *Command10, *Command16, *Command17;

    organisation::DepartmentTreeList departments_;
    QString departmentCode_; // RosterDepartment
    QString categoryCode_;   // TeamCategory
    SlotList slots_;         // the rows of MSFlexGrid3 from row 1 on
    std::vector<ShiftSlot> choices_;
    qint64 ClerkAttendanceGroup = 0;
    int PeriodCutOffDay = 0;
};

} // namespace q::scheduling
