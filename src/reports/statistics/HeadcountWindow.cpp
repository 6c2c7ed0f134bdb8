/*
 * Shows the headcount window: a roster grid, a count grid per department and a conditions panel
 * that lies over both. The constructor builds and connects the controls, and onLoad fills the
 * lists and the department tree and limits the scopes to what the operator may count. A count
 * reads the panel into plain values, hands them to runHeadcount and writes the result into both
 * grids through fill. The panel's controls hold the conditions between counts, so hiding it does
 * not clear them. Positions are in twips, and layoutControls fits them to the window's size.
 */
#include "reports/statistics/HeadcountWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "personnel/settings/PickLists.h"
#include "reports/statistics/FootBar.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>

namespace q::reports {

namespace {

// These sizes serve both the constructor and layoutControls, so the first layout and later resizes
// agree.
constexpr int kGridTop = 360;
constexpr int kBarH = 560;
constexpr int kCountGridW = 5200;
// One entry per roster cell, in the order rosterRow builds them, since fill writes the cells by
// position. The last entry, without a heading, is the hidden column.
const QString kRosterFormat = QStringLiteral(
    "<序  |<部门名称       |<岗位    |<员工编号|<员工姓名|<身份证号   |<性别|<出生日期  |<民族 |<籍贯       "
    "|<家庭地址|<联系电话(手机)|<婚姻状况|<政治面貌|<文化程度|<技能等级|<职称  "
    "|<参加工作日期|<入司日期|<员工类别"
    "|工作种类|<合同类型|<审核通过日期|>基本工资|");
// The last two headings are the same on purpose: equal neighbours in the top row merge into one
// heading over the number and the share.
const QString kCountFormat = QStringLiteral("序 |部门|总人数|符合条件人员数量及比例|符合条件人员数量及比例");

// Reads the ticks only; whether the list applies at all is decided by its own condition box in
// conditions().
QStringList chosenItems(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// The check state is set explicitly because Qt draws no box for an item that has none.
void fillCheckList(QListWidget* list, const QStringList& items)
{
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// Builds all controls at provisional places, connects them and ends with layoutControls, which
// moves controls and so needs them to exist.
frm人事统计信息::frm人事统计信息(QWidget* parent) : MdiChild(ids::frm人事统计信息, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("人事统计信息"));
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
    resizeTwips(this, 15600, 9000);

    Label1 = label(this, QStringLiteral("名   册"), 60, 60, 0, "Label1");
    Label2 = label(this, QStringLiteral("统计数据"), 15600 - kCountGridW - 45, 60, 0, "Label2");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 45, kGridTop, 10000, 7500, kRosterFormat);
    MSFlexGrid1->setFixedCols(4);
    MSFlexGrid1->setCols(25);
    // Width 0 hides the last column while it still takes its cell from each row.
    MSFlexGrid1->setColWidth(24, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid2 =
        grid(this, "MSFlexGrid2", 15600 - kCountGridW - 45, kGridTop, kCountGridW, 7500, kCountFormat);
    MSFlexGrid2->setRows(3);
    MSFlexGrid2->setFixedRows(2);
    MSFlexGrid2->setFixedCols(2);

    Picture4 = panel(this, "Picture4", 0, 8000, 15600, kBarH);
    Command6 = button(Picture4, "Command6", QStringLiteral("统计条件"), 120, 90, 1200, 375);
    Command1 = button(Picture4, "Command1", QStringLiteral("统计"), 1400, 90, 1200, 375);
    Command3 = button(Picture4, "Command3", QStringLiteral("打印名册"), 2680, 90, 1200, 375);
    Command5 = button(Picture4, "Command5", QStringLiteral("输出至Excel"), 3960, 90, 1400, 375);
    Command4 = button(Picture4, "Command4", QStringLiteral("退出"), 14200, 90, 1200, 375);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // The conditions panel, over the grids while it is shown.
    Picture1 = panel(this, "Picture1", 0, 0, 15465, 5600, true);
    overlay(Picture1);
    label(Picture1, QStringLiteral("部门选择"), 90, 60, 0, "Label3");
    TreeView1 = tree(Picture1, "TreeView1", 90, 360, 3300, 3180);
    label(Picture1, QStringLiteral("统计范围"), 90, 3600, 0, "Label4");
    const QStringList scopes = {QStringLiteral("在在岗员工中统计"), QStringLiteral("在未入岗员工中统计"),
                                QStringLiteral("在已离开公司人员中统计")};
    // The index is the scope: 0 in post, 1 unplaced, 2 departed. Command1_Click and Option3_Click
    // depend on this order.
    for (int i = 0; i < 3; ++i)
        Option3[static_cast<size_t>(i)] =
            option(Picture1, QStringLiteral("Option3_%1").arg(i).toUtf8().constData(), scopes.at(i), 90,
                   3920 + 330 * i);
    Option3[0]->setChecked(true);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("父节点联动子节点"), 90, 4910);
    Check2->setChecked(true);
    Command2 = button(Picture1, "Command2", QStringLiteral("选择全部"), 1950, 5180, 1300, 360);

    Frame1 = kit::frame(Picture1, "Frame1", QStringLiteral("统计条件"), 3480, 0, 11900, 5540);
    // Makes one condition: its box in Check1, a box to tick the whole list if `all` is given, and
    // the list below. The two band lists pass no such box, since a band is a single chosen row.
    auto group = [this](int index, const QString& caption, int left, int top, QCheckBox** all,
                        const char* allName, const char* listName, int listH) {
        Check1[static_cast<size_t>(index)] =
            checkBox(Frame1, QStringLiteral("Check1_%1").arg(index).toUtf8().constData(), caption, left, top);
        if (all)
            *all = checkBox(Frame1, allName, QStringLiteral("全选"), left + 1150, top);
        return placed<QListWidget>(Frame1, listName, left, top + 380, 1850, listH);
    };
    List1 = group(1, QStringLiteral("学历"), 120, 240, &Check4, "Check4", "List1", 1700);
    List2 = group(2, QStringLiteral("职称"), 2080, 240, &Check5, "Check5", "List2", 1700);
    List3 = group(3, QStringLiteral("技术等级"), 4040, 240, &Check6, "Check6", "List3", 1700);
    List4 = group(4, QStringLiteral("工种"), 6000, 240, &Check7, "Check7", "List4", 1700);
    List5 = group(5, QStringLiteral("政治面貌"), 7960, 240, &Check8, "Check8", "List5", 1700);
    List6 = group(6, QStringLiteral("年龄"), 9920, 240, nullptr, nullptr, "List6", 1700);
    Combo1[0] = combo(Frame1, "Combo1_0", 9920, 2360, 900);
    Combo1[1] = combo(Frame1, "Combo1_1", 10870, 2360, 900);
    // From here the box index no longer follows the list's number: List7 belongs to Check1[9],
    // List8 to Check1[7] and List9 to Check1[8]. conditions() must use the same pairs.
    List7 = group(9, QStringLiteral("岗位类别"), 120, 2760, &Check9, "Check9", "List7", 2000);
    List8 = group(7, QStringLiteral("员工类别"), 2080, 2760, &Check10, "Check10", "List8", 2000);
    List9 = group(8, QStringLiteral("工龄"), 4040, 2760, nullptr, nullptr, "List9", 2000);
    Combo2[0] = combo(Frame1, "Combo2_0", 4040, 5180, 900);
    Combo2[1] = combo(Frame1, "Combo2_1", 4990, 5180, 900);
    Check1[0] = checkBox(Frame1, "Check1_0", QStringLiteral("性别"), 6000, 2760);
    Option1 = option(Frame1, "Option1", QStringLiteral("男性"), 6000, 3140);
    Option2 = option(Frame1, "Option2", QStringLiteral("女性"), 7000, 3140);
    Check1[10] = checkBox(Frame1, "Check1_10", QStringLiteral("入司日期范围"), 6000, 3520);
    DTPicker1[0] = dateBox(Frame1, "DTPicker1_0", 6000, 3900, 1600);
    DTPicker1[1] = dateBox(Frame1, "DTPicker1_1", 7700, 3900, 1600);
    Check3 = checkBox(Frame1, "Check3", QStringLiteral("不计算兼职岗位"), 6000, 4320);
    Check3->setStyleSheet(QStringLiteral("color: red"));
    Command7 = button(Frame1, "Command7", QStringLiteral("确定"), 10400, 4880, 1200, 375);
    // The rows keep the order of the band lists, because the selected row is passed on as the band
    // number.
    List6->addItems(ageBands());
    List9->addItems(seniorityBands());
    // Any text can be typed as a custom bound; leadingYears later takes the number it begins with,
    // and text without one counts as 0.
    for (auto* c : {Combo1[0], Combo1[1], Combo2[0], Combo2[1]})
        c->setEditable(true);
    for (int n = 16; n <= 100; ++n)
        for (auto* c : Combo1)
            c->addItem(QString::number(n));
    for (int n = 1; n <= 45; ++n)
        for (auto* c : Combo2)
            c->addItem(QString::number(n));
    // Set after the items are added, so that these starting bounds replace whatever the combos
    // show by then.
    Combo1[0]->setCurrentText(QStringLiteral("20"));
    Combo1[1]->setCurrentText(QStringLiteral("50"));
    Combo2[0]->setCurrentText(QStringLiteral("2"));
    Combo2[1]->setCurrentText(QStringLiteral("5"));
    for (auto* d : DTPicker1)
        d->setDate(QDate(2009, 5, 27));
    Picture1->hide();

    // Raised as well as shown, because the panel shares its area with the grids and must lie on
    // top.
    on(Command6, &QPushButton::clicked, this, [this] {
        Picture1->show();
        Picture1->raise();
    });
    // Confirming only hides the panel; nothing is counted until Command1 reads the controls.
    on(Command7, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Command1, &QPushButton::clicked, this, &frm人事统计信息::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm人事统计信息::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm人事统计信息::Command3_Click);
    on(Command5, &QPushButton::clicked, this, &frm人事统计信息::Command5_Click);
    on(Command4, &QPushButton::clicked, this, [this] { unload(); });
    // Qt sends clicked for the operator's clicks and not for setChecked, so the preset choice
    // above does not run the handler. The controls start out enabled, as the in-post scope needs
    // them.
    for (auto* o : Option3)
        on(o, &QRadioButton::clicked, this, &frm人事统计信息::Option3_Click);
    // Pairs each box with the list it ticks; note that Check9 goes with List7 and Check10 with
    // List8.
    const std::vector<std::pair<QCheckBox*, QListWidget*>> selectAll = {
        {Check4, List1}, {Check5, List2}, {Check6, List3}, {Check7, List4},
        {Check8, List5}, {Check9, List7}, {Check10, List8}};
    // This works one way: unticking a single item afterwards leaves the box as it is.
    for (const auto& [box, list] : selectAll)
        on(box, &QCheckBox::clicked, this, [box, list] { tickAll(list, box->isChecked()); });
    on(TreeView1, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView1_NodeCheck(item); });
    layoutControls();
}

// Does the work that needs the database and the login: the operator's scope, the pick lists and
// the department tree. It then finishes the headings of the count grid.
void frm人事统计信息::onLoad()
{
    setOpensMaximised(true);
    WaitCursor wait;
    scope_ = reportScope(Db::shared(), login());
    // Unplaced and departed employees are counted without any department filter, so only an
    // operator with the full scope may choose them.
    Option3[1]->setEnabled(scope_.all);
    Option3[2]->setEnabled(scope_.all);
    Db& db = Db::shared();
    fillCheckList(List1, headcountPickList(db, QStringLiteral("学历")));
    fillCheckList(List2, headcountPickList(db, QStringLiteral("职称")));
    // The list is kept under 技术能级, while the condition built from it filters the column 技能等级.
    fillCheckList(List3, headcountPickList(db, QStringLiteral("技术能级")));
    fillCheckList(List4, headcountPickList(db, QStringLiteral("工种")));
    fillCheckList(List5, headcountPickList(db, QStringLiteral("政治面貌")));
    fillCheckList(List7, q::personnel::FillListFromTable(db, QStringLiteral("岗位类别"),
                                                         QStringLiteral("岗位类别名称"), {}));
    fillCheckList(List8, q::personnel::FillListFromTable(db, QStringLiteral("员工类别"),
                                                         QStringLiteral("类别名称"), {}));
    // Giving the nodes their boxes changes the items, which would call TreeView1_NodeCheck for
    // each of them. The blocker holds the tree's signals until this method ends.
    const QSignalBlocker quiet(TreeView1);
    organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::Code});
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
    // The count grid's two heading rows: 符合条件人员数量及比例 over 人数 and 比例.
    MSFlexGrid2->setRowTexts(1, {QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("总人数"),
                                 QStringLiteral("人数"), QStringLiteral("比例")});
    // The first three headings repeat the row below, so that each merges downwards into one tall
    // cell.
    MSFlexGrid2->setTextMatrix(0, 0, QStringLiteral("序"));
    MSFlexGrid2->setTextMatrix(0, 1, QStringLiteral("部门"));
    MSFlexGrid2->setTextMatrix(0, 2, QStringLiteral("总人数"));
    MSFlexGrid2->setMergeCells(FlexMerge::FixedOnly); // equal totals of two departments stay apart
    for (int c = 0; c < 3; ++c)
        MSFlexGrid2->setMergeCol(c, true);
    MSFlexGrid2->setMergeRow(0, true);
    MSFlexGrid2->setMergeRow(1, true);
    // Wide enough for "    人数    ", and together for the heading above 人数 and 比例.
    const int numberW = std::max(
        pxToTwips(fontMetrics().horizontalAdvance(QStringLiteral("    人数    "))) + 90,
        (pxToTwips(fontMetrics().horizontalAdvance(QStringLiteral("符合条件人员数量及比例"))) + 240) / 2);
    // The three number columns share one width. If the long heading measures 2000 twips and is the
    // deciding one, each gets (2000 + 240) / 2 = 1120.
    for (int c = 2; c < 5; ++c) {
        MSFlexGrid2->setColWidth(c, numberW);
        MSFlexGrid2->setColAlignment(c, flexAlignCenterCenter);
    }
    MSFlexGrid2->setColWidth(0, 500);
    // The department name gets what is left of the grid's fixed width: with 1120 per number
    // column, 5200 - 500 - 3360 - 315 = 1025 twips.
    MSFlexGrid2->setColWidth(1, kCountGridW - 500 - 3 * numberW - 315);
    MSFlexGrid2->setColAlignment(1, flexAlignLeftCenter);
}

// Enables what the chosen scope can use: departments and post category only in post, the date
// range for all but the unplaced. Disabling leaves ticks in place; a leftover post category does
// no harm because the clause skips it outside the in-post scope.
void frm人事统计信息::Option3_Click()
{
    const bool inPost = Option3[0]->isChecked();
    const bool departed = Option3[2]->isChecked();
    TreeView1->setEnabled(inPost);
    Check1[9]->setEnabled(inPost);
    List7->setEnabled(inPost);
    for (QWidget* w : {static_cast<QWidget*>(Check1[10]), static_cast<QWidget*>(DTPicker1[0]),
                       static_cast<QWidget*>(DTPicker1[1])})
        w->setEnabled(!Option3[1]->isChecked());
    if (inPost)
        Check1[10]->setText(QStringLiteral("入司日期范围"));
    else if (departed)
        Check1[10]->setText(QStringLiteral("离职日期范围"));
}

// The button's caption is its state: it names what the next click will do, and it is swapped after
// each click. Ticking nodes by hand does not change it.
void frm人事统计信息::Command2_Click()
{
    const bool all = Command2->text() == QStringLiteral("选择全部");
    // Signals are held so that the linking of parents and children does not run again for every
    // node.
    tickAll(TreeView1, all, TickSignals::Held);
    Command2->setText(all ? QStringLiteral("全部不选") : QStringLiteral("选择全部"));
}

// Passes a parent's change on to everything below it while Check2 is ticked. The signals are held
// because the changes made here would otherwise call this handler again for each child.
void frm人事统计信息::TreeView1_NodeCheck(QTreeWidgetItem* item)
{
    if (!Check2->isChecked() || item->childCount() == 0)
        return;
    tickDescendants(item, TickReach::AllBelow, TickSignals::Held);
}

// Ticked departments outside the operator's scope are left out without a message. If none remains,
// runHeadcount refuses with kNoDepartment, whose text covers both causes.
QStringList frm人事统计信息::countedDepartments() const
{
    QStringList codes;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked)
            continue;
        const QString code = organisation::departmentCodeFromKey(TreeView1->keyOf(*it));
        if (scope_.admits(code))
            codes << code;
    }
    return codes;
}

// Copies the panel into plain values without checking them; incomplete conditions are refused
// later, when the clause is built.
HeadcountConditions frm人事统计信息::conditions() const
{
    HeadcountConditions c;
    c.sexTicked = Check1[0]->isChecked();
    c.male = Option1->isChecked();
    // Ties a condition box to its list by index; the pairs must match those made in the
    // constructor.
    auto list = [this](int box, const QListWidget* l) {
        return ListCondition{Check1[static_cast<size_t>(box)]->isChecked(), chosenItems(l)};
    };
    c.education = list(1, List1);
    c.title = list(2, List2);
    c.skill = list(3, List3);
    c.trade = list(4, List4);
    c.politics = list(5, List5);
    // currentRow is -1 while no band is selected, which leads to a refusal if the box is ticked.
    c.age = {Check1[6]->isChecked(), List6->currentRow(), Combo1[0]->currentText(), Combo1[1]->currentText()};
    c.category = list(7, List8);
    c.postCategory = list(9, List7);
    c.seniority = {Check1[8]->isChecked(), List9->currentRow(), Combo2[0]->currentText(),
                   Combo2[1]->currentText()};
    c.datesTicked = Check1[10]->isChecked();
    c.from = DTPicker1[0]->date();
    c.to = DTPicker1[1]->date();
    return c;
}

// Runs one count. A refusal, or an exception from the database, leaves before fill, so the grids
// keep the previous result.
void frm人事统计信息::Command1_Click()
{
    const HeadcountScope scope = Option3[0]->isChecked()   ? HeadcountScope::InPost
                                 : Option3[1]->isChecked() ? HeadcountScope::Unplaced
                                                           : HeadcountScope::Departed;
    WaitCursor wait;
    // Today's date is taken once and passed in, so the totals and the roster refer to the same day
    // even around midnight.
    const HeadcountResult r = runHeadcount(
        Db::shared(), scope, scope == HeadcountScope::InPost ? countedDepartments() : QStringList(),
        Check3->isChecked(), conditions(), QDate::currentDate());
    // Recognised by its text, only to show it in a different kind of message from the incomplete
    // conditions.
    if (r.refusal == kNoDepartment) {
        Messages::info(r.refusal, Messages::executableName());
        return;
    }
    if (!r.refusal.isEmpty()) {
        Messages::plain(r.refusal);
        return;
    }
    fill(r);
}

// Writes a result into both grids, replacing the previous one; an empty roster leaves only the
// heading row.
void frm人事统计信息::fill(const HeadcountResult& r)
{
    // Drawing and merging are off while the cells change, so the grid is neither repainted nor
    // regrouped for each row.
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setMergeCells(FlexMerge::Never);
    // Cutting back to the heading first drops the old rows with their band colours before the new
    // ones are added.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + static_cast<int>(r.roster.size()));
    const QFontMetrics fm(font());
    for (int i = 0; i < static_cast<int>(r.roster.size()); ++i) {
        const int row = i + 1;
        // A copy, because the row number is filled in here and the result is constant.
        RosterRow cells = r.roster[static_cast<size_t>(i)];
        cells[0] = QString::number(row);
        MSFlexGrid1->setRowTexts(row, cells);
        // Stops at column 22, so neither the pay column nor the hidden one is measured; widening
        // column 24 to fit would bring it into view.
        for (int c = 0; c <= 22; ++c) {
            // Every second row is tinted, but only from column 4 on, to the right of the four
            // fixed columns.
            if (row % 2 == 0 && c >= 4)
                MSFlexGrid1->setCellBackColor(row, c, kListingBandColor);
            const int w = pxToTwips(fm.horizontalAdvance(cells.at(c))) + 90;
            // Columns only grow: a width reached in one count stays for the next.
            if (c >= 1 && w > MSFlexGrid1->colWidth(c))
                MSFlexGrid1->setColWidth(c, w);
        }
    }
    // Neighbouring rows with the same department name share one cell, which works because the
    // roster arrives sorted by department.
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setRedraw(true);

    // The same clearing as above, down to this grid's two heading rows.
    MSFlexGrid2->setRows(2);
    MSFlexGrid2->setRows(2 + static_cast<int>(r.groups.size()));
    for (int i = 0; i < static_cast<int>(r.groups.size()); ++i) {
        const HeadcountGroup& g = r.groups[static_cast<size_t>(i)];
        MSFlexGrid2->setRowTexts(2 + i, {QString::number(i + 1), g.department, QString::number(g.total),
                                         QString::number(g.matched), headcountShare(g.matched, g.total)});
    }
}

// Prints the roster grid only; the counts per department are not part of it.
void frm人事统计信息::Command3_Click()
{
    try {
        output::PrintGrid(MSFlexGrid1, 1, QStringLiteral("人事信息统计"), QStringLiteral("人事信息统计"), false, 0);
    } catch (const output::PrintError&) {
        // A printer failure is passed over: the roster stays on screen to print again.
    }
}

void frm人事统计信息::Command5_Click()
{
    const QString title = QStringLiteral("人事统计信息列表");
    output::ExportGridToExcel(MSFlexGrid1, title, title);
}

void frm人事统计信息::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

// Order matters here: the foot bar gives the usable area, then the heights are set, then the count
// grid goes to the right edge, and the roster takes the width left beside it.
void frm人事统计信息::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const auto [w, h] = placeFootBar(this, StatusBar1, Picture4, kBarH);
    // Leaves room for the top offset, the foot bar and a small gap: a usable height of 8700 gives
    // 8700 - 360 - 560 - 45 = 7735.
    const int gridH = h - kGridTop - kBarH - 45;
    if (gridH > 0) {
        placeTwips(MSFlexGrid1, 45, kGridTop, pxToTwips(MSFlexGrid1->width()), gridH);
        placeTwips(MSFlexGrid2, pxToTwips(MSFlexGrid2->x()), kGridTop, kCountGridW, gridH);
    }
    if (const int left = w - kCountGridW - 45; left > 0)
        MSFlexGrid2->move(twipsToPx(left), MSFlexGrid2->y());
    // Reads the count grid's position after the move above; done earlier, the roster would be
    // fitted to the old place. In a window 15600 wide the count grid starts at 10355 and the
    // roster gets 10265.
    if (const int rosterW = pxToTwips(MSFlexGrid2->x()) - 45 - 45; rosterW > 0)
        MSFlexGrid1->resize(twipsToPx(rosterW), MSFlexGrid1->height());
    // The heading follows its grid even when the move above was skipped.
    Label2->move(MSFlexGrid2->x(), Label2->y());
    Picture1->move(0, 0);
    // The export button ends at 3960 + 1400 = 5360, so the exit button stays where it is once the
    // window is too narrow to keep it clear of that one.
    if (const int left = w - 1200 - 120; left > 5400)
        Command4->move(twipsToPx(left), Command4->y());
}

} // namespace q::reports
