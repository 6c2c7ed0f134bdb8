// Post moves: what each move writes to the holdings, the posts' holders, the main post, the
// attendance and pay memberships, the pay standards and the log; that a move lands whole or
// not at all; that two clerks cannot both move one employee or fill one post; and the exact
// total of the cost split.

#include "PayStructures.h"
#include "PostMoveFixture.h"

#include "core/LoginContext.h"
#include "organisation/Leaving.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/DailyWageRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysheet/PaySheetRules.h"

#include <functional>
#include <stdexcept>
#include <tuple>

using namespace q::workflow;

namespace {

const QDate kMoveDay(2026, 3, 31);
const QString kOp = QStringLiteral("OP1");

class PostMoveTable;

struct MoveCase
{
    const char* name;
    std::function<void(PostMoveTable&)> setup;
    std::function<QString(PostMoveTable&)> act; // the refusal
    QStringList expected;                       // the snapshot after the move
};

class PostMoveTable : public qt_test::PostMoveTest, public ::testing::WithParamInterface<MoveCase>
{
public:
    PostMove move(MoveKind kind, const QString& current, const QString& target)
    {
        return postMove(kind, QStringLiteral("E1"), current, target, kMoveDay);
    }
    QString run(const PostMove& m) { return makePostMove(db(), m, kOp).refusal; }
    // Makes E1's holding of `post` his main one in place of 101.
    QString mainChangeTo(const QString& post)
    {
        PostMove m = move(MoveKind::MainChange, "101", post);
        for (const Holding& h : openHoldings(db(), "E1"))
            if (h.postCode == post)
                m.chosenHolding = h.id;
        return run(m);
    }
    QString leave(const QString& post, const QString& reason, bool stayOnOldPost)
    {
        return leavePost(db(), {QStringLiteral("E1"), post, seenNow(), kMoveDay, reason, stayOnOldPost}, kOp);
    }
    using qt_test::DbTest::db;
    using qt_test::PostMoveTest::holds;
};

QStringList split(const QString& s)
{
    QStringList out;
    for (const QString& line : s.split('\n', Qt::SkipEmptyParts))
        out << QString(line).replace("TODAY", q::isoDate(QDate::currentDate()));
    return out;
}

const MoveCase kMoves[] = {
    {"Entry", [](PostMoveTable&) {},
     [](PostMoveTable& t) {
         PostMove m = t.move(MoveKind::Entry, {}, "101");
         m.entryNote = "新入职'培训后";
         return t.run(m);
     },
     split("101 E1 主 2026-03-31 - -\n|\n101 E1\n|\nE1 101\nE2 -\n|\n|\n|\n|\nE1 入岗 - 101 TODAY OP1")},
    {"PartTimeEntry", [](PostMoveTable& t) { t.holds("101", true); },
     [](PostMoveTable& t) { return t.run(t.move(MoveKind::PartTimeEntry, "101", "201")); },
     split(
         "101 E1 主 2026-01-01 - -\n201 E1 兼 2026-03-31 - -\n|\n101 E1\n201 E1\n|\nE1 101\nE2 -\n|\n"
         "1 D1 101 E1 主要岗位 2026-01-01 - 1\n|\nT1 D1 101 101 主要岗位 2026-01-01 - -\n|\n"
         "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n|\nE1 兼职入岗 - 201 TODAY OP1")},
    // Attendance and pay of March stay on the old post: both end on the move day and the new
    // memberships start a month later; an empty card number is carried as Null; only current
    // pay standards are copied, keeping their month and date.
    {"Transfer", [](PostMoveTable& t) { t.holds("101", true); },
     [](PostMoveTable& t) { return t.run(t.move(MoveKind::Transfer, "101", "201")); },
     split(
         "101 E1 主 2026-01-01 2026-03-31 调换岗位\n201 E1 主 2026-03-31 - -\n|\n201 E1\n|\nE1 201\nE2 -\n|\n"
         "1 D1 101 E1 主要岗位 2026-01-01 2026-03-31 1\n2 D2 201 E1 主要岗位 2026-04-01 - 1\n|\n"
         "T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -\nT1 D2 201 201 主要岗位 2026-04-30 - -\n|\n"
         "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n|\n"
         "E1 调岗 101 201 2026-03-31 OP1")},
    {"PartTimeTransferKeepsPartTime",
     [](PostMoveTable& t) {
         t.holds("101", true, false);
         t.holds("102", false);
     },
     [](PostMoveTable& t) {
         PostMove m = t.move(MoveKind::PartTimeTransfer, "102", "201");
         m.attendOnOldPost = false;
         m.payOnOldPost = false;
         return t.run(m);
     },
     split("101 E1 主 2026-01-01 - -\n102 E1 兼 2026-01-01 2026-03-31 调换岗位\n201 E1 兼 2026-03-31 - -\n|\n"
           "101 E1\n201 E1\n|\nE1 101\nE2 -\n|\n"
           "1 D1 101 E1 主要岗位 2026-01-01 - 1\n1 D1 102 E1 兼职岗位 2026-01-01 2026-02-28 1\n"
           "2 D2 201 E1 兼职岗位 2026-03-01 - 1\n|\n"
           "T1 D1 102 102 兼职岗位 2026-01-01 2026-02-28 -\nT1 D2 201 201 兼职岗位 2026-03-31 - -\n|\n"
           "102 P1 202601 2026-01-01 -\n102 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n|\n"
           "E1 调岗 102 201 2026-03-31 OP1")},
    // The former main post stays held as a part-time post; its pay and attendance go to the new
    // main post; the moved part-time post's attendance ends on the move day as well: March
    // stays on both old posts' sheets.
    {"PartTimeToMain",
     [](PostMoveTable& t) {
         t.holds("101", true);
         t.holds("201", false, false);
     },
     [](PostMoveTable& t) { return t.run(t.move(MoveKind::PartTimeToMain, "201", "202")); },
     split("101 E1 兼 2026-01-01 - -\n201 E1 兼 2026-01-01 2026-03-31 调换岗位\n202 E1 主 2026-03-31 - -\n|\n"
           "101 E1\n202 E1\n|\nE1 202\nE2 -\n|\n"
           "1 D1 101 E1 主要岗位 2026-01-01 2026-03-31 1\n2 D2 201 E1 兼职岗位 2026-01-01 2026-03-31 1\n"
           "2 D2 202 E1 主要岗位 2026-04-01 - 1\n|\n"
           "T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -\nT1 D2 202 202 主要岗位 2026-04-30 - -\n|\n"
           "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n202 P1 202601 2026-01-01 -\n|\n"
           "E1 调岗 201 202 2026-03-31 OP1\nE1 主职调整 201 202 2026-03-31 OP1")},
    {"MainChange",
     [](PostMoveTable& t) {
         t.holds("101", true);
         t.holds("201", false, false);
     },
     [](PostMoveTable& t) { return t.mainChangeTo("201"); },
     split("101 E1 兼 2026-01-01 - -\n201 E1 主 2026-01-01 - -\n|\n101 E1\n201 E1\n|\nE1 201\nE2 -\n|\n"
           "1 D1 101 E1 主要岗位 2026-01-01 2026-03-31 1\n2 D2 201 E1 兼职岗位 2026-01-01 2026-03-31 1\n"
           "2 D2 201 E1 主要岗位 2026-04-01 - 1\n|\n"
           "T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -\nT1 D2 201 201 主要岗位 2026-04-30 - -\n|\n"
           "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n|\n"
           "E1 主职调整 101 201 2026-03-31 OP1")},
    // The main pay is carried onto a post where the employee is paid part-time already: both
    // memberships stay open on it, each with its own standards. Its part-time attendance ends
    // where the main one carried onto it begins, so the post is on each month's sheet once.
    {"MainChangeOntoAPaidPost",
     [](PostMoveTable& t) {
         t.holds("101", true);
         t.holds("201", false);
     },
     [](PostMoveTable& t) { return t.mainChangeTo("201"); },
     split("101 E1 兼 2026-01-01 - -\n201 E1 主 2026-01-01 - -\n|\n101 E1\n201 E1\n|\nE1 201\nE2 -\n|\n"
           "1 D1 101 E1 主要岗位 2026-01-01 2026-03-31 1\n2 D2 201 E1 兼职岗位 2026-01-01 2026-03-31 1\n"
           "2 D2 201 E1 主要岗位 2026-04-01 - 1\n|\n"
           "T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -\nT1 D2 201 201 兼职岗位 2026-01-01 - -\n"
           "T1 D2 201 201 主要岗位 2026-04-30 - -\n|\n"
           "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n"
           "201 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n|\n"
           "E1 主职调整 101 201 2026-03-31 OP1")},
    // Both paid posts are carried to the new main post: the former main post's membership and
    // the moved part-time post's each keep March on the old post (the one ended first in the
    // same move takes nothing of the other's month); the attendance of both old posts keeps March.
    {"PartTimeToMainCarriesBothMemberships",
     [](PostMoveTable& t) {
         t.holds("101", true);
         t.holds("201", false);
     },
     [](PostMoveTable& t) { return t.run(t.move(MoveKind::PartTimeToMain, "201", "202")); },
     split(
         "101 E1 兼 2026-01-01 - -\n201 E1 兼 2026-01-01 2026-03-31 调换岗位\n202 E1 主 2026-03-31 - -\n|\n"
         "101 E1\n202 E1\n|\nE1 202\nE2 -\n|\n"
         "1 D1 101 E1 主要岗位 2026-01-01 2026-03-31 1\n2 D2 201 E1 兼职岗位 2026-01-01 2026-03-31 1\n"
         "2 D2 202 E1 主要岗位 2026-04-01 - 1\n|\n"
         "T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -\nT1 D2 201 201 兼职岗位 2026-01-01 2026-03-31 -\n"
         "T1 D2 202 202 主要岗位 2026-04-30 - -\nT1 D2 202 202 兼职岗位 2026-04-30 - -\n|\n"
         "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n201 P1 202601 2026-01-01 -\n"
         "201 P0 202501 2025-01-01 2025-12-31\n202 P1 202601 2026-01-01 -\n202 P1 202601 2026-01-01 -\n|\n"
         "E1 调岗 201 202 2026-03-31 OP1\nE1 主职调整 201 202 2026-03-31 OP1")},
    // Leaving the last post clears the main post; attendance ends a month early when March is
    // not kept on the old post; the pay memberships stay open.
    {"Exit", [](PostMoveTable& t) { t.holds("101", true); },
     [](PostMoveTable& t) { return t.leave("101", "合同到期", false); },
     split("101 E1 主 2026-01-01 2026-03-31 合同到期\n|\n|\nE1 -\nE2 -\n|\n"
           "1 D1 101 E1 主要岗位 2026-01-01 2026-02-28 1\n|\nT1 D1 101 101 主要岗位 2026-01-01 - -\n|\n"
           "101 P1 202601 2026-01-01 -\n101 P0 202501 2025-01-01 2025-12-31\n|\nE1 离岗 101 - TODAY OP1")},
    {"PartTimeExit",
     [](PostMoveTable& t) {
         t.holds("101", true, false);
         t.holds("201", false, false);
     },
     [](PostMoveTable& t) { return t.leave("201", "支援结束", true); },
     split(
         "101 E1 主 2026-01-01 - -\n201 E1 兼 2026-01-01 2026-03-31 支援结束\n|\n101 E1\n|\nE1 101\nE2 -\n|\n"
         "1 D1 101 E1 主要岗位 2026-01-01 - 1\n2 D2 201 E1 兼职岗位 2026-01-01 2026-03-31 1\n|\n|\n|\n"
         "E1 兼职离岗 201 - TODAY OP1")},
};

} // namespace

TEST_P(PostMoveTable, WritesEveryTableOfTheMove)
{
    GetParam().setup(*this);
    EXPECT_EQ(GetParam().act(*this), QString());
    EXPECT_EQ(snapshot(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, PostMoveTable, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class PostMoves : public qt_test::PostMoveTest
{
protected:
    PostMove transfer(const QString& from, const QString& to, const QString& staff = QStringLiteral("E1"))
    {
        return postMove(MoveKind::Transfer, staff, from, to, kMoveDay);
    }
    // Runs `work` on the test's connection and, at the same time, on a second one.
    void twoClerks(const std::function<QString(q::Db&)>& mine, const std::function<QString(q::Db&)>& theirs,
                   QStringList& refusals, QString& failure)
    {
        QString first, other;
        failure = atOnce([&](int who, q::Db& on) { (who == 0 ? first : other) = (who == 0 ? mine : theirs)(on); });
        refusals << first << other;
    }
};

} // namespace

// A move whose attendance write fails leaves every table as it was, the log included.
TEST_F(PostMoves, AFailingStepLeavesNothingOfTheMove)
{
    holds("101", true);
    const QStringList before = snapshot();
    failWritesOf("员工考勤部门设置", "岗位编号", "201");
    EXPECT_THROW(makePostMove(db(), transfer("101", "201"), kOp), q::DbError);
    EXPECT_EQ(snapshot(), before);
}

// What the window showed is checked again inside the move: a post filled, or the employee
// moved, since then refuses the move and writes nothing.
TEST_F(PostMoves, StaleChoicesAreRefused)
{
    holds("101", true);
    holds("202", true, false, "E2");
    struct Case
    {
        const char* name;
        std::function<void(PostMove&)> change;
        QString refusal;
    } cases[] = {
        {"post taken", [](PostMove& m) { m.targetPost = "202"; }, kPostTaken},
        {"holdings changed", [](PostMove& m) { m.holdings.ids.push_back(999); }, kHoldingsChanged},
        {"main post changed", [](PostMove& m) { m.holdings.mainId = 0; }, kHoldingsChanged},
        {"current post not held", [](PostMove& m) { m.currentPost = "102"; }, kHoldingsChanged},
        {"main post moved to a part-time post", [](PostMove& m) { m.kind = MoveKind::PartTimeTransfer; },
         kHoldingsChanged},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        PostMove m = transfer("101", "201");
        c.change(m);
        EXPECT_EQ(makePostMove(db(), m, kOp).refusal, c.refusal) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
}

TEST_F(PostMoves, PartTimeEntryOntoAPostAlreadyHeldWritesNothing)
{
    holds("101", true, false);
    PostMove m = transfer("101", "201");
    m.kind = MoveKind::PartTimeEntry;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    const QStringList after = snapshot();
    m.holdings = seenNow();
    const MoveResult again = makePostMove(db(), m, kOp);
    EXPECT_TRUE(again.alreadyHeld);
    EXPECT_EQ(again.refusal, QString());
    EXPECT_EQ(snapshot(), after);
}

// Refused too: an exit without a date, which would free the post and leave the holding open.
TEST_F(PostMoves, LeavingTheMainPostWhileHoldingOthersOrAPostNotHeldIsRefused)
{
    holds("101", true, false);
    holds("201", false, false);
    period("202", "E2", true, QDate(2026, 1, 1));
    const QStringList before = snapshot();
    const std::tuple<const char*, QDate, QString> cases[] = {{"101", kMoveDay, kMainPostCannotLeave},
                                                             {"202", kMoveDay, kPostNotHeld},
                                                             {"201", QDate(), kExitDateMissing}};
    for (const auto& [post, date, refusal] : cases) {
        EXPECT_EQ(leavePost(db(), {"E1", post, seenNow(), date, "调走", true}, kOp), refusal) << post;
        EXPECT_EQ(snapshot(), before) << post;
    }
}

// The exit dialog's main-post change writes no log row, carries the pay always and ends the
// former main post's attendance.
TEST_F(PostMoves, ExitMainChangeCarriesPayAndAttendanceWithoutLog)
{
    holds("101", true);
    const qint64 partTime = holds("201", false, false);
    const MoveResult r = changeMainPostOnExit(db(), {"E1", partTime, seenNow(), kMoveDay, true, true});
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(mainPosts().first(), "E1 201");
    EXPECT_EQ(logRows(), QStringList());
    EXPECT_EQ(payRows().last(), "T1 D2 201 201 主要岗位 2026-04-30 - -");
    EXPECT_EQ(attendanceRows().last(), "2 D2 201 E1 主要岗位 2026-04-01 - 1");
    // The former main post, now part-time, can be left.
    EXPECT_EQ(leavePost(db(), {"E1", "101", seenNow(), kMoveDay, "调走", true}, kOp), QString());
    EXPECT_EQ(logRows(), QStringList{"E1 兼职离岗 101 - " + q::isoDate(QDate::currentDate()) + " OP1"});
}

TEST_F(PostMoves, NoPayTypeForTheNewPostEndsTheOldMembershipAndTellsTheOperator)
{
    holds("101", true);
    sql("DELETE FROM 工资单类型对应部门范围 WHERE 部门编号 = 'D2'");
    const MoveResult r = makePostMove(db(), transfer("101", "201"), kOp);
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(r.notices, QStringList{kNoPayTypeNotice});
    EXPECT_EQ(payRows(), QStringList{"T1 D1 101 101 主要岗位 2026-01-01 2026-03-31 -"});
}

// The bank and transfer settings saved in the pay settings travel with the membership: the
// new post's membership reads back exactly what the old one held, whole net to the card and
// the agency's transfer included, and so does every other carried column.
TEST_F(PostMoves, ATransferCarriesTheMembershipsBankAndTransferSettings)
{
    holds("101", true);
    const qint64 old = value("SELECT 对应ID FROM 工资单类型对应员工").toLongLong();
    q::payroll::BankInput in;
    in.card = "6222020000000001";
    in.toCard = "1200.50";
    in.lastYearAverage = "4800.25";
    in.transfer = "500";
    in.account = "3100-8899";
    in.unit = "沪东劳务公司";
    in.tax = true;
    in.allToCard = true;
    ASSERT_EQ(q::payroll::saveMembershipBank(db(), {"D1", "101", {}, true}, q::payroll::seeMembership(db(), old), in, false),
              QString());
    {
        q::payroll::DailyWageInput wage{.payTypeCode = "T1", .formula = "150.75", .memberships = qt_test::listed(db(), {old})};
        ASSERT_EQ(q::payroll::storeDailyWages(db(), wage), QString());
    }

    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    const qint64 carried = value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 终止日期 IS NULL").toLongLong();
    ASSERT_NE(carried, old);
    const auto bank = q::payroll::readMembershipBank(db(), carried);
    ASSERT_TRUE(bank);
    EXPECT_TRUE(bank->allToCard);
    EXPECT_TRUE(bank->tax);
    EXPECT_EQ(bank->transfer.toString(2), "500.00");
    EXPECT_EQ(bank->account, in.account);
    EXPECT_EQ(bank->unit, in.unit);
    EXPECT_EQ(bank->card, in.card);
    EXPECT_EQ(bank->toCard.toString(2), "1200.50");
    EXPECT_EQ(bank->lastYearAverage.toString(2), "4800.25");
    const QString columns = "员工编号, 员工类别, 入卡金额, 卡号, 工资结构, 岗位情况, 去年平均工资, 日工资, "
                            "计税, 全部入卡, 划账金额, 对方账号, 单位名称";
    const QStringList before =
        lines("SELECT " + columns + " FROM 工资单类型对应员工 WHERE 对应ID = " + QString::number(old));
    EXPECT_EQ(
        lines("SELECT " + columns + " FROM 工资单类型对应员工 WHERE 对应ID = " + QString::number(carried)),
        before);
}

// A post paid through two memberships (the main pay carried onto a post paid part-time) is
// left with both: each is carried to the new post with its standards, none stays open on the
// post left.
TEST_F(PostMoves, ATransferOffAPostPaidTwiceCarriesBothMemberships)
{
    holds("101", true);
    const qint64 partTime = holds("201", false);
    PostMove change = transfer("101", "201");
    change.kind = MoveKind::MainChange;
    change.chosenHolding = partTime;
    ASSERT_EQ(makePostMove(db(), change, kOp).refusal, QString());
    ASSERT_EQ(
        value("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 岗位员工ID = ? AND 终止日期 IS NULL", {partTime})
            .toInt(),
        2);

    const MoveResult r = makePostMove(db(), transfer("201", "202"), kOp);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 岗位员工ID = ? AND 终止日期 IS NULL", {partTime})
            .toInt(),
        0);
    EXPECT_EQ(lines("SELECT 岗位编号, 岗位情况, 开始日期 FROM 工资单类型对应员工 WHERE 岗位员工ID = " +
                    QString::number(r.newHolding) + " AND 终止日期 IS NULL ORDER BY 对应ID"),
              (QStringList{"202 兼职岗位 2026-04-30", "202 主要岗位 2026-04-30"}));
    EXPECT_EQ(lines("SELECT s.项目编号 FROM 工资福利待遇 s JOIN 工资单类型对应员工 m ON s.对应ID = m.对应ID "
                    "WHERE m.岗位员工ID = " +
                    QString::number(r.newHolding) + " ORDER BY s.ID"),
              (QStringList{"P1", "P1"}));
}

// Two clerks fill the same vacant post with different employees at once: one succeeds.
TEST_F(PostMoves, TwoClerksFillingOneVacantPostOneIsRefused)
{
    auto entry = [](const QString& staff) {
        return [staff](q::Db& d) {
            PostMove m;
            m.kind = MoveKind::Entry;
            m.staffNo = staff;
            m.targetPost = "101";
            m.date = kMoveDay;
            return makePostMove(d, m, kOp).refusal;
        };
    };
    QStringList refusals;
    QString failure;
    twoClerks(entry("E1"), entry("E2"), refusals, failure);
    EXPECT_EQ(failure, QString());
    refusals.sort();
    EXPECT_EQ(refusals, (QStringList{QString(), kPostTaken}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = '101' AND 离岗日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工岗位调动信息"), 1);
}

// One clerk moves E1 off post 101 from a later day while another enters E2 on it from an earlier
// one: whichever comes first, E2 is refused, since E1 holds 101 until his move's day; from that
// day on the post is E2's to take. Each day of the post has one holder.
TEST_F(PostMoves, APostMovedOffOnALaterDayIsNotEnteredBeforeThatDay)
{
    holds("101", true);
    PostMove away = transfer("101", "201");
    away.date = QDate(2026, 4, 15);
    PostMove in;
    in.kind = MoveKind::Entry;
    in.staffNo = "E2";
    in.targetPost = "101";
    in.date = kMoveDay;
    QStringList refusals;
    QString failure;
    twoClerks([&](q::Db& d) { return makePostMove(d, away, kOp).refusal; },
              [&](q::Db& d) { return makePostMove(d, in, kOp).refusal; }, refusals, failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(refusals, (QStringList{QString(), kPostTaken}));
    in.date = away.date;
    EXPECT_EQ(makePostMove(db(), in, kOp).refusal, QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = '101' AND 入岗日期 <= '2026-04-14' "
                    "AND (离岗日期 IS NULL OR 离岗日期 > '2026-04-14')"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = '101' AND 入岗日期 <= '2026-04-15' "
                    "AND (离岗日期 IS NULL OR 离岗日期 > '2026-04-15')"),
              1);
}

// Two clerks transfer the same employee to different posts at once: one succeeds, the
// employee ends with one main post.
TEST_F(PostMoves, TwoClerksMovingOneEmployeeOneIsRefused)
{
    holds("101", true);
    const PostMove toA = transfer("101", "201"), toB = transfer("101", "202");
    QStringList refusals;
    QString failure;
    twoClerks([&](q::Db& d) { return makePostMove(d, toA, kOp).refusal; },
              [&](q::Db& d) { return makePostMove(d, toB, kOp).refusal; }, refusals, failure);
    EXPECT_EQ(failure, QString());
    refusals.sort();
    EXPECT_EQ(refusals, (QStringList{QString(), kHoldingsChanged}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'E1' AND 离岗日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 终止日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置 WHERE 终止日期 IS NULL"), 1);
}

// The shares add up exactly: 33.4 + 33.3 + 33.3 is 100 in any order. A split posts the whole
// cost, so shares that add up to anything else, none at all included, are refused.
TEST_F(PostMoves, CostSplitTotalIsExact)
{
    const struct
    {
        std::vector<QString> shares;
        QString refusal;
    } cases[] = {
        {{"33.4", "33.3", "33.3"}, {}},
        {{"33.3", "33.3", "33.4"}, {}},
        {{"120", "-20", ""}, {}},
        {{"", "", ""}, kCostTotalNot100},
        {{"0", "0", "0"}, kCostTotalNot100},
        {{"50", "49.99", ""}, kCostTotalNot100},
        {{"-", "100", ""}, kCostShareNotNumber},
        {{".", "", ""}, kCostShareNotNumber},
    };
    holds("101", true, false);
    holds("201", false, false);
    holds("202", false, false);
    const std::vector<CostShareRow> rows = loadCostSplit(db(), "E1", kMoveDay);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& c : cases)
        EXPECT_EQ(saveCostSplit(db(), "E1", rows, c.shares, kMoveDay), c.refusal)
            << c.shares.front().toStdString();
    // Three saves went through: two ended, one current, whose shares the panel shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用分摊表 WHERE 终止日期 IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 人事费用分摊表"), 3);
    std::vector<QString> shown;
    for (const CostShareRow& r : loadCostSplit(db(), "E1", kMoveDay))
        shown.push_back(r.share);
    EXPECT_EQ(shown, (std::vector<QString>{"120", "-20", "0"}));
}

// Two clerks save E1's split at once, again and again: the second save waits for the first
// instead of failing on the one current split the schema allows, and both land.
TEST_F(PostMoves, TwoClerksSavingOneSplitLeaveOneCurrentSplit)
{
    holds("101", true, false);
    holds("201", false, false);
    const std::vector<CostShareRow> rows = loadCostSplit(db(), "E1", kMoveDay);
    for (int round = 0; round < 20; ++round) {
        QString mine, theirs;
        const QString failure = atOnce([&](int who, q::Db& on) {
            (who == 0 ? mine : theirs) =
                saveCostSplit(on, "E1", rows, who == 0 ? std::vector<QString>{"60", "40"} : std::vector<QString>{"30", "70"}, kMoveDay);
        });
        ASSERT_EQ(failure, QString());
        EXPECT_EQ(QStringList({mine, theirs}), QStringList({QString(), QString()}));
        ASSERT_EQ(count("SELECT COUNT(*) FROM 人事费用分摊表 WHERE 终止日期 IS NULL"), 1) << round;
    }
}

// A correction kept for E1's April row comes back after a transfer replaced that row: the sheet
// built anew holds his new membership only, and the correction lands on it.
TEST_F(PostMoves, AKeptPayCorrectionFollowsTheEmployeeOntoTheRowATransferMade)
{
    standardAmount = q::Money::whole(5000); // the fixture's standard, paid on day 1
    holds("101", true);
    const q::payroll::paysheet::PaySheetKey key{"T1", "202604", 1};
    const q::payroll::paysheet::PaySheet typed = q::payroll::paysheet::buildPaySheet(db(), key);
    ASSERT_EQ(typed.size(), 1);
    const q::payroll::paysheet::Member& row = typed.members.front();
    q::payroll::paysheet::keepItemCorrection(db(), key, {row.membershipId, row.staffNo}, "P1", q::Money::whole(5500),
                                    kOp, QDateTime());

    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    q::payroll::paysheet::PaySheet again = q::payroll::paysheet::buildPaySheet(db(), key);
    ASSERT_EQ(again.size(), 1);
    ASSERT_NE(again.members.front().membershipId, row.membershipId);
    const q::payroll::paysheet::KeptCorrections kept = q::payroll::paysheet::readKeptCorrections(db(), "T1", key.batchDate());
    EXPECT_TRUE(q::payroll::paysheet::applyItemCorrections(again, kept.items).empty());
    q::payroll::paysheet::computeSheet(again);
    EXPECT_EQ(again.members.front().postCode, "201");
    EXPECT_EQ(again.members.front().gross, q::Money::whole(5500));
}

// On 20 March a raise from 5000 to 6000 from June; on 31 March a transfer: the new post pays
// the standard in force on the move day until the raise, and the raise from June.
TEST_F(PostMoves, ATransferCarriesTheStandardInForceAndTheOnePlannedAfterIt)
{
    standardAmount = q::Money::whole(5000); // the fixture's standard, paid on day 1
    holds("101", true);
    const qint64 before = value("SELECT 对应ID FROM 工资单类型对应员工").toLongLong();
    q::payroll::SingleItemInput raise{"T1", "P1", "202606", {}, true, qt_test::listed(db(), {before}), QDate(2026, 3, 20)};
    raise.settings.direct = true;
    raise.settings.directAmount = q::Money::whole(6000);
    ASSERT_EQ(q::payroll::adjustSingleItem(db(), raise), QString());
    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    QStringList paid;
    for (const char* month : {"202604", "202605", "202606"}) {
        q::payroll::paysheet::PaySheet sheet = q::payroll::paysheet::buildPaySheet(db(), {"T1", month, 1});
        q::payroll::paysheet::computeSheet(sheet);
        for (const q::payroll::paysheet::Member& m : sheet.members)
            paid << m.postCode + QLatin1Char(' ') + m.gross.toString(2);
    }
    EXPECT_EQ(paid, (QStringList{"201 5000.00", "201 5000.00", "201 6000.00"}));
}

// On 20 March structure S2 adopted from June; on 31 March a transfer: the new post is paid under
// S1 until June, and under S2 from June.
TEST_F(PostMoves, ATransferKeepsTheStructureOfEachMonth)
{
    standardAmount = q::Money::whole(5000); // the fixture's standard, paid on day 1
    holds("101", true);
    const qint64 s2 =
        qt_test::payStructure(db(), "S2", "新结构", {qt_test::payLine("P1", "岗位工资", 1, q::Money::whole(6000), true)});
    const qint64 before = value("SELECT 对应ID FROM 工资单类型对应员工").toLongLong();
    ASSERT_EQ(q::payroll::adoptNewStructure(db(), {"T1", s2, "S2 新结构", "202606", false, qt_test::listed(db(), {before}), QDate(2026, 3, 20)}),
              QString());
    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    QStringList paid;
    for (const char* month : {"202604", "202605", "202606"}) {
        q::payroll::paysheet::PaySheet sheet = q::payroll::paysheet::buildPaySheet(db(), {"T1", month, 1});
        q::payroll::paysheet::computeSheet(sheet);
        for (const q::payroll::paysheet::Member& m : sheet.members)
            paid << m.postCode + QLatin1Char(' ') + m.structure + QLatin1Char(' ') + m.gross.toString(2);
    }
    EXPECT_EQ(paid, (QStringList{"201 S1 5000.00", "201 S1 5000.00", "201 S2 新结构 6000.00"}));
}

// A program that never gave the post moves payroll's writers would leave the old pay open: the
// move fails as a fault of the program and leaves nothing written.
TEST_F(PostMoves, AMoveWithoutPayrollsWritersThrowsAndWritesNothing)
{
    holds("101", true);
    const QStringList before = snapshot();
    setPayMembershipWriters({});
    EXPECT_THROW(makePostMove(db(), transfer("101", "201"), kOp), std::logic_error);
    EXPECT_EQ(snapshot(), before);
}

// Moves of two posts in one month, each by its own month: 102 keeps June on the old post (moved
// on 25 June, ticked), 101 pays June on the new post (26 June, unticked), and the copy made on
// 25 June, moved again on 27 June, passes on a month it never paid. Each post is paid June once.
TEST_F(PostMoves, ASecondMoveInOneMonthKeepsEachPostsOwnMonth)
{
    standardAmount = q::Money::whole(5000); // the fixture's standard, paid on day 1
    postRow({.code = "203", .dept = "D2"});
    holds("101", true);
    holds("102", false);
    auto moveOn = [&](MoveKind kind, const QString& from, const QString& to, int day, bool payOnOldPost) {
        PostMove m = transfer(from, to);
        m.kind = kind;
        m.date = QDate(2026, 6, day);
        m.payOnOldPost = payOnOldPost;
        return makePostMove(db(), m, kOp).refusal;
    };
    ASSERT_EQ(moveOn(MoveKind::PartTimeTransfer, "102", "201", 25, true), QString());
    ASSERT_EQ(moveOn(MoveKind::Transfer, "101", "202", 26, false), QString());
    ASSERT_EQ(moveOn(MoveKind::PartTimeTransfer, "201", "203", 27, false), QString());
    QStringList paid;
    for (const char* month : {"202606", "202607"}) {
        q::payroll::paysheet::PaySheet sheet =
            q::payroll::paysheet::buildPaySheet(db(), {"T1", month, 1});
        q::payroll::paysheet::computeSheet(sheet);
        QStringList posts;
        for (const q::payroll::paysheet::Member& m : sheet.members)
            posts << m.postCode + QLatin1Char(' ') + m.gross.toString(2);
        posts.sort();
        paid << QString::fromLatin1(month) + QLatin1Char(':') + posts.join(QLatin1Char(','));
    }
    EXPECT_EQ(paid, (QStringList{"202606:102 5000.00,202 5000.00", "202607:202 5000.00,203 5000.00"}));
}

// A split naming a post the employee has left keeps the panel from closing until saved anew.
TEST_F(PostMoves, CostSplitNamingALeftPostIsStale)
{
    holds("101", true, false);
    holds("201", false, false);
    std::vector<CostShareRow> rows = loadCostSplit(db(), "E1", kMoveDay);
    ASSERT_EQ(saveCostSplit(db(), "E1", rows, {"60", "40"}, kMoveDay), QString());
    ASSERT_EQ(leavePost(db(), {"E1", "201", seenNow(), kMoveDay, "调走", true}, kOp), QString());
    rows = loadCostSplit(db(), "E1", kMoveDay);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().share, "60");
    EXPECT_EQ(staleCostLines(db(), "E1", rows), 1);
    ASSERT_EQ(saveCostSplit(db(), "E1", rows, {"100"}, kMoveDay), QString());
    EXPECT_EQ(staleCostLines(db(), "E1", loadCostSplit(db(), "E1", kMoveDay)), 0);
}

// A leaving entered ahead leaves his posts movable up to its day: a transfer dated before it hands
// the new post his days up to the leaving day (his last on it), and one dated after it is refused.
TEST_F(PostMoves, ATransferBeforeALeavingEnteredAheadHoldsTheNewPostToTheLeavingDay)
{
    holds("101", true);
    const QDate leaving = kMoveDay.addDays(30);
    ASSERT_EQ(q::organisation::recordLeaving(db(), {"E1", leaving, QStringLiteral("辞职"), {}}), QString());
    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    const auto held = q::organisation::holdingFrom(db(), "201", leaving);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->staffNo, "E1");
    EXPECT_EQ(held->left, leaving);
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "201", leaving.addDays(1)).has_value());
    EXPECT_FALSE(q::organisation::holdingFrom(db(), "101", kMoveDay).has_value());
    PostMove late = transfer("201", "202");
    late.date = leaving.addDays(1);
    EXPECT_EQ(makePostMove(db(), late, kOp).refusal, movedAfterLeavingText(leaving));
}

// The split lists the posts held on its day: a transfer dated ahead leaves the old post his until
// the move's day, which is the new post's.
TEST_F(PostMoves, CostSplitListsThePostsHeldOnItsDay)
{
    holds("101", true);
    ASSERT_EQ(makePostMove(db(), transfer("101", "201"), kOp).refusal, QString());
    for (const auto& [day, post] : {std::pair(kMoveDay.addDays(-1), "101"), std::pair(kMoveDay, "201")}) {
        const std::vector<CostShareRow> rows = loadCostSplit(db(), "E1", day);
        ASSERT_EQ(rows.size(), 1u) << day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(rows.front().postCode, post);
    }
}

// Staff are moved off a post only by a clerk of the post's department or above it, or with the
// 人事 right.
TEST_F(PostMoves, AClerkMovesStaffOffThePostsOfHisOwnBranchOnly)
{
    q::LoginContext clerk;
    clerk.OperatorNo = kOp;
    clerk.OperatorDeptCode = QStringLiteral("D1");
    q::LoginContext super = clerk;
    super.OperatorNo = q::kSuperUserMarker;
    const struct
    {
        const q::LoginContext& who;
        const char* post;
        bool may;
    } cases[] = {
        {clerk, "101", true},
        {clerk, "201", false},
        {clerk, "999", false}, // no such post
        {super, "201", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayManagePost(db(), c.who, QString::fromLatin1(c.post)), c.may)
            << c.who.OperatorNo.toStdString() << " " << c.post;
}
