/*
 * Collects rows into typed columns for a bulk write and reads or formats single values back. add()
 * opens a Row whose setters each append to the next column; values kept as numbers go through
 * put(), while texts and NULLs have paths of their own. Each append also extends the column's NULL
 * mask, so values and mask share one row index. A row has to be finished before the next is added,
 * since values land at the end of their columns. fromValues() first types loose QVariants, then
 * feeds them through the same setters.
 */
#include "core/ColumnBatch.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace q {

// The size is read from columns_, not from the parameter, which has already been moved from; this
// relies on columns_ being declared before data_.
ColumnBatch::ColumnBatch(std::vector<Column> columns) : columns_(std::move(columns)), data_(columns_.size())
{
}

ColumnBatch::Row ColumnBatch::add()
{
    // Counted before any value arrives, so a row left short shows up in complete() as a column
    // with fewer entries than rows_.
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
    // The mask grows by one for values and NULLs alike, so its length counts what the column was
    // given: if one of 3 rows stopped early, the last column has 2 entries and the batch is
    // incomplete.
    for (const Data& d : data_)
        if (d.nulls.size() != rows_)
            return false;
    return true;
}

namespace {

// The batch type of a value, or -1 for a kind a batch does not hold.
int typeOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return ColumnBatch::Amount;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return ColumnBatch::Quantity;
    // The integer kinds listed all fit a qint64; an unsigned 64-bit value or a double falls to the
    // default and makes fromValues() refuse the rows.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnBatch::Integer;
    case QMetaType::QString:
        return ColumnBatch::Text;
    case QMetaType::QDate:
        return ColumnBatch::Day;
    case QMetaType::QDateTime:
        return ColumnBatch::Moment;
    case QMetaType::Bool:
        return ColumnBatch::Flag;
    default:
        return -1;
    }
}

bool isNullValue(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
           (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
}

} // namespace

bool ColumnBatch::fromValues(const QStringList& names, const std::vector<std::vector<QVariant>>& rows,
                             ColumnBatch& out)
{
    const size_t n = static_cast<size_t>(names.size());
    std::vector<Column> columns;
    for (size_t c = 0; c < n; ++c) {
        // The first non-NULL value fixes the type and later ones must agree: 5, NULL, 7 gives
        // Integer, while 5, "a" is refused. -2 is kept apart from the -1 of typeOf(), which means
        // refusal.
        int type = -2; // no value yet
        for (const std::vector<QVariant>& row : rows) {
            if (row.size() != n)
                return false;
            if (isNullValue(row[c]))
                continue;
            const int t = typeOf(row[c]);
            if (t < 0 || (type != -2 && t != type))
                return false;
            type = t;
        }
        columns.push_back({names[static_cast<qsizetype>(c)], type == -2 ? Text : static_cast<Type>(type)});
    }
    // The caller's batch is replaced only once every column is typed, so a false return leaves it
    // as it was.
    out = ColumnBatch(std::move(columns));
    out.reserve(rows.size());
    for (const std::vector<QVariant>& values : rows) {
        Row row = out.add();
        for (size_t c = 0; c < n; ++c) {
            const QVariant& v = values[c];
            if (isNullValue(v)) {
                row.null();
                continue;
            }
            switch (out.type(static_cast<int>(c))) {
            case Integer:
                row.integer(v.toLongLong());
                break;
            case Text:
                row.text(v.toString());
                break;
            case Day:
                row.date(v.toDate());
                break;
            case Moment:
                row.moment(v.toDateTime());
                break;
            case Amount:
                row.money(v.value<Money>());
                break;
            case Quantity:
                row.decimal(v.value<Decimal>());
                break;
            case Flag:
                row.flag(v.toBool());
                break;
            }
        }
    }
    return true;
}

ColumnBatch ColumnBatch::withLeadingIntegers(const QString& name, const std::vector<qint64>& values) const&
{
    return ColumnBatch(*this).withLeadingIntegers(name, values);
}

ColumnBatch ColumnBatch::withLeadingIntegers(const QString& name, const std::vector<qint64>& values) &&
{
    // Checked before anything is moved, so a throw leaves this batch intact.
    if (values.size() != rows_)
        throw std::logic_error("a leading column needs one value per row");
    Data leading;
    leading.numbers = values;
    leading.nulls.assign(rows_, false);
    ColumnBatch out(std::move(*this));
    // Both vectors get the new entry at the same place, which keeps columns_ and data_ parallel;
    // the index of every former column rises by one.
    out.columns_.insert(out.columns_.begin(), {name, Integer});
    out.data_.insert(out.data_.begin(), std::move(leading));
    return out;
}

void ColumnBatch::Row::put(Type type, qint64 number)
{
    // The bounds test must come first, because type() indexes columns_ unchecked. Both tests run
    // before the push, so a refused value leaves the column's vectors equally long.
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
    // An invalid date goes to null() before any type check, so it is accepted in a column of any
    // type.
    if (!v.isValid())
        return null();
    put(Day, v.toJulianDay());
    return *this;
}

ColumnBatch::Row& ColumnBatch::Row::moment(const QDateTime& v)
{
    if (!v.isValid())
        return null();
    return momentSeconds(momentNumber(v.date(), v.time().msecsSinceStartOfDay() / 1000));
}

ColumnBatch::Row& ColumnBatch::Row::momentSeconds(qint64 v)
{
    put(Moment, v);
    return *this;
}

QDateTime ColumnBatch::moment(int column, size_t row, Qt::TimeSpec zone) const
{
    const qint64 n = number(column, row);
    // momentDay() rounds down, so the remainder lies in 0 to 86399 even for a negative number, and
    // its milliseconds fit an int.
    const qint64 day = momentDay(n);
    return QDateTime(QDate::fromJulianDay(day),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(n - day * kSecondsPerDay) * 1000),
                     zone);
}

int ColumnBatch::dayText(qint64 v, char* out)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(v).getDate(&y, &m, &d);
    return std::snprintf(out, 32, "%04d-%02d-%02d", y, m, d);
}

int ColumnBatch::momentText(qint64 v, char* out)
{
    const qint64 day = momentDay(v);
    const int seconds = static_cast<int>(v - day * kSecondsPerDay);
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(day).getDate(&y, &m, &d);
    return std::snprintf(out, 32, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, seconds / 3600, seconds / 60 % 60,
                         seconds % 60);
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
    // A NULL still takes a slot, a null text or a 0, so that later rows keep their index in the
    // value vector; only the mask tells it from a real 0.
    Data& d = b_.data_[static_cast<size_t>(column_)];
    if (b_.type(column_++) == Text)
        d.texts.emplace_back();
    else
        d.numbers.push_back(0);
    d.nulls.push_back(true);
    return *this;
}

} // namespace q
