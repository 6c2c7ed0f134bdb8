#pragma once
// frm员工入岗: places the employee chosen in the records browser on a vacant post, gives him a
// part-time post, transfers him from his current post or changes his main post; and splits his
// personnel cost over his posts (panel Picture1).
//
// The opener sets the window's tag to the post the employee is listed through (empty when he
// is unplaced or departed) and the property "EntryStaffNo" to his staff number, then shows the
// window. After an entry or transfer the window sets its property "moved" and closes, so that
// the opener can drop the employee's row.

#include "core/Db.h"
#include "ui/MdiChild.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::workflow {

class frm员工入岗 : public MdiChild
{
public:
    frm员工入岗();
    void onLoad() override;
    void Form_Activate();

    // Handlers.
    void comOK_Click();
    void TreeView1_NodeClick(const QString& key);
    void Option1_Click();
    void Option2_Click();
    void List1_Click();
    void cmdSave_Click();
    void Command4_Click(); // 主要岗位调整
    void Command3_Click(); // 分摊费用
    void MSFlexGrid1_Click(int row);
    void Text1_Enter();
    void Command1_Click(); // 保存 the split
    void Command2_Click(); // 关闭 the split

private:
    QString EntryStaffNo() const;
    void LoadCurrentPosts();
    bool transferMode() const;
    workflow::PostMove moveOf(workflow::MoveKind kind) const;
    // Shows the refusal or the notices of a move; false when it was refused.
    bool told(const workflow::MoveResult& r);
    void finished();
    void showTotal();

    QLineEdit* txtNumber = nullptr;
    QLineEdit* txtBM = nullptr;
    QPushButton* comOK = nullptr;
    KeyedTree* TreeView1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QDateEdit* dtpIn = nullptr;
    QLineEdit* txtRGSM = nullptr;
    QLineEdit* txtMemo = nullptr;
    QLabel* Label1_2 = nullptr;
    QLabel* Label1_5 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;
    QFrame* Picture1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label1_9 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    QString deptCode_;                 // the tag of txtBM
    std::vector<QString> vacantPosts_; // VacantPostCodes
    std::vector<workflow::Holding> holdings_;
    bool askForMain_ = false; // the tag "需要询问" of List1
    std::vector<workflow::CostShareRow> split_;
};

} // namespace q::workflow
