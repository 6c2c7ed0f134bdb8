// The standard in force for a membership, an item and a month: every writer (single item with and
// without history, the overview, structure adoption, the item editor with its related items)
// starts from the standard in force when its change takes effect and leaves one standard in force
// in every month; the pay sheet and the overview show the one in force in their month; a change
// that ends changes dated after it says which before anything is saved. A structure adopted from a
// month is the structure of that month on, with its items and attendance mappings.

#include "OwnedRows.h"
#include "PayAdjustFixture.h"

#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayStandards.h"
#include "payroll/items/StructureInForce.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"

#include <algorithm>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

class PayStandards : public PayAdjustTest
{
protected:
    const OverviewOperator handlerOfT1{"OD", "OP", "OE", false};

    void SetUp() override
    {
        PayAdjustTest::SetUp();
        payLinesOn(s1, 1);
        payLinesOn(s2, 1);
    }
    qint64 newcomer()
    {
        const QString staffNo = QStringLiteral("N%1").arg(++people_);
        newRecord(db(), staffNo, {"姓名", "员工类别"}, {staffNo, "正式工"});
        return joined(staffNo.toUtf8().constData(), "D1", "P1", "202601", QDate(2026, 1, 5));
    }
    // 基本工资 (A1) set as the single-item panel sets it on `today`.
    QString single(qint64 id, const char* month, const QDate& today, bool history, const char* amount,
                   bool increment, bool endLater = false)
    {
        SingleItemInput in{"T1", "A1", month, {}, history, qt_test::listed(db(), {id}), today};
        if (increment) {
            in.settings.rule = SingleItemRule::FixedIncrement;
            in.settings.increment = *Money::parse(QString::fromLatin1(amount));
        } else {
            in.settings.direct = true;
            in.settings.directAmount = *Money::parse(QString::fromLatin1(amount));
        }
        in.endLaterChanges = endLater;
        return adjustSingleItem(db(), in);
    }
    // The overview's 基本工资 of the membership in the month, "" when it has no row.
    QString shownInOverview(qint64 id, const char* month, bool second = false)
    {
        PayOverview sheet = overviewColumns(db(), second ? s2 : s1);
        EXPECT_EQ(readPayOverview(db(), second ? "S2 新结构" : "S1 月薪结构", month, handlerOfT1, sheet), "");
        for (const OverviewMember& m : sheet.members)
            if (m.membershipId == id)
                return m.row.cellText(0);
        return {};
    }
    QString paidIn(qint64 id, std::initializer_list<const char*> months, const char* item = "A1")
    {
        QStringList out;
        for (const char* month : months)
            out << paid(id, month, 1, item);
        return out.join(' ');
    }

private:
    int people_ = 0;
};

TEST_F(PayStandards, EachWriterStartsFromTheStandardInForceWhenItsChangeTakesEffect)
{
    // 基本工资 5000; on 10 July a raise to 6000 from September; on 11 July one change more.
    const QDate raisedOn(2026, 7, 10), changedOn(2026, 7, 11);
    enum class Change { SingleWithHistory, SingleInPlace, OverviewInPlace, AdoptionKeepingSameItems };
    struct Case
    {
        Change change;
        const char* paid;  // July, August, September
        const char* shown; // the July overview
    };
    const Case cases[] = {
        // +500 from August: September's planned raise is ended, the clerk having agreed
        {Change::SingleWithHistory, "5000.00 5500.00 5500.00", "5000.00"},
        // +500 without history: the standard in force corrected, the planned raise stands
        {Change::SingleInPlace, "5500.00 5500.00 6000.00", "5500.00"},
        // the July overview's 5000 typed as 5200 without history
        {Change::OverviewInPlace, "5200.00 5200.00 6000.00", "5200.00"},
        // S2 from August keeping same items: its 基本工资 is the one in force in August
        {Change::AdoptionKeepingSameItems, "5000.00 5000.00 5000.00", "5000.00"},
    };
    for (const Case& c : cases) {
        const qint64 id = newcomer();
        SCOPED_TRACE(id);
        ASSERT_EQ(single(id, "202601", QDate(2026, 1, 5), false, "5000", false), "");
        ASSERT_EQ(single(id, "202609", raisedOn, true, "6000", false), "");
        switch (c.change) {
        case Change::SingleWithHistory: {
            const QString asked = single(id, "202608", changedOn, true, "500", true);
            EXPECT_TRUE(isLaterChangesQuestion(asked)) << asked.toStdString();
            EXPECT_TRUE(asked.contains("A1 基本工资 从202609起执行 6000.00")) << asked.toStdString();
            EXPECT_EQ(paidIn(id, {"202607", "202608", "202609"}), "5000.00 5000.00 6000.00"); // nothing saved
            ASSERT_EQ(single(id, "202608", changedOn, true, "500", true, true), "");
            break;
        }
        case Change::SingleInPlace:
            ASSERT_EQ(single(id, "202608", changedOn, false, "500", true), "");
            break;
        case Change::OverviewInPlace: {
            const PayOverview sheet = overviewColumns(db(), s1);
            OverviewCellSave in{id, sheet.items[0], "5200", false, {}, handlerOfT1, changedOn};
            in.month = "202607";
            ASSERT_EQ(saveOverviewCell(db(), in), "");
            break;
        }
        case Change::AdoptionKeepingSameItems: {
            AdoptionInput in{"T1", s2, "S2 新结构", "202608", true, qt_test::listed(db(), {id}), changedOn};
            const QString asked = adoptNewStructure(db(), in);
            EXPECT_TRUE(asked.contains("A1 基本工资 从202609起执行 6000.00")) << asked.toStdString();
            in.endLaterChanges = true;
            ASSERT_EQ(adoptNewStructure(db(), in), "");
            break;
        }
        }
        EXPECT_EQ(paidIn(id, {"202607", "202608", "202609"}), c.paid);
        // (July is paid under S1 also after S2 is adopted from August)
        EXPECT_EQ(shownInOverview(id, "202607"), c.shown);
    }
}

TEST_F(PayStandards, AnEarlierDatedRaiseAddsToTheStandardInForceInItsOwnMonth)
{
    // 1000; +100 dated August, then +100 dated May: May to July 1100, and August 1100 too, the
    // August change ended by the May one once the clerk agreed.
    const qint64 id = newcomer();
    ASSERT_EQ(single(id, "202608", QDate(2026, 4, 1), true, "100", true), "");
    EXPECT_TRUE(isLaterChangesQuestion(single(id, "202605", QDate(2026, 4, 2), true, "100", true)));
    ASSERT_EQ(single(id, "202605", QDate(2026, 4, 2), true, "100", true, true), "");
    EXPECT_EQ(paidIn(id, {"202604", "202605", "202606", "202608"}), "1000.00 1100.00 1100.00 1100.00");
    EXPECT_EQ(shownInOverview(id, "202606"), "1100.00");
}

TEST_F(PayStandards, TheOverviewOfAMonthShowsTheStandardABackDatedChangePutInForceThen)
{
    // Set on 10 July to 3500 from June: June's sheet and June's overview both show 3500.
    const qint64 id = newcomer();
    ASSERT_EQ(single(id, "202606", QDate(2026, 7, 10), true, "3500", false), "");
    EXPECT_EQ(paidIn(id, {"202605", "202606", "202607"}), "1000.00 3500.00 3500.00");
    EXPECT_EQ(shownInOverview(id, "202605"), "1000.00");
    EXPECT_EQ(shownInOverview(id, "202606"), "3500.00");
    // Kept with history in the overview from a month after another planned change: asked too.
    ASSERT_EQ(single(id, "202609", QDate(2026, 7, 10), true, "3900", false), "");
    const PayOverview sheet = overviewColumns(db(), s1);
    OverviewCellSave in{id, sheet.items[0], "3600", true, QDate(2026, 8, 1), handlerOfT1, QDate(2026, 7, 11)};
    EXPECT_TRUE(isLaterChangesQuestion(saveOverviewCell(db(), in)));
    in.endLaterChanges = true;
    ASSERT_EQ(saveOverviewCell(db(), in), "");
    EXPECT_EQ(paidIn(id, {"202607", "202608", "202609"}), "3500.00 3600.00 3600.00");
    EXPECT_EQ(shownInOverview(id, "202609"), "3600.00");
}

TEST_F(PayStandards, ASubtotalRaiseLeavesOneBonusInForce)
{
    // 基本工资 3000, 小计工资 7000, 奖金 1000; 奖金 raised to 1200 from September, then 小计工资 to
    // 8000 from July with its related items: from July one 奖金, (8000 − 3000) × 30 %.
    const qint64 s3 = payStructure(db(), "S3", "小计结构",
                                   {line("X1", "基本工资", "3000", "g"), line("X2", "小计工资", "7000", ""),
                                    line("X3", "奖金", "1000", "g")});
    payLinesOn(s3, 1);
    newRecord(db(), "N9", {"姓名", "员工类别"}, {"孙九", "正式工"});
    const qint64 id = joined("N9", "D1", "P1", "202601", QDate(2026, 1, 5));
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s3, "S3 小计结构", "202601", false, qt_test::listed(db(), {id}), QDate(2026, 1, 6)}), "");
    const PayOperator handler{"OD", "OP", "OE", false};
    const auto open = [&](const char* name) {
        for (const PayStandardRow& r : openStandards(db(), id))
            if (r.itemName == QString::fromUtf8(name))
                return r;
        return PayStandardRow{};
    };
    PayStandardRow bonus = open("奖金");
    ASSERT_EQ(savePayStandard(db(), handler, {bonus.id, {"1200", "202609", "1", ""}, false, false, bonus.read},
                              nullptr),
              "");
    PayStandardRow subtotal = open("小计工资");
    PayStandardChange raise{subtotal.id, {"8000", "202607", "1", ""}, false, true, subtotal.read};
    const QString asked = savePayStandard(db(), handler, raise, nullptr);
    EXPECT_TRUE(asked.contains("X3 奖金 从202609起执行 1200.00")) << asked.toStdString();
    raise.endLaterChanges = true;
    ASSERT_EQ(savePayStandard(db(), handler, raise, nullptr), "");
    EXPECT_EQ(paidIn(id, {"202606", "202607", "202608", "202609"}, "X3"), "1000.00 1500.00 1500.00 1500.00");
    EXPECT_EQ(paidIn(id, {"202606", "202607"}, "X2"), "7000.00 8000.00");
}

// A structure is paid from the month it is adopted from; the months before stay under the one
// they had, with its items and its attendance mappings: S1 pays 100 a day attended, S2 120.
TEST_F(PayStandards, AStructureAdoptedFromAMonthPaysFromThatMonthAndTheMonthsBeforeKeepTheirs)
{
    // S1 is its members' already, where the structure window adds no line: an older program's
    // line, written as it wrote one.
    sql("INSERT INTO 工资结构明细 (结构ID, 结构编号, 项目编号, 项目名称, 金额, 顺序, 应发项, 精度, 发放日期) "
        "VALUES (?, 'S1', 'A6', '出勤工资', ?, 5, 1, '分', 25)",
        {s1, money("0")});
    addStructureLines(db(), s2, {line("A6", "出勤工资", "0", "g")});
    payLinesOn(s1, 1);
    payLinesOn(s2, 1);
    for (const auto& [code, rate] : {std::pair{"S1", "100"}, std::pair{"S2", "120"}})
        ASSERT_EQ(addAttendanceMapping(db(), {0, code, "A6", "0001", rate, "分"}, nullptr), "");
    const QDate adoptedOn(2026, 7, 5);
    struct Case
    {
        const char* from;                   // the adoption's month
        const char *attended, *base, *fare; // June, July, August: A6, A1, A5
        const char *julyUnder, *augustUnder;
    };
    const Case cases[] = {
        // adopted on 5 July from August: June and July stay under S1
        {"202608", "1900.00 1900.00 2280.00", "1000.00 1000.00 500.00", "- - 50.00", "S1 月薪结构", "S2 新结构"},
        // adopted in the month it is made in
        {"202607", "1900.00 2280.00 2280.00", "1000.00 500.00 500.00", "- 50.00 50.00", "S2 新结构", "S2 新结构"},
    };
    int sheet = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const qint64 id = newcomer();
        const QString staffNo = value("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {id}).toString();
        for (const char* month : {"202606", "202607", "202608"})
            attendanceSheet(QStringLiteral("%1").arg(++sheet, 8, 10, QLatin1Char('0')), staffNo, month, 19, true);
        ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", c.from, false, qt_test::listed(db(), {id}), adoptedOn}), "");
        const std::initializer_list<const char*> months{"202606", "202607", "202608"};
        EXPECT_EQ(paidIn(id, months, "A6"), c.attended);
        EXPECT_EQ(paidIn(id, months, "A1"), c.base);
        EXPECT_EQ(paidIn(id, months, "A5"), c.fare);
        EXPECT_EQ(structureInForce(db(), id, "202607"), c.julyUnder);
        EXPECT_EQ(structureInForce(db(), id, "202608"), c.augustUnder);
        // Each month's overview lists him under the structure he is paid under then, with its items.
        const bool julyUnderS2 = QString::fromUtf8(c.julyUnder).startsWith("S2");
        EXPECT_EQ(shownInOverview(id, "202607"), julyUnderS2 ? "" : "1000.00");
        EXPECT_EQ(shownInOverview(id, "202607", true), julyUnderS2 ? "500.00" : "");
        EXPECT_EQ(shownInOverview(id, "202608"), "");
        EXPECT_EQ(shownInOverview(id, "202608", true), "500.00");
    }
}

// Two changes of structure, S2 from August and S1 again from October: each earlier month is
// answered by the first change dated after it, so June is paid under the original S1 and
// September under August's S2.
TEST_F(PayStandards, EachMonthIsPaidUnderTheStructureOfTheFirstChangeAfterIt)
{
    payLinesOn(s1, 1);
    payLinesOn(s2, 1);
    const qint64 id = newcomer();
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", false, qt_test::listed(db(), {id}), QDate(2026, 7, 5)}), "");
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s1, "S1 月薪结构", "202610", false, qt_test::listed(db(), {id}), QDate(2026, 7, 6)}), "");
    EXPECT_EQ(structureInForce(db(), id, "202606"), "S1 月薪结构");
    EXPECT_EQ(structureInForce(db(), id, "202609"), "S2 新结构");
    EXPECT_EQ(structureInForce(db(), id, "202611"), "S1 月薪结构");
    EXPECT_EQ(paidIn(id, {"202606", "202609", "202611"}), "1000.00 500.00 1000.00");
}

TEST_F(PayStandards, TheMonthsBeforeAnAdoptionFollowARenameOfTheirStructure)
{
    const qint64 id = newcomer();
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", false, qt_test::listed(db(), {id}), QDate(2026, 7, 5)}), "");
    ASSERT_EQ(changePayStructure(db(), s1, "老结构", {}, "0", stampPayStructure(db(), s1)), "");
    EXPECT_EQ(structureInForce(db(), id, "202607"), "S1 老结构");
    PayOverview sheet = overviewColumns(db(), s1);
    ASSERT_EQ(readPayOverview(db(), "S1 老结构", "202607", handlerOfT1, sheet), "");
    EXPECT_TRUE(std::any_of(sheet.members.begin(), sheet.members.end(),
                            [&](const OverviewMember& m) { return m.membershipId == id; }));
}

} // namespace
