/*
 * Grafts the formats of one style sheet onto another by text edits, so the target's own entries
 * keep their positions. mergeStyles parses both sheets, then runs the three append steps of
 * StyleSheetMerge over one shared list of edits, which result() applies at the end. Each step
 * leaves behind what the last one needs: the number format map and the index at which the appended
 * fonts, fills and borders start. The cell formats therefore have to come last, and their new
 * indices go out through MergedStyles. countCellFormats is separate and only counts, streaming
 * through the XML without building a document.
 */
#include "output/xlsx/StyleMerge.h"

#include "output/XlsxPackage.h"
#include "output/xlsx/Package.h"
#include "output/xlsx/XmlEdit.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

namespace q::output::xlsx {

namespace {

// The target's style sheet with the entries of the source's appended, one list at a time:
// number formats, then fonts, fills and borders, then the cell formats that point at them.
class StyleSheetMerge
{
public:
    // Both documents must have been parsed successfully, since els[0] is read here, and must
    // outlive this object, which keeps references to them.
    StyleSheetMerge(const XmlDoc& target, const XmlDoc& source)
        : t_(target), s_(source), ed_(target), prefixed_(target.els[0].qname.contains(QLatin1Char(':'))),
          prefix_(target.prefixOf(0))
    {
    }

    // Built-in number formats keep their ids; custom ones reuse an equal target format or get a
    // fresh id.
    void appendNumberFormats();

    void appendFontsFillsAndBorders();

    // The source's cell formats from index `from` on, pointing at the entries appended before;
    // sets out's index map.
    void appendCellFormats(int from, MergedStyles* out);

    QByteArray result() const { return ed_.applyUtf8(); }

private:
    // Raw elements of the source are in the default namespace; under a prefixed target they say so.
    QString inTargetNamespace(const QString& raw) const;

    QStringList sourceItems(const char16_t* container, const char16_t* item) const;

    // Appends items to the target's container (creating it at its place when missing); returns
    // the index the first item gets.
    int appendItems(const QString& container, const QString& item, const QStringList& items);

    // A source cell format with its number format, font, fill and border ids as the target
    // numbers them.
    QString remappedCellFormat(int k) const;

    const XmlDoc& t_;
    const XmlDoc& s_;
    // Positions in these edits refer to the target's original text, so t_ still shows the old
    // lists after an append.
    XmlEdits ed_;
    const bool prefixed_;
    const QString prefix_;
    std::map<int, int> fmtMap_; // source numFmtId -> target numFmtId
    // Index of the first appended entry in each target list. They hold real values only after
    // appendFontsFillsAndBorders().
    int fontBase_ = 0, fillBase_ = 0, borderBase_ = 0;
};

void StyleSheetMerge::appendNumberFormats()
{
    // Format code to id. emplace keeps the first id when the target lists the same code twice.
    std::map<QString, int> targetCodes;
    // Custom ids start at 164, so counting on from 163 keeps fresh ids clear of the built-in ones.
    // With 164 and 165 taken in the target, the first new code gets 166.
    int maxId = 163;
    const int tc = t_.child(0, u"numFmts");
    if (tc >= 0) {
        for (int k : t_.children(tc, u"numFmt")) {
            const int id = t_.attr(k, QStringLiteral("numFmtId")).toInt();
            targetCodes.emplace(t_.attr(k, QStringLiteral("formatCode")), id);
            maxId = std::max(maxId, id);
        }
    }
    QStringList added;
    const int sc = s_.child(0, u"numFmts");
    if (sc >= 0) {
        for (int k : s_.children(sc, u"numFmt")) {
            const int id = s_.attr(k, QStringLiteral("numFmtId")).toInt();
            const QString code = s_.attr(k, QStringLiteral("formatCode"));
            auto found = targetCodes.find(code);
            if (found != targetCodes.end()) {
                fmtMap_[id] = found->second;
            } else {
                fmtMap_[id] = ++maxId;
                // Recorded as well, so that a second source format with the same code reuses this
                // id instead of adding another entry.
                targetCodes.emplace(code, maxId);
                added << QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                             .arg(maxId)
                             .arg(escapeXml(code));
            }
        }
    }
    appendItems(QStringLiteral("numFmts"), QStringLiteral("numFmt"), added);
}

// Appends all source entries without looking for equal ones, so an id is mapped by plain addition:
// with 5 fonts in the target, source font 2 becomes font 7.
void StyleSheetMerge::appendFontsFillsAndBorders()
{
    fontBase_ = appendItems(QStringLiteral("fonts"), QStringLiteral("font"), sourceItems(u"fonts", u"font"));
    fillBase_ = appendItems(QStringLiteral("fills"), QStringLiteral("fill"), sourceItems(u"fills", u"fill"));
    borderBase_ =
        appendItems(QStringLiteral("borders"), QStringLiteral("border"), sourceItems(u"borders", u"border"));
}

// Needs fmtMap_ and the three bases, so it runs after the other append steps.
void StyleSheetMerge::appendCellFormats(int from, MergedStyles* out)
{
    QStringList xfs;
    const int sx = s_.child(0, u"cellXfs");
    const std::vector<int> sourceXfs = sx >= 0 ? s_.children(sx, u"xf") : std::vector<int>{};
    // Keeps the iterator arithmetic below within the list, also when the source has no cellXfs at
    // all.
    from = std::clamp(from, 0, static_cast<int>(sourceXfs.size()));
    if (sx >= 0)
        for (int k : std::vector<int>(sourceXfs.begin() + from, sourceXfs.end()))
            xfs << remappedCellFormat(k);
    // The formats from `from` on land behind the target's own. With 10 formats in the target,
    // `from` 4 and 6 in the source, indices 0 to 3 stay and 4 and 5 become 10 and 11.
    const int xfBase = appendItems(QStringLiteral("cellXfs"), QStringLiteral("xf"), xfs);
    out->xfMap.resize(sourceXfs.size());
    for (int i = 0; i < static_cast<int>(sourceXfs.size()); ++i)
        out->xfMap[static_cast<size_t>(i)] = i < from ? i : xfBase + i - from;
    // The appended formats keep their indices exactly when the target's list ended at `from`.
    out->identity = (xfBase == from);
}

QString StyleSheetMerge::inTargetNamespace(const QString& raw) const
{
    if (!prefixed_)
        return raw;
    // Starts behind the '<' and stops where the element name ends. The declaration goes in right
    // there, and child elements inherit it.
    qsizetype nameEnd = 1;
    while (nameEnd < raw.size() && !raw.at(nameEnd).isSpace() && raw.at(nameEnd) != QLatin1Char('>') &&
           raw.at(nameEnd) != QLatin1Char('/'))
        ++nameEnd;
    return raw.left(nameEnd) + QStringLiteral(" xmlns=\"") + kMainNs + QLatin1Char('"') + raw.mid(nameEnd);
}

QStringList StyleSheetMerge::sourceItems(const char16_t* container, const char16_t* item) const
{
    QStringList items;
    const int c = s_.child(0, container);
    if (c >= 0)
        for (int k : s_.children(c, item))
            items << s_.raw(k);
    return items;
}

// The edit is only queued. With no items the target is left untouched, so no empty container is
// created.
int StyleSheetMerge::appendItems(const QString& container, const QString& item, const QStringList& items)
{
    // The order in which the children of a styleSheet element must appear.
    static const QStringList order{"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                   "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
    const int c = t_.child(0, container);
    int base = 0;
    if (c >= 0)
        base = static_cast<int>(t_.children(c, item).size());
    if (items.isEmpty())
        return base;
    QString joined;
    for (const QString& i : items)
        joined += inTargetNamespace(i);
    if (c >= 0) {
        ed_.setAttr(c, QStringLiteral("count"), QString::number(base + items.size()));
        ed_.appendChildren(c, joined);
        return base;
    }
    const QString element =
        QStringLiteral("<%1%2 count=\"%3\">%4</%1%2>").arg(prefix_, container).arg(items.size()).arg(joined);
    // A missing container goes before the first child that ranks after it. Children not in the
    // list have index -1 and never match. When several containers are missing at the same spot
    // they end up in the order of the calls, so the append steps must follow the order above.
    const int rank = static_cast<int>(order.indexOf(container));
    for (int k : t_.els[0].kids) {
        if (order.indexOf(t_.els[k].local) > rank) {
            ed_.insertBefore(k, element);
            return base;
        }
    }
    ed_.appendChildren(0, element);
    return base;
}

QString StyleSheetMerge::remappedCellFormat(int k) const
{
    // The quotes belong to the pattern, but only the digits are captured, so just the number is
    // replaced.
    static const QRegularExpression ids(
        QStringLiteral(R"re(\b(numFmtId|fontId|fillId|borderId|xfId)="(\d+)")re"));
    const QString raw = s_.raw(k);
    // Only the start tag is rewritten; child elements such as the alignment pass on unchanged.
    const qsizetype tagEnd = raw.indexOf(QLatin1Char('>'));
    const QString tag = raw.left(tagEnd);
    QString rebuilt;
    qsizetype last = 0;
    auto it = ids.globalMatch(tag);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString which = m.captured(1);
        const int v = m.captured(2).toInt();
        // xfId stays at this 0: the source's cellStyleXfs are not appended, so its index would
        // point at an unrelated entry of the target.
        int mapped = 0;
        if (which == QLatin1String("numFmtId")) {
            const auto f = fmtMap_.find(v);
            // An id without a mapping is a built-in format and stays. With 165 mapped to 170 and a
            // font base of 5, numFmtId 165 and fontId 2 become 170 and 7.
            mapped = f != fmtMap_.end() ? f->second : v;
        } else if (which == QLatin1String("fontId")) {
            mapped = fontBase_ + v;
        } else if (which == QLatin1String("fillId")) {
            mapped = fillBase_ + v;
        } else if (which == QLatin1String("borderId")) {
            mapped = borderBase_ + v;
        }
        rebuilt += tag.mid(last, m.capturedStart(2) - last) + QString::number(mapped);
        last = m.capturedEnd(2);
    }
    rebuilt += tag.mid(last);
    return rebuilt + raw.mid(tagEnd);
}

} // namespace

// Returns an empty string on success, else the message for the user. *out is not touched until
// both sheets have parsed.
QString mergeStyles(const QByteArray& targetXml, const QByteArray& sourceXml, int from, MergedStyles* out)
{
    XmlDoc t, s;
    if (!t.parse(targetXml) || t.els[0].local != QLatin1String("styleSheet"))
        return notWorkbookText();
    if (!s.parse(sourceXml) || s.els[0].local != QLatin1String("styleSheet"))
        return writeFailedText();
    StyleSheetMerge merge(t, s);
    merge.appendNumberFormats();
    merge.appendFontsFillsAndBorders();
    merge.appendCellFormats(from, out);
    out->xml = merge.result();
    return {};
}

// Counts an xf only directly inside a cellXfs that is itself a child of the root, so those in
// cellStyleXfs do not count.
int countCellFormats(const QByteArray& stylesXml)
{
    QXmlStreamReader r(stylesXml);
    int depth = 0, count = 0;
    bool inXfs = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && depth == 3 && r.name() == QLatin1String("xf"))
                ++count;
        } else if (t == QXmlStreamReader::EndElement) {
            // Checked before depth goes down: at this point 2 is still the depth of the element
            // that is closing.
            if (depth == 2)
                inXfs = false;
            --depth;
        }
    }
    return r.hasError() ? -1 : count;
}

} // namespace q::output::xlsx
