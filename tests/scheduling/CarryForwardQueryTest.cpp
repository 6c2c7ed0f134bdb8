// A department's month as the carry-forward window reads it: one row per employee with the
// staff number, the name, one field per day and the current rule, by position.

#include "SchedFixture.h"

#include "scheduling/rulerosters/RuleRosterRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

class CarryForwardQuery : public qt_test::SchedTest
{
protected:
    void day(const QString& staff, const QString& date, const QVariant& code, int rest = 0)
    {
        sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班次代号, 休假) VALUES (?, ?, ?, ?)"),
            {staff, date, code, rest});
    }
    static QStringList shown(const QVariantList& row)
    {
        QStringList out;
        for (const QVariant& v : row)
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return out;
    }
};

} // namespace

TEST_F(CarryForwardQuery, ListsTheDepartmentsEmployeesWithTheirDaysAndRules)
{
    employee(QStringLiteral("10"), QStringLiteral("乙"));
    employee(QStringLiteral("9"), QStringLiteral("甲"), QStringLiteral("P2"));
    holding(QStringLiteral("9"), QStringLiteral("P1")); // two posts: still one row
    employee(QStringLiteral("7"), QStringLiteral("离"), QStringLiteral("P1"), true, QDate(2020, 1, 31));
    employee(QStringLiteral("8"), QStringLiteral("外"), QStringLiteral("P9"));
    sql(QStringLiteral(
        "INSERT INTO 班次规则设置 (工号, 班次规则, 设置日期) VALUES ('9', 'A,A,01', '2020-01-05')"));
    sql(QStringLiteral("INSERT INTO 班次规则设置 (工号, 班次规则, 设置日期, 终止日期) "
                       "VALUES ('10', 'OLD', '2019-01-05', '2020-01-05')"));
    day(QStringLiteral("9"), QStringLiteral("20200201"), QStringLiteral("A"));
    day(QStringLiteral("9"), QStringLiteral("20200203"), QStringLiteral("B"), 1); // a rest row
    day(QStringLiteral("10"), QStringLiteral("20200202"), QStringLiteral("N"));
    day(QStringLiteral("10"), QStringLiteral("20200301"), QStringLiteral("N")); // after the period

    const auto rows = departmentMonthRoster(db(), QStringLiteral("D1"), QDate(2020, 2, 1), QDate(2020, 2, 29),
                                            QDate(2020, 2, 10));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 29 + 3);
    const QStringList nine = shown(rows[0]);
    EXPECT_EQ(nine.mid(0, 5), (QStringList{"9", "甲", "A", "", ""}));
    EXPECT_EQ(nine.last(), QStringLiteral("A,A,01"));
    const QStringList ten = shown(rows[1]);
    EXPECT_EQ(ten.mid(0, 5), (QStringList{"10", "乙", "<null>", "N", "<null>"}));
    EXPECT_EQ(ten.last(), QStringLiteral("<null>")); // his only rule has ended
}
