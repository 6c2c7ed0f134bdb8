/*
 * Takes an employee off one post and, where he holds several, can first make another of them the
 * main one. The opener's texts in txtName and txtLG identify the person and the post, and each
 * activation rereads his open holdings from the database. Both buttons check the input and the
 * operator's rights, then hand those holdings to the rules, which refuse if they have changed
 * since. A successful exit marks the window as moved and closes it, while a main change only
 * reloads the list so that the exit can follow.
 */
#include "workflow/postmoves/PostExitWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::workflow {

namespace {

// Shared by the window's general failure handling and by the explicit report in comSave_Click, so
// both show the same wording.
const FailureReport kExitFailureReport{.title = QStringLiteral("提示"),
                                       .text = QStringLiteral("错误号：{number}\r\n错误描述：{description}")};

} // namespace

frm员工离岗::frm员工离岗() : MdiChild(ids::frm员工离岗)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工离岗"));
    setFailureReport(this, kExitFailureReport);
    resizeTwips(this, 8400, 5600);
    txtName = textBox(this, "txtName", 1260, 240, 2700);
    txtName->setReadOnly(true);
    captioned(this, QStringLiteral("员工姓名"), txtName, 240);
    txtLG = textBox(this, "txtLG", 1260, 660, 2700);
    txtLG->setReadOnly(true);
    captioned(this, QStringLiteral("离岗岗位"), txtLG, 240);
    DTPicker2 = dateBox(this, "DTPicker2", 1260, 1080, 1800);
    captioned(this, QStringLiteral("离岗日期*"), DTPicker2, 240);
    txtMeno = memoBox(this, "txtMeno", 1260, 1500, 2700, 1200, 50);
    captioned(this, QStringLiteral("离岗原因*"), txtMeno, 240);
    Check1 = checkBox(this, "Check1", QStringLiteral("当月仍在原岗位的考勤表中"), 240, 2900);
    Check2 = checkBox(this, "Check2", QStringLiteral("当月工资原主要岗位发放"), 240, 3300);
    redLabel(this, QStringLiteral("*为必填字段"), 240, 3800);

    label(this, QStringLiteral("员工本兼职岗位情况"), 4300, 240);
    List1 = placed<QListWidget>(this, "List1", 4300, 560, 3900, 2740);
    Command1 = button(this, "Command1", QStringLiteral("主要岗位调整"), 4300, 3400, 1500);
    Command1->setEnabled(false);
    comSave = button(this, "comSave", QStringLiteral("离岗确定"), 5800, 4500, 1200);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 7100, 4500, 1000);
    StatusBar1 = hintStatusBar(this, QString());

    on(comSave, &QPushButton::clicked, this, &frm员工离岗::comSave_Click);
    on(Command1, &QPushButton::clicked, this, &frm员工离岗::Command1_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

void frm员工离岗::onLoad()
{
    // The date is set once on loading and not on activation, so a date already entered survives a
    // switch between windows.
    DTPicker2->setDate(QDate::currentDate());
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        Form_Activate();
    }
}

// Runs at each activation and can close the window, if the employee has lost his last post in the
// meantime.
void frm员工离岗::Form_Activate()
{
    guard(this, [&] { LoadCurrentPosts(); });
}

QString frm员工离岗::StaffNo() const
{
    // The part before the first blank: "1005 X" gives 1005. A change in how the opener fills
    // txtName would break this.
    return txtName->text().section(QLatin1Char(' '), 0, 0);
}

QString frm员工离岗::leavePost() const
{
    // The visible text carries the post name as well, so the bare code is taken from the property.
    return txtLG->property("tag").toString();
}

bool frm员工离岗::LoadCurrentPosts()
{
    holdings_ = workflow::openHoldings(Db::shared(), StaffNo());
    List1->clear();
    for (const workflow::Holding& h : holdings_) {
        auto* item = new QListWidgetItem((h.main ? QStringLiteral("主要 ") : QStringLiteral("兼职 ")) +
                                         h.deptName + QLatin1Char(' ') + h.postName + QStringLiteral(" [") +
                                         h.postCode + QLatin1Char(']'));
        item->setData(Qt::UserRole, h.id);
        List1->addItem(item);
        // Preselects the post to be left. If he no longer holds it nothing is selected, and the
        // status bar stays empty.
        if (h.postCode == leavePost())
            List1->setCurrentItem(item);
    }
    // The window is already closing when this returns false, so callers do nothing more with it
    // after the call.
    if (holdings_.empty()) {
        Messages::plain(QStringLiteral("没有入岗，不能做离岗处理。"));
        unload();
        return false;
    }
    // With a single post there is no other to hand the main role to.
    Command1->setEnabled(holdings_.size() > 1);
    StatusBar1->showMessage(List1->currentItem() ? List1->currentItem()->text() : QString());
    return true;
}

// Checks the fields first, then the operator's rights, and only then starts the exit. A refusal
// comes back as text and a failed write as DbError; in both cases the exit is not made and the
// list is reread.
void frm员工离岗::comSave_Click()
{
    if (txtLG->text().isEmpty()) {
        Messages::info(QStringLiteral("离岗岗位必须填写!"));
        return;
    }
    if (txtLG->text() == QStringLiteral("无岗位信息")) {
        Messages::info(QStringLiteral("无岗位信息,不能设置离岗!"));
        return;
    }
    if (!DTPicker2->date().isValid()) {
        Messages::info(workflow::kExitDateMissing);
        return;
    }
    if (txtMeno->toPlainText().trimmed().isEmpty()) {
        Messages::info(QStringLiteral("离岗原因必须填写!"));
        return;
    }
    Db& db = Db::shared();
    if (!workflow::mayManagePost(db, login(), leavePost())) {
        Messages::info(workflow::kNotYourDepartment);
        return;
    }
    QString refusal;
    try {
        // The qualified name is needed: inside this class a plain leavePost means the member that
        // returns the post code.
        refusal = workflow::leavePost(db,
                                {StaffNo(), leavePost(), workflow::seen(holdings_), DTPicker2->date(),
                                 txtMeno->toPlainText(), Check1->isChecked()},
                                login().OperatorNo);
    } catch (const DbError&) {
        // The exit is one transaction: a write that failed (the post-change log's among them)
        // left nothing of it. The failure is told, then that the employee is still on the post.
        reportCurrentFailure(kExitFailureReport);
        Messages::plain(workflow::kPostHandlingFailed);
        LoadCurrentPosts();
        return;
    }
    if (!refusal.isEmpty()) {
        Messages::plain(refusal);
        // A refusal can mean that the holdings changed elsewhere. Rereading them lets the next
        // attempt be compared with the current state.
        LoadCurrentPosts();
        return;
    }
    const QString post = txtLG->text();
    // Set before unload, because the opener looks at it once the window has closed.
    setProperty("moved", true);
    Messages::info(QStringLiteral("对") + post + QStringLiteral("员工离岗成功!"));
    unload();
}

void frm员工离岗::Command1_Click()
{
    QListWidgetItem* chosen = List1->currentItem();
    // In a list widget the current item need not be the selected one, so both are tested.
    if (!chosen || !chosen->isSelected()) {
        Messages::plain(QStringLiteral("请先确定新的主要岗位。"));
        return;
    }
    if (chosen->text().contains(QStringLiteral("主要"))) {
        Messages::plain(QStringLiteral("您选择的新主要岗位已经是主要岗位，不必调整。"));
        return;
    }
    Db& db = Db::shared();
    // The right is checked for the post named in txtLG, not for the one chosen as the new main
    // post.
    if (!workflow::mayManagePost(db, login(), leavePost())) {
        Messages::info(workflow::kNotYourDepartment);
        return;
    }
    const workflow::MoveResult r =
        workflow::changeMainPostOnExit(db, {StaffNo(), chosen->data(Qt::UserRole).toLongLong(), workflow::seen(holdings_),
                                      DTPicker2->date(), Check1->isChecked(), Check2->isChecked()});
    if (!r.refusal.isEmpty())
        Messages::plain(r.refusal);
    for (const QString& n : r.notices)
        Messages::plain(n);
    // After a successful change the former main post is listed as part-time, and the exit is no
    // longer refused for being the main post among several.
    LoadCurrentPosts();
}

} // namespace q::workflow
