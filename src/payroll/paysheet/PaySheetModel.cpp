/*
 * Turns the members of a pay sheet into grid rows and answers a view's questions about each cell's
 * text, colour and alignment. rebuild() cuts the shown members into blocks of one structure, lays
 * out each block's item columns and stores the row list with its sums; data() later picks a row
 * from that list and formats the cell through text(), itemText() and totalText(). Member amounts
 * are read from the sheet at display time, but sums are those of the last rebuild(), so a changed
 * amount leaves totals behind until it runs again. dressPaySheetGrid() then carries headings,
 * widths and merging to the grid.
 */
#include "payroll/paysheet/PaySheetModel.h"

#include "ui/FlexGrid.h"

#include <algorithm>

namespace q::payroll::paysheet {

namespace {
const QColor kSubtotalColor(192, 255, 255);
const QColor kTotalColor(255, 192, 128);
} // namespace

PaySheetModel::PaySheetModel(Layout layout, QObject* parent) : QAbstractTableModel(parent), layout_(layout) {}

// Emits no signal and makes no rows: cells look the names up when they are next drawn, so a view
// already on screen needs a rebuild() to pick up new ones.
void PaySheetModel::setNames(QHash<QString, QString> departments, QHash<QString, QString> posts)
{
    departments_ = std::move(departments);
    posts_ = std::move(posts);
}

void PaySheetModel::show(const PaySheet* sheet, std::vector<int> shown, Drawing drawing, int minItemColumns)
{
    // Only the pointer is kept, and data() reads through it later. The sheet must stay alive until
    // another show() replaces it or a null one clears it.
    sheet_ = sheet;
    shown_ = sheet ? std::move(shown) : std::vector<int>{};
    drawing_ = drawing;
    // One flag per member of the whole sheet, not per shown row, so the marks are indexed by the
    // same member numbers as shown_ and survive every rebuild() until the next show().
    recomputed_.assign(sheet ? static_cast<size_t>(sheet->size()) : 0, false);
    typed_.clear();
    minItems_ = minItemColumns;
    rebuild();
}

void PaySheetModel::markRecomputed(int member)
{
    if (member >= 0 && member < static_cast<int>(recomputed_.size()))
        recomputed_[static_cast<size_t>(member)] = true;
    // The computation writes the card amount anew; the items it leaves alone keep their texts.
    typed_.erase({member, kCardCell});
}

// Goes through markRecomputed() for each member, so hand-typed card marks are dropped too, while
// typed items and transfer amounts keep theirs.
void PaySheetModel::markAllRecomputed()
{
    for (int m = 0; m < static_cast<int>(recomputed_.size()); ++m)
        markRecomputed(m);
}

void PaySheetModel::markTyped(int member, int slot)
{
    typed_.insert({member, slot});
}

bool PaySheetModel::recomputed(int member) const
{
    // A Built drawing counts every row as worked out, whatever the flags say; the other drawings
    // need the member's own flag. An index outside the sheet gives false there instead of reading
    // past the vector.
    return drawing_ == Drawing::Built || (member >= 0 && member < static_cast<int>(recomputed_.size()) &&
                                          recomputed_[static_cast<size_t>(member)]);
}

void PaySheetModel::setSubtotals(bool on)
{
    subtotals_ = on;
    rebuild();
}

void PaySheetModel::setShownItemsOnly(bool on)
{
    shownOnly_ = on;
    rebuild();
}

bool PaySheetModel::shownItemsOnly() const
{
    // The full layout shows all items whatever setShownItemsOnly() was given; that switch counts
    // in the review layout alone.
    return layout_ == Layout::Compact || (layout_ == Layout::Review && shownOnly_);
}

const std::vector<int>& PaySheetModel::cellsOf(int m) const
{
    // The result is a reference, so a member that is not shown needs an empty vector that outlives
    // the call. A reference into blocks_ is good only until the next rebuild().
    static const std::vector<int> none;
    const auto at = place_.constFind(m);
    return at == place_.cend()
               ? none
               : blocks_[static_cast<size_t>(at->first)].slots[static_cast<size_t>(at->second)];
}

const ItemColumns* PaySheetModel::blockOf(int m) const
{
    const auto at = place_.constFind(m);
    return at == place_.cend() ? nullptr : &blocks_[static_cast<size_t>(at->first)];
}

int PaySheetModel::slotAt(int member, int column) const
{
    if (!sheet_ || member < 0 || !isItemColumn(column))
        return -1;
    const std::vector<int>& cells = cellsOf(member);
    // Item columns start at 5, so column 7 asks for cell 2. A member of a narrow block has fewer
    // cells than the item area has columns, and the columns past his block give -1.
    const size_t k = static_cast<size_t>(column - 5);
    return k < cells.size() ? cells[k] : -1;
}

void PaySheetModel::addTo(Sums& sums, int m) const
{
    // Adds by the cells of the member's block, so place_ and blocks_ must be filled before this
    // runs; sheet_ must not be null.
    addAmounts(sums, *sheet_, m, cellsOf(m));
}

void PaySheetModel::mark(int row, const QColor& back)
{
    const int was = marked_;
    // A row number outside the list becomes -1, which is how the mark is cleared.
    marked_ = rowAt(row) ? row : -1;
    markColor_ = back;
    // Both the row that loses the mark and the one that gains it are announced, otherwise the old
    // colour would stay on screen.
    for (int r : {was, marked_})
        if (r >= 0)
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void PaySheetModel::rebuild()
{
    beginResetModel();
    rows_.clear();
    blocks_.clear();
    place_.clear();
    marked_ = -1;
    // The compact grid ignores the asked-for minimum and is only as wide as its blocks need. The
    // others start from the minimum and widen below: a minimum of 4 with blocks of 3 and 6 columns
    // gives 6.
    items_ = layout_ != Layout::Compact ? minItems_ : 0;
    cardTotal_ = Money();
    if (sheet_) {
        // Members the sheet no longer holds (it was replaced) are not shown.
        std::erase_if(shown_, [this](int m) { return m < 0 || m >= sheet_->size(); });
        // The blocks: runs of shown members of one structure, each with its item columns.
        std::vector<std::vector<int>> runs;
        for (size_t k = 0; k < shown_.size(); ++k) {
            const int m = shown_[k];
            // Only neighbours are compared, so the order of shown_ decides the blocks: structures
            // A, A, B, A make three runs, not two.
            if (k == 0 || sheet_->members[static_cast<size_t>(m)].structure !=
                              sheet_->members[static_cast<size_t>(shown_[k - 1])].structure)
                runs.emplace_back();
            // The pair is the block's index and the member's place in it. For structures A, A, B
            // the three members get {0,0}, {0,1} and {1,0}. blocks_ is filled in the order of runs
            // below, which keeps the first number valid there.
            place_.insert(m, {static_cast<int>(runs.size()) - 1, static_cast<int>(runs.back().size())});
            runs.back().push_back(m);
        }
        for (const std::vector<int>& run : runs) {
            blocks_.push_back(itemColumnsOf(*sheet_, run, shownItemsOnly()));
            items_ = std::max(items_, blocks_.back().columns());
        }
        Sums block, total;
        int last = -1;
        int position = 0;
        for (const std::vector<int>& run : runs) {
            // A last member exists only from the second run on, so the first block gets no bar.
            // The subtotal carries the last member of the block it closes, through which text()
            // finds that block's columns.
            if (last >= 0) {
                if (subtotals_)
                    rows_.push_back({SheetRow::Subtotal, last, 0, block});
                rows_.push_back({SheetRow::Bar, run.front(), 0, {}});
                // Only the block's sums start again; total runs on over all blocks.
                block = {};
            }
            for (const int m : run) {
                // With members 4 and 9 shown, the filter numbers them 1 and 2, while every other
                // drawing, and the review layout always, numbers them 5 and 10.
                const bool byPosition = drawing_ != Drawing::Filtered || layout_ == Layout::Review;
                ++position;
                rows_.push_back({SheetRow::Member, m, byPosition ? m + 1 : position, {}});
                addTo(block, m);
                addTo(total, m);
                // Sums the configured card amount, not what the sheet actually pays to the card,
                // because that is the figure the review layout shows in this column.
                cardTotal_ += sheet_->members[static_cast<size_t>(m)].cardAmount;
                last = m;
            }
        }
        // The loop closes a block only when the next one begins, so the last block's subtotal is
        // added here.
        if (!shown_.empty() && subtotals_)
            rows_.push_back({SheetRow::Subtotal, last, 0, block});
        // The filter closes its grid with the totals row even when it shows nobody.
        if (!shown_.empty() || (drawing_ == Drawing::Filtered && layout_ != Layout::Review))
            rows_.push_back({SheetRow::Total, last, 0, total});
    }
    endResetModel();
}

int PaySheetModel::rowOfMember(int member) const
{
    // The result is a row of the model; the grid's row is one higher, its row 0 being the heading.
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].kind == SheetRow::Member && rows_[r].member == member)
            return static_cast<int>(r);
    return -1;
}

QStringList PaySheetModel::namesOfMember(int m) const
{
    const ItemColumns* block = blockOf(m);
    return block ? block->names : QStringList{};
}

QStringList PaySheetModel::itemNames(int barRow) const
{
    if (!sheet_)
        return {};
    // A negative row means the heading, which stands in for the first block's bar. A row that is
    // not a bar gives an empty list.
    if (barRow < 0)
        return shown_.empty() ? QStringList{} : namesOfMember(shown_.front());
    const SheetRow* row = rowAt(barRow);
    return row && row->kind == SheetRow::Bar ? namesOfMember(row->member) : QStringList{};
}

QStringList PaySheetModel::headings() const
{
    QStringList h{QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("岗位"),
                  QStringLiteral("员工编号"), QStringLiteral("姓名")};
    const QStringList names = itemNames(-1);
    // Columns beyond the first block's own names are filled with a blank, so the trailing headings
    // still start at firstTrailingColumn() when a later block is wider.
    for (int k = 0; k < items_; ++k)
        h << (k < names.size() ? names[k] : QStringLiteral(" "));
    h << trailingHeadings();
    if (layout_ != Layout::Compact)
        h << QString();
    return h;
}

int PaySheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PaySheetModel::columnCount(const QModelIndex& parent) const
{
    // With 3 item columns the full and review grids have 5 + 3 + 8 = 16 columns, the last hidden;
    // the compact one has 15.
    return parent.isValid() ? 0 : 5 + items_ + (layout_ != Layout::Compact ? 8 : 7);
}

QString PaySheetModel::itemText(int member, int slot) const
{
    // The slot is used unchecked as an index, so callers must first rule out the -1 of slotAt().
    const formula::PayItemEntry& e = sheet_->record(member).items[static_cast<size_t>(slot)];
    // Tested before everything else: a hand-typed amount shows two places whatever the layout,
    // drawing or precision of the item.
    if (typed(member, slot))
        return precisionText(e.amount, QString());
    if (layout_ != Layout::Review) {
        // The row computation writes formula items by their precision; every other item keeps
        // how the drawing wrote it.
        const bool plain =
            drawing_ == Drawing::Filtered ||
            (drawing_ == Drawing::Built &&
             sheet_->members[static_cast<size_t>(member)].items[static_cast<size_t>(slot)].parameter);
        // In a Built drawing every row counts as recomputed, so a parameter item with a formula
        // still goes by precision and only one without stays plain. In a Filtered drawing this
        // moves just the formula items of rows computed again since.
        if (plain && !(recomputed(member) && !e.formula.isEmpty()))
            return plainText(e.amount);
    }
    return precisionText(e.amount, e.precision);
}

QString PaySheetModel::totalText(const SheetRow& row, int c) const
{
    // With 3 item columns, column 8 gives 0 (gross), column 9 gives 1 (net), and column 7 is the
    // label column; negative values lie in the item or leading columns.
    const int t = c - 5 - items_; // 0 应发 … 6 划账金额
    const int label = 4 + items_; // the column before the money columns
    if (layout_ == Layout::Compact) {
        if (c == label)
            return QStringLiteral("合计：");
        if (t == 0)
            return QLatin1Char(' ') + precisionText(row.sums.gross, QString());
        if (t == 1)
            return precisionText(row.sums.net, QString());
        return QStringLiteral(" ");
    }
    const bool moneyOnly =
        layout_ == Layout::Full && (drawing_ == Drawing::Filtered || drawing_ == Drawing::Returned);
    if (!moneyOnly) {
        if (c < 5)
            return c == 1 ? QStringLiteral("合计：") : QString();
        // The leading columns have already returned, so a negative value here is an item column.
        // One that no sum reaches shows a zero amount, not an empty cell.
        if (t < 0) {
            const int k = c - 5; // the column's sum, whatever items of the blocks stand in it
            return precisionText(k < static_cast<int>(row.sums.items.size())
                                     ? row.sums.items[static_cast<size_t>(k)]
                                     : Money(),
                                 QString());
        }
        if (t == 0)
            return precisionText(row.sums.gross, QString());
        if (t == 1)
            return precisionText(row.sums.net, QString());
        // The card total appears in the review layout only; the full grid leaves this cell empty.
        if (t == 2 && layout_ == Layout::Review)
            return precisionText(cardTotal_, QString());
        return {};
    }
    if (c == label)
        return drawing_ == Drawing::Filtered ? QStringLiteral("合计") : QStringLiteral("合计：");
    if (t == 0)
        return precisionText(row.sums.gross, QString());
    if (t == 1)
        return precisionText(row.sums.net, QString());
    // The filter and its return write a blank into the row's other cells.
    return c >= 1 && c < columnCount() - 1 ? QStringLiteral(" ") : QString();
}

QString PaySheetModel::text(const SheetRow& row, int c) const
{
    const int t = c - 5 - items_; // 0 应发 … 6 划账金额, 7 the hidden key
    switch (row.kind) {
    case SheetRow::Bar: {
        if (c == 0)
            return {};
        if (c < 5)
            return headings().at(c);
        if (t < 0) {
            const QStringList names = namesOfMember(row.member);
            const int k = c - 5;
            return k < names.size() ? names[k] : QStringLiteral(" ");
        }
        if (t < 7)
            return trailingHeadings().at(t);
        // The hidden last column holds the structure code on a bar, but the membership key on a
        // member row, so a reader of that column must know the row's kind first.
        return layout_ == Layout::Review ? QString()
                                         : sheet_->members[static_cast<size_t>(row.member)].structure;
    }
    case SheetRow::Member: {
        const Member& p = sheet_->members[static_cast<size_t>(row.member)];
        if (t < 0) {
            switch (c) {
            case 0:
                return QString::number(row.number);
            case 1:
                // A code without a known name is shown as the code itself; the post column does
                // the same.
                return departments_.value(p.deptCode, p.deptCode);
            case 2:
                return posts_.value(p.postCode, p.postCode);
            case 3:
                return p.staffNo;
            case 4:
                return p.name;
            default: {
                const int slot = slotAt(row.member, c);
                return slot < 0 ? QString() : itemText(row.member, slot);
            }
            }
        }
        const bool review = layout_ == Layout::Review;
        // The row computation writes 应发 and 实发 with two places; a stored or listed row and the
        // compact grid show them plain, as every other amount of these columns.
        const bool twoPlaces = layout_ == Layout::Full && recomputed(row.member);
        switch (t) {
        case 0:
            return twoPlaces ? precisionText(p.gross, QString()) : plainText(p.gross);
        case 1:
            return twoPlaces ? precisionText(p.net, QString()) : plainText(p.net);
        case 2:
            if (layout_ == Layout::Full && typed(row.member, kCardCell))
                return precisionText(p.actualCard, QString());
            return plainText(review ? p.cardAmount : p.actualCard);
        case 3:
            return p.cardNo;
        case 4:
            return p.payee;
        case 5:
            return p.account;
        case 6:
            if (layout_ == Layout::Full && typed(row.member, kTransferCell))
                return precisionText(p.transferAmount, QString());
            return plainText(p.transferAmount);
        default:
            return QString::number(p.membershipId);
        }
    }
    case SheetRow::Subtotal: {
        // The label is repeated in all five leading cells of a row for which dressPaySheetGrid()
        // turns merging on.
        if (c < 5)
            return QStringLiteral("小计");
        if (t < 0) {
            // By the block's item columns; past them the full grid shows 0.00, the compact one
            // nothing.
            const int k = c - 5;
            // The item area can be wider than this block. With 6 item columns and a block of 4,
            // the compact grid leaves the last two empty.
            if (layout_ == Layout::Compact && !(blockOf(row.member) && k < blockOf(row.member)->columns()))
                return QString();
            return precisionText(k < static_cast<int>(row.sums.items.size())
                                     ? row.sums.items[static_cast<size_t>(k)]
                                     : Money(),
                                 QString());
        }
        if (layout_ == Layout::Compact)
            return {};
        if (t == 0)
            return precisionText(row.sums.gross, QString());
        if (t == 1)
            return precisionText(row.sums.net, QString());
        return {};
    }
    case SheetRow::Total:
        return totalText(row, c);
    }
    return {};
}

QVariant PaySheetModel::data(const QModelIndex& index, int role) const
{
    const SheetRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    const int c = index.column();
    if (role == Qt::DisplayRole)
        return text(*row, c);
    // Comes before the colours by row kind, so the mark also covers a subtotal or total row. The
    // hidden last column is left out where the layout has one.
    if (role == Qt::BackgroundRole && index.row() == marked_ && c >= 5 &&
        c < columnCount() - (layout_ != Layout::Compact ? 1 : 0))
        return markColor_;
    if (role == Qt::BackgroundRole) {
        const int lastColoured = layout_ != Layout::Compact ? columnCount() - 2 : columnCount() - 1;
        switch (row->kind) {
        case SheetRow::Bar:
            return c >= 1 && c <= lastColoured ? QVariant(barColor_) : QVariant();
        case SheetRow::Subtotal:
            // With 3 item columns the full grid colours a subtotal up to column 9, the net amount,
            // while the compact grid colours it to its last column, 14.
            return c <= (layout_ != Layout::Compact ? netColumn() : lastColoured) ? QVariant(kSubtotalColor)
                                                                                  : QVariant();
        case SheetRow::Total:
            return c <= lastColoured ? QVariant(kTotalColor) : QVariant();
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && c >= 5 && row->kind != SheetRow::Bar) {
        const int t = c - 5 - items_;
        // These are the item columns and the four amounts: gross, net, card and transfer.
        if (t < 0 || t == 0 || t == 1 || t == 2 || t == 6)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // Card numbers and accounts are texts, however many digits they hold.
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

void dressPaySheetGrid(FlexGrid* g, const PaySheetModel* m, const GridDressing& d)
{
    // Redrawing stays off until every row and column is set; a return added in between would leave
    // the grid frozen.
    g->setRedraw(false);
    const QStringList headings = m->headings();
    // Both bounds are needed, as the grid may have fewer columns than the model at this moment.
    for (int c = 0; c < headings.size() && c < g->cols(); ++c)
        g->setTextMatrix(0, c, headings[c]);
    g->setRowHeight(0, d.barRowTwips);
    g->setMergeRow(0, true);
    g->setColWidth(0, d.firstColumnTwips);
    for (int c = 1; c < 5 && c < g->cols(); ++c) {
        // A width of 0 hides the department and post columns without removing them, so column
        // numbers stay the same as the model's.
        g->setColWidth(c, c <= 2 ? (d.hideDeptPost ? 0 : 2500) : 1000);
        g->setColAlignment(c, flexAlignLeftCenter);
    }
    g->setMergeCol(1, true);
    const int t = m->firstTrailingColumn();
    const int widths[] = {1000, 1000, 1000, 2000, 2500, 2000, 1000, 0};
    // The last width, 0, hides the key column. The compact grid has only seven trailing columns,
    // so its loop stops before that entry.
    for (int i = 0; i < m->columnCount() - t && i < 8; ++i)
        if (t + i < g->cols())
            g->setColWidth(t + i, widths[i]);
    for (int r = 0; r < m->rowCount(); ++r) {
        const SheetRow::Kind k = m->rows()[static_cast<size_t>(r)].kind;
        g->setRowHeight(r + 1, k == SheetRow::Bar ? d.barRowTwips : g->defaultRowHeight());
        // Grid row r + 1 shows model row r. The flag is written for member rows too, as false, so
        // that a row which was a bar before a rebuild does not stay merged.
        g->setMergeRow(r + 1, k != SheetRow::Member);
    }
    g->setRedraw(true);
}

} // namespace q::payroll::paysheet
