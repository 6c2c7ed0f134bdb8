/*
 * Answers questions about an .xlsx file, from its list of parts to its number of cell formats,
 * opening the zip afresh on each call and keeping nothing between calls. The part-level functions
 * need only a readable zip. sheets, isWorkbook and cellFormatCount go through loadWorkbook and so
 * share one verdict on what counts as a workbook.
 */
#include "output/XlsxPackage.h"

#include "output/xlsx/Package.h"
#include "output/xlsx/StyleMerge.h"
#include "output/xlsx/Zip.h"

#include <algorithm>

// The package's parts are handled in the room output/xlsx: the zip container (Zip), XML parts
// edited in place (XmlEdit), the package structure (Package), the style merge (StyleMerge),
// results a replaced sheet makes stale (StaleResults), sheets edited as they stream through
// (SheetStreams) and putWorksheet itself (SheetPut).

namespace q::output::xlsx {

QString notWorkbookText()
{
    return QStringLiteral("文件不是有效的Excel工作簿（.xlsx）");
}

QStringList partNames(const QString& zipPath, QString* error)
{
    ZipIn zip(zipPath);
    QStringList out;
    if (!zip.ok()) {
        if (error)
            *error = notWorkbookText();
        return out;
    }
    for (const auto& e : zip.entries())
        out << e.name;
    return out;
}

QByteArray readPart(const QString& zipPath, const QString& partName, QString* error)
{
    ZipIn zip(zipPath);
    if (!zip.ok()) {
        if (error)
            *error = notWorkbookText();
        return {};
    }
    const QByteArray out = zip.read(partName);
    // Only a null array is a failure; an empty but non-null one is returned without an error.
    if (out.isNull() && error)
        *error = readFailedText();
    return out;
}

std::vector<SheetInfo> sheets(const QString& path, QString* error)
{
    ZipIn zip(path);
    Workbook w;
    const QString err = loadWorkbook(zip, &w);
    // Written on success too, so an older text in *error is cleared; partNames and readPart leave
    // it alone when they succeed.
    if (error)
        *error = err;
    return err.isEmpty() ? w.sheetList : std::vector<SheetInfo>{};
}

bool partsComplete(const QString& zipPath)
{
    ZipIn zip(zipPath);
    if (!zip.ok())
        return false;
    for (const auto& e : zip.entries()) {
        QByteArray head, tail;
        const bool read = zip.stream(e, [&](QByteArrayView chunk) {
            if (head.size() < 1024)
                head.append(chunk.first(std::min<qsizetype>(chunk.size(), 1024 - head.size())));
            // The tail is cut back after each chunk, so an end tag split across chunks stays
            // whole: 256 kept bytes plus a chunk of 10 make 266, of which the last 256 remain.
            tail.append(chunk.last(std::min<qsizetype>(chunk.size(), 256)));
            tail = tail.right(256);
            return true;
        });
        if (!read)
            return false;
        if (!e.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
            !e.name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            continue;
        // The root element's name: the first start tag after the declaration and comments.
        qsizetype at = 0;
        while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() &&
               (head[at + 1] == '?' || head[at + 1] == '!'))
            ++at;
        // No start tag within the first 1024 bytes, which is also how an empty XML part fails.
        if (at < 0)
            return false;
        qsizetype end = at + 1;
        while (end < head.size() && !QChar::isSpace(head[end]) && head[end] != '>' && head[end] != '/')
            ++end;
        const QByteArray root = head.mid(at + 1, end - at - 1);
        const QByteArray closing = tail.trimmed();
        // The second form accepts a root without content, such as <Relationships/>, which has no
        // end tag.
        if (!closing.endsWith("</" + root + ">") && !(closing.endsWith("/>") && !tail.contains("</")))
            return false;
    }
    return true;
}

bool isWorkbook(const QString& path)
{
    // The text decides, not the list: a workbook whose sheets element is empty still passes.
    QString err;
    sheets(path, &err);
    return err.isEmpty();
}

int cellFormatCount(const QString& path, QString* error)
{
    ZipIn zip(path);
    Workbook w;
    QString err = loadWorkbook(zip, &w);
    int count = -1;
    if (err.isEmpty()) {
        const Rel* r = w.relOfType(kStylesType);
        if (!r || !zip.has(r->part)) {
            count = 0;
        } else {
            const QByteArray xml = zip.read(r->part);
            count = xml.isNull() ? -1 : countCellFormats(xml);
            if (count < 0)
                err = zip.failure(notWorkbookText());
        }
    }
    if (error)
        *error = err;
    return err.isEmpty() ? count : -1;
}

} // namespace q::output::xlsx
