/*
 * Runs a stored column scheme as a personnel report and shows its rows in a grid that can be
 * filtered, sorted and exported. The constructor builds the controls once; the scheme panel edits
 * stored schemes, and its confirm button turns the selected one into a ReportRequest. Requests go
 * through runAndFill, which replaces current_ and shown_ only on success and has fillResultGrid
 * redraw the grid from shown_. Filtering copies base_ or current_, adds one condition and runs
 * again, while sorting only reorders shown_. The list selection decides which scheme is run,
 * deleted or given its columns, whereas a header is saved by its name.
 */
#include "reports/builder/CustomReportWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "output/ToExcelWindow.h"
#include "personnel/browser/RecordDetailWindow.h"
#include "reports/builder/ReportCatalogue.h"
#include "reports/builder/ReportSchemes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <numeric>

namespace q::reports {

namespace {

// Heights in twips of the filter bar above the grid and the button strip below it. The constructor
// and layoutControls both use them, so the first layout and later resizes agree.
constexpr int kFilterBarH = 690;
constexpr int kStripH = 570;
// Columns of MSFlexGrid2; they must match the order of its heading string in the constructor,
// where column 0 is the row number and column 4 the remark.
constexpr int kPickCol = 1, kNameCol = 2, kConditionCol = 3;
const QString kCountCaption = QStringLiteral("总人数： ");
const QString kDown = QStringLiteral("▼");
const QString kUp = QStringLiteral("▲");

// The grid's generic order: as numbers when both read as numbers, as text otherwise.
bool lessCell(const QString& a, const QString& b)
{
    bool na = false, nb = false;
    const double x = a.toDouble(&na), y = b.toDouble(&nb);
    // Two numbers compare by value, so "9" comes before "10"; as text "10" would come first.
    if (na && nb)
        return x < y;
    return a < b;
}

} // namespace

frm人事统计自定义报表::frm人事统计自定义报表(QWidget* parent) : MdiChild(ids::frm人事统计自定义报表, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("人事统计自定义报表"));
    setFailureReport(this, {.text = QStringLiteral("{number} {description}")});
    resizeTwips(this, 15000, 9000);

    Frame3 = kit::frame(this, "Frame3", QStringLiteral("筛选条件"), 0, 0, 14990, kFilterBarH);
    Combo2 = combo(Frame3, "Combo2", 120, 270, 2400);
    Combo3 = combo(Frame3, "Combo3", 2640, 270, 1500);
    // filter() casts the chosen index straight to FilterOp, so the names must stand in the order
    // of that enum's values.
    Combo3->addItems(filterOperatorNames());
    // Index -1 means no operator chosen, which filter() takes as a reason not to run.
    Combo3->setCurrentIndex(-1);
    Text2 = textBox(Frame3, "Text2", 4260, 270, 7000);
    Picture2 = panel(Frame3, "Picture2", 11400, 210, 2500, 420);
    Command4 = button(Picture2, "Command4", QStringLiteral("筛选"), 60, 30, 1100, 360);
    Command11 = button(Picture2, "Command11", QStringLiteral("再筛选"), 1260, 30, 1100, 360);

    MSFlexGrid1 = grid(this, "MSFlexGrid1", 0, kFilterBarH, 14990, 7200, QStringLiteral("<序 |"));
    // Row 0 is the heading; a grid of one row is the empty form shown until a report has run.
    MSFlexGrid1->setRows(1);

    Picture1 = panel(this, "Picture1", 0, kFilterBarH + 7200, 14990, kStripH);
    Label4 = label(Picture1, kCountCaption, 120, 150, 2400, "Label4");
    Command1 = button(Picture1, "Command1", QStringLiteral("统计条件"), 9000, 90, 1400, 375);
    Command2 = button(Picture1, "Command2", QStringLiteral("输出至Excel"), 10400, 90, 1400, 375);
    Command3 = button(Picture1, "Command3", QStringLiteral("关闭"), 11800, 90, 1400, 375);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // The scheme panel, laid over the window while it is open.
    Picture3 = panel(this, "Picture3", 0, 0, 15000, 8400);
    overlay(Picture3);
    Frame1 = kit::frame(Picture3, "Frame1", QStringLiteral("方案"), 60, 60, 3900, 8200);
    Command5 = button(Frame1, "Command5", QStringLiteral("增"), 120, 270, 600, 360);
    Command6 = button(Frame1, "Command6", QStringLiteral("删"), 740, 270, 600, 360);
    Command7 = button(Frame1, "Command7", QStringLiteral("存"), 1360, 270, 600, 360);
    Combo1 = combo(Frame1, "Combo1", 2040, 270, 1740);
    Combo1->addItems({kPersonal, kPublic});
    Combo1->setCurrentIndex(-1);
    // The length passed for the name box is read from the database column that stores the name,
    // not fixed here.
    txtFA = textBox(Frame1, "txtFA", 780, 720, 3000,
                    columnLength(Db::shared(), QStringLiteral("自定义报表信息"), QStringLiteral("报表名称")));
    captioned(Frame1, QStringLiteral("名称"), txtFA, 120, "Label2");
    List1 = placed<QListWidget>(Frame1, "List1", 120, 1140, 3660, 6400);
    Check1 = checkBox(Frame1, "Check1", QStringLiteral("下次直接以该方案进入"), 120, 7620);

    Frame2 = kit::frame(Picture3, "Frame2", QStringLiteral("内容"), 4020, 60, 10900, 8200);
    Check3 = checkBox(Frame2, "Check3", QStringLiteral("全选"), 120, 300);
    Check2 = checkBox(Frame2, "Check2", QStringLiteral("仅显示主要岗位"), 1100, 300);
    Check4 = checkBox(Frame2, "Check4", QStringLiteral("仅显示当前岗位"), 3000, 300);
    Command10 = button(Frame2, "Command10", QStringLiteral("确定"), 6900, 240, 1100, 375);
    Command9 = button(Frame2, "Command9", QStringLiteral("存盘"), 8010, 240, 1100, 375);
    Command8 = button(Frame2, "Command8", QStringLiteral("退出"), 9120, 240, 1100, 375);
    MSFlexGrid2 = grid(
        Frame2, "MSFlexGrid2", 120, 720, 10650, 7400,
        QStringLiteral("<序   |^选  |<列名                |<条件                          |<说明          "));
    MSFlexGrid2->setFixedCols(0);
    // One edit box serves the whole condition column: it is moved over the clicked cell. Its
    // parent is Frame2, so cell positions have to be mapped to that frame.
    Text1 = textBox(Frame2, "Text1", 0, 0, 1000);
    overlay(Text1);
    Text1->hide();
    // Lets eventFilter catch Enter in the box, the only path that writes the typed text to the
    // grid.
    Text1->installEventFilter(this);
    Picture3->hide();

    on(Command1, &QPushButton::clicked, this, &frm人事统计自定义报表::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm人事统计自定义报表::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
    on(Command4, &QPushButton::clicked, this, &frm人事统计自定义报表::Command4_Click);
    on(Command11, &QPushButton::clicked, this, &frm人事统计自定义报表::Command11_Click);
    on(Command5, &QPushButton::clicked, this, &frm人事统计自定义报表::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm人事统计自定义报表::Command6_Click);
    on(Command7, &QPushButton::clicked, this, &frm人事统计自定义报表::Command7_Click);
    // Leaving only hides the panel. Ticks and conditions that were not stored are lost at the next
    // opening, when Command1_Click rebuilds the rows.
    on(Command8, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    on(Command9, &QPushButton::clicked, this, &frm人事统计自定义报表::Command9_Click);
    on(Command10, &QPushButton::clicked, this, &frm人事统计自定义报表::Command10_Click);
    on(Check3, &QCheckBox::clicked, this, &frm人事统计自定义报表::Check3_Click);
    // Bound to the user's click, not to a change of the current row, so that LoadSchemeList can
    // refill the list and clear the selection without loading a scheme.
    on(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm人事统计自定义报表::MSFlexGrid2_Click);
    // Row 0 holds the headings, so a press there sorts; presses on data rows do nothing here.
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int col) {
        if (row == 0)
            MSFlexGrid1_HeadingPress(col);
    });
    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int row, int) { MSFlexGrid1_DblClick(row); });
    // Comes last because it reads and moves controls that must all exist by then.
    layoutControls();
}

void frm人事统计自定义报表::onLoad()
{
    setOpensMaximised(true);
    // The operator's default scheme opens with the window.
    const std::optional<SchemeColumns> scheme = defaultSchemeColumns(Db::shared(), login().OperatorPostCode);
    // Stored names that are not in the catalogue do not count: a default scheme made only of such
    // names opens the window empty, without a message.
    if (!scheme || !anyCatalogueColumn(scheme->columns))
        return; // nothing to show: the grid keeps its empty form
    ReportRequest request;
    request.columns = scheme->columns;
    request.filters = storedConditionFilters(scheme->conditions);
    // The count label keeps its bare caption, and base_ stays empty: 筛选 has nothing to start from
    // until a scheme is run from the panel.
    runAndFill(request, false);
}

// ---- the scheme panel

void frm人事统计自定义报表::Command1_Click()
{
    // List and rows are reloaded at each opening, so the panel starts with no scheme selected, no
    // tick and no condition.
    LoadSchemeList();
    LoadColumnCatalogue();
    layoutPanel();
    Picture3->show();
    Picture3->raise();
}

// Refills the list with the schemes this post may see. Each item carries its scheme's ID in
// Qt::UserRole, which selectedScheme reads back.
void frm人事统计自定义报表::LoadSchemeList()
{
    List1->clear();
    for (const SchemeListItem& s : listSchemes(Db::shared(), login().OperatorPostCode)) {
        auto* item = new QListWidgetItem(s.name, List1);
        item->setData(Qt::UserRole, s.id);
    }
    // Nothing stays selected after a reload, so the user has to click a scheme again before
    // running it, deleting it or saving its columns.
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

// Resets the rows to the catalogue, one per column, unticked and without conditions. Row r shows
// catalogue entry r - 1, so 70 names make 71 rows with the heading.
void frm人事统计自定义报表::LoadColumnCatalogue()
{
    Text1->hide();
    const QStringList names = catalogueNames();
    MSFlexGrid2->setRows(1 + static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const int r = i + 1;
        MSFlexGrid2->setRowTexts(r, {QString::number(r), kit::kUnticked, names.at(i), QString(), QString()});
    }
}

// Returns the ID of the selected scheme, or 0 for none, on which the callers stop. Qt can keep a
// current item that is not selected, so both are checked.
qint64 frm人事统计自定义报表::selectedScheme() const
{
    const QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

// The tick is kept only as the cell's text. Reading and writing it through this method and
// setTicked keeps the two marks in one place.
bool frm人事统计自定义报表::ticked(int row) const
{
    return MSFlexGrid2->textMatrix(row, kPickCol) == kit::kTicked;
}

void frm人事统计自定义报表::setTicked(int row, bool on)
{
    MSFlexGrid2->setTextMatrix(row, kPickCol, on ? kit::kTicked : kit::kUnticked);
}

// Loads the clicked scheme into the panel: name, scope, default flag, ticks and conditions. The
// header and the columns are read separately, since a scheme may have a header before any columns
// were saved for it.
void frm人事统计自定义报表::List1_Click()
{
    const qint64 id = selectedScheme();
    if (id == 0)
        return;
    // Ends the adding mode, so that the next save changes the scheme of this name instead of
    // refusing the name as in use.
    Command5->setText(QStringLiteral("增"));
    txtFA->setText(List1->currentItem()->text());
    // Ticks are cleared before the columns are read, so a scheme without stored columns shows none
    // ticked.
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        setTicked(r, false);
    if (const std::optional<SchemeHeader> h = schemeHeader(Db::shared(), id)) {
        // A stored scope that the box does not offer gives -1 and leaves the box as it was.
        if (const int i = Combo1->findText(h->scope); i >= 0)
            Combo1->setCurrentIndex(i);
        Check1->setChecked(h->isDefault);
    }
    const std::optional<SchemeColumns> columns = schemeColumns(Db::shared(), id);
    if (!columns)
        return;
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        if (columns->columns.contains(MSFlexGrid2->textMatrix(r, kNameCol)))
            setTicked(r, true);
    // The scheme's conditions are part of its run: show them where they were typed.
    for (const auto& [column, typed] : storedConditionCells(columns->conditions))
        for (int r = 1; r < MSFlexGrid2->rows(); ++r)
            if (MSFlexGrid2->textMatrix(r, kNameCol) == column) {
                MSFlexGrid2->setTextMatrix(r, kConditionCol, typed);
                break;
            }
}

// Switches the adding mode on and off. The caption is the mode's only store: "取" means adding, and
// Command7_Click reads it, so a changed caption must be changed in every place that compares or
// sets it. A second press cancels the adding but does not bring back the cleared name.
void frm人事统计自定义报表::Command5_Click()
{
    if (Command5->text() == QStringLiteral("增")) {
        txtFA->clear();
        Command5->setText(QStringLiteral("取"));
    } else {
        Command5->setText(QStringLiteral("增"));
    }
}

// Saves the scheme's header only; its columns and conditions are stored by Command9_Click. The
// header is found by the name in the box, not by the list selection, so a new name typed over a
// selected scheme adds a scheme instead of renaming one.
void frm人事统计自定义报表::Command7_Click()
{
    if (txtFA->text().trimmed().isEmpty())
        return;
    // With no scope chosen an empty text is passed, which saveSchemeHeader refuses with
    // kChooseScope.
    const SchemeSave s{txtFA->text(), Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(),
                       Check1->isChecked(), Command5->text() == QStringLiteral("取")};
    const SchemeSaveResult saved =
        saveSchemeHeader(Db::shared(), s, login().OperatorPostCode, QDate::currentDate());
    // Only the scope is missing: the list and the adding mode stay, so the user can choose one and
    // save again. Other refusals go on to the reload below.
    if (saved.refusal == kChooseScope) {
        Messages::info(saved.refusal);
        return;
    }
    if (!saved.refusal.isEmpty()) {
        Messages::info(saved.refusal);
        txtFA->setFocus();
    } else if (saved.added && s.adding) {
        Command5->setText(QStringLiteral("增"));
    }
    LoadSchemeList();
}

// Deletes the selected scheme after a confirmation. Whether the post may delete it is decided in
// deleteScheme, whose refusal leaves the list and the name box untouched.
void frm人事统计自定义报表::Command6_Click()
{
    const qint64 id = selectedScheme();
    if (id == 0)
        return;
    if (!Messages::ask(QStringLiteral("确定要删除选中的自定义报表吗？"), QStringLiteral("删除提醒！")))
        return;
    if (const QString refused = deleteScheme(Db::shared(), id, login().OperatorPostCode);
        !refused.isEmpty()) {
        Messages::info(refused);
        return;
    }
    txtFA->clear();
    LoadSchemeList();
}

// Stores the ticked columns and their conditions for the selected scheme, replacing what it had. A
// condition typed in an unticked row is not stored.
void frm人事统计自定义报表::Command9_Click()
{
    const qint64 id = selectedScheme();
    if (id == 0)
        return;
    QStringList columns;
    std::vector<std::pair<QString, QString>> conditions;
    for (int r = 1; r < MSFlexGrid2->rows(); ++r) {
        if (!ticked(r))
            continue;
        columns << MSFlexGrid2->textMatrix(r, kNameCol);
        // Name and condition travel as a pair, also when the condition is empty, so each condition
        // stays tied to its own column.
        conditions.emplace_back(MSFlexGrid2->textMatrix(r, kNameCol),
                                MSFlexGrid2->textMatrix(r, kConditionCol));
    }
    const QString refused = saveSchemeColumns(Db::shared(), id, columns, conditions, login().OperatorPostCode,
                                              QDate::currentDate());
    Messages::info(refused.isEmpty() ? QStringLiteral("保存设置成功！") : refused);
}

void frm人事统计自定义报表::Check3_Click()
{
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        setTicked(r, Check3->isChecked());
}

// A click in the pick column flips the tick; one in the condition column opens the edit box over
// that cell.
void frm人事统计自定义报表::MSFlexGrid2_Click(int row, int col)
{
    // Any click first closes the box; text not confirmed with Enter is not written to the grid.
    Text1->hide();
    if (row < 1)
        return;
    if (col == kPickCol) {
        setTicked(row, !ticked(row));
    } else if (col == kConditionCol) {
        // Text1_Enter takes its target from the grid's current row, so the row must be set before
        // the box is shown.
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(kConditionCol);
        const QRect cell = MSFlexGrid2->cellRect(row, kConditionCol);
        Text1->setText(MSFlexGrid2->textMatrix(row, kConditionCol));
        // The cell's corner is given in the grid's coordinates, while the box is placed in those
        // of its parent Frame2.
        Text1->setGeometry(QRect(MSFlexGrid2->mapTo(Frame2, cell.topLeft()), cell.size()));
        Text1->show();
        Text1->raise();
        Text1->setFocus();
    }
}

// Writes the typed condition to the current row and moves the box one row down, so that conditions
// can be entered one after another with Enter.
void frm人事统计自定义报表::Text1_Enter()
{
    if (Text1->text().isEmpty())
        return;
    const int row = MSFlexGrid2->row();
    MSFlexGrid2->setTextMatrix(row, kConditionCol, Text1->text());
    // On the last row there is no next one: with 71 rows, row 70 gives 71 < 71, and the box stays
    // where it is with its text.
    if (row + 1 < MSFlexGrid2->rows()) {
        MSFlexGrid2->setRow(row + 1);
        const QRect cell = MSFlexGrid2->cellRect(row + 1, kConditionCol);
        Text1->setGeometry(QRect(MSFlexGrid2->mapTo(Frame2, cell.topLeft()), cell.size()));
        Text1->clear();
        Text1->show();
        Text1->setFocus();
    }
}

bool frm人事统计自定义报表::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true
        // consumes the press, so the line edit itself does not handle it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guard(this, [this] { Text1_Enter(); });
            return true;
        }
    }
    return MdiChild::eventFilter(watched, e);
}

void frm人事统计自定义报表::Command10_Click()
{
    // Without a scheme, or with one that keeps no columns, there is nothing to show: the user is
    // told what is missing and the panel stays open to choose or tick and save.
    const qint64 id = selectedScheme();
    if (id == 0) {
        Messages::info(kChooseScheme);
        return;
    }
    // The run uses the scheme as stored in the database; ticks and conditions changed on the panel
    // count only after Command9_Click has saved them.
    const SchemeToRun scheme = schemeToRun(Db::shared(), id);
    if (!scheme.refusal.isEmpty()) {
        Messages::info(scheme.refusal);
        return;
    }
    // Emptied before the run, so that after a refused one 筛选 does not start from the scheme run
    // before.
    base_ = {};
    Picture3->hide();
    ReportRequest request;
    request.columns = scheme.columns.columns;
    // The two post restrictions are not stored with a scheme; they come from the check boxes at
    // the time of the run.
    request.mainPostsOnly = Check2->isChecked();
    request.currentPostsOnly = Check4->isChecked();
    request.filters = storedConditionFilters(scheme.columns.conditions);
    if (runAndFill(request, true))
        base_ = request;
    // The ticked names become the columns to filter on. None is preselected, so filter() does
    // nothing until the user picks one.
    Combo2->clear();
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        if (ticked(r))
            Combo2->addItem(MSFlexGrid2->textMatrix(r, kNameCol));
    Combo2->setCurrentIndex(-1);
}

// ---- the result

bool frm人事统计自定义报表::runAndFill(const ReportRequest& request, bool countLabel)
{
    WaitCursor wait;
    const ReportScope scope = reportScope(Db::shared(), login());
    ReportOutcome outcome = runCustomReport(Db::shared(), request, scope);
    if (!outcome.refusal.isEmpty()) {
        Messages::info(outcome.refusal);
        return false;
    }
    // The request is kept along with its rows, as 再筛选 builds on what the grid shows.
    current_ = request;
    shown_ = std::move(outcome.rows);
    // New rows come in the order of the run, so no heading carries an arrow, and the first press
    // on any heading sorts ascending.
    sortColumn_ = -1;
    fillResultGrid();
    if (countLabel) // people, not rows: a transferred employee is listed once per post
        Label4->setText(kCountCaption + QString::number(peopleCount(shown_)));
    return true;
}

// Redraws the whole result grid from shown_, after a run as well as after a sort. Column widths
// are measured on the way and set at the end.
void frm人事统计自定义报表::fillResultGrid()
{
    // The row number goes in front and the hidden staff number behind: 3 report columns give 5
    // grid columns, with the data in 1 to 3 and the staff number in 4.
    const int cols = static_cast<int>(shown_.columns.size()) + 2;
    const int rows = static_cast<int>(shown_.rows.size()) + 1;
    // Drawing is off while cells are filled one by one; the last line of the method turns it on
    // again.
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(cols);
    MSFlexGrid1->setRows(rows);
    const QFontMetrics fm(MSFlexGrid1->font());
    constexpr int kMargin = 160;
    // Widths only grow; a text that cannot be wider than its column's width is not measured.
    const int widestChar = std::max(1, fm.maxWidth());
    std::vector<int> widthsPx(static_cast<size_t>(cols), 0);
    auto grow = [&](int c, const QString& text) {
        int& w = widthsPx[static_cast<size_t>(c)];
        // With a widest character of 20 px and a column at 100 px, a text of 5 characters is
        // skipped, as 5 * 20 is not above 100; one of 6 is measured.
        if (text.size() * widestChar > w)
            w = std::max(w, fm.horizontalAdvance(text));
    };
    QStringList headings{QStringLiteral("序")};
    for (int c = 0; c < shown_.columns.size(); ++c) {
        QString h = shown_.columns.at(c);
        // sortColumn_ counts grid columns, which start at 1 for the data, while c starts at 0.
        // Ascending order shows ▼ and descending ▲.
        if (c + 1 == sortColumn_)
            h.prepend(sortDescending_ ? kUp : kDown);
        headings << h;
    }
    headings << QStringLiteral("工号");
    MSFlexGrid1->setRowTexts(0, headings);
    // The last column is left out because it gets width 0. The two added spaces leave room beside
    // the heading.
    for (int c = 0; c + 1 < cols; ++c)
        grow(c, headings.at(c) + QStringLiteral("  "));
    for (int r = 1; r < rows; ++r) {
        const QStringList& cells = shown_.rows[static_cast<size_t>(r - 1)];
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        grow(0, QString::number(r));
        for (int c = 0; c < cells.size(); ++c) {
            MSFlexGrid1->setTextMatrix(r, c + 1, cells.at(c));
            grow(c + 1, cells.at(c));
        }
        MSFlexGrid1->setTextMatrix(r, cols - 1, shown_.staffNos.at(r - 1));
        // Every second row gets the band colour; column 0 with the row number is left out.
        if (r % 2 == 0)
            for (int c = 1; c < cols; ++c)
                MSFlexGrid1->setCellBackColor(r, c, kListingBandColor);
    }
    for (int c = 0; c + 1 < cols; ++c) {
        MSFlexGrid1->setColAlignment(c, flexAlignLeftCenter);
        MSFlexGrid1->setColWidth(c, pxToTwips(widthsPx[static_cast<size_t>(c)]) + kMargin);
    }
    MSFlexGrid1->setColWidth(cols - 1, 0); // the staff number stays hidden
    MSFlexGrid1->setRedraw(true);
}

// Runs again with one more condition. With onCurrent it adds to what the grid shows, otherwise to
// the scheme's own request. If the scheme has 2 conditions, 筛选 runs with 3, 再筛选 after it with 4,
// and another 筛选 with 3 again.
void frm人事统计自定义报表::filter(bool onCurrent)
{
    const ReportRequest& from = onCurrent ? current_ : base_;
    // No columns means that no such report has run yet. This and an incomplete condition end the
    // method without a message.
    if (from.columns.isEmpty())
        return;
    if (Combo2->currentIndex() < 0 || Combo3->currentIndex() < 0 || Text2->text().isEmpty())
        return;
    // A copy is extended, so a refused run leaves base_ and current_ without the new condition.
    ReportRequest request = from;
    request.filters.push_back(
        {Combo2->currentText(), static_cast<FilterOp>(Combo3->currentIndex()), Text2->text()});
    runAndFill(request, true);
}

void frm人事统计自定义报表::Command4_Click()
{
    filter(false);
}

void frm人事统计自定义报表::Command11_Click()
{
    filter(true);
}

// Sorts the shown rows without a new query. The first press on a heading sorts ascending, a second
// on the same one descending, a third ascending again.
void frm人事统计自定义报表::MSFlexGrid1_HeadingPress(int col)
{
    const int last = static_cast<int>(shown_.columns.size());
    if (last == 0)
        return;
    // A press on the row number column counts as the first data column, and one beyond the data as
    // the last: with 3 columns, 0 becomes 1 and 4 becomes 3.
    const int c = std::clamp(col, 1, last);
    // Must come before sortColumn_ is set, since it compares with the column of the previous
    // press.
    sortDescending_ = c == sortColumn_ && !sortDescending_;
    sortColumn_ = c;
    // Row positions are sorted instead of the rows, because rows and staff numbers are two
    // parallel lists that have to be reordered alike.
    std::vector<int> order(shown_.rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [this, c](int i) { return shown_.rows[static_cast<size_t>(i)].at(c - 1); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Descending swaps the arguments instead of reversing the result, so rows with equal cells
        // keep their relative order in both directions.
        return sortDescending_ ? lessCell(key(b), key(a)) : lessCell(key(a), key(b));
    });
    ReportRows sorted{shown_.columns, {}, {}};
    for (int i : order) {
        sorted.rows.push_back(shown_.rows[static_cast<size_t>(i)]);
        sorted.staffNos << shown_.staffNos.at(i);
    }
    shown_ = std::move(sorted);
    fillResultGrid();
}

void frm人事统计自定义报表::MSFlexGrid1_DblClick(int row)
{
    // Row 0 is the heading, and grid row r belongs to entry r - 1. As sorting moves staffNos along
    // with the rows, this holds in any order.
    if (row < 1 || row > static_cast<int>(shown_.staffNos.size()))
        return;
    const QString staffNo = shown_.staffNos.at(row - 1);
    if (!staffNo.isEmpty())
        personnel::OpenRecordDetail(staffNo);
}

void frm人事统计自定义报表::Command2_Click()
{
    output::ExportGridToExcel(MSFlexGrid1, txtFA->text(), txtFA->text());
}

// ---- layout

void frm人事统计自定义报表::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

// Fits the controls to the window. The order matters: the strip is placed from the grid's actual
// position, and the text box from that of Picture2.
void frm人事统计自定义报表::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    const int w = pxToTwips(width());
    const int statusH = pxToTwips(StatusBar1->height());
    // What remains between the bars: a height of 9000 with a status bar of 300 gives 9000 - 690 -
    // 570 - 300 - 40 = 7400.
    const int gridH = pxToTwips(height()) - kFilterBarH - kStripH - statusH - 40;
    if (w - 10 > 0)
        placeTwips(Frame3, 0, 0, w - 10, kFilterBarH);
    if (gridH > 0 && w - 10 > 0)
        placeTwips(MSFlexGrid1, 0, kFilterBarH, w - 10, gridH);
    placeTwips(Picture1, 0, pxToTwips(MSFlexGrid1->y() + MSFlexGrid1->height()),
               pxToTwips(MSFlexGrid1->width()), kStripH);
    // Keeps the 2500 wide button panel 50 from the right edge of the frame; the text box then ends
    // 100 before it.
    if (const int left = pxToTwips(Frame3->width()) - 2500 - 50; left > 0)
        Picture2->move(twipsToPx(left), Picture2->y());
    if (const int tw = pxToTwips(Picture2->x()) - 4260 - 100; tw > 0)
        Text2->resize(twipsToPx(tw), Text2->height());
    const int strip = pxToTwips(Picture1->width());
    // The buttons move only while they stay clear of the count label: 2400 for the label plus
    // three buttons of 1400 make 6600, so the strip has to be wider than 8250.
    if (const int left3 = strip - 1400 - 250; left3 > 2400 + 3 * 1400) {
        Command3->move(twipsToPx(left3), Command3->y());
        Command2->move(twipsToPx(left3 - 1400), Command2->y());
        Command1->move(twipsToPx(left3 - 2800), Command1->y());
    }
    layoutPanel();
}

// Fits the scheme panel to the window above the status bar. It also runs when the panel opens, not
// only on a resize.
void frm人事统计自定义报表::layoutPanel()
{
    const int w = pxToTwips(width());
    const int h = pxToTwips(height()) - pxToTwips(StatusBar1->height());
    if (w <= 0 || h <= 0)
        return;
    placeTwips(Picture3, 0, 0, w, h);
    const int frameH = h - 60 - 80;
    if (frameH > 1500) {
        placeTwips(Frame1, 60, 60, 3900, frameH);
        const int checkH = pxToTwips(Check1->height());
        // The list takes the height left by the controls above it and the check box below: a frame
        // of 8200 and a box of 300 give 6460, with the box at 1140 + 6460 + 60 = 7660.
        const int listH = frameH - 1140 - 300 - checkH;
        if (listH > 0) {
            placeTwips(List1, 120, 1140, 3660, listH);
            Check1->move(twipsToPx(120), twipsToPx(1140 + listH + 60));
        }
        const int frame2W = w - 4020 - 20;
        if (frame2W > 6000) {
            placeTwips(Frame2, 4020, 60, frame2W, frameH);
            placeTwips(MSFlexGrid2, 120, 720, frame2W - 120 - 30, frameH - 720 - 60);
            // The three buttons are lined up from the right, 1110 apart: 1100 for the width and 10
            // between them. A frame of 10900 puts them at 9750, 8640 and 7530.
            const int l8 = frame2W - 1100 - 50;
            Command8->move(twipsToPx(l8), Command8->y());
            Command9->move(twipsToPx(l8 - 1110), Command9->y());
            Command10->move(twipsToPx(l8 - 2220), Command10->y());
        }
    }
}

} // namespace q::reports
