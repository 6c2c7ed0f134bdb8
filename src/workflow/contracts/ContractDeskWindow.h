#pragma once
// The approvers' desk of employment contracts (frm员工合同信息审批, "员工合同信息审批"): on the left
// the contracts waiting for the operator's department and post; a click shows the contract, its
// attachments, the operator's kept opinion and, on request, the trail; the buttons agree,
// disagree, return the contract to the submitter or keep an opinion, through the contract
// circulation. The actions open only when the circulation lets the operator decide now.

#include "ui/MdiChild.h"

#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::workflow {

class frm员工合同信息审批 : public MdiChild
{
public:
    frm员工合同信息审批();
    void onLoad() override;

    void LoadInbox();
    void 附件列表(qint64 contractId);

    // The desktop's viewer of an attachment's copy; tests put their own in.
    std::function<void(const QString& path)> openFile;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TreeView2_NodeClick(const QString& key);
    void decide(bool agree);
    void Command1_Click();
    void Command6_Click();
    void Command7_Click();
    void clearDisplay();
    void removeShown();
    qint64 shownId() const;

    KeyedTree* TreeView2;
    QGroupBox *Picture6, *Frame3;
    std::array<QLineEdit*, 11> Text1{};
    QPlainTextEdit *Text1_7, *Text23;
    QLineEdit* Text22;
    QLabel* Label1_10;
    QFrame *Picture1, *Picture2, *Picture7;
    FlexGrid *MSFlexGrid1, *MSFlexGrid3;
    QPushButton *Command1, *Command4, *Command5, *Command6, *Command7, *Command8, *Command27;
    QStatusBar* StatusBar1;
};

} // namespace q::workflow
