#include "SheetFixture.h"

#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/PostRules.h"

using namespace q;
using namespace q::attendance;
namespace posts = q::organisation::posts;

namespace qt_test {

// D1's posts of category C1 are kept by hours; June's working days are 19.
class HourSheetMembersTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        keptByHours("D1", "C1");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '计时'), ('C9', '计日')");
        juneCalendar();
        // The post's editor hands a new category to the memberships, as the program connects it.
        offerMembershipsToPosts();
    }
    void TearDown() override
    {
        q::organisation::posts::setPostCategoryChange({});
        SheetTest::TearDown();
    }
    // The post saved in its editor on `day` with the category `category` (C9: not kept by hours);
    // what the save told the clerk.
    QString keptByDays(const QString& post, const QDate& day = {2024, 7, 10},
                       const QString& category = QStringLiteral("C9"))
    {
        QString notice;
        [&] {
        const std::optional<posts::PostRecord> p = posts::readPost(post, db());
        ASSERT_TRUE(p);
        posts::PostInput in;
        in.code = p->code;
        in.categoryCode = category;
        in.name = p->name;
        in.duties = p->duties;
        in.notes = p->notes;
        in.setupDate = p->setupDate;
        in.level = p->level;
        in.head = p->head;
        ASSERT_EQ(posts::savePost(db(), p->code, QStringLiteral("D1"), in, QStringLiteral("OP1"),
                                  posts::stampPost(db(), p->code), &notice, day),
                  QString());
        }();
        return notice;
    }
    // The working days of the staff member's line on the type's new hour sheet of the month;
    // empty when he has no line.
    QString hourLine(const QDate& month, const QString& staff)
    {
        for (const HourSheetLine& l : newHourSheet(db(), group, month, 0).lines)
            if (l.staffNo == staff)
                return l.workingDays;
        return {};
    }
};

// A post of C1 given C9 on 10 July, which counts from July's sheet (each case its own post and
// person, members of the type from 1 January): June's hour sheet made afterwards keeps the line of
// every day the membership held, whether it ended with June before or after the change, or runs
// on.
TEST_F(HourSheetMembersTest, AMembershipKeepsTheHourLineOfTheDaysBeforeItsPostsNewCategoryCounts)
{
    struct Case
    {
        const char* name;
        bool endFirst, end;
        bool many;           // made with others in one go, as the membership window adds them
        const char* working; // his line on June's hour sheet; empty: no line
    } cases[] = {
        {"the category saved, then the membership ended", false, true, false, "19"},
        {"the membership ended, then the category saved", true, true, false, "19"},
        {"made with others, the category saved, then ended", false, true, true, "19"},
        {"the category saved, the membership open", false, false, false, "19"},
    };
    std::vector<qint64> members;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString n = QString::number(5 + i);
        catPost("P" + n, "D1", "C1", "E" + n);
        person("E" + n, "正式工");
        if (!cases[i].many) {
            members.push_back(memberFrom("E" + n, "P" + n, QDate(2024, 1, 1), {}, true));
            continue;
        }
        const std::vector<qint64> ids = addMemberships(
            db(), group, {{"D1", {}, "P" + n, {}, "E" + n, {}, QStringLiteral("主要岗位")}}, QDate(2024, 1, 1));
        ASSERT_EQ(ids.size(), 1u);
        setDayShift(db(), ids, true);
        members.push_back(ids[0]);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString n = QString::number(5 + i);
        if (c.endFirst) {
            ASSERT_EQ(endMemberships(db(), {members[i]}, QDate(2024, 6, 30)), QString()) << c.name;
        }
        EXPECT_EQ(keptByDays("P" + n), QString()) << c.name;
        if (c.end && !c.endFirst) {
            ASSERT_EQ(endMemberships(db(), {members[i]}, QDate(2024, 6, 30)), QString()) << c.name;
        }
    }
    const HourSheet s = newHourSheet(db(), group, june, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        QString working;
        for (const HourSheetLine& l : s.lines)
            if (l.staffNo == "E" + QString::number(5 + i))
                working = l.workingDays;
        EXPECT_EQ(working.toStdString(), cases[i].working) << cases[i].name;
    }
    EXPECT_EQ(hourLine({2024, 7, 1}, "E8"), "") << "the open membership is kept by days from July";
}

// E5 on P5 (C1) since January, July's hour sheet already saved when P5 is given C9 on 10 July:
// the clerk is told that the change counts from the next sheet, from 1 August; July's sheet made
// again keeps his line and August's has none. Given C1 back on 12 August, with August's sheet not
// stored, it counts from August: August's line is back, and July's and June's are as they were.
TEST_F(HourSheetMembersTest, ACategoryChangeCountsFromTheFirstSheetNotStoredAndTheClerkIsTold)
{
    catPost("P5", "D1", "C1", "E5");
    person("E5", "正式工");
    memberFrom("E5", "P5", QDate(2024, 1, 1), {}, true);
    const QDate july{2024, 7, 1}, august{2024, 8, 1};
    HourSheet s = newHourSheet(db(), group, july, 0);
    ASSERT_EQ(saveHourSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal, "");

    EXPECT_EQ(keptByDays("P5"),
              kCategoryFromNextSheet.arg(
                  QStringLiteral("考勤类型[考勤]2024年07月的工时考勤表（%1）已保存").arg(s.number), "2024-08-01"));
    const auto read = readHourSheet(db(), s.sheetId);
    ASSERT_TRUE(read);
    ASSERT_EQ(rebuildHourSheet(db(), s, july, 0, read->stamp).refusal, "");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines.front().staffNo, "E5");
    EXPECT_EQ(hourLine(august, "E5"), "");

    EXPECT_EQ(keptByDays("P5", {2024, 8, 12}, QStringLiteral("C1")), QString());
    EXPECT_FALSE(hourLine(august, "E5").isEmpty());
    EXPECT_EQ(hourLine(june, "E5"), "19");
}

} // namespace qt_test
