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
        sql("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号) VALUES ('D1', 'C1')");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '计时'), ('C9', '计日')");
        juneCalendar();
    }
    // The post saved in its editor with the category C9, not kept by hours.
    void keptByDays(const QString& post)
    {
        const std::optional<posts::PostRecord> p = posts::readPost(post, db());
        ASSERT_TRUE(p);
        posts::PostInput in;
        in.code = p->code;
        in.categoryCode = QStringLiteral("C9");
        in.name = p->name;
        in.duties = p->duties;
        in.notes = p->notes;
        in.setupDate = p->setupDate;
        in.level = p->level;
        in.head = p->head;
        ASSERT_EQ(posts::savePost(db(), p->code, QStringLiteral("D1"), in, QStringLiteral("OP1"),
                                  posts::stampPost(db(), p->code)),
                  QString());
    }
};

// A post of C1 kept by days from July (each case its own post and person, members of the type
// from 1 January): its membership ended with June keeps the June hour line of every day it held,
// whichever comes first, the end or the post's new category. A membership still open stands on
// the post as it is and leaves the hour sheet with it.
TEST_F(HourSheetMembersTest, AnEndedMembershipKeepsTheHourLineOfTheDaysItHeld)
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
        {"the category saved, the membership open", false, false, false, ""},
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
        keptByDays("P" + n);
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
}

} // namespace qt_test
