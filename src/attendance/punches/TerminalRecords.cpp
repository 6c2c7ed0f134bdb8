/*
 * Converts between the terminal's byte records and dates, card codes and text. BCD bytes are
 * turned into text through their hexadecimal digits, since 0x45 prints as 45, so decoding needs no
 * arithmetic on them. Card and staff numbers go the other way through hexPair(), two characters to
 * a byte. The decoders do not check that the result is a real date or time.
 */
#include "attendance/punches/TerminalRecords.h"

namespace q::attendance {

namespace {

// Lets the decoders take a record of any length; i must not be negative.
unsigned char byteAt(const QByteArray& b, int i)
{
    return i < b.size() ? static_cast<unsigned char>(b.at(i)) : 0;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString hexByte(unsigned char b)
{
    static const char digits[] = "0123456789ABCDEF";
    return QString(QLatin1Char(digits[b >> 4])) + QLatin1Char(digits[b & 0x0F]);
}

unsigned char toBcd(int value)
{
    // The tens go into the high four bits and the units into the low four. Hundreds are dropped,
    // so 123 gives 0x23.
    return static_cast<unsigned char>(((value / 10) % 10) << 4 | (value % 10));
}

QByteArray encodeClock(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    QByteArray out(7, '\0');
    // Only the year within the century is sent, so 2025 becomes 25; clockText() puts the 20 back
    // in front.
    out[0] = static_cast<char>(d.year() % 100);
    out[1] = static_cast<char>(d.month());
    out[2] = static_cast<char>(d.dayOfWeek() % 7); // Qt counts Monday = 1 .. Sunday = 7
    out[3] = static_cast<char>(d.day());
    out[4] = static_cast<char>(h.hour());
    out[5] = static_cast<char>(h.minute());
    out[6] = static_cast<char>(h.second());
    return out;
}

QString clockText(const QByteArray& bcd)
{
    static const QString weekdays = QStringLiteral("日一二三四五六");
    // Used as a plain number, which works for BCD too because 0 to 6 look the same in both forms.
    // It stands before the day in the record, hence index 3 for the day below.
    const unsigned char weekday = byteAt(bcd, 2);
    return QStringLiteral("20") + hexByte(byteAt(bcd, 0)) + QStringLiteral("年") + hexByte(byteAt(bcd, 1)) +
           QStringLiteral("月") + hexByte(byteAt(bcd, 3)) + QStringLiteral("日") + hexByte(byteAt(bcd, 4)) +
           QStringLiteral("时") + hexByte(byteAt(bcd, 5)) + QStringLiteral("分") + hexByte(byteAt(bcd, 6)) +
           QStringLiteral("秒") + QStringLiteral(" 星期") +
           (weekday <= 6 ? QString(weekdays.at(weekday)) : QString());
}

PunchText decodePunch(const QByteArray& record, const QDate& today)
{
    PunchText p;
    for (int i = 0; i < 4; ++i)
        p.card += hexByte(byteAt(record, i));
    // In January, month 1, a punch with month byte 0x12 gives 12 > 1 and is dated to the year
    // before.
    const QString month = hexByte(byteAt(record, 4));
    // The month as its two BCD digits spell it; a later month than today's is last year's.
    const int year = month.toInt() > today.month() ? today.year() - 1 : today.year();
    p.time = QString::number(year) + QLatin1Char('-') + month + QLatin1Char('-') +
             hexByte(byteAt(record, 5)) + QLatin1Char(' ') + hexByte(byteAt(record, 6)) + QLatin1Char(':') +
             hexByte(byteAt(record, 7)) + QLatin1Char(':') + hexByte(byteAt(record, 8));
    return p;
}

QByteArray encodePunch(const QString& card, const QDateTime& t)
{
    QByteArray out(9, '\0');
    // Card 5A000001 on 31 December at 23:59:08 gives 5A 00 00 01 12 31 23 59 08. The year is lost
    // here, and decodePunch() has to infer it.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(hexPair(card, i));
    out[4] = static_cast<char>(toBcd(t.date().month()));
    out[5] = static_cast<char>(toBcd(t.date().day()));
    out[6] = static_cast<char>(toBcd(t.time().hour()));
    out[7] = static_cast<char>(toBcd(t.time().minute()));
    out[8] = static_cast<char>(toBcd(t.time().second()));
    return out;
}

unsigned char hexPair(const QString& text, int pairIndex)
{
    const int at = pairIndex * 2;
    if (at >= text.size())
        return 0;
    const int high = hexDigit(text.at(at));
    if (high < 0)
        return 0;
    // A lone last digit counts as the low digit: "12345" gives 0x12, 0x34 and 0x05.
    if (at + 1 >= text.size())
        return static_cast<unsigned char>(high);
    const int low = hexDigit(text.at(at + 1));
    return static_cast<unsigned char>(low < 0 ? high : high * 16 + low);
}

QByteArray encodeCardListEntry(const QString& card, const QString& staffNo)
{
    QByteArray out(9, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(hexPair(card, i));
    // Byte 4 and byte 8 keep their 0. Card 5A000001 with staff number 001234 gives 5A 00 00 01 00
    // 00 12 34 00.
    for (int i = 0; i < 3; ++i)
        out[5 + i] = static_cast<char>(hexPair(staffNo, i));
    return out;
}

std::optional<QByteArray> encodeCardListEnd(int rows)
{
    // Refused rather than cut to one byte, as 256 rows would otherwise be sent as 0.
    if (rows < 0 || rows > kMaxCardListRows)
        return std::nullopt;
    QByteArray out(9, '\0');
    out[0] = out[1] = out[2] = static_cast<char>(0xFF);
    out[3] = static_cast<char>(0xFE);
    out[7] = static_cast<char>(rows);
    return out;
}

} // namespace q::attendance
