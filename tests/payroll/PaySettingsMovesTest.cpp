// The pay settings window's writes beside a post move: a stop in the departed panel never pays a
// membership the move ended again, and a raise saved from a read the move has overtaken is
// refused, naming the move, rather than landing on a membership paid no more.

#include "../workflow/PostMoveFixture.h"
#include "OwnedRows.h"
#include "PayrollFixture.h"

#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PaySheetRules.h"

using namespace q;
using namespace q::payroll;
using namespace q::workflow;

namespace {

const QString kOp = QStringLiteral("OP1");
const PayOperator kHandler{{}, {}, kOp, true};

class PaySettingsMoves : public qt_test::PostMoveTest
{
protected:
    // `staff` holds `post` (his main one) from 1 January 2026, paid P1 5000 on the 1st.
    qint64 paidOn(const QString& post, const QString& staff)
    {
        holds(post, true, true, staff);
        const qint64 membership =
            value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 岗位编号 = ?", {staff, post})
                .toLongLong();
        qt_test::payItemFrom(db(), membership, "P1", Money::whole(5000), 1, "202601");
        return membership;
    }
    PostMove transfer(const QString& staff, const QString& from, const QString& to, const QDate& day)
    {
        return postMove(MoveKind::Transfer, staff, from, to, day);
    }
    // What T1's sheet of the month pays: "post gross" per row, sorted.
    QStringList paid(const char* month, const QString& staff = QStringLiteral("E1"))
    {
        paysheet::PaySheet sheet =
            paysheet::buildPaySheet(db(), {"T1", QString::fromLatin1(month), 1});
        paysheet::computeSheet(sheet);
        QStringList rows;
        for (const paysheet::Member& m : sheet.members)
            if (m.staffNo == staff)
                rows << m.postCode + u' ' + m.gross.toString(2);
        rows.sort();
        return rows;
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
            SingleItemInput in{"T1", "P1", "202606", {}, true, {membership}, QDate(2026, 3, 20)};
            in.settings.direct = true;
            in.settings.directAmount = Money::whole(6000);
            in.seen = {read.seen};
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

// The stop first, with an end after the move day, then the move on 15 March: the move ends and
// carries the stopped membership like an open one, so each month is paid on one post, once.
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
        for (const char* month : {"202604", "202605"})
            EXPECT_EQ(paid(month, staff), QStringList{newPost}) << c.staff << ' ' << month;
    }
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
