// A pay month that a pay sheet holds (saved, in approval, approved or paid) keeps what it was made
// from. A post move dated into it, which must stand, leaves the month on the post the sheet paid
// and moves the pay from the first month no sheet holds, telling the clerk; a change of a member's
// pay dated into it is refused naming the sheet; a setting without a month of its own (the bank
// data) takes effect after it while the sheet keeps what it stored.
//
// T1 pays department D1 (posts 101, 102), T2 department D2 (201, 202); P1 5000 on the 1st.

#include "../workflow/PostMoveFixture.h"
#include "OwnedRows.h"
#include "PaySheets.h"
#include "PayStructures.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "organisation/Leaving.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PaySheetRules.h"

#include <functional>

using namespace q;
using namespace q::payroll;
using namespace q::workflow;

namespace {

const QString kClerk = QStringLiteral("OP1");
const PayOperator kPayHandler{{}, {}, kClerk, true};

using SheetState = qt_test::PaySheetStage;

class PayMonthsKept : public qt_test::PostMoveTest
{
protected:
    void SetUp() override
    {
        PostMoveTest::SetUp();
        standardAmount = Money::whole(5000);
        payTypeOfDepartment.insert("D2", "T2");
        qt_test::payScope(db(), "T1", {{"D1"}, {"01"}, {"C1"}});
        qt_test::payType(db(), "T2", "二车间薪", {{"D2"}, {"01"}, {"C1"}});
    }
    qint64 membershipOn(const QString& post, const QString& staff = QStringLiteral("E1"))
    {
        return value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 岗位编号 = ? ORDER BY 对应ID",
                     {staff, post})
            .toLongLong();
    }
    paysheet::PaySheet built(const QString& type, const QString& month)
    {
        paysheet::PaySheet sheet = paysheet::buildPaySheet(db(), {type, month, 1});
        paysheet::computeSheet(sheet);
        return sheet;
    }
    static QStringList rowsOf(const paysheet::PaySheet& sheet)
    {
        QStringList rows;
        for (const paysheet::Member& m : sheet.members)
            rows << m.staffNo + u' ' + m.postCode + u' ' + m.gross.toString(2);
        return rows;
    }
    // What the type's sheet of the month, built today, pays: "staff post gross" per row.
    QStringList paid(const QString& type, const QString& month) { return rowsOf(built(type, month)); }
    // The type's sheet of the month built, saved and taken to `state` through the approval flow
    // (its path's one step at D1's 102) and the payment confirmation; its number.
    QString sheet(const QString& type, const QString& month, qt_test::PaySheetStage state)
    {
        paysheet::PaySheet s = built(type, month);
        const paysheet::SaveResult saved = paysheet::savePaySheet(db(), s, {});
        EXPECT_EQ(saved.refusal, QString());
        qt_test::paySheetTo(db(), saved.number, state, QDateTime(QDate(2026, 6, 26), QTime(9, 0)), {"D1", "102"});
        return saved.number;
    }
    QStringList storedRows(const QString& number)
    {
        const auto stored = paysheet::readStoredPaySheet(db(), number);
        return stored ? rowsOf(stored->sheet) : QStringList{};
    }
    // 计税 ticked on E1's membership of `post`, as the pay detail ticks it.
    void taxOn(const QString& post)
    {
        const BankInput taxed{{}, {}, {}, {}, {}, {}, true, false};
        ASSERT_EQ(
            saveMembershipBank(db(), kPayHandler, seeMembership(db(), membershipOn(post)), taxed, false),
            QString());
    }
    MoveResult transfer(const QString& staff, const QString& from, const QString& to, const QDate& day,
                        bool payOnOldPost)
    {
        PostMove m = postMove(MoveKind::Transfer, staff, from, to, day);
        m.payOnOldPost = payOnOldPost;
        return makePostMove(db(), m, kClerk);
    }
};

class MoveIntoAHeldMonth : public PayMonthsKept, public ::testing::WithParamInterface<SheetState>
{
};

} // namespace

// T1's June, with E1 on 101, is held (saved, in approval, approved or paid) when E1 is moved to 201
// of T2 from 15 June with June to be paid on the new post: June stays paid on 101, the new post
// pays from July, and the clerk is told. Without the sheet June would be paid on both.
TEST_P(MoveIntoAHeldMonth, LeavesTheMonthOnThePostItsSheetPaysAndSaysSo)
{
    holds("101", true);
    const QString june = sheet("T1", "202606", GetParam());
    const QString state = GetParam() == SheetState::Saved        ? kSheetSaved
                          : GetParam() == SheetState::InApproval ? kSheetInApproval
                          : GetParam() == SheetState::Approved   ? kSheetApproved
                                                                 : kSheetPaid;
    const MoveResult r = transfer("E1", "101", "201", QDate(2026, 6, 15), false);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.notices, QStringList{kMovePayKept.arg("202606", june, state, "E1 员工E1", "101 职员", "202606") +
                                     kMovePayKeptCopy.arg("201 职员", "202607") + "。"});
    EXPECT_EQ(payMembership(db(), membershipOn("101"))->end, QDate(2026, 6, 15));
    EXPECT_EQ(payMembership(db(), membershipOn("201"))->start, QDate(2026, 7, 1));
    EXPECT_EQ(storedRows(june), QStringList{"E1 101 5000.00"});
    EXPECT_EQ(paid("T1", "202606"), QStringList{"E1 101 5000.00"});
    EXPECT_EQ(paid("T2", "202606"), QStringList{});
    EXPECT_EQ(paid("T2", "202607"), QStringList{"E1 201 5000.00"});
}

INSTANTIATE_TEST_SUITE_P(States, MoveIntoAHeldMonth,
                         ::testing::Values(SheetState::Saved, SheetState::InApproval, SheetState::Approved,
                                           SheetState::Paid));

// T2's June is approved with E2 alone when E1 is moved from 101 (T1) onto 202 (T2) from 15 June,
// June to be paid on the new post: T2's June was made without him, so June is paid on 101 by T1's
// June and 202 pays from July; the clerk is told which sheet kept it so.
TEST_F(PayMonthsKept, AMoveOntoATypeWhoseMonthIsHeldLeavesTheMonthOnTheOldPost)
{
    holds("101", true);
    holds("201", true, true, "E2");
    const QString t2June = sheet("T2", "202606", SheetState::Approved);
    const MoveResult r = transfer("E1", "101", "202", QDate(2026, 6, 15), false);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.notices,
              QStringList{kMovePayKept.arg("202606", t2June, kSheetApproved, "E1 员工E1", "101 职员", "202606") +
                          kMovePayKeptCopy.arg("202 职员", "202607") + "。"});
    EXPECT_EQ(paid("T1", "202606"), QStringList{"E1 101 5000.00"});
    EXPECT_EQ(storedRows(t2June), QStringList{"E2 201 5000.00"});
    EXPECT_EQ(paid("T2", "202607"), (QStringList{"E2 201 5000.00", "E1 202 5000.00"}));
    // Ticked, the month was the old post's anyway: nothing to keep, nothing said.
    holds("102", true, true, "E2");
    const MoveResult ticked = transfer("E2", "102", "202", QDate(2026, 6, 20), true);
    EXPECT_EQ(ticked.notices, QStringList{});
}

// T1's June is approved with E1 on it: every change of his pay dated into June is refused, naming
// the sheet and the first month it may take; from July the same change stands.
TEST_F(PayMonthsKept, AChangeDatedIntoAMonthASheetHoldsIsRefusedNamingTheSheet)
{
    holds("101", true);
    holds("102", true, false, "E2"); // a holding not paid yet
    const qint64 s2 = qt_test::payStructure(db(), "S2", "新结构", {qt_test::payLine("P1", "岗位工资", 1, Money::whole(7000), true)});
    const QString june = sheet("T1", "202606", SheetState::Approved);
    const qint64 m = membershipOn("101");
    const QDate today(2026, 6, 28);
    const auto detail = [&](const QString& month, bool inPlace) {
        const PayStandardRow row = openStandards(db(), m).front();
        return savePayStandard(db(), kPayHandler,
                               {row.id, {"6000", month, "1", {}}, inPlace, false, row.read, row.membership}, nullptr);
    };
    const auto singleItem = [&](const QString& month) {
        SingleItemInput in{"T1", "P1", month, {}, true, {seeMembership(db(), m)}, today};
        in.settings.direct = true;
        in.settings.directAmount = Money::whole(6000);
        return adjustSingleItem(db(), in);
    };
    const auto overview = [&](const QDate& from) {
        OverviewCellSave in;
        in.membershipId = m;
        in.item = {"P1", "岗位工资", {}, false, false, true, false, true, 1, 1, "分"};
        in.amountText = "6000";
        in.from = from;
        in.op = {{}, {}, kClerk, true};
        in.today = today;
        in.membership = seeMembership(db(), m);
        return saveOverviewCell(db(), in);
    };
    const auto adopt = [&](const QString& month) {
        return adoptNewStructure(db(), {"T1", s2, "S2 新结构", month, false, {seeMembership(db(), m)}, today});
    };
    const auto stop = [&](const QDate& end) { return endMemberships(db(), kPayHandler, "T1", {m}, end, false); };
    const auto join = [&](const QDate& start) {
        NewMemberInput in;
        in.assignmentId = value("SELECT ID FROM 岗位员工new WHERE 岗位代号 = '102'").toLongLong();
        in.staffNo = "E2";
        in.categoryName = "正式工";
        in.departmentCode = "D1";
        in.postCode = "102";
        in.postSituation = kMainPostHolding;
        return addNewMembers(db(), kPayHandler, "T1", {in}, start, false, nullptr);
    };
    const QString held = kPayMonthHeld.arg("202606", june, kSheetApproved, "E1 员工E1", "101 职员", "202607");
    const struct
    {
        const char* what;
        std::function<QString()> change;
        QString refusal;
    } cases[] = {
        {"a raise with history from June", [&] { return detail("202606", false); }, held},
        {"the standard in force since January corrected in place", [&] { return detail("202601", true); }, held},
        {"a single-item change from June", [&] { return singleItem("202606"); }, held},
        {"an overview cell from June", [&] { return overview(QDate(2026, 6, 1)); }, held},
        {"a structure adopted from June", [&] { return adopt("202606"); }, held},
        {"a stop taking June", [&] { return stop(QDate(2026, 5, 31)); }, held},
        {"a membership added from June",
         [&] { return join(QDate(2026, 6, 1)); },
         kPayMonthHeld.arg("202606", june, kSheetApproved, "E2 员工E2", "102 职员", "202607")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change(), c.refusal) << c.what;
    EXPECT_EQ(storedRows(june), QStringList{"E1 101 5000.00"});
    EXPECT_EQ(paid("T1", "202606"), QStringList{"E1 101 5000.00"}); // nothing was written
    // From July each stands.
    EXPECT_EQ(detail("202607", false), QString());
    EXPECT_EQ(stop(QDate(2026, 6, 30)), QString());
    EXPECT_EQ(join(QDate(2026, 7, 1)), QString());
    EXPECT_EQ(paid("T1", "202607"), QStringList{});       // E1 stopped with June, E2 without a structure yet
    EXPECT_EQ(paid("T1", "202606"), QStringList{"E1 101 5000.00"});
}

// The bank data is taken by the sheets built from now on: saved while June's sheet is approved, it
// reaches July's sheet, and June's keeps the card it stored. A membership whose every month is held
// has no month left for it: refused, naming the sheet.
TEST_F(PayMonthsKept, BankDataTakesEffectFromTheFirstMonthNoSheetHolds)
{
    holds("101", true);
    holds("102", true, true, "E2", QDate(2026, 6, 1));
    const qint64 m1 = membershipOn("101"), m2 = membershipOn("102", "E2");
    const BankInput card{"62OLD", "0", "0", "0", {}, {}, false, false};
    ASSERT_EQ(saveMembershipBank(db(), kPayHandler, seeMembership(db(), m1), card, false), QString());
    const QString june = sheet("T1", "202606", SheetState::Approved);
    ASSERT_EQ(endMemberships(db(), kPayHandler, "T1", {m2}, QDate(2026, 6, 30), true), QString());
    BankInput newer = card;
    newer.card = "62NEW";
    ASSERT_EQ(saveMembershipBank(db(), kPayHandler, seeMembership(db(), m1), newer, false), QString());
    EXPECT_EQ(paysheet::readStoredPaySheet(db(), june)->sheet.members[0].cardNo, "62OLD");
    EXPECT_EQ(built("T1", "202607").members[0].cardNo, "62NEW");
    EXPECT_EQ(saveMembershipBank(db(), kPayHandler, seeMembership(db(), m2), newer, false),
              kEveryPayMonthHeld.arg("202606", june, kSheetApproved, "E2 员工E2", "102 职员", "2026-06-30"));
}

namespace {
class TaxKeptThroughAMove : public PayMonthsKept, public ::testing::WithParamInterface<bool>
{
};
} // namespace

// E1 on 101 (T1, his tax) and 201 (T2): T2's June, saved first, keeps his June's tax on 101's
// membership. A move of 101 to 102 (T1) from 2 June then hands June to 102's copy (unticked,
// false), or leaves it on 101 (ticked, true): T1's June taxes him on the row that pays the month,
// once; never on T2's row, never on none.
TEST_P(TaxKeptThroughAMove, TheMonthIsTaxedOnTheRowThatPaysIt)
{
    const bool payOnOldPost = GetParam();
    const auto taxedRows = [&](const QString& type) {
        QStringList rows;
        for (const paysheet::Member& m : built(type, "202606").members)
            if (m.taxed)
                rows << m.staffNo + u' ' + m.postCode;
        return rows;
    };
    holds("101", true);
    holds("201", false);
    taxOn("101");
    sheet("T2", "202606", SheetState::Saved);
    ASSERT_EQ(transfer("E1", "101", "102", QDate(2026, 6, 2), payOnOldPost).refusal, QString());
    const QString post = payOnOldPost ? "101" : "102";
    EXPECT_EQ(paid("T1", "202606"), QStringList{"E1 " + post + " 5000.00"});
    EXPECT_EQ(taxedRows("T1"), QStringList{"E1 " + post});
    EXPECT_EQ(taxedRows("T2"), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(JunePaidOnTheOldPost, TaxKeptThroughAMove, ::testing::Bool());

namespace {
class MonthTaxKept;

// What ends the membership June's tax is kept on, and where June's tax then is.
struct TaxKeptOnAnEndedMembership
{
    const char* what;
    // The steps: E1 holds 101 (T1, his tax) and 201 (T2), or 101 alone (`only101`); `before`
    // runs before June's first sheet (T2's, or T1's rejected) keeps June's tax, `after` after it.
    bool only101;
    std::function<void(MonthTaxKept&)> before, after;
    QStringList taxedT1, taxedT2; // "staff post" of June's rows each type's sheet, built now, taxes
};
void PrintTo(const TaxKeptOnAnEndedMembership& c, std::ostream* os)
{
    *os << c.what;
}

// E1's steps the cases of June's tax take, and the rows June's sheets tax.
class MonthTaxKept : public PayMonthsKept
{
public:
    // E1's pay on `post` (T1) ended from the member list on `end`; the refusal.
    QString stop(const QString& post, const QDate& end)
    {
        return endMemberships(db(), kPayHandler, "T1", {membershipOn(post)}, end, true);
    }
    // E1 leaving on `day`; the refusal.
    QString leaving(const QDate& day)
    {
        offerPayMembershipsToLeaving(); // as the program does at start
        Transaction t(db());
        const QString refusal = organisation::recordLeaving(db(), {QStringLiteral("E1"), day, {}, {}});
        if (refusal.isEmpty())
            t.commit();
        return refusal;
    }
    void stopOn101(const QDate& end) { ASSERT_EQ(stop("101", end), QString()); }
    void joins202(const QDate& day) { holds("202", false, true, "E1", day); }
    void moveTo102(const QDate& day)
    {
        ASSERT_EQ(transfer("E1", "101", "102", day, false).refusal, QString());
    }
    void leaves(const QDate& day) { ASSERT_EQ(leaving(day), QString()); }
    static QStringList taxedRows(const paysheet::PaySheet& sheet)
    {
        QStringList rows;
        for (const paysheet::Member& m : sheet.members)
            if (m.taxed)
                rows << m.staffNo + u' ' + m.postCode;
        return rows;
    }
    QStringList taxedRows(const QString& type) { return taxedRows(built(type, "202606")); }
    // T2's saved June fetched again and saved over itself, as the sheet window's 重新获取数据 does:
    // the rows it stores taxed, which the final tax reads.
    QStringList refetchedRows(const QString& number)
    {
        paysheet::PaySheet fresh = built("T2", "202606");
        const auto loaded = paysheet::loadPaySheet(db(), number);
        EXPECT_TRUE(loaded.has_value());
        if (!loaded)
            return {};
        EXPECT_EQ(
            paysheet::savePaySheet(db(), fresh, {paysheet::SaveMode::Refresh, number, {}, {}, loaded->stamp})
                .refusal,
            QString());
        return taxedRows(paysheet::readStoredPaySheet(db(), number)->sheet);
    }
};

class TaxFalls : public MonthTaxKept, public ::testing::WithParamInterface<TaxKeptOnAnEndedMembership>
{
};

const TaxKeptOnAnEndedMembership kTaxKeptOnAnEndedMembership[] = {
    {"a stop dated back before June: June's tax falls to 201, which pays June",
     false,
     {},
     [](MonthTaxKept& t) { t.stopOn101(QDate(2026, 5, 31)); },
     {},
     {"E1 201"}},
    {"a stop into June: 101 still pays part of June and keeps its tax",
     false,
     {},
     [](MonthTaxKept& t) { t.stopOn101(QDate(2026, 6, 15)); },
     {"E1 101"},
     {}},
    {"a leaving before the move day removes 102's copy June's tax was kept on: 101, open again, "
     "takes it",
     false,
     [](MonthTaxKept& t) { t.moveTo102(QDate(2026, 6, 2)); },
     [](MonthTaxKept& t) { t.leaves(QDate(2026, 6, 1)); },
     {"E1 101"},
     {}},
    {"no membership of his pays June any more: June has no tax of his",
     true,
     {},
     [](MonthTaxKept& t) { t.stopOn101(QDate(2026, 5, 31)); },
     {},
     {}},
    {"no membership of his paid June when it was stopped; one added into June since takes it",
     true,
     {},
     [](MonthTaxKept& t) {
         t.stopOn101(QDate(2026, 5, 31));
         t.joins202(QDate(2026, 6, 20));
     },
     {},
     {"E1 202"}},
};
} // namespace

// E1's June tax is kept on the membership the month's first sheet found it in. When what is done
// after ends that membership before June or removes it, June's tax goes with June's pay: to the
// membership that pays June where a sheet of June taxes him once, and nowhere only when no
// membership of his pays June.
TEST_P(TaxFalls, JunesTaxGoesToAMembershipThatPaysJune)
{
    const TaxKeptOnAnEndedMembership& c = GetParam();
    holds("101", true);
    if (!c.only101)
        holds("201", false);
    taxOn("101");
    if (c.before)
        c.before(*this);
    // A rejected sheet holds no month but still names the membership June's tax is kept on.
    const QString june =
        c.only101 ? sheet("T1", "202606", SheetState::Rejected) : sheet("T2", "202606", SheetState::Saved);
    c.after(*this);
    EXPECT_EQ(taxedRows("T1"), c.taxedT1);
    EXPECT_EQ(taxedRows("T2"), c.taxedT2);
    if (!c.only101)
        EXPECT_EQ(refetchedRows(june), c.taxedT2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaxFalls, ::testing::ValuesIn(kTaxKeptOnAnEndedMembership));

// A sheet of June saved taxing the membership June's tax is kept on holds it: the stop dated back
// before June and the leaving that would remove it are refused naming the sheet, and June stays
// taxed on it.
TEST_F(TaxFalls, WhatWouldEndTheMembershipASavedSheetTaxedIsRefused)
{
    offerPayMembershipsToLeaving(); // as the program does at start
    holds("101", true);
    holds("201", false);
    taxOn("101");
    moveTo102(QDate(2026, 6, 2));
    const QString june = sheet("T1", "202606", SheetState::Saved);
    sheet("T2", "202606", SheetState::Saved);
    ASSERT_EQ(taxedRows(paysheet::readStoredPaySheet(db(), june)->sheet), QStringList{"E1 102"});
    {
        Transaction t(db());
        EXPECT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2026, 6, 1), {}, {}}),
                  leavingBeforePaidMembershipText(june, "E1", QDate(2026, 6, 2)));
    }
    EXPECT_EQ(endMemberships(db(), kPayHandler, "T1", {membershipOn("102")}, QDate(2026, 5, 31), true),
              kPayMonthHeld.arg("202606", june, kSheetSaved, "E1 员工E1", "102 职员", "202607"));
    EXPECT_EQ(taxedRows("T1"), QStringList{"E1 102"});
    EXPECT_EQ(taxedRows("T2"), QStringList{});
}

// June's tax fell to 201 and T2's June, fetched again, stores it taxed there: 计税 ticked since on
// 102 (T1), which pays June too, leaves June's tax on 201, so that June is taxed once.
TEST_F(TaxFalls, AMonthsTaxASheetStoredWhereItFellStaysThere)
{
    holds("101", true);
    holds("201", false);
    taxOn("101");
    const QString june = sheet("T2", "202606", SheetState::Saved);
    holds("102", false, true, "E1", QDate(2026, 6, 20));
    stopOn101(QDate(2026, 5, 31));
    ASSERT_EQ(refetchedRows(june), QStringList{"E1 201"});
    taxOn("102");
    EXPECT_EQ(taxedRows("T1"), QStringList{});
    EXPECT_EQ(taxedRows("T2"), QStringList{"E1 201"});
}

namespace {
// What would take June's tax out of June once T2's June sheet, listing E1 through 201 with his
// tax left to 101 (June's first sheet, it kept June's tax there), stands in `june`.
struct TaxLeftToAnotherSheet
{
    const char* what;
    SheetState june;
    std::function<void(MonthTaxKept&)> before; // before T2's June sheet
    std::function<QString(MonthTaxKept&)> change;
    std::function<QString(const QString& june)> refusal; // empty: none
    QStringList taxedT1, taxedT2; // "staff post" of June's rows each type's sheet, built now, taxes
};
void PrintTo(const TaxLeftToAnotherSheet& c, std::ostream* os)
{
    *os << c.what;
}

class TaxHeldBySubmittedSheet : public MonthTaxKept, public ::testing::WithParamInterface<TaxLeftToAnotherSheet>
{
};

const TaxLeftToAnotherSheet kTaxLeftToAnotherSheet[] = {
    {"a stop dated back before June while T2's June is approved: refused",
     SheetState::Approved,
     {},
     [](MonthTaxKept& t) { return t.stop("101", QDate(2026, 5, 31)); },
     [](const QString& june) {
         return kStopLeavesMonthUntaxed.arg("202606", june, kSheetApproved, "E1 员工E1", "101 职员", "2026-06-01");
     },
     {"E1 101"},
     {}},
    {"the same while T2's June is only saved: done, and T2's June fetched again taxes 201",
     SheetState::Saved,
     {},
     [](MonthTaxKept& t) { return t.stop("101", QDate(2026, 5, 31)); },
     {},
     {},
     {"E1 201"}},
    {"a stop into June while T2's June is approved: done, 101 still pays part of June and keeps its tax",
     SheetState::Approved,
     {},
     [](MonthTaxKept& t) { return t.stop("101", QDate(2026, 6, 15)); },
     {},
     {"E1 101"},
     {}},
    {"a leaving before the move day would remove 102's copy June's tax followed while T2's June is "
     "approved: refused",
     SheetState::Approved,
     [](MonthTaxKept& t) { t.moveTo102(QDate(2026, 6, 2)); },
     [](MonthTaxKept& t) { return t.leaving(QDate(2026, 6, 1)); },
     [](const QString& june) {
         return kLeavingLeavesMonthUntaxed.arg("202606", june, kSheetApproved, "E1 员工E1", "102 职员",
                                               "2026-06-02");
     },
     {"E1 102"},
     {}},
};
} // namespace

// A submitted sheet of June that lists E1 on another membership stored his rows untaxed: a stop
// or a leaving that would leave the membership June's tax is computed in paying no part of June
// is refused, naming the sheet and the first day it may take, and nothing is written; June stays
// taxed once, on the membership T1's June will tax.
TEST_P(TaxHeldBySubmittedSheet, WhatWouldTakeTheMonthsTaxOutOfTheMonthIsRefused)
{
    const TaxLeftToAnotherSheet& c = GetParam();
    holds("101", true);
    holds("201", false);
    taxOn("101");
    if (c.before)
        c.before(*this);
    const QString june = sheet("T2", "202606", c.june);
    EXPECT_EQ(c.change(*this), c.refusal ? c.refusal(june) : QString());
    EXPECT_EQ(taxedRows("T1"), c.taxedT1);
    EXPECT_EQ(taxedRows("T2"), c.taxedT2);
    if (c.june == SheetState::Saved)
        EXPECT_EQ(refetchedRows(june), c.taxedT2);
    else
        EXPECT_EQ(taxedRows(paysheet::readStoredPaySheet(db(), june)->sheet), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cases, TaxHeldBySubmittedSheet, ::testing::ValuesIn(kTaxLeftToAnotherSheet));
