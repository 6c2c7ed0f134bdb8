// The pay settings window's writes beside a post move: a stop in the departed panel never pays a
// membership the move ended again, and a change of a member's pay saved from a read the move has
// overtaken is refused, naming the move, rather than landing on a membership paid no more, by
// every writer of it (a raise, a structure adopted, a uniform set-up, the bank data, the daily
// wage, the disbursement's kept card).

#include "../workflow/PostMoveFixture.h"
#include "OwnedRows.h"
#include "PaySheets.h"
#include "PayStructures.h"
#include "PayrollFixture.h"

#include "organisation/Leaving.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/DailyWageRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PaySheetRules.h"

#include <functional>

using namespace q;
using namespace q::payroll;
using namespace q::workflow;

namespace {

const QString kOp = QStringLiteral("OP1");
const PayOperator kHandler{{}, {}, kOp, true};

class PaySettingsMoves : public qt_test::PostMoveTest
{
protected:
    // `staff` holds `post` (his main one) from `from` (1 January 2026), paid P1 5000 on the 1st.
    qint64 paidOn(const QString& post, const QString& staff, const QDate& from = QDate(2026, 1, 1))
    {
        holds(post, true, true, staff, from);
        const qint64 membership =
            value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 岗位编号 = ?", {staff, post})
                .toLongLong();
        qt_test::payItemFrom(db(), membership, "P1", Money::whole(5000), 1, monthKey(from));
        return membership;
    }
    PostMove transfer(const QString& staff, const QString& from, const QString& to, const QDate& day)
    {
        return postMove(MoveKind::Transfer, staff, from, to, day);
    }
    // T1's sheet of the month as built today.
    paysheet::PaySheet built(const char* month)
    {
        paysheet::PaySheet sheet =
            paysheet::buildPaySheet(db(), {"T1", QString::fromLatin1(month), 1});
        paysheet::computeSheet(sheet);
        return sheet;
    }
    // What T1's sheet of the month pays: "post gross" per row, sorted.
    QStringList paid(const char* month, const QString& staff = QStringLiteral("E1"))
    {
        QStringList rows;
        for (const paysheet::Member& m : built(month).members)
            if (m.staffNo == staff)
                rows << m.postCode + u' ' + m.gross.toString(2);
        rows.sort();
        return rows;
    }
    // The structure S2: P1 7000 paid on the 1st.
    qint64 structureS2()
    {
        return qt_test::payStructure(db(), "S2", "新结构",
                                     {qt_test::payLine("P1", "岗位工资", 1, Money::whole(7000), true)});
    }
    // A raise of P1 to 6000 from June, saved from what was read of the membership before: through
    // the pay detail (with history or in place) or the single-item change.
    enum class Window { Detail, DetailInPlace, SingleItem };
    struct Read
    {
        PayStandardRow row;
        MembershipSeen seen;
    };
    Read readBefore(qint64 membership)
    {
        for (const PayStandardRow& r : openStandards(db(), membership))
            if (r.itemCode == "P1")
                return {r, seeMembership(db(), membership)};
        ADD_FAILURE() << "no P1";
        return {};
    }
    static QString raise(Db& on, Window w, qint64 membership, const Read& read)
    {
        if (w == Window::SingleItem) {
            SingleItemInput in{"T1", "P1", "202606", {}, true, {{membership, read.seen.end}}, QDate(2026, 3, 20)};
            in.settings.direct = true;
            in.settings.directAmount = Money::whole(6000);
            return adjustSingleItem(on, in);
        }
        const bool inPlace = w == Window::DetailInPlace;
        PayStandardChange change{
            read.row.id,   {"6000", inPlace ? read.row.month : QStringLiteral("202606"), "1", {}},
            inPlace,       false,
            read.row.read, read.row.membership};
        return savePayStandard(on, kHandler, change, nullptr);
    }
};

} // namespace

// E1 on 101 is moved to 201 on 15 March with March paid on the old post; the handler then stops
// the old membership in the departed panel with 30 April: April pays 201 alone.
TEST_F(PaySettingsMoves, AStopAfterAMoveNeverPaysTheOldPostAgain)
{
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 3, 15)), kOp).refusal, QString());
    int changed = -1;
    ASSERT_EQ(endMemberships(db(), kHandler, "T1", {old}, QDate(2026, 4, 30), false, &changed), QString());
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(paid("202603"), QStringList{"101 5000.00"});
    EXPECT_EQ(paid("202604"), QStringList{"201 5000.00"});
}

// The stop first, with an end after the move day (30 April), then the move on 15 March: the move
// ends and carries the stopped membership like an open one, so each month up to the stop's is
// paid on one post, once, and the copy keeps the stop's end: May pays nothing.
TEST_F(PaySettingsMoves, AMoveCarriesAMembershipStoppedAfterItsDay)
{
    const struct
    {
        const char* staff;
        const char* from;
        const char* to;
        bool payOnOldPost;
        const char* march;
    } cases[] = {{"E1", "101", "201", true, "101 5000.00"}, {"E2", "102", "202", false, "202 5000.00"}};
    for (const auto& c : cases) {
        const QString staff = QString::fromLatin1(c.staff);
        const qint64 old = paidOn(c.from, staff);
        ASSERT_EQ(endMemberships(db(), kHandler, "T1", {old}, QDate(2026, 4, 30), false), QString());
        PostMove move = transfer(staff, c.from, c.to, QDate(2026, 3, 15));
        move.payOnOldPost = c.payOnOldPost;
        ASSERT_EQ(makePostMove(db(), move, kOp).refusal, QString()) << c.staff;
        const QString newPost = QString::fromLatin1(c.to) + " 5000.00";
        EXPECT_EQ(paid("202602", staff), QStringList{QString::fromLatin1(c.from) + " 5000.00"}) << c.staff;
        EXPECT_EQ(paid("202603", staff), QStringList{QString::fromLatin1(c.march)}) << c.staff;
        EXPECT_EQ(paid("202604", staff), QStringList{newPost}) << c.staff;
        EXPECT_EQ(paid("202605", staff), QStringList{}) << c.staff;
    }
}

// The handler ends a member's pay on a D1 post from the member list, then he moves to a D2 post on
// 15 March. An end after the move day goes with the post: the copy pays from the move up to that
// end, which the member list shows; an end on or before the move day is no longer in force, and
// nothing is carried. Each row: the end, March kept on the old post or not, what March, April and May pay,
// and April's member list (post and end).
TEST_F(PaySettingsMoves, AMoveCarriesTheEndTheHandlerSetOnlyWhenItFallsAfterTheMoveDay)
{
    const struct
    {
        QDate end;
        bool payOnOldPost;
        const char *march, *april, *may, *aprilMember;
    } cases[] = {
        {QDate(2026, 4, 30), true, "old 5000.00", "new 5000.00", "", "new 2026-04-30"},
        {QDate(2026, 4, 30), false, "new 5000.00", "new 5000.00", "", "new 2026-04-30"},
        {QDate(2026, 5, 31), true, "old 5000.00", "new 5000.00", "new 5000.00", "new 2026-05-31"},
        {QDate(2026, 3, 25), false, "new 5000.00", "", "", ""},
        {QDate(2026, 3, 25), true, "old 5000.00", "", "", ""},
        {QDate(2026, 3, 15), true, "old 5000.00", "", "", ""},
        {QDate(2026, 3, 14), false, "old 5000.00", "", "", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A person of his own, from a D1 post to a D2 post.
        const QString staff = QStringLiteral("F%1").arg(++n), from = QStringLiteral("3%1").arg(n, 2, 10, QChar(u'0')),
                      to = QStringLiteral("4%1").arg(n, 2, 10, QChar(u'0'));
        postRow({.code = from, .dept = "D1"});
        postRow({.code = to, .dept = "D2"});
        qt_test::newRecord(db(), staff, {"姓名", "员工类别"}, {QStringLiteral("员工") + staff, QStringLiteral("正式工")});
        SCOPED_TRACE(staff.toStdString() + " ended " + isoDate(c.end).toStdString() +
                     (c.payOnOldPost ? ", March on the old post" : ", March on the new post"));
        const qint64 old = paidOn(from, staff);
        ASSERT_EQ(endMemberships(db(), kHandler, "T1", {old}, c.end, true), QString());
        PostMove move = transfer(staff, from, to, QDate(2026, 3, 15));
        move.payOnOldPost = c.payOnOldPost;
        ASSERT_EQ(makePostMove(db(), move, kOp).refusal, QString());
        const auto shown = [&](const char* text) {
            QString row = QString::fromLatin1(text);
            return row.isEmpty() ? QStringList{}
                                 : QStringList{row.replace(QStringLiteral("old"), from).replace(QStringLiteral("new"), to)};
        };
        EXPECT_EQ(paid("202603", staff), shown(c.march));
        EXPECT_EQ(paid("202604", staff), shown(c.april));
        EXPECT_EQ(paid("202605", staff), shown(c.may));
        MemberTables t;
        ASSERT_EQ(loadMemberTables(db(), "T1", "202604", &t), QString());
        QStringList listed;
        for (const MemberRow& r : t.members)
            if (r.staffNo == staff)
                listed << r.postCode + u' ' + isoDate(r.end);
        EXPECT_EQ(listed, shown(c.aprilMember));
    }
}

// The handler ends E1's pay on 101 on 30 April; a move to 201 on 15 March carries the end; a
// leaving on 10 March undoes the move: the 101 membership ends on 30 April again, never open.
TEST_F(PaySettingsMoves, ALeavingThatUndoesAMoveGivesBackTheEndTheHandlerSet)
{
    offerPayMembershipsToLeaving(); // as the program does at start
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(endMemberships(db(), kHandler, "T1", {old}, QDate(2026, 4, 30), true), QString());
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 3, 15)), kOp).refusal, QString());
    ASSERT_NE(replacingMembership(db(), old), 0);
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2026, 3, 10), {}, {}}), QString());
        t.commit();
    }
    EXPECT_EQ(replacingMembership(db(), old), 0);
    EXPECT_EQ(payMembership(db(), old)->end, QDate(2026, 4, 30));
}

// Read before a transfer 101 → 201 from 31 March, saved after it: refused in both windows,
// naming the move, and June pays what the move carried.
TEST_F(PaySettingsMoves, ARaiseFromAReadAMoveOvertookIsRefusedNamingTheMove)
{
    const qint64 old = paidOn("101", "E1");
    const Read before = readBefore(old);
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 3, 31)), kOp).refusal, QString());
    const QString named = kMovedSinceRead.arg("E1 员工E1", "2026-03-31", "201 职员");
    for (const Window w : {Window::Detail, Window::DetailInPlace, Window::SingleItem})
        EXPECT_EQ(raise(db(), w, old, before), named) << int(w);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 金额 = ?", {QVariant::fromValue(Money::whole(6000))}),
        0);
    EXPECT_EQ(paid("202606"), QStringList{"201 5000.00"});
    // Read again, the old membership shows its end: the raise goes to the post that pays June.
    const qint64 copy =
        value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 来源对应ID = ?", {old}).toLongLong();
    ASSERT_EQ(raise(db(), Window::Detail, copy, readBefore(copy)), QString());
    EXPECT_EQ(paid("202606"), QStringList{"201 6000.00"});
}

// A post left since the read: the raise is refused naming the post left.
TEST_F(PaySettingsMoves, ARaiseFromAReadALeavingOvertookIsRefusedNamingThePost)
{
    paidOn("101", "E1");
    holds("102", false);
    const qint64 partTime =
        value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 岗位编号 = '102'").toLongLong();
    const Read before = readBefore(partTime);
    ASSERT_EQ(
        leavePost(db(),
                  {QStringLiteral("E1"), "102", seenNow(), QDate(2026, 3, 31), QStringLiteral("调走"), false},
                  kOp),
        QString());
    ASSERT_EQ(endMemberships(db(), kHandler, "T1", {partTime}, QDate(2026, 3, 31), true), QString());
    EXPECT_EQ(raise(db(), Window::Detail, partTime, before),
              kLeftPostSinceRead.arg("E1 员工E1", "2026-03-31", "102 职员"));
}

// The raise and the move saved at once by two clerks, in both windows: whichever lands first,
// a raise reported saved is paid on the new post in June, and one refused names the move.
TEST_F(PaySettingsMoves, ARaiseAndAMoveSavedAtOnceNeverLoseTheRaise)
{
    const struct
    {
        const char* staff;
        const char* from;
        const char* to;
        Window window;
    } cases[] = {{"E1", "101", "201", Window::Detail}, {"E2", "102", "202", Window::SingleItem}};
    for (const auto& c : cases) {
        const QString staff = QString::fromLatin1(c.staff);
        const qint64 old = paidOn(c.from, staff);
        const Read before = readBefore(old);
        const PostMove move = transfer(staff, c.from, c.to, QDate(2026, 3, 31));
        QString refusal, moveRefusal;
        const QString failure = atOnce([&](int who, Db& on) {
            if (who == 0)
                refusal = raise(on, c.window, old, before);
            else
                moveRefusal = makePostMove(on, move, kOp).refusal;
        });
        ASSERT_EQ(failure, QString()) << c.staff;
        ASSERT_EQ(moveRefusal, QString()) << c.staff;
        const QString newPost = QString::fromLatin1(c.to);
        if (refusal.isEmpty())
            EXPECT_EQ(paid("202606", staff), QStringList{newPost + " 6000.00"}) << c.staff;
        else {
            EXPECT_EQ(refusal, kMovedSinceRead.arg(staff + " 员工" + staff, "2026-03-31", newPost + " 职员"))
                << c.staff;
            EXPECT_EQ(paid("202606", staff), QStringList{newPost + " 5000.00"}) << c.staff;
        }
    }
}

// The same two clerks in each order, the second waiting for the first's locks: the move first,
// the raise from the read before it is refused naming the move; the raise first, the move
// carries it to the new post.
TEST_F(PaySettingsMoves, ARaiseWaitingForAMoveIsRefusedAndAMoveWaitingForARaiseCarriesIt)
{
    const struct
    {
        const char* staff;
        const char* from;
        const char* to;
        Window window;
        bool moveFirst;
    } cases[] = {{"E1", "101", "201", Window::Detail, true},
                 {"E2", "102", "202", Window::SingleItem, true},
                 {"E3", "103", "203", Window::Detail, false},
                 {"E4", "104", "204", Window::SingleItem, false}};
    for (const char* post : {"103", "104"})
        postRow({.code = post, .dept = "D1"});
    for (const char* post : {"203", "204"})
        postRow({.code = post, .dept = "D2"});
    for (const char* no : {"E3", "E4"})
        qt_test::newRecord(db(), QString::fromLatin1(no), {"姓名", "员工类别"},
                           {QStringLiteral("员工") + no, "正式工"});
    for (const auto& c : cases) {
        const QString staff = QString::fromLatin1(c.staff), newPost = QString::fromLatin1(c.to);
        const qint64 old = paidOn(c.from, staff);
        const Read before = readBefore(old);
        const PostMove move = transfer(staff, c.from, c.to, QDate(2026, 3, 31));
        QString raised = QStringLiteral("not run"), moved = QStringLiteral("not run");
        const auto raising = [&](Db& on) { raised = raise(on, c.window, old, before); };
        const auto moving = [&](Db& on) { moved = makePostMove(on, move, kOp).refusal; };
        ASSERT_EQ(c.moveFirst ? oneAfterTheOther(moving, raising) : oneAfterTheOther(raising, moving),
                  QString())
            << c.staff;
        EXPECT_EQ(moved, QString()) << c.staff;
        EXPECT_EQ(raised, c.moveFirst
                              ? kMovedSinceRead.arg(staff + " 员工" + staff, "2026-03-31", newPost + " 职员")
                              : QString())
            << c.staff;
        EXPECT_EQ(paid("202606", staff), QStringList{newPost + (c.moveFirst ? " 5000.00" : " 6000.00")})
            << c.staff;
    }
}

// Read before a transfer 101 → 201 from 31 March, saved after it: every writer of the member's pay
// refuses, naming the move, and writes nothing; June pays 201 what the move carried.
TEST_F(PaySettingsMoves, EveryWriterOfAMembersPayRefusesAReadTheMoveOvertook)
{
    const qint64 s2 = structureS2();
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(saveMembershipBank(db(), kHandler, seeMembership(db(), old), {"62OLD", "0", "0", "0", {}, {}, false, false},
                                 false),
              QString());
    const MembershipSeen before = seeMembership(db(), old);
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 3, 31)), kOp).refusal, QString());
    const QDate today(2026, 3, 20);
    const std::function<QString()> writers[] = {
        [&] { return adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202606", false, {before}, today}); },
        [&] { return adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202603", true, {before}, today}); },
        [&] { return applyUniformSetup(db(), {"T1", s2, "S2 新结构", "202606", {before}, today}); },
        [&] {
            return saveMembershipBank(db(), kHandler, before, {"62NEW", "0", "0", "0", {}, {}, false, false}, false);
        },
        [&] { return storeDailyWages(db(), {"T1", "200", {}, {before}, today}); },
    };
    const QString named = kMovedSinceRead.arg("E1 员工E1", "2026-03-31", "201 职员");
    for (size_t k = 0; k < std::size(writers); ++k)
        EXPECT_EQ(writers[k](), named) << k;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 金额 = ?", {QVariant::fromValue(Money::whole(7000))}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 卡号 = '62NEW' OR 日工资 IS NOT NULL"), 0);
    EXPECT_EQ(paid("202603"), QStringList{"101 5000.00"});
    EXPECT_EQ(paid("202606"), QStringList{"201 5000.00"});
    // Read again, the structure and the card go to the post that pays from April.
    const qint64 copy = replacingMembership(db(), old);
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202606", false, {seeMembership(db(), copy)}, today}),
              QString());
    ASSERT_EQ(saveMembershipBank(db(), kHandler, seeMembership(db(), copy),
                                 {"62NEW", "0", "0", "0", {}, {}, false, false}, false),
              QString());
    EXPECT_EQ(paid("202606"), QStringList{"201 7000.00"});
    for (const paysheet::Member& m : built("202606").members)
        EXPECT_EQ(m.cardNo, "62NEW");
}

// Read after the move, the old membership shows its end (31 March): a change from a later month
// would be paid in no month, and each writer refuses it, naming the end.
TEST_F(PaySettingsMoves, EveryWriterRefusesAChangeFromAMonthAfterTheEnd)
{
    const qint64 s2 = structureS2();
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 3, 31)), kOp).refusal, QString());
    const MembershipSeen after = seeMembership(db(), old);
    ASSERT_EQ(after.end, QDate(2026, 3, 31));
    const QDate today(2026, 4, 2);
    SingleItemInput raise{"T1", "P1", "202606", {}, true, {after}, today};
    raise.settings.direct = true;
    raise.settings.directAmount = Money::whole(6000);
    const QString named = kChangeAfterMembershipEnd.arg("E1 员工E1", "101 职员", "2026-03-31", "202603");
    EXPECT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202606", false, {after}, today}), named);
    EXPECT_EQ(applyUniformSetup(db(), {"T1", s2, "S2 新结构", "202606", {after}, today}), named);
    EXPECT_EQ(adjustSingleItem(db(), raise), named);
    EXPECT_EQ(storeDailyWages(db(), {"T1", "200", {}, {after}, today}), named);
    // From its own last month the change stands, paid in March.
    ASSERT_EQ(adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202603", false, {after}, today}), QString());
    EXPECT_EQ(paid("202603"), QStringList{"101 7000.00"});
    EXPECT_EQ(paid("202604"), QStringList{"201 5000.00"});
}

// E1 moved 101 → 102 on 20 June, June paid on 101; the June disbursement keeps card 6222NEW with
// 4000 for him: it goes to the membership that pays July, the move's copy on 102.
TEST_F(PaySettingsMoves, TheDisbursementsKeptCardFollowsTheMoveToThePostThatPaysNextMonth)
{
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "102", QDate(2026, 6, 20)), kOp).refusal, QString());
    paysheet::PaySheet june = built("202606");
    ASSERT_EQ(june.members.size(), 1u);
    const paysheet::SaveResult saved = paysheet::savePaySheet(db(), june, {});
    ASSERT_EQ(saved.refusal, QString());
    ASSERT_EQ(qt_test::paySheetTo(db(), saved.number, qt_test::PaySheetStage::Approved,
                                  QDateTime(QDate(2026, 6, 29), QTime(9, 0)), {"D1", "101"}),
              QString());
    const qint64 row = value("SELECT 明细ID FROM 工资单明细 WHERE 工资单编号 = ?", {saved.number}).toLongLong();
    ASSERT_EQ(disbursement::saveCardEntries(db(), saved.number, {{row, old, Money::whole(4000), {}, "6222NEW", {}, {}}},
                                            true),
              QString());
    paysheet::PaySheet july = built("202607");
    ASSERT_EQ(july.members.size(), 1u);
    EXPECT_EQ(july.members[0].postCode, "102");
    EXPECT_EQ(july.members[0].cardNo, "6222NEW");
    EXPECT_EQ(july.members[0].cardAmount.toString(2), "4000.00");
    EXPECT_EQ(payMembership(db(), old)->card, QString()); // the ended one is left as it was

    // July's sheet saved holds July for the copy: a card kept from June's row now would change a
    // month that sheet keeps, and is refused naming it and the month it may change from.
    const paysheet::SaveResult julySaved = paysheet::savePaySheet(db(), july, {});
    ASSERT_EQ(julySaved.refusal, QString());
    const qint64 copy = replacingMembership(db(), old, "202607");
    EXPECT_EQ(disbursement::saveCardEntries(db(), saved.number, {{row, old, Money::whole(3000), {}, "6222LATE", {}, {}}},
                                            true),
              kPayMonthHeld.arg("202607", julySaved.number, kSheetSaved, "E1 员工E1", "102 职员", "202608"));
    EXPECT_EQ(payMembership(db(), copy)->card, QStringLiteral("6222NEW"));
}

// A card saved in the pay detail and a structure adopted, each from a read taken before a move the
// other clerk saves at the same moment: whichever lands first, a change reported saved is what the
// new post pays in June, and one refused names the move.
TEST_F(PaySettingsMoves, ACardOrAStructureSavedAtOnceWithAMoveIsNeverLost)
{
    const qint64 s2 = structureS2();
    const struct
    {
        const char* staff;
        const char* from;
        const char* to;
        bool card;
    } cases[] = {{"E1", "101", "201", true}, {"E2", "102", "202", false}};
    for (const auto& c : cases) {
        const QString staff = QString::fromLatin1(c.staff), newPost = QString::fromLatin1(c.to);
        const MembershipSeen before = seeMembership(db(), paidOn(QString::fromLatin1(c.from), staff));
        const PostMove move = transfer(staff, QString::fromLatin1(c.from), newPost, QDate(2026, 3, 31));
        QString refusal, moveRefusal;
        const QString failure = atOnce([&](int who, Db& on) {
            if (who == 1)
                moveRefusal = makePostMove(on, move, kOp).refusal;
            else if (c.card)
                refusal = saveMembershipBank(on, kHandler, before, {"62NEW", "0", "0", "0", {}, {}, false, false}, false);
            else
                refusal = adoptNewStructure(on, {"T1", s2, "S2 新结构", "202606", false, {before}, QDate(2026, 3, 20)});
        });
        ASSERT_EQ(failure, QString()) << c.staff;
        ASSERT_EQ(moveRefusal, QString()) << c.staff;
        if (!refusal.isEmpty()) {
            EXPECT_EQ(refusal, kMovedSinceRead.arg(staff + " 员工" + staff, "2026-03-31", newPost + " 职员")) << c.staff;
        }
        QStringList june;
        for (const paysheet::Member& m : built("202606").members)
            if (m.staffNo == staff)
                june << m.postCode + u' ' + m.gross.toString(2) + u' ' + m.cardNo;
        const QString kept = c.card ? " 5000.00 62NEW" : " 7000.00 ";
        EXPECT_EQ(june, QStringList{newPost + (refusal.isEmpty() ? kept : QStringLiteral(" 5000.00 "))}) << c.staff;
    }
}

// Hired onto 101 on 3 June and moved to 201 on 20 June: June is paid once, on the post the move
// says (the old with the month ticked, the new without), the membership begun in the move's month
// being nobody's copy.
TEST_F(PaySettingsMoves, AMoveInTheMonthOfTheHirePaysThatMonthOnce)
{
    const struct
    {
        const char* staff;
        const char* from;
        const char* to;
        bool payOnOldPost;
        const char* june;
    } cases[] = {{"E1", "101", "201", true, "101 5000.00"}, {"E2", "102", "202", false, "202 5000.00"}};
    for (const auto& c : cases) {
        const QString staff = QString::fromLatin1(c.staff);
        paidOn(QString::fromLatin1(c.from), staff, QDate(2026, 6, 3));
        PostMove move = transfer(staff, QString::fromLatin1(c.from), QString::fromLatin1(c.to), QDate(2026, 6, 20));
        move.payOnOldPost = c.payOnOldPost;
        ASSERT_EQ(makePostMove(db(), move, kOp).refusal, QString()) << c.staff;
        EXPECT_EQ(paid("202606", staff), QStringList{QString::fromLatin1(c.june)}) << c.staff;
        EXPECT_EQ(paid("202607", staff), QStringList{QString::fromLatin1(c.to) + " 5000.00"}) << c.staff;
    }
}

// A move with 结束原岗位工资 ends the old membership by the move and carries nothing.
TEST_F(PaySettingsMoves, AMoveThatEndsThePayLeavesNoMembershipOpen)
{
    const qint64 old = paidOn("101", "E1");
    PostMove move = transfer("E1", "101", "201", QDate(2026, 3, 15));
    move.endPay = true;
    ASSERT_EQ(makePostMove(db(), move, kOp).refusal, QString());
    EXPECT_EQ(payMembership(db(), old)->end, QDate(2026, 3, 15));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 终止日期 IS NULL"), 0);
    EXPECT_EQ(paid("202603"), QStringList{"101 5000.00"});
    EXPECT_EQ(paid("202604"), QStringList{});
}

// Two moves in June, 101 → 201 on 10 June and 201 → 202 on 20 June, June kept on 101: the first
// copy, beginning in July, never pays and ends in the month before the second move (20 May); the
// second copy pays from July.
TEST_F(PaySettingsMoves, ASecondMoveInAMonthEndsTheFirstCopyInTheMonthBefore)
{
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 6, 10)), kOp).refusal, QString());
    const qint64 first = replacingMembership(db(), old);
    ASSERT_EQ(makePostMove(db(), transfer("E1", "201", "202", QDate(2026, 6, 20)), kOp).refusal, QString());
    EXPECT_EQ(payMembership(db(), first)->start, QDate(2026, 7, 10));
    EXPECT_EQ(payMembership(db(), first)->end, QDate(2026, 5, 20));
    EXPECT_EQ(paid("202606"), QStringList{"101 5000.00"});
    EXPECT_EQ(paid("202607"), QStringList{"202 5000.00"});
}

// A post entered beside a membership that pays on is new to the pay settings, but not a post a
// move took him onto while the old post's membership pays the month: E1 moved 101 → 201 on 18
// June with June paid on 101, then leaving on 30 June (which removes the copy paying 201 from
// July) is offered as new on 201 in no month; E2, paid on 102, entering 202 beside it on 18
// June, is.
TEST_F(PaySettingsMoves, APostAMoveTookHimOntoIsNotNewWhileTheOldMembershipPaysIt)
{
    offerPayMembershipsToLeaving(); // as the program does at start
    paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 6, 18)), kOp).refusal, QString());
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E1"), QDate(2026, 6, 30), {}, {}}), QString());
        t.commit();
    }
    paidOn("102", "E2");
    holds("202", false, false, "E2", QDate(2026, 6, 18));
    EXPECT_EQ(paid("202606"), QStringList{"101 5000.00"});
    for (const char* month : {"202606", "202607"}) {
        MemberTables t;
        ASSERT_EQ(loadMemberTables(db(), "T1", QString::fromLatin1(month), &t), QString());
        QStringList offered;
        for (const NewEmployeeRow& r : t.newEmployees)
            offered << r.staffNo + u' ' + r.postCode;
        EXPECT_EQ(offered, QStringList{"E2 202"}) << month;
    }
}

// E1 on 101 moved to 201 on 12 June with June paid on 101 (the copy pays from July); June's sheet
// is saved; moved on to 202 on 29 June with June paid on the new post, which the saved sheet keeps
// for July: the first copy ends in June, before its first month, and pays none. June's departed
// list shows the 101 membership alone, nothing to stop on 201.
TEST_F(PaySettingsMoves, ACopyEndedBeforeItsFirstMonthIsNotAmongTheDeparted)
{
    const qint64 old = paidOn("101", "E1");
    ASSERT_EQ(makePostMove(db(), transfer("E1", "101", "201", QDate(2026, 6, 12)), kOp).refusal, QString());
    const qint64 first = replacingMembership(db(), old);
    paysheet::PaySheet june = built("202606");
    ASSERT_EQ(paysheet::savePaySheet(db(), june, {paysheet::SaveMode::AddNew, {}, QString(), {}, {}}).refusal,
              QString());
    PostMove onward = transfer("E1", "201", "202", QDate(2026, 6, 29));
    onward.payOnOldPost = false;
    ASSERT_EQ(makePostMove(db(), onward, kOp).refusal, QString());
    ASSERT_LT(payMembership(db(), first)->end, payMembership(db(), first)->start);
    MemberTables t;
    ASSERT_EQ(loadMemberTables(db(), "T1", "202606", &t), QString());
    std::vector<qint64> departed;
    for (const MemberRow& r : t.departed)
        departed.push_back(r.membershipId);
    EXPECT_EQ(departed, std::vector<qint64>{old});
}
