#pragma once
// The pay-sheet approval window (frm工资单审批, "工资单审批"): an approver lists, for a month, the
// pay sheets that wait at his department and post (or those he has decided) in a tree of
// departments, each sheet under the department owning its type; sees a chosen sheet with its rows,
// totals, note and approval trail; and agrees, disagrees, or agrees to every ticked sheet at once.
//
// Decisions go through the approval step engine (paySheetFlow): the window hands over the step it
// shows as pending, and the engine decides it in one transaction only while it is still open and
// addressed to the operator, so a step another approver decided meanwhile is refused, never
// decided twice. The batch agrees to one sheet per tick of its timer (kBatchPauseMs apart),
// showing each before deciding it.
//
// The comparison window (frm工资福利变动比较) is offered before a batch. It is opened with its tag
// set to "批量审批调用" and the main window's six top menus disabled; when its 退出 is pressed it
// sets the dynamic property "tag" of this window's Command4 to "调用返回" (the batch marker) so
// that the next press of 批量同意 goes straight to the batch. However it is closed, the menu
// rights of the operator's post come back.

#include "organisation/DepartmentTreeList.h"
#include "payroll/paysheet/PaySheetModel.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "ui/MdiChild.h"

#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::approval {
struct TrailRow;
struct StepRef;
class ApprovalStepEngine;
class BatchApproval;
} // namespace q::approval

namespace q::payroll::paysheet {
class MessagesAsker;
} // namespace q::payroll::paysheet

namespace q::payroll {

// The batch marker's texts.
inline const QString kBatchCalledBack = QStringLiteral("调用返回");
inline const QString kBatchCalling = QStringLiteral("批量审批调用");
// The batch's closing message: the engine's, and each sheet it could not agree to with the reason.
QString batchEndMessage(const QString& finished, const QStringList& refused);

class frm工资单审批 : public MdiChild
{
public:
    frm工资单审批();
    ~frm工资单审批() override;
    void onLoad() override;

    // 列表: builds the tree for the month and mode.
    void Command3_Click();
    // The sheet shown, empty when none.
    QString shownSheet() const { return shown_; }
    bool batchRunning() const { return batch_ != nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutWindow();
    // Fills the tree for the month and mode; false when no sheet was found (the tree is empty).
    bool listSheets();
    void TreeView2_NodeClick(const QString& key);
    void TreeView2_NodeCheck(QTreeWidgetItem* item);
    // ReadSheetRows, 工资单列表 and the trail, for the sheet node `key`.
    void showSheet(const QString& key);
    void 工资单列表();
    void showTrail(const QString& number);
    void Check3_Click();
    void Check4_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void decide(bool agree);
    void afterDecision();
    void clearSheetGrid();
    void openComparison();
    void batchTick();
    // Ends the batch: its message when `finished`, then the window as after a batch.
    void endBatch(bool finished);
    std::optional<approval::StepRef> pendingStep() const;

    // The sheet shown and its rows, as read.
    QString shown_;
    paysheet::PaySheet sheet_;
    paysheet::PaySheetModel* model_ = nullptr;
    GridRows<approval::TrailRow>* trail_ = nullptr;
    organisation::DepartmentTreeList departments_;
    bool ticking_ = false; // a tick being passed on to a node's children
    // The batch under way: its engine, the sheets' node keys in tree order.
    std::unique_ptr<paysheet::MessagesAsker> batchAsker_;
    std::unique_ptr<approval::ApprovalStepEngine> batchEngine_;
    std::unique_ptr<approval::BatchApproval> batch_;
    QStringList batchNodes_;
    // The sheets the batch could not agree to, each "number：why", told when it ends.
    QStringList batchRefused_;

    QFrame* Picture1;
    QDateEdit* DTPicker1;
    QCheckBox *Check2, *Check3, *Check4, *Check1;
    QPushButton* Command3;
    QLabel *Label3, *Label1_0;
    KeyedTree* TreeView2;
    FlexGrid* MSFlexGrid1;
    QFrame *Picture2, *Picture3;
    QPlainTextEdit *Text2, *Text1;
    QLabel *Label1_5, *Label1_1, *Label1_4;
    FlexGrid* MSFlexGrid2;
    QGroupBox* Frame1;
    QPushButton *Command4, *Command1, *Command2, *Command5;
    QTimer* Timer1;
    QStatusBar* StatusBar1;
};

} // namespace q::payroll
