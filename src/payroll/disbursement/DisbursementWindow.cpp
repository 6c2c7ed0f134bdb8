/*
 * The window lists a pay type's disbursable sheets in a tree, shows the clicked sheet's members in
 * a grid, and passes tax, card data, confirmation, export and printing on to the disbursement
 * rules and output helpers. Clicking a node fills records_ (the sheet as read) and edits_ (its
 * card data as typed), which run parallel by index; each member row of the grid carries that
 * index. Rules answer with a refusal text, which is shown, or with results that are written back
 * into records_ before the grid is rebuilt. Statements are measured and paged once, then drawn by
 * one routine on preview or printer.
 */
#include "payroll/disbursement/DisbursementWindow.h"

#include "core/LoginContext.h"
#include "output/GridPrint.h"
#include "output/PaperOrientationDialog.h"
#include "output/ToExcelWindow.h"
#include "payroll/items/TaxSettingsRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

namespace q::payroll {

// The disbursement rules are used throughout; this file is compiled on its own (see
// cmake/UnityAlone.cmake), so the directive reaches no other file.
using namespace disbursement;

namespace {

// Holds the replacement for the print dialog in a function-local static. It is handed out by
// reference so that setPrintRangeAsker can assign it and askPrintRange can read it; while it is
// empty the real dialog is used.
frm工资发放::PrintRangeAsker& printRangeAsker()
{
    static frm工资发放::PrintRangeAsker asker;
    return asker;
}

// The system's print dialog: pages 1..pages, all preset, no "selection"; none when cancelled.
std::optional<std::pair<int, int>> askPrintRange(QWidget* parent, int pages)
{
    // A set asker answers in place of the dialog, so no dialog is opened and its range is taken as
    // it is, without the limits applied below.
    if (printRangeAsker())
        return printRangeAsker()(pages);
    QPrintDialog dialog(&output::ProgramPrinter(), parent);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A typed range is held to the document's pages: with 3 pages, 2 to 9 becomes 2 to 3. Any
    // other choice in the dialog prints the whole document.
    if (output::ProgramPrinter().printRange() == QPrinter::PageRange)
        return std::pair{std::max(1, output::ProgramPrinter().fromPage()),
                         std::min(pages, output::ProgramPrinter().toPage())};
    return std::pair{1, pages};
}

// An item amount as its precision shows it: 元 whole, 角 one place, anything else two.
QString itemText(Money amount, const QString& precision)
{
    if (precision == QStringLiteral("元"))
        return amount.toString(0);
    if (precision == QStringLiteral("角"))
        return amount.toString(1);
    return amount.toString(2);
}
QString optionalText(const std::optional<Money>& m)
{
    // A missing amount gives an empty cell, so a value stored as Null is not shown as an amount.
    return m ? m->toString(-1) : QString();
}

const QColor kTotalsColour(255, 192, 128);
// Room a fitted column keeps beside its widest text.
constexpr int kCellMarginTwips = 90;

// Lets drawStatements work in twips on a pixel image: positions are divided by kTwipsPerPixel on
// the way in, and text widths are multiplied by it on the way out. The painter stays open on the
// image as long as the surface lives, so the surface has to be gone before the finished image is
// used.
class PreviewSurface : public StatementSurface
{
public:
    PreviewSurface(QImage& image, const QFont& font) : painter_(&image)
    {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setFont(font);
        painter_.setPen(QPen(Qt::black, 2));
    }
    double textWidth(const QString& text) const override
    {
        return painter_.fontMetrics().horizontalAdvance(text) * kTwipsPerPixel;
    }
    void line(double x1, double y1, double x2, double y2) override
    {
        painter_.drawLine(QPointF(x1 / kTwipsPerPixel, y1 / kTwipsPerPixel),
                          QPointF(x2 / kTwipsPerPixel, y2 / kTwipsPerPixel));
    }
    void text(double x, double y, const QString& s) override
    {
        // The caller gives the top of the text, but QPainter places text by its baseline, so the
        // font's ascent is added.
        painter_.drawText(QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel + painter_.fontMetrics().ascent()),
                          s);
    }

private:
    QPainter painter_;
};

// Passes the same drawing calls on to the printer canvas, with no conversion of units. It only
// borrows the canvas, which must outlive it.
class PrinterSurface : public StatementSurface
{
public:
    explicit PrinterSurface(output::PrinterCanvas& canvas) : canvas_(canvas) {}
    double textWidth(const QString& text) const override { return canvas_.textWidth(text); }
    void line(double x1, double y1, double x2, double y2) override { canvas_.line(x1, y1, x2, y2); }
    void text(double x, double y, const QString& s) override
    {
        // The canvas prints at its current position, so both coordinates are set before each text.
        canvas_.currentX = x;
        canvas_.currentY = y;
        canvas_.print(s);
    }

private:
    output::PrinterCanvas& canvas_;
};

} // namespace

void frm工资发放::setPrintRangeAsker(PrintRangeAsker asker)
{
    printRangeAsker() = std::move(asker);
}

frm工资发放::frm工资发放() : MdiChild(ids::frm工资发放)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资发放"));
    setFailureTitle(this, Messages::programTitle());
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9000);

    Combo1 = combo(this, "Combo1", 1200, 60, 2600);
    Label1_2 = captioned(this, QStringLiteral("工资单类别"), Combo1, 60, "Label1_2");
    TreeView1 = tree(this, "TreeView1", 60, 420, 4140, 6000);
    showWholeNodeTexts(TreeView1); // a sheet number of 20 characters makes a node wider than the tree
    Label1_0 = label(this, QStringLiteral("工资单："), 4320, 120, 11000, "Label1_0");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 4260, 420, 11280, 5200,
                       QStringLiteral("序|<部门|<岗位|<员工编号|<姓名"), {300, 2500, 2500, 1000, 1000});
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    // Column 1 holds the department, the value that neighbouring member rows most readily share.
    MSFlexGrid1->setMergeCol(1, true);
    // The one cell editor is a child of the grid's viewport, so placeEditor can use a cell's
    // rectangle as its geometry without converting coordinates.
    Text2 = textBox(MSFlexGrid1->viewport(), "Text2", 0, 0, 1000);
    Text2->hide();
    Label1_1 = label(this, QStringLiteral("相关说明"), 4260, 5680, 0, "Label1_1");
    Text1 = memoBox(this, "Text1", 4260, 6000, 11280, 900);
    Text1->setReadOnly(true);

    Frame1 = kit::frame(this, "Frame1", QString(), 60, 6960, 15480, 1400);
    Command1 = button(Frame1, "Command1", QStringLiteral("所得税计算"), 120, 240, 1300, 390);
    Command10 = button(Frame1, "Command10", QStringLiteral("所得税保存"), 1500, 240, 1300, 390);
    Command3 = button(Frame1, "Command3", QStringLiteral("入卡信息及划账信息修改"), 2880, 240, 2500, 390);
    Command2 = button(Frame1, "Command2", QStringLiteral("打印工资条"), 5460, 240, 1300, 390);
    Command4 = button(Frame1, "Command4", QStringLiteral("发放确认"), 6840, 240, 1300, 390);
    Command6 = button(Frame1, "Command6", QStringLiteral("导出至Excel"), 8220, 240, 1300, 390);
    Command5 = button(Frame1, "Command5", QStringLiteral("退出"), 14000, 240, 1300, 390);
    Label1_3 = label(Frame1, QStringLiteral("个人所得税计算进度"), 120, 820, 0, "Label1_3");
    ProgressBar1 = placed<QProgressBar>(Frame1, "ProgressBar1", 2100, 790, 7420, 300);
    ProgressBar1->setTextVisible(false);

    // The tree toggles sit between the type box and the sheet's caption.
    Picture6 = panel(this, "Picture6", 3900, 60, 300, 300);
    Command28 = button(Picture6, "Command28", QStringLiteral("»"), 0, 0, 300, 300);
    // Both toggles lie on the same spot and one of them shows at a time: « while the tree is
    // visible, » while it is hidden. The window starts with the tree visible, so » is hidden
    // below.
    Command29 = button(Picture6, "Command29", QStringLiteral("«"), 0, 0, 300, 300);
    Command28->hide();

    // The print preview covers the whole window.
    Picture1 = panel(this, "Picture1", 0, 0, 15600, 9000);
    overlay(Picture1);
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Dark);
    Picture3 = panel(Picture1, "Picture3", 0, 0, 15600, 480);
    Picture3->setAutoFillBackground(true);
    const char* navNames[4] = {"Command9_0", "Command9_1", "Command9_2", "Command9_3"};
    const QString navCaptions[4] = {QStringLiteral("上一页"), QStringLiteral("下一页"),
                                    QStringLiteral("首页"), QStringLiteral("末页")};
    for (int i = 0; i < 4; ++i) {
        Command9[i] = button(Picture3, navNames[i], navCaptions[i], 60 + i * 1080, 60, 1000, 360);
        // The button's position is its meaning in Command9_Click: 0 back, 1 forward, 2 first page,
        // 3 last page. It is captured by value because the loop variable is gone when the click
        // comes.
        on(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    }
    Command7 = button(Picture3, "Command7", QStringLiteral("打印"), 4500, 60, 1000, 360);
    Command8 = button(Picture3, "Command8", QStringLiteral("关闭"), 5580, 60, 1000, 360);
    Label2 = label(Picture3, QStringLiteral("第1页共1页"), 6800, 120, 2400, "Label2");
    Picture2 = placed<QLabel>(Picture1, "Picture2", 0, 570, 12000, 8000);
    Picture2->setAutoFillBackground(true);
    Picture2->setBackgroundRole(QPalette::Base);
    // The page is a plain label without mouse handling of its own; eventFilter makes it draggable.
    Picture2->installEventFilter(this);
    Picture1->hide();

    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // Nothing can be done before a sheet is loaded. TreeView1_NodeClick enables the buttons,
    // except Command10, which waits for a computed tax that the handler chose not to save at once.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command6, Command10})
        b->setEnabled(false);

    // activated is emitted only when the user picks an entry, so filling the box in onLoad does
    // not run the handler, and picking the same type again reloads its sheets.
    on(Combo1, &QComboBox::activated, this, &frm工资发放::Combo1_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm工资发放::TreeView1_NodeClick);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm工资发放::MSFlexGrid1_Click);
    // The editor does not move with the cells, so any scrolling hides it. Text not yet entered
    // with the Enter key is dropped with it.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, Text2, &QWidget::hide);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, Text2, &QWidget::hide);
    on(Text2, &QLineEdit::returnPressed, this, &frm工资发放::Text2_Enter);
    on(Command1, &QPushButton::clicked, this, &frm工资发放::Command1_Click);
    on(Command10, &QPushButton::clicked, this, &frm工资发放::Command10_Click);
    on(Command3, &QPushButton::clicked, this, &frm工资发放::Command3_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资发放::Command2_Click);
    on(Command4, &QPushButton::clicked, this, &frm工资发放::Command4_Click);
    on(Command6, &QPushButton::clicked, this, &frm工资发放::Command6_Click);
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
    on(Command7, &QPushButton::clicked, this, &frm工资发放::Command7_Click);
    on(Command8, &QPushButton::clicked, this, &frm工资发放::Command8_Click);
    on(Command28, &QPushButton::clicked, this, &frm工资发放::Command28_Click);
    on(Command29, &QPushButton::clicked, this, &frm工资发放::Command29_Click);
}

void frm工资发放::onLoad()
{
    // Only a handler of a pay-sheet type disburses it; the super user, who acts in no post and
    // handles no type, is told so like any operator without a handler row.
    const std::vector<CodeName> types = disbursementTypes(Db::shared(), login().OperatorDeptCode,
                                                          login().OperatorPostCode, login().OperatorNo);
    if (types.empty()) {
        Messages::info(kNoDisbursementRight, Messages::programTitle());
        return;
    }
    Combo1->clear();
    // Combo1_Click takes the code back out of this text as the part before the first blank, so the
    // code has to come first and the separator has to stay a blank.
    for (const CodeName& t : types)
        Combo1->addItem(t.code + QLatin1Char(' ') + t.name);
    Combo1->setCurrentIndex(-1);
}

void frm工资发放::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // Twips of the layout rule, as pixels.
    const auto px = [](int twips) { return twipsToPx(twips); };
    const int innerW = width(), innerH = height();
    // The layout is worked out from the bottom up: the button frame is set against the status bar,
    // the remark box above it, its caption above that, and the grid gets the height that remains.
    // Each step reads the position set by the one before, so the order matters. The lower limits
    // keep sizes positive in a very small window.
    Frame1->setGeometry(TreeView1->x(), innerH - StatusBar1->height() - Frame1->height() - px(45),
                        std::max(px(600), innerW - TreeView1->x() - px(60)), Frame1->height());
    Text1->move(Text1->x(), Frame1->y() - Text1->height() - px(45));
    Label1_1->move(Label1_1->x(), Text1->y() - std::max(px(240), Label1_1->height()));
    // The width follows from the grid's own left edge, so the result fits whether the tree is
    // shown or hidden.
    MSFlexGrid1->resize(std::max(px(600), innerW - MSFlexGrid1->x() - px(60)),
                        std::max(px(600), Label1_1->y() - MSFlexGrid1->y() - px(60)));
    Text1->resize(MSFlexGrid1->width(), Text1->height());
    Command5->move(Frame1->width() - Command5->width() - px(120), Command5->y());
    TreeView1->resize(TreeView1->width(), std::max(px(300), Frame1->y() - TreeView1->y() - px(60)));
    Picture1->setGeometry(0, 0, innerW, innerH);
    Picture3->setGeometry(0, 0, Picture1->width(), Picture3->height());
    placePreviewPage();
}

// ---- the sheets and the grid

void frm工资发放::Combo1_Click()
{
    // Brings the window back to the state without a sheet and lists the type's sheets anew;
    // Command4_Click calls it too. records_ still holds the last sheet afterwards, and the
    // disabled buttons keep it from being acted on until a node is clicked.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(5);
    Text1->clear();
    Text2->hide();
    Label1_0->setText(QStringLiteral("工资单："));
    if (Combo1->currentIndex() < 0)
        return;
    WaitCursor wait;
    selectedType_ = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    sheetPeriods_.clear();
    setActionsEnabled(false);
    Command1->setEnabled(false);
    Command10->setEnabled(false);
    TreeView1->clearNodes();
    for (const SheetNode& s : disbursableSheets(Db::shared(), selectedType_)) {
        // The node's key is "G" and the sheet number; TreeView1_NodeClick cuts the first character
        // off again, and other methods find the node by the same key. The tag holds the tax date
        // and is empty until the final tax is saved, which decides whether Command1 is enabled.
        QTreeWidgetItem* n = TreeView1->addNode(QString(), QStringLiteral("G") + s.number, s.text());
        TreeView1->setTag(n, s.taxDate.isValid() ? s.taxDate.toString(Qt::ISODate) : QString());
        // Filled in the order of the nodes, so Command6_Click can find a sheet's month by its
        // node's position.
        sheetPeriods_ << s.period;
    }
}

void frm工资发放::TreeView1_NodeClick(const QString& key)
{
    WaitCursor wait;
    Text2->hide();
    // Both tax buttons are off while the sheet loads, so a computation left unsaved on the
    // previous sheet does not leave Command10 enabled for this one.
    Command1->setEnabled(false);
    Command10->setEnabled(false);
    LoadSheetRecords(key.mid(1));
    工资单列表();
    // An empty tag means that no final tax is saved yet; a sheet whose tax is saved cannot be
    // computed again from here.
    Command1->setEnabled(TreeView1->tagOf(TreeView1->node(key)).isEmpty());
    setActionsEnabled(true);
    // Has to follow setActionsEnabled, which also turns the statement button on: a sheet without
    // members has nothing to print.
    Command2->setEnabled(!records_.records.empty());
    Label1_0->setText(QStringLiteral("工资单：") + TreeView1->node(key)->text(0));
}

// Replaces the loaded sheet and starts a fresh set of edits from its stored card data. Edits not
// saved for the previous sheet are lost here. Both lists must keep the same length and order,
// since one index serves both.
void frm工资发放::LoadSheetRecords(const QString& number)
{
    records_ = loadSheetRecords(Db::shared(), number);
    Text1->setPlainText(records_.remark);
    edits_.clear();
    for (const PayRecord& r : records_.records)
        edits_.push_back({r.rowId, r.membershipId, r.card, r.transfer, r.cardNo, r.payee, r.account});
}

// Rebuilds the whole grid from records_ and edits_. Columns 0 to 4 describe the member, the items
// start at column 5, and eight trailing columns follow, the last of them with width 0 for the
// membership's id. An empty column 0 marks a row that is no member: a heading bar between blocks
// or the totals row. The click and editor methods rely on that mark.
void frm工资发放::工资单列表()
{
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    g->setCols(5);
    const QStringList headings{QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("岗位"),
                               QStringLiteral("员工编号"), QStringLiteral("姓名")};
    g->setRowTexts(0, headings);
    g->setRowHeight(0, -1);
    g->setMergeRow(0, false);
    auto ensureCol = [g](int c) {
        if (c >= g->cols())
            g->setCols(c + 1);
    };
    const std::vector<PayRecord>& records = records_.records;
    std::vector<Money> itemTotals; // by column position, as the pay sheet and its approval sum them
    // A block is a run of neighbouring records with the same structure. Records with structures A,
    // A, B, A give three blocks, starting at 0, 2 and 3, so a structure that comes back later gets
    // a new bar.
    for (size_t first = 0; first < records.size();) {
        // A block of one structure: its shown items in columns by item code, named by its bar.
        size_t end = first;
        std::vector<QStringList> codes;
        std::vector<std::vector<bool>> shown;
        for (; end < records.size() && records[end].structure == records[first].structure; ++end) {
            codes.emplace_back();
            shown.emplace_back();
            for (const PayItemLine& item : records[end].items) {
                codes.back() << item.code;
                shown.back().push_back(item.shown);
            }
        }
        const paysheet::ItemLayout layout = paysheet::itemLayout(codes, shown);
        // Finds a member's item for a column of the block, or null where the layout has a negative
        // position because the member lacks it. Positions count from the start of the block, hence
        // i - first.
        const auto itemAt = [&](size_t i, int c) -> const PayItemLine* {
            const int at = layout.position[i - first][static_cast<size_t>(c)];
            return at < 0 ? nullptr : &records[i].items[static_cast<size_t>(at)];
        };
        // The first block uses the grid's fixed heading row as its bar; each later block gets a
        // row of its own, whose column 0 is left empty.
        int bar = 0;
        if (first > 0) {
            bar = g->rows();
            g->setRows(bar + 1);
            for (int c = 1; c <= 4; ++c)
                g->setTextMatrix(bar, c, headings.at(c));
        }
        g->setRowHeight(bar, 650);
        // Columns are only added, never removed, so a narrower block leaves its spare item columns
        // blank. Three items need column 7 as the last one, which makes 8 columns.
        ensureCol(4 + layout.columns());
        // A column takes its name from the first member of the block who has the item, as the
        // members before him may lack it.
        for (int c = 0; c < layout.columns(); ++c)
            for (size_t i = first; i < end; ++i)
                if (const PayItemLine* item = itemAt(i, c)) {
                    g->setTextMatrix(bar, 5 + c, item->name);
                    break;
                }
        for (size_t i = first; i < end; ++i) {
            const PayRecord& r = records[i];
            const int row = g->rows();
            g->setRows(row + 1);
            g->setRowTexts(row, {QString::number(i + 1), r.deptName, r.postName, r.staffNo, r.name});
            // Bars shift the rows away from the record numbers, so each member row keeps its index
            // into records_ and edits_.
            g->setRowData(row, static_cast<qint64>(i));
            if (itemTotals.size() < static_cast<size_t>(layout.columns()))
                itemTotals.resize(static_cast<size_t>(layout.columns()));
            for (int c = 0; c < layout.columns(); ++c)
                if (const PayItemLine* item = itemAt(i, c)) {
                    g->setTextMatrix(row, 5 + c, itemText(item->amount, item->precision));
                    // The stored amount is added, not the rounded text of the cell, so the total
                    // can differ from the sum of the figures shown when an item is displayed in
                    // whole 元 or 角.
                    itemTotals[static_cast<size_t>(c)] += item->amount;
                }
        }
        first = end;
    }
    // Without members the trailing columns and the totals row are not added. Drawing was switched
    // off above and must be switched on again on this way out too.
    if (g->rows() < 2) {
        Command2->setEnabled(false);
        g->setRedraw(true);
        return;
    }
    // The column count before the eight are added is also the index of the first trailing column.
    // With three item columns it is 8, the grid grows to 16, and the trailing cells are 8 to 15.
    const int items = g->cols();
    g->setCols(items + 8);
    const int cols = g->cols();
    const int widths[8] = {1000, 1000, 1000, 2000, 2500, 2000, 1000, 0};
    for (int c = 0; c < 8; ++c)
        g->setColWidth(items + c, widths[c]);
    // The fourth trailing column, the card number, which is to be read as text and not as an
    // amount.
    g->setColAlignment(cols - 5, flexAlignLeftCenter);
    for (int r = 0; r < g->rows(); ++r) {
        // Row 0 has a text in column 0 as well, so it is told apart by its index; like the bars it
        // gets the trailing headings.
        if (!g->textMatrix(r, 0).isEmpty() && r > 0) {
            fillTrailingCells(r);
            continue;
        }
        for (int c = 0; c < paysheet::trailingHeadings().size(); ++c)
            g->setTextMatrix(r, cols - 8 + c, paysheet::trailingHeadings()[c]);
        if (r == 0)
            continue; // the heading row is the grid's own fixed row
        // Starts at 1, because column 0 of a bar has to stay empty to mark it, and ends before the
        // hidden id column.
        for (int c = 1; c <= cols - 2; ++c) {
            g->setCellBackColor(r, c, g->backColorFixed());
            if (g->textMatrix(r, c).isEmpty())
                g->setTextMatrix(r, c, QStringLiteral(" "));
        }
        g->setMergeRow(r, true);
    }
    const int totals = g->rows();
    g->setRows(totals + 1);
    // The label stands where the pay sheet's does, beside the names, and every item column has its
    // total under it.
    g->setTextMatrix(totals, 1, QStringLiteral("合计："));
    for (size_t c = 0; c < itemTotals.size(); ++c)
        g->setTextMatrix(totals, 5 + static_cast<int>(c), itemTotals[c].toString(2));
    Money gross, net;
    // Gross and net are summed from the members' own figures and not from the item columns.
    for (const PayRecord& r : records_.records) {
        gross += r.gross;
        net += r.net;
    }
    g->setTextMatrix(totals, cols - 8, gross.toString(2));
    g->setTextMatrix(totals, cols - 7, net.toString(2));
    for (int c = 0; c <= cols - 2; ++c)
        g->setCellBackColor(totals, c, kTotalsColour);
    g->setMergeRow(totals, true);
    // Every shown column as wide as its widest text: amounts, card and account numbers, the
    // agency's name show whole.
    for (int c = 1; c <= cols - 2; ++c)
        g->widenToColumnTexts(c, kCellMarginTwips);
    Command2->setEnabled(true);
    g->setRedraw(true);
}

// Fills the last eight cells of a member row and keeps the cells before them. Gross and net come
// from records_, but the card data from edits_, so values typed and not yet saved survive a
// rebuild of the grid. The row's data must have been set before.
void frm工资发放::fillTrailingCells(int row)
{
    FlexGrid* g = MSFlexGrid1;
    const size_t i = static_cast<size_t>(g->rowData(row));
    const PayRecord& r = records_.records[i];
    const CardEntry& e = edits_[i];
    const int cols = g->cols();
    g->setRowTexts(row, g->rowTexts(row).mid(0, cols - 8) +
                            QStringList{r.gross.toString(-1), r.net.toString(-1), optionalText(e.card),
                                        e.cardNo, e.payee, e.account, optionalText(e.transfer),
                                        QString::number(r.membershipId)});
}

// ---- the cell editor and the card data

void frm工资发放::MSFlexGrid1_Click(int r, int c)
{
    // Opens the editor only on the card cells of a member row; bars and the totals row are turned
    // away by their empty column 0. The row count is tested first because a grid without members
    // has no trailing columns to count from.
    Text2->hide();
    FlexGrid* g = MSFlexGrid1;
    if (g->rows() < 2 || r < 1 || g->textMatrix(r, 0).isEmpty() ||
        !paysheet::trailingCardField(c - firstTrailingColumn()))
        return;
    placeEditor(r, c);
}

void frm工资发放::placeEditor(int row, int col)
{
    FlexGrid* g = MSFlexGrid1;
    g->setRow(row);
    g->setCol(col);
    // Scrolling comes before measuring and showing: it moves the cell, and it hides the editor
    // through the scroll bar connections.
    g->scrollTo(g->model()->index(row, col));
    const QRect cell = g->cellRect(row, col);
    if (cell.isEmpty())
        return;
    editRow_ = row;
    editCol_ = col;
    const std::optional<paysheet::CardField> field = paysheet::trailingCardField(col - firstTrailingColumn());
    const bool amount = field && paysheet::isAmount(*field);
    // Amounts take digits, the point and the minus sign only; the texts take any key.
    if (amount)
        installNumericKeyFilter(Text2);
    else
        delete Text2->findChild<KeyFilter*>();
    // Texts are held to their columns' lengths.
    Text2->setMaxLength(!field || amount ? 20
                                         : kit::columnLength(Db::shared(), QStringLiteral("工资单明细"),
                                                             paysheet::cardFieldColumn(*field)));
    Text2->setText(g->textMatrix(row, col));
    Text2->setGeometry(cell);
    Text2->show();
    Text2->raise();
    Text2->setFocus();
    Text2->selectAll();
}

void frm工资发放::moveEditorOn(int row, int col)
{
    FlexGrid* g = MSFlexGrid1;
    // The last row is the totals row and the one before it the last member. With 10 rows, entering
    // a value in row 8 ends the editing.
    if (row >= g->rows() - 2) {
        Text2->hide();
        return;
    }
    int next = row + 1;
    // One step is enough to pass a bar, as each block has at least one member. The column stays
    // the same because the trailing columns have the same place in all blocks.
    if (g->textMatrix(next, 0).isEmpty())
        ++next;
    if (next >= g->rows() - 1 || g->textMatrix(next, 0).isEmpty()) {
        Text2->hide();
        return;
    }
    placeEditor(next, col);
}

// Holds only once the grid has been built with members. Before that there are 5 columns and the
// result is -3, so callers test the row first.
int frm工资发放::firstTrailingColumn() const
{
    return MSFlexGrid1->cols() - 8;
}

void frm工资发放::Text2_Enter()
{
    FlexGrid* g = MSFlexGrid1;
    // Copied because moveEditorOn sets both members to the next cell at the end.
    const int row = editRow_, col = editCol_;
    if (row < 1 || row >= g->rows())
        return;
    const std::optional<paysheet::CardField> field = paysheet::trailingCardField(col - firstTrailingColumn());
    if (!field)
        return;
    const size_t i = static_cast<size_t>(g->rowData(row));
    CardEntry& e = edits_[i];
    const Money net = records_.records[i].net;
    const QString typed = Text2->text().trimmed();
    // The value goes into edits_ only; the database is written by Command3_Click. With a net of
    // 5000 and 5000 on the card, a transfer of 1000 lowers the card amount to 4000.
    const CardValueEntry entered = enterCardValue(e, net, *field, typed);
    if (!entered.refusal.isEmpty()) {
        Messages::info(entered.refusal, Messages::programTitle());
        // The editor stays open on its cell, so the refused value can be corrected.
        return;
    }
    if (paysheet::isAmount(*field)) {
        // A transfer may lower the card amount: both cells show what the row holds now.
        const int first = firstTrailingColumn();
        g->setTextMatrix(row, first + paysheet::trailingColumn(paysheet::CardField::CardAmount),
                         e.card ? e.card->toString(2) : QString());
        g->setTextMatrix(row, first + paysheet::trailingColumn(paysheet::CardField::TransferAmount),
                         e.transfer ? e.transfer->toString(2) : QString());
    } else {
        g->setTextMatrix(row, col, typed);
        g->widenToText(row, col, kCellMarginTwips);
    }
    moveEditorOn(row, col);
}

void frm工资发放::Command3_Click()
{
    // A value typed but not entered with the Enter key is not in edits_ and is therefore not
    // saved.
    Text2->hide();
    // Answering no does not cancel: the sheet's own rows are saved either way, and the answer
    // decides only whether the memberships take the data over.
    const bool keep = Messages::ask(kCardEntriesQuestion, Messages::programTitle());
    WaitCursor wait;
    const QString refusal = saveCardEntries(Db::shared(), records_.number, edits_, keep);
    if (!refusal.isEmpty()) {
        Messages::info(refusal, Messages::programTitle());
        return;
    }
    // Only after a successful save does records_ take the typed data, which statements and later
    // steps read. After a refusal edits_ keeps it for correction.
    for (size_t i = 0; i < records_.records.size(); ++i) {
        PayRecord& r = records_.records[i];
        r.card = edits_[i].card;
        r.transfer = edits_[i].transfer;
        r.cardNo = edits_[i].cardNo;
        r.payee = edits_[i].payee;
        r.account = edits_[i].account;
    }
}

// ---- the final tax

QString frm工资发放::selectedNumber() const
{
    // The sheet that is loaded in the grid, which is the one the buttons act on, whatever the tree
    // highlights.
    return records_.number;
}

// Brings a computed or saved tax into the loaded records and rebuilds the grid. Lines are matched
// by row id and not by position, so a record without a line keeps its figures. The map points into
// t.lines and is used only within this call.
void frm工资发放::showTaxResult(const FinalTax& t)
{
    QHash<qint64, const FinalTaxLine*> lineOf;
    for (const FinalTaxLine& l : t.lines)
        lineOf.insert(l.rowId, &l);
    for (size_t i = 0; i < records_.records.size(); ++i) {
        PayRecord& r = records_.records[i];
        const FinalTaxLine* l = lineOf.value(r.rowId);
        if (!l)
            continue;
        r.tax = l->tax;
        r.net = l->net;
        if (l->card) {
            r.card = l->card;
            edits_[i].card = l->card;
        }
        // The row's first tax item takes the whole tax and its further ones become 0, so the items
        // shown deduct the tax once.
        for (PayItemLine& item : r.items) {
            if (item.id == l->taxItemId)
                item.amount = l->tax;
            else if (std::find(l->clearedTaxItemIds.begin(), l->clearedTaxItemIds.end(), item.id) !=
                     l->clearedTaxItemIds.end())
                item.amount = Money();
        }
    }
    ProgressBar1->setRange(0, std::max(0, static_cast<int>(records_.records.size()) - 1));
    ProgressBar1->setValue(ProgressBar1->maximum());
    工资单列表();
}

void frm工资发放::taxSaved()
{
    Command1->setEnabled(false);
    Command10->setEnabled(false);
    // Tags the node as a reload of the list would, so that clicking the sheet again leaves
    // Command1 disabled.
    if (QTreeWidgetItem* n = TreeView1->node(QStringLiteral("G") + selectedNumber()))
        TreeView1->setTag(n, QDate::currentDate().toString(Qt::ISODate));
}

void frm工资发放::Command1_Click()
{
    Text2->hide();
    FinalTax t;
    {
        // The inner block ends the wait cursor before a message box can open; the other commands
        // that show messages after database work do the same.
        WaitCursor wait;
        t = computeFinalTax(Db::shared(), selectedNumber());
    }
    if (!t.refusal.isEmpty()) {
        Messages::info(t.refusal, Messages::programTitle());
        return;
    }
    // The grid and records_ now hold figures that are not saved. If the handler declines below,
    // they stay until a sheet is loaded again, and Command10 offers to save later.
    showTaxResult(t);
    if (!Messages::ask(kFinalTaxSaveQuestion, Messages::programTitle())) {
        Command10->setEnabled(true);
        return;
    }
    Command10_Click();
}

void frm工资发放::Command10_Click()
{
    Text2->hide();
    FinalTax t;
    {
        WaitCursor wait;
        // Only the sheet's number and the day are passed: the tax is worked out again from the
        // database, not taken from the grid.
        t = saveFinalTax(Db::shared(), selectedNumber(), QDate::currentDate());
    }
    if (!t.refusal.isEmpty()) {
        Messages::info(t.refusal, Messages::programTitle());
        return;
    }
    // What was saved is what the grid shows, also when the data changed since the computation.
    showTaxResult(t);
    taxSaved();
    if (const QString waiting = taxWaitingNotice(t); !waiting.isEmpty())
        Messages::info(waiting, Messages::programTitle());
}

// ---- confirmation and export

void frm工资发放::Command4_Click()
{
    Text2->hide();
    if (!Messages::ask(kConfirmPaymentQuestion, Messages::programTitle()))
        return;
    PaymentConfirmation c;
    {
        WaitCursor wait;
        // Only the number is passed, so card data that is still only in edits_ does not reach the
        // confirmation.
        c = confirmPayment(Db::shared(), selectedNumber(), QDateTime::currentDateTime());
    }
    if (!c.refusal.isEmpty())
        Messages::info(c.refusal, Messages::programTitle());
    // Runs after a refusal as well, since the sheet may have left disbursement meanwhile. A
    // confirmed sheet no longer appears in the new list.
    Combo1_Click();
}

void frm工资发放::Command6_Click()
{
    QTreeWidgetItem* n = TreeView1->node(QStringLiteral("G") + selectedNumber());
    const int index = n ? TreeView1->nodeIndex(n) : -1;
    // Node positions are used as counted from 1 and the list from 0, hence index - 1. If the node
    // is not found, the month of the loaded sheet names the export.
    const QString period =
        index >= 1 && index <= sheetPeriods_.size() ? sheetPeriods_[index - 1] : records_.period;
    output::ExportGridToExcel(MSFlexGrid1, period + QStringLiteral("工资单"), n ? n->text(0) : QString());
}

// The tax buttons Command1 and Command10 are left out, as they depend on whether the sheet's tax
// is saved and not only on a sheet being loaded.
void frm工资发放::setActionsEnabled(bool on)
{
    for (QPushButton* b : {Command2, Command3, Command4, Command6})
        b->setEnabled(on);
}

// ---- pay statements

void frm工资发放::Command2_Click()
{
    if (!output::AskPaperOrientation(Command2))
        return;
    {
        // This canvas only measures. It is closed at the end of the block, before drawPreviewPage
        // opens its own on the same printer. The measures are members because paging, preview and
        // print all have to use the same ones.
        output::PrinterCanvas printer(output::ProgramPrinter());
        cellWidth_ = printer.textWidth(QStringLiteral("00000000.00"));
        areaWidth_ = printer.scaleWidth();
        areaHeight_ = printer.scaleHeight();
        lineHeight_ = printer.textHeight();
        rowHeight_ = 4 * lineHeight_;
    }
    // A page narrower than a cell still takes one cell a row.
    columns_ = std::max(1, static_cast<int>(std::nearbyint(areaWidth_ / cellWidth_)));
    std::vector<int> rows;
    // Rows are rounded up: 23 cells at 10 a row need (23 + 9) / 10 = 3 rows.
    for (const PayRecord& r : records_.records)
        rows.push_back((static_cast<int>(statementCells(r).size()) + columns_ - 1) / columns_);
    pages_ = statementPages(rows, rowHeight_, areaHeight_);
    if (pages_.empty())
        return;
    // The preview page is larger than the printable area, which leaves room for the 150 twips by
    // which the drawing is set in from the left.
    Picture2->resize(twipsToPx(areaWidth_ + 600), twipsToPx(areaHeight_ + 300));
    currentPage_ = 0;
    for (QPushButton* b : Command9)
        b->setEnabled(true);
    Label2->setText(QStringLiteral("第1页共%1页").arg(pages_.size()));
    Picture1->show();
    Picture1->raise();
    drawPreviewPage(0);
}

// Draws one page, counted from 0, into a new image of the size of Picture2, which must have been
// set before. It also puts the page back to its normal place, undoing any dragging.
void frm工资发放::drawPreviewPage(int page)
{
    placePreviewPage();
    pageImage_ = QImage(Picture2->size(), QImage::Format_RGB32);
    // A new QImage has undefined content, so it needs a background before anything is drawn.
    pageImage_.fill(Qt::white);
    {
        // The block ends the surface's painter before the image is turned into a pixmap. The
        // printer is opened only for its font, so that the preview's text widths resemble the
        // print.
        const output::PrinterCanvas printer(output::ProgramPrinter());
        QFont font(printer.fontName());
        font.setPointSizeF(printer.fontSize());
        PreviewSurface surface(pageImage_, font);
        drawStatements(surface, page, 150);
    }
    Picture2->setPixmap(QPixmap::fromImage(pageImage_));
}

// Draws the members of one page in the canvas's twips, starting at x0. Each member takes strips of
// up to columns_ cells, with headings above and values below. A page number outside the list draws
// nothing.
void frm工资发放::drawStatements(StatementSurface& target, int page, double x0) const
{
    if (page < 0 || page >= static_cast<int>(pages_.size()))
        return;
    const double w = cellWidth_, h = lineHeight_;
    const double charWidth = std::round(target.textWidth(QStringLiteral("的")));
    double y = h;
    for (int m = pages_[static_cast<size_t>(page)].first; m <= pages_[static_cast<size_t>(page)].second;
         ++m) {
        const std::vector<StatementCell> cells = statementCells(records_.records[static_cast<size_t>(m)]);
        const int count = static_cast<int>(cells.size());
        const bool singleRow = count <= columns_;
        for (int start = 0; start < count; start += columns_) {
            const int n = std::min(columns_, count - start);
            // The top edge, the line between heading and value, and the bottom edge. A strip is 4
            // lines high, the same as rowHeight_, so the bottom of one strip is the top of the
            // next.
            for (const double rule : {0.0, 2.5, 4.0})
                target.line(x0, y + rule * h, x0 + n * w, y + rule * h);
            for (int k = 0; k <= n; ++k)
                target.line(x0 + k * w, y, x0 + k * w, y + 4 * h);
            for (int c = 0; c < n; ++c) {
                const StatementCell& cell = cells[static_cast<size_t>(start + c)];
                const double left = x0 + c * w;
                const double headingWidth = target.textWidth(cell.heading);
                // The zero test also protects the division below, in case the font reports no
                // width for the sample character.
                if (headingWidth <= w || charWidth <= 0) {
                    target.text(left + (w - headingWidth) / 2, y + 0.75 * h, cell.heading);
                } else {
                    // A long name goes on two lines, both starting where the first is centred.
                    const int m2 = std::max(1, static_cast<int>(std::round(w)) / static_cast<int>(charWidth));
                    const QString first = cell.heading.left(m2);
                    const double at = left + (w - target.textWidth(first)) / 2;
                    target.text(at, y + (singleRow ? 0.15 : 0.25) * h, first);
                    target.text(at, y + 1.3 * h, cell.heading.mid(m2));
                }
                if (cell.amount) {
                    // Placed by the plain text's width, with the width of two digits left free on
                    // the right. With a cell of 1100, digits of 100 and a point of 50, "0.5" takes
                    // 250, so the value starts 1100 - 250 - 200 = 650 from the left edge.
                    target.text(left + w - target.textWidth(cell.plain) -
                                    target.textWidth(QStringLiteral("00")),
                                y + 2.75 * h, cell.value);
                } else {
                    target.text(left + (w - target.textWidth(cell.value)) / 2, y + 2.75 * h, cell.value);
                }
            }
            y += rowHeight_;
        }
    }
}

// Centres the page below the tool strip. A page too wide starts at the left edge and one too tall
// right under the strip, and the rest is reached by dragging. The final limit keeps the page from
// covering the strip when there is little room to spare.
void frm工资发放::placePreviewPage()
{
    const int top = Picture3->height() + twipsToPx(90);
    const int left = Picture2->width() > Picture1->width() ? 0 : (Picture1->width() - Picture2->width()) / 2;
    const int y = Picture1->height() - top >= Picture2->height()
                      ? (Picture1->height() - top - Picture2->height()) / 2
                      : top;
    Picture2->move(left, std::max(y, top));
}

bool frm工资发放::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Picture2) {
        // The page follows the pointer while a button is held on it.
        if (e->type() == QEvent::MouseButtonPress) {
            dragging_ = true;
            dragFrom_ = static_cast<QMouseEvent*>(e)->position().toPoint();
        } else if (e->type() == QEvent::MouseMove && dragging_) {
            // Positions are relative to the page itself. If it was pressed at x = 10 and the
            // pointer is now at 15, the page moves by 5 and the pointer is at 10 on it again, so
            // dragFrom_ needs no update.
            Picture2->move(Picture2->pos() + static_cast<QMouseEvent*>(e)->position().toPoint() - dragFrom_);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
    }
    // The events are only watched and still go on to the base class.
    return MdiChild::eventFilter(watched, e);
}

void frm工资发放::Command9_Click(int index)
{
    // The preview opens only when there is at least one page, so last is 0 or more. Going back and
    // forward stop at the ends and do not wrap around.
    const int last = static_cast<int>(pages_.size()) - 1;
    switch (index) {
    case 0:
        currentPage_ = std::max(0, currentPage_ - 1);
        break;
    case 1:
        currentPage_ = std::min(last, currentPage_ + 1);
        break;
    case 2:
        currentPage_ = 0;
        break;
    default:
        currentPage_ = last;
    }
    Label2->setText(QStringLiteral("第%1页共%2页").arg(currentPage_ + 1).arg(last + 1));
    drawPreviewPage(currentPage_);
}

void frm工资发放::Command7_Click()
{
    const int pages = static_cast<int>(pages_.size());
    const std::optional<std::pair<int, int>> range = askPrintRange(this, pages);
    if (!range)
        return;
    try {
        // One document; a failure part-way leaves the canvas, which cancels the whole run. Printed
        // to a file, the statements are their owner's alone.
        output::PrinterCanvas canvas(output::ProgramPrinter(), FileMode::OwnerOnly);
        PrinterSurface printer(canvas);
        // The range counts pages from 1, pages_ from 0. The preview and its label follow the page
        // being printed.
        for (int i = range->first; i <= range->second; ++i) {
            Label2->setText(QStringLiteral("第%1页共%2页").arg(i).arg(pages));
            currentPage_ = i - 1;
            drawPreviewPage(currentPage_);
            // A new page is started only between pages; doing so before the first would put an
            // empty sheet in front.
            if (i > range->first)
                canvas.newPage();
            drawStatements(printer, currentPage_, 0);
        }
        // Reached only when all pages were drawn; an error on the way skips it.
        canvas.endDoc();
    } catch (const output::PrintError&) {
        // The run was cancelled; the preview stays to print again.
    }
}

void frm工资发放::Command8_Click()
{
    Picture1->hide();
}

// Shows the tree again and moves the grid to its right; the remark box and its caption take over
// the grid's new left edge, and the box its width too. The grid has to be placed first, because
// they read its position.
void frm工资发放::Command28_Click()
{
    TreeView1->show();
    MSFlexGrid1->setGeometry(TreeView1->x() + TreeView1->width() + 5, MSFlexGrid1->y(),
                             std::max(1, width() - TreeView1->width() - 10 - TreeView1->x()),
                             MSFlexGrid1->height());
    Label1_1->move(MSFlexGrid1->x(), Label1_1->y());
    Text1->setGeometry(MSFlexGrid1->x(), Text1->y(), MSFlexGrid1->width(), Text1->height());
    Command29->show();
    Command28->hide();
}

// Hides the tree and gives its room to the grid and the remark box. A later resize keeps this
// state, since resizeEvent leaves their left edges alone.
void frm工资发放::Command29_Click()
{
    TreeView1->hide();
    MSFlexGrid1->setGeometry(twipsToPx(10), MSFlexGrid1->y(), std::max(1, width() - twipsToPx(10)),
                             MSFlexGrid1->height());
    Label1_1->move(MSFlexGrid1->x(), Label1_1->y());
    Text1->setGeometry(MSFlexGrid1->x(), Text1->y(), MSFlexGrid1->width(), Text1->height());
    Command29->hide();
    Command28->show();
}

} // namespace q::payroll
