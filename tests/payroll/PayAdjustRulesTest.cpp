// The bulk changes of members' pay standards: candidates, the single-item rules, adopting a new
// structure, the uniform set-up and the daily wage; each run all or nothing.

#include "OwnedRows.h"
#include "PayAdjustFixture.h"
#include "PayMembers.h"

#include "core/LoginContext.h"
#include "payroll/paysettings/DailyWageRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysettings/UniformSetupRules.h"

#include <atomic>

using namespace q;
using namespace q::payroll;

namespace {

// Turns a literal into an amount. The text must parse, because the result is dereferenced without
// a check.
Money m(const char* text)
{
    return *Money::parse(QString::fromUtf8(text));
}

// Adds nothing to the shared fixture but a suite name of its own. The tests that need the database
// use it; those of the pure rules are plain TESTs and run without one.
class PayAdjustRules : public qt_test::PayAdjustTest
{
};

} // namespace

// Runs ruleAmount() over a table of settings and member facts. The basis amounts all differ (100,
// 4000, 3000 and 2000), so a result shows which one was used.
TEST(PayAdjustRuleAmount, EachRuleWithItsLimitsAndPrecision)
{
    const QDate newYear(2027, 1, 1);
    MemberFacts f;
    f.current = m("100");
    f.gross = m("4000");
    f.lastYearAverage = m("3000");
    f.baseItem = m("2000");
    f.workStart = QDate(2026, 12, 31); // one year boundary crossed on 1 January
    // Years of service count calendar years, not full ones: 2027 − 2020 = 7, so the rule adds 7 ×
    // 10 to 100 and gives 170.
    f.entryDate = QDate(2020, 6, 1);
    f.skillGrade = QStringLiteral("高级");
    // Leaves addToCurrent at its default, under which the yearly amount is added to the current
    // 100. With a skill grade as the basis the 10 is added once, with no years counted.
    auto perYear = [](const char* basis) {
        SingleItemSettings s;
        s.rule = SingleItemRule::PerYear;
        s.perYearBasis = QString::fromUtf8(basis);
        s.perYearAmount = m("10");
        return s;
    };
    // addToCurrent is off, so the result is the percentage alone: 10 % of 4000 is 400.00, not
    // 500.00.
    auto percent = [](const char* base, const char* pct) {
        SingleItemSettings s;
        s.rule = SingleItemRule::Percentage;
        s.percentageBase = QString::fromUtf8(base);
        s.percent = *Decimal::parse(QString::fromUtf8(pct));
        s.addToCurrent = false;
        return s;
    };
    // The limit of 50 and the switched-off addend are there to be ignored: 100 + 25 stays 125.00,
    // neither cut to 50 nor reduced to 25. The precision is 0 for 分, 1 for 角 and 2 for whole 元.
    auto increment = [](const char* by, int precision) {
        SingleItemSettings s;
        s.rule = SingleItemRule::FixedIncrement;
        s.increment = m(by);
        s.precision = precision;
        s.upperLimit = m("50"); // ignored by the fixed increment
        s.addToCurrent = false;
        return s;
    };
    struct Case
    {
        const char* what;
        SingleItemSettings s;
        MemberFacts facts;
        // No value means the rule gives the member no amount at all, which is different from an
        // amount of 0.
        std::optional<const char*> expected;
    };
    std::vector<Case> cases{
        {"work years from last 31 December", perYear("工龄"), f, "110.00"},
        {"service years", perYear("服务年限"), f, "170.00"},
        {"the member's skill grade", perYear("高级"), f, "110.00"},
        {"another skill grade leaves him out", perYear("中级"), f, std::nullopt},
        {"无 for another grade leaves him out", perYear("无"), f, std::nullopt},
        {"10 % of gross", percent("应发工资额", "10"), f, "400.00"},
        {"10 % of last year's average", percent("上年度月平均工资", "10"), f, "300.00"},
        {"10 % of an item", percent("A1 基本工资", "10"), f, "200.00"},
        {"1.5 % of gross with 角",
         [&] {
             auto s = percent("应发工资额", "1.5");
             s.precision = 1;
             return s;
         }(),
         f, "60.00"},
        {"fixed increment ignores limits and addend", increment("25", 0), f, "125.00"},
        {"元 rounds halves up", increment("1134.5", 2), f, "1235.00"},
        {"角", increment("1134.56", 1), f, "1234.60"},
        {"分", increment("1134.567", 0), f, "1234.57"},
        {"no rule keeps the amount",
         [] {
             SingleItemSettings s;
             s.rule = SingleItemRule::None;
             return s;
         }(),
         f, "100.00"},
        {"an unknown precision writes nothing", increment("1", 7), f, std::nullopt},
    };
    // the raise to the minimum, then the lower limit winning over the upper one
    {
        // The same settings are changed step by step for three cases. Each push_back stores a
        // copy, so later changes do not reach the cases already added.
        SingleItemSettings s = percent("应发工资额", "10");
        s.raiseToMinimum = true;
        s.minimum = m("5000");
        // Gross 4000 is below the minimum, so the percentage is taken of 5000 and gives 500.00.
        // The minimum acts on the base, not on the result.
        cases.push_back({"base raised to the minimum", s, f, "500.00"});
        s.upperLimit = m("500");
        s.lowerLimit = m("800");
        // The 500 meets the upper limit of 500 and is then lifted to the lower limit of 800,
        // although that is above the upper one.
        cases.push_back({"the lower limit wins", s, f, "800.00"});
        s.lowerToMaximum = true;
        s.raiseToMinimum = false;
        s.maximum = m("1000");
        // A limit of 0 means no limit, otherwise the result would be cut to 0. The base goes from
        // 4000 down to 1000, and 10 % of it is 100.00.
        s.upperLimit = m("0");
        s.lowerLimit = m("0");
        cases.push_back({"base lowered to the maximum", s, f, "100.00"});
    }
    {
        // 无 as the basis picks out the members without a grade, as a named grade picks out those
        // who have it. An unset grade and a missing work start date are both valid facts, and the
        // second leaves the member out of the 工龄 rule.
        MemberFacts none = f;
        none.skillGrade.reset();
        cases.push_back({"无 for a member without grade", perYear("无"), none, "110.00"});
        cases.push_back({"a grade for a member without one", perYear("高级"), none, std::nullopt});
        none.workStart = QDate();
        cases.push_back({"no work start date", perYear("工龄"), none, std::nullopt});
    }
    for (const Case& c : cases) {
        const std::optional<Money> got = ruleAmount(c.s, c.facts, newYear);
        if (c.expected) {
            // ASSERT, because the value is dereferenced on the next line.
            ASSERT_TRUE(got.has_value()) << c.what;
            EXPECT_EQ(got->toString(2), QString::fromUtf8(*c.expected)) << c.what;
        } else {
            EXPECT_FALSE(got.has_value()) << c.what;
        }
    }
}

// checkSingleItemSettings() returns the message of the first thing missing, or an empty text when
// the run may go ahead. The order of its checks matters where several things are missing at once.
TEST(PayAdjustRuleAmount, ConfirmRefusals)
{
    struct Case
    {
        std::function<void(SingleItemSettings&)> set;
        // Tells the first two cases apart, whose settings are the same. Untouched settings stand
        // for the per-year rule, so a basis has to have been chosen.
        bool basisChosen;
        QString expected;
    };
    const std::vector<Case> cases{
        {[](SingleItemSettings&) {}, false, kChoosePerYearBasis},
        {[](SingleItemSettings&) {}, true, QString()},
        {[](SingleItemSettings& s) { s.rule = SingleItemRule::Percentage; }, true, kChooseBase},
        {[](SingleItemSettings& s) {
             s.rule = SingleItemRule::Percentage;
             s.percentageBase = kBaseMinimum;
         },
         true, kEnterMinimum},
        {[](SingleItemSettings& s) {
             s.rule = SingleItemRule::Percentage;
             s.percentageBase = kBaseMaximum;
         },
         true, kEnterMaximum},
        {[](SingleItemSettings& s) {
             s.rule = SingleItemRule::Percentage;
             s.percentageBase = kBaseGross;
             s.minimum = m("10");
             // The maximum is left unset, so the minimum of 10 is above it. The percentage is
             // missing too, but the limits are checked first and give the message.
             s.lowerToMaximum = true;
         },
         true, kMinimumAboveMaximum},
        {[](SingleItemSettings& s) {
             s.rule = SingleItemRule::Percentage;
             s.percentageBase = kBaseGross;
         },
         true, kEnterPercent},
        {[](SingleItemSettings& s) { s.rule = SingleItemRule::FixedIncrement; }, true, kEnterIncrement},
        {[](SingleItemSettings& s) {
             s.rule = SingleItemRule::FixedIncrement;
             // A negative increment is accepted: the rule can also lower an item. Only an
             // increment left out is refused.
             s.increment = m("-5");
         },
         true, QString()},
        {[](SingleItemSettings& s) { s.direct = true; }, false, QString()},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SingleItemSettings s;
        cases[i].set(s);
        EXPECT_EQ(checkSingleItemSettings(s, cases[i].basisChosen), cases[i].expected) << "case " << i;
    }
}

TEST(PayAdjustCandidates, StructureTextExactlyThenPostAndCategory)
{
    // The code is made of post, category and structure text as given, blanks included, so a result
    // shows exactly which member was taken.
    auto ref = [](const char* post, const char* category, const char* structureText) {
        PayMemberRef r;
        r.postName = QString::fromUtf8(post);
        r.categoryName = QString::fromUtf8(category);
        r.structureText = QString::fromUtf8(structureText);
        r.employeeCode = r.postName + r.categoryName + r.structureText;
        return r;
    };
    // Two members have a trailing blank, one in the post and one in the structure text. The blank
    // is ignored in the post but counts in the structure text.
    const std::vector<PayMemberRef> members{
        ref("出纳", "正式工", "S1 月薪"), ref("出纳 ", "临时工", "S1 月薪"), ref("会计", "正式工", "S1 月薪"),
        ref("出纳", "正式工", "S1 月薪 "), ref("出纳", "正式工", "")};
    auto codes = [](const std::vector<PayMemberRef>& got) {
        QStringList out;
        for (const PayMemberRef& r : got)
            out << r.employeeCode;
        return out;
    };
    EXPECT_EQ(distinctPosts(members), (QStringList{"出纳", "会计"}));
    EXPECT_EQ(codes(adjustmentCandidates(members, {"S1 月薪", {"出纳"}, {"正式工"}, false})),
              (QStringList{"出纳正式工S1 月薪"}));
    // With the last flag set, the lists of posts and categories are not looked at, and the three
    // members whose structure text matches exactly remain. The one with the trailing blank is
    // still left out.
    EXPECT_EQ(codes(adjustmentCandidates(members, {"S1 月薪", {}, {}, true})).size(), 3);
    // An empty list lets nobody through: without the flag, both a post and a category have to be
    // chosen.
    EXPECT_TRUE(adjustmentCandidates(members, {"S1 月薪", {"出纳"}, {}, false}).empty());
    // An empty structure text is compared like any other and finds the member who has no
    // structure.
    EXPECT_EQ(codes(adjustmentCandidates(members, {"", {"出纳"}, {"正式工"}, false})),
              (QStringList{"出纳正式工"}));
    // The uniform set-up offers only members without a structure, so the 会计 is missing although
    // his post and category are both chosen.
    EXPECT_EQ(codes(uniformSetupMembers(members, {"出纳", "会计"}, {"正式工"})), (QStringList{"出纳正式工"}));
}

TEST(PayAdjustDailyWage, NamesReplacedInOrderAndEvaluatedExactly)
{
    const QStringList names{"应发工资", "基本工资", "应发工资补"};
    // The amount is asked for by the name's position in the list, so the names and these three
    // values must stay in the same order.
    const auto amounts = [](int k) {
        return std::array{m("4350"), m("1000"), m("-5")}[static_cast<size_t>(k)];
    };
    EXPECT_EQ(dailyWageOf("应发工资/21.75", names, amounts)->toString(2), "200.00");
    // An empty formula is valid and gives 0.00. A formula that cannot be worked out gives no
    // value, as the broken name and the division by zero below show.
    EXPECT_EQ(dailyWageOf("", names, amounts)->toString(2), "0.00");
    EXPECT_EQ(dailyWageOf("(基本工资+应发工资)/2", names, amounts)->toString(2), "2675.00");
    // a later name holding an earlier one is split by the earlier replacement
    EXPECT_EQ(expandDailyWageFormula("应发工资补*2", names, amounts), "4350补*2");
    EXPECT_FALSE(dailyWageOf("应发工资补*2", names, amounts).has_value());
    EXPECT_FALSE(dailyWageOf("基本工资/0", names, amounts).has_value());
    // an empty name takes no part
    EXPECT_EQ(expandDailyWageFormula("1+1", {"应发工资", ""}, amounts), "1+1");
}

// formulaNameAt() returns the start and length of what a click should select. A name reaches to
// the nearest operator or bracket on either side and may hold a blank, so caret 3 in the third
// case selects five characters from position 1. In a number it returns the caret itself with
// length 0.
TEST(PayAdjustDailyWage, ClickSelectsTheNameAroundTheCaret)
{
    struct Case
    {
        const char* text;
        int caret;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {"基本工资/21.75", 2, {0, 4}}, {"基本工资/21.75", 0, {0, 4}},   {"(应发 工资+1)", 3, {1, 5}},
        {"基本工资/21.75", 5, {5, 0}}, {"基本工资/21.75", 10, {10, 0}}, {"1+2", 2, {2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formulaNameAt(QString::fromUtf8(c.text), c.caret), c.expected) << c.text << " " << c.caret;
}

TEST_F(PayAdjustRules, AdoptingANewStructureKeepsSameItemsOrReplacesThemAll)
{
    const QDate today(2026, 7, 10);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "replace");
        // Each round on a member of his own, set up as m1 is.
        const QString no = keep ? QStringLiteral("K1") : QStringLiteral("K2");
        qt_test::newRecord(db(), no, {"姓名", "员工类别"}, {no, "正式工"});
        // Hides the fixture's m1 inside the loop. The refusal checked after the loop uses the
        // fixture's own again.
        const qint64 m1 = qt_test::joinPayType(db(), {.staffNo = no,
                                                      .department = "D1",
                                                      .post = "P1",
                                                      .start = QDate(2025, 1, 1),
                                                      .structure = "S1 月薪结构"});
        standardsOf(m1, s1, "202601");
        // 800 is neither S1's 1000 nor S2's 500, so the amount found afterwards shows whether his
        // own was kept or the new line's was taken.
        correctOpenAmount(m1, "A1", "800");
        std::vector<qint64> treated;
        ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", keep, qt_test::listed(db(), {m1, m4}), today}, &treated),
                  "");
        EXPECT_EQ(treated, std::vector<qint64>{m1}); // m4 belongs to another type
        EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m1}).toString(),
                  "S2 新结构");
        EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m4}).toString(),
                  "S1 月薪结构");
        EXPECT_EQ(openAmountText(m1, "A1"), keep ? "800.00" : "500.00");
        EXPECT_EQ(openAmountText(m1, "A5"), "50.00");
        // S2 has no A2, so it ends in both modes. Keeping the same items saves only those found in
        // both structures.
        EXPECT_EQ(openAmountText(m1, "A2"), "-");
        // A1 and A5, the two items of S2.
        EXPECT_EQ(standards(m1, true), 2);
        // every standard of the old structure ends where the new ones start; a kept item's
        // standard is followed by a successor
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 = ?",
                        {m1, QDate(2026, 8, 1)}),
                  4);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NULL AND 执行年月 = "
                  "'202608'",
                  {m1}),
            2);
    }
    EXPECT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202613", false, qt_test::listed(db(), {m1})}), kAdjustMonthInvalid);
    // Ends every line of S2 before August. An adoption takes only lines still in force, so nothing
    // is left to adopt and m2 keeps his four open standards.
    sql("UPDATE 工资结构明细 SET 终止日期 = ? WHERE 结构ID = ?", {QDate(2026, 1, 1), s2});
    EXPECT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", false, qt_test::listed(db(), {m2})}),
              kNewStructureWithoutItems);
    EXPECT_EQ(standards(m2, true), 4);
}

// A membership begun on 22 June (a move's copy) has its first standards from 202606, A1 5100.
// S2 adopted from 202605 keeping same items keeps his 5100; the line's amount goes only to items
// new to him, and the question names only the later changes the adoption really ends.
TEST_F(PayAdjustRules, AdoptingFromBeforeAMembersFirstStandardKeepsHisOwnAmount)
{
    qt_test::newRecord(db(), "K1", {"姓名", "员工类别"}, {"K1", "正式工"});
    const qint64 m1 = qt_test::joinPayType(db(), {.staffNo = "K1",
                                                  .department = "D1",
                                                  .post = "P1",
                                                  .start = QDate(2026, 6, 22),
                                                  .structure = "S1 月薪结构"});
    standardsOf(m1, s1, "202606");
    correctOpenAmount(m1, "A1", "5100");
    // The lines are put on pay day 1, the day paid() is asked about below.
    payLinesOn(s2, 1);
    AdoptionInput in{"T1", s2, "S2 新结构", "202605", true, qt_test::listed(db(), {m1}), QDate(2026, 7, 10)};
    // The first call only asks. His standards begin in June, after the May adoption, so there are
    // later changes to end, and the text returned is the question and not a refusal.
    const QString asked = adoptNewStructure(db(), in);
    EXPECT_TRUE(isLaterChangesQuestion(asked)) << asked.toStdString();
    // A1 is in both structures and keeps his amount, so it is not among the changes lost. A2 is
    // missing from S2 and really ends.
    EXPECT_FALSE(asked.contains(" A1 ")) << asked.toStdString();
    EXPECT_TRUE(asked.contains(" A2 ")) << asked.toStdString();
    // The same input is sent again with the clerk's consent. Without this flag the question would
    // come back each time.
    in.endLaterChanges = true;
    ASSERT_EQ(adoptNewStructure(db(), in), "");
    EXPECT_EQ(openAmountText(m1, "A1"), "5100.00");
    EXPECT_EQ(openAmountText(m1, "A5"), "50.00");
    // June is paid at his own 5100 although the adoption is dated before it.
    EXPECT_EQ(paid(m1, "202606", 1, "A1"), "5100.00");
}

TEST_F(PayAdjustRules, ABulkChangeLeavesOneStandardOfAnItemInForceInEveryMonthWhateverDayItRuns)
{
    // Run on 10 July, the change typed for June (before the day) or for August (after it).
    const QDate today(2026, 7, 10);
    payLinesOn(s1, 1);
    payLinesOn(s2, 1);
    // A raise of one item, and the adoption of S2 in both its modes.
    enum class Run { Raise, AdoptKeepingSameItems, AdoptReplacingAll };
    struct Case
    {
        Run run;
        const char* month;
        const char* paid; // 基本工资 A1 of May to August, then 扣款 A2 of May to August
    };
    // A change counts from the month typed, whether the run's day lies before or after it. A raise
    // for June pays 1000 in May and 1500 from June on; one for August pays 1000 up to July.
    // Keeping the same items leaves A1 at 1000 throughout, replacing them brings S2's 500, and
    // both end A2 in the month typed.
    const Case cases[] = {
        {Run::Raise, "202606", "1000.00 1500.00 1500.00 1500.00 / 100.00 100.00 100.00 100.00"},
        {Run::Raise, "202608", "1000.00 1000.00 1000.00 1500.00 / 100.00 100.00 100.00 100.00"},
        {Run::AdoptKeepingSameItems, "202606", "1000.00 1000.00 1000.00 1000.00 / 100.00 - - -"},
        {Run::AdoptKeepingSameItems, "202608", "1000.00 1000.00 1000.00 1000.00 / 100.00 100.00 100.00 -"},
        {Run::AdoptReplacingAll, "202606", "1000.00 500.00 500.00 500.00 / 100.00 - - -"},
        {Run::AdoptReplacingAll, "202608", "1000.00 1000.00 1000.00 500.00 / 100.00 100.00 100.00 -"},
    };
    // A new member for each case, N1 to N6, so no case builds on the standards another one left.
    int person = 0;
    for (const Case& c : cases) {
        const QString staffNo = QStringLiteral("N%1").arg(++person);
        SCOPED_TRACE(staffNo.toStdString() + " " + c.month);
        qt_test::newRecord(db(), staffNo, {"姓名", "员工类别"}, {staffNo, "正式工"});
        const qint64 id = joined(staffNo.toUtf8().constData(), "D1", "P1", "202601", QDate(2026, 1, 5));
        if (c.run == Run::Raise) {
            SingleItemInput in{"T1", "A1", c.month, {}, true, qt_test::listed(db(), {id}), today};
            in.settings.direct = true;
            in.settings.directAmount = m("1500");
            ASSERT_EQ(adjustSingleItem(db(), in), "");
        } else {
            ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", c.month,
                                               c.run == Run::AdoptKeepingSameItems, qt_test::listed(db(), {id}), today}),
                      "");
        }
        QStringList shown;
        for (const char* item : {"A1", "A2"}) {
            // Puts the stroke between the two items only, to match the form of the expected text.
            if (shown.size())
                shown << "/";
            for (const char* month : {"202605", "202606", "202607", "202608"})
                shown << paid(id, month, 1, item);
        }
        EXPECT_EQ(shown.join(' '), c.paid);
        // The months above would look the same if two rows with no end date covered them equally.
        // This rules that out.
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NULL AND 项目编号 = 'A1'",
                        {id}),
                  1);
    }
}

TEST_F(PayAdjustRules, AChangeDatedBeforeALaterOneEndsThatOneToo)
{
    // A raise for September was typed first; then one for July: from July on only the July one
    // is in force, the September one in no month.
    payLinesOn(s1, 1);
    qt_test::newRecord(db(), "N1", {"姓名", "员工类别"}, {"钱一", "正式工"});
    const qint64 id = joined("N1", "D1", "P1", "202601", QDate(2026, 1, 5));
    // September has to come first: the test is about a run that finds a later change already
    // there. In the first run the consent flag has nothing to act on.
    for (const auto& [month, amount] : {std::pair{"202609", "1200"}, std::pair{"202607", "1100"}}) {
        SingleItemInput in{"T1", "A1", month, {}, true, qt_test::listed(db(), {id}), QDate(2026, 6, 20)};
        in.settings.direct = true;
        in.settings.directAmount = m(amount);
        in.endLaterChanges = true; // the clerk was asked about the September one and agreed
        ASSERT_EQ(adjustSingleItem(db(), in), "");
    }
    QStringList shown;
    for (const char* month : {"202606", "202607", "202609", "202610"})
        shown << paid(id, month, 1, "A1");
    // July's 1100 also holds in September and October, and the 1200 is never paid.
    EXPECT_EQ(shown, (QStringList{"1000.00", "1100.00", "1100.00", "1100.00"}));
}

TEST_F(PayAdjustRules, EveryBulkWriteIsAllOrNothing)
{
    // Each run takes m1, m2 and m3, and the writes for E2 are made to fail. What had been written
    // for m1 by then must be undone with the rest. The returned messages are not looked at,
    // because a database failure arrives as an exception.
    const std::vector<std::pair<const char*, std::function<void()>>> runs{
        {"adoption",
         [&] {
             adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", false, qt_test::listed(db(), {m1, m2, m3})});
         }},
        {"single item",
         [&] {
             SingleItemInput in{"T1", "A1", "202608", {}, true, qt_test::listed(db(), {m1, m2, m3})};
             in.settings.direct = true;
             in.settings.directAmount = m("1500");
             adjustSingleItem(db(), in);
         }},
        {"uniform set-up",
         [&] {
             applyUniformSetup(db(), {"T1", s2, "S2 新结构", "202608", qt_test::listed(db(), {m1, m2, m3})});
         }},
        {"daily wage",
         [&] {
             storeDailyWages(db(), {"T1", "应发工资/10", {}, qt_test::listed(db(), {m1, m2, m3})});
         }},
    };
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL"); // for the uniform set-up; the others do not mind
    failWritesOf(QStringLiteral("工资福利待遇"), QStringLiteral("员工编号"), QStringLiteral("E2"));
    // Both tables need the failure: the standards are in one, while the structure and the daily
    // wage are in the other, where a daily wage run would otherwise succeed.
    failWritesOf(QStringLiteral("工资单类型对应员工"), QStringLiteral("员工编号"), QStringLiteral("E2"));
    // Counted once before all the runs, so a standard left over from an earlier run also shows up
    // in a later one.
    const int before = count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 终止日期 IS NULL");
    for (const auto& [what, run] : runs) {
        EXPECT_THROW(run(), DbError) << what;
        EXPECT_EQ(openAmountText(m1, "A1"), "1000.00") << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 终止日期 IS NULL"), before) << what;
        EXPECT_TRUE(value("SELECT 日工资 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m1}).isNull()) << what;
    }
}

TEST_F(PayAdjustRules, SingleItemKeepsHistoryOrOverwritesAndSkipsMembersWithoutTheItem)
{
    const QDate today(2026, 7, 10);
    // m2 here: a member of the structure never given its items.
    qt_test::newRecord(db(), "K2", {"姓名", "员工类别"}, {"K2", "正式工"});
    // Hides the fixture's m2, who does have the items.
    const qint64 m2 = qt_test::joinPayType(db(), {.staffNo = "K2",
                                                  .department = "D1",
                                                  .post = "P1",
                                                  .start = QDate(2025, 1, 1),
                                                  .structure = "S1 月薪结构"});
    SingleItemInput in{"T1", "A1", "202609", {}, true, qt_test::listed(db(), {m1, m2}), today};
    in.settings.rule = SingleItemRule::FixedIncrement;
    // 1000 + 12.345 = 1012.345, rounded to 分 as 1012.35.
    in.settings.increment = m("12.345");
    int changed = 0;
    ASSERT_EQ(adjustSingleItem(db(), in, &changed), "");
    // The member without A1 is passed over without a message and not counted, and he is given no
    // A1 standard.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(openAmountText(m1, "A1"), "1012.35");
    EXPECT_EQ(openAmountText(m2, "A1"), "-");
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1' AND 金额 = ?",
                    {m1, money("1000")})
                  .toDate(),
              QDate(2026, 9, 1)); // where the new one starts
    EXPECT_EQ(
        value("SELECT 执行年月 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1' AND 终止日期 IS NULL",
              {m1})
            .toString(),
        "202609");
    in.keepHistory = false;
    // Clears the fixed increment of the first run. Only the settings change; the type, item,
    // members and day stay as they were.
    in.settings = {};
    in.settings.direct = true;
    in.settings.directAmount = m("1.2345"); // the typed amount, unrounded
    ASSERT_EQ(adjustSingleItem(db(), in), "");
    // Still the two rows of the first run: without history a row is changed in place and none is
    // added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1'", {m1}), 2);
    // Without history the standard in force today is corrected; September's stays as planned.
    q::Query q(db(),
               "SELECT 金额 FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NOT NULL AND 项目编号 = 'A1'",
               {m1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0).toString(4), "1.2345");
    EXPECT_EQ(openAmountText(m1, "A1"), "1012.35");
}

TEST_F(PayAdjustRules, PerYearRuleReadsTheRecordsAndGrossComesFromOpenStandards)
{
    SingleItemInput in{"T1", "A1", "202609", {}, false, qt_test::listed(db(), {m1, m2, m3}), QDate(2026, 7, 10)};
    in.settings.rule = SingleItemRule::PerYear;
    // Only m1's record has this grade, so he gets 1000 + 5. The other two are left as they are,
    // and that is no reason to refuse the run.
    in.settings.perYearBasis = "高级";
    in.settings.perYearAmount = m("5");
    ASSERT_EQ(adjustSingleItem(db(), in), "");
    EXPECT_EQ(openAmountText(m1, "A1"), "1005.00");
    EXPECT_EQ(openAmountText(m2, "A1"), "1000.00");
    EXPECT_EQ(openAmountText(m3, "A1"), "1000.00");
    EXPECT_EQ(grossStandard(db(), m2).toString(2), "900.00"); // 1000 − 100 + 0 (津贴 stored 0)
}

// A structure line without a pay day would give a standard no sheet pays: the uniform set-up and
// the adoption refuse it, naming the item, and write nothing (the one rule of a pay day).
TEST_F(PayAdjustRules, ALineWithoutAPayDayIsRefusedNamingTheItem)
{
    const QDate today(2026, 7, 10);
    qt_test::editStructureLines(db(), s2, [](StructureLine& l) {
        if (l.code == "A5")
            l.payDay = 0; // the grid's empty pay day
    });
    // He joins without a structure, so the uniform set-up would take him and only the missing pay
    // day can stop it. The adoption is tried on m1, who has a structure to be replaced.
    qt_test::newRecord(db(), "E5", {"姓名", "员工类别"}, {"孙七", "正式工"});
    const qint64 bare =
        qt_test::joinPayType(db(), {.staffNo = "E5", .department = "D1", .post = "P1", .start = QDate(2025, 1, 1)});
    const QString named = q::payroll::kPayDayMissing.arg("A5 交通");
    EXPECT_EQ(applyUniformSetup(db(), {"T1", s2, "S2 新结构", "202608", qt_test::listed(db(), {bare}), today}), named);
    EXPECT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202608", false, qt_test::listed(db(), {m1}), today}),
              named);
    EXPECT_EQ(standards(bare), 0);
    EXPECT_TRUE(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {bare}).isNull());
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m1}).toString(), "S1 月薪结构");
    // Looks at all members' standards, so a row without a pay day would be found whoever it was
    // written for.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 发放日期 IS NULL OR 发放日期 = 0"), 0);
}

TEST_F(PayAdjustRules, UniformSetupTreatsOnlyMembersStillWithoutAStructure)
{
    const QDate today(2026, 7, 10);
    // Three different starting points: m1 has standards but no structure, m2 has neither, and m3
    // keeps both and must not be touched.
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL WHERE 对应ID IN (?, ?)", {m1, m2});
    sql("DELETE FROM 工资福利待遇 WHERE 对应ID = ?", {m2});
    // Ends the A5 line before the month of the set-up and empties its amount, formula and
    // precision, to see what is copied from such a line.
    sql("UPDATE 工资结构明细 SET 终止日期 = ?, 金额 = NULL, 公式 = NULL, 精度 = NULL WHERE 结构ID = ? AND "
        "项目编号 = 'A5'",
        {QDate(2026, 1, 1), s2});
    std::vector<qint64> treated;
    // The month must be six digits, year and month. It is refused before anything is written, so
    // the next call finds the members unchanged.
    EXPECT_EQ(applyUniformSetup(db(), {"T1", s2, "S2 新结构", "2026-8", qt_test::listed(db(), {m1, m2, m3}), today}),
              kSetupMonthInvalid);
    ASSERT_EQ(applyUniformSetup(db(), {"T1", s2, "S2 新结构", "202608", qt_test::listed(db(), {m1, m2, m3}), today}, &treated), "");
    EXPECT_EQ(treated, (std::vector<qint64>{m1, m2})); // m3 has a structure
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m2}).toString(),
              "S2 新结构");
    // A1 and the ended A5. The adoption passes over ended lines; the set-up copies them.
    EXPECT_EQ(standards(m2), 2);
    // an ended line is copied too, Null amount as 0 and precision as 分; 顺序 is the position
    q::Query q(db(),
               "SELECT 金额, 精度, 顺序, 执行年月 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A5'",
               {m2});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0).toString(2), "0.00");
    EXPECT_EQ(q.str(1), "分");
    EXPECT_EQ(q.integer(2), 2);
    EXPECT_EQ(q.str(3), "202608");
    // m1's own open A1 standard became history, so he has one open row per item
    EXPECT_EQ(openAmountText(m1, "A1"), "500.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1'", {m1}), 2);
    // His four S1 standards are untouched.
    EXPECT_EQ(standards(m3), 4);
}

TEST_F(PayAdjustRules, DailyWagesStoredAndTheFormulaSavedByStructureCode)
{
    // The structure's items supply the names a formula may use, here 基本工资.
    const std::vector<StandardLine> items = readAdjustmentStructure(db(), s1).items;
    int stored = 0;
    // 900 / 9 + 1000 × 0 = 100.00. The second term changes nothing in the sum but makes the run
    // look up an item by name. m4 belongs to another type, so only one wage is stored.
    ASSERT_EQ(storeDailyWages(db(), {"T1", "应发工资/9+基本工资*0", items, qt_test::listed(db(), {m1, m4})}, &stored), "");
    EXPECT_EQ(stored, 1);
    q::Query wage(db(), "SELECT 日工资 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m1});
    ASSERT_TRUE(wage.next());
    EXPECT_EQ(wage.money(0).toString(2), "100.00");
    EXPECT_TRUE(value("SELECT 日工资 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m4}).isNull());
    // The formula breaks off after the stroke and cannot be worked out. The message ends with the
    // code of the member it failed for, and he keeps no wage.
    EXPECT_EQ(storeDailyWages(db(), {"T1", "基本工资/", items, qt_test::listed(db(), {m2})}), kDailyWageFailed + "E2");
    EXPECT_TRUE(value("SELECT 日工资 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m2}).isNull());
    // Saved under the structure's code, but read back by its ID.
    saveDailyWageFormula(db(), "S1", "基本工资/21.75");
    EXPECT_EQ(readAdjustmentStructure(db(), s1).dailyWageFormula, "基本工资/21.75");
    // An empty formula is stored as NULL, not as an empty text.
    saveDailyWageFormula(db(), "S1", "");
    EXPECT_TRUE(value("SELECT 日工资计算公式 FROM 工资结构 WHERE ID = ?", {s1}).isNull());
}

// A membership ended before the month the change is paid in would take it in no month: the run is
// refused naming him, as a change with history is; another type's is left out.
TEST_F(PayAdjustRules, OnlyMembershipsOfTheTypeAreTreatedAndOneEndedBeforeTheMonthIsNamed)
{
    const QDate today(2026, 7, 10);
    // m2 ends in June, before the month of the run's day; m3 ends on 1 July, so July is still paid
    // to him.
    endOfT1({m2}, QDate(2026, 6, 30));
    endOfT1({m3}, QDate(2026, 7, 1));
    SingleItemInput in{"T1", "A1", "202608", {}, false, qt_test::listed(db(), {m1, m2, m3, m4}), today};
    in.settings.direct = true;
    in.settings.directAmount = m("5");
    // Without history the change goes into the month of today, July, and not into the 202608
    // typed. That is why E2 is refused with 202606 as his last month, while E3 passes below.
    EXPECT_EQ(adjustSingleItem(db(), in),
              q::payroll::kChangeAfterMembershipEnd.arg("E2 李四", "P1 出纳", "2026-06-30", "202606"));
    EXPECT_EQ(openAmountText(m1, "A1"), "1000.00"); // nothing written
    in.memberships = qt_test::listed(db(), {m1, m3, m4});
    int changed = 0;
    ASSERT_EQ(adjustSingleItem(db(), in, &changed), "");
    // m1 and m3. The member of the other type is left out of the count without a refusal.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(openAmountText(m1, "A1"), "5.00");
    EXPECT_EQ(openAmountText(m3, "A1"), "5.00");    // paid in the month it ends
    EXPECT_EQ(openAmountText(m4, "A1"), "1000.00"); // another type
    in.memberships = qt_test::listed(db(), {m4});
    // Leaving out members of another type is silent only while someone remains. With nobody left,
    // the run says so.
    EXPECT_EQ(adjustSingleItem(db(), in), kNoMemberTreated);
}

TEST_F(PayAdjustRules, TwoUsersSettingUpTheSameMembersAtOnceSetThemUpOnce)
{
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL");
    sql("DELETE FROM 工资福利待遇");
    // Atomic, because both users' runs count in it at the same time.
    std::atomic<int> refused = 0;
    // Read once before either user starts, so both work from the same listing, in which nobody has
    // a structure yet.
    const std::vector<q::payroll::MembershipSeen> listed = qt_test::listed(db(), {m1, m2, m3});
    // Both users at once (the harness's atOnce); the first database failure of either, or none.
    EXPECT_EQ(atOnce([&](int, q::Db& on) {
                  if (!applyUniformSetup(on, {"T1", s2, "S2 新结构", "202608", listed}).isEmpty())
                      ++refused;
              }),
              QString());
    EXPECT_EQ(refused, 1); // the later one found them all set up
    // Two standards each, A1 and A5. Four would mean that both users had set the member up.
    for (qint64 member : {m1, m2, m3})
        EXPECT_EQ(standards(member), 2);
}

TEST_F(PayAdjustRules, TwoUsersRaisingTheSameItemAtOnceLoseNoRaise)
{
    // Not read again between the raises. They change standards and not memberships, so the listing
    // must stay valid through all of them.
    const std::vector<q::payroll::MembershipSeen> listed = qt_test::listed(db(), {m1, m2});
    auto raise = [&](q::Db& on) {
        for (int i = 0; i < 10; ++i) {
            SingleItemInput in{"T1", "A1", "202608", {}, true, listed};
            in.settings.rule = SingleItemRule::FixedIncrement;
            in.settings.increment = m("1");
            // Thrown so that a refusal reaches the text atOnce() returns. Merely ignored, it would
            // show only as a raise missing from the total.
            if (!adjustSingleItem(on, in).isEmpty())
                throw DbError(-1, "refused");
        }
    };
    EXPECT_EQ(atOnce([&](int, q::Db& on) { raise(on); }), QString());
    // Two users with ten raises of 1 each: 1000 + 20. Had both read the same amount before
    // writing, one raise would be lost and the sum would be lower.
    EXPECT_EQ(openAmountText(m1, "A1"), "1020.00");
    EXPECT_EQ(openAmountText(m2, "A1"), "1020.00");
    // The first standard and one successor for each of the 20 raises, as each run keeps history.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1'", {m1}), 21);
}
