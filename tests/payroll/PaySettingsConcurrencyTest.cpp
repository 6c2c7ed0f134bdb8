// Two payroll handlers writing the same memberships at the same time: every write either
// succeeds or is refused, none fails, and the rules the schema keeps hold afterwards.

#include "PaySettingsFixture.h"

#include "core/RowCheck.h"
#include "payroll/paysettings/PayDetailRules.h"

#include <latch>

using namespace qt_test;

namespace {

class PaySettingsConcurrencyTest : public PaySettingsTest
{
protected:
    // Runs work(db, user) on the test's connection (user 0) and at the same time on a second
    // one (user 1); the failures of both, if any.
    template <typename Work> QString twoUsers(Work work)
    {
        return atOnce([&](int user, q::Db& on) { work(on, user); });
    }
};

TEST_F(PaySettingsConcurrencyTest, TwoUsersMovingOneEmployeesTaxLeaveItInOneMembership)
{
    person("A", "张三");
    const qint64 mine = member(hold("P11", "A", true, m(-1)), m(-1));
    const qint64 theirs = member(hold("P21", "A", false, m(-1)), m(-1));
    const qint64 ids[] = {mine, theirs};
    const QString failure = twoUsers([&](q::Db& db, int user) {
        for (int i = 0; i < 30; ++i) {
            const QString r =
                q::payroll::saveMembershipBank(db, handler(), q::payroll::seeMembership(db, ids[user]),
                                               {"", "", "", "", "", "", true, false}, true);
            if (!r.isEmpty())
                throw q::DbError(-1, r);
        }
    });
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 计税 = 1"), 1);
}

TEST_F(PaySettingsConcurrencyTest, TwoUsersRaisingRelatedItemsOfOneMemberNeverFail)
{
    person("A", "张三");
    const qint64 mem = member(hold("P11", "A", true, m(-1)), m(-1));
    standard(mem, "X1", "小计工资", "5000", "202001", 1);
    standard(mem, "X2", "奖金", "900", "202001", 2);
    const QString items[] = {"小计工资", "奖金"};
    const QString failure = twoUsers([&](q::Db& db, int user) {
        for (int i = 0; i < 30; ++i) {
            const qint64 id =
                db.scalar(
                      "SELECT ID FROM 工资福利待遇 WHERE 对应ID = ? AND 项目名称 = ? AND 终止日期 IS NULL",
                      {mem, items[user]})
                    .toLongLong();
            const QString r = q::payroll::savePayStandard(
                db, handler(), {id, {QString::number(6000 + i), "202608", "10", ""}, user == 1, true},
                nullptr);
            if (!r.isEmpty() && r != q::kRowChangedByOtherUser)
                throw q::DbError(-1, r);
        }
    });
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 终止日期 IS NULL"), 2);
}

TEST_F(PaySettingsConcurrencyTest, TwoUsersAddingTheSameNewEmployeesAddEachOnce)
{
    std::vector<q::payroll::NewMemberInput> rows;
    for (int i = 0; i < 20; ++i) {
        const QString staff = QStringLiteral("E%1").arg(i);
        person(staff, QStringLiteral("员工%1").arg(i));
        const QString post = QStringLiteral("P1-%1").arg(i); // a post-day has one holder
        postIn(post, QStringLiteral("D1"), QStringLiteral("PC1"));
        rows.push_back({hold(post, staff, true, m(-1)), staff, "正式工", "D1", post, "主要岗位", "", "", {}});
    }
    int added[2] = {0, 0};
    const QString failure = twoUsers([&](q::Db& db, int user) {
        // One by one, the second user from the end: they meet in the middle.
        for (int k = 0; k < 20; ++k) {
            const auto& row = rows[static_cast<size_t>(user == 0 ? k : 19 - k)];
            if (q::payroll::addNewMembers(db, handler(), "T1", {row}, m(0), true, nullptr).isEmpty())
                ++added[user];
        }
    });
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(added[0] + added[1], 20);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 员工编号) FROM 工资单类型对应员工"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 计税 = 1"), 20);
}

TEST_F(PaySettingsConcurrencyTest, ASecondClerksSaveOverTheFirstOnesIsRefusedWithOrWithoutHistory)
{
    // Both clerks read 基本工资 5000 in the detail; the first saves 7000, the second then 8000:
    // refused with the same message whether 修改当前记录的数据 is ticked or not.
    q::Db second(QStringLiteral("second_clerk"));
    second.open(q::login().MainTarget);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        // Each round on a membership of its own, which has only the standard both clerks read.
        const QString no = inPlace ? QStringLiteral("A") : QStringLiteral("B");
        person(no, QStringLiteral("张三"));
        const qint64 mem = member(hold(inPlace ? "P11" : "P12", no, true, m(-1)), m(-1));
        standard(mem, "X1", "基本工资", "5000", "202001", 1);
        const q::payroll::PayStandardRow mine = q::payroll::openStandards(db(), mem).at(0);
        const q::payroll::PayStandardRow theirs = q::payroll::openStandards(second, mem).at(0);
        EXPECT_EQ(q::payroll::savePayStandard(db(), handler(), {mine.id, {"7000", month(), "10", ""}, inPlace, false, mine.read},
                                     nullptr),
                  "");
        EXPECT_EQ(q::payroll::savePayStandard(second, handler(),
                                     {theirs.id, {"8000", month(), "10", ""}, inPlace, false, theirs.read}, nullptr),
                  q::kRowChangedByOtherUser);
        EXPECT_EQ(openStandard(mem, "基本工资").left(7), "7000.00");
    }
}

TEST_F(PaySettingsConcurrencyTest, TwoClerksSavingWhatTheyBothReadAtOnceKeepExactlyOneOfTheirChanges)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        // Each round on a membership of its own, which has only the standard both clerks read.
        const QString no = inPlace ? QStringLiteral("A") : QStringLiteral("B");
        person(no, QStringLiteral("张三"));
        const qint64 mem = member(hold(inPlace ? "P11" : "P12", no, true, m(-1)), m(-1));
        standard(mem, "X1", "基本工资", "5000", "202001", 1);
        std::latch bothRead(2);
        QString replies[2];
        const QString failure = twoUsers([&](q::Db& db, int user) {
            const q::payroll::PayStandardRow row = q::payroll::openStandards(db, mem).at(0);
            bothRead.arrive_and_wait();
            replies[user] = q::payroll::savePayStandard(
                db, handler(), {row.id, {user ? "8000" : "7000", month(), "10", ""}, inPlace, false, row.read},
                nullptr);
        });
        EXPECT_EQ(failure.toStdString(), "");
        QStringList got{replies[0], replies[1]};
        got.sort();
        EXPECT_EQ(got, (QStringList{"", q::kRowChangedByOtherUser}));
        const QString kept = openStandard(mem, "基本工资").left(7);
        EXPECT_EQ(kept, replies[0].isEmpty() ? "7000.00" : "8000.00");
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NULL", {mem}), 1);
    }
}

} // namespace
