/*
 * Lets the user maintain employee categories from a list and a group of boxes. Choosing an entry
 * reads its row afresh into shown_ and fills the boxes; a later change passes that reading along
 * with the new values. The confirm button adds or changes depending on the caption of cmdAdd,
 * which is the only record of the mode. Reloading the list drops both the selection and shown_, so
 * code that needs the chosen code afterwards must take it first.
 */
#include "personnel/EmployeeCategoryWindow.h"

#include "core/Db.h"
#include "personnel/EmployeeCategories.h"
#include "personnel/RowCheckPrompt.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q {

namespace {

const QString kOldTitle = QStringLiteral("Tessaline2008版");
// These two captions are also the state: addMode() compares the button's text with kCancelCaption,
// so the button must only be given one of these constants.
const QString kAddCaption = QStringLiteral("新增");
const QString kCancelCaption = QStringLiteral("取消");
constexpr int kMaxChars = personnel::kEmployeeCategoryTextLength;

} // namespace

frm员工类别::frm员工类别() : MdiChild(ids::frm员工类别)
{
    setWindowTitle(QStringLiteral("员工类别"));
    resizeTwips(this, 8280, 5400);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 120, 120, 2895, 4620);

    Frame1 = new QGroupBox(QStringLiteral("类别信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 3135, 60, 5025, 3720);
    kit::label(Frame1, QStringLiteral("类别编号"), 120, 375, 840);
    kit::label(Frame1, QStringLiteral("类别名称"), 120, 855, 840);
    kit::label(Frame1, QStringLiteral("备注信息"), 120, 1335, 840);
    txtNumber = new QLineEdit(Frame1);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setMaxLength(kMaxChars);
    placeTwips(txtNumber, 1020, 330, 1800, 330);
    txtName = new QLineEdit(Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(kMaxChars);
    placeTwips(txtName, 1020, 810, 1800, 330);
    txtMemo = new QPlainTextEdit(Frame1);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(txtMemo, 1020, 1290, 3840, 1260);
    // QPlainTextEdit has no maximum length of its own, unlike the two line edits, so the limit is
    // attached separately.
    limitPlainText(txtMemo, kMaxChars);
    kit::redLabel(Frame1, QStringLiteral("*"), 2880, 375, 120);
    kit::redLabel(Frame1, QStringLiteral("*"), 2880, 855, 120);
    kit::redLabel(Frame1, QStringLiteral("类别编号不能重复"), 3060, 375, 1800);
    kit::redLabel(Frame1, QStringLiteral("类别名称不能重复"), 3060, 855, 1800);
    kit::redLabel(Frame1, QStringLiteral("*为必填字段"), 1020, 3300, 1800);
    Check1 = new QCheckBox(QStringLiteral("人事部修改权限"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 1020, 2760, 2400, 300);

    cmdAdd = kit::button(this, "cmdAdd", kAddCaption, 3135, 4020);
    cmdOk = kit::button(this, "cmdOk", QStringLiteral("确定"), 4380, 4020);
    cmdDel = kit::button(this, "cmdDel", QStringLiteral("删除"), 5625, 4020);
    cmdExit = kit::button(this, "cmdExit", QStringLiteral("退出"), 6870, 4020);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    placeTwips(StatusBar1, 0, 5040, 8280, 360);

    on(cmdAdd, &QPushButton::clicked, this, &frm员工类别::cmdAdd_Click);
    on(cmdOk, &QPushButton::clicked, this, &frm员工类别::cmdOk_Click);
    on(cmdDel, &QPushButton::clicked, this, &frm员工类别::cmdDel_Click);
    on(cmdExit, &QPushButton::clicked, this, &frm员工类别::cmdExit_Click);
    connectListChoice(List1, [this](QListWidgetItem*) { guard(this, [this] { List1_Click(); }); });
}

void frm员工类别::onLoad()
{
    CenterInMdi(this);
    guard(this, [this] { loadList(); });
    cmdAdd->setText(kAddCaption);
    clearBoxes();
    txtNumber->setEnabled(true);
}

bool frm员工类别::addMode() const
{
    return cmdAdd->text() == kCancelCaption;
}

void frm员工类别::loadList()
{
    // shown_ belongs to an entry of the old list and is dropped with it.
    List1->clear();
    shown_.reset();
    for (const CodeName& c : personnel::employeeCategories(Db::shared())) {
        auto* item = new QListWidgetItem(c.code + QLatin1Char(' ') + c.name, List1);
        // The code itself, so that a code with a blank in it is still found.
        item->setData(Qt::UserRole, c.code);
    }
    // No entry is current after a load, so selectedCode() gives a null string until the user or
    // the code chooses a row.
    List1->setCurrentRow(-1);
}

QString frm员工类别::selectedCode() const
{
    const QListWidgetItem* item = List1->currentItem();
    // A list can have a current item that is not selected; only a selected one counts as chosen.
    if (!item || !item->isSelected())
        return {};
    // Callers test the result with isNull(), not isEmpty(): null means that nothing is selected.
    return item->data(Qt::UserRole).toString();
}

void frm员工类别::clearBoxes()
{
    txtNumber->clear();
    txtName->clear();
    txtMemo->clear();
}

void frm员工类别::cmdAdd_Click()
{
    // The first click enters add mode with empty boxes and an open code box; the next one cancels
    // it.
    if (!addMode()) {
        cmdAdd->setText(kCancelCaption);
        txtNumber->setEnabled(true);
        txtNumber->setFocus();
        clearBoxes();
        Check1->setChecked(false);
        return;
    }
    cmdAdd->setText(kAddCaption);
    // Cancelling returns to the first category, if there is one, in place of the half-typed entry.
    // showSelected() is called directly, so the boxes are filled without relying on the list's
    // signal.
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        showSelected();
    }
    // The code identifies the category, so it is locked on return to change mode.
    txtNumber->setEnabled(false);
}

void frm员工类别::List1_Click()
{
    showSelected();
}

void frm员工类别::showSelected()
{
    const QString code = selectedCode();
    if (code.isNull())
        return;
    // Read from the database and not taken from the list text, which holds only code and name and
    // may be out of date.
    shown_ = personnel::readEmployeeCategory(Db::shared(), code);
    if (!shown_)
        return;
    const personnel::EmployeeCategory& c = shown_->category;
    txtNumber->setText(c.code);
    txtName->setText(c.name);
    txtMemo->setPlainText(c.memo);
    Check1->setChecked(c.personnelOnly);
}

const personnel::LoadedEmployeeCategory* frm员工类别::selectedCategory()
{
    const QString code = selectedCode();
    if (code.isNull())
        return nullptr;
    // An existing reading of the same code is kept on purpose: it is what the user saw, and a
    // fresh one would hide a change made by somebody else in the meantime.
    if (!shown_ || shown_->category.code != code)
        shown_ = personnel::readEmployeeCategory(Db::shared(), code);
    // The pointer leads into shown_, so it is valid only until the next reading or loadList(). It
    // is null when the row is gone.
    return shown_ ? &*shown_ : nullptr;
}

void frm员工类别::cmdOk_Click()
{
    const personnel::EmployeeCategory c{txtNumber->text(), txtName->text(), txtMemo->toPlainText(),
                                        Check1->isChecked()};
    if (addMode()) {
        if (const QString refusal = personnel::addEmployeeCategory(Db::shared(), c); !refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        // The list is reloaded before the question, so the new category is visible while the user
        // decides. Yes keeps add mode with empty boxes; No goes to change mode with the code box
        // locked.
        loadList();
        if (Messages::ask(QStringLiteral("员工类别信息已经保存完毕,是否继续新增!"))) {
            txtNumber->setEnabled(true);
            clearBoxes();
            cmdAdd->setText(kCancelCaption);
        } else {
            cmdAdd->setText(kAddCaption);
            txtNumber->setEnabled(false);
            clearBoxes();
        }
        return;
    }
    // The change goes to the category chosen in the list, whatever the code box holds.
    const QString refusal = personnel::changeEmployeeCategory(Db::shared(), selectedCategory(), c);
    // Taken before the reload below, because loadList() clears the list and with it the selection.
    const QString code = selectedCode();
    // Conflicts with another user come first, since rowCheckRefused() shows their text itself; the
    // remaining refusals are shown below. On reload the row is looked up by its code, as its
    // position may have moved; if it is gone, nothing is selected.
    if (rowCheckRefused(refusal, [this, code] {
            loadList();
            for (int i = 0; i < List1->count(); ++i)
                if (List1->item(i)->data(Qt::UserRole).toString() == code) {
                    List1->setCurrentRow(i);
                    showSelected();
                }
        }))
        return;
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    loadList();
}

void frm员工类别::cmdDel_Click()
{
    const QString code = selectedCode();
    if (code.isNull()) {
        Messages::info(QStringLiteral("请选择一条需要删除的数据！"), kOldTitle);
        return;
    }
    // A category in use is refused before the user is asked to confirm.
    if (const QString refusal = personnel::checkDeleteEmployeeCategory(Db::shared(), code);
        !refusal.isEmpty()) {
        Messages::info(refusal, kOldTitle);
        return;
    }
    if (!Messages::ask(QStringLiteral("是否要删除  员工类别编号为") + code + QStringLiteral("的信息?"), {},
                       MsgIcon::Information))
        return;
    // The deletion can still refuse after the earlier check passed, as records may have changed
    // while the question was open.
    if (const QString refusal = personnel::deleteEmployeeCategory(Db::shared(), code); !refusal.isEmpty()) {
        Messages::info(refusal, kOldTitle);
        return;
    }
    loadList();
    Messages::info(QStringLiteral("删除成功!"), kOldTitle);
    // The reload left nothing selected, so the window goes back to change mode with empty text
    // boxes.
    cmdAdd->setText(kAddCaption);
    clearBoxes();
}

void frm员工类别::cmdExit_Click()
{
    unload();
}

} // namespace q
