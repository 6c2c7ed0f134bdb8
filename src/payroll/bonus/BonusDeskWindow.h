#pragma once
// The approval desk of the bonus sheets (frm奖金及补贴单审批, "奖金及补贴单审批"): the sheets whose
// pending step belongs to the operator's department and post, one sheet's header and trail, the
// decision on its pending step (agree, disagree, return, through BonusApproval), and its people
// list, read-only.

#include "payroll/bonus/BonusApproval.h"
#include "ui/MdiChild.h"

#include <optional>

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

namespace q::payroll {

class frm奖金及补贴单审批 : public MdiChild
{
public:
    frm奖金及补贴单审批();
    void onLoad() override;

    void 清空输入框();
    void ShowSheetHeader(const QString& number);
    void 审批情况列表(const QString& number);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TreeView1_NodeClick(const QString& key);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void removeDecided();
    qint64 pendingStep() const;

    std::optional<BonusDeskHeader> shown_;
    std::vector<BonusTrailStep> trail_;
    KeyedTree* TreeView1;
    QGroupBox *Frame1, *Frame2;
    QLabel *LabelKind, *LabelTrail;
    QStatusBar* StatusBar1;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text9, *Text10, *Text12, *Text13;
    QPlainTextEdit *Text8, *Text11;
    FlexGrid* MSFlexGrid2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
};

} // namespace q::payroll
