// The rules of pay disbursement: the month's tax figures, the final tax of a sheet and of two
// sheets of one month, card and transfer data, the payment confirmation with its cost postings,
// two clerks at once, and the pagination of pay statements.

#include "DisburseFixture.h"

#include "approval/ApprovalStepEngine.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/StructureRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <functional>

using namespace q;
using namespace q::payroll::disbursement;
using namespace q::payroll;
using namespace qt_test;

namespace {

const QDate kToday(2026, 12, 15);

class DisburseRulesTest : public DisburseSeeds<PayrollTest>
{
protected:
    // Runs mine on the test's connection and theirs on a second user's at the same time.
    void atOnce(const std::function<void(Db&)>& mine, const std::function<void(Db&)>& theirs)
    {
        EXPECT_EQ(DbTest::atOnce([&](int who, Db& on) { who == 0 ? mine(on) : theirs(on); }), QString());
    }
    Money itemAmount(qint64 row, const QString& code)
    {
        return moneyOf(
            QStringLiteral("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = ?"),
            {row, code});
    }
    void mapping()
    {
        sql(QStringLiteral("INSERT INTO 工资项目对应财务科目索引 (编号, 财务科目编号, 岗位属性) VALUES "
                           "('M1', '6601', 'A1')"));
        sql(QStringLiteral("INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号) VALUES ('M1', 'BASE')"));
        sql(QStringLiteral("INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号) VALUES ('M1', 'BONUS')"));
        sql(QStringLiteral("INSERT INTO 工资项目对应员工 (编号, 员工类别) VALUES ('M1', '在编')"));
    }
    // The employee's cost split as the post entry dialog saves it: (department, post, share).
    QString split(const QString& staffNo, std::vector<std::tuple<QString, QString, const char*>> lines)
    {
        std::vector<workflow::CostShareRow> rows;
        std::vector<QString> shares;
        for (const auto& [dept, post, share] : lines) {
            rows.push_back({dept, {}, post, {}});
            shares.push_back(QString::fromLatin1(share));
        }
        return workflow::saveCostSplit(db(), staffNo, rows, shares, QDate(2026, 1, 1));
    }
    // A current split whose shares add up to `share` alone: kept from before its save checked them.
    void splitKeptFromBefore(const QString& staffNo, const char* share)
    {
        const qint64 head = db().insertReturningId(
            QStringLiteral("INSERT INTO 人事费用分摊表 (员工编号, 设置日期) VALUES (?, ?)"),
            {staffNo, QDate(2020, 1, 1)});
        sql(QStringLiteral("INSERT INTO 人事费用分摊明细表 (分摊ID, 部门编号, 岗位编号, 分摊系数) VALUES "
                           "(?, 'D1', 'P1', ?)"),
            {head, QVariant::fromValue(*Decimal::parse(QString::fromLatin1(share)))});
    }
    // A membership of E's in T1 (month pay day 1) on a post of D1 with its standards: TAX the tax
    // deduction, any other item gross and taxable; with a transfer to a payee's account. Made as
    // the pay windows make it: the post's structure "S<post> 结构" of the items, the membership
    // added (taking the tax when `taxed`), set up with the structure from January and its amounts
    // typed into the overview.
    qint64 payPost(const char* postCode, bool taxed, std::vector<std::pair<const char*, int>> items,
                   int transfer = 0, const QString& payee = {}, const QString& account = {})
    {
        if (!db().exists(QStringLiteral("SELECT 1 FROM 工资单类型 WHERE 类型编号 = 'T1'"))) {
            payType(db(), QStringLiteral("T1"), QStringLiteral("月薪"));
            sql(QStringLiteral("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) "
                               "VALUES ('T1', 1, 'D1', 'P1')"));
        }
        employee(QStringLiteral("E"));
        const QString post = QString::fromLatin1(postCode);
        qint64 structure = 0;
        EXPECT_EQ(addPayStructure(db(), "S" + post, QStringLiteral("结构"), {}, "0", &structure), QString());
        int position = 0;
        for (const auto& [code, amount] : items) {
            qint64 line = 0;
            EXPECT_EQ(addStructureLine(db(), structure, {QString::fromLatin1(code), QString::fromLatin1(code)},
                                       ++position, &line),
                      QString());
        }
        std::vector<StructureLine> lines = structureLines(db(), structure);
        for (StructureLine& l : lines) {
            const bool tax = l.code == QStringLiteral("TAX");
            l.shown = true;
            l.taxable = l.gross = !tax;
            l.deduction = tax;
            l.payDay = 1;
            l.precision = QStringLiteral("分");
        }
        EXPECT_EQ(saveStructureLines(db(), structure, lines), QString());
        const PayOperator handler{QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("E"), true};
        NewMemberInput in;
        in.staffNo = QStringLiteral("E");
        in.categoryName = QStringLiteral("在编");
        in.departmentCode = QStringLiteral("D1");
        in.postCode = post;
        in.agency = payee;
        in.bankAccount = account;
        if (transfer != 0)
            in.transfer = Money::whole(transfer);
        std::vector<AddedMember> added;
        EXPECT_EQ(addNewMembers(db(), handler, QStringLiteral("T1"), {in}, QDate(2026, 1, 1), taxed, &added),
                  QString());
        const qint64 m = added.empty() ? 0 : added[0].membershipId;
        EXPECT_EQ(applyUniformSetup(db(), {QStringLiteral("T1"), structure, "S" + post + QStringLiteral(" 结构"),
                                           QStringLiteral("202601"), qt_test::listed(db(), {m}), QDate(2026, 1, 1)}),
                  QString());
        for (const OverviewItem& item : readOverviewItems(db(), structure))
            for (const auto& [code, amount] : items)
                if (item.code == QString::fromLatin1(code) && amount != 0) {
                    OverviewCellSave cell;
                    cell.membershipId = m;
                    cell.item = item;
                    cell.amountText = QString::number(amount);
                    cell.keepHistory = false;
                    cell.from = QDate(2026, 1, 1);
                    cell.op = {QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("E"), true};
                    cell.today = QDate(2026, 1, 1);
                    EXPECT_EQ(saveOverviewCell(db(), cell), QString());
                }
        return m;
    }
    // T1's sheet of December, pay day 1, built from the memberships, saved, submitted and approved
    // through the pay sheet's own rules; `rows` members expected.
    QString approvedSheet(int rows)
    {
        payroll::paysheet::PaySheet built =
            payroll::paysheet::buildPaySheet(db(), {QStringLiteral("T1"), QStringLiteral("202612"), 1});
        EXPECT_EQ(built.size(), rows);
        payroll::paysheet::computeSheet(built);
        const payroll::paysheet::SaveResult saved =
            payroll::paysheet::savePaySheet(db(), built, {payroll::paysheet::SaveMode::AddNew, {}, QString(), {}, {}});
        EXPECT_EQ(saved.refusal, QString());
        approval::AgreeingAsker asker;
        const QDateTime noon(kToday, QTime(12, 0));
        approval::ApprovalStepEngine clerk(
            db(), payroll::paysheet::paySheetApprovalFlow(),
            {QStringLiteral("职员"), QStringLiteral("D1"), QStringLiteral("部门D1"), QStringLiteral("P2")},
            asker, noon);
        approval::SubmitInput in;
        in.requestKey = saved.number;
        EXPECT_EQ(clerk.submit(in).outcome, approval::Outcome::Submitted);
        approval::ApprovalStepEngine approver(
            db(), payroll::paysheet::paySheetApprovalFlow(),
            {QStringLiteral("主管"), QStringLiteral("D1"), QStringLiteral("部门D1"), QStringLiteral("P1")},
            asker, noon);
        const std::optional<approval::StepRef> step = approver.currentStep(saved.number);
        EXPECT_TRUE(step.has_value());
        if (step) {
            EXPECT_EQ(approver.decide(*step, true, QStringLiteral("同意")).outcome,
                      approval::Outcome::Approved);
        }
        return saved.number;
    }
    QStringList ledger()
    {
        QStringList out;
        Query r(db(), QStringLiteral(
                          "SELECT 部门编号, 岗位编号, 员工编号, 项目, 金额, 预算, 预算部门, 预算科目, 年月, "
                          "工资单号 FROM 人事费用 ORDER BY ID"));
        while (r.next())
            out << QStringList{r.str(0), r.str(1), r.str(2), r.str(3), r.money(4).toString(2),
                               r.str(5), r.str(6), r.str(7), r.str(8), r.str(9)}
                       .join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

TEST(DisburseTaxFigures, FollowTheAllowanceAndTheBracketBounds)
{
    payroll::paysheet::TaxSettings s;
    s.allowance = Money::whole(5000);
    s.foreignAllowance = Money::whole(6000);
    const auto m = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
    const auto d = [](const char* t) { return *Decimal::parse(QString::fromLatin1(t)); };
    s.residents = {{0, m("0"), m("100"), d("10"), m("0")},
                   {0, m("100"), m("3000"), d("3"), m("0")},
                   {0, m("3000"), m("12000"), d("10"), m("210")}};
    s.foreigners = s.residents;
    struct Case
    {
        const char* income;
        bool foreign;
        TaxFigures expected;
    } cases[] = {
        {"5000", false, {m("5000"), {}, {}, {}, {}}},                        // at the allowance
        {"5010", false, {m("5010"), m("10"), d("10"), {}, {}}},              // a tax of exactly 1 is none
        {"5010.1", false, {m("5010.1"), m("10.1"), d("10"), {}, m("1.01")}}, // above 1 is kept
        {"8000", false, {m("8000"), m("3000"), d("10"), m("210"), m("90")}}, // the bracket's start counts
        {"7999", false, {m("7999"), m("2999"), d("3"), {}, m("89.97")}},
        {"17000", false, {m("17000"), m("12000"), {}, {}, {}}},      // above every bracket
        {"8000", true, {m("8000"), m("2000"), d("3"), {}, m("60")}}, // the foreigners' allowance
    };
    for (const Case& c : cases)
        EXPECT_EQ(monthTaxFigures(m(c.income), c.foreign, s), c.expected) << c.income << " " << c.foreign;
}

TEST_F(DisburseRulesTest, FinalTaxWritesTaxNetMarksAndTheMonthRowOfTaxedMembersOnly)
{
    const QString s = paySheet("202612-00000001", "202612");
    const qint64 a = member(
        s, "A", {{"BASE", "10000"}, {"PENSION", "1000"}, {"MEAL", "500"}, {"TAX", "50"}, {"DAYS", "22"}});
    const qint64 b = member(s, "B", {{"BASE", "9000"}, {"TAX", "33"}}, false);
    // Another user corrects A's card amount after the sheet was loaded; the final tax leaves it.
    otherUser().exec(QStringLiteral("UPDATE 工资单明细 SET 入卡金额 = ? WHERE 明细ID = ?"),
                     {QVariant::fromValue(Money::whole(4000)), a});

    const FinalTax shown = computeFinalTax(db(), s);
    ASSERT_EQ(shown.refusal, QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细 WHERE 计税日期 IS NOT NULL")),
              0); // only shown

    const FinalTax saved = saveFinalTax(db(), s, kToday);
    ASSERT_EQ(saved.refusal, QString());
    ASSERT_EQ(saved.lines.size(), 2u);
    EXPECT_EQ(saved.lines[0].tax, Money::whole(190)); // (10000 − 1000 − 5000) × 10 % − 210
    EXPECT_EQ(saved.lines[0].net, Money::whole(9310)); // 10000 − 1000 + 500 − 190; the parameter is left out
    EXPECT_EQ(saved.lines[1].tax, Money());
    EXPECT_EQ(saved.lines[1].net, Money::whole(9000));
    EXPECT_EQ(shown.lines[0].tax, saved.lines[0].tax);

    EXPECT_EQ(itemAmount(a, "TAX"), Money::whole(190));
    EXPECT_EQ(itemAmount(b, "TAX"), Money());
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 实发金额 FROM 工资单明细 WHERE 明细ID = ?"), {a}),
              Money::whole(9310));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 所得税 FROM 工资单明细 WHERE 明细ID = ?"), {a}),
              Money::whole(190));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 入卡金额 FROM 工资单明细 WHERE 明细ID = ?"), {a}),
              Money::whole(4000));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 实发金额 FROM 工资单 WHERE 工资单编号 = ?"), {s}),
              Money::whole(18310));
    EXPECT_EQ(value(QStringLiteral("SELECT 所得税计算日期 FROM 工资单 WHERE 工资单编号 = ?"), {s}).toDate(),
              kToday);
    // A's two taxable items are marked; B, who is not taxed here, keeps his income untaxed.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细 WHERE 计税日期 IS NOT NULL AND 明细ID = ?"),
              {a}),
        2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细 WHERE 计税日期 IS NOT NULL AND 明细ID = ?"),
              {b}),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")), 1);
    EXPECT_EQ(
        moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = 'A' AND 月份 = '202612'")),
        Money::whole(190));
}

TEST_F(DisburseRulesTest, FinalTaxIsRefusedOutsideDisbursementAndOnceSaved)
{
    const QString pending = paySheet("202612-00000001", "202612", 1, false);
    member(pending, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    const QString s = paySheet("202612-00000002", "202612", 2);
    member(s, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    EXPECT_EQ(saveFinalTax(db(), pending, kToday).refusal, kSheetNotInDisbursement);
    ASSERT_EQ(saveFinalTax(db(), s, kToday).refusal, QString());
    EXPECT_EQ(saveFinalTax(db(), s, kToday).refusal, kFinalTaxAlreadySaved);
    EXPECT_EQ(computeFinalTax(db(), s).refusal, kFinalTaxAlreadySaved);
    sql(QStringLiteral("UPDATE 系统设置表 SET 值 = NULL WHERE 名称 = '个调税对应工资项目编号'"));
    const QString third = paySheet("202612-00000003", "202612", 3);
    EXPECT_EQ(computeFinalTax(db(), third).refusal, kNoTaxItemForFinalTax);
}

TEST_F(DisburseRulesTest, ASheetApprovedAfterTheMonthsFirstDisbursementIsTaxedOnTheSum)
{
    const QString first = paySheet("202612-00000001", "202612", 1);
    member(first, "A", {{"BASE", "8000"}, {"TAX", "0"}});
    const QString second = paySheet("202612-00000002", "202612", 15, false);
    const qint64 late = member(second, "A", {{"BONUS", "2000"}, {"TAX", "0"}});
    ASSERT_EQ(saveFinalTax(db(), first, kToday).lines[0].tax, Money::whole(90)); // 3000 × 10 % − 210
    takeTo(second, PaySheetStage::Approved, QDateTime(QDate(2026, 12, 20), QTime(8, 0)));

    const FinalTax t = saveFinalTax(db(), second, kToday.addDays(6));
    EXPECT_EQ(t.lines[0].tax,
              Money::whole(200)); // 5000 × 10 % − 210 = 290 for the month, 90 withheld already
    EXPECT_EQ(itemAmount(late, "TAX"), Money::whole(200));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 收入合计 FROM 员工个人所得税 WHERE 员工编号 = 'A'")),
              Money::whole(10000));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = 'A'")),
              Money::whole(290));
}

// E is paid on two pay types in December: on T1 through his taxed membership (9000), on T2
// through an untaxed one (3000). The month's tax is on 12000: (12000 − 5000) × 10 % − 210 = 490,
// whatever order the two sheets are approved and taxed in ("a1": T1 approved, "f2": T2's final
// tax saved). What the sheets withhold and what is left waiting add up to it, the month's row
// records what was withheld, and tax left waiting is named to the handler.
namespace {
struct TaxOrderCase
{
    const char* name;
    const char* steps;
    bool t2HoldsTaxItem;
    int t1Tax, t2Tax, waiting;
};

class FinalTaxOrder : public DisburseRulesTest, public ::testing::WithParamInterface<TaxOrderCase>
{
};
} // namespace

TEST_P(FinalTaxOrder, TheMonthsTaxIsOnAllPayTypesWhicheverSheetComesFirst)
{
    const TaxOrderCase& c = GetParam();
    const QString t1 = paySheet("202612-00000001", "202612", 1, false, "T1");
    const QString t2 = paySheet("202612-00000002", "202612", 1, false, "T2");
    member(t1, "E", {{"BASE", "9000"}, {"TAX", "0"}}, true, "P1", "D1", "T1");
    if (c.t2HoldsTaxItem)
        member(t2, "E", {{"BASE", "3000"}, {"TAX", "0"}}, false, "P2", "D1", "T2");
    else
        member(t2, "E", {{"BASE", "3000"}}, false, "P2", "D1", "T2");
    Money withheld[2], waiting;
    QString notice;
    for (const QString& step : QString::fromLatin1(c.steps).split(' ')) {
        const int k = step.right(1).toInt() - 1;
        const QString sheet = k == 0 ? t1 : t2;
        if (step.startsWith('a')) {
            takeTo(sheet, PaySheetStage::Approved, QDateTime(QDate(2026, 12, 20), QTime(8, 0)));
            continue;
        }
        const FinalTax t = saveFinalTax(db(), sheet, kToday);
        ASSERT_EQ(t.refusal, QString());
        ASSERT_EQ(t.lines.size(), 1u);
        withheld[k] = t.lines[0].tax;
        waiting = t.lines[0].waiting;
        notice = taxWaitingNotice(t);
    }
    EXPECT_EQ(withheld[0], Money::whole(c.t1Tax));
    EXPECT_EQ(withheld[1], Money::whole(c.t2Tax));
    EXPECT_EQ(waiting, Money::whole(c.waiting));
    EXPECT_EQ(withheld[0] + withheld[1] + waiting, Money::whole(490));
    EXPECT_EQ(
        moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = 'E' AND 月份 = '202612'")),
        withheld[0] + withheld[1]);
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 收入合计 FROM 员工个人所得税 WHERE 员工编号 = 'E'")),
              Money::whole(12000));
    EXPECT_EQ(notice, c.waiting ? kTaxWaitingHeading + QStringLiteral("\r\nE 姓名E 300.00") : QString());
}

const TaxOrderCase kTaxOrders[] = {
    {"BothApprovedThenT1Taxed", "a1 a2 f1 f2", true, 490, 0, 0},
    {"T2ApprovedAfterT1sTax", "a1 f1 a2 f2", true, 190, 300, 0},
    {"T2TaxedBeforeT1Approved", "a2 f2 a1 f1", true, 490, 0, 0},
    {"BothApprovedThenT2Taxed", "a1 a2 f2 f1", true, 0, 490, 0},
    {"T2WithoutTheTaxItemLeavesItWaiting", "a1 f1 a2 f2", false, 190, 0, 300},
};
INSTANTIATE_TEST_SUITE_P(Orders, FinalTaxOrder, ::testing::ValuesIn(kTaxOrders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisburseRulesTest, AWholeNetToCardMemberHasTheNewNetOnHisCardAndNoneInCash)
{
    const QString s = paySheet("202612-00000001", "202612");
    const qint64 a = member(s, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    member(s, "B", {{"BASE", "9000"}, {"TAX", "0"}}); // his card takes the 100 he was given
    // The pay sheet stored A's whole net before the tax as what goes to his card.
    sql(QStringLiteral("UPDATE 工资单明细 SET 全部入卡 = 1, 入卡金额 = ?, 实际入卡金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(Money::whole(9000)), QVariant::fromValue(Money::whole(9000)), a});

    const FinalTax t = saveFinalTax(db(), s, kToday);
    ASSERT_EQ(t.refusal, QString());
    EXPECT_EQ(t.lines[0].card, Money::whole(8810)); // 9000 − (4000 × 10 % − 210)
    EXPECT_FALSE(t.lines[1].card.has_value());
    Query row(db(), QStringLiteral("SELECT 入卡金额, 实际入卡金额 FROM 工资单明细 ORDER BY 明细ID"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.money(0), Money::whole(8810));
    EXPECT_EQ(row.money(1), Money::whole(8810));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.money(0), Money::whole(100));

    // The disbursement shows it under 入卡金额, and finance pays it to his card.
    EXPECT_EQ(loadSheetRecords(db(), s).records[0].card, Money::whole(8810));
    const PaymentLists lists = buildPaymentLists(db(), {s});
    ASSERT_EQ(lists.cards.size(), 2u);
    EXPECT_EQ(lists.cards[0].amount, Money::whole(8810));
    ASSERT_EQ(lists.cash.size(), 1u);
    EXPECT_EQ(lists.cash[0].staffNo, QStringLiteral("B"));
}

// The final tax lowers each net of 9000 by 190; card and transfer stay within the new net: A's
// whole net to his card is the net less his transfer, B's card gives way to his transfer, and C,
// who sent all of it to an agency, sends the new net. Nothing is left to pay in cash, and nothing
// below 0.
TEST_F(DisburseRulesTest, AfterTheFinalTaxCardAndTransferStayWithinTheNewNet)
{
    const QString s = paySheet("202612-00000001", "202612");
    const auto row = [&](const QString& staffNo, bool allToCard, const char* card, const char* transfer) {
        const qint64 r = member(s, staffNo, {{"BASE", "9000"}, {"TAX", "0"}});
        sql(QStringLiteral(
                "UPDATE 工资单明细 SET 全部入卡 = ?, 入卡金额 = ?, 实际入卡金额 = ?, 划账金额 = ?, "
                "实发金额 = ?, 单位名称 = 'U', 对方账号 = '9558' WHERE 明细ID = ?"),
            {allToCard ? 1 : 0, QVariant::fromValue(money(card)), QVariant::fromValue(money(card)),
             QVariant::fromValue(money(transfer)), QVariant::fromValue(money("9000")), r});
    };
    row("A", true, "8500", "500");
    row("B", false, "8600", "400");
    row("C", false, "0", "9000");

    ASSERT_EQ(saveFinalTax(db(), s, kToday).refusal, QString());
    QStringList stored;
    for (Query q(db(),
                 QStringLiteral("SELECT 员工编号, 实发金额, 入卡金额, 实际入卡金额, 划账金额 FROM 工资单明细 "
                                "ORDER BY 明细ID"));
         q.next();)
        stored << QStringList{q.str(0), q.money(1).toString(2), q.money(2).toString(2),
                              q.money(3).toString(2), q.money(4).toString(2)}
                      .join(u' ');
    EXPECT_EQ(stored, (QStringList{"A 8810.00 8310.00 8310.00 500.00", "B 8810.00 8410.00 8410.00 400.00",
                                   "C 8810.00 0.00 0.00 8810.00"}));
    const PaymentLists lists = buildPaymentLists(db(), {s});
    EXPECT_TRUE(lists.cash.empty());
    EXPECT_EQ(lists.cardTotal() + lists.transferTotal(), money("26430"));
}

// A's row has no tax item on this pay day: nothing is withheld, the month's row counts his
// income and no tax, and the handler is told whose tax waits for a later sheet.
TEST_F(DisburseRulesTest, TaxThatASheetCannotWithholdIsNamedAndWaitsForALaterSheet)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "8000"}});
    member(s, "B", {{"BASE", "8000"}, {"TAX", "0"}});
    const FinalTax t = saveFinalTax(db(), s, kToday);
    ASSERT_EQ(t.refusal, QString());
    EXPECT_EQ(t.lines[0].tax, Money());
    EXPECT_EQ(t.lines[0].waiting, Money::whole(90));
    EXPECT_EQ(t.lines[1].tax, Money::whole(90));
    EXPECT_EQ(t.lines[1].waiting, Money());
    EXPECT_EQ(taxWaitingNotice(t), kTaxWaitingHeading + QStringLiteral("\r\nA 姓名A 90.00"));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = 'A'")), Money());
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 收入合计 FROM 员工个人所得税 WHERE 员工编号 = 'A'")),
              Money::whole(8000));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 实发金额 FROM 工资单明细 WHERE 员工编号 = 'A'")),
              Money::whole(8000));
}

// E holds two posts in one pay-sheet type: his taxed membership (P1) pays 9000 without the tax
// item, the other (P2) pays 100 and holds it. The sheet is built, saved and approved through the
// pay sheet's own rules. His month's 200 is withheld on the P2 row, but only the 100 it pays: the
// rest waits and the handler is told; what the month's row records as withheld is what the nets
// lost, and the payment lists pay the nets.
TEST_F(DisburseRulesTest, TheTaxIsWithheldOnTheRowWithTheTaxItemAndAtMostWhatThatRowPays)
{
    payPost("P1", true, {{"BASE", 9000}});
    payPost("P2", false, {{"BASE", 100}, {"TAX", 0}});
    const QString number = approvedSheet(2);
    const FinalTax t = saveFinalTax(db(), number, kToday);
    ASSERT_EQ(t.refusal, QString());
    EXPECT_EQ(taxWaitingNotice(t), kTaxAbovePayHeading + QStringLiteral("\r\nE 姓名E 100.00"));

    QStringList rows;
    for (const PayRecord& r : loadSheetRecords(db(), number).records) {
        QStringList taxItems;
        for (const PayItemLine& i : r.items)
            if (i.code == QStringLiteral("TAX"))
                taxItems << i.amount.toString(2);
        rows << QStringLiteral("%1 tax=%2 net=%3 TAX=%4")
                    .arg(r.postCode, r.tax.toString(2), r.net.toString(2), taxItems.join(u','));
    }
    EXPECT_EQ(rows, (QStringList{"P1 tax=0.00 net=9000.00 TAX=", "P2 tax=100.00 net=0.00 TAX=100.00"}));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 收入合计 FROM 员工个人所得税 WHERE 员工编号 = 'E'")),
              Money::whole(9100));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = 'E'")),
              Money::whole(100));
    const PaymentLists lists = buildPaymentLists(db(), {number});
    EXPECT_EQ(lists.cardTotal() + lists.cashTotal() + lists.transferTotal(), Money::whole(9000));
}

// E holds two posts, each membership with a standing transfer to its own agency's account. The
// sheet built from them is disbursed and paid: the transfer list pays each account its own money,
// one row per account.
TEST_F(DisburseRulesTest, TheTransferListPaysEachAccountItsOwnMoney)
{
    payPost("P1", true, {{"BASE", 3000}}, 1000, QStringLiteral("远航人力"), QStringLiteral("9558"));
    payPost("P2", false, {{"BASE", 2000}}, 500, QStringLiteral("蓝海劳务"), QStringLiteral("7001"));
    const QString number = approvedSheet(2);
    ASSERT_EQ(saveFinalTax(db(), number, kToday).refusal, QString());
    ASSERT_EQ(confirmPayment(db(), number, QDateTime(kToday, QTime(16, 0))).refusal, QString());
    const q::payroll::PaymentConfirmation paid = q::payroll::confirmPayment(db(), {number}, QStringLiteral("出纳"), kToday);
    ASSERT_EQ(paid.refusal, QString());
    QStringList transfers;
    for (const TransferRow& r : loadPaymentTable(db(), paid.number).transfers)
        transfers << QStringList{r.staffNo, r.unit, r.account, r.amount.toString(2)}.join(u' ');
    EXPECT_EQ(transfers, (QStringList{"E 远航人力 9558 1000.00", "E 蓝海劳务 7001 500.00"}));
    EXPECT_EQ(paid.lists.cashTotal(), Money::whole(3500));
}

TEST_F(DisburseRulesTest, AFailedFinalTaxSaveLeavesNothingWritten)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    paidBonus("A", "500", QDate(2026, 12, 3));
    failWritesOf(QStringLiteral("工资单"), QStringLiteral("工资单编号"), s); // the last write
    EXPECT_THROW(saveFinalTax(db(), s, kToday), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细 WHERE 计税日期 IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 奖金单详细 WHERE 计税日期 IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")), 0);
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 金额 FROM 工资单项目明细 WHERE 工资项目编号 = 'TAX'")), Money());
}

TEST_F(DisburseRulesTest, TwoClerksSavingTheMonthsTwoSheetsAtOnceTaxTheIncomeOnce)
{
    const QString first = paySheet("202612-00000001", "202612", 1);
    const qint64 a1 = member(first, "A", {{"BASE", "8000"}, {"TAX", "0"}});
    const QString second = paySheet("202612-00000002", "202612", 15);
    const qint64 a2 = member(second, "A", {{"BONUS", "2000"}, {"TAX", "0"}});
    QString mine, theirs;
    atOnce([&](Db& d) { mine = saveFinalTax(d, first, kToday).refusal; },
           [&](Db& d) { theirs = saveFinalTax(d, second, kToday).refusal; });
    EXPECT_EQ(mine, QString());
    EXPECT_EQ(theirs, QString());
    // Whichever came first taxed the month's 10000 (290); the other found nothing new.
    EXPECT_EQ(itemAmount(a1, "TAX") + itemAmount(a2, "TAX"), Money::whole(290));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")), 1);
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 金额 FROM 员工个人所得税")), Money::whole(290));
}

// The month's tax is on the rows of approved sheets: a taxed row on a sheet only saved (or still
// in approval) makes nobody taxed in another type's final tax.
TEST_F(DisburseRulesTest, ATaxedRowOnASheetNotYetApprovedTaxesNobodyInAnotherTypesFinalTax)
{
    const QString saved = paySheet("202612-00000001", "202612", 1, false, "T1");
    member(saved, "E", {{"BASE", "100"}, {"TAX", "0"}}, true, "P1", "D1", "T1");
    const QString approved = paySheet("202612-00000002", "202612", 1, true, "T2");
    member(approved, "E", {{"BASE", "9000"}, {"TAX", "0"}}, false, "P2", "D1", "T2");
    const FinalTax t = saveFinalTax(db(), approved, kToday);
    ASSERT_EQ(t.refusal, QString());
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_FALSE(t.lines[0].taxed);
    EXPECT_EQ(t.lines[0].tax, Money());
}

// December's sheet is approved with E taxed on P1; the pay detail then moves his tax to a
// membership of P2 from January, which takes it from P1's. December's final tax still withholds
// what December was approved with, and the stored sheet still shows him taxed.
TEST_F(DisburseRulesTest, MovingTheTaxFlagAfterAnApprovalLeavesTheApprovedMonthAsApproved)
{
    const qint64 p1 = payPost("P1", true, {{"BASE", 10000}, {"TAX", 0}});
    const QString december = approvedSheet(1);
    NewMemberInput in;
    in.staffNo = QStringLiteral("E");
    in.categoryName = QStringLiteral("在编");
    in.departmentCode = QStringLiteral("D1");
    in.postCode = QStringLiteral("P2");
    const PayOperator handler{QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("E"), true};
    std::vector<AddedMember> added;
    ASSERT_EQ(addNewMembers(db(), handler, QStringLiteral("T1"), {in}, QDate(2027, 1, 1), false, &added), QString());
    ASSERT_EQ(saveMembershipBank(db(), handler, seeMembership(db(), added[0].membershipId),
                                 {{}, {}, {}, {}, {}, {}, true, false}, true),
              QString());
    ASSERT_FALSE(payMembership(db(), p1)->tax); // moved
    const FinalTax t = saveFinalTax(db(), december, kToday);
    ASSERT_EQ(t.refusal, QString());
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.lines[0].taxed);
    EXPECT_EQ(t.lines[0].tax, Money::whole(290)); // (10000 − 5000) × 10 % − 210
    EXPECT_EQ(t.lines[0].net, Money::whole(9710));
    const auto stored = paysheet::readStoredPaySheet(db(), december);
    ASSERT_TRUE(stored && stored->sheet.members.size() == 1);
    EXPECT_TRUE(stored->sheet.members[0].taxed);
}

// E on P1 (taxed) and P2, both of T1; December's sheet of the 1st is saved, then the pay detail
// moves his tax to P2. A second December sheet (pay day 15) builds him taxed on P1 still, as the
// month's first sheet found him, so that December is taxed on one membership; January's sheet
// takes the flag of today; and once December's sheets are deleted, December takes it too.
TEST_F(DisburseRulesTest, ASheetBuiltAfterTheTaxFlagMovedTaxesItsMonthWhereTheFirstSheetDid)
{
    const qint64 p1 = payPost("P1", true, {{"BASE", 10000}, {"TAX", 0}});
    const qint64 p2 = payPost("P2", false, {{"BASE", 2000}, {"TAX", 0}});
    const auto saved = [&](const char* month, int payDay) {
        payroll::paysheet::PaySheet s =
            payroll::paysheet::buildPaySheet(db(), {QStringLiteral("T1"), QString::fromLatin1(month), payDay});
        payroll::paysheet::computeSheet(s);
        const auto r = payroll::paysheet::savePaySheet(db(), s, {payroll::paysheet::SaveMode::AddNew, {}, QString(), {}, {}});
        EXPECT_EQ(r.refusal, QString());
        return r.number;
    };
    // The memberships a sheet, built today, taxes.
    const auto taxedOn = [&](const char* month, int payDay) {
        std::vector<qint64> out;
        for (const payroll::paysheet::Member& m :
             payroll::paysheet::buildPaySheet(db(), {QStringLiteral("T1"), QString::fromLatin1(month), payDay}).members)
            if (m.taxed)
                out.push_back(m.membershipId);
        return out;
    };
    const QString first = saved("202612", 1);
    const PayOperator handler{QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("E"), true};
    ASSERT_EQ(saveMembershipBank(db(), handler, seeMembership(db(), p2), {{}, {}, {}, {}, {}, {}, true, false}, true),
              QString());
    EXPECT_EQ(taxedOn("202612", 15), std::vector<qint64>{p1});
    EXPECT_EQ(taxedOn("202701", 1), std::vector<qint64>{p2});
    ASSERT_EQ(payroll::paysheet::deletePaySheet(db(), first), QString());
    EXPECT_EQ(taxedOn("202612", 15), std::vector<qint64>{p2});
}

TEST(DisburseCardChecks, LimitTheCardToTheNetLessTheTransfer)
{
    const auto m = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
    EXPECT_EQ(cardAmountRefusal(m("3000"), m("2600"), m("500")),
              kCardAboveNetLessTransfer + QStringLiteral("2500.00"));
    EXPECT_EQ(cardAmountRefusal(m("3000"), m("2500"), m("500")), QString());
    struct Case
    {
        const char *net, *card, *transfer, *expected;
    } cases[] = {
        {"3000", "2800", "500", "2500"}, // together above the net: lowered
        {"3000", "1000", "3500", "0"},   // the transfer alone exceeds the net
        {"3000", "1000", "500", "1000"}, // within the net: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardAfterTransfer(m(c.net), m(c.card), m(c.transfer)), m(c.expected))
            << c.card << " " << c.transfer;
}

TEST(DisburseCardChecks, ATypedValueEntersItsCellOrIsRefused)
{
    using payroll::paysheet::CardField;
    const auto m = [](const char* t) { return std::optional<Money>(*Money::parse(QString::fromLatin1(t))); };
    const std::optional<Money> no;
    const CardField card = CardField::CardAmount, transfer = CardField::TransferAmount;
    const QString above = kCardAboveNetLessTransfer + QStringLiteral("2500.00");
    struct Case
    {
        std::optional<Money> card, transfer; // before
        CardField field;
        const char* typed;
        QString refusal;
        std::optional<Money> cardAfter, transferAfter;
    };
    // The row's net is 3000 throughout.
    const Case cases[] = {
        {no, no, card, "1-2", kEnterANumber, no, no},                        // no number
        {no, no, transfer, "500", {}, no, m("500")},                         // within the net
        {no, m("500"), card, "2600", above, no, m("500")},                   // above net − transfer
        {no, m("500"), card, "1000.005", {}, m("1000.01"), m("500")},        // kept to 分
        {m("10"), no, card, "", {}, m("0"), no},                             // empty is 0
        {m("1000"), no, transfer, "3500", kTransferAboveNet, m("1000"), no}, // more than the row pays
        {m("1000"), no, transfer, "3000", {}, m("0"), m("3000")},            // all of it: no card left
        {m("1000"), no, transfer, "2800", {}, m("200"), m("2800")},          // the card made to fit
    };
    for (const Case& c : cases) {
        CardEntry e{.card = c.card, .transfer = c.transfer};
        const CardValueEntry r = enterCardValue(e, *m("3000"), c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(r.refusal, c.refusal) << c.typed;
        EXPECT_EQ(e.card, c.cardAfter) << c.typed;
        EXPECT_EQ(e.transfer, c.transferAfter) << c.typed;
    }
    CardEntry e;
    for (const CardField f : {CardField::CardNo, CardField::Payee, CardField::Account})
        EXPECT_EQ(enterCardValue(e, *m("3000"), f, payroll::paysheet::cardFieldColumn(f)).refusal, QString());
    EXPECT_EQ(QStringList({e.cardNo, e.payee, e.account}), QStringList({"卡号", "单位名称", "对方账号"}));
}

TEST_F(DisburseRulesTest, CardEntriesAreCheckedThenSavedIntoTheRowsAndOnRequestTheMemberships)
{
    const QString s = paySheet("202612-00000001", "202612");
    const qint64 a = member(s, "A", {{"BASE", "9000"}});
    const qint64 ma = membership("T1", "A", true);
    sql(QStringLiteral("UPDATE 工资单明细 SET 实发金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(money("9000")), a});
    const auto m = [](const char* t) { return std::optional<Money>(*Money::parse(QString::fromLatin1(t))); };
    struct Refused
    {
        CardEntry entry;
        QString refusal;
    } refused[] = {
        {{a, ma, m("100"), {}, "", "", ""}, kCardNumberMissing},
        {{a, ma, {}, m("-5"), "6222", "代理", ""}, kTransferPayeeMissing},
        {{a, ma, {}, m("5"), "6222", "", "622"}, kTransferPayeeMissing},
        // Within the net of 9000, however the entry was made.
        {{a, ma, {}, m("9000.01"), "6222", "代理", "622"}, kTransferAboveNet},
        {{a, ma, m("8800"), m("300"), "6222", "代理", "622"}, kCardAboveNetLessTransfer + "8700.00"},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(saveCardEntries(db(), s, {r.entry}, true), r.refusal);

    // No card amount needs no card number; texts go in as typed, apostrophes included.
    ASSERT_EQ(saveCardEntries(db(), s, {{a, ma, {}, m("300"), "", "O'Hara 劳务", "6228'01"}}, false),
              QString());
    Query row(db(),
              QStringLiteral(
                  "SELECT 入卡金额, 卡号, 单位名称, 对方账号, 划账金额 FROM 工资单明细 WHERE 明细ID = ?"),
              {a});
    ASSERT_TRUE(row.next());
    EXPECT_TRUE(row.isNull(0));
    EXPECT_TRUE(row.isNull(1));
    EXPECT_EQ(row.str(2), QStringLiteral("O'Hara 劳务"));
    EXPECT_EQ(row.str(3), QStringLiteral("6228'01"));
    EXPECT_EQ(row.money(4), Money::whole(300));
    EXPECT_TRUE(value(QStringLiteral("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?"), {ma}).isNull());

    ASSERT_EQ(saveCardEntries(db(), s, {{a, ma, m("8000"), {}, "6222A", "", ""}}, true), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?"), {ma}).toString(),
              QStringLiteral("6222A"));
    takeTo(s, PaySheetStage::Paid, QDateTime(kToday, QTime(10, 0)));
    EXPECT_EQ(saveCardEntries(db(), s, {{a, ma, m("1"), {}, "X", "", ""}}, false), kSheetNotInDisbursement);
}

TEST_F(DisburseRulesTest, ConfirmationPostsTheCostWholeOrSplitAndHandsTheSheetOver)
{
    mapping();
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "10000"}, {"BONUS", "0"}, {"TAX", "100"}});
    member(s, "B", {{"BASE", "1000"}});
    member(s, "C", {{"BASE", "500"}}, true, "P9"); // a post of no category
    member(s, "D", {{"BASE", "100.01"}});
    // B's share on P9, a post of no category, is posted there like any other.
    ASSERT_EQ(split("B", {{"D2", "P2", "60"}, {"D1", "P9", "30"}, {"D1", "P1", "10"}}), QString());
    ASSERT_EQ(split("D", {{"D1", "P1", "33.3"}, {"D2", "P2", "33.3"}, {"D1", "P9", "33.4"}}), QString());

    const payroll::disbursement::PaymentConfirmation c = confirmPayment(db(), s, QDateTime(kToday, QTime(10, 0)));
    ASSERT_EQ(c.refusal, QString());
    const QString tail = QStringLiteral("|1|%1|%2|202612|202612-00000001");
    EXPECT_EQ(ledger(),
              (QStringList{
                  QStringLiteral("D1|P1|A|BASE|10000.00") + tail.arg("D1", "6601"),
                  QStringLiteral("D1|P1|A|BONUS|0.00") + tail.arg("D1", "6601"), // a 0 is posted too
                  QStringLiteral("D2|P2|B|BASE|600.00") + tail.arg("D2", "6601"),
                  QStringLiteral("D1|P9|B|BASE|300.00") + tail.arg("D1", "0"), // no mapping applies
                  QStringLiteral("D1|P1|B|BASE|100.00") + tail.arg("D1", "6601"),
                  QStringLiteral("D1|P9|C|BASE|500.00") + tail.arg("D1", "0"),
                  QStringLiteral("D1|P1|D|BASE|33.30") + tail.arg("D1", "6601"),
                  QStringLiteral("D2|P2|D|BASE|33.30") + tail.arg("D2", "6601"),
                  QStringLiteral("D1|P9|D|BASE|33.40") + tail.arg("D1", "0"),
              }));
    EXPECT_EQ(c.posted, 9);
    // The lines of a split add up to the amount to the last unit.
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT SUM(金额) FROM 人事费用 WHERE 员工编号 = 'D'")),
              money("100.01"));
    EXPECT_EQ(value(QStringLiteral("SELECT 提交财务日期 FROM 工资单")).toDate(), kToday);
    EXPECT_TRUE(disbursableSheets(db(), "T1").empty());
    EXPECT_EQ(confirmPayment(db(), s, QDateTime(kToday, QTime(11, 0))).refusal, kSheetNotInDisbursement);
    EXPECT_EQ(ledger().size(), 9);
}

// A split whose shares do not add up to 100 would post more or less than the cost: the
// confirmation names its employee, posts nothing and leaves the sheet in disbursement. The split
// saved anew lets it through.
TEST_F(DisburseRulesTest, ASplitThatWouldNotPostTheWholeCostStopsTheConfirmation)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "1000"}});
    member(s, "B", {{"BASE", "2000"}});
    splitKeptFromBefore("B", "0");
    EXPECT_EQ(confirmPayment(db(), s, QDateTime(kToday, QTime(10, 0))).refusal,
              kCostSplitNot100 + QStringLiteral("\r\nB 姓名B"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 人事费用")), 0);
    EXPECT_EQ(disbursableSheets(db(), "T1").size(), 1u);

    ASSERT_EQ(split("B", {{"D1", "P1", "100"}}), QString());
    ASSERT_EQ(confirmPayment(db(), s, QDateTime(kToday, QTime(11, 0))).refusal, QString());
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT SUM(金额) FROM 人事费用")), Money::whole(3000));
}

TEST_F(DisburseRulesTest, AFailedConfirmationPostsNothing)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "10000"}});
    failWritesOf(QStringLiteral("工资单"), QStringLiteral("工资单编号"), s);
    EXPECT_THROW(confirmPayment(db(), s, QDateTime(kToday, QTime(10, 0))), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 人事费用")), 0);
}

TEST_F(DisburseRulesTest, TwoClerksConfirmingAtOncePostTheCostOnce)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "10000"}, {"BONUS", "300"}});
    QString mine, theirs;
    atOnce([&](Db& d) { mine = confirmPayment(d, s, QDateTime(kToday, QTime(10, 0))).refusal; },
           [&](Db& d) { theirs = confirmPayment(d, s, QDateTime(kToday, QTime(10, 0))).refusal; });
    EXPECT_EQ(QStringList({mine, theirs}).filter(kSheetNotInDisbursement).size(), 1)
        << mine.toStdString() << theirs.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 人事费用")), 2);
}

TEST_F(DisburseRulesTest, TheWindowListsAndLoadsTheHandlersApprovedSheets)
{
    payType(db(), QStringLiteral("T1"), QStringLiteral("月薪"));
    // Rows kept without a start, as an older program left them: in force from always.
    sql(QStringLiteral("INSERT INTO 工资事务处理人设置 (工资单类型编号, 部门编号, 岗位编号, 员工编号) VALUES "
                       "('T1', 'D1', 'P1', 'H')"));
    sql(QStringLiteral(
            "INSERT INTO 工资事务处理人设置 (工资单类型编号, 部门编号, 岗位编号, 员工编号, 终止日期) "
            "VALUES ('T1', 'D1', 'P1', 'H2', ?)"),
        {QDate::currentDate()}); // ended today: no longer in force
    EXPECT_EQ(disbursementTypes(db(), "D1", "P1", "H"), (std::vector<CodeName>{{"T1", "月薪"}}));
    EXPECT_TRUE(disbursementTypes(db(), "D1", "P1", "H2").empty()); // his authority ended
    EXPECT_TRUE(disbursementTypes(db(), "D1", "P2", "H").empty());  // another post

    const QString s = paySheet("202612-00000002", "202612", 5);
    paySheet("202612-00000001", "202612", 1, false);
    member(s, "A", {{"BASE", "10000"}, {"TAX", "12.5"}});
    member(s, "B", {{"BASE", "100"}}, true, "P1", "D9"); // a department that is gone
    const std::vector<SheetNode> nodes = disbursableSheets(db(), "T1");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].text(), QStringLiteral("202612-00000002 2026年12月 (发放日期：5日)"));
    const SheetRecords r = loadSheetRecords(db(), s);
    EXPECT_EQ(r.remark, QStringLiteral("说明202612-00000002"));
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].deptName, QStringLiteral("部门D1"));
    EXPECT_EQ(r.records[0].items.size(), 2u);
    EXPECT_EQ(r.records[0].items[1].amount, *Money::parse(QStringLiteral("12.5")));
    EXPECT_TRUE(r.records[0].taxed);
}

TEST(DisburseStatements, PagesNeverStartEmptyAndTallStatementsStandAlone)
{
    struct Case
    {
        std::vector<int> rows;
        double page;
        std::vector<std::pair<int, int>> pages;
    } cases[] = {
        {{1, 1, 1}, 25, {{0, 1}, {2, 2}}},
        {{5, 1}, 30, {{0, 0}, {1, 1}}},            // the first statement is taller than the page
        {{1, 5, 1}, 30, {{0, 0}, {1, 1}, {2, 2}}}, // a tall one in the middle
        {{1, 1}, 20, {{0, 1}}},                    // exactly full
        {{}, 20, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statementPages(c.rows, 10, c.page), c.pages) << c.rows.size() << " " << c.page;
}

TEST(DisburseStatements, AmountsPrintInTheGeneralNumberForm)
{
    const std::pair<const char*, const char*> cases[] = {{"0.5", " .5 "}, {"1200", " 1200 "},
                                                         {"-3", "-3 "},   {"-0.25", "-.25 "},
                                                         {"0", " 0 "},    {"12.46", " 12.46 "}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(statementAmountText(*Money::parse(QString::fromLatin1(amount))), QString::fromLatin1(text));
}
