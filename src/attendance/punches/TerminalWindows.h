#pragma once
// The time-clock windows of the workstation: its terminal's settings and clock, and reading
// the terminal's punches and uploading them. Both keep their data in the local stores
// (attendance/TerminalStore.h) and drive the terminal through attendance/Terminal.h; rules:
// attendance/PunchUploadRules.h.

#include "ui/MdiChild.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::attendance {

// Installs the terminal that the settings choose (attendance/TerminalLoader.h); a library that
// cannot be used is said once, in a box, and every terminal call then fails.
void installConfiguredTerminal();

class frm考勤机设置 : public MdiChild
{
public:
    frm考勤机设置();
    void onLoad() override;
    bool queryUnload() override;

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // The terminal of an operation, or 0 (with the status text) when not linked.
    int linkedTerminal();
    void status(const QString& text);

    QComboBox *Combo1, *Combo2, *Combo3;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
    QLineEdit* Text1;
    QStatusBar* StatusBar1;
};

class frm考勤机数据处理 : public MdiChild
{
public:
    frm考勤机数据处理();
    void onLoad() override;
    bool queryUnload() override;

private:
    void Command1_Click();
    void Command2_Click();
    void appendRow(qint64 id, const QString& card, const QString& time);
    void showPendingCount();
    void status(const QString& text);

    int port_ = 0, terminal_ = 0;
    FlexGrid* MSFlexGrid1;
    QLabel* Label1_1;
    QPushButton *Command1, *Command2, *Command3;
    QStatusBar* StatusBar1;
};

} // namespace q::attendance
