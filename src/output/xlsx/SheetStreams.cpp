/*
 * Edits worksheet XML as raw bytes instead of a parsed tree, so a part can pass through in chunks.
 * SheetTransform keeps the unfinished tail of its input in carry_ and emits a tag, or a cell with
 * a shared string, once it is complete. DeselectTransform holds back the head, edits it once and
 * passes the rest on untouched. Both need finish after the last chunk to release what they still
 * hold. cellDataAt and dropTabSelected work on a head already in memory and serve both
 * DeselectTransform and the query tabSelected.
 */
#include "output/xlsx/SheetStreams.h"

#include "output/xlsx/XmlEdit.h"

#include <QRegularExpression>

namespace q::output::xlsx {

namespace {

qsizetype findIn(QByteArrayView hay, QByteArrayView needle)
{
    return hay.indexOf(needle);
}

// Rewrites the style index found after `attr` (e.g. ` s="`) in a start tag; an empty map keeps it.
void appendRemapped(QByteArray& out, QByteArrayView tag, QByteArrayView attr, const std::vector<int>& map)
{
    const qsizetype at = map.empty() ? -1 : findIn(tag, attr);
    if (at < 0) {
        out.append(tag);
        return;
    }
    const qsizetype vBegin = at + attr.size();
    const qsizetype vEnd = tag.indexOf('"', vBegin);
    bool ok = false;
    const int v = QByteArray(tag.sliced(vBegin, vEnd - vBegin).toByteArray()).toInt(&ok);
    out.append(tag.first(vBegin));
    // An index that is not a number or lies outside the map keeps its old text: with the map {0,
    // 7}, style 1 becomes 7 and style 5 stays 5.
    if (ok && v >= 0 && static_cast<size_t>(v) < map.size())
        out.append(QByteArray::number(map[static_cast<size_t>(v)]));
    else
        out.append(tag.sliced(vBegin, vEnd - vBegin));
    out.append(tag.sliced(vEnd));
}

} // namespace

std::vector<QByteArray> sharedStrings(const QByteArray& xml)
{
    // Document order must be kept, because a cell refers to its string by position. Empty or
    // unparsable input gives an empty list.
    std::vector<QByteArray> out;
    XmlDoc d;
    if (xml.isEmpty() || !d.parse(xml))
        return out;
    for (int k : d.children(0, u"si"))
        out.push_back(d.inner(k).toUtf8());
    return out;
}

void SheetTransform::feed(QByteArrayView chunk, QByteArray* out)
{
    carry_.append(chunk);
    // This view points into carry_, so carry_ must stay unchanged until the loop is over; the
    // consumed bytes are removed in one step after it.
    const QByteArrayView all(carry_);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = all.indexOf('<', pos);
        if (lt < 0) {
            out->append(all.sliced(pos));
            pos = all.size();
            break;
        }
        // The text before the tag goes out and pos moves up to the tag, so either break below
        // leaves just the unfinished piece in carry_ and nothing is emitted twice.
        out->append(all.sliced(pos, lt - pos));
        pos = lt;
        const qsizetype gt = all.indexOf('>', lt);
        if (gt < 0)
            break; // the tag goes on in the next chunk
        const QByteArrayView tag = all.sliced(lt, gt - lt + 1);
        // The blank after the name keeps col and cols apart from c; a cell without attributes has
        // nothing to rewrite and passes as it is.
        if (tag.startsWith("<c ")) {
            // The start tag is built aside because its type may still change, and nothing of it
            // may go out before the end tag has arrived.
            QByteArray cell;
            appendRemapped(cell, tag, " s=\"", xfMap_);
            const qsizetype t = cell.indexOf(" t=\"s\"");
            if (t >= 0 && !cell.endsWith("/>")) {
                const qsizetype cEnd = all.indexOf("</c>", gt + 1);
                if (cEnd < 0)
                    break; // the cell goes on in the next chunk
                const QByteArrayView content = all.sliced(gt + 1, cEnd - gt - 1);
                if (content.startsWith("<v>") && content.endsWith("</v>")) {
                    // Taken off are 3 bytes of start tag and 4 of end tag, so a content of 9 bytes
                    // leaves a two-digit index.
                    const int idx = content.sliced(3, content.size() - 7).toByteArray().toInt();
                    cell.replace(t, 6, " t=\"inlineStr\"");
                    out->append(cell);
                    out->append("<is>");
                    // The entry is already XML and goes in without escaping; an index past the
                    // list leaves an empty inline string.
                    if (idx >= 0 && static_cast<size_t>(idx) < sst_.size())
                        out->append(sst_[static_cast<size_t>(idx)]);
                    out->append("</is></c>");
                    pos = cEnd + 4;
                    continue;
                }
            }
            out->append(cell);
        } else if (tag.startsWith("<row ")) {
            appendRemapped(*out, tag, " s=\"", xfMap_);
        } else if (tag.startsWith("<col ")) {
            appendRemapped(*out, tag, " style=\"", xfMap_);
        } else {
            out->append(tag);
        }
        pos = gt + 1;
    }
    carry_.remove(0, pos);
}

qsizetype cellDataAt(QByteArrayView head)
{
    for (qsizetype at = head.indexOf("sheetData"); at >= 0; at = head.indexOf("sheetData", at + 1)) {
        // The element's start tag, with or without a prefix.
        qsizetype lt = at - 1;
        while (lt >= 0 && head[lt] != '<' && head[lt] != '>' && !QChar::isSpace(head[lt]))
            --lt;
        if (lt >= 0 && head[lt] == '<')
            return lt;
    }
    return -1;
}

QByteArray dropTabSelected(QByteArrayView head, bool* found)
{
    QByteArray out;
    *found = false;
    qsizetype pos = 0;
    for (;;) {
        qsizetype at = head.indexOf("sheetView", pos);
        if (at < 0)
            break;
        // The search also hits sheetViews, whose next character is an "s"; the check below copies
        // such a hit and moves on.
        const qsizetype nameEnd = at + 9;
        qsizetype lt = at - 1;
        while (lt >= 0 && head[lt] != '<' && head[lt] != ':' && head[lt] != '>' && !QChar::isSpace(head[lt]))
            --lt;
        // A colon ends the local name, so the walk goes on over the prefix to reach the "<".
        if (lt >= 0 && head[lt] == ':')
            while (lt >= 0 && head[lt] != '<' && head[lt] != '>' && !QChar::isSpace(head[lt]))
                --lt;
        const qsizetype gt = head.indexOf('>', nameEnd);
        if (lt < 0 || head[lt] != '<' || gt < 0 || nameEnd >= head.size() ||
            !(QChar::isSpace(head[nameEnd]) || head[nameEnd] == '/' || head[nameEnd] == '>')) {
            out.append(head.sliced(pos, nameEnd - pos));
            pos = nameEnd;
            continue;
        }
        // Inside the tag: a blank, tabSelected, =, a quoted true value.
        QByteArrayView tag = head.sliced(nameEnd, gt - nameEnd);
        static const QRegularExpression mark(
            QStringLiteral(R"re(\s+tabSelected\s*=\s*("(1|true)"|'(1|true)'))re"));
        // Latin-1 gives one character per byte, so the match offsets can be used on the byte view
        // even when the tag holds UTF-8.
        const auto m = mark.match(QString::fromLatin1(tag));
        out.append(head.sliced(pos, nameEnd - pos));
        if (m.hasMatch()) {
            *found = true;
            out.append(tag.first(m.capturedStart(0)));
            out.append(tag.sliced(m.capturedEnd(0)));
        } else {
            out.append(tag);
        }
        // The closing ">" was not copied yet; it goes out with the next piece.
        pos = gt;
    }
    out.append(head.sliced(pos));
    return out;
}

bool tabSelected(ZipIn& zip, const ZipIn::Entry& e)
{
    const QByteArray head = zip.readHead(e, kSheetHeadLimit);
    const qsizetype data = cellDataAt(head);
    bool found = false;
    // Only the found flag is wanted here, and the edited copy is discarded. Without cell data in
    // reach, all the bytes read are searched.
    dropTabSelected(QByteArrayView(head).first(data < 0 ? head.size() : data), &found);
    return found;
}

void DeselectTransform::feed(QByteArrayView chunk, QByteArray* out)
{
    if (done_) {
        out->append(chunk);
        return;
    }
    head_.append(chunk);
    const qsizetype data = cellDataAt(head_);
    // Waiting for the cell data ensures that no sheet view is cut in two; the limit bounds the
    // memory used when no cell data turns up.
    if (data >= 0 || head_.size() >= kSheetHeadLimit)
        flush(out, data < 0 ? head_.size() : data);
}

void DeselectTransform::flush(QByteArray* out, qsizetype end)
{
    bool found = false;
    out->append(dropTabSelected(QByteArrayView(head_).first(end), &found));
    // The last chunk may have run past the head, and those bytes follow unedited.
    out->append(QByteArrayView(head_).sliced(end));
    head_.clear();
    done_ = true;
}

} // namespace q::output::xlsx
