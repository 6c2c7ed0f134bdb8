// Where the posts a person was given meet the readers of his posts: a recruit passed onto a main
// and a part-time post is a new hire on his main post; a department revoked while he stays keeps
// its ended posts out of his login and out of the headcount.

#include "ReportFixture.h"

#include "organisation/DepartmentRules.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "reports/statistics/HeadcountRules.h"
#include "reports/summaries/SummaryRules.h"
#include "shell/LoginRules.h"
#include "workflow/recruitment/RecruitRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::organisation;
using namespace q::shell;
using namespace qt_test;

namespace {

// R1 is recruited for the vacant P4 of 生产部 (D2) as a part-time post, targeted first, and for a
// new post of 销售部 (D3) as his main post; he starts on 2024-03-20.
class PostEndSeams : public ReportTest
{
protected:
    QString salesPost;

    void SetUp() override
    {
        ReportTest::SetUp();
        offerPostChoicesToLogin(); // as the program does at start
        // The login lists posts of departments with a category.
        sql("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('A', '业务')");
        for (const char* d : {"D1", "D2", "D3"})
            qt_test::editDepartment(db(), d, [](auto& r) { r.category = QStringLiteral("A"); });
        organisation::posts::PostInput in;
        in.categoryCode = QStringLiteral("C1");
        in.name = QStringLiteral("销售员");
        in.duties = QStringLiteral("销售");
        in.setupDate = QDate(2024, 1, 1);
        const organisation::posts::PostsAdded added = organisation::posts::addPosts(QStringLiteral("D3"), in, 1, false, QStringLiteral("OP1"));
        ASSERT_EQ(added.refusal, QString());
        salesPost = added.codes.value(0);
        ASSERT_EQ(workflow::saveNewRecruit(db(),
                                           {{QStringLiteral("工号"), QStringLiteral("R1")},
                                            {QStringLiteral("姓名"), QStringLiteral("李新")},
                                            {QStringLiteral("员工类别"), QStringLiteral("正式工")},
                                            {QStringLiteral("入职日期"), QStringLiteral("2024-03-20")}},
                                           QStringLiteral("OP1")),
                  QString());
        for (const auto& [post, main] : {std::pair{QStringLiteral("P4"), false}, std::pair{salesPost, true}})
            ASSERT_EQ(workflow::addTargetPost(db(), {QStringLiteral("R1"), post, main, QDate(2024, 3, 20), {}, {}},
                                              QStringLiteral("OP1")),
                      QString());
        ASSERT_EQ(workflow::recordReview(db(), QStringLiteral("R1"), true, QStringLiteral("88"),
                                         QStringLiteral("OP2")),
                  QString());
    }
    QStringList loginPosts()
    {
        QStringList out;
        for (const PostEntry& e : loadPostChoices(db(), QStringLiteral("R1")))
            out << e.listText();
        return out;
    }
    // "department:posts held" of the in-post headcount of D2 and D3.
    QStringList headcount()
    {
        QStringList out;
        const reports::HeadcountResult r = reports::runHeadcount(
            db(), reports::HeadcountScope::InPost, {QStringLiteral("D2"), QStringLiteral("D3")}, false, {},
            QDate(2024, 6, 1));
        for (const reports::HeadcountGroup& g : r.groups)
            out << g.code + QLatin1Char(':') + QString::number(g.total);
        return out;
    }
};

TEST_F(PostEndSeams, APassedRecruitIsANewHireOnHisMainPost)
{
    reports::NewHireRequest r;
    r.departments = {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")};
    r.byEntry = true;
    r.entryFrom = QDate(2024, 3, 1);
    r.entryTo = QDate(2024, 3, 31);
    const reports::SummaryRows s = reports::newHireSummary(db(), r);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].mid(0, 4), (QStringList{QStringLiteral("销售部"), QStringLiteral("销售员"),
                                                QStringLiteral("R1"), QStringLiteral("李新")}));
    EXPECT_EQ(loginPosts(), (QStringList{QStringLiteral("销售部 销售员(主要)"), QStringLiteral("生产部 岗位P4(兼职)")}));
}

TEST_F(PostEndSeams, ARevokedDepartmentsPostsLeaveTheLoginAndTheHeadcountOfWhoeverStays)
{
    ASSERT_EQ(headcount(), (QStringList{QStringLiteral("D2:2"), QStringLiteral("D3:2")}));
    // 生产部 is revoked and its staff do not leave the company ("No" to the question).
    ASSERT_EQ(revokeDepartment(db(), QStringLiteral("D2"), QDateTime(QDate(2024, 6, 1), QTime(9, 0)),
                               QStringLiteral("合并"), false),
              QString());
    EXPECT_EQ(loginPosts(), QStringList{QStringLiteral("销售部 销售员(主要)")});
    EXPECT_EQ(headcount(), (QStringList{QStringLiteral("D3:2")}));
    // Nor does the login offer a post revoked on its own.
    ASSERT_EQ(organisation::posts::revokePost(db(), salesPost, QDateTime(QDate(2024, 6, 2), QTime(9, 0)), QStringLiteral("撤")),
              QString());
    EXPECT_TRUE(loginPosts().isEmpty());
}

} // namespace
