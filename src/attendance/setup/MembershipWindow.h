#pragma once
// The employee attendance membership window: for one attendance type its members, the new
// employees inside its coverage and the leavers; adding and ending memberships, deleting a
// member, and the members' working-time flags. Rules: attendance/MembershipRules.h.

#include "ui/MdiChild.h"

#include <QDate>
#include <QHash>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
}

namespace q::attendance {
struct MemberRow;
} // namespace q::attendance

namespace q::attendance {
struct NewMemberRow;

class frm员工考勤部门设置 : public MdiChild
{
public:
    frm员工考勤部门设置();
    void onLoad() override;
    // Fills the type combo with the types the operator may choose.
    void loadKQLX();
    qint64 currentAttendanceTypeId() const { return CurrentAttendanceTypeId; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Combo1_Click(int index);
    void Command1_Click();
    void loadLists();
    void fillNewEmployees(int order);
    void MSFlexGrid1_Click(int row, int col);
    void MSFlexGrid2_Click(int row, int col);
    void MSFlexGrid3_Click(int row, int col);
    void Command10_Click();
    void Command11_Click();
    void Command8_Click();
    void Command17_Click();
    void Command16_Click();
    void Command15_Click();
    void Command7_Click();
    void Check2_Click();
    void Check3_Click();
    void Command6_Click();
    void Text1_Enter();
    void Command9_Click();
    void MonthView1_DateClick(const QDate& d);
    void writeEditedCell();
    void closeCellEditor();
    int memberRowOf(qint64 id) const;
    void hookWheel(FlexGrid* grid);
    void layoutWindow();

    // Grid helpers
    void appendMember(const attendance::MemberRow& r);
    NewMemberRow newMemberAt(int row) const;
    std::vector<qint64> memberIds(FlexGrid* grid) const;
    void keepLeaver(int row);
    bool askEnd();
    // The end date offered for a leaver row: his leaving day when he is gone, else today.
    QDate leaverEnd(int row) const;

    // The leaving days of the listed leavers who are gone, by membership ID.
    QHash<qint64, QDate> leavingDays_;
    qint64 CurrentAttendanceTypeId = 0;
    bool WheelHooked = false;
    qint64 editId_ = 0; // the membership whose cell the editor holds; 0 = none
    int editCol_ = 0;

    QComboBox* Combo1;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid3;
    QFrame* Picture1;
    QFrame* Picture2;
    QFrame* Picture3;
    QPushButton *Command1, *Command3, *Command4, *Command5, *Command6, *Command7;
    QPushButton *Command8, *Command9, *Command10, *Command11, *Command12, *Command14, *Command15, *Command16,
        *Command17;
    QCheckBox *Check1, *Check2, *Check3;
    QLineEdit *Text1, *Text2;
    QRadioButton* Option1[3];
    QDateEdit *DTPicker1, *DTPicker2;
    QCalendarWidget* MonthView1;
};

} // namespace q::attendance
