/*
 * Drives an editable grid of members against one structure's pay items, using a single text box
 * that floats over the current cell. Choosing a structure loads its items into sheet_ and rebuilds
 * the columns with no rows; a later refresh reads the members for the typed month and moves them
 * into the row model rows_, while sheet_ keeps the items, formula context and month. Return in the
 * text box saves the cell under the month last read, then recomputes that row's formulas and
 * totals. Columns, highlighted_ and evaluator_ belong to the current structure, so buildColumns
 * must run whenever sheet_ is replaced.
 */
#include "payroll/paysettings/PayOverviewPanel.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "core/Numbers.h"
#include "core/RowCheck.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "payroll/structures/StructureRules.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace q::payroll {

namespace {

// Item k of the sheet stands in column k + 3, so this offset ties sheet_.items to the grid.
constexpr int kFixedColumns = 3;                  // 序, 部门, 员工
// The hexadecimal value beside it is the same colour with blue in the high byte.
const QColor kCurrentRowColour(0x80, 0x80, 0xFF); // &HFF8080
const QString kOverviewTitle = QStringLiteral("员工工资福利一览表");

// The operator as the overview and its edits are limited by: his department and post, and the
// right to handle every pay-sheet type.
OverviewOperator currentOperator()
{
    // Read again for each refresh and each save, so both are limited by the login as it stands at
    // that moment.
    const LoginContext& who = login();
    return {who.OperatorDeptCode, who.OperatorPostCode, who.OperatorNo,
            shell::HasSpecialRight(QStringLiteral("工资管理"), shell::SpecialRightScope::DepartmentAndPost)};
}

} // namespace

PayOverviewPanel::PayOverviewPanel(QWidget* parent) : QFrame(parent)
{
    using namespace kit;
    setObjectName(QStringLiteral("Picture8"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resizeTwips(this, 13500, 8400);
    label(this, kOverviewTitle, 120, 90, 0, "Label_title");
    Combo2 = combo(this, "Combo2", 1700, 480, 3000);
    captioned(this, QStringLiteral("请选择工资结构"), Combo2, 120, "Label_structure");
    label(this, QStringLiteral("截止年月"), 5000, 510, 0, "Label_asOf");
    Text3_0 = textBox(this, "Text3_0", 5900, 480, 700, 4);
    Command7_0 = button(this, "Command7_0", QStringLiteral("▲"), 6620, 450, 300, 180);
    Command7_1 = button(this, "Command7_1", QStringLiteral("▼"), 6620, 630, 300, 180);
    label(this, QStringLiteral("年"), 6980, 510, 0, "Label_year");
    Text3_1 = textBox(this, "Text3_1", 7300, 480, 450, 2);
    Command7_2 = button(this, "Command7_2", QStringLiteral("▲"), 7770, 450, 300, 180);
    Command7_3 = button(this, "Command7_3", QStringLiteral("▼"), 7770, 630, 300, 180);
    label(this, QStringLiteral("月"), 8130, 510, 0, "Label_month");
    for (QPushButton* b : {Command7_0, Command7_1, Command7_2, Command7_3})
        b->setStyleSheet(QStringLiteral("font-size: 7px; padding: 0px;"));
    const QDate today = QDate::currentDate();
    // Year and month are filled with four and two digits; the month's leading zero matters because
    // Command7_Click compares the text with "01" and "12".
    Text3_0->setText(today.toString(QStringLiteral("yyyy")));
    Text3_1->setText(today.toString(QStringLiteral("MM")));

    MSFlexGrid6 = grid(this, "MSFlexGrid6", 120, 900, 13260, 6300, QStringLiteral("序|<部门|<员工|"),
                       {400, 1200, 1600, 0});
    MSFlexGrid6->setMergeCells(FlexMerge::FixedOnly);
    // A child of the viewport, so the rectangle of a grid cell serves directly as the editor's
    // geometry.
    Text18 = textBox(MSFlexGrid6->viewport(), "Text18", 0, 0, 900, 20);
    installNumericKeyFilter(Text18);
    Text18->installEventFilter(this);
    Text18->hide();

    Frame1 = frame(this, "Frame1", QString(), 120, 7320, 13260, 960);
    Check15 = checkBox(Frame1, "Check15", QStringLiteral("原有数据保存为历史数据"), 120, 360);
    Check15->setChecked(true);
    DTPicker3 = dateBox(Frame1, "DTPicker3", 3500, 330, 1500);
    captioned(Frame1, QStringLiteral("开始日期"), DTPicker3, 2700, "Label_from");
    DTPicker3->setDate(today);
    Text20 = textBox(Frame1, "Text20", 6250, 330, 1000);
    captioned(Frame1, QStringLiteral("请输入姓名"), Text20, 5150, "Label_find");
    Command30 = button(Frame1, "Command30", QStringLiteral("快速定位"), 7350, 300, 1050, 375);
    Command2_0 = button(Frame1, "Command2_0", QStringLiteral("打印(&P)"), 8550, 300, 1000, 375);
    Command2_1 = button(Frame1, "Command2_1", QStringLiteral("输出(&O)"), 9600, 300, 1000, 375);
    Command2_3 = button(Frame1, "Command2_3", QStringLiteral("刷新列表(&K)"), 10650, 300, 1300, 375);
    Command2_2 = button(Frame1, "Command2_2", QStringLiteral("关闭(&C)"), 12000, 300, 1000, 375);

    setFailureTitle(this, Messages::programTitle());
    // activated comes from the user's choice alone, so filling or clearing the list in open() does
    // not read a structure.
    on(Combo2, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo2_Click(); });
    // Indexes 0 and 1 step the year up and down, 2 and 3 the month; Command7_Click relies on even
    // meaning up.
    const std::pair<QPushButton*, int> steps[] = {
        {Command7_0, 0}, {Command7_1, 1}, {Command7_2, 2}, {Command7_3, 3}};
    for (const auto& [b, i] : steps)
        on(b, &QPushButton::clicked, this, [this, i = i] { Command7_Click(i); });
    const std::pair<QPushButton*, int> commands[] = {
        {Command2_0, 0}, {Command2_1, 1}, {Command2_2, 2}, {Command2_3, 3}};
    for (const auto& [b, i] : commands)
        on(b, &QPushButton::clicked, this, [this, i = i] { Command2_Click(i); });
    on(Command30, &QPushButton::clicked, this, &PayOverviewPanel::Command30_Click);
    // placeEditor takes its position from the grid's current cell, so row and column are set
    // before it is called.
    on(MSFlexGrid6, &FlexGrid::cellClicked, this, [this](int r, int c) {
        MSFlexGrid6->setRow(r);
        MSFlexGrid6->setCol(c);
        placeEditor();
    });
    // The editor does not travel with the cell beneath it, so scrolling either way hides it. This
    // also fires when placeEditor itself scrolls.
    for (QScrollBar* s : {MSFlexGrid6->verticalScrollBar(), MSFlexGrid6->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, Text18, &QWidget::hide);
    // Creates the first, empty row model, so rows_ is not null by the time a handler uses it.
    buildColumns();
    hide();
}

PayOverviewPanel::~PayOverviewPanel() = default;

void PayOverviewPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // The frame along the bottom, the sheet above it up to 60 twips.
    const int w = pxToTwips(width()), h = pxToTwips(height());
    // Below 3000 twips either way the widgets stay where they were, which keeps the sizes computed
    // below from going negative.
    if (w < 3000 || h < 3000)
        return;
    placeTwips(Frame1, 120, h - 1080, w - 240, 960);
    // At a height of 8400 the frame starts at 7320 and the grid gets 8400 - 1080 - 60 - 900 =
    // 6360, ending at 7260.
    placeTwips(MSFlexGrid6, 120, 900, w - 240, h - 1080 - 60 - 900);
}

void PayOverviewPanel::open(const PaySettingsScope& scope)
{
    scope_ = scope;
    Text18->hide();
    Combo2->clear();
    for (const PayStructure& s : payStructures(Db::shared(), false))
        Combo2->addItem(structureText(s.code, s.name), s.id);
    // A combo box selects its first entry when it is filled from empty; -1 leaves no structure
    // chosen until the user picks one.
    Combo2->setCurrentIndex(-1);
    // Drops the items of the structure shown before, so the rebuilt grid has just the fixed, total
    // and hidden columns.
    sheet_ = {};
    buildColumns();
    show();
    raise();
}

void PayOverviewPanel::Combo2_Click()
{
    Text18->hide();
    if (Combo2->currentIndex() < 0)
        return;
    // Replaces the whole sheet, its month included. Members are not read here: the grid stays
    // empty until the list is refreshed.
    sheet_ = overviewColumns(Db::shared(), Combo2->currentData().toLongLong());
    buildColumns();
}

// Rebuilds the model, evaluator and headings from sheet_.items. There are always six columns
// besides the items: with 4 items the grid has 10, items in 3 to 6, totals in 7 and 8, the
// membership ID in 9. The cols - 1, - 2, - 3 and - 4 used here and in lastItemColumn depend on
// this order.
void PayOverviewPanel::buildColumns()
{
    using Rows = GridRows<OverviewMember>;
    const int items = static_cast<int>(sheet_.items.size());
    // 序, 部门, 员工, the items, 应发, 实发, and the membership id in a hidden column
    const auto shade = [this](int from) {
        // highlighted_ is read when a cell is drawn, not when the column is made, so moving the
        // highlight needs no new columns. Callers pass 2 or 3 as the column, both at or past
        // `from`, so the whole row from the member column on is coloured.
        return [this, from](int r, int c, int role) -> QVariant {
            if (role == Qt::BackgroundRole && r == highlighted_ && c >= from)
                return kCurrentRowColour;
            return {};
        };
    };
    std::vector<Rows::Column> columns{
        Rows::number(), Rows::text([](const OverviewMember& m) { return m.department; }),
        [look = shade(2)](const OverviewMember& m, int r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(m.member) : look(r, 2, role);
        }};
    for (int k = 0; k < items; ++k)
        columns.push_back([k, look = shade(2)](const OverviewMember& m, int r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return m.row.cellText(static_cast<size_t>(k));
            if (role == Qt::TextAlignmentRole)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return look(r, 3, role);
        });
    for (const bool gross : {true, false})
        columns.push_back([gross, look = shade(2)](const OverviewMember& m, int r, int role) -> QVariant {
            // A total that was never worked out shows as blank rather than as 0.00.
            const std::optional<Money>& total = gross ? m.gross : m.net;
            if (role == Qt::DisplayRole)
                return total ? total->toString(2) : QString();
            if (role == Qt::TextAlignmentRole)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return look(r, 3, role);
        });
    columns.push_back(Rows::text([](const OverviewMember& m) { return QString::number(m.membershipId); }));

    Rows* old = rows_;
    // The grid lets go of the old model before the new one is built, and the old one is deleted
    // after the switch. Both have the panel as parent, so without the delete each rebuild would
    // leave a model alive until the panel goes.
    MSFlexGrid6->setSourceModel(nullptr);
    rows_ = new Rows(std::move(columns), this);
    highlighted_ = -1;
    // Made from the context of the sheet, so it is replaced together with the columns.
    evaluator_ = std::make_unique<payroll::formula::OverviewEvaluator>(sheet_.context);
    // Item codes stand in heading row 0 and names in row 1; moveEditor takes row 2 as the first
    // member.
    MSFlexGrid6->setFixedRows(2);
    MSFlexGrid6->setSourceModel(rows_);
    MSFlexGrid6->setFixedCols(kFixedColumns);
    delete old;
    const int cols = MSFlexGrid6->cols();
    const QStringList fixed{QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("员工")};
    for (int c = 0; c < cols; ++c) {
        QString code, name;
        if (c < kFixedColumns)
            code = name = fixed[c];
        else if (const int k = itemOfColumn(c); k >= 0) {
            code = sheet_.items[static_cast<size_t>(k)].code;
            name = sheet_.items[static_cast<size_t>(k)].name;
        } else if (c == cols - 3)
            code = name = QStringLiteral("应发");
        else if (c == cols - 2)
            code = name = QStringLiteral("实发");
        MSFlexGrid6->setTextMatrix(0, c, code);
        MSFlexGrid6->setTextMatrix(1, c, name);
        MSFlexGrid6->setCellAlignment(0, c, flexAlignCenterCenter);
        MSFlexGrid6->setCellAlignment(1, c, flexAlignCenterCenter);
        // Fixed and total columns carry the same text in both heading rows and are merged into one
        // tall cell. Item columns hold code over name and stay split, and the hidden last column
        // is left out.
        const bool merged = c < kFixedColumns || c >= cols - 3;
        MSFlexGrid6->setMergeCol(c, merged && c < cols - 1);
        if (c >= kFixedColumns && c < cols - 1)
            MSFlexGrid6->setColWidth(
                c, std::max(1000, pxToTwips(MSFlexGrid6->fontMetrics().horizontalAdvance(name)) + 90));
    }
    MSFlexGrid6->setColWidth(0, 400);
    MSFlexGrid6->setColWidth(1, 1200);
    MSFlexGrid6->setColWidth(2, 1600);
    MSFlexGrid6->setColWidth(cols - 1, 0);
}

// With 4 items, column 3 gives 0 and column 6 gives 3, while column 2 and the totals from column 7
// on give -1.
int PayOverviewPanel::itemOfColumn(int col) const
{
    const int k = col - kFixedColumns;
    return k >= 0 && k < static_cast<int>(sheet_.items.size()) ? k : -1;
}

int PayOverviewPanel::lastItemColumn() const
{
    // Skips the two totals and the hidden ID. A sheet without items has 6 columns, so this gives
    // 2, the member column, and the editor can stand nowhere else.
    return MSFlexGrid6->cols() - 4;
}

void PayOverviewPanel::Command7_Click(int index)
{
    // The year and month boxes hold four and two characters: their number always fits an int.
    if (index < 2) {
        Text3_0->setText(
            QString::number(static_cast<int>(q::leadingNumber(Text3_0->text())) + (index == 0 ? 1 : -1)));
        return;
    }
    // The month stops at either end instead of wrapping, and the year is not carried along.
    if (Text3_1->text() == (index == 2 ? QStringLiteral("12") : QStringLiteral("01")))
        return;
    // Padded to two digits: down from "10" gives "09".
    Text3_1->setText(
        QStringLiteral("%1").arg(static_cast<int>(q::leadingNumber(Text3_1->text())) + (index == 2 ? 1 : -1),
                                 2, 10, QLatin1Char('0')));
}

void PayOverviewPanel::Command2_Click(int index)
{
    switch (index) {
    case 0:
        output::PrintGrid(MSFlexGrid6, 1, kOverviewTitle,
                  scope_.payTypeCode + QLatin1Char(' ') + Text3_0->text() + QStringLiteral("年") +
                      Text3_1->text() + QStringLiteral("月"),
                  true, 1);
        break;
    case 1:
        output::ExportGridToExcel(MSFlexGrid6, QStringLiteral("一览表"), kOverviewTitle, std::nullopt, true);
        break;
    case 2:
        // The panel is only hidden, not destroyed; open() shows it again.
        hide();
        Q_EMIT closed();
        break;
    default:
        // The rows are about to be replaced, so the editor must not stay over a cell of the old
        // ones.
        Text18->hide();
        refresh();
    }
}

void PayOverviewPanel::refresh()
{
    if (Combo2->currentIndex() < 0)
        return Messages::plain(kChooseOverview);
    // Joins the boxes into a six-digit key, "2024" and "3" giving "202403"; an empty result means
    // they name no month.
    const QString month = overviewMonth(Text3_0->text(), Text3_1->text());
    if (month.isEmpty())
        return Messages::plain(kOverviewMonthInvalid);
    // A refusal comes back before the sheet's members or month are touched, so the grid goes on
    // showing the previous reading.
    const QString refused =
        readPayOverview(Db::shared(), Combo2->currentText(), month, currentOperator(), sheet_);
    if (!refused.isEmpty())
        return Messages::plain(refused);
    // The index refers to the old rows and would colour an unrelated member after the reset.
    highlighted_ = -1;
    // From here the row model holds the members. Moving from a vector leaves its contents
    // unspecified, hence the explicit clear.
    rows_->reset(std::move(sheet_.members));
    sheet_.members.clear();
}

void PayOverviewPanel::placeEditor()
{
    const int r = MSFlexGrid6->row(), c = MSFlexGrid6->col();
    const int m = MSFlexGrid6->sourceRow(r);
    // The member column is let through although it takes no entry, so the keyboard can start from
    // a name; headings, the first two columns and the totals hide the editor.
    if (c > lastItemColumn() || c < 2 || m < 0) {
        Text18->hide();
        return;
    }
    // highlighted_ is changed before the two empty edits, which alter no data and are there to
    // have the old and new rows drawn in their new colours.
    if (highlighted_ != m) {
        const int before = highlighted_;
        highlighted_ = m;
        if (before >= 0 && before < rows_->size())
            rows_->change(before, [](OverviewMember&) {});
        rows_->change(m, [](OverviewMember&) {});
    }
    // Scrolling comes first because it shifts the cell's rectangle, and because it may hide the
    // editor, which is shown again further down.
    MSFlexGrid6->scrollTo(MSFlexGrid6->model()->index(r, c));
    const QRect cell = MSFlexGrid6->cellRect(r, c);
    if (cell.isEmpty()) {
        Text18->hide();
        return;
    }
    Text18->setGeometry(cell);
    Text18->setText(MSFlexGrid6->textMatrix(r, c));
    const int k = itemOfColumn(c);
    // formula items are computed, and the member column is no item: neither takes an entry
    Text18->setReadOnly(k < 0 || !sheet_.items[static_cast<size_t>(k)].formula.isEmpty());
    Text18->show();
    Text18->raise();
    Text18->setFocus();
    Text18->selectAll();
}

void PayOverviewPanel::moveEditor(int rowStep, int colStep)
{
    if (!Text18->isVisible())
        return;
    const int r = MSFlexGrid6->row() + rowStep, c = MSFlexGrid6->col() + colStep;
    // A step past the first or last cell is ignored, without wrapping, and the editor stays with
    // its text as typed.
    if (c < 2 || c > lastItemColumn() || r < 2 || r >= MSFlexGrid6->rows())
        return;
    MSFlexGrid6->setRow(r);
    MSFlexGrid6->setCol(c);
    placeEditor();
}

// Checks the typed amount, saves it if it differs from the cell, then moves one item to the right.
// Read-only cells skip straight to the move, so Return also walks across formula columns.
void PayOverviewPanel::acceptEntry()
{
    const int r = MSFlexGrid6->row(), c = MSFlexGrid6->col();
    const int m = MSFlexGrid6->sourceRow(r);
    const int k = itemOfColumn(c);
    if (k >= 0 && m >= 0 && !Text18->isReadOnly()) {
        const QString typed = Text18->text().trimmed();
        const QString shown = MSFlexGrid6->textMatrix(r, c);
        // A cell that shows nothing counts as zero in the comparison below.
        const Money before = Money::parse(shown).value_or(Money());
        const std::optional<Money> value =
            typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
        // An empty entry passes only over a blank or zero cell, where it changes nothing. Clearing
        // a cell that shows 120.00 is refused; zero has to be typed.
        if (!value || (typed.isEmpty() && !before.isZero())) {
            Messages::plain(kOverviewAmountInvalid);
            Text18->setFocus();
            Text18->selectAll();
            return;
        }
        // Amounts are compared, not texts: 120 typed over 120.00 writes nothing.
        if (*value != before) {
            const OverviewMember& member = rows_->at(m);
            OverviewCellSave save;
            save.membershipId = member.membershipId;
            save.item = sheet_.items[static_cast<size_t>(k)];
            save.amountText = typed;
            save.keepHistory = Check15->isChecked();
            save.from = DTPicker3->date();
            // The month the rows were read for, not what the boxes say now, since the stale check
            // compares the cell as of that month.
            save.month = sheet_.month;
            save.op = currentOperator();
            // What the clerk read of the cell: another clerk's save since is refused, not overwritten.
            if (static_cast<size_t>(k) < member.read.size())
                save.read = member.read[static_cast<size_t>(k)];
            save.membership = member.membership;
            Money saved;
            OverviewCellRead now;
            QString refused = saveOverviewCell(Db::shared(), save, &saved, &now);
            // A change that ends changes dated after it is saved only when the clerk agrees.
            if (isLaterChangesQuestion(refused) && Messages::ask(refused, Messages::programTitle())) {
                // The first call returned before writing anything, so the save is repeated whole
                // and every check runs again.
                save.endLaterChanges = true;
                refused = saveOverviewCell(Db::shared(), save, &saved, &now);
            }
            if (!refused.isEmpty()) {
                if (!isLaterChangesQuestion(refused)) // answered No: nothing to tell
                    Messages::plain(refused);         // the cell keeps what it showed
                // A stale read: the overview is read again only when the clerk wants it.
                if (refusedAsStale(refused) && Messages::ask(kReloadQuestion, Messages::programTitle())) {
                    Text18->hide();
                    return refresh();
                }
                // Puts the old amount back, so the rejected entry is not left looking as if it had
                // been saved.
                Text18->setText(shown);
                Text18->setFocus();
                Text18->selectAll();
                return;
            }
            rows_->change(m, [&](OverviewMember& row) {
                // Shows the amount as stored, rounded to two decimals, which may differ from the
                // typed text.
                row.row.cells[static_cast<size_t>(k)] = saved.toString(2);
                // The new reading replaces the old one; otherwise a second edit of this cell would
                // be refused as another clerk's change.
                if (static_cast<size_t>(k) < row.read.size())
                    row.read[static_cast<size_t>(k)] = now;
                // Formulas may refer to the changed item, so the whole row is worked out again.
                // The `true` sets both totals back to zero first; without it the amounts would be
                // added on top of the old totals.
                completeOverviewRow(sheet_, *evaluator_, row, true);
            });
        }
    }
    if (c < lastItemColumn())
        moveEditor(0, 1);
    else
        Text18->hide();
}

void PayOverviewPanel::Command30_Click()
{
    // Searches code and name together, from the top each time, so repeated presses find the same
    // first match. An empty text matches the first row, and no match leaves everything as it was.
    const QString wanted = Text20->text();
    for (int m = 0; m < rows_->size(); ++m)
        if (rows_->at(m).member.contains(wanted)) {
            // The model row is converted to a grid row, as the heading rows shift the two apart.
            MSFlexGrid6->setRow(MSFlexGrid6->gridRow(m));
            MSFlexGrid6->setCol(2);
            placeEditor();
            return;
        }
}

bool PayOverviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text18 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left and right move between cells instead of moving the caret. A pair of zeros stands
        // for any key that is no arrow.
        const std::pair<int, int> step = key->key() == Qt::Key_Left    ? std::pair{0, -1}
                                         : key->key() == Qt::Key_Right ? std::pair{0, 1}
                                         : key->key() == Qt::Key_Up    ? std::pair{-1, 0}
                                         : key->key() == Qt::Key_Down  ? std::pair{1, 0}
                                                                       : std::pair{0, 0};
        // Return alone saves: an arrow that reaches another cell reloads the editor there and
        // drops what was typed. Returning true keeps the key from the text box.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guard(this, [this] { acceptEntry(); });
            return true;
        }
        if (step != std::pair{0, 0}) {
            guard(this, [&] { moveEditor(step.first, step.second); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace q::payroll
