/*
 * Converts dates and times of day to and from fixed text forms, and to plain numbers. The readers
 * of fixed positions rest on digitsAt(), which does no bounds check of its own: its callers test
 * the length or the separator positions first. Time-of-day texts pass through secondOfDay(), whose
 * result the public functions cut into hours, minutes and seconds. Failure is reported by an
 * invalid or empty value or by -1, not by an exception.
 */
#include "core/Dates.h"

#include <QRegularExpression>

namespace q {

namespace {

// "YYYY" + separator + "MM" + separator + "DD" (no separator when it is 0), put together from
// the digits for the years of four: lists and rosters write tens of thousands of them, and the
// locale's formatting costs more than the rest of a row.
QString datePattern(const QDate& d, char16_t separator, const QString& format)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // QDate::toString() takes the years that do not have four digits, and invalid dates, for which
    // it gives an empty string.
    if (!d.isValid() || y < 1000 || y > 9999)
        return d.toString(format);
    char16_t text[10];
    int n = 0;
    // For 2024 the steps are 2024 / 1000 % 10 = 2, 2024 / 100 % 10 = 0, then 2 and 4.
    for (int div = 1000; div > 0; div /= 10)
        text[n++] = char16_t(u'0' + y / div % 10);
    if (separator)
        text[n++] = separator;
    text[n++] = char16_t(u'0' + m / 10);
    text[n++] = char16_t(u'0' + m % 10);
    if (separator)
        text[n++] = separator;
    text[n++] = char16_t(u'0' + day / 10);
    text[n++] = char16_t(u'0' + day % 10);
    return QString(reinterpret_cast<const QChar*>(text), n);
}

} // namespace

QString dayKey(const QDate& d)
{
    return datePattern(d, 0, QStringLiteral("yyyyMMdd"));
}

QString monthKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}

QString isoDate(const QDate& d)
{
    return datePattern(d, u'-', QStringLiteral("yyyy-MM-dd"));
}

QString updateStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QDateTime zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDate parseDate(const QString& s0)
{
    // Read by form: "yyyyMMdd", or year, month and day apart ("2024-03-05", "2024/3/5",
    // "2024-3-5 08:00"), so that a short date of eight characters is not taken for digits.
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The match may end at a blank or a 'T', so a time after the date is ignored.
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:$|[ T])"));
    const QString s = s0.trimmed();
    QRegularExpressionMatch m = digits.match(s);
    if (!m.hasMatch())
        m = parts.match(s);
    if (!m.hasMatch())
        return {};
    // A well-formed but impossible date such as 2024-02-30 gives an invalid QDate.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate fromMonthKey(const QString& k)
{
    // "202403" is read as "20240301", the first day of the month.
    return QDate::fromString(k.trimmed() + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}

// The caller guarantees that from + count lies within the text and that the number fits an int. -1
// cannot be mistaken for a value read, since a sign is not accepted as a digit.
int digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

int digitsAt(std::string_view s, size_t from, size_t count)
{
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

template <class Text> QDate dateOfKey(Text s)
{
    // The length, in UTF-16 units or in bytes, is tested first because the fixed offsets below are
    // read unchecked.
    if (s.size() != 8)
        return {};
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 4, 2), d = digitsAt(s, 6, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QDate dateOfDayKey(QStringView s)
{
    return dateOfKey(s);
}

QDate dateOfDayKey(std::string_view utf8)
{
    return dateOfKey(utf8);
}

qint64 momentOfText(QStringView s)
{
    if (s.size() != 19 || s.at(4) != u'-' || s.at(7) != u'-' || s.at(10) != u' ' || s.at(13) != u':' ||
        s.at(16) != u':')
        return -1;
    const auto num = [&](qsizetype at, qsizetype len) { return digitsAt(s, at, len); };
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec))
        return -1;
    // The same numbering as ColumnBatch::momentNumber(): "2000-01-01 08:30:00" is 2451545 * 86400
    // + 30600 = 211813518600.
    return QDate(y, mo, d).toJulianDay() * 86400 + h * 3600 + mi * 60 + sec;
}

QDateTime dateTimeOfText(QStringView s)
{
    const qint64 moment = momentOfText(s);
    if (moment < 0)
        return {};
    return QDateTime(QDate::fromJulianDay(moment / 86400), QTime(0, 0).addSecs(int(moment % 86400)));
}

namespace {

// Seconds after midnight of a time of day text, -1 when it is none.
int secondOfDay(QStringView s)
{
    s = s.trimmed();
    const auto num = [&](qsizetype at, qsizetype len) { return digitsAt(s, at, len); };
    const qsizetype colon = s.indexOf(u':');
    if (colon < 1 || colon > 2)
        return -1;
    const qsizetype second = s.indexOf(u':', colon + 1);
    // "8:5" has 3 - 1 - 1 = 1 minute digit and is accepted, "08:30:15" has 5 - 2 - 1 = 2. Seconds
    // may be left out but otherwise need two digits. These tests keep the reads below within the
    // text.
    const qsizetype minuteDigits = (second < 0 ? s.size() : second) - colon - 1;
    if (minuteDigits < 1 || minuteDigits > 2 || (second >= 0 && s.size() - second - 1 != 2))
        return -1;
    const int h = num(0, colon), m = num(colon + 1, minuteDigits), sec = second < 0 ? 0 : num(second + 1, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
        return -1;
    return (h * 60 + m) * 60 + sec;
}

} // namespace

QTime timeOfDay(QStringView s)
{
    const int sec = secondOfDay(s);
    return sec < 0 ? QTime() : QTime(sec / 3600, sec / 60 % 60, sec % 60);
}

int minuteOfDay(QStringView s)
{
    const int sec = secondOfDay(s);
    // Seconds are dropped, not rounded: 08:30:59 gives 510.
    return sec < 0 ? -1 : sec / 60;
}

QString clockText(QStringView s)
{
    const int m = minuteOfDay(s);
    if (m < 0)
        return {};
    // "8:5" gives m = 485: 485 / 600 = 0, 485 / 60 % 10 = 8, 485 % 60 / 10 = 0 and 485 % 10 = 5,
    // so "08:05". The last step can skip the % 60 because 60 is a multiple of 10.
    const char text[5] = {char('0' + m / 600), char('0' + m / 60 % 10), ':', char('0' + m % 60 / 10),
                          char('0' + m % 10)};
    return QString::fromLatin1(text, 5);
}

} // namespace q
