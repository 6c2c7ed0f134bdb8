/*
 * Runs the window in which the staff covered by one attendance type are listed, added, ended and
 * edited. Choosing a type stores its id, and loadLists then fills the member grid, the panel of
 * new employees and the panel of leavers from the database. The grids hold the working state:
 * handlers read rows back from cell text and row data, call a membership function, and change the
 * cells to match. Members are identified by their membership id, as row numbers shift when rows
 * go. Changes of one cell pass through a floating text box that remembers the id and column it was
 * opened on.
 */
#include "attendance/setup/MembershipWindow.h"

#include "attendance/setup/AttendanceGroupCombo.h"
#include "attendance/setup/MembershipRules.h"
#include "core/Dates.h"
#include "core/Codes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace q::attendance {

namespace {

// Member grid columns.
enum MemberCol { mDept = 1, mPost, mStaff, mName, mHolding, mDayShift, mHourScheme, mStandard, mStart, mId };
// Leaver grid columns.
enum LeaverCol { lDept = 1, lPost, lStaff, lName, lHolding, lDayShift, lHourScheme, lStandard, lId };

// A flag cell: a tick when set, empty when not.
const QString kFlagOn = QStringLiteral("√");

// The cell text is also the stored state: handlers compare a cell with kFlagOn to learn whether
// the flag is set, so the mark has to be written and tested through the same constant.
QString flagText(bool on)
{
    return on ? kFlagOn : QString();
}

// An unset standard gives an empty cell, which stays distinct from a standard of 0, shown as 0.
// QString::number keeps six significant digits, so 166.64 appears in full.
QString hoursText(const std::optional<double>& h)
{
    return h ? QString::number(*h) : QString();
}

// The hourglass while a scope runs.
void emptyGrid(FlexGrid* g)
{
    g->setRows(1);
}

// Row 0 holds the headings, so a grid with no data still counts one row.
bool hasRows(const FlexGrid* g)
{
    return g->rows() > 1;
}

// Removes a data row; the rows after it are numbered again when renumber.
void removeRow(FlexGrid* g, int row, bool renumber)
{
    // With the heading and one data row left, the grid is cut back to its heading instead of
    // removing an item.
    if (g->rows() <= 2) {
        emptyGrid(g);
        return;
    }
    g->removeItem(row);
    // The rows below have moved up by one, so numbering starts at the removed index: after row 3
    // of 5 goes, the old rows 4 and 5 become 3 and 4.
    if (renumber)
        for (int r = row; r < g->rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
}

// Centred headings; column alignments by the list's kinds of cells.
void dressGrid(FlexGrid* g, int flagFrom, int standardCol)
{
    for (int c = 0; c < g->cols(); ++c) {
        g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColAlignment(c, flexAlignLeftCenter);
    }
    // A flagFrom of 0 means the list has no flag columns, and standardCol is then ignored.
    // Otherwise the two flags must stand side by side, starting at flagFrom.
    if (flagFrom > 0) {
        g->setColAlignment(flagFrom, flexAlignCenterCenter);
        g->setColAlignment(flagFrom + 1, flexAlignCenterCenter);
        g->setColAlignment(standardCol, flexAlignRightCenter);
    }
    // The last column carries the membership id in the member and leaver grids, so it gets no
    // width. A grid whose last column is meant to be seen must set its width again after this
    // call.
    g->setColWidth(g->cols() - 1, 0);
}

} // namespace

// Creates the controls first and connects their signals last, so setting the initial texts and
// ticks runs no handler. The lists stay unloaded until the user picks a type. Many controls are
// made at 0, 0 because flow places them afterwards in the order given.
frm员工考勤部门设置::frm员工考勤部门设置() : MdiChild(ids::frm员工考勤部门设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工考勤部门设置"));
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9600);

    Combo1 = combo(this, "Combo1", 1500, 90, 4200);
    captioned(this, QStringLiteral("选择考勤类型"), Combo1, 120);
    label(this, QStringLiteral("考勤员工列表"), 120, 480, 0, "Label2");
    MSFlexGrid1 = grid(
        this, "MSFlexGrid1", 120, 780, 15360, 7800,
        QStringLiteral("序|所属部门|岗位|员工编号|姓名|岗位情况|常日班|按综合工时|综合工时标准|开始日期|"),
        {500, 2600, 2600, 1200, 1200, 1100, 800, 1100, 1300, 1300, 0});
    dressGrid(MSFlexGrid1, mDayShift, mStandard);

    Picture1 = panel(this, "Picture1", 0, 8700, 15600, 900);
    Command1 = button(Picture1, "Command1", QStringLiteral("员工列表"), 0, 0);
    Command4 = button(Picture1, "Command4", QStringLiteral("新增的员工"), 0, 0, 1300);
    Command5 = button(Picture1, "Command5", QStringLiteral("离开的员工"), 0, 0, 1300);
    Command7 = button(Picture1, "Command7", QStringLiteral("删除"), 0, 0);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("全部设置为常日班"), 0, 0);
    Check3 = checkBox(Picture1, "Check3", QStringLiteral("全部设置为按工时考勤"), 0, 0);
    Text2 = textBox(Picture1, "Text2", 0, 0, 800);
    Text2->setText(QStringLiteral("174"));
    Command6 = button(Picture1, "Command6", QStringLiteral("统一设置工时"), 0, 0, 1400);
    Command3 = button(Picture1, "Command3", QStringLiteral("退出"), 0, 0);
    flow(Picture1, 120, 240,
         {Command1, Command4, Command5, Command7, Check2, Check3, QStringLiteral("统一工时"), Text2, Command6,
          Command3},
         120);
    // These start disabled because no list is shown yet. loadLists decides on the other three from
    // its row counts, while the delete button waits for a clicked, added or kept row.
    Command7->setEnabled(false);
    Command6->setEnabled(false);
    Command4->setEnabled(false);
    Command5->setEnabled(false);

    // New employees
    Picture2 = panel(this, "Picture2", 2000, 1200, 11400, 6600, true);
    overlay(Picture2);
    label(Picture2, QStringLiteral("新增员工列表"), 120, 90, 0, "Label3");
    MSFlexGrid2 = grid(Picture2, "MSFlexGrid2", 120, 420, 11160, 4900,
                       QStringLiteral("序|所属部门|岗位|员工编号|员工姓名|岗位情况"),
                       {500, 3000, 3000, 1300, 1600, 1400});
    dressGrid(MSFlexGrid2, 0, 0);
    // This grid has no id column, so the width that dressGrid took from its last column is given
    // back.
    MSFlexGrid2->setColWidth(5, 1400);
    Option1[0] = option(Picture2, "Option1_0", QStringLiteral("按部门+岗位排序"), 0, 0);
    Option1[1] = option(Picture2, "Option1_1", QStringLiteral("按员工编号排序"), 0, 0);
    Option1[2] = option(Picture2, "Option1_2", QStringLiteral("按员工姓名排序"), 0, 0);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("忽略兼职岗位"), 0, 0);
    flow(Picture2, 120, 5450, {Option1[0], Option1[1], Option1[2], Check1}, 240);
    Option1[0]->setChecked(true);
    Check1->setChecked(true);
    DTPicker1 = dateBox(Picture2, "DTPicker1", 0, 0, 1500);
    Command10 = button(Picture2, "Command10", QStringLiteral("添加确定"), 0, 0, 1300);
    Command11 = button(Picture2, "Command11", QStringLiteral("全部添加确定"), 0, 0, 1500);
    Command12 = button(Picture2, "Command12", QStringLiteral("关闭"), 0, 0);
    flow(Picture2, 120, 5950, {QStringLiteral("添加开始日期"), DTPicker1, Command10, Command11, Command12},
         160);
    Picture2->hide();

    // Leavers
    Picture3 = panel(this, "Picture3", 1500, 1300, 12400, 6400, true);
    overlay(Picture3);
    label(Picture3, QStringLiteral("离岗离职员工列表"), 120, 90, 0, "Label4");
    MSFlexGrid3 =
        grid(Picture3, "MSFlexGrid3", 120, 420, 12160, 5000,
             QStringLiteral("序|所属部门|岗位|员工编号|员工姓名|岗位情况|常日班|按综合工时|综合工时标准|"),
             {500, 2300, 2300, 1200, 1200, 1100, 800, 1100, 1300, 0});
    dressGrid(MSFlexGrid3, lDayShift, lStandard);
    DTPicker2 = dateBox(Picture3, "DTPicker2", 0, 0, 1500);
    Command8 = button(Picture3, "Command8", QStringLiteral("不再考勤"), 0, 0);
    Command17 = button(Picture3, "Command17", QStringLiteral("全部不再考勤"), 0, 0, 1500);
    Command16 = button(Picture3, "Command16", QStringLiteral("仍考勤"), 0, 0);
    Command15 = button(Picture3, "Command15", QStringLiteral("全部仍考勤"), 0, 0, 1300);
    Command14 = button(Picture3, "Command14", QStringLiteral("关闭"), 0, 0);
    flow(Picture3, 120, 5700,
         {QStringLiteral("终止日期"), DTPicker2, Command8, Command17, Command16, Command15, Command14}, 160);
    Picture3->hide();

    // The cell editor of the member grid, its calendar button and the calendar.
    Text1 = textBox(this, "Text1", 0, 0, 1000);
    // The editor, its button and the calendar are children of the window and not of the grid, so
    // their positions are in window coordinates and they have to be raised above the grid when
    // shown.
    overlay(Text1);
    Text1->hide();
    installNumericKeyFilter(Text1);
    Command9 = button(this, "Command9", QStringLiteral("…"), 0, 0, 300, 300);
    overlay(Command9);
    Command9->hide();
    MonthView1 = placed<QCalendarWidget>(this, "MonthView1", 0, 0, 4200, 3000);
    overlay(MonthView1);
    MonthView1->hide();

    // Every choice reloads the lists, also a choice of the type already shown.
    on(Combo1, &QComboBox::activated, this, &frm员工考勤部门设置::Combo1_Click);
    on(Command1, &QPushButton::clicked, this, &frm员工考勤部门设置::Command1_Click);
    on(Command4, &QPushButton::clicked, this, [this] {
        Picture2->show();
        Picture2->raise();
    });
    on(Command12, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    on(Command5, &QPushButton::clicked, this, [this] {
        Picture3->show();
        Picture3->raise();
    });
    on(Command14, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    // The button's index is passed on as the sort order. The clicked signal comes from the user
    // and not from setChecked, so the default choice made above starts no query.
    for (int i = 0; i < 3; ++i)
        on(Option1[i], &QRadioButton::clicked, this, [this, i] { fillNewEmployees(i); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工考勤部门设置::MSFlexGrid1_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm员工考勤部门设置::MSFlexGrid2_Click);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm员工考勤部门设置::MSFlexGrid3_Click);
    on(Command10, &QPushButton::clicked, this, &frm员工考勤部门设置::Command10_Click);
    on(Command11, &QPushButton::clicked, this, &frm员工考勤部门设置::Command11_Click);
    on(Command8, &QPushButton::clicked, this, &frm员工考勤部门设置::Command8_Click);
    on(Command17, &QPushButton::clicked, this, &frm员工考勤部门设置::Command17_Click);
    on(Command16, &QPushButton::clicked, this, &frm员工考勤部门设置::Command16_Click);
    on(Command15, &QPushButton::clicked, this, &frm员工考勤部门设置::Command15_Click);
    on(Command7, &QPushButton::clicked, this, &frm员工考勤部门设置::Command7_Click);
    on(Check2, &QCheckBox::clicked, this, &frm员工考勤部门设置::Check2_Click);
    on(Check3, &QCheckBox::clicked, this, &frm员工考勤部门设置::Check3_Click);
    on(Command6, &QPushButton::clicked, this, &frm员工考勤部门设置::Command6_Click);
    on(Text1, &QLineEdit::returnPressed, this, &frm员工考勤部门设置::Text1_Enter);
    on(Command9, &QPushButton::clicked, this, &frm员工考勤部门设置::Command9_Click);
    on(MonthView1, &QCalendarWidget::clicked, this, &frm员工考勤部门设置::MonthView1_DateClick);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

// Puts the window in its empty state: both date boxes on today, three grids with headings alone,
// and the type list filled. Filling the combo loads no members, because its activated signal is
// sent for user choices and not for changes made by code.
void frm员工考勤部门设置::onLoad()
{
    guard(this, [&] {
        DTPicker1->setDate(QDate::currentDate());
        DTPicker2->setDate(QDate::currentDate());
        emptyGrid(MSFlexGrid1);
        emptyGrid(MSFlexGrid2);
        emptyGrid(MSFlexGrid3);
        loadKQLX();
    });
}

void frm员工考勤部门设置::loadKQLX()
{
    LoadAttendanceGroupList(Combo1, false);
}

void frm员工考勤部门设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Keeps the button bar at the bottom edge, lets the member grid take the space above it and
// centres both panels. The lower limits keep positions from going negative in a small window: a
// panel 760 wide in a window of 1000 starts at 120, in a window of 700 at 0.
void frm员工考勤部门设置::layoutWindow()
{
    const int w = width();
    const int h = height();
    const int barH = twipsToPx(900);
    // The bar is placed before the grid, whose height is worked out from the bar's new top.
    Picture1->setGeometry(0, h - barH, w, barH);
    MSFlexGrid1->resize(std::max(100, w - MSFlexGrid1->x() - twipsToPx(60)),
                        std::max(60, Picture1->y() - MSFlexGrid1->y()));
    Picture2->move(std::max(0, (w - Picture2->width()) / 2), std::max(0, (h - Picture2->height()) / 2));
    Picture3->move(std::max(0, (w - Picture3->width()) / 2), std::max(0, (h - Picture3->height()) / 2));
}

void frm员工考勤部门设置::Combo1_Click(int index)
{
    if (index < 0)
        return;
    // The id kept here is what later loads, re-sorts and additions use, so it must be set before
    // loadLists runs.
    CurrentAttendanceTypeId = Combo1->itemData(index).toLongLong();
    loadLists();
}

void frm员工考勤部门设置::Command1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    loadLists();
}

// Adds one row at the end of the member grid; used for loaded members, newly added ones and kept
// leavers alike. The texts must follow the order of MemberCol, starting with the row number in
// column 0.
void frm员工考勤部门设置::appendMember(const attendance::MemberRow& r)
{
    // The old row count is both the new row's index and its number: a heading and two members
    // count 3, so the third member goes to row 3.
    const int row = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(row + 1);
    MSFlexGrid1->setRowTexts(row, {QString::number(row), codeAndName(r.deptCode, r.deptName),
                                   codeAndName(r.postCode, r.postName), r.staffNo, r.name, r.holding,
                                   flagText(r.dayShift), flagText(r.hourScheme), hoursText(r.hourStandard),
                                   isoDate(r.start), QString::number(r.id)});
    // The id is kept twice, as row data for handlers of a single row and in the hidden last column
    // for memberIds.
    MSFlexGrid1->setRowData(row, r.id);
}

// Reloads the three lists for the current type, sets the buttons from the row counts and then
// reports new employees and leavers. The panels and the cell editor are closed first, since they
// belong to the rows about to be replaced; an entry not yet confirmed is dropped.
void frm员工考勤部门设置::loadLists()
{
    Picture2->hide();
    Picture3->hide();
    closeCellEditor();
    int newCount = 0;
    int leaverCount = 0;
    {
        const WaitCursor wait;
        Db& db = Db::shared();
        // Members and leavers are both read before a grid is cleared, so an exception from either
        // query leaves the shown lists as they were.
        const auto members = loadMembers(db, CurrentAttendanceTypeId);
        const auto leavers = loadLeavers(db, CurrentAttendanceTypeId);

        MSFlexGrid1->setRedraw(false);
        emptyGrid(MSFlexGrid1);
        for (const attendance::MemberRow& r : members)
            appendMember(r);
        // The current row becomes the last one, or the heading row 0 when the list is empty.
        // Handlers that act on the current row therefore clamp it to 1 or more.
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
        MSFlexGrid1->setRedraw(true);
        MSFlexGrid1->setEnabled(true);

        fillNewEmployees(0);

        MSFlexGrid3->setRedraw(false);
        emptyGrid(MSFlexGrid3);
        // The map is rebuilt with the grid, so it has no entries from the type shown before.
        // Leavers without a valid day are left out, and leaverEnd gives today for them.
        leavingDays_.clear();
        for (const attendance::MemberRow& r : leavers) {
            if (r.leavingDay.isValid())
                leavingDays_.insert(r.id, r.leavingDay);
            const int row = MSFlexGrid3->rows();
            MSFlexGrid3->setRows(row + 1);
            MSFlexGrid3->setRowTexts(row, {QString::number(row), codeAndName(r.deptCode, r.deptName),
                                           codeAndName(r.postCode, r.postName), r.staffNo, r.name, r.holding,
                                           flagText(r.dayShift), flagText(r.hourScheme),
                                           hoursText(r.hourStandard), QString::number(r.id)});
            MSFlexGrid3->setRowData(row, r.id);
        }
        MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
        MSFlexGrid3->setRedraw(true);
        // Offered for all the rows: no earlier than any leaver's leaving day, so that ending them
        // all takes no day a leaver still worked (a leaver's days stop with his leaving day anyway).
        QDate end;
        // A null QDate sorts before a valid one, so the first row replaces it. Leaving days of 3
        // May and 10 May give 10 May; with no leavers the date stays null and the picker keeps its
        // value.
        for (int r = 1; hasRows(MSFlexGrid3) && r < MSFlexGrid3->rows(); ++r)
            end = std::max(end, leaverEnd(r));
        if (end.isValid())
            DTPicker2->setDate(end);

        Command6->setEnabled(hasRows(MSFlexGrid1));
        newCount = MSFlexGrid2->rows() - 1;
        Command4->setEnabled(newCount > 0);
        leaverCount = MSFlexGrid3->rows() - 1;
        Command5->setEnabled(leaverCount > 0);
    }
    // The messages come after the block, so the wait cursor is gone before a dialog waits for the
    // user.
    if (newCount > 0)
        Messages::plain(QStringLiteral("当前有%1个新增员工").arg(newCount));
    if (leaverCount > 0)
        Messages::plain(QStringLiteral("当前有%1个离开员工").arg(leaverCount));
}

// Queries again instead of sorting the cells, then sizes the grid in one step for the rows found.
// The order value is cast straight to NewMemberOrder, so the enum and the three option buttons
// must keep the same sequence.
void frm员工考勤部门设置::fillNewEmployees(int order)
{
    // Re-sorting lists the same employees as 员工列表, in the chosen order.
    const auto rows =
        loadNewMembers(Db::shared(), CurrentAttendanceTypeId, static_cast<NewMemberOrder>(order));
    MSFlexGrid2->setRedraw(false);
    emptyGrid(MSFlexGrid2);
    MSFlexGrid2->setRows(static_cast<int>(rows.size()) + 1);
    int row = 0;
    for (const NewMemberRow& r : rows) {
        ++row;
        MSFlexGrid2->setRowTexts(row, {QString::number(row), codeAndName(r.deptCode, r.deptName),
                                       codeAndName(r.postCode, r.postName), r.staffNo, r.name, r.holding});
    }
    MSFlexGrid2->setRow(MSFlexGrid2->rows() - 1);
    MSFlexGrid2->setRedraw(true);
}

// Installs the wheel hook at the first grid click and just changes the target grid on later ones,
// so the wheel scrolls the grid clicked last.
void frm员工考勤部门设置::hookWheel(FlexGrid* grid)
{
    if (!WheelHooked) {
        HookMouseWheel(grid);
        WheelHooked = true;
    }
    setWheelGrid(grid);
}

// Selects the whole row from column 0 to the last, which shows the employee that the add button
// will take. A click on the heading leaves the selection alone.
void frm员工考勤部门设置::MSFlexGrid2_Click(int row, int)
{
    if (hasRows(MSFlexGrid2) && row > 0) {
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(0);
        MSFlexGrid2->setRowSel(row);
        MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
    }
    hookWheel(MSFlexGrid2);
}

void frm员工考勤部门设置::MSFlexGrid3_Click(int row, int)
{
    if (hasRows(MSFlexGrid3) && row > 0) {
        MSFlexGrid3->setRow(row);
        // Both ending buttons read this one date box, so clicking a leaver replaces a date entered
        // earlier with his leaving day, or with today when none is recorded.
        DTPicker2->setDate(leaverEnd(row));
    }
    hookWheel(MSFlexGrid3);
}

// Looks the day up by membership id and not by row, so the result stays right after other leavers
// have been removed from the grid.
QDate frm员工考勤部门设置::leaverEnd(int row) const
{
    return leavingDays_.value(MSFlexGrid3->rowData(row), QDate::currentDate());
}

// Rebuilds the record from the displayed text. It relies on codeOf and nameOf splitting what
// codeAndName joined in fillNewEmployees, and on the same column order, so a change of the cell
// format must be made on both sides.
NewMemberRow frm员工考勤部门设置::newMemberAt(int row) const
{
    NewMemberRow r;
    const QString dept = MSFlexGrid2->textMatrix(row, 1);
    const QString post = MSFlexGrid2->textMatrix(row, 2);
    r.deptCode = codeOf(dept);
    r.deptName = nameOf(dept);
    r.postCode = codeOf(post);
    r.postName = nameOf(post);
    r.staffNo = MSFlexGrid2->textMatrix(row, 3);
    r.name = MSFlexGrid2->textMatrix(row, 4);
    r.holding = MSFlexGrid2->textMatrix(row, 5);
    return r;
}

void frm员工考勤部门设置::Command10_Click()
{
    if (!hasRows(MSFlexGrid2))
        return;
    // The current row can be the heading, so it is clamped into the data rows. The hasRows test
    // above is needed first: without data the upper limit would be 0, below the lower limit of 1,
    // which std::clamp does not allow.
    const int row = std::clamp(MSFlexGrid2->row(), 1, MSFlexGrid2->rows() - 1);
    const NewMemberRow r = newMemberAt(row);
    const QDate start = DTPicker1->date();
    QString refused;
    const auto ids = addMemberships(Db::shared(), CurrentAttendanceTypeId, {r}, start, &refused);
    // A refusal text ends the handler before either grid is touched, and before ids is read for
    // the new membership.
    if (!refused.isEmpty()) {
        Messages::plain(refused);
        return;
    }
    // A new membership starts with both flags off and no hour standard. The returned id goes into
    // the row so that later edits and deletion find it.
    appendMember({ids.at(0), r.deptCode, r.deptName, r.postCode, r.postName, r.staffNo, r.name, r.holding,
                  false, false, std::nullopt, start});
    removeRow(MSFlexGrid2, row, true);
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

void frm员工考勤部门设置::Command11_Click()
{
    if (!hasRows(MSFlexGrid2))
        return;
    // With the box ticked, a row is taken just when its holding equals kMainPost; unticked, the
    // whole list is taken. chosen and rows grow together, so entry i of both means the same
    // employee.
    const bool mainOnly = Check1->isChecked();
    std::vector<NewMemberRow> chosen;
    std::vector<int> rows;
    for (int r = 1; r < MSFlexGrid2->rows(); ++r) {
        const NewMemberRow m = newMemberAt(r);
        if (mainOnly && m.holding != kMainPost)
            continue;
        chosen.push_back(m);
        rows.push_back(r);
    }
    if (chosen.empty())
        return;
    const QDate start = DTPicker1->date();
    QString refused;
    // The chosen rows go in one call with one start date, and ids is then matched to chosen by
    // position. A refusal leaves both grids unchanged.
    const auto ids = addMemberships(Db::shared(), CurrentAttendanceTypeId, chosen, start, &refused);
    if (!refused.isEmpty()) {
        Messages::plain(refused);
        return;
    }
    MSFlexGrid1->setRedraw(false);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const NewMemberRow& m = chosen[i];
        appendMember({ids[i], m.deptCode, m.deptName, m.postCode, m.postName, m.staffNo, m.name, m.holding,
                      false, false, std::nullopt, start});
    }
    MSFlexGrid1->setRedraw(true);
    // The added rows leave the list; part-time rows skipped stay with their numbers.
    MSFlexGrid2->setRedraw(false);
    // Rows are removed from the bottom up so that the indexes still to come stay valid. With rows
    // 1 and 3 chosen, removing 1 first would move the old row 3 to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        removeRow(MSFlexGrid2, *it, false);
    MSFlexGrid2->setRedraw(true);
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

// The chosen date is the last day of attendance, so the question also names the day after it: an
// end of 31 May tells the user that attendance stops from 1 June.
bool frm员工考勤部门设置::askEnd()
{
    const QDate end = DTPicker2->date();
    return Messages::ask(QStringLiteral("当前终止日期为[%1]，从[%2]将不再进行考勤，确定要处理吗？")
                             .arg(isoDate(end), isoDate(end.addDays(1))),
                         QStringLiteral("操作提示"), MsgIcon::Information);
}

// Reads the ids from the last column by position, which suits both grids although that column is
// number 10 for members and 9 for leavers. The result follows the row order and is empty for a
// grid with headings alone.
std::vector<qint64> frm员工考勤部门设置::memberIds(FlexGrid* grid) const
{
    std::vector<qint64> ids;
    for (int r = 1; r < grid->rows(); ++r)
        ids.push_back(grid->textMatrix(r, grid->cols() - 1).toLongLong());
    return ids;
}

void frm员工考勤部门设置::Command8_Click()
{
    if (!askEnd() || !hasRows(MSFlexGrid3))
        return;
    const int row = std::clamp(MSFlexGrid3->row(), 1, MSFlexGrid3->rows() - 1);
    const WaitCursor wait;
    // The leaver's row goes once the membership has been ended; a refusal is shown and the row
    // stays for another try.
    if (const QString refused =
            endMemberships(Db::shared(), {MSFlexGrid3->rowData(row)}, DTPicker2->date());
        !refused.isEmpty()) {
        Messages::plain(refused);
        return;
    }
    removeRow(MSFlexGrid3, row, false);
}

void frm员工考勤部门设置::Command17_Click()
{
    if (!askEnd() || !hasRows(MSFlexGrid3))
        return;
    const WaitCursor wait;
    // One call ends the listed memberships on the same date, whatever leaving day each row has.
    // The grid is emptied after that call reports no refusal.
    if (const QString refused = endMemberships(Db::shared(), memberIds(MSFlexGrid3), DTPicker2->date());
        !refused.isEmpty()) {
        Messages::plain(refused);
        return;
    }
    emptyGrid(MSFlexGrid3);
}

// Copies a leaver's row back into the member grid, keeping its membership id, flags and hour
// standard. It writes nothing to the database and does not remove the leaver's row; the callers do
// that afterwards.
void frm员工考勤部门设置::keepLeaver(int row)
{
    attendance::MemberRow m;
    const QString dept = MSFlexGrid3->textMatrix(row, lDept);
    const QString post = MSFlexGrid3->textMatrix(row, lPost);
    m.deptCode = codeOf(dept);
    m.deptName = nameOf(dept);
    m.postCode = codeOf(post);
    m.postName = nameOf(post);
    m.staffNo = MSFlexGrid3->textMatrix(row, lStaff);
    m.name = MSFlexGrid3->textMatrix(row, lName);
    m.holding = MSFlexGrid3->textMatrix(row, lHolding);
    m.dayShift = MSFlexGrid3->textMatrix(row, lDayShift) == kFlagOn;
    m.hourScheme = MSFlexGrid3->textMatrix(row, lHourScheme) == kFlagOn;
    m.hourStandard = parseHours(MSFlexGrid3->textMatrix(row, lStandard));
    m.id = MSFlexGrid3->rowData(row);
    appendMember(m);
}

void frm员工考勤部门设置::Command16_Click()
{
    if (!hasRows(MSFlexGrid3))
        return;
    const int row = std::clamp(MSFlexGrid3->row(), 1, MSFlexGrid3->rows() - 1);
    // The row must be copied before it is removed, since keepLeaver reads its cells.
    keepLeaver(row);
    removeRow(MSFlexGrid3, row, true);
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

void frm员工考勤部门设置::Command15_Click()
{
    if (!hasRows(MSFlexGrid3))
        return;
    // The rows stay in place during the loop, so the indexes hold, and the grid is emptied in one
    // step at the end.
    for (int r = 1; r < MSFlexGrid3->rows(); ++r)
        keepLeaver(r);
    emptyGrid(MSFlexGrid3);
}

void frm员工考勤部门设置::Command7_Click()
{
    if (!hasRows(MSFlexGrid1))
        return;
    const int row = std::clamp(MSFlexGrid1->row(), 1, MSFlexGrid1->rows() - 1);
    if (!Messages::ask(QStringLiteral("确认要删除%1 %2 这个员工？")
                           .arg(MSFlexGrid1->textMatrix(row, mStaff), MSFlexGrid1->textMatrix(row, mName)),
                       {}, MsgIcon::None))
        return;
    // After a deletion the button stays disabled until a row is clicked, added or kept, so a
    // second press cannot delete the neighbour that moved up. A refusal enables it again, because
    // the row is still there.
    Command7->setEnabled(false);
    // The editor's text belongs to the row that goes; it is not written anywhere.
    closeCellEditor();
    if (const QString refused =
            deleteMembership(Db::shared(), MSFlexGrid1->rowData(row));
        !refused.isEmpty()) {
        Messages::plain(refused);
        Command7->setEnabled(true);
        return;
    }
    removeRow(MSFlexGrid1, row, true);
}

// ---------------------------------------------------------------- working-time flags

void frm员工考勤部门设置::Check2_Click()
{
    // With no members there is nothing to set, and the tick box merely keeps its new state.
    if (!hasRows(MSFlexGrid1))
        return;
    const bool on = Check2->isChecked();
    // The box's new state goes to the listed members whatever their flags were before; it does not
    // toggle them one by one.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, mDayShift, flagText(on));
    setDayShift(Db::shared(), memberIds(MSFlexGrid1), on);
}

void frm员工考勤部门设置::Check3_Click()
{
    if (!hasRows(MSFlexGrid1))
        return;
    const bool on = Check3->isChecked();
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, mHourScheme, flagText(on));
    setHourScheme(Db::shared(), memberIds(MSFlexGrid1), on);
}

// Gives one hour standard to the members ticked for the hour scheme and leaves the others alone.
// Text that gives no number is refused, and so is 0. With 174 entered and two of three members
// ticked, two rows get 174.
void frm员工考勤部门设置::Command6_Click()
{
    const std::optional<double> hours = parseHours(Text2->text());
    if (!hours || *hours == 0) {
        Messages::plain(kZeroHourStandard);
        return;
    }
    if (!hasRows(MSFlexGrid1))
        return;
    std::vector<qint64> ids;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->textMatrix(r, mHourScheme) == kFlagOn)
            ids.push_back(MSFlexGrid1->rowData(r));
    if (ids.empty())
        return;
    setHourStandard(Db::shared(), ids, *hours);
    // The cells change after the database call, by the same tick test that picked the ids; nothing
    // in between alters the ticks.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->textMatrix(r, mHourScheme) == kFlagOn)
            MSFlexGrid1->setTextMatrix(r, mStandard, QString::number(*hours));
}

// Acts on the clicked cell: a flag is switched and saved at once, while a standard or start date
// opens the text box over the cell. The editor is closed first, so moving to another cell without
// confirming drops the entry. A click on the heading also closes the panels and leaves the delete
// button disabled.
void frm员工考勤部门设置::MSFlexGrid1_Click(int row, int col)
{
    closeCellEditor();
    Picture2->hide();
    Picture3->hide();
    Command7->setEnabled(false);
    if (!hasRows(MSFlexGrid1) || row < 1)
        return;
    const qint64 id = MSFlexGrid1->rowData(row);
    if (col == mDayShift) {
        const bool on = MSFlexGrid1->textMatrix(row, col) != kFlagOn;
        setDayShift(Db::shared(), {id}, on);
        MSFlexGrid1->setTextMatrix(row, col, flagText(on));
    } else if (col == mHourScheme) {
        const bool on = MSFlexGrid1->textMatrix(row, col) != kFlagOn;
        setHourScheme(Db::shared(), {id}, on);
        MSFlexGrid1->setTextMatrix(row, col, flagText(on));
        // Leaving the hour scheme puts 0 in the standard cell; joining it leaves the cell as it
        // is.
        if (!on)
            MSFlexGrid1->setTextMatrix(row, mStandard, QStringLiteral("0"));
    } else if (col == mStandard || col == mStart) {
        // The id is remembered instead of the row, because rows can be added or removed while the
        // editor is open.
        editId_ = id;
        editCol_ = col;
        const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row, col));
        // The cell's rectangle is relative to the grid's viewport, while the text box is a child
        // of the window, so the corner has to be converted.
        const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
        Text1->setGeometry(at.x(), at.y(), std::max(cell.width(), twipsToPx(1200)),
                           std::max(cell.height(), Text1->height()));
        Text1->setText(MSFlexGrid1->textMatrix(row, col));
        Text1->show();
        Text1->raise();
        Text1->selectAll();
        Text1->setFocus();
        if (col == mStart) {
            // Sets a square button inside the right end of the box. QRect::right is the last pixel
            // within, hence the plus 1: a box from 100 to 219 with height 24 gets its button at
            // 196, ending at 219 too.
            Command9->setGeometry(Text1->geometry().right() - Text1->height() + 1, Text1->y(),
                                  Text1->height(), Text1->height());
            Command9->show();
            Command9->raise();
        }
    }
    Command7->setEnabled(true);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    hookWheel(MSFlexGrid1);
}

void frm员工考勤部门设置::Text1_Enter()
{
    writeEditedCell();
}

// Returns 0 when the id is not listed; that is the heading row, so it cannot be mistaken for a
// member.
int frm员工考勤部门设置::memberRowOf(qint64 id) const
{
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->rowData(r) == id)
            return r;
    return 0;
}

void frm员工考勤部门设置::closeCellEditor()
{
    Text1->hide();
    Command9->hide();
    MonthView1->hide();
    // An id of 0 means that no cell is being edited. editCol_ may keep its old value, as
    // writeEditedCell checks the id before using the column.
    editId_ = 0;
}

// Saves the text box, reached by Enter or by a click in the calendar. Text that cannot be read as
// hours or a date shows a message and leaves the editor open for correction. A start date refused
// by setMembershipStart closes the editor, and the cell keeps its old date.
void frm员工考勤部门设置::writeEditedCell()
{
    // The editor writes to the membership it was opened on, wherever its row is now.
    const qint64 id = editId_;
    const int editRow = id > 0 && hasRows(MSFlexGrid1) ? memberRowOf(id) : 0;
    // No editor is open, or the edited member is no longer listed, so the text is dropped.
    if (editRow < 1) {
        closeCellEditor();
        return;
    }
    const QString text = Text1->text().trimmed();
    if (editCol_ == mStandard) {
        const std::optional<double> hours = parseHours(text);
        if (!hours) {
            Messages::plain(kBadHourStandard);
            return;
        }
        setHourStandard(Db::shared(), {id}, *hours);
        MSFlexGrid1->setTextMatrix(editRow, mStandard, QString::number(*hours));
    } else if (editCol_ == mStart) {
        const QDate d = parseStartDate(text);
        if (!d.isValid()) {
            Messages::plain(kBadStartDate);
            return;
        }
        if (const QString refused = setMembershipStart(Db::shared(), id, d); !refused.isEmpty())
            Messages::plain(refused);
        else
            MSFlexGrid1->setTextMatrix(editRow, mStart, isoDate(d));
    }
    closeCellEditor();
    MSFlexGrid1->setEnabled(true);
}

void frm员工考勤部门设置::Command9_Click()
{
    // Lines up the right edges of calendar and text box: with the box ending at 499 and a calendar
    // 280 wide, left is 220.
    const int left = Text1->geometry().right() + 1 - MonthView1->width();
    const int below = Text1->y() + Text1->height() + 1;
    const int gridBottom = MSFlexGrid1->y() + MSFlexGrid1->height();
    // The calendar opens below the box when it fits above the grid's lower edge, otherwise above
    // the box. With that edge at 600 and a height of 200, a start at 400 still fits and one at 401
    // does not.
    const int top =
        gridBottom >= below + MonthView1->height() ? below : Text1->y() - MonthView1->height() - 1;
    MonthView1->move(std::max(0, left), std::max(0, top));
    // A readable date in the box is preselected; otherwise the calendar keeps its earlier
    // selection. Setting it from code does not send clicked, so nothing is saved here.
    if (const QDate d = parseStartDate(Text1->text()); d.isValid())
        MonthView1->setSelectedDate(d);
    // The same button opens and closes the calendar.
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

void frm员工考勤部门设置::MonthView1_DateClick(const QDate& d)
{
    // The text is set first because writeEditedCell reads the date from the box. A click on a day
    // therefore saves at once, by the same checks as a typed date.
    Text1->setText(isoDate(d));
    MonthView1->hide();
    writeEditedCell();
}

} // namespace q::attendance
