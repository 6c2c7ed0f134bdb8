// Personnel cost of a month on the small company of ReportFixture.h. The cost ledger belongs to
// the pay side; the test creates it with the columns the report reads.

#include "Categories.h"
#include "PayItems.h"
#include "ReportFixture.h"
#include "reports/statistics/CostRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Gives E001 in D1 and E002 in D2 postings for May 2024, and E002 one more in June. The expected
// sums below follow from these rows, so changing one changes the tests.
class CostRulesTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The dialect puts its own column types in place of the names in braces.
        sql(db().dialect().schemaSql(
            "CREATE TABLE IF NOT EXISTS 人事费用 (部门编号 VARCHAR(50), 岗位编号 VARCHAR(50), "
            "员工编号 VARCHAR(50), 日期 {DATE}, 项目 VARCHAR(50), 金额 {MONEY})"));
        qt_test::addCategory(db(), "01", "正式工");
        // Only E001 gets a category here, which lets the category test tell the two employees
        // apart.
        sql("UPDATE 员工档案 SET 员工类别 = '正式工' WHERE 工号 = 'E001'");
        qt_test::payItem(db(), "A1", "岗位工资");
        qt_test::payItem(db(), "A2", "奖金");
        post("D1", "P1", "E001", QDate(2024, 5, 10), "A1", "3000");
        post("D1", "P1", "E001", QDate(2024, 5, 20), "A1", "0.25"); // a second posting adds up
        post("D1", "P1", "E001", QDate(2024, 5, 20), "A2", "500");
        // The last day of the month must count for May, while the posting of the next day must
        // not.
        post("D2", "P2", "E002", QDate(2024, 5, 31), "A1", "2800");
        post("D2", "P2", "E002", QDate(2024, 6, 1), "A1", "9999"); // another month
    }
    void post(const QString& dept, const QString& postCode, const QString& no, const QDate& day,
              const QString& item, const char* amount)
    {
        // The parse result is dereferenced unchecked, so the amount has to be a valid number text.
        sql("INSERT INTO 人事费用 (部门编号, 岗位编号, 员工编号, 日期, 项目, 金额) VALUES (?, ?, ?, ?, ?, ?)",
            {dept, postCode, no, day, item, QVariant::fromValue(*Money::parse(QString::fromLatin1(amount)))});
    }
};

// Two decimals are written every time, so 500 compares as "500.00".
QStringList texts(const std::vector<Money>& amounts)
{
    QStringList out;
    for (const Money& m : amounts)
        out << m.toString(2);
    return out;
}

TEST_F(CostRulesTest, AMonthsPostingsAreSummedPerEmployeeAndPerDepartment)
{
    const CostResult r = personnelCost(db(), {{"D1", "D2"}, "202405"});
    ASSERT_EQ(r.refusal.toStdString(), "");
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[1].name, "奖金");
    ASSERT_EQ(r.detail.size(), 2u);
    EXPECT_EQ(r.detail[0].department, "D1 总部");
    // The amounts stand in the order of the items. The two postings of A1 add up to 3000 + 0.25 =
    // 3000.25.
    EXPECT_EQ(texts(r.detail[0].amounts), (QStringList{"3000.25", "500.00"}));
    // E002 has no posting for the bonus but still gets 0.00 in its place, which keeps the columns
    // lined up. The 9999 of June is not in the sum.
    EXPECT_EQ(texts(r.detail[1].amounts), (QStringList{"2800.00", "0.00"}));
    ASSERT_EQ(r.summary.size(), 2u);
    EXPECT_EQ(r.summary[1].department, "D2 生产部");
    EXPECT_EQ(r.summary[1].people, 1);
}

TEST_F(CostRulesTest, CategoriesNarrowTheRunAndAnEmptyChoiceIsRefused)
{
    CostRequest r{{"D1", "D2"}, "202405"};
    // Narrowing is switched on with no category chosen yet. That must be refused and not read as
    // all categories or none.
    r.byEmployeeCategory = true;
    EXPECT_EQ(personnelCost(db(), r).refusal, "请选择岗位类别");
    r.employeeCategories = QStringList{"正式工"};
    const CostResult c = personnelCost(db(), r);
    ASSERT_EQ(c.detail.size(), 1u);
    EXPECT_EQ(c.detail[0].staffNo, "E001");
    EXPECT_EQ(personnelCost(db(), {{}, "202405"}).refusal, "请选择部门");
    // A department without postings is no error: the result just has no items.
    EXPECT_TRUE(personnelCost(db(), {{"D3"}, "202405"}).items.empty());
}

} // namespace
