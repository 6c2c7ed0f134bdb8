// The personnel cost window driven as a personnel officer does, on the company of
// ReportFixture.h; the cost ledger is created by the test with the columns the report reads.

#include "PayItems.h"
#include "ReportFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "reports/statistics/CostWindow.h"
#include "ui/FlexGrid.h"

#include <QLineEdit>
#include <QTabBar>
#include <memory>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

class CostWindowTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        sql(db().dialect().schemaSql(
            "CREATE TABLE IF NOT EXISTS 人事费用 (部门编号 VARCHAR(50), 岗位编号 VARCHAR(50), "
            "员工编号 VARCHAR(50), 日期 {DATE}, 项目 VARCHAR(50), 金额 {MONEY})"));
        qt_test::payItem(db(), "A1", "岗位工资");
        for (const auto& [dept, post, no, amount] :
             std::vector<std::tuple<QString, QString, QString, QString>>{{"D1", "P1", "E001", "3000"},
                                                                         {"D2", "P2", "E002", "2800.5"}})
            sql("INSERT INTO 人事费用 (部门编号, 岗位编号, 员工编号, 日期, 项目, 金额) VALUES (?, ?, ?, ?, "
                "'A1', ?)",
                {dept, post, no, QDate(2024, 5, 10), QVariant::fromValue(*Money::parse(amount))});
    }
    void TearDown() override
    {
        w.reset();
        ReportTest::TearDown();
    }
    std::unique_ptr<frm人事成本统计> w;
};

// Without 人事查看下级部门 the operator sees his own department's cost alone: the cascaded tick
// on 生产部 below it shows, but the statistics leave it out. With the right, it counts.
TEST_F(CostWindowTest, AMonthsCostIsSummedOverTheDepartmentsTheOperatorMaySee)
{
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below);
        if (below)
            sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事查看下级部门', ?, ?)",
                {login().OperatorDeptCode, login().OperatorPostCode});
        Messages::clearLog();
        w = std::make_unique<frm人事成本统计>();
        w->ensureLoaded();
        w->resize(1300, 760);
        w->show();
        QApplication::processEvents();
        press(w.get(), "Command6");
        EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
        auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
        tree->node("$D3")->setCheckState(0, Qt::Checked); // another branch, no right
        EXPECT_EQ(messageTexts(), QStringList{"您不能查看这个部门的人事成本信息"});
        EXPECT_EQ(tree->node("$D3")->checkState(0), Qt::Unchecked);
        tree->node("$D1")->setCheckState(0, Qt::Checked); // his own, with 生产部 below it
        EXPECT_EQ(tree->node("$D2")->checkState(0), Qt::Checked);
        type(ctl<QLineEdit>(w.get(), "Text1"), "202405");
        press(w.get(), "Command7");
        auto* summary = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
        EXPECT_EQ(summary->rowTexts(0).value(3), "岗位工资");
        EXPECT_EQ(summary->rowTexts(1), (QStringList{"1", "D1 总部", "1", "3000.00"}));
        auto* detail = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
        if (below) {
            EXPECT_EQ(summary->rowTexts(3), (QStringList{"", "合计", "2", "5800.50"}));
            ctl<QTabBar>(w.get(), "TabStrip1")->setCurrentIndex(1);
            EXPECT_TRUE(detail->isVisible());
            EXPECT_EQ(detail->rowTexts(2), (QStringList{"2", "D2 生产部", "E002", "O'Neil", "2800.50"}));
        } else {
            EXPECT_EQ(summary->rows(), 3);
            EXPECT_EQ(summary->rowTexts(2), (QStringList{"", "合计", "1", "3000.00"}));
            EXPECT_EQ(detail->rows(), 3);
        }
        w.reset();
    }
}

} // namespace
