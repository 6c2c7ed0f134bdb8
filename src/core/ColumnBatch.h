#pragma once
// Rows for a bulk insert, kept column by column in their own types: whole numbers, amounts,
// quantities, flags, dates and times as 64-bit numbers, texts as texts, each column with its
// mask of NULLs. Db::insertBatch writes them without a QVariant per value, which for a pay sheet's
// hundreds of thousands of amounts costs more than the database's own work.
//
//     ColumnBatch b({{"EMP_ID", ColumnBatch::Integer}, {"AMOUNT", ColumnBatch::Amount}});
//     b.reserve(n);
//     for (...)
//         b.add().integer(employee).money(amount);

#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace q {

class ColumnBatch
{
public:
    enum Type {
        Integer,  // any integer column
        Text,     // VARCHAR and TEXT; a null QString is NULL, an empty one ''
        Day,      // {DATE}; an invalid date is NULL
        Amount,   // {MONEY}, exactly
        Quantity, // {DECIMAL}, exactly
        Flag,     // {BOOL}
        Moment,   // {DATETIME}, to the second; an invalid date and time is NULL
    };
    struct Column
    {
        QString name;
        Type type;
    };

    // The columns in the order every row gives its values. Names are the program's own
    // identifiers.
    explicit ColumnBatch(std::vector<Column> columns);

    // The values of one new row, given column by column in order; giving a value of another
    // type than its column's throws std::logic_error (a fault of the calling code).
    class Row
    {
    public:
        Row& integer(qint64 v);
        Row& text(const QString& v);
        Row& date(const QDate& v);
        Row& money(Money v);
        Row& decimal(Decimal v);
        Row& flag(bool v);
        // The date and the time of day as they read, whatever the value's time zone.
        Row& moment(const QDateTime& v);
        // A date and time as moment(column, row) keeps it (momentNumber).
        Row& momentSeconds(qint64 v);
        Row& null();

    private:
        friend class ColumnBatch;
        explicit Row(ColumnBatch& b) : b_(b) {}
        void put(Type type, qint64 number);
        ColumnBatch& b_;
        int column_ = 0;
    };
    Row add();
    void reserve(size_t rows);
    void clear();

    size_t rows() const { return rows_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    QStringList names() const;
    Type type(int column) const { return columns_[static_cast<size_t>(column)].type; }
    // Whether every row has given a value to every column.
    bool complete() const;
    // The rows given as values (such as Db::insertRows takes them) as a batch of the columns
    // `names`, each column typed by its values: whole numbers, texts, dates, dates and times,
    // Money, Decimal, flags, and NULLs (an invalid value, a null text) anywhere; a column of
    // NULLs only is a Text column. False when a column mixes kinds or holds another kind (a
    // real number, binary data), or a row has another number of values.
    static bool fromValues(const QStringList& names, const std::vector<std::vector<QVariant>>& rows,
                           ColumnBatch& out);
    // From this many rows on, rows given as values take the bulk path when fromValues can type
    // them (Db::insertRows, updateRowsByKey); fewer go as plain statements, one round trip.
    static constexpr size_t kValueRowsForBatch = 100;
    // A copy with one more column in front, an Integer column of one value per row (such as new
    // rows' identity values drawn beforehand); from a batch given up, without copying its values.
    ColumnBatch withLeadingIntegers(const QString& name, const std::vector<qint64>& values) const&;
    ColumnBatch withLeadingIntegers(const QString& name, const std::vector<qint64>& values) &&;

    bool isNull(int column, size_t row) const { return data_[static_cast<size_t>(column)].nulls[row]; }
    // Integers as they are, amounts and quantities as ten-thousandths, flags as 1 or 0, dates as
    // their Julian day, dates and times as seconds since the start of Julian day 0.
    qint64 number(int column, size_t row) const { return data_[static_cast<size_t>(column)].numbers[row]; }
    const QString& text(int column, size_t row) const
    {
        return data_[static_cast<size_t>(column)].texts[row];
    }
    // The text moved out of the batch, which keeps a null text in its place (its NULL mark
    // unchanged): a reader that keeps the rows' texts takes them without touching each one's
    // shared count twice.
    QString takeText(int column, size_t row)
    {
        return std::move(data_[static_cast<size_t>(column)].texts[row]);
    }
    QDate date(int column, size_t row) const { return QDate::fromJulianDay(number(column, row)); }
    QDateTime moment(int column, size_t row, Qt::TimeSpec zone = Qt::LocalTime) const;
    static qint64 momentNumber(const QDate& day, int secondsOfDay)
    {
        return day.toJulianDay() * kSecondsPerDay + secondsOfDay;
    }
    static constexpr qint64 kSecondsPerDay = 86400;
    // The Julian day of a Moment value.
    static qint64 momentDay(qint64 v)
    {
        return v >= 0 ? v / kSecondsPerDay : -((-v + kSecondsPerDay - 1) / kSecondsPerDay);
    }
    // The stored texts of a Day value, "YYYY-MM-DD", and of a Moment value, "YYYY-MM-DD
    // HH:MM:SS", written to `out` (32 bytes); their length.
    static int dayText(qint64 v, char* out);
    static int momentText(qint64 v, char* out);

private:
    struct Data
    {
        std::vector<qint64> numbers; // all types but Text
        std::vector<QString> texts;  // Text
        std::vector<bool> nulls;
    };
    std::vector<Column> columns_;
    std::vector<Data> data_;
    size_t rows_ = 0;
};

} // namespace q
