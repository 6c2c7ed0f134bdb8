/*
 * Lets the user pick a department, then one of its offered posts, and stores that post as a target
 * of the given recruit. The department tree lies over the form and is shown only while choosing; a
 * click on a node sets departmentCode_ and reloads posts_ together with Combo1, whose indexes must
 * match. Saving reads the post's code through that index and leaves the remaining checks to
 * addTargetPost.
 */
#include "workflow/recruitment/RecruitPostDialog.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace q::workflow {

using namespace workflow;

frm招聘人员岗位编辑::frm招聘人员岗位编辑(QWidget* parent, const QString& recruitCode)
    : QDialog(parent), RecruitCode(recruitCode)
{
    using namespace kit;
    Db& db = Db::shared();
    setObjectName(QStringLiteral("frm招聘人员岗位编辑"));
    setWindowTitle(QStringLiteral("招聘人员岗位编辑"));
    // Qt deletes the dialog once it closes, so it has to be created with new and must not be used
    // by the caller afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFailureTitle(this, QStringLiteral("提示"));
    resizeTwips(this, 7600, 5600);

    txtNumber = textBox(this, "txtNumber", 1200, 200, 2400);
    txtNumber->setReadOnly(true);
    captioned(this, QStringLiteral("员工编号"), txtNumber, 120);
    dtpIn = dateBox(this, "dtpIn", 5000, 200, 2400, QStringLiteral("yyyy年MM月dd日"));
    captioned(this, QStringLiteral("入岗日期"), dtpIn, 3900);
    txtBM = textBox(this, "txtBM", 1200, 700, 5850);
    txtBM->setReadOnly(true);
    captioned(this, QStringLiteral("部门信息"), txtBM, 120);
    comOK = button(this, "comOK", QStringLiteral("…"), 7070, 700, 330, 300);
    Combo1 = combo(this, "Combo1", 1200, 1200, 6200);
    captioned(this, QStringLiteral("岗位信息"), Combo1, 120);
    txtRGSM = memoBox(this, "txtRGSM", 1200, 1700, 6200, 1200);
    // The memo's length is tied to the database column that will receive it, as is the remark's
    // below.
    limitToColumn(txtRGSM, db, QStringLiteral("招聘岗位员工new"), QStringLiteral("入职说明"));
    captioned(this, QStringLiteral("入岗说明"), txtRGSM, 120);
    txtMemo = memoBox(this, "txtMemo", 1200, 3050, 6200, 1200);
    limitToColumn(txtMemo, db, QStringLiteral("招聘岗位员工new"), QStringLiteral("备注"));
    captioned(this, QStringLiteral("备注信息"), txtMemo, 120);
    Check2 = checkBox(this, "Check2", QStringLiteral("主要岗位"), 1200, 4650);
    Check2->setChecked(true);
    cmdSave = button(this, "cmdSave", QStringLiteral("确定"), 5000, 4600, 1100);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 6250, 4600, 1100);
    TreeView1 = tree(this, "TreeView1", 1200, 1000, 6200, 3400);
    overlay(TreeView1);
    TreeView1->hide();

    on(comOK, &QPushButton::clicked, this, &frm招聘人员岗位编辑::comOK_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm招聘人员岗位编辑::TreeView1_NodeClick);
    on(cmdSave, &QPushButton::clicked, this, &frm招聘人员岗位编辑::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    guard(this, [&] {
        dtpIn->setDate(QDate::currentDate());
        txtNumber->setText(RecruitCode + QStringLiteral(" ") + recruitName(db, RecruitCode));
        organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::ParentCodeLengthCode});
    });
}

void frm招聘人员岗位编辑::comOK_Click()
{
    // A second press closes the tree without changing the department. It is raised because it
    // shares its place with the fields beneath.
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm招聘人员岗位编辑::TreeView1_NodeClick(const QString& key)
{
    if (key.isEmpty())
        return;
    txtBM->setText(TreeView1->node(key)->text(0));
    // The tree key has one leading character before the department code, so "X0102" gives "0102".
    departmentCode_ = key.mid(1);
    TreeView1->hide();
    Combo1->clear();
    posts_ = offeredPosts(Db::shared(), departmentCode_);
    for (const OfferedPost& p : posts_)
        Combo1->addItem(p.label);
    // Qt selects the first entry when items are added to an empty combo box. Clearing the
    // selection makes the user choose a post instead of saving the first one unnoticed.
    Combo1->setCurrentIndex(-1);
}

void frm招聘人员岗位编辑::cmdSave_Click()
{
    const QString title = Messages::programTitle();
    if (departmentCode_.isEmpty())
        return Messages::info(kChooseDepartment, title);
    // The index is -1 until a post is chosen. The upper bound keeps the access to posts_ valid.
    const int chosen = Combo1->currentIndex();
    if (chosen < 0 || chosen >= int(posts_.size()))
        return Messages::info(kChoosePost, title);
    const TargetPost t{RecruitCode,   posts_[size_t(chosen)].code, Check2->isChecked(),
                       dtpIn->date(), txtRGSM->toPlainText(),      txtMemo->toPlainText()};
    // The offer may be out of date by now, so addTargetPost tests the post again. A refusal leaves
    // the dialog open with its entries, and another post can be tried.
    if (QString refusal = addTargetPost(Db::shared(), t, login().OperatorNo); !refusal.isEmpty())
        return Messages::info(refusal, title);
    Messages::info(kTargetPostSaved, title);
    accept();
}

} // namespace q::workflow
