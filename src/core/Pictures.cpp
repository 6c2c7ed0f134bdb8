#include "core/Pictures.h"

#include <algorithm>

namespace q {

namespace {

bool isPlace(QChar c)
{
    return c == u'0' || c == u'#';
}

// The decimal digits of a non-negative number, without leading zeros ("" for zero).
QString wholeDigits(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString formatNumber(Decimal value, const QString& picture)
{
    if (picture.isEmpty())
        return value.toString(-1);
    const qsizetype point = picture.indexOf(u'.');
    const QString whole = point < 0 ? picture : picture.left(point);
    const QString fraction = point < 0 ? QString() : picture.mid(point + 1);
    const int decimals = static_cast<int>(std::count_if(fraction.begin(), fraction.end(), isPlace));

    // Rounded to the picture's decimals (four at most are held; more places get zeros).
    const qint64 units = fixed::round(value.units(), std::min(decimals, 4));
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    const qint64 wholePart = qint64(magnitude / quint64(fixed::kScale));
    QString fractionDigits = QString::number(magnitude % quint64(fixed::kScale)).rightJustified(4, u'0');
    fractionDigits = fractionDigits.left(std::min(decimals, 4)).leftJustified(decimals, u'0');

    // The whole part: its digits, padded to the places from the first "0" on, grouped when asked.
    const qsizetype firstZero = whole.indexOf(u'0');
    int minimum = 0;
    if (firstZero >= 0)
        minimum = static_cast<int>(std::count_if(whole.begin() + firstZero, whole.end(), isPlace));
    QString digits = wholeDigits(wholePart).rightJustified(minimum, u'0');
    const qsizetype firstPlace = std::find_if(whole.begin(), whole.end(), isPlace) - whole.begin();
    qsizetype lastPlace = -1;
    for (qsizetype i = whole.size() - 1; i >= 0; --i)
        if (isPlace(whole.at(i))) {
            lastPlace = i;
            break;
        }

    QString out;
    if (lastPlace < 0) {
        // No digit place before the point: the whole part is written only when it is not zero.
        out = whole + (wholePart != 0 ? digits : QString());
    } else if (whole.contains(u',')) {
        // Grouping: the digits go as one grouped run between what stands before the first place
        // and after the last; other characters among the places are dropped with the commas.
        out = whole.left(firstPlace) + grouped(digits) + whole.mid(lastPlace + 1);
    } else {
        // Each place takes a digit from the right; the first place takes every digit left over.
        QString run;
        qsizetype next = digits.size();
        for (qsizetype i = lastPlace; i >= firstPlace; --i) {
            const QChar c = whole.at(i);
            if (!isPlace(c)) {
                run.prepend(c);
                continue;
            }
            if (i == firstPlace) {
                run.prepend(digits.left(next));
                next = 0;
            } else if (next > 0) {
                run.prepend(digits.at(--next));
            }
        }
        out = whole.left(firstPlace) + run + whole.mid(lastPlace + 1);
    }

    if (point >= 0) {
        // Trailing "#" places drop trailing zeros; "0" places keep theirs.
        qsizetype keep = fractionDigits.size();
        qsizetype place = decimals;
        for (qsizetype i = fraction.size() - 1; i >= 0 && keep > 0; --i) {
            if (!isPlace(fraction.at(i)))
                continue;
            --place;
            if (fraction.at(i) == u'#' && fractionDigits.at(place) == u'0' && place == keep - 1)
                --keep;
            else
                break;
        }
        out += u'.';
        int taken = 0;
        for (const QChar c : fraction) {
            if (!isPlace(c))
                out += c;
            else if (taken++ < keep)
                out += fractionDigits.at(taken - 1);
        }
    }
    return negative ? QStringLiteral("-") + out : out;
}

QString formatNumber(qint64 value, const QString& picture)
{
    return formatNumber(Decimal::whole(value), picture);
}

QString formatDate(const QDate& date, const QString& picture, const QLocale& locale)
{
    if (picture.isEmpty())
        return locale.toString(date, QLocale::ShortFormat);
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i).toLower();
        qsizetype n = 1;
        while (i + n < picture.size() && picture.at(i + n).toLower() == c)
            ++n;
        if (c == u'y') {
            out += n >= 3 ? QString::number(date.year()).rightJustified(4, u'0')
                          : QString::number(date.year() % 100).rightJustified(2, u'0');
        } else if (c == u'm' || c == u'd') {
            const int v = c == u'm' ? date.month() : date.day();
            out += n >= 2 ? QString::number(v).rightJustified(2, u'0') : QString::number(v);
        } else {
            out += picture.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace q
