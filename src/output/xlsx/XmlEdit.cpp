/*
 * Locates the elements of an XML part in its text and turns changes into text replacements.
 * XmlDoc::parse lets the stream reader find the structure and records character offsets next to
 * it. XmlEdits queues replacements against those offsets, and apply() carries them out on a copy.
 * The document itself never changes, so lookups made between edits still see the original text.
 */
#include "output/xlsx/XmlEdit.h"

#include <algorithm>

namespace q::output::xlsx {

// Replaces character by character in one pass, so the ampersand of a reference just written is not
// escaped again.
QString escapeXml(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Elements are stored in document order, so a parent has a lower index than its children. On a
// false return els may hold the part read before the error.
bool XmlDoc::parse(const QByteArray& bytes)
{
    text = QString::fromUtf8(bytes);
    // Dropped before reading, so that the reader's offsets and positions in text agree.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    els.clear();
    QXmlStreamReader r(text);
    std::vector<int> stack;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            El e;
            e.qname = r.qualifiedName().toString();
            e.local = r.name().toString();
            e.ns = r.namespaceUri().toString();
            e.attrs = r.attributes();
            e.nsDecls = r.namespaceDeclarations();
            e.startEnd = r.characterOffset();
            // The reader gives only the offset after the tag. A raw '<' cannot occur inside a tag,
            // so the nearest one before it is where the tag begins.
            e.startBegin = text.lastIndexOf(QLatin1Char('<'), e.startEnd - 1);
            e.parent = stack.empty() ? -1 : stack.back();
            const int idx = static_cast<int>(els.size());
            // Links go by index, since push_back may move the elements.
            if (e.parent >= 0)
                els[e.parent].kids.push_back(idx);
            els.push_back(std::move(e));
            stack.push_back(idx);
        } else if (t == QXmlStreamReader::EndElement) {
            El& e = els[stack.back()];
            stack.pop_back();
            const qsizetype end = r.characterOffset();
            // For a self-closing tag the reader reports the end without consuming more text. In
            // <a><b/></a>, b starts at 3 and both its offsets are 7, while a ends from 7 to 11.
            if (end == e.startEnd) {
                e.selfClosing = true;
                e.endBegin = e.endEnd = end;
            } else {
                e.endEnd = end;
                e.endBegin = text.lastIndexOf(QLatin1Char('<'), end - 1);
            }
        }
    }
    return !r.hasError() && !els.empty();
}

// Direct children only, in document order, matched by local name whatever their prefix.
std::vector<int> XmlDoc::children(int parent, QStringView local) const
{
    std::vector<int> out;
    for (int k : els[parent].kids)
        if (els[k].local == local)
            out.push_back(k);
    return out;
}

int XmlDoc::child(int parent, QStringView local) const
{
    for (int k : els[parent].kids)
        if (els[k].local == local)
            return k;
    return -1;
}

// Skips a default namespace, which has no prefix to give. Unlike prefixOf(), the result comes
// without the colon.
QString XmlDoc::rootPrefixFor(const QString& ns) const
{
    for (const auto& d : els[0].nsDecls)
        if (d.namespaceUri() == ns && !d.prefix().isEmpty())
            return d.prefix().toString();
    return {};
}

void XmlEdits::appendChildren(int el, const QString& xml)
{
    const auto& e = doc_.els[el];
    if (e.selfClosing) {
        // Replaces the closing "/>" so that the element opens up: adding <b/> to <a/> gives
        // <a><b/></a>.
        const qsizetype slash = doc_.text.lastIndexOf(QLatin1Char('/'), e.startEnd - 1);
        add(slash, e.startEnd - slash,
            QStringLiteral(">") + xml + QStringLiteral("</") + e.qname + QLatin1Char('>'));
    } else {
        add(e.endBegin, 0, xml);
    }
}

void XmlEdits::setAttr(int el, const QString& name, const QString& value)
{
    const auto& e = doc_.els[el];
    if (const auto m = findAttr(el, name); m.hasMatch()) {
        // Group 2 includes the quotes, hence the offset of 1 and the length less 2; the quotes in
        // the text stay.
        add(e.startBegin + m.capturedStart(2) + 1, m.capturedLength(2) - 2, escapeXml(value));
        return;
    }
    // A new attribute goes directly behind the element name, past the '<' and the qname.
    add(e.startBegin + 1 + e.qname.size(), 0,
        QLatin1Char(' ') + name + QStringLiteral("=\"") + escapeXml(value) + QLatin1Char('"'));
}

QString XmlEdits::apply() const
{
    auto sorted = list_;
    // Works from the back, so that a replacement does not shift positions still to come. At equal
    // positions the later edit goes in first and the earlier one then lands before it: A queued
    // before B reads AB.
    std::sort(sorted.begin(), sorted.end(),
              [](const Edit& a, const Edit& b) { return a.pos != b.pos ? a.pos > b.pos : a.seq > b.seq; });
    QString out = doc_.text;
    for (const auto& ed : sorted)
        out.replace(ed.pos, ed.len, ed.text);
    return out;
}

QRegularExpressionMatch XmlEdits::findAttr(int el, const QString& name) const
{
    const auto& e = doc_.els[el];
    const QString tag = doc_.text.mid(e.startBegin, e.startEnd - e.startBegin);
    // Scans the raw tag, as the parsed attributes carry no positions. Each match takes in the
    // whole quoted value, so text inside a value that looks like an attribute is not found. Names
    // compare as written, prefix included.
    static const QRegularExpression any(QStringLiteral(R"(\s([\w:.-]+)\s*=\s*("[^"]*"|'[^']*'))"));
    auto it = any.globalMatch(tag);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == name)
            return m;
    }
    return {};
}

} // namespace q::output::xlsx
