#pragma once
// The structure of a workbook package: its parts reach one another through relationship
// parts, the workbook part lists the sheets, the content types part declares each part's
// kind.

#include "output/XlsxPackage.h"
#include "output/xlsx/XmlEdit.h"
#include "output/xlsx/Zip.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace q::output::xlsx {

inline const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
inline const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kRelType = kRelNs + QStringLiteral("/");
inline const QString kWorksheetType = kRelType + QStringLiteral("worksheet");
inline const QString kStylesType = kRelType + QStringLiteral("styles");
inline const QString kSharedStringsType = kRelType + QStringLiteral("sharedStrings");
inline const QString kCalcChainType = kRelType + QStringLiteral("calcChain");
inline const QString kOfficeDocumentType = kRelType + QStringLiteral("officeDocument");
inline const QString kWorksheetContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
inline const QString kStylesContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
inline const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");

// The failures of reading and of writing a workbook, as the user reads them.
QString readFailedText();
QString writeFailedText();

// The folder of a part, without its slash; empty at the package's root.
QString dirOf(const QString& part);
// The part a relationship of `fromPart` names by `target` (relative, or absolute from the root).
QString resolveTarget(const QString& fromPart, const QString& target0);
// The relationship part of a part.
QString relsPartOf(const QString& part);

struct Rel
{
    QString id, type, target, part;
    bool external = false;
    int el = -1;
};

std::vector<Rel> readRels(const XmlDoc& doc, const QString& fromPart);

struct Workbook
{
    QString part, relsPart;
    XmlDoc wb, rels, types;
    std::vector<Rel> relList;
    std::vector<SheetInfo> sheetList;
    std::vector<int> sheetEls;
    int sheetsEl = -1;

    const Rel* relOfType(const QString& type) const;
};

// Reads the structure of a workbook package; an empty text when it is one this program can write into.
QString loadWorkbook(ZipIn& zip, Workbook* w);

// The parts a package reaches through its relationships, from its root on.
class RelGraph
{
public:
    struct Link
    {
        QString type, part; // part: lower-case name
    };
    explicit RelGraph(ZipIn& zip) : zip_(zip) {}

    // The internal targets of `part` (lower-case name; empty for the package itself).
    const std::vector<Link>& links(const QString& part);

    // Every part reached, leaving out the links for which `skip` says so.
    std::set<QString> reached(const std::function<bool(const QString& from, const Link&)>& skip);

private:
    ZipIn& zip_;
    std::map<QString, std::vector<Link>> cache_;
};

// Inserts a new child of the workbook element at its place by the schema's order.
void insertWorkbookChild(const XmlDoc& wb, XmlEdits& ed, const QString& local, const QString& xml);

} // namespace q::output::xlsx
