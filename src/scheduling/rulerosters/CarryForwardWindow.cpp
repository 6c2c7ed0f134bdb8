/*
 * Shows a department's roster for one period and carries it forward into the next by each
 * employee's shift rule. Choosing a department sets the team category and its shift slots, which
 * supply colours, tooltips and the times used in saving. Refresh fills the month grid, whose last,
 * nearly invisible column holds the rule. The carry-forward panel lies over that grid: generating
 * reads the month grid's cells and rules into the second grid, and saving reads the second grid
 * alone. So the order is department, refresh, generate, save, and each step works on what the one
 * before left in a grid.
 */
#include "scheduling/rulerosters/CarryForwardWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "output/ToExcelWindow.h"
#include "scheduling/calendar/RosterCalendar.h"
#include "scheduling/rulerosters/RuleEngine.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

namespace q::scheduling {

namespace {

const QString kTitle = QStringLiteral("员工排班一览表");
const QStringList kLeadNames = {QStringLiteral("序"), QStringLiteral("工号"), QStringLiteral("姓名")};
constexpr int kCarryDayWidth = 650;
constexpr int kBarTop = 60;
constexpr int kFrameTop = 500;

FlexGrid* staffDayGrid(QWidget* parent, const char* name, const QString& format)
{
    FlexGrid* g = kit::grid(parent, name, 60, 620, 15800, 3000, format);
    // The blanks of the headings only ask for width: without them a heading and the name
    // beneath it merge into one cell.
    for (int c = 0; c < g->cols(); ++c)
        g->setTextMatrix(0, c, g->textMatrix(0, c).trimmed());
    g->setRows(3);
    g->setFixedRows(2);
    g->setFixedCols(1);
    return g;
}

// A slot without a colour of its own takes the palette's button colour.
QColor slotColour(const ShiftSlot& s)
{
    return s.hasColour ? calendarColour(s.colour) : QApplication::palette().color(QPalette::Button);
}

} // namespace

frm按人员排班结转::frm按人员排班结转(QWidget* parent) : MdiChild(ids::frm按人员排班结转, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("按人员排班结转"));
    setOpensMaximised(true);
    resizeTwips(this, 16200, 9000);
    Text1 = textBox(this, "Text1", 870, kBarTop, 3300);
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("排班部门"), Text1, 60, "Label2");
    Command9 = button(this, "Command9", QStringLiteral("…"), 4190, kBarTop, 345, 300);
    Text2 = textBox(this, "Text2", 5500, kBarTop, 1800);
    Text2->setReadOnly(true);
    captioned(this, QStringLiteral("班组类型"), Text2, 4700, "Label6");
    DTPicker1 = dateBox(this, "DTPicker1", 8100, kBarTop, 1200, QStringLiteral("yyyy/MM"));
    captioned(this, QStringLiteral("年月："), DTPicker1, 7450, "Label1");
    Command1 = button(this, "Command1", QStringLiteral("刷新"), 9500, 20, 1000, 375);
    Command3 = button(this, "Command3", QStringLiteral("结转"), 10560, 20, 1000, 375);
    Command7 = button(this, "Command7", QStringLiteral("输出EXCEL"), 11620, 20, 1200, 375);
    Command8 = button(this, "Command8", QStringLiteral("退出"), 12880, 20, 1000, 375);
    Command10 = button(this, "Command10", QStringLiteral("显示班次"), 13940, 20, 1200, 375);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("排班情况"), 30, kFrameTop, 16100, 7900);
    Label3 = label(Frame1, QString(), 1400, 300, 0, "Label3");
    captioned(Frame1, QStringLiteral("排班时间段："), Label3, 120, "Label9");
    MSFlexGrid1 = staffDayGrid(Frame1, "MSFlexGrid1", QStringLiteral("<序|<工号    |<姓名    "));

    Frame2 = kit::frame(this, "Frame2", QStringLiteral("排班情况"), 30, kFrameTop, 16100, 7900);
    overlay(Frame2);
    Frame2->setAutoFillBackground(true); // it hides the month frame it lies over
    Frame2->hide();
    Label5 = label(Frame2, QString(), 1400, 300, 0, "Label5");
    captioned(Frame2, QStringLiteral("排班时间段："), Label5, 120, "Label4");
    Command2 = button(Frame2, "Command2", QStringLiteral("结转生成下月排班"), 11000, 220, 1900, 375);
    Command4 = button(Frame2, "Command4", QStringLiteral("保存"), 13000, 220, 1095, 375);
    Command5 = button(Frame2, "Command5", QStringLiteral("退出"), 14200, 220, 1095, 375);
    MSFlexGrid2 = staffDayGrid(Frame2, "MSFlexGrid2", QStringLiteral("<序|<工号    |<姓名     "));

    MSFlexGrid3 = grid(this, "MSFlexGrid3", 7000, 420, 9000, 3000,
                       QStringLiteral("^序|<班组类型|<班次代号|<班次名称|>上班时间|>下班时间|>间隔天数|>组数|"
                                      "<起始日期|<终止日期|颜色|"));
    MSFlexGrid3->setDefaultRowHeight(330);
    // Column 11 is the unnamed one after 颜色 at the end of the heading; it is kept at width 0.
    MSFlexGrid3->setColWidth(11, 0);
    MSFlexGrid3->setRows(1);
    overlay(MSFlexGrid3);
    MSFlexGrid3->hide();

    TreeView1 = tree(this, "TreeView1", 10, 420, 4500, 5000);
    overlay(TreeView1);
    TreeView1->hide();
    operatorStatusBar(this);
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});

    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        trackGridMouse(g, [this, g](int row, int col) { ShowShiftTooltip(g, row, col); });
    on(Command9, &QPushButton::clicked, this, &frm按人员排班结转::Command9_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm按人员排班结转::TreeView1_NodeClick);
    // Both grids follow the one date box, so the second stays one period ahead of the first. The
    // rows listed for the old month are dropped, and the roster has to be refreshed.
    on(DTPicker1, &QDateEdit::dateChanged, this, [this] {
        SetUpPeriodGrid();
        SetUpNextPeriodGrid();
    });
    on(Command1, &QPushButton::clicked, this, &frm按人员排班结转::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm按人员排班结转::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm按人员排班结转::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm按人员排班结转::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm按人员排班结转::Command5_Click);
    on(Command7, &QPushButton::clicked, this, &frm按人员排班结转::Command7_Click);
    on(Command8, &QPushButton::clicked, this, [this] { unload(); });
    on(Command10, &QPushButton::clicked, this, &frm按人员排班结转::Command10_Click);
}

void frm按人员排班结转::onLoad()
{
    showOperatorPanels(this);
    const WaitCursor hourglass;
    // When no department tree is loaded, the window is tied to the operator's own department and
    // the button that opens the tree is hidden.
    if (!loadRosterScope(
            *TreeView1, departments_, [this] { return 获取考勤ID(); }, ClerkAttendanceGroup)) {
        Text1->setText(login().OperatorDeptName);
        departmentCode_ = login().OperatorDeptCode;
        Command9->hide();
    }
    if (!Text1->text().isEmpty()) {
        if (const auto c = departmentTeamCategory(Db::shared(), departmentCode_)) {
            categoryCode_ = c->code;
            Text2->setText(c->name);
        }
        LoadShiftSlotList();
    }
    {
        // Setting the date would fire dateChanged, and the grids would be built twice. With the
        // signal blocked they are built once by the two calls below, which also run when the box
        // already shows today and no signal would come.
        const QSignalBlocker quiet(DTPicker1);
        DTPicker1->setDate(QDate::currentDate());
    }
    SetUpPeriodGrid();
    SetUpNextPeriodGrid();
}

// Stores the clerk's group, or 0 when there is none, and tells loadRosterScope through the result
// whether one was found.
bool frm按人员排班结转::获取考勤ID()
{
    const auto group = clerkGroupOrTell({Command2, Command4, Command5, DTPicker1});
    ClerkAttendanceGroup = group.value_or(0);
    return group.has_value();
}

// Gives the date as it stands in the box, with whatever day it carries. Code that needs the bounds
// of the period derives them with periodFirstDay, periodLastDay or nextPeriod.
QDate frm按人员排班结转::rosterMonth() const
{
    return DTPicker1->date();
}

void frm按人员排班结转::Command9_Click()
{
    // QRect::bottom() is the last pixel row inside the box, so the tree starts one below it.
    const QRect box = Text1->geometry();
    toggleDropDown(TreeView1, QRect(twipsToPx(10), box.bottom() + 1, box.right(), Frame1->height()));
}

void frm按人员排班结转::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    TreeView1->hide();
    if (!node)
        return;
    Text1->setText(node->text(0));
    departmentCode_ = organisation::departmentCodeFromKey(key);
    // A node whose key yields no department code leaves the category as it was. A department
    // without a category clears it.
    if (!departmentCode_.isEmpty()) {
        if (const auto c = departmentTeamCategory(Db::shared(), departmentCode_)) {
            categoryCode_ = c->code;
            Text2->setText(c->name);
            LoadShiftSlotList();
        } else {
            categoryCode_.clear();
            Text2->clear();
        }
    }
    // The rows listed belong to the department chosen before. Only the two heading rows stay until
    // the next refresh, so the carry-forward finds nothing to work on meanwhile.
    MSFlexGrid1->setRows(2);
}

// ---- grids

void frm按人员排班结转::SetUpPeriodGrid()
{
    // Builds the month grid as three lead columns, one column per day and the rule column at the
    // end. For a period of 30 days the days take columns 3 to 32 and the rule column 33.
    // Command2_Click relies on the rule being the last column, so nothing may be added after it.
    const WaitCursor hourglass;
    MSFlexGrid1->setRows(2);
    setUpDayGrid(MSFlexGrid1, rosterMonth(), kLeadNames, kCarryDayWidth, Label3);
    // The rule column: read by the carry-forward, too narrow to be seen.
    const int rule = MSFlexGrid1->cols();
    MSFlexGrid1->setCols(rule + 1);
    MSFlexGrid1->setTextMatrix(0, rule, QStringLiteral("班次规则"));
    MSFlexGrid1->setTextMatrix(1, rule, QStringLiteral("班次规则"));
    MSFlexGrid1->setColWidth(rule, 2);
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    for (int c : {0, 1, 2, rule})
        MSFlexGrid1->setMergeCol(c, true);
    MSFlexGrid1->setFixedCols(3);
    MSFlexGrid1->setRowHeight(1, 330);
}

// This grid gets no rule column: each column from 3 on is a day, which is how saving reads it.
void frm按人员排班结转::SetUpNextPeriodGrid()
{
    setUpDayGrid(MSFlexGrid2, nextPeriod(rosterMonth()), kLeadNames, kCarryDayWidth, Label5);
    MSFlexGrid2->setMergeCells(FlexMerge::Free);
    for (int c : {0, 1, 2})
        MSFlexGrid2->setMergeCol(c, true);
}

void frm按人员排班结转::ShowShiftTooltip(FlexGrid* grid, int row, int col)
{
    if (grid->rows() <= 2)
        return;
    // The lead columns and the two heading rows hold no shift code, so the tooltip of the last
    // cell is taken away there.
    if (col < 3 || row < 2) {
        grid->setToolTip(QString());
        return;
    }
    if (const ShiftSlot* s = findSlot(slots_, grid->textMatrix(row, col)))
        grid->setToolTip(slotTooltip(*s));
}

void frm按人员排班结转::LoadShiftSlotList()
{
    if (categoryCode_.isEmpty())
        return;
    // The list is replaced whole, with the rest slot in front of the category's own, so that the
    // rest code is also found by findSlot. Without a category the method returns before this and
    // changes nothing.
    slots_ = {restSlot()};
    for (ShiftSlot& s : categorySlotShifts(Db::shared(), categoryCode_))
        slots_.push_back(std::move(s));
    fillSlotGrid(MSFlexGrid3, slots_, Text2->text(), QFontMetrics(font()), true);
    MSFlexGrid3->setColWidth(11, 0);
}

void frm按人员排班结转::Command10_Click()
{
    // The button's caption is the only record of whether the list is open, so the texts compared
    // and set here must stay the same as the one given in the constructor.
    if (Command10->text() == QStringLiteral("显示班次")) {
        Command10->setText(QStringLiteral("隐藏班次"));
        const QRect b = Command10->geometry();
        // Lines up the right edges of list and button. With the button's right() at 979 and a list
        // 600 wide, the list starts at 980 - 600 = 380.
        MSFlexGrid3->move(b.right() + 1 - MSFlexGrid3->width(), b.bottom() + 1);
        MSFlexGrid3->show();
        MSFlexGrid3->raise();
    } else {
        Command10->setText(QStringLiteral("显示班次"));
        MSFlexGrid3->hide();
    }
}

// ---- refresh and export

void frm按人员排班结转::Command1_Click()
{
    if (departmentCode_.isEmpty())
        return;
    QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    if (bar)
        kit::setStatusPanelText(bar, 5, QStringLiteral("请稍候，正在进行统计..."));
    const WaitCursor hourglass;
    // Drawing is held back while the rows are filled and must be switched on again at the end.
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(2);
    const QDate first = periodFirstDay(rosterMonth());
    const auto rows = departmentMonthRoster(Db::shared(), departmentCode_, first, periodLastDay(first),
                                            QDate::currentDate());
    for (const QVariantList& fields : rows) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        // Field i goes to column i + 1, as column 0 holds the row number: fields 0 and 1 are staff
        // number and name, field 2 is the first day in column 3. The bound on the columns drops
        // fields for which the grid has no room.
        for (int i = 0; i < fields.size() && i + 1 < MSFlexGrid1->cols(); ++i) {
            const QVariant& f = fields[i];
            const QString value = f.toString();
            // Null and empty differ for a day: Null leaves the cell blank, an empty text is shown
            // as the rest code.
            if (i < 2 || f.isNull())
                MSFlexGrid1->setTextMatrix(r, i + 1, i < 2 ? value : QString());
            else
                MSFlexGrid1->setTextMatrix(r, i + 1, value.isEmpty() ? kRestCode : value);
            // Rest days and codes that are not among the loaded slots keep the grid's plain
            // background.
            if (i >= 2 && !f.isNull())
                if (const ShiftSlot* s = findSlot(slots_, value); s && s->code != kRestCode)
                    MSFlexGrid1->setCellBackColor(r, i + 1, slotColour(*s));
        }
    }
    MSFlexGrid1->setRedraw(true);
    if (bar)
        kit::setStatusPanelText(bar, 5, QStringLiteral("统计结束！"));
}

void frm按人员排班结转::Command7_Click()
{
    output::ExportGridToExcel(MSFlexGrid1, kTitle, kTitle, Label3->text());
}

// ---- carry-forward

void frm按人员排班结转::Command3_Click()
{
    if (Frame2->isVisible()) {
        Frame2->hide();
        return;
    }
    // resizeEvent sizes the month frame only, so the panel takes over its present place and size
    // each time it is opened.
    Frame2->setGeometry(Frame1->geometry());
    MSFlexGrid2->resize(Frame2->width() - MSFlexGrid2->x() - twipsToPx(50),
                        Frame2->height() - MSFlexGrid2->y() - twipsToPx(40));
    Frame2->show();
    Frame2->raise();
    // The toolbar buttons stay disabled while the panel is open, so the month grid the generation
    // reads cannot be refreshed beneath it. Command5_Click enables them again.
    for (QPushButton* b : {Command1, Command3, Command7, Command8})
        b->setEnabled(false);
}

void frm按人员排班结转::Command5_Click()
{
    Frame2->hide();
    for (QPushButton* b : {Command1, Command3, Command7, Command8})
        b->setEnabled(true);
}

void frm按人员排班结转::Command2_Click()
{
    // Generating again starts from an empty grid, so employees are not listed twice.
    MSFlexGrid2->setRows(2);
    const int ruleCol = MSFlexGrid1->cols() - 1;
    for (int i = 2; i < MSFlexGrid1->rows(); ++i) {
        const QString text = MSFlexGrid1->textMatrix(i, ruleCol);
        if (text.isEmpty())
            continue;
        const QStringList rule = splitRule(text);
        // The rule is matched against this month's cells to find where in it the month ended.
        // ruleCol - 1 is the last day's column; the rule column itself must stay out of the match.
        // Employees without a rule, or whose cells do not fit it, are left out of the next month's
        // grid, and saving passes no line for them.
        const RulePhase p = ContinueShiftRule(rule, rowCells(MSFlexGrid1, i), ruleCol - 1);
        if (!p.found)
            continue;
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid2->setTextMatrix(r, 1, MSFlexGrid1->textMatrix(i, 1));
        MSFlexGrid2->setTextMatrix(r, 2, MSFlexGrid1->textMatrix(i, 2));
        // Asks for one code per day column: with 34 columns that is 31 codes, and next[0] goes to
        // column 3. The loop below indexes the list by column, so it must be that long.
        const QStringList next = continueRule(rule, p.matched, MSFlexGrid2->cols() - 3);
        for (int c = 3; c < MSFlexGrid2->cols(); ++c)
            MSFlexGrid2->setTextMatrix(r, c, next[c - 3]);
    }
}

void frm按人员排班结转::Command4_Click()
{
    if (MSFlexGrid2->rows() <= 2)
        return;
    // The period saved is worked out from the date box again, as it was for the headings of the
    // second grid; the cells themselves carry no dates.
    const QDate first = nextPeriod(rosterMonth());
    const QDate last = periodLastDay(first);
    std::vector<RosterLine> lines;
    // Each line is staff number, name and the day cells from column 3 on, in the order of the
    // period's days.
    for (int r = 2; r < MSFlexGrid2->rows(); ++r)
        lines.push_back(
            {MSFlexGrid2->textMatrix(r, 1), MSFlexGrid2->textMatrix(r, 2), rowCells(MSFlexGrid2, r, 3)});
    // Locked days are looked for before the question, so the user is not asked to confirm an
    // overwrite that would be refused anyway.
    if (const QString refusal = lockedRosterRefusal(Db::shared(), lines, first, last); !refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    const QString question = QStringLiteral("确定要结转生成当前的排班吗？如果确定保存，则已设置") +
                             Label5->text() + QStringLiteral("的排班将会被覆盖。");
    if (Messages::show(question, MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("提醒")) !=
        MsgAnswer::Yes)
        return;
    // The write can still refuse, for instance when the roster changed while the question was
    // open, so its answer is checked as well. After a successful save the panel stays open.
    const QString refusal =
        writePeriodRoster(Db::shared(), login(), lines, first, last, categoryCode_, slotTimes(slots_));
    if (!refusal.isEmpty()) {
        Messages::plain(refusal);
        return;
    }
    Messages::plain(QStringLiteral("结转排班设置成功！"));
}

void frm按人员排班结转::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    const QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    const int barH = bar ? pxToTwips(bar->height()) : 0;
    // Worked out in twips: a height of 9000 with a status bar of 300 leaves 9000 - 500 - 300 - 20
    // = 8180 for the frame. Below the limits tested next, the frame and its grid keep their last
    // size instead of shrinking to nothing.
    const int frameH = h - kFrameTop - barH - 20;
    if (frameH > 1500 && w > 4000) {
        placeTwips(Frame1, 30, kFrameTop, w - 20 - 30, frameH);
        MSFlexGrid1->resize(Frame1->width() - MSFlexGrid1->x() - twipsToPx(50),
                            Frame1->height() - MSFlexGrid1->y() - twipsToPx(40));
    }
}

} // namespace q::scheduling
