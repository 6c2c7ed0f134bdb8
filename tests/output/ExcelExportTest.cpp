// The worksheet an export writes, read back from the package: heading block, cells, number
// formats by column alignment, widths, merges, and what failures leave behind.

#include "output/ExcelExport.h"
#include "XlsxRead.h"
#include "output/XlsxPackage.h"
#include "ui/FlexGrid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

using namespace xlsx_test;

namespace {

// Exports small tables through writeGridWorksheet into a temporary directory, reads the resulting
// package back and checks cells, formats, merges, file permissions and leftovers. A table is built
// by makeTable, wired to its own rows by bind, and sent to the path and sheet named by target. The
// call returns an error text, and an empty one means the export went through. Title, subtitle and
// print date fill sheet rows 1 to 3, so the grid starts at row 4. The plain TESTs check cell
// names, number recognition and saved file names directly.
struct Table
{
    std::vector<QStringList> rows;
    q::output::ExportTable table;
};

// Leaves table.text unset: a callback set here would refer to the local t, so the caller has to
// pass the result through bind before exporting.
Table makeTable(std::vector<QStringList> rows, std::vector<q::output::ExportColumn> columns, int fixedRows = 1)
{
    Table t{std::move(rows), {}};
    // Counted from t.rows, because the parameter has already been moved from.
    t.table.rows = static_cast<int>(t.rows.size());
    t.table.fixedRows = fixedRows;
    t.table.columns = std::move(columns);
    return t;
}

// The table reads its own rows (set after the copy/move settles).
q::output::ExportTable& bind(Table& t)
{
    // Captures t by reference, so t must stay alive and in place until the export is done.
    // QStringList::value gives an empty text for a column past the end of a short row; the row
    // index is not checked.
    t.table.text = [&t](int r, int c) { return t.rows[static_cast<size_t>(r)].value(c); };
    return t.table;
}

q::output::ExportTarget target(const QString& path, const QString& sheet)
{
    return {path, sheet, QStringLiteral("工资表"), QStringLiteral("考勤年月：2024年03月"), QDate(2024, 3, 9)};
}

// The width libxlsxwriter writes for a column of `chars` characters (Excel adds its padding).
double writtenWidth(double chars)
{
    // For 15 characters: (15 * 7 + 5) / 7 * 256 is 4022.86, cut to 4022, and 4022 / 256 gives
    // 15.7109375. The cut to whole 256ths is what lets the widths be compared exactly.
    return std::floor((chars * 7 + 5) / 7 * 256) / 256;
}

QByteArray fileBytes(const QString& path)
{
    // A file that is missing or cannot be opened reads as empty, so a path that never came to
    // exist compares equal before and after a failed export.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExcelExport : public ::testing::Test
{
protected:
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QStringList entries() const
    {
        // Hidden files are listed too, so that a temporary file left beside the workbook fails the
        // comparisons; subdirectories are not listed.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // googletest builds a new fixture for each test, so every test starts with an empty directory,
    // which is deleted with the fixture.
    QTemporaryDir dir;
};

// Width in twips and alignment. The left and centred columns are expected to come out as text (@),
// the right-aligned and general ones as 0.00_ numbers; the zero width makes the third column
// hidden.
const std::vector<q::output::ExportColumn> kColumns{
    {1500, q::flexAlignLeftCenter},
    {2000, q::flexAlignRightCenter},
    {0, q::flexAlignGeneral},
    {1000, q::flexAlignCenterCenter},
};

} // namespace

TEST_F(ExcelExport, NewWorkbookHoldsTheHeadingBlockAndTheGrid)
{
    Table t = makeTable(
        {{"姓名   ", "工资  ", "备注", "部门"}, {"张三", "1,234.5", "x ", "01"}, {"李四", "abc", "", "007"}},
        kColumns);
    ASSERT_EQ(q::output::writeGridWorksheet(target(file("a.xlsx"), "明细"), bind(t)), "");
    EXPECT_EQ(entries(), QStringList{"a.xlsx"});
    // A new workbook keeps its own first sheet, Sheet1, and the export comes second, hence the
    // zero-based active tab 1 below.
    EXPECT_EQ(sheetNames(file("a.xlsx")), QStringList({"Sheet1", "明细"}));

    const Sheet s = readSheet(file("a.xlsx"), "明细");
    const auto formats = readFormats(file("a.xlsx"));
    // A cell stores only an index into the workbook's format list; at() throws if that index lies
    // outside the list.
    auto fmt = [&](const QString& ref) { return formats.at(static_cast<size_t>(s.style(ref))); };
    EXPECT_TRUE(s.tabSelected);
    EXPECT_EQ(readWorkbookView(file("a.xlsx")).activeTab, 1);
    EXPECT_EQ(packageProblems(file("a.xlsx")), QStringList());

    EXPECT_EQ(s.text("A1"), "工资表");
    EXPECT_EQ(s.text("A2"), "考勤年月：2024年03月");
    EXPECT_EQ(s.text("A3"), "打印日期：2024年03月09日");
    QStringList merges = s.merges;
    merges.sort();
    // The heading lines span all four columns, the hidden C included.
    EXPECT_EQ(merges, QStringList({"A1:D1", "A2:D2", "A3:D3"}));
    struct Line
    {
        const char* ref;
        double size;
        const char* horizontal;
    };
    for (const Line& l : {Line{"A1", 18, "center"}, Line{"A2", 12, "center"}, Line{"A3", 10, "right"}}) {
        SCOPED_TRACE(l.ref);
        EXPECT_EQ(fmt(l.ref).fontSize, l.size);
        EXPECT_EQ(fmt(l.ref).horizontal, l.horizontal);
        EXPECT_EQ(fmt(l.ref).vertical, "distributed");
        EXPECT_FALSE(fmt(l.ref).hasBorder);
    }
    // Whole rows 1 to 4 carry their alignment too.
    for (int row : {1, 2, 3, 4}) {
        ASSERT_EQ(s.rowStyles.count(row), 1u) << row;
        EXPECT_EQ(formats.at(static_cast<size_t>(s.rowStyles.at(row))).vertical, "distributed") << row;
    }
    EXPECT_EQ(formats.at(static_cast<size_t>(s.rowStyles.at(4))).horizontal, "center");

    // Every grid cell: its text (numbers only in number-formatted columns; headings without the
    // blanks that made room in the grid), the number format of its column, borders and size 10.5;
    // the heading row centred.
    struct Expect
    {
        const char* ref;
        const char* type;
        const char* value;
        const char* numFmt;
    };
    // An empty type is a cell without a type mark, which is how a number is stored: "1,234.5"
    // becomes 1234.5 in B5. C6 is an empty text that still gets a formatted cell. "01" and "007"
    // keep their zeros because column D is text, while "abc" stays text inside a number column.
    for (const Expect& e :
         {Expect{"A4", "inlineStr", "姓名", "@"}, Expect{"B4", "inlineStr", "工资", "0.00_ "},
          Expect{"A5", "inlineStr", "张三", "@"}, Expect{"B5", "", "1234.5", "0.00_ "},
          Expect{"C5", "inlineStr", "x ", "0.00_ "}, Expect{"D5", "inlineStr", "01", "@"},
          Expect{"B6", "inlineStr", "abc", "0.00_ "}, Expect{"C6", "", "", "0.00_ "},
          Expect{"D6", "inlineStr", "007", "@"}}) {
        SCOPED_TRACE(e.ref);
        // Must stop here when the cell is absent, since cells.at() below would throw.
        ASSERT_TRUE(s.has(e.ref));
        EXPECT_EQ(s.cells.at(e.ref).type, e.type);
        EXPECT_EQ(s.text(e.ref), e.value);
        EXPECT_EQ(fmt(e.ref).numFmt, e.numFmt);
        EXPECT_TRUE(fmt(e.ref).hasBorder);
        EXPECT_EQ(fmt(e.ref).fontSize, 10.5);
        EXPECT_EQ(fmt(e.ref).fontName, "宋体");
        // Row 4 is the only heading row here, and no other reference in the list ends in 4.
        EXPECT_EQ(fmt(e.ref).horizontal, QString(e.ref).endsWith('4') ? "center" : "");
    }
    // The grid covers A4:D6, so nothing may be written one column to the right or one row below.
    EXPECT_FALSE(s.has("E5"));
    EXPECT_FALSE(s.has("A7"));

    // Widths: twips / 100 characters; a zero width hides the column.
    EXPECT_DOUBLE_EQ(s.columns.at(1).width, writtenWidth(15));
    EXPECT_DOUBLE_EQ(s.columns.at(2).width, writtenWidth(20));
    EXPECT_TRUE(s.columns.at(3).hidden);
    EXPECT_DOUBLE_EQ(s.columns.at(4).width, writtenWidth(10));
}

TEST_F(ExcelExport, TwoHeadingRowsMergeAcrossAndDown)
{
    const std::vector<q::output::ExportColumn> cols(7, q::output::ExportColumn{1200, q::flexAlignLeftCenter});
    // With two fixed rows the headings take sheet rows 4 and 5, and the body starts at row 6.
    Table t = makeTable({{"部门", "工资", "工资", "工资", "备注", "合计", "合计"},
                         {"部门", "基本", "奖金", "", "说明", "", ""},
                         {"财务部", "1", "2", "3", "x", "6", "6"}},
                        cols, 2);
    ASSERT_EQ(q::output::writeGridWorksheet(target(file("b.xlsx"), "汇总"), bind(t)), "");
    const Sheet s = readSheet(file("b.xlsx"), "汇总");
    QStringList merges = s.merges;
    merges.sort();
    // 部门 repeats downwards (A4:A5), 工资 runs across three columns (B4:D4), and 合计 covers two
    // columns with blanks beneath (F4:G5). 备注 and 说明 differ, so column E stays unmerged, and so do
    // the equal 6s in F6 and G6, because they are body cells.
    EXPECT_EQ(merges, QStringList({"A1:G1", "A2:G2", "A3:G3", "A4:A5", "B4:D4", "F4:G5"}));
    for (const char* ref : {"A4", "B4", "E4", "F4"})
        EXPECT_FALSE(s.text(ref).isEmpty()) << ref;
    // Only the top-left cell of a merge keeps its text, so the repeated headings must be gone. D5
    // belongs to no merge and was empty from the start.
    for (const char* ref : {"A5", "C4", "D4", "G4", "D5"})
        EXPECT_EQ(s.text(ref), "") << ref;
    EXPECT_EQ(s.text("B5"), "基本");
    EXPECT_EQ(s.text("E5"), "说明");
    EXPECT_EQ(s.text("A6"), "财务部");
    // Merged-away cells keep their own formats.
    const auto formats = readFormats(file("b.xlsx"));
    EXPECT_TRUE(formats.at(static_cast<size_t>(s.style("D4"))).hasBorder);
    EXPECT_EQ(formats.at(static_cast<size_t>(s.style("A5"))).fontSize, 10.5);
}

// The column counts from 0 and the row from 1. Column 52 is 2 * 26 + 0, giving BA, and 155 is 5 *
// 26 + 25, giving EZ. Columns outside 0 to 155 give an empty name, which matches the export's
// limit of 156 columns.
TEST(RangeNom, NamesCellsUpToColumnEZ)
{
    struct Case
    {
        int col, row;
        const char* name;
    };
    for (const Case& c : {Case{0, 4, "A4"}, Case{25, 1, "Z1"}, Case{26, 7, "AA7"}, Case{51, 1, "AZ1"},
                          Case{52, 12, "BA12"}, Case{155, 3, "EZ3"}, Case{156, 3, ""}, Case{-1, 3, ""}})
        EXPECT_EQ(q::output::RangeNom(c.col, c.row), c.name) << c.col;
}

TEST(ExportNumber, TakesWhatExcelTakesAsANumber)
{
    struct Case
    {
        const char* text;
        bool number;
        double value;
    };
    // Blanks around the number and commas between groups of three are accepted, but "1,23" is not.
    // Fifteen digits pass and sixteen do not: longer digit strings stay text, so no digits are
    // lost to rounding. "007" does count as 7, so it is the column's text format that keeps
    // leading zeros in a sheet.
    for (const Case& c :
         {Case{"12", true, 12}, Case{"-1,234.50", true, -1234.5}, Case{" 3.5 ", true, 3.5},
          Case{".5", true, 0.5}, Case{"1e3", true, 1000}, Case{"007", true, 7},
          Case{"123456789012345", true, 123456789012345.0}, Case{"1234567890123456", false, 0},
          Case{"110101199001011234", false, 0}, Case{"1,23", false, 0}, Case{"12a", false, 0},
          Case{"", false, 0}, Case{"=1+1", false, 0}, Case{"2024-03-09", false, 0}}) {
        double v = 0;
        EXPECT_EQ(q::output::exportNumber(c.text, &v), c.number) << c.text;
        // The value is compared only for accepted texts; what a refusal leaves in v is not laid
        // down.
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(ExcelExport, RefusedExportsLeaveNoFileBehind)
{
    struct Case
    {
        int columns;
        const char* sheet;
        const char* error;
    };
    // The limits are tried one past the edge: 157 columns against 156, and a name of 32 characters
    // against 31. The last case has an empty error and must succeed.
    for (const Case& c :
         {Case{0, "明细", "没有选择要输出的列"}, Case{157, "明细", "输出的列太多，最多只能输出156列"},
          Case{2, "a/b", "工作表名称不能含有这些字符：[ ] : * ? / \\"},
          Case{2, "12345678901234567890123456789012", "工作表名称不能超过31个字符"}, Case{2, "Sheet1", ""}}) {
        SCOPED_TRACE(c.sheet);
        Table t = makeTable({QStringList(c.columns, "h"), QStringList(c.columns, "v")},
                            std::vector<q::output::ExportColumn>(static_cast<size_t>(c.columns), {1000, 1}));
        const QString path = file("c.xlsx");
        EXPECT_EQ(q::output::writeGridWorksheet(target(path, c.sheet), bind(t)), c.error);
        if (*c.error) {
            EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
        } else {
            // A sheet named like the new workbook's first sheet is that sheet.
            EXPECT_EQ(sheetNames(path), QStringList{"Sheet1"});
            // Clears the directory again, so that a case added after this one can still expect it
            // to be empty.
            QFile::remove(path);
        }
    }
}

TEST_F(ExcelExport, ExistingWorkbookGetsTheSheetThenHasItReplaced)
{
    const QString path = file("user.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
        lxw_format* bold = workbook_add_format(wb);
        // The bold format and the merged block give the old sheet something that adding formats
        // and sheets could disturb.
        format_set_bold(bold);
        worksheet_write_string(ws, 0, 0, "kept", bold);
        worksheet_merge_range(ws, 2, 0, 3, 1, "block", bold);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // Narrower than a usual new file's mode, so that a rewrite which falls back to default
    // permissions is noticed below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Data is the only sheet at this point, so front() is its part; its bytes are kept for
    // comparison after both exports.
    const QString dataPart = q::output::xlsx::sheets(path).front().part;
    const QByteArray dataBytes = q::output::xlsx::readPart(path, dataPart);
    const auto oldFormats = readFormats(path);

    Table t = makeTable({{"姓名", "工资"}, {"张三", "10"}}, {{1500, 1}, {1500, 7}});
    ASSERT_EQ(q::output::writeGridWorksheet(target(path, "明细"), bind(t)), "");
    // Same sheet name, other contents and one row more: the second export has to replace the sheet
    // that the first one added.
    Table u = makeTable({{"姓名", "工资"}, {"李四", "20"}, {"王五", "30"}}, {{1500, 1}, {1500, 7}});
    ASSERT_EQ(q::output::writeGridWorksheet(target(path, "明细"), bind(u)), "");

    EXPECT_EQ(entries(), QStringList{"user.xlsx"});
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(sheetNames(path), QStringList({"Data", "明细"}));
    // Data keeps its bytes but for the mark of its tab: the new sheet is the one selected.
    QByteArray unselected = dataBytes;
    unselected.replace(" tabSelected=\"1\"", "");
    // Proves that the mark was there to remove; otherwise the next comparison would not show that
    // the export clears it.
    EXPECT_NE(unselected, dataBytes);
    EXPECT_EQ(q::output::xlsx::readPart(path, dataPart), unselected);
    EXPECT_EQ(readWorkbookView(path).activeTab, 1);
    EXPECT_TRUE(readSheet(path, "明细").tabSelected);
    EXPECT_EQ(packageProblems(path), QStringList());
    const Sheet data = readSheet(path, "Data");
    const auto newFormats = readFormats(path);
    // The sheet's bytes still hold the old format index, so that index must mean the same format
    // in the new list. Formats the export needs may be added, but the existing ones must not be
    // renumbered.
    EXPECT_TRUE(newFormats.at(static_cast<size_t>(data.style("A1"))) ==
                oldFormats.at(static_cast<size_t>(data.style("A1"))));
    EXPECT_EQ(data.merges, QStringList{"A3:B4"});

    const Sheet s = readSheet(path, "明细");
    EXPECT_EQ(s.text("A5"), "李四");
    EXPECT_EQ(s.text("B6"), "30");
    // Alignment 7 is a right-aligned column, so the replaced sheet gets the number format.
    EXPECT_EQ(newFormats.at(static_cast<size_t>(s.style("B6"))).numFmt, "0.00_ ");
}

TEST_F(ExcelExport, FailureLeavesTheUsersFileAsItWas)
{
    const QString book = file("user.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(book).constData());
        workbook_add_worksheet(wb, "Data");
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const QString text = file("notes.xlsx");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    const QString locked = file("locked.xlsx");
    QFile::copy(book, locked);
    QFile::setPermissions(locked, QFile::ReadOwner);
    // Taken from what the system reports after the permission change, so the read-only case is
    // left out wherever the file can still be written.
    const bool asRoot = QFileInfo(locked).isWritable(); // root writes anyway; the check is then moot

    struct Case
    {
        QString path, sheet, error;
    };
    // "data" differs from the existing Data only in case and still counts as the same name; the
    // message quotes the workbook's spelling.
    std::vector<Case> cases{
        {book, "data", "工作簿中已有同名的工作表：Data"},
        {book, "a*b", "工作表名称不能含有这些字符：[ ] : * ? / \\"},
        {text, "明细", "文件不是有效的Excel工作簿（.xlsx）：" + text},
    };
    if (!asRoot)
        cases.push_back({locked, "明细", "文件是只读的：" + locked});
    // A name longer than the file system takes is told by its cause, not as the folder's fault.
    const QString tooLong = dir.filePath(QString(86, QChar(0x5DE5)) + QStringLiteral(".xlsx"));
    // U+5DE5 takes three bytes in UTF-8, so the name has 86 * 3 + 5 = 263 bytes, over the 255 that
    // common Linux file systems allow, although it is only 91 characters long.
    cases.push_back({tooLong, "明细", "不能写入文件：" + tooLong + "（文件名太长）"});
    // Taken once all the files are set up; every failing case must leave exactly this list.
    const QStringList before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const QByteArray bytes = fileBytes(c.path);
        Table t = makeTable({{"姓名"}, {"张三"}}, {{1500, 1}});
        EXPECT_EQ(q::output::writeGridWorksheet(target(c.path, c.sheet), bind(t)), c.error);
        EXPECT_EQ(fileBytes(c.path), bytes);
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(ExcelExport, AFormulaElsewhereIsRecalculatedWhenTheWorkbookOpens)
{
    // A summary whose formula sums the sheet 明细, saved with the totals of last month.
    const QString path = file("book.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sum = workbook_add_worksheet(wb, "汇总");
        lxw_worksheet* detail = workbook_add_worksheet(wb, "明细");
        // libxlsxwriter counts rows and columns from 0, so rows 4 and 5 of column 1 are B5 and B6.
        // The stored result 30 is their sum, 10 + 20.
        worksheet_write_formula_num(sum, 0, 0, "=SUM(明细!B5:B6)", nullptr, 30);
        worksheet_write_number(detail, 4, 1, 10, nullptr);
        worksheet_write_number(detail, 5, 1, 20, nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const QByteArray summary = q::output::xlsx::readPart(path, "xl/worksheets/sheet1.xml");
    // Without the stored total in the file, its removal could not be tested.
    ASSERT_TRUE(summary.contains("<v>30</v>"));
    // Two body rows land in B5 and B6, the very cells the formula sums: 100 + 250 = 350.
    Table t = makeTable({{"姓名", "工资"}, {"李四", "100"}, {"王五", "250"}}, {{1500, 1}, {1500, 7}});
    ASSERT_EQ(q::output::writeGridWorksheet(target(path, "明细"), bind(t)), "");

    const WorkbookView view = readWorkbookView(path);
    EXPECT_TRUE(view.fullCalcOnLoad);
    EXPECT_EQ(view.activeTab, 1);
    // The formula stands as it was and now reads the new cells; last month's total is gone, so
    // that readers which ignore the recalculation mark compute it too.
    QByteArray expected = summary;
    expected.replace(" tabSelected=\"1\"", "");
    expected.replace("<v>30</v>", "");
    EXPECT_EQ(q::output::xlsx::readPart(path, "xl/worksheets/sheet1.xml"), expected);
    EXPECT_TRUE(expected.contains("SUM(明细!B5:B6)"));
    const Sheet s = readSheet(path, "明细");
    EXPECT_EQ(s.text("B5"), "100");
    EXPECT_EQ(s.text("B6"), "250");
    EXPECT_EQ(packageProblems(path), QStringList());

    // LibreOffice with its default settings heeds no recalculation mark: its copy of the summary
    // shows the fresh total.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipping comes after the checks on the package itself, so those count on machines without
    // LibreOffice too.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QProcess lo;
    lo.setWorkingDirectory(dir.path());
    // A profile inside the test directory keeps the run apart from the user's own settings and
    // from a LibreOffice that is already open.
    lo.start(soffice,
             {QStringLiteral("-env:UserInstallation=file://") + file("lo-profile"),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
              // comma-separated, UTF-8, the first sheet
              QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,1"),
              QStringLiteral("--outdir"), file("csv"), path});
    ASSERT_TRUE(lo.waitForFinished(180000));
    // Named after the book and the sheet: book-汇总.csv.
    const QStringList written = QDir(file("csv")).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(written.size(), 1) << lo.readAllStandardError().toStdString();
    QFile csv(QDir(file("csv")).filePath(written.front()));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().trimmed(), "350");
}

TEST_F(ExcelExport, ThroughALinkTheLinkedWorkbookGetsTheSheetAndTheLinkStays)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = file("real/book.xlsx");
    Table t = makeTable({{"姓名"}, {"张三"}}, {{1500, 1}});
    // The first export has to create the workbook at the link's destination, and the second has to
    // add to it. Replacing the link with a regular file would fail the checks below.
    ASSERT_TRUE(QFile::link(real, file("book.xlsx"))); // points to no file yet
    ASSERT_EQ(q::output::writeGridWorksheet(target(file("book.xlsx"), "一月"), bind(t)), "");
    ASSERT_EQ(q::output::writeGridWorksheet(target(file("book.xlsx"), "二月"), bind(t)), "");

    EXPECT_TRUE(QFileInfo(file("book.xlsx")).isSymLink());
    EXPECT_EQ(sheetNames(real), QStringList({"Sheet1", "一月", "二月"}));
    // Looks in the destination's folder, where a leftover temporary file would also show.
    EXPECT_EQ(QDir(file("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});
}

TEST_F(ExcelExport, ANewWorkbookGetsTheModeTheUserGivesNewFiles)
{
    Table t = makeTable({{"姓名"}, {"张三"}}, {{1500, 1}});
    for (mode_t mask : {022, 077}) {
        const QString path = file(mask == 022 ? "open.xlsx" : "private.xlsx");
        // The umask belongs to the whole process, so it is put back right after the call, before
        // an ASSERT can leave the test.
        const mode_t saved = ::umask(mask);
        const QString err = q::output::writeGridWorksheet(target(path, "明细"), bind(t));
        ::umask(saved);
        ASSERT_EQ(err, "");
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Mask 022 gives 0644 and mask 077 gives 0600.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << path.toStdString();
    }
}

TEST_F(ExcelExport, AFullDiskLeavesTheWorkbookAsItWas)
{
    const QString path = file("book.xlsx");
    Table small = makeTable({{"姓名"}, {"张三"}}, {{1500, 1}});
    ASSERT_EQ(q::output::writeGridWorksheet(target(path, "一月"), bind(small)), "");
    const QByteArray before = fileBytes(path);
    // Texts that do not compress away: the sheet is far larger than the disk's room.
    std::vector<QStringList> rows{{"姓名", "说明"}};
    quint64 noise = 88172645463325252ULL;
    for (int r = 0; r < 3000; ++r) {
        // A xorshift step with a fixed seed: the texts look random to the compressor but are the
        // same in every run.
        noise ^= noise << 13, noise ^= noise >> 7, noise ^= noise << 17;
        rows.push_back({QStringLiteral("员工%1").arg(r), QString::number(noise, 36)});
    }
    Table big = makeTable(rows, {{1500, 1}, {3000, 1}});

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with an error that the export can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit is lowered, because an unprivileged process may raise that again up to
    // the hard one. The old workbook plus 4096 bytes is far too little for 3000 rows.
    full.rlim_cur = static_cast<rlim_t>(before.size() + 4096);
    setrlimit(RLIMIT_FSIZE, &full);
    const QString intoOld = q::output::writeGridWorksheet(target(path, "二月"), bind(big));
    const QString intoNew = q::output::writeGridWorksheet(target(file("new.xlsx"), "二月"), bind(big));
    // The limit is lifted before anything is checked, so that the test's own output is not cut off
    // by it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(intoOld, "不能写入文件，磁盘空间可能不足");
    EXPECT_EQ(intoNew, "不能写入文件，磁盘空间可能不足");
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(entries(), QStringList{"book.xlsx"});
}

TEST(ExportWorkbookPath, WorkbooksAreSavedAsXlsx)
{
    QTemporaryDir dir;
    // Creates an empty file without an extension: a name that already exists is kept as typed.
    QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
    struct Case
    {
        QString typed, saved;
    };
    // .xls in either case becomes .xlsx, and a name without an extension gains one. A dot in a
    // folder name does not count as an extension, and another one such as .2024 is left alone.
    for (const Case& c : {Case{"/d/工资.xls", "/d/工资.xlsx"}, Case{"/d/工资.XLS", "/d/工资.xlsx"},
                          Case{"/d/工资.xlsx", "/d/工资.xlsx"}, Case{"/d/工资", "/d/工资.xlsx"},
                          Case{"/d/a.b/工资", "/d/a.b/工资.xlsx"}, Case{"/d/工资.2024", "/d/工资.2024"},
                          Case{dir.filePath("plain"), dir.filePath("plain")}})
        EXPECT_EQ(q::output::exportWorkbookPath(c.typed), c.saved) << c.typed.toStdString();
}
