#include "core/Codes.h"

#include "core/Db.h"

#include <algorithm>

namespace q {

QString codeOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? display : display.left(i);
}

QString nameOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : display.mid(i + 1);
}

QString codeAndName(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name;
}

bool codeLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool storedTextLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // UTF-16 puts a surrogate (U+D800..U+DFFF) before U+E000..U+FFFF; in code points the
        // character it starts comes after them.
        if (x >= 0xD800 && y >= 0xD800) {
            x = char16_t(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = char16_t(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y;
    }
    return a.size() < b.size();
}

StoredTextHead storedTextHead(QStringView s)
{
    StoredTextHead h;
    for (qsizetype i = 0; i < StoredTextHead::kUnits; ++i) {
        quint64 u = 0; // past the end: before any character, as a shorter text sorts first
        if (i < s.size()) {
            u = s[i].unicode();
            if (u >= 0xD800) // in code point order, as storedTextLess
                u = u >= 0xE000 ? u - 0x800 : u + 0x2000;
        }
        quint64& part = i < 4 ? h.first : h.second;
        part = part << 16 | u;
    }
    return h;
}

bool shorterStoredTextLess(QStringView a, QStringView b)
{
    const auto characters = [](QStringView s) {
        return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
    };
    if (a.size() == b.size() && a == b)
        return false;
    const qsizetype ca = characters(a), cb = characters(b);
    return ca != cb ? ca < cb : storedTextLess(a, b);
}

std::vector<size_t> shorterCodesFirst(size_t rows, const std::function<QString(size_t)>& code,
                                      const std::function<QString(size_t)>& group)
{
    struct Key
    {
        size_t run;
        qsizetype length;
    };
    std::vector<Key> keys(rows);
    QString lastGroup;
    size_t run = 0;
    for (size_t r = 0; r < rows; ++r) {
        if (group) {
            QString g = group(r);
            if (r > 0 && g != lastGroup)
                ++run;
            lastGroup = std::move(g);
        }
        const QString c = code(r);
        keys[r] = {run, c.size() -
                            std::count_if(c.begin(), c.end(), [](QChar ch) { return ch.isLowSurrogate(); })};
    }
    std::vector<size_t> order(rows);
    for (size_t r = 0; r < rows; ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return keys[a].run != keys[b].run ? keys[a].run < keys[b].run : keys[a].length < keys[b].length;
    });
    return order;
}

QString codeEmptyRefusal(const QString& label)
{
    return QStringLiteral("%1不能为空！").arg(label);
}

QString codeBlankRefusal(const QString& label)
{
    return QStringLiteral("%1中不能有空格，请重新输入！").arg(label);
}

QString codeInvisibleRefusal(const QString& label)
{
    return QStringLiteral("%1中不能有制表符、换行符或其他看不见的字符，请重新输入！").arg(label);
}

QString codeTooLongRefusal(const QString& label, int maxLength)
{
    return QStringLiteral("%1最多%2个字符，请重新输入！").arg(label).arg(maxLength);
}

namespace {

// Characters that show as nothing and would let two codes that look alike differ: the Hangul
// fillers, the braille blank, the combining grapheme joiner, the Mongolian free variation
// selectors and the variation selectors. Their categories (letters, symbols, marks) pass every
// other check.
bool showsAsNothing(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x17B4 || c == 0x17B5 ||
           c == 0x2800 || c == 0x034F || (c >= 0x180B && c <= 0x180F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// The noncharacters: U+FDD0..U+FDEF and the last two code points of every plane. Unicode keeps
// them for a program's own use, never for text, and no font draws them.
bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

CharacterShows howCharacterShows(char32_t point, bool first)
{
    // A mark with nothing before it to sit on shows as nothing of its own.
    if (showsAsNothing(point) || isNoncharacter(point) || (first && isMark(point)))
        return CharacterShows::AsNothing;
    switch (QChar::category(point)) {
    case QChar::Separator_Space:
        return CharacterShows::AsBlank;
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    // An unassigned code point (U+0378, U+2065, U+FFF0, the tags' plane beyond its few
    // assigned ones) and a private-use one (U+E000, plane 15) show as nothing or as a box,
    // differently on every machine: no reader could tell such a code from another.
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return CharacterShows::AsNothing;
    default:
        return CharacterShows::AsItself;
    }
}

void forEachCharacter(QStringView text, const std::function<bool(char32_t point, qsizetype at, qsizetype units)>& each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t point = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        // Half of a pair stays itself: a surrogate code point, which shows as nothing.
        if (!each(point, i, units))
            return;
        i += units - 1;
    }
}

bool holdsInvisibleCharacter(QStringView text)
{
    bool invisible = false;
    qsizetype points = 0;
    forEachCharacter(text, [&](char32_t point, qsizetype, qsizetype) {
        invisible = howCharacterShows(point, points++ == 0) == CharacterShows::AsNothing;
        return !invisible;
    });
    return invisible;
}

TypedCode typedCode(const QString& typed, const QString& label, int maxLength, const QString& blankRefusal)
{
    // A code is compared and stored in its compatibility form: a full-width "Ａ" or "２" is the
    // "A" or "2" it shows.
    TypedCode out{typed.normalized(QString::NormalizationForm_KC).trimmed(), {}};
    if (out.code.isEmpty()) {
        out.refusal = codeEmptyRefusal(label);
        return out;
    }
    qsizetype points = 0;
    forEachCharacter(out.code, [&](char32_t point, qsizetype, qsizetype) {
        switch (howCharacterShows(point, points++ == 0)) {
        case CharacterShows::AsBlank:
            out.refusal = blankRefusal.isEmpty() ? codeBlankRefusal(label) : blankRefusal;
            return false;
        case CharacterShows::AsNothing:
            out.refusal = codeInvisibleRefusal(label);
            return false;
        case CharacterShows::AsItself:
            return true;
        }
        return true;
    });
    if (out.ok() && maxLength > 0 && points > maxLength)
        out.refusal = codeTooLongRefusal(label, maxLength);
    return out;
}

TypedCode typedCode(Db& db, const QString& typed, const CodeField& field)
{
    return typedCode(typed, field.label, db.textColumnLength(field.table, field.column), field.blankRefusal);
}

QString zeroPad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed)
{
    qint64 n = lastSerial + 1;
    QString candidate = prefix + period + zeroPad(n, width);
    while (isUsed && isUsed(candidate))
        candidate = prefix + period + zeroPad(++n, width);
    return candidate;
}

QString CodeName::text() const
{
    return codeAndName(code, name);
}

} // namespace q
