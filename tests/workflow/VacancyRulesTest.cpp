// The vacancy report and the review of the pay-sheet approval steps, on the database.

#include "VacancyFixture.h"

#include "../output/XlsxRead.h"
#include "output/XlsxPackage.h"
#include "workflow/approval_paths/VacancyRules.h"
#include "workflow/approval_paths/VacancyWorkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace q;
using namespace q::workflow::vacancy;
using namespace q::output;
using namespace qt_test;

namespace {

// The list also contains kinds whose tables this database lacks; the report skips those.
QStringList codesOfAllKinds()
{
    QStringList codes;
    for (const ApprovalKind& k : approvalKinds())
        codes << k.code;
    return codes;
}

// One line per row, the lines joined, for readable failures.
std::string lines(const std::vector<VacantStep>& rows)
{
    // Nine fields are joined by bars. An invalid leave date turns into empty text, so a post with
    // no recorded leave ends in "||".
    QStringList out;
    for (const VacantStep& s : rows)
        out << QStringList{s.kindText,
                           s.ownerCode,
                           s.ownerName,
                           QString::number(s.step),
                           s.deptName,
                           s.postName,
                           unheldText(s.post),
                           s.leaveDate.toString(Qt::ISODate),
                           s.leaveNote}
                   .join(QLatin1Char('|'));
    return out.join(QLatin1Char('\n')).toStdString();
}

// Expected text takes the same form as the rows. GoogleTest prints a std::string legibly, which it
// does not do for Qt's string types by itself.
std::string lines(const QStringList& expected)
{
    return expected.join(QLatin1Char('\n')).toStdString();
}

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class VacancyRulesTest : public VacancyTest
{
};

} // namespace

TEST_F(VacancyRulesTest, TheReportListsEveryVacantStepOfTheKindsThisSystemKeepsWithTheLastLeave)
{
    pathsOfEveryKind();
    const VacancyReport report = runVacancyReport(db(), codesOfAllKinds());
    // By kind text (character order), owner code and step. Held posts, steps naming no
    // department, ended or unnamed attendance types, the '999' category and departure paths of
    // a category that does not exist are left out; a step whose post was revoked or deleted, and
    // an ended pay-sheet type, are not: nobody can decide at such a post.
    EXPECT_EQ(lines(report.rows), lines(QStringList{
                                      "员工信息修改审批|02|技术|2|人事部|专员|岗位已撤销||",
                                      "员工合同审批|HT1|合同路径|1|财务部|出纳|岗位空缺|2024-05-06|离职",
                                      "员工录用岗位审批|01|管理|1|财务部|出纳|岗位空缺|2024-05-06|离职",
                                      "员工离职审批|LZ1|离职路径【普通员工】|1|人事部|专员|岗位已撤销||",
                                      "工资单审批|T1|月薪|2|财务部|出纳|岗位空缺|2024-05-06|离职",
                                      "工资单审批|T1|月薪|3|财务部||岗位已删除||",
                                      "工资单审批|T2|旧工资|1|财务部|出纳|岗位空缺|2024-05-06|离职",
                                      "考勤表审批|A|考勤A|1|财务部|出纳|岗位空缺|2024-05-06|离职",
                                  }));
}

TEST_F(VacancyRulesTest, KindsAreReportedAloneOrTogetherAlikeAndNoKindGivesNothing)
{
    pathsOfEveryKind();
    struct Case
    {
        QStringList codes;
        QStringList kindTexts;
    };
    // An empty selection means no kinds, not all of them. Kind 01 gives three rows: T1 steps 2 and
    // 3 and T2 step 1. Asking for 13 before 01 or the other way round makes no difference, since
    // the rows are sorted by kind text over the whole report.
    const Case cases[] = {
        {{}, {}},
        {{"01"}, {"工资单审批", "工资单审批", "工资单审批"}},
        {{"13", "01"}, {"员工合同审批", "工资单审批", "工资单审批", "工资单审批"}},
        {{"14"}, {}}, // its only step is held
    };
    for (const Case& c : cases) {
        const VacancyReport report = runVacancyReport(db(), c.codes);
        QStringList kinds;
        for (const VacantStep& s : report.rows)
            kinds << s.kindText;
        // The kind texts are compared in order, so a wrong sequence fails as well as a wrong
        // number of rows.
        EXPECT_EQ(lines(kinds), lines(c.kindTexts)) << c.codes.join(',').toStdString();
        EXPECT_TRUE(report.skippedKinds.isEmpty());
    }
}

TEST_F(VacancyRulesTest, AKindWhoseTablesAreMissingIsSkippedWithANoteAndTheOthersAreStillReported)
{
    pathsOfEveryKind();
    // The kind that has its tables stands between two that lack them, so a missing table must
    // neither end the run nor lose the rows of the kinds around it.
    const VacancyReport report = runVacancyReport(db(), {"03", "01", "09"});
    EXPECT_EQ(lines(report.rows), lines(QStringList{"工资单审批|T1|月薪|2|财务部|出纳|岗位空缺|2024-05-06|离职",
                                                    "工资单审批|T1|月薪|3|财务部||岗位已删除||",
                                                    "工资单审批|T2|旧工资|1|财务部|出纳|岗位空缺|2024-05-06|离职"}));
    // Skipped kinds are given by their display text, in the order 03, 09.
    EXPECT_EQ(report.skippedKinds, (QStringList{"报销审批", "停车费优惠审批"}));
    EXPECT_EQ(skippedKindsNote(report.skippedKinds),
              "未统计（本数据库中没有其审批路径表）：报销审批、停车费优惠审批");
    // With nothing skipped the note is empty, so a caller can show it without a check of its own.
    EXPECT_EQ(skippedKindsNote({}), "");
}

TEST_F(VacancyRulesTest, AnotherApplicationsPathsAreReportedOnceTheirTablesExistNumericCodesInNumericOrder)
{
    sql("CREATE TABLE 报销审批路径设置 (ID INTEGER PRIMARY KEY, 报销类别 VARCHAR(50))");
    sql("CREATE TABLE 报销审批路径 (ID INTEGER PRIMARY KEY, 报销审批ID INTEGER, 审批环节序号 INTEGER,"
        " 部门代号 VARCHAR(50), 岗位代号 VARCHAR(50))");
    // IDs 2 and 10 are chosen because plain text order would put 10 before 2.
    sql("INSERT INTO 报销审批路径设置 (ID, 报销类别) VALUES (2, '差旅'), (10, '招待')");
    // Path 10 has one step at the vacant post 2. Path 2 has step 3 at the ended post 3 and step 1
    // at post 1, which E1 holds, so that step must not be listed.
    sql("INSERT INTO 报销审批路径 (ID, 报销审批ID, 审批环节序号, 部门代号, 岗位代号) VALUES"
        " (1, 10, 1, 'D1', '2'), (2, 2, 3, 'D2', '3'), (3, 2, 1, 'D1', '1')");
    // The bonus flows: their tables may come with the database or not yet.
    if (!db().tableExists("奖金类审批流程设置")) {
        // Created here only when absent, so the inserts below work with either state of the
        // database.
        sql("CREATE TABLE 奖金类审批流程设置 (编号 VARCHAR(50), 提交部门 VARCHAR(255))");
        sql("CREATE TABLE 奖金类审批流程详细 (编号 VARCHAR(50), 序 INTEGER, 部门 VARCHAR(50), 岗位 "
            "VARCHAR(50))");
    }
    sql("INSERT INTO 奖金类审批流程设置 (编号, 提交部门) VALUES ('J1', 'D1 财务部')");
    // Step 1 names the held post 1 and drops out; step 2 names the ended post 3 and is reported.
    sql("INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位) VALUES ('J1', 1, 'D1', '1'), ('J1', 2, 'D2', "
        "'3')");

    const VacancyReport report = runVacancyReport(db(), {"03", "15"});
    // Numeric codes are padded on the left to ten characters, so that sorting them as text puts 2
    // before 10. The code J1 is left as it is. 奖金单 comes before 报销 by character value.
    EXPECT_EQ(lines(report.rows), lines(QStringList{
                                      "奖金单审批|J1|D1 财务部|2|人事部|专员|岗位已撤销||",
                                      "报销审批|         2|差旅|3|人事部|专员|岗位已撤销||",
                                      "报销审批|        10|招待|1|财务部|出纳|岗位空缺|2024-05-06|离职",
                                  }));
    EXPECT_TRUE(report.skippedKinds.isEmpty());
}

TEST_F(VacancyRulesTest, ALeaveLookupTakesThePostCodeAsAValueQuotesIncluded)
{
    // The quote in the code would end a string literal if the code were pasted into the leave
    // query, so the right date and note show that it is bound as a value.
    postRow({.code = QStringLiteral("O'1"),
             .dept = QStringLiteral("D1"),
             .name = QStringLiteral("引号"),
             .serial = 7});
    // The period has an end and no successor, which makes the post vacant with a last leave of
    // 2022-02-02.
    period(QStringLiteral("O'1"), QStringLiteral("E9"), true, QDate(2021, 1, 1), QDate(2022, 2, 2),
           QStringLiteral("撤岗"));
    payType(QStringLiteral("T1"), QStringLiteral("月薪"));
    payStep(QStringLiteral("T1"), 1, QStringLiteral("D1"), QStringLiteral("O'1"));
    EXPECT_EQ(lines(runVacancyReport(db(), {"01"}).rows),
              lines(QStringList{"工资单审批|T1|月薪|1|财务部|引号|岗位空缺|2022-02-02|撤岗"}));
}

TEST_F(VacancyRulesTest, TheReviewListsThePayStepsOfCurrentTypesWithTheirApprovers)
{
    pathsOfEveryKind();
    // A post reserved for a hire still pending: held, by a number no employee has yet.
    postRow({.code = QStringLiteral("4"),
             .dept = QStringLiteral("D2"),
             .name = QStringLiteral("文员"),
             .reservedBy = QStringLiteral("T-0001")});
    // Step 5 is added to the current type T1, next to the steps that pathsOfEveryKind made.
    payStep(QStringLiteral("T1"), 5, QStringLiteral("D2"), QStringLiteral("4"));
    QStringList got;
    for (const PayPathStep& s : payPathSteps(db()))
        got << QStringList{s.typeCode, s.typeName, QString::number(s.step),
                           s.deptName, s.postName, s.vacant ? "空" : "有",
                           s.holder,   s.postCode}
                   .join('|');
    // Unlike the vacancy report, the review lists held steps too, with their holder. T2 is missing
    // because it has ended, and T1's step 4 because its department does not exist. Post 9 has no
    // row and appears as vacant without a name. T-0001 has no employee record, so the number
    // itself stands where a name would.
    EXPECT_EQ(lines(got), lines(QStringList{
                              "T1|月薪|1|财务部|会计|有|张三|1",
                              "T1|月薪|2|财务部|出纳|空||2",
                              "T1|月薪|3|财务部||空||9",
                              "T1|月薪|5|人事部|文员|有|T-0001|4",
                          }));
}

TEST_F(VacancyRulesTest, CandidatesAreTheHoldersOfADepartmentsPostsTheUnplacedAndTheDeparted)
{
    postRow({.code = QStringLiteral("5"), .dept = QStringLiteral("D1"), .name = QStringLiteral("稽核")});
    postRow({.code = QStringLiteral("6"), .dept = QStringLiteral("D1"), .name = QStringLiteral("司机")});
    // E1 already holds post 1 from SetUp, so this second post must produce a second line for the
    // same person.
    period(QStringLiteral("5"), QStringLiteral("E1"), false, QDate(2020, 1, 1));
    period(QStringLiteral("6"), QStringLiteral("E10"), true, QDate(2021, 3, 4));
    // E10 gets the formal number F10, which is shown in place of E10 in the list below.
    qt_test::giveFormal(
        db(), newRecord(db(), "E10", {"姓名", "入职日期"}, {QStringLiteral("李四"), QDate(2021, 3, 4)}),
        "F10");
    // E2 has a record but no holding period, which is what puts a person among the unplaced.
    person("E2", "王五");
    // The leave date on the record makes E3 departed, and keeps the record out of the unplaced
    // group.
    newRecord(db(), "E3", {"姓名", "离职日期"}, {QStringLiteral("赵六"), QDate(2024, 3, 1)});
    auto show = [](const std::vector<Candidate>& rows) {
        QStringList out;
        for (const Candidate& c : rows)
            out << QStringList{c.deptName, c.postName, c.staffNo, c.name, c.joined.toString(Qt::ISODate)}
                       .join('|');
        return out;
    };
    // Shorter staff numbers first; a person holding two posts is listed once per post; the
    // formal number is shown when there is one.
    EXPECT_EQ(lines(show(departmentHolders(db(), "D1", "财务部"))), lines(QStringList{
                                                                        "财务部|会计|E1|张三|",
                                                                        "财务部|稽核|E1|张三|",
                                                                        "财务部|司机|F10|李四|2021-03-04",
                                                                    }));
    // D2's only post has ended and nobody holds it.
    EXPECT_EQ(lines(show(departmentHolders(db(), "D2", "人事部"))), "");
    // Unplaced are those holding no post today, whatever their record names as its post.
    EXPECT_EQ(lines(show(groupMembers(db(), kUnplacedGroup))), lines(QStringList{"|未入岗|E2|王五|"}));
    // For the departed, the post column carries the leave date in brackets after the group's text.
    EXPECT_EQ(lines(show(groupMembers(db(), kDepartedGroup))),
              lines(QStringList{"|已离职[2024-03-01]|E3|赵六|"}));
}

TEST(VacancyWorkbookTest, AChosenNameIsCutBeforeTheFirstDotOfItsFilePart)
{
    // Cutting at the first dot turns 月报.备份.xlsx into 月报.xlsx. The dot in the folder d.x is not
    // touched, because the search covers the part after the last slash. A file part with nothing
    // before its dot, or an empty choice, gives an empty path.
    const std::pair<QString, QString> cases[] = {
        {"/d/审批环节变动统计表_20261215", "/d/审批环节变动统计表_20261215.xlsx"},
        {"/d/月报.xls", "/d/月报.xlsx"},
        {"/d/月报.备份.xlsx", "/d/月报.xlsx"},
        {"/d.x/月报", "/d.x/月报.xlsx"},
        {"/d/.xlsx", ""},
        {"", ""},
    };
    for (const auto& [chosen, path] : cases)
        EXPECT_EQ(vacancyWorkbookPath(chosen), path) << chosen.toStdString();
    // The proposed name has no extension; vacancyWorkbookPath adds it to the name that is finally
    // chosen.
    EXPECT_EQ(proposedWorkbookName(QDate(2026, 1, 5)), "审批环节变动统计表_20260105");
}

TEST(VacancyWorkbookTest, AnExistingFileIsReplacedWholeAndKeepsItsModeAFailureLeavesItAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("月报.xlsx");
    // The first list holds column widths in twips, the second the rows, with the headings as the
    // first row.
    const GridCopy grid{{500, 2400}, {{"序", "审批类别"}, {"1", "工资单审批"}}};

    // A workbook with another sheet already stands there.
    ExportTable table;
    table.rows = 2;
    table.columns = {{500, 0}, {2400, 0}};
    table.text = [](int, int) { return QString("x"); };
    // The writers return an empty text on success and an error message otherwise. ASSERT stops the
    // test here, since the checks below mean nothing without an old file in place.
    ASSERT_EQ(writeGridWorksheet({path, "旧表", "旧", "", QDate(2025, 1, 1)}, table), "");
    // Owner-only access differs from what a new file usually gets, so the check below can tell a
    // kept mode from a default one.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(writeNewWorkbook(reportSheet(path, "审批环节变动统计表", QDate(2026, 1, 5), grid)), "");
    QStringList names;
    for (const output::xlsx::SheetInfo& s : output::xlsx::sheets(path))
        names << s.name;
    EXPECT_EQ(names, QStringList{"Sheet1"}) << "the old sheets are gone with the old file";
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther)) << "the old file's mode";
    // Hidden entries are included in the listing, so a temporary file left behind under a dotted
    // name would show up too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"月报.xlsx"})
        << "nothing is left beside it";

    // The folder does not exist, so the write must return an error text and must not create the
    // file.
    const QString missing = dir.filePath("无此文件夹/月报.xlsx");
    EXPECT_NE(writeNewWorkbook(reportSheet(missing, "t", QDate(2026, 1, 5), grid)), "");
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(VacancyWorkbookTest, TheSheetHasItsTitleDateLineColouredHeadingsAndTypedCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("月报.xlsx");
    // Nine headings fill columns A to I, which is why the title is merged over A1:I1 below.
    const QStringList headings{"序", "审批类别", "审批内容", "审批环节序号", "审批部门",
                               "审批岗位", "审批人", "离岗日期", "离岗说明"};
    // The second data row ends in three empty cells, so the border check on I6 covers a cell
    // without text.
    GridCopy grid{{500, 1500, 2200, 1100, 1650, 1650, 1100, 1320, 2750},
                  {headings,
                   {"1", "工资单审批", "月薪", "2", "财务部", "会计", "张三", "2024-03-01", "调走"},
                   {"2", "员工录用审批", "操作工", "1", "生产部", "主管", "", "", ""}}};
    ASSERT_EQ(writeNewWorkbook(reportSheet(path, "审批环节变动统计表", QDate(2026, 1, 5), grid)), "");

    const xlsx_test::Sheet sheet = xlsx_test::readSheet(path, "Sheet1");
    const std::vector<xlsx_test::Format> formats = xlsx_test::readFormats(path);
    // A cell stores an index into the workbook's list of formats, so its look is found by way of
    // that index.
    const auto format = [&](const char* ref) { return formats.at(static_cast<size_t>(sheet.style(ref))); };
    EXPECT_EQ(sheet.merges, (QStringList{"A1:I1", "A3:B3"}));
    EXPECT_EQ(sheet.text("A1"), "审批环节变动统计表");
    EXPECT_EQ(format("A1").horizontal, "center");
    EXPECT_TRUE(format("A1").font.contains("}b[]")) << format("A1").font.toStdString();
    // Row 2 is a blank line between title and date, but its cell exists and carries the font.
    EXPECT_TRUE(sheet.has("A2") && sheet.text("A2").isEmpty());
    EXPECT_EQ(format("A2").fontName, "微软雅黑");
    EXPECT_EQ(sheet.text("A3"), " 报表日期20260105");
    EXPECT_EQ(format("A3").horizontal, "left");
    for (int j = 0; j < headings.size(); ++j) {
        // Headings stand in row 4, below title, blank line and date, and j from 0 to 8 gives A4 to
        // I4.
        const QString ref = QString(QChar('A' + j)) + "4";
        EXPECT_EQ(sheet.text(ref), headings[j]);
        const xlsx_test::Format f = formats.at(static_cast<size_t>(sheet.style(ref)));
        EXPECT_TRUE(f.fill.contains("C0C0FF", Qt::CaseInsensitive)) << f.fill.toStdString();
        EXPECT_TRUE(f.hasBorder);
        EXPECT_EQ(f.fontName, "微软雅黑");
        EXPECT_EQ(f.fontSize, 9);
        // Twips become character widths by dividing by 110: 500 gives about 4.5 and 2200 gives 20.
        // The tolerance leaves room for rounding. Sheet columns count from 1, hence j + 1.
        EXPECT_NEAR(sheet.columns.at(j + 1).width, grid.widthsTwips[static_cast<size_t>(j)] / 110.0, 0.75);
    }
    // The row number and the step number arrive as numbers, the leave date as a date; the step
    // number and the date are centred, the others not.
    const auto number = [&](const char* ref) {
        // In a worksheet a cell without a type attribute is a number, the same as type "n". Other
        // types return a text that cannot match, so a number stored as text fails the check.
        const xlsx_test::Cell& c = sheet.cells.at(ref);
        return (c.type.isEmpty() || c.type == "n") ? c.value : QString("not a number");
    };
    EXPECT_EQ(number("A5"), "1");
    EXPECT_EQ(number("D5"), "2");
    // Type "s" marks an entry in the shared string table, so the kind text was stored as text.
    EXPECT_EQ(sheet.cells.at("B5").type, "s");
    EXPECT_EQ(format("D5").horizontal, "center");
    EXPECT_EQ(format("H5").horizontal, "center");
    EXPECT_EQ(format("H5").numFmt, "yyyy-mm-dd");
    // Excel counts days: 2024-01-01 is 45292, and the 31 days of January and 29 of February bring
    // it to 45352.
    EXPECT_EQ(number("H5"), "45352") << "2024-03-01 as a date serial";
    EXPECT_EQ(format("B5").horizontal, "");
    EXPECT_TRUE(format("I6").hasBorder);
    // The two data rows fill rows 5 and 6. Row 7 has a cell but no border, and nothing is written
    // from A8 on.
    EXPECT_TRUE(sheet.has("A7") && !format("A7").hasBorder);
    EXPECT_FALSE(sheet.has("A8"));
}
