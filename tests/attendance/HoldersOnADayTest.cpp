// The attendance readers of who is employed and who holds a post ask the owners for the day they
// are about: a leaving, a move or an entry dated ahead holds until its day.

#include "AttendanceFixture.h"

#include "attendance/items/AnnualLeaveRules.h"
#include "attendance/setup/ClerkRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/PostHoldings.h"
#include "personnel/browser/RecordsBrowserRules.h"

#include <functional>

using namespace q;
using namespace q::attendance;
using qt_test::AttendanceTest;

namespace {

// Type K1 covers D1, type K2 covers D9. E1 (on E1a in D1, a member of K1) leaves on 15 July;
// E2 moves from E2a in D1 to E2b in D9 on 5 July, his K1 membership ending the day before and
// his K2 one beginning on the day; E3 enters E3a in D1 on 20 June.
class HoldersOnADayTest : public AttendanceTest
{
protected:
    qint64 k1 = 0, k2 = 0;
    const QDate leaving{2024, 7, 15}, move{2024, 7, 5}, entry{2024, 6, 20};

    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        topDept("D9", "行政部");
        postCategory("01", "操作");
        employeeCategory("C1", "正式工");
        k1 = type("K1", "D1");
        k2 = type("K2", "D9");
        for (const auto& [t, dept] : {std::pair{k1, "D1"}, std::pair{k2, "D9"}}) {
            coverDepts(t, {dept});
            coverPostCategories(t, {"01"});
            coverEmployeeCategories(t, {"C1"});
        }
        for (const char* no : {"E1", "E2", "E3"})
            person(no, "正式工");
        catPost("E1a", "D1", "01", "E1");
        catPost("E2a", "D1", "01", "E2");
        catPost("E2b", "D9", "01");
        catPost("E3a", "D1", "01");
        member(k1, "D1", "E1a", "E1", true);
        member(k1, "D1", "E2a", "E2", true, move.addDays(-1));
        q::attendance::NewMembership m;
        m.typeId = k2;
        m.deptCode = "D9";
        m.postCode = "E2b";
        m.staffNo = "E2";
        m.holding = kMainPost;
        m.start = move;
        addMember(m);
        holds("E2a", "E2", true, move);
        enter("E2b", "E2", move);
        enter("E3a", "E3", entry);
        ASSERT_EQ(personnel::departEmployee(db(), {"E1", leaving, "辞职", ""}), "");
    }
    void enter(const QString& post, const QString& staff, const QDate& day)
    {
        Transaction t(db());
        q::organisation::enterPost(db(), {post, staff, true, day});
        t.commit();
    }
    template <typename Row> static QStringList keys(const std::vector<Row>& rows)
    {
        QStringList out;
        for (const Row& r : rows)
            out << r.staffNo + "/" + r.postCode;
        return out;
    }
};

} // namespace

TEST_F(HoldersOnADayTest, TheMembershipListsTakeEachEventFromItsDay)
{
    const QDate before{2024, 6, 15}, between{2024, 7, 10}, after{2024, 7, 16};
    const struct
    {
        const char* what;
        std::function<QStringList()> list;
        QStringList expected;
    } cases[] = {
        {"K1's members before anything", [&] { return keys(loadMembers(db(), k1, before)); }, {"E1/E1a", "E2/E2a"}},
        {"K1's newcomers before the entry", [&] { return keys(loadNewMembers(db(), k1, NewMemberOrder::StaffNo, before)); }, {}},
        {"K1's leavers before anything", [&] { return keys(loadLeavers(db(), k1, before)); }, {}},
        {"K2's members before the move", [&] { return keys(loadMembers(db(), k2, before)); }, {}},
        {"K1's newcomers on the entry's day", [&] { return keys(loadNewMembers(db(), k1, NewMemberOrder::StaffNo, entry)); }, {"E3/E3a"}},
        {"K1's members after the move", [&] { return keys(loadMembers(db(), k1, between)); }, {"E1/E1a"}},
        {"K2's members after the move", [&] { return keys(loadMembers(db(), k2, between)); }, {"E2/E2b"}},
        {"K1's members the day before the leaving", [&] { return keys(loadMembers(db(), k1, leaving.addDays(-1))); }, {"E1/E1a"}},
        {"K1's leavers the day before the leaving", [&] { return keys(loadLeavers(db(), k1, leaving.addDays(-1))); }, {}},
        {"K1's members after the leaving", [&] { return keys(loadMembers(db(), k1, after)); }, {}},
        {"K1's leavers after the leaving", [&] { return keys(loadLeavers(db(), k1, after)); }, {"E1/E1a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.list(), c.expected) << c.what;
    // The leavers' stop is offered his leaving day, the last day he attends.
    const std::vector<MemberRow> gone = loadLeavers(db(), k1, after);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone.front().leavingDay, leaving);
}

// The clerks' holder names and the annual leave list name whoever holds the post on the day.
TEST_F(HoldersOnADayTest, TheHolderOfAPostIsWhoHoldsItOnTheDay)
{
    clerk(k1, "E1a", "姓名E1");
    clerk(k1, "E3a", "姓名E3");
    const auto clerks = [&](const QDate& day) {
        QStringList out;
        for (const ClerkRow& r : loadClerks(db(), k1, false, day))
            out << r.shownName();
        return out;
    };
    const auto leave = [&](const QDate& day) {
        QStringList out;
        for (const LeaveRow& r : leaveList(db(), {"D1", {"正式工"}, {"01"}, 2024, day}))
            out << r.staffNo;
        return out;
    };
    const auto departments = [&](const QString& staff, const QDate& day) {
        QStringList out;
        for (const LeaveChoice& c : ownPostDepartments(db(), staff, day))
            out << c.code;
        return out;
    };
    EXPECT_EQ(clerks({2024, 6, 15}), QStringList({"姓名E1", "当前无员工 原：姓名E3"}));
    EXPECT_EQ(clerks({2024, 7, 16}), QStringList({"当前无员工 原：姓名E1", "姓名E3"}));
    EXPECT_EQ(leave({2024, 6, 15}), QStringList({"E1", "E2"}));
    EXPECT_EQ(leave({2024, 7, 10}), QStringList({"E1", "E3"}));
    EXPECT_EQ(departments("E2", {2024, 6, 15}), QStringList({"D1"}));
    EXPECT_EQ(departments("E2", {2024, 7, 10}), QStringList({"D9"}));
}
