/*
 * Shows a department's week of attendance, lets the clerk type entries per employee and day, and
 * saves one day column at a time. The picked department and date fix what LoadWeekGrid reads into
 * week_. The cell editor and the two uniform panels then change week_ and the grid together, and
 * Command2_Click passes the selected column of week_ to saveRegisterDay and reloads.
 * selectedColumn_ and the visible mark Picture1 together name the column that saving and uniform
 * settings act on. ColumnChanged and ChangedColumn hold the user on a column with unsaved entries.
 * The week's rows stand in grid rows from 2 on, so grid row r is week_[r - 2].
 */
#include "attendance/register/RegisterWindow.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>

namespace q::attendance {


namespace {

// The hexadecimal values at the line ends give the same colours in blue, green, red byte order,
// the reverse of the QColor arguments.
const QColor kRegisteredDay(0xDE, 0xED, 0xFA); // &HFAEDDE
const QColor kEditedCell(0x00, 0x80, 0x80);    // &H808000
const QColor kNotHeldDay(0xD9, 0xD9, 0xD9);    // a day another department's sheet holds
// Starts at Sunday because BuildWeekHeader indexes it with dayOfWeek() % 7, and Qt numbers Sunday
// 7, which gives 0.
const QStringList kWeekdays = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                               QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                               QStringLiteral("星期六")};
// Columns 0 to 2 hold the number, staff number and name, and columns 3 to 9 the visible days. Each
// day has a hidden twin kTwin columns to the right with its entry text: day column 5 has its twin
// in column 12.
constexpr int kFirstDay = 3, kLastDay = 9, kTwin = 7;

// "code name": the code before the first blank ("--" for the items without a code).
std::pair<QString, QString> codeAndName(const QString& entry)
{
    // The split is at the first blank, so a name may contain blanks itself: "-- 正常" gives "--" and
    // "正常". Without a blank the index is -1, and both parts are the whole text.
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    return {entry.left(blank), entry.mid(blank + 1)};
}

// An entry moves unchanged to the end of the other list.
void moveSelected(QListWidget* from, QListWidget* to)
{
    // A list can have a current entry that is not selected, and such an entry stays. takeItem
    // gives up ownership of the item and addItem hands it to the other list, so nothing is copied
    // or deleted.
    if (QListWidgetItem* i = from->currentItem(); i && i->isSelected())
        to->addItem(from->takeItem(from->row(i)));
}

void moveAll(QListWidget* from, QListWidget* to)
{
    // The list shrinks with each take, so row 0 is the next entry each time and the entries keep
    // their order.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

} // namespace

frm考勤明细登记::frm考勤明细登记() : MdiChild(ids::frm考勤明细登记)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤记录"));
    setFailureTitle(this, Messages::executableName());
    resizeTwips(this, 14000, 8600);
    setOpensMaximised(true);

    Text1 = textBox(this, "Text1", 600, 120, 3000);
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("部门"), Text1, 120);
    Command1 = button(this, "Command1", QStringLiteral("…"), 3600, 120, 300, kLineTwips);
    DTPicker1 = dateBox(this, "DTPicker1", 4700, 120, 1700);
    captioned(this, QStringLiteral("日期"), DTPicker1, 4150);
    Command2 = button(this, "Command2", QStringLiteral("保存"), 6700, 100, 1000, 360);
    Command3 = button(this, "Command3", QStringLiteral("退出"), 7800, 100, 1000, 360);
    Command5 = button(this, "Command5", QStringLiteral("统一设置"), 8900, 100, 1300, 360);
    Command16 = button(this, "Command16", QStringLiteral("按班组设置"), 10300, 100, 1500, 360);
    // Both uniform buttons wait for a click on a day column that is not locked; setSaveButtons
    // enables them then.
    Command5->setEnabled(false);
    Command16->setEnabled(false);

    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 600, 13700, 7300, QStringLiteral("序 |<工号    |<姓名   "));
    // Two heading rows, the weekday above the date, push the first employee to row 2. This offset
    // is used wherever a grid row is turned into an index of week_.
    MSFlexGrid1->setFixedRows(2);
    MSFlexGrid1->setFixedCols(3);
    MSFlexGrid1->setRows(2);
    TreeView1 = tree(this, "TreeView1", 0, 500, 3900, 6000);
    overlay(TreeView1);
    TreeView1->hide();
    // The mark over the heading of the selected column is also state: saving, opening a uniform
    // panel and applying a uniform item all test whether it is visible.
    Picture1 = label(this, QStringLiteral("▼"), 0, 0, 345, "Picture1");
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setStyleSheet(QStringLiteral("color: red;"));
    overlay(Picture1);
    Picture1->hide();

    // The cell editor.
    Picture5 = overPanel(this, "Picture5", QString(), 0, 0, 6400, 3500, true);
    Label1_10 = label(Picture5, QString(), 0, 0, 6400, "Label1_10");
    Label1_10->setAutoFillBackground(true);
    Label1_10->setStyleSheet(QStringLiteral("background: #008080; color: white;"));
    MSFlexGrid4 = grid(Picture5, "MSFlexGrid4", 60, 320, 6280, 1800,
                       QStringLiteral("序 |项目代号|考勤项目         |考勤数量|情况说明          "));
    Combo1 = combo(Picture5, "Combo1", 900, 2200, 2400);
    captioned(Picture5, QStringLiteral("考勤项目"), Combo1, 60);
    Text3 = textBox(Picture5, "Text3", 4300, 2200, 1000);
    captioned(Picture5, QStringLiteral("考勤数量"), Text3, 3400);
    Label6_1 = label(Picture5, QString(), 5350, 2240, 900, "Label6_1");
    Text2 = textBox(Picture5, "Text2", 900, 2600, 5400, columnLength(Db::shared(), "考勤机数据", "备注"));
    captioned(Picture5, QStringLiteral("情况说明"), Text2, 60);
    Command6 = button(Picture5, "Command6", QStringLiteral("新增"), 2400, 3040, 1000, 360);
    Command4 = button(Picture5, "Command4", QStringLiteral("删除"), 3500, 3040, 1000, 360);
    Command7 = button(Picture5, "Command7", QStringLiteral("确定"), 4600, 3040, 1000, 360);

    // The uniform settings.
    byCategory_ =
        buildPanel({"Picture2", QStringLiteral("按岗位类别统一设置考勤项目"), QStringLiteral("岗位类别"),
                    "List1", "List2", "Label19", "Command12", "Command11", "Command10", "Command9",
                    "Command15", "Frame1", "Combo2", "Text4", "Label6_4", "Text5", "Command8", "Command13"});
    // togglePanel places the panel under its opener, so this must be set before the panel can be
    // shown. buildPanel does not set it.
    byCategory_.opener = Command5;
    // Fills the space left of the employee lists that buildPanel leaves free for a chooser; the
    // team panel puts TreeView2 there.
    List7 = placed<QListWidget>(byCategory_.frame, "List7", 60, 640, 2200, 2400);
    List7->setSelectionMode(QAbstractItemView::MultiSelection);
    QCheckBox* Check1 = checkBox(byCategory_.frame, "Check1", QStringLiteral("全选"), 60, 3120);
    QPushButton* Command14 =
        button(byCategory_.frame, "Command14", QStringLiteral("加载"), 1260, 3080, 1000, 360);
    byTeam_ =
        buildPanel({"Picture3", QStringLiteral("按班组类别统一设置考勤项目"), QStringLiteral("班组"), "List3",
                    "List4", "Label18", "Command20", "Command21", "Command22", "Command23", "Command19",
                    "Frame2", "Combo3", "Text7", "Label6_9", "Text6", "Command18", "Command17"});
    byTeam_.opener = Command16;
    TreeView2 = tree(byTeam_.frame, "TreeView2", 60, 640, 2200, 2800);

    StatusBar1 = operatorStatusBar(this);

    on(Command1, &QPushButton::clicked, this, &frm考勤明细登记::Command1_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm考勤明细登记::TreeView1_NodeClick);
    on(DTPicker1, &QDateEdit::dateChanged, this, &frm考勤明细登记::DTPicker1_Change);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm考勤明细登记::MSFlexGrid1_Click);
    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, &frm考勤明细登记::MSFlexGrid1_DblClick);
    // Scrolling in either direction drops the selected column, since the mark has a fixed place in
    // the window and does not move with the grid. Typed entries stay in week_ and ColumnChanged
    // stays set, so the column has to be clicked again before it can be saved.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        Picture1->hide();
        selectedColumn_ = 0;
    });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        Picture1->hide();
        selectedColumn_ = 0;
    });
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, &frm考勤明细登记::MSFlexGrid4_Click);
    // activated comes from a choice by the user, not from setCurrentIndex, so presetting the item
    // in code does not move the focus.
    on(Combo1, &QComboBox::activated, this, [this] { itemChosen(Combo1, Label6_1, Text3); });
    on(Command6, &QPushButton::clicked, this, &frm考勤明细登记::Command6_Click);
    on(Command4, &QPushButton::clicked, this, &frm考勤明细登记::Command4_Click);
    on(Command7, &QPushButton::clicked, this, &frm考勤明细登记::Command7_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤明细登记::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
    on(Command5, &QPushButton::clicked, this, [this] { togglePanel(byCategory_); });
    on(Command16, &QPushButton::clicked, this, [this] { togglePanel(byTeam_); });
    on(Command14, &QPushButton::clicked, this, &frm考勤明细登记::Command14_Click);
    on(Check1, &QCheckBox::clicked, this, [this](bool ticked) {
        for (int i = 0; i < List7->count(); ++i)
            List7->item(i)->setSelected(ticked);
    });
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm考勤明细登记::TreeView2_NodeClick);
    for (UniformPanel* p : {&byCategory_, &byTeam_})
        on(p->item, &QComboBox::activated, this, [this, p] { itemChosen(p->item, p->unit, p->quantity); });
    // An entry moves to the other list of its pair by a double click in the lists by post
    // category, by a single click in the lists by team.
    for (QListWidget* l : {byCategory_.source, byCategory_.chosen})
        connect(l, &QListWidget::itemDoubleClicked, this, [this, l] { movePointed(byCategory_, l); });
    for (QListWidget* l : {byTeam_.source, byTeam_.chosen})
        connect(l, &QListWidget::itemClicked, this, [this, l] { movePointed(byTeam_, l); });
}

// The target is the list of the pair that was not pointed at, so one handler serves both
// directions.
void frm考勤明细登记::movePointed(UniformPanel& p, QListWidget* list)
{
    moveSelected(list, list == p.source ? p.chosen : p.source);
}

// Builds the part the two uniform panels share, with widget names and titles taken from the
// layout. The caller adds the opener and the chooser afterwards, and the returned struct holds
// pointers to widgets that live under the panel's frame.
frm考勤明细登记::UniformPanel frm考勤明细登记::buildPanel(const PanelLayout& l)
{
    using namespace kit;
    UniformPanel p;
    // The chooser (post categories or teams) stands left of x; the employee lists, the moves
    // and the settings frame right of it.
    constexpr int x = 2380;
    p.frame = overPanel(this, l.panel, l.title, 0, 0, 7800, 4900, true);
    label(p.frame, l.chooserHeading, 60, 360);
    label(p.frame, QStringLiteral("员工列表"), x, 360);
    label(p.frame, QStringLiteral("选中"), x + 3000, 360);
    p.source = placed<QListWidget>(p.frame, l.source, x, 640, 2300, 2400);
    p.chosen = placed<QListWidget>(p.frame, l.chosen, x + 3000, 640, 2300, 2400);
    const struct
    {
        const char* name;
        const char* caption;
        bool toChosen, all;
    } moves[] = {{l.right, ">", true, false},
                 {l.allRight, ">>", true, true},
                 {l.left, "<", false, false},
                 {l.allLeft, "<<", false, true}};
    // The four move buttons stand below each other in steps of 480 twips, at 800, 1280, 1760 and
    // 2240.
    for (int i = 0; i < 4; ++i) {
        const auto& m = moves[i];
        QPushButton* b =
            button(p.frame, m.name, QString::fromLatin1(m.caption), x + 2400, 800 + i * 480, 500, 360);
        // The handler captures the two list pointers and the flag by value, because p and the
        // moves table are gone once buildPanel returns.
        QListWidget *from = m.toChosen ? p.source : p.chosen, *to = m.toChosen ? p.chosen : p.source;
        const bool all = m.all;
        on(b, &QPushButton::clicked, this,
           [from, to, all] { all ? moveAll(from, to) : moveSelected(from, to); });
    }
    p.count = label(p.frame, QStringLiteral("人数："), x, 3120, 1400, l.count);
    QPushButton* clear = button(p.frame, l.clear, QStringLiteral("清空"), x + 3000, 3080, 900, 360);
    // Clearing deletes the picked entries and does not move them back to the source list; they
    // reappear there when the list is loaded again.
    connect(clear, &QPushButton::clicked, p.chosen, &QListWidget::clear);

    QGroupBox* settings = kit::frame(p.frame, l.settings, QStringLiteral("设置"), x, 3520, 5300, 1280);
    p.item = combo(settings, l.item, 1000, 300, 2000);
    captioned(settings, QStringLiteral("考勤项目"), p.item, 120);
    p.quantity = textBox(settings, l.quantity, 4000, 300, 650);
    captioned(settings, QStringLiteral("考勤数量"), p.quantity, 3100);
    // The unit starts as "次", which is what LoadRegisterItems gives the three codeless items at
    // the head of the list.
    p.unit = label(settings, QStringLiteral("次"), 4700, 340, 500, l.unit);
    p.remark = textBox(settings, l.remark, 1000, 760, 2900, 255);
    captioned(settings, QStringLiteral("情况说明"), p.remark, 120);
    QPushButton* ok = button(settings, l.ok, QStringLiteral("确定"), 4050, 740, 1100, 360);

    note(p.frame, QStringLiteral("说明：统一设置仅针对当前选中的列进行。"), 60, 3560, 2200, 700);
    QPushButton* close = button(p.frame, l.close, QStringLiteral("关闭"), 60, 4400, 900, 360);
    QFrame* frame = p.frame;
    connect(close, &QPushButton::clicked, frame, &QWidget::hide);
    // The panel is found by its frame when the button is clicked. A reference to the local p would
    // dangle, since the caller stores a copy of it in byCategory_ or byTeam_.
    on(ok, &QPushButton::clicked, this,
       [this, frame] { ApplyUniformItem(frame == byCategory_.frame ? byCategory_ : byTeam_); });
    return p;
}

void frm考勤明细登记::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    FitWeekGrid();
}

void frm考勤明细登记::onLoad()
{
    ColumnChanged = false;
    // There are three ways in. With the special right the whole department tree is offered, and
    // the attendance type is looked up when a department is picked. A clerk is offered the
    // departments of his type. Anyone else stays in his own department, with the tree button
    // hidden.
    if (shell::HasSpecialRight(QStringLiteral("排班设置"), shell::SpecialRightScope::DepartmentAndPost)) {
        organisation::DepartmentTreeList list;
        organisation::LoadDepartmentTree(*TreeView1, list, {.order = organisation::DepartmentOrder::Code});
        Command1->show();
    } else if (获取考勤ID()) {
        TreeView1->clearNodes();
        // TreeView1_NodeClick takes the department code as the key without its first character, so
        // a key needs exactly one character in front of the code.
        for (const auto& [code, name] : registerDepartments(Db::shared(), RegisterGroupId))
            TreeView1->addNode(QString(), QStringLiteral("$") + code, code + QLatin1Char(' ') + name);
    } else {
        Text1->setText(login().OperatorDeptName);
        deptCode_ = login().OperatorDeptCode;
        Command1->hide();
        fillDepartmentLists();
    }
    {
        // Without the blocker, setting today's date would run DTPicker1_Change and load a week
        // before the header is built. The header is built explicitly below instead.
        const QSignalBlocker quiet(DTPicker1);
        DTPicker1->setDate(QDate::currentDate());
    }
    LoadRegisterItems();
    BuildWeekHeader();
    ColumnChanged = false;
}

// Finds the attendance type through the department and post of the logged-in operator, not through
// the department picked in the tree. When there is none, RegisterGroupId keeps its value, the
// inputs are disabled and callers must not load a week.
bool frm考勤明细登记::获取考勤ID()
{
    const auto c = hourClerk(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode);
    if (!c) {
        Messages::plain(kNotAClerk);
        for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command4, Command5, DTPicker1})
            w->setEnabled(false);
        return false;
    }
    RegisterGroupId = c->groupId;
    return true;
}

void frm考勤明细登记::Command1_Click()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    // The tree is sized anew at each opening, from below the department box down to the status
    // bar, so it follows the current window height.
    const int top = Text1->geometry().bottom() + 4;
    TreeView1->setGeometry(0, top, Command1->geometry().right(), height() - top - StatusBar1->height());
    TreeView1->show();
    TreeView1->raise();
}

void frm考勤明细登记::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    Text1->setText(node ? node->text(0) : QString());
    // deptCode_ must be set before the lists and the week are loaded, as both read it. The lists
    // are filled even if the operator turns out to be no clerk; the week is not.
    deptCode_ = key.mid(1);
    TreeView1->hide();
    fillDepartmentLists();
    if (获取考勤ID()) {
        LoadWeekGrid();
        FitWeekGrid();
    }
}

void frm考勤明细登记::fillDepartmentLists()
{
    if (!deptCode_.isEmpty()) {
        List7->clear();
        List7->addItems(registerPostCategories(Db::shared(), deptCode_));
    }
    TreeView2->clearNodes();
    // TreeView2_NodeClick tells the nodes apart by key: "PWBZ" for employees without a team, "L"
    // and the code for a category, "C" and the ID for a team. Team 12 gets the key "C12", from
    // which the ID is read back.
    TreeView2->addNode(QString(), QStringLiteral("PWBZ"), QStringLiteral("WBZ 未设置班组人员"));
    for (const TeamNode& c : registerTeams(Db::shared(), deptCode_)) {
        const QString categoryKey = QStringLiteral("L") + c.categoryCode;
        TreeView2->addNode(QString(), categoryKey, c.categoryCode + QLatin1Char(' ') + c.categoryName);
        for (const auto& [id, text] : c.teams)
            TreeView2->addNode(categoryKey, QStringLiteral("C%1").arg(id), text);
    }
}

void frm考勤明细登记::DTPicker1_Change()
{
    // The header comes first because it sets sunday_, from which LoadWeekGrid reads the week.
    BuildWeekHeader();
    LoadWeekGrid();
}

void frm考勤明细登记::LoadRegisterItems()
{
    // ItemUnits runs parallel to the three item boxes: the unit at index i belongs to box entry i.
    // Items must therefore be added to the boxes and to ItemUnits in the same order.
    ItemUnits.clear();
    for (QComboBox* box : {Combo1, byCategory_.item, byTeam_.item}) {
        box->clear();
        for (const QString& name : kCodelessItems)
            box->addItem(QStringLiteral("-- ") + name);
    }
    // The three units stand for the entries of kCodelessItems. If that list changes length, this
    // number must change too, or each later item shows another item's unit. The first item with a
    // code has index 3 in both.
    ItemUnits.assign(3, QStringLiteral("次"));
    for (const RegisterItem& i : attendanceItemList(Db::shared())) {
        for (QComboBox* box : {Combo1, byCategory_.item, byTeam_.item})
            box->addItem(i.code + QLatin1Char(' ') + i.name);
        ItemUnits.push_back(i.unit);
    }
}

QDate frm考勤明细登记::dayOfColumn(int c) const
{
    // Column 3 is the Sunday itself and column 9 is six days later, the Saturday.
    return sunday_.addDays(c - kFirstDay);
}

void frm考勤明细登记::BuildWeekHeader()
{
    // Going back to the three fixed columns first removes the day columns of the previous week.
    // The 17 columns set below are 3 fixed, 7 visible days and 7 hidden twins.
    MSFlexGrid1->setCols(3);
    sunday_ = weekStart(DTPicker1->date());
    MSFlexGrid1->setCols(17);
    for (int i = 0; i < 7; ++i) {
        const QDate day = sunday_.addDays(i);
        const int c = kFirstDay + i;
        const QString shown = day.toString(QStringLiteral("yyyy年MM月dd日"));
        MSFlexGrid1->setTextMatrix(0, c, kWeekdays[day.dayOfWeek() % 7]);
        MSFlexGrid1->setCellForeColor(0, c, QColor(0xC0, 0, 0));
        MSFlexGrid1->setTextMatrix(1, c, shown);
        MSFlexGrid1->setTextMatrix(1, c + kTwin, shown);
        // Width 0 hides the twin. FitWeekGrid resizes columns 3 to 9 and leaves the twins alone,
        // so they stay hidden.
        MSFlexGrid1->setColWidth(c + kTwin, 0);
    }
    // The headings are repeated in the second heading row because merging joins neighbouring cells
    // of a column that have equal text.
    const QStringList heads = {QStringLiteral("序"), QStringLiteral("工号"), QStringLiteral("姓名")};
    for (int c = 0; c < 3; ++c)
        MSFlexGrid1->setTextMatrix(1, c, heads[c]);
    for (int c = 0; c < 17; ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    for (int c = 0; c < 3; ++c)
        MSFlexGrid1->setMergeCol(c, true);
    FitWeekGrid();
}

void frm考勤明细登记::LoadWeekGrid()
{
    setStatusPanelText(StatusBar1, 5, QStringLiteral("请稍候，正在进行统计..."));
    // Cutting the grid to its heading rows drops the old rows together with their colours before
    // the new week is written.
    MSFlexGrid1->setRows(2);
    week_ = loadRegisterWeek(Db::shared(), RegisterGroupId, deptCode_, sunday_);
    const std::vector<RegisterRow>& rows = week_;
    MSFlexGrid1->setRows(2 + int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = 2 + int(i);
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(i + 1));
        MSFlexGrid1->setTextMatrix(r, 1, rows[i].staffNo);
        MSFlexGrid1->setTextMatrix(r, 2, rows[i].name);
        for (int d = 0; d < 7; ++d) {
            MSFlexGrid1->setTextMatrix(r, kFirstDay + d, rows[i].shown[size_t(d)]);
            // The twin mirrors the entry text held in week_. Saving reads week_, so code that
            // changes a cell has to write both places.
            MSFlexGrid1->setTextMatrix(r, kFirstDay + d + kTwin, rows[i].entries[size_t(d)]);
            MSFlexGrid1->setCellAlignment(r, kFirstDay + d, flexAlignCenterCenter);
            if (!rows[i].held[size_t(d)])
                MSFlexGrid1->setCellBackColor(r, kFirstDay + d, kNotHeldDay);
        }
    }
    // A saved day has a row for every employee the department holds that day: the column shows
    // in the registered colour, judged by the first of them.
    for (int d = 0; d < 7; ++d) {
        // Employees not held that day are skipped because their cells are empty whether or not the
        // day was saved. If the first row is not held on Tuesday, the next held row decides; if
        // nobody is held, the day counts as not registered.
        const auto first =
            std::find_if(rows.begin(), rows.end(), [d](const RegisterRow& r) { return r.held[size_t(d)]; });
        registeredDays_[size_t(d)] = first != rows.end() && !first->entries[size_t(d)].isEmpty();
        if (registeredDays_[size_t(d)])
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].held[size_t(d)])
                    MSFlexGrid1->setCellBackColor(2 + int(i), kFirstDay + d, kRegisteredDay);
    }
    setStatusPanelText(StatusBar1, 5, QStringLiteral("统计结束！"));
}

void frm考勤明细登记::FitWeekGrid()
{
    // resizeEvent leads here too, so the method copes with a missing grid, a missing status bar
    // and a grid whose day columns are not built yet.
    if (!MSFlexGrid1)
        return;
    const int left = MSFlexGrid1->x(), top = MSFlexGrid1->y();
    MSFlexGrid1->resize(std::max(width() - left - 2, 100),
                        std::max(height() - top - (StatusBar1 ? StatusBar1->height() : 0) - 2, 100));
    if (MSFlexGrid1->cols() < 17)
        return;
    int fixed = 0;
    for (int c = 0; c < 3; ++c)
        fixed += MSFlexGrid1->colWidth(c);
    const int gridTwips = pxToTwips(MSFlexGrid1->width());
    // The seven days share what the fixed columns leave, less 60 twips each. With a grid of 15000
    // and fixed columns of 1500 a day gets 13500 / 7 - 60 = 1868; with a grid of 7000 the result
    // is 725, so the minimum of 900 applies.
    const int day = std::max((gridTwips - fixed) / 7 - 60, 900);
    for (int c = kFirstDay; c <= kLastDay; ++c)
        MSFlexGrid1->setColWidth(c, day);
}

bool frm考勤明细登记::registered(int c) const
{
    // The range test comes before the index, so a fixed or twin column gives false and does not
    // read outside registeredDays_.
    return !week_.empty() && c >= kFirstDay && c <= kLastDay && registeredDays_[size_t(c - kFirstDay)];
}

void frm考勤明细登记::setSaveButtons(bool enabled)
{
    for (QPushButton* b : {Command2, Command5, Command16})
        b->setEnabled(enabled);
}

void frm考勤明细登记::MSFlexGrid1_Click()
{
    const int c = MSFlexGrid1->col();
    // This test stands before the range check, so a click on a fixed column also leads back to the
    // column with unsaved entries. One column is saved at a time, and moving on would leave its
    // entries behind.
    if (ColumnChanged && c != ChangedColumn) {
        MSFlexGrid1->setCol(ChangedColumn);
        Messages::plain(kRegisterUnsavedColumn);
        return;
    }
    if (c < kFirstDay || c > kLastDay)
        return;
    const bool locked = registerDayLocked(Db::shared(), RegisterGroupId, dayOfColumn(c));
    if (locked)
        Messages::plain(kRegisterMonthLocked);
    // A RegisterGroupId of 0 means that no attendance type is known, and without one there is
    // nothing to save into.
    setSaveButtons(!locked && RegisterGroupId != 0);
    if (locked) {
        // A locked column is never the one a save or a uniform setting writes.
        Picture1->hide();
        selectedColumn_ = 0;
        return;
    }
    // The mark sits in the lower right corner of the weekday heading. It is a child of the window,
    // so the cell's position is mapped from the grid's viewport to window coordinates.
    const QRect cell = MSFlexGrid1->cellRect(0, c);
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.bottomRight());
    Picture1->move(at.x() - Picture1->width() + 1, at.y() - Picture1->height() + 1);
    Picture1->show();
    Picture1->raise();
    selectedColumn_ = c;
}

void frm考勤明细登记::MSFlexGrid1_DblClick()
{
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    if (r < 2 || MSFlexGrid1->rows() <= 2 || c < kFirstDay || c > kLastDay)
        return;
    // A day another department's sheet holds is typed there.
    if (!week_[size_t(r - 2)].held[size_t(c - kFirstDay)])
        return;
    // Command7_Click writes back to this remembered cell. The grid is disabled while the editor is
    // open, so a click cannot start editing another cell in between.
    editedRow_ = r;
    editedCol_ = c;
    MSFlexGrid1->setCellBackColor(r, c, kEditedCell);

    const QRect cell = MSFlexGrid1->cellRect(r, c);
    const QPoint topLeft = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    const int inner = height() - StatusBar1->height();
    // The editor opens below the cell if it fits above the status bar, else above the cell. With
    // 700 pixels available, a cell at 500 of height 20 and an editor of 230, the lower edge would
    // be at 750, so the editor goes to 500 - 230 = 270.
    const int y = topLeft.y() + cell.height() + Picture5->height() <= inner
                      ? topLeft.y() + cell.height()
                      : topLeft.y() - Picture5->height();
    const int x = topLeft.x() + Picture5->width() <= width() ? topLeft.x() : topLeft.x() - Picture5->width();
    Picture5->move(std::max(x, 0), std::max(y, 0));

    const QDate day = dayOfColumn(c);
    Label1_10->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    dayEntries_ = loadRegisterDay(Db::shared(), week_[size_t(r - 2)].staffNo, day, RegisterGroupId);
    showDayEntries();
    // Index 2 is "正常", the last of the three codeless items that LoadRegisterItems puts first.
    Combo1->setCurrentIndex(2);
    Text3->clear();
    MSFlexGrid1->setEnabled(false);
    Picture5->show();
    Picture5->raise();
    Text3->setFocus();
}

void frm考勤明细登记::showDayEntries()
{
    // Row 0 is the heading, so entry i stands in row i + 1; selecting and deleting an entry count
    // back by one.
    MSFlexGrid4->setRows(1 + int(dayEntries_.size()));
    for (size_t i = 0; i < dayEntries_.size(); ++i) {
        const RegisterEntry& e = dayEntries_[i];
        MSFlexGrid4->setRowTexts(int(i) + 1, {QString::number(i + 1), e.code, e.name, e.quantity, e.remark});
    }
}

void frm考勤明细登记::MSFlexGrid4_Click()
{
    const int r = MSFlexGrid4->row();
    if (r < 1 || size_t(r) > dayEntries_.size())
        return;
    const RegisterEntry& e = dayEntries_[size_t(r - 1)];
    // The item is looked up by name, and the first match is taken. If no box entry has the name,
    // the box keeps its present choice.
    for (int i = 0; i < Combo1->count(); ++i)
        if (codeAndName(Combo1->itemText(i)).second == e.name) {
            Combo1->setCurrentIndex(i);
            break;
        }
    Text3->setText(attendance::quantityText(e.quantity));
    Text2->setText(e.remark);
}

void frm考勤明细登记::Command6_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    if (Text3->text().isEmpty()) {
        Messages::plain(kRegisterEnterQuantity);
        return;
    }
    // A "|" or "$" in a field would be read as a separator when the cell's text is parsed, and
    // would split the entry in the wrong place.
    if (!fitsDayEntry(Text3->text()) || !fitsDayEntry(Text2->text())) {
        Messages::plain(kRegisterSeparatorInText);
        return;
    }
    const auto [code, name] = codeAndName(Combo1->currentText());
    bool updated = false;
    for (RegisterEntry& e : dayEntries_) {
        // An entry with a code is matched by code, one without by name. Choosing "-- 休息" thus
        // updates an existing 休息 entry, while "--" matches no entry by code, because a codeless
        // entry is stored with an empty code.
        const bool same = e.code.isEmpty() ? e.name == name : e.code == code;
        if (!same)
            continue;
        e.quantity = Text3->text();
        e.remark = Text2->text();
        updated = true;
        if (e.code.isEmpty())
            break;
    }
    if (!updated)
        dayEntries_.push_back(
            {code == QStringLiteral("--") ? QString() : code, name, Text3->text(), Text2->text()});
    showDayEntries();
}

void frm考勤明细登记::Command4_Click()
{
    if (dayEntries_.empty())
        return;
    // The row is brought into range from both sides. With three entries, the heading row 0 gives
    // index 0 and row 5 gives 4, which is cut to 2. The test for an empty list above keeps size()
    // - 1 from wrapping around.
    const size_t r = size_t(std::max(MSFlexGrid4->row(), 1) - 1);
    dayEntries_.erase(dayEntries_.begin() + std::ptrdiff_t(std::min(r, dayEntries_.size() - 1)));
    showDayEntries();
    if (!dayEntries_.empty()) {
        Combo1->setCurrentIndex(2);
        Text3->clear();
        Text2->clear();
    }
}

void frm考勤明细登记::Command7_Click()
{
    const std::vector<RegisterEntry>& entries = dayEntries_;
    QStringList names;
    for (const RegisterEntry& e : entries)
        names << e.name;
    // The entry text goes into week_, from which the column is saved, and into the grid, which
    // shows the names joined by commas.
    RegisterRow& row = week_[size_t(editedRow_ - 2)];
    const size_t d = size_t(editedCol_ - kFirstDay);
    row.shown[d] = names.join(QLatin1Char(','));
    row.entries[d] = dayEntryText(entries);
    MSFlexGrid1->setTextMatrix(editedRow_, editedCol_, row.shown[d]);
    MSFlexGrid1->setTextMatrix(editedRow_, editedCol_ + kTwin, row.entries[d]);
    if (!entries.empty()) {
        ChangedColumn = editedCol_;
        ColumnChanged = true;
    }
    Picture5->hide();
    // Takes away the editing colour. The grey of a day not held need not be restored, because
    // MSFlexGrid1_DblClick does not open the editor on such a cell.
    MSFlexGrid1->setCellBackColor(editedRow_, editedCol_, registered(editedCol_) ? kRegisteredDay : QColor());
    MSFlexGrid1->setEnabled(true);
}

void frm考勤明细登记::Command2_Click()
{
    // The buttons stay enabled after scrolling has dropped the selection, so the selected column
    // is tested here again.
    if (!Picture1->isVisible() || selectedColumn_ == 0) {
        Messages::plain(kRegisterNoColumn);
        return;
    }
    const int c = selectedColumn_;
    // The column is passed with one cell for each row of week_, including employees not held that
    // day; saveRegisterDay passes over their empty cells.
    std::vector<RegisterCell> cells;
    for (const RegisterRow& row : week_)
        cells.push_back({row.staffNo, row.entries[size_t(c - kFirstDay)]});
    if (cells.empty())
        return;
    setStatusPanelText(StatusBar1, 5, kRegisterSaving);
    QString notice;
    const QString refused = saveRegisterDay(Db::shared(), RegisterGroupId, deptCode_, dayOfColumn(c), cells,
                                            login().OperatorNo, QDate::currentDate(), &notice);
    // After a refusal the typed entries and ColumnChanged are left as they are, so the user can
    // correct the column and save again.
    if (!refused.isEmpty()) {
        setStatusPanelText(StatusBar1, 5, QString());
        Messages::plain(refused);
        return;
    }
    // Reset only after a successful save, which frees the other columns for clicks. The reload
    // then shows the stored rows and the colour of a registered day.
    ColumnChanged = false;
    ChangedColumn = c;
    setStatusPanelText(StatusBar1, 5, QStringLiteral("保存成功！"));
    Messages::plain(notice.isEmpty() ? kRegisterSaved : notice);
    LoadWeekGrid();
}

void frm考勤明细登记::itemChosen(QComboBox* box, QLabel* unit, QLineEdit* quantity)
{
    const int i = box->currentIndex();
    if (i < 0)
        return;
    // The box index selects the unit, as both were filled in the same order; an index beyond the
    // units clears the label.
    unit->setText(size_t(i) < ItemUnits.size() ? ItemUnits[size_t(i)] : QString());
    if (quantity->isVisible())
        quantity->setFocus();
}

void frm考勤明细登记::togglePanel(UniformPanel& p)
{
    if (!Picture1->isVisible())
        return;
    if (p.frame->isVisible()) {
        p.frame->hide();
        return;
    }
    const QRect b = p.opener->geometry();
    // The panel's right edge lines up with the opener's. QRect::right() is the last pixel inside,
    // hence the + 1: with right() at 699 and a panel 520 wide, x is 180. A panel that would start
    // left of the window begins at 0.
    p.frame->move(std::max(b.right() + 1 - p.frame->width(), 0), b.bottom() + 1);
    p.frame->show();
    p.frame->raise();
}

void frm考勤明细登记::Command14_Click()
{
    byCategory_.count->setText(QStringLiteral("人数："));
    QStringList codes;
    for (QListWidgetItem* i : List7->selectedItems())
        codes << codeAndName(i->text()).first;
    if (codes.isEmpty())
        return;
    // Membership is judged at the date in the picker, while the item is written to the selected
    // column; ApplyUniformItem therefore tests held for that column's day.
    const auto staff =
        registerStaffByCategory(Db::shared(), RegisterGroupId, deptCode_, codes, DTPicker1->date());
    // Only the source list is replaced. Employees already picked stay, so picks from several loads
    // can be gathered.
    byCategory_.source->clear();
    for (const StaffPick& p : staff)
        byCategory_.source->addItem(p.text());
    byCategory_.count->setText(QStringLiteral("人数：%1").arg(staff.size()));
}

void frm考勤明细登记::TreeView2_NodeClick(const QString& key)
{
    byTeam_.count->setText(QStringLiteral("人数："));
    std::vector<StaffPick> staff;
    // A click on a category node matches neither branch, which empties the source list and shows a
    // count of 0.
    if (key.startsWith(QLatin1Char('C')))
        staff = registerStaffByTeam(Db::shared(), RegisterGroupId, deptCode_, key.mid(1).toLongLong(),
                                    DTPicker1->date());
    else if (key == QStringLiteral("PWBZ"))
        staff = registerStaffByTeam(Db::shared(), RegisterGroupId, deptCode_, 0, DTPicker1->date());
    byTeam_.source->clear();
    for (const StaffPick& p : staff)
        byTeam_.source->addItem(p.text());
    byTeam_.count->setText(QStringLiteral("人数：%1").arg(staff.size()));
}

void frm考勤明细登记::ApplyUniformItem(UniformPanel& p)
{
    if (p.item->currentIndex() < 0 || p.chosen->count() == 0)
        return;
    if (p.quantity->text().isEmpty()) {
        Messages::info(kUniformEnterQuantity);
        p.quantity->setFocus();
        return;
    }
    if (!Picture1->isVisible() || selectedColumn_ == 0) {
        Messages::info(kUniformNoColumn, QStringLiteral("提醒！"));
        return;
    }
    if (!fitsDayEntry(p.remark->text())) {
        Messages::plain(kRegisterSeparatorInText);
        return;
    }
    const auto [code, name] = codeAndName(p.item->currentText());
    // The quantity is reduced to its leading number, so "1.50" is stored as "1.5", and the "--" of
    // a codeless item becomes an empty code.
    const RegisterEntry item{code == QStringLiteral("--") ? QString() : code, name,
                             attendance::quantityText(p.quantity->text()), p.remark->text()};
    const int c = selectedColumn_;
    const bool isRegistered = registered(c);
    for (int i = 0; i < p.chosen->count(); ++i) {
        const QString staff = codeAndName(p.chosen->item(i)->text()).first;
        for (size_t w = 0; w < week_.size(); ++w) {
            RegisterRow& row = week_[w];
            // The list entry starts with the staff number, cut off at the first blank. The row's
            // number is trimmed because padding blanks would prevent a match. A picked employee
            // who has no row this week is passed over.
            if (row.staffNo.trimmed() != staff)
                continue;
            const size_t d = size_t(c - kFirstDay);
            if (!row.held[d])
                break; // another department's day
            const DayCellTexts after = appendUniformItem({row.shown[d], row.entries[d]}, isRegistered, item);
            row.shown[d] = after.shown;
            row.entries[d] = after.entries;
            const int r = 2 + int(w);
            MSFlexGrid1->setTextMatrix(r, c, after.shown);
            MSFlexGrid1->setTextMatrix(r, c + kTwin, after.entries);
            // Set only once a cell has been written, so applying the item to employees who are not
            // held that day does not tie the user to the column.
            ChangedColumn = c;
            ColumnChanged = true;
            MSFlexGrid1->setCol(c);
            break; // only the first row of a staff number
        }
    }
    p.frame->hide();
}

} // namespace q::attendance
