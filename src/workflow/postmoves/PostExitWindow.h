#pragma once
// frm员工离岗: takes the employee chosen in the records browser off one of his posts; a main
// post held together with others is first handed to another post ("主要岗位调整").
//
// The opener writes the staff number, a blank and the name into txtName, the post code, a
// blank and the post name into txtLG, and the post code into the property "tag" of txtLG,
// then shows the window. After the exit the window sets its property "moved" and closes, so
// that the opener can drop the employee's row.

#include "ui/MdiChild.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q::workflow {

class frm员工离岗 : public MdiChild
{
public:
    frm员工离岗();
    void onLoad() override;
    void Form_Activate();

    void comSave_Click();
    void Command1_Click(); // 主要岗位调整

private:
    QString StaffNo() const;
    QString leavePost() const;
    // False when the window closed because the employee holds no post.
    bool LoadCurrentPosts();

    QLineEdit* txtName = nullptr;
    QLineEdit* txtLG = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QPlainTextEdit* txtMeno = nullptr;
    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* comSave = nullptr;
    QPushButton* cmdExit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    std::vector<workflow::Holding> holdings_;
};

} // namespace q::workflow
