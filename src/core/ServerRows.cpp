/*
 * Encodes a ColumnBatch as the byte stream PostgreSQL's COPY reads, in its binary or its text
 * format. hasBinaryForm tells whether a column's kind of value can be written in binary for the
 * server's column type, and checkRanges refuses values the column cannot hold, which the narrowing
 * casts of the binary form rely on. A CopyStream then produces header, rows and end in that order,
 * appending to one growing buffer whose filled part ends at used_. One flag chooses the format for
 * the whole stream, so in binary every column needs a binary form. The put functions each write at
 * a pointer and return the position after what they wrote.
 */
#include "core/ServerRows.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "core/RowUpdates.h"

#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

namespace q::serverrows {

namespace {

// The server's identities of the types a batch column may be written to (pg_type.oid, fixed in
// every server).
enum : Oid {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kNumeric = 1700,
};

// The server counts dates from 1 January 2000 (Julian day 2451545) and times in microseconds.
constexpr qint64 kServerEpochDay = 2451545;
constexpr qint64 kMicroseconds = 1000000;
// The Julian days the server's DATE and TIMESTAMP take.
constexpr qint64 kLastDateDay = 2147483493; // the server ends its dates before day 2147483494
// Up to this day a moment in microseconds still fits 64 bits: (109203489 - 2451545) * 86400 *
// 1000000 is 9223367961600000000, just below the largest qint64.
constexpr qint64 kLastTimestampDay = 109203489;

bool isText(Oid oid)
{
    return oid == kText || oid == kVarchar || oid == kBpchar;
}

bool isNumber(Oid oid)
{
    return oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kNumeric || oid == kFloat4 ||
           oid == kFloat8;
}

// The binary format is big-endian whatever the machine: 0x1234 goes out as 12 34. The shifts make
// this independent of the host's byte order.
char* put16(char* p, quint16 v)
{
    p[0] = static_cast<char>(v >> 8);
    p[1] = static_cast<char>(v);
    return p + 2;
}

char* put32(char* p, quint32 v)
{
    p[0] = static_cast<char>(v >> 24);
    p[1] = static_cast<char>(v >> 16);
    p[2] = static_cast<char>(v >> 8);
    p[3] = static_cast<char>(v);
    return p + 4;
}

char* put64(char* p, quint64 v)
{
    return put32(put32(p, static_cast<quint32>(v >> 32)), static_cast<quint32>(v));
}

// NUMERIC's binary form: a whole number (places 0) or a count of ten-thousandths (places 4),
// in base-10000 digits with the weight of the first.
char* putNumeric(char* p, qint64 v, int places)
{
    // Negating as unsigned gives the smallest qint64 a magnitude too, where a signed negation
    // would overflow.
    quint64 m = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    quint16 fraction = 0;
    // The last four decimals form exactly one base-10000 digit. 12345.6789 arrives as 123456789,
    // leaving fraction 6789 and m 12345.
    if (places == fixed::kPlaces) {
        fraction = static_cast<quint16>(m % 10000);
        m /= 10000;
    }
    // Filled from the lowest digit up and written out in reverse. A 64-bit magnitude has at most
    // 19 decimal digits, hence five of these.
    quint16 whole[6];
    int wholeDigits = 0;
    for (; m > 0; m /= 10000)
        whole[wholeDigits++] = static_cast<quint16>(m % 10000);
    // A zero fraction is left out; the places field below still tells the server to show four
    // decimals. For 12345.6789 the digits are 1, 2345 and 6789, so the count is 3 and the length 8
    // + 2 * 3 = 14.
    const int digits = wholeDigits + (fraction != 0 ? 1 : 0);
    p = put32(p, static_cast<quint32>(8 + 2 * digits));
    p = put16(p, static_cast<quint16>(digits));
    // The weight is the power of 10000 of the first digit: 1 for 12345.6789, and -1 for 0.5, whose
    // only digit 5000 stands after the point. Zero has no digits and gets weight 0.
    p = put16(p, static_cast<quint16>(digits == 0 ? 0 : wholeDigits - 1)); // weight
    p = put16(p, v < 0 ? 0x4000 : 0x0000);
    p = put16(p, static_cast<quint16>(places));
    for (int i = wholeDigits - 1; i >= 0; --i)
        p = put16(p, whole[i]);
    if (fraction != 0)
        p = put16(p, fraction);
    return p;
}

// FLOAT8's or FLOAT4's binary form.
char* putReal(char* p, double d, Oid oid)
{
    if (oid == kFloat4) {
        p = put32(p, 4);
        return put32(p, std::bit_cast<quint32>(static_cast<float>(d)));
    }
    p = put32(p, 8);
    return put64(p, std::bit_cast<quint64>(d));
}

// The most bytes a value takes, its length word included.
size_t maxBytes(const ColumnBatch& b, int c, size_t r, Oid oid)
{
    // A UTF-16 unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two
    // units.
    if (b.type(c) == ColumnBatch::Text)
        return 4 + 3 * static_cast<size_t>(b.text(c, r).size());
    // NUMERIC is the length word, four 16-bit header fields and room for six digits; the other
    // types hold at most eight bytes after the length word.
    return oid == kNumeric ? 4 + 8 + 2 * 6 : 4 + 8;
}

// Writes one value in the binary form of `oid`, its length word first; a pair without a binary
// form never comes here (hasBinaryForm).
char* putValue(char* p, const ColumnBatch& b, int c, size_t r, Oid oid, QStringEncoder& utf8)
{
    // A length of -1 stands for NULL, and no value bytes follow it.
    if (b.isNull(c, r))
        return put32(p, 0xFFFFFFFFu);
    if (b.type(c) == ColumnBatch::Text) {
        // The encoded length is known only afterwards, so the text is written behind a gap of four
        // bytes and the length is filled in then.
        char* start = p + 4;
        char* end = utf8.appendToBuffer(start, b.text(c, r));
        put32(p, static_cast<quint32>(end - start));
        return end;
    }
    const qint64 n = b.number(c, r);
    switch (b.type(c)) {
    case ColumnBatch::Text:
        break;
    case ColumnBatch::Day:
        // A day becomes midnight of that day: 2 January 2000, Julian day 2451546, gives
        // 86400000000 microseconds.
        if (oid == kTimestamp) {
            p = put32(p, 8);
            return put64(
                p, static_cast<quint64>((n - kServerEpochDay) * ColumnBatch::kSecondsPerDay * kMicroseconds));
        }
        p = put32(p, 4);
        // For days that passed checkRanges the difference fits 32 bits: at most 2147483493 -
        // 2451545 = 2145031948, and at least -2451545.
        return put32(p, static_cast<quint32>(static_cast<qint32>(n - kServerEpochDay)));
    case ColumnBatch::Moment:
        // A DATE column takes only the day; the time of day is dropped.
        if (oid == kDate) {
            p = put32(p, 4);
            return put32(
                p, static_cast<quint32>(static_cast<qint32>(ColumnBatch::momentDay(n) - kServerEpochDay)));
        }
        // n counts seconds from Julian day 0, so the epoch is turned into seconds before it is
        // subtracted.
        p = put32(p, 8);
        return put64(
            p, static_cast<quint64>((n - kServerEpochDay * ColumnBatch::kSecondsPerDay) * kMicroseconds));
    case ColumnBatch::Amount:
    case ColumnBatch::Quantity:
        if (oid == kNumeric)
            return putNumeric(p, n, fixed::kPlaces);
        return putReal(p, static_cast<double>(n) / fixed::kScale, oid);
    case ColumnBatch::Integer:
    case ColumnBatch::Flag:
        switch (oid) {
        case kBool:
            p = put32(p, 1);
            *p = n != 0 ? 1 : 0;
            return p + 1;
        case kInt2:
            p = put32(p, 2);
            // The cast alone would cut off the high bits, turning 70000 into 4464; checkRanges
            // refuses such an Integer, so it has to run before the rows are written.
            return put16(p, static_cast<quint16>(static_cast<qint16>(n)));
        case kInt4:
            p = put32(p, 4);
            return put32(p, static_cast<quint32>(static_cast<qint32>(n)));
        case kInt8:
            p = put32(p, 8);
            return put64(p, static_cast<quint64>(n));
        case kNumeric:
            return putNumeric(p, n, 0);
        default:
            return putReal(p, static_cast<double>(n), oid);
        }
    }
    return p;
}

// Throws one message for the user, with the value, column and table in a separate English detail
// text.
[[noreturn]] void outOfRange(const QString& table, const QString& column, const QString& value)
{
    throw DbError(-1, QStringLiteral("要保存的数值超出了允许的范围，刚才的操作没有完成。"), table,
                  DbError::Kind::Other,
                  QStringLiteral("value %1 out of range for column %2.%3").arg(value, table, column));
}

// A whole number, or a count of ten-thousandths as its decimal text with four places, written
// at `out`; its end.
char* putDecimal(char* out, qint64 v, bool tenThousandths)
{
    char buf[32];
    const bool negative = v < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    quint64 magnitude = negative ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    // The digits come out lowest first, so the text is built backwards from the end of buf and
    // then copied to out.
    char* p = buf + sizeof buf;
    int places = tenThousandths ? fixed::kPlaces : 0;
    // With four places the loop goes on until a digit stands before the point, so a count of 50
    // gives "0.0050". A whole number starts with places at 0, which drops to -1 at once: no point
    // is written, and 0 still gives "0".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (--places == 0)
            *--p = '.';
    } while (magnitude > 0 || places >= 0);
    if (negative)
        *--p = '-';
    const size_t length = static_cast<size_t>(buf + sizeof buf - p);
    std::memcpy(out, p, length);
    return out + length;
}

// The text form of a value of a column of `type` that is no text (at most 32 bytes), as the
// server reads it in every type it may be cast to (`booleanColumn`: a BOOLEAN column); its end.
char* putText(char* out, ColumnBatch::Type type, qint64 v, bool booleanColumn)
{
    // Only numbers, days and flags come here; the caller writes texts itself because they need
    // escaping.
    switch (type) {
    case ColumnBatch::Day:
        return out + ColumnBatch::dayText(v, out);
    case ColumnBatch::Moment:
        return out + ColumnBatch::momentText(v, out);
    case ColumnBatch::Amount:
    case ColumnBatch::Quantity:
        return putDecimal(out, v, true);
    // A flag headed for a column that is not BOOLEAN is written as a digit, which number and text
    // types can both read.
    case ColumnBatch::Flag:
        *out = booleanColumn ? (v ? 't' : 'f') : (v ? '1' : '0');
        return out + 1;
    default: // a whole number; for a BOOLEAN column any but 0 is true, as in its binary form
        if (booleanColumn) {
            *out = v ? 't' : 'f';
            return out + 1;
        }
        return putDecimal(out, v, false);
    }
}

QStringEncoder utf8Encoder()
{
    // Stateless keeps each text's conversion to itself: an unpaired surrogate at the end of one
    // value is not carried over into the next.
    return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

} // namespace

// Answers for the pair of value kind and column type; each pair accepted here needs a matching
// branch in putValue, so the two have to be changed together.
bool hasBinaryForm(ColumnBatch::Type type, Oid oid)
{
    switch (type) {
    case ColumnBatch::Text:
        return isText(oid);
    case ColumnBatch::Day:
    case ColumnBatch::Moment:
        return oid == kDate || oid == kTimestamp;
    case ColumnBatch::Amount:
    case ColumnBatch::Quantity:
        return oid == kNumeric || oid == kFloat4 || oid == kFloat8;
    case ColumnBatch::Integer:
    case ColumnBatch::Flag:
        return oid == kBool || isNumber(oid);
    }
    return false;
}

// Needs one oid per batch column, in the same order. The first value outside its column's range
// throws; NULLs are skipped.
void checkRanges(const ColumnBatch& batch, const std::vector<Oid>& oids, const QString& table)
{
    for (int c = 0; c < batch.columnCount(); ++c) {
        const Oid oid = oids[static_cast<size_t>(c)];
        const ColumnBatch::Type type = batch.type(c);
        const bool moment = type == ColumnBatch::Moment;
        qint64 low = 0, high = 0;
        if (type == ColumnBatch::Integer && oid == kInt2) {
            low = std::numeric_limits<qint16>::min();
            high = std::numeric_limits<qint16>::max();
        } else if (type == ColumnBatch::Integer && oid == kInt4) {
            low = std::numeric_limits<qint32>::min();
            high = std::numeric_limits<qint32>::max();
        } else if ((type == ColumnBatch::Day || moment) && (oid == kDate || oid == kTimestamp)) {
            // The lower limit stays 0, so a day before Julian day 0 is refused as well.
            high = oid == kDate ? kLastDateDay : kLastTimestampDay; // Julian days
        } else {
            // The remaining pairs are not checked here; a BIGINT, for one, holds any qint64.
            continue;
        }
        for (size_t r = 0; r < batch.rows(); ++r) {
            if (batch.isNull(c, r))
                continue;
            // A moment is reduced to its day, so the same limits in Julian days serve both kinds.
            const qint64 n = moment ? ColumnBatch::momentDay(batch.number(c, r)) : batch.number(c, r);
            if (n < low || n > high)
                outOfRange(table, batch.names().at(c),
                           type == ColumnBatch::Integer ? QString::number(n)
                                                        : QStringLiteral("Julian day %1").arg(n));
        }
    }
}

CopyStream::CopyStream(const ColumnBatch& batch, std::vector<Oid> oids, bool binary)
    : batch_(batch), oids_(std::move(oids)), binary_(binary), utf8_(utf8Encoder())
{
}

// Gives room for at least this many bytes after the filled part without counting them as used; the
// caller moves used_ itself. Growing may move the buffer, so pointers from an earlier call are no
// longer valid. With 90 of 100 bytes used, asking for 20 grows it to 200.
char* CopyStream::reserve(size_t bytes)
{
    if (used_ + bytes > buffer_.size())
        buffer_.resize(std::max(buffer_.size() * 2, used_ + bytes));
    return buffer_.data() + used_;
}

void CopyStream::header()
{
    if (!binary_)
        return;
    static const char signature[] = "PGCOPY\n\377\r\n";
    // The 11 signature bytes are followed by two 32-bit words.
    char* p = reserve(11 + 8);
    std::memcpy(p, signature, 11); // with its closing NUL
    p = put32(p + 11, 0);          // flags
    p = put32(p, 0);               // no header extension
    used_ = static_cast<size_t>(p - buffer_.data());
}

// Writes the rows from first up to but not including last, so a large batch can be written in
// consecutive slices.
void CopyStream::rows(size_t first, size_t last)
{
    if (!binary_)
        return textRows(first, last);
    const int n = batch_.columnCount();
    for (size_t r = first; r < last; ++r) {
        // Starts with the two bytes of the field count that opens each binary row.
        size_t bound = 2;
        for (int c = 0; c < n; ++c)
            bound += maxBytes(batch_, c, r, oids_[static_cast<size_t>(c)]);
        // The whole row is reserved at once, since growing the buffer between two values would
        // leave p pointing into the old memory.
        char* p = put16(reserve(bound), static_cast<quint16>(n));
        for (int c = 0; c < n; ++c)
            p = putValue(p, batch_, c, r, oids_[static_cast<size_t>(c)], utf8_);
        // The bound is an upper estimate; the filled part ends where the values really ended.
        used_ = static_cast<size_t>(p - buffer_.data());
    }
}

void CopyStream::end()
{
    if (!binary_)
        return;
    // A field count of -1 in place of a row's count marks the end of the binary stream. The text
    // form writes nothing here.
    used_ = static_cast<size_t>(put16(reserve(2), 0xFFFF) - buffer_.data());
}

void CopyStream::textRows(size_t first, size_t last)
{
    const int n = batch_.columnCount();
    for (size_t r = first; r < last; ++r) {
        for (int c = 0; c < n; ++c) {
            const ColumnBatch::Type type = batch_.type(c);
            const size_t bound =
                type == ColumnBatch::Text ? 6 * static_cast<size_t>(batch_.text(c, r).size()) : 32;
            char* p = reserve(bound + 2);
            if (c > 0)
                *p++ = '\t';
            if (batch_.isNull(c, r)) {
                *p++ = '\\';
                *p++ = 'N';
            } else if (type == ColumnBatch::Text) {
                // UTF-8, with the stream's separators and its escape character escaped.
                const QString& t = batch_.text(c, r);
                scratch_.resize(3 * static_cast<size_t>(t.size()));
                const char* end = utf8_.appendToBuffer(scratch_.data(), t);
                // Going byte by byte is sound in UTF-8: every byte of a multi-byte character is
                // 0x80 or above, so none can be mistaken for a tab, newline or backslash.
                for (const char* i = scratch_.data(); i < end; ++i) {
                    switch (*i) {
                    // Doubling the backslash also keeps a text that reads \N apart from the NULL
                    // marker: it goes out as \\N.
                    case '\\':
                        *p++ = '\\';
                        *p++ = '\\';
                        break;
                    case '\n':
                        *p++ = '\\';
                        *p++ = 'n';
                        break;
                    case '\r':
                        *p++ = '\\';
                        *p++ = 'r';
                        break;
                    case '\t':
                        *p++ = '\\';
                        *p++ = 't';
                        break;
                    default:
                        *p++ = *i;
                    }
                }
            } else {
                p = putText(p, type, batch_.number(c, r), oids_[static_cast<size_t>(c)] == kBool);
            }
            // Brought up to date after every value, because the next reserve counts from used_ and
            // may move the buffer.
            used_ = static_cast<size_t>(p - buffer_.data());
        }
        *reserve(1) = '\n';
        ++used_;
    }
}

} // namespace q::serverrows
