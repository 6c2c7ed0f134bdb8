#include "core/ColumnBatch.h"

#include <algorithm>
#include <stdexcept>

namespace q {

ColumnBatch::ColumnBatch(std::vector<Column> columns) : columns_(std::move(columns)), data_(columns_.size())
{
}

ColumnBatch::Row ColumnBatch::add()
{
    ++rows_;
    return Row(*this);
}

void ColumnBatch::reserve(size_t rows)
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].type == Text)
            data_[c].texts.reserve(rows);
        else
            data_[c].numbers.reserve(rows);
        data_[c].nulls.reserve(rows);
    }
}

void ColumnBatch::clear()
{
    for (Data& d : data_) {
        d.numbers.clear();
        d.texts.clear();
        d.nulls.clear();
    }
    rows_ = 0;
}

QStringList ColumnBatch::names() const
{
    QStringList out;
    for (const Column& c : columns_)
        out << c.name;
    return out;
}

bool ColumnBatch::complete() const
{
    for (const Data& d : data_)
        if (d.nulls.size() != rows_)
            return false;
    return true;
}

ColumnBatch ColumnBatch::withLeadingIntegers(const QString& name, const std::vector<qint64>& values) const
{
    if (values.size() != rows_)
        throw std::logic_error("a leading column needs one value per row");
    std::vector<Column> columns;
    columns.reserve(columns_.size() + 1);
    columns.push_back({name, Integer});
    columns.insert(columns.end(), columns_.begin(), columns_.end());
    ColumnBatch out(std::move(columns));
    out.data_[0].numbers = values;
    out.data_[0].nulls.assign(rows_, false);
    std::copy(data_.begin(), data_.end(), out.data_.begin() + 1);
    out.rows_ = rows_;
    return out;
}

void ColumnBatch::Row::put(Type type, qint64 number)
{
    if (column_ >= b_.columnCount() || b_.type(column_) != type)
        throw std::logic_error("a bulk row's value does not match its column");
    Data& d = b_.data_[static_cast<size_t>(column_++)];
    d.numbers.push_back(number);
    d.nulls.push_back(false);
}

ColumnBatch::Row& ColumnBatch::Row::integer(qint64 v)
{
    put(Integer, v);
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::money(Money v)
{
    put(Amount, v.units());
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::decimal(Decimal v)
{
    put(Quantity, v.units());
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::flag(bool v)
{
    put(Flag, v ? 1 : 0);
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::date(const QDate& v)
{
    if (!v.isValid())
        return null();
    put(Day, v.toJulianDay());
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::text(const QString& v)
{
    if (v.isNull())
        return null();
    if (column_ >= b_.columnCount() || b_.type(column_) != Text)
        throw std::logic_error("a bulk row's value does not match its column");
    Data& d = b_.data_[static_cast<size_t>(column_++)];
    d.texts.push_back(v);
    d.nulls.push_back(false);
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::null()
{
    if (column_ >= b_.columnCount())
        throw std::logic_error("a bulk row has more values than columns");
    Data& d = b_.data_[static_cast<size_t>(column_)];
    if (b_.type(column_++) == Text)
        d.texts.emplace_back();
    else
        d.numbers.push_back(0);
    d.nulls.push_back(true);
    return *this;
}

} // namespace q
