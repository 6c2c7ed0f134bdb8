/*
 * Turns parts of an .xlsx package into plain structures that tests can assert on, and checks the
 * package's internal links. Each reader fetches raw XML by path through q::output::xlsx and walks
 * it with QXmlStreamReader, so calls can be made in any order. The style numbers that readSheet
 * puts on cells and rows are positions in the vector returned by readFormats. Unexpected input is
 * mostly recorded as a non-fatal gtest failure, after which a reader still returns what it
 * gathered. packageProblems instead returns its findings as text, and writeZip goes the other way,
 * building packages from given bytes.
 */
#include "XlsxRead.h"

#include "output/XlsxPackage.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <zip.h>

namespace xlsx_test {

namespace {

// readFormats expects this namespace on each element its main loop visits, so styles written
// without it fail the test even when the local names match.
const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// Canonical text of the element the reader stands on (names with namespace, attributes
// sorted), consuming it.
QString canonical(QXmlStreamReader& r)
{
    // Using the namespace URI and not the prefix makes two documents that differ only in prefix
    // give the same text.
    QString out = QLatin1Char('{') + r.namespaceUri().toString() + QLatin1Char('}') + r.name().toString();
    QStringList attrs;
    for (const auto& a : r.attributes())
        attrs << a.name().toString() + QLatin1Char('=') + a.value().toString();
    // Attribute order carries no meaning in XML, so sorting keeps it from making equal elements
    // compare unequal.
    attrs.sort();
    out += QLatin1Char('[') + attrs.join(QLatin1Char(',')) + QLatin1Char(']');
    QStringList kids;
    QString text;
    // Each recursive call stops on its child's end tag, so the first end tag seen at this level is
    // the element's own.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            kids << canonical(r);
        else if (r.isCharacters())
            text += r.text();
        else if (r.isEndElement())
            break;
    }
    // Children keep document order and the element's own text comes last, trimmed so that
    // indentation between children does not count. A childless b with val 1 becomes
    // {namespace}b[val=1]().
    return out + QLatin1Char('(') + kids.join(QLatin1Char(';')) + QLatin1Char(')') + text.trimmed();
}

// Gives the code for a format id that the styles part does not define itself. An id outside the
// table keeps its number, so 22 becomes "builtin:22" and two unlisted ids still compare as
// different.
QString builtinFormat(int id)
{
    static const std::map<int, QString> known{{0, "General"}, {1, "0"},         {2, "0.00"},
                                              {3, "#,##0"},   {4, "#,##0.00"},  {9, "0%"},
                                              {10, "0.00%"},  {14, "mm-dd-yy"}, {49, "@"}};
    auto it = known.find(id);
    return it == known.end() ? QStringLiteral("builtin:%1").arg(id) : it->second;
}

// Maps a sheet name to its part by exact match. An unknown name records a failure with the
// lookup's error text and gives an empty string, which readSheet takes as its signal to stop.
QString partFor(const QString& path, const QString& sheetName)
{
    QString err;
    for (const auto& s : q::output::xlsx::sheets(path, &err))
        if (s.name == sheetName)
            return s.part;
    ADD_FAILURE() << "no sheet " << sheetName.toStdString() << " in " << path.toStdString() << " "
                  << err.toStdString();
    return {};
}

// Lists the shared strings so that position equals the index stored in cells. An entry without
// text is still pushed, since dropping it would shift all later indexes. An empty or absent part
// gives an empty list.
std::vector<QString> sharedStrings(const QString& path)
{
    std::vector<QString> out;
    const QByteArray xml = q::output::xlsx::readPart(path, QStringLiteral("xl/sharedStrings.xml"));
    if (xml.isEmpty())
        return out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inSi = false;
            out.push_back(current);
        } else if (inSi && r.isStartElement() && r.name() == QLatin1String("t")) {
            // An entry may be split into several formatted runs, each with its own t, so the
            // pieces are joined: "Ab" and "c" give "Abc".
            current += r.readElementText();
        }
    }
    return out;
}

} // namespace

// An absent cell and a cell with no value both give an empty string; Sheet::has tells them apart.
QString Sheet::text(const QString& ref) const
{
    auto it = cells.find(ref);
    return it == cells.end() ? QString() : it->second.value;
}

// Returns -1 for an absent cell, because 0 is a real style index, the one a cell without an s
// attribute gets.
int Sheet::style(const QString& ref) const
{
    auto it = cells.find(ref);
    return it == cells.end() ? -1 : it->second.style;
}

Sheet readSheet(const QString& path, const QString& sheetName)
{
    Sheet sheet;
    const QString part = partFor(path, sheetName);
    if (part.isEmpty())
        return sheet;
    const QByteArray xml = q::output::xlsx::readPart(path, part);
    const auto sst = sharedStrings(path);
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("sheetView")) {
            sheet.tabSelected = a.value(QStringLiteral("tabSelected")) == QLatin1String("1");
        } else if (r.name() == QLatin1String("col")) {
            // One col element covers a range of columns: min 2 and max 4 fill entries 2, 3 and 4
            // with the same width and hidden flag.
            for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt();
                 ++c)
                sheet.columns[c] = {a.value(QStringLiteral("width")).toDouble(),
                                    a.value(QStringLiteral("hidden")) == QLatin1String("1")};
        } else if (r.name() == QLatin1String("row")) {
            // The row's style index is kept only when customFormat is "1", so a row missing from
            // rowStyles has no style of its own in force.
            if (a.value(QStringLiteral("customFormat")) == QLatin1String("1"))
                sheet.rowStyles[a.value(QStringLiteral("r")).toInt()] = a.value(QStringLiteral("s")).toInt();
        } else if (r.name() == QLatin1String("mergeCell")) {
            sheet.merges << a.value(QStringLiteral("ref")).toString();
        } else if (r.name() == QLatin1String("c")) {
            Cell cell;
            const QString ref = a.value(QStringLiteral("r")).toString();
            cell.type = a.value(QStringLiteral("t")).toString();
            cell.style = a.value(QStringLiteral("s")).toInt();
            // Runs until the cell's own end tag. Children other than v and is, such as a formula,
            // are skipped whole, so a formula cell shows its stored result.
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("v")) {
                    cell.value = r.readElementText();
                } else if (r.name() == QLatin1String("is")) {
                    while (r.readNextStartElement()) {
                        if (r.name() == QLatin1String("t"))
                            cell.value += r.readElementText();
                        else
                            r.skipCurrentElement();
                    }
                } else {
                    r.skipCurrentElement();
                }
            }
            // For type "s" the v text is an index, counted from 0, into the shared strings: "3"
            // becomes the fourth entry. The type stays "s" after the swap, and an index beyond the
            // list throws std::out_of_range.
            if (cell.type == QLatin1String("s"))
                cell.value = sst.at(static_cast<size_t>(cell.value.toInt()));
            sheet.cells[ref] = cell;
        }
    }
    // Malformed XML also makes atEnd() true, so the loop above ends quietly and only this check
    // tells a broken part from a complete one.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return sheet;
}

// Works in two passes: first collect number formats, fonts, fills, borders and cellXfs entries in
// document order, then replace each entry's indexes with what they point to. Document order must
// be kept, as position is the only key for everything except number formats, which go by id.
std::vector<Format> readFormats(const QString& path)
{
    const QByteArray xml = q::output::xlsx::readPart(path, QStringLiteral("xl/styles.xml"));
    QXmlStreamReader r(xml);
    std::map<int, QString> numFmts;
    std::vector<QString> fonts, fills, borders;
    std::vector<double> fontSizes;
    std::vector<QString> fontNames;
    // One cellXfs entry as stored. The numbers are references, left unresolved until the whole
    // part has been read.
    struct Xf
    {
        int numFmt = 0, font = 0, fill = 0, border = 0;
        QString align, horizontal, vertical;
    };
    std::vector<Xf> xfs;
    // The last container element entered. It is needed because the same child names occur in
    // several places: a font under dxfs or an xf under cellStyleXfs must not be added, or the
    // indexes used by cells would shift.
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        EXPECT_EQ(r.namespaceUri().toString(), kMainNs) << r.name().toString().toStdString();
        const QString name = r.name().toString();
        if (name == QLatin1String("numFmts") || name == QLatin1String("fonts") ||
            name == QLatin1String("fills") || name == QLatin1String("borders") ||
            name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs") ||
            name == QLatin1String("dxfs") || name == QLatin1String("cellStyles")) {
            section = name;
            continue;
        }
        if (section == QLatin1String("numFmts") && name == QLatin1String("numFmt")) {
            numFmts[r.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                r.attributes().value(QStringLiteral("formatCode")).toString();
        } else if (section == QLatin1String("fonts") && name == QLatin1String("font")) {
            const QString c = canonical(r);
            fonts.push_back(c);
            // The size is cut out of the canonical text, since canonical() has already consumed
            // the element. The search text is 8 characters long, so in "}sz[val=11]" the cut
            // starts at the first 1 and ends before the bracket, giving 11. The leading brace ties
            // the match to a whole element name. A font without a size gets 0.
            const auto sz = c.indexOf(QStringLiteral("}sz[val="));
            fontSizes.push_back(sz < 0 ? 0
                                       : c.mid(sz + 8, c.indexOf(QLatin1Char(']'), sz) - sz - 8).toDouble());
            // Same cut as for the size, with a search text of 10 characters; a font without a name
            // gets an empty string.
            const auto nm = c.indexOf(QStringLiteral("}name[val="));
            fontNames.push_back(nm < 0 ? QString()
                                       : c.mid(nm + 10, c.indexOf(QLatin1Char(']'), nm) - nm - 10));
        } else if (section == QLatin1String("fills") && name == QLatin1String("fill")) {
            fills.push_back(canonical(r));
        } else if (section == QLatin1String("borders") && name == QLatin1String("border")) {
            borders.push_back(canonical(r));
        } else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
            Xf xf;
            const auto a = r.attributes();
            xf.numFmt = a.value(QStringLiteral("numFmtId")).toInt();
            xf.font = a.value(QStringLiteral("fontId")).toInt();
            xf.fill = a.value(QStringLiteral("fillId")).toInt();
            xf.border = a.value(QStringLiteral("borderId")).toInt();
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("alignment")) {
                    // Both attributes must be read before canonical(), which moves the reader on
                    // to the alignment's end tag.
                    xf.horizontal = r.attributes().value(QStringLiteral("horizontal")).toString();
                    xf.vertical = r.attributes().value(QStringLiteral("vertical")).toString();
                    xf.align = canonical(r);
                } else {
                    r.skipCurrentElement();
                }
            }
            xfs.push_back(xf);
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    std::vector<Format> out;
    for (const Xf& xf : xfs) {
        Format f;
        // A code defined in the workbook takes precedence over the built-in table.
        f.numFmt = numFmts.count(xf.numFmt) ? numFmts[xf.numFmt] : builtinFormat(xf.numFmt);
        // The lookups use at(), so an entry pointing past the collected fonts, fills or borders
        // throws instead of yielding a wrong format.
        f.font = fonts.at(static_cast<size_t>(xf.font));
        f.fontSize = fontSizes.at(static_cast<size_t>(xf.font));
        f.fontName = fontNames.at(static_cast<size_t>(xf.font));
        f.fill = fills.at(static_cast<size_t>(xf.fill));
        f.border = borders.at(static_cast<size_t>(xf.border));
        // True when at least one side of the border is thin; other line styles do not set it.
        f.hasBorder = f.border.contains(QStringLiteral("style=thin"));
        f.align = xf.align;
        f.horizontal = xf.horizontal;
        f.vertical = xf.vertical;
        out.push_back(f);
    }
    return out;
}

QStringList sheetNames(const QString& path)
{
    QStringList out;
    for (const auto& s : q::output::xlsx::sheets(path))
        out << s.name;
    return out;
}

// Reads the workbook part in one pass. Missing numeric attributes become 0 and missing text
// becomes empty, so the result does not tell an absent activeTab from an explicit 0.
WorkbookView readWorkbookView(const QString& path)
{
    WorkbookView v;
    const QByteArray xml = q::output::xlsx::readPart(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_FALSE(xml.isEmpty());
    QXmlStreamReader r(xml);
    bool firstView = true;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        // Only the first workbookView counts; later ones must not overwrite its values.
        if (r.name() == QLatin1String("workbookView") && firstView) {
            firstView = false;
            v.activeTab = a.value(QStringLiteral("activeTab")).toInt();
            v.firstSheet = a.value(QStringLiteral("firstSheet")).toInt();
            v.visibility = a.value(QStringLiteral("visibility")).toString();
        } else if (r.name() == QLatin1String("sheet")) {
            // Appended even when the attribute is absent, so that positions in states stay in step
            // with the sheets.
            v.states << a.value(QStringLiteral("state")).toString();
        } else if (r.name() == QLatin1String("calcPr")) {
            // An XML boolean may be spelled either way, so both forms are accepted.
            const auto full = a.value(QStringLiteral("fullCalcOnLoad"));
            v.fullCalcOnLoad = full == QLatin1String("1") || full == QLatin1String("true");
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return v;
}

namespace {

// Gives the name of the relationships part belonging to a part: "xl/workbook.xml" becomes
// "xl/_rels/workbook.xml.rels". For a name without a slash, lastIndexOf gives -1 and the folder
// comes out empty.
QString relsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Turns a relationship target into a part name without a leading slash. A target starting with a
// slash counts from the package root, others from the folder of the source part: from
// "xl/worksheets/sheet1.xml", "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
QString resolved(const QString& from, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = from.left(std::max<qsizetype>(from.lastIndexOf(QLatin1Char('/')), 0))
                            .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

// Compares names in lower case throughout, while the messages keep the spelling found in the
// package. The walk over relationships has to finish before the check for unreached parts, which
// relies on the complete reached set.
QStringList packageProblems(const QString& path)
{
    QStringList problems;
    const QStringList names = q::output::xlsx::partNames(path);
    std::set<QString> present;
    for (const QString& n : names)
        present.insert(n.toLower());
    QXmlStreamReader types(q::output::xlsx::readPart(path, QStringLiteral("[Content_Types].xml")));
    while (!types.atEnd()) {
        types.readNext();
        if (types.isStartElement() && types.name() == QLatin1String("Override")) {
            // PartName starts with a slash but the names in the package list do not, so the first
            // character is dropped.
            const QString part = types.attributes().value(QStringLiteral("PartName")).toString().mid(1);
            if (!present.count(part.toLower()))
                problems << QStringLiteral("content type of a missing part: ") + part;
        }
    }
    std::set<QString> reached;
    // The empty name stands for the package root, whose relationships are in "_rels/.rels"; the
    // walk starts there.
    std::vector<QString> todo{QString()};
    while (!todo.empty()) {
        const QString from = todo.back();
        todo.pop_back();
        const QString rels = from.isEmpty() ? QStringLiteral("_rels/.rels") : relsOf(from);
        // A part without relationships is normal and simply ends this branch of the walk.
        if (!present.count(rels.toLower()))
            continue;
        QXmlStreamReader r(q::output::xlsx::readPart(path, rels));
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
                continue;
            const auto a = r.attributes();
            // External targets lie outside the package, so there is no part to look for.
            if (a.value(QStringLiteral("TargetMode")) == QLatin1String("External"))
                continue;
            const QString part = resolved(from, a.value(QStringLiteral("Target")).toString());
            if (!present.count(part.toLower()))
                problems << QStringLiteral("relationship to a missing part: ") + rels +
                                QStringLiteral(" -> ") + part;
            else if (reached.insert(part.toLower()).second)
                todo.push_back(part);
        }
    }
    for (const QString& n : names) {
        const QString lower = n.toLower();
        // The content types part and the relationships parts are found by their fixed names, not
        // through a relationship, so being unreached is no problem for them.
        if (lower == QLatin1String("[content_types].xml") || lower.endsWith(QLatin1String(".rels")))
            continue;
        if (!reached.count(lower))
            problems << QStringLiteral("part nothing reaches: ") + n;
    }
    for (const QString& n : names) {
        // A relationships part of a part that is gone.
        const QString lower = n.toLower();
        if (!lower.endsWith(QLatin1String(".rels")) || lower == QLatin1String("_rels/.rels"))
            continue;
        // Undoes relsOf: "xl/_rels/workbook.xml.rels" loses "_rels/" and then the 5 characters of
        // ".rels", leaving "xl/workbook.xml".
        QString owner = n;
        owner.remove(QStringLiteral("_rels/"));
        owner.chop(5);
        if (!present.count(owner.toLower()))
            problems << QStringLiteral("relationships of a missing part: ") + n;
    }
    return problems;
}

// Entries are written in the order given. The function returns void because the ASSERT macros need
// that: a failed step leaves only this function, so a caller that must stop has to check for the
// fatal failure itself.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, data] : parts) {
        zip_fileinfo zi{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.toUtf8().constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the zip's central directory, without which the file cannot be read as an
    // archive.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

} // namespace xlsx_test
