#include "organisation/DepartmentCategoryWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentCategoryRules.h"
#include "organisation/FormKit.h"
#include "organisation/PostWindowKit.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q {

namespace {

const QString kAddCaption = QStringLiteral("新增");
const QString kCancelAddCaption = QStringLiteral("取消");

using form::named;

void label(QWidget* parent, const QString& text, int left, int top, int width = 1300)
{
    form::label(parent, text, left, top, width);
}

} // namespace

frm部门类别::frm部门类别(QWidget* parent) : MdiChild(ids::frm部门类别, parent)
{
    setWindowTitle(QStringLiteral("职能部门类别设置"));
    resizeTwips(this, 8400, 5200);

    Frame1 = named(new QGroupBox(QStringLiteral("部门类别"), this), "Frame1");
    placeTwips(Frame1, 60, 60, 3000, 4600);
    List1 = named(new QListWidget(Frame1), "List1");
    placeTwips(List1, 90, 270, 2820, 4240);

    const int lx = 3250, fx = 4600, fw = 3600;
    label(this, QStringLiteral("部门类别编号"), lx, 300);
    txtNumber = named(new QLineEdit(this), "txtNumber");
    txtNumber->setMaxLength(50);
    placeTwips(txtNumber, fx, 270, fw, 300);
    label(this, QStringLiteral("部门类别名称"), lx, 700);
    txtName = named(new QLineEdit(this), "txtName");
    txtName->setMaxLength(50);
    placeTwips(txtName, fx, 670, fw, 300);
    label(this, QStringLiteral("设置日期"), lx, 1100);
    DTPicker1 = named(new QDateEdit(this), "DTPicker1");
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    placeTwips(DTPicker1, fx, 1070, 1800, 300);
    label(this, QStringLiteral("备注信息"), lx, 1500);
    txtMemo = named(new QPlainTextEdit(this), "txtMemo");
    placeTwips(txtMemo, fx, 1470, fw, 1000);
    label(this, QStringLiteral("*为必填字段"), lx, 2600, 3000);
    label(this, QStringLiteral("部门类别编号不能重复"), lx, 2900, 3000);
    label(this, QStringLiteral("部门类别名称不能重复"), lx, 3200, 3000);

    cmdAdd = named(new QPushButton(kAddCaption, this), "cmdAdd");
    cmdOk = named(new QPushButton(QStringLiteral("确定"), this), "cmdOk");
    cmdDel = named(new QPushButton(QStringLiteral("删除"), this), "cmdDel");
    cmdExit = named(new QPushButton(QStringLiteral("退出"), this), "cmdExit");
    int x = lx;
    for (QPushButton* b : {cmdAdd, cmdOk, cmdDel, cmdExit}) {
        placeTwips(b, x, 4000, 1100, 360);
        x += 1220;
    }

    StatusBar2 = makeOperatorStatusBar(this, QString(), QString());
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));

    // Boxes that feed a column take no more than the column holds.
    kit::limitToColumn(txtNumber, Db::shared(), QStringLiteral("职能部门类别"),
                       QStringLiteral("部门类别代号"));
    kit::limitToColumn(txtName, Db::shared(), QStringLiteral("职能部门类别"), QStringLiteral("部门类别名称"));
    kit::limitToColumn(txtMemo, Db::shared(), QStringLiteral("职能部门类别"), QStringLiteral("备注"));
    txtNumber->setEnabled(false);

    connectListChoice(List1, [this](QListWidgetItem* item) { list1Click(item); });
    on(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddClick(); });
    on(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    on(cmdDel, &QPushButton::clicked, this, [this] { cmdDelClick(); });
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

QString frm部门类别::messageTitle()
{
    return QStringLiteral("Tessaline2008版");
}

bool frm部门类别::adding() const
{
    return cmdAdd->text() == kCancelAddCaption;
}

void frm部门类别::say(const QString& text)
{
    Messages::info(text, messageTitle());
}

void frm部门类别::report(const DbError& e)
{
    errorBoxTitled(e, messageTitle());
}

void frm部门类别::leaveAddMode()
{
    cmdAdd->setText(kAddCaption);
    txtNumber->setEnabled(false);
    txtNumber->clear();
    txtName->clear();
    txtMemo->clear();
}

void frm部门类别::onLoad()
{
    CenterInMdi(this);
    StatusBar2->findChild<QLabel*>(QStringLiteral("Panel2"))
        ->setText(login().OperatorDeptName + QLatin1Char(' '));
    StatusBar2->findChild<QLabel*>(QStringLiteral("Panel4"))
        ->setText(login().OperatorPostName + QLatin1Char(' '));
    DTPicker1->setDate(QDate::currentDate());
    DTPicker1->show();
    try {
        LoadDepartmentCategoryList();
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门类别::LoadDepartmentCategoryList()
{
    const std::vector<CodeName> rows = departmentCategories(Db::shared());
    List1->clear();
    for (const CodeName& r : rows)
        List1->addItem(r.text());
}

void frm部门类别::list1Click(QListWidgetItem* item)
{
    if (!item)
        return;
    try {
        loaded_ = stampDepartmentCategory(Db::shared(), codeOf(item->text()));
        const std::optional<DepartmentCategory> c =
            readDepartmentCategory(Db::shared(), codeOf(item->text()));
        if (!c)
            return;
        txtNumber->setText(c->code);
        txtName->setText(c->name);
        if (c->start.isValid())
            DTPicker1->setDate(c->start);
        txtMemo->setPlainText(c->notes);
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门类别::reselect(const QString& code)
{
    for (int i = 0; i < List1->count(); ++i)
        if (codeOf(List1->item(i)->text()) == code) {
            List1->setCurrentRow(i);
            return;
        }
}

void frm部门类别::reloadCategory(const QString& code)
{
    LoadDepartmentCategoryList();
    reselect(code);
    if (QListWidgetItem* item = List1->currentItem())
        list1Click(item);
    else
        leaveAddMode();
}

void frm部门类别::cmdAddClick()
{
    if (!adding()) {
        cmdAdd->setText(kCancelAddCaption);
        txtNumber->setEnabled(true);
        txtNumber->setFocus();
        txtNumber->clear();
        txtName->clear();
        txtMemo->clear();
    } else {
        cmdAdd->setText(kAddCaption);
        List1->clearSelection();
        List1->setCurrentRow(-1);
        txtNumber->setEnabled(false);
    }
}

void frm部门类别::cmdOkClick()
{
    const DepartmentCategory c{txtNumber->text(), txtName->text(), DTPicker1->date(), txtMemo->toPlainText()};
    const bool selected = List1->currentItem() && List1->currentItem()->isSelected();
    const QString refusal = checkDepartmentCategory(c, adding(), selected);
    if (!refusal.isEmpty()) {
        say(refusal);
        return;
    }
    try {
        if (adding()) {
            const QString refused = addDepartmentCategory(Db::shared(), c, login().OperatorNo);
            if (!refused.isEmpty()) {
                say(refused);
                return;
            }
            LoadDepartmentCategoryList();
            leaveAddMode();
        } else {
            const QString refused = changeDepartmentCategory(Db::shared(), c, login().OperatorNo, loaded_);
            if (!refused.isEmpty()) {
                say(refused);
                if (Messages::ask(kReloadQuestion, messageTitle()))
                    reloadCategory(c.code);
                return;
            }
            loaded_ = stampDepartmentCategory(Db::shared(), c.code);
            LoadDepartmentCategoryList();
        }
    } catch (const DbError& e) {
        report(e);
    }
}

void frm部门类别::cmdDelClick()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected()) {
        say(QStringLiteral("请选择一条需要删除的数据！"));
        return;
    }
    const QString code = codeOf(item->text());
    try {
        const QString refusal = checkDeleteDepartmentCategory(Db::shared(), code);
        if (!refusal.isEmpty()) {
            say(refusal);
            return;
        }
        if (Messages::show(QStringLiteral("是否要删除  部门类别编号为") + code + QStringLiteral("的信息?"),
                           MsgButtons::YesNo, MsgIcon::Information) != MsgAnswer::Yes)
            return;
        deleteDepartmentCategory(Db::shared(), code);
        LoadDepartmentCategoryList();
        say(QStringLiteral("删除成功!"));
        leaveAddMode();
    } catch (const DbError& e) {
        report(e);
    }
}

} // namespace q
