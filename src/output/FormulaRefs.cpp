/*
 * Reads a worksheet formula with pattern matching, not a full parser, and collects the sheets,
 * words and cell blocks it mentions. formulaRefs makes two kinds of pass: sheet names are sought
 * in the raw formula, so that names inside quoted text count too, while words and local references
 * are sought in a copy whose quoted texts were emptied. The header's rule decides doubtful cases:
 * reporting too much is acceptable, missing a reference is not. xmlText stands apart and turns
 * escaped XML text into plain text.
 */
#include "output/FormulaRefs.h"

#include <QRegularExpression>

namespace q::output::xlsx {

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;

// Base 26 with digits 1 to 26 and no zero: "AB" gives 1 * 26 + 2 = 28. The letters are not checked
// here; the callers' patterns let through one to three ASCII letters.
int columnNumber(QStringView letters)
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
    return n;
}

// The formula with the texts between double quotes emptied ("" stands for one quote).
QString withoutTexts(const QString& f)
{
    QString out;
    out.reserve(f.size());
    bool inText = false;
    for (QChar c : f) {
        // The quote marks themselves are kept, so what stood on either side of a text does not run
        // together into one word. A doubled quote flips the state twice and leaves it unchanged.
        if (c == QLatin1Char('"'))
            inText = !inText;
        if (!inText || c == QLatin1Char('"'))
            out += c;
    }
    return out;
}

// The sheet names before the '!' at `bang`: a quoted name ('it''s'!) or a bare one, split at
// the ':' of a 3-D reference (sheet names never hold one). Empty for a reference into another
// workbook.
QStringList sheetsBefore(const QString& f, qsizetype bang)
{
    QString names;
    if (bang > 0 && f.at(bang - 1) == QLatin1Char('\'')) {
        qsizetype i = bang - 2;
        for (; i >= 0; --i) {
            if (f.at(i) != QLatin1Char('\''))
                continue;
            // Walking backwards, two adjacent quotes belong to the name and a single one opens it:
            // for 'it''s'! the scan passes the pair and stops at the first character, giving it's.
            if (i > 0 && f.at(i - 1) == QLatin1Char('\'')) {
                --i; // a doubled quote inside the name
                continue;
            }
            break;
        }
        if (i < 0)
            return {};
        names = f.mid(i + 1, bang - 2 - i).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else {
        // The double quote is among the stops, so INDIRECT("Data!A1") yields Data and not the
        // function's name with it.
        static const QString stops = QStringLiteral("=+-*/^&<>(),; {}\"%\t\r\n");
        qsizetype i = bang - 1;
        while (i >= 0 && !stops.contains(f.at(i)))
            --i;
        names = f.mid(i + 1, bang - 1 - i);
    }
    if (names.isEmpty() || names.startsWith(QLatin1Char('[')))
        return {};
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(':')))
        if (!n.isEmpty())
            out << n.toLower();
    return out;
}

} // namespace

bool cellAddress(QStringView ref, int* col, int* row)
{
    static const QRegularExpression re(QStringLiteral(R"(^\$?([A-Za-z]{1,3})\$?([0-9]{1,7})$)"));
    const auto m = re.match(ref.toString());
    if (!m.hasMatch())
        return false;
    *col = columnNumber(m.capturedView(1));
    *row = m.capturedView(2).toInt();
    // The pattern admits names beyond the sheet: XFD1 is column 16384 and passes, XFE1 is 16385
    // and fails. The outputs are already written by then, so they mean something only when the
    // result is true.
    return *col <= kMaxCol && *row >= 1 && *row <= kMaxRow;
}

FormulaRefs formulaRefs(const QString& formula)
{
    FormulaRefs r;
    for (qsizetype bang = formula.indexOf(QLatin1Char('!')); bang >= 0;
         bang = formula.indexOf(QLatin1Char('!'), bang + 1)) {
        const QStringList named = sheetsBefore(formula, bang);
        if (named.size() == 2)
            r.spans.emplace_back(named[0], named[1]);
        r.sheets << named;
    }
    r.sheets.removeDuplicates();

    const QString f = withoutTexts(formula);
    static const QRegularExpression word(QStringLiteral(R"((?<![\w.$'!\\])[\p{L}_\\][\p{L}\p{N}_.\\]*)"));
    for (auto it = word.globalMatch(f); it.hasNext();)
        r.words << it.next().captured(0).toLower();
    r.words.removeDuplicates();

    // A1, A1:B2, A:B and 1:2, not after a sheet name (!), not a function's name (LOG10().
    static const QRegularExpression ref(QStringLiteral(
        R"re((?<![\w.$!:'\\])(?:(\$?[A-Za-z]{1,3}\$?[0-9]+)(?::(\$?[A-Za-z]{1,3}\$?[0-9]+))?)re"
        R"re(|(?:\$?([A-Za-z]{1,3}):\$?([A-Za-z]{1,3}))|(?:\$?([0-9]+):\$?([0-9]+)))(?![\w.(!:]))re"));
    for (auto it = ref.globalMatch(f); it.hasNext();) {
        const auto m = it.next();
        CellBlock b;
        if (m.capturedLength(1) > 0) {
            // A name shaped like a cell but outside the sheet is no reference; it is still in
            // words, where it may be a defined name.
            if (!cellAddress(m.capturedView(1), &b.col1, &b.row1))
                continue;
            b.col2 = b.col1;
            b.row2 = b.row1;
            if (m.capturedLength(2) > 0 && !cellAddress(m.capturedView(2), &b.col2, &b.row2))
                continue;
        } else if (m.capturedLength(3) > 0) {
            b.col1 = columnNumber(m.capturedView(3));
            b.col2 = columnNumber(m.capturedView(4));
            b.row1 = 1;
            b.row2 = kMaxRow;
        } else {
            b.row1 = m.capturedView(5).toInt();
            b.row2 = m.capturedView(6).toInt();
            b.col1 = 1;
            b.col2 = kMaxCol;
        }
        // Corners may be written in either order (B5:A1); CellBlock::contains needs the smaller
        // one first.
        if (b.col1 > b.col2)
            std::swap(b.col1, b.col2);
        if (b.row1 > b.row2)
            std::swap(b.row1, b.row2);
        r.local.push_back(b);
    }
    return r;
}

QString xmlText(QStringView escaped)
{
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        const qsizetype semi = c == QLatin1Char('&') ? escaped.indexOf(QLatin1Char(';'), i) : -1;
        if (semi < 0) {
            out += c;
            continue;
        }
        const QStringView name = escaped.sliced(i + 1, semi - i - 1);
        if (name == u"amp")
            out += QLatin1Char('&');
        else if (name == u"lt")
            out += QLatin1Char('<');
        else if (name == u"gt")
            out += QLatin1Char('>');
        else if (name == u"quot")
            out += QLatin1Char('"');
        else if (name == u"apos")
            out += QLatin1Char('\'');
        else if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            out += QChar(static_cast<char16_t>(name.sliced(2).toUInt(nullptr, 16)));
        else if (name.startsWith(u"#"))
            out += QChar(static_cast<char16_t>(name.sliced(1).toUInt()));
        else
            out += escaped.sliced(i, semi - i + 1);
        // Continuing after the semicolon resolves each reference once: "&amp;lt;" becomes "&lt;",
        // not "<".
        i = semi;
    }
    return out;
}

} // namespace q::output::xlsx
