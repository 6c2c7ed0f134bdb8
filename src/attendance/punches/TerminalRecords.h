#pragma once
// The byte records exchanged with an attendance terminal, and their text forms.
//
// - Clock: seven bytes year (two digits), month, weekday (0 = Sunday), day, hour, minute,
//   second. The terminal takes them as plain binary numbers and returns them as BCD in an
//   8-byte buffer (the eighth byte is not read).
// - Punch: nine bytes, the card's four bytes then month, day, hour, minute and second in BCD;
//   there is no year.
// - Card-list entry: eight bytes, the card's four bytes, 0x00, then the first six digits of
//   the staff number packed two to a byte; sent in a 9-byte buffer whose last byte is 0x00.
// - Card-list end: FF FF FF FE 00 00 00 n (n = the number of list rows, at most 255).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace q::attendance {

// The most rows a terminal's card list can hold (its end record counts them in one byte).
inline constexpr int kMaxCardListRows = 255;

// Two upper-case hexadecimal digits, high digit first.
QString hexByte(unsigned char b);
// A value 0-99 as BCD (45 → 0x45).
unsigned char toBcd(int value);

// The clock record for a moment: binary year within the century, month, weekday from Sunday
// = 0, day, hour, minute, second.
QByteArray encodeClock(const QDateTime& t);
// The text shown for a clock read back (BCD): "20YY年MM月DD日hh时mm分ss秒 星期X"; the weekday
// is left out when its byte is above 6. Bytes missing from a short buffer read as 0.
QString clockText(const QByteArray& bcd);

// A punch as text: the 8-character card code and "YYYY-MM-DD hh:mm:ss".
struct PunchText
{
    QString card;
    QString time;
};
// The year is `today`'s, or the year before when the punch's month is later than today's
// month.
PunchText decodePunch(const QByteArray& record, const QDate& today);
// The record a terminal delivers for a punch of this card (8 hexadecimal digits) at t.
QByteArray encodePunch(const QString& card, const QDateTime& t);

// A pair of characters read as a hexadecimal number as far as it consists of such digits
// (either case): an empty or missing pair, or one whose first character is no hexadecimal
// digit, gives 0.
unsigned char hexPair(const QString& text, int pairIndex);
// The 9-byte buffer of a card-list entry.
QByteArray encodeCardListEntry(const QString& card, const QString& staffNo);
// The 9-byte buffer of the card list's end record for n rows; none when n does not fit.
std::optional<QByteArray> encodeCardListEnd(int rows);

} // namespace q::attendance
