#pragma once
// A grid with the behaviour the windows rely on: rows and columns counted with the
// fixed (heading) rows and columns, TextMatrix, widths in twips (0 hides a column),
// column and fixed alignments, cell colours, merged cells, row data, a current cell
// with an extended selection, and Redraw for fast bulk filling.
//
// Widths, heights and hidden states belong to the grid, not to the view: they survive
// changes of Rows and Cols and Redraw off/on. The fixed (heading) rows and columns stay in
// place while the body scrolls: the fixed rows are shown by a view over the top of the grid,
// the fixed columns by one down its left side (scrolling up and down with the body), and
// the cells that are both by a corner view; TopRow is the first body row shown beneath the
// fixed rows, and sideways the body starts with the first column after the fixed ones (the
// body view itself hides the fixed rows and columns). The views share the grid's model; the
// fixed columns also show the grid's selection, and mouse presses on them are handled by the
// grid itself, so they select and signal exactly as on the body. Presses on the fixed rows
// and the corner signal cellClicked/cellDoubleClicked without moving the current cell.
//
// A grid can show a model (setSourceModel): the rows after the fixed ones are then the model's
// rows, read from it as they are shown, while the fixed rows, sizes, merging and the current
// cell stay the grid's own. The window keeps its rows in the model and decides from it; the
// cells are only what the user sees (textMatrix still reads them, for tests and headings).

#include "ui/Kit.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QTableView>
#include <span>
#include <vector>

namespace q {

enum FlexAlign {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

enum class FlexMerge {
    Never = 0,
    Free = 1,
    RestrictRows = 2,
    RestrictColumns = 3,
    RestrictAll = 4,
    FixedOnly = 5
};
enum class FlexSelection { Free = 0, ByRow = 1, ByColumn = 2 };

class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Cell
    {
        QString text;
        QRgb back = 0;
        QRgb fore = 0;
        quint8 flags = 0; // 1 back set, 2 fore set, 4 bold, 8 alignment set, 16 text set
        quint8 align = 0;
    };
    struct Row
    {
        std::vector<Cell> cells; // may be shorter than cols: the missing cells are empty
        qint64 data = 0;
        int height = -1; // twips; -1 the default height, 0 hidden
    };

    explicit FlexGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::vector<Row> rows;
    int cols = 0;
    int fixedRows = 1;
    int fixedCols = 1;
    std::vector<int> colAlign;   // per column, flexAlignGeneral by default
    std::vector<int> fixedAlign; // per column, -1 = the default, flexAlignLeftCenter
    QColor backFixed{0xF0, 0xF0, 0xF0};
    QColor back{Qt::white};
    bool quiet = false; // Redraw off: no change signals

    // The shown model: grid row sourceTop + i is its row i; grid column c shows its column
    // sourceCols[c] (none when -1).
    QAbstractItemModel* source = nullptr;
    std::vector<int> sourceCols;
    bool allSourceCols = false; // sourceCols follows the model's columns, in order
    int sourceTop = 0;
    QModelIndex sourceIndex(int r, int c) const;
    const Cell* cellAt(int r, int c) const; // nullptr for an empty cell or out of range
    // What the cell shows: its own text when one was set, else the shown model's.
    QString text(int r, int c) const;

    void resize(int r, int c);
    void touch(int r, int c);
    void beginBulk() { beginResetModel(); }
    void endBulk() { endResetModel(); }
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;
};

class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const;
    void setFixedRows(int n);
    int fixedCols() const;
    void setFixedCols(int n);

    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    // Fills a whole row from its texts (starting at column 0).
    void setRowTexts(int r, const QStringList& texts) { setRowTexts(r, 0, texts); }
    // Sets row r's texts from column `first` on; the cells keep their colours and the other
    // cells their texts.
    void setRowTexts(int r, int first, const QStringList& texts);
    // Makes row r as a row just added (its cells empty, without colours, fonts or alignment, its
    // data 0, its height the default) and gives it the texts from column `first` on, taken
    // over: for rows filled by the thousand, which keep the room the row's cells had.
    void takeRowTexts(int r, int first, std::span<QString> texts);
    QStringList rowTexts(int r) const;

    // The current cell and the selection that extends from it to (rowSel, colSel).
    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int r);
    void setCol(int c);
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRowSel(int r);
    void setColSel(int c);
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }

    // Widths and heights in twips. A width or height of 0 hides the column or row; a negative
    // value gives back the default size.
    int colWidth(int c) const;
    // Pixels a cell keeps clear on each side of its text.
    static constexpr int kTextMarginPx = 2;
    void setColWidth(int c, int twips);
    // Widens column c, never narrowing it, so that the text of cell (r, c) shows whole with
    // marginTwips to spare.
    void widenToText(int r, int c, int marginTwips);
    // The same for the widest text of column c over all its rows.
    void widenToColumnTexts(int c, int marginTwips);
    int rowHeight(int r) const;
    void setRowHeight(int r, int twips);
    void setDefaultRowHeight(int twips);
    int defaultRowHeight() const { return defaultRowTwips_; }

    // Alignment of a column's cells (flexAlignGeneral by default: numbers right, texts left).
    int colAlignment(int c) const;
    void setColAlignment(int c, int align);
    // Alignment of the column's fixed cells (flexAlignLeftCenter until set).
    int fixedAlignment(int c) const;
    void setFixedAlignment(int c, int align);
    int cellAlignment(int r, int c) const; // the alignment in force for that cell
    void setCellAlignment(int r, int c, int align);

    QColor cellBackColor(int r, int c) const;
    void setCellBackColor(int r, int c, const QColor& color);
    // setCellBackColor for the row's cells from column `first` to `last`.
    void setRowBackColor(int r, int first, int last, const QColor& color);
    QColor cellForeColor(int r, int c) const;
    void setCellForeColor(int r, int c, const QColor& color);
    bool cellFontBold(int r, int c) const;
    void setCellFontBold(int r, int c, bool bold);
    // Applies a back colour to the selection rectangle (Row/Col to RowSel/ColSel).
    void setSelectionBackColor(const QColor& color);
    void setBackColorFixed(const QColor& c);
    QColor backColorFixed() const;

    // Merging of adjacent cells with equal, non-empty text: along a row whose mergeRow is on,
    // down a column whose mergeCol is on. Fixed and non-fixed cells never merge together.
    FlexMerge mergeCells() const { return merge_; }
    void setMergeCells(FlexMerge m);
    bool mergeRow(int r) const;
    void setMergeRow(int r, bool on);
    bool mergeCol(int c) const;
    void setMergeCol(int c, bool on);
    // The merged block that holds a cell, as (first row, first col, row span, col span).
    QRect mergedRange(int r, int c) const;

    qint64 rowData(int r) const;
    void setRowData(int r, qint64 v);

    // Shows model below the fixed rows: one grid row per model row, and grid column c shows the
    // model's column columns[c] (-1: none; all columns in order when columns is empty), so two
    // grids can show parts of one model. Cells show the model's Display, Background,
    // Foreground, Font and TextAlignment roles (the grid's defaults where it gives none) and
    // follow its changes. A text or format set on a body cell lies over the model's value (it
    // changes what is shown, never the model) until the model's rows change: then the body rows
    // are made anew, without their texts, formats, heights or row data. The fixed rows, column
    // widths and merge settings stay the grid's own. While a model is shown, rows and columns
    // follow it: setRows, setCols, addItem and removeItem throw std::logic_error. nullptr ends
    // the showing and leaves the fixed rows. The grid does not own the model.
    void setSourceModel(QAbstractItemModel* model, std::vector<int> columns = {});
    QAbstractItemModel* sourceModel() const { return model_->source; }
    // The model row a grid row shows, or -1 (a fixed row, out of range, no model).
    int sourceRow(int gridRow) const;
    // The grid row that shows a model row, or -1.
    int gridRow(int sourceRow) const;
    // The model column a grid column shows, or -1.
    int sourceColumn(int gridCol) const;
    // The model row of the current cell, or -1.
    int currentSourceRow() const { return sourceRow(row_); }

    // Adds a row from tab-separated texts, at the end or before index.
    void addItem(const QString& tabSeparated, int index = -1);
    void removeItem(int r);
    // Clears every text and format, keeping the size.
    void clearAll();

    // The first body row shown beneath the fixed rows. Setting it scrolls as far as the
    // grid can; a row out of range throws std::out_of_range.
    int topRow() const;
    void setTopRow(int r);
    bool rowIsVisible(int r) const;
    bool colIsVisible(int c) const;

    // Redraw off suspends painting and change signals while a grid is filled.
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);

    FlexSelection selectionModeFlex() const { return selMode_; }
    void setSelectionModeFlex(FlexSelection m);

    // The mouse-wheel rule of the system's grids (whole notches, see wheelTopRow).
    void wheelEvent(QWheelEvent* e) override;
    // New TopRow after a wheel turn of delta; firstHiddenRow is the first row from TopRow on
    // that is not fully visible, or -1.
    static int wheelTopRow(int topRow, int rows, int delta, int firstHiddenRow);
    // Applies one wheel turn of delta (120 a notch, negative toward the user) by that rule; a
    // TopRow the grid cannot take is ignored.
    void wheelScroll(int delta);

    FlexGridModel* flexModel() const { return model_; }
    // The view that shows the fixed rows over the top of the grid (hidden without fixed rows).
    QTableView* fixedRowsView() const { return frozen_; }
    // The view that shows the fixed columns down the left of the grid, and the one for the
    // cells that are in both a fixed row and a fixed column (hidden without fixed columns).
    QTableView* fixedColsView() const { return frozenCols_; }
    QTableView* fixedCornerView() const { return corner_; }

    // Where a cell is shown, for laying things over it: the part of the cell (of its merged
    // block, when merged) in view, in the coordinates of the body's viewport(). Fixed cells lie
    // over the fixed views, left of or above the viewport, so their coordinates are negative
    // there (map them with viewport()->mapTo()). Empty when no part of the cell is in view:
    // out of range, hidden, or scrolled away (also under the fixed rows or columns).
    QRect cellRect(int r, int c) const;

    // The body's geometry covers the fixed columns too: a fixed-column cell of a body row lies
    // left of the viewport (negative x), where the fixed columns' view shows it.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& p) const override;
    // A fixed-column cell scrolls its row into view; a fixed row is always in view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* e) override;

Q_SIGNALS:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void rowColChanged();

private:
    void reloadSource();
    void sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void requireOwnRows(const char* what) const;
    void syncCurrent();
    void recomputeSpans();
    void markSpansDirty();
    void ensureSpans() const;
    void applyLayout();
    void applyColWidth(int c);
    void applyRowHeight(int r);
    void updateFrozen();
    void placeFrozen();
    int fixedRowsHeightPx() const;
    int fixedColsWidthPx() const;
    QPoint offsetOf(const QTableView* v) const; // v's viewport origin in the body's viewport
    QTableView* viewOf(int r, int c) const;     // the view that shows the cell
    void clampCurrent();
    bool inRange(int r, int c) const;
    FlexGridModel::Cell& cell(int r, int c);

    FlexGridModel* model_;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    bool redraw_ = true;
    bool syncing_ = false;
    FlexMerge merge_ = FlexMerge::Never;
    std::vector<bool> mergeRows_, mergeCols_;
    FlexSelection selMode_ = FlexSelection::Free;
    int defaultRowTwips_ = 240;
    int defaultColTwips_ = 975;
    std::vector<int> colTwips_;        // per column; -1 the default width, 0 hidden
    QTableView* frozen_ = nullptr;     // fixed rows
    QTableView* frozenCols_ = nullptr; // fixed columns
    QTableView* corner_ = nullptr;     // fixed rows x fixed columns
    int frozenHidden_ = 0;             // leading rows hidden in the body view because the overlay shows them
    int savedTop_ = -1;                // TopRow to restore when Redraw comes back on
    bool spansDirty_ = false;
    bool spansQueued_ = false;
    std::vector<QRect> spans_;   // merged blocks as (col, row, col span, row span)
    QHash<quint64, int> spanAt_; // cell (row << 32 | col) -> index into spans_
    std::vector<QMetaObject::Connection> sourceLinks_;
};

} // namespace q
