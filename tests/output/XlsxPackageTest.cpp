// Putting one worksheet into a user's workbook package: the other sheets keep their parts byte
// for byte and their style indices keep meaning the same formats.

#include "output/XlsxPackage.h"
#include "XlsxRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace xlsx_test;

namespace {

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A workbook as a user keeps it: two sheets with fonts, fills, custom number formats, merges,
// shared strings and a formula.
void makeUserWorkbook(const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notes");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_bg_color(bold, 0xFFFF00);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.000");
    format_set_font_name(money, "Arial");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    format_set_border(date, LXW_BORDER_DOUBLE);
    worksheet_merge_range(data, 0, 0, 0, 2, "Quarter", bold);
    worksheet_write_number(data, 1, 0, 1234.5, money);
    worksheet_write_number(data, 1, 1, 45000, date);
    worksheet_write_formula(data, 1, 2, "=A2*2", money);
    worksheet_write_string(notes, 0, 0, "Quarter", nullptr);
    worksheet_write_string(notes, 1, 1, "remark", date);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A sheet this program writes: shared strings, a merge, the export's number formats.
void makeSourceWorkbook(const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
    lxw_format* title = workbook_add_format(wb);
    format_set_font_size(title, 18);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* number = workbook_add_format(wb);
    format_set_num_format(number, "0.00_ ");
    format_set_border(number, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    format_set_border(text, LXW_BORDER_THIN);
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    worksheet_set_column(ws, 1, 1, 12.5, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, 2, "标题 & <名单>", title);
    worksheet_write_number(ws, 1, 0, 3.25, number);
    worksheet_write_string(ws, 1, 1, "文字", text);
    worksheet_write_string(ws, 1, 2, "文字", text);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A hand-made workbook with a prefixed main namespace, styles without number formats, a
// calculation chain and a sheet with relationships of its own.
void makePrefixedWorkbook(const QString& path)
{
    const QByteArray ct =
        kXmlHead +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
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
    const QByteArray workbook = kXmlHead + "<x:workbook xmlns:x=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><x:sheets>"
                                "<x:sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<x:sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>"
                                "<x:sheet name=\"C\" sheetId=\"5\" r:id=\"rId3\"/>"
                                "</x:sheets></x:workbook>";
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
    auto sheet = [](const QByteArray& cells) {
        return kXmlHead + "<x:worksheet xmlns:x=\"" + kMain + "\"><x:sheetData>" + cells +
               "</x:sheetData></x:worksheet>";
    };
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
    const QByteArray sheet2Rels =
        kXmlHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rel("rId1", "comments", "../comments1.xml") + "</Relationships>";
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

std::map<QString, QByteArray> allParts(const QString& path)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : q::xlsx::partNames(path))
        out[name] = q::xlsx::readPart(path, name);
    return out;
}

QString partOf(const QString& path, const QString& sheet)
{
    for (const auto& s : q::xlsx::sheets(path))
        if (s.name == sheet)
            return s.part;
    return {};
}

// Every cell of the sheet in `before` keeps its part bytes and the meaning of its style in `after`.
void expectSheetIntact(const QString& before, const QString& after, const QString& sheet)
{
    SCOPED_TRACE(sheet.toStdString());
    const QString part = partOf(before, sheet);
    ASSERT_FALSE(part.isEmpty());
    EXPECT_EQ(partOf(after, sheet), part);
    EXPECT_EQ(q::xlsx::readPart(after, part), q::xlsx::readPart(before, part));
    const auto oldFormats = readFormats(before);
    const auto newFormats = readFormats(after);
    const Sheet s = readSheet(before, sheet);
    ASSERT_FALSE(s.cells.empty());
    for (const auto& [ref, cell] : s.cells) {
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
    EXPECT_EQ(got.cells.size(), src.cells.size());
    for (const auto& [ref, cell] : src.cells) {
        SCOPED_TRACE(ref.toStdString());
        ASSERT_TRUE(got.has(ref));
        EXPECT_EQ(got.text(ref), cell.value);
        if (cell.type == QLatin1String("s")) {
            EXPECT_EQ(got.cells.at(ref).type, "inlineStr");
        }
        EXPECT_TRUE(gotFormats.at(static_cast<size_t>(got.style(ref))) ==
                    srcFormats.at(static_cast<size_t>(cell.style)));
    }
    EXPECT_EQ(got.merges, src.merges);
    EXPECT_EQ(got.columns.at(2).width, src.columns.at(2).width);
    ASSERT_EQ(got.rowStyles.count(1), 1u);
    EXPECT_TRUE(gotFormats.at(static_cast<size_t>(got.rowStyles.at(1))) ==
                srcFormats.at(static_cast<size_t>(src.rowStyles.at(1))));
    EXPECT_FALSE(got.tabSelected);
}

class XlsxPackage : public ::testing::Test
{
protected:
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(XlsxPackage, NewSheetGoesAfterTheLastAndOtherSheetsStayIntact)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    ASSERT_EQ(q::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "工资表", file("out.xlsx")), "");

    EXPECT_EQ(sheetNames(file("out.xlsx")), QStringList({"Data", "Notes", "工资表"}));
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "Data");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "Notes");
    expectSheetCopied(file("src.xlsx"), file("out.xlsx"), "工资表");
    EXPECT_EQ(readSheet(file("out.xlsx"), "Data").merges, QStringList{"A1:C1"});

    // Only the parts that name sheets or styles change; the new sheet is declared.
    const auto before = allParts(file("user.xlsx"));
    const auto after = allParts(file("out.xlsx"));
    const QStringList edited{"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/styles.xml"};
    for (const auto& [name, bytes] : before) {
        ASSERT_EQ(after.count(name), 1u) << name.toStdString();
        if (!edited.contains(name)) {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
    const QString newPart = partOf(file("out.xlsx"), "工资表");
    EXPECT_EQ(before.count(newPart), 0u);
    EXPECT_TRUE(after.at("[Content_Types].xml").contains(("/" + newPart).toUtf8()));
}

TEST_F(XlsxPackage, SheetOfExactlyThatNameIsReplacedInPlace)
{
    makePrefixedWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    ASSERT_EQ(q::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "B", file("out.xlsx")), "");

    EXPECT_EQ(sheetNames(file("out.xlsx")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(partOf(file("out.xlsx"), "B"), "xl/worksheets/sheet2.xml");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "A");
    expectSheetIntact(file("user.xlsx"), file("out.xlsx"), "C");
    expectSheetCopied(file("src.xlsx"), file("out.xlsx"), "B");

    // The old sheet's relationships and the calculation chain (which named its formula) are gone.
    const QStringList parts = q::xlsx::partNames(file("out.xlsx"));
    EXPECT_FALSE(parts.contains("xl/worksheets/_rels/sheet2.xml.rels"));
    EXPECT_FALSE(parts.contains("xl/calcChain.xml"));
    EXPECT_FALSE(q::xlsx::readPart(file("out.xlsx"), "xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_FALSE(q::xlsx::readPart(file("out.xlsx"), "[Content_Types].xml").contains("calcChain"));
    EXPECT_EQ(q::xlsx::readPart(file("out.xlsx"), "xl/workbook.xml"),
              q::xlsx::readPart(file("user.xlsx"), "xl/workbook.xml"));
}

TEST_F(XlsxPackage, NameDifferingOnlyInLetterCaseIsRefused)
{
    makeUserWorkbook(file("user.xlsx"));
    makeSourceWorkbook(file("src.xlsx"));
    EXPECT_EQ(q::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "data", file("out.xlsx")),
              "工作簿中已有同名的工作表：Data");
    EXPECT_FALSE(QFile::exists(file("out.xlsx")));
}

TEST_F(XlsxPackage, OnlyWorkbooksAreWorkbooks)
{
    makeUserWorkbook(file("user.xlsx"));
    QFile text(file("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    QFile(file("empty.xlsx")).open(QIODevice::WriteOnly);
    writeZip(file("other.zip"), {{"readme.txt", "hello"}});

    EXPECT_TRUE(q::xlsx::isWorkbook(file("user.xlsx")));
    for (const char* name : {"notes.xlsx", "empty.xlsx", "other.zip", "missing.xlsx"}) {
        EXPECT_FALSE(q::xlsx::isWorkbook(file(name))) << name;
        EXPECT_EQ(q::xlsx::putWorksheet(file(name), file("user.xlsx"), "X", file("out.xlsx")),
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
    ASSERT_EQ(q::xlsx::putWorksheet(file("user.xlsx"), file("src.xlsx"), "大表", file("out.xlsx")), "");

    const Sheet src = readSheet(file("src.xlsx"), "S");
    const Sheet got = readSheet(file("out.xlsx"), "大表");
    ASSERT_EQ(got.cells.size(), 24000u);
    const auto formats = readFormats(file("out.xlsx"));
    for (const auto& [ref, cell] : src.cells) {
        ASSERT_EQ(got.text(ref), cell.value) << ref.toStdString();
        ASSERT_TRUE(formats.at(static_cast<size_t>(got.style(ref))).hasBorder) << ref.toStdString();
    }
}
