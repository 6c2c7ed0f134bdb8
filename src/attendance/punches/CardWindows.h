/*
 * Declares two MDI child windows that build their controls in the constructor and read their data
 * in onLoad. Each keeps the list it last read in a vector beside the grid that shows it, and the
 * handlers that issue or send work from that vector, so the two have to change together.
 */
#pragma once
// The attendance-card windows: issuing a card to an employee at the card reader, and sending
// the cards of chosen departments to the workstation's terminal. Rules:
// attendance/PunchCardRules.h and attendance/CardListRules.h.

#include "attendance/punches/CardListRules.h"
#include "attendance/punches/PunchCardRules.h"
#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

class frm考勤卡发放 : public MdiChild
{
public:
    frm考勤卡发放();
    void onLoad() override;
    bool queryUnload() override;
    int cardReaderPort() const { return CardReaderPort; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TreeView1_NodeClick(const QString& key);
    void Command4_Click();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command6_Click();
    void FillEmployeeGrid(const std::vector<CardEmployee>& list);
    void layoutWindow();

    // 0 while no port is set; otherwise the number of the COM port, which is the index in Combo1
    // plus one.
    int CardReaderPort = 0;
    organisation::DepartmentTreeList departments_;
    // Element i is shown in grid row i + 1, since row 0 is the header.
    std::vector<CardEmployee> listed_;
    KeyedTree* TreeView1;
    QComboBox *Combo6, *Combo1;
    QLineEdit *Text1, *Text2;
    QLabel *Label58, *Label59;
    FlexGrid* MSFlexGrid1;
    QGroupBox *Frame1, *Frame2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
    QStatusBar* StatusBar1;
};

class Frm考勤机考勤卡数据导入 : public MdiChild
{
public:
    Frm考勤机考勤卡数据导入();
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Command1_Click();
    void Command2_Click();
    void layoutWindow();

    // Both stay 0 until onLoad has read the terminal's parameters.
    int port_ = 0, terminal_ = 0;
    organisation::DepartmentTreeList departments_;
    // The list to be sent, as last read by Command1_Click.
    std::vector<CardListRow> rows_;
    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    QFrame* Frame1;
    QLineEdit* Text1;
    QPushButton *Command1, *Command2, *Command3;
    QStatusBar* StatusBar1;
};

} // namespace q::attendance
