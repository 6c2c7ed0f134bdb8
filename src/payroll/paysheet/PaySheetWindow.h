#pragma once
// The pay-sheet window (frm工资单, "工资单"): a payroll handler chooses a pay-sheet type he
// handles, a year, month and pay day; the tree lists that year's stored sheets of the type and
// pay day with their states. He builds a new sheet (or fetches a stored unsubmitted one anew),
// corrects cells, estimates income tax, saves, deletes, filters the grid by department and
// looks at the compact view.
//
// The sheet lives in one PaySheet; both grids show models over it (PaySheetModel), so every
// decision reads the sheet's typed values, never a cell's text. Saving and deleting go through
// the rules, which read the stored sheet's state in their transaction: the buttons only offer
// what the state loaded with the sheet allows, and the rules refuse what changed meanwhile.

#include "core/Codes.h"
#include "payroll/paysheet/PaySheetModel.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/paysheet/PaySheetWindowRules.h"
#include "ui/MdiChild.h"

#include <QSet>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyFilter;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::approval {
struct TrailRow;
} // namespace q::approval

namespace q::payroll {

class frm工资单 : public MdiChild
{
public:
    frm工资单();
    ~frm工资单() override;

    const paysheet::PaySheet& sheet() const { return sheet_; }
    // The save mode of the sheet shown; nothing after a month was chosen.
    std::optional<paysheet::SaveMode> saveMode() const { return mode_; }
    // True when no row of the sheet has a negative net; otherwise the list of those rows is
    // shown (Picture10) and false returned.
    bool CheckNetPayNotNegative();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;
    void layoutPanes();

private:
    // The window's parts, built in this order (the order of its tab chain).
    void buildSelectionPanel();
    void buildSheetChoice();
    void buildDepartmentFilter();
    void buildViewOptions();
    void buildGrids();
    void buildCellEditor();
    void buildCompositionPanel();
    void buildCommandBar();
    void buildApprovalTrailPanel();
    void buildNegativeNetPanel();

    void LoadTypeSheets();
    void TreeView1_NodeClick(const QString& key);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command9_Click();
    void Command12_Click();
    void Command13_Click();
    void changeYear(int by);
    void changeMonth(int by);
    void Check1_Click();
    void Check2_Click();
    void Check4_Click();
    void MSFlexGrid1_Click();
    void Text4_Enter();
    void submitForApproval();
    // Fills the approval trail panel with the sheet's steps; empty for no sheet.
    void showTrail(const QString& number);
    void onScroll(FlexGrid* g);
    // Item composition: the panel of the cell the editor is open on.
    void Command14_Click();
    void 获取工资项目组成();
    void Command15_Click(int index);

    // The batch the boxes name, and the batch of the sheet shown (corrections are kept under
    // the sheet's own, whatever the boxes say meanwhile).
    paysheet::PaySheetKey key() const;
    paysheet::PaySheetKey sheetKey() const;
    QString period() const;
    QString chosenType() const;
    // The type as the type box lists it ("code name"); the code alone when it lists no such type.
    QString typeText(const QString& code) const;
    QString selectedSheet() const; // the number of the selected sheet node, or empty
    void resetSheetButtons();
    // Shows the members of the sheet in both grids, as `drawing` draws them: all of them, or when
    // Filtered those of the ticked departments.
    void showMembers(paysheet::Drawing drawing);
    void refreshGrids();
    void dressGrid(FlexGrid* g, const paysheet::PaySheetModel* m);
    void closeEditor();
    void placeEditor(int row, int col);
    void markRow(FlexGrid* g, paysheet::PaySheetModel* m);
    void setStateButtons(const QString& state, bool empty);

    paysheet::PaySheet sheet_;
    std::optional<paysheet::SaveMode> mode_;
    QString number_;   // the stored sheet shown, empty for a new one
    RowStamp loaded_;  // its header as loaded or last saved here: a save refuses another's since
    bool filtered_ = false;
    QSet<QString> correctable_;
    std::vector<CodeName> types_;
    paysheet::PaySheetModel *full_, *compact_;
    int shownBar_ = -1; // the model row of the bar whose names the heading shows; -1 the first

    // selection panel
    QFrame* Frame3;
    QComboBox* Combo1;
    QLineEdit *Text1_0, *Text1_1, *Text1_2;
    QPushButton *Command6_0, *Command6_1, *Command7_0, *Command7_1, *Command8;
    QListWidget* List1;
    KeyedTree *TreeView1, *TreeView2;
    QCheckBox* Check3;
    QPushButton *Command12, *Command13;
    // grids
    QLabel* Label1_6;
    QFrame *Picture1, *Picture2, *Picture5;
    QPushButton* Label6;
    QCheckBox *Check1, *Check2, *Check4;
    QRadioButton *Option1_0, *Option1_1;
    FlexGrid *MSFlexGrid1, *MSFlexGrid4;
    QFrame* Picture8;
    QLineEdit* Text4;
    KeyFilter* amountFilter_ = nullptr;
    int editRow_ = -1, editCol_ = -1; // the grid cell the editor is open on
    QPushButton* Command14;
    QFrame* Picture9;
    QLabel* Label1_9;
    FlexGrid* MSFlexGrid5;
    GridRows<paysheet::CompositionLine>* lines_ = nullptr;
    QLineEdit *Text6, *Text7, *Text5;
    QPushButton *Command15_0, *Command15_1, *Command15_2;
    paysheet::CompositionCell composing_; // the cell the panel belongs to
    bool compositionChanged_ = false;      // a line added or deleted since the panel opened
    QLineEdit* Text2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command9, *Command10, *Command5;
    // approval trail and negative nets
    QFrame* Picture7;
    FlexGrid* MSFlexGrid2;
    GridRows<approval::TrailRow>* trail_ = nullptr;
    QPushButton* Command11;
    QFrame* Picture10;
    FlexGrid* MSFlexGrid6;
    QPushButton* Command16;
    QStatusBar* StatusBar1;
};

} // namespace q::payroll
