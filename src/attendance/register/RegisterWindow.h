#pragma once
// The manual attendance register (frm考勤明细登记, "考勤记录"): the clerk of an attendance type
// picks a covered department and a week, types attendance items per employee and day (one cell
// at a time or one item for many employees by post category or team) and saves one day column.
// Rules: RegisterRules.h.

#include "attendance/register/RegisterRules.h"
#include "ui/MdiChild.h"

#include <array>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

class frm考勤明细登记 : public MdiChild
{
public:
    frm考勤明细登记();
    void onLoad() override;
    bool 获取考勤ID();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // One of the two uniform-setting panels: employees chosen into a list, one item for all.
    struct UniformPanel
    {
        QFrame* frame = nullptr;
        QListWidget *source = nullptr, *chosen = nullptr;
        QComboBox* item = nullptr;
        QLineEdit *quantity = nullptr, *remark = nullptr;
        QLabel *unit = nullptr, *count = nullptr;
        QPushButton* opener = nullptr;
    };

    // The object names and texts of one panel.
    struct PanelLayout
    {
        const char* panel;
        QString title, chooserHeading;
        const char *source, *chosen, *count, *right, *allRight, *left, *allLeft, *clear, *settings, *item,
            *quantity, *unit, *remark, *ok, *close;
    };

    void Command1_Click();
    void TreeView1_NodeClick(const QString& key);
    void DTPicker1_Change();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid4_Click();
    void Command6_Click();
    void Command4_Click();
    void Command7_Click();
    void Command2_Click();
    void Command14_Click();
    void TreeView2_NodeClick(const QString& key);
    void togglePanel(UniformPanel& p);
    void ApplyUniformItem(UniformPanel& p);
    void itemChosen(QComboBox* box, QLabel* unit, QLineEdit* quantity);

    void LoadRegisterItems();
    void BuildWeekHeader();
    void LoadWeekGrid();
    void FitWeekGrid();
    void fillDepartmentLists();
    QDate dayOfColumn(int c) const;
    bool registered(int c) const;
    void setSaveButtons(bool enabled);
    UniformPanel buildPanel(const PanelLayout& l);
    // Moves the selected entry of `list` (one of the panel's two) to the other.
    void movePointed(UniformPanel& p, QListWidget* list);

    QLineEdit* Text1;
    QString deptCode_; // the chosen department (Text1's tag)
    QPushButton *Command1, *Command2, *Command3, *Command5, *Command16;
    QDateEdit* DTPicker1;
    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    QLabel* Picture1; // the mark of the selected day column
    // The cell editor.
    QFrame* Picture5;
    QLabel *Label1_10, *Label6_1;
    FlexGrid* MSFlexGrid4;
    QComboBox* Combo1;
    QLineEdit *Text3, *Text2;
    QPushButton *Command6, *Command4, *Command7;
    // The uniform settings by post category (with List7 and "加载") and by team (TreeView2).
    UniformPanel byCategory_, byTeam_;
    QListWidget* List7;
    KeyedTree* TreeView2;
    QStatusBar* StatusBar1;

    qint64 RegisterGroupId = 0;
    std::vector<QString> ItemUnits;
    bool ColumnChanged = false;
    int ChangedColumn = 0;
    int selectedColumn_ = 0; // 0: none (the mark is hidden)
    int editedRow_ = 0, editedCol_ = 0;
    // What the week grid and the cell editor show, kept here; the grids only show it.
    QDate sunday_;                          // the week's first day
    std::vector<attendance::RegisterRow> week_;         // one per grid row from row 2 on
    std::array<bool, 7> registeredDays_{};  // a saved day: every employee has a row
    std::vector<attendance::RegisterEntry> dayEntries_; // the cell editor's list
    void showDayEntries();
};

} // namespace q::attendance
