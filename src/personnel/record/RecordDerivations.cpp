/*
 * Turns typed texts of an employee form into a validity verdict, a birth date, a sex and caption
 * texts. placeOf splits the birth rule into a start and a count; the check and the derivation then
 * cut the same piece from the number and read it through pieceDate. The captions read their dates
 * through recordDate and fall back to a bare caption. Today is passed in, so a result depends on
 * the arguments alone.
 */
#include "personnel/record/RecordDerivations.h"

#include "core/Dates.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/settings/DocumentTypes.h"

#include <QStringList>

namespace q::personnel {

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The birth-date piece read by its count: 8 digits as YYYYMMDD, 6 as YYMMDD (years 30-99
// in the 1900s, 00-29 in the 2000s); a piece that is not all digits is read as typed.
QDate pieceDate(const QString& piece, int count)
{
    if (!allDigits(piece))
        return parseDate(piece);
    // A number that ends early gives a short piece; zeros on the left keep the fixed cuts in
    // range. With count 8, "1990051" becomes "01990051", whose month 00 makes the date invalid.
    const QString p = piece.rightJustified(count, QLatin1Char('0'));
    if (count == 8)
        return QDate(p.left(4).toInt(), p.mid(4, 2).toInt(), p.mid(6, 2).toInt());
    const int yy = p.left(2).toInt();
    return QDate(yy < 30 ? 2000 + yy : 1900 + yy, p.mid(2, 2).toInt(), p.mid(4, 2).toInt());
}

struct Place
{
    bool readable = false;
    int start = 0;
    int count = 0;
};

Place placeOf(const IdRule& rule)
{
    Place p;
    const QStringList parts = rule.birthRule.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return p;
    const double s = leadingNumber(parts[0]), c = leadingNumber(parts[1]);
    p.readable = true;
    p.start = static_cast<int>(s);
    p.count = static_cast<int>(c);
    // A zero start or count skips this test: the rule stays readable and sets no birth date.
    if (p.start != 0 && p.count != 0) {
        bool okS = false, okC = false;
        parts[0].trimmed().toInt(&okS);
        parts[1].trimmed().toInt(&okC);
        p.readable = okS && okC && p.start > 0 && p.count > 0;
    }
    return p;
}

} // namespace

QDate recordDate(const QString& text)
{
    return parseDate(text);
}

bool idNumberInvalid(const IdRule& rule, const QString& number)
{
    const Place p = placeOf(rule);
    if (rule.length != 0 && number.size() != rule.length)
        return true;
    if (!p.readable)
        return true;
    if (p.start == 0 || p.count == 0)
        return false;
    if (p.count != 8 && p.count != 6)
        return false;
    // The rule counts from 1, mid() from 0: "7|8" cuts characters 7 to 14.
    const QString piece = number.mid(p.start - 1, p.count);
    return !pieceDate(piece, p.count).isValid();
}

IdDerived deriveFromIdNumber(const IdRule& rule, const QString& typed, const QDate& today)
{
    IdDerived out;
    const QString trimmed = trimBlanks(typed);
    if (trimmed.isEmpty()) {
        out.birth = IdDerived::Birth::Clear;
        out.ageCaption = QStringLiteral("年龄：");
        return out;
    }
    const Place p = placeOf(rule);
    if (p.readable && rule.length != 0 && rule.length == typed.size() && p.start > 0 && p.count > 0 &&
        (p.count == 8 || p.count == 6)) {
        const QDate d = pieceDate(typed.mid(p.start - 1, p.count), p.count);
        if (d.isValid()) {
            out.birth = IdDerived::Birth::Set;
            out.birthText = isoDate(d);
            // A plain difference of years: born in December 2000, a person is 24 throughout 2024.
            out.ageCaption = QStringLiteral("年龄： %1 岁").arg(today.year() - d.year());
        }
    }
    const qsizetype n = trimmed.size();
    // Index of the sex digit: the 15th of 15 characters or the 17th of 18; odd means Man.
    const qsizetype at = n == 15 ? 14 : n == 18 ? 16 : -1;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would be wrong.
    if (at >= 0 && trimmed[at].isDigit() && trimmed[at].unicode() < 128) {
        const int digit = trimmed[at].unicode() - '0';
        out.sex = digit % 2 == 0 ? IdDerived::Sex::Woman : IdDerived::Sex::Man;
    }
    return out;
}

int calendarMonths(const QDate& from, const QDate& today)
{
    return (today.year() * 12 + today.month()) - (from.year() * 12 + from.month());
}

QString ageCaption(const QString& birthText, const QDate& today)
{
    const QDate d = recordDate(birthText);
    if (!d.isValid())
        return QStringLiteral("年龄：");
    return QStringLiteral("年龄： %1").arg(today.year() - d.year());
}

QString workingYearsCaption(const QString& text, const QDate& today)
{
    const QDate d = recordDate(text);
    if (!d.isValid())
        return QStringLiteral("工龄：");
    // The starting month counts too: begun this month shows 1 here but 0 in companyYearsCaption.
    return QStringLiteral("工龄： %1 月").arg(calendarMonths(d, today) + 1);
}

QString companyYearsCaption(const QString& text, const QDate& today)
{
    const QDate d = recordDate(text);
    if (!d.isValid())
        return QStringLiteral("司龄：");
    return QStringLiteral("司龄： %1 月").arg(calendarMonths(d, today));
}

} // namespace q::personnel
