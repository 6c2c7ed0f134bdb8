// A member's pay detail: bank and tax settings, the item editor's checks and its writes with
// history, in place and with the related items.

#include "PaySettingsFixture.h"

#include "core/RowCheck.h"
#include "payroll/paysettings/PayDetailRules.h"

using namespace qt_test;

namespace {

// Runs the pay detail's rules against a test database: the checks of typed input, the saving of
// one standard with its carry into related items, the bank and tax settings, and the item history.
// Set-up gives every test one person with one membership in T1; a test adds the standards or
// further memberships it needs, saves through the rules and mostly reads the tables back. A save
// returns an empty text on success and otherwise the message for the operator, so a refusal is
// checked by its text and by the rows left unchanged.
class PaySettingsDetailTest : public PaySettingsTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates the post P11 and the type T1 that the holding and the
        // membership below refer to.
        PaySettingsTest::SetUp();
        person("A", "张三");
        mem = member(hold("P11", "A", true, m(-6)), m(-6));
    }
    // The membership's standards for the related rule; the names not given are left out.
    void related(const std::vector<std::pair<const char*, const char*>>& items)
    {
        int order = 0;
        for (const auto& [name, amount] : items) {
            ++order;
            // The position in the list gives both the item code (I1, I2 and so on) and the order.
            // A name given twice therefore makes two separate items, and the map keeps the ID of
            // the later one.
            ids[QString::fromUtf8(name)] = standard(mem, QStringLiteral("I%1").arg(order),
                                                    QString::fromUtf8(name), amount, "202001", order);
        }
    }
    QString save(qint64 id, const char* amount, const QString& month, bool inPlace, bool relatedToo,
                 const char* remark = "", const char* payDay = "10")
    {
        // The change's fields for an earlier read of the row and its membership are left at their
        // defaults here; only the ID says which standard is meant.
        return q::payroll::savePayStandard(
            db(), handler(), {id, {amount, month, payDay, QString::fromUtf8(remark)}, inPlace, relatedToo},
            &written);
    }
    qint64 mem = 0;
    std::map<QString, qint64> ids;
    std::vector<q::payroll::WrittenStandard> written;
};

TEST_F(PaySettingsDetailTest, EditorChecksComeInOrder)
{
    struct Case
    {
        const char *amount, *month, *payDay, *current, *message;
        q::payroll::EntryBox box;
    };
    using B = q::payroll::EntryBox;
    // The order is: pay day blank, amount, month, pay day's range. A row with two wrong entries
    // shows which check wins: "-50" with 201813 gets the month's message, so a negative amount
    // passes the amount check. Against a current month of 201807, 201806 is refused and 201807
    // accepted; an empty current month sets no lower bound, so 201801 passes. Pay days 1 and 28
    // are accepted, 0 and 29 refused.
    const Case cases[] = {
        {"100", "201807", " ", "201807", "发放日期不能为空，请填写！", B::PayDay},
        {"", "201807", "10", "201807", "非法金额", B::Amount},
        {"12a", "201807", "10", "201807", "非法金额", B::Amount},
        {"-50", "201813", "10", "201807", "执行年月非法", B::Month},
        {"-50", "2018071", "10", "", "执行年月非法", B::Month},
        {"-50", "201806", "10", "201807", "执行年月应该大于201807", B::Month},
        {"1500", "201807", "0", "201807", "非法发放日\r\n\r\n发放日不能大于28日或者为0", B::PayDay},
        {"1500", "201807", "29", "201807", "非法发放日\r\n\r\n发放日不能大于28日或者为0", B::PayDay},
        {"1500", "201807", "12abc", "201807", "非法发放日\r\n\r\n发放日不能大于28日或者为0", B::PayDay},
        {"1500", "201807", "28", "201807", "", B::None},
        {"1500", "201801", "1", "", "", B::None},
    };
    for (const Case& c : cases) {
        q::payroll::EntryBox box = B::None;
        EXPECT_EQ(q::payroll::checkPayStandardEntry({c.amount, c.month, c.payDay, ""}, c.current, &box),
                  QString::fromUtf8(c.message))
            << c.amount << " " << c.month << " " << c.payDay;
        // The box names the entry at fault and must stay None when the input passes.
        EXPECT_EQ(box, c.box) << c.amount << " " << c.month << " " << c.payDay;
    }
}

TEST_F(PaySettingsDetailTest, AReplacedStandardIsClosedOnTheFirstOfTheNewMonthAndCopied)
{
    const qint64 id = standard(mem, "X1", "基本工资", "3000", "201805", 1, {}, "旧");
    ASSERT_EQ(save(id, "3200", "201807", false, true), QString());
    ASSERT_EQ(written.size(), 1u); // another item than 小计工资: no related item
    const qint64 next = written[0].row.id;
    EXPECT_EQ(written[0].replacedId, id);
    // The end lies in the first month no longer paid: a standard from 201805 ended on 2018-07-01
    // counts for May and June, and its successor starts in 201807 without gap or overlap.
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资福利待遇 WHERE ID = ?", {id}).toDate(), QDate(2018, 7, 1));
    Query r(db(),
            "SELECT 金额, 执行年月, 设置日期, 发放日期, 备注, 说明, 打印, 显示项, 顺序, 精度, 终止日期 FROM "
            "工资福利待遇 "
            "WHERE ID = ?",
            {next});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.money(0).toString(2), "3200.00");
    EXPECT_EQ(r.str(1), "201807");
    EXPECT_EQ(r.date(2), QDate::currentDate());
    // The pay day comes from the input (10), not from the replaced row, which the fixture wrote
    // with 15.
    EXPECT_EQ(r.integer(3), 10);
    EXPECT_TRUE(r.isNull(4)); // the emptied remark is not carried over
    // Copied from the old row: description 说明, then print, shown and order, each 1, then precision
    // 分.
    EXPECT_EQ(r.str(5) + r.str(6) + r.str(7) + r.str(8) + r.str(9), "说明111分");
    EXPECT_TRUE(r.isNull(10));

    // The same month again: the row closed is in force in no month.
    ASSERT_EQ(save(next, "3300", "201807", false, false), QString());
    // The row closed here both begins and ends in July 2018. The list of written rows must start
    // afresh with each save, since its first entry is now read as the newest standard.
    EXPECT_TRUE(q::payroll::standardsInForce(db(), mem, "201807") == std::vector<qint64>{written[0].row.id});
}

TEST_F(PaySettingsDetailTest, AChangeInPlaceKeepsTheRowAndTrimsTheRemark)
{
    const qint64 id = standard(mem, "X1", "基本工资", "3000", "201805", 1);
    ASSERT_EQ(save(id, "3100", "201805", true, false, "   ", "12"), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 1);
    // The text is amount, remark and month. The middle part is empty because a remark of three
    // blanks is trimmed to nothing.
    EXPECT_EQ(openStandard(mem, "基本工资"), "3100.00||201805");
    EXPECT_EQ(written[0].row.id, id);
    EXPECT_EQ(written[0].row.payDay, 12);
}

TEST_F(PaySettingsDetailTest, TheSubtotalCarriesIntoTheRelatedItems)
{
    struct Case
    {
        const char* why;
        std::vector<std::pair<const char*, const char*>> items;
        const char* subtotal;
        bool inPlace;
        const char *post, *bonus, *total;
    };
    // The subtotal less the base pay is shared 70% to 岗位（职务）工资 and 30% to 奖金; 合计工资 is the subtotal
    // plus 附加工资 and 工龄工资. First case: 8000 - 3000 = 5000 gives 3500 and 1500, and 8000 + 200 + 150
    // = 8350. A missing base counts as 0, and a subtotal under the base gives negative shares:
    // 2000 - 3000 = -1000 gives -700 and -300. With two base pays the later counts: 3000 - 2000 =
    // 1000 gives a bonus of 300, where the first would give 600. An empty expectation means the
    // item is not among the membership's standards.
    const Case cases[] = {
        {"with history",
         {{"基本工资", "3000"},
          {"小计工资", "1"},
          {"岗位（职务）工资", "9"},
          {"奖金", "9"},
          {"附加工资", "200"},
          {"工龄工资", "150"},
          {"合计工资", "9"}},
         "8000",
         false,
         "3500.00",
         "1500.00",
         "8350.00"},
        {"in place, from the amount as shown",
         {{"基本工资", "2000"},
          {"小计工资", "1"},
          {"岗位（职务）工资", "9"},
          {"奖金", "9"},
          {"附加工资", "300"},
          {"工龄工资", "100"},
          {"合计工资", "9"}},
         "5000.456",
         true,
         "2100.32",
         "900.14",
         "5400.46"},
        {"no base pay",
         {{"小计工资", "1"}, {"岗位（职务）工资", "9"}, {"奖金", "9"}},
         "1000",
         false,
         "700.00",
         "300.00",
         ""},
        {"a subtotal under the base",
         {{"基本工资", "3000"}, {"小计工资", "1"}, {"岗位（职务）工资", "9"}, {"奖金", "9"}},
         "2000",
         false,
         "-700.00",
         "-300.00",
         ""},
        {"the last base pay counts",
         {{"基本工资", "1000"}, {"小计工资", "1"}, {"奖金", "9"}, {"基本工资", "2000"}},
         "3000",
         false,
         "",
         "300.00",
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case on a membership of its own, so that no standard of the last one is read.
        const QString no = QStringLiteral("C%1").arg(++n);
        postIn(no, QStringLiteral("D1"), QStringLiteral("PC1"));
        person(no, QStringLiteral("张三"));
        mem = member(hold(no, no, true, m(-6)), m(-6));
        // Without this a name missing from the present case would still find the ID of an earlier
        // case's standard.
        ids.clear();
        related(c.items);
        ASSERT_EQ(save(ids["小计工资"], c.subtotal, "202608", c.inPlace, true, "调薪"), QString()) << c.why;
        const QString note = QStringLiteral("调薪");
        const auto expect = [&](const char* item, const char* amount, const QString& fixedRemark) {
            const QString got = openStandard(mem, QString::fromUtf8(item));
            // A related item the membership lacks must not be created by the carry.
            if (!*amount) {
                EXPECT_TRUE(got.isEmpty()) << c.why << item;
                return;
            }
            // Saved in place, the related rows take the operator's own remark; saved with history,
            // each takes the fixed remark of its item. Either way they move from 202001 to the
            // saved month 202608.
            EXPECT_EQ(got, QString::fromUtf8(amount) + "|" + (c.inPlace ? note : fixedRemark) + "|202608")
                << c.why << " " << item;
        };
        expect("岗位（职务）工资", c.post, q::payroll::kRelatedRemarkPost);
        expect("奖金", c.bonus, q::payroll::kRelatedRemarkBonus);
        expect("合计工资", c.total, q::payroll::kRelatedRemarkTotal);
    }
}

// 奖金 raised with history from March after the subtotal's row began in January; the subtotal
// corrected in place: the open 奖金 row takes the share and keeps its month (the closed row runs
// until then), the closed one stays as it was paid.
TEST_F(PaySettingsDetailTest, ASubtotalCorrectedInPlaceCarriesIntoTheOpenRelatedRowsOnly)
{
    standard(mem, "B1", "基本工资", "3000", "202601", 1);
    const qint64 subtotal = standard(mem, "S1", "小计工资", "5000", "202601", 2);
    const qint64 bonus = standard(mem, "J1", "奖金", "1000", "202601", 3);
    // Leaves two 奖金 rows: 1000 from January, closed in March, and 1200 open from March.
    ASSERT_EQ(save(bonus, "1200", "202603", false, false), QString());
    ASSERT_EQ(save(subtotal, "8000", "202601", true, true), QString());
    // (8000 - 3000) × 30% = 1500. Taking the subtotal's month 202601 instead would make this row
    // overlap the closed one in January and February.
    EXPECT_EQ(openStandard(mem, "奖金"), "1500.00||202603");
    EXPECT_EQ(amountOf(bonus).toString(2), "1000.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 项目名称 = '奖金'"), 2);
}

TEST_F(PaySettingsDetailTest, AStandardReplacedByAnotherUserMeanwhileIsNotWrittenAgain)
{
    related({{"小计工资", "5000"}, {"奖金", "100"}});
    const qint64 id = ids["小计工资"];
    // Saved over a second connection, this closes the row the ID names and opens a new one. The
    // list of written rows may be null when the caller doesn't need it.
    ASSERT_EQ(
        q::payroll::savePayStandard(otherUser(), handler(), {id, {"6000", "202608", "10", ""}, false, true}, nullptr),
        QString());
    const int rows = count("SELECT COUNT(*) FROM 工资福利待遇");
    EXPECT_EQ(save(id, "7000", "202608", false, true), q::kRowChangedByOtherUser);
    // A change in place is refused as well: it would alter a standard that has already been
    // replaced.
    EXPECT_EQ(save(id, "7000", "202608", true, true), q::kRowChangedByOtherUser);
    // The count also covers 奖金, so a refused save has added no related row either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), rows);
    EXPECT_EQ(openStandard(mem, "小计工资"), "6000.00||202608");
    sql("DELETE FROM 工资福利待遇 WHERE ID = ?", {id});
    EXPECT_EQ(save(id, "7000", "202608", false, true), q::kRowDeletedByOtherUser);
}

TEST_F(PaySettingsDetailTest, AnEditOfAnotherOperatorsTypeIsRefused)
{
    person("B", "李四");
    // The fixture may add a member to T2 because it acts as an operator allowed every type; the
    // handler used for the saves is assigned to T1 alone.
    const qint64 other = member(hold("P91", "B", true, m(-1)), m(-1), {}, "T2");
    const qint64 id = standard(other, "X1", "基本工资", "3000", "201805", 1);
    EXPECT_EQ(save(id, "1", "201805", false, false), q::payroll::kNotYourType);
    EXPECT_EQ(q::payroll::saveMembershipBank(db(), handler(), q::payroll::seeMembership(db(), other), {}, false), q::payroll::kNotYourType);
    EXPECT_EQ(amountOf(id).toString(2), "3000.00");
}

TEST_F(PaySettingsDetailTest, BankChecksComeInOrder)
{
    struct Case
    {
        q::payroll::BankInput in;
        const char* message;
    };
    // The entries are card, amount to card, last year's average, transfer, account, unit, tax, all
    // to card. A card is required when everything or a nonzero amount goes to it, and a nonzero
    // transfer needs first an account, then a unit name. Zero or empty amounts require nothing,
    // blanks count as empty, and "1,000" is refused for its separator.
    const Case cases[] = {
        {{"", "", "", "", "", "", false, true}, "请输入银行卡号"},
        {{"", "10", "", "", "", "", false, false}, "请输入银行卡号"},
        {{"", "0", "", "5", "  ", "单位", false, false}, "请输入对方单位银行账号"},
        {{"", "", "", "5", "123", "", false, false}, "请输入对方单位名称"},
        {{"6222", "1,000", "", "", "", "", false, false}, "金额输入格式不正确，请输入正确的金额！"},
        {{"", "", "", "0", " ", "", false, false}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q::payroll::checkBankInput(c.in), QString::fromUtf8(c.message)) << c.message;
}

TEST_F(PaySettingsDetailTest, TaxMovesToThisMembershipFromAllOthersAtOnce)
{
    // The first computed the tax until it ended; the second has computed it since.
    member(hold("P91", "A", false, m(-1)), m(-1), m(-1, 20), "T2", {}, true);
    member(hold("P13", "A", false, m(-1)), m(-1), {}, "T2", {}, true);
    const q::payroll::BankInput in{"6222 01", "100.5", "4000", "", "", "", true, false};
    // The last argument is the operator's consent to take the tax over from the other memberships;
    // without it the save stops at the question.
    EXPECT_EQ(q::payroll::saveMembershipBank(db(), handler(), q::payroll::seeMembership(db(), mem), in, false), q::payroll::kTaxElsewhereQuestion);
    EXPECT_TRUE(
        value("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {mem}).isNull()); // nothing saved

    failWritesOf("工资单类型对应员工", "卡号", "6222 01");
    // With consent given, the write of this membership's card is made to fail. Clearing the others
    // and setting this one must stand or fall together, or nobody's membership would compute the
    // tax.
    EXPECT_THROW(q::payroll::saveMembershipBank(db(), handler(), q::payroll::seeMembership(db(), mem), in, true), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 计税 = 1"), 2); // still the others'
}

TEST_F(PaySettingsDetailTest, TheSavedSettingsReadBack)
{
    member(hold("P91", "A", false, m(-1)), m(-1), m(-1, 20), "T2", {}, true);
    member(hold("P13", "A", false, m(-1)), m(-1), {}, "T2", {}, true);
    ASSERT_EQ(q::payroll::saveMembershipBank(db(), handler(), q::payroll::seeMembership(db(), mem),
                                    {"6222", "100.5", "4000", "20", "99", "远航", true, true}, true),
              QString());
    // Both other memberships lose the mark, the ended one included, leaving this one alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 计税 = 1"), 1);
    const auto b = q::payroll::readMembershipBank(db(), mem);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->card + b->account + b->unit, "622299远航");
    EXPECT_EQ(b->toCard.toString(2) + " " + b->lastYearAverage.toString(2) + " " + b->transfer.toString(2),
              "100.50 4000.00 20.00");
    EXPECT_TRUE(b->tax && b->allToCard);

    // Without tax asked for, nothing is asked and 计税 is cleared here only.
    ASSERT_EQ(q::payroll::saveMembershipBank(db(), handler(), q::payroll::seeMembership(db(), mem), {}, false), QString());
    // Dropping the tax here doesn't hand it back to the memberships it was taken from.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 计税 = 1"), 0);
    EXPECT_TRUE(value("SELECT 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {mem}).isNull());
}

TEST_F(PaySettingsDetailTest, HistoryListsEveryRowOfTheItemBySettingDate)
{
    standard(mem, "X1", "基本工资", "12345678.5", "201801", 1, QDate(2018, 7, 1), "调整", QDate(2018, 1, 3));
    standard(mem, "X1", "基本工资", "3000", "201807", 1, {}, {}, QDate(2018, 6, 30));
    QStringList lines;
    for (const auto& l : q::payroll::itemHistory(db(), mem, "X1"))
        lines << l.text();
    // Rows come by setting date, closed ones included. The amount follows the date directly,
    // right-aligned in ten characters, so 3000.00 gets three leading blanks; the remark part is
    // left out when there is no remark.
    EXPECT_EQ(lines, (QStringList{"2018-01-032345678.50 备注:调整", "2018-06-30   3000.00"}));
}

} // namespace
