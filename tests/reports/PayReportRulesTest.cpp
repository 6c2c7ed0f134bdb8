// The payroll report rules on the two months of PayReportFixture.h.

#include "PayReportFixture.h"

#include "reports/payroll/PayReportRules.h"

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

class PayReportRulesTest : public PayReportTest
{
protected:
    static PayPivotRequest request(const QStringList& departments, const QStringList& itemCodes,
                                   QDate first = QDate(2024, 5, 1), QDate last = QDate(2024, 6, 30))
    {
        PayPivotRequest r{departments, {}, first, last};
        for (const QString& code : itemCodes)
            r.items.push_back({code, code});
        return r;
    }
    // Every row as its texts and cells, then the totals.
    static std::vector<QStringList> shown(const PayPivot& p)
    {
        std::vector<QStringList> out;
        for (const PayPivotRow& row : p.rows) {
            QStringList cells = row.texts;
            for (const auto& a : row.amounts)
                cells << amountCell(a);
            out.push_back(cells);
        }
        QStringList totals;
        for (const Money& m : p.totals)
            totals << m.toString(2);
        out.push_back(totals);
        return out;
    }
};

TEST_F(PayReportRulesTest, TheItemTreeGroupsItemsUnderTheirCategoriesAndTheTaxGroup)
{
    std::vector<QStringList> byCategory, byCode;
    for (const PayItemNode& n : payItemTree(db(), PayItemTreeOrder::ByCategory))
        byCategory.push_back({n.parentKey, n.key, n.text});
    for (const PayItemNode& n : payItemTree(db(), PayItemTreeOrder::ByCode))
        byCode.push_back({n.parentKey, n.key, n.text});
    const std::vector<QStringList> categoryOrder{
        {"", "FGDS", "GDS 个人调节税"}, {"FGDS", "XT1", "T1 个税"}, {"", "FC1", "C1 基本工资"},
        {"FC1", "XA1", "A1 岗位工资"},  {"FC1", "XA2", "A2 奖金"},  {"", "FC2", "C2 补贴"},
        {"FC2", "XB'1", "B'1 补'贴"}}; // the empty category C9 has no node
    EXPECT_EQ(byCategory, categoryOrder);
    const std::vector<QStringList> codeOrder{{"", "FC1", "C1 基本工资"},  {"FC1", "XA1", "A1 岗位工资"},
                                             {"FC1", "XA2", "A2 奖金"},   {"", "FGDS", "GDS 个人调节税"},
                                             {"FGDS", "XT1", "T1 个税"},  {"", "FC2", "C2 补贴"},
                                             {"FC2", "XB'1", "B'1 补'贴"}};
    EXPECT_EQ(byCode, codeOrder);
    EXPECT_EQ(payItemOfNodeText("B'1 补'贴 甲").name, "补'贴 甲");
}

TEST_F(PayReportRulesTest, MonthKeysIgnoreDaysAndCrossTheYear)
{
    const std::vector<std::tuple<QDate, QDate, QStringList>> cases{
        {QDate(2024, 1, 31), QDate(2024, 2, 1), {"202401", "202402"}},
        {QDate(2023, 11, 15), QDate(2024, 2, 3), {"202311", "202312", "202401", "202402"}},
        {QDate(2024, 5, 31), QDate(2024, 5, 1), {"202405"}},
        {QDate(2024, 5, 1), QDate(2024, 4, 30), {}},
    };
    for (const auto& [from, to, keys] : cases)
        EXPECT_EQ(monthKeys(from, to), keys) << from.toString().toStdString();
}

TEST_F(PayReportRulesTest, TheDepartmentSummarySumsItemsAndPayOverTheMonths)
{
    // B'1 holds a quote in its code: bound, it is summed like any other.
    const PayPivot p = departmentPaySummary(db(), request({"D1", "D3", "D2"}, {"A1", "A2", "B'1"}));
    EXPECT_EQ(shown(p),
              (std::vector<QStringList>{
                  {"总部", "6100.00", "2000.01", "50.00", "10100.00", "8100.00"},
                  {"生产部", "3100.00", "1300.00", "0.00", "4400.00", "4000.00"}, // E999 counts here
                  {"9200.00", "3300.01", "50.00", "14500.00", "12100.00"}}));
}

TEST_F(PayReportRulesTest, OnlyApprovedSheetsCountNotARejectedOneBesideItsReplacementNorADraft)
{
    // S1 is approved; beside it in May a rejected sheet of the same type (its replacement is S1)
    // and a draft of another pay day each pay E001 A1 3000 again.
    sheet("S4", "T1", "202405", 0, 3);
    sheet("S5", "T1", "202405", QVariant(), 2);
    const qint64 m = member("T1", "E001", "甲劳务");
    for (const char* rejectedOrDraft : {"S4", "S5"})
        line(rejectedOrDraft, m, "D1", "P1", "E001", "3000", "3000", {{"A1", "3000"}});
    const PayPivotRequest r = request({"D1"}, {"A1"});
    EXPECT_EQ(shown(departmentPaySummary(db(), r)),
              (std::vector<QStringList>{{"总部", "6100.00", "10100.00", "8100.00"},
                                        {"6100.00", "10100.00", "8100.00"}}));
    EXPECT_EQ(shown(employeePayDetail(db(), r)),
              (std::vector<QStringList>{{"总部", "E001", "张三", "6100.00", "10100.00", "8100.00"},
                                        {"6100.00", "10100.00", "8100.00"}}));
    EXPECT_EQ(shown(monthPaySummary(db(), r)),
              (std::vector<QStringList>{{"202405", "3000.00", "5000.00", "4000.00"},
                                        {"202406", "3100.00", "5100.00", "4100.00"},
                                        {"6100.00", "10100.00", "8100.00"}}));
    EXPECT_EQ(shown(employeeMonthPay(db(), r)).front(),
              (QStringList{"总部", "E001", "张三", "202405", "3000.00", "5000.00", "4000.00"}));
    // approved, the replacement counts like any sheet
    sql("UPDATE 工资单 SET 审批通过 = 1 WHERE 工资单编号 = 'S5'");
    EXPECT_EQ(shown(departmentPaySummary(db(), r)).front(),
              (QStringList{"总部", "9100.00", "13100.00", "11100.00"}));
}

TEST_F(PayReportRulesTest, TheDepartmentSummaryCountsOnlyTheDepartmentsOwnLines)
{
    // E999's line moves to D3 while its item row still names D2: it is D2's item row on
    // another department's line, so it counts for neither, and its pay only where its line is.
    sql("UPDATE 工资单明细 SET 部门编号 = 'D3' WHERE 员工编号 = 'E999'");
    struct Case
    {
        QStringList ticked;
        std::vector<QStringList> shown;
    };
    const std::vector<Case> cases{
        // 生产部 (D2) lies below 总部 (D1): its lines count only when its own node is ticked.
        {{"D1"},
         {{"总部", "6100.00", "2000.01", "10100.00", "8100.00"},
          {"6100.00", "2000.01", "10100.00", "8100.00"}}},
        {{"D2", "D3"},
         {{"生产部", "3000.00", "1300.00", "4300.00", "3900.00"},
          {"3000.00", "1300.00", "4300.00", "3900.00"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(departmentPaySummary(db(), request(c.ticked, {"A1", "A2"}))), c.shown)
            << c.ticked.join(',').toStdString();
}

TEST_F(PayReportRulesTest, ARowComesWithItemRowsOfAnyItemAndSumsOnlyTheAskedItems)
{
    // ZZ has no item rows: the rows are those of the item rows of any item, its column 0.00; an
    // item asked for twice sums into the column its code was given last.
    EXPECT_EQ(shown(departmentPaySummary(db(), request({"D1", "D2"}, {"ZZ"}))),
              (std::vector<QStringList>{{"总部", "0.00", "10100.00", "8100.00"},
                                        {"生产部", "0.00", "4400.00", "4000.00"},
                                        {"0.00", "14500.00", "12100.00"}}));
    EXPECT_EQ(shown(monthPaySummary(db(), request({"D1", "D2"}, {"A2", "ZZ", "A2"}))),
              (std::vector<QStringList>{{"202405", "0.00", "0.00", "1800.01", "7400.00", "6200.00"},
                                        {"202406", "0.00", "0.00", "1500.01", "7100.00", "5900.00"},
                                        {"0.00", "0.00", "3300.02", "14500.00", "12100.00"}}));
}

TEST_F(PayReportRulesTest, TheEmployeeDetailSumsGrossAndNetOfEveryLineOnce)
{
    // E002 has three lines in D2 (two sheets in May, one in June): gross 2000 + 300 + 2000, not
    // the largest line; E999 has no employee record and is left out.
    const PayPivot p = employeePayDetail(db(), request({"D1", "D2"}, {"A1", "A2"}));
    EXPECT_EQ(shown(p), (std::vector<QStringList>{
                            {"总部", "E001", "张三", "6100.00", "2000.01", "10100.00", "8100.00"},
                            {"生产部", "E002", "O'Neil", "3000.00", "1300.00", "4300.00", "3900.00"},
                            {"9100.00", "3300.01", "14400.00", "12000.00"}}));
}

TEST_F(PayReportRulesTest, TheMonthReportGivesOneRowPerMonthWithItsOwnDepartmentsPay)
{
    // Item sums leave out E999 (no record); gross and net take every line of a ticked department.
    const PayPivot p = monthPaySummary(db(), request({"D1", "D2"}, {"A1", "A2"}, QDate(2024, 4, 1)));
    EXPECT_EQ(shown(p), (std::vector<QStringList>{{"202405", "4500.00", "1800.01", "7400.00", "6200.00"},
                                                  {"202406", "4600.00", "1500.01", "7100.00", "5900.00"},
                                                  {"9100.00", "3300.02", "14500.00", "12100.00"}}));
    // Item rows of D2 without a line of D2's own: the item sums are there, gross and net empty.
    sql("UPDATE 工资单明细 SET 部门编号 = 'D3' WHERE 员工编号 = 'E002'");
    const PayPivot moved = monthPaySummary(db(), request({"D2"}, {"A2"}, QDate(2024, 6, 1)));
    EXPECT_EQ(shown(moved),
              (std::vector<QStringList>{{"202406", "500.00", "", ""}, {"500.00", "0.00", "0.00"}}));
}

TEST_F(PayReportRulesTest, TheEmployeeMonthReportGivesOneRowPerEmployeeAndMonth)
{
    const PayPivot p = employeeMonthPay(db(), request({"D2", "D1"}, {"A1", "A2"}));
    EXPECT_EQ(shown(p), (std::vector<QStringList>{
                            {"生产部", "E002", "O'Neil", "202405", "1500.00", "800.00", "2300.00", "2100.00"},
                            {"生产部", "E002", "O'Neil", "202406", "1500.00", "500.00", "2000.00", "1800.00"},
                            {"总部", "E001", "张三", "202405", "3000.00", "1000.01", "5000.00", "4000.00"},
                            {"总部", "E001", "张三", "202406", "3100.00", "1000.01", "5100.00", "4100.00"},
                            {"9100.00", "3300.02", "14400.00", "12000.00"}})); // the amounts as shown
}

TEST_F(PayReportRulesTest, RefusalsComeInTheirOrderAndEmptyChoicesGiveNoRows)
{
    struct Case
    {
        const char* what;
        PayPivot result;
        QString refusal, title;
        size_t rows;
    };
    const std::vector<Case> cases{
        {"summary without item", departmentPaySummary(db(), request({"D1"}, {})), kNoItemTicked, "提醒", 0},
        {"summary without department", departmentPaySummary(db(), request({}, {"A1"})), "", "", 0},
        {"detail with the months reversed",
         employeePayDetail(db(), request({"D1"}, {"A1"}, QDate(2024, 6, 1), QDate(2024, 5, 1))), "", "", 0},
        {"month report without anything", monthPaySummary(db(), request({}, {})), kNoDepartmentChosen,
         "提示！", 0},
        {"month report without item", monthPaySummary(db(), request({"D1"}, {})), kNoItemTicked, "提醒", 0},
        {"month report reversed",
         employeeMonthPay(db(), request({"D1"}, {"A1"}, QDate(2024, 6, 1), QDate(2024, 5, 31))),
         kMonthRangeWrong, "", 0},
        {"month report of one month",
         monthPaySummary(db(), request({"D1"}, {"A1"}, QDate(2024, 6, 30), QDate(2024, 6, 1))), "", "", 1},
        {"a department without pay", monthPaySummary(db(), request({"D3"}, {"A1"})), "", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.refusal, c.refusal) << c.what;
        EXPECT_EQ(c.result.refusalTitle, c.title) << c.what;
        EXPECT_EQ(c.result.rows.size(), c.rows) << c.what;
        EXPECT_EQ(c.result.totals.empty(), c.rows == 0) << c.what;
    }
}

} // namespace
