// The summary windows driven as a personnel clerk does, on the company of ReportFixture.h.

#include "ReportFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "reports/summaries/SummaryWindows.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QStatusBar>
#include <memory>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Holds the one window a test opens and drives it through its control names. What the operator may
// see is decided by the database rows a test adds before it calls open().
class SummaryWindowsTest : public ReportTest
{
protected:
    void TearDown() override
    {
        // The window goes before the base fixture is taken down, so that it never outlives the
        // company it was opened on.
        w.reset();
        ReportTest::TearDown();
    }
    // Keeps the window in w as an MdiChild and hands back its own type; the pointer is good until
    // the next open() or TearDown. Loading, showing and the event round come before the press of
    // Command4, so that the conditions are filled in on a window already laid out.
    template <class W> W* open()
    {
        auto* win = new W;
        w.reset(win);
        win->ensureLoaded();
        win->resize(1300, 760);
        win->show();
        QApplication::processEvents();
        press(win, "Command4"); // 统计条件
        return win;
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    void setDates(const char* from, const char* to, const QDate& a, const QDate& b)
    {
        ctl<QDateEdit>(w.get(), from)->setDate(a);
        ctl<QDateEdit>(w.get(), to)->setDate(b);
    }
    std::unique_ptr<MdiChild> w;
};

TEST_F(SummaryWindowsTest, WithoutTheRightOnlyTheOwnDepartmentIsOfferedAndARunNeedsATick)
{
    // Both employees get a date inside the March range, so that only the department can keep E002
    // out of the result.
    sql("UPDATE 员工档案 SET 入职日期 = ? WHERE 工号 IN ('E001', 'E002')", {QDate(2024, 3, 10)});
    open<frmRPT人事新进人员汇总表>();
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(tree()->nodeCount(), 1);
    EXPECT_NE(tree()->node("$D1"), nullptr);

    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList{reports::kNoDepartmentTicked});
    press(ctl<QCheckBox>(w.get(), "Check1")); // 全选
    press(ctl<QCheckBox>(w.get(), "Check2")); // 入司日期
    setDates("DTPicker1", "DTPicker2", QDate(2024, 3, 1), QDate(2024, 3, 31));
    press(w.get(), "Command1");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    auto* g = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    EXPECT_EQ(column(g, 3), QStringList{"E001"}) << "only 总部, the operator's own department";
    EXPECT_EQ(statusPanelText(ctl<QStatusBar>(w.get(), "StatusBar1"), 5), "统计完成！");
}

TEST_F(SummaryWindowsTest, WithThePersonnelRightOfThePostATickSpreadsDownAndPostChangesAreListed)
{
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'P1')");
    sql("INSERT INTO 员工岗位调动信息 (工号, 类别, 原岗位, 新岗位, 日期) VALUES ('E002', '调岗', 'P2', 'P5', "
        "?)",
        {QDate(2024, 5, 1)});
    open<frmRpt岗位变动汇总表>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    ASSERT_EQ(tree()->nodeCount(), 3);
    tree()->node("$D1")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tree()->node("$D2")->checkState(0), Qt::Checked);
    // From and to are the same day, and the change of that day is still listed: both ends of the
    // range count.
    setDates("DTPicker1", "DTPicker2", QDate(2024, 5, 1), QDate(2024, 5, 1));
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList{"尚未选择变动类型，无法进行统计！"});
    press(ctl<QCheckBox>(w.get(), "Check3"));
    press(w.get(), "Command1");
    auto* g = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    // The inserted row holds only the codes P2 and P5; the employee's name and the names of
    // departments and posts are looked up for the grid.
    EXPECT_EQ(g->rowTexts(1).mid(0, 9), (QStringList{"1", "E002", "O'Neil", "生产部", "岗位P2", "销售部",
                                                     "岗位P5", "2024-05-01", "调岗"}));
}

TEST_F(SummaryWindowsTest, TheLeaverSummaryAsksForACondition)
{
    open<frmRPT人事离职人员汇总表>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    press(ctl<QCheckBox>(w.get(), "Check1"));
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList{"请选择统计条件，离职日期或停薪日期！"});
    // A refused run leaves the panel open, whereas the completed run in the first test hides it.
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
}

} // namespace
