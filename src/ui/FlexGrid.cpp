#include "ui/FlexGrid.h"

#include "ui/Twips.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWheelEvent>

namespace q {

namespace {

bool looksNumeric(const QString& s)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

Qt::Alignment toQt(int a, const QString& text)
{
    if (a == flexAlignGeneral)
        return (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    Qt::Alignment h = Qt::AlignLeft;
    if (a >= 3 && a <= 5)
        h = Qt::AlignHCenter;
    else if (a >= 6 && a <= 8)
        h = Qt::AlignRight;
    Qt::Alignment v = Qt::AlignVCenter;
    if (a % 3 == 0)
        v = Qt::AlignTop;
    else if (a % 3 == 2)
        v = Qt::AlignBottom;
    return h | v;
}

} // namespace

// ---------------------------------------------------------------- model

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    const int r = index.row(), c = index.column();
    if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= cols)
        return {};
    const Cell& cell = rows[r].cells[c];
    const bool fixed = r < fixedRows || c < fixedCols;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::BackgroundRole:
        if (cell.flags & 1)
            return QColor::fromRgb(cell.back);
        return fixed ? backFixed : back;
    case Qt::ForegroundRole:
        if (cell.flags & 2)
            return QColor::fromRgb(cell.fore);
        return {};
    case Qt::FontRole:
        if (cell.flags & 4) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole: {
        int a = flexAlignGeneral;
        if (cell.flags & 8)
            a = cell.align;
        else if (r < fixedRows && c < static_cast<int>(fixedAlign.size()) && fixedAlign[c] >= 0)
            a = fixedAlign[c];
        else if (c < static_cast<int>(colAlign.size()))
            a = colAlign[c];
        return QVariant::fromValue(toQt(a, cell.text));
    }
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FlexGridModel::resize(int r, int c)
{
    r = std::max(r, 0);
    c = std::max(c, 0);
    const int oldRows = static_cast<int>(rows.size());
    const bool signal = !quiet;
    if (signal)
        beginResetModel();
    cols = c;
    rows.resize(static_cast<size_t>(r));
    for (int i = 0; i < r; ++i)
        rows[static_cast<size_t>(i)].cells.resize(static_cast<size_t>(c));
    colAlign.resize(static_cast<size_t>(c), flexAlignGeneral);
    fixedAlign.resize(static_cast<size_t>(c), -1);
    (void)oldRows;
    if (signal)
        endResetModel();
}

void FlexGridModel::touch(int r, int c)
{
    if (quiet)
        return;
    const QModelIndex i = index(r, c);
    Q_EMIT dataChanged(i, i);
}

// ---------------------------------------------------------------- grid

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(twipsToPx(defaultRowTwips_));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(twipsToPx(975));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    model_->resize(2, 2);

    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Q_EMIT cellClicked(i.row(), i.column());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Q_EMIT cellDoubleClicked(i.row(), i.column());
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                if (syncing_ || !cur.isValid())
                    return;
                row_ = rowSel_ = cur.row();
                col_ = colSel_ = cur.column();
                Q_EMIT rowColChanged();
            });
}

bool FlexGrid::inRange(int r, int c) const
{
    return r >= 0 && r < rows() && c >= 0 && c < cols();
}

FlexGridModel::Cell& FlexGrid::cell(int r, int c)
{
    if (!inRange(r, c))
        throw std::out_of_range("grid cell out of range");
    return model_->rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
}

const FlexGridModel::Cell* FlexGrid::cellAt(int r, int c) const
{
    if (!inRange(r, c))
        return nullptr;
    return &model_->rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
}

int FlexGrid::rows() const
{
    return static_cast<int>(model_->rows.size());
}

void FlexGrid::setRows(int n)
{
    model_->resize(n, cols());
    if (redraw_)
        recomputeSpans();
}

int FlexGrid::cols() const
{
    return model_->cols;
}

void FlexGrid::setCols(int n)
{
    const int old = cols();
    model_->resize(rows(), n);
    for (int c = old; c < n; ++c)
        setColumnHidden(c, false);
    if (redraw_)
        recomputeSpans();
}

int FlexGrid::fixedRows() const
{
    return model_->fixedRows;
}

void FlexGrid::setFixedRows(int n)
{
    model_->fixedRows = n;
    if (!model_->quiet)
        Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows() - 1, cols() - 1));
}

int FlexGrid::fixedCols() const
{
    return model_->fixedCols;
}

void FlexGrid::setFixedCols(int n)
{
    model_->fixedCols = n;
    if (!model_->quiet)
        Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows() - 1, cols() - 1));
}

QString FlexGrid::textMatrix(int r, int c) const
{
    const auto* x = cellAt(r, c);
    if (!x)
        throw std::out_of_range("grid cell out of range");
    return x->text;
}

void FlexGrid::setTextMatrix(int r, int c, const QString& text)
{
    cell(r, c).text = text;
    model_->touch(r, c);
}

void FlexGrid::setRowTexts(int r, const QStringList& texts)
{
    for (int c = 0; c < texts.size() && c < cols(); ++c)
        cell(r, c).text = texts.at(c);
    if (!model_->quiet && cols() > 0)
        Q_EMIT model_->dataChanged(model_->index(r, 0), model_->index(r, cols() - 1));
}

QStringList FlexGrid::rowTexts(int r) const
{
    QStringList out;
    for (int c = 0; c < cols(); ++c)
        out << textMatrix(r, c);
    return out;
}

void FlexGrid::syncCurrent()
{
    if (!inRange(row_, col_))
        return;
    syncing_ = true;
    const QModelIndex cur = model_->index(row_, col_);
    selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    if (selMode_ == FlexSelection::ByRow) {
        c0 = 0;
        c1 = cols() - 1;
    }
    if (inRange(r0, c0) && inRange(r1, c1))
        selectionModel()->select(QItemSelection(model_->index(r0, c0), model_->index(r1, c1)),
                                 QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    row_ = rowSel_ = r;
    syncCurrent();
    Q_EMIT rowColChanged();
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("grid column out of range");
    col_ = colSel_ = c;
    syncCurrent();
    Q_EMIT rowColChanged();
}

void FlexGrid::setRowSel(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    rowSel_ = r;
    syncCurrent();
}

void FlexGrid::setColSel(int c)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("grid column out of range");
    colSel_ = c;
    syncCurrent();
}

int FlexGrid::colWidth(int c) const
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("grid column out of range");
    if (isColumnHidden(c))
        return 0;
    return pxToTwips(columnWidth(c));
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("grid column out of range");
    if (twips <= 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    setColumnWidth(c, std::max(1, twipsToPx(twips)));
}

int FlexGrid::rowHeight(int r) const
{
    if (isRowHidden(r))
        return 0;
    return pxToTwips(QTableView::rowHeight(r));
}

void FlexGrid::setRowHeight(int r, int twips)
{
    if (twips <= 0) {
        setRowHidden(r, true);
        return;
    }
    setRowHidden(r, false);
    QTableView::setRowHeight(r, std::max(1, twipsToPx(twips)));
}

void FlexGrid::setDefaultRowHeight(int twips)
{
    defaultRowTwips_ = twips;
    verticalHeader()->setDefaultSectionSize(twipsToPx(twips));
}

int FlexGrid::colAlignment(int c) const
{
    return model_->colAlign.at(static_cast<size_t>(c));
}

void FlexGrid::setColAlignment(int c, int a)
{
    model_->colAlign.at(static_cast<size_t>(c)) = a;
    if (!model_->quiet && rows() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, c), model_->index(rows() - 1, c));
}

int FlexGrid::fixedAlignment(int c) const
{
    const int a = model_->fixedAlign.at(static_cast<size_t>(c));
    return a < 0 ? colAlignment(c) : a;
}

void FlexGrid::setFixedAlignment(int c, int a)
{
    model_->fixedAlign.at(static_cast<size_t>(c)) = a;
    if (!model_->quiet && rows() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, c), model_->index(rows() - 1, c));
}

int FlexGrid::cellAlignment(int r, int c) const
{
    const auto* x = cellAt(r, c);
    if (x && (x->flags & 8))
        return x->align;
    return r < fixedRows() ? fixedAlignment(c) : colAlignment(c);
}

void FlexGrid::setCellAlignment(int r, int c, int a)
{
    auto& x = cell(r, c);
    x.flags |= 8;
    x.align = static_cast<quint8>(a);
    model_->touch(r, c);
}

QColor FlexGrid::cellBackColor(int r, int c) const
{
    const auto* x = cellAt(r, c);
    if (x && (x->flags & 1))
        return QColor::fromRgb(x->back);
    return (r < fixedRows() || c < fixedCols()) ? model_->backFixed : model_->back;
}

void FlexGrid::setCellBackColor(int r, int c, const QColor& color)
{
    auto& x = cell(r, c);
    if (color.isValid()) {
        x.flags |= 1;
        x.back = color.rgb();
    } else {
        x.flags &= ~1;
    }
    model_->touch(r, c);
}

QColor FlexGrid::cellForeColor(int r, int c) const
{
    const auto* x = cellAt(r, c);
    if (x && (x->flags & 2))
        return QColor::fromRgb(x->fore);
    return QColor(Qt::black);
}

void FlexGrid::setCellForeColor(int r, int c, const QColor& color)
{
    auto& x = cell(r, c);
    if (color.isValid()) {
        x.flags |= 2;
        x.fore = color.rgb();
    } else {
        x.flags &= ~2;
    }
    model_->touch(r, c);
}

bool FlexGrid::cellFontBold(int r, int c) const
{
    const auto* x = cellAt(r, c);
    return x && (x->flags & 4);
}

void FlexGrid::setCellFontBold(int r, int c, bool bold)
{
    auto& x = cell(r, c);
    if (bold)
        x.flags |= 4;
    else
        x.flags &= ~4;
    model_->touch(r, c);
}

void FlexGrid::setSelectionBackColor(const QColor& color)
{
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            setCellBackColor(r, c, color);
}

void FlexGrid::setBackColorFixed(const QColor& c)
{
    model_->backFixed = c;
    viewport()->update();
}

QColor FlexGrid::backColorFixed() const
{
    return model_->backFixed;
}

void FlexGrid::setMergeCells(FlexMerge m)
{
    merge_ = m;
    recomputeSpans();
}

bool FlexGrid::mergeRow(int r) const
{
    return r >= 0 && r < static_cast<int>(mergeRows_.size()) && mergeRows_[static_cast<size_t>(r)];
}

void FlexGrid::setMergeRow(int r, bool on)
{
    if (r >= static_cast<int>(mergeRows_.size()))
        mergeRows_.resize(static_cast<size_t>(r + 1), false);
    mergeRows_[static_cast<size_t>(r)] = on;
    recomputeSpans();
}

bool FlexGrid::mergeCol(int c) const
{
    return c >= 0 && c < static_cast<int>(mergeCols_.size()) && mergeCols_[static_cast<size_t>(c)];
}

void FlexGrid::setMergeCol(int c, bool on)
{
    if (c >= static_cast<int>(mergeCols_.size()))
        mergeCols_.resize(static_cast<size_t>(c + 1), false);
    mergeCols_[static_cast<size_t>(c)] = on;
    recomputeSpans();
}

QRect FlexGrid::mergedRange(int r, int c) const
{
    // Walk back to the cell that starts the span covering (r, c).
    for (int r0 = r; r0 >= 0; --r0) {
        for (int c0 = c; c0 >= 0; --c0) {
            const int rs = rowSpan(r0, c0), cs = columnSpan(r0, c0);
            if ((rs > 1 || cs > 1) && r0 + rs > r && c0 + cs > c)
                return QRect(c0, r0, cs, rs);
            if (r0 == r && c0 == c && rs <= 1 && cs <= 1 && merge_ == FlexMerge::Never)
                return QRect(c, r, 1, 1);
        }
        if (merge_ == FlexMerge::Never)
            break;
    }
    return QRect(c, r, 1, 1);
}

void FlexGrid::recomputeSpans()
{
    if (!redraw_)
        return;
    clearSpans();
    if (merge_ == FlexMerge::Never)
        return;
    const int nr = rows(), nc = cols();
    auto allowed = [&](int r, int c) {
        if (merge_ == FlexMerge::FixedOnly)
            return r < fixedRows() || c < fixedCols();
        return true;
    };
    // Rows first: merge equal neighbours to the right.
    std::vector<std::vector<bool>> taken(static_cast<size_t>(nr), std::vector<bool>(static_cast<size_t>(nc), false));
    for (int r = 0; r < nr; ++r) {
        if (!mergeRow(r))
            continue;
        int c = 0;
        while (c < nc) {
            int e = c;
            const QString& t = model_->rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)].text;
            while (e + 1 < nc && allowed(r, e + 1) && allowed(r, c) && !t.isEmpty() &&
                   model_->rows[static_cast<size_t>(r)].cells[static_cast<size_t>(e + 1)].text == t)
                ++e;
            if (e > c) {
                setSpan(r, c, 1, e - c + 1);
                for (int k = c; k <= e; ++k)
                    taken[static_cast<size_t>(r)][static_cast<size_t>(k)] = true;
            }
            c = e + 1;
        }
    }
    // Then columns: merge equal neighbours below, where no row span was placed.
    for (int c = 0; c < nc; ++c) {
        if (!mergeCol(c))
            continue;
        int r = 0;
        while (r < nr) {
            if (taken[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
                ++r;
                continue;
            }
            int e = r;
            const QString& t = model_->rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)].text;
            auto sameLeft = [&](int a, int b) {
                if (merge_ != FlexMerge::RestrictColumns && merge_ != FlexMerge::RestrictAll)
                    return true;
                for (int k = 0; k < c; ++k)
                    if (model_->rows[static_cast<size_t>(a)].cells[static_cast<size_t>(k)].text !=
                        model_->rows[static_cast<size_t>(b)].cells[static_cast<size_t>(k)].text)
                        return false;
                return true;
            };
            while (e + 1 < nr && !t.isEmpty() && !taken[static_cast<size_t>(e + 1)][static_cast<size_t>(c)] &&
                   allowed(e + 1, c) && allowed(r, c) &&
                   model_->rows[static_cast<size_t>(e + 1)].cells[static_cast<size_t>(c)].text == t &&
                   sameLeft(e, e + 1))
                ++e;
            if (e > r)
                setSpan(r, c, e - r + 1, 1);
            r = e + 1;
        }
    }
}

qint64 FlexGrid::rowData(int r) const
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    return model_->rows[static_cast<size_t>(r)].data;
}

void FlexGrid::setRowData(int r, qint64 v)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    model_->rows[static_cast<size_t>(r)].data = v;
}

void FlexGrid::addItem(const QString& tabSeparated, int index)
{
    const int at = (index < 0 || index > rows()) ? rows() : index;
    FlexGridModel::Row row;
    row.cells.resize(static_cast<size_t>(cols()));
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols(); ++c)
        row.cells[static_cast<size_t>(c)].text = parts.at(c);
    if (!model_->quiet)
        model_->beginInsertRows({}, at, at);
    model_->rows.insert(model_->rows.begin() + at, std::move(row));
    if (!model_->quiet)
        model_->endInsertRows();
    if (redraw_ && merge_ != FlexMerge::Never)
        recomputeSpans();
}

void FlexGrid::removeItem(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    if (!model_->quiet)
        model_->beginRemoveRows({}, r, r);
    model_->rows.erase(model_->rows.begin() + r);
    if (!model_->quiet)
        model_->endRemoveRows();
    if (row_ >= rows())
        row_ = rowSel_ = std::max(0, rows() - 1);
    if (redraw_ && merge_ != FlexMerge::Never)
        recomputeSpans();
}

void FlexGrid::clearAll()
{
    if (!model_->quiet)
        model_->beginResetModel();
    for (auto& r : model_->rows)
        for (auto& c : r.cells)
            c = FlexGridModel::Cell{};
    if (!model_->quiet)
        model_->endResetModel();
    if (redraw_)
        recomputeSpans();
}

int FlexGrid::topRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 0 : r;
}

void FlexGrid::setTopRow(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("grid row out of range");
    scrollTo(model_->index(r, 0), QAbstractItemView::PositionAtTop);
}

bool FlexGrid::rowIsVisible(int r) const
{
    if (r < 0 || r >= rows() || isRowHidden(r))
        return false;
    const int y = rowViewportPosition(r);
    return y >= 0 && y + QTableView::rowHeight(r) <= viewport()->height();
}

bool FlexGrid::colIsVisible(int c) const
{
    if (c < 0 || c >= cols() || isColumnHidden(c))
        return false;
    const int x = columnViewportPosition(c);
    return x >= 0 && x + columnWidth(c) <= viewport()->width();
}

void FlexGrid::setRedraw(bool on)
{
    if (on == redraw_)
        return;
    redraw_ = on;
    if (!on) {
        model_->beginBulk();
        model_->quiet = true;
        setUpdatesEnabled(false);
    } else {
        model_->quiet = false;
        model_->endBulk();
        setUpdatesEnabled(true);
        recomputeSpans();
        syncCurrent();
    }
}

void FlexGrid::setSelectionModeFlex(FlexSelection m)
{
    selMode_ = m;
    setSelectionBehavior(m == FlexSelection::ByRow      ? QAbstractItemView::SelectRows
                         : m == FlexSelection::ByColumn ? QAbstractItemView::SelectColumns
                                                        : QAbstractItemView::SelectItems);
}

int FlexGrid::wheelTopRow(int topRow, int rows, int delta, int firstHiddenRow)
{
    const int n = delta / 120; // truncates toward zero
    if (delta < 0) {
        if (firstHiddenRow < 0)
            return topRow + 1;
        int t = topRow - n;
        if (firstHiddenRow == rows - 1)
            t += 1;
        return t;
    }
    if (topRow > 0)
        return topRow - n;
    return topRow;
}

void FlexGrid::wheelEvent(QWheelEvent* e)
{
    const QPoint d = e->angleDelta();
    if (d.y() == 0 && d.x() != 0) {
        QTableView::wheelEvent(e); // sideways wheel: plain horizontal scrolling
        return;
    }
    e->accept();
    wheelScroll(d.y());
}

void FlexGrid::wheelScroll(int delta)
{
    int hidden = -1;
    for (int i = topRow(); i < rows(); ++i) {
        if (!rowIsVisible(i)) {
            hidden = i;
            break;
        }
    }
    const int t = wheelTopRow(topRow(), rows(), delta, hidden);
    if (t >= 0 && t < rows() && t != topRow())
        setTopRow(t);
}

} // namespace q
