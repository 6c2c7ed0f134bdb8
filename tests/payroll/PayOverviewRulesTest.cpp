// The pay overview: members of a structure for an as-of month, formulas evaluated per member,
// totals, and the saving of an edited amount.

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayAdjustFixture.h"

#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PaySheetRules.h"

using namespace q;
using namespace q::payroll;

namespace {

class PayOverviewRules : public qt_test::PayAdjustTest
{
protected:
    const OverviewOperator handlerOfT1{"OD", "OP", "OE", false};

    PayOverview read(const QString& month, const OverviewOperator& op)
    {
        PayOverview sheet = overviewColumns(db(), s1);
        const QString refused = readPayOverview(db(), "S1 月薪结构", month, op, sheet, QDate(2026, 9, 1));
        EXPECT_EQ(refused, QString());
        return sheet;
    }
    // The rows of one person: "department membership amount-of-A1".
    static QStringList rowsOf(const PayOverview& sheet, const QString& staffNo)
    {
        QStringList out;
        for (const OverviewMember& m : sheet.members)
            if (m.row.staffNo == staffNo)
                out << QStringLiteral("%1 %2 %3").arg(m.department).arg(m.membershipId).arg(m.row.cellText(0));
        return out;
    }
    // Sets the membership's open 基本工资 in place, as the single-item adjustment does.
    void setBasic(qint64 membership, const char* amount)
    {
        SingleItemInput in{"T1", "A1", "202601", {}, false, qt_test::listed(db(), {membership}), QDate(2026, 1, 5)};
        in.settings.direct = true;
        in.settings.directAmount = *Money::parse(QString::fromLatin1(amount));
        ASSERT_EQ(adjustSingleItem(db(), in), "");
    }
    static QStringList staffNos(const PayOverview& sheet)
    {
        QStringList out;
        for (const OverviewMember& m : sheet.members)
            out << m.row.staffNo;
        return out;
    }
};

} // namespace

TEST(PayOverviewEvaluation, AReferencedFormulaCountsAsAWholeAndTotalsFollowTheFlags)
{
    PayOverview sheet;
    sheet.items = {{"B", "基本", "", false, false, true},         {"C", "补贴", "", false, false, true},
                   {"A", "小计", "[B]+[C]", false, false, false}, {"D", "双倍", "[A]*2", false, false, true},
                   {"K", "扣款", "", false, true, true},          {"P", "系数", "", true, false, true},
                   {"N", "不发", "[B]/3", false, false, false}};
    for (const OverviewItem& i : sheet.items)
        sheet.context.overviewItems.push_back({i.code, i.formula});
    OverviewMember m;
    m.row.cells = {"10.00", "20.00", "", "", "5.00", "7.00", ""};
    payroll::formula::OverviewEvaluator evaluator(sheet.context);
    completeOverviewRow(sheet, evaluator, m, false);
    EXPECT_EQ(m.row.cellText(2), "30.00");
    EXPECT_EQ(m.row.cellText(3), "60.00"); // (B+C)*2, not B+2C
    EXPECT_EQ(m.row.cellText(6), "3.33");
    EXPECT_EQ(m.gross->toString(2), "85.00"); // 10 + 20 + 60 − 5; the parameter counts in neither
    EXPECT_EQ(m.net->toString(2), "118.33");  // and the non-gross items count in 实发 only
    // no item but a parameter: the totals stay empty; after an edit they start at 0
    PayOverview params;
    params.items = {{"P", "系数", "", true}};
    params.context.overviewItems = {{"P", ""}};
    OverviewMember p;
    p.row.cells = {"3.00"};
    payroll::formula::OverviewEvaluator e2(params.context);
    completeOverviewRow(params, e2, p, false);
    EXPECT_FALSE(p.gross.has_value());
    completeOverviewRow(params, e2, p, true);
    EXPECT_EQ(p.net->toString(2), "0.00");
}

TEST(PayOverviewEvaluation, AsOfMonthFromTheBoxes)
{
    EXPECT_EQ(overviewMonth("2026", "9"), "202609");
    EXPECT_EQ(overviewMonth(" 2026", "12 "), "202612");
    EXPECT_EQ(overviewMonth("2026", "13"), "");
    EXPECT_EQ(overviewMonth("2026", "0"), "");
    EXPECT_EQ(overviewMonth("26", "09"), "");
    EXPECT_EQ(overviewMonth("2026", "1'"), "");
}

TEST_F(PayOverviewRules, MembersOfHandledTypesByDepartmentWithFormulasAndTotals)
{
    const PayOverview mine = read("202607", handlerOfT1);
    EXPECT_EQ(staffNos(mine), (QStringList{"E1", "E2", "E3"})); // E4 is of T2; D1 before D22
    const OverviewMember& e1 = mine.members[0];
    EXPECT_EQ(e1.membershipId, m1);
    EXPECT_EQ(e1.department, "D1 财务部");
    EXPECT_EQ(e1.member, "E1 张三");
    EXPECT_EQ(e1.row.cellTexts(), (std::vector<QString>{"1000.00", "100.00", "100.00", "2.00"}));
    EXPECT_EQ(e1.gross->toString(2), "1000.00");
    EXPECT_EQ(e1.net->toString(2), "1000.00");
    EXPECT_EQ(e1.row.params.workYears->toString(), "16"); // 2026 − 2010
    EXPECT_EQ(e1.row.params.employeeCategory, "C1");
    EXPECT_EQ(staffNos(read("202607", {"XX", "YY", "ZZ", true})), (QStringList{"E1", "E2", "E4", "E3"}));
    EXPECT_TRUE(read("202607", {"XX", "YY", "ZZ", false}).members.empty());
}

TEST_F(PayOverviewRules, DepartmentsWithShorterCodesComeFirst)
{
    qt_test::addDepartment(db(), {"D3", "仓储部"});
    qt_test::newRecord(db(), "E5", {"姓名", "员工类别"}, {"孙七", "正式工"});
    const qint64 m5 = member("T1", "D3", "P1", "E5", "S1 月薪结构");
    standardsOf(m5, s1, "202601");
    EXPECT_EQ(staffNos(read("202607", handlerOfT1)), (QStringList{"E1", "E2", "E5", "E3"})); // D1, D3, D22
}

TEST_F(PayOverviewRules, AMemberWithOnlyAStandardOfNoColumnIsListedWithEmptyCells)
{
    qt_test::newRecord(db(), "E5", {"姓名", "员工类别"}, {"孙七", "正式工"});
    const qint64 m5 = member("T1", "D1", "P1", "E5", "S1 月薪结构");
    q::payroll::PayStandard only;
    only.membershipId = m5;
    only.staffNo = "E5";
    only.itemCode = "A5";
    only.amount = Money::whole(50);
    only.month = "202601";
    only.setDate = QDate(2026, 1, 5);
    only.payDay = 25;
    ASSERT_EQ(q::payroll::addStandards(db(), {qt_test::payChange(db(), only.membershipId, only.month)}, {only}), QString());
    const PayOverview sheet = read("202607", handlerOfT1);
    ASSERT_EQ(staffNos(sheet), (QStringList{"E1", "E2", "E5", "E3"}));
    EXPECT_EQ(sheet.members[0].row.cellTexts(), (std::vector<QString>{"1000.00", "100.00", "100.00", "2.00"}));
    EXPECT_EQ(sheet.members[2].row.cellTexts(), (std::vector<QString>{"", "", "0.00", ""}));
}

TEST_F(PayOverviewRules, MonthInFormulasIsThatOfThePaySheetSetUpLastOrElseTheOverviews)
{
    const QString byMonth = QStringLiteral("if {月份}>6 then\r\n1\r\nelse\r\n2\r\nend");
    qt_test::editStructureLines(db(), s1, [&](q::payroll::StructureLine& l) {
        if (l.code == "A3")
            l.formula = byMonth;
    });
    // Every member's standards set again from their month, paid on the 1st, A3 by the new formula.
    for (const qint64 m : {m1, m2, m3, m4})
        for (q::payroll::PayStandard s : q::payroll::openStandardsOf(db(), m)) {
            s.payDay = 1;
            if (s.itemCode == "A3")
                s.formula = byMonth;
            ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), m, s.month), s), QString());
        }
    const int before = payroll::formula::lastPayMonth();
    payroll::formula::setLastPayMonth(0); // none set up since the program started

    EXPECT_EQ(read("202607", handlerOfT1).members[0].row.cellText(2), "1.00");
    EXPECT_EQ(read("202603", handlerOfT1).members[0].row.cellText(2), "2.00");

    // A March sheet is set up: the overview of July reads March, as the sheet does.
    payroll::paysheet::PaySheet sheet = payroll::paysheet::buildPaySheet(db(), {"T1", "202603", 1});
    payroll::paysheet::computeSheet(sheet);
    ASSERT_FALSE(sheet.members.empty());
    ASSERT_EQ(sheet.record(0).items[2].code, "A3");
    EXPECT_EQ(sheet.record(0).items[2].amount, Money::whole(2));
    EXPECT_EQ(payroll::formula::lastPayMonth(), 3);
    EXPECT_EQ(read("202607", handlerOfT1).members[0].row.cellText(2), "2.00");
    payroll::formula::setLastPayMonth(before);
}

TEST_F(PayOverviewRules, LinesAndStandardsWithoutAnOrderComeLast)
{
    // Older data: S1's 基本工资 line and E1's 基本工资 standard (in force to December) have no
    // order; E1 also has a later 1500 standard for it at 1, in force alongside.
    sql("UPDATE 工资结构明细 SET 顺序 = NULL WHERE 结构ID = ? AND 项目编号 = 'A1'", {s1});
    sql("UPDATE 工资福利待遇 SET 顺序 = NULL, 终止日期 = ? WHERE 对应ID = ? AND 项目编号 = 'A1'",
        {QDate(2026, 12, 1), m1});
    sql("INSERT INTO 工资福利待遇 (对应ID, 员工编号, 项目编号, 项目名称, 金额, 执行年月, 设置日期, 应发项, 顺序) "
        "VALUES (?, 'E1', 'A1', '基本工资', ?, '202602', ?, 1, 1)",
        {m1, money("1500"), QDate(2026, 2, 5)});
    const PayOverview sheet = read("202607", handlerOfT1);
    QStringList columns;
    for (const OverviewItem& i : sheet.items)
        columns << i.code;
    EXPECT_EQ(columns, (QStringList{"A2", "A3", "A4", "A1"}));
    ASSERT_EQ(staffNos(sheet).first(), "E1");
    // The standard without an order is taken last, so its amount is the one shown.
    EXPECT_EQ(sheet.members[0].row.cellTexts(), (std::vector<QString>{"100.00", "100.00", "2.00", "1000.00"}));
}

TEST_F(PayOverviewRules, OfTwoStandardsOfOneItemTheOneOfTheLaterOrderStandsWhicheverIsReadFirst)
{
    // Older data: E1's 基本工资 at 1 and two more in force alongside it, at 9 and then at 2,
    // each but the last ending in December.
    sql("UPDATE 工资福利待遇 SET 顺序 = 1, 终止日期 = ? WHERE 对应ID = ? AND 项目编号 = 'A1'",
        {QDate(2026, 12, 1), m1});
    for (const auto& [amount, month, order, end] :
         {std::tuple{"1200", "202603", 9, QVariant(QDate(2026, 12, 1))}, std::tuple{"1300", "202604", 2, QVariant()}})
        sql("INSERT INTO 工资福利待遇 (对应ID, 员工编号, 项目编号, 项目名称, 金额, 执行年月, 设置日期, 应发项, 顺序, "
            "终止日期) VALUES (?, 'E1', 'A1', '基本工资', ?, ?, ?, 1, ?, ?)",
            {m1, money(amount), month, QDate(2026, 2, 5), order, end});
    const PayOverview sheet = read("202607", handlerOfT1);
    ASSERT_EQ(staffNos(sheet).first(), "E1");
    EXPECT_EQ(sheet.members[0].row.cellTexts().front(), "1200.00");
    EXPECT_EQ(sheet.members[0].read.front().amount.toString(2), "1200.00");
}

TEST_F(PayOverviewRules, StandardsInForceInTheMonth)
{
    // E1's 基本工资 1000 ends on 1 August; 1200 applies from August, set on 20 July
    q::payroll::PayStandard raise;
    raise.membershipId = m1;
    raise.staffNo = "E1";
    raise.itemCode = "A1";
    raise.itemName = "基本工资";
    raise.amount = Money::whole(1200);
    raise.month = "202608";
    raise.setDate = QDate(2026, 7, 20);
    raise.gross = true;
    raise.order = 1;
    raise.payDay = 25;
    ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), raise.membershipId, raise.month), raise), QString());
    // E2's membership ends in September
    endOfT1({m2}, QDate(2026, 9, 30));
    struct Case
    {
        const char* month;
        const char* e1Basic; // empty: E1 not listed
        bool e2Listed;
    };
    const Case cases[] = {{"202607", "1000.00", true},
                          {"202608", "1200.00", true},
                          {"202609", "1200.00", false},
                          {"202512", "", false}};
    for (const Case& c : cases) {
        const PayOverview sheet = read(c.month, handlerOfT1);
        const QStringList listed = staffNos(sheet);
        EXPECT_EQ(listed.contains("E2"), c.e2Listed) << c.month;
        if (!*c.e1Basic) {
            EXPECT_FALSE(listed.contains("E1")) << c.month;
            continue;
        }
        ASSERT_EQ(listed.first(), "E1") << c.month;
        EXPECT_EQ(sheet.members[0].row.cellText(0), c.e1Basic) << c.month;
        EXPECT_EQ(sheet.members[0].row.cellText(2), c.e1Basic == QString("1000.00") ? "100.00" : "120.00")
            << c.month;
    }
    PayOverview sheet = overviewColumns(db(), s1);
    EXPECT_EQ(readPayOverview(db(), "", "202607", handlerOfT1, sheet), kChooseOverview);
    EXPECT_EQ(readPayOverview(db(), "S1 月薪结构", "20269", handlerOfT1, sheet), kOverviewMonthInvalid);
}

TEST_F(PayOverviewRules, SavingAnEditedAmount)
{
    const PayOverview sheet = overviewColumns(db(), s1);
    const OverviewItem basic = sheet.items[0];
    OverviewCellSave in{m1, basic, "1234.567", true, QDate(2026, 9, 1), handlerOfT1, QDate(2026, 8, 20)};
    Money saved;
    ASSERT_EQ(saveOverviewCell(db(), in, &saved), "");
    EXPECT_EQ(saved.toString(2), "1234.57");
    EXPECT_EQ(openAmountText(m1, "A1"), "1234.57");
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1' AND 金额 = ?",
                    {m1, money("1000")})
                  .toDate(),
              QDate(2026, 9, 1));
    EXPECT_EQ(
        value("SELECT 执行年月 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1' AND 终止日期 IS NULL",
              {m1})
            .toString(),
        "202609");

    // in place: the open standard is overwritten; without one nothing is written and it says so
    in.keepHistory = false;
    in.month = "202609"; // the overview shows September
    in.amountText = "99";
    ASSERT_EQ(saveOverviewCell(db(), in), "");
    EXPECT_EQ(openAmountText(m1, "A1"), "99.00");
    sql("DELETE FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A2'", {m2});
    OverviewCellSave none{m2, sheet.items[1], "5", false, {}, handlerOfT1};
    EXPECT_EQ(saveOverviewCell(db(), none), kNoOpenStandard);
    EXPECT_EQ(openAmountText(m2, "A2"), "-");

    // not a number, and a member of a type the operator does not handle
    for (const char* typed : {"", "-", ".", "1e3", "12abc"}) {
        in.amountText = typed;
        EXPECT_EQ(saveOverviewCell(db(), in), kOverviewAmountInvalid) << typed;
    }
    OverviewCellSave other{m4, basic, "5", false, {}, handlerOfT1};
    EXPECT_EQ(saveOverviewCell(db(), other), kNotOverviewHandler);
    EXPECT_EQ(openAmountText(m4, "A1"), "1000.00");
    other.op.allTypes = true;
    EXPECT_EQ(saveOverviewCell(db(), other), "");
}

TEST_F(PayOverviewRules, EachMembershipIsARowUnderItsDepartmentAndAnEditIsSavedIntoIt)
{
    // 钱一 holds two posts in 财务部 and one in 销售部, each with its own membership and amount.
    qt_test::addPost(db(), {.code = "P3", .dept = "D1", .name = "会计", .category = "PC"});
    qt_test::newRecord(db(), "N1", {"姓名", "员工类别"}, {"钱一", "正式工"});
    const qint64 a = joined("N1", "D1", "P1", "202601", QDate(2026, 1, 5));
    const qint64 b = joined("N1", "D1", "P3", "202601", QDate(2026, 1, 5));
    const qint64 c = joined("N1", "D22", "P2", "202601", QDate(2026, 1, 5));
    setBasic(a, "5000");
    setBasic(b, "2000");
    setBasic(c, "4000");
    const auto expected = [&](const char* second) {
        return QStringList{QStringLiteral("D1 财务部 %1 5000.00").arg(a),
                           QStringLiteral("D1 财务部 %1 %2").arg(b).arg(QString::fromLatin1(second)),
                           QStringLiteral("D22 销售部 %1 4000.00").arg(c)};
    };
    PayOverview sheet = read("202607", handlerOfT1);
    ASSERT_EQ(rowsOf(sheet, "N1"), expected("2000.00"));

    // The second row raised: its own membership takes the raise.
    const auto row = std::find_if(sheet.members.begin(), sheet.members.end(),
                                  [&](const OverviewMember& m) { return m.membershipId == b; });
    ASSERT_NE(row, sheet.members.end());
    OverviewCellSave raise{row->membershipId, sheet.items[0], "2100", true, QDate(2026, 7, 1), handlerOfT1,
                           QDate(2026, 7, 10)};
    ASSERT_EQ(saveOverviewCell(db(), raise), "");
    EXPECT_EQ(rowsOf(read("202607", handlerOfT1), "N1"), expected("2100.00"));
    EXPECT_EQ(rowsOf(read("202606", handlerOfT1), "N1"), expected("2000.00"));
}

TEST_F(PayOverviewRules, ARaiseKeepsTheStandardsPayDayAndPrecision)
{
    // 钱一's 基本工资 is paid on the 15th to the 元; the structure's line moved to the 1st since.
    qt_test::newRecord(db(), "N1", {"姓名", "员工类别"}, {"钱一", "正式工"});
    payLinesOn(s1, 15, "元");
    const qint64 id = joined("N1", "D1", "P1", "202601", QDate(2026, 1, 5));
    payLinesOn(s1, 1, "分");
    const PayOverview sheet = overviewColumns(db(), s1);
    OverviewCellSave raise{id, sheet.items[0], "5200.4", true, QDate(2026, 9, 1), handlerOfT1, QDate(2026, 8, 20)};
    ASSERT_EQ(saveOverviewCell(db(), raise), "");
    EXPECT_EQ(paid(id, "202608", 15, "A1"), "1000");
    EXPECT_EQ(paid(id, "202609", 15, "A1"), "5200");
    EXPECT_EQ(paid(id, "202609", 1, "A1"), "-");
}

TEST_F(PayOverviewRules, AnEditLandsOnTheEditedMembershipAloneInEitherMode)
{
    // 钱一 holds two posts of 财务部, each paid 1000 through its own membership.
    qt_test::addPost(db(), {.code = "P3", .dept = "D1", .name = "会计", .category = "PC"});
    qt_test::newRecord(db(), "N1", {"姓名", "员工类别"}, {"钱一", "正式工"});
    const qint64 a = joined("N1", "D1", "P1", "202601", QDate(2026, 1, 5));
    const qint64 b = joined("N1", "D1", "P3", "202601", QDate(2026, 1, 5));
    const OverviewItem basic = overviewColumns(db(), s1).items[0];
    struct Case
    {
        bool keepHistory;
        const char* typed;
    };
    for (const Case c : {Case{false, "1500"}, Case{true, "1800"}}) {
        OverviewCellSave in{
            b, basic, c.typed, c.keepHistory, QDate(2026, 7, 1), handlerOfT1, QDate(2026, 7, 10)};
        in.month = "202607";
        ASSERT_EQ(saveOverviewCell(db(), in), "") << c.keepHistory;
        EXPECT_EQ(
            rowsOf(read("202607", handlerOfT1), "N1"),
            (QStringList{QStringLiteral("D1 财务部 %1 1000.00").arg(a),
                         QStringLiteral("D1 财务部 %1 %2.00").arg(b).arg(QString::fromLatin1(c.typed))}))
            << c.keepHistory;
        EXPECT_EQ(openAmountText(a, "A1"), "1000.00") << c.keepHistory;
    }
}

namespace {

const OverviewMember& rowOf(const PayOverview& sheet, qint64 membership)
{
    const auto row = std::find_if(sheet.members.begin(), sheet.members.end(),
                                  [&](const OverviewMember& m) { return m.membershipId == membership; });
    EXPECT_NE(row, sheet.members.end());
    return *row;
}

} // namespace

// Two clerks read July's overview; the other saves first. The first one's save from his read is
// refused in either mode, and the other's amount stays.
TEST_F(PayOverviewRules, ASaveOverAnotherClerksSaveSinceTheReadIsRefusedInEitherMode)
{
    struct Case
    {
        qint64 membership;
        bool otherKeepsHistory;
        QDate otherFrom;
        const char* why;
    };
    const Case cases[] = {
        {m1, false, {}, "corrected in place"},
        {m2, true, QDate(2026, 7, 1), "replaced from the month shown"},
        {m3, true, QDate(2026, 8, 1), "replaced from a later month: the standard shown now ends"},
    };
    const PayOverview shown = read("202607", handlerOfT1);
    for (const Case& c : cases) {
        const OverviewCellRead seen = rowOf(shown, c.membership).read.at(0);
        OverviewCellSave other{c.membership, shown.items[0],    "1500", c.otherKeepsHistory, c.otherFrom,
                               handlerOfT1,  QDate(2026, 7, 10)};
        other.month = "202607";
        other.read = seen;
        ASSERT_EQ(saveOverviewCell(db(), other), "") << c.why;
        for (const bool keepHistory : {false, true}) {
            OverviewCellSave late{c.membership, shown.items[0],    "1200", keepHistory, QDate(2026, 8, 1),
                                  handlerOfT1,  QDate(2026, 7, 11)};
            late.month = "202607";
            late.read = seen;
            late.endLaterChanges = true;
            EXPECT_EQ(saveOverviewCell(db(), late), kRowChangedByOtherUser) << c.why << keepHistory;
        }
        EXPECT_EQ(openAmountText(c.membership, "A1"), "1500.00") << c.why;
    }
}

// Another clerk ends E1's membership after the read (as a stop or a post move does): the edit
// is refused in either mode.
TEST_F(PayOverviewRules, AnEditOfAMembershipEndedSinceTheReadIsRefused)
{
    const PayOverview shown = read("202607", handlerOfT1);
    const OverviewMember& row = rowOf(shown, m1);
    ASSERT_EQ(endMemberships(otherUser(), {"OD", "OP", "OE", true}, "T1", {m1}, QDate(2026, 8, 31), true),
              QString());
    for (const bool keepHistory : {false, true}) {
        OverviewCellSave edit{m1,          shown.items[0],    "1200", keepHistory, QDate(2026, 8, 1),
                              handlerOfT1, QDate(2026, 7, 11)};
        edit.month = "202607";
        edit.read = row.read.at(0);
        edit.membership = row.membership;
        EXPECT_EQ(saveOverviewCell(db(), edit), kRowChangedByOtherUser) << keepHistory;
    }
    EXPECT_EQ(openAmountText(m1, "A1"), "1000.00");
}

// The panel saves a cell twice: the second save goes from what the first left, and a fresh read
// goes through where the stale one was refused.
TEST_F(PayOverviewRules, ASaveGoesOnFromWhatTheLastSaveOrAFreshReadLeft)
{
    const PayOverview shown = read("202607", handlerOfT1);
    const OverviewCellRead seen = rowOf(shown, m1).read.at(0);
    EXPECT_EQ(seen.amount, Money::whole(1000));
    OverviewCellSave first{m1,          shown.items[0],    "1100", true, QDate(2026, 8, 1),
                           handlerOfT1, QDate(2026, 7, 10)};
    first.month = "202607";
    first.read = seen;
    OverviewCellRead now;
    ASSERT_EQ(saveOverviewCell(db(), first, nullptr, &now), "");
    OverviewCellSave second{m1, shown.items[0], "990", false, {}, handlerOfT1, QDate(2026, 7, 10)};
    second.month = "202607";
    second.read = seen;
    EXPECT_EQ(saveOverviewCell(db(), second), kRowChangedByOtherUser); // July's standard ends now
    second.read = now;
    ASSERT_EQ(saveOverviewCell(db(), second), "");
    second.read = rowOf(read("202607", handlerOfT1), m1).read.at(0);
    second.amountText = "995";
    EXPECT_EQ(saveOverviewCell(db(), second), "");
    EXPECT_EQ(standardInForce(db(), m1, "A1", QDate(2026, 7, 1))->amount, Money::whole(995));
    EXPECT_EQ(standardInForce(db(), m1, "A1", QDate(2026, 8, 1))->amount, Money::whole(1100));
}
