// The terminal's byte records, byte for byte.

#include "attendance/punches/TerminalRecords.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;

namespace {

// Checks the terminal's record formats against literal bytes, with no terminal or store involved.
// bytes builds the records a terminal would return, and hex turns encoded records into spaced
// text, so that a failed comparison shows which byte differs. The formats are not alike: the clock
// is sent in binary but read back as BCD, as punch times are.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    // The values arrive as int because 0xFF in a braced list of signed char would be a narrowing
    // error.
    for (int v : b)
        out.append(static_cast<char>(v));
    return out;
}

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

} // namespace

// The order is year, month, weekday, day, hour, minute, second. 2026 is sent as 26, which is 1A,
// and 13 December as 0C and 0D with the weekday between them; Qt numbers Sunday 7, so it has to
// become 0.
TEST(TerminalRecords, TheClockIsSentAsBinaryNumbersWithSundayAsZero)
{
    struct Case
    {
        QDateTime t;
        const char* record;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)), "1A 0C 00 0D 09 05 07"},  // a Sunday
        {QDateTime(QDate(2027, 1, 2), QTime(23, 59, 45)), "1B 01 06 02 17 3B 2D"}, // a Saturday
        {QDateTime(QDate(2030, 6, 3), QTime(0, 0, 0)), "1E 06 01 03 00 00 00"},    // a Monday
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(encodeClock(c.t)), QString::fromLatin1(c.record)) << c.t.toString().toStdString();
}

// Each byte's two hex digits are read as a decimal number, so 0x26 is year 26. The eighth byte
// does not show, whether AA or 00, and a weekday of 7 has no name, which leaves the text ending in
// 星期.
TEST(TerminalRecords, TheClockReadBackIsShownFromItsBcdDigits)
{
    struct Case
    {
        QByteArray bcd;
        const char* text;
    } cases[] = {
        {bytes({0x26, 0x12, 0x00, 0x13, 0x09, 0x05, 0x07, 0xAA}), "2026年12月13日09时05分07秒 星期日"},
        {bytes({0x27, 0x01, 0x06, 0x02, 0x23, 0x59, 0x45, 0x00}), "2027年01月02日23时59分45秒 星期六"},
        {bytes({0x27, 0x01, 0x07, 0x02, 0x23, 0x59, 0x45, 0x00}), "2027年01月02日23时59分45秒 星期"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockText(c.bcd), QString::fromUtf8(c.text));
}

// The record has no year, so it is worked out from today: read in January 2027, a punch of month
// 12 belongs to 2026, while month 9 read in December stays in the current year. Leading zeros of
// the card are kept.
TEST(TerminalRecords, APunchGivesItsCardAndTimeWithTheYearOfItsMonth)
{
    struct Case
    {
        QByteArray record;
        QDate today;
        const char* card;
        const char* time;
    } cases[] = {
        {bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x12, 0x31, 0x08, 0x05, 0x09}), QDate(2027, 1, 5), "0A1B2C3D",
         "2026-12-31 08:05:09"},
        {bytes({0x00, 0x00, 0x12, 0x34, 0x09, 0x01, 0x17, 0x30, 0x00}), QDate(2026, 12, 14), "00001234",
         "2026-09-01 17:30:00"},
        {bytes({0xFF, 0x00, 0x00, 0x01, 0x12, 0x14, 0x00, 0x00, 0x59}), QDate(2026, 12, 14), "FF000001",
         "2026-12-14 00:00:59"},
    };
    for (const Case& c : cases) {
        const PunchText p = decodePunch(c.record, c.today);
        EXPECT_EQ(p.card, QString::fromLatin1(c.card));
        EXPECT_EQ(p.time, QString::fromLatin1(c.time));
    }
    EXPECT_EQ(hex(encodePunch("0A1B2C3D", QDateTime(QDate(2026, 12, 31), QTime(8, 5, 9)))),
              "0A 1B 2C 3D 12 31 08 05 09");
}

// Four card bytes, a zero, three bytes of staff digits, a zero. Staff digits fill from the left,
// so 5678 gives 56 78 00 and digits after the sixth are dropped; a lone last digit stands as its
// own value, as 00567 ends in 07. A short card is filled with zero bytes.
TEST(TerminalRecords, ACardListEntryPacksTheCardAndSixStaffDigits)
{
    struct Case
    {
        const char* card;
        const char* staffNo;
        const char* buffer;
    } cases[] = {
        {"0A1B2C3D", "005678", "0A 1B 2C 3D 00 00 56 78 00"},
        {"0a1b2c3d", "5678", "0A 1B 2C 3D 00 56 78 00 00"},
        {"0A1B2C3D", "12345678", "0A 1B 2C 3D 00 12 34 56 00"},
        {"1A2B3C", "005678", "1A 2B 3C 00 00 00 56 78 00"},
        {"G1X22Z3D", "00567", "00 00 02 3D 00 00 56 07 00"}, // X2: no digit first; 2Z: as far as digits go
        {"", "", "00 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(encodeCardListEntry(QString::fromLatin1(c.card), QString::fromLatin1(c.staffNo))),
                  QString::fromLatin1(c.buffer))
            << c.card << " " << c.staffNo;
}

TEST(TerminalRecords, TheCardListEndCountsTheRowsInOneByte)
{
    EXPECT_EQ(hex(*encodeCardListEnd(3)), "FF FF FF FE 00 00 00 03 00");
    EXPECT_EQ(hex(*encodeCardListEnd(255)), "FF FF FF FE 00 00 00 FF 00");
    EXPECT_EQ(hex(*encodeCardListEnd(0)), "FF FF FF FE 00 00 00 00 00");
    // 256 does not fit the count byte; cut to 00 it would read as an empty list.
    EXPECT_FALSE(encodeCardListEnd(256).has_value());
}
