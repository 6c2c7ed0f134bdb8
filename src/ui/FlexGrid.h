#pragma once
// A grid with the behaviour the windows rely on: rows and columns counted with the
// fixed (heading) rows and columns, TextMatrix, widths in twips (0 hides a column),
// column and fixed alignments, cell colours, merged cells, row data, a current cell
// with an extended selection, and Redraw for fast bulk filling.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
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

enum class FlexMerge { Never = 0, Free = 1, RestrictRows = 2, RestrictColumns = 3, RestrictAll = 4, FixedOnly = 5 };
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
        quint8 flags = 0; // 1 back set, 2 fore set, 4 bold, 8 alignment set
        quint8 align = 0;
    };
    struct Row
    {
        std::vector<Cell> cells;
        qint64 data = 0;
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
    std::vector<int> fixedAlign; // per column, -1 = as colAlign
    QColor backFixed{0xF0, 0xF0, 0xF0};
    QColor back{Qt::white};
    bool quiet = false; // Redraw off: no change signals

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
    void setRowTexts(int r, const QStringList& texts);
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

    // Widths and heights in twips. A width of 0 hides the column.
    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    int rowHeight(int r) const;
    void setRowHeight(int r, int twips);
    void setDefaultRowHeight(int twips);

    int colAlignment(int c) const;
    void setColAlignment(int c, int align);
    int fixedAlignment(int c) const;
    void setFixedAlignment(int c, int align);
    int cellAlignment(int r, int c) const; // the alignment in force for that cell
    void setCellAlignment(int r, int c, int align);

    QColor cellBackColor(int r, int c) const;
    void setCellBackColor(int r, int c, const QColor& color);
    QColor cellForeColor(int r, int c) const;
    void setCellForeColor(int r, int c, const QColor& color);
    bool cellFontBold(int r, int c) const;
    void setCellFontBold(int r, int c, bool bold);
    // Applies a back colour to the selection rectangle (Row/Col to RowSel/ColSel).
    void setSelectionBackColor(const QColor& color);
    void setBackColorFixed(const QColor& c);
    QColor backColorFixed() const;

    // Merging of adjacent cells with equal text.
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

    // Adds a row from tab-separated texts, at the end or before index.
    void addItem(const QString& tabSeparated, int index = -1);
    void removeItem(int r);
    // Clears every text and format, keeping the size.
    void clearAll();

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

Q_SIGNALS:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void rowColChanged();

private:
    void syncCurrent();
    void recomputeSpans();
    bool inRange(int r, int c) const;
    FlexGridModel::Cell& cell(int r, int c);
    const FlexGridModel::Cell* cellAt(int r, int c) const;

    FlexGridModel* model_;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    bool redraw_ = true;
    bool syncing_ = false;
    FlexMerge merge_ = FlexMerge::Never;
    std::vector<bool> mergeRows_, mergeCols_;
    FlexSelection selMode_ = FlexSelection::Free;
    int defaultRowTwips_ = 240;
};

} // namespace q
