// Base templates: the ".JJM" file read and written, the names that may become files, and the
// table as the master copy of the local files.

#include "BonusFixture.h"

#include "output/XlsxPackage.h"
#include "payroll/bonus/BonusTemplates.h"
#include "payroll/bonus/BonusWorkbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

using namespace q;
using namespace qt_test;

namespace {

class BonusTemplatesTest : public BonusSeeds<PayrollTest>
{
protected:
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
    static QByteArray gb(const QString& s)
    {
        QStringEncoder e("GB18030");
        return e(s);
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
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
    EXPECT_EQ(fileBytes(path), gb("|D1 人事部|P1 岗位一|K1 管理岗|在编|007|张三|1200.00\r\n"
                                  "|D1 人事部|P22 岗位二|K2 工勤岗|聘用|E2|李四|800.50\r\n"));
    const TemplateContent back = ReadTemplateFile(path);
    EXPECT_EQ(back.rows, rows);
    EXPECT_EQ(back.baseTotal, money("2000.5"));
}

TEST_F(BonusTemplatesTest, ReadingFollowsTheRecordRule)
{
    struct Case
    {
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
    for (const Case& c : cases)
        EXPECT_EQ(parseTemplate(gb(QString::fromUtf8(c.text))).rows, c.rows) << c.text;
}

TEST_F(BonusTemplatesTest, ARowWithoutABaseStopsTheWriteAndUnfilledRowsAreLeftOut)
{
    const QString path = templateFilePath("年终");
    ASSERT_EQ(WriteTemplateFile(path, rows), QString());
    std::vector<TemplateRow> edited = rows;
    edited[1][6] = "";
    EXPECT_EQ(WriteTemplateFile(path, edited), "李四" + kTemplateBaseMissingTail);
    EXPECT_EQ(ReadTemplateFile(path).rows, rows); // the earlier file stays
    edited[1] = TemplateRow{"", "", "", "", "", "", ""};
    ASSERT_EQ(WriteTemplateFile(path, edited), QString());
    EXPECT_EQ(ReadTemplateFile(path).rows.size(), 1u);
}

TEST_F(BonusTemplatesTest, NamesThatCannotBeAFileOfTheFolderAreRefused)
{
    for (const char* bad :
         {"", " 年终", "../x", "a/b", "a\\b", "C:x", "年终.bak", "a*b", "a|b", "a\"b", "a<b"})
        EXPECT_EQ(templateNameRefusal(QString::fromUtf8(bad)), kTemplateNameInvalid) << bad;
    EXPECT_EQ(templateNameRefusal("2026 年终奖"), QString());
    EXPECT_EQ(createTemplate(db(), "D1", "../../etc/x", "").refusal, kTemplateNameInvalid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金基数模板"), 0);
}

TEST_F(BonusTemplatesTest, TheTableIsTheMasterOfTheLocalFiles)
{
    const TemplateWrite made = createTemplate(db(), "D1", "年终", "");
    ASSERT_EQ(made.refusal, QString());
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray(), QByteArray(1, '\0')); // empty: one byte 0
    EXPECT_EQ(createTemplate(db(), "D1", "年终", "").refusal, "年终" + kTemplateNameInUseTail);
    const QString path = templateFilePath("年终");
    ASSERT_EQ(WriteTemplateFile(path, rows), QString());
    ASSERT_EQ(StoreTemplateFile(db(), made.id, path), QString());
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray(), fileBytes(path) + QByteArray(1, '\0'));
    // the local file is replaced from the table when fetched
    QFile::remove(path);
    ASSERT_TRUE(FetchTemplateFile(db(), made.id, path));
    EXPECT_EQ(ReadTemplateFile(path).rows, rows);
    // the sheet window's refresh writes the department's non-empty templates only
    ASSERT_EQ(createTemplate(db(), "D1", "空白", "").refusal, QString());
    QFile::remove(templateFilePath("空白"));
    ASSERT_EQ(createTemplate(db(), "D2", "别部门", "").refusal, QString());
    EXPECT_EQ(refreshTemplateFolder(db(), "D1"), QStringList{"年终"});
    // rename takes the local file along; delete leaves it until the next refresh
    EXPECT_EQ(renameTemplate(db(), made.id, "空白"), "空白" + kTemplateNameInUseTail);
    ASSERT_EQ(renameTemplate(db(), made.id, "年终奖"), QString());
    EXPECT_EQ(templateNamesInFolder(), QStringList{"年终奖"});
    ASSERT_EQ(deleteTemplate(db(), made.id), QString());
    EXPECT_EQ(refreshTemplateFolder(db(), "D1"), QStringList());
    EXPECT_FALSE(FetchTemplateFile(db(), made.id, path));
}

TEST_F(BonusTemplatesTest, ANewTemplateTakesAnImportedFile)
{
    const QString imported = QDir(templateFolder()).filePath("外来.txt");
    ASSERT_EQ(WriteTemplateFile(imported, rows), QString());
    const TemplateWrite made = createTemplate(db(), "D1", "导入", imported);
    ASSERT_EQ(made.refusal, QString());
    EXPECT_EQ(ReadTemplateFile(templateFilePath("导入")).rows, rows);
    EXPECT_EQ(value("SELECT 模板 FROM 奖金基数模板").toByteArray().size(), fileBytes(imported).size() + 1);
}

TEST_F(BonusTemplatesTest, TheWorkbooksAreWrittenIntoTheirSheetsAndKeepTheOtherSheets)
{
    const QString path = QDir(templateFolder()).filePath("清单.xlsx");
    BonusLine l =
        bonusLineFromPick(pickRowText("D1 人事部", "P1", "岗位一", "K1", "管理岗", "在编", "007", "张三"));
    l.base = money("1");
    l.amount = money("100");
    ASSERT_EQ(writeBonusListWorkbook(path, "人事部", "年终奖", "J2026-00000001", QDate(2026, 12, 9), {l}),
              QString());
    ASSERT_EQ(createTemplate(db(), "D1", "年终", "").refusal, QString());
    ASSERT_EQ(WriteTemplateFile(templateFilePath("年终"), rows), QString());
    ASSERT_EQ(
        StoreTemplateFile(db(), value("SELECT ID FROM 奖金基数模板").toLongLong(), templateFilePath("年终")),
        QString());
    ASSERT_EQ(writeTemplateWorkbook(db(), path, {"D1", "D2"}, QDate(2026, 12, 9)), QString());
    QStringList names;
    for (const xlsx::SheetInfo& s : xlsx::sheets(path))
        names << s.name;
    EXPECT_TRUE(names.contains("清单"));
    EXPECT_TRUE(names.contains("基数表"));
    // the title of a bonus list becomes a file name of the workbook folder, whatever it holds
    EXPECT_EQ(QFileInfo(bonusListWorkbookPath("a/../b:c")).fileName(), "a_.._b_c.xlsx");
}
