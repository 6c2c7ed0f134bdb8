#pragma once
// The import of the operator's department's punches from the external attendance database:
// choose a type (which sets the period), connect, read, check the codes, import. The external
// database has a connection of its own; every other window keeps working on the main
// database meanwhile. Rules: attendance/PunchImportRules.h, attendance/ExternalAttendanceDb.h.

#include "attendance/punches/PunchImportRules.h"
#include "ui/MdiChild.h"

#include <vector>

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::attendance {

class Frm考勤数据读取 : public MdiChild
{
public:
    Frm考勤数据读取();
    void onLoad() override;
    bool queryUnload() override;
    // Fills the type combo and chooses its first type.
    void loadKQLX();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Combo1_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command3_Click();
    void layoutWindow();
    void status(const QString& text);
    void disconnectExternal();
    void returnToMainDatabase();

    std::vector<ExternalPunch> punches_; // the rows of MSFlexGrid1
    std::vector<ReadEntry> entries_;
    QComboBox* Combo1;
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QDateTimeEdit *DTPicker1, *DTPicker2;
    QRadioButton *Option1, *Option2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QFrame* Picture1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    QStatusBar* StatusBar1;
};

} // namespace q::attendance
