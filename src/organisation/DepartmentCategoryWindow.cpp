#include "organisation/DepartmentCategoryWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentCategoryRules.h"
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

} // namespace

frm部门类别::frm部门类别(QWidget* parent) : MdiChild(ids::frm部门类别, parent)
{
    using namespace kit;
    Db& db = Db::shared();
    const QString table = QStringLiteral("职能部门类别");
    setWindowTitle(QStringLiteral("职能部门类别设置"));
    setFailureTitle(this, messageTitle());
    resizeTwips(this, 8400, 5200);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门类别"), 60, 60, 3000, 4600);
    List1 = placed<QListWidget>(Frame1, "List1", 90, 270, 2820, 4240);

    // Boxes that feed a column take no more than the column holds.
    const int lx = 3250, fx = 4600, fw = 3600;
    txtNumber = textBox(this, "txtNumber", fx, 270, fw, columnLength(db, table, QStringLiteral("部门类别代号")));
    captioned(this, QStringLiteral("部门类别编号"), txtNumber, lx);
    txtName = textBox(this, "txtName", fx, 670, fw, columnLength(db, table, QStringLiteral("部门类别名称")));
    captioned(this, QStringLiteral("部门类别名称"), txtName, lx);
    DTPicker1 = dateBox(this, "DTPicker1", fx, 1070, 1800);
    captioned(this, QStringLiteral("设置日期"), DTPicker1, lx);
    txtMemo = memoBox(this, "txtMemo", fx, 1470, fw, 1000, columnLength(db, table, QStringLiteral("备注")));
    captioned(this, QStringLiteral("备注信息"), txtMemo, lx);
    label(this, QStringLiteral("*为必填字段"), lx, 2600, 3000);
    label(this, QStringLiteral("部门类别编号不能重复"), lx, 2900, 3000);
    label(this, QStringLiteral("部门类别名称不能重复"), lx, 3200, 3000);

    cmdAdd = button(this, "cmdAdd", kAddCaption, lx, 4000, 1100, 360);
    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), lx + 1220, 4000, 1100, 360);
    cmdDel = button(this, "cmdDel", QStringLiteral("删除"), lx + 2440, 4000, 1100, 360);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), lx + 3660, 4000, 1100, 360);

    StatusBar2 = operatorStatusBar(this, "StatusBar2");
    txtNumber->setEnabled(false);

    connectListChoice(List1, [this](QListWidgetItem* item) { guard(this, [&] { List1_Click(item); }); });
    on(cmdAdd, &QPushButton::clicked, this, &frm部门类别::cmdAdd_Click);
    on(cmdOk, &QPushButton::clicked, this, &frm部门类别::cmdOk_Click);
    on(cmdDel, &QPushButton::clicked, this, &frm部门类别::cmdDel_Click);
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
    kit::setStatusPanelText(StatusBar2, 2, login().OperatorDeptName + QLatin1Char(' '));
    kit::setStatusPanelText(StatusBar2, 4, login().OperatorPostName + QLatin1Char(' '));
    DTPicker1->setDate(QDate::currentDate());
    DTPicker1->show();
    guard(this, [this] { LoadDepartmentCategoryList(); });
}

void frm部门类别::LoadDepartmentCategoryList()
{
    const std::vector<CodeName> rows = departmentCategories(Db::shared());
    List1->clear();
    for (const CodeName& r : rows)
        List1->addItem(r.text());
}

void frm部门类别::List1_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    {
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
        List1_Click(item);
    else
        leaveAddMode();
}

void frm部门类别::cmdAdd_Click()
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

void frm部门类别::cmdOk_Click()
{
    const DepartmentCategory c{txtNumber->text(), txtName->text(), DTPicker1->date(), txtMemo->toPlainText()};
    const bool selected = List1->currentItem() && List1->currentItem()->isSelected();
    const QString refusal = checkDepartmentCategory(c, adding(), selected);
    if (!refusal.isEmpty()) {
        say(refusal);
        return;
    }
    {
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
    }
}

void frm部门类别::cmdDel_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected()) {
        say(QStringLiteral("请选择一条需要删除的数据！"));
        return;
    }
    const QString code = codeOf(item->text());
    {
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
    }
}

} // namespace q
