// The rules of the bonus sheets: states, numbering, the amount check, the pro-rata split, the
// list's save, deletion, the payment with its cost postings, and two users at once.

#include "BonusFixture.h"
#include "OwnedRows.h"

#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "payroll/bonus/BonusApproval.h"
#include "payroll/bonus/BonusListRules.h"
#include "payroll/bonus/BonusPayment.h"
#include "payroll/bonus/BudgetAccounts.h"
#include "reports/statistics/CostRules.h"

#include <QSet>
#include <functional>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Adds to the seeded organisation what the rule tests share: lists built without the database, and
// a way to run two connections against each other. Tests of pure functions below use plain TEST
// and need no database; whatever calls db(), line() or money() stands on this fixture.
class BonusRulesTest : public BonusSeeds<PayrollTest>
{
protected:
    // The sheet must exist: idOf() turns an unknown number into 0, and the optional header is
    // dereferenced unchecked. The status is derived on each read, so calling this after a step
    // shows what that step wrote.
    QString status(const QString& number) { return readBonusHeader(db(), idOf(number), "D1")->status; }
    // Builds unsaved lines from pairs of base and amount. An empty string leaves the optional
    // unset, which the rules treat differently from "0": a line without a base is left out of the
    // split, while a base of 0 is a value.
    std::vector<BonusLine> lines(std::initializer_list<std::pair<const char*, const char*>> baseAndAmount)
    {
        std::vector<BonusLine> out;
        int n = 0;
        for (const auto& [base, amount] : baseAndAmount) {
            // Staff numbers run N1, N2 and so on by position, so a refusal that names a person can
            // be predicted: the second pair is "第2行 N2". Department, post and category are alike
            // on each line, as the rules tried with these lists look at bases and amounts.
            BonusLine l = bonusLineFromPick(pickRowText("D1 人事部", "P1", "岗位一", "K1", "管理岗", "在编",
                                                        QString("N%1").arg(++n), "某人"));
            if (*base)
                l.base = money(base);
            if (*amount)
                l.amount = money(amount);
            out.push_back(l);
        }
        return out;
    }
    // Runs mine on the test's connection and theirs on a second user's at the same time; the
    // description of a database failure of either, or empty.
    QString atOnce(const std::function<void(Db&)>& mine, const std::function<void(Db&)>& theirs)
    {
        // Participant 0 runs on the test's own connection and the other one on the second user's,
        // so the two callbacks must not share a result variable.
        return DbTest::atOnce([&](int who, Db& on) { who == 0 ? mine(on) : theirs(on); });
    }
    // Prints each amount with the number of places the split stored on the line, so "100.00" and
    // "3333" check the precision as well as the value. A missing amount gives an empty entry and
    // keeps the positions in step.
    QStringList amounts(const std::vector<BonusLine>& ls)
    {
        QStringList out;
        for (const BonusLine& l : ls)
            out << (l.amount ? l.amount->toString(l.amountPlaces) : QString());
        return out;
    }
};

} // namespace

TEST(BonusStatus, IsDerivedFromTheColumnsInOrder)
{
    // The flags stand, in order, for submitted, decided, agreed, returned and paid, as the
    // expected states show. The order of the tests matters where several are set: a sheet decided
    // without agreement is rejected even while its returned flag is set, whereas the same flag on
    // an undecided sheet means returned.
    struct Case
    {
        BonusStateColumns c;
        QString status;
    } cases[] = {
        {{false, false, false, false, false}, kBonusUnsubmitted},
        {{false, true, true, false, true}, kBonusUnsubmitted}, // never submitted wins
        {{true, false, false, false, false}, kBonusInApproval},
        {{true, false, false, true, false}, kBonusReturned},
        {{true, true, false, false, false}, kBonusRejected},
        {{true, true, false, true, false}, kBonusRejected},
        {{true, true, true, false, false}, kBonusUnpaid},
        {{true, true, true, false, true}, kBonusPaid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bonusSheetStatus(c.c), c.status) << c.status.toStdString();
}

TEST(BonusCostSource, IsReadBackFromTheFlagsAndTheComparedDepartment)
{
    // The first flag decides before the others: when it is false the source is NonBudget, though
    // the second flag is true and a department is given. The second flag then outranks the
    // department, and the department counts last, where an empty one means the same as the sheet's
    // own.
    EXPECT_EQ(bonusCostSource(false, true, "D2", "D1"), BonusCostSource::NonBudget);
    EXPECT_EQ(bonusCostSource(true, true, "D2", "D1"), BonusCostSource::EmployeeDept);
    EXPECT_EQ(bonusCostSource(true, false, "D2", "D1"), BonusCostSource::ChosenDept);
    EXPECT_EQ(bonusCostSource(true, false, "D1", "D1"), BonusCostSource::OwnDept);
    EXPECT_EQ(bonusCostSource(true, false, "", "D1"), BonusCostSource::OwnDept);
}

TEST(BonusAmountCheck, ReportsTheFirstPersonBeyondThirtyPerCent)
{
    // The expected amount is the quota divided by the sum of the bases, times the person's base.
    // With quota 1000 and bases 1, 1 and 2 that is 250, 250 and 500, so 330 is off by 80 / 250 =
    // 0.32 and is reported, while 325 is off by exactly 0.30 and passes. The result is the index
    // of the first such line, not of the worst.
    struct Case
    {
        const char* quota;
        std::vector<std::pair<const char*, const char*>> baseAndAmount;
        std::optional<size_t> reported;
    } cases[] = {
        {"1000", {{"1", "250"}, {"1", "330"}, {"2", "500"}}, 1},            // ratio 0.32
        {"1000", {{"1", "250"}, {"1", "325"}, {"2", "500"}}, std::nullopt}, // exactly 0.30 passes
        {"1000", {{"1", "250"}, {"0", "250"}, {"2", "500"}}, 1},            // base 0: ratio 1
        {"0", {{"1", "250"}}, 0},                                           // no quota: ratio 1
        {"1000", {{"0", "250"}, {"0", "250"}}, 0},                          // no bases at all
        {"1000", {{"1", "900"}, {"1", "100"}}, 0},
        // Every step is held to four places with halves to the even digit; halves up would
        // decide otherwise in each of these.
        {"10000", {{"1", "13000.5"}}, std::nullopt},           // ratio 0.30005 is 0.3000
        {"1", {{"16", "0.65"}, {"16", "0.5"}}, 0},             // share 0.03125 is 0.0312
        {"0.0001", {{"0.5", "0.0001"}, {"0.5", "0.0001"}}, 0}, // expected 0.00005 is 0
    };
    // For quota 1 and bases 16 and 16, one unit of base is worth 1 / 32 = 0.03125, held as 0.0312.
    // The person is then due 0.4992, and 0.65 is about 0.302 off and reported. With 0.0313 he
    // would be due 0.5008, about 0.298 off, and would pass.
    for (const Case& c : cases) {
        std::vector<BonusAmountLine> ls;
        // The same name serves for all lines because the function answers with a position; turning
        // it into a person's name is the caller's work.
        for (const auto& [base, amount] : c.baseAndAmount)
            ls.push_back({"x", Money::parse(QString(base)).value(), Money::parse(QString(amount)).value()});
        EXPECT_EQ(firstDeviatingLine(Money::parse(QString(c.quota)).value(), ls), c.reported) << c.quota;
    }
}

TEST_F(BonusRulesTest, TheSplitFollowsTheRatioAndTheChosenPrecision)
{
    // Each share is rounded by itself and the difference is not spread over the list. Quota 10000
    // over three equal bases gives 3333 each and leaves 1 unpaid, which is allowed; quota 2 gives
    // 0.67 each, rounded to 1, and the sum of 3 exceeds the quota.
    struct Case
    {
        const char* quota;
        int places;
        std::vector<BonusLine> lines;
        QStringList amounts;
        const char* paid;
        bool refused;
    } cases[] = {
        {"10000", 0, lines({{"1", ""}, {"1", ""}, {"1", ""}}), {"3333", "3333", "3333"}, "9999", false},
        {"2", 0, lines({{"1", ""}, {"1", ""}, {"1", ""}}), {"1", "1", "1"}, "3", true},
        {"100", 2, lines({{"1", ""}, {"2", ""}}), {"33.33", "66.67"}, "100", false},
        // a person without a base keeps the amount typed for him, and it counts
        {"100", 2, lines({{"1", ""}, {"", "5"}}), {"100.00", "5.00"}, "105", true},
    };
    // The case is taken by non-const reference because the split writes the amounts into its
    // lines; the totals and the check after it read those same lines, so the order of the calls
    // matters.
    for (Case& c : cases) {
        splitBonusByBase(c.lines, money(c.quota), c.places);
        EXPECT_EQ(amounts(c.lines), c.amounts) << c.quota;
        EXPECT_EQ(bonusListTotals(c.lines).paid, money(c.paid)) << c.quota;
        // Compares with the one refusal that matters here, so a false flag says that the list is
        // not over the quota, not that the check returned nothing at all.
        EXPECT_EQ(checkBonusList(c.lines, money(c.quota)) == kBonusOverQuota, c.refused) << c.quota;
    }
}

TEST_F(BonusRulesTest, TheListSaveChecksAmountsOnlyWhenThereAreBases)
{
    // The three results show the order of the check: an empty list is refused first, then, once
    // some line has a base, a line without an amount. In the last case a line has no amount and
    // the other's 5 is above the quota of 1, yet the list passes because nobody has a base.
    EXPECT_EQ(checkBonusList({}, money("0")), kBonusListEmpty);
    EXPECT_EQ(checkBonusList(lines({{"1", "5"}, {"1", ""}}), money("0")), "第2行 N2 没有输入金额，请核对");
    EXPECT_EQ(checkBonusList(lines({{"", ""}, {"", "5"}}), money("1")), QString()); // no bases: no checks
}

TEST_F(BonusRulesTest, NewSheetsContinueOneSerialAcrossYearsAndSkipNumbersInUse)
{
    // The serial does not start again with the year: after J2018-00000001 the next sheet would be
    // number 2 of 2019. That number is occupied by the row inserted below, so the sheet gets 3.
    // The row carries 流水号 0, so its serial column gives no hint and the number itself has to be
    // compared.
    BonusHeader h;
    h.title = "过节费";
    h.itemName = "其他补贴";
    h.date = QDate(2018, 12, 30);
    EXPECT_EQ(saveBonusHeader(db(), h, "D1", "甲", QDate(2018, 12, 30)).number, "J2018-00000001");
    // a number of the next serial already taken (brought over from elsewhere) is skipped
    sql("INSERT INTO 奖金单 (编号, 流水号, 制单部门, 标题) VALUES ('J2019-00000002', 0, 'D9', 'x')");
    // The header still carries its date of 2018, but the number begins with J2019: the year comes
    // from the day passed to the save, not from the date of the sheet.
    const BonusHeaderSave s = saveBonusHeader(db(), h, "D1", "甲", QDate(2019, 1, 2));
    EXPECT_EQ(s.number, "J2019-00000003");
    const auto stored = readBonusHeader(db(), s.id, "D1");
    EXPECT_EQ(stored->makerDept, "D1");
    EXPECT_EQ(stored->maker, "甲");
    EXPECT_EQ(stored->itemCode, QString()); // 其他补贴 stores no item
    EXPECT_EQ(stored->status, kBonusUnsubmitted);
}

TEST_F(BonusRulesTest, TheHeaderIsCheckedBeforeAnythingIsWritten)
{
    // What must be filled in depends on the cost source, after the title, for which blanks do not
    // count. OwnDept and EmployeeDept need a bonus item, ChosenDept needs a department and then an
    // account, and NonBudget needs just the account. The last case is complete and is the one that
    // gets stored.
    struct Case
    {
        const char* title;
        const char* item;
        BonusCostSource source;
        const char* dept;
        const char* account;
        QString refusal;
    } cases[] = {
        {"  ", "年终奖", BonusCostSource::OwnDept, "", "", kEnterBonusTitle},
        {"奖", "", BonusCostSource::OwnDept, "", "", kChooseBonusItem},
        {"奖", "", BonusCostSource::EmployeeDept, "", "", kChooseBonusItem},
        {"奖", "", BonusCostSource::ChosenDept, "", "5501", kChooseBudgetDept},
        {"奖", "", BonusCostSource::ChosenDept, "D2", "", kChooseBudgetAccount},
        {"奖", "", BonusCostSource::NonBudget, "", "", kChooseBudgetAccount},
        {"奖", "", BonusCostSource::NonBudget, "", "5501", QString()},
    };
    for (const Case& c : cases) {
        BonusHeader h;
        h.title = c.title;
        h.itemName = c.item;
        h.source = c.source;
        h.budgetDept = c.dept;
        h.account = c.account;
        EXPECT_EQ(saveBonusHeader(db(), h, "D1", "甲", QDate(2026, 1, 1)).refusal, c.refusal)
            << c.title << c.item;
    }
    // The one row belongs to the accepted last case, so none of the refused saves left a sheet
    // behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单"), 1);
}

TEST_F(BonusRulesTest, ASubmittedSheetKeepsItsHeaderAndCannotBeDeleted)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    submitted(number);
    auto h = readBonusHeader(db(), idOf(number), "D1").value();
    // OwnDept refuses a header without an item name, so the name is filled in here; otherwise the
    // save could stop at that refusal and not show the one about the submitted state.
    h.itemName = "年终奖";
    h.title = "改了";
    EXPECT_EQ(saveBonusHeader(db(), h, "D1", "甲", QDate(2026, 12, 5)).refusal, kBonusSubmittedNoChange);
    EXPECT_EQ(deleteBonusSheet(db(), idOf(number)), kBonusSubmittedNoDelete);
    sql("UPDATE 奖金单 SET 退回 = 1 WHERE 编号 = ?", {number}); // returned: editable, still not deletable
    // The UPDATE above changed the row after the header was read, so the stamp held in h is out of
    // date. Without a fresh one the save would be refused as a change by another user, whatever
    // the returned flag allows.
    h.stamp = stampBonusSheet(db(), h.id);
    EXPECT_EQ(saveBonusHeader(db(), h, "D1", "甲", QDate(2026, 12, 5)).refusal, QString());
    EXPECT_EQ(deleteBonusSheet(db(), idOf(number)), kBonusSubmittedNoDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单详细"), 1);
}

TEST_F(BonusRulesTest, AHeaderChangedByASecondUserIsNotOverwritten)
{
    const QString number = sheet();
    auto h = readBonusHeader(db(), idOf(number), "D1").value();
    h.itemName = "年终奖";
    // Runs on the second connection between this user's read and save. The header in h keeps the
    // stamp of the row as it was read, which is how the save notices the change although h itself
    // was not told of it.
    otherUser().exec("UPDATE 奖金单 SET 标题 = '他的标题' WHERE 编号 = ?", {number});
    h.title = "我的标题";
    EXPECT_EQ(saveBonusHeader(db(), h, "D1", "甲", QDate(2026, 12, 5)).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(value("SELECT 标题 FROM 奖金单").toString(), "他的标题");
}

TEST_F(BonusRulesTest, AnUnsubmittedSheetIsDeletedWithItsLines)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    EXPECT_EQ(deleteBonusSheet(db(), idOf(number)), QString());
    // Neither count can be negative, so a sum of 0 means that the sheet and its lines are both
    // gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单") + count("SELECT COUNT(*) FROM 奖金单详细"), 0);
}

TEST_F(BonusRulesTest, SavingAListReplacesTheStoredLinesAndKeepsTheTotalsWithThem)
{
    // The quota of 500 is chosen for both saves below: 100 + 300 = 400 fits, and 450 + 300 = 750
    // does not.
    const QString number = sheet(BonusCostSource::OwnDept, "500");
    line(number, "E1", "张三", "K1", "1", "100");
    line(number, "E2", "李四", "K2", "1", "100");
    // a template replaced the list: one stored person stays, another is new
    const std::vector<BonusLine> read = readBonusLines(db(), number);
    // The edits go into a copy because the save needs two things: the list as it shall be, and the
    // stamp of the list as it was read. A stamp taken from the edited list would not match the
    // stored lines.
    std::vector<BonusLine> list = read;
    list.erase(list.begin() + 1);
    list.push_back(
        bonusLineFromPick(pickRowText("D2 财务部", "P3", "岗位三", "K1", "管理岗", "在编", "E3", "王五")));
    list.back().base = money("1");
    list.back().amount = money("300");
    const BonusListSave saved = saveBonusList(db(), number, list, stampBonusLines(read));
    EXPECT_EQ(saved.refusal, QString());
    EXPECT_EQ(saved.totals.paid, money("400"));
    const std::vector<BonusLine> stored = readBonusLines(db(), number);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].staffNo, "E3");
    EXPECT_EQ(stored[1].deptText, "D2 财务部");
    // line() writes detail rows without touching the header, so the equality shows that the save
    // itself stored the total. The sum over the whole table is enough because this test has a
    // single sheet.
    EXPECT_EQ(value("SELECT 总金额 FROM 奖金单 WHERE 编号 = ?", {number}).toString(),
              value("SELECT SUM(金额) FROM 奖金单详细").toString());
    EXPECT_EQ(count("SELECT 总人数 FROM 奖金单"), 2);

    // a refused save (over the quota) writes nothing
    list = stored;
    list[0].amount = money("450");
    EXPECT_EQ(saveBonusList(db(), number, list, stampBonusLines(stored)).refusal, kBonusOverQuota);
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money("100"));
    // removing a stored line takes the totals with it at once
    const BonusListSave removed = removeBonusLine(db(), number, stored[0].id, stampBonusLines(stored));
    EXPECT_EQ(removed.refusal, QString());
    EXPECT_EQ(removed.stamp, stampBonusLines(readBonusLines(db(), number)));
    EXPECT_EQ(count("SELECT 总人数 FROM 奖金单"), 1);
    EXPECT_EQ(readBonusHeader(db(), idOf(number), "D1")->total, money("300"));
}

TEST_F(BonusRulesTest, ALineThatNamesAnotherSheetsLineIsSavedAsNewAndLeavesThatSheetAsItWas)
{
    const QString mine = sheet();
    const QString theirs = sheet();
    line(mine, "E1", "张三", "K1", "1", "100");
    line(theirs, "E2", "李四", "K2", "1", "100");
    const std::vector<BonusLine> read = readBonusLines(db(), mine);
    std::vector<BonusLine> list = read;
    // Carries the id of a row that belongs to the other sheet. If the save updated by id alone,
    // the amount of 250 would land in that sheet; the line is to be inserted here under a new id
    // instead.
    BonusLine carried = readBonusLines(db(), theirs).at(0);
    carried.amount = money("250");
    list.push_back(carried);
    // Both sheets have the default quota of 0, and the save accepts 350 in all: for a list with
    // bases, a quota of 0 sets no limit.
    const BonusListSave saved = saveBonusList(db(), mine, list, stampBonusLines(read));
    ASSERT_EQ(saved.refusal, QString());

    const std::vector<BonusLine> other = readBonusLines(db(), theirs);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].amount, money("100"));
    const std::vector<BonusLine> stored = readBonusLines(db(), mine);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[1].id, carried.id);
    EXPECT_EQ(stored[1].amount, money("250"));
    EXPECT_EQ(saved.totals.people, 2);
    EXPECT_EQ(saved.totals.paid, money("350"));
    EXPECT_EQ(readBonusHeader(db(), idOf(mine), "D1")->total, money("350"));
    // That sheet's total stays at 0 although it has a line of 100, because its line was inserted
    // directly and its list was not saved. Any other value would mean that saving the first sheet
    // had also written this header.
    EXPECT_EQ(readBonusHeader(db(), idOf(theirs), "D1")->total, money("0"));
}

TEST_F(BonusRulesTest, TheListOfASubmittedSheetStaysAsItWas)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    submitted(number);
    // The list and its stamp are read after the submission and are up to date, so the refusals
    // below come from the state of the sheet and not from a stale stamp.
    std::vector<BonusLine> list = readBonusLines(db(), number);
    EXPECT_EQ(saveBonusList(db(), number, list, stampBonusLines(list)).refusal, kBonusSubmittedNoChange);
    EXPECT_EQ(removeBonusLine(db(), number, list[0].id, stampBonusLines(list)).refusal,
              kBonusSubmittedNoChange);
    EXPECT_EQ(setBonusByBase(db(), number, true), kBonusSubmittedNoChange);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单详细"), 1);
}

TEST_F(BonusRulesTest, TheByBaseSwitchRecordsTheStoredQuota)
{
    const QString number = sheet(BonusCostSource::OwnDept, "1500");
    EXPECT_EQ(setBonusByBase(db(), number, true), QString());
    auto h = readBonusHeader(db(), idOf(number), "D1");
    EXPECT_TRUE(h->byBase);
    EXPECT_EQ(Query(db(), "SELECT 基数 FROM 奖金单").next() ? value("SELECT 按基数 FROM 奖金单").toInt() : 0,
              1);
    EXPECT_EQ(setBonusByBase(db(), number, false), QString());
    EXPECT_FALSE(readBonusHeader(db(), idOf(number), "D1")->byBase);
}

// The pickers list who holds the department's posts on the day asked about, and the past holders
// on request: E3 holds a post of D1 part-time until he leaves it on 1 January 2025, a day that
// was ahead when it was entered.
TEST_F(BonusRulesTest, ThePickerListsCurrentHoldersAndPastOnesOnRequest)
{
    qt_test::addPost(db(), {.code = "P23", .dept = "D1", .name = "岗位四", .category = "K2"});
    // The false makes this a part-time post; the last date is the first day on which E3 no longer
    // holds it. His main post P3 belongs to D2 and cannot bring him into the list of D1, so this
    // holding alone accounts for him below.
    holdPost(db(), "P23", "E3", false, QDate(2020, 1, 1), QDate(2025, 1, 1));
    const auto staffOf = [](const std::vector<BonusStaffRow>& rows) {
        QStringList out;
        for (const BonusStaffRow& r : rows)
            out << r.staffNo + (r.departed ? QStringLiteral("(离岗)") : QString());
        return out;
    };
    // The end date is exclusive: on 31 December 2024 E3 is a current holder, on 1 January 2025 he
    // is gone, or is marked as departed when past holders are wanted. Asking for past holders does
    // not add people whose holding starts after the day, so the day before the first entry gives
    // an empty list.
    const struct
    {
        QDate day;
        bool withDeparted;
        QStringList list, templateList;
    } cases[] = {
        {QDate(2024, 12, 31), false, {"E1", "E2", "E3"}, {"E1", "E2", "E3"}},
        {QDate(2025, 1, 1), false, {"E1", "E2"}, {"E1", "E2"}},
        {QDate(2025, 1, 1), true, {"E1", "E2", "E3(离岗)"}, {"E1", "E2", "E3(离岗)"}},
        {QDate(2019, 12, 31), true, {}, {}}, // nobody had entered yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(staffOf(bonusDepartmentHolders(db(), "D1 人事部", c.withDeparted, c.day)), c.list)
            << c.day.toString(Qt::ISODate).toStdString() << c.withDeparted;
        EXPECT_EQ(staffOf(templateDepartmentStaff(db(), "D1 人事部", c.withDeparted, c.day)), c.templateList)
            << c.day.toString(Qt::ISODate).toStdString() << c.withDeparted;
    }
    std::vector<BonusStaffRow> rows = bonusDepartmentHolders(db(), "D1 人事部", true, QDate(2025, 1, 1));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].postText, "P1 岗位一[主职]");
    // The pick text starts with a separator, so its first field is empty; department, post,
    // category, employee category, staff number and name follow. bonusLineFromPick() below takes
    // this string apart again, so both sides must keep the same order.
    EXPECT_EQ(rows[0].pickText, "|D1 人事部|P1 岗位一|K1 管理岗|在编|E1|张三");
    EXPECT_EQ(rows[2].postText, "P23 岗位四[兼职]");
    std::vector<BonusLine> list{bonusLineFromPick(rows[0].pickText)};
    // The staff number decides whether a person is already on the list, and the name in the
    // refusal comes from the line found there.
    EXPECT_EQ(bonusDuplicateRefusal(list, "E1"), "E1 张三" + kAlreadyOnListTail);
    EXPECT_EQ(bonusDuplicateRefusal(list, "E3"), QString());
}

TEST_F(BonusRulesTest, SubmissionChecksThePeopleAndTheAmountsBeforeTheEngine)
{
    RecordingApproval engine;
    BonusApproval::install(&engine);
    const QString number = sheet(BonusCostSource::OwnDept, "1000");
    // Without lines the sheet is refused before the engine is asked; the list of calls checked
    // further down has no entry for this attempt.
    EXPECT_EQ(submitBonusSheet(db(), idOf(number), "D1 人事部", QDate(2026, 12, 2)), kBonusNoPeople);
    line(number, "E1", "张三", "K1", "1", "250");
    line(number, "E2", "李四", "K2", "1", "330");
    line(number, "E3", "王五", "K1", "2", "500");
    approve(number); // fills the totals; the state is set back below
    // Puts the sheet back to unsubmitted while keeping the totals, and switches the split by base
    // on. The bases 1, 1 and 2 with quota 1000 then give 250, 250 and 500, so the 330 of 李四 is
    // 0.32 off and is named in the refusal.
    sql("UPDATE 奖金单 SET 提交日期 = NULL, 审批日期 = NULL, 同意 = NULL, 按基数 = 1");
    EXPECT_EQ(submitBonusSheet(db(), idOf(number), "D1 人事部", QDate(2026, 12, 2)),
              "李四" + kBonusDeviationTail);
    sql("UPDATE 奖金单 SET 说明 = '李四多发'"); // a remark skips the check
    EXPECT_EQ(submitBonusSheet(db(), idOf(number), "D1 人事部", QDate(2026, 12, 2)), QString());
    // Three submissions were tried and one call is recorded: the refused ones ended before
    // reaching the engine.
    EXPECT_EQ(engine.calls, QStringList{"submit " + number + " D1 人事部"});
    // The recorder is a local object, so it must be taken out again before the test ends, or later
    // tests would submit to an object that is gone. The checks above are EXPECTs, which do not
    // leave the test on failure, so this line is still reached.
    BonusApproval::install(nullptr);
    // Without a recorder the approval step engine takes the sheet: no flow lists the department.
    EXPECT_EQ(submitBonusSheet(db(), idOf(number), "D1 人事部", QDate(2026, 12, 2)),
              QStringLiteral("奖金类审批流程未设置，暂时无法提交"));
}

// The bonus flow on the approval step engine, case by case. Script: S submit (again after a
// return), A:post agree, R:post disagree, B:post hand back, each as the operator in that post
// (P1 in D1, P2 in D2) deciding the sheet's open step; X:post tries the step decided last again.
struct BonusFlowCase
{
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* name;
    const char* script;
    const char* trail; // "number/post/mark": + agreed, - disagreed, r handed back, o open
    const char* state; // 同意 of the sheet: 1, 0 or "" while undecided
    int refusals;      // calls refused
};

// The flow used by these cases has steps 1 and 3, hence the jump from 1 to 3 in the trails. In the
// last case the trail still has two entries after the return: the new submission reopens step 3
// itself and asks neither P1 again nor adds a row.
const BonusFlowCase kBonusFlowCases[] = {
    {"TheNextStepIsTheFlowsNextHigherNumber", "S A:P1 A:P2", "1/P1/+,3/P2/+", "1", 0},
    {"ADisagreementEndsTheSheet", "S A:P1 R:P2", "1/P1/+,3/P2/-", "0", 0},
    {"AnotherPostCannotDecide", "S A:P2", "1/P1/o", "", 1},
    {"ADecidedStepIsNotDecidedAgain", "S A:P1 X:P1", "1/P1/+,3/P2/o", "", 1},
    {"AReturnedSheetComesBackToTheSameStep", "S A:P1 B:P2 S A:P2", "1/P1/+,3/P2/+", "1", 0},
};

class BonusFlowCases : public BonusRulesTest, public ::testing::WithParamInterface<BonusFlowCase>
{
};

TEST_P(BonusFlowCases, Run)
{
    const BonusFlowCase& c = GetParam();
    // The departments of a flow stand in one column, joined by a bar. D1 is the second of them
    // here, so the lookup has to search the whole list rather than compare the column as it is.
    sql("INSERT INTO 奖金类审批流程设置 (编号, 提交部门) VALUES ('F1', 'D9 财务部|D1 人事部')");
    sql("INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位) VALUES ('F1', 1, 'D1', 'P1'), ('F1', 3, 'D2', "
        "'P2')");
    // The second step's post is in force: a step at a revoked or deleted post is refused.
    qt_test::addPost(db(), {.code = "P2", .dept = "D2", .name = "复核", .category = "K1"});
    const QString number = sheet(BonusCostSource::OwnDept, "1000");
    line(number, "E1", "张三", "K1", "1", "250");
    // line() leaves the header alone, so the totals are filled in by hand to match its single
    // line. The remark keeps the amount check out of the way, by which one person due the whole
    // 1000 could not be given 250.
    sql("UPDATE 奖金单 SET 总金额 = 250, 总人数 = 1, 说明 = '年终'");
    const QDate day(2026, 12, 3);
    qint64 last = 0;
    int refusals = 0;
    for (const QString& token : QString(c.script).split(' ', Qt::SkipEmptyParts)) {
        if (token == "S") {
            refusals += submitBonusSheet(db(), idOf(number), "D1 人事部", day).isEmpty() ? 0 : 1;
            continue;
        }
        const QString post = token.section(':', 1);
        // The calls to the engine carry a name but no post, so the post that decides is the one in
        // the login context. It has to be set before each decision; otherwise the operator of the
        // previous token would decide.
        login().OperatorDeptCode = post == "P1" ? "D1" : "D2";
        login().OperatorPostCode = post;
        // The open step is looked up anew for each token, because agreeing to step 1 opens the
        // next one. It is the row of this sheet that has no decision date yet.
        const qint64 open =
            value("SELECT ID FROM 奖金单审批 WHERE 奖金单编号 = ? AND 审批日期 IS NULL", {number})
                .toLongLong();
        // X takes the id remembered from the previous decision. In "S A:P1 X:P1" that is step 1,
        // already agreed, while the open step is 3; the engine has to refuse it rather than fall
        // through to the open one.
        const qint64 step = token.startsWith('X') ? last : open;
        QString refused;
        if (token.startsWith('A') || token.startsWith('X'))
            refused = BonusApproval::current().agree(db(), number, step, "审批人", "同意", day);
        else if (token.startsWith('R'))
            refused = BonusApproval::current().reject(db(), number, step, "审批人", "不同意", day);
        else
            refused = BonusApproval::current().returnToMaker(db(), number, step, "补名单", day);
        refusals += refused.isEmpty() ? 0 : 1;
        last = step;
    }
    QStringList trail;
    // The mark looks at the result first and at the return date only while there is no result. A
    // step that was handed back and later agreed thus shows as +, whatever its return date holds.
    Query q(db(), "SELECT 序, 岗位, 审批结果, 退回日期 FROM 奖金单审批 WHERE 奖金单编号 = ? ORDER BY 序",
            {number});
    while (q.next())
        trail << QStringLiteral("%1/%2/%3")
                     .arg(q.integer(0))
                     .arg(q.str(1), q.isNull(2) ? (q.isNull(3) ? "o" : "r") : (q.integer(2) ? "+" : "-"));
    EXPECT_EQ(trail.join(',').toStdString(), c.trail);
    const QVariant agreed = value("SELECT 同意 FROM 奖金单 WHERE 编号 = ?", {number});
    // A NULL in 同意 means undecided and is kept apart from 0, which means disagreed; read as a
    // plain number the two would look the same.
    EXPECT_EQ(agreed.isNull() ? std::string() : agreed.toString().toStdString(), c.state);
    EXPECT_EQ(refusals, c.refusals);
    // The flow was copied onto the sheet once, at its first submission.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单审批流程 WHERE 奖金单编号 = ?", {number}), 2);
}

INSTANTIATE_TEST_SUITE_P(Bonus, BonusFlowCases, ::testing::ValuesIn(kBonusFlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A step not decided yet names whoever holds its post on the day the trail is read: E1 leaves P1 on
// 1 January 2027, a move entered ahead, and holds the post, and the step, until then.
TEST_F(BonusRulesTest, APendingStepNamesWhoHoldsItsPostOnTheDay)
{
    sql("INSERT INTO 奖金类审批流程设置 (编号, 提交部门) VALUES ('F1', 'D1 人事部')");
    sql("INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位) VALUES ('F1', 1, 'D1', 'P1')");
    const QString number = sheet(BonusCostSource::OwnDept, "1000");
    line(number, "E1", "张三", "K1", "1", "250");
    sql("UPDATE 奖金单 SET 总金额 = 250, 总人数 = 1, 说明 = '年终'");
    ASSERT_EQ(submitBonusSheet(db(), idOf(number), "D1 人事部", QDate(2026, 12, 3)), QString());
    // Ends each holding of P1 with a date that lies after the submission, so that the same stored
    // rows give different answers depending on the day asked about.
    for (const q::organisation::PostHolding& h : q::organisation::holdingsOfPost(db(), "P1"))
        q::organisation::endHolding(db(), h.id, QDate(2027, 1, 1), QStringLiteral("调换岗位"));
    const auto approverOn = [&](const QDate& day) {
        const std::vector<BonusTrailStep> trail = bonusTrail(db(), number, day);
        // The question mark stands for a trail that does not have exactly one step. An empty
        // string would not do, because it is the expected answer for a vacant post and would hide
        // a missing step.
        return trail.size() == 1 ? trail[0].approver : QStringLiteral("?");
    };
    EXPECT_EQ(approverOn(QDate(2026, 12, 31)), "张三");
    EXPECT_EQ(approverOn(QDate(2027, 1, 1)), "");
}

TEST_F(BonusRulesTest, PaymentDatesTheLinesSetsTheirTaxFlagsAndPostsByTheMapping)
{
    // The account is found through three values: the item B01 of the sheet, the employee category
    // 在编 of the line, and the attribute A1, which the line reaches through its category K1. line()
    // enters everybody at post P1 of D1, so the row for E3 is posted the same way.
    mapping("B01", "在编", "A1", "5501");
    const QString number = sheet(BonusCostSource::OwnDept, "0", "全年分摊");
    line(number, "E1", "张三", "K1", "1", "100");
    line(number, "E3", "王五", "K1", "1", "50.5");
    EXPECT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 9)).refusal, kBonusNotPayable); // not approved yet
    approve(number);
    const BonusPaymentResult paid = payBonusSheet(db(), number, QDate(2026, 12, 9));
    EXPECT_EQ(paid.refusal, QString());
    EXPECT_EQ(paid.posted, 2);
    EXPECT_EQ(status(number), kBonusPaid);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 奖金单详细 WHERE 日期 IS NOT NULL AND 计算所得税 = 1 AND 全年分摊 = 1"),
        2);
    Query r(
        db(),
        "SELECT 部门编号, 岗位编号, 员工编号, 项目, 对应科目, 预算部门, 预算科目, 金额, 预算 FROM 人事费用 "
        "ORDER BY 员工编号");
    ASSERT_TRUE(r.next());
    // Column 4, 对应科目, is left out here and checked for NULL below: a cost within the budget has
    // its account in 预算科目 instead.
    EXPECT_EQ(QStringList({r.str(0), r.str(1), r.str(2), r.str(3), r.str(5), r.str(6)}),
              QStringList({"D1", "P1", "E1", "B01", "D1", "5501"}));
    EXPECT_TRUE(r.isNull(4));
    EXPECT_EQ(r.money(7), money("100"));
    EXPECT_EQ(r.integer(8), 1);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.money(7), money("50.5"));
    // The refusal and the unchanged count of cost rows belong together: a second payment that was
    // refused after posting would still double the costs.
    EXPECT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 10)).refusal, kBonusNotPayable); // paid once
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用"), 2);
}

TEST_F(BonusRulesTest, PaymentPostsEachCostSourceToItsColumns)
{
    // The source decides which columns are filled. ChosenDept posts the department and account of
    // the sheet, without an item. NonBudget puts the sheet's account into 对应科目 and leaves the
    // budget columns empty. EmployeeDept takes the item and the department of the line, and is
    // posted even when no account is found.
    struct Case
    {
        BonusCostSource source;
        QStringList itemAccountDeptBudgetAccount; // 项目, 对应科目, 预算部门, 预算科目
        int budget;
    } cases[] = {
        {BonusCostSource::ChosenDept, {"", "", "D2", "5501"}, 1},
        {BonusCostSource::NonBudget, {"", "5501", "", ""}, 0},
        {BonusCostSource::EmployeeDept, {"B01", "", "D1", ""}, 1}, // no mapping for this person: no account
    };
    // The table of mappings is thus not empty, yet holds nothing for B01. With no mapping at all a
    // payment can be refused outright, as a later test shows, and the case without an account
    // would not be reached.
    mapping("B99", "在编", "A1", "9999");
    for (const Case& c : cases) {
        // Clears the costs of the previous case, so that the single row read below comes from this
        // one; the sheets themselves stay.
        sql("DELETE FROM 人事费用");
        const QString number = sheet(c.source);
        line(number, "E1", "张三", "K1", "1", "10");
        approve(number);
        ASSERT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 9)).refusal, QString());
        Query r(db(), "SELECT 项目, 对应科目, 预算部门, 预算科目, 预算 FROM 人事费用");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(QStringList({r.str(0), r.str(1), r.str(2), r.str(3)}), c.itemAccountDeptBudgetAccount);
        EXPECT_EQ(r.integer(4), c.budget);
    }
}

TEST_F(BonusRulesTest, EveryPostedBonusCostIsCountedByThePersonnelCostStatistics)
{
    mapping("B01", "在编", "A1", "5501");
    QStringList shown;
    for (const BonusCostSource source :
         {BonusCostSource::OwnDept, BonusCostSource::ChosenDept, BonusCostSource::NonBudget}) {
        const QString number = sheet(source);
        line(number, "E1", "张三", "K1", "1", source == BonusCostSource::OwnDept ? "100" : "10");
        approve(number);
        ASSERT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 9)).refusal, QString());
    }
    // The amounts of 10 from ChosenDept and NonBudget have no item and are added up to 20 under
    // the entry for costs without one, next to 100 for 年终奖. The ChosenDept cost is charged to the
    // budget of D2 and still counts here for D1, where the person works.
    const reports::CostResult r = reports::personnelCost(db(), {{"D1"}, "202612"});
    ASSERT_EQ(r.refusal, QString());
    for (const auto& item : r.items)
        shown << item.name;
    EXPECT_EQ(shown, (QStringList{"年终奖", reports::kCostWithoutItem}));
    ASSERT_EQ(r.detail.size(), 1u);
    EXPECT_EQ(r.detail[0].amounts, (std::vector<Money>{money("100"), money("20")}));
    EXPECT_EQ(r.summary[0].amounts, r.detail[0].amounts) << "nothing posted is left out of the sum";
}

TEST_F(BonusRulesTest, PaymentIsRefusedWholeWhenALineCannotBePostedOrTheMappingIsMissing)
{
    const QString number = sheet(BonusCostSource::OwnDept);
    line(number, "E1", "张三", "K1", "1", "10");
    line(number, "E2", "李四", "K2", "1", "10"); // K2 has no post attribute
    approve(number);
    // With no mapping stored the sheet is refused as a whole, without naming people. Once one
    // exists, the next attempt gets as far as the lines and lists those that cannot be posted.
    EXPECT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 9)).refusal, kNoBudgetAccountMapping);
    mapping("B01", "在编", "A1", "5501");
    EXPECT_EQ(payBonusSheet(db(), number, QDate(2026, 12, 9)).refusal, kBonusUnpostableHead + "\r\nE2 李四");
    // E1 could have been posted by himself, but one unpostable line holds back the whole sheet: no
    // costs, no payment dates on the lines, and the state stays unpaid, so it can be paid after
    // the mapping is completed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单详细 WHERE 日期 IS NOT NULL"), 0);
    EXPECT_EQ(status(number), kBonusUnpaid);
}

TEST(BonusTaxFlags, FollowTheSheetsTaxKind)
{
    // The two flags are independent. An empty tax kind is counted like 一般计税, and 免税 is the kind
    // shown here that is not counted.
    EXPECT_EQ(bonusTaxFlags("一般计税").counted, true);
    EXPECT_EQ(bonusTaxFlags("一般计税").apportioned, false);
    EXPECT_EQ(bonusTaxFlags("").counted, true);
    EXPECT_EQ(bonusTaxFlags("全年分摊").apportioned, true);
    EXPECT_EQ(bonusTaxFlags("免税").counted, false);
}

TEST(BudgetAccount, TheFirstExactMatchDecides)
{
    // The first two rows have the same key, so the order of the rows decides and 5501 wins over
    // 5502. The comparison is exact: the trailing space in the last query finds nothing, and the
    // answer is an empty string rather than a near match.
    const std::vector<AccountMappingRow> m{
        {"B01", "在编", "A1", "5501"}, {"B01", "在编", "A1", "5502"}, {"B01", "聘用", "A1", "5503"}};
    EXPECT_EQ(budgetAccountFor(m, "B01", "在编", "A1"), "5501");
    EXPECT_EQ(budgetAccountFor(m, "B01", "聘用", "A1"), "5503");
    EXPECT_EQ(budgetAccountFor(m, "B01", "在编 ", "A1"), QString());
}

TEST_F(BonusRulesTest, TwoUsersSavingNewSheetsAtOnceGetDistinctNumbers)
{
    // Each call binds one result list by reference, so each user fills his own and the two threads
    // share no list. The lists must outlive the run, which they do as locals of the test.
    const auto work = [](QStringList& out) {
        return [&out](Db& d) {
            BonusHeader h;
            h.title = "t";
            h.itemName = "其他奖金";
            for (int i = 0; i < 25; ++i)
                out << saveBonusHeader(d, h, "D1", "甲", QDate(2026, 1, 1)).number;
        };
    };
    QStringList mine, theirs;
    EXPECT_EQ(atOnce(work(mine), work(theirs)), QString());
    // Two times 25 sheets must give 50 different numbers; one number handed out twice would leave
    // the set at 49. The line before requires that neither user met a database failure.
    const QStringList all = mine + theirs;
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 50);
}

TEST_F(BonusRulesTest, TwoUsersPayingOneSheetAtOncePostItOnce)
{
    mapping("B01", "在编", "A1", "5501");
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "10");
    approve(number);
    QString mine, theirs;
    EXPECT_EQ(atOnce([&](Db& d) { mine = payBonusSheet(d, number, QDate(2026, 12, 9)).refusal; },
                     [&](Db& d) { theirs = payBonusSheet(d, number, QDate(2026, 12, 9)).refusal; }),
              QString());
    // Which of the two gets through is left to chance, so the check counts empty refusals instead
    // of naming a winner. The single cost row shows that the loser posted nothing before being
    // refused.
    EXPECT_EQ(QStringList({mine, theirs}).count(QString()), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用"), 1);
}

TEST_F(BonusRulesTest, ASecondUsersSubmissionStopsTheListSave)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    const std::vector<BonusLine> list = readBonusLines(db(), number);
    // The lines are not touched, so their stamp still fits; the save has to look at the sheet's
    // current state in the database. When the sheet is deleted afterwards, the same call reports
    // the deletion instead.
    otherUser().exec("UPDATE 奖金单 SET 提交日期 = ? WHERE 编号 = ?", {QDate(2026, 12, 2), number});
    EXPECT_EQ(saveBonusList(db(), number, list, stampBonusLines(list)).refusal, kBonusSubmittedNoChange);
    otherUser().exec("DELETE FROM 奖金单 WHERE 编号 = ?", {number});
    EXPECT_EQ(saveBonusList(db(), number, list, stampBonusLines(list)).refusal, kRowDeletedByOtherUser);
}

TEST_F(BonusRulesTest, AListAnotherClerkSavedSinceItWasReadIsNotOverwritten)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    line(number, "E2", "李四", "K2", "1", "100");
    const std::vector<BonusLine> mine = readBonusLines(db(), number);
    const std::vector<BonusLine> theirsRead = readBonusLines(otherUser(), number);
    std::vector<BonusLine> theirs = theirsRead;
    theirs[0].amount = money("222");
    ASSERT_EQ(saveBonusList(otherUser(), number, theirs, stampBonusLines(theirsRead)).refusal, QString());

    std::vector<BonusLine> edited = mine;
    edited[0].amount = money("111");
    EXPECT_EQ(saveBonusList(db(), number, edited, stampBonusLines(mine)).refusal, kRowChangedByOtherUser);
    // The line to be removed is that of E2, which the other clerk left as it was. It is refused
    // all the same, because the stamp covers the whole list and not the single line.
    EXPECT_EQ(removeBonusLine(db(), number, mine[1].id, stampBonusLines(mine)).refusal,
              kRowChangedByOtherUser);
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money("222"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 奖金单详细"), 2);
    // 222 + 100 = 322: the header keeps the total of the other clerk's save, so the refused calls
    // changed neither the lines nor the sum.
    EXPECT_EQ(readBonusHeader(db(), idOf(number), "D1")->total, money("322"));
    // read again, the change goes through
    const std::vector<BonusLine> again = readBonusLines(db(), number);
    edited = again;
    edited[0].amount = money("111");
    EXPECT_EQ(saveBonusList(db(), number, edited, stampBonusLines(again)).refusal, QString());
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money("111"));
}

TEST_F(BonusRulesTest, TwoClerksSavingOneListAtOnceOverwriteNothingUnseen)
{
    const QString number = sheet();
    line(number, "E1", "张三", "K1", "1", "100");
    const std::vector<BonusLine> read = readBonusLines(db(), number);
    // The returned function copies the amount pointer because that parameter is gone by the time
    // both functions run. The refusal refers to a string of the test and may be bound by
    // reference. Both users start from the same read and the same stamp, so the slower one must
    // find the list changed.
    const auto save = [&](const char* amount, QString& refusal) {
        return [&, amount](Db& d) {
            std::vector<BonusLine> edited = read;
            edited[0].amount = money(amount);
            refusal = saveBonusList(d, number, edited, stampBonusLines(read)).refusal;
        };
    };
    QString mine, theirs;
    EXPECT_EQ(atOnce(save("111", mine), save("222", theirs)), QString());
    EXPECT_EQ(QStringList({mine, theirs}).count(kRowChangedByOtherUser), 1) << mine.toStdString();
    // An empty refusal marks the save that went through. Line and total are both compared with
    // that user's amount, so a mixture, such as the line of one and the total of the other, would
    // be noticed.
    const QString winner = mine.isEmpty() ? "111" : "222";
    EXPECT_EQ(readBonusLines(db(), number)[0].amount, money(winner.toUtf8().constData()));
    EXPECT_EQ(readBonusHeader(db(), idOf(number), "D1")->total, money(winner.toUtf8().constData()));
}

TEST_F(BonusRulesTest, TheStateFiltersOfTheListSelectByColumnsAndDate)
{
    // The title doubles as the wanted state: the four known words set the columns the filters look
    // at, and any other title leaves the sheet unsubmitted. All sheets are saved on the same day,
    // so the header's date alone tells old from new.
    const auto make = [&](const QDate& date, const QString& state, const QString& dept = "D1") {
        BonusHeader h;
        h.title = state;
        h.itemName = "其他奖金";
        h.date = date;
        const QString number = saveBonusHeader(db(), h, dept, "甲", QDate(2026, 12, 1)).number;
        const QDate d(2026, 12, 2);
        if (state == "paid")
            sql("UPDATE 奖金单 SET 提交日期 = ?, 审批日期 = ?, 同意 = 1, 发放日期 = ? WHERE 编号 = ?",
                {d, d, d, number});
        else if (state == "unpaid")
            sql("UPDATE 奖金单 SET 提交日期 = ?, 审批日期 = ?, 同意 = 1 WHERE 编号 = ?", {d, d, number});
        else if (state == "rejected")
            sql("UPDATE 奖金单 SET 提交日期 = ?, 审批日期 = ?, 同意 = 0 WHERE 编号 = ?", {d, d, number});
        else if (state == "returned")
            sql("UPDATE 奖金单 SET 提交日期 = ?, 退回 = 1 WHERE 编号 = ?", {d, number});
    };
    // The first date is also the last day of the range asked for below, so the range includes its
    // end; the second lies well before its start.
    const QDate in(2026, 12, 31), old(2024, 5, 1);
    make(old, "old new");
    make(old, "paid");
    make(in, "new");
    make(in, "returned");
    make(in, "rejected");
    make(in, "unpaid");
    make(in, "paid");
    make(in, "other department", "D2");
    struct Case
    {
        // The default filter adds unsubmitted sheets from before the range to those within it:
        // "old new" is listed, the old paid one is not. The filter for unsubmitted sheets does
        // keep to the range and returns "new" alone. A returned sheet counts as in approval, and
        // the sheet of D2 appears nowhere.
        BonusFilter filter;
        QStringList titles;
    } cases[] = {
        {BonusFilter::Default, {"old new", "new", "returned", "rejected", "unpaid", "paid"}},
        {BonusFilter::Unsubmitted, {"new"}},
        {BonusFilter::InApproval, {"returned"}},
        {BonusFilter::Rejected, {"rejected"}},
        {BonusFilter::Unpaid, {"unpaid"}},
        {BonusFilter::Paid, {"paid"}},
    };
    for (const Case& c : cases) {
        QStringList titles;
        for (const BonusSheetRow& s : listBonusSheets(db(), "D1", QDate(2026, 12, 1), in, c.filter))
            titles << s.title;
        EXPECT_EQ(titles, c.titles) << int(c.filter);
    }
    // The filter puts the returned sheet among those in approval, but its row still shows the more
    // exact state.
    EXPECT_EQ(listBonusSheets(db(), "D1", QDate(2026, 12, 1), in, BonusFilter::InApproval)[0].status,
              kBonusReturned);
}
