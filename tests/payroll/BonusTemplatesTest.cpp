// Base templates: the ".JJM" file read and written, the names that may become files, and the
// table as the master copy of the local files.

#include "BonusFixture.h"

#include "../output/XlsxRead.h"
#include "output/XlsxPackage.h"
#include "payroll/bonus/BonusTemplates.h"
#include "payroll/bonus/BonusWorkbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks base templates as local files and as rows of 奖金基数模板, and reads back the two workbooks
// written for bonus lists and templates. Most template tests send the shared rows through
// WriteTemplateFile, some go on into the table through StoreTemplateFile, and the result is read
// back with ReadTemplateFile or compared byte by byte. The template folder lies outside the
// database, so it is removed before and after every test. A table row has to exist before a file
// can be stored under its id.
class BonusTemplatesTest : public BonusSeeds<PayrollTest>
{
protected:
    // The folder is emptied so that files of an interrupted run cannot turn up in the exact name
    // lists that templateNamesInFolder is compared with.
    void SetUp() override
    {
        BonusSeeds<PayrollTest>::SetUp();
        QDir(templateFolder()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(templateFolder()).removeRecursively();
        BonusSeeds<PayrollTest>::TearDown();
    }
    // GB18030 is looked up by name because it is not among the encodings QStringConverter has
    // built in. The encoder's result becomes a QByteArray on return.
    static QByteArray gb(const QString& s)
    {
        QStringEncoder e("GB18030");
        return e(s);
    }
    // An unreadable file yields a marker text instead of empty bytes, so an absent file cannot
    // pass for an empty one.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // 张三 (staff number 007) on a bonus list with base 1.
    static BonusLine zhangSan(const char* amount)
    {
        // The leading zeros matter: as a number, 007 would lose them, and the list workbook test
        // expects the cell to keep them.
        BonusLine l = bonusLineFromPick(
            pickRowText("D1 人事部", "P1", "岗位一", "K1", "管理岗", "在编", "007", "张三"));
        l.base = money("1");
        l.amount = money(amount);
        return l;
    }
    // The seven cells stand in file order, with the number at index 4, the name at 5 and the base
    // at 6. Tests edit index 6 to take a base away.
    const std::vector<TemplateRow> rows{
        {"D1 人事部", "P1 岗位一", "K1 管理岗", "在编", "007", "张三", "1200.00"},
        {"D1 人事部", "P22 岗位二", "K2 工勤岗", "聘用", "E2", "李四", "800.50"},
    };
};

} // namespace

TEST_F(BonusTemplatesTest, AFileIsWrittenInTheCodePageAndReadBackAsItWas)
{
    const QString path = templateFilePath("年终");
    ASSERT_EQ(WriteTemplateFile(path, rows), QString());
    // Each record starts with a bar, has no bar after the base and ends with CR LF. Comparing raw
    // bytes catches a change of layout or code page that would go unseen if writer and reader
    // changed together.
    EXPECT_EQ(fileBytes(path), gb("|D1 人事部|P1 岗位一|K1 管理岗|在编|007|张三|1200.00\r\n"
                                  "|D1 人事部|P22 岗位二|K2 工勤岗|聘用|E2|李四|800.50\r\n"));
    const TemplateContent back = ReadTemplateFile(path);
    EXPECT_EQ(back.rows, rows);
    // The total is summed from the base cells: 1200.00 + 800.50 = 2000.50.
    EXPECT_EQ(back.baseTotal, money("2000.5"));
}

TEST_F(BonusTemplatesTest, ReadingFollowsTheRecordRule)
{
    struct Case
    {
        // The literal is UTF-8 and is turned into GB18030 before parsing, as the parser takes the
        // bytes of a file.
        const char* text;
        std::vector<TemplateRow> rows;
    } cases[] = {
        {"", {}},
        // a comma ends a record; the rest is a record of its own whose first part is dropped
        {"|D1 a|P1 b|K1 c|在编|E1|张三,李|100\r\n",
         {{"D1 a", "P1 b", "K1 c", "在编", "E1", "张三", ""}, {"100", "", "", "", "", "", ""}}},
        // cells beyond the seventh are dropped, missing ones are empty
        {"|1|2|3|4|5|6|7|8\r\n|1|2\r\n",
         {{"1", "2", "3", "4", "5", "6", "7"}, {"1", "2", "", "", "", "", ""}}},
    };
    // In the comma case the first record ends after 张三, so its base is empty. The rest is 李|100: 李
    // stands before the first bar and is dropped, and 100 lands in the first cell. The CR LF at
    // the end adds no empty row.
    for (const Case& c : cases)
        EXPECT_EQ(parseTemplate(gb(QString::fromUtf8(c.text))).rows, c.rows) << c.text;
}

TEST_F(BonusTemplatesTest, ARowWithoutABaseStopsTheWriteAndUnfilledRowsAreLeftOut)
{
    const QString path = templateFilePath("年终");
    ASSERT_EQ(WriteTemplateFile(path, rows), QString());
    std::vector<TemplateRow> edited = rows;
    // Only the base is cleared, so the row still names a person. That makes it an error, unlike
    // the wholly empty row further down, which is skipped.
    edited[1][6] = "";
    // The refusal begins with the person's name, so the clerk knows which row to fill.
    EXPECT_EQ(WriteTemplateFile(path, edited), "李四" + kTemplateBaseMissingTail);
    EXPECT_EQ(ReadTemplateFile(path).rows, rows); // the earlier file stays
    edited[1] = TemplateRow{"", "", "", "", "", "", ""};
    ASSERT_EQ(WriteTemplateFile(path, edited), QString());
    // Two rows went in, one of them blank, so one comes back.
    EXPECT_EQ(ReadTemplateFile(path).rows.size(), 1u);
}

TEST_F(BonusTemplatesTest, NamesThatCannotBeAFileOfTheFolderAreRefused)
{
    // The list covers an empty name, a leading space, path separators, a drive prefix, a dot and
    // characters that Windows forbids in file names. A space inside a name is accepted, as the
    // next check shows.
    for (const char* bad :
         {"", " 年终", "../x", "a/b", "a\\b", "C:x", "年终.bak", "a*b", "a|b", "a\"b", "a<b"})
        EXPECT_EQ(templateNameRefusal(QString::fromUtf8(bad)), kTemplateNameInvalid) << bad;
    EXPECT_EQ(templateNameRefusal("2026 年终奖"), QString());
    // createTemplate applies the same name rule itself, and the count of 0 shows that a refused
    // name leaves no row behind.
    EXPECT_EQ(createTemplate(db(), "D1", "../../etc/x", "").refusal, kTemplateNameInvalid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金基数模板"), 0);
}

TEST_F(BonusTemplatesTest, TheTableIsTheMasterOfTheLocalFiles)
{
    const TemplateWrite made = createTemplate(db(), "D1", "年终", "");
    ASSERT_EQ(made.refusal, QString());
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray(), QByteArray(1, '\0')); // empty: one byte 0
    // The name is already taken by the first template of D1, so a second one is refused.
    EXPECT_EQ(createTemplate(db(), "D1", "年终", "").refusal, "年终" + kTemplateNameInUseTail);
    const QString path = templateFilePath("年终");
    ASSERT_EQ(WriteTemplateFile(path, rows), QString());
    ASSERT_EQ(StoreTemplateFile(db(), made.id, path), QString());
    // The stored value is the file's bytes plus one closing zero byte. Whoever parses it has to
    // cut that byte off first.
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray(), fileBytes(path) + QByteArray(1, '\0'));
    // the local file is replaced from the table when fetched
    QFile::remove(path);
    // The local file was removed just before, so the rows read next can only have come from the
    // table.
    ASSERT_TRUE(FetchTemplateFile(db(), made.id, path));
    EXPECT_EQ(ReadTemplateFile(path).rows, rows);
    // the sheet window's refresh writes the department's non-empty templates only
    ASSERT_EQ(createTemplate(db(), "D1", "空白", "").refusal, QString());
    QFile::remove(templateFilePath("空白"));
    ASSERT_EQ(createTemplate(db(), "D2", "别部门", "").refusal, QString());
    // 空白 is left out because it holds nothing but its zero byte, and 别部门 because it belongs to D2.
    EXPECT_EQ(refreshTemplateFolder(db(), "D1"), QStringList{"年终"});
    // rename takes the local file along; delete leaves it until the next refresh
    EXPECT_EQ(renameTemplate(db(), made.id, "空白", false).refusal, "空白" + kTemplateNameInUseTail);
    ASSERT_EQ(renameTemplate(db(), made.id, "年终奖", false).refusal, QString());
    EXPECT_EQ(templateNamesInFolder(), QStringList{"年终奖"});
    ASSERT_EQ(deleteTemplate(db(), made.id), QString());
    // 空白 is still a row of D1 but is empty, so with 年终奖 deleted the refresh has nothing to write.
    EXPECT_EQ(refreshTemplateFolder(db(), "D1"), QStringList());
    // Fetching a deleted id reports false, so callers have to check the result before they read
    // the file.
    EXPECT_FALSE(FetchTemplateFile(db(), made.id, path));
}

TEST_F(BonusTemplatesTest, ARenameReplacesALocalFileOfTheNewNameOnlyWhenAllowed)
{
    const TemplateWrite made = createTemplate(db(), "D1", "年终", "");
    ASSERT_EQ(made.refusal, QString());
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"), rows), QString());
    // a file of the new name that only the sheet window's panel holds (another department's)
    const std::vector<TemplateRow> panelOnly{rows[1]};
    const QString other = templateFilePath("过节");
    ASSERT_EQ(WriteTemplateFile(other, panelOnly), QString());

    // A file in the way is not a refusal: refusal stays empty and fileInTheWay carries the path.
    // The caller is meant to ask and call again with true. Until then the table and both files
    // stay as they were.
    TemplateRename r = renameTemplate(db(), made.id, "过节", false);
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(r.fileInTheWay, other);
    EXPECT_EQ(value("SELECT 模板名称 FROM 奖金基数模板").toString(), "年终");
    EXPECT_EQ(ReadTemplateFile(other).rows, panelOnly);
    EXPECT_EQ(ReadTemplateFile(templateFilePath("年终")).rows, rows);
    EXPECT_EQ(templateFileOverwriteQuestion(other),
              "基数模板" + QDir::toNativeSeparators(other) + "已经存在，是否要覆盖这个文件?");

    // With permission given, the template's own file takes the place of the other one, and the old
    // name disappears from the folder.
    r = renameTemplate(db(), made.id, "过节", true);
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(value("SELECT 模板名称 FROM 奖金基数模板").toString(), "过节");
    EXPECT_EQ(ReadTemplateFile(other).rows, rows);
    EXPECT_FALSE(QFile::exists(templateFilePath("年终")));

    // the panel's rename of local files follows the same rule
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"), panelOnly), QString());
    // This variant takes two local names and no database, and reports a file in the way by the
    // same field.
    r = renameTemplateFile("年终", "过节", false);
    EXPECT_EQ(r.fileInTheWay, other);
    EXPECT_EQ(ReadTemplateFile(other).rows, rows);
    EXPECT_EQ(renameTemplateFile("年终", "过节", true).refusal, QString());
    EXPECT_EQ(ReadTemplateFile(other).rows, panelOnly);
    EXPECT_EQ(templateNamesInFolder(), QStringList{"过节"});
}

TEST_F(BonusTemplatesTest, ANewTemplateTakesAnImportedFile)
{
    const QString imported = QDir(templateFolder()).filePath("外来.txt");
    ASSERT_EQ(WriteTemplateFile(imported, rows), QString());
    const TemplateWrite made = createTemplate(db(), "D1", "导入", imported);
    ASSERT_EQ(made.refusal, QString());
    // The test never writes this file itself: createTemplate leaves a local copy of the import
    // under the template's name.
    EXPECT_EQ(ReadTemplateFile(templateFilePath("导入")).rows, rows);
    // The extra byte is the closing zero of the stored value.
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray().size(), fileBytes(imported).size() + 1);
}

TEST_F(BonusTemplatesTest, TheWorkbooksAreWrittenIntoTheirSheetsAndKeepTheOtherSheets)
{
    const QString path = QDir(templateFolder()).filePath("清单.xlsx");
    // The list is written first, so the template workbook then meets an existing file and has to
    // add its sheet without losing 清单.
    ASSERT_EQ(writeBonusListWorkbook(path, "人事部", "年终奖", "J2026-00000001", QDate(2026, 12, 9),
                                     {zhangSan("100")}),
              QString());
    ASSERT_EQ(createTemplate(db(), "D1", "年终", "").refusal, QString());
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"), rows), QString());
    // The table holds a single template here, so the query for the id needs no condition.
    ASSERT_EQ(
        StoreTemplateFile(db(), value("SELECT ID FROM 奖金基数模板").toLongLong(), templateFilePath("年终")),
        QString());
    ASSERT_EQ(writeTemplateWorkbook(db(), path, {"D1", "D2"}), QString());
    QStringList names;
    for (const output::xlsx::SheetInfo& s : output::xlsx::sheets(path))
        names << s.name;
    EXPECT_TRUE(names.contains("清单"));
    EXPECT_TRUE(names.contains("基数表"));
    EXPECT_EQ(xlsx_test::readSheet(path, "清单").text("A1"), "人事部 年终奖");
    // the title of a bonus list becomes a file name of the workbook folder, whatever it holds
    EXPECT_EQ(QFileInfo(bonusListWorkbookPath("a/../b:c")).fileName(), "a_.._b_c.xlsx");
}

TEST_F(BonusTemplatesTest, TheListWorkbookHasItsDateHeadingsAndPreparerWhereTheyBelong)
{
    const QString path = QDir(templateFolder()).filePath("清单.xlsx");
    const BonusLine paid = zhangSan("100.5");
    // No amount is set for this person, which is what leaves I5 empty below.
    BonusLine unpaid =
        bonusLineFromPick(pickRowText("D1 人事部", "P22", "岗位二", "K2", "工勤岗", "聘用", "E2", "李四"));
    ASSERT_EQ(writeBonusListWorkbook(path, "人事部", "年终奖", "J2026-00000001", QDate(2026, 12, 9),
                                     {paid, unpaid}),
              QString());
    const xlsx_test::Sheet s = xlsx_test::readSheet(path, "清单");
    const std::vector<xlsx_test::Format> formats = xlsx_test::readFormats(path);
    // A cell's style is an index into the workbook's formats. Using at() makes a wrong index throw
    // instead of reading past the end.
    const auto format = [&](const char* ref) { return formats.at(static_cast<size_t>(s.style(ref))); };
    EXPECT_EQ(s.text("A1"), "人事部 年终奖");
    EXPECT_EQ(s.text("A2"), "No. J2026-00000001");
    // the day as a date value (a number: a cell without a type): days since 1899-12-30
    EXPECT_EQ(s.cells.at("I2").type, QString());
    // For 2026-12-09 this gives 46365.
    EXPECT_EQ(s.text("I2"), QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 9))));
    EXPECT_TRUE(format("I2").numFmt.contains("yy")) << format("I2").numFmt.toStdString();
    EXPECT_FALSE(s.has("A3") && s.text("A3").startsWith("打印日期"));
    QStringList headings;
    for (const char* ref : {"A3", "B3", "C3", "D3", "E3", "F3", "G3", "H3", "I3", "J3"})
        headings << s.text(ref);
    EXPECT_EQ(headings, (QStringList{"序", "部门", "岗位", "岗位类别", "员工类别", "工号", "姓名", "基数",
                                     "金额", "签名"}));
    EXPECT_EQ(s.text("F4"), "007");
    EXPECT_EQ(format("F4").numFmt, "@");
    EXPECT_EQ(s.cells.at("I4").type, QString());
    // The cell holds the plain value 100.5, and only the 0.00 format shows it as 100.50.
    EXPECT_EQ(s.text("I4"), "100.5");
    EXPECT_EQ(format("I4").numFmt, "0.00");
    EXPECT_EQ(s.text("I5"), QString()); // no amount: an empty cell
    EXPECT_TRUE(format("J5").hasBorder);
    // Title, number and headings take rows 1 to 3 and the two people rows 4 and 5, so the preparer
    // stands in row 6, below the bordered table.
    EXPECT_EQ(s.text("B6"), "制单人：");
    EXPECT_FALSE(format("B6").hasBorder);
    for (const char* ref : {"A1", "A3", "J5", "B6"})
        EXPECT_EQ(format(ref).fontName, "微软雅黑") << ref;
    EXPECT_EQ(format("A1").fontSize, 18);
    EXPECT_EQ(format("A3").fontSize, 10.5);
    for (const char* merge : {"A1:J1", "A2:B2", "I2:J2"})
        EXPECT_TRUE(s.merges.contains(merge)) << merge << " " << s.merges.join(" ").toStdString();
}

TEST_F(BonusTemplatesTest, TheTemplateWorkbookMergesEachTemplateAndEachDepartmentRun)
{
    // Creates, fills and stores a template in that order, since storing needs the id that
    // createTemplate returns. An empty list of people gives a template with no rows.
    const auto stored = [&](const char* dept, const char* name, const std::vector<TemplateRow>& people) {
        const TemplateWrite made = createTemplate(db(), dept, name, "");
        ASSERT_EQ(made.refusal, QString());
        ASSERT_EQ(WriteTemplateFile(templateFilePath(name), people), QString());
        ASSERT_EQ(StoreTemplateFile(db(), made.id, templateFilePath(name)), QString());
    };
    const TemplateRow d2{"D2 财务部", "P3 岗位三", "K1 管理岗", "在编", "E3", "王五", "50.00"};
    const TemplateRow d1{"D1 人事部", "P1 岗位一", "K1 管理岗", "在编", "E1", "赵六", "10.00"};
    // two of D1, one of D2, one of D1 again: three department runs in column B
    stored("D1", "年终", {rows[0], rows[1], d2, d1});
    stored("D1", "空白", {});
    stored("D2", "过节", {d2});
    const QString path = QDir(templateFolder()).filePath("基数.xlsx");
    ASSERT_EQ(writeTemplateWorkbook(db(), path, {"D1", "D2"}), QString());
    const xlsx_test::Sheet s = xlsx_test::readSheet(path, "基数表");
    const std::vector<xlsx_test::Format> formats = xlsx_test::readFormats(path);
    const auto format = [&](const char* ref) { return formats.at(static_cast<size_t>(s.style(ref))); };
    QStringList headings;
    for (const char* ref : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"})
        headings << s.text(ref);
    EXPECT_EQ(headings,
              (QStringList{"模板名称", "部门", "岗位", "岗位类别", "员工类别", "工号", "姓名", "基数"}));
    EXPECT_EQ(format("A1").horizontal, "center");
    QStringList columnAB;
    // Merged cells keep their text in the top cell only. Row 3 therefore reads as a bare slash,
    // and rows 4 and 5 show a department without a template name.
    for (int r = 2; r <= 6; ++r)
        columnAB << s.text(QString("A%1").arg(r)) + "/" + s.text(QString("B%1").arg(r));
    EXPECT_EQ(columnAB, (QStringList{"年终/D1 人事部", "/", "/D2 财务部", "/D1 人事部", "过节/D2 财务部"}));
    EXPECT_EQ(s.text("F2"), "007");
    EXPECT_EQ(format("F2").numFmt, "@");
    EXPECT_EQ(s.text("H4"), "50");
    QStringList merges = s.merges;
    merges.sort();
    // the empty template takes no row; runs of one row stay single cells
    EXPECT_EQ(merges, (QStringList{"A2:A5", "B2:B3"}));
    // the table ends with one empty bordered row
    EXPECT_TRUE(format("H7").hasBorder);
    EXPECT_FALSE(s.has("A8"));
    EXPECT_EQ(format("C4").fontName, "微软雅黑");
    EXPECT_EQ(format("C4").fontSize, 9);
}
