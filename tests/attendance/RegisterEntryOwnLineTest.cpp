#include "SheetFixture.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"

using namespace q;
using namespace q::attendance;
namespace org = q::organisation;

namespace qt_test {

// Two day types of D1: T1 (the fixture's) and T2. Each case's person holds a post kept by T1, on
// which the register types 8 hours of 事假 for him on 20 June, and a post kept by T2.
class RegisterEntryOwnLineTest : public SheetTest
{
protected:
    qint64 other = 0; // T2
    void SetUp() override
    {
        SheetTest::SetUp();
        other = type("T2", "D1");
    }
    qint64 memberOf(qint64 typeId, const QString& staff, const QString& post, const QDate& from)
    {
        const qint64 keep = group;
        group = typeId;
        const qint64 id = memberFrom(staff, post, from, {}, true);
        group = keep;
        return id;
    }
    // The person's holding of `from` ended by a post move on `day`, onto the new post `to` of
    // the category.
    void moveOff(const QString& staff, const QString& from, const QString& to, const QString& category,
                 const QDate& day)
    {
        Transaction t(db());
        for (const org::PostHolding& h : org::holdingsOfPost(db(), from))
            if (!h.left.isValid())
                org::endHolding(db(), h.id, day, QStringLiteral("调换岗位"));
        catPost(to, "D1", category);
        org::enterPost(db(), {to, staff, false, day});
        t.commit();
    }
    // Booked result rows of the type for the person.
    int booked(qint64 typeId, const QString& staff)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤ID = ?"),
                     {staff, typeId});
    }
};

// The entry is its line's: T1's sheet books it while the T1 membership holds 20 June. Ended on 9
// June while he stays on the post, it is booked by neither sheet, not by the T2 post's, unless a
// second T1 post of his holds the day: T1's sheet books it there, his leave being his on any line
// of the type; nor by T2's sheet when T2 takes that post over from 9 June. A move off the post on
// 9 June onto a T2 post hands the day and its entry on to T2's sheet, and so does one on 25 June
// that hands T2 the whole month (his T1 membership ended with May). He stood on the post on 20
// June whatever came later: a leaving on 25 June hands T2 nothing, nor does a leaving on 20 June
// itself, his last day on the post. With two T1 posts the entry is typed for T1 alone; both
// memberships begun on 25 June while he stays on the posts keep it T1's too. A move on 9 June
// onto a T1 post, his T1 membership begun on 25 June and the new one chained after it, hands the
// day to that post, which no line holds: T2's line of the post he held all along takes nothing.
TEST_F(RegisterEntryOwnLineTest, AnEntryIsBookedOnItsOwnLineOrWhereAMoveCarriedItsDay)
{
    enum class Change {
        None,
        EndOnly,
        EndBesideASecondPost,
        EndThenPostToT2,
        MoveOff,
        MoveOffWithTheMonth,
        EndThenLeave,
        EndThenLeaveOnTheDay,
        TypeAloneBegunLater,
        BegunLaterThenMovedWithinT1
    };
    struct Case
    {
        const char* name;
        Change change;
        int onOwn, onOther;
    } cases[] = {
        {"the membership holds the day", Change::None, 1, 0},
        {"the membership ended, he stays on the post", Change::EndOnly, 0, 0},
        {"the membership ended, a second T1 post holds the day", Change::EndBesideASecondPost, 1, 0},
        {"the membership ended, T2 keeps the post from the next day", Change::EndThenPostToT2, 0, 0},
        {"moved off the post onto a T2 post", Change::MoveOff, 0, 1},
        {"moved off the post later, the month on the T2 post", Change::MoveOffWithTheMonth, 0, 1},
        {"the membership ended, he left after the day", Change::EndThenLeave, 0, 0},
        {"the membership ended, he left on the day", Change::EndThenLeaveOnTheDay, 0, 0},
        {"typed for T1 alone, both T1 memberships begun after the day", Change::TypeAloneBegunLater, 0, 0},
        {"begun after the day, then moved onto a T1 post", Change::BegunLaterThenMovedWithinT1, 0, 0},
    };
    const QDate from(2024, 1, 1), ninth(2024, 6, 9), twentieth(2024, 6, 20), later(2024, 6, 25);
    const size_t kFirst = 11; // numbers the fixture's people leave free
    const QString leave = dayEntryText({{"01", "事假", "8", {}}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString n = QString::number(kFirst + i), staff = "E" + n;
        person(staff, "正式工");
        catPost("P" + n + "1", "D1", "C1", staff);
        catPost("P" + n + "2", "D1", "C2", staff);
        const qint64 own = memberOf(group, staff, "P" + n + "1", from);
        memberOf(other, staff, "P" + n + "2", from);
        qint64 second = 0;
        if (cases[i].change == Change::EndBesideASecondPost ||
            cases[i].change == Change::TypeAloneBegunLater) {
            catPost("P" + n + "4", "D1", "C1", staff);
            second = memberOf(group, staff, "P" + n + "4", from);
        }
        ASSERT_EQ(saveRegisterDay(db(), group, "D1", twentieth, {{staff, leave}}, "clerk", june), QString());
        if (cases[i].change == Change::TypeAloneBegunLater) {
            ASSERT_EQ(setMembershipStart(db(), own, later), QString());
            ASSERT_EQ(setMembershipStart(db(), second, later), QString());
        } else if (cases[i].change == Change::BegunLaterThenMovedWithinT1) {
            ASSERT_EQ(setMembershipStart(db(), own, later), QString());
            moveOff(staff, "P" + n + "1", "P" + n + "3", "C1", ninth);
            ASSERT_EQ(endMemberships(db(), {own}, later.addDays(-1)), QString());
            memberOf(group, staff, "P" + n + "3", later);
        } else if (cases[i].change == Change::MoveOffWithTheMonth) {
            ASSERT_EQ(endMemberships(db(), {own}, june.addDays(-1)), QString());
        } else if (cases[i].change != Change::None) {
            ASSERT_EQ(endMemberships(db(), {own}, ninth.addDays(-1)), QString());
        }
        if (cases[i].change == Change::EndThenPostToT2)
            memberOf(other, staff, "P" + n + "1", ninth);
        if (cases[i].change == Change::EndThenLeave || cases[i].change == Change::EndThenLeaveOnTheDay) {
            Transaction t(db());
            ASSERT_EQ(org::recordLeaving(
                          db(), {staff, cases[i].change == Change::EndThenLeave ? later : twentieth, {}, {}}),
                      QString());
            t.commit();
        }
        if (cases[i].change == Change::MoveOff || cases[i].change == Change::MoveOffWithTheMonth) {
            // Unticked, a move hands the new post the whole period holding its day.
            moveOff(staff, "P" + n + "1", "P" + n + "3", "C2",
                    cases[i].change == Change::MoveOff ? ninth : later);
            memberOf(other, staff, "P" + n + "3", cases[i].change == Change::MoveOff ? ninth : june);
        }
    }
    importTypedItems(db(), other, Period::of(june, 0));
    importTypedItems(db(), group, Period::of(june, 0));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString staff = "E" + QString::number(kFirst + i);
        EXPECT_EQ(booked(group, staff), cases[i].onOwn) << cases[i].name;
        EXPECT_EQ(booked(other, staff), cases[i].onOther) << cases[i].name;
    }
}

} // namespace qt_test
