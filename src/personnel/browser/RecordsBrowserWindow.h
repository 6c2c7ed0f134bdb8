#pragma once
// The employee records browser (frm员工档案): the department tree with the unplaced and
// departed staff, the employee list of a node, of the whole company or of a search with the
// contract state, the departure of the selected person, the headcount panel, the heading
// sort, the roster export, and the doors into the record form. The operator's access level
// is worked out at the first activation and kept in the window's tag ("0", "1", "2").
// Rules and SQL: personnel/browser/RecordsBrowserRules.h.
//
// Two review panels lie over the list (RecordsReviewPanels.cpp): the department's staged hires
// and record changes (Frame2) and its employees on probation (Frame3), each with the approval
// trail of the chosen request, submission, and for staged requests editing and withdrawal.
// Both lists are read again at every activation. Rules: personnel/requests/PersonnelRequests.h.

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

#include <QDate>
#include <functional>
#include <map>
#include <memory>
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
class QCalendarWidget;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::personnel {

struct RecordSaved;
struct EmployeeListRow;
struct EmployeeList;
struct RecordOpening;
struct PendingRequest;
struct ProbationRequest;
struct TrailLine;

class frm员工档案 : public MdiChild
{
public:
    frm员工档案();
    ~frm员工档案() override;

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
    void FillEmployeeGrid(const personnel::EmployeeList& list);

    // ---- the review panels

    void Command11_Click(); // 新员工录用
    void Command12_Click(); // shows the staged requests (read again for another department)
    void Command13_Click(); // shows the employees on probation, read again
    // The department whose requests the panels list: the operator's, or for an operator without
    // one (the super user) the one chosen in the tree, as the hires and record changes he
    // stages take it (submittingDepartment).
    QString reviewDepartment() const;
    // The department's staged requests of the month, read again; no row is chosen.
    void 员工审批列表();
    // The department's employees on probation, read again.
    void 转正员工列表();
    // Reads the current staged request again, shows its trail and offers what its state allows.
    void MSFlexGrid2_Click();
    // Shows the trail of the current employee on probation.
    void 转正审批列表();
    void MSFlexGrid5_Click(int row);
    void Command14_Click(); // 修改: the current staged request in the hire form
    void Command15_Click(); // 提交
    void Command17_Click(); // 删除: withdraws an unsubmitted request
    void Command19_Click(); // 提交 of the ticked employees
    // For the forms that stage or edit a request: shows the staged row `tempId` in the list, in
    // its row when listed, else as a new last row.
    void requestStaged(qint64 tempId);
    // The 员工档案Temp.ID of the current staged request; 0 when none is chosen.
    qint64 currentRequestId() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Drops the employee's row when the post dialog closes after a move.
    void removeRowWhenMoved(MdiChild* dialog, int row, const QString& staffNo);
    void LoadBrowserTree();
    void applyButtons(const std::map<QString, bool>& states);
    void layoutWindow();
    // Colours every second row from `from` on.
    void bandRows(int from);
    // Colours row r if it is one of every second; a row just added (`newRow`) carries no colour
    // yet, and is coloured only then.
    void bandRow(int r, bool newRow);
    // Takes a row out of the list (the person left it), renumbering the rows below.
    void removeEmployeeRow(int row);
    void renumber(int from);
    int currentEmployeeRow() const;
    QString cell(int row, int col) const;
    void notYetAvailable();
    // The review panels: built once, laid out with the window.
    void buildReviewPanels();
    void layoutReviewPanels();
    void OpenHireForm(bool edit);
    void showPendingRow(int row);
    void showProbationRow(int row);
    void showTrail(FlexGrid* g, const std::vector<personnel::TrailLine>& lines);
    void Command2_Click();
    // The find boxes of both panels (index 0 searches and goes on, 1 resets).
    // A find box: its controls, the list it searches, and the row of the current match (0 = idle).
    struct FindBox
    {
        QLineEdit* text;
        QPushButton* search;
        QLabel* result;
        FlexGrid* grid;
        std::function<bool(int row, const QString& text)> matches; // row of the grid, 1 = first
        int current = 0;
    };
    void findClick(FindBox& box, int index);
    void openRecordForm(const personnel::RecordOpening& o);
    // Shows what the record form stored: a new person as the last row, a change in `row`.
    void recordSaved(const RecordSaved& saved, int row);

    QDate today_;
    int chosenRow_ = 0; // the row the user clicked; 0 while nobody is chosen
    organisation::DepartmentTreeList departments_;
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

    // The review panels. The typed rows beside each list are what its actions read; the grids
    // show them.
    std::vector<personnel::PendingRequest> pending_;
    QString pendingDept_; // the department pending_ was read for
    std::vector<personnel::ProbationRequest> probation_;
    std::vector<bool> ticked_; // per employee on probation
    std::vector<int> pendingWidthTwips_;
    QGroupBox *Frame2, *Frame3, *Frame4, *Frame5;
    FlexGrid *MSFlexGrid2, *MSFlexGrid3, *MSFlexGrid4, *MSFlexGrid5;
    QFrame *Picture7, *Picture5;
    QPushButton *Command14, *Command15, *Command16, *Command17, *Command18, *Command19, *Command2;
    QPushButton *Command21_0, *Command21_1, *Command22_0, *Command22_1;
    QLineEdit *Text3, *Text4, *Text5, *Text6;
    QLabel *Label1_9, *Label1_11;
    QCalendarWidget* MonthView1;
    std::unique_ptr<FindBox> pendingFind_, probationFind_;
};

} // namespace q::personnel
