/*
 * Runs the window in which an operator picks employees, gives them a common shift rule and turns
 * that rule into a stored roster for a period and the one after it. A department chosen in the
 * tree sets the team category, whose open slots fill slots_; that list feeds the shift grid, the
 * tooltips and the times written on saving. Codes flow from the shift grid into the rule grid,
 * from there into the current period's grid, and from both of these into the next period's grid.
 * The grids are the working store: nothing reaches the database until a save button is pressed,
 * and one row of codes then goes to each employee in List2. onLoad has to run before the handlers,
 * because it sizes the grids and sets the scope of the operator.
 */
#include "scheduling/rulerosters/RuleRosterWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/calendar/RosterDays.h"
#include "scheduling/rulerosters/RuleEngine.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

namespace q::scheduling {

namespace {

const QString kRemind = QStringLiteral("提醒");
const QString kRemindBang = QStringLiteral("提醒！");
const QString kNoRule = QStringLiteral("班次排班规则不正确或尚未设置，请确认！");
const QString kRuleNotMatched = QStringLiteral("未匹配到上月设置的规则，请核对数据！");
const QString kMissingRules = QStringLiteral("选中的员工中存在未设置班次规则，请先保存设置班次规则！");
const QString kRuleNote =
    QStringLiteral("注意：选中的员工必须具有相同的班次规则，否则以当前显示的班次规则进行排班。"
                   "序号中的1指的是排班的第一天，并非是每月1日。");
const QString kSaveQuestion =
    QStringLiteral("确定要保存当前的排班内容吗？如果确定保存，则列表中的员工已设置的排班将会被覆盖。");
const QString kEndSlotQuestion = QStringLiteral("确定要终止该时间段的班次吗？");
// One width for the rule grid and both period grids, so that their day columns look alike.
constexpr int kDayWidth = 580;

// Blue text that works as a button.
QPushButton* linkButton(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    QPushButton* b = kit::button(parent, name, caption, left, top, 500, 270);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("color: blue; border: none;"));
    return b;
}

// "05 早班      [08:00-17:00]": the name padded with blanks to eight characters.
QString choiceText(const ShiftSlot& s)
{
    // leftJustified pads but doesn't cut: a name of two characters gets six blanks, while one
    // longer than eight pushes the bracket to the right.
    return s.code + QLatin1Char(' ') + s.name.leftJustified(8, QLatin1Char(' ')) + QLatin1Char('[') + s.on +
           QLatin1Char('-') + s.off + QLatin1Char(']');
}

// A roster grid of the window: "序" over two heading rows and the code row beneath.
FlexGrid* dayGrid(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    FlexGrid* g = kit::grid(parent, name, left, top, width, height, QStringLiteral("<序|"));
    // Rows 0 and 1 are headings and row 2 holds the codes. The handlers address row 2 by number,
    // so a change to the row layout must be carried through to them.
    g->setRows(3);
    g->setFixedRows(2);
    g->setFixedCols(1);
    g->setColWidth(0, 400);
    g->setRowHeight(2, 330);
    return g;
}

} // namespace

// The build order matters at one point: buildRosterFrames attaches the tooltip tracking to
// MSFlexGrid2 as well, so buildRuleFrame has to have created that grid before.
frm按人员排班设置::frm按人员排班设置(QWidget* parent) : MdiChild(ids::frm按人员排班设置, parent)
{
    setWindowTitle(QStringLiteral("按人员排班设置"));
    setOpensMaximised(true);
    resizeTwips(this, 16200, 10500);
    buildChoiceFrame();
    buildShiftFrame();
    buildRuleFrame();
    buildRosterFrames();
    kit::operatorStatusBar(this);
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
}

void frm按人员排班设置::buildChoiceFrame()
{
    using namespace kit;
    Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门及员工选择"), 30, 30, 7995, 5505);
    Text1 = textBox(Frame1, "Text1", 90, 240, 7400);
    Text1->setReadOnly(true);
    Command1 = button(Frame1, "Command1", QStringLiteral("…"), 7530, 270, 375, 285);
    label(Frame1, QStringLiteral("岗位类别"), 60, 590);
    Check1 = checkBox(Frame1, "Check1", QStringLiteral("全选"), 2690, 570);
    List7 = placed<QListWidget>(Frame1, "List7", 90, 900, 3375, 4470);
    List7->setSelectionMode(QAbstractItemView::MultiSelection);
    label(Frame1, QStringLiteral("员工列表"), 3510, 590, 0, "Label3");
    Label7 = linkButton(Frame1, "Label7", QStringLiteral("加载"), 4900, 590);
    List1 = placed<QListWidget>(Frame1, "List1", 3510, 900, 1880, 4380);
    Command2 = button(Frame1, "Command2", QStringLiteral(">"), 5420, 2250, 500, 375);
    Command3 = button(Frame1, "Command3", QStringLiteral(">>"), 5420, 2730, 500, 375);
    Command4 = button(Frame1, "Command4", QStringLiteral("<"), 5420, 3240, 500, 375);
    Command5 = button(Frame1, "Command5", QStringLiteral("<<"), 5420, 3750, 500, 375);
    label(Frame1, QStringLiteral("已选中"), 5960, 590);
    Label6 = linkButton(Frame1, "Label6", QStringLiteral("清除"), 7400, 590);
    List2 = placed<QListWidget>(Frame1, "List2", 5960, 900, 1945, 4380);
    // The department tree lies over the lists of the same frame and stays hidden until
    // Command1_Click drops it down.
    TreeView1 = tree(Frame1, "TreeView1", 90, 590, 7845, 4800);
    overlay(TreeView1);
    TreeView1->hide();

    on(Command1, &QPushButton::clicked, this, &frm按人员排班设置::Command1_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm按人员排班设置::TreeView1_NodeClick);
    on(Check1, &QCheckBox::clicked, this, &frm按人员排班设置::Check1_Click);
    on(Label7, &QPushButton::clicked, this, &frm按人员排班设置::Label7_Click);
    // Deletes the chosen entries instead of handing them back to List1, and leaves the codes in
    // the grids as they are.
    on(Label6, &QPushButton::clicked, this, [this] { List2->clear(); });
    on(Command2, &QPushButton::clicked, this, [this] {
        if (List1->currentItem() && List1->currentItem()->isSelected())
            moveEntries(List1, List2, false);
    });
    on(List1, &QListWidget::itemDoubleClicked, this, [this] { moveEntries(List1, List2, false); });
    on(Command3, &QPushButton::clicked, this, [this] { moveEntries(List1, List2, true); });
    on(Command4, &QPushButton::clicked, this, [this] {
        if (List2->currentItem() && List2->currentItem()->isSelected())
            moveEntries(List2, List1, false);
        // Stands outside the test above, so the code rows are emptied even when no entry was
        // selected to move.
        blankCodeRows();
    });
    on(Command5, &QPushButton::clicked, this, [this] {
        moveEntries(List2, List1, true);
        blankCodeRows();
    });
    on(List2, &QListWidget::itemClicked, this, &frm按人员排班设置::List2_Click);
    // The first click of a double click already reaches List2_Click, which loads the employee's
    // rule and roster; blanking after the move removes those codes again.
    on(List2, &QListWidget::itemDoubleClicked, this, [this] {
        moveEntries(List2, List1, false);
        blankCodeRows();
    });
}

void frm按人员排班设置::buildShiftFrame()
{
    using namespace kit;
    Frame3 = kit::frame(this, "Frame3", QStringLiteral("班次信息"), 8100, 60, 8955, 5505);
    Text5 = textBox(Frame3, "Text5", 1000, 270, 2400);
    Text5->setReadOnly(true);
    captioned(Frame3, QStringLiteral("班组类型"), Text5, 120);
    DTPicker1 = dateBox(Frame3, "DTPicker1", 4200, 270, 1300, QStringLiteral("yyyy/MM"));
    captioned(Frame3, QStringLiteral("年月："), DTPicker1, 3600);
    Command7 = button(Frame3, "Command7", QStringLiteral("班次终止"), 6440, 230, 1095, 375);
    Command12 = button(Frame3, "Command12", QStringLiteral("班次设置"), 7640, 230, 1095, 375);
    MSFlexGrid3 = grid(
        Frame3, "MSFlexGrid3", 100, 700, 8755, 4700,
        QStringLiteral(
            "^序|^班组类型|^班次代号|^班次名称|^上班时间|^下班时间|^间隔天数|^组数|^起始日期|^终止日期|"));
    MSFlexGrid3->setFixedCols(2);
    MSFlexGrid3->setDefaultRowHeight(330);
    // The heading text ends in a bar, which gives an eleventh column, number 10, without a
    // caption; width 0 hides it. Column 2 holds the shift code that the click handlers read.
    MSFlexGrid3->setColWidth(10, 0);
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setSelectionModeFlex(FlexSelection::ByRow);

    Picture1 = overPanel(Frame3, "Picture1", QString(), 4600, 650, 4200, 4000, true);
    label(Picture1, QStringLiteral("班次选择"), 120, 90, 0, "Label5");
    TreeView2 = placed<QListWidget>(Picture1, "TreeView2", 120, 420, 3960, 3000);
    Command9 = button(Picture1, "Command9", QStringLiteral("添加"), 1700, 3520, 1095, 375);
    Command6 = button(Picture1, "Command6", QStringLiteral("关闭"), 2900, 3520, 1095, 375);

    on(DTPicker1, &QDateEdit::dateChanged, this, &frm按人员排班设置::DTPicker1_Change);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm按人员排班设置::MSFlexGrid3_Click);
    on(Command12, &QPushButton::clicked, this, &frm按人员排班设置::Command12_Click);
    on(Command6, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Command9, &QPushButton::clicked, this, &frm按人员排班设置::Command9_Click);
    on(Command7, &QPushButton::clicked, this, &frm按人员排班设置::Command7_Click);
}

void frm按人员排班设置::buildRuleFrame()
{
    using namespace kit;
    Frame4 = kit::frame(this, "Frame4", QStringLiteral("设置班次规则"), 30, 6060, 16035, 1695);
    Label8 = redLabel(Frame4, kRuleNote, 180, 240, 0, "Label8");
    Label8->setStyleSheet(QStringLiteral("color: #c00000"));
    Command14 = button(Frame4, "Command14", QStringLiteral("保存班次规则"), 14010, 150, 1395, 345);
    MSFlexGrid2 = grid(Frame4, "MSFlexGrid2", 60, 570, 15255, 1035, QStringLiteral("序"));
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm按人员排班设置::MSFlexGrid2_Click);
    // Emptying a position in the middle of a rule leaves a gap, which checkShiftRule refuses at
    // the next save.
    on(MSFlexGrid2, &FlexGrid::cellDoubleClicked, this, [this](int row, int col) {
        if (row >= 1 && col >= 1)
            MSFlexGrid2->setTextMatrix(row, col, QString());
    });
    on(Command14, &QPushButton::clicked, this, &frm按人员排班设置::Command14_Click);
}

void frm按人员排班设置::buildRosterFrames()
{
    using namespace kit;
    Frame2 = kit::frame(this, "Frame2", QStringLiteral("排班"), 30, 7830, 16005, 2295);
    Label9 = label(Frame2, QStringLiteral("排班时间段："), 120, 300, 0, "Label9");
    Command8 = button(Frame2, "Command8", QStringLiteral("批量生成本月"), 11600, 220, 1500, 375);
    Command11 = button(Frame2, "Command11", QStringLiteral("保存"), 13160, 220, 1095, 375);
    Command15 = button(Frame2, "Command15", QStringLiteral("结转下月"), 14300, 220, 1200, 375);
    MSFlexGrid1 = dayGrid(Frame2, "MSFlexGrid1", 60, 680, 15800, 1500);

    // The next period's frame shares the place of Frame2; the position given here is provisional,
    // as Command15_Click copies Frame2's geometry each time it shows the frame.
    Frame5 = kit::frame(this, "Frame5", QStringLiteral("下月排班"), 1410, 8490, 10995, 2295);
    overlay(Frame5);
    Frame5->setAutoFillBackground(true); // it hides the period frame it lies over
    Frame5->hide();
    Label10 = label(Frame5, QStringLiteral("排班时间段："), 120, 300, 0, "Label10");
    Command10 = button(Frame5, "Command10", QStringLiteral("结转生成"), 7000, 220, 1200, 375);
    Command16 = button(Frame5, "Command16", QStringLiteral("保存"), 8300, 220, 1095, 375);
    Command17 = button(Frame5, "Command17", QStringLiteral("关闭"), 9500, 220, 1095, 375);
    MSFlexGrid4 = dayGrid(Frame5, "MSFlexGrid4", 60, 680, 10800, 1500);

    // The lambda captures g by value: the loop variable is gone by the time the mouse moves, and
    // ShowShiftTooltip needs to know which grid it was called for.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid4, MSFlexGrid2})
        trackGridMouse(g, [this, g](int row, int col) { ShowShiftTooltip(g, row, col); });
    on(Command8, &QPushButton::clicked, this, &frm按人员排班设置::Command8_Click);
    on(Command11, &QPushButton::clicked, this, [this] {
        saveRoster(MSFlexGrid1, periodFirstDay(rosterMonth()), kSaveQuestion,
                   QStringLiteral("排班设置成功！"));
    });
    on(Command15, &QPushButton::clicked, this, &frm按人员排班设置::Command15_Click);
    on(Command17, &QPushButton::clicked, this, [this] { Frame5->hide(); });
    on(Command10, &QPushButton::clicked, this, &frm按人员排班设置::Command10_Click);
    // Label10 is read at the moment of the click, so the question names the period that the grid
    // shows then, not the one at start-up.
    on(Command16, &QPushButton::clicked, this, [this] {
        saveRoster(MSFlexGrid4, nextPeriod(rosterMonth()),
                   QStringLiteral("确定要结转生成当前的排班吗？如果确定保存，则已设置") + Label10->text() +
                       QStringLiteral("的排班将会被覆盖。"),
                   QStringLiteral("结转排班设置成功！"));
    });
}

// ---- start-up and scope

void frm按人员排班设置::onLoad()
{
    showOperatorPanels(this);
    const WaitCursor hourglass;
    // The clerk lookup is handed over as a callback; when it runs, it also sets
    // ClerkAttendanceGroup.
    const bool mayWrite = loadRosterScope(
        *TreeView1, departments_, [this] { return 获取考勤ID(); }, ClerkAttendanceGroup);
    if (!mayWrite) {
        // Neither the right nor a clerk post: his own department, and no saving.
        Text1->setText(login().OperatorDeptName);
        departmentCode_ = login().OperatorDeptCode;
        Command1->hide();
    }
    // Disabling these buttons is only a help to the operator; saveShiftRule and writePeriodRoster
    // check the right themselves.
    for (QPushButton* b : {Command14, Command11, Command16})
        b->setEnabled(mayWrite);
    for (const auto& [code, name] : allPostCategories(Db::shared()))
        List7->addItem(codeAndName(code, name));
    // Slots are loaded here only if a department is already named, as in the branch above.
    // Otherwise the shift grid waits for TreeView1_NodeClick.
    if (!Text1->text().isEmpty()) {
        if (const auto c = departmentTeamCategory(Db::shared(), login().OperatorDeptCode)) {
            categoryCode_ = c->code;
            Text5->setText(c->name);
        }
        LoadShiftSlotList();
    }
    PeriodCutOffDay = 0;
    {
        // Setting the date would fire DTPicker1_Change and build both period grids, which the
        // calls below do anyway. Those calls can't be dropped in favour of the signal, since no
        // signal comes when the date doesn't change.
        const QSignalBlocker quiet(DTPicker1);
        DTPicker1->setDate(QDate::currentDate());
    }
    SetUpPeriodGrid();
    SetUpNextPeriodGrid();
    // Row 1 takes the rule, with positions 1 to 31 in the columns of the same number. The headings
    // count positions in the rule, not days of the month.
    MSFlexGrid2->setRows(2);
    MSFlexGrid2->setCols(32);
    MSFlexGrid2->setColWidth(0, 300);
    for (int c = 1; c <= 31; ++c) {
        MSFlexGrid2->setTextMatrix(0, c, QString::number(c));
        MSFlexGrid2->setColWidth(c, kDayWidth);
        MSFlexGrid2->setColAlignment(c, flexAlignCenterCenter);
        MSFlexGrid2->setFixedAlignment(c, flexAlignCenterCenter);
    }
}

bool frm按人员排班设置::获取考勤ID()
{
    const auto group = clerkGroupOrTell({Command2, Command4, Command5, DTPicker1});
    // The value 0 stands for "no group"; the return value tells the caller whether one was found.
    ClerkAttendanceGroup = group.value_or(0);
    return group.has_value();
}

void frm按人员排班设置::Command1_Click()
{
    // The tree opens directly under Text1 and ends a few pixels above the frame's lower edge. With
    // Text1 ending at pixel 40 in a frame 300 high, it starts at 41, is 252 high and ends at pixel
    // 292.
    const QRect box = Text1->geometry();
    toggleDropDown(TreeView1, QRect(box.left(), box.bottom() + 1, box.width() + Command1->width() + 4,
                                    Frame1->height() - box.bottom() - 8));
}

void frm按人员排班设置::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    TreeView1->hide();
    if (!node)
        return;
    Text1->setText(node->text(0));
    departmentCode_ = organisation::departmentCodeFromKey(key);
    // Both lists hold employees of the department chosen before, so they are emptied before the
    // new department's data is loaded.
    List2->clear();
    List1->clear();
    if (departmentCode_.isEmpty())
        return;
    const auto c = departmentTeamCategory(Db::shared(), departmentCode_);
    // A department without a team category leaves the code empty, and Command9_Click then refuses
    // to add slots.
    categoryCode_ = c ? c->code : QString();
    Text5->setText(c ? c->name : QString());
    LoadShiftSlotList();
}

// Ticking only selects the categories; the employees come when Label7 is pressed. Unticking
// empties the candidates at once but keeps those already moved to List2.
void frm按人员排班设置::Check1_Click()
{
    for (int i = 0; i < List7->count(); ++i)
        List7->item(i)->setSelected(Check1->isChecked());
    if (!Check1->isChecked())
        List1->clear();
}

// Replaces the candidates with those of the selected categories. An employee with two matching
// posts appears twice, as candidateEmployees gives one entry per post and the list doesn't merge
// them.
void frm按人员排班设置::Label7_Click()
{
    QStringList categories;
    for (int i = 0; i < List7->count(); ++i)
        if (List7->item(i)->isSelected())
            categories << codeOf(List7->item(i)->text());
    List1->clear();
    for (const CodeNameRow& e :
         candidateEmployees(Db::shared(), departmentCode_, categories, QDate::currentDate()))
        List1->addItem(codeAndName(e.code, e.name));
}

// takeItem gives up the list's ownership of the entry and addItem passes it to the other list, so
// the same object moves and nothing has to be deleted. Taking row 0 again and again keeps the
// order when everything moves.
void frm按人员排班设置::moveEntries(QListWidget* from, QListWidget* to, bool all)
{
    if (all) {
        while (from->count() > 0)
            to->addItem(from->takeItem(0));
        return;
    }
    QListWidgetItem* item = from->currentItem();
    // A list can have a current item that isn't selected; such an item stays where it is.
    if (!item || !item->isSelected())
        return;
    to->addItem(from->takeItem(from->row(item)));
}

// Clears the codes when someone leaves List2, because the codes shown may be those of the employee
// just removed. The rule grid keeps them in row 1, the period grids in row 2; column 0 is a
// heading and is left alone.
void frm按人员排班设置::blankCodeRows()
{
    for (int c = 1; c < MSFlexGrid2->cols(); ++c)
        MSFlexGrid2->setTextMatrix(1, c, QString());
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid4})
        for (int c = 1; c < g->cols(); ++c)
            g->setTextMatrix(2, c, QString());
}

// The text of an entry is the only place where the staff number is kept. It is written by
// codeAndName in Label7_Click and taken apart again by codeOf, so the two formats must stay in
// step.
QStringList frm按人员排班设置::selectedStaff() const
{
    QStringList out;
    for (int i = 0; i < List2->count(); ++i)
        out << codeOf(List2->item(i)->text());
    return out;
}

QDate frm按人员排班设置::rosterMonth() const
{
    // The picker shows year and month, but its date also has a day, today's at start-up. Callers
    // therefore pass it to the period functions and don't take it for the first day of anything.
    return DTPicker1->date();
}

// ---- period grids

void frm按人员排班设置::DTPicker1_Change()
{
    // Both grids depend on the chosen month, the second one through nextPeriod. The stored codes
    // of the employee aren't read again here; that takes a click in List2.
    SetUpPeriodGrid();
    SetUpNextPeriodGrid();
}

void frm按人员排班设置::SetUpPeriodGrid()
{
    const WaitCursor hourglass;
    MSFlexGrid1->setRows(3);
    MSFlexGrid1->setTextMatrix(2, 0, QString());
    // The grid's column count follows the period's length, and the other methods take the number
    // of days from cols() - 1.
    setUpDayGrid(MSFlexGrid1, rosterMonth(), {QStringLiteral("序")}, kDayWidth, Label9);
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    // Merging joins the two equal "序" headings of column 0 into one cell. The code row's cell in
    // that column was emptied above and stays apart from them.
    MSFlexGrid1->setMergeCol(0, true);
    MSFlexGrid1->setRowHeight(2, 330);
}

void frm按人员排班设置::SetUpNextPeriodGrid()
{
    setUpDayGrid(MSFlexGrid4, nextPeriod(rosterMonth()), {QStringLiteral("序")}, kDayWidth, Label10);
    MSFlexGrid4->setRowHeight(2, 330);
}

void frm按人员排班设置::ShowShiftTooltip(FlexGrid* grid, int row, int col)
{
    // Codes begin in row 1 of the rule grid but in row 2 of the period grids, below their second
    // heading row. Over headings the tooltip is emptied.
    const int firstRow = grid == MSFlexGrid2 ? 1 : 2;
    if (col < 1 || row < firstRow) {
        grid->setToolTip(QString());
        return;
    }
    if (const ShiftSlot* s = findSlot(slots_, grid->textMatrix(row, col)))
        grid->setToolTip(slotTooltip(*s));
}

// ---- shift slots

void frm按人员排班设置::LoadShiftSlotList()
{
    // The rest shift comes first without being read from the database, so it can be chosen even
    // for a category without slots. It becomes row 1 of the grid, and Command7_Click relies on
    // that place.
    slots_ = {restSlot()};
    for (ShiftSlot& s : openCategorySlots(Db::shared(), categoryCode_, QDate::currentDate()))
        slots_.push_back(std::move(s));
    fillSlotGrid(MSFlexGrid3, slots_, Text5->text(), QFontMetrics(font()), false);
    MSFlexGrid3->setColWidth(10, 0);
    // Selects the last row, which is the slot added most recently, or the rest shift when there
    // are no others. A click in the rule grid thus has a shift to write straight away.
    MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
}

// The rest shift isn't a stored slot and can't be ended, so the button goes grey on its row.
// LoadShiftSlotList selects a row without a click, which is why Command7_Click tests the row
// again.
void frm按人员排班设置::MSFlexGrid3_Click()
{
    const int r = MSFlexGrid3->row();
    Command7->setEnabled(r >= 1 && MSFlexGrid3->textMatrix(r, 2) != kRestCode);
}

void frm按人员排班设置::Command12_Click()
{
    // Entry i of TreeView2 belongs to choices_[i]; Command9_Click finds the ticked shifts by this
    // index alone. Sorting or filtering the list would add the wrong shifts.
    choices_ = currentShifts(Db::shared());
    TreeView2->clear();
    for (const ShiftSlot& s : choices_) {
        auto* item = new QListWidgetItem(choiceText(s), TreeView2);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const QRect b = Command12->geometry();
    // Aligns the panel's right edge with that of the button, just below it. QRect::right() is the
    // last pixel inside, hence the added 1.
    Picture1->move(b.right() + 1 - Picture1->width(), b.bottom() + 1 + twipsToPx(5));
    Picture1->show();
    Picture1->raise();
}

void frm按人员排班设置::Command9_Click()
{
    if (categoryCode_.isEmpty()) {
        Messages::exclamation(kNoTeamCategory, kRemind);
        return;
    }
    std::vector<ShiftSlot> ticked;
    for (int i = 0; i < TreeView2->count(); ++i)
        if (TreeView2->item(i)->checkState() == Qt::Checked)
            ticked.push_back(choices_[static_cast<size_t>(i)]);
    // Ticked shifts that already have an open slot are passed over by addCategorySlots, so
    // repeating an addition does no harm. The panel stays open for further choices.
    addCategorySlots(Db::shared(), categoryCode_, ticked, QDate::currentDate());
    LoadShiftSlotList();
}

void frm按人员排班设置::Command7_Click()
{
    const int r = MSFlexGrid3->row();
    // Row 0 is the heading and row 1 the rest shift, so there is something to end only from row 2
    // on.
    if (MSFlexGrid3->rows() <= 2 || r <= 1)
        return;
    if (Messages::show(kEndSlotQuestion, MsgButtons::YesNo, MsgIcon::Information, kRemind) != MsgAnswer::Yes)
        return;
    // The row data carries the slot's ID, and 0 marks a row without a stored slot. The list is
    // reloaded whatever endCategorySlot answers, so a slot that had already been ended elsewhere
    // disappears as well.
    if (const qint64 id = MSFlexGrid3->rowData(r); id != 0) {
        endCategorySlot(Db::shared(), id, QDate::currentDate());
        LoadShiftSlotList();
    }
}

// ---- the rule

void frm按人员排班设置::MSFlexGrid2_Click(int row, int col)
{
    const int r = MSFlexGrid3->row();
    if (row < 1 || col < 1 || MSFlexGrid3->rows() <= 1 || r < 1)
        return;
    // Writes the code of the shift selected in the upper grid into the clicked position; the rest
    // shift is written in the same way as a working one.
    MSFlexGrid2->setTextMatrix(row, col, MSFlexGrid3->textMatrix(r, 2));
}

void frm按人员排班设置::Command14_Click()
{
    const QStringList staff = selectedStaff();
    // Row 1 is read from column 1 on, so the first text in the list is position 1 of the rule. The
    // same rule is saved for everyone in List2.
    const QStringList cells = rowCells(MSFlexGrid2, 1, 1);
    // Tested before the question, so that the operator isn't asked to confirm a rule that would be
    // refused.
    if (const QString refusal = checkShiftRule(staff, cells); !refusal.isEmpty()) {
        Messages::info(refusal, kRemindBang);
        return;
    }
    if (Messages::show(kRuleSaveQuestion, MsgButtons::YesNo, MsgIcon::Information, kRemindBang) !=
        MsgAnswer::Yes)
        return;
    if (const QString refusal = saveShiftRule(Db::shared(), login(), staff, cells, QDate::currentDate());
        !refusal.isEmpty()) {
        Messages::info(refusal, kRemindBang);
        return;
    }
    Messages::info(kRuleSaved, kRemindBang);
}

void frm按人员排班设置::List2_Click()
{
    QListWidgetItem* item = List2->currentItem();
    if (!item)
        return;
    const QString staff = codeOf(item->text());
    // A rule may fill fewer positions than the one shown before, so the old codes have to go
    // first; otherwise their tail would look like part of the new rule.
    for (int c = 1; c < MSFlexGrid2->cols(); ++c)
        MSFlexGrid2->setTextMatrix(1, c, QString());
    for (int c = 1; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setTextMatrix(2, c, QString());
    const QDate today = QDate::currentDate();
    const std::optional<QString> rule = currentShiftRule(Db::shared(), staff, today);
    if (rule) {
        const QStringList elements = splitRule(*rule);
        // Element k goes into column k + 1: a rule of three elements fills columns 1 to 3 and
        // leaves 4 to 31 blank. Elements beyond the last column are dropped.
        for (int k = 0; k < elements.size() && k + 1 < MSFlexGrid2->cols(); ++k)
            MSFlexGrid2->setTextMatrix(1, k + 1, elements[k]);
    }
    const QDate first = periodFirstDay(rosterMonth());
    const auto days = storedDayCodes(Db::shared(), staff, first, periodLastDay(rosterMonth()));
    for (int i = 1; i < MSFlexGrid1->cols() && i - 1 < static_cast<int>(days.size()); ++i) {
        const auto& code = days[static_cast<size_t>(i - 1)];
        // A stored code is shown as it is. A day without a row means rest if the employee has a
        // current rule, since writePeriodRoster stores no row for rest days; without a rule
        // nothing is known about the day and the cell stays blank.
        MSFlexGrid1->setTextMatrix(2, i, code ? *code : (rule ? kRestCode : QString()));
    }
}

// ---- generating, continuing and saving

void frm按人员排班设置::Command8_Click()
{
    if (MSFlexGrid2->textMatrix(1, 1).isEmpty()) {
        Messages::info(kNoRule, Messages::executableName());
        return;
    }
    const QStringList staff = selectedStaff();
    if (staff.isEmpty())
        return;
    // Everyone chosen needs an open stored rule, but the codes laid out below come from the rule
    // grid as it now stands, not from those stored rules.
    if (!allHaveOpenRules(Db::shared(), staff)) {
        Messages::plain(kMissingRules);
        return;
    }
    // Asks for one code per day column, as the loop reads codes[c - 1] for each of them. The
    // result only fills the grid; Command11 stores it.
    const QStringList codes = layRule(ruleElements(rowCells(MSFlexGrid2, 1, 1)), MSFlexGrid1->cols() - 1);
    for (int c = 1; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setTextMatrix(2, c, codes[c - 1]);
}

void frm按人员排班设置::Command15_Click()
{
    // Puts the frame exactly over Frame2 and then places the buttons from right to left, each one
    // measured from the one before, so their order matters. It generates no codes; that is left to
    // Command10_Click.
    Frame5->setGeometry(Frame2->geometry());
    MSFlexGrid4->resize(MSFlexGrid1->width(), MSFlexGrid4->height());
    const int gap = twipsToPx(30);
    Command17->move(MSFlexGrid4->geometry().right() + 1 - Command17->width(), Command17->y());
    Command16->move(Command17->x() - Command16->width() - gap, Command16->y());
    Command10->move(Command16->x() - Command10->width() - gap, Command10->y());
    Frame5->show();
    Frame5->raise();
}

void frm按人员排班设置::Command10_Click()
{
    if (MSFlexGrid2->textMatrix(1, 1).isEmpty()) {
        Messages::info(kNoRule, Messages::executableName());
        return;
    }
    const QStringList rule = ruleElements(rowCells(MSFlexGrid2, 1, 1));
    if (rule.size() > MSFlexGrid1->cols()) {
        Messages::plain(kRuleNotMatched);
        return;
    }
    // The place reached in the rule is worked out from the codes now in the current period's grid,
    // so these have to be filled first, by generating them or by clicking an employee. p.matched
    // carries that place over to continueRule.
    const RulePhase p = ContinueShiftRule(rule, rowCells(MSFlexGrid1, 2), MSFlexGrid1->cols() - 1);
    // Without a match there is no place to go on from, and the next period's grid keeps what it
    // had.
    if (!p.found)
        return;
    const QStringList next = continueRule(rule, p.matched, MSFlexGrid4->cols() - 1);
    for (int c = 1; c < MSFlexGrid4->cols(); ++c)
        MSFlexGrid4->setTextMatrix(2, c, next[c - 1]);
}

// Serves both save buttons, which differ only in grid, period and texts. The one code row of the
// grid is copied into a line for each employee in List2, replacing whatever they had in that
// period.
void frm按人员排班设置::saveRoster(FlexGrid* grid, const QDate& first, const QString& question,
                                   const QString& done)
{
    if (List2->count() == 0)
        return;
    const QDate period = periodFirstDay(first);
    const QStringList codes = rowCells(grid, 2, 1);
    std::vector<RosterLine> lines;
    for (int i = 0; i < List2->count(); ++i)
        lines.push_back({codeOf(List2->item(i)->text()), nameOf(List2->item(i)->text()), codes});
    const QDate last = periodLastDay(period);
    // Comes before the question so that no one confirms a save that a submitted attendance sheet
    // rules out. writePeriodRoster tests it again, because a sheet may be submitted while the
    // question is open.
    if (const QString refusal = lockedRosterRefusal(Db::shared(), lines, period, last); !refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    if (Messages::show(question, MsgButtons::YesNo, MsgIcon::Information, kRemind) != MsgAnswer::Yes)
        return;
    // QString compares null and empty texts as equal, so this finds both kinds of blank day.
    if (codes.contains(QString())) {
        Messages::info(kEmptyDayCode, kRemindBang);
        return;
    }
    // The times come from slots_ as last loaded. A code shown from an older roster whose slot has
    // since ended isn't among them, and the save is refused until that day gets another code.
    const QString refusal =
        writePeriodRoster(Db::shared(), login(), lines, period, last, categoryCode_, slotTimes(slots_));
    if (!refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    Messages::plain(done);
}

// ---- layout

void frm按人员排班设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    const QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    const int barH = bar ? pxToTwips(bar->height()) : 0;
    // What remains for the upper frames after the two lower ones, the status bar and the gaps. At
    // a height of 10500 with a bar of 300 that is 10500 - 2295 - 1695 - 300 - 90 = 6120.
    const int frame1H = h - 2295 - 1695 - barH - 90;
    // In a very low window the upper frames keep their last size. The lower frames are placed from
    // Frame1's real bottom edge, so they don't overlap it even then.
    if (frame1H > 2000) {
        placeTwips(Frame1, 30, 30, 7995, frame1H);
        for (QListWidget* l : {List7, List1, List2})
            l->resize(l->width(), std::max(twipsToPx(frame1H - 900 - 20) - 4, 40));
        placeTwips(Frame3, 30 + 7995 + 10, 30, std::max(w - 7995 - 50, 4000), frame1H);
        MSFlexGrid3->resize(Frame3->width() - twipsToPx(200),
                            Frame3->height() - MSFlexGrid3->y() - twipsToPx(30));
        // The buttons hang on the grid's right edge, so the grid has to be resized before they
        // move.
        Command12->move(MSFlexGrid3->geometry().right() + 1 - Command12->width(), Command12->y());
        Command7->move(Command12->x() - Command7->width() - twipsToPx(20), Command7->y());
    }
    const int frame4Top = pxToTwips(Frame1->geometry().bottom()) + 10;
    placeTwips(Frame4, 30, frame4Top, std::max(w - 10 - 30, 8000), 1695);
    MSFlexGrid2->resize(Frame4->width() - twipsToPx(200), MSFlexGrid2->height());
    Command14->move(MSFlexGrid2->geometry().right() + 1 - Command14->width() - twipsToPx(10), Command14->y());
    placeTwips(Frame2, 30, frame4Top + 1695, std::max(w - 10 - 30, 8000), 2295);
    MSFlexGrid1->resize(Frame2->width() - twipsToPx(200), MSFlexGrid1->height());
    Command15->move(MSFlexGrid1->geometry().right() + 1 - Command15->width() - twipsToPx(10), Command15->y());
    Command11->move(Command15->x() - Command11->width() - twipsToPx(30), Command11->y());
    Command8->move(Command11->x() - Command8->width() - twipsToPx(30), Command8->y());
    // Frame5 copies the geometry of Frame2, which has just changed. The test keeps a resize from
    // opening the frame when it is closed.
    if (Frame5->isVisible())
        Command15_Click();
}

} // namespace q::scheduling
