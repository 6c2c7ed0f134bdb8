#pragma once
// The pay assignment dialog (frm员工对应工资项目设置, "薪资项目设置"): one employee-post's pay-sheet
// type, structure, agreed amounts, bank and tax values and attendance settings, saved at once.
//
// The records browser opens it by its window name (it cannot link this area): it sets the
// texts of txtBM, txtGW, txtBH, txtXM and txtYGLB and the property "tag" of txtGW (the post
// code, empty without a current post), and shows the window; every activation reloads it
// (txtGWLB, the post's category, included).
// When the employee-post differs from the one shown before, the boxes start empty.

#include "payroll/structures/PayAssignmentRules.h"
#include "ui/MdiChild.h"

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
}

namespace q::payroll {

class frm员工对应工资项目设置 : public MdiChild
{
public:
    frm员工对应工资项目设置();

    // What the activation found (the four states).
    AssignmentState state() const { return state_; }
    // Runs the activation (also run whenever the window becomes active).
    void Form_Activate();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Combo1_Click();
    void ShowMembershipItems();
    void ShowPayHistory();
    void LoadAttendanceAssignment();
    void MSFlexGrid1_Click(int row, int col);
    void confirmAmount();
    void MSFlexGrid2_Click(int row, int col);
    void Label2_Click();
    void Command4_Click();
    void clearForAnotherEmployee();
    void fillLines(const std::vector<AssignmentLine>& lines);
    void fillAgreed(const std::vector<AssignmentLine>& lines);
    qint64 shownMembership() const;
    EmployeePost who() const;

    QLineEdit *txtBM, *txtGW, *txtGWLB, *txtYGLB, *txtBH, *txtXM;
    QComboBox *Combo2, *Combo1;
    QLineEdit *txtXZDate, *txtKQDate, *txtGSBZ, *Text1, *txtBZ;
    QPushButton *Command3, *Command2, *Command4, *Command1;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid5;
    QLabel* Label2;
    QLineEdit *txtKH, *txtRKJE, *txtPJGZ, *txtHZJE, *txtDFZH, *txtDWMC;
    QCheckBox *Check12, *Check4, *Check2, *Check3;
    QCalendarWidget* MonthView1;

    AssignmentState state_ = AssignmentState::NothingToAssign;
    EmployeePost shown_; // the employee-post of the last activation
    qint64 chosen_ = 0;  // the membership the user chose in Combo2, shown by the next activation
};

} // namespace q::payroll
