/*
 * Shows and saves the pay and attendance set-up of one employee-post. Each activation runs
 * Form_Activate, which re-reads the stored state through the functions of PayAssignmentRules and
 * decides whether saving is open. The id of the membership shown lives in the "tag" property of
 * Combo2, where 0 stands for a new assignment, and several handlers branch on it. Choosing a
 * structure fills a hidden working list of all its lines and a visible grid of the agreed ones;
 * amounts typed or computed in the visible grid must be copied to the working list, because
 * Command4_Click builds the input for saveAssignment from that list.
 */
#include "payroll/structures/PayAssignmentWindow.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "payroll/items/PayWindowBits.h"
#include "payroll/structures/PayItemGrid.h"
#include "payroll/structures/RelatedPay.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace q::payroll {

namespace assignment_window {

using enum item_grid::Row;
using item_grid::mark;
const QStringList& kLineLabels = item_grid::kRowLabels;
// The agreed grid has two heading rows and a single amount row, so row 2 is the only row the
// handlers read or write as an amount.
const QStringList kAgreedLabels{"项目编号", "工资项目", "标准"};

// Takes a grid back to its label column. The grids lie on their side: each row is an attribute and
// each pay item is a column added later, so the code and name rows stay fixed on top.
void startGrid(FlexGrid* g, const QStringList& labels)
{
    g->setCols(1);
    g->setRows(labels.size());
    g->setFixedRows(2);
    g->setFixedCols(1);
    for (int r = 0; r < labels.size(); ++r)
        g->setTextMatrix(r, 0, labels[r]);
    g->setWordWrap(true); // long item names take the name row's two lines
    g->setRowHeight(0, 270);
    g->setRowHeight(1, 420);
}

// Appends one item column and returns its index. Column 0 holds the labels, so the first item
// after startGrid gets column 1; loops over the items therefore start at 1.
int addColumn(FlexGrid* g)
{
    g->setCols(g->cols() + 1);
    const int c = g->cols() - 1;
    g->setColWidth(c, 1100);
    g->setColAlignment(c, 4);
    return c;
}

} // namespace assignment_window

using namespace assignment_window;

frm员工对应工资项目设置::frm员工对应工资项目设置() : MdiChild(ids::frm员工对应工资项目设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("薪资项目设置"));
    setFailureTitle(this, kPromptTitle);
    setOpensMaximised(true);
    resizeTwips(this, 12400, 10600);

    label(this, QStringLiteral("员工考勤与薪资设置"), 120, 100, 0, "Label1");

    QGroupBox* Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门岗位"), 120, 420, 12100, 1300);
    txtBM = textBox(Frame1, "txtBM", 1100, 330, 2600);
    captioned(Frame1, QStringLiteral("部门名称"), txtBM, 120);
    txtGW = textBox(Frame1, "txtGW", 4900, 330, 2600);
    captioned(Frame1, QStringLiteral("岗位名称"), txtGW, 3900);
    txtGWLB = textBox(Frame1, "txtGWLB", 8900, 330, 3000);
    captioned(Frame1, QStringLiteral("岗位类别"), txtGWLB, 7900);
    txtYGLB = textBox(Frame1, "txtYGLB", 1100, 780, 2600);
    captioned(Frame1, QStringLiteral("员工类别"), txtYGLB, 120);
    txtBH = textBox(Frame1, "txtBH", 4900, 780, 2600);
    captioned(Frame1, QStringLiteral("员工编号"), txtBH, 3900);
    txtXM = textBox(Frame1, "txtXM", 8900, 780, 3000);
    captioned(Frame1, QStringLiteral("员工姓名"), txtXM, 7900);
    // who() takes the staff number from txtBH, so an editable box would let a user change which
    // employee the lookups and the save refer to.
    for (QLineEdit* b : {txtBM, txtGW, txtGWLB, txtYGLB, txtBH, txtXM})
        b->setReadOnly(true);

    QGroupBox* Frame3 = kit::frame(this, "Frame3", QStringLiteral("薪资设置"), 120, 1800, 12100, 6500);
    Combo2 = combo(Frame3, "Combo2", 1300, 330, 3000);
    // Editable because the text is often not a list entry: a proposed type, or the only membership
    // found, is put in with setEditText while the list stays empty.
    Combo2->setEditable(true);
    captioned(Frame3, QStringLiteral("工资单类型"), Combo2, 120);
    Combo1 = combo(Frame3, "Combo1", 5600, 330, 3000);
    captioned(Frame3, QStringLiteral("工资结构"), Combo1, 4500);
    txtXZDate = textBox(Frame3, "txtXZDate", 10200, 330, 1300);
    captioned(Frame3, QStringLiteral("薪资开始日期"), txtXZDate, 8800);
    Command3 = button(Frame3, "Command3", QStringLiteral("…"), 11550, 330, 380, 315);
    label(Frame3, QStringLiteral("约定项"), 120, 780, 0, "Label3");
    MSFlexGrid1 = grid(Frame3, "MSFlexGrid1", 1300, 780, 9400, 1150, QStringLiteral("项目编号"), {1000});
    Label2 = placed<QLabel>(Frame3, "Label2", 10850, 1150, 1100, 315);
    Label2->setText(QStringLiteral("<a href=\"#\">公式计算</a>"));
    Label2->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label(Frame3, QStringLiteral("薪资调整记录"), 120, 2050, 0, "Label4");
    MSFlexGrid2 = grid(Frame3, "MSFlexGrid2", 1300, 2050, 9400, 1400, QStringLiteral("项目编号"), {1000});
    txtBZ = textBox(Frame3, "txtBZ", 1300, 3550, 9400);
    captioned(Frame3, QStringLiteral("薪资调整说明"), txtBZ, 120);
    Text1 = textBox(Frame3, "Text1", 0, 0, 1000);
    overlay(Text1);
    Text1->hide();
    // The filter lets eventFilter see Return in the floating editor; without it a typed amount
    // would never reach the grids.
    Text1->installEventFilter(this);

    QGroupBox* Frame6 = kit::frame(Frame3, "Frame6", QStringLiteral("发放类型设置"), 120, 4000, 11860, 2350);
    txtKH = textBox(Frame6, "txtKH", 1500, 330, 2600);
    captioned(Frame6, QStringLiteral("卡    号"), txtKH, 120);
    txtRKJE = textBox(Frame6, "txtRKJE", 5600, 330, 1600);
    captioned(Frame6, QStringLiteral("入卡金额"), txtRKJE, 4400);
    Check12 = checkBox(Frame6, "Check12", QStringLiteral("全部入卡"), 7500, 360);
    txtPJGZ = textBox(Frame6, "txtPJGZ", 1500, 780, 1600);
    captioned(Frame6, QStringLiteral("上年度月平均工资"), txtPJGZ, 120);
    Check4 = checkBox(Frame6, "Check4", QStringLiteral("在本工资中计税"), 4400, 810);
    txtHZJE = textBox(Frame6, "txtHZJE", 1500, 1230, 1600);
    captioned(Frame6, QStringLiteral("划账金额"), txtHZJE, 120);
    txtDFZH = textBox(Frame6, "txtDFZH", 5600, 1230, 2600);
    captioned(Frame6, QStringLiteral("对方账号"), txtDFZH, 4400);
    txtDWMC = textBox(Frame6, "txtDWMC", 1500, 1680, 6700);
    captioned(Frame6, QStringLiteral("单位名称"), txtDWMC, 120);

    QGroupBox* Frame2 = kit::frame(this, "Frame2", QStringLiteral("考勤设置"), 120, 8400, 12100, 1000);
    txtKQDate = textBox(Frame2, "txtKQDate", 1300, 380, 1300);
    captioned(Frame2, QStringLiteral("考勤开始日期"), txtKQDate, 120);
    Command2 = button(Frame2, "Command2", QStringLiteral("…"), 2650, 380, 380, 315);
    Check2 = checkBox(Frame2, "Check2", QStringLiteral("按常日班考勤"), 3400, 410);
    Check3 = checkBox(Frame2, "Check3", QStringLiteral("按工时考勤"), 5300, 410);
    txtGSBZ = textBox(Frame2, "txtGSBZ", 8100, 380, 1000);
    captioned(Frame2, QStringLiteral("工时标准"), txtGSBZ, 7100);
    label(Frame2, QStringLiteral("小时"), 9200, 410, 0, "Label5");

    Command4 = button(this, "Command4", QStringLiteral("保存"), 8800, 9600, 1500);
    Command1 = button(this, "Command1", QStringLiteral("退出"), 10500, 9600, 1500);
    // Saving stays off until Form_Activate has read the state of the employee-post.
    Command4->setEnabled(false);

    MSFlexGrid5 = grid(this, "MSFlexGrid5", 0, 0, 1000, 1000, QStringLiteral("项目编号"));
    MSFlexGrid5->hide(); // the working list of pay lines the save stores
    MonthView1 = placed<QCalendarWidget>(this, "MonthView1", 0, 0, 4000, 3000);
    overlay(MonthView1);
    MonthView1->hide();
    startGrid(MSFlexGrid1, kAgreedLabels);
    startGrid(MSFlexGrid2, {"项目编号", "工资项目"});
    startGrid(MSFlexGrid5, kLineLabels);

    on(Combo1, &QComboBox::activated, this, &frm员工对应工资项目设置::Combo1_Click);
    // List entries carry membership ids, filled in only when several memberships were found. An
    // entry without an id converts to 0 and is ignored, and so is the membership already shown.
    // Otherwise the id is left in chosen_ for Form_Activate to pick up.
    on(Combo2, &QComboBox::activated, this, [this](int index) {
        if (const qint64 id = Combo2->itemData(index).toLongLong(); id != 0 && id != shownMembership()) {
            chosen_ = id;
            Form_Activate();
        }
    });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工对应工资项目设置::MSFlexGrid1_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm员工对应工资项目设置::MSFlexGrid2_Click);
    on(Label2, &QLabel::linkActivated, this, [this](const QString&) { Label2_Click(); });
    on(Command4, &QPushButton::clicked, this, &frm员工对应工资项目设置::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
    // One calendar serves both date boxes; its tag says which: "0" the attendance start,
    // "1" the pay start. Its own button toggles it; the other button, while it is shown, hides
    // it and takes it over, so that a further press shows it under that button.
    const auto calendarUnder = [this](QPushButton* b, QLineEdit* box, const QString& tag) {
        const bool show = !MonthView1->isVisible();
        MonthView1->setProperty("tag", tag);
        // Under the button at the left of its box; above it when the window ends too soon.
        QPoint at = box->mapTo(this, QPoint(0, b->height()));
        // Example: a box at y 550, a button 21 high and a calendar 200 high in a window of 700
        // give 571 + 200 = 771, which is too low, so the calendar moves to 550 - 200 = 350. The
        // lower bound of 0 keeps its top inside the window.
        if (at.y() + MonthView1->height() > height())
            at.setY(std::max(0, box->mapTo(this, QPoint()).y() - MonthView1->height()));
        MonthView1->move(at);
        MonthView1->setVisible(show);
        MonthView1->raise();
    };
    // Captured by value, since calendarUnder is a local of the constructor and a reference to it
    // would dangle once the constructor returns.
    connect(Command2, &QPushButton::clicked, this, [=, this] { calendarUnder(Command2, txtKQDate, "0"); });
    connect(Command3, &QPushButton::clicked, this, [=, this] { calendarUnder(Command3, txtXZDate, "1"); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        (MonthView1->property("tag").toInt() != 0 ? txtXZDate : txtKQDate)->setText(isoDate(d));
        MonthView1->hide();
    });
}

void frm员工对应工资项目设置::onLoad()
{
    MonthView1->setSelectedDate(QDate::currentDate());
    // The host's signal reports whichever window becomes active, and a null one when none is, so
    // the handler answers only for its own frame. Coming back from another window thus reloads the
    // stored state.
    if (QMdiArea* area = WindowRegistry::instance().host())
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == MdiChild::frame())
                Form_Activate();
        });
}

// The identity comes from the widgets: the staff number from its box, the post code from the "tag"
// property of the post name box. Both must be in place before activation, as every lookup there
// uses them.
EmployeePost frm员工对应工资项目设置::who() const
{
    return {txtBH->text().trimmed(), txtGW->property("tag").toString()};
}

// An unset tag converts to 0, which the rest of the window and AssignmentInput take as "no
// membership yet".
qint64 frm员工对应工资项目设置::shownMembership() const
{
    return Combo2->property("tag").toLongLong();
}

// Clears only what Form_Activate leaves alone for an unchanged employee-post. The type, the
// structure and the attendance boxes are not here because they are reset on every activation.
void frm员工对应工资项目设置::clearForAnotherEmployee()
{
    for (QLineEdit* b : {txtXZDate, txtKH, txtRKJE, txtPJGZ, txtHZJE, txtDFZH, txtDWMC, txtBZ})
        b->clear();
    for (QCheckBox* c : {Check12, Check4})
        c->setChecked(false);
    startGrid(MSFlexGrid1, kAgreedLabels);
    startGrid(MSFlexGrid2, {"项目编号", "工资项目"});
    startGrid(MSFlexGrid5, kLineLabels);
}

void frm员工对应工资项目设置::Form_Activate()
{
    guard(this, [&] {
        Db& db = Db::shared();
        const EmployeePost now = who();
        // Boxes kept from another employee-post would be saved for this one.
        if (now.staffNo != shown_.staffNo || now.postCode != shown_.postCode)
            clearForAnotherEmployee();
        // The membership chosen among several of the employee-post stays shown on a return.
        const qint64 chosen = now.staffNo == shown_.staffNo && now.postCode == shown_.postCode
                                  ? (chosen_ != 0 ? chosen_ : shownMembership())
                                  : 0;
        // A choice counts for one activation only. With memberships 11 and 12 and 11 shown,
        // picking 12 sets chosen_ to 12 and this run shows 12; the next activation finds chosen_
        // at 0 and falls back on the tag, again 12. The tag must therefore be read above, before
        // it is cleared below.
        chosen_ = 0;
        // Set only after both comparisons with the previous employee-post; earlier, a change would
        // go unnoticed.
        shown_ = now;
        txtGWLB->setText(postCategoryName(db, now.postCode));
        // The floating editor belongs to a cell of the old contents and must not stay over a grid
        // that may be refilled.
        Text1->hide();
        Combo2->clear();
        Combo2->setEditText({});
        Combo2->setProperty("tag", QVariant());
        txtKQDate->clear();
        txtGSBZ->clear();
        Check2->setChecked(false);
        Check3->setChecked(false);
        Combo1->clear();
        for (const PayStructure& s : payStructures(db, false))
            Combo1->addItem(structureText(s.code, s.name), s.id);
        // Adding the first entry to an empty combo box selects it, and Command4_Click would then
        // take that structure as chosen. Index -1 means that none is.
        Combo1->setCurrentIndex(-1);
        // Loaded ahead of the membership, because the attendance boxes are also shown when no pay
        // membership exists and this function returns early.
        LoadAttendanceAssignment();

        const AssignmentStart start = readAssignmentStart(db, now, chosen);
        state_ = start.state;
        // More than one membership of the employee-post: each is listed, and choosing one shows it.
        if (start.found.size() > 1)
            for (const PayMembership& m : start.found)
                Combo2->addItem(m.typeText(), m.id);
        // Without a membership the pay boxes and grids are left as they are, so values typed for
        // the same employee-post outlast a visit to another window. Saving opens only when a type
        // could be proposed.
        if (!start.membership) {
            Combo2->setEditText(start.proposedType);
            Command4->setEnabled(start.state == AssignmentState::NewAssignment);
            return;
        }
        const PayMembership& m = *start.membership;
        // With a single membership the list is empty and findData gives -1, so the text has to be
        // set separately. It is set afterwards, since changing the index also changes the edit
        // text. Neither call emits activated, so this does not start another reload.
        Combo2->setCurrentIndex(Combo2->findData(m.id));
        Combo2->setEditText(m.typeText());
        Combo2->setProperty("tag", m.id);
        txtXZDate->setText(m.start.isValid() ? isoDate(m.start) : QString());
        txtKH->setText(m.card);
        txtRKJE->setText(m.toCard);
        txtPJGZ->setText(m.lastYearAverage);
        txtHZJE->setText(m.transfer);
        txtDFZH->setText(m.account);
        txtDWMC->setText(m.unit);
        Check12->setChecked(m.allToCard);
        Check4->setChecked(m.tax);
        // A membership without a structure can still be completed here: saving stays open and the
        // tag passes its id on, so the save knows which row to complete.
        if (m.structure.isEmpty()) {
            Command4->setEnabled(true);
            return;
        }
        // The structure is found by its code, also when its name has changed since.
        for (int i = 0; i < Combo1->count(); ++i)
            if (structureCodeOf(Combo1->itemText(i)) == structureCodeOf(m.structure))
                Combo1->setCurrentIndex(i);
        // A membership with a structure is only displayed. Selecting the structure in code does
        // not emit activated, so Combo1_Click does not run and the lists come from the stored
        // standards instead of the structure's lines.
        Command4->setEnabled(false);
        ShowMembershipItems();
        ShowPayHistory();
    });
}

// Relies on Form_Activate having emptied the attendance boxes: when nothing is found they simply
// stay empty for typing.
void frm员工对应工资项目设置::LoadAttendanceAssignment()
{
    if (const auto a = readAttendanceAssignment(Db::shared(), who())) {
        txtKQDate->setText(a->start.isValid() ? isoDate(a->start) : QString());
        Check2->setChecked(a->dayShift);
        Check3->setChecked(a->byHours);
        txtGSBZ->setText(a->standardHours);
    }
}

// Rebuilds the working list from scratch, with agreed and other lines alike, since the save needs
// them all. Command4_Click reads the same rows back, so a row added here has to be read there too.
void frm员工对应工资项目设置::fillLines(const std::vector<AssignmentLine>& lines)
{
    FlexGrid* g = MSFlexGrid5;
    startGrid(g, kLineLabels);
    for (const AssignmentLine& a : lines) {
        const StructureLine& l = a.line;
        const int c = addColumn(g);
        g->setTextMatrix(rCode, c, l.code);
        g->setTextMatrix(rName, c, l.name);
        // The five marks occupy consecutive rows from rShown on. Their order must equal that of
        // the pointer array in Command4_Click, or a saved line would get its flags swapped.
        const bool flags[5] = {l.shown, l.gross, l.taxable, l.deduction, l.parameter};
        for (int i = 0; i < 5; ++i)
            g->setTextMatrix(rShown + i, c, mark(flags[i]));
        g->setTextMatrix(rAmount, c, l.amount.toString(2));
        g->setTextMatrix(rPayDay, c, QString::number(l.payDay));
        g->setTextMatrix(rFormula, c, l.formula);
        g->setTextMatrix(rPrecision, c, l.precision);
    }
}

// Leaves out lines that are not agreed, so column numbers differ from the working list. With lines
// A, B and C, of which B is not agreed, C is column 2 here but column 3 there; this is why amounts
// are carried over by item code and not by column.
void frm员工对应工资项目设置::fillAgreed(const std::vector<AssignmentLine>& lines)
{
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    startGrid(g, kAgreedLabels);
    for (const AssignmentLine& a : lines) {
        if (!a.agreed)
            continue;
        const int c = addColumn(g);
        g->setTextMatrix(0, c, a.line.code);
        g->setTextMatrix(1, c, a.line.name);
        g->setTextMatrix(2, c, a.line.amount.toString(2));
    }
    g->setRedraw(true);
}

void frm员工对应工资项目设置::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    // Both grids are filled from one read, so they start with the same amounts. Choosing a
    // structure again replaces amounts typed before.
    const std::vector<AssignmentLine> lines =
        structureAssignmentLines(Db::shared(), Combo1->currentData().toLongLong());
    fillLines(lines);
    fillAgreed(lines);
}

void frm员工对应工资项目设置::ShowMembershipItems()
{
    Db& db = Db::shared();
    // The two grids use different selections: the working list takes the open standards, the
    // visible grid only the agreed ones in force this month, with May 2024 passed as "202405".
    fillLines(membershipLines(db, shownMembership()));
    fillAgreed(membershipAgreedLines(db, shownMembership(), monthKey(QDate::currentDate())));
}

// Here the months run down and the items across. Item columns are added first, as the month rows
// are then filled across them; below the two heading rows the first month lands in row 2.
void frm员工对应工资项目设置::ShowPayHistory()
{
    const PayHistory h = payHistory(Db::shared(), shownMembership());
    FlexGrid* g = MSFlexGrid2;
    g->setRedraw(false);
    startGrid(g, {"项目编号", "工资项目"});
    for (const CodeName& it : h.items) {
        const int c = addColumn(g);
        g->setTextMatrix(0, c, it.code);
        g->setTextMatrix(1, c, it.name);
    }
    for (size_t m = 0; m < h.months.size(); ++m) {
        g->setRows(g->rows() + 1);
        const int r = g->rows() - 1;
        g->setTextMatrix(r, 0, h.months[m]);
        // Item i sits in column i + 1 because column 0 holds the month, so each month's cells must
        // have one entry per item, an empty one included.
        for (size_t i = 0; i < h.items.size(); ++i)
            g->setTextMatrix(r, static_cast<int>(i) + 1, h.cells[m][i]);
    }
    g->setRedraw(true);
}

void frm员工对应工资项目设置::MSFlexGrid2_Click(int row, int col)
{
    // Only a month row and an item column identify a standard: the month is read from column 0 and
    // the item code from row 0. Without a membership there is nothing to look up.
    if (row < 2 || col < 1 || !shownMembership())
        return;
    if (const auto note = standardNote(Db::shared(), shownMembership(), txtBH->text(),
                                       MSFlexGrid2->textMatrix(row, 0), MSFlexGrid2->textMatrix(0, col)))
        txtBZ->setText(*note);
}

// ---------------------------------------------------------------- typing agreed amounts

void frm员工对应工资项目设置::MSFlexGrid1_Click(int row, int col)
{
    // Hiding the editor first drops text that was not confirmed with Return; only confirmAmount
    // copies it to the grids.
    Text1->hide();
    // Amounts can be typed only for a new assignment; once a membership is shown, its cells do not
    // open.
    if (col < 1 || row != 2 || shownMembership())
        return;
    // confirmAmount finds the edited item through the grid's current column, so it must be set
    // before the editor opens.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    const QRect cell = MSFlexGrid1->cellRect(row, col);
    if (cell.isEmpty())
        return;
    Text1->setText(MSFlexGrid1->textMatrix(row, col));
    // The cell rectangle is relative to the grid's viewport while the editor is placed within its
    // own parent, hence the mapping between the two.
    Text1->setGeometry(
        QRect(MSFlexGrid1->viewport()->mapTo(Text1->parentWidget(), cell.topLeft()), cell.size()));
    Text1->show();
    Text1->raise();
    Text1->setFocus();
    Text1->selectAll();
}

// Stores the typed text in the visible grid and under the same item code in the working list;
// without the second write the save would use the old amount. The text is stored as typed and
// turned into an amount only when it is read.
void frm员工对应工资项目设置::confirmAmount()
{
    const int c = MSFlexGrid1->col();
    MSFlexGrid1->setTextMatrix(2, c, Text1->text());
    for (int k = 1; k < MSFlexGrid5->cols(); ++k)
        if (MSFlexGrid5->textMatrix(rCode, k) == MSFlexGrid1->textMatrix(0, c)) {
            MSFlexGrid5->setTextMatrix(rAmount, k, Text1->text());
            break;
        }
    // Moves on to the next item. With three agreed items the grid has four columns: confirming
    // column 1 opens column 2, and confirming column 3 closes the editor because 4 is not below 4.
    if (c + 1 < MSFlexGrid1->cols())
        MSFlexGrid1_Click(2, c + 1);
    else
        Text1->hide();
}

bool frm员工对应工资项目设置::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and the keypad's Enter are separate key codes. Both are consumed here, so the key
        // press goes no further; other keys reach the editor normally.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmAmount();
            return true;
        }
    }
    return MdiChild::eventFilter(watched, e);
}

// ---------------------------------------------------------------- 公式计算

void frm员工对应工资项目设置::Label2_Click()
{
    FlexGrid* g = MSFlexGrid1;
    // Only amounts other than 0 count here; without a subtotal nothing is computed.
    std::vector<RelatedPayEntry> entries;
    // Left unset when no subtotal item is found. A subtotal of 0.00 counts as missing too, since
    // the zero test skips it before the name is compared.
    std::optional<Money> subtotal;
    // All inputs are collected before anything is written back, because the second loop overwrites
    // amounts that may themselves be among the entries.
    for (int c = 1; c < g->cols(); ++c) {
        const Money amount = leadingAmount(g->textMatrix(2, c));
        if (amount.isZero())
            continue;
        entries.push_back({QStringLiteral("- ") + g->textMatrix(1, c), g->textMatrix(2, c)});
        if (g->textMatrix(1, c) == kSubtotalPay)
            subtotal = amount;
    }
    if (!subtotal)
        return;
    const RelatedPayAmounts r = computeRelatedPayAmounts(entries, *subtotal);
    // Only the three computed items are overwritten, and only where the grid has a column for
    // them; the rest keep their amounts. As in confirmAmount, each result also goes to the working
    // list under its code.
    for (int c = 1; c < g->cols(); ++c) {
        const QString name = g->textMatrix(1, c);
        QString text;
        if (name == kPostPay)
            text = r.postPay.fenText();
        else if (name == kBonusPay)
            text = r.bonus.fenText();
        else if (name == kTotalPay)
            text = r.total.toString(2);
        else
            continue;
        g->setTextMatrix(2, c, text);
        for (int k = 1; k < MSFlexGrid5->cols(); ++k)
            if (MSFlexGrid5->textMatrix(rCode, k) == g->textMatrix(0, c)) {
                MSFlexGrid5->setTextMatrix(rAmount, k, text);
                break;
            }
    }
}

// ---------------------------------------------------------------- saving

void frm员工对应工资项目设置::Command4_Click()
{
    // Takes everything from the widgets into one input, so the checks, the question and the save
    // all work on the same values.
    AssignmentInput in;
    in.who = who();
    in.membershipId = shownMembership();
    in.staffNoShown = txtBH->text();
    in.categoryName = txtYGLB->text();
    in.typeText = Combo2->currentText();
    // No selection is passed on as empty text, the form AssignmentInput uses for "none chosen".
    in.structureText = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    in.payStart = txtXZDate->text();
    in.attendanceStart = txtKQDate->text();
    in.dayShift = Check2->isChecked();
    in.byHours = Check3->isChecked();
    in.standardHours = txtGSBZ->text();
    in.card = txtKH->text();
    in.toCard = txtRKJE->text();
    in.allToCard = Check12->isChecked();
    in.lastYearAverage = txtPJGZ->text();
    in.tax = Check4->isChecked();
    in.transfer = txtHZJE->text();
    in.account = txtDFZH->text();
    in.unit = txtDWMC->text();
    // Reverses fillLines, column by column. It reads the hidden list and not the visible grid,
    // which lacks the lines that are not agreed.
    const FlexGrid* g = MSFlexGrid5;
    for (int c = 1; c < g->cols(); ++c) {
        StructureLine l;
        l.code = g->textMatrix(rCode, c);
        l.name = g->textMatrix(rName, c);
        bool* flags[5] = {&l.shown, &l.gross, &l.taxable, &l.deduction, &l.parameter};
        for (int i = 0; i < 5; ++i)
            *flags[i] = g->textMatrix(rShown + i, c) == kit::kTicked;
        l.amount = leadingAmount(g->textMatrix(rAmount, c));
        // The pay day was written as a plain whole number and is parsed like an amount, then
        // scaled back: "15" read as 150000 units gives 15.
        l.payDay = leadingAmount(g->textMatrix(rPayDay, c)).units() / 10000;
        l.formula = g->textMatrix(rFormula, c);
        l.precision = g->textMatrix(rPrecision, c);
        in.lines.push_back(l);
    }
    in.operatorDept = login().OperatorDeptCode;
    in.operatorPost = login().OperatorPostCode;
    in.operatorStaffNo = login().OperatorNo;
    // Refusals are returned as message texts, and an empty text means success. Since callers
    // compare against the constants to react to a certain refusal, the texts serve as codes as
    // well.
    if (QString r = checkAssignmentInput(in); !r.isEmpty()) {
        Messages::plain(r);
        if (r == kChooseStructure)
            Combo1->setFocus();
        return;
    }
    if (Messages::show(QStringLiteral("确定要保存薪资和考勤设置吗，保存后无法在此进行修改？"),
                       MsgButtons::YesNo, MsgIcon::Information, kPromptTitle) != MsgAnswer::Yes)
        return;
    // Read only after the confirmation, so checkAssignmentInput above runs with this field still
    // false and must not depend on it.
    in.operatorHandlesAll = shell::HasSpecialRight(QStringLiteral("工资管理"), shell::SpecialRightScope::DepartmentAndPost);
    qint64 id = 0;
    // The save checks again, because another window or user may have stored something since this
    // window was last activated.
    const QString r = saveAssignment(Db::shared(), in, &id);
    if (!r.isEmpty()) {
        Messages::plain(r);
        // After these two refusals a retry for this employee-post is pointless, so saving is
        // switched off. After the others it stays open, so that the input can be corrected and
        // saved again.
        if (r == kNoAttendanceScope || r == kAlreadyAssigned)
            Command4->setEnabled(false);
        return;
    }
    // From here on the window shows a stored membership: amount cells no longer open, and the next
    // activation asks for this same id.
    Combo2->setProperty("tag", id);
    Messages::plain(kAssignmentDone);
    Command4->setEnabled(false);
    state_ = AssignmentState::WithStructure;
}

} // namespace q::payroll
