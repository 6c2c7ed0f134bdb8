#pragma once
// The roster plan window (frm排班设置, "排班设置"): a team category's month plan in two
// half-month grids, edited cell by cell, continued from last month and saved into the daily
// roster; panels for the category's time slots, its members with swaps, leave, cover duty
// and the members' compensatory-leave vouchers.
//
// The plan lives in a PlanModel (slot × team × day) that both month grids show; a click
// finds its day and row from the grid's model, never from a heading or a colour, and the
// checks and the save read the PlanModel. The panels' lists (time slots, members, cover
// days) are rows of their records, which the panels decide from. Rules and SQL live in
// scheduling/plan/PlanRules, SlotRules and RosterRules.

#include "scheduling/plan/PlanModel.h"
#include "scheduling/plan/RosterRules.h"
#include "scheduling/plan/SlotRules.h"
#include "scheduling/shifts/MembershipRules.h"

#include "ui/GridModel.h"
#include "ui/MdiChild.h"
#include <QHash>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

class PlanGridModel;

class frm排班设置 : public MdiChild
{
public:
    explicit frm排班设置(QWidget* parent = nullptr);

    void onLoad() override;
    void RebuildPlanGrids();
    const PlanModel& plan() const { return plan_; }
    // What the slot, member and cover lists hold, as the panels decide from them.
    const GridRows<SlotRecord>& slotRows() const { return *slotRows_; }
    const GridRows<scheduling::MemberRow>& memberRows() const { return *memberRows_; }
    const GridRows<CoverDay>& coverRows() const { return *coverRows_; }
    QString categoryCode() const;

    // Main window
    void Combo1_Click();
    void DTPicker1_Change();
    void planGridClick(FlexGrid* grid, int row, int col);
    void Command8_Click();
    void Command13_Click();
    // Time slots
    void Command4_Click();
    void Command2_Click();
    void Command7_Click();
    void Command1_Click();
    void MSFlexGrid3_Click();
    void Command6_Click();
    // Members and swap
    void Command11_Click();
    void LoadTeamMembers();
    void MSFlexGrid4_Click();
    void Command3_Click();
    void Command15_Click();
    // Leave
    void Command12_Click();
    void 休假列表();
    void Command17_Click();
    // Cover
    void openCoverEditor(const QDate& from, const QDate& to);
    void MSFlexGrid5_Click();
    void Command20_Click();
    void TreeView2_NodeClick(const QString& key);
    void Command21_Click();
    // Vouchers
    void Command23_Click();
    void Command25_Click(int index);

    static QString 工作日期(const QString& yyyymmdd) { return workingDayText(yyyymmdd); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The constructor's parts, one a panel: each makes its controls and connects them.
    void buildMonthGrids();
    void buildSlotPanel();
    void buildMemberPanel();
    void buildSwapPanel();
    void buildLeavePanel();
    void buildCoverRangePanel();
    void buildCoverEditor();
    void buildVoucherPanel();
    void say(const QString& text);
    const scheduling::MemberRow* currentMember() const;
    bool fillOtherTeams(KeyedTree* tree);
    QString selectedTeamCode() const;
    int selectedTeamId() const;
    QString memberStaff() const;
    void showVoucher();

    // main
    QComboBox* Combo1;
    QDateEdit* DTPicker1;
    QPushButton *Command9, *Command4, *Command8, *Command11, *Command13, *Command5;
    QLabel *Label2_1, *Label2_2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    // slots
    QFrame* Picture1;
    FlexGrid* MSFlexGrid3;
    QTimeEdit *DTPicker2, *DTPicker3;
    QComboBox* Combo3;
    QLineEdit* Text1;
    QDateTimeEdit* DTPicker4;
    QPushButton *Command2, *Command7, *Command1, *Command6;
    // members
    QFrame* Picture2;
    QComboBox* Combo2;
    QCheckBox* Check1;
    FlexGrid* MSFlexGrid4;
    QPushButton *Command3, *Command12, *Command14, *Command10;
    // swap
    QFrame* Picture3;
    QDateEdit* DTPicker5[6];
    KeyedTree* TreeView1;
    QPushButton *Command15, *Command16;
    // leave
    QFrame* Picture4;
    QComboBox* Combo4;
    QCheckBox* Check2;
    QLabel* Label2_11;
    QPushButton *Command19, *Command23, *Command17, *Command18;
    // cover range and editor
    QFrame *Picture7, *Picture5;
    QPushButton *Command27, *Command26, *Command20, *Command21, *Command22;
    FlexGrid* MSFlexGrid5;
    KeyedTree* TreeView2;
    QDate coverFrom_, coverTo_;
    // vouchers
    QFrame* Picture6;
    QLabel *voucherNumber, *voucherName, *voucherDay, *voucherStart, *voucherEnd, *voucherHours,
        *voucherReason, *voucherIssued, *voucherIssuer, *voucherKind, *Label1_2;
    QPushButton *Command25_0, *Command25_1, *Command24;
    std::vector<Voucher> vouchers_;
    int voucherPos_ = 0;

    QHash<int, RowStamp> slotStamps_; // what the slot list shows of each slot
    PlanModel plan_;
    PlanGridModel* planRows_;
    GridRows<SlotRecord>* slotRows_;
    GridRows<scheduling::MemberRow>* memberRows_;
    GridRows<CoverDay>* coverRows_;
    std::vector<TeamEntry> teams_; // Combo2's entries with their colours
    bool hasRight_ = false;
};

} // namespace q::scheduling
