#pragma once
// The employee pay settings window (frm员工工资福利待遇设定, "员工工资福利待遇设定"): a payroll
// handler chooses a pay-sheet type he handles, lists its members, new employees and departed
// members, opens a member's pay detail (bank and tax settings, pay items with history), takes
// new employees into the type, stops or keeps paying departed members and looks employees up.
//
// Its working areas are panels lying over the main area, shown and hidden by the toolbar and
// the buttons: the detail (Picture3), the new employees (Picture6), the departed members
// (Picture7), the quick locate (Picture11), the add-employee search (Picture13) and the end
// date of a member (Picture14). Picture2 (uniform set-up), Picture9 (adjustments) and
// Picture8 (pay overview) are the pages of the bulk panels, which act on listedScope().
//
// Everything the panels share lives in one state object (PaySettingsState); the grids show
// models whose rows are indices into its lists, so every decision reads the state, never a
// cell's text.

#include "organisation/DepartmentTreeList.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PanelScope.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::payroll {

class UniformSetupPanel;
class AdjustmentPanel;
class PayOverviewPanel;

// The signed decimal key filter of the pay amounts: digits, Backspace, Enter, one "." and one
// "-" pass; any other key is refused with "只能输入正负数字、小数点", a second "." with
// "小数点已经存在", a second "-" with "请输入正确的负数". Returns the key to keep or 0.
int GetKeyascii(int key, const QLineEdit* box);
// Runs GetKeyascii on every character typed into the box.
void installSignedKeyFilter(QLineEdit* box);

// What the window's panels share from the choice of a type until the window closes.
struct PaySettingsState
{
    QString typeCode;    // the chosen pay-sheet type; empty until one is chosen
    PayTypeScope scope;  // its scope, as read when it was chosen
    bool loaded = false; // the three lists were read for this type
    MemberTables tables; // members grow when new employees are added or departed ones continued
    std::vector<bool> newHandled, departedHandled; // taken into the type, continued or stopped
    int currentMember = -1;                        // the marked row of the member grid (model row), -1 none
    qint64 endingMembership = 0;                   // the member whose end date is being asked for
    qint64 detailMembership = 0;                   // the membership whose detail is shown
    MembershipSeen detailSeen;                     // what the detail read of it
    std::vector<PayStandardRow> standards;         // its open standards, as listed
    int editing = -1;                              // the standard taken into the item editor, -1 none
};

class frm员工工资福利待遇设定 : public MdiChild
{
public:
    frm员工工资福利待遇设定();
    ~frm员工工资福利待遇设定() override;

    // The chosen type and the members the member grid lists, in its order.
    PaySettingsScope listedScope() const;
    const PaySettingsState& state() const { return state_; }
    // Runs the activation (also run whenever the window becomes active).
    void Form_Activate();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's parts, built in this order (the order of its tab chain).
    void buildToolbar();
    void buildMemberList();
    GridRows<size_t>* makeMemberRows();
    void buildListingBar();
    void buildPayDetailPanel();
    void buildPayItemsGrid();
    GridRows<size_t>* makeStandardRows();
    void buildPayItemEditor();
    void buildBankCardFrame();
    void buildNewEmployeesPanel();
    GridRows<size_t>* makeNewEmployeeRows();
    void buildDepartedPanel();
    GridRows<size_t>* makeDepartedRows();
    void buildQuickLocatePanel();
    void buildAddEmployeePanel();
    void buildEndDatePanel();
    void buildBulkPages();

    void 所负责的部门和员工类别(bool hasRight);
    void Combo3_Click();
    void Command13_Click();
    void TreeView1_NodeClick(const QString& key);
    void MSFlexGrid1_Click();
    void Command5_Click();
    void Command28_Click(int index);
    void Command29_Click();
    void Command39_Click();
    void Command33_Click();
    void MSFlexGrid2_Click();
    void Check2_Click();
    void Command4_Click(int index);
    void Command23_Click();
    void Command22_Click();
    void addNewEmployees(bool all);
    void Option5_Click(int index);
    void continueDeparted(bool all);
    void offerStopDay();
    void stopDeparted(bool all);
    void Command35_Click();
    void Command36_Click();
    void showPanel(QWidget* panel);
    // A bulk panel gave a member a structure: the member list shows it.
    void structureSet(qint64 membershipId, const QString& structureText);
    void layoutDetail();
    void fitStandardColumns();
    void placePanels();

    // Refusals shared by the listings: an empty scope list or no selection. Empty: go on.
    QString scopeSelectionRefusal() const;
    QStringList selectedCategoryNames() const;
    QStringList selectedPostCategories() const;
    bool passesSelection(const QString& category, const QString& postCategory) const;
    void resetView();
    void listMembers(const QString& department); // all departments when empty
    void listNewEmployees(const QString& department, int order);
    void listDeparted(const QString& department);
    void reportCounts();
    void setBulkButtons();
    void appendMember(const payroll::MemberRow& row);
    void removeMemberRow(int row);
    void showDetail();
    void fillEditor(int row);
    void clearEditor();
    const payroll::MemberRow* currentMemberRow() const;
    void markMember(int row);
    void widen(FlexGrid* g, int lastColumn);

    PaySettingsState state_;
    organisation::DepartmentTreeList departments_;
    bool payManagementRight_ = false;

    // toolbar and main area
    QFrame *Picture4, *Picture1, *Picture5;
    QPushButton *Command6, *Command1_0, *Command1_1, *Command1_2;
    KeyedTree* TreeView1;
    QLabel *Label1_0, *Label1_64;
    QListWidget *List1, *List10;
    QCheckBox *Check16, *Check17;
    FlexGrid* MSFlexGrid1;
    QComboBox* Combo3;
    QPushButton *Command13, *Command8, *Command9, *Command29, *Command32, *Command35, *Command5;
    // detail
    QFrame *Picture3, *Picture12;
    QLabel* Label2;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text2[6];
    QLabel* Image3[5];
    QCheckBox *Check2, *Check18;
    QPushButton *Command4_0, *Command4_1, *Command23, *Command28_0, *Command28_1, *Command22;
    QListWidget* List7;
    QGroupBox* Frame6;
    QLineEdit *Text13, *Text14, *Text15, *Text19, *Text23, *Text24;
    QCheckBox *Check4, *Check12;
    // new employees
    QFrame* Picture6;
    FlexGrid* MSFlexGrid3;
    QRadioButton* Option5[3];
    QCheckBox *Check1, *Check3;
    QDateEdit* DTPicker1;
    QPushButton *Command10, *Command11, *Command12;
    // departed members
    QFrame* Picture7;
    FlexGrid* MSFlexGrid4;
    QDateEdit* DTPicker2;
    QPushButton *Command31, *Command17, *Command16, *Command15, *Command14;
    // quick locate, add-employee search, end date
    QFrame *Picture11, *Picture13, *Picture14;
    QLineEdit *Text22, *Text26, *Text27;
    QPushButton *Command33, *Command34, *Command36, *Command37, *Command38, *Command39, *Command40;
    FlexGrid* MSFlexGrid8;
    // the pages of the bulk panels
    UniformSetupPanel* Picture2;
    AdjustmentPanel* Picture9;
    PayOverviewPanel* Picture8;

    GridRows<size_t>* memberRows_ = nullptr;   // indices into state_.tables.members
    GridRows<size_t>* newRows_ = nullptr;      // into state_.tables.newEmployees
    GridRows<size_t>* departedRows_ = nullptr; // into state_.tables.departed
    GridRows<size_t>* standardRows_ = nullptr; // into state_.standards
    GridRows<FoundEmployee>* foundRows_ = nullptr;
};

} // namespace q::payroll
