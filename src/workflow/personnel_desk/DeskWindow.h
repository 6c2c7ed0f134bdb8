#pragma once
// The personnel approval desk (frm人事审核, "员工信息审核"): the operator's inbox of hire,
// record-change and probation-confirmation requests addressed to his department and post, the
// view of the chosen request (data, photo, side lists, trail and opinion) and the decisions on it
// (同意, 不同意, 退回提交者), each one rule of DeskRules.h. An agreement that ends a hire, or a
// confirmation while '转正工号处理' is on, first asks for the staff number in
// frm请确定新录用员工工号.

#include "ui/MdiChild.h"
#include "workflow/personnel_desk/DeskRules.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QFrame;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::workflow {

class frm人事审核 : public MdiChild
{
public:
    frm人事审核();
    void onLoad() override;
    // What every activation does: the inbox sorted by submission time, built afresh.
    void Form_Activate();
    void LoadApprovalInbox();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TreeView1_NodeClick(const QString& key);
    void Command1_Click(); // 同意
    void Command2_Click(); // 不同意
    void Command5_Click(); // 退回提交者
    void Command4_Click(int index);
    void MSFlexGrid2_Click();
    void resetRequest();
    void showView(const desk::RequestView& v, desk::RequestKind kind);
    void showSideLists(qint64 requestId);
    std::optional<desk::DeskDecision> selectedDecision() const;
    approval::Operator deskOperator() const;

    // The request shown: its kind and row, and the open step its trail ends with.
    std::optional<desk::RequestKind> shownKind_;
    qint64 shownRequest_ = 0, shownStep_ = 0;
    bool formalNumbers_ = false; // '转正工号处理', read when the desk loads

    KeyedTree* TreeView1;
    QLabel *Label1, *Label2_1, *Label2_2, *Label2_4, *Image1;
    QRadioButton *Option1, *Option2;
    QLineEdit *Text1, *Text2, *Text3, *Text5;
    QPlainTextEdit* Text4;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3, *MSFlexGrid4, *MSFlexGrid5, *MSFlexGrid6;
    QFrame *Picture1, *Picture2;
    QPushButton* Command4[4];
    QPushButton *Command1, *Command2, *Command3, *Command5, *Command6;
    QStatusBar* StatusBar1 = nullptr;
};

} // namespace q::workflow
