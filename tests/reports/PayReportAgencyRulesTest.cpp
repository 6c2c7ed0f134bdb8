// The agency staff transfer list on the May sheets of PayReportFixture.h.

#include "Categories.h"
#include "PayReportFixture.h"

#include "reports/payroll/AgencyListRules.h"

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Checks the agency transfer list by turning its rows into text cells and comparing them with an
// expected table or row. SetUp adds staff categories and an identity number for E001 to the stored
// sheets. request fills in both departments and the month, and a test varies the units, the items
// and the grouping. The answer holds either rows with a summary or a refusal text, so the refusal
// test reads those fields directly instead of going through cells.
class PayReportAgencyRulesTest : public PayReportTest
{
protected:
    void SetUp() override
    {
        PayReportTest::SetUp();
        giveIdentity(db(), QStringLiteral("E001"), QStringLiteral("110101198005010011"));
        // E001 and E002 get different categories, so a filter on one leaves the other out.
        sql("UPDATE 员工档案 SET 员工类别 = '正式工' WHERE 工号 = 'E001'");
        sql("UPDATE 员工档案 SET 员工类别 = '合同工' WHERE 工号 = 'E002'");
        qt_test::addCategory(db(), "02", "合同工");
        qt_test::addCategory(db(), "01", "正式工");
    }
    static AgencyListRequest request(const QStringList& units, const QStringList& codes, bool byUnit = false)
    {
        // The last flag drops rows without any amount in the chosen items; an empty category list
        // sets no limit.
        AgencyListRequest r{{"D1", "D2"}, units, {}, {}, "202405", byUnit, true};
        for (const QString& code : codes)
            r.items.push_back({code, code});
        return r;
    }
    static std::vector<QStringList> cells(const AgencyList& list)
    {
        std::vector<QStringList> out;
        for (const AgencyRow& row : list.rows)
            out.push_back(agencyRowCells(row));
        // Summary rows are numbered here from 1. The total is handed a number as well, but its
        // cell stays blank.
        int n = 0;
        for (const AgencySummaryRow& row : list.summary)
            out.push_back(agencySummaryCells(row, ++n));
        return out;
    }
};

TEST_F(PayReportAgencyRulesTest, UnitsAreListedOnceWithoutLineBreaksAndBlanks)
{
    // The missing unit of E002 and the blanks of E999 fall together into one empty entry, and 乙劳务
    // loses its CR LF.
    EXPECT_EQ(agencyUnits(db()), (QStringList{"", "乙劳务", "甲劳务"}));
    // The entries come in the order in which SetUp adds them, not by code.
    EXPECT_EQ(employeeCategoryEntries(db()), (QStringList{"02 合同工", "01 正式工"}));
}

TEST_F(PayReportAgencyRulesTest, ByDepartmentEachPostAndUnitIsARowWithSubtotalsAndTotal)
{
    // E002 has a line without a unit and one of 乙劳务 (stored with a CR LF); E999 has no record.
    const AgencyList list = agencyTransferList(db(), request({"", "甲劳务", "乙劳务"}, {"A1", "A2", "T1"}));
    // 人数 counts rows and not persons: E002 has two rows in 生产部 and counts as 2, so the total is 3.
    // The A1 total is 3000 + 1500 = 4500 without the 100 of E999, and the 1000.005 of A2 is shown
    // as 1000.01. Numbering starts again in each department.
    EXPECT_EQ(cells(list),
              (std::vector<QStringList>{
                  {"1", "总部", "E001", "张三", "110101198005010011", "岗位P1", "甲劳务", "3000.00",
                   "1000.01", "-200.00"},
                  {"", "小计 ", "人数:1", "", "", "", "", "3000.00", "1000.01", "-200.00"},
                  {"1", "生产部", "E002", "O'Neil", "", "岗位P2", "", "1500.00", "500.00", "0.00"},
                  {"2", "生产部", "E002", "O'Neil", "", "岗位P2", "乙劳务", "0.00", "300.00", "0.00"},
                  {"", "小计 ", "人数:2", "", "", "", "", "1500.00", "800.00", "0.00"},
                  {"", "合计", "人数:3", "", "", "", "", "4500.00", "1800.01", "-200.00"},
                  {"1", "总部", "1", "3000.00", "1000.01", "-200.00"},
                  {"2", "生产部", "2", "1500.00", "800.00", "0.00"},
                  {"", "合计", "3", "4500.00", "1800.01", "-200.00"}}));
}

TEST_F(PayReportAgencyRulesTest, OnlyApprovedSheetsOfTheMonthArePaid)
{
    const qint64 m = member("T1", "E001", "甲劳务");
    sheet("S4", "T1", "202405", 0, 2);          // rejected
    sheet("S5", "T1", "202405", QVariant(), 3); // a draft of another pay day
    // Both lines repeat the 3000 that S1 pays E001, so a sheet counted too many would show as 6000
    // or 9000.
    for (const char* notPaid : {"S4", "S5"})
        line(notPaid, m, "D1", "P1", "E001", "3000", "3000", {{"A1", "3000"}});
    const AgencyList list = agencyTransferList(db(), request({"甲劳务"}, {"A1"}));
    EXPECT_EQ(cells(list).front(), (QStringList{"1", "总部", "E001", "张三", "110101198005010011", "岗位P1",
                                                "甲劳务", "3000.00"}));
    sql("UPDATE 工资单 SET 审批通过 = 1 WHERE 工资单编号 = 'S5'");
    // S1 and S5 agree in department, post and unit, so their amounts meet in one row: 3000 + 3000.
    EXPECT_EQ(cells(agencyTransferList(db(), request({"甲劳务"}, {"A1"}))).front().last(), "6000.00");
}

// A paid month keeps the unit it was paid to: E001's membership names 乙劳务 once May is approved
// with 甲劳务, and May's list still pays 甲劳务, while 乙劳务's is empty and 甲劳务 is still offered.
TEST_F(PayReportAgencyRulesTest, APaidMonthListsTheUnitItsLinesWerePaidToNotTheMembershipsNewOne)
{
    const qint64 e001 = db().scalar("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = 'E001'").toLongLong();
    q::payroll::BankInput in;
    in.unit = QStringLiteral("乙劳务");
    ASSERT_EQ(q::payroll::saveMembershipBank(db(), qt_test::anyPayHandler(), q::payroll::seeMembership(db(), e001), in,
                                             false),
              QString());
    // The unit comes from the copy that line() stored with the pay row, which a change of the
    // membership leaves alone.
    EXPECT_EQ(cells(agencyTransferList(db(), request({"甲劳务"}, {"A1"}))).front(),
              (QStringList{"1", "总部", "E001", "张三", "110101198005010011", "岗位P1", "甲劳务", "3000.00"}));
    for (const AgencyRow& row : agencyTransferList(db(), request({"乙劳务"}, {"A1"})).rows)
        EXPECT_NE(row.staffNo, "E001");
    // No membership names 甲劳务 any more, so it can only be offered because of the paid rows.
    EXPECT_TRUE(agencyUnits(db()).contains("甲劳务"));
}

TEST_F(PayReportAgencyRulesTest, ByUnitZeroRowsAndEmptyGroupsAreLeftOut)
{
    // 乙劳务's one row has no A1: dropped, and its group with it.
    const AgencyList list = agencyTransferList(db(), request({"乙劳务", ""}, {"A1"}, true));
    // Only E002's row without a unit is left, with an A1 of 1500. The second cell of the summary
    // row is the unit's name, here empty. E999 has no unit either, but its 100 is not counted.
    EXPECT_EQ(cells(list),
              (std::vector<QStringList>{{"1", "生产部", "E002", "O'Neil", "", "岗位P2", "", "1500.00"},
                                        {"", "小计 ", "人数:1", "", "", "", "", "1500.00"},
                                        {"", "合计", "人数:1", "", "", "", "", "1500.00"},
                                        {"1", "", "1", "1500.00"},
                                        {"", "合计", "1", "1500.00"}}));
    AgencyListRequest kept = request({"乙劳务"}, {"A1"}, true);
    kept.dropZeroRows = false;
    kept.categories = {"合同工"};
    // E002 is 合同工 and passes the filter, so the row without A1 now stays.
    EXPECT_EQ(agencyTransferList(db(), kept).rows.size(), 3u); // the zero row, its subtotal, the total
    kept.categories = {"正式工"};
    // The only person paid through 乙劳务 is not 正式工. With nobody left there is no total row either,
    // even with zero rows kept.
    EXPECT_TRUE(agencyTransferList(db(), kept).rows.empty());
}

TEST_F(PayReportAgencyRulesTest, RefusalsComeInTheirOrder)
{
    // Each case fills in one more choice than the one before, so the checks run in the order
    // department, unit, item. A unit list holding one empty name counts as a choice, an empty list
    // does not.
    const std::vector<std::tuple<AgencyListRequest, QString, QString>> cases{
        {AgencyListRequest{{}, {}, {}, {}, "202405"}, "请选择部门", ""},
        {AgencyListRequest{{"D1"}, {}, {}, {}, "202405"}, "请选择劳务单位", ""},
        {AgencyListRequest{{"D1"}, {""}, {}, {}, "202405"}, "请选择工资项目！", "提醒"},
    };
    for (const auto& [r, text, title] : cases) {
        const AgencyList list = agencyTransferList(db(), r);
        EXPECT_EQ(list.refusal, text);
        // Only the refusal for missing items brings a title of its own.
        EXPECT_EQ(list.refusalTitle, title);
        EXPECT_TRUE(list.rows.empty());
    }
}

} // namespace
