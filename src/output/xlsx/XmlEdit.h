#pragma once
// XML parts edited in place: a part is read with the position of every element, and the
// edits touch only the text they change, so the rest of the part stays as it was, byte for
// byte.

#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <vector>

namespace q::output::xlsx {

// The text with the characters XML reserves (and tabs and line breaks, which an attribute
// value would otherwise lose) written as references.
QString escapeXml(const QString& s);

// A part's text with the position of every element, so that edits touch only what they
// change and leave the rest of the text as it was.
struct XmlDoc
{
    struct El
    {
        QString qname, local, ns;
        QXmlStreamAttributes attrs;
        QXmlStreamNamespaceDeclarations nsDecls;
        qsizetype startBegin = 0, startEnd = 0, endBegin = 0, endEnd = 0;
        bool selfClosing = false;
        int parent = -1;
        std::vector<int> kids;
    };

    QString text;
    std::vector<El> els; // els[0] is the root

    bool parse(const QByteArray& bytes);

    std::vector<int> children(int parent, QStringView local) const;
    int child(int parent, QStringView local) const;
    QString attr(int el, const QString& name) const
    {
        return els[el].attrs.value(QString(), name).toString();
    }
    QString raw(int el) const { return text.mid(els[el].startBegin, els[el].endEnd - els[el].startBegin); }
    QString inner(int el) const
    {
        const El& e = els[el];
        return e.selfClosing ? QString() : text.mid(e.startEnd, e.endBegin - e.startEnd);
    }
    // "p:" when the element's name has the prefix p, else empty.
    QString prefixOf(int el) const
    {
        const qsizetype colon = els[el].qname.indexOf(QLatin1Char(':'));
        return colon < 0 ? QString() : els[el].qname.left(colon + 1);
    }
    // The prefix bound to ns by the root, or a null string.
    QString rootPrefixFor(const QString& ns) const;
};

class XmlEdits
{
public:
    explicit XmlEdits(const XmlDoc& doc) : doc_(doc) {}

    bool empty() const { return list_.empty(); }

    void appendChildren(int el, const QString& xml);
    void insertBefore(int el, const QString& xml) { add(doc_.els[el].startBegin, 0, xml); }
    void remove(int el)
    {
        const auto& e = doc_.els[el];
        add(e.startBegin, e.endEnd - e.startBegin, QString());
    }
    void setAttr(int el, const QString& name, const QString& value);
    void removeAttr(int el, const QString& name)
    {
        if (const auto m = findAttr(el, name); m.hasMatch())
            add(doc_.els[el].startBegin + m.capturedStart(0), m.capturedLength(0), QString());
    }

    QString apply() const;
    QByteArray applyUtf8() const { return apply().toUtf8(); }

private:
    struct Edit
    {
        qsizetype pos, len;
        QString text;
        int seq;
    };
    // The attribute in the element's start tag: whole match from the blank before it, name (1)
    // and quoted value (2), offsets from the tag's start.
    QRegularExpressionMatch findAttr(int el, const QString& name) const;
    void add(qsizetype pos, qsizetype len, const QString& text)
    {
        list_.push_back({pos, len, text, static_cast<int>(list_.size())});
    }
    const XmlDoc& doc_;
    std::vector<Edit> list_;
};

} // namespace q::output::xlsx
