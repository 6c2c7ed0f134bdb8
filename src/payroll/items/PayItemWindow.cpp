/*
 * Runs the pay item window: a tree of categories and items, two frames of boxes for the node
 * clicked, and a list holding the display order. Tree keys carry the kind in their first letter, F
 * for a category and X for an item, with the code after it. A node click stores SelectedNodeKey,
 * fills the boxes and takes the stamp category_ or item_, which a later save passes on to detect
 * changes by other users. Captions and enabled states of the Command1 buttons hold the current
 * mode. Edits to List1 reach the database through Command2_Click.
 */
#include "payroll/items/PayItemWindow.h"

#include "core/Codes.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayWindowBits.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace q::payroll {

namespace {

// F plus the reserved code GDS, so that cutting the first letter gives the category code an
// income-tax item is stored with.
const QString kTaxNode = QStringLiteral("FGDS");
const QString kAddCategory = QStringLiteral("添加(&A)");
const QString kModify = QStringLiteral("修改(&M)");
// This caption and kCancelItem are also mode flags: a handler finds out whether adding or
// modifying is under way by comparing a button's text with them, so they may be set only together
// with the matching button states.
const QString kCancelMode = QStringLiteral("取消(&C)");
const QString kAddItem = QStringLiteral("添加");
const QString kCancelItem = QStringLiteral("取消");

// Both parts are trimmed so that a node's text equals the List1 entry for the same item, which
// Command4_Click compares exactly.
QString nodeText(const QString& code, const QString& name)
{
    return code.trimmed() + QLatin1Char(' ') + name.trimmed();
}

} // namespace

frm工资项目::frm工资项目() : MdiChild(ids::frm工资项目)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资项目"));
    setFailureTitle(this, kPromptTitle);
    resizeTwips(this, 12150, 8800);

    label(this, QStringLiteral("工资项目类别和项目"), 120, 120, 0, "Label1");
    TreeView1 = tree(this, "TreeView1", 120, 420, 3105, 6375);
    label(this, QStringLiteral("福利待遇显示顺序"), 3360, 120, 0, "Label2");
    List1 = placed<QListWidget>(this, "List1", 3360, 420, 2300, 5800);
    Command4 = button(this, "Command4", {}, 3360, 6360, 500, 435);
    Command4->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Command4->setToolTip(QStringLiteral("把选中的工资项目加入显示顺序"));
    Command5 = button(this, "Command5", {}, 3920, 6360, 500, 435);
    Command5->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Command5->setToolTip(QStringLiteral("把选中的项目移出显示顺序"));
    Command2 = button(this, "Command2", QStringLiteral("保存顺序"), 4480, 6360, 1180, 435);

    Frame2 = kit::frame(this, "Frame2", QStringLiteral("工资项目类别"), 5800, 120, 6230, 2900);
    Text1_0 = textBox(Frame2, "Text1_0", 1300, 360, 2400, columnLength(Db::shared(), "工资分类", "分类编号"));
    captioned(Frame2, QStringLiteral("类别编号*"), Text1_0, 180);
    Text1_1 = textBox(Frame2, "Text1_1", 1300, 780, 4700, columnLength(Db::shared(), "工资分类", "分类名称"));
    captioned(Frame2, QStringLiteral("类别名称*"), Text1_1, 180);
    Text1_2 =
        memoBox(Frame2, "Text1_2", 1300, 1200, 4700, 700, columnLength(Db::shared(), "工资分类", "备注"));
    Text1_2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label(Frame2, QStringLiteral("备    注"), 180, 1200, 0, "Label3");
    Check3 = checkBox(Frame2, "Check3", QStringLiteral("奖金、补贴类"), 1300, 2000);
    const QStringList categoryCaptions{kAddCategory, kModify, QStringLiteral("保存(&S)"),
                                       QStringLiteral("删除(&D)")};
    for (int i = 0; i < 4; ++i) {
        // Indexes 0 to 3 belong to the categories: add, modify, save, delete. The item frame uses
        // 6 to add, 4 to save, 7 to delete and 5 to close.
        const QByteArray name = "Command1_" + QByteArray::number(i);
        Command1[i] = button(Frame2, name.constData(), categoryCaptions[i], 1300 + i * 1200, 2380, 1100);
    }

    Frame3 = kit::frame(this, "Frame3", QStringLiteral("工资项目"), 5800, 3120, 6230, 3700);
    Text1_3 = textBox(Frame3, "Text1_3", 1300, 360, 2400, columnLength(Db::shared(), "工资项目", "项目编号"));
    captioned(Frame3, QStringLiteral("项目编号*"), Text1_3, 180);
    Text1_4 = textBox(Frame3, "Text1_4", 1300, 780, 4700, columnLength(Db::shared(), "工资项目", "项目名称"));
    captioned(Frame3, QStringLiteral("项目名称*"), Text1_4, 180);
    Text1_5 =
        memoBox(Frame3, "Text1_5", 1300, 1200, 4700, 600, columnLength(Db::shared(), "工资项目", "备注"));
    label(Frame3, QStringLiteral("备注"), 180, 1200, 0, "Label4");
    label(Frame3, QStringLiteral("请确定工资项目的属性"), 180, 1920, 0, "Label5");
    Check5 = checkBox(Frame3, "Check5", QStringLiteral("合同约定项"), 1300, 2220);
    Check2 = checkBox(Frame3, "Check2", QStringLiteral("工资单表中允许修改金额"), 3300, 2220);
    Check1 = checkBox(Frame3, "Check1", QStringLiteral("公司代缴项目"), 1300, 2560);
    Check4 = checkBox(Frame3, "Check4", QStringLiteral("计人事费用项目"), 3300, 2560);
    for (QCheckBox* c : {Check5, Check2, Check1, Check4})
        c->setToolTip(QStringLiteral("例如四金中的一部分"));
    Check6 = checkBox(Frame3, "Check6", QStringLiteral("工资福利变动提醒项目"), 1300, 2900);
    Check6->setToolTip(QStringLiteral("工资福利变动比较的提醒方式列出此项目；项目按显示顺序参加提醒"));
    Command1[6] = button(Frame3, "Command1_6", kAddItem, 1300, 3250, 1100);
    Command1[4] = button(Frame3, "Command1_4", QStringLiteral("保存"), 2500, 3250, 1100);
    Command1[7] = button(Frame3, "Command1_7", QStringLiteral("删除"), 3700, 3250, 1100);
    Command1[5] = button(Frame3, "Command1_5", QStringLiteral("退出(&E)"), 4900, 3250, 1100);

    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 6960, 11910, 1000, QStringLiteral("项目编号"));
    StatusBar1 = operatorStatusBar(this);

    for (QWidget* box : std::initializer_list<QWidget*>{Text1_0, Text1_1, Text1_3, Text1_4})
        enterMovesOn(box);
    // The code boxes open only while something is added; a stored code is not changed.
    Text1_0->setReadOnly(true);
    Text1_3->setReadOnly(true);
    enable({0, 5}, {1, 2, 3, 4, 6, 7});

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm工资项目::TreeView1_NodeClick);
    on(Command1[0], &QPushButton::clicked, this, &frm工资项目::Command1_0_Click);
    on(Command1[1], &QPushButton::clicked, this, &frm工资项目::Command1_1_Click);
    on(Command1[2], &QPushButton::clicked, this, &frm工资项目::Command1_2_Click);
    on(Command1[3], &QPushButton::clicked, this, &frm工资项目::Command1_3_Click);
    on(Command1[6], &QPushButton::clicked, this, &frm工资项目::Command1_6_Click);
    on(Command1[4], &QPushButton::clicked, this, &frm工资项目::Command1_4_Click);
    on(Command1[7], &QPushButton::clicked, this, &frm工资项目::Command1_7_Click);
    connect(Command1[5], &QPushButton::clicked, this, [this] { unload(); });
    on(Command4, &QPushButton::clicked, this, &frm工资项目::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm工资项目::Command5_Click);
    on(List1, &QListWidget::itemDoubleClicked, this, &frm工资项目::Command5_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资项目::Command2_Click);
}

void frm工资项目::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        // The grid is filled from List1, so the list has to be loaded before it.
        LoadPayItemTree();
        LoadDisplayOrderList();
        ShowDisplayOrderGrid();
    });
}

// Buttons named in neither list keep their state. Callers rely on that: Command1_0_Click, for
// example, leaves button 0 out so that it stays usable as the cancel button.
void frm工资项目::enable(std::initializer_list<int> on, std::initializer_list<int> off)
{
    for (int i : on)
        Command1[i]->setEnabled(true);
    for (int i : off)
        Command1[i]->setEnabled(false);
}

void frm工资项目::LoadPayItemTree()
{
    Db& db = Db::shared();
    const std::vector<PayCategory> categories = payCategories(db);
    const std::vector<PayItem> items = payItemsWithCategory(db);
    TreeView1->clearNodes();
    // Parents go in before children: an item's node needs its category's node to hang on.
    for (const PayCategory& c : categories)
        TreeView1->addNode({}, QStringLiteral("F") + c.code, nodeText(c.code, c.name));
    TreeView1->addNode({}, kTaxNode, QStringLiteral("GDS 个人调节税"));
    for (const PayItem& it : items) {
        const QString parent =
            it.category == kIncomeTaxCategory ? kTaxNode : QStringLiteral("F") + it.category.trimmed();
        // An item whose category has no node ends the load with a message, so the items after it
        // are left out of the tree.
        if (!TreeView1->addNode(parent, QStringLiteral("X") + it.code, nodeText(it.code, it.name))) {
            Messages::exclamation(QStringLiteral("错误：") +
                                      QStringLiteral("项目%1的分类%2不存在").arg(it.code, it.category),
                                  QString());
            return;
        }
    }
}

void frm工资项目::LoadDisplayOrderList()
{
    List1->clear();
    for (const PayItem& it : payItemsInDisplayOrder(Db::shared()))
        List1->addItem(it.code + QLatin1Char(' ') + it.name);
}

void frm工资项目::ShowDisplayOrderGrid()
{
    if (List1->count() == 0)
        return;
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setCols(1);
    MSFlexGrid1->setRows(3);
    MSFlexGrid1->setRowHeight(0, 300);
    MSFlexGrid1->setRowHeight(1, 300);
    MSFlexGrid1->setTextMatrix(0, 0, QStringLiteral("项目编号"));
    MSFlexGrid1->setTextMatrix(1, 0, QStringLiteral("项目名称"));
    for (int i = 0; i < List1->count(); ++i) {
        const QString entry = List1->item(i)->text();
        // The new column takes the old count as its index: after the heading column 0, the first
        // entry goes to column 1 and the second to 2. An entry is split into code and name for the
        // two rows.
        const int c = MSFlexGrid1->cols();
        MSFlexGrid1->setCols(c + 1);
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setTextMatrix(0, c, codeOf(entry));
        MSFlexGrid1->setTextMatrix(1, c, nameOf(entry));
    }
    AutoFitColumns(MSFlexGrid1, this);
    MSFlexGrid1->setRedraw(true);
}

void frm工资项目::TreeView1_NodeClick(const QString& key)
{
    SelectedNodeKey = key;
    // Tested before the F branch, because FGDS also starts with F but has no row in 工资分类 to read.
    if (key == kTaxNode) {
        Text1_0->setText(kIncomeTaxCategory);
        Text1_1->setText(kIncomeTaxCategoryName);
        Text1_2->setPlainText(QStringLiteral("系统自动设置"));
        category_ = {};
        // With no income-tax item yet, the click goes straight into adding mode: the caption set
        // here makes Command1_4_Click add the item, under the category GDS taken from the key.
        // Once one exists, the add button is off.
        if (TreeView1->childKeys(kTaxNode).isEmpty()) {
            enable({4, 6}, {0, 1, 2, 3, 7});
            Command1[6]->setText(kCancelItem);
            Text1_3->setReadOnly(false);
            Text1_3->setFocus();
        } else {
            enable({4}, {0, 1, 2, 3, 6, 7});
            Text1_3->setReadOnly(true);
            Text1_4->setFocus();
        }
        return;
    }
    if (key.startsWith(QLatin1Char('F'))) {
        clearItemBoxes();
        // Dropping the stamp keeps a save from writing to the item shown before, because
        // changePayItem writes nothing without a stamp for the code.
        item_ = {};
        showCategory(key.mid(1));
        if (category_.existed) {
            enable({1, 3, 6}, {4, 7});
            Check1->setChecked(false);
        }
        return;
    }
    showItem(key.mid(1));
}

void frm工资项目::showCategory(const QString& code)
{
    // The stamp is taken before the row is read. If another user writes in between, the stamp is
    // older than what is shown and a save is refused; the other way round, that change would be
    // overwritten unseen.
    category_ = stampPayCategory(Db::shared(), code);
    const std::optional<PayCategory> c = readPayCategory(Db::shared(), code);
    if (!c)
        return;
    Text1_0->setText(c->code);
    Text1_1->setText(c->name);
    Text1_2->setPlainText(c->notes);
    Check3->setChecked(c->bonus);
}

void frm工资项目::showItem(const QString& code)
{
    item_ = stampPayItem(Db::shared(), code);
    const std::optional<PayItem> it = readPayItem(Db::shared(), code);
    if (!it) {
        // Deleted by another user since the tree was loaded: the node goes, nothing is shown.
        Messages::info(kRowDeletedByOtherUser, kPromptTitle);
        TreeView1->removeNode(QStringLiteral("X") + code);
        clearItemBoxes();
        SelectedNodeKey.clear();
        enable({}, {4, 7});
        return;
    }
    Text1_3->setText(it->code);
    Text1_4->setText(it->name);
    Text1_5->setPlainText(it->notes);
    Check1->setChecked(it->companyPaid);
    Check2->setChecked(it->editable);
    Check4->setChecked(it->personnelCost);
    Check5->setChecked(it->contractual);
    Check6->setChecked(it->changeReminder);
    const QString parent = TreeView1->parentKey(QStringLiteral("X") + code);
    // The income-tax node has no stored category, so the category frame is left alone for its
    // items.
    if (parent != kTaxNode)
        showCategory(parent.mid(1));
    const bool keptItem = parent == QLatin1String("FSDS"); // those items are never deleted here
    // Adding is off here because a new item takes its category from SelectedNodeKey, which now
    // names an item.
    enable({4}, {1, 3, 6});
    Command1[7]->setEnabled(!keptItem);
}

void frm工资项目::clearItemBoxes()
{
    Text1_3->clear();
    Text1_4->clear();
    Text1_5->clear();
}

// Shows the message and moves the focus itself, so a caller only has to return. In a chain with ||
// the first empty box ends the tests, and the user sees one message.
bool frm工资项目::emptyBox(QLineEdit* box)
{
    // A code or name of blanks only is stored trimmed, so it counts as empty.
    if (!box->text().trimmed().isEmpty())
        return false;
    Messages::info(kPayKeyEmpty, QString());
    box->setFocus();
    return true;
}

void frm工资项目::refuse(const QString& refusal, const QString& nodeKey)
{
    Messages::info(refusal, kPromptTitle);
    // Yes repeats the node click, which replaces what was typed with the stored values and takes a
    // new stamp. No keeps the typed text and the old stamp, so saving again is refused again.
    if (Messages::ask(kReloadQuestion, kPromptTitle) && TreeView1->contains(nodeKey))
        TreeView1_NodeClick(nodeKey);
}

void frm工资项目::Command1_0_Click()
{
    if (Command1[0]->text() == kCancelMode)
        return endCategoryAdding();
    Command1[0]->setText(kCancelMode);
    enable({2}, {1, 3, 6, 7});
    Text1_0->clear();
    Text1_1->clear();
    Text1_2->clear();
    Text1_0->setReadOnly(false);
    Text1_0->setFocus();
    // A node click now would overwrite the boxes being filled, so the tree is locked until
    // endCategoryAdding.
    TreeView1->setEnabled(false);
}

void frm工资项目::endCategoryAdding()
{
    Command1[0]->setText(kAddCategory);
    enable({}, {2});
    Text1_0->setReadOnly(true);
    TreeView1->setEnabled(true);
}

void frm工资项目::Command1_1_Click()
{
    if (Command1[1]->text() == kCancelMode)
        return endCategoryModifying();
    Command1[1]->setText(kCancelMode);
    // Turning button 0 off is what makes Command1_2_Click take the modifying path.
    enable({2}, {0, 3, 6});
    Text1_1->setFocus();
    TreeView1->setEnabled(false);
}

void frm工资项目::endCategoryModifying()
{
    Command1[1]->setText(kModify);
    enable({0, 6}, {2});
    TreeView1->setEnabled(true);
}

void frm工资项目::Command1_2_Click()
{
    const PayCategory c{Text1_0->text(), Text1_1->text(), Text1_2->toPlainText(), Check3->isChecked()};
    if (Command1[0]->isEnabled()) {
        if (emptyBox(Text1_0) || emptyBox(Text1_1))
            return;
        if (const QString r = addPayCategory(Db::shared(), c); !r.isEmpty()) {
            Messages::info(r, kPromptTitle);
            Text1_0->setFocus();
            return;
        }
        TreeView1->addNode({}, QStringLiteral("F") + c.code.trimmed(), nodeText(c.code, c.name));
        endCategoryAdding();
        return;
    }
    if (!category_.existed || category_.keyValues.front().toString() != c.code.trimmed())
        return; // the boxes show no stored category
    if (const QString r = changePayCategory(Db::shared(), c, category_); !r.isEmpty())
        return refuse(r, QStringLiteral("F") + c.code.trimmed());
    // The save has changed the row, so the old stamp would make the next save look like a clash
    // with another user.
    category_ = stampPayCategory(Db::shared(), c.code);
    if (QTreeWidgetItem* n = TreeView1->node(QStringLiteral("F") + c.code.trimmed()))
        n->setText(0, nodeText(c.code, c.name));
    endCategoryModifying();
}

void frm工资项目::Command1_3_Click()
{
    if (!SelectedNodeKey.startsWith(QLatin1Char('F')))
        return;
    QString refusal;
    // The tree answers at once for the items it shows; deletePayCategory asks the database again,
    // because another user may have added some since the tree was loaded.
    if (!TreeView1->childKeys(SelectedNodeKey).isEmpty())
        refusal = kPayCategoryHasItems;
    else
        refusal = deletePayCategory(Db::shared(), SelectedNodeKey.mid(1));
    if (!refusal.isEmpty()) {
        Messages::info(refusal, kPromptTitle);
        return;
    }
    // SelectedNodeKey is cleared only after removeNode has used it; the empty key then makes a
    // second click do nothing.
    TreeView1->removeNode(SelectedNodeKey);
    SelectedNodeKey.clear();
    category_ = {};
    Text1_0->clear();
    Text1_1->clear();
    Text1_2->clear();
}

void frm工资项目::Command1_6_Click()
{
    if (Command1[6]->text() == kCancelItem)
        return endItemAdding();
    Command1[6]->setText(kCancelItem);
    enable({4}, {0, 1, 2, 3});
    clearItemBoxes();
    Text1_3->setReadOnly(false);
    Text1_3->setFocus();
    // With the tree locked, SelectedNodeKey keeps naming the category the new item will go under.
    TreeView1->setEnabled(false);
}

void frm工资项目::endItemAdding()
{
    Command1[6]->setText(kAddItem);
    enable({0, 1, 2, 3}, {4});
    clearItemBoxes();
    Text1_3->setReadOnly(true);
    TreeView1->setEnabled(true);
}

PayItem frm工资项目::itemBoxes() const
{
    PayItem it;
    it.code = Text1_3->text().trimmed();
    // This is the category only while a category node is selected: F02 gives 02 and FGDS gives
    // GDS. With an item selected, X0105 gives the item's own code, and changePayItem leaves the
    // category out of its UPDATE.
    it.category = SelectedNodeKey.mid(1);
    it.name = Text1_4->text();
    it.notes = Text1_5->toPlainText();
    it.companyPaid = Check1->isChecked();
    it.editable = Check2->isChecked();
    it.personnelCost = Check4->isChecked();
    it.contractual = Check5->isChecked();
    it.changeReminder = Check6->isChecked();
    return it;
}

// Repeats in List1 what orderReminder did in the table, putting a new reminder last. Without it
// the next Command2_Click would take the item out of the order, because savePayDisplayOrder clears
// the items not listed. Code and name are read back so that the entry matches what was stored.
void frm工资项目::listReminder(const PayItem& it)
{
    if (!it.changeReminder)
        return;
    const std::optional<PayItem> stored = readPayItem(Db::shared(), it.code);
    if (!stored)
        return;
    // The space ends the code: 01 must not match an entry for 010.
    const QString prefix = stored->code + QLatin1Char(' ');
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text().startsWith(prefix))
            return;
    List1->addItem(prefix + stored->name);
}

void frm工资项目::Command1_4_Click()
{
    if (emptyBox(Text1_4))
        return;
    const PayItem it = itemBoxes();
    if (Command1[6]->text() == kCancelItem) {
        if (!SelectedNodeKey.startsWith(QLatin1Char('F')) || emptyBox(Text1_3))
            return;
        if (const QString r = addPayItem(Db::shared(), it); !r.isEmpty()) {
            Messages::info(r, QString());
            Text1_3->setFocus();
            return;
        }
        // Only a stored item reaches the tree: a failed write is reported by the guard and
        // leaves the tree and the adding mode as they were.
        TreeView1->addNode(SelectedNodeKey, QStringLiteral("X") + it.code, nodeText(it.code, it.name));
        listReminder(it);
        endItemAdding();
        return;
    }
    if (const QString r = changePayItem(Db::shared(), it, item_); !r.isEmpty())
        return refuse(r, QStringLiteral("X") + it.code);
    // A new stamp for the same reason as in Command1_2_Click: the next save compares with the row
    // just written.
    item_ = stampPayItem(Db::shared(), it.code);
    if (QTreeWidgetItem* n = TreeView1->node(QStringLiteral("X") + it.code))
        n->setText(0, nodeText(it.code, it.name));
    listReminder(it);
}

void frm工资项目::Command1_7_Click()
{
    if (SelectedNodeKey.isEmpty() || SelectedNodeKey.startsWith(QLatin1Char('F')))
        return;
    if (const QString r = deletePayItem(Db::shared(), SelectedNodeKey.mid(1)); !r.isEmpty()) {
        Messages::info(r, kPromptTitle);
        return;
    }
    TreeView1->removeNode(SelectedNodeKey);
    SelectedNodeKey.clear();
    item_ = {};
    clearItemBoxes();
    enable({}, {4, 7});
}

void frm工资项目::Command4_Click()
{
    const QString key = TreeView1->selectedKey();
    if (!key.startsWith(QLatin1Char('X')))
        return;
    const QString text = TreeView1->node(key)->text(0);
    if (!List1->findItems(text, Qt::MatchExactly).isEmpty()) {
        Messages::plain(QStringLiteral("已设置该项目的显示顺序，不能重复设置！"), QString());
        return;
    }
    // Changes the list only; 顺序 is written when Command2_Click saves.
    List1->addItem(text);
}

void frm工资项目::Command5_Click()
{
    // An entry can be current without being selected, so both are asked. takeItem hands the entry
    // over to the caller, who has to delete it.
    if (QListWidgetItem* it = List1->currentItem(); it && it->isSelected())
        delete List1->takeItem(List1->row(it));
}

void frm工资项目::Command2_Click()
{
    if (List1->count() == 0)
        return;
    QStringList codes;
    for (int i = 0; i < List1->count(); ++i)
        codes << codeOf(List1->item(i)->text());
    savePayDisplayOrder(Db::shared(), codes);
    Messages::plain(QStringLiteral("保存顺序成功！"), QString());
}

bool frm工资项目::queryUnload()
{
    if (!TreeView1->childKeys(kTaxNode).isEmpty())
        return true;
    // The question asks whether to set up the missing income-tax item: yes returns false and keeps
    // the window open, no lets it close.
    return !Messages::ask(QStringLiteral("个人收入调节税项目未设置，是否设置？"), QString());
}

} // namespace q::payroll
