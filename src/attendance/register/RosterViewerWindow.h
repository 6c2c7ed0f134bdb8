#pragma once
// The roster viewer (frm员工排班及出勤情况, "员工排班及出勤情况"): a department's employees with
// their month of roster in colour, a marker on each day with punches, and the detail of a day
// or of a month's punches on a click. Reads only. Rules: RosterViewerRules.h.

#include "attendance/register/RosterViewerRules.h"
#include "ui/MdiChild.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

class frm员工排班及出勤情况 : public MdiChild
{
public:
    frm员工排班及出勤情况();
    void onLoad() override;
    void 员工列表();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildMonthColumns();
    void MSFlexGrid1_Click();
    void openDayPanel(int r, int c);
    void 考勤记录信息(int r);
    void MSFlexGrid2_Click();
    void hidePanels();
    void layoutBar();
    QColor shadeColour(attendance::RosterShade s) const;

    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    std::array<QRadioButton*, 2> Option1;
    std::array<QLineEdit*, 2> Text1;
    std::array<QPushButton*, 2> Command2;
    QListWidget *List1, *List2;
    std::array<QLabel*, 5> Label4;
    QPushButton* Command1;
    QFrame* Picture1;
    QStatusBar* StatusBar1;
    // The day panel and the cell marker.
    QFrame *Picture5, *Picture3;
    QLabel *Label1_10, *Shape1;
    std::array<QLabel*, 4> Label2;
    QPlainTextEdit* Text2;
    FlexGrid *MSFlexGrid4, *MSFlexGrid5;
    // The month panel and its more-punches list.
    QFrame *Picture2, *Picture4;
    QLabel *Label1_8, *Label1_9;
    FlexGrid *MSFlexGrid2, *MSFlexGrid3;

    attendance::DayShiftTimes times_;
    std::vector<int> nonWorking_;
    std::vector<attendance::RosterViewerRow> rows_; // grid row r is rows_[r - 1]
    std::vector<std::vector<QTime>> monthPunches_; // the month panel's day d is monthPunches_[d - 1]
    std::vector<attendance::NamedCode> itemNames_;
    bool loading_ = false;
};

} // namespace q::attendance
