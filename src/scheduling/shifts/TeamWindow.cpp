/*
 * Shows a department's categories and teams in a tree and edits the chosen one in one of two
 * panels that share the same place. Clicking a node loads its record, raises its panel, sets
 * activeEditor_ and keeps a stamp of the row; the save button goes by activeEditor_, and the stamp
 * goes back with the save. Whether a save creates or rewrites is read from the captions of the two
 * "new" buttons, so caption, loaded ID and stamp must change together. Checks and SQL sit in
 * TeamRules; this code gathers the fields, shows refusals and keeps the tree in step.
 */
#include "scheduling/shifts/TeamWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/shifts/TeamRules.h"
#include "scheduling/shifts/WindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/Dressing.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace q::scheduling {

namespace {

// These captions are also the state: a button that reads kCancelNew means its editor holds a new
// record. Setting other text on Command7 or Command1 changes what the handlers do.
const QString kNewCategory = QStringLiteral("新增类别");
const QString kCancelNew = QStringLiteral("取消新增");
const QString kNewTeam = QStringLiteral("新增");

// Cuts the kind letter off a node key: "P A01" gives "A01" and "C 12" gives "12". Everything after
// the first space is kept, so a code with a space in it survives.
QString keyRest(const QString& key)
{
    return key.section(QLatin1Char(' '), 1);
}

} // namespace

// departments_ is a plain object without a Qt parent, so the destructor has to delete it.
frm班组设置::frm班组设置(QWidget* parent)
    : MdiChild(ids::frm班组设置, parent), departments_(new organisation::DepartmentTreeList)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("班组设置"));
    resizeTwips(this, 10200, 6900);

    TreeView1 = tree(this, "TreeView1", 120, 120, 3300, 5880);

    Picture1 = panel(this, "Picture1", 3540, 120, 6540, 5880);
    captionPanel(Picture1, QStringLiteral("班组类别设置"));
    Text9 = textBox(Picture1, "Text9", 1700, 500, 4100);
    Text9->setReadOnly(true);
    captioned(Picture1, QStringLiteral("所属部门"), Text9, 240);
    Command6 = button(Picture1, "Command6", QStringLiteral("▼"), 5820, 500, 420, 300);
    Text1 = textBox(Picture1, "Text1", 1700, 980, 2400,
                    columnLength(Db::shared(), QStringLiteral("班组类别"), QStringLiteral("班组类别编号")));
    captioned(Picture1, QStringLiteral("班组类别编号*"), Text1, 240); // a save refuses it empty
    Text2 = textBox(Picture1, "Text2", 1700, 1460, 4540,
                    columnLength(Db::shared(), QStringLiteral("班组类别"), QStringLiteral("班组类别名称")));
    captioned(Picture1, QStringLiteral("班组类别名称"), Text2, 240);
    Text3 = memoBox(Picture1, "Text3", 1700, 1940, 4540, 2300);
    label(Picture1, QStringLiteral("说明"), 240, 1960);
    label(Picture1, QStringLiteral("【例】"), 1700, 4420);
    auto* hint = label(Picture1, QStringLiteral("秩序维护、设备、保洁、绿化等"), 2400, 4420);
    hint->setStyleSheet(QStringLiteral("color: blue"));

    // Lies exactly over Picture1. The panel raised last is the one the clerk sees, so each raise()
    // goes with a matching activeEditor_; otherwise a save would take the fields of the hidden
    // panel.
    Picture2 = panel(this, "Picture2", 3540, 120, 6540, 5880);
    captionPanel(Picture2, QStringLiteral("班组设置"));
    Text4 = textBox(Picture2, "Text4", 1700, 500, 2400,
                    columnLength(Db::shared(), QStringLiteral("班组设置"), QStringLiteral("班组编号")));
    captioned(Picture2, QStringLiteral("班组编号"), Text4, 240);
    Text5 = textBox(Picture2, "Text5", 1700, 900, 4540,
                    columnLength(Db::shared(), QStringLiteral("班组设置"), QStringLiteral("班组名称")));
    captioned(Picture2, QStringLiteral("班组名称"), Text5, 240);
    Text6 = textBox(Picture2, "Text6", 1700, 1300, 1200);
    captioned(Picture2, QStringLiteral("工作时间长度"), Text6, 240);
    label(Picture2, QStringLiteral("小时"), 3000, 1320);
    Text7 = textBox(Picture2, "Text7", 1700, 1700, 1200);
    captioned(Picture2, QStringLiteral("人数"), Text7, 240);
    DTPicker1 = dateBox(Picture2, "DTPicker1", 1700, 2100, 1800);
    captioned(Picture2, QStringLiteral("起始日期"), DTPicker1, 240);
    label(Picture2, QStringLiteral("班组标识颜色"), 240, 2520);
    auto* Shape1 = panel(Picture2, "Shape1", 1700, 2500, 1560, 1140, true);
    for (int i = 0; i < 9; ++i) {
        // Lays the options out three to a row: i = 5 falls in column 2, row 1, at x = 60 + 2 * 500
        // = 1060 and y = 60 + 360 = 420. The index is also the colour's place in kTeamColours.
        Option1[i] = option(Shape1, QStringLiteral("Option1_%1").arg(i).toUtf8().constData(), QString(),
                            60 + (i % 3) * 500, 60 + (i / 3) * 360, 420);
        // Without this Qt does not paint a child widget's background from its own palette, and the
        // colour set below would not show.
        Option1[i]->setAutoFillBackground(true);
        QPalette pal = Option1[i]->palette();
        pal.setColor(QPalette::Window, storedColour(kTeamColours[i]));
        Option1[i]->setPalette(pal);
    }
    Text8 = memoBox(Picture2, "Text8", 1700, 3780, 4540, 1800);
    label(Picture2, QStringLiteral("备注"), 240, 3800);

    TreeView2 = tree(this, "TreeView2", 5000, 960, 4200, 3600);
    overlay(TreeView2);
    TreeView2->hide();

    Command7 = button(this, "Command7", kNewCategory, 3540, 6180, 1140);
    Command1 = button(this, "Command1", QStringLiteral("新增班组"), 4740, 6180, 1140);
    Command2 = button(this, "Command2", QStringLiteral("保存"), 5940, 6180, 1000);
    Command3 = button(this, "Command3", QStringLiteral("终止"), 7000, 6180, 1000);
    Command8 = button(this, "Command8", QStringLiteral("删除"), 8060, 6180, 1000);
    Command4 = button(this, "Command4", QStringLiteral("关闭"), 9120, 6180, 960);
    // Stays off until a node is clicked. Its first caption is not kNewTeam, so Command1_Click
    // would take the cancel branch; the first node click both enables the button and sets the
    // caption it compares with.
    Command1->setEnabled(false);

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm班组设置::TreeView1_NodeClick);
    on(Command6, &QPushButton::clicked, this, &frm班组设置::Command6_Click);
    on(TreeView2, &QTreeWidget::itemDoubleClicked, this, &frm班组设置::TreeView2_DblClick);
    on(Command7, &QPushButton::clicked, this, &frm班组设置::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &frm班组设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm班组设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm班组设置::Command3_Click);
    on(Command8, &QPushButton::clicked, this, &frm班组设置::Command8_Click);
    connect(Command4, &QPushButton::clicked, this, [this] { unload(); });
    setFailureTitle(this, schedulingTitle());
}

frm班组设置::~frm班组设置()
{
    delete departments_;
}

// With the special right the clerk picks a department, and the category tree stays empty until
// then. Without it the window is fixed to the clerk's own department and loads that tree at once.
void frm班组设置::onLoad()
{
    // Centred when it opens; a window the clerk moved stays where he put it.
    CenterInMdi(this);
    ApplyPanelStyle(this);
    Picture1->raise();
    activeEditor_ = 1;
    DTPicker1->setDate(QDate::currentDate());
    Command3->setEnabled(false);
    Text1->setEnabled(false);
    guard(this, [&] {
        hasRight_ = shell::HasSpecialRight(QStringLiteral("人事"), shell::SpecialRightScope::PostOnly);
        if (hasRight_) {
            organisation::LoadDepartmentTree(*TreeView2, *departments_);
            Command6->setEnabled(true);
        } else {
            Text9->setText(login().OperatorDeptCode + QLatin1Char(' ') + login().OperatorDeptName);
            LoadTeamCategoryTree();
            Command6->setEnabled(false);
        }
    });
}

// Passes false for ended teams, so only teams without an end date appear. Categories are keyed "P
// " plus their code and teams "C " plus their ID. A category is added before its teams because
// they name its key as their parent.
void frm班组设置::LoadTeamCategoryTree()
{
    TreeView1->clearNodes();
    const QString department = codeOf(Text9->text());
    for (const CategoryNode& c : teamTree(Db::shared(), department, false)) {
        TreeView1->addNode(QString(), QStringLiteral("P ") + c.code, c.code + QLatin1Char(' ') + c.name);
        for (const TeamNode& t : c.teams)
            TreeView1->addNode(QStringLiteral("P ") + c.code, QStringLiteral("C %1").arg(t.id),
                               t.code + QLatin1Char(' ') + t.name);
    }
    TreeView1->expandAll();
}

void frm班组设置::refuse(const QString& text, const QString& focus)
{
    Messages::info(text, schedulingTitle());
    // The focus text is an object name such as "Text5", so it must match the name the control was
    // given in the constructor.
    if (!focus.isEmpty())
        if (auto* w = findChild<QWidget*>(focus))
            w->setFocus();
}

// Opens or closes the department list just under the button, right edges in line: if the button
// ends at x = 600 and the list is 280 wide, the list starts at 320.
void frm班组设置::Command6_Click()
{
    const QPoint below = Command6->mapTo(this, QPoint(Command6->width(), Command6->height() + 1));
    TreeView2->move(below.x() - TreeView2->width(), below.y());
    TreeView2->setVisible(!TreeView2->isVisible());
    TreeView2->raise();
}

void frm班组设置::TreeView2_DblClick()
{
    const QString key = TreeView2->selectedKey();
    if (key.isEmpty())
        return;
    // Text9 is both the filter of the category tree and the department that saving a category
    // writes, so a choice here changes both.
    Text9->setText(TreeView2->node(key)->text(0));
    LoadTeamCategoryTree();
    TreeView2->hide();
}

// Loads the clicked category or team into its panel. If the row is no longer found, the panel is
// still raised but its fields, loaded ID and stamp stay as they were.
void frm班组设置::TreeView1_NodeClick(const QString& key)
{
    if (key.isEmpty())
        return;
    TreeView2->hide();
    Command1->setEnabled(true);
    if (key.startsWith(QLatin1Char('P'))) {
        Picture1->raise();
        activeEditor_ = 1;
        const QString code = keyRest(key);
        if (const auto c = readCategory(Db::shared(), code)) {
            Text9->setText(c->department + QLatin1Char(' ') + c->departmentName);
            Text1->setText(c->code);
            Text1->setEnabled(false);
            Text2->setText(c->name);
            Text3->setPlainText(c->description);
            // The stamp belongs to the code now in Text1 and is what saveCategory checks the row
            // against.
            categoryStamp_ = stampCategory(Db::shared(), code);
            Command7->setText(kNewCategory);
        }
        Command3->setEnabled(false);
    } else {
        Picture2->raise();
        activeEditor_ = 2;
        const int id = keyRest(key).toInt();
        if (const auto t = readTeam(Db::shared(), id)) {
            Text4->setText(t->code);
            Text5->setText(t->name);
            Text6->setText(t->hoursText);
            Text7->setText(t->headcountText);
            const int chosen = teamColourIndex(t->colour);
            for (int i = 0; i < 9; ++i) {
                // An exclusive radio button cannot be unchecked by code while it is the chosen
                // one. Lifting the rule lets all nine be off when the stored colour is Null or not
                // in the table.
                Option1[i]->setAutoExclusive(false);
                Option1[i]->setChecked(i == chosen);
                Option1[i]->setAutoExclusive(true);
            }
            Text8->setPlainText(t->notes);
            DTPicker1->setDate(t->start.isValid() ? t->start : QDate::currentDate());
            loadedTeam_ = id;
            teamStamp_ = stampTeam(Db::shared(), id);
            // The code names the team in duty and roster rows: a loaded team keeps it.
            Text4->setReadOnly(true);
        }
        Command3->setEnabled(true);
    }
    // Clicking any node leaves new-team mode.
    Command1->setText(kNewTeam);
}

// Switches between starting a new category and giving it up. Both ways empty the fields, but the
// department in Text9 stays.
void frm班组设置::Command7_Click()
{
    Picture1->raise();
    activeEditor_ = 1;
    Text1->clear();
    Text2->clear();
    Text3->clear();
    if (Command7->text() == kNewCategory) {
        Text1->setEnabled(true);
        Command7->setText(kCancelNew);
    } else {
        Text1->setEnabled(false);
        Command7->setText(kNewCategory);
    }
    // Neither way leaves a loaded category behind. After a cancel Text1 is empty, so a save is
    // refused for want of a code and never reaches the update.
    categoryStamp_ = {};
}

// Leaves the colour options, the loaded ID and the stamp alone; callers that drop the team reset
// the last two themselves.
void frm班组设置::clearTeamEditors()
{
    for (QLineEdit* e : {Text4, Text5, Text6, Text7})
        e->clear();
    Text8->clear();
    DTPicker1->setDate(QDate::currentDate());
}

void frm班组设置::Command1_Click()
{
    if (TreeView1->selectedKey().isEmpty())
        return;
    Picture2->raise();
    activeEditor_ = 2;
    clearTeamEditors();
    if (Command1->text() == kNewTeam) {
        Command1->setText(kCancelNew);
        Text4->setReadOnly(false);
        // Forgets the loaded team, so that the fields now being typed cannot be saved over its
        // row.
        loadedTeam_.reset();
        teamStamp_ = {};
    } else {
        Command1->setText(kNewTeam);
        Text4->setReadOnly(loadedTeam_.has_value());
    }
}

void frm班组设置::Command2_Click()
{
    if (activeEditor_ == 1)
        保存类别();
    else
        保存组();
}

void frm班组设置::保存类别()
{
    const bool isNew = Command7->text() == kCancelNew;
    const SaveOutcome r =
        saveCategory(Db::shared(), {Text9->text(), Text1->text(), Text2->text(), Text3->toPlainText()}, isNew,
                     categoryStamp_);
    if (!r.ok())
        return refuse(r.refusal, r.focus);
    // Trimmed as the save trims it, since the node key and label built from it must name the
    // stored row.
    const QString code = Text1->text().trimmed();
    const QString text = code + QLatin1Char(' ') + Text2->text().trimmed();
    Text1->setEnabled(false);
    if (isNew) {
        Command7->setText(kNewCategory);
        TreeView1->addNode(QString(), QStringLiteral("P ") + code, text);
    } else if (auto* n = TreeView1->node(QStringLiteral("P ") + code)) {
        n->setText(0, text);
    }
    // The save has just changed the row. With the old stamp the clerk's next save would be taken
    // for a clash with another user's change.
    categoryStamp_ = stampCategory(Db::shared(), code);
}

// A category node gives its own code, a team node that of its parent: with "C 12" under "P A01"
// selected the result is "A01". Nothing selected gives an empty string, which 保存组 refuses.
QString frm班组设置::selectedCategoryCode() const
{
    const QString key = TreeView1->selectedKey();
    if (key.startsWith(QLatin1Char('P')))
        return keyRest(key);
    if (key.startsWith(QLatin1Char('C')))
        return keyRest(TreeView1->parentKey(key));
    return {};
}

// The category comes from the tree selection at the moment of saving, not from a field of the
// panel. Form errors are shown before a missing category or a missing loaded team.
void frm班组设置::保存组()
{
    const bool isNew = Command1->text() == kCancelNew;
    TeamForm f;
    f.category = selectedCategoryCode();
    f.code = Text4->text();
    f.name = Text5->text();
    f.hours = Text6->text();
    f.headcount = Text7->text();
    // Stops at the first checked option. With none checked the index stays -1 and checkTeamForm
    // asks for a colour.
    for (int i = 0; i < 9 && f.colourIndex < 0; ++i)
        if (Option1[i]->isChecked())
            f.colourIndex = i;
    f.start = DTPicker1->date();
    f.notes = Text8->toPlainText();
    if (const SaveOutcome c = checkTeamForm(f); !c.ok())
        return refuse(c.refusal, c.focus);
    if (f.category.isEmpty() || (!isNew && !loadedTeam_))
        return refuse(QStringLiteral("请选择班组类别！"));
    const SaveOutcome r = saveTeam(Db::shared(), f, isNew ? std::nullopt : loadedTeam_, teamStamp_);
    if (!r.ok()) {
        // SaveOutcome has no mark for a duplicate code, so it is told by its opening words. They
        // must stay the same as in saveTeam, or the message goes through refuse() like the others.
        if (r.refusal.startsWith(QStringLiteral("已经有一个编号为")))
            return Messages::plain(r.refusal, QString());
        return refuse(r.refusal, r.focus);
    }
    const QString text = Text4->text().trimmed() + QLatin1Char(' ') + Text5->text().trimmed();
    if (isNew) {
        Command1->setText(kNewTeam);
        // The ID exists only after the insert, so the node can be keyed only now. The team then
        // becomes the loaded one: its code is locked, and the next save rewrites it.
        TreeView1->addNode(QStringLiteral("P ") + f.category, QStringLiteral("C %1").arg(r.id), text);
        Text4->setText(Text4->text().trimmed());
        Text4->setReadOnly(true);
    } else if (auto* n = TreeView1->node(QStringLiteral("C %1").arg(r.id))) {
        n->setText(0, text);
    }
    loadedTeam_ = r.id;
    teamStamp_ = stampTeam(Db::shared(), r.id);
}

// Does nothing while a new team is being entered, because the selected node is then not the team
// in the editor.
void frm班组设置::Command3_Click()
{
    const QString key = TreeView1->selectedKey();
    if (Command1->text() == kCancelNew || !key.startsWith(QLatin1Char('C')) || keyRest(key).isEmpty())
        return;
    if (!Messages::ask(QStringLiteral("确定要终止所选的班组吗，班组终止后对应的班组成员也相应终止？"),
                       QStringLiteral("提醒")))
        return;
    // Today becomes the first day off. The node goes at once, as the tree lists only teams without
    // an end.
    endTeam(Db::shared(), keyRest(key).toInt(), QDate::currentDate());
    TreeView1->removeNode(key);
    clearTeamEditors();
    loadedTeam_.reset();
    teamStamp_ = {};
}

void frm班组设置::Command8_Click()
{
    const QString key = TreeView1->selectedKey();
    if (Command1->text() == kCancelNew || key.isEmpty() || keyRest(key).isEmpty())
        return;
    if (key.startsWith(QLatin1Char('P'))) {
        const QString code = keyRest(key);
        // Asked before the confirmation so that the clerk is not asked about a delete that must
        // fail. deleteCategory asks again in its transaction, which is why its result is checked
        // too.
        if (categoryHadMembers(Db::shared(), code))
            return Messages::plain(kTeamHasMembers, QString());
        if (!Messages::ask(
                QStringLiteral("确定要删除选中的班组类别吗？\r\n班组类别删除的同时班组也一起删除。"),
                QStringLiteral("提醒")))
            return;
        if (const QString r = deleteCategory(Db::shared(), code); !r.isEmpty())
            return Messages::plain(r, QString());
        TreeView1->removeNode(key);
        Text1->clear();
        Text2->clear();
        Text3->clear();
        Text9->clear();
        categoryStamp_ = {};
    } else {
        const int id = keyRest(key).toInt();
        if (teamHadMembers(Db::shared(), id))
            return Messages::plain(kTeamHasMembers, QString());
        if (!Messages::ask(QStringLiteral("确定要删除选中的班组吗？"), QStringLiteral("提醒")))
            return;
        if (const QString r = deleteTeam(Db::shared(), id); !r.isEmpty())
            return Messages::plain(r, QString());
        TreeView1->removeNode(key);
        clearTeamEditors();
        // The deleted ID and its stamp must go, or the next save would try to rewrite a row that
        // no longer exists. With no loaded team, 保存组 refuses to save outside new-team mode.
        loadedTeam_.reset();
        teamStamp_ = {};
    }
}

} // namespace q::scheduling
