#pragma once
// The target-post dialog of the recruit register (frm招聘人员岗位编辑): adds one target post
// for a recruit per use, a post chosen from a department's posts that no recruit holds.

#include "organisation/DepartmentTreeList.h"
#include "workflow/recruitment/RecruitRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace q {
class KeyedTree;
}

namespace q::workflow {

class frm招聘人员岗位编辑 : public QDialog
{
public:
    frm招聘人员岗位编辑(QWidget* parent, const QString& recruitCode);

private:
    void comOK_Click();
    void TreeView1_NodeClick(const QString& key);
    void cmdSave_Click();

    QString RecruitCode;
    QLineEdit *txtNumber, *txtBM;
    QPushButton *comOK, *cmdSave, *cmdExit;
    KeyedTree* TreeView1;
    QComboBox* Combo1;
    QDateEdit* dtpIn;
    QCheckBox* Check2;
    QPlainTextEdit *txtRGSM, *txtMemo;
    organisation::DepartmentTreeList departments_;
    QString departmentCode_;
    std::vector<workflow::OfferedPost> posts_; // behind the entries of Combo1
};

} // namespace q::workflow
