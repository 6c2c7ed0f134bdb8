// A change of a pay standard with history takes effect from its month, and a membership is paid
// up to the month it ends in: each writer of such a change refuses one from a later month,
// naming the membership's end, rather than saving what would be paid in no month.

#include "PayAdjustFixture.h"

#include "payroll/items/PayStandards.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"

using namespace q;
using namespace q::payroll;

namespace {

class ChangeAfterMembershipEnd : public qt_test::PayAdjustTest
{
protected:
    const QDate today{2026, 6, 20};
    void SetUp() override
    {
        PayAdjustTest::SetUp();
        // E1's membership stopped on 30 June by the pay settings' own rule.
        ASSERT_EQ(endMemberships(db(), {"OD", "OP", "OE", false}, "T1", {m1}, QDate(2026, 6, 30), true), QString());
    }
    // E1's 基本工资 raised to 1500 from the month by one of the writers with history.
    QString raise(const QString& writer, const QString& month)
    {
        const QDate first = QDate::fromString(month + "01", "yyyyMMdd");
        if (writer == "detail") {
            const qint64 id = value("SELECT ID FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1' AND 终止日期 IS NULL",
                                    {m1})
                                  .toLongLong();
            PayStandardChange c;
            c.standardId = id;
            c.entry = {"1500", month, "10", ""};
            c.endLaterChanges = true;
            return savePayStandard(db(), {"OD", "OP", "OE", false}, c, nullptr);
        }
        if (writer == "overview") {
            OverviewCellSave in{m1, overviewColumns(db(), s1).items[0], "1500", true, first, {"OD", "OP", "OE", false},
                                today};
            in.endLaterChanges = true;
            return saveOverviewCell(db(), in);
        }
        SingleItemInput in{"T1", "A1", month, {}, true, qt_test::listed(db(), {m1}), today};
        in.settings.direct = true;
        in.settings.directAmount = *Money::parse(u"1500");
        in.endLaterChanges = true;
        return adjustSingleItem(db(), in);
    }
    QString amountIn(const QString& month)
    {
        const auto s = standardInForce(db(), m1, "A1", QDate::fromString(month + "01", "yyyyMMdd"));
        return s && s->amount ? s->amount->toString(2) : QString();
    }
};

} // namespace

TEST_F(ChangeAfterMembershipEnd, ARaiseFromAMonthAfterTheEndIsRefusedNamingIt)
{
    const QString refusal = kChangeAfterMembershipEnd.arg("E1 张三", "P1 出纳", "2026-06-30", "202606");
    for (const char* writer : {"detail", "overview", "single item"}) {
        SCOPED_TRACE(writer);
        EXPECT_EQ(raise(writer, "202607"), refusal);
        EXPECT_EQ(raise(writer, "202609"), refusal);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 执行年月 > '202606'", {m1}), 0);
    }
    EXPECT_EQ(amountIn("202606"), "1000.00");
    // The month it ends in is still paid: a raise from then is saved.
    EXPECT_EQ(raise("detail", "202606"), QString());
    EXPECT_EQ(amountIn("202606"), "1500.00");
}
