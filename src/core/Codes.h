#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <compare>
#include <functional>
#include <vector>

namespace q {

class Db;

// A code with its name, as lists and combo boxes show them ("code name").
struct CodeName
{
    QString code;
    QString name;
    QString text() const; // codeAndName(code, name)
    bool operator==(const CodeName&) const = default;
};

// Lists show "code name"; the code is the text before the first blank.
QString codeOf(const QString& display);
QString nameOf(const QString& display); // the text after the first blank
QString codeAndName(const QString& code, const QString& name);
// Codes sort naturally: shorter first, then by text.
bool codeLess(const QString& a, const QString& b);
// Stored texts in the order the embedded database and a server of the C collation sort them,
// for rows read unsorted and put in order by the program: by Unicode code point, so that a
// character beyond U+FFFF (two UTF-16 units) follows U+FFFF as it does there. The second
// counts length first, in characters as SQL's length() does: "ORDER BY length(x), x".
bool storedTextLess(QStringView a, QStringView b);
bool shorterStoredTextLess(QStringView a, QStringView b);
// The first eight UTF-16 units of a stored text as two numbers ordered as storedTextLess orders
// the texts, for sorting thousands of rows by a text without reaching each text on every
// comparison: two texts whose heads are equal are equal unless one is longer than eight units,
// when storedTextLess decides.
struct StoredTextHead
{
    quint64 first = 0, second = 0;
    auto operator<=>(const StoredTextHead&) const = default;
    static constexpr qsizetype kUnits = 8;
};
StoredTextHead storedTextHead(QStringView s);
// Each distinct text of the rows (`text` reads a row's) and its place among them in the order
// `less` gives, 0 first: a key that sorts many rows by a few texts cheaply. A row whose text is
// the very text the row before it read (the same string data) is not looked up again.
template <class Rows, class Text, class Less>
QHash<QString, int> textPlaces(const Rows& rows, Text text, Less less)
{
    QHash<QString, int> place;
    const QChar* last = nullptr;
    for (const auto& row : rows) {
        const QString& t = text(row);
        if (t.constData() != last)
            place.insert(t, 0);
        last = t.constData();
    }
    QStringList texts = place.keys();
    std::sort(texts.begin(), texts.end(), less);
    for (int i = 0; i < texts.size(); ++i)
        place[texts[i]] = i;
    return place;
}
// Rows read ordered by (group, code, ...) put in the order (group, length of code, code, ...),
// as row numbers: a stable sort by the code's length (in characters, as SQL's length() counts)
// within each run of rows of equal `group` (one run without it). A server orders by a column
// cheaply but by its length at a cost; the rest of its order is kept as it is.
std::vector<size_t> shorterCodesFirst(size_t rows, const std::function<QString(size_t)>& code,
                                      const std::function<QString(size_t)>& group = {});
// A code or number as a user types or pastes it (a pay item's code, a staff number, a contract
// number). Lists show "code name" and take the code back as the text before the first blank,
// and every reader compares codes exactly as stored: so a code is kept without the blanks
// around it, and one with a blank, a tab, a line break or an invisible character (U+200B,
// U+FEFF, a Hangul filler, the braille blank, a variation selector, a mark with nothing to sit
// on, an unassigned, private-use or noncharacter code point, …) inside is refused rather than
// stored, since no reader would find it again: a code holds assigned, visible characters only. A code is
// taken in its compatibility form (NFKC): the full-width "Ａ２" is "A2", compared and stored so. Nor is
// a code longer than its column holds: the server would refuse it with a database error while
// the embedded database stores it, so both refuse it here in the same words.
struct TypedCode
{
    QString code;    // the typed text without the blanks around it
    QString refusal; // why it cannot be stored; empty when it can
    bool ok() const { return refusal.isEmpty(); }
};
// Where a code is kept and what the refusals call it.
struct CodeField
{
    QString label;         // "工资项目编号"
    QString table, column; // its column; the declared length bounds it
    // The area's own words for a blank inside, where it has them; the rule's own otherwise.
    QString blankRefusal = {};
};
// The code, or the refusal: empty; a blank inside; a control or invisible character; more
// characters (Unicode code points, as the server counts them) than maxLength (0: no bound).
TypedCode typedCode(const QString& typed, const QString& label, int maxLength,
                    const QString& blankRefusal = {});
// The same, bounded by the declared length of field's column (Db::textColumnLength).
TypedCode typedCode(Db& db, const QString& typed, const CodeField& field);
// How one character of a typed text shows to a reader: as itself, as a blank (a space of any
// width), or as nothing he could tell from its absence or from another such character (a control,
// a line break, a format character such as U+200B or U+FEFF, a filler or selector, a noncharacter,
// an unassigned, private-use or lone surrogate code point, and a mark standing `first`, with
// nothing before it to sit on). typedCode refuses the last two; identities compare without them.
enum class CharacterShows { AsItself, AsBlank, AsNothing };
CharacterShows howCharacterShows(char32_t point, bool first);
// Each character of the text in order (a surrogate pair as one code point, half of one as
// itself), with where it stands and how many UTF-16 units it takes; `each` returns false to stop.
void forEachCharacter(QStringView text,
                      const std::function<bool(char32_t point, qsizetype at, qsizetype units)>& each);
// Whether the text holds a character that shows as nothing (CharacterShows::AsNothing).
bool holdsInvisibleCharacter(QStringView text);
// The refusals, named by their label.
QString codeEmptyRefusal(const QString& label);
QString codeBlankRefusal(const QString& label);
QString codeInvisibleRefusal(const QString& label);
QString codeTooLongRefusal(const QString& label, int maxLength);

// "0001" from 1 and width 4.
QString zeroPad(qint64 n, int width);
// Document numbers: prefix + period + serial, the serial being one more than the
// largest used (lastSerial) and skipping numbers for which isUsed is true.
QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed = {});

} // namespace q
