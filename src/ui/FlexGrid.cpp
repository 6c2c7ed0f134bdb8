/*
 * A table widget addressed by row and column numbers, with sizes in twips, fixed rows and columns,
 * cell formats and merged blocks. One FlexGridModel is shown by four views: the grid itself as the
 * body, and overlays for fixed rows, fixed columns and their corner. Setters write the model or
 * the width list, then update the views; while redraw is off the model is quiet and these view
 * steps wait until setRedraw(true) rebuilds layout, selection and scroll position together. Body
 * rows hold the grid's own cells or follow another item model. row_, col_, rowSel_ and colSel_ are
 * kept in step with Qt's selection model in both directions.
 */
#include "ui/FlexGrid.h"

#include "ui/TextWidths.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <stdexcept>
#include <string>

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

// Alignment codes 0 to 8 run through top, centre and bottom for left, then for centre, then for
// right. Code 7 lies in 6..8, so right, and 7 % 3 is 1, so vertically centred; code 2 is left and
// bottom. The general code looks at the text instead: numbers go right, other text left.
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

// Maps a grid cell to the shown model's cell. The result is invalid without a source, for rows
// above sourceTop, and for a column whose entry is negative, which then shows only the grid's own
// content. With sourceTop 1 and sourceCols {3, 0}, grid cell (2, 0) is source cell (1, 3).
QModelIndex FlexGridModel::sourceIndex(int r, int c) const
{
    if (!source || r < sourceTop || c < 0 || c >= static_cast<int>(sourceCols.size()) ||
        sourceCols[static_cast<size_t>(c)] < 0)
        return {};
    return source->index(r - sourceTop, sourceCols[static_cast<size_t>(c)]);
}

// A row's cell list may be shorter than the column count, because cells are made only when
// something is set on them. Null therefore means either out of range or nothing stored, and
// callers fall back to defaults.
const FlexGridModel::Cell* FlexGridModel::cellAt(int r, int c) const
{
    if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= cols)
        return nullptr;
    const auto& cells = rows[static_cast<size_t>(r)].cells;
    return c < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(c)] : nullptr;
}

QString FlexGridModel::text(int r, int c) const
{
    // Flag 16 marks a text set on this grid cell. It wins over the shown model even when the text
    // is empty; without the flag the model's value comes first and the stored text is the last
    // resort.
    const Cell* cell = cellAt(r, c);
    if (cell && (cell->flags & 16))
        return cell->text;
    if (const QModelIndex i = sourceIndex(r, c); i.isValid())
        return i.data(Qt::DisplayRole).toString();
    return cell ? cell->text : QString();
}

namespace {

// A colour role's value as a colour (models give QColor or QBrush); invalid when none.
QColor colourOf(const QVariant& v)
{
    if (v.canConvert<QBrush>() && v.typeId() == QMetaType::QBrush)
        return v.value<QBrush>().color();
    return v.value<QColor>();
}

} // namespace

// Each role is looked up in the same order: the cell's own format if its flag is set (1
// background, 2 text colour, 4 bold, 8 alignment), then the shown model's value, then the default
// for a fixed or a body cell.
QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    const int r = index.row(), c = index.column();
    if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= cols)
        return {};
    static const Cell kEmpty;
    const Cell* found = cellAt(r, c);
    const Cell& cell = found ? *found : kEmpty;
    const bool fixed = r < fixedRows || c < fixedCols;
    const QModelIndex shown = sourceIndex(r, c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(r, c);
    case Qt::BackgroundRole:
        if (cell.flags & 1)
            return QColor::fromRgb(cell.back);
        if (shown.isValid())
            if (const QColor own = colourOf(shown.data(role)); own.isValid())
                return own;
        return fixed ? backFixed : back;
    case Qt::ForegroundRole:
        if (cell.flags & 2)
            return QColor::fromRgb(cell.fore);
        if (shown.isValid())
            if (const QColor own = colourOf(shown.data(role)); own.isValid())
                return own;
        return {};
    case Qt::FontRole:
        if (cell.flags & 4) {
            // Only the weight is set on this fresh font. The delegate resolves it against the
            // view's font, so family and size stay those of the view.
            QFont f;
            f.setBold(true);
            return f;
        }
        return shown.isValid() ? shown.data(role) : QVariant();
    case Qt::TextAlignmentRole: {
        // A shown model may give its alignment as Qt::Alignment or as a plain number; both are
        // brought to one type here. It goes ahead of the column and fixed alignments, but not of
        // the cell's own.
        if (!(cell.flags & 8) && shown.isValid())
            if (const QVariant own = shown.data(role); own.isValid())
                return QVariant::fromValue(own.typeId() == qMetaTypeId<Qt::Alignment>()
                                               ? own.value<Qt::Alignment>()
                                               : Qt::Alignment(own.toInt()));
        int a = flexAlignGeneral;
        // Fixed cells do not take the column's alignment: they use the fixed alignment of their
        // column, where -1 stands for unset and gives left and centred.
        if (cell.flags & 8)
            a = cell.align;
        else if (fixed)
            a = (c < static_cast<int>(fixedAlign.size()) && fixedAlign[c] >= 0) ? fixedAlign[c]
                                                                                : flexAlignLeftCenter;
        else if (c < static_cast<int>(colAlign.size()))
            a = colAlign[c];
        return QVariant::fromValue(toQt(a, text(r, c)));
    }
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are never editable, so texts change through the setters only.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Columns are changed before rows, each within its own begin and end pair, so a view that asks in
// between sees a count that matches the announced change. Negative counts become 0. While quiet
// nothing is announced, and whoever made the model quiet has to let the views start afresh
// afterwards.
void FlexGridModel::resize(int r, int c)
{
    r = std::max(r, 0);
    c = std::max(c, 0);
    const bool signal = !quiet;
    const int oldCols = cols;
    if (c != oldCols) {
        if (signal) {
            if (c > oldCols)
                beginInsertColumns({}, oldCols, c - 1);
            else
                beginRemoveColumns({}, c, oldCols - 1);
        }
        cols = c;
        // Rows are only cut, never lengthened here: cells past a row's list read as empty. Cutting
        // matters, since columns added again later would otherwise bring back their old contents.
        for (auto& row : rows)
            if (row.cells.size() > static_cast<size_t>(c))
                row.cells.resize(static_cast<size_t>(c));
        // The alignment lists change inside the begin and end pair, so they fit the new column
        // count when the views ask for data.
        colAlign.resize(static_cast<size_t>(c), flexAlignGeneral);
        fixedAlign.resize(static_cast<size_t>(c), -1);
        if (signal) {
            if (c > oldCols)
                endInsertColumns();
            else
                endRemoveColumns();
        }
    }
    const int oldRows = static_cast<int>(rows.size());
    if (r != oldRows) {
        if (signal) {
            if (r > oldRows)
                beginInsertRows({}, oldRows, r - 1);
            else
                beginRemoveRows({}, r, oldRows - 1);
        }
        rows.resize(static_cast<size_t>(r));
        if (signal) {
            if (r > oldRows)
                endInsertRows();
            else
                endRemoveRows();
        }
    }
}

void FlexGridModel::touch(int r, int c)
{
    if (quiet)
        return;
    const QModelIndex i = index(r, c);
    Q_EMIT dataChanged(i, i);
}

// ---------------------------------------------------------------- grid

namespace {

// Row in the upper 32 bits, column in the lower: (2, 3) gives 0x0000000200000003. The step through
// quint32 keeps a negative column from spreading its sign bits over the row half.
quint64 cellKey(int r, int c)
{
    return (static_cast<quint64>(static_cast<quint32>(r)) << 32) | static_cast<quint32>(c);
}

// Cells keep their texts close to the grid lines, as the system's grids always did: a column
// fitted to its widest text plus 90 twips shows that text whole.
class FlexDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kTextMargin = FlexGrid::kTextMarginPx;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The text is taken out of the option so that the style draws only background, selection
        // and focus; the text follows below with the grid's narrower margin.
        opt.text.clear();
        const QWidget* w = opt.widget;
        // A plain cell (not selected, current or hovered, without a check box, icon or alternate
        // band) is its background alone: filled here, as the style would, without the style's
        // round of item work for each of the hundreds of cells a page shows.
        constexpr QStyle::State kStyled = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
        constexpr QStyleOptionViewItem::ViewItemFeatures kDrawn = QStyleOptionViewItem::HasCheckIndicator |
                                                                 QStyleOptionViewItem::HasDecoration |
                                                                 QStyleOptionViewItem::Alternate;
        // The alternate-band feature sends a cell to the style, as the band is a background that
        // the option's own brush does not hold.
        if (!(opt.state & kStyled) && !(opt.features & kDrawn)) {
            if (opt.backgroundBrush.style() != Qt::NoBrush)
                painter->fillRect(opt.rect, opt.backgroundBrush);
        } else {
            QStyle* style = w ? w->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        }
        if (text.isEmpty())
            return;
        // The margin comes off both sides, which is why the widening methods add kTextMarginPx
        // twice to a measured text.
        const QRect r = opt.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics fm(opt.font);
        // With word wrap on (the grid's own setting, which its fixed rows and columns share), a
        // text wider than its cell goes on over the lines the row's height holds (Chinese breaks
        // between any two characters); what still does not fit is cut with an ellipsis.
        const FlexGrid* grid = qobject_cast<const FlexGrid*>(w);
        // The cell may belong to an overlay, a plain QTableView whose parent is the grid, and the
        // wrap setting has to come from the grid.
        if (!grid && w)
            grid = qobject_cast<const FlexGrid*>(w->parentWidget());
        // The text is measured once, and a text measured before in this font is looked up: one
        // that fits is drawn as it is.
        const int advance = textWidth(opt.font, fm, text);
        if (advance <= r.width()) {
            painter->drawText(r, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, text);
        } else if (grid && grid->wordWrap() && r.height() >= 2 * fm.lineSpacing()) {
            painter->drawText(r, static_cast<int>(opt.displayAlignment) | Qt::TextWrapAnywhere, text);
        } else {
            painter->drawText(r, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                              fm.elidedText(text, Qt::ElideRight, r.width()));
        }
        painter->restore();
    }
};

// Settings shared by the body and the overlays. All four views need the same delegate, default
// sizes and scroll mode, or rows and columns in the margins would not line up with the body.
void prepareView(QTableView* v, int defaultRowPx, int defaultColPx)
{
    v->setItemDelegate(new FlexDelegate(v));
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setDefaultSectionSize(defaultRowPx);
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setDefaultSectionSize(defaultColPx);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    v->setCornerButtonEnabled(false);
    // Scrolling by item makes the vertical scroll bar count rows instead of pixels, which
    // setTopRow depends on.
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    // Setting the model can already reach the overridden virtual methods of this class, before the
    // overlays below exist; hence the null checks on the three pointers there.
    setModel(model_);
    prepareView(this, twipsToPx(defaultRowTwips_), twipsToPx(defaultColTwips_));
    setSelectionMode(QAbstractItemView::ContiguousSelection);

    // The fixed parts: views of the same model laid in the margins left of and above the body's
    // viewport. The fixed rows never scroll vertically and follow the body sideways; the fixed
    // columns never scroll sideways and follow the body vertically; the corner never scrolls.
    auto overlay = [this](const char* name) {
        auto* v = new QTableView(this);
        v->setObjectName(QLatin1String(name));
        v->setModel(model_);
        prepareView(v, twipsToPx(defaultRowTwips_), twipsToPx(defaultColTwips_));
        v->setFocusPolicy(Qt::NoFocus);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setFrameShape(QFrame::NoFrame);
        v->setAutoScroll(false);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The overlay's wheel and mouse events pass through FlexGrid::eventFilter. The filter is
        // in place before the pointer to the new overlay is stored, so it has to cope with null
        // pointers.
        v->viewport()->installEventFilter(this);
        v->hide();
        return v;
    };
    frozen_ = overlay("fixedRows");
    frozenCols_ = overlay("fixedCols");
    corner_ = overlay("fixedCorner");
    // The fixed columns show the body's selection and current cell as the body would.
    frozenCols_->setSelectionModel(selectionModel());
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        QScrollBar* own = frozenCols_->verticalScrollBar();
        // The range is copied before the value: a scroll bar clips its value to its range, so with
        // a shorter range the fixed columns would stop before the body does.
        own->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
        own->setValue(v);
    });
    // Clicks on fixed rows and the corner are reported as the grid's own signals. The fixed
    // columns are not in this list because their mouse events are passed on to the body, which
    // reports them; connecting them too would be a second route for the same click.
    for (QTableView* v : {frozen_, corner_}) {
        connect(v, &QTableView::clicked, this,
                [this](const QModelIndex& i) { Q_EMIT cellClicked(i.row(), i.column()); });
        connect(v, &QTableView::doubleClicked, this,
                [this](const QModelIndex& i) { Q_EMIT cellDoubleClicked(i.row(), i.column()); });
    }

    // The first size is set once the overlays exist, as it has to be laid out in them, and before
    // currentChanged is connected below.
    setRows(2);
    setCols(2);

    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellClicked(i.row(), i.column()); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellDoubleClicked(i.row(), i.column()); });
    // A current cell moved by mouse or keyboard becomes the grid's row and column, and the
    // selection's far corner falls back onto it. Changes made by syncCurrent are skipped through
    // syncing_, or they would wipe out the range it is about to select and signal twice.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                if (syncing_ || !cur.isValid())
                    return;
                row_ = rowSel_ = cur.row();
                col_ = colSel_ = cur.column();
                Q_EMIT rowColChanged();
            });
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (!frozen_ || !frozenCols_ || !corner_)
        return QTableView::eventFilter(watched, e);
    // Wheel turns over the fixed parts scroll the body as over the body itself.
    if (e->type() == QEvent::Wheel && (watched == frozen_->viewport() || watched == frozenCols_->viewport() ||
                                       watched == corner_->viewport())) {
        QCoreApplication::sendEvent(viewport(), e);
        return true;
    }
    // The mouse on the fixed columns is the body's mouse: the body's geometry reaches over
    // them, so a press selects, drags and signals there as on any other cell.
    if (watched == frozenCols_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* me = static_cast<QMouseEvent*>(e);
            // The position is moved into the body viewport's coordinates. With fixed columns 60
            // pixels wide the offset is (-60, 0), so a press at x 20 arrives at x -40, which
            // indexAt leads back to the fixed column. Scene and global positions stay as they are.
            QMouseEvent moved(me->type(), me->position() + QPointF(offsetOf(frozenCols_)),
                              me->scenePosition(), me->globalPosition(), me->button(), me->buttons(),
                              me->modifiers(), me->pointingDevice());
            QCoreApplication::sendEvent(viewport(), &moved);
            // The body's verdict is copied back, because the event Qt looks at afterwards is the
            // original one.
            e->setAccepted(moved.isAccepted());
            return true;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, e);
}

// Where the top-left corner of v's viewport lies in the body viewport's coordinates. Both are
// mapped to the grid first, since neither viewport is the other's parent. Overlays lie to the left
// or above, so the offset has negative parts.
QPoint FlexGrid::offsetOf(const QTableView* v) const
{
    return v->viewport()->mapTo(this, QPoint()) - viewport()->mapTo(this, QPoint());
}

// Tells which of the four views shows a cell. Rows are judged by frozenHidden_, the number of rows
// already handed to the overlays, and not by fixedRows(), which can be larger than the row count.
QTableView* FlexGrid::viewOf(int r, int c) const
{
    const bool fixedRow = r < frozenHidden_, fixedCol = c < std::min(fixedCols(), cols());
    if (fixedRow)
        return fixedCol ? corner_ : frozen_;
    return fixedCol ? frozenCols_ : const_cast<FlexGrid*>(this);
}

// The part of a cell that is in view, in the body viewport's coordinates, so cells in fixed rows
// or columns have negative positions. Empty when the cell is out of range, scrolled away or
// hidden, and while redraw is off, when the views' layout is not current.
QRect FlexGrid::cellRect(int r, int c) const
{
    if (!inRange(r, c) || model_->quiet)
        return {};
    const QTableView* v = viewOf(r, c);
    if (v != this && v->isHidden())
        return {};
    const QModelIndex i = model_->index(r, c);
    const QRect shown = v->QTableView::visualRect(i).intersected(v->viewport()->rect());
    if (shown.isEmpty())
        return {};
    return v == this ? shown : shown.translated(offsetOf(v));
}

// The body hides the fixed columns and would have no rectangle for them. Answering with the
// overlay's rectangle lets QTableView's own mouse and selection code treat these cells as part of
// the body.
QRect FlexGrid::visualRect(const QModelIndex& index) const
{
    if (index.isValid() && frozenCols_ && index.row() >= frozenHidden_ &&
        viewOf(index.row(), index.column()) == frozenCols_)
        return frozenCols_->visualRect(index).translated(offsetOf(frozenCols_));
    return QTableView::visualRect(index);
}

// The counterpart of visualRect: a point left of the body viewport is looked up in the fixed
// columns. With those 60 pixels wide, x -40 becomes 20 in the overlay; x -70 becomes -10 and is
// left to the base class.
QModelIndex FlexGrid::indexAt(const QPoint& p) const
{
    if (p.x() < 0 && frozenCols_ && !frozenCols_->isHidden()) {
        const QPoint there = p - offsetOf(frozenCols_);
        if (there.x() >= 0 && there.x() < frozenCols_->viewport()->width())
            return frozenCols_->indexAt(there);
    }
    return QTableView::indexAt(p);
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid() && frozenCols_ && index.row() >= frozenHidden_ &&
        viewOf(index.row(), index.column()) == frozenCols_) {
        // Only the row has to come into view: use the first column in view for it.
        const int shown = columnAt(0);
        // columnAt gives -1 when no body column is in view, and then nothing scrolls.
        if (shown >= 0)
            QTableView::scrollTo(model_->index(index.row(), shown), hint);
        return;
    }
    QTableView::scrollTo(index, hint);
}

bool FlexGrid::inRange(int r, int c) const
{
    return r >= 0 && r < rows() && c >= 0 && c < cols();
}

// Gives write access to a cell and is the range check for the setters built on it. A short row is
// filled up to the full column count on first use, so the reference holds only until the row's
// cell list is resized again.
FlexGridModel::Cell& FlexGrid::cell(int r, int c)
{
    if (!inRange(r, c))
        throw std::out_of_range("381 下标越界");
    auto& cells = model_->rows[static_cast<size_t>(r)].cells;
    if (cells.size() <= static_cast<size_t>(c))
        cells.resize(static_cast<size_t>(cols()));
    return cells[static_cast<size_t>(c)];
}

int FlexGrid::rows() const
{
    return static_cast<int>(model_->rows.size());
}

// Brings the current cell and the selection's far corner back into a grid that has shrunk. In an
// empty grid they stay at 0 at most, so a valid row_ is not implied; syncCurrent checks the range
// for that reason.
void FlexGrid::clampCurrent()
{
    const int lastRow = std::max(0, rows() - 1), lastCol = std::max(0, cols() - 1);
    row_ = std::min(row_, lastRow);
    rowSel_ = std::min(rowSel_, lastRow);
    col_ = std::min(col_, lastCol);
    colSel_ = std::min(colSel_, lastCol);
}

// Grows or shrinks at the bottom, keeping the contents of the rows that remain. It throws while a
// source model is shown, because then the row count follows that model.
void FlexGrid::setRows(int n)
{
    requireOwnRows("setRows");
    n = std::max(n, 0);
    if (n == rows())
        return;
    model_->resize(n, cols());
    clampCurrent();
    // While redraw is off, the top row to restore later must not point past the new end.
    if (savedTop_ >= 0)
        savedTop_ = std::min(savedTop_, std::max(0, n - 1));
    if (!model_->quiet)
        updateFrozen();
    markSpansDirty();
}

int FlexGrid::cols() const
{
    return model_->cols;
}

// Grows or shrinks at the right. The model announces its new columns before colTwips_ has grown,
// so layout code that runs in between must not trust the two lengths to be equal.
void FlexGrid::setCols(int n)
{
    requireOwnRows("setCols");
    n = std::max(n, 0);
    if (n == cols())
        return;
    const int old = cols();
    model_->resize(rows(), n);
    colTwips_.resize(static_cast<size_t>(n), -1);
    clampCurrent();
    if (!model_->quiet) {
        // The views show an inserted column everywhere. Applying its width also hides it in the
        // views it does not belong to, which matters when it falls among the fixed columns.
        for (int c = old; c < n; ++c)
            applyColWidth(c);
        placeFrozen();
    }
    markSpansDirty();
}

int FlexGrid::fixedRows() const
{
    return model_->fixedRows;
}

// The number is stored as given, even beyond the row count, and readers limit it to the rows there
// are. Rows added later can thus become fixed without another call.
void FlexGrid::setFixedRows(int n)
{
    model_->fixedRows = std::max(n, 0);
    if (model_->source) { // the model's rows start below the new fixed rows
        reloadSource();
        return;
    }
    if (!model_->quiet) {
        // Default background and alignment depend on whether a cell is fixed, so the whole grid is
        // announced as changed.
        if (rows() > 0 && cols() > 0)
            Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows() - 1, cols() - 1));
        updateFrozen();
    }
    markSpansDirty();
}

int FlexGrid::fixedCols() const
{
    return model_->fixedCols;
}

void FlexGrid::setFixedCols(int n)
{
    const int old = model_->fixedCols;
    model_->fixedCols = std::max(n, 0);
    if (!model_->quiet) {
        if (rows() > 0 && cols() > 0)
            Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows() - 1, cols() - 1));
        // Covers the columns that join the fixed part and those that leave it: going from 1 to 3
        // or from 3 to 1 both reapply columns 0 to 2, moving each between body and overlays.
        const int upto = std::min(cols(), std::max(old, model_->fixedCols));
        for (int c = 0; c < upto; ++c)
            applyColWidth(c);
        placeFrozen();
    }
    markSpansDirty();
}

QString FlexGrid::textMatrix(int r, int c) const
{
    if (!inRange(r, c))
        throw std::out_of_range("381 下标越界");
    return model_->text(r, c);
}

// Stores the text and marks it as the cell's own, so it also covers what a shown model has there.
// Blocks are worked out again only if merging is on, since they depend on the texts.
void FlexGrid::setTextMatrix(int r, int c, const QString& text)
{
    auto& x = cell(r, c);
    x.text = text;
    x.flags |= 16;
    model_->touch(r, c);
    if (merge_ != FlexMerge::Never)
        markSpansDirty();
}

// Texts past the last column are dropped, and cells outside the written stretch keep theirs. The
// views hear of the row once, after all texts are in, instead of once for each cell.
void FlexGrid::setRowTexts(int r, int first, const QStringList& texts)
{
    if (r < 0 || r >= rows() || first < 0)
        throw std::out_of_range("381 下标越界");
    // The row's cells are made once, not looked up again for each text.
    const int last = std::min(cols(), first + static_cast<int>(texts.size()));
    auto& cells = model_->rows[static_cast<size_t>(r)].cells;
    if (first < last && cells.size() < static_cast<size_t>(last))
        cells.resize(static_cast<size_t>(cols()));
    for (int c = first; c < last; ++c) {
        auto& x = cells[static_cast<size_t>(c)];
        x.text = texts.at(c - first);
        x.flags |= 16;
    }
    if (!model_->quiet && cols() > 0)
        Q_EMIT model_->dataChanged(model_->index(r, 0), model_->index(r, cols() - 1));
    if (merge_ != FlexMerge::Never)
        markSpansDirty();
}

// Makes the row anew from the given texts: its data, height, colours and other formats go back to
// their defaults, and cells outside the texts become empty. The strings are moved out, so the
// caller must not count on their contents afterwards.
void FlexGrid::takeRowTexts(int r, int first, std::span<QString> texts)
{
    if (r < 0 || r >= rows() || first < 0)
        throw std::out_of_range("381 下标越界");
    FlexGridModel::Row& row = model_->rows[static_cast<size_t>(r)];
    const bool ownHeight = row.height != -1;
    row.data = 0;
    row.height = -1;
    const size_t n = static_cast<size_t>(cols());
    row.cells.resize(n);
    for (size_t c = 0; c < n; ++c) {
        const size_t t = c - static_cast<size_t>(first);
        // For a column left of first, t has wrapped round to a huge number, so the comparison with
        // first is needed for the subtraction to mean anything.
        if (c >= static_cast<size_t>(first) && t < texts.size()) {
            row.cells[c] = {std::move(texts[t])};
            row.cells[c].flags = 16;
        } else {
            row.cells[c] = {};
        }
    }
    if (!model_->quiet) {
        if (n > 0)
            Q_EMIT model_->dataChanged(model_->index(r, 0), model_->index(r, static_cast<int>(n) - 1));
        // Only a row that had a height of its own, hidden rows included, differs from the default
        // the views show, so others are spared the resize.
        if (ownHeight)
            applyRowHeight(r);
    }
    if (merge_ != FlexMerge::Never)
        markSpansDirty();
}

QStringList FlexGrid::rowTexts(int r) const
{
    QStringList out;
    for (int c = 0; c < cols(); ++c)
        out << textMatrix(r, c);
    return out;
}

// Carries row_, col_ and the far corner into Qt's selection model. It does nothing while quiet;
// setRedraw(true) calls it again, so settings made meanwhile are not lost.
void FlexGrid::syncCurrent()
{
    if (!inRange(row_, col_) || model_->quiet)
        return;
    syncing_ = true;
    const QModelIndex cur = model_->index(row_, col_);
    // NoUpdate moves the current cell and leaves the selection alone; the next step replaces the
    // selection as a whole.
    selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    // The far corner may lie above or left of the current cell: row_ 5 with rowSel_ 2 selects rows
    // 2 to 5. Selection by row stretches the range over all columns without changing col_ or
    // colSel_.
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

// Sets the current row and pulls the selection's far row onto it, while the columns stay. To
// select a range, call setRow first and setRowSel after it. rowColChanged is sent even when the
// row is the same, and also while redraw is off.
void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    row_ = rowSel_ = r;
    syncCurrent();
    Q_EMIT rowColChanged();
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("381 下标越界");
    col_ = colSel_ = c;
    syncCurrent();
    Q_EMIT rowColChanged();
}

// Moves only the far row of the selection. The current cell stays, so rowColChanged is not sent.
void FlexGrid::setRowSel(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    rowSel_ = r;
    syncCurrent();
}

void FlexGrid::setColSel(int c)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("381 下标越界");
    colSel_ = c;
    syncCurrent();
}

// ---------------------------------------------------------------- sizes

int FlexGrid::colWidth(int c) const
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("381 下标越界");
    const int t = colTwips_[static_cast<size_t>(c)];
    return t < 0 ? defaultColTwips_ : t;
}

// A negative width returns the column to the default, 0 hides it, and anything else is its width
// in twips. The fixed margin is laid out again when a fixed column changes, as its size is the sum
// of those widths.
void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= cols())
        throw std::out_of_range("381 下标越界");
    colTwips_[static_cast<size_t>(c)] = twips < 0 ? -1 : twips;
    if (!model_->quiet) {
        applyColWidth(c);
        if (c < fixedCols())
            placeFrozen();
    }
}

// A fixed column is shown by the fixed-column and corner views only, any other column by the
// body and the fixed-row view only.
void FlexGrid::applyColWidth(int c)
{
    const int t = colTwips_[static_cast<size_t>(c)];
    // A positive width is kept at one pixel or more, so that a tiny one does not round down to
    // nothing; only 0 hides the column.
    const int px = t < 0 ? twipsToPx(defaultColTwips_) : std::max(1, twipsToPx(t));
    const bool fixed = c < fixedCols();
    for (QTableView* v : {static_cast<QTableView*>(this), frozen_, frozenCols_, corner_}) {
        // True when the kind of view matches the kind of column: fixedCols and corner for a fixed
        // column, body and fixedRows for the others.
        const bool mine = (v == frozenCols_ || v == corner_) == fixed;
        v->setColumnHidden(c, t == 0 || !mine);
        if (t != 0 && mine)
            v->setColumnWidth(c, px);
    }
}

// Only ever widens. The text's pixels plus both cell margins are turned into twips, and
// marginTwips is added on top, so that the delegate's narrowed rectangle still holds the whole
// text.
void FlexGrid::widenToText(int r, int c, int marginTwips)
{
    const int textPx = QFontMetrics(font()).horizontalAdvance(textMatrix(r, c)) + 2 * kTextMarginPx;
    const int want = pxToTwips(textPx) + marginTwips;
    if (want > colWidth(c))
        setColWidth(c, want);
}

// Finds the widest text first and sets the width once, so the views are resized a single time. A
// column whose texts are all empty keeps its width, whatever marginTwips is.
void FlexGrid::widenToColumnTexts(int c, int marginTwips)
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (int r = 0; r < rows(); ++r)
        if (const QString t = textMatrix(r, c); !t.isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(t));
    const int want = pxToTwips(widest + 2 * kTextMarginPx) + marginTwips;
    if (widest > 0 && want > colWidth(c))
        setColWidth(c, want);
}

// In twips, unlike QTableView::rowHeight, which it hides and which gives pixels. A row out of
// range has height 0 and does not throw.
int FlexGrid::rowHeight(int r) const
{
    if (r < 0 || r >= rows())
        return 0;
    const int h = model_->rows[static_cast<size_t>(r)].height;
    return h < 0 ? defaultRowTwips_ : h;
}

// Follows the rule of setColWidth: negative for the default, 0 to hide the row. While quiet only
// the model keeps the height, and applyLayout brings it to the views later.
void FlexGrid::setRowHeight(int r, int twips)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    model_->rows[static_cast<size_t>(r)].height = twips < 0 ? -1 : twips;
    if (!model_->quiet) {
        applyRowHeight(r);
        if (r < fixedRows())
            placeFrozen();
    }
}

void FlexGrid::applyRowHeight(int r)
{
    const int h = model_->rows[static_cast<size_t>(r)].height;
    const int px = h < 0 ? twipsToPx(defaultRowTwips_) : std::max(1, twipsToPx(h));
    const bool fixed = r < fixedRows();
    for (QTableView* v : {static_cast<QTableView*>(this), frozenCols_}) {
        // Body and fixed columns leave out the fixed rows, which the fixedRows and corner views
        // show instead. Those two also hold the other rows, but never scroll vertically and are
        // only as high as the fixed rows, so these lie below their edge.
        v->setRowHidden(r, h == 0 || fixed);
        if (h != 0)
            v->QTableView::setRowHeight(r, px);
    }
    if (fixed) {
        for (QTableView* v : {frozen_, corner_}) {
            v->setRowHidden(r, h == 0);
            if (h != 0)
                v->setRowHeight(r, px);
        }
    }
}

void FlexGrid::setDefaultRowHeight(int twips)
{
    // At least 1 twip, since 0 would mean hidden for a single row.
    defaultRowTwips_ = std::max(1, twips);
    for (QTableView* v : {static_cast<QTableView*>(this), frozen_, frozenCols_, corner_})
        v->verticalHeader()->setDefaultSectionSize(twipsToPx(defaultRowTwips_));
    // The header gives every row the new default; rows of their own height keep it.
    if (!model_->quiet) {
        for (int r = 0; r < rows(); ++r)
            if (model_->rows[static_cast<size_t>(r)].height > 0)
                applyRowHeight(r);
        placeFrozen();
    }
}

// Each row is turned into pixels on its own, exactly as applyRowHeight does. Adding up twips and
// converting the sum could round differently and leave the overlay too high or too low.
int FlexGrid::fixedRowsHeightPx() const
{
    int px = 0;
    const int n = std::min(fixedRows(), rows());
    for (int r = 0; r < n; ++r) {
        const int h = model_->rows[static_cast<size_t>(r)].height;
        if (h != 0)
            px += h < 0 ? twipsToPx(defaultRowTwips_) : std::max(1, twipsToPx(h));
    }
    return px;
}

// Hides the fixed rows in the body view, shows them in the overlay and sizes the overlay.
void FlexGrid::updateFrozen()
{
    const int fixed = std::min(fixedRows(), rows());
    // Goes one row past the larger of the old and new fixed counts, because inserting or removing
    // a row shifts its neighbours. With one fixed row, a row inserted at 0 pushes the old fixed
    // row, still hidden in the body, to row 1; reapplying rows 0 and 1 shows it again.
    const int upto = std::min(rows(), std::max(frozenHidden_, fixed) + 1);
    for (int r = 0; r < upto; ++r)
        applyRowHeight(r);
    frozenHidden_ = fixed;
    placeFrozen();
}

int FlexGrid::fixedColsWidthPx() const
{
    int px = 0;
    // The widths may lag behind the model while it grows.
    const int n = std::min({fixedCols(), cols(), static_cast<int>(colTwips_.size())});
    for (int c = 0; c < n; ++c) {
        const int t = colTwips_[static_cast<size_t>(c)];
        if (t != 0)
            px += t < 0 ? twipsToPx(defaultColTwips_) : std::max(1, twipsToPx(t));
    }
    return px;
}

// Sizes the margins left of and above the body's viewport and lays the fixed views in them.
void FlexGrid::placeFrozen()
{
    if (!frozen_ || !frozenCols_ || !corner_) // while the base class is being set up
        return;
    const int h = frozenHidden_ > 0 ? fixedRowsHeightPx() : 0;
    const int w = fixedColsWidthPx();
    const QMargins margins(w, h, 0, 0);
    // Setting margins lays the viewport out again, which can lead back here through resizeEvent.
    // Setting them only when they differ ends that round.
    if (viewportMargins() != margins)
        setViewportMargins(margins);
    // Read after the margins are set, because they move the viewport; the overlays are placed
    // against its new edges.
    const QRect vp = viewport()->geometry();
    if (h > 0) {
        frozen_->setGeometry(vp.left(), vp.top() - h, vp.width(), h);
        // The new geometry can change the overlay's scroll range, so its position is taken from
        // the body again.
        frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    }
    frozen_->setVisible(h > 0);
    if (w > 0) {
        frozenCols_->setGeometry(vp.left() - w, vp.top(), w, vp.height());
        QScrollBar* own = frozenCols_->verticalScrollBar();
        own->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
        own->setValue(verticalScrollBar()->value());
    }
    frozenCols_->setVisible(w > 0);
    if (w > 0 && h > 0)
        corner_->setGeometry(vp.left() - w, vp.top() - h, w, h);
    corner_->setVisible(w > 0 && h > 0);
}

// QTableView calls this when its sections or scroll ranges change. The base goes first, so that
// the overlays copy the ranges it has just worked out.
void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    placeFrozen();
}

// Everything the views forget when the model is reset: sizes, hidden states, merged blocks.
void FlexGrid::applyLayout()
{
    QHeaderView* headers[] = {verticalHeader(), frozen_->verticalHeader(), frozenCols_->verticalHeader(),
                              corner_->verticalHeader()};
    bool wasEnabled[4];
    for (int i = 0; i < 4; ++i) {
        wasEnabled[i] = headers[i]->updatesEnabled();
        headers[i]->setUpdatesEnabled(false);
    }
    for (int c = 0; c < cols(); ++c)
        applyColWidth(c);
    {
        // The views were reset with the model and lay themselves out again once, so a list of
        // thousands of rows of their own height does not have each row's resize handled apart.
        const QSignalBlocker quiet[] = {QSignalBlocker(headers[0]), QSignalBlocker(headers[1]),
                                        QSignalBlocker(headers[2]), QSignalBlocker(headers[3])};
        for (int r = 0; r < rows(); ++r)
            if (model_->rows[static_cast<size_t>(r)].height >= 0)
                applyRowHeight(r);
    }
    // After the reset no row is hidden in the body yet. Counting from 0 makes updateFrozen treat
    // the fixed rows as new and hide them there.
    frozenHidden_ = 0;
    for (int i = 0; i < 4; ++i)
        headers[i]->setUpdatesEnabled(wasEnabled[i]);
    updateFrozen();
    // The views lost their spans with the reset, so the blocks are worked out at once even if no
    // text has changed.
    spansDirty_ = true;
    ensureSpans();
}

// ---------------------------------------------------------------- alignments and colours

int FlexGrid::colAlignment(int c) const
{
    return model_->colAlign.at(static_cast<size_t>(c));
}

// A column out of range throws through at(). The value governs body cells without an alignment of
// their own; fixed cells follow setFixedAlignment.
void FlexGrid::setColAlignment(int c, int a)
{
    model_->colAlign.at(static_cast<size_t>(c)) = a;
    if (!model_->quiet && rows() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, c), model_->index(rows() - 1, c));
}

int FlexGrid::fixedAlignment(int c) const
{
    const int a = model_->fixedAlign.at(static_cast<size_t>(c));
    return a < 0 ? flexAlignLeftCenter : a;
}

void FlexGrid::setFixedAlignment(int c, int a)
{
    model_->fixedAlign.at(static_cast<size_t>(c)) = a;
    if (!model_->quiet && rows() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, c), model_->index(rows() - 1, c));
}

// Falls back in steps: the cell's own alignment, then the column's value for fixed or for body
// cells, where an unset fixed alignment reads as left and centred.
int FlexGrid::cellAlignment(int r, int c) const
{
    const auto* x = model_->cellAt(r, c);
    if (x && (x->flags & 8))
        return x->align;
    return (r < fixedRows() || c < fixedCols()) ? fixedAlignment(c) : colAlignment(c);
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
    const auto* x = model_->cellAt(r, c);
    if (x && (x->flags & 1))
        return QColor::fromRgb(x->back);
    // For a cell that shows a source model, data() is asked, so the answer is the colour painted:
    // the model's own, else the grid's default.
    if (model_->sourceIndex(r, c).isValid())
        return model_->data(model_->index(r, c), Qt::BackgroundRole).value<QColor>();
    return (r < fixedRows() || c < fixedCols()) ? model_->backFixed : model_->back;
}

// An invalid colour takes the cell's own colour away, and the shown model's or the default
// background returns. Only the flag is cleared; the old value stays in the cell unused.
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

void FlexGrid::setRowBackColor(int r, int first, int last, const QColor& color)
{
    // A negative first is cut to 0, whereas a last column or row out of range throws. An empty
    // stretch returns before that check.
    first = std::max(first, 0);
    if (first > last)
        return;
    cell(r, last); // the range is checked, the row's cells made
    auto& cells = model_->rows[static_cast<size_t>(r)].cells;
    const bool set = color.isValid();
    const QRgb back = set ? color.rgb() : 0;
    for (int c = first; c <= last; ++c) {
        auto& x = cells[static_cast<size_t>(c)];
        if (set) {
            x.flags |= 1;
            x.back = back;
        } else {
            x.flags &= ~1;
        }
    }
    if (!model_->quiet)
        Q_EMIT model_->dataChanged(model_->index(r, first), model_->index(r, last));
}

// The cell's own colour, then the shown model's, then black when neither gives one.
QColor FlexGrid::cellForeColor(int r, int c) const
{
    const auto* x = model_->cellAt(r, c);
    if (x && (x->flags & 2))
        return QColor::fromRgb(x->fore);
    if (model_->sourceIndex(r, c).isValid())
        if (const QColor own = model_->data(model_->index(r, c), Qt::ForegroundRole).value<QColor>();
            own.isValid())
            return own;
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
    const auto* x = model_->cellAt(r, c);
    if (x && (x->flags & 4))
        return true;
    const QModelIndex shown = model_->sourceIndex(r, c);
    return shown.isValid() && shown.data(Qt::FontRole).value<QFont>().bold();
}

void FlexGrid::setCellFontBold(int r, int c, bool bold)
{
    // Turning bold off removes the cell's own flag only: a cell whose shown model gives a bold
    // font still reads as bold.
    auto& x = cell(r, c);
    if (bold)
        x.flags |= 4;
    else
        x.flags &= ~4;
    model_->touch(r, c);
}

// Works on the rectangle between the current cell and the far corner, in whatever order they lie.
// In selection by row, too, only the columns from col_ to colSel_ are coloured, not the whole
// highlighted row.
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
    // The default colour is read at painting time, so a repaint of the four viewports is enough
    // and no cell has to be announced as changed.
    for (QTableView* v : {static_cast<QTableView*>(this), frozen_, frozenCols_, corner_})
        v->viewport()->update();
}

QColor FlexGrid::backColorFixed() const
{
    return model_->backFixed;
}

// ---------------------------------------------------------------- merging

void FlexGrid::setMergeCells(FlexMerge m)
{
    merge_ = m;
    markSpansDirty();
}

bool FlexGrid::mergeRow(int r) const
{
    return r >= 0 && r < static_cast<int>(mergeRows_.size()) && mergeRows_[static_cast<size_t>(r)];
}

// The setting belongs to the row number, not to its contents: it may be made before the row exists
// and does not move when rows are inserted or removed. Rows never mentioned are not merged.
void FlexGrid::setMergeRow(int r, bool on)
{
    if (r < 0)
        throw std::out_of_range("381 下标越界");
    if (r >= static_cast<int>(mergeRows_.size()))
        mergeRows_.resize(static_cast<size_t>(r + 1), false);
    mergeRows_[static_cast<size_t>(r)] = on;
    markSpansDirty();
}

bool FlexGrid::mergeCol(int c) const
{
    return c >= 0 && c < static_cast<int>(mergeCols_.size()) && mergeCols_[static_cast<size_t>(c)];
}

void FlexGrid::setMergeCol(int c, bool on)
{
    if (c < 0)
        throw std::out_of_range("381 下标越界");
    if (c >= static_cast<int>(mergeCols_.size()))
        mergeCols_.resize(static_cast<size_t>(c + 1), false);
    mergeCols_[static_cast<size_t>(c)] = on;
    markSpansDirty();
}

// The block that holds the cell, with columns as x and width and rows as y and height: a block
// over columns 1 to 3 of row 0 is QRect(1, 0, 3, 1). A cell outside all blocks is its own 1 by 1
// range. While redraw is off the last known blocks are given.
QRect FlexGrid::mergedRange(int r, int c) const
{
    ensureSpans();
    const auto it = spanAt_.constFind(cellKey(r, c));
    if (it != spanAt_.constEnd())
        return spans_[static_cast<size_t>(*it)];
    return QRect(c, r, 1, 1);
}

// Merged blocks are worked out again after the texts or the merge settings change: at once
// when someone asks, else once control returns to the event loop.
void FlexGrid::markSpansDirty()
{
    // With merging off there is nothing to work out, unless blocks from an earlier setting still
    // have to be removed.
    if (merge_ == FlexMerge::Never && spans_.empty())
        return;
    spansDirty_ = true;
    // One queued call serves all changes made before the event loop runs, so filling a grid cell
    // by cell does not compare all texts each time. While quiet nothing is queued, as applyLayout
    // does the work.
    if (!spansQueued_ && !model_->quiet) {
        spansQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                spansQueued_ = false;
                ensureSpans();
            },
            Qt::QueuedConnection);
    }
}

void FlexGrid::ensureSpans() const
{
    if (!spansDirty_ || model_->quiet)
        return;
    const_cast<FlexGrid*>(this)->recomputeSpans();
}

// Finds the blocks from scratch: the old spans are taken off the views, then rows are joined, then
// columns. spans_ holds the blocks, and spanAt_ leads from each covered cell to its block for
// mergedRange.
void FlexGrid::recomputeSpans()
{
    spansDirty_ = false;
    const bool hadSpans = !spans_.empty();
    spans_.clear();
    spanAt_.clear();
    if (hadSpans)
        for (QTableView* v : {static_cast<QTableView*>(this), frozen_, frozenCols_, corner_})
            v->clearSpans();
    if (merge_ == FlexMerge::Never)
        return;
    const int nr = rows(), nc = cols();
    const int fr = fixedRows(), fc = fixedCols();
    auto fixedCell = [&](int r, int c) { return r < fr || c < fc; };
    // With FixedOnly, body cells keep out of merging; in the other modes that get this far any
    // cell may take part.
    auto allowed = [&](int r, int c) { return merge_ != FlexMerge::FixedOnly || fixedCell(r, c); };
    auto text = [&](int r, int c) { return model_->text(r, c); };
    auto add = [&](int r, int c, int rs, int cs) {
        const int index = static_cast<int>(spans_.size());
        spans_.emplace_back(c, r, cs, rs);
        for (int i = r; i < r + rs; ++i)
            for (int k = c; k < c + cs; ++k)
                spanAt_.insert(cellKey(i, k), index);
        // The span is set on the view that shows the block's top-left cell.
        QTableView* v = r < fr ? (c < fc ? corner_ : frozen_) : (c < fc ? frozenCols_ : this);
        v->setSpan(r, c, rs, cs);
    };
    const bool restrictRows = merge_ == FlexMerge::RestrictRows || merge_ == FlexMerge::RestrictAll;
    const bool restrictCols = merge_ == FlexMerge::RestrictColumns || merge_ == FlexMerge::RestrictAll;
    // Rows first: equal neighbours to the right. Restricted: only where the rows above agree.
    std::vector<std::vector<bool>> taken(static_cast<size_t>(nr),
                                         std::vector<bool>(static_cast<size_t>(nc), false));
    for (int r = 0; r < nr; ++r) {
        if (!mergeRow(r))
            continue;
        // With restricted rows, columns a and b may join only if their texts agree in each row
        // above. With "A", "A", "B" in row 0 and "x" three times in row 1, row 1 joins columns 0
        // and 1, and column 2 stays apart. Row 0 has no rows above it and is not restricted.
        auto sameAbove = [&](int a, int b) {
            if (!restrictRows)
                return true;
            for (int k = 0; k < r; ++k)
                if (text(k, a) != text(k, b))
                    return false;
            return true;
        };
        int c = 0;
        while (c < nc) {
            int e = c;
            const QString& t = text(r, c);
            // Empty cells never join, and a fixed cell never joins a body cell. Comparing
            // neighbours e and e + 1 is enough for sameAbove, since agreement carries along the
            // run.
            while (e + 1 < nc && !t.isEmpty() && allowed(r, c) && allowed(r, e + 1) &&
                   fixedCell(r, e + 1) == fixedCell(r, c) && text(r, e + 1) == t && sameAbove(e, e + 1))
                ++e;
            if (e > c) {
                add(r, c, 1, e - c + 1);
                // Marked so that the column pass keeps off these cells: a cell belongs to one
                // block at most.
                for (int k = c; k <= e; ++k)
                    taken[static_cast<size_t>(r)][static_cast<size_t>(k)] = true;
            }
            c = e + 1;
        }
    }
    // Then columns: equal neighbours below, where no row block was placed. Restricted: only
    // where the columns to the left agree.
    for (int c = 0; c < nc; ++c) {
        if (!mergeCol(c))
            continue;
        // The same restriction turned by a quarter: rows a and b join only if their texts agree in
        // each column to the left, so a block does not run on across a change of group there.
        auto sameLeft = [&](int a, int b) {
            if (!restrictCols)
                return true;
            for (int k = 0; k < c; ++k)
                if (text(a, k) != text(b, k))
                    return false;
            return true;
        };
        int r = 0;
        while (r < nr) {
            if (taken[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
                ++r;
                continue;
            }
            int e = r;
            const QString& t = text(r, c);
            while (e + 1 < nr && !t.isEmpty() && !taken[static_cast<size_t>(e + 1)][static_cast<size_t>(c)] &&
                   allowed(r, c) && allowed(e + 1, c) && fixedCell(e + 1, c) == fixedCell(r, c) &&
                   text(e + 1, c) == t && sameLeft(e, e + 1))
                ++e;
            if (e > r)
                add(r, c, e - r + 1, 1);
            r = e + 1;
        }
    }
}

// ---------------------------------------------------------------- a shown model

void FlexGrid::requireOwnRows(const char* what) const
{
    if (model_->source)
        throw std::logic_error(std::string("FlexGrid::") + what + ": the rows follow the shown model");
}

// Shows the given model below the fixed rows, or none when null. columns names the source column
// for each grid column; an empty list means all of them, in order, and a negative entry leaves a
// grid column without source data. The old model's connections are cut first, so that it can no
// longer trigger reloads.
void FlexGrid::setSourceModel(QAbstractItemModel* model, std::vector<int> columns)
{
    for (const auto& link : sourceLinks_)
        disconnect(link);
    sourceLinks_.clear();
    model_->source = model;
    model_->allSourceCols = columns.empty();
    model_->sourceCols = std::move(columns);
    if (model) {
        auto reload = [this] { reloadSource(); };
        sourceLinks_ = {
            connect(model, &QAbstractItemModel::dataChanged, this, &FlexGrid::sourceChanged),
            connect(model, &QAbstractItemModel::modelReset, this, reload),
            connect(model, &QAbstractItemModel::layoutChanged, this, reload),
            connect(model, &QAbstractItemModel::rowsInserted, this, reload),
            connect(model, &QAbstractItemModel::rowsRemoved, this, reload),
            connect(model, &QAbstractItemModel::rowsMoved, this, reload),
            connect(model, &QAbstractItemModel::columnsInserted, this, reload),
            connect(model, &QAbstractItemModel::columnsRemoved, this, reload),
            connect(model, &QObject::destroyed, this, [this] { setSourceModel(nullptr); }),
        };
    }
    reloadSource();
}

// Lays the grid out for the shown model's rows and columns again: the body rows are made anew
// (anything set on them is dropped), the fixed rows and the column widths stay.
void FlexGrid::reloadSource()
{
    QAbstractItemModel* source = model_->source;
    const bool allColumns = source && model_->allSourceCols;
    const int fixed = model_->fixedRows;
    // With one fixed row and a source of three rows the grid gets four, and source row 0 is shown
    // in grid row 1.
    const int n = source ? source->rowCount() : 0;
    const int c = !source      ? cols()
                  : allColumns ? source->columnCount()
                               : static_cast<int>(model_->sourceCols.size());
    const bool wasQuiet = model_->quiet;
    if (!wasQuiet)
        model_->beginResetModel();
    // Inside a model reset no row or column changes may be announced, so resize runs quietly. If
    // redraw was off already, the reset is left out too, and setRedraw(true) brings the views up
    // to date.
    model_->quiet = true;
    model_->sourceTop = fixed;
    model_->rows.resize(static_cast<size_t>(std::min(fixed, rows())));
    model_->resize(fixed + n, c);
    colTwips_.resize(static_cast<size_t>(c), -1);
    if (allColumns) {
        model_->sourceCols.resize(static_cast<size_t>(c));
        for (int i = 0; i < c; ++i)
            model_->sourceCols[static_cast<size_t>(i)] = i;
    }
    model_->quiet = wasQuiet;
    clampCurrent();
    if (!wasQuiet) {
        model_->endResetModel();
        // Needed in this order: the reset cleared the views' sizes and the selection, and the
        // selection is set once rows and columns are in place again.
        applyLayout();
        syncCurrent();
    }
    markSpansDirty();
}

void FlexGrid::sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (merge_ != FlexMerge::Never)
        markSpansDirty();
    if (model_->quiet || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // Finds the smallest run of grid columns that covers the changed source columns. With
    // sourceCols {4, 0, 2} and a change in columns 2 to 4, grid columns 0 and 2 match, so 0 to 2
    // is announced, column 1 included.
    int first = -1, last = -1;
    for (int c = 0; c < cols(); ++c) {
        const int shown = sourceColumn(c);
        if (shown >= topLeft.column() && shown <= bottomRight.column()) {
            if (first < 0)
                first = c;
            last = c;
        }
    }
    const int top = gridRow(topLeft.row()), bottom = gridRow(bottomRight.row());
    if (first >= 0 && top >= 0 && bottom >= 0)
        Q_EMIT model_->dataChanged(model_->index(top, first), model_->index(bottom, last));
}

// sourceRow and gridRow undo each other by taking off or adding sourceTop. Both give -1 without a
// source or outside the shown rows, fixed rows included.
int FlexGrid::sourceRow(int gridRow) const
{
    if (!model_->source || gridRow < model_->sourceTop || gridRow >= rows())
        return -1;
    return gridRow - model_->sourceTop;
}

int FlexGrid::gridRow(int sourceRow) const
{
    if (!model_->source || sourceRow < 0 || model_->sourceTop + sourceRow >= rows())
        return -1;
    return model_->sourceTop + sourceRow;
}

int FlexGrid::sourceColumn(int gridCol) const
{
    if (!model_->source || gridCol < 0 || gridCol >= static_cast<int>(model_->sourceCols.size()))
        return -1;
    return model_->sourceCols[static_cast<size_t>(gridCol)];
}

// ---------------------------------------------------------------- rows as items

qint64 FlexGrid::rowData(int r) const
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    return model_->rows[static_cast<size_t>(r)].data;
}

// A number kept with the row for the caller. It is not shown, so the views are not told; it moves
// with the row when others are inserted or removed.
void FlexGrid::setRowData(int r, qint64 v)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    model_->rows[static_cast<size_t>(r)].data = v;
}

// Inserts one row from texts parted by tabs. An index below 0 or above the row count appends. In a
// grid of three columns "a\tb" leaves the third cell empty, and a fourth text would be dropped.
void FlexGrid::addItem(const QString& tabSeparated, int index)
{
    requireOwnRows("addItem");
    const int at = (index < 0 || index > rows()) ? rows() : index;
    FlexGridModel::Row row;
    row.cells.resize(static_cast<size_t>(cols()));
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols(); ++c)
        row.cells[static_cast<size_t>(c)].text = parts.at(c);
    if (!model_->quiet)
        model_->beginInsertRows({}, at, at);
    model_->rows.insert(model_->rows.begin() + at, std::move(row));
    if (!model_->quiet) {
        model_->endInsertRows();
        // An insertion among or right below the fixed rows shifts which rows are fixed, so their
        // hiding is redone.
        if (at <= frozenHidden_)
            updateFrozen();
    }
    markSpansDirty();
}

void FlexGrid::removeItem(int r)
{
    requireOwnRows("removeItem");
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    if (!model_->quiet)
        model_->beginRemoveRows({}, r, r);
    model_->rows.erase(model_->rows.begin() + r);
    if (!model_->quiet) {
        model_->endRemoveRows();
        if (r <= frozenHidden_)
            updateFrozen();
    }
    // When the last row goes, the current cell may lie past the end.
    clampCurrent();
    markSpansDirty();
}

// Empties texts and cell formats, fixed rows included. Row and column counts, sizes, row data,
// column alignments and merge settings stay; cells of a shown model show its values again.
void FlexGrid::clearAll()
{
    for (auto& r : model_->rows)
        for (auto& c : r.cells)
            c = FlexGridModel::Cell{};
    if (!model_->quiet && rows() > 0 && cols() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows() - 1, cols() - 1));
    markSpansDirty();
}

// ---------------------------------------------------------------- scrolling

int FlexGrid::topRow() const
{
    // While redraw is off the views cannot be asked, so the row noted for later is the answer.
    if (model_->quiet && savedTop_ >= 0)
        return savedTop_;
    const int r = rowAt(0);
    if (r >= 0)
        return r;
    // No row lies at the top of the viewport: the first row below the fixed ones is given, the
    // last row if all are fixed, and 0 in an empty grid.
    return std::max(0, std::min(fixedRows(), rows() - 1));
}

void FlexGrid::setTopRow(int r)
{
    if (r < 0 || r >= rows())
        throw std::out_of_range("381 下标越界");
    if (model_->quiet) {
        savedTop_ = r;
        return;
    }
    // The vertical scroll bar counts the rows shown: hidden rows before r do not count.
    int ordinal = 0;
    // Fixed rows are hidden in the body and so do not count. With one fixed row and no other
    // hidden, r 5 gives position 4.
    for (int i = 0; i < r; ++i)
        if (!isRowHidden(i))
            ++ordinal;
    // Waiting layout work is done first, since the scroll bar would clip the value to a range from
    // before the last change.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(ordinal);
}

// True only for a row that is in view in full; one cut off at the bottom does not count. Fixed
// rows are always in view unless hidden.
bool FlexGrid::rowIsVisible(int r) const
{
    if (r < 0 || r >= rows())
        return false;
    if (r < frozenHidden_)
        return !frozen_->isRowHidden(r);
    if (isRowHidden(r))
        return false;
    const int y = rowViewportPosition(r);
    // The base class's rowHeight is named because this class's own gives twips, and the viewport
    // is measured in pixels.
    return y >= 0 && y + QTableView::rowHeight(r) <= viewport()->height();
}

bool FlexGrid::colIsVisible(int c) const
{
    if (c >= 0 && c < fixedCols() && c < cols())
        return !frozenCols_->isColumnHidden(c);
    if (c < 0 || c >= cols() || isColumnHidden(c))
        return false;
    const int x = columnViewportPosition(c);
    return x >= 0 && x + columnWidth(c) <= viewport()->width();
}

// Turns updating off and on. Calls are not counted: a second false changes nothing and the first
// true resumes, so nested users should restore the value they found.
void FlexGrid::setRedraw(bool on)
{
    if (on == redraw_)
        return;
    redraw_ = on;
    if (!on) {
        // Taken before the model goes quiet, while the views' layout still answers correctly.
        savedTop_ = topRow();
        model_->beginBulk();
        model_->quiet = true;
        setUpdatesEnabled(false);
    } else {
        const int top = savedTop_;
        // Quiet has to end first, because applyLayout, syncCurrent and setTopRow would otherwise
        // skip their work on the views.
        model_->quiet = false;
        model_->endBulk();
        applyLayout();
        savedTop_ = -1;
        syncCurrent();
        // The scroll position comes last, as setting the current cell can scroll the view. The
        // check covers rows removed in the meantime.
        if (top >= 0 && top < rows())
            setTopRow(top);
        setUpdatesEnabled(true);
    }
}

void FlexGrid::setSelectionModeFlex(FlexSelection m)
{
    selMode_ = m;
    setSelectionBehavior(m == FlexSelection::ByRow      ? QAbstractItemView::SelectRows
                         : m == FlexSelection::ByColumn ? QAbstractItemView::SelectColumns
                                                        : QAbstractItemView::SelectItems);
}

// Works out the new top row from numbers alone. One notch is 120: top 4 with delta -240 gives n -2
// and row 6, and delta 120 gives row 3. If the first row not fully in view is the last one, a
// downward turn goes one row further, so 7 instead of 6. If all rows are in view it is always one
// row down. The caller limits the result.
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
    // The event is accepted even when the grid cannot scroll further, so a window around it does
    // not start scrolling instead.
    e->accept();
    wheelScroll(d.y());
}

void FlexGrid::wheelScroll(int delta)
{
    const int top = topRow();
    // The first row from the top down that is not fully in view; -1 means everything to the end
    // can be seen.
    int hidden = -1;
    for (int i = top; i < rows(); ++i) {
        if (!rowIsVisible(i)) {
            hidden = i;
            break;
        }
    }
    int t = wheelTopRow(top, rows(), delta, hidden);
    // Turning down past the last row scrolls as far as the grid goes (the last row shown).
    if (delta < 0 && t >= rows())
        t = rows() - 1;
    // A row the grid cannot show at the top (out of range, or a fixed row) is refused.
    if (t >= std::min(fixedRows(), rows() - 1) && t >= 0 && t < rows() && t != top)
        setTopRow(t);
}

} // namespace q
