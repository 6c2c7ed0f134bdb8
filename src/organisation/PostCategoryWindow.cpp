/*
 * Builds the window that edits post categories and the panel that edits the attributes they are
 * filed under. Combo1 and Check1 decide which categories List1 holds. A ListEditor drives that
 * list and its boxes through callbacks that end in the functions of postcategories, where a
 * returned text is a refusal and an empty one means done. Opening a category or an attribute takes
 * a stamp, and the later save or rename hands it back so that a change by another user is noticed.
 * Attribute moves bypass the list editor: List2 fills Text2, and Command7 stores the choice.
 */
#include "organisation/PostCategoryWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/PostCategoryRules.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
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

namespace q::organisation {

namespace pc = postcategories;

const QString frm岗位设置::kBoxTitle = QStringLiteral("Tessaline2008版");

namespace {

// These two captions are also the state of the attribute panel: Command2 showing kCancel means a
// new attribute is being typed, kAdd means an existing one is open. Command2_Click and
// Command3_Click compare against them, so the caption must be set from these constants.
const QString kAdd = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

// The window's buttons are 390 twips high, 1200 wide unless designed otherwise.
QPushButton* cmd(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width = 1200)
{
    return kit::button(parent, name, caption, left, top, width, 390);
}

// A caption; a required field's caption carries a red star.
QLabel* caption(QWidget* parent, const QString& text, QWidget* box, int left, bool required = false)
{
    // The helper gets the text with a plain star; the markup is set only afterwards, so the tags
    // never reach the helper.
    QLabel* l = kit::captioned(parent, text + (required ? QStringLiteral(" *") : QString()), box, left);
    if (required)
        l->setText(text + QStringLiteral(" <span style='color:red'>*</span>"));
    return l;
}

// The category the boxes hold.
pc::Category boxesOf(QLineEdit* number, QLineEdit* name, QPlainTextEdit* memo, QCheckBox* hiring,
                     QCheckBox* changes)
{
    // The attribute stays empty here. addCategory fills it in from Combo1, while changeCategory
    // passes it on empty, since moving a category is the task of Command7.
    pc::Category c;
    c.code = number->text();
    c.name = name->text();
    c.memo = memo->toPlainText();
    c.headApprovalHiring = hiring->isChecked();
    c.headApprovalChanges = changes->isChecked();
    return c;
}

} // namespace

frm岗位设置::frm岗位设置(QWidget* parent) : MdiChild(ids::frm岗位设置, parent)
{
    using namespace kit;
    Db& db = Db::shared();
    setWindowTitle(QStringLiteral("岗位类别设置"));
    setFailureTitle(this, kBoxTitle);
    resizeTwips(this, 9600, 7200);

    Combo1 = combo(this, "Combo1", 120, 120, 3000, 330);
    Combo1->setEditable(false);
    Command1 = cmd(this, "Command1", QStringLiteral("编辑岗位属性"), 3200, 100, 1500);
    Check1 = checkBox(this, "Check1", QStringLiteral("无岗位性质列表"), 120, 520);
    List1 = placed<QListWidget>(this, "List1", 120, 880, 3000, 5300);

    const QString table = QStringLiteral("岗位类别");
    // The length limit is read from the database column, so the box follows the schema; the name
    // and memo boxes below use a fixed 50.
    txtNumber =
        textBox(this, "txtNumber", 4900, 880, 3000, columnLength(db, table, QStringLiteral("岗位类别编号")));
    txtNumber->setEnabled(false);
    caption(this, QStringLiteral("岗位类别编号"), txtNumber, 3400, true);
    txtName = textBox(this, "txtName", 4900, 1330, 3000, 50);
    caption(this, QStringLiteral("岗位类别名称"), txtName, 3400, true);
    txtMemo = memoBox(this, "txtMemo", 4900, 1780, 3000, 900, 50);
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caption(this, QStringLiteral("岗位职责描述"), txtMemo, 3400);
    Check2 = checkBox(this, "Check2", QStringLiteral("员工录用及转正部门主管审批"), 4900, 2800);
    Check3 = checkBox(this, "Check3", QStringLiteral("人事信息修改部门主管审批"), 4900, 3150);

    Text2 = textBox(this, "Text2", 4900, 3600, 2700);
    Text2->setReadOnly(true);
    caption(this, QStringLiteral("岗位性质"), Text2, 3400);
    Command6 = cmd(this, "Command6", QStringLiteral("…"), 7620, 3600, 330);
    Command7 = cmd(this, "Command7", QStringLiteral("调整岗位属性确定"), 4900, 4050, 2000);
    // The attribute pick list pops up just above its box.
    List2 = placed<QListWidget>(this, "List2", 4900, 1900, 3000, 1680);
    // The list ends at 1900 + 1680 = 3580, 20 twips above Text2 at 3600, and so lies across the
    // memo box and both check boxes. It therefore has to float over them and stay hidden until
    // Command6 opens it.
    overlay(List2);
    List2->hide();

    redLabel(this, QStringLiteral("* 为必填字段。"), 3400, 4600);
    redLabel(this, QStringLiteral("岗位类别编号不能重复。"), 3400, 4900);
    redLabel(this, QStringLiteral("岗位类别名称不能重复。"), 3400, 5200);

    cmdAdd = cmd(this, "cmdAdd", kAdd, 3400, 5700);
    cmdOk = cmd(this, "cmdOk", QStringLiteral("确定"), 4700, 5700);
    cmdDel = cmd(this, "cmdDel", QStringLiteral("删除"), 6000, 5700);
    cmdExit = cmd(this, "cmdExit", QStringLiteral("退出"), 7300, 5700);
    // Stays off until showCategory has put a category in the boxes, because Command7 acts on the
    // code in txtNumber.
    Command7->setEnabled(false);

    // The attribute editor lies over the lists while it is shown: below the attribute choice
    // and its button, which stay in reach, and left of the category's captions, which stay in
    // sight.
    Picture1 = overPanel(this, "Picture1", QStringLiteral("岗位属性编辑"), 60, 500, 3180, 2400, true);
    Text1[0] = textBox(Picture1, "Text1(0)", 700, 430, 2360);
    Text1[0]->setReadOnly(true);
    captioned(Picture1, QStringLiteral("编号"), Text1[0], 120);
    Text1[1] = textBox(Picture1, "Text1(1)", 700, 880, 2360,
                       columnLength(db, QStringLiteral("岗位属性"), QStringLiteral("岗位属性名称")));
    captioned(Picture1, QStringLiteral("名称"), Text1[1], 120);
    Command2 = cmd(Picture1, "Command2", kAdd, 120, 1700, 700);
    Command3 = cmd(Picture1, "Command3", QStringLiteral("确定"), 880, 1700, 700);
    Command4 = cmd(Picture1, "Command4", QStringLiteral("删除"), 1640, 1700, 700);
    Command5 = cmd(Picture1, "Command5", QStringLiteral("取消"), 2400, 1700, 700);

    StatusBar1 = operatorStatusBar(this);

    // QComboBox::activated and QCheckBox::clicked report only the user's own actions. Setting the
    // index or the tick from code, as 获取性质 does, therefore starts no reload.
    on(Combo1, &QComboBox::activated, this, &frm岗位设置::Combo1_Click);
    on(Check1, &QCheckBox::clicked, this, &frm岗位设置::Check1_Click);
    ListEditor::Options options;
    options.title = kBoxTitle;
    options.say = [](const QString& refusal) {
        // The icon depends on the whole refusal text, so rewording that message where it is
        // produced would bring the information icon back for it.
        const bool noAttribute = refusal == QStringLiteral("请选择对应的岗位属性");
        Messages::show(refusal, MsgButtons::Ok, noAttribute ? MsgIcon::None : MsgIcon::Information,
                       kBoxTitle);
    };
    options.removed = QStringLiteral("删除成功!");
    options.goOnQuestion = QStringLiteral("岗位类别信息已经保存完毕,是否继续新增!");
    options.onCancel = ListEditor::Options::OnCancel::Chosen;
    options.manageButtons = true;
    editor_ = new ListEditor(
        this, List1, {cmdAdd, cmdOk, cmdDel},
        {.rows =
             [this] {
                 // An empty attribute asks for the categories that have none. A ticked Check1 wins
                 // over Combo1 without clearing it, so unticking returns to the attribute still
                 // selected there.
                 const QString attribute = Check1->isChecked() || Combo1->currentIndex() < 0
                                               ? QString()
                                               : codeOf(Combo1->currentText());
                 std::vector<ListRow> rows;
                 // The code is the row's key and comes back to the callbacks below as a QVariant;
                 // the text is only for display.
                 for (const CodeName& c : pc::categories(attribute))
                     rows.push_back({c.code, {c.text()}});
                 return rows;
             },
         .show = [this](const QVariant& code) { return showCategory(code.toString()); },
         .clear = [this] { clearBoxes(); },
         .add = [this] { return addCategory(); },
         .change = [this](const QVariant& code) { return changeCategory(code.toString()); },
         // Posts name their category; without it they would drop out of the login and the lists.
         .checkRemove =
             [](const QVariant& code) {
                 // Gives an early answer. deleteCategory checks again inside its transaction, so a
                 // post added in between still blocks the deletion.
                 return pc::postsOfCategory(code.toString()) > 0 ? pc::categoryInUseText(code.toString())
                                                                 : QString();
             },
         .removeQuestion =
             [](const QVariant& code) {
                 return QStringLiteral("是否要删除  岗位类别编号为") + code.toString() +
                        QStringLiteral("的信息?");
             },
         .remove =
             [](const QVariant& code) { return pc::deleteCategory(code.toString()); }},
        options);
    editor_->setKeyBox(txtNumber);
    cmdAdd->setEnabled(false); // until an attribute is chosen
    // A change of the current category by any means shows it.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, as when the list is emptied, and there is nothing
        // to show.
        if (row >= 0)
            guard(this, [this] { editor_->showChosen(); });
    });
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    on(Command6, &QPushButton::clicked, this, &frm岗位设置::Command6_Click);
    connectListChoice(List2,
                      [this](QListWidgetItem* it) { guard(this, [&] { List2_Click(List2->row(it)); }); });
    on(Command7, &QPushButton::clicked, this, &frm岗位设置::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &frm岗位设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm岗位设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm岗位设置::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm岗位设置::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm岗位设置::Command5_Click);
}

void frm岗位设置::onLoad()
{
    CenterInMdi(this);
    // The attributes are read here rather than in the constructor, with the guard around the
    // database call.
    guard(this, [this] { 获取性质(); });
    setStatusPanelText(StatusBar1, 2, QLatin1Char(' ') + login().OperatorDeptName);
    setStatusPanelText(StatusBar1, 4, QLatin1Char(' ') + login().OperatorPostName);
}

void frm岗位设置::获取性质()
{
    List2->hide();
    // One query fills both lists, so they hold the same texts in the same order.
    const std::vector<CodeName> attrs = pc::attributes();
    Combo1->clear();
    List2->clear();
    for (const CodeName& a : attrs) {
        Combo1->addItem(a.text());
        List2->addItem(a.text());
    }
    // QComboBox makes the first item added to an empty box current, so the selection has to be
    // cleared after the filling, not before.
    Combo1->setCurrentIndex(-1);
}

QString frm岗位设置::获取性质编号(qint64& serial)
{
    // Besides returning the code this refills both attribute lists, so the selection in Combo1 is
    // lost.
    const SerialCode next = pc::nextAttributeCode();
    获取性质();
    serial = next.serial;
    return next.code;
}

void frm岗位设置::clearBoxes()
{
    txtNumber->clear();
    txtName->clear();
    txtMemo->clear();
}

void frm岗位设置::Combo1_Click(int index)
{
    // Needed for calls from code. When the user picks an entry the index already matches, and
    // setting it here does not emit activated, so the handler does not call itself.
    if (index != Combo1->currentIndex())
        Combo1->setCurrentIndex(index);
    List2->hide();
    editor_->reload();
    // Comes after the reload because a showCategory run during it would switch the button on
    // again.
    Command7->setEnabled(false);
    cmdAdd->setEnabled(true);
}

void frm岗位设置::Check1_Click()
{
    editor_->reload();
}

bool frm岗位设置::showCategory(const QString& code)
{
    // The stamp is taken before the row is read. If another user saves between the two steps, the
    // boxes show the newer values with an older stamp, and the later save is refused. In the
    // reverse order the stamp would cover a change that the boxes never showed.
    loaded_ = pc::stampCategory(Db::shared(), code);
    const auto c = pc::readCategory(code);
    // The category was deleted since the list was filled; the boxes keep what they held.
    if (!c)
        return false;
    txtNumber->setText(c->code);
    txtName->setText(c->name);
    txtMemo->setPlainText(c->memo);
    Check2->setChecked(c->headApprovalHiring);
    Check3->setChecked(c->headApprovalChanges);
    Text2->clear();
    if (!c->attribute.isEmpty()) {
        // The category carries only the attribute's code, so its display text is looked up in
        // List2. Text2 stays empty when the category has no attribute or List2 does not hold it.
        for (int i = 0; i < List2->count(); ++i)
            if (codeOf(List2->item(i)->text()) == c->attribute) {
                Text2->setText(List2->item(i)->text());
                break;
            }
    }
    Command7->setEnabled(true);
    return true;
}

QString frm岗位设置::addCategory()
{
    pc::Category c = boxesOf(txtNumber, txtName, txtMemo, Check2, Check3);
    // A new category is filed under the attribute in Combo1, not the one in Text2. With nothing
    // selected the attribute stays empty and the check below is told so.
    const bool attributeChosen = Combo1->currentIndex() >= 0;
    if (attributeChosen)
        c.attribute = codeOf(Combo1->currentText());
    // The check has to come first, since addCategory of the rules returns no refusal.
    if (QString refusal = pc::checkNewCategory(c, attributeChosen); !refusal.isEmpty())
        return refusal;
    pc::addCategory(c, login().OperatorNo);
    return {};
}

QString frm岗位设置::changeCategory(const QString& code)
{
    const pc::Category c = boxesOf(txtNumber, txtName, txtMemo, Check2, Check3);
    // The name is tested before the selection, so when both are missing the user reads about the
    // name.
    if (c.name.isEmpty())
        return QStringLiteral("岗位类别名称不能为空!");
    if (code.isEmpty())
        return QStringLiteral("请选择一条需要修改的数据！");
    // The argument `code` only tells whether a row is chosen; the category saved is the one whose
    // code stands in txtNumber. The stamp is the one showCategory took for it.
    return pc::saveCategory(Db::shared(), c, login().OperatorNo, loaded_);
}

void frm岗位设置::Command6_Click()
{
    List2->setVisible(!List2->isVisible());
    List2->raise();
}

void frm岗位设置::List2_Click(int index)
{
    // QListWidget::row gives -1 for an item that is not in the list.
    if (index < 0 || index >= List2->count())
        return;
    // Nothing is stored yet; the choice takes effect only through Command7.
    Text2->setText(List2->item(index)->text());
    List2->hide();
}

void frm岗位设置::Command7_Click()
{
    if (Text2->text().isEmpty()) {
        Messages::plain(QStringLiteral("请选择岗位属性"));
        return;
    }
    pc::assignAttribute(txtNumber->text(), codeOf(Text2->text()));
    // Runs the list again under the current filter. A category moved from the attribute being
    // listed to another one disappears from List1.
    Combo1_Click(Combo1->currentIndex());
}

void frm岗位设置::openAttributeForNew()
{
    // This placeholder is not a code. In this state Command3 does not read it, as addAttribute
    // returns the real code, and Command4 is disabled so that it cannot be used for a deletion.
    Text1[0]->setText(QStringLiteral("<编号自动生成>"));
    Text1[1]->clear();
    // No stored attribute is open, so no stamp may remain from the one before.
    attributeLoaded_ = {};
    Command4->setEnabled(false);
    Command2->setText(kCancel);
}

void frm岗位设置::openAttributeSelected()
{
    const QString text = Combo1->currentText();
    Text1[0]->setText(codeOf(text));
    Text1[1]->setText(nameOf(text));
    attributeLoaded_ = pc::stampAttribute(Db::shared(), codeOf(text));
    // Deletion is offered only while Check1 is unticked.
    Command4->setEnabled(!Check1->isChecked());
    Command2->setText(kAdd);
}

void frm岗位设置::Command1_Click()
{
    if (Combo1->currentIndex() < 0)
        openAttributeForNew();
    else
        openAttributeSelected();
    Picture1->show();
    Picture1->raise();
}

void frm岗位设置::Command2_Click()
{
    // Going back from a new attribute reopens the selected one. Without a selection there is
    // nothing to go back to and the panel stays as it is; Command5 closes it.
    if (Command2->text() == kAdd)
        openAttributeForNew();
    else if (Combo1->currentIndex() >= 0)
        openAttributeSelected();
}

void frm岗位设置::Command3_Click()
{
    if (Command2->text() == kCancel) {
        Text1[0]->setText(pc::addAttribute(Text1[1]->text()));
    } else {
        const QString refused =
            pc::renameAttribute(Db::shared(), Text1[0]->text(), Text1[1]->text(), attributeLoaded_);
        if (!refused.isEmpty()) {
            // Another user changed or deleted the attribute: the panel stays open.
            Messages::info(refused, kBoxTitle);
            // Agreeing drops the typed name and refills the lists. Declining keeps the name and
            // the old stamp, so confirming again is compared with the same earlier state.
            if (Messages::ask(kReloadQuestion, kBoxTitle)) {
                获取性质();
                Picture1->hide();
            }
            return;
        }
    }
    // Refilling brings the new or changed name into both lists and leaves no attribute selected.
    获取性质();
    Picture1->hide();
}

void frm岗位设置::Command4_Click()
{
    {
        // Refused while any category is still filed under the attribute.
        if (pc::categoriesOfAttribute(Text1[0]->text()) > 0) {
            Messages::plain(pc::kAttributeInUse);
            return;
        }
        // The count above can be outdated by now, so the refusal of the deletion itself must be
        // shown too.
        if (const QString refusal = pc::deleteAttribute(Text1[0]->text()); !refusal.isEmpty()) {
            Messages::plain(refusal);
            return;
        }
        获取性质();
    }
    Picture1->hide();
}

void frm岗位设置::Command5_Click()
{
    // Nothing is written, and the typed text needs no clearing because Command1_Click fills the
    // panel afresh at each opening.
    Picture1->hide();
}

} // namespace q::organisation
