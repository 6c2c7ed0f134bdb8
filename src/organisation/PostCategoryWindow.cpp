#include "organisation/PostCategoryWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/PostCategoryRules.h"
#include "organisation/PostWindowKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q {

namespace pc = postcategories;

const QString frm岗位设置::kBoxTitle = QStringLiteral("Tessaline2008版");

namespace {

const QString kAdd = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width = 1200)
{
    auto* b = placed<QPushButton>(parent, name, left, top, width, 390);
    b->setText(caption);
    return b;
}

void caption(QWidget* parent, const QString& text, int left, int top, bool required = false)
{
    auto* l = new QLabel(text + (required ? QStringLiteral(" <span style='color:red'>*</span>") : QString()),
                         parent);
    placeTwips(l, left, top, 1500, 300);
}

void redNote(QWidget* parent, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    placeTwips(l, left, top, 3000, 300);
}

} // namespace

frm岗位设置::frm岗位设置(QWidget* parent) : MdiChild(ids::frm岗位设置, parent)
{
    setWindowTitle(QStringLiteral("岗位类别设置"));
    resizeTwips(this, 9600, 7200);

    Combo1 = placed<QComboBox>(this, "Combo1", 120, 120, 3000, 330);
    Combo1->setEditable(false);
    Command1 = button(this, "Command1", QStringLiteral("编辑岗位属性"), 3200, 100, 1500);
    Check1 = placed<QCheckBox>(this, "Check1", 120, 520, 3000, 300);
    Check1->setText(QStringLiteral("无岗位性质列表"));
    List1 = placed<QListWidget>(this, "List1", 120, 880, 3000, 5300);

    caption(this, QStringLiteral("岗位类别编号"), 3400, 900, true);
    txtNumber = placed<QLineEdit>(this, "txtNumber", 4900, 880, 3000, 330);
    txtNumber->setMaxLength(50);
    txtNumber->setEnabled(false);
    caption(this, QStringLiteral("岗位类别名称"), 3400, 1350, true);
    txtName = placed<QLineEdit>(this, "txtName", 4900, 1330, 3000, 330);
    txtName->setMaxLength(50);
    caption(this, QStringLiteral("岗位职责描述"), 3400, 1800);
    txtMemo = placed<QPlainTextEdit>(this, "txtMemo", 4900, 1780, 3000, 900);
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitPlainText(txtMemo, 50);
    Check2 = placed<QCheckBox>(this, "Check2", 4900, 2800, 3500, 300);
    Check2->setText(QStringLiteral("员工录用及转正部门主管审批"));
    Check3 = placed<QCheckBox>(this, "Check3", 4900, 3150, 3500, 300);
    Check3->setText(QStringLiteral("人事信息修改部门主管审批"));

    caption(this, QStringLiteral("岗位性质"), 3400, 3620);
    Text2 = placed<QLineEdit>(this, "Text2", 4900, 3600, 2700, 330);
    Text2->setReadOnly(true);
    Command6 = button(this, "Command6", QStringLiteral("…"), 7620, 3600, 330);
    Command7 = button(this, "Command7", QStringLiteral("调整岗位属性确定"), 4900, 4050, 2000);
    // The attribute pick list pops up just above its box.
    List2 = placed<QListWidget>(this, "List2", 4900, 1900, 3000, 1680);
    List2->hide();

    redNote(this, QStringLiteral("* 为必填字段。"), 3400, 4600);
    redNote(this, QStringLiteral("岗位类别编号不能重复。"), 3400, 4900);
    redNote(this, QStringLiteral("岗位类别名称不能重复。"), 3400, 5200);

    cmdAdd = button(this, "cmdAdd", kAdd, 3400, 5700);
    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 4700, 5700);
    cmdDel = button(this, "cmdDel", QStringLiteral("删除"), 6000, 5700);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 7300, 5700);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd, cmdOk, cmdDel, Command7})
        w->setEnabled(false);

    Picture1 = placed<QWidget>(this, "Picture1", 60, 60, 4700, 2400);
    Picture1->setAutoFillBackground(true);
    new QLabel(QStringLiteral("岗位属性编辑"), Picture1);
    caption(Picture1, QStringLiteral("编号"), 120, 450);
    Text1[0] = placed<QLineEdit>(Picture1, "Text1(0)", 900, 430, 3500, 330);
    Text1[0]->setReadOnly(true);
    caption(Picture1, QStringLiteral("名称"), 120, 900);
    Text1[1] = placed<QLineEdit>(Picture1, "Text1(1)", 900, 880, 3500, 330);
    kit::limitToColumn(Text1[1], Db::shared(), QStringLiteral("岗位属性"), QStringLiteral("岗位属性名称"));
    Command2 = button(Picture1, "Command2", kAdd, 120, 1700, 1000);
    Command3 = button(Picture1, "Command3", QStringLiteral("确定"), 1250, 1700, 1000);
    Command4 = button(Picture1, "Command4", QStringLiteral("删除"), 2380, 1700, 1000);
    Command5 = button(Picture1, "Command5", QStringLiteral("取消"), 3510, 1700, 1000);
    Picture1->hide();

    StatusBar1 = makeOperatorStatusBar(this, QString(), QString());
    placeTwips(StatusBar1, 0, 6800, 9600, 400);

    on(Combo1, &QComboBox::activated, this, [this](int i) { attributeChosen(i); });
    on(Check1, &QCheckBox::clicked, this, [this] { check1Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            categoryClicked();
    });
    // A click also on the category that is already selected shows it again (and so leaves
    // add mode), as the change of the current row alone would not.
    connectListChoice(List1, [this](QListWidgetItem*) { categoryClicked(); });
    on(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddClick(); });
    on(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    on(cmdDel, &QPushButton::clicked, this, [this] { cmdDelClick(); });
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    on(Command6, &QPushButton::clicked, this, [this] { command6Click(); });
    connectListChoice(List2, [this](QListWidgetItem* it) { attributePicked(List2->row(it)); });
    on(Command7, &QPushButton::clicked, this, [this] { command7Click(); });
    on(Command1, &QPushButton::clicked, this, [this] { command1Click(); });
    on(Command2, &QPushButton::clicked, this, [this] { command2Click(); });
    on(Command3, &QPushButton::clicked, this, [this] { command3Click(); });
    on(Command4, &QPushButton::clicked, this, [this] { command4Click(); });
    on(Command5, &QPushButton::clicked, this, [this] { command5Click(); });
}

void frm岗位设置::onLoad()
{
    CenterInMdi(this);
    try {
        获取性质();
    } catch (const DbError& e) {
        reportDbError(e);
    }
    setStatusPanelText(StatusBar1, 2, QLatin1Char(' ') + login().OperatorDeptName);
    setStatusPanelText(StatusBar1, 4, QLatin1Char(' ') + login().OperatorPostName);
}

void frm岗位设置::获取性质()
{
    List2->hide();
    const std::vector<CodeName> attrs = pc::attributes();
    Combo1->clear();
    List2->clear();
    for (const CodeName& a : attrs) {
        Combo1->addItem(a.text());
        List2->addItem(a.text());
    }
    Combo1->setCurrentIndex(-1);
}

QString frm岗位设置::获取性质编号(qint64& serial)
{
    const SerialCode next = pc::nextAttributeCode();
    获取性质();
    serial = next.serial;
    return next.code;
}

void frm岗位设置::refillCategories()
{
    const QString attribute =
        Check1->isChecked() || Combo1->currentIndex() < 0 ? QString() : codeOf(Combo1->currentText());
    List1->blockSignals(true);
    List1->clear();
    List1->blockSignals(false);
    try {
        for (const CodeName& c : pc::categories(attribute))
            List1->addItem(c.text());
    } catch (const DbError& e) {
        errorBoxTitled(e, QString());
    }
}

QString frm岗位设置::selectedCategoryCode() const
{
    const QListWidgetItem* it = List1->currentItem();
    return it && List1->currentRow() >= 0 ? codeOf(it->text()) : QString();
}

void frm岗位设置::clearBoxes()
{
    txtNumber->clear();
    txtName->clear();
    txtMemo->clear();
}

void frm岗位设置::attributeChosen(int index)
{
    if (index != Combo1->currentIndex())
        Combo1->setCurrentIndex(index);
    List2->hide();
    refillCategories();
    Command7->setEnabled(false);
    cmdAdd->setEnabled(true);
    cmdOk->setEnabled(false);
    cmdDel->setEnabled(false);
}

void frm岗位设置::check1Click()
{
    refillCategories();
}

void frm岗位设置::showSelectedCategory()
{
    const QString code = selectedCategoryCode();
    if (code.isEmpty())
        return;
    loaded_ = pc::stampCategory(Db::shared(), code);
    const auto c = pc::readCategory(code);
    if (!c)
        return;
    txtNumber->setText(c->code);
    txtName->setText(c->name);
    txtMemo->setPlainText(c->memo);
    Check2->setChecked(c->headApprovalHiring);
    Check3->setChecked(c->headApprovalChanges);
    Text2->clear();
    if (!c->attribute.isEmpty()) {
        for (int i = 0; i < List2->count(); ++i)
            if (codeOf(List2->item(i)->text()) == c->attribute) {
                Text2->setText(List2->item(i)->text());
                break;
            }
    }
    cmdAdd->setText(kAdd);
    txtNumber->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdDel->setEnabled(true);
    Command7->setEnabled(true);
}

void frm岗位设置::categoryClicked()
{
    try {
        showSelectedCategory();
    } catch (const DbError& e) {
        errorBoxTitled(e, kBoxTitle);
    }
}

void frm岗位设置::cmdAddClick()
{
    try {
        if (cmdAdd->text() == kAdd) {
            cmdAdd->setText(kCancel);
            txtNumber->setEnabled(true);
            txtNumber->setFocus();
            clearBoxes();
            cmdOk->setEnabled(true);
            cmdDel->setEnabled(false);
        } else {
            cmdAdd->setText(kAdd);
            cmdOk->setEnabled(false);
            cmdDel->setEnabled(false);
            txtNumber->setEnabled(false);
            showSelectedCategory();
        }
    } catch (const DbError& e) {
        errorBoxTitled(e, QStringLiteral("提示"));
    }
}

void frm岗位设置::cmdOkClick()
{
    pc::Category c;
    c.code = txtNumber->text();
    c.name = txtName->text();
    c.memo = txtMemo->toPlainText();
    c.headApprovalHiring = Check2->isChecked();
    c.headApprovalChanges = Check3->isChecked();
    try {
        if (cmdAdd->text() == kCancel) {
            const bool attributeChosen = Combo1->currentIndex() >= 0;
            if (attributeChosen)
                c.attribute = codeOf(Combo1->currentText());
            const QString refusal = pc::checkNewCategory(c, attributeChosen);
            if (!refusal.isEmpty()) {
                const bool noAttribute = refusal == QStringLiteral("请选择对应的岗位属性");
                Messages::show(refusal, MsgButtons::Ok, noAttribute ? MsgIcon::None : MsgIcon::Information);
                return;
            }
            pc::addCategory(c, login().OperatorNo);
            refillCategories();
            const bool more = Messages::ask(QStringLiteral("岗位类别信息已经保存完毕,是否继续新增!"));
            clearBoxes();
            if (!more) {
                cmdAdd->setText(kAdd);
                txtNumber->setEnabled(false);
            }
            return;
        }
        if (c.name.isEmpty()) {
            Messages::info(QStringLiteral("岗位类别名称不能为空!"));
            return;
        }
        if (selectedCategoryCode().isEmpty()) {
            Messages::info(QStringLiteral("请选择一条需要修改的数据！"));
            return;
        }
        const QString refused = pc::saveCategory(Db::shared(), c, login().OperatorNo, loaded_);
        if (!refused.isEmpty()) {
            Messages::info(refused, kBoxTitle);
            if (Messages::ask(kReloadQuestion, kBoxTitle)) {
                refillCategories();
                showSelectedCategory();
            }
            return;
        }
        refillCategories();
    } catch (const DbError& e) {
        errorBoxTitled(e, kBoxTitle);
    }
}

void frm岗位设置::cmdDelClick()
{
    const QString code = selectedCategoryCode();
    if (code.isEmpty()) {
        Messages::info(QStringLiteral("请选择一条需要删除的数据！"), kBoxTitle);
        return;
    }
    try {
        // Posts name their category; without it they would drop out of the login and the lists.
        if (pc::postsOfCategory(code) > 0) {
            Messages::info(pc::categoryInUseText(code), kBoxTitle);
            return;
        }
        if (!Messages::ask(QStringLiteral("是否要删除  岗位类别编号为") + code + QStringLiteral("的信息?"),
                           QString(), MsgIcon::Information))
            return;
        pc::deleteCategory(code);
        refillCategories();
        Messages::info(QStringLiteral("删除成功!"), kBoxTitle);
        cmdAdd->setText(kAdd);
        clearBoxes();
    } catch (const DbError& e) {
        errorBoxTitled(e, kBoxTitle);
    }
}

void frm岗位设置::command6Click()
{
    List2->setVisible(!List2->isVisible());
    List2->raise();
}

void frm岗位设置::attributePicked(int index)
{
    if (index < 0 || index >= List2->count())
        return;
    Text2->setText(List2->item(index)->text());
    List2->hide();
}

void frm岗位设置::command7Click()
{
    if (Text2->text().isEmpty()) {
        Messages::plain(QStringLiteral("请选择岗位属性"));
        return;
    }
    try {
        pc::assignAttribute(txtNumber->text(), codeOf(Text2->text()));
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    attributeChosen(Combo1->currentIndex());
}

void frm岗位设置::openAttributeForNew()
{
    Text1[0]->setText(QStringLiteral("<编号自动生成>"));
    Text1[1]->clear();
    Command4->setEnabled(false);
    Command2->setText(kCancel);
}

void frm岗位设置::openAttributeSelected()
{
    const QString text = Combo1->currentText();
    Text1[0]->setText(codeOf(text));
    Text1[1]->setText(nameOf(text));
    Command4->setEnabled(!Check1->isChecked());
    Command2->setText(kAdd);
}

void frm岗位设置::command1Click()
{
    if (Combo1->currentIndex() < 0)
        openAttributeForNew();
    else
        openAttributeSelected();
    Picture1->show();
    Picture1->raise();
}

void frm岗位设置::command2Click()
{
    if (Command2->text() == kAdd)
        openAttributeForNew();
    else if (Combo1->currentIndex() >= 0)
        openAttributeSelected();
}

void frm岗位设置::command3Click()
{
    try {
        if (Command2->text() == kCancel)
            Text1[0]->setText(pc::addAttribute(Text1[1]->text()));
        else
            pc::renameAttribute(Text1[0]->text(), Text1[1]->text());
        获取性质();
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    Picture1->hide();
}

void frm岗位设置::command4Click()
{
    try {
        // Refused while any category is still filed under the attribute.
        if (pc::categoriesOfAttribute(Text1[0]->text()) > 0) {
            Messages::plain(QStringLiteral("有对应岗位类别存在，不能删除"));
            return;
        }
        pc::deleteAttribute(Text1[0]->text());
        获取性质();
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    Picture1->hide();
}

void frm岗位设置::command5Click()
{
    Picture1->hide();
}

} // namespace q
