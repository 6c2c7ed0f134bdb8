// Putting one worksheet into a user's workbook package: the other sheets keep their parts byte
// for byte and their style indices keep meaning the same formats.

#include "output/XlsxPackage.h"
#include "XlsxRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

using namespace xlsx_test;

namespace {

// Default namespace of the main parts that the helpers below write by hand. The packages made with
// libxlsxwriter do not use these constants.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves two purposes: the namespace bound to the r prefix, and the front half of a relationship's
// Type. The builders join it with a slash and a short word, so "styles" becomes kRel + "/styles".
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Must stay above kTypesHead, kSummaryTitles and the other constants of this file: globals in one
// file are initialised from top to bottom, and kTypesHead copies this value while it is being
// built.
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A workbook as a user keeps it: two sheets with fonts, fills, custom number formats, merges,
// shared strings and a formula.
void makeUserWorkbook(const QString& path)
{
    // libxlsxwriter takes the path as a plain char string, so the name goes through the encoding
    // Qt uses for file names. The temporary array lives until the call returns, which is long
    // enough for the library to take the path.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notes");
    // Three formats that differ in font, fill, number format and border. A style index that
    // shifted by one in the output would therefore land on a visibly different format and fail the
    // comparison in expectSheetIntact.
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_bg_color(bold, 0xFFFF00);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.000");
    format_set_font_name(money, "Arial");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    format_set_border(date, LXW_BORDER_DOUBLE);
    // Rows and columns count from zero here: row 0, columns 0 to 2 is the range A1:C1, which the
    // first test looks up by that name.
    worksheet_merge_range(data, 0, 0, 0, 2, "Quarter", bold);
    worksheet_write_number(data, 1, 0, 1234.5, money);
    worksheet_write_number(data, 1, 1, 45000, date);
    // Reads A2 of its own sheet, so it depends on no other tab. Adding a sheet must leave both
    // this formula and its stored result alone.
    worksheet_write_formula(data, 1, 2, "=A2*2", money);
    // The same text as the merged title on the first sheet, so both sheets refer to one entry of
    // the workbook's shared string table. Renumbering that table would break them.
    worksheet_write_string(notes, 0, 0, "Quarter", nullptr);
    worksheet_write_string(notes, 1, 1, "remark", date);
    // A failed ASSERT leaves just this helper, not the test that called it. The test goes on and
    // then fails at its own first check of the file.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A sheet this program writes: shared strings, a merge, the export's number formats.
void makeSourceWorkbook(const QString& path)
{
    // The sheet name "S" is fixed: expectSheetCopied and the byte comparison for sheets written to
    // fit a workbook look the source sheet up by it.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
    lxw_format* title = workbook_add_format(wb);
    format_set_font_size(title, 18);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* number = workbook_add_format(wb);
    // A custom format with a blank at its end. The blank is part of the format, so code that trims
    // attribute values on the way would change its meaning.
    format_set_num_format(number, "0.00_ ");
    format_set_border(number, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    format_set_border(text, LXW_BORDER_THIN);
    // Gives the whole first row a style of its own, apart from the styles of its cells. Style
    // indices on rows need the same translation as those on cells, and expectSheetCopied checks
    // this one separately.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    // Index 1 is column B. The reader numbers columns from one, so the width 12.5 is found again
    // under key 2.
    worksheet_set_column(ws, 1, 1, 12.5, nullptr);
    // The title holds an ampersand and angle brackets, which XML stores escaped. Moving the text
    // from the shared string table into the cell has to keep them escaped, or the sheet's XML
    // breaks.
    worksheet_merge_range(ws, 0, 0, 0, 2, "标题 & <名单>", title);
    worksheet_write_number(ws, 1, 0, 3.25, number);
    worksheet_write_string(ws, 1, 1, "文字", text);
    // Repeats the text of the cell before it, so two cells point at one shared string. Both must
    // come out with the full text.
    worksheet_write_string(ws, 1, 2, "文字", text);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// The start of a hand-made package's content types: the defaults and the workbook part.
const QByteArray kTypesHead =
    kXmlHead + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";

// A hand-made workbook with a prefixed main namespace, styles without number formats, a
// calculation chain and a sheet with relationships of its own.
void makePrefixedWorkbook(const QString& path)
{
    // kTypesHead leaves the Types element open, so whatever is appended to it has to end with the
    // closing tag, as here.
    const QByteArray ct =
        kTypesHead +
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet3.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
        "<Override PartName=\"/xl/comments1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        kXmlHead +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // The sheetId values 1, 2, 5 are not the tab positions, and the third one differs from its rId
    // as well. Code that mixes up id, position and relationship would show it on sheet C. There is
    // also no bookViews and no calcPr, so putting a sheet in has to create both.
    const QByteArray workbook = kXmlHead + "<x:workbook xmlns:x=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><x:sheets>"
                                "<x:sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<x:sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>"
                                "<x:sheet name=\"C\" sheetId=\"5\" r:id=\"rId3\"/>"
                                "</x:sheets></x:workbook>";
    // Builds one relationship from its short type and a target. Targets are relative to the folder
    // of the part that owns the relationships: "worksheets/sheet1.xml" in the workbook's list
    // means xl/worksheets/sheet1.xml.
    auto rel = [](const char* id, const char* type, const char* target) {
        return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRel + "/" + type + "\" Target=\"" +
               target + "\"/>";
    };
    const QByteArray workbookRels =
        kXmlHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rel("rId1", "worksheet", "worksheets/sheet1.xml") +
        rel("rId2", "worksheet", "worksheets/sheet2.xml") +
        rel("rId3", "worksheet", "worksheets/sheet3.xml") + rel("rId4", "styles", "styles.xml") +
        rel("rId5", "calcChain", "calcChain.xml") + "</Relationships>";
    // Wraps rows in a worksheet that uses the x prefix and has no sheetViews. No tab is marked as
    // selected in this workbook, so sheets A and C have to come through with no change at all.
    auto sheet = [](const QByteArray& cells) {
        return kXmlHead + "<x:worksheet xmlns:x=\"" + kMain + "\"><x:sheetData>" + cells +
               "</x:sheetData></x:worksheet>";
    };
    // Two cell formats and no numFmts element. The source's custom formats "0.00_ " and "@" meet a
    // style sheet that has no list of custom number formats yet. Style 1, used by sheets A and C,
    // is bold Arial 14 with number format 2.
    const QByteArray styles =
        kXmlHead + "<x:styleSheet xmlns:x=\"" + kMain +
        "\">"
        "<x:fonts count=\"2\"><x:font><x:sz val=\"11\"/><x:name val=\"Calibri\"/></x:font>"
        "<x:font><x:b/><x:sz val=\"14\"/><x:name val=\"Arial\"/></x:font></x:fonts>"
        "<x:fills count=\"2\"><x:fill><x:patternFill patternType=\"none\"/></x:fill>"
        "<x:fill><x:patternFill patternType=\"gray125\"/></x:fill></x:fills>"
        "<x:borders "
        "count=\"1\"><x:border><x:left/><x:right/><x:top/><x:bottom/><x:diagonal/></x:border></x:borders>"
        "<x:cellStyleXfs count=\"1\"><x:xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></x:cellStyleXfs>"
        "<x:cellXfs count=\"2\"><x:xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<x:xf numFmtId=\"2\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/></x:cellXfs>"
        "<x:cellStyles count=\"1\"><x:cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></x:cellStyles>"
        "</x:styleSheet>";
    // The target climbs one folder from xl/worksheets, so it names xl/comments1.xml. No other
    // sheet refers to that part, which is why it has to vanish together with sheet B.
    const QByteArray sheet2Rels =
        kXmlHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rel("rId1", "comments", "../comments1.xml") + "</Relationships>";
    // Sheet B holds the sole formula, and the calculation chain's entry points at it by sheetId
    // (i="2"). Once B is replaced that entry would name a cell without a formula.
    writeZip(path, {
                       {"[Content_Types].xml", ct},
                       {"_rels/.rels", rootRels},
                       {"xl/workbook.xml", workbook},
                       {"xl/_rels/workbook.xml.rels", workbookRels},
                       {"xl/worksheets/sheet1.xml",
                        sheet("<x:row r=\"1\"><x:c r=\"A1\" s=\"1\"><x:v>1.5</x:v></x:c></x:row>")},
                       {"xl/worksheets/sheet2.xml",
                        sheet("<x:row r=\"1\"><x:c r=\"A1\"><x:f>1+1</x:f><x:v>2</x:v></x:c></x:row>")},
                       {"xl/worksheets/_rels/sheet2.xml.rels", sheet2Rels},
                       {"xl/worksheets/sheet3.xml",
                        sheet("<x:row r=\"2\"><x:c r=\"B2\" s=\"1\"><x:v>7</x:v></x:c></x:row>")},
                       {"xl/styles.xml", styles},
                       {"xl/calcChain.xml",
                        kXmlHead + "<calcChain xmlns=\"" + kMain + "\"><c r=\"A1\" i=\"2\"/></calcChain>"},
                       {"xl/comments1.xml", kXmlHead + "<comments xmlns=\"" + kMain + "\"/>"},
                   });
}

// Reads a whole package into memory, keyed by part name. The map is sorted, so code that walks it,
// such as makeBomb, sees the parts by name and not in the order of the zip.
std::map<QString, QByteArray> allParts(const QString& path)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : q::output::xlsx::partNames(path))
        out[name] = q::output::xlsx::readPart(path, name);
    return out;
}

// Finds the part behind a tab name, comparing exactly, with letter case. An unknown name gives an
// empty string, so callers that need the sheet to exist should check for that.
QString partOf(const QString& path, const QString& sheet)
{
    for (const auto& s : q::output::xlsx::sheets(path))
        if (s.name == sheet)
            return s.part;
    return {};
}

// Every cell of the sheet in `before` keeps its part bytes and the meaning of its style in `after`;
// only the cached results `dropped` are gone.
void expectSheetIntact(const QString& before, const QString& after, const QString& sheet,
                       const QByteArrayList& dropped = {})
{
    // Adds the sheet's name to failure messages, since one test calls this helper for several
    // sheets.
    SCOPED_TRACE(sheet.toStdString());
    const QString part = partOf(before, sheet);
    ASSERT_FALSE(part.isEmpty());
    // The part's name must stay too, because relationships and content types refer to the part by
    // it.
    EXPECT_EQ(partOf(after, sheet), part);
    // Only the new sheet's tab is selected: a tab selected before loses that mark, and nothing else.
    QByteArray unselected = q::output::xlsx::readPart(before, part);
    // Does nothing if the tab was not selected, so the same expectation serves selected and
    // unselected sheets.
    unselected.replace(" tabSelected=\"1\"", "");
    // Removes the given text wherever it occurs in the part, not in one cell. A caller should pass
    // a value such as "<v>6</v>" just when no cell that keeps its result holds the same one.
    for (const QByteArray& d : dropped)
        unselected.replace(d, "");
    EXPECT_EQ(q::output::xlsx::readPart(after, part), unselected);
    // Format indices have meaning within one workbook, so the lists of both files are loaded and
    // compared by content rather than by number.
    const auto oldFormats = readFormats(before);
    const auto newFormats = readFormats(after);
    // Reading the old sheet is enough: the bytes were just compared, so its style numbers are also
    // the ones in the new file. The same index is looked up in both lists and has to give equal
    // formats.
    const Sheet s = readSheet(before, sheet);
    // Guards against a comparison that passes because there was nothing to compare. A sheet
    // without cells, such as 图表 in makeRichWorkbook, therefore can't be checked with this helper.
    ASSERT_FALSE(s.cells.empty());
    for (const auto& [ref, cell] : s.cells) {
        // Stops before the indexing below could run past the end, in case the output lost formats
        // from its list.
        ASSERT_LT(static_cast<size_t>(cell.style), newFormats.size()) << ref.toStdString();
        EXPECT_TRUE(newFormats[static_cast<size_t>(cell.style)] ==
                    oldFormats[static_cast<size_t>(cell.style)])
            << ref.toStdString();
    }
}

// The new sheet's cells carry the values and formats of the source sheet.
void expectSheetCopied(const QString& source, const QString& after, const QString& sheet)
{
    const Sheet src = readSheet(source, QStringLiteral("S"));
    const Sheet got = readSheet(after, sheet);
    const auto srcFormats = readFormats(source);
    const auto gotFormats = readFormats(after);
    // Equal counts, together with the lookup of every source cell below, mean that the copy has
    // neither missing nor extra cells.
    EXPECT_EQ(got.cells.size(), src.cells.size());
    for (const auto& [ref, cell] : src.cells) {
        SCOPED_TRACE(ref.toStdString());
        // Has to be an ASSERT: the at() call on the cells further down throws when the cell is
        // missing.
        ASSERT_TRUE(got.has(ref));
        EXPECT_EQ(got.text(ref), cell.value);
        // A cell of type "s" holds an index into its own workbook's string table, which means
        // nothing in another workbook. Such a cell must arrive with its text written inside it.
        // Sources that already carry inline text skip this check.
        if (cell.type == QLatin1String("s")) {
            EXPECT_EQ(got.cells.at(ref).type, "inlineStr");
        }
        // The style numbers of the two files may differ. What has to match is the format that each
        // number selects in its own workbook.
        EXPECT_TRUE(gotFormats.at(static_cast<size_t>(got.style(ref))) ==
                    srcFormats.at(static_cast<size_t>(cell.style)));
    }
    EXPECT_EQ(got.merges, src.merges);
    // Key 2 is column B, the column to which the source builders give the width 12.5. A source
    // without that width would make at() throw here.
    EXPECT_EQ(got.columns.at(2).width, src.columns.at(2).width);
    // Checked before at(1) is used below. Key 1 is the first row, which the source builders style
    // with the title format.
    ASSERT_EQ(got.rowStyles.count(1), 1u);
    EXPECT_TRUE(gotFormats.at(static_cast<size_t>(got.rowStyles.at(1))) ==
                srcFormats.at(static_cast<size_t>(src.rowStyles.at(1))));
    EXPECT_TRUE(got.tabSelected);
}

// Fixture for the tests below. googletest creates a new object for each test, so each works in a
// temporary directory of its own, and the directory is deleted with the object.
class XlsxPackage : public ::testing::Test
{
protected:
    // Gives a path inside the temporary directory and creates nothing, so it also serves for files
    // that a test expects to be absent.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(XlsxPackage, NewSheetGoesAfterTheLastAndOtherSheetsStayIntact)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    // An empty string means success; a failure comes back as the message for the user. The result
    // goes to a separate file, so user.xlsx is still there to compare with.
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "工资表", file("out.xlsx")), "");

    EXPECT_EQ(sheetNames(file("out.xlsx")), QStringList({"Data", "Notes", "工资表"}));
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "Data");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "Notes");
    expectSheetCopied(file("src.xlsx"), file("out.xlsx"), "工资表");
    // The merge made from row 0, columns 0 to 2, read back under its spreadsheet name.
    EXPECT_EQ(readSheet(file("out.xlsx"), "Data").merges, QStringList{"A1:C1"});

    // Only the parts that name sheets or styles change; the new sheet is declared.
    const auto before = allParts(file("user.xlsx"));
    const auto after = allParts(file("out.xlsx"));
    // The shared string table is not on this list on purpose: the new sheet brings its texts
    // inside its cells, so the table the other sheets use must stay byte for byte.
    const QStringList edited{"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/styles.xml"};
    // Data was the selected tab of the user's file, since libxlsxwriter selects the first sheet by
    // default. Its part loses that mark and is left out of the byte comparison; expectSheetIntact
    // has checked it already.
    const QString dataPart = partOf(file("user.xlsx"), "Data");
    for (const auto& [name, bytes] : before) {
        // No part may disappear when a sheet is added, not even one that is allowed to change.
        ASSERT_EQ(after.count(name), 1u) << name.toStdString();
        if (!edited.contains(name) && name != dataPart) {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
    const QString newPart = partOf(file("out.xlsx"), "工资表");
    // The new part needs a name the user's package did not use, otherwise it would have
    // overwritten something.
    EXPECT_EQ(before.count(newPart), 0u);
    // Part names in the content types start with a slash, while the names of zip entries do not,
    // hence the added slash.
    EXPECT_TRUE(after.at("[Content_Types].xml").contains(("/" + newPart).toUtf8()));

    // The new sheet is the active tab, and the only selected one; formulas are recalculated on
    // opening.
    const WorkbookView view = readWorkbookView(file("out.xlsx"));
    // Tabs count from zero: Data is 0, Notes is 1, and the new sheet is 2.
    EXPECT_EQ(view.activeTab, 2);
    EXPECT_TRUE(view.fullCalcOnLoad);
    EXPECT_FALSE(readSheet(file("out.xlsx"), "Data").tabSelected);
    EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());
}

TEST_F(XlsxPackage, SheetOfExactlyThatNameIsReplacedInPlace)
{
    makePrefixedWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    // The name matches the second tab exactly, so the sheet is replaced and not added: the number
    // of tabs stays at three and B keeps its place between A and C.
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "B", file("out.xlsx")), "");

    EXPECT_EQ(sheetNames(file("out.xlsx")), QStringList({"A", "B", "C"}));
    // The replacement takes over the old part's name, so the workbook's relationship to it needs
    // no change.
    EXPECT_EQ(partOf(file("out.xlsx"), "B"), "xl/worksheets/sheet2.xml");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "A");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "C");
    expectSheetCopied(file("src.xlsx"), file("out.xlsx"), "B");

    // The old sheet's relationships and the calculation chain (which named its formula) are gone.
    const QStringList parts = q::output::xlsx::partNames(file("out.xlsx"));
    EXPECT_FALSE(parts.contains("xl/worksheets/_rels/sheet2.xml.rels"));
    EXPECT_FALSE(parts.contains("xl/calcChain.xml"));
    // Dropping the part is not enough. A relationship or a content type that still named it would
    // leave the package pointing at nothing, so both lists are searched as well.
    EXPECT_FALSE(q::output::xlsx::readPart(file("out.xlsx"), "xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_FALSE(q::output::xlsx::readPart(file("out.xlsx"), "[Content_Types].xml").contains("calcChain"));
    // Its comments went with it.
    EXPECT_FALSE(parts.contains("xl/comments1.xml"));
    EXPECT_FALSE(q::output::xlsx::readPart(file("out.xlsx"), "[Content_Types].xml").contains("comments"));
    EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());

    // The workbook gains, with its own prefix and in the schema's order, the view that shows the
    // sheet and the mark that recalculates on opening; the rest of its text stays.
    QByteArray workbook = q::output::xlsx::readPart(file("user.xlsx"), "xl/workbook.xml");
    // The expected text is made from the input by two insertions, so the comparison below also
    // shows that the sheets' names, sheetIds and relationship ids are untouched. activeTab is 1
    // because B is the second tab, counted from zero.
    workbook.replace("<x:sheets>", "<x:bookViews><x:workbookView activeTab=\"1\"/></x:bookViews><x:sheets>");
    workbook.replace("</x:sheets>", "</x:sheets><x:calcPr fullCalcOnLoad=\"1\"/>");
    EXPECT_EQ(q::output::xlsx::readPart(file("out.xlsx"), "xl/workbook.xml"), workbook);
}

TEST_F(XlsxPackage, NameDifferingOnlyInLetterCaseIsRefused)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    // Excel treats "data" and "Data" as the same sheet name, so adding the sheet would give an
    // unusable workbook. The message shows the name as it is spelled in the workbook, not as it
    // was asked for.
    EXPECT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "data", file("out.xlsx")),
              "工作簿中已有同名的工作表：Data");
    // A refusal must not leave an output file behind that could be taken for a result.
    EXPECT_FALSE(QFile::exists(file("out.xlsx")));
}

TEST_F(XlsxPackage, OnlyWorkbooksAreWorkbooks)
{
    makeUserWorkbook(file("user.xlsx"));
    // The extension says .xlsx but the content is plain text, so a check by file name would accept
    // it.
    QFile text(file("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. What remains is a file of zero bytes.
    QFile(file("empty.xlsx")).open(QIODevice::WriteOnly);
    // A proper zip archive without a workbook in it: being a zip is not enough.
    writeZip(file("other.zip"), {{"readme.txt", "hello"}});

    EXPECT_TRUE(q::output::xlsx::isWorkbook(file("user.xlsx")));
    // The last name is not created anywhere in this test, so a path that does not exist is covered
    // too and gets the same message as a damaged file.
    for (const char* name : {"notes.xlsx", "empty.xlsx", "other.zip", "missing.xlsx"}) {
        EXPECT_FALSE(q::output::xlsx::isWorkbook(file(name))) << name;
        EXPECT_EQ(q::output::xlsx::putWorksheet(file(name), file("user.xlsx"), "X", file("out.xlsx")),
                  "文件不是有效的Excel工作簿（.xlsx）")
            << name;
    }
}

TEST_F(XlsxPackage, LargeSheetPassesThroughWhole)
{
    // Several hundred kilobytes of sheet: tags and cells fall across the chunks it streams in.
    lxw_workbook* wb = workbook_new(QFile::encodeName(file("src.xlsx")).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
    lxw_format* border = workbook_add_format(wb);
    format_set_border(border, LXW_BORDER_THIN);
    for (int r = 0; r < 3000; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Odd columns hold numbers and even columns hold texts. The row and column are part of
            // each text, so a cell that ends up in the wrong place or with its neighbour's string
            // is noticed.
            if (c % 2)
                worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), r * 0.5 + c,
                                       border);
            else
                worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       QStringLiteral("行%1列%2").arg(r).arg(c).toUtf8().constData(), border);
        }
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    makeUserWorkbook(file("user.xlsx"));
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "大表", file("out.xlsx")), "");

    const Sheet src = readSheet(file("src.xlsx"), "S");
    const Sheet got = readSheet(file("out.xlsx"), "大表");
    // 3000 rows of 8 cells.
    ASSERT_EQ(got.cells.size(), 24000u);
    const auto formats = readFormats(file("out.xlsx"));
    for (const auto& [ref, cell] : src.cells) {
        // ASSERT instead of EXPECT stops at the first wrong cell, so one fault does not print
        // thousands of failures.
        ASSERT_EQ(got.text(ref), cell.value) << ref.toStdString();
        ASSERT_TRUE(formats.at(static_cast<size_t>(got.style(ref))).hasBorder) << ref.toStdString();
    }
}

namespace {

// Namespace of the relationship lists themselves. It differs from kRel, which names the kinds of
// relationship that stand inside such a list.
const QByteArray kPkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";

// Writes a relationships part from pairs of short type and target. The ids follow the order of the
// list, rId1 for the first, rId2 for the second and so on. The r:id values in the sheets depend on
// that order, so inserting a pair in the middle shifts the ids after it.
QByteArray relsXml(const std::vector<std::pair<const char*, const char*>>& typeTargets)
{
    QByteArray out = kXmlHead + "<Relationships xmlns=\"" + kPkgRels + "\">";
    int id = 1;
    for (const auto& [type, target] : typeTargets)
        out += "<Relationship Id=\"rId" + QByteArray::number(id++) + "\" Type=\"" + kRel + "/" + type +
               "\" Target=\"" + target + "\"/>";
    return out + "</Relationships>";
}

// A workbook as another program leaves it, its window hidden and its tab bar scrolled to the
// third tab: a summary sheet whose formula sums the sheet 明细;
// 明细 hidden, with a drawing (a chart, an image of its own and one it shares with the sheet
// 图表), comments with their legacy drawing, and a table; a calculation chain; a content type
// declared for 明细's relationships part.
void makeRichWorkbook(const QString& path)
{
    // Builds one content type entry from a part name and the tail of its type. The word override
    // is special in C++ just after a member function's declarator, so it is allowed as a name
    // here.
    auto override = [](const char* part, const char* type) {
        return QByteArray("<Override PartName=\"") + part +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument." + type + "\"/>";
    };
    // Pictures and the legacy drawing are covered by the defaults for png and vml and have no
    // entry of their own. The sheets, drawings, chart, comments and table are named one by one,
    // and the entries for parts that go away have to go too.
    const QByteArray ct = kXmlHead +
                          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
                          "<Default Extension=\"rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                          "<Default Extension=\"vml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>" +
                          override("/xl/workbook.xml", "spreadsheetml.sheet.main+xml") +
                          override("/xl/worksheets/sheet1.xml", "spreadsheetml.worksheet+xml") +
                          override("/xl/worksheets/sheet2.xml", "spreadsheetml.worksheet+xml") +
                          override("/xl/worksheets/sheet3.xml", "spreadsheetml.worksheet+xml") +
                          override("/xl/styles.xml", "spreadsheetml.styles+xml") +
                          override("/xl/calcChain.xml", "spreadsheetml.calcChain+xml") +
                          override("/xl/drawings/drawing1.xml", "drawing+xml") +
                          override("/xl/drawings/drawing2.xml", "drawing+xml") +
                          override("/xl/charts/chart1.xml", "drawingml.chart+xml") +
                          override("/xl/comments1.xml", "spreadsheetml.comments+xml") +
                          override("/xl/tables/table1.xml", "spreadsheetml.table+xml") +
                          "<Override PartName=\"/xl/worksheets/_rels/sheet2.xml.rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "</Types>";
    // firstSheet and activeTab count from zero, so 2 scrolls the tab bar to 图表 while 汇总 is active.
    // A calcPr element exists already, so the mark for recalculation has to be added to it instead
    // of a second element being written.
    const QByteArray workbook = kXmlHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><bookViews><workbookView xWindow=\"0\" visibility=\"hidden\" "
                                "firstSheet=\"2\" activeTab=\"0\"/></bookViews><sheets>"
                                "<sheet name=\"汇总\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<sheet name=\"明细\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
                                "<sheet name=\"图表\" sheetId=\"3\" r:id=\"rId3\"/>"
                                "</sheets><calcPr calcId=\"191029\"/></workbook>";
    // The tail goes behind sheetData because the schema puts drawings, legacy drawings and table
    // parts after the cells.
    auto sheet = [](const QByteArray& view, const QByteArray& cells, const QByteArray& tail) {
        return kXmlHead + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetViews>" + view +
               "</sheetViews><sheetData>" + cells + "</sheetData>" + tail + "</worksheet>";
    };
    // A minimal style sheet with one cell format, no custom number formats and no cell style
    // lists, so the incoming formats are added to lists that are short or absent.
    const QByteArray styles =
        kXmlHead + "<styleSheet xmlns=\"" + kMain +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellXfs></styleSheet>";
    // The ids in sheet2.xml fit the order of its relationship list: rId1 is the drawing, rId3 the
    // legacy drawing and rId4 the table. The hyperlink is patched to TargetMode External by text
    // replacement since relsXml has no such option; its target is an address, not a part of the
    // package. Both drawings point at image1.png, while just drawing1 uses image2.png and the
    // chart.
    writeZip(
        path,
        {
            {"[Content_Types].xml", ct},
            {"_rels/.rels", relsXml({{"officeDocument", "xl/workbook.xml"}})},
            {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", relsXml({{"worksheet", "worksheets/sheet1.xml"},
                                                    {"worksheet", "worksheets/sheet2.xml"},
                                                    {"worksheet", "worksheets/sheet3.xml"},
                                                    {"styles", "styles.xml"},
                                                    {"calcChain", "calcChain.xml"}})},
            {"xl/worksheets/sheet1.xml",
             sheet("<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>",
                   "<row r=\"1\"><c r=\"A1\"><f>SUM(明细!A1:A3)</f><v>6</v></c></row>", "")},
            {"xl/worksheets/sheet2.xml",
             sheet("<sheetView workbookViewId=\"0\"/>", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                   "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId3\"/><tableParts count=\"1\">"
                   "<tablePart r:id=\"rId4\"/></tableParts>")},
            {"xl/worksheets/_rels/sheet2.xml.rels",
             relsXml({{"drawing", "../drawings/drawing1.xml"},
                      {"comments", "../comments1.xml"},
                      {"vmlDrawing", "../drawings/vmlDrawing1.vml"},
                      {"table", "../tables/table1.xml"},
                      {"hyperlink", "https://example.invalid/"}})
                 .replace("Target=\"https://example.invalid/\"",
                          "Target=\"https://example.invalid/\" TargetMode=\"External\"")},
            {"xl/worksheets/sheet3.xml",
             sheet("<sheetView workbookViewId=\"0\"/>", "", "<drawing r:id=\"rId1\"/>")},
            {"xl/worksheets/_rels/sheet3.xml.rels", relsXml({{"drawing", "../drawings/drawing2.xml"}})},
            {"xl/drawings/drawing1.xml", kXmlHead + "<xdr:wsDr xmlns:xdr=\"urn:x\"/>"},
            {"xl/drawings/_rels/drawing1.xml.rels", relsXml({{"image", "../media/image1.png"},
                                                             {"image", "../media/image2.png"},
                                                             {"chart", "../charts/chart1.xml"}})},
            {"xl/drawings/drawing2.xml", kXmlHead + "<xdr:wsDr xmlns:xdr=\"urn:x\"/>"},
            {"xl/drawings/_rels/drawing2.xml.rels", relsXml({{"image", "../media/image1.png"}})},
            {"xl/drawings/vmlDrawing1.vml", "<xml/>"},
            {"xl/media/image1.png", "shared picture"},
            {"xl/media/image2.png", "picture of the old sheet only"},
            {"xl/charts/chart1.xml", kXmlHead + "<c:chartSpace xmlns:c=\"urn:c\"/>"},
            {"xl/comments1.xml", kXmlHead + "<comments xmlns=\"" + kMain + "\"/>"},
            {"xl/tables/table1.xml", kXmlHead + "<table xmlns=\"" + kMain + "\" id=\"1\" ref=\"A1:A3\"/>"},
            {"xl/styles.xml", styles},
            {"xl/calcChain.xml",
             kXmlHead + "<calcChain xmlns=\"" + kMain + "\"><c r=\"A1\" i=\"1\"/></calcChain>"},
        });
}

} // namespace

TEST_F(XlsxPackage, ReplacedSheetIsShownAndLeavesNothingBehind)
{
    makeRichWorkbook(file("user.xlsx"));
    // Checks the hand-made package itself first, so that a problem found later comes from putting
    // the sheet in and not from the fixture.
    ASSERT_EQ(packageProblems(file("user.xlsx")), QStringList());
    makeSourceWorkbook(file("src.xlsx"));
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "明细", file("out.xlsx")), "");

    // What only the old sheet used is gone; what another sheet shares stays.
    const QStringList before = q::output::xlsx::partNames(file("user.xlsx"));
    // Collects the parts that are in the user's package but not in the result.
    QStringList gone;
    for (const QString& p : before)
        if (!q::output::xlsx::partNames(file("out.xlsx")).contains(p))
            gone << p;
    gone.sort();
    // The list is in the order that sort() gives, by character code, so "_rels" stands before
    // "drawing1.xml". The shared image1.png is not on it: drawing2 of the sheet 图表 still needs it.
    // image2.png is reached through the old sheet's drawing, so the clean-up has to follow
    // relationships over more than one step.
    EXPECT_EQ(gone, QStringList({"xl/calcChain.xml", "xl/charts/chart1.xml", "xl/comments1.xml",
                                 "xl/drawings/_rels/drawing1.xml.rels", "xl/drawings/drawing1.xml",
                                 "xl/drawings/vmlDrawing1.vml", "xl/media/image2.png", "xl/tables/table1.xml",
                                 "xl/worksheets/_rels/sheet2.xml.rels"}));
    EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());

    // The sheet is visible, the active and only selected tab, its tab in sight in a shown
    // window; the summary's formula, which sums it, is recalculated on opening.
    const WorkbookView view = readWorkbookView(file("out.xlsx"));
    // The hidden state of 明细 must be gone, since a hidden sheet can't be the tab shown on opening.
    EXPECT_EQ(view.states, QStringList({"", "", ""}));
    EXPECT_EQ(view.activeTab, 1);
    // The tab bar started at index 2, which would leave the tab at index 1 out of sight to the
    // left. It moves back just far enough to show it.
    EXPECT_EQ(view.firstSheet, 1);
    EXPECT_EQ(view.visibility, "");
    EXPECT_TRUE(view.fullCalcOnLoad);
    EXPECT_TRUE(readSheet(file("out.xlsx"), "明细").tabSelected);
    EXPECT_FALSE(readSheet(file("out.xlsx"), "汇总").tabSelected);
    EXPECT_TRUE(
        q::output::xlsx::readPart(file("out.xlsx"), "xl/worksheets/sheet1.xml").contains("<f>SUM(明细!A1:A3)</f>"));
    // A1 of 汇总 sums the replaced sheet, so its stored 6 may no longer be true and is dropped,
    // while the formula stays. The sheet was also the selected one, and the helper allows for that
    // mark by itself.
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "汇总", {"<v>6</v>"});
    // The source's text in row 1, column 1 (counted from zero) is in B2, which shows that the new
    // content is there and not the old sheet's single number.
    EXPECT_EQ(readSheet(file("out.xlsx"), "明细").text("B2"), "文字");
}

namespace {

// A sheet written for the workbook at `target`: its cell formats numbered from the target's
// count on, placeholders below.
void makeSourceFor(const QString& target, const QString& path)
{
    // The number of cell formats the target has. Index 0 is among them, so the first free index
    // equals this count.
    const int from = q::output::xlsx::cellFormatCount(target);
    ASSERT_GT(from, 0);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter writes rows out as it goes and puts texts inside the cells
    // instead of in a shared table. That is what lets the sheet be used without conversion, and it
    // requires cells to be written in row order, as below.
    options.constant_memory = 1;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
    // Starts at 1 because libxlsxwriter's own default format takes index 0. With a count of 4, the
    // placeholders take 1 to 3 and the first real format gets 4.
    for (int i = 1; i < from; ++i) {
        lxw_format* f = workbook_add_format(wb);
        // Each placeholder gets another number format, because libxlsxwriter gives equal formats
        // the same index and the count would then fall short. The index is a uint8_t, so the
        // numbers stay distinct just for targets with up to 256 formats.
        format_set_num_format_index(f, static_cast<uint8_t>(i));
        // Called for its effect: asking for the index is what assigns it. Without the call the
        // placeholders would take up no numbers, since no cell uses them.
        lxw_format_get_xf_index(f);
    }
    lxw_format* number = workbook_add_format(wb);
    format_set_num_format(number, "0.00_ ");
    format_set_border(number, LXW_BORDER_THIN);
    lxw_format* title = workbook_add_format(wb);
    format_set_font_size(title, 18);
    // Not just a check. Asking now assigns the index to this format before the title, which is
    // written first, can claim it. The title then gets the next one.
    ASSERT_EQ(lxw_format_get_xf_index(number), from);
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    worksheet_set_column(ws, 1, 1, 12.5, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, 2, "标题", title);
    worksheet_write_number(ws, 1, 0, 3.25, number);
    worksheet_write_string(ws, 1, 1, "文字", number);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

} // namespace

TEST_F(XlsxPackage, ASheetWrittenForTheWorkbookGoesInAsItIs)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceFor(file("user.xlsx"), file("src.xlsx"));
    const int from = q::output::xlsx::cellFormatCount(file("user.xlsx"));
    // The last argument says from which index the source's formats are numbered. It equals the
    // workbook's own count here, so the numbers in the sheet already fit and nothing has to be
    // rewritten.
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "新表", file("out.xlsx"), from), "");
    // Byte equality is possible because the source keeps its texts inside the cells and its style
    // numbers start where the workbook's end. A source from makeSourceWorkbook would have to be
    // changed on the way.
    EXPECT_EQ(q::output::xlsx::readPart(file("out.xlsx"), partOf(file("out.xlsx"), "新表")),
              q::output::xlsx::readPart(file("src.xlsx"), partOf(file("src.xlsx"), "S")));
    expectSheetCopied(file("src.xlsx"), file("out.xlsx"), "新表");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "Data");

    // A workbook with another count of formats (changed since) still gets the right formats.
    makePrefixedWorkbook(file("other.xlsx"));
    // Makes sure the second half tests what it is meant to: if both workbooks had the same count,
    // the numbers would fit by chance.
    ASSERT_NE(q::output::xlsx::cellFormatCount(file("other.xlsx")), from);
    // The number passed no longer fits this workbook, so the indices in the sheet can't be taken
    // over as they are. The result is compared by the meaning of the formats, not by bytes.
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("other.xlsx"), file("src.xlsx"), "新表", file("out2.xlsx"), from),
              "");
    expectSheetCopied(file("src.xlsx"), file("out2.xlsx"), "新表");
    expectSheetIntact(file("other.xlsx"), file("out2.xlsx"), "A");
}

namespace {

// Raw deflate of `data`, as a zip entry holds it.
QByteArray deflated(const QByteArray& data)
{
    // Zeroed fields make zlib use its default allocation functions.
    z_stream z{};
    // The negative window size asks for raw deflate data without zlib's own header and check sum;
    // the zip entry carries the check sum itself.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the output can have with these settings, so it has to be
    // asked after deflateInit2. With that much room a single call with Z_FINISH is enough.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), '\0');
    // zlib's input pointer is not const by default, though deflate just reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the upper bound to the bytes really written; the rest would otherwise
    // go into the zip as garbage after the data.
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// The user's workbook with one part swapped for a few hundred kilobytes that unpack to 48 MB;
// `lying`: the zip's directory gives the part's size as 1 KB.
void makeBomb(const QString& from, const QString& path, const QString& part, bool lying)
{
    std::map<QString, QByteArray> parts = allParts(from);
    // A misspelled part name would give an ordinary copy of the workbook without a large part, and
    // the tests would then check nothing.
    ASSERT_EQ(parts.count(part), 1u);
    // 48 << 20 is 50,331,648 bytes, above the 32MB that the refusal names. Static, like the packed
    // form and check sum below, because building it is slow and several cases use it.
    static const QByteArray bomb(48 << 20, ' ');
    static const QByteArray bombBody = deflated(bomb);
    static const uLong bombCrc =
        crc32(0, reinterpret_cast<const Bytef*>(bomb.constData()), static_cast<uInt>(bomb.size()));
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, data] : parts) {
        zip_fileinfo zi{};
        const bool isBomb = name == part;
        const QByteArray body = isBomb ? bombBody : deflated(data);
        // The final 1 selects raw mode: minizip stores the bytes as given, without compressing
        // them or working out size and check sum. That is what allows a false size to be written
        // at the end.
        ASSERT_EQ(zipOpenNewFileInZip2(zf, name.toUtf8().constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.constData(), static_cast<unsigned>(body.size())), ZIP_OK);
        // The check sum is taken over the unpacked data and is the true one even when the size is
        // false. A reader that stops after the stated 1024 bytes gets another sum and can tell
        // that something is wrong.
        const uLong crc = isBomb ? bombCrc
                                 : crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                         static_cast<uInt>(data.size()));
        // The size goes into the directory unchecked: 1024 for a lying entry, the real length for
        // the others.
        const uLong size =
            isBomb ? (lying ? 1024 : static_cast<uLong>(bomb.size())) : static_cast<uLong>(data.size());
        ASSERT_EQ(zipCloseFileInZipRaw(zf, size, crc), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
    // The package on disk stays under 1 MB, so its file size gives no hint of what it unpacks to.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
}

} // namespace

TEST_F(XlsxPackage, APartThatUnpacksTooLargeIsRefusedUnread)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    // A part whose size is given truly is refused by its size; one whose size is given falsely
    // unpacks no further than that and fails its check sum: a damaged file.
    const QString tooLarge =
        QStringLiteral("工作簿中的“%1”解压后超过32MB，文件可能已损坏，不能写入这个工作簿");
    // One case: the part to swap, whether its stated size is false, and the message that
    // cellFormatCount has to give.
    struct Case
    {
        const char* part;
        bool lying;
        QString refusal;
    };
    for (const Case& c :
         {Case{"xl/styles.xml", false, tooLarge.arg("xl/styles.xml")},
          Case{"xl/workbook.xml", false, tooLarge.arg("xl/workbook.xml")},
          Case{"xl/_rels/workbook.xml.rels", false, tooLarge.arg("xl/_rels/workbook.xml.rels")},
          Case{"xl/styles.xml", true, q::output::xlsx::notWorkbookText()},
          Case{"xl/workbook.xml", true, q::output::xlsx::notWorkbookText()}}) {
        SCOPED_TRACE(std::string(c.part) + (c.lying ? " lying" : ""));
        const QString bomb = file("bomb.xlsx");
        makeBomb(file("user.xlsx"), bomb, c.part, c.lying);
        QString err;
        // -1 tells a failure apart from a real count, and the reason comes back through the second
        // argument.
        EXPECT_EQ(q::output::xlsx::cellFormatCount(bomb, &err), -1);
        EXPECT_EQ(err, c.refusal);
        // For a lying size the test asks just for a refusal, without fixing its wording. Where the
        // size is true, the check below wants the same message that cellFormatCount gave.
        EXPECT_FALSE(q::output::xlsx::putWorksheet(bomb, file("src.xlsx"), "X", file("out.xlsx")).isEmpty());
        if (!c.lying) {
            EXPECT_EQ(q::output::xlsx::putWorksheet(bomb, file("src.xlsx"), "X", file("out.xlsx")), c.refusal);
        }
        // The source is good in each of these cases, so this shows that a bad target alone is
        // enough to leave no output.
        EXPECT_FALSE(QFile::exists(file("out.xlsx")));
        QFile::remove(bomb);
    }
}

namespace {

// One cell of a hand-made sheet, and whether its cached result must go once 明细 is replaced.
struct FormulaCellCase
{
    // The two pieces around the value carry the tags of the row as well: the first cell of a row
    // opens it in one piece and the last closes it in the other.
    QByteArray open, rest; // the cell is open + "<v>…</v>" + rest
    QByteArray value;
    // True when the formula reads 明细, directly or through other cells, so that its stored result
    // can't be trusted after the replacement.
    bool stale;
};

// Builds both sides of the comparison from one table. With withStale the sheet is as the user has
// it, each cell with its value. Without it, stale cells lose the whole v element but keep the
// formula, which is the expected result.
QByteArray cellsXml(const std::vector<FormulaCellCase>& cells, bool withStale, const QByteArray& prefix = "")
{
    QByteArray out;
    for (const auto& c : cells)
        out += c.open +
               (c.stale && !withStale ? QByteArray() : "<" + prefix + "v>" + c.value + "</" + prefix + "v>") +
               c.rest;
    return out;
}

// 汇总 reads 明细 in each way a formula can: directly, through its own cells, through a shared
// formula, through a defined name and through the sheet "其他 表", which reads 明细 too and is
// written with a namespace prefix.
const std::vector<FormulaCellCase> kSummaryCells = {
    {"<row r=\"1\"><c r=\"A1\"><f>SUM(明细!A1:A3)</f>", "</c>", "6", true},
    {"<c r=\"B1\"><f>1+1</f>", "</c></row>", "2", false},
    {"<row r=\"2\"><c r=\"A2\"><f>$A$1*2</f>", "</c>", "12", true},
    {"<c r=\"B2\"><f>B1+C9</f>", "</c></row>", "2", false},
    {"<row r=\"4\"><c r=\"A4\"><f t=\"shared\" ref=\"A4:A5\" si=\"0\">明细!B1</f>", "</c></row>", "1", true},
    {"<row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"0\"/>", "</c></row>", "1", true},
    {"<row r=\"6\"><c r=\"A6\"><f>SUM(合计)</f>", "</c></row>", "6", true},
    {"<row r=\"7\"><c r=\"A7\" t=\"str\"><f>'其他 表'!A1&amp;\"元\"</f>", "</c>", "7元", true},
    {"<c r=\"B7\"><f>SUM(B1:B2)</f>", "</c></row>", "4", false},
};
// A1 is the middle of a chain over three sheets: 明细!A1 is 6, this cell is 7, and A7 of 汇总 makes
// "7元" of it. Replacing 明细 has to clear both results. B1 reads an empty cell of its own sheet and
// keeps its 0.
const std::vector<FormulaCellCase> kOtherCells = {
    {"<x:row r=\"1\"><x:c r=\"A1\"><x:f>明细!A1+1</x:f>", "</x:c>", "7", true},
    {"<x:c r=\"B1\"><x:f>C1</x:f>", "</x:c></x:row>", "0", false},
};

// Takes the defined names as finished XML, so each test can choose its own list. They go right
// behind the sheets, where the schema wants them; an empty array leaves the element out.
void makeFormulaWorkbook(const QString& path, const QByteArray& definedNames)
{
    const QByteArray ws = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    const QByteArray ct = kTypesHead + "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
                          ws +
                          "\"/>"
                          "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" +
                          ws +
                          "\"/>"
                          "<Override PartName=\"/xl/worksheets/sheet3.xml\" ContentType=\"" +
                          ws +
                          "\"/>"
                          "</Types>";
    // The relationship ids match the order of the list given to relsXml below. Tab positions count
    // from zero, so 汇总 is 0, 明细 is 1 and 其他 表 is 2, which the localSheetId values further down
    // rely on.
    const QByteArray workbook = kXmlHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><sheets><sheet name=\"汇总\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<sheet name=\"明细\" sheetId=\"2\" r:id=\"rId2\"/>"
                                "<sheet name=\"其他 表\" sheetId=\"3\" r:id=\"rId3\"/></sheets>" +
                                definedNames + "</workbook>";
    // The package has no styles part and no calculation chain, so putting in a sheet with formats
    // also has to work where the workbook has no style sheet to extend.
    writeZip(path,
             {
                 {"[Content_Types].xml", ct},
                 {"_rels/.rels", relsXml({{"officeDocument", "xl/workbook.xml"}})},
                 {"xl/workbook.xml", workbook},
                 {"xl/_rels/workbook.xml.rels", relsXml({{"worksheet", "worksheets/sheet1.xml"},
                                                         {"worksheet", "worksheets/sheet2.xml"},
                                                         {"worksheet", "worksheets/sheet3.xml"}})},
                 {"xl/worksheets/sheet1.xml", kXmlHead + "<worksheet xmlns=\"" + kMain + "\"><sheetData>" +
                                                  cellsXml(kSummaryCells, true) + "</sheetData></worksheet>"},
                 {"xl/worksheets/sheet2.xml",
                  kXmlHead + "<worksheet xmlns=\"" + kMain +
                      "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>6</v></c></row></sheetData></worksheet>"},
                 {"xl/worksheets/sheet3.xml", kXmlHead + "<x:worksheet xmlns:x=\"" + kMain +
                                                  "\"><x:sheetData>" + cellsXml(kOtherCells, true, "x:") +
                                                  "</x:sheetData></x:worksheet>"},
             });
}

// localSheetId is the tab's position counted from zero, not its sheetId: 0 means 汇总.
const QByteArray kSummaryTitles =
    "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">汇总!$1:$1</definedName>";
// Belongs to the tab after the replaced one. Because the replacement keeps its place, position 2
// still means 其他 表 and the number must not be shifted.
const QByteArray kOtherArea =
    "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"2\">'其他 表'!$A$1:$C$3</definedName>";
// Has no localSheetId, so it belongs to the whole workbook and stays, although it points into 明细.
// A6 of 汇总 reads the sheet through this name.
const QByteArray kTotal = "<definedName name=\"合计\">明细!$A$1:$A$3</definedName>";
// Both names belong to position 1, the sheet being replaced. They describe the old content's
// filter and print area and would not fit the new one.
const QByteArray kDetailNames =
    "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" "
    "hidden=\"1\">明细!$A$1:$B$14</definedName>"
    "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">明细!$A$1:$B$14</definedName>";

} // namespace

TEST_F(XlsxPackage, ResultsElsewhereThatReadAReplacedSheetLoseTheirCachedValuesOnly)
{
    makeFormulaWorkbook(file("user.xlsx"), "<definedNames>" + kTotal + kDetailNames + "</definedNames>");
    makeSourceWorkbook(file("src.xlsx"));
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "明细", file("out.xlsx")), "");

    // The expected part comes from the same table without the stale values, so the comparison
    // covers the kept values and the formulas byte for byte as well as the dropped results.
    EXPECT_EQ(q::output::xlsx::readPart(file("out.xlsx"), "xl/worksheets/sheet1.xml"),
              kXmlHead + "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + cellsXml(kSummaryCells, false) +
                  "</sheetData></worksheet>");
    EXPECT_EQ(q::output::xlsx::readPart(file("out.xlsx"), "xl/worksheets/sheet3.xml"),
              kXmlHead + "<x:worksheet xmlns:x=\"" + kMain + "\"><x:sheetData>" +
                  cellsXml(kOtherCells, false, "x:") + "</x:sheetData></x:worksheet>");
    EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());

    // A sheet added under a new name leaves every result as it was.
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "新表", file("added.xlsx")), "");
    // Adding a sheet under a new name changes nothing that an existing formula reads, so even the
    // cells marked stale keep their values here.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml"})
        EXPECT_EQ(q::output::xlsx::readPart(file("added.xlsx"), part), q::output::xlsx::readPart(file("user.xlsx"), part));
}

TEST_F(XlsxPackage, AReplacedSheetsOwnNamesGoWithItAndTheOthersKeepTheirPlaces)
{
    const struct
    {
        QByteArray names, kept; // the workbook's defined names before and after
    } cases[] = {
        {kSummaryTitles + kDetailNames + kTotal + kOtherArea, kSummaryTitles + kTotal + kOtherArea},
        {kDetailNames, ""}, // a list left empty goes as a whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.toStdString());
        makeFormulaWorkbook(file("user.xlsx"), "<definedNames>" + c.names + "</definedNames>");
        makeSourceWorkbook(file("src.xlsx"));
        ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "明细", file("out.xlsx")), "");
        const QByteArray workbook = q::output::xlsx::readPart(file("out.xlsx"), "xl/workbook.xml");
        // With no name left the element itself must be gone, so calcPr follows directly on the
        // sheets. Otherwise the names that stay are expected unchanged in one list.
        const QByteArray expected = c.kept.isEmpty() ? QByteArray("</sheets><calcPr")
                                                     : "</sheets><definedNames>" + c.kept + "</definedNames>";
        EXPECT_TRUE(workbook.contains(expected)) << workbook.toStdString();
        EXPECT_FALSE(workbook.contains("localSheetId=\"1\""));
        EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());
        // Clears the result so that the next round can't pass on a file left from this one.
        QFile::remove(file("out.xlsx"));
    }
}

namespace {

// A sheet of `rows` rows of texts and numbers, and of `formula` in the cell after them (with its
// cached result 12345.678) when one is given.
void fillLargeSheet(lxw_worksheet* ws, int rows, const char* formula = nullptr)
{
    // Even columns get a text made from row and column, odd ones a number that is a multiple of
    // 0.5. None of those numbers can equal the 12345.678 stored with the formula.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c) {
            if (c % 2)
                worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), r * 0.5 + c,
                                       nullptr);
            else
                worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       QStringLiteral("行%1列%2").arg(r).arg(c).toUtf8().constData(),
                                       nullptr);
        }
    // Rows count from zero, so index rows is the line after the data: with 3000 rows the formula
    // is in A3001.
    if (formula)
        worksheet_write_formula_num(ws, static_cast<lxw_row_t>(rows), 0, formula, nullptr, 12345.678);
}

} // namespace

// A large sheet whose tab was selected keeps every byte but that mark, however its packed
// content is taken apart and put together again.
TEST_F(XlsxPackage, ALargeSelectedSheetLosesOnlyItsTabMark)
{
    // Three sizes, from a sheet of many kilobytes to one of 20 rows, so that the mark is cut out
    // of packed content of quite different lengths.
    for (const int rows : {3000, 300, 20}) {
        SCOPED_TRACE(rows);
        lxw_workbook* wb = workbook_new(QFile::encodeName(file("user.xlsx")).constData());
        lxw_worksheet* last = workbook_add_worksheet(wb, "上月");
        workbook_add_worksheet(wb, "Notes");
        fillLargeSheet(last, rows);
        // Activating a sheet also selects its tab, which puts the tabSelected mark into this large
        // sheet.
        worksheet_activate(last);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
        // Without the mark there would be nothing to remove, and the test would not reach the case
        // it is for.
        ASSERT_TRUE(readSheet(file("user.xlsx"), "上月").tabSelected);
        makeSourceWorkbook(file("src.xlsx"));
        // The workbook has no sheet of this name, so the sheet is added. No stored result needs to
        // go, and the mark is the sole change expected in the large sheet.
        ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "明细", file("out.xlsx")), "");

        expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "上月");
        EXPECT_TRUE(q::output::xlsx::partsComplete(file("out.xlsx")));
        EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());
        EXPECT_TRUE(readSheet(file("out.xlsx"), "明细").tabSelected);
        QFile::remove(file("out.xlsx"));
    }
}

// A formula far down a large sheet that reads the replaced sheet loses its cached result; every
// cell before it passes through as it was.
TEST_F(XlsxPackage, AResultFarDownALargeSheetIsFoundAndDropped)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(file("user.xlsx")).constData());
    lxw_worksheet* summary = workbook_add_worksheet(wb, "汇总");
    lxw_worksheet* detail = workbook_add_worksheet(wb, "明细");
    // The formula that reads the other sheet comes after 24000 cells, so it is found just by going
    // through the whole part.
    fillLargeSheet(summary, 3000, "=明细!A1");
    worksheet_write_number(detail, 0, 0, 5, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    makeSourceWorkbook(file("src.xlsx"));
    ASSERT_EQ(q::output::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "明细", file("out.xlsx")), "");

    const QString part = partOf(file("user.xlsx"), "汇总");
    QByteArray expected = q::output::xlsx::readPart(file("user.xlsx"), part);
    // 汇总 is the first sheet and therefore selected by default; its mark goes as well when the new
    // sheet becomes the selected one.
    expected.replace(" tabSelected=\"1\"", "");
    // Makes sure the value occurs once, so the replacement below removes the formula's result and
    // nothing else from the expected text.
    ASSERT_EQ(expected.count("<v>12345.678</v>"), 1);
    expected.replace("<v>12345.678</v>", "");
    EXPECT_EQ(q::output::xlsx::readPart(file("out.xlsx"), part), expected);
    EXPECT_EQ(packageProblems(file("out.xlsx")), QStringList());
}
