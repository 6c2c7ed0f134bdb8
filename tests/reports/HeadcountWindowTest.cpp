// The headcount window driven as a personnel officer does, on the company of ReportFixture.h.

#include "ReportFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "reports/statistics/DynamicsWindow.h"
#include "reports/statistics/HeadcountWindow.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <memory>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// The fixture owns one window per test. A test arranges its data and rights first, then calls
// open(), and from there reaches the controls by name through w.
class HeadcountWindowTest : public ReportTest
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture is torn down, so that it does not
        // outlive what that teardown releases.
        w.reset();
        ReportTest::TearDown();
    }
    frm人事统计信息* open()
    {
        w = std::make_unique<frm人事统计信息>();
        // The window is loaded and given a fixed size before it is shown, and the pending events
        // are run, so that the controls are laid out when a test looks at them.
        w->ensureLoaded();
        w->resize(1300, 760);
        w->show();
        QApplication::processEvents();
        return w.get();
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    void tickNode(const QString& key) { tree()->node(key)->setCheckState(0, Qt::Checked); }
    std::unique_ptr<frm人事统计信息> w;
};

TEST_F(HeadcountWindowTest, ARunCountsTheTickedDepartmentsOfTheOperatorsBranch)
{
    sql("INSERT INTO 编辑列表信息 (Index_Text, NewAdd_Text) VALUES ('学历', '本科'), ('学历', '无'), "
        "('学历', '本科')");
    open();
    EXPECT_FALSE(ctl<QRadioButton>(w.get(), "Option3_1")->isEnabled()) << "no personnel right";
    EXPECT_EQ(ctl<QListWidget>(w.get(), "List1")->count(), 1) << "each value once, never 无";
    press(w.get(), "Command6");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");

    press(w.get(), "Command1"); // nothing ticked
    EXPECT_EQ(messageTexts(), QStringList{reports::kNoDepartment});

    tickNode("$D1"); // spreads to 生产部 below it
    EXPECT_EQ(tree()->node("$D2")->checkState(0), Qt::Checked);
    tickNode("$D3"); // outside the operator's branch: not counted
    press(w.get(), "Command1");
    auto* counts = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    // The two counted departments stand in rows 2 and 3, below two rows that are not data. A fifth
    // row would mean that D3 was counted although it lies outside the branch.
    ASSERT_EQ(counts->rows(), 4);
    EXPECT_EQ(counts->rowTexts(2), (QStringList{"1", "总部", "1", "1", "100.00%"}));
    EXPECT_EQ(counts->rowTexts(3), (QStringList{"2", "生产部", "1", "1", "100.00%"}));
    auto* roster = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    EXPECT_EQ(column(roster, 4), (QStringList{"张三", "O'Neil"}));
    EXPECT_EQ(roster->colWidth(24), 0);

    press(w.get(), "Command2"); // 选择全部
    EXPECT_EQ(tree()->node("$D3")->checkState(0), Qt::Checked);
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command2")->text(), "全部不选");
}

TEST_F(HeadcountWindowTest, WithThePersonnelRightTheUnplacedAreCountedAndAnIncompleteConditionStopsTheRun)
{
    // The right is granted before the window opens; without it Option3_1 is disabled, as the test
    // above shows.
    grantPersonnelRight();
    open();
    press(w.get(), "Command6");
    press(ctl<QRadioButton>(w.get(), "Option3_1"));
    EXPECT_FALSE(tree()->isEnabled());
    press(w.get(), "Command1");
    auto* roster = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    EXPECT_EQ(column(roster, 1), QStringList{"未入岗"});
    // The unplaced form a single group without a department name: one person in all, one matched,
    // so 100.00%.
    EXPECT_EQ(ctl<FlexGrid>(w.get(), "MSFlexGrid2")->rowTexts(2),
              (QStringList{"1", "", "1", "1", "100.00%"}));

    // The run before left a roster on the grid, so a refused run that cleared the grids would be
    // noticed below.
    press(ctl<QCheckBox>(w.get(), "Check1_6")); // 年龄 without a band
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().last(), "年龄条件未确定");
    EXPECT_EQ(column(roster, 1), QStringList{"未入岗"}) << "the grids keep what they showed";
}

TEST_F(HeadcountWindowTest, TheDynamicsWindowShowsItsEmptyMonthTableOnBothTabs)
{
    frm人事动态信息统计 d;
    d.ensureLoaded();
    d.resize(1200, 700);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(&d).join("\n").toStdString(), "");
    auto* g = ctl<FlexGrid>(&d, "MSFlexGrid1");
    // One heading row and one blank row. December is in column 12, so the months end there and
    // column 0 comes before them.
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->rowTexts(0).value(12).trimmed(), "十二月");
    EXPECT_EQ(g->rowTexts(1).join(""), "");
    ctl<QTabBar>(&d, "TabStrip1")->setCurrentIndex(1);
    EXPECT_TRUE(ctl<QWidget>(&d, "Picture1")->isVisible());
    EXPECT_EQ(g->rowTexts(1).join(""), "");
}

} // namespace
