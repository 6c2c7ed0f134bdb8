// The three summaries on the small company of ReportFixture.h, with pay settings, departures
// and post changes added.

#include "Categories.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "ReportFixture.h"
#include "core/Dates.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/items/PayStandards.h"
#include "reports/summaries/SummaryRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

class SummaryRulesTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        sql("UPDATE 员工档案 SET 入职日期 = ? WHERE 工号 IN ('E001', 'E002')", {QDate(2024, 3, 10)});
        sql("UPDATE 员工档案 SET 离职日期 = ?, 离职原因 = '个人原因' WHERE 工号 = 'E003'",
            {QDate(2024, 4, 30)});
        qt_test::payItem(db(), "A1", "岗位工资");
        qt_test::payItem(db(), "A2", "绩效工资");
        qt_test::payItem(db(), "A9", "内部项"); // out of the display order
        qt_test::payDisplayOrder(db(), {"A1", "A2"});
        // E001 on P1 from 2024-03-15 with two current standards; E003's membership on P3 ended.
        qt_test::payType(db(), "T1", "月薪");
        const qint64 e001 = membership("P1", "E001", QDate(2024, 3, 15), QDate());
        membership("P3", "E003", QDate(2020, 1, 1), QDate(2024, 4, 30));
        standard(e001, "A1", "3500.50");
        standard(e001, "A2", "800");
    }
    // A membership of T1, set up through the pay settings' rules; its 对应ID.
    qint64 membership(const QString& post, const QString& no, const QDate& from, const QDate& to)
    {
        return qt_test::joinPayType(db(),
                                    {.staffNo = no, .post = post, .category = {}, .start = from, .end = to});
    }
    // An open standard of the membership from its first month, through the standards' owner.
    void standard(qint64 id, const QString& item, const char* amount)
    {
        q::payroll::PayStandard s;
        s.membershipId = id;
        s.staffNo = q::payroll::payMembership(db(), id)->staffNo;
        s.itemCode = item;
        s.amount = *Money::parse(QString::fromLatin1(amount));
        s.month = monthKey(q::payroll::payMembership(db(), id)->start);
        s.payDay = 25;
        ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), id, s.month), s), QString());
    }
    // E002 transferred from P2 (生产部) to a new post P6 of 销售部 through the move rule; its refusal.
    QString moveE002ToP6(const QDate& day)
    {
        qt_test::addPost(db(), {.code = "P6", .dept = "D3", .name = "岗位P6", .category = "C1"});
        workflow::PostMove move;
        move.kind = workflow::MoveKind::Transfer;
        move.staffNo = QStringLiteral("E002");
        move.currentPost = QStringLiteral("P2");
        move.targetPost = QStringLiteral("P6");
        move.holdings = workflow::seen(workflow::openHoldings(db(), "E002"));
        move.date = day;
        payroll::offerPayMembershipsToOtherAreas(); // as the program does at start
        return workflow::makePostMove(db(), move, "E001").refusal;
    }
    void log(const QString& no, const QString& kind, const QString& from, const QString& to, const QDate& day)
    {
        sql("INSERT INTO 员工岗位调动信息 (工号, 类别, 原岗位, 新岗位, 日期) VALUES (?, ?, ?, ?, ?)",
            {no, kind, from.isEmpty() ? QVariant() : QVariant(from), to.isEmpty() ? QVariant() : QVariant(to),
             day});
    }
};

QStringList column(const SummaryRows& s, int c)
{
    QStringList out;
    for (const QStringList& row : s.rows)
        out << row.value(c);
    return out;
}

TEST_F(SummaryRulesTest, NewHiresByEntryOrByPayStartWithItemTotals)
{
    EXPECT_EQ(offeredPayItems(db()).size(), 2u) << "items without an order are not offered";
    NewHireRequest r{{"D1", "D2"}, true, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    SummaryRows s = newHireSummary(db(), r);
    EXPECT_EQ(column(s, 2), (QStringList{"E001", "E002"})) << "main posts only";
    EXPECT_EQ(s.rows[0].value(5), "2024-03-10");
    EXPECT_TRUE(s.totals.isEmpty());

    r.byPayStart = true; // wins over the entry range
    r.payFrom = QDate(2024, 3, 1);
    r.payTo = QDate(2024, 3, 31);
    EXPECT_EQ(newHireSummary(db(), r).refusal, "请选择工资项目");
    r.items = offeredPayItems(db());
    s = newHireSummary(db(), r);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.extraHeadings, (QStringList{"A1 岗位工资", "A2 绩效工资"}));
    EXPECT_EQ(s.rows[0].mid(6), (QStringList{"2024-03-15", "", "3500.5", "800"}));
    EXPECT_EQ(s.totals.mid(8), (QStringList{"3500.5", "800"}));
    EXPECT_EQ(s.totals.value(0), "合计：");
}

TEST_F(SummaryRulesTest, LeaversByMonthAndByPayStop)
{
    struct Case
    {
        LeaverRequest request;
        QStringList staff;
    };
    const std::vector<Case> cases = {
        {{{"D2"}, true, QDate(2024, 5, 1), QDate(2024, 4, 30)}, {}},       // the first month after the last
        {{{"D2"}, true, QDate(2024, 4, 30), QDate(2024, 4, 1)}, {"E003"}}, // one month, whole
        {{{"D1"}, true, QDate(2024, 4, 1), QDate(2024, 4, 30)}, {}},
        {{{"D2"}, false, {}, {}, true, QDate(2024, 4, 1), QDate(2024, 5, 1)}, {"E003"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(leaverSummary(db(), c.request), 2), c.staff)
            << c.request.leaveFrom.toString().toStdString();
    EXPECT_EQ(leaverSummary(db(), {{"D2"}}).refusal, "请选择统计条件，离职日期或停薪日期！");
    EXPECT_EQ(leaverSummary(db(), {{}, true}).refusal, kNoDepartmentTicked);
}

TEST_F(SummaryRulesTest, PostChangesCountWhenTheOldOrTheNewPostIsInATickedDepartment)
{
    log("E002", "调岗", "P2", "P5", QDate(2024, 5, 1)); // 生产部 to 销售部
    log("E004", "入岗", "", "P5", QDate(2024, 5, 2));   // into 销售部
    log("E001", "离岗", "P4", "", QDate(2024, 5, 3));   // out of 生产部
    PostChangeRequest r{{"D2"}, kPostChangeKinds, QDate(2024, 5, 1), QDate(2024, 5, 31)};
    SummaryRows s = postChangeSummary(db(), r);
    EXPECT_EQ(column(s, 0), (QStringList{"E002", "E001"}));
    EXPECT_EQ(s.rows[0].mid(2), (QStringList{"生产部", "岗位P2", "销售部", "岗位P5", "2024-05-01", "调岗"}));
    EXPECT_EQ(s.rows[1].mid(4, 2), (QStringList{"", ""}));
    r.kinds = QStringList{"入岗"};
    r.departments = QStringList{"D3"};
    EXPECT_EQ(column(postChangeSummary(db(), r), 0), QStringList{"E004"});
    r.kinds.clear();
    EXPECT_EQ(postChangeSummary(db(), r).refusal, "尚未选择变动类型，无法进行统计！");
}

} // namespace

// E002 (生产部, P2) is transferred to P6 of 销售部 on 15 March and leaves on 30 April: he is one
// leaver, under the post he left from, and one new hire, under the post he entered on.
TEST_F(SummaryRulesTest, AMoverIsListedOnceUnderThePostHeldThen)
{
    ASSERT_EQ(moveE002ToP6(QDate(2024, 3, 15)), QString());
    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E002'", {QDate(2024, 4, 30)});

    const auto rows = [](const SummaryRows& s) {
        QStringList out;
        for (const QStringList& row : s.rows)
            out << row.value(0) + u' ' + row.value(2);
        return out;
    };
    EXPECT_EQ(rows(leaverSummary(db(), {{"D2", "D3"}, true, QDate(2024, 4, 1), QDate(2024, 4, 30)})),
              (QStringList{"生产部 E003", "销售部 E002"}));
    EXPECT_EQ(rows(newHireSummary(db(), {{"D2", "D3"}, true, QDate(2024, 3, 1), QDate(2024, 3, 31)})),
              QStringList{"生产部 E002"});
}

// E002's pay on P2 starts on 1 January 2026 and moves with him to P6 of 销售部 on 15 January:
// by pay start he is listed once, under P6, with the standard the move carried.
TEST_F(SummaryRulesTest, ByPayStartAMoverWithinTheRangeIsListedOnceUnderThePostHeHolds)
{
    qt_test::addCategory(db(), "K1", "正式工");
    sql("UPDATE 员工档案 SET 员工类别 = '正式工' WHERE 工号 = 'E002'");
    sql("INSERT INTO 工资单类型对应部门范围 (工资单类型, 部门编号) VALUES ('T1', 'D2'), ('T1', 'D3')");
    sql("INSERT INTO 工资单类型对应岗位类别范围 (工资单类别, 岗位类别编号) VALUES ('T1', 'C1')");
    sql("INSERT INTO 工资单类型对应员工类别范围 (工资单类别, 员工类别编号) VALUES ('T1', 'K1')");
    const QVariant holding = db().scalar("SELECT ID FROM 岗位员工new WHERE 员工代号 = 'E002'");
    const qint64 pay = qt_test::joinPayType(db(), {.staffNo = "E002",
                                                   .department = "D2",
                                                   .post = "P2",
                                                   .start = QDate(2026, 1, 1),
                                                   .holding = holding.toLongLong()});
    standard(pay, "A1", "4000");

    ASSERT_EQ(moveE002ToP6(QDate(2026, 1, 15)), QString());

    NewHireRequest r{{"D2", "D3"}};
    r.byPayStart = true;
    r.payFrom = QDate(2026, 1, 1);
    r.payTo = QDate(2026, 2, 28);
    r.items = offeredPayItems(db());
    const SummaryRows s = newHireSummary(db(), r);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].mid(0, 3), (QStringList{"销售部", "岗位P6", "E002"}));
    EXPECT_EQ(s.rows[0].mid(8), (QStringList{"4000", "0"}));
}
