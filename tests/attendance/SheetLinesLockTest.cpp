// A submitted or approved sheet locks the days its lines hold, for the memberships on its lines
// (or due on them, made now) and no others; and a change that would leave a booked day on no line
// is refused naming the day, also where it ends two posts of one person at once.

#include "ApprovalFixture.h"

#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "organisation/Leaving.h"
#include "personnel/browser/RecordsBrowserRules.h"

#include <functional>

using namespace q;
using namespace q::attendance;

namespace qt_test {

// Type 一车间 of D1 keeps day posts (category C1) and hour posts (CH, kept by hours in D1): E1 on
// day post P1 and E9 on hour post P9, members from 1 January; one approval step.
class SheetLinesLock : public ApprovalTest
{
protected:
    const QDate today{2024, 9, 1};
    qint64 e1 = 0, e9 = 0;

    void SetUp() override
    {
        ApprovalTest::SetUp();
        withoutTheStoredSheet();
        editAttendanceType(db(), group, [](auto& f) { f.name = QStringLiteral("一车间"); });
        path(1, "A1");
        keptByHours("D1", "CH");
        catPost("P9", "D1", "CH", "E9");
        e1 = memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
        e9 = memberFrom("E9", "P9", {2024, 1, 1}, {}, true);
    }
    qint64 pendingStep(qint64 sheetId)
    {
        return value("SELECT a.ID FROM 考勤表审批 a JOIN 考勤表 t ON t.考勤表编号 = a.考勤表编号 "
                     "WHERE t.考勤表ID = ? AND a.审批日期 IS NULL",
                     {sheetId})
            .toLongLong();
    }
    void approve(qint64 sheetId)
    {
        ASSERT_EQ(agreeSheet(db(), {sheetId, pendingStep(sheetId), QStringLiteral("好"), "D2", "A1", "李审批", today})
                      .outcome,
                  Outcome::Approved);
    }
    // June's hour sheet made, saved and submitted; its number.
    QString submittedHourSheet(qint64* id = nullptr)
    {
        HourSheet s = newHourSheet(db(), group, june, 0);
        EXPECT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");
        EXPECT_EQ(submitHourSheet(db(), s.sheetId, {group, false, QStringLiteral("D1")}, QDateTime(today, QTime(9, 0))),
                  "");
        if (id)
            *id = s.sheetId;
        return s.number;
    }
    // June's day sheet made, saved and submitted.
    SheetModel submittedDaySheet()
    {
        SheetModel m = build(june, 0).model;
        EXPECT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
        EXPECT_EQ(submitSheet(db(), m.sheetId, {group, false, "D1", m.period}, QDateTime(today, QTime(9, 0))), "");
        return m;
    }
    QString refusal(const QString& sheetText, const QString& staff)
    {
        return kDaysOnSubmittedSheet.arg(sheetText, QStringLiteral("姓名") + staff);
    }
    QString addFrom20June(const QString& staff, const QString& post)
    {
        QString refused;
        addMemberships(db(), group, {{"D1", "", post, "", staff, "", kMainPost}}, {2024, 6, 20}, &refused);
        return refused;
    }
};

// June's hour sheet holds E9 alone. While it is in approval, and once approved, E1's membership
// on his day post ends on 20 June, his start moves and E2 joins on a day post from 20 June: none
// of them is on a line of the hour sheet nor would be. E9's own change, and a newcomer on an hour
// post (who would be on its lines), are refused naming the hour sheet.
class HourSheetLock : public SheetLinesLock, public ::testing::WithParamInterface<bool>
{
};

TEST_P(HourSheetLock, LocksOnlyTheMembershipsItsLinesHoldOrWouldHold)
{
    const bool approved = GetParam();
    catPost("P8", "D1", "CH", "E10");
    qint64 id = 0;
    const QString number = submittedHourSheet(&id);
    if (approved)
        ASSERT_NO_FATAL_FAILURE(approve(id));
    const QString sheet = QStringLiteral("考勤类型[一车间]2024年06月的工时考勤表（%1）已%2")
                              .arg(number, approved ? QStringLiteral("审批通过") : QStringLiteral("提交审批"));
    const struct
    {
        const char* name;
        std::function<QString()> change;
        QString expected;
    } cases[] = {
        {"E1's membership ended on 20 June", [&] { return endMemberships(db(), {e1}, {2024, 6, 20}); }, {}},
        {"E1's start moved into June", [&] { return setMembershipStart(db(), e1, {2024, 6, 5}); }, {}},
        {"E2 added on a day post from 20 June", [&] { return addFrom20June("E2", "P2"); }, {}},
        {"E9's membership ended on 20 June", [&] { return endMemberships(db(), {e9}, {2024, 6, 20}); },
         refusal(sheet, "E9")},
        {"E10 added on an hour post from 20 June", [&] { return addFrom20June("E10", "P8"); },
         refusal(sheet, "E10")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change(), c.expected) << c.name;
    EXPECT_EQ(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 6, 20));
    EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 6, 5));
    EXPECT_EQ(openMembershipsOnPost(db(), "P2", "E2").size(), 1u);
    EXPECT_TRUE(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e9}).isNull());
    EXPECT_TRUE(openMembershipsOnPost(db(), "P8", "E10").empty());
}

INSTANTIATE_TEST_SUITE_P(States, HourSheetLock, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("Approved") : std::string("Submitted");
                         });

// E1 on P1 from 15 June, June's day sheet submitted: his line holds 15–30 June. A start moved
// back to 1 June would give the line days it does not hold, and is refused naming the sheet as
// one taking days is; a leaving on his first day leaves the membership its one day, which the
// sheet stored, while a leaving the day before would remove it and is refused.
TEST_F(SheetLinesLock, ASubmittedLineRefusesDaysGivenAsDaysTakenAndKeepsItsFirstDayToALeaving)
{
    ASSERT_EQ(setMembershipStart(db(), e1, {2024, 6, 15}), "");
    const SheetModel m = submittedDaySheet();
    const QString sheet = refusal(
        QStringLiteral("考勤类型[一车间]2024年06月的考勤表（%1）已提交审批").arg(m.sheetNumber), "E1");
    EXPECT_EQ(setMembershipStart(db(), e1, {2024, 6, 1}), sheet);
    EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).toDate(), QDate(2024, 6, 15));

    const LeavingAsksTheMemberships asks;
    EXPECT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 14), "辞职", ""}), sheet);
    EXPECT_EQ(personnel::departEmployee(db(), {"E1", QDate(2024, 6, 15), "辞职", ""}), "");
    EXPECT_EQ(openMembershipsOnPost(db(), "P1", "E1").size(), 1u);
    EXPECT_EQ(daysStoredLinesHold(db(), *q::attendance::storedSheet(db(), m.sheetId)).value("E1"),
              (std::vector<DayRange>{{{2024, 6, 15}, {2024, 6, 30}}}));
}

// E1 on two posts of the type, 5 hours of 事假 booked on 14 June on the open June sheet: ending
// both memberships on 12 June at once would leave the booking on no line, and is refused naming
// the day; ending one leaves the day, and its booking, to the other post's line.
TEST_F(SheetLinesLock, EndingTwoPostsAtOnceOverABookedDayIsRefusedNamingTheDay)
{
    catPost("P3", "D1", "C1");
    holds("P3", "E1", false);
    const qint64 second = memberFrom("E1", "P3", {2024, 1, 1}, {}, true);
    SheetModel m = build(june, 0).model;
    ASSERT_EQ(saveSheet(db(), m, ctx(), {}).refusal, "");
    runMatching(db(), m, MatchScope::All, {}, today);
    qint64 fourteenth = 0;
    for (const SheetRow& r : m.rows)
        if (r.staffNo == "E1" && r.days[13].resultId != 0)
            fourteenth = r.days[13].resultId;
    ASSERT_NE(fourteenth, 0);
    ASSERT_EQ(bookLeaveHours(m, fourteenth, "5", today), "");

    const QString bare = kBookedDayLeftBare.arg("姓名E1", "2024-06-14", "一车间");
    EXPECT_EQ(endMemberships(db(), {e1, second}, {2024, 6, 12}), bare);
    EXPECT_TRUE(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {e1}).isNull());
    EXPECT_EQ(endMemberships(db(), {second}, {2024, 6, 12}), "");
    EXPECT_EQ(endMemberships(db(), {e1}, {2024, 6, 12}), bare);
}

} // namespace qt_test
