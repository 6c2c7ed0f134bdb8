/*
 * Turns a zip into a Workbook by following its links: root relationships to the workbook part,
 * that part's relationships, then its sheets; the first missing link ends the load with an error
 * text. RelGraph walks the same kind of links to find which parts are reachable, and
 * insertWorkbookChild records an addition to the loaded workbook element.
 */
#include "output/xlsx/Package.h"

#include <QUrl>

namespace q::output::xlsx {

namespace {

// Where a child of the workbook element goes among the others, by the schema's order.
int workbookChildRank(QStringView local)
{
    static const QStringList order{"fileVersion",    "fileSharing",
                                   "workbookPr",     "workbookProtection",
                                   "bookViews",      "sheets",
                                   "functionGroups", "externalReferences",
                                   "definedNames",   "calcPr",
                                   "oleSize",        "customWorkbookViews",
                                   "pivotCaches",    "smartTagPr",
                                   "smartTagTypes",  "webPublishing",
                                   "fileRecoveryPr", "webPublishObjects",
                                   "extLst"};
    const qsizetype i = order.indexOf(local.toString());
    // A name not in the list ranks 19, behind extLst at 18.
    return i < 0 ? static_cast<int>(order.size()) : static_cast<int>(i);
}

} // namespace

QString readFailedText()
{
    return QStringLiteral("读取工作簿失败");
}
QString writeFailedText()
{
    return QStringLiteral("写入工作簿失败");
}

QString dirOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// From xl/worksheets/sheet1.xml, the target ../drawings/drawing1.xml starts with the folders xl
// and worksheets, drops the second and gives xl/drawings/drawing1.xml. A ".." above the root is
// ignored.
QString resolveTarget(const QString& fromPart, const QString& target0)
{
    const QString target = QUrl::fromPercentEncoding(target0.toUtf8());
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = dirOf(fromPart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// xl/workbook.xml gives xl/_rels/workbook.xml.rels. An empty part gives _rels/.rels, the package's
// own relationships, which is where RelGraph starts.
QString relsPartOf(const QString& part)
{
    const QString dir = dirOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

std::vector<Rel> readRels(const XmlDoc& doc, const QString& fromPart)
{
    std::vector<Rel> out;
    for (int k : doc.children(0, u"Relationship")) {
        Rel r;
        r.id = doc.attr(k, QStringLiteral("Id"));
        r.type = doc.attr(k, QStringLiteral("Type"));
        r.target = doc.attr(k, QStringLiteral("Target"));
        r.external = doc.attr(k, QStringLiteral("TargetMode"))
                         .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
        r.part = r.external ? QString() : resolveTarget(fromPart, r.target);
        // The element's index in doc, by which an edit can later remove this relationship.
        r.el = k;
        out.push_back(r);
    }
    return out;
}

// The pointer leads into relList and holds only while that list is unchanged.
const Rel* Workbook::relOfType(const QString& type) const
{
    for (const auto& r : relList)
        if (r.type == type && !r.external)
            return &r;
    return nullptr;
}

// Expects a fresh Workbook: sheets are appended to its lists, and a part name left from an earlier
// load would hide a missing one.
QString loadWorkbook(ZipIn& zip, Workbook* w)
{
    if (!zip.ok() || !zip.has(kContentTypesPart))
        return zip.failure(notWorkbookText());
    if (!w->types.parse(zip.read(kContentTypesPart)) || w->types.els[0].local != QLatin1String("Types"))
        return zip.failure(notWorkbookText());
    XmlDoc root;
    if (zip.has(QStringLiteral("_rels/.rels")) && root.parse(zip.read(QStringLiteral("_rels/.rels")))) {
        for (const Rel& r : readRels(root, QString()))
            if (r.type == kOfficeDocumentType && !r.external && zip.has(r.part))
                w->part = zip.find(r.part)->name;
    }
    if (w->part.isEmpty())
        return zip.failure(notWorkbookText());
    if (!w->wb.parse(zip.read(w->part)) || w->wb.els[0].local != QLatin1String("workbook"))
        return zip.failure(notWorkbookText());
    // A workbook element in another namespace, as in the Strict variant of the format, gets a
    // message of its own.
    if (w->wb.els[0].ns != kMainNs)
        return QStringLiteral("不支持这种格式的Excel工作簿");
    w->relsPart = relsPartOf(w->part);
    if (zip.has(w->relsPart)) {
        w->relsPart = zip.find(w->relsPart)->name;
        if (!w->rels.parse(zip.read(w->relsPart)) || w->rels.els[0].local != QLatin1String("Relationships"))
            return zip.failure(notWorkbookText());
        w->relList = readRels(w->rels, w->part);
    } else {
        return zip.failure(notWorkbookText());
    }
    w->sheetsEl = w->wb.child(0, u"sheets");
    if (w->sheetsEl < 0)
        return zip.failure(notWorkbookText());
    for (int k : w->wb.children(w->sheetsEl, u"sheet")) {
        SheetInfo s;
        s.name = w->wb.attr(k, QStringLiteral("name"));
        s.sheetId = w->wb.attr(k, QStringLiteral("sheetId")).toInt();
        s.relId = w->wb.els[k].attrs.value(kRelNs, QStringLiteral("id")).toString();
        for (const Rel& r : w->relList) {
            if (r.id == s.relId) {
                const auto* e = zip.find(r.part);
                // A part absent from the zip keeps its resolved name and the load still succeeds,
                // so callers must check that it exists.
                s.part = e ? e->name : r.part;
                s.worksheet = (r.type == kWorksheetType);
            }
        }
        w->sheetList.push_back(s);
        // sheetList and sheetEls grow together: one index names the same sheet in both.
        w->sheetEls.push_back(k);
    }
    return {};
}

const std::vector<RelGraph::Link>& RelGraph::links(const QString& part)
{
    auto it = cache_.find(part);
    if (it != cache_.end())
        return it->second;
    std::vector<Link> out;
    if (const ZipIn::Entry* e = zip_.find(relsPartOf(part))) {
        QByteArray xml;
        XmlDoc doc;
        if (zip_.read(*e, &xml) && doc.parse(xml))
            for (const Rel& r : readRels(doc, part))
                if (!r.external)
                    out.push_back({r.type, r.part.toLower()});
    }
    // An empty list is cached too, so each part is looked up once. Later insertions into the map
    // leave the returned reference valid.
    return cache_.emplace(part, std::move(out)).first->second;
}

std::set<QString> RelGraph::reached(const std::function<bool(const QString& from, const Link&)>& skip)
{
    std::set<QString> seen;
    std::vector<QString> todo{QString()};
    while (!todo.empty()) {
        const QString from = todo.back();
        todo.pop_back();
        for (const Link& l : links(from)) {
            // skip is asked before the part is marked as seen, so a part refused through one link
            // can still be reached through another, such as an image two sheets share. Parts
            // already seen are not queued again, which ends cycles.
            if (skip(from, l) || !seen.insert(l.part).second)
                continue;
            todo.push_back(l.part);
        }
    }
    return seen;
}

// With sheets (5), definedNames (8) and extLst (18) present, calcPr (9) goes before extLst. Ranks
// come from wb as parsed, so children recorded earlier in ed are not considered.
void insertWorkbookChild(const XmlDoc& wb, XmlEdits& ed, const QString& local, const QString& xml)
{
    const int rank = workbookChildRank(local);
    for (int k : wb.els[0].kids) {
        if (workbookChildRank(wb.els[k].local) > rank) {
            ed.insertBefore(k, xml);
            return;
        }
    }
    ed.appendChildren(0, xml);
}

} // namespace q::output::xlsx
