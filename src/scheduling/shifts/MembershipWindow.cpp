/*
 * Lets a clerk pick a department and a team, then move employees between the list of candidates on
 * the left and the grid of team members on the right. Choosing a department fills the team tree
 * and the candidate list; choosing a team sets teamId_ and loads the grid, which the add, remove
 * and leader buttons then work on. The single date box supplies the start date when adding and the
 * end date when removing. The database work is done by MembershipRules, and the window updates its
 * lists only after those calls return.
 */
#include "scheduling/shifts/MembershipWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/shifts/TeamRules.h"
#include "scheduling/shifts/WindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace q::scheduling {

namespace {

// The order must match the header string given to the grid in the constructor and the texts
// refreshMembers writes. cId holds the membership ID that the remove and leader buttons send to
// the database.
enum Col { cNo, cTeam, cStaff, cName, cMark, cPost, cLeader, cStart, cEnd, cId };
const QString kTick = QStringLiteral("√");
// The post code is stored beside the entry's text because that text shows only the post name.
const int kPostRole = Qt::UserRole + 1;

} // namespace

frm班组人员设置::frm班组人员设置(QWidget* parent)
    : MdiChild(ids::frm班组人员设置, parent), departments_(new organisation::DepartmentTreeList)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("班组人员设置"));
    resizeTwips(this, 12600, 7800);

    Text1 = textBox(this, "Text1", 720, 150, 3000);
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("部门"), Text1, 120);
    Command7 = button(this, "Command7", QStringLiteral("▼"), 3750, 150, 360, 300);
    Text2 = textBox(this, "Text2", 4920, 150, 2600);
    Text2->setReadOnly(true);
    captioned(this, QStringLiteral("班组"), Text2, 4320);
    Command6 = button(this, "Command6", QStringLiteral("▼"), 7550, 150, 360, 300);
    DTPicker1 = dateBox(this, "DTPicker1", 8700, 150, 1700);
    captioned(this, QStringLiteral("日期"), DTPicker1, 8160);
    Command2 = button(this, "Command2", QStringLiteral("刷新班组成员"), 10620, 120, 1500);

    List1 = placed<QListWidget>(this, "List1", 120, 660, 3900, 6300);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Command1 = button(this, "Command1", QStringLiteral(">>"), 4140, 2800, 600);
    Command3 = button(this, "Command3", QStringLiteral("<<"), 4140, 3400, 600);
    // The header string ends with a separator, which makes an untitled tenth column for cId.
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 4860, 660, 7620, 6300,
             QStringLiteral("^序|<班组名称       |<工号    |<姓名    |<选择|<岗位                    |<班长|"
                            "<起始日期      |<终止日期      |"));
    Command4 = button(this, "Command4", QStringLiteral("设为/撤销班长"), 8700, 7140, 1500);
    Check1 = checkBox(this, "Check1", QStringLiteral("不显示历史记录"), 4860, 7180);
    Command5 = button(this, "Command5", QStringLiteral("关闭"), 10920, 7140, 1200);

    TreeView1 = tree(this, "TreeView1", 720, 480, 3390, 4200);
    TreeView2 = tree(this, "TreeView2", 4920, 480, 2990, 4200);
    // Both trees act as drop-downs: they lie over the other controls and stay hidden until their
    // arrow button shows them.
    for (KeyedTree* t : {TreeView1, TreeView2}) {
        overlay(t);
        t->hide();
    }
    // Adding and removing stay disabled until refreshMembers has loaded a team.
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    Check1->setChecked(true);

    on(Command7, &QPushButton::clicked, this, [this] {
        TreeView1->setVisible(!TreeView1->isVisible());
        TreeView1->raise();
    });
    on(Command6, &QPushButton::clicked, this, [this] {
        TreeView2->setVisible(!TreeView2->isVisible());
        TreeView2->raise();
    });
    on(TreeView1, &QTreeWidget::itemDoubleClicked, this, &frm班组人员设置::TreeView1_DblClick);
    on(TreeView2, &QTreeWidget::itemDoubleClicked, this, &frm班组人员设置::TreeView2_DblClick);
    on(Command2, &QPushButton::clicked, this, &frm班组人员设置::refreshMembers);
    // clicked fires on the user's action and not on setChecked, so ticking the box in code does
    // not start a refresh.
    on(Check1, &QCheckBox::clicked, this, &frm班组人员设置::refreshMembers);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm班组人员设置::MSFlexGrid1_Click);
    on(Command1, &QPushButton::clicked, this, &frm班组人员设置::Command1_Click);
    on(Command3, &QPushButton::clicked, this, &frm班组人员设置::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm班组人员设置::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, [this] { unload(); });
    setFailureTitle(this, schedulingTitle());
}

frm班组人员设置::~frm班组人员设置()
{
    // The constructor allocates this list with new and the window is its owner, so it is freed
    // here.
    delete departments_;
}

// Returns void so that handlers can show a message and leave in one statement, as in "return
// say(...)".
void frm班组人员设置::say(const QString& text)
{
    Messages::info(text, schedulingTitle());
}

void frm班组人员设置::onLoad()
{
    openInsideWorkArea(this); // a window the clerk moved later stays where he put it
    DTPicker1->setDate(QDate::currentDate());
    MSFlexGrid1->setRows(1);
    // The column stays in the grid at zero width, so its IDs can be read but are not seen.
    MSFlexGrid1->setColWidth(cId, 0);
    guard(this, [&] {
        // With the special right the clerk picks a department from the tree and starts with none
        // chosen. Without it the window is fixed to the operator's own department and the arrow
        // button is disabled.
        hasRight_ = shell::HasSpecialRight(QStringLiteral("班组人员设置"), shell::SpecialRightScope::PostOnly);
        if (hasRight_) {
            Command7->setEnabled(true);
            organisation::LoadDepartmentTree(*TreeView1, *departments_);
            if (TreeView1->topLevelItemCount() > 0)
                TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
            Text1->clear();
        } else {
            // The text has the form code, space, name, because later steps take the department
            // code back out of it with codeOf.
            Text1->setText(login().OperatorDeptCode + QLatin1Char(' ') + login().OperatorDeptName);
            // Not connected to any signal, so it has to be called by hand whenever the department
            // text is set.
            Text1_Change();
            员工列表();
            Command7->setEnabled(false);
        }
    });
}

void frm班组人员设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    const int top = h - pxToTwips(Command5->height()) - 120;
    // Below this height the lists would shrink to almost nothing or get a negative height. At the
    // limit of 1500 twips, lists starting at 660 still get about 750.
    if (top < 1500)
        return;
    placeTwips(Command5, w - 360 - pxToTwips(Command5->width()), top, pxToTwips(Command5->width()),
               pxToTwips(Command5->height()));
    // Placed relative to the close button, which therefore has to be moved first.
    placeTwips(Command4, pxToTwips(Command5->x()) - 120 - pxToTwips(Command4->width()), top,
               pxToTwips(Command4->width()), pxToTwips(Command4->height()));
    const int listHeight = top - 90 - pxToTwips(List1->y());
    placeTwips(List1, pxToTwips(List1->x()), pxToTwips(List1->y()), pxToTwips(List1->width()), listHeight);
    // The grid takes all the width that is left, while the candidate list keeps its own.
    placeTwips(MSFlexGrid1, pxToTwips(MSFlexGrid1->x()), pxToTwips(MSFlexGrid1->y()),
               w - pxToTwips(MSFlexGrid1->x()) - 60, listHeight);
    Check1->move(Check1->x(), Command4->y() + (Command4->height() - Check1->height()) / 2);
}

// Rebuilds the team tree for the department now in Text1. Category nodes get keys such as "P 01"
// and team nodes keys such as "C 12", where 12 is the team's ID; TreeView2_DblClick depends on
// this form. An empty department leaves the tree as it is.
void frm班组人员设置::Text1_Change()
{
    if (Text1->text().trimmed().isEmpty())
        return;
    TreeView2->clearNodes();
    for (const CategoryNode& c : teamTree(Db::shared(), codeOf(Text1->text()), true)) {
        TreeView2->addNode(QString(), QStringLiteral("P ") + c.code, c.code + QLatin1Char(' ') + c.name);
        for (const TeamNode& t : c.teams)
            TreeView2->addNode(QStringLiteral("P ") + c.code, QStringLiteral("C %1").arg(t.id),
                               t.code + QLatin1Char(' ') + t.name);
    }
    if (TreeView2->topLevelItemCount() > 0)
        TreeView2->topLevelItem(0)->setExpanded(true);
}

void frm班组人员设置::TreeView1_DblClick()
{
    const QString key = TreeView1->selectedKey();
    if (key.isEmpty())
        return;
    Text1->setText(TreeView1->node(key)->text(0));
    Text1_Change();
    // Has to be read before Text2 is cleared on the next line.
    const bool hadTeam = !Text2->text().isEmpty();
    Text2->clear();
    // A team belongs to the department chosen before, so the ID is reset together with its text;
    // the handlers test both before they act.
    teamId_ = 0;
    if (hadTeam)
        refreshMembers();
    员工列表();
    TreeView1->hide();
}

void frm班组人员设置::TreeView2_DblClick()
{
    const QString key = TreeView2->selectedKey();
    // Only team nodes are accepted; a double click on a category, whose key starts with "P",
    // chooses nothing.
    if (!key.startsWith(QLatin1Char('C')))
        return;
    // Skips the letter and the space, so "C 12" gives 12.
    teamId_ = key.mid(2).toInt();
    Text2->setText(TreeView2->node(key)->text(0));
    refreshMembers();
    TreeView2->hide();
}

void frm班组人员设置::addListEntry(const PostHolding& h)
{
    // Passing List1 as the parent adds the item to the list, which then owns it.
    auto* item = new QListWidgetItem(h.listText(), List1);
    item->setData(kPostRole, h.postCode);
}

// Fills the candidate list and also keeps all post holders of the department in holders_, from
// which Command3_Click rebuilds the entry of a person taken out of a team. The candidates are read
// before the list is cleared, so a database error there leaves the old entries standing.
void frm班组人员设置::员工列表()
{
    const QString department = codeOf(Text1->text());
    const auto candidates = membershipCandidates(Db::shared(), department);
    List1->clear();
    holders_.clear();
    for (const PostHolding& h : candidates)
        addListEntry(h);
    holders_ = departmentPostHolders(Db::shared(), department);
}

// Reloads the grid for the current team, with ended memberships included when the box is unticked.
// Ticks set by the clerk are lost, since the mark column is written empty. The members are read
// before the grid is touched, so a failed query leaves the old rows in place.
void frm班组人员设置::refreshMembers()
{
    if (Text1->text().trimmed().isEmpty())
        return say(QStringLiteral("请选择部门！"));
    if (Text2->text().isEmpty() || teamId_ == 0)
        return say(QStringLiteral("请选择班组！"));
    const auto members = teamMembers(Db::shared(), teamId_, Check1->isChecked());
    const QString teamName = nameOf(Text2->text());
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    // Serves as both the grid row and the number shown in the first column; row 0 is the header.
    int r = 0;
    for (const scheduling::MemberRow& m : members) {
        ++r;
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRowTexts(r, {QString::number(r), teamName, m.staffNo, m.name, QString(),
                                     m.postCode + QLatin1Char(' ') + m.postName,
                                     m.leader ? QStringLiteral("是") : QString(), isoDate(m.start),
                                     isoDate(m.end), QString::number(m.id)});
        // A leader's row is coloured from the team name to the end date, leaving out the number
        // column.
        if (m.leader)
            for (int c = cTeam; c <= cEnd; ++c) {
                MSFlexGrid1->setCellForeColor(r, c, storedColour(0xFF0000));
                MSFlexGrid1->setCellBackColor(r, c, storedColour(0xFFFF));
            }
    }
    const QFontMetrics fm(font());
    for (int row = 1; row <= r; ++row)
        widenColumnsToRow(MSFlexGrid1, row, cTeam, cEnd, fm);
    MSFlexGrid1->setRedraw(true);
    // Removing needs at least one row, whereas adding must also be possible for a team that has no
    // members yet.
    Command3->setEnabled(r > 0);
    Command1->setEnabled(true);
}

void frm班组人员设置::MSFlexGrid1_Click()
{
    // A click in the mark column sets or clears the tick, but only on a row without an end date,
    // since an ended membership cannot be ended again.
    const int r = MSFlexGrid1->row();
    if (r >= 1 && r < MSFlexGrid1->rows() && MSFlexGrid1->col() == cMark &&
        MSFlexGrid1->textMatrix(r, cEnd).isEmpty())
        MSFlexGrid1->setTextMatrix(r, cMark, MSFlexGrid1->textMatrix(r, cMark).isEmpty() ? kTick : QString());
    if (r >= 1) {
        // Stretches the selection over the whole row. This has to come after the test of col()
        // above, because it moves the current column to 0.
        MSFlexGrid1->setCol(0);
        MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    }
}

void frm班组人员设置::Command1_Click()
{
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    if (chosen.isEmpty())
        return say(QStringLiteral("请选择员工"));
    // Checked again although the button starts disabled: once enabled it stays so, and choosing
    // another department clears the team.
    if (teamId_ == 0 || Text2->text().isEmpty())
        return say(QStringLiteral("请选择班组！"));
    const QDate start = DTPicker1->date();
    if (!Messages::ask(QStringLiteral("确定要将所选的员工加入到对应的班组中，\r\n开始日期为 [") +
                           isoDate(start) + QStringLiteral("] 吗？"),
                       QStringLiteral("提醒")))
        return;
    std::vector<NewMember> members;
    // Walks the list by index so that the members are passed in the order shown. The staff number
    // comes from the entry's text, the post code from the data stored with it.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            members.push_back({codeOf(List1->item(i)->text()), List1->item(i)->data(kPostRole).toString()});
    // On a refusal the window returns here, leaving the selection and the grid as they were.
    if (const QString refusal = addMembers(Db::shared(), teamId_, members, start).refusal; !refusal.isEmpty())
        return say(refusal);
    // Runs from the bottom because taking an item out shifts the ones below it. takeItem hands
    // over ownership, so the item must be deleted here.
    for (int i = List1->count() - 1; i >= 0; --i)
        if (List1->item(i)->isSelected())
            delete List1->takeItem(i);
    refreshMembers();
}

void frm班组人员设置::Command3_Click()
{
    if (MSFlexGrid1->rows() <= 1)
        return;
    if (teamId_ == 0 || Text2->text().isEmpty())
        return say(QStringLiteral("请选择班组！"));
    const QDate end = DTPicker1->date();
    if (!Messages::ask(QStringLiteral("确定要将所选的员工移出当前班组，\r\n终止日期为 [") + isoDate(end) +
                           QStringLiteral("] 吗？"),
                       QStringLiteral("提醒")))
        return;
    // The IDs go to the database, while the row numbers are kept to update the same lines of the
    // grid afterwards.
    std::vector<int> ids;
    std::vector<int> rows;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (!MSFlexGrid1->textMatrix(r, cMark).isEmpty() && MSFlexGrid1->textMatrix(r, cEnd).isEmpty()) {
            ids.push_back(MSFlexGrid1->textMatrix(r, cId).toInt());
            rows.push_back(r);
        }
    // Nothing was ticked, so there is nothing to end.
    if (ids.empty())
        return;
    const std::vector<QString> removed = removeMembers(Db::shared(), teamId_, ids, end);
    for (const QString& staff : removed)
        for (const PostHolding& h : holders_)
            if (h.staffNo == staff) {
                addListEntry(h);
                // A person with several posts is in holders_ more than once; stopping at the first
                // match gives one entry per ended membership.
                break;
            }
    // Works from the last row up, because removing a row moves the later ones. With rows 2 and 5
    // ticked, removing 2 first would make the old row 5 row 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        MSFlexGrid1->setTextMatrix(*it, cMark, QString());
        // When only current members are shown the row disappears; with the history shown it stays
        // and receives its end date, which also stops it from being ticked again.
        if (Check1->isChecked())
            MSFlexGrid1->removeItem(*it);
        else
            MSFlexGrid1->setTextMatrix(*it, cEnd, isoDate(end));
    }
}

void frm班组人员设置::Command4_Click()
{
    const int r = MSFlexGrid1->row();
    // Leaves out the header row and ended memberships, which toggleLeader would not change either.
    if (r < 1 || r >= MSFlexGrid1->rows() || !MSFlexGrid1->textMatrix(r, cEnd).isEmpty())
        return;
    // The cell is changed only after the database reports a changed row, so a membership ended
    // elsewhere in the meantime keeps its text here.
    if (toggleLeader(Db::shared(), MSFlexGrid1->textMatrix(r, cId).toInt()))
        MSFlexGrid1->setTextMatrix(
            r, cLeader, MSFlexGrid1->textMatrix(r, cLeader).isEmpty() ? QStringLiteral("是") : QString());
}

} // namespace q::scheduling
