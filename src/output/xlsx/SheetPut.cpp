#include "output/XlsxPackage.h"
#include "output/xlsx/Package.h"
#include "output/xlsx/SheetStreams.h"
#include "output/xlsx/StaleResults.h"
#include "output/xlsx/StyleMerge.h"
#include "output/xlsx/XmlEdit.h"
#include "output/xlsx/Zip.h"

#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

// putWorksheet (output/XlsxPackage.h): one pass that gathers the edits of the parts that change
// and then writes the package, every other part copied still compressed.

namespace q::output::xlsx {

namespace {

// One sheet put into a user's workbook. The parts that change are gathered step by step, each
// step named after the part of the package it edits (the edits of one part are made in the
// order they are recorded, which decides how edits at one place line up); then the package is
// written, every other part passed through.
class SheetPut
{
public:
    SheetPut(const QString& targetPath, const QString& sourcePath, const QString& sheetName)
        : tz_(targetPath), sz_(sourcePath), sheetName_(sheetName)
    {
    }
    SheetPut(const SheetPut&) = delete;
    SheetPut& operator=(const SheetPut&) = delete;

    QString run(const QString& outPath, int sourceFormatsFrom);

private:
    // Both workbooks, the sheet the new one replaces (if any), the source's sheet and its
    // shared strings.
    QString loadWorkbooks();

    // The style sheet: the source's formats appended to the target's, or, for a workbook without
    // styles, the source's style sheet as it is.
    QString mergeStyleSheet(int sourceFormatsFrom);

    // The replaced sheet's part takes the new sheet. What the old sheet alone reached goes with
    // it: its relationships, and the drawings, comments, images, tables ... that nothing else
    // reaches; so do its own defined names. A hidden sheet that is replaced is shown.
    QString removeReplacedSheet();

    // Marks for removal the parts that only the old sheet reached, with their relationships. The
    // calculation chain goes too: it may name formula cells of the old sheet, and every reader
    // rebuilds it.
    QString removePartsOnlyTheOldSheetReached(const QString& part);

    // The old sheet's own names (its print area and titles, its filter range) go with it. The
    // new sheet takes the old one's place, so the names of the others keep their numbers.
    void removeOldSheetsDefinedNames();

    // A new sheet after the last: its part, its relationship, its element in the workbook's list
    // of sheets and its content type.
    void addSheetToWorkbook();

    // The content types declared for the parts removed go with them.
    void dropContentTypesOfRemovedParts();

    // The workbook's view: the new sheet is the active tab, in sight, and the window is shown.
    void showNewSheetTab();

    // The other sheets whose tab is selected lose that mark: two selected tabs would be edited
    // together.
    void deselectOtherTabs();

    // Results elsewhere that read the replaced sheet (directly, through a defined name, or
    // through other such results) lose their cached values, so that every reader computes them
    // afresh: not every reader heeds the mark of recalculateOnOpening().
    QString findStaleResults();

    // Formulas elsewhere may refer to the sheet: every reader recalculates on opening.
    void recalculateOnOpening();

    // The workbook part, its relationships and the content types, as edited.
    void takeEditedWorkbookParts();

    // The target's parts in their order, each removed, replaced, rewritten as it streams through
    // or copied still compressed; then the parts added, and the new sheet when it replaces none.
    QString writePackage(const QString& outPath);

    // The new sheet goes in still compressed when nothing in it changes.
    bool writeNewSheet(ZipOut& out, const QByteArray& name);

    // A sheet passed through with its tab unselected and/or its stale results left out.
    bool writeThrough(ZipOut& out, const ZipIn::Entry& e, bool deselect, int staleSheet);

    // The lower-case part name a content-type override names.
    QString overridden(int k) const;

    // Whether a part name is taken: by a part, a content type or a part added before.
    bool isUsed(const QString& part) const;

    QString newRelId();

    // A relationship of the workbook to `part`; returns its id.
    QString addRel(const QString& type, const QString& part);

    void addOverride(const QString& part, const QString& contentType);

    ZipIn tz_; // the user's workbook, only read
    Workbook tw_;
    ZipIn sz_; // the workbook holding the new sheet
    Workbook sw_;
    const QString sheetName_;

    XmlEdits wbEdits_{tw_.wb};
    XmlEdits relEdits_{tw_.rels};
    XmlEdits typeEdits_{tw_.types};
    std::map<QString, QByteArray> replaced_; // lower-case part name -> new content
    std::set<QString> removed_;              // lower-case part names
    std::set<QString> deselected_;           // lower-case part names of sheets whose tab is unselected
    std::vector<std::pair<QString, QByteArray>> added_;
    int nextRel_ = 1;
    QString wbDirSlash_; // the workbook part's folder with its slash; empty at the package's root

    int match_ = -1; // the sheet replaced, if any
    const ZipIn::Entry* sourceSheet_ = nullptr;
    std::vector<QByteArray> sst_; // the source's shared strings
    std::vector<int> xfMap_;      // source style index -> target style index
    bool sameIndices_ = true;     // every source style index maps to itself
    QString newSheetPart_;        // the new sheet goes from the source into this part
    int position_ = 0;            // its place among the tabs
    std::optional<StaleResults> stale_;
    std::map<QString, int> staleSheets_; // lower-case part name -> sheet index
};

QString SheetPut::run(const QString& outPath, int sourceFormatsFrom)
{
    if (QString err = loadWorkbooks(); !err.isEmpty())
        return err;
    if (QString err = mergeStyleSheet(sourceFormatsFrom); !err.isEmpty())
        return err;
    if (match_ >= 0) {
        if (QString err = removeReplacedSheet(); !err.isEmpty())
            return err;
    } else {
        addSheetToWorkbook();
    }
    dropContentTypesOfRemovedParts();
    showNewSheetTab();
    deselectOtherTabs();
    if (match_ >= 0)
        if (QString err = findStaleResults(); !err.isEmpty())
            return err;
    recalculateOnOpening();
    takeEditedWorkbookParts();
    return writePackage(outPath);
}

QString SheetPut::loadWorkbooks()
{
    if (QString err = loadWorkbook(tz_, &tw_); !err.isEmpty())
        return err;
    if (!loadWorkbook(sz_, &sw_).isEmpty() || sw_.sheetList.empty())
        return writeFailedText();
    for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
        const SheetInfo& s = tw_.sheetList[i];
        if (s.name == sheetName_ && s.worksheet) {
            match_ = static_cast<int>(i);
        } else if (s.name.compare(sheetName_, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("工作簿中已有同名的工作表：%1").arg(s.name);
        }
    }
    sourceSheet_ = sz_.find(sw_.sheetList.front().part);
    if (!sourceSheet_)
        return writeFailedText();
    if (const Rel* r = sw_.relOfType(kSharedStringsType))
        sst_ = sharedStrings(sz_.read(r->part));
    nextRel_ = static_cast<int>(tw_.relList.size()) + 1;
    const QString wbDir = dirOf(tw_.part);
    wbDirSlash_ = wbDir.isEmpty() ? QString() : wbDir + QLatin1Char('/');
    return {};
}

QString SheetPut::mergeStyleSheet(int sourceFormatsFrom)
{
    const Rel* sourceStylesRel = sw_.relOfType(kStylesType);
    const QByteArray sourceStyles = sourceStylesRel ? sz_.read(sourceStylesRel->part) : QByteArray();
    if (const Rel* r = tw_.relOfType(kStylesType); r && tz_.has(r->part)) {
        MergedStyles merged;
        const QByteArray targetStyles = tz_.read(r->part);
        if (targetStyles.isNull())
            return tz_.failure(readFailedText());
        if (!sourceStyles.isEmpty()) {
            if (QString err = mergeStyles(targetStyles, sourceStyles, sourceFormatsFrom, &merged);
                !err.isEmpty())
                return err;
            replaced_[tz_.find(r->part)->name.toLower()] = merged.xml;
            xfMap_ = merged.xfMap;
            sameIndices_ = merged.identity;
        }
    } else if (!sourceStyles.isEmpty()) {
        QString part = wbDirSlash_ + QStringLiteral("styles.xml");
        for (int n = 2; isUsed(part); ++n)
            part = wbDirSlash_ + QStringLiteral("styles%1.xml").arg(n);
        added_.emplace_back(part, sourceStyles);
        addRel(kStylesType, part);
        addOverride(part, kStylesContent);
    }
    return {};
}

QString SheetPut::removeReplacedSheet()
{
    const QString part = tw_.sheetList[static_cast<size_t>(match_)].part;
    if (!tz_.has(part))
        return notWorkbookText();
    newSheetPart_ = part;
    const int sheetEl = tw_.sheetEls[static_cast<size_t>(match_)];
    position_ = match_;
    if (QString err = removePartsOnlyTheOldSheetReached(part); !err.isEmpty())
        return err;
    for (const Rel& r : tw_.relList)
        if (!r.external && removed_.count(r.part.toLower()))
            relEdits_.remove(r.el);
    wbEdits_.removeAttr(sheetEl, QStringLiteral("state"));
    removeOldSheetsDefinedNames();
    return {};
}

QString SheetPut::removePartsOnlyTheOldSheetReached(const QString& part)
{
    const QString oldLower = part.toLower();
    RelGraph graph(tz_);
    const std::set<QString> before =
        graph.reached([](const QString&, const RelGraph::Link&) { return false; });
    const std::set<QString> after = graph.reached([&](const QString& from, const RelGraph::Link& l) {
        return from == oldLower || l.type == kCalcChainType;
    });
    if (!tz_.oversized().isEmpty())
        return tz_.failure(readFailedText());
    removed_.insert(relsPartOf(part).toLower());
    for (const QString& p : before) {
        if (after.count(p) || p == oldLower)
            continue;
        removed_.insert(p);
        removed_.insert(relsPartOf(p).toLower());
    }
    return {};
}

void SheetPut::removeOldSheetsDefinedNames()
{
    const int names = tw_.wb.child(0, u"definedNames");
    if (names < 0)
        return;
    std::vector<int> own;
    for (int k : tw_.wb.children(names, u"definedName")) {
        bool local = false;
        if (tw_.wb.attr(k, QStringLiteral("localSheetId")).trimmed().toInt(&local) == match_ && local)
            own.push_back(k);
    }
    if (!own.empty() && own.size() == tw_.wb.els[static_cast<size_t>(names)].kids.size())
        wbEdits_.remove(names); // an empty list of names is not allowed
    else
        for (int k : own)
            wbEdits_.remove(k);
}

void SheetPut::addSheetToWorkbook()
{
    int n = static_cast<int>(tw_.sheetList.size()) + 1;
    QString part;
    do {
        part = wbDirSlash_ + QStringLiteral("worksheets/sheet%1.xml").arg(n++);
    } while (isUsed(part));
    int sheetId = 0;
    for (const auto& s : tw_.sheetList)
        sheetId = std::max(sheetId, s.sheetId);
    const QString id = addRel(kWorksheetType, part);
    QString relPrefix = tw_.wb.rootPrefixFor(kRelNs);
    QString ridAttr = relPrefix.isEmpty() ? QStringLiteral("xmlns:r=\"%1\" r:id").arg(kRelNs)
                                          : relPrefix + QStringLiteral(":id");
    wbEdits_.appendChildren(tw_.sheetsEl, QStringLiteral("<%1sheet name=\"%2\" sheetId=\"%3\" %4=\"%5\"/>")
                                              .arg(tw_.wb.prefixOf(tw_.sheetsEl), escapeXml(sheetName_))
                                              .arg(sheetId + 1)
                                              .arg(ridAttr, id));
    addOverride(part, kWorksheetContent);
    newSheetPart_ = part;
    position_ = static_cast<int>(tw_.sheetList.size());
}

void SheetPut::dropContentTypesOfRemovedParts()
{
    for (int k : tw_.types.children(0, u"Override"))
        if (removed_.count(overridden(k)))
            typeEdits_.remove(k);
}

void SheetPut::showNewSheetTab()
{
    const QString prefix = tw_.wb.prefixOf(0);
    const int bookViews = tw_.wb.child(0, u"bookViews");
    const int view = bookViews < 0 ? -1 : tw_.wb.child(bookViews, u"workbookView");
    const QString activeView =
        QStringLiteral("<%1workbookView activeTab=\"%2\"/>").arg(prefix).arg(position_);
    if (bookViews < 0) {
        insertWorkbookChild(tw_.wb, wbEdits_, QStringLiteral("bookViews"),
                            QStringLiteral("<%1bookViews>%2</%1bookViews>").arg(prefix, activeView));
    } else if (view < 0) {
        wbEdits_.appendChildren(bookViews, activeView);
    } else {
        wbEdits_.setAttr(view, QStringLiteral("activeTab"), QString::number(position_));
        if (tw_.wb.attr(view, QStringLiteral("firstSheet")).toInt() > position_)
            wbEdits_.setAttr(view, QStringLiteral("firstSheet"), QString::number(position_));
        wbEdits_.removeAttr(view, QStringLiteral("visibility"));
    }
}

void SheetPut::deselectOtherTabs()
{
    for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
        if (static_cast<int>(i) == match_)
            continue;
        const ZipIn::Entry* e = tz_.find(tw_.sheetList[i].part);
        if (e && !removed_.count(e->name.toLower()) && tabSelected(tz_, *e))
            deselected_.insert(e->name.toLower());
    }
}

QString SheetPut::findStaleResults()
{
    stale_.emplace(tw_, match_);
    do {
        stale_->beginRound();
        for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
            const int sheet = static_cast<int>(i);
            const ZipIn::Entry* e = tz_.find(tw_.sheetList[i].part);
            if (sheet == match_ || !tw_.sheetList[i].worksheet || !e || removed_.count(e->name.toLower()))
                continue;
            ResultDropper walk([&](const FormulaCell& c) { return stale_->stale(sheet, c); });
            QByteArray scratch;
            if (!tz_.stream(*e, [&](QByteArrayView chunk) {
                    scratch.clear();
                    walk.feed(chunk, &scratch);
                    return true;
                }))
                return tz_.failure(readFailedText());
        }
    } while (stale_->grew());
    for (size_t i = 0; i < tw_.sheetList.size(); ++i)
        if (stale_->holdsStale(static_cast<int>(i)))
            staleSheets_[tw_.sheetList[i].part.toLower()] = static_cast<int>(i);
    return {};
}

void SheetPut::recalculateOnOpening()
{
    if (const int calc = tw_.wb.child(0, u"calcPr"); calc >= 0)
        wbEdits_.setAttr(calc, QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    else
        insertWorkbookChild(tw_.wb, wbEdits_, QStringLiteral("calcPr"),
                            QStringLiteral("<%1calcPr fullCalcOnLoad=\"1\"/>").arg(tw_.wb.prefixOf(0)));
}

void SheetPut::takeEditedWorkbookParts()
{
    replaced_[tw_.part.toLower()] = wbEdits_.applyUtf8();
    if (!relEdits_.empty())
        replaced_[tw_.relsPart.toLower()] = relEdits_.applyUtf8();
    if (!typeEdits_.empty())
        replaced_[kContentTypesPart.toLower()] = typeEdits_.applyUtf8();
}

QString SheetPut::writePackage(const QString& outPath)
{
    ZipOut out(outPath);
    if (!out.ok())
        return writeFailedText();
    bool newSheetWritten = false;
    for (const auto& e : tz_.entries()) {
        const QString key = e.name.toLower();
        if (removed_.count(key))
            continue;
        auto it = replaced_.find(key);
        bool ok = false;
        if (key == newSheetPart_.toLower()) {
            ok = writeNewSheet(out, e.rawName);
            newSheetWritten = true;
        } else if (it != replaced_.end()) {
            ok = out.add(e.rawName, it->second);
        } else if (deselected_.count(key) || staleSheets_.count(key)) {
            const auto st = staleSheets_.find(key);
            ok = writeThrough(out, e, deselected_.count(key) > 0, st == staleSheets_.end() ? -1 : st->second);
        } else {
            ok = tz_.copyRaw(e, out);
        }
        if (!ok)
            return writeFailedText();
    }
    for (const auto& [part, data] : added_)
        if (!out.add(part.toUtf8(), data))
            return writeFailedText();
    if (!newSheetWritten && !writeNewSheet(out, newSheetPart_.toUtf8()))
        return writeFailedText();
    if (!out.close())
        return writeFailedText();
    return {};
}

bool SheetPut::writeNewSheet(ZipOut& out, const QByteArray& name)
{
    if (sameIndices_ && sst_.empty())
        return sz_.copyRaw(*sourceSheet_, out, name);
    if (!out.begin(name, sourceSheet_->info.uncompressed_size >= 0x7fffffffULL))
        return false;
    SheetTransform transform(xfMap_, sst_);
    QByteArray buf;
    bool ok = sz_.stream(*sourceSheet_, [&](QByteArrayView chunk) {
        buf.clear();
        transform.feed(chunk, &buf);
        return out.write(buf);
    });
    buf.clear();
    transform.finish(&buf);
    ok = ok && out.write(buf);
    return out.end() && ok;
}

bool SheetPut::writeThrough(ZipOut& out, const ZipIn::Entry& e, bool deselect, int staleSheet)
{
    if (deselect && staleSheet < 0) {
        // Only its head changes: the rest goes in as it is packed.
        const auto headEnd = [](QByteArrayView plain) -> qsizetype {
            const qsizetype data = cellDataAt(plain.first(std::min(plain.size(), kSheetHeadLimit)));
            return data >= 0 ? data : plain.size() >= kSheetHeadLimit ? kSheetHeadLimit : -1;
        };
        const auto unselect = [](QByteArrayView head) {
            bool found = false;
            return dropTabSelected(head, &found);
        };
        const ZipIn::Splice s = tz_.copyWithNewHead(e, out, headEnd, unselect);
        if (s != ZipIn::Splice::NotPossible)
            return s == ZipIn::Splice::Done;
    }
    if (!out.begin(e.rawName, e.info.uncompressed_size >= 0x7fffffffULL))
        return false;
    DeselectTransform deselector;
    ResultDropper dropper([&](const FormulaCell& c) { return stale_->stale(staleSheet, c); });
    auto pass = [&](QByteArrayView chunk, bool last) {
        QByteArray a, b;
        if (!deselect)
            a = chunk.toByteArray();
        else if (last)
            deselector.finish(&a);
        else
            deselector.feed(chunk, &a);
        if (staleSheet < 0)
            return out.write(a);
        dropper.feed(a, &b);
        if (last)
            dropper.finish(&b);
        return out.write(b);
    };
    bool ok = tz_.stream(e, [&](QByteArrayView chunk) { return pass(chunk, false); });
    ok = ok && pass({}, true);
    return out.end() && ok;
}

QString SheetPut::overridden(int k) const
{
    QString part = tw_.types.attr(k, QStringLiteral("PartName"));
    if (part.startsWith(QLatin1Char('/')))
        part.remove(0, 1);
    return QUrl::fromPercentEncoding(part.toUtf8()).toLower();
}

bool SheetPut::isUsed(const QString& part) const
{
    if (tz_.has(part))
        return true;
    for (int k : tw_.types.children(0, u"Override"))
        if (overridden(k) == part.toLower())
            return true;
    for (const auto& a : added_)
        if (a.first.compare(part, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SheetPut::newRelId()
{
    for (;; ++nextRel_) {
        const QString id = QStringLiteral("rId%1").arg(nextRel_);
        if (std::none_of(tw_.relList.begin(), tw_.relList.end(), [&](const Rel& r) { return r.id == id; })) {
            ++nextRel_;
            return id;
        }
    }
}

QString SheetPut::addRel(const QString& type, const QString& part)
{
    const QString id = newRelId();
    const QString target =
        part.startsWith(wbDirSlash_) ? part.mid(wbDirSlash_.size()) : QLatin1Char('/') + part;
    relEdits_.appendChildren(0, QStringLiteral("<%1Relationship Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                                    .arg(tw_.rels.prefixOf(0), id, type, escapeXml(target)));
    return id;
}

void SheetPut::addOverride(const QString& part, const QString& contentType)
{
    typeEdits_.appendChildren(0, QStringLiteral("<%1Override PartName=\"/%2\" ContentType=\"%3\"/>")
                                     .arg(tw_.types.prefixOf(0), escapeXml(part), contentType));
}

} // namespace

QString putWorksheet(const QString& targetPath, const QString& sourcePath, const QString& sheetName,
                     const QString& outPath, int sourceFormatsFrom)
{
    return SheetPut(targetPath, sourcePath, sheetName).run(outPath, sourceFormatsFrom);
}

} // namespace q::output::xlsx
