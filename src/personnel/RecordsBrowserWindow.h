#pragma once
// The employee records browser (frm员工档案): the department tree with the unplaced and
// departed staff, the employee list of a node, of the whole company or of a search with the
// contract state, the departure of the selected person, the headcount panel, the heading
// sort, the roster export, and the doors into the record form. The operator's access level
// is worked out at the first activation and kept in the window's tag ("0", "1", "2").
// Rules and SQL: personnel/RecordsBrowserRules.h.

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

#include <QDate>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace q {

class FlexGrid;
class KeyedTree;
struct RecordSaved;
namespace personnel {
struct EmployeeListRow;
struct RecordOpening;
} // namespace personnel

class frm员工档案 : public MdiChild
{
public:
    frm员工档案();

    void onLoad() override;
    // What every activation of the window runs.
    void Form_Activate();

    // The operator's access level; -1 until the first activation worked it out.
    int RecordsAccessLevel() const;
    // The text of the selected tree node, empty without one.
    QString selectedNodeText() const;
    // The date the contract states are worked out for (today unless a test sets it).
    void setToday(const QDate& d) { today_ = d; }

    // Handlers.
    void TreeView1_NodeClick(const QString& key);
    void Check1_Click();
    void Command3_Click(); // 查询
    void MSFlexGrid1_Click(int row, int col);
    void headingPressed(int col);
    void comAdd_Click();
    void Command4_Click(); // 修改/查看
    void comDel_Click();   // 删除: a person who never held a post
    void comRG_Click();
    void comLG_Click();
    void Command20_Click(); // 合同信息
    void Command1_Click();  // 考勤与薪资
    void Command8_Click();  // 导出EXCEL
    void Command6_Click();  // 离职: 确定
    void Command9_Click();  // 统计信息
    void Command29_Click(); // hide the tree
    void Command28_Click(); // show the tree

    // The list row the user chose by a click; 0 while nobody is chosen.
    int chosenRow() const { return chosenRow_; }
    // Fills the employee list from rows; the list's earlier rows go.
    void FillEmployeeGrid(const std::vector<personnel::EmployeeListRow>& rows);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Drops the employee's row when the post dialog closes after a move.
    void removeRowWhenMoved(MdiChild* dialog, int row, const QString& staffNo);
    void LoadBrowserTree();
    void applyButtons(const std::map<QString, bool>& states);
    void layoutWindow();
    void bandRows(int from);
    // Takes a row out of the list (the person left it), renumbering the rows below.
    void removeEmployeeRow(int row);
    void renumber(int from);
    int currentEmployeeRow() const;
    QString cell(int row, int col) const;
    void notYetAvailable();
    void openRecordForm(const personnel::RecordOpening& o);
    // Shows what the record form stored: a new person as the last row, a change in `row`.
    void recordSaved(const RecordSaved& saved, int row);

    QDate today_;
    int chosenRow_ = 0; // the row the user clicked; 0 while nobody is chosen
    DepartmentTreeList departments_;
    std::vector<int> maxWidthPx_; // per column, the widest text seen since the window opened

    QFrame* Picture2; // top bar: tree buttons, search, close
    QPushButton *Command29, *Command28, *comClose;
    QComboBox* Combo6;
    QLineEdit* Text1;
    QPushButton* Command3;
    KeyedTree* TreeView1;
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;
    QCheckBox* Check1;
    QFrame* Picture3; // bottom bar of the list
    QPushButton *comAdd, *Command4, *comDel, *comRG, *comLG, *Command5, *Command20, *Command1, *Command8,
        *Command9, *Command11, *Command12, *Command13;
    QFrame* Picture1; // departure panel
    QLabel* Label3;
    QDateEdit* DTPicker1;
    QComboBox* Combo1;
    QLineEdit* Text2;
    QPushButton *Command6, *Command7;
    QFrame* Picture4; // headcount panel
    QListWidget* List1;
    QPushButton* Command10;
    QStatusBar* StatusBar1;
};

} // namespace q
