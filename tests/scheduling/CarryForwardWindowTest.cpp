// The carry-forward window: a department's month with each employee's rule, carried into the
// next month from each one's phase and written back.

#include "SchedFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "scheduling/rulerosters/CarryForwardWindow.h"
#include "scheduling/rulerosters/RuleRosterRules.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

class CarryForwardWindowTest : public SchedTest
{
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        employee(QStringLiteral("001"), QStringLiteral("甲"));
        employee(QStringLiteral("002"), QStringLiteral("乙"));
        employee(QStringLiteral("003"), QStringLiteral("丙"));
        category(QStringLiteral("C1"));
        sql(QStringLiteral(
            "INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 颜色) VALUES "
            "('A', '早班', '08:00', '17:00', '0', 255), ('B', '中班', '16:00', '23:00', '0', NULL)"));
        // A slot of C1 for each shift, as the rule-roster window adds them.
        ASSERT_EQ(addCategorySlots(db(), QStringLiteral("C1"), currentShifts(db()), QDate(2020, 1, 1)), QString());
        // 001 ends June on A, B (rule A,B,01: two matched); 002 has no rule; 003 ends off his rule.
        sql(QStringLiteral(
            "INSERT INTO 班次规则设置 (工号, 班次规则) VALUES ('001', 'A,B,01'), ('003', 'A,B')"));
        for (const auto& [staff, day, code] :
             {std::tuple{"001", "20200629", "A"}, std::tuple{"001", "20200630", "B"},
              std::tuple{"002", "20200630", "A"}, std::tuple{"003", "20200630", "B"}})
            sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班次代号) VALUES (?, ?, ?)"),
                {QString::fromLatin1(staff), QString::fromLatin1(day), QString::fromLatin1(code)});
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('排班设置', 'D1', 'P1')"));
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorPostCode = QStringLiteral("P1");
    }
    void TearDown() override
    {
        w.reset();
        SchedTest::TearDown();
    }
    std::unique_ptr<frm按人员排班结转> w;
};

} // namespace

TEST_F(CarryForwardWindowTest, CarriesEachRuleOnFromItsPhaseAndWritesTheNextMonth)
{
    w = std::make_unique<frm按人员排班结转>();
    w->resize(1500, 900);
    w->show();
    w->ensureLoaded();
    press(w.get(), "Command9");
    clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), QStringLiteral("$D1"));
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2020, 6, 1));
    press(w.get(), "Command1");
    auto* month = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    ASSERT_EQ(month->rows(), 5);
    EXPECT_EQ(column(month, 1).mid(1), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(month->textMatrix(2, 3), QStringLiteral("01")); // no row but a rule: rest
    EXPECT_EQ(month->textMatrix(3, 3), QString());            // no row, no rule
    EXPECT_EQ(month->textMatrix(2, month->cols() - 1), QStringLiteral("A,B,01"));
    EXPECT_EQ(month->cellBackColor(2, 31), QColor(255, 0, 0)); // A's colour

    press(w.get(), "Command3");
    EXPECT_TRUE(ctl<QGroupBox>(w.get(), "Frame2")->isVisible());
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command1")->isEnabled());
    press(w.get(), "Command2");
    auto* next = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    ASSERT_EQ(next->rows(), 3); // 002 has no rule, 003's month ends off his rule
    EXPECT_EQ(next->rowTexts(2).mid(0, 6), (QStringList{"2", "001", "甲", "01", "A", "B"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label5")->text(), QStringLiteral("2020-07-01至2020-07-31"));
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("结转排班设置成功！"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 LIKE '202007%' AND 工号 = '001'")),
              20);
    press(w.get(), "Command5");
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Command1")->isEnabled());

    // Another month: the month grid loses its rows, the carried rows keep their employees
    // with empty days.
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2020, 1, 1));
    EXPECT_EQ(month->rows(), 2);
    ASSERT_EQ(next->rows(), 3);
    EXPECT_EQ(next->textMatrix(2, 1), QStringLiteral("001"));
    EXPECT_EQ(next->textMatrix(2, 3), QString());
    EXPECT_EQ(next->cols(), 3 + 29); // February 2020
}
