#pragma once
// Rows of typed values for a grid to show (FlexGrid::setSourceModel). A window keeps its rows
// here, as the values they are (ids, amounts, dates, states), and reads ids, totals and
// decisions from them; the grid only shows what the columns make of each row. Changing a row
// through the model repaints its cells; nothing is ever read back from a cell.

#include "ui/Kit.h"

#include <QAbstractTableModel>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace q {

template <class Row> class GridRows : public QAbstractTableModel
{
public:
    // What a column shows of row (at index r) for a role (Qt::DisplayRole, BackgroundRole,
    // ForegroundRole, FontRole, TextAlignmentRole); an invalid value leaves the grid's own look.
    using Column = std::function<QVariant(const Row& row, int r, int role)>;

    // A column that shows a text and leaves the look to the grid.
    static Column text(std::function<QString(const Row&)> f)
    {
        return [f = std::move(f)](const Row& row, int, int role) {
            return role == Qt::DisplayRole ? QVariant(f(row)) : QVariant();
        };
    }
    // The rows' numbers, the first row being first (the grids' 序 column).
    static Column number(int first = 1)
    {
        return [first](const Row&, int r, int role) {
            return role == Qt::DisplayRole ? QVariant(QString::number(r + first)) : QVariant();
        };
    }

    explicit GridRows(std::vector<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), columns_(std::move(columns))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return {};
        return columns_[static_cast<size_t>(index.column())](rows_[static_cast<size_t>(index.row())],
                                                             index.row(), role);
    }

    int size() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    // Row r; throws std::out_of_range when there is none.
    const Row& at(int r) const { return rows_.at(static_cast<size_t>(checked(r))); }
    // Row r, or nullptr (for "the current row, if any").
    const Row* find(int r) const { return r >= 0 && r < size() ? &rows_[static_cast<size_t>(r)] : nullptr; }

    void reset(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Adds a row at the end and returns its index.
    int append(Row row)
    {
        const int r = size();
        beginInsertRows({}, r, r);
        rows_.push_back(std::move(row));
        endInsertRows();
        return r;
    }
    // Changes row r in place through f(Row&) and repaints it.
    template <class F> void change(int r, F&& f)
    {
        std::forward<F>(f)(rows_[static_cast<size_t>(checked(r))]);
        if (columnCount() > 0)
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    void remove(int r)
    {
        checked(r);
        beginRemoveRows({}, r, r);
        rows_.erase(rows_.begin() + r);
        endRemoveRows();
    }

private:
    int checked(int r) const
    {
        if (r < 0 || r >= size())
            throw std::out_of_range("381 下标越界");
        return r;
    }

    std::vector<Column> columns_;
    std::vector<Row> rows_;
};

} // namespace q
