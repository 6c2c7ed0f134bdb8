// The custom report window driven as a personnel clerk does, on the company of ReportFixture.h.

#include "ReportFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "reports/builder/CustomReportWindow.h"
#include "reports/builder/ReportSchemes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Drives the custom report window through its controls and reads the outcome from its grids,
// labels and message log. A test stores any schemes it needs, opens the window, and works in the
// condition panel (Picture3), where a scheme is chosen, ticked and run. A successful run closes
// the panel and fills the result grid, which filters and heading presses then rearrange. The
// window is shared through w, so the helpers need open() to have been called first.
class CustomReportWindowTest : public ReportTest
{
protected:
    // The window must go before the base class tears down its fixture. Left to the member's
    // destructor, it would outlive that step.
    void TearDown() override
    {
        w.reset();
        ReportTest::TearDown();
    }
    // Schemes that the window should show at start must be stored before this call, since loading
    // already runs the default scheme. Events are processed so that the window is laid out before
    // clicks are aimed at it.
    frm人事统计自定义报表* open()
    {
        w = std::make_unique<frm人事统计自定义报表>();
        w->ensureLoaded();
        w->resize(1300, 760);
        w->show();
        QApplication::processEvents();
        return w.get();
    }
    FlexGrid* result() { return ctl<FlexGrid>(w.get(), "MSFlexGrid1"); }
    FlexGrid* catalogue() { return ctl<FlexGrid>(w.get(), "MSFlexGrid2"); }
    // Ticks the catalogue row of that column name.
    void tick(const QString& name)
    {
        // The texts start below the heading row, so index 0 is grid row 1. A missing name gives -1
        // + 1 = 0, which the check below stops before the heading gets clicked.
        const int r = static_cast<int>(column(catalogue(), 2).indexOf(name)) + 1;
        ASSERT_GT(r, 0) << name.toStdString();
        clickCell(catalogue(), r, 1);
    }
    // Presses the mouse on a heading of the result grid.
    void pressHeading(int col)
    {
        // The headings are drawn by a separate view inside the grid, so the click has to go to
        // that view's viewport at the centre of the heading cell.
        auto* view = result()->findChild<QTableView*>(QStringLiteral("fixedRows"));
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, col)).center());
        QApplication::processEvents();
    }
    // The same three inputs serve two buttons, so the caller names the one to press: Command4 or
    // Command11.
    void filterBy(const QString& column, const QString& op, const QString& value, const char* button)
    {
        choose(ctl<QComboBox>(w.get(), "Combo2"), column);
        choose(ctl<QComboBox>(w.get(), "Combo3"), op);
        type(ctl<QLineEdit>(w.get(), "Text2"), value);
        press(w.get(), button);
    }
    std::unique_ptr<frm人事统计自定义报表> w;
};

TEST_F(CustomReportWindowTest, AClerkBuildsASchemeRunsItAndNarrowsTheResult)
{
    open();
    EXPECT_EQ(result()->rows(), 1) << "no default scheme: the grid starts empty";
    press(w.get(), "Command1"); // 统计条件
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture3")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    // 70 catalogue columns and the heading row.
    EXPECT_EQ(catalogue()->rows(), 71);

    press(w.get(), "Command5"); // 增
    // While a new scheme is being entered the button reads 取. It returns to 增 after a save that
    // succeeds.
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command5")->text(), "取");
    type(ctl<QLineEdit>(w.get(), "txtFA"), "花名册");
    press(w.get(), "Command7"); // 存 without a scope
    EXPECT_EQ(messageTexts(), QStringList{kChooseScope});
    choose(ctl<QComboBox>(w.get(), "Combo1"), kPersonal);
    press(w.get(), "Command7");
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command5")->text(), "增");
    clickItem(ctl<QListWidget>(w.get(), "List1"), "花名册");
    tick("姓名");
    // Ticked after 姓名, yet it comes first in the result: columns follow the catalogue and not the
    // order of ticking.
    tick("职能部门名称");
    press(w.get(), "Command9"); // 存盘
    EXPECT_EQ(messageTexts(), (QStringList{kChooseScope, "保存设置成功！"}));

    press(w.get(), "Command10"); // 确定
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture3")->isVisible());
    FlexGrid* g = result();
    // 工号 was not ticked. The window adds it as the last column, of width 0, to tell apart people
    // and rows.
    EXPECT_EQ(g->rowTexts(0).mid(0, 4), (QStringList{"序", "职能部门名称", "姓名", "工号"}));
    EXPECT_EQ(column(g, 2), (QStringList{"张三", "张三", "O'Neil", "王_五"})) << "D1 and D2 only";
    EXPECT_EQ(g->colWidth(3), 0) << "the staff number is hidden";
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label4")->text(), "总人数： 3") << "张三 is listed for two posts";
    // The band colour falls on row 2 and not on row 1.
    EXPECT_EQ(g->cellBackColor(2, 1), kListingBandColor);
    EXPECT_NE(g->cellBackColor(1, 1), kListingBandColor);

    // 筛选 replaces the filter, 再筛选 adds to it; quotes are plain text.
    filterBy("姓名", "包含", "'", "Command4");
    EXPECT_EQ(column(g, 2), QStringList{"O'Neil"});
    // 张三 returns because the name filter is gone, and through his former post P4 in 生产部; his row
    // in 总部 is filtered out.
    filterBy("职能部门名称", "等于", "生产部", "Command4");
    EXPECT_EQ(column(g, 2), (QStringList{"张三", "O'Neil", "王_五"}));
    filterBy("姓名", "不等于", "张三", "Command11");
    EXPECT_EQ(column(g, 2), (QStringList{"O'Neil", "王_五"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label4")->text(), "总人数： 2");

    // A press on a heading sorts by it, a second one the other way.
    pressHeading(2);
    // The first press leaves the rows where they already stood, so the mark in the heading is what
    // proves that the sort ran.
    EXPECT_EQ(column(g, 2), (QStringList{"O'Neil", "王_五"}));
    EXPECT_EQ(g->textMatrix(0, 2), "▼姓名");
    pressHeading(2);
    EXPECT_EQ(column(g, 2), (QStringList{"王_五", "O'Neil"}));
    EXPECT_EQ(g->textMatrix(0, 2), "▲姓名");
    EXPECT_EQ(column(g, 3), (QStringList{"E003", "E002"})) << "each row keeps its staff number";
    // The serial numbers are counted afresh after sorting and do not travel with their rows.
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2"}));
}

// A run uses the stored scheme and not the ticks on screen, so two things can be missing: a chosen
// scheme and its saved column list.
TEST_F(CustomReportWindowTest, ARunWithoutASchemeOrWithoutColumnsSaysWhatIsMissing)
{
    // 花名册 was stored with 存 alone: a header without a column list.
    ASSERT_EQ(saveSchemeHeader(db(), {"花名册", kPersonal, false, true}, "P1", QDate(2025, 1, 1))
                  .refusal.toStdString(),
              "");
    open();
    auto* panel = ctl<QWidget>(w.get(), "Picture3");
    press(w.get(), "Command1");  // 统计条件
    press(w.get(), "Command10"); // 确定 with no scheme chosen
    clickItem(ctl<QListWidget>(w.get(), "List1"), "花名册");
    tick("姓名"); // ticked, not yet saved
    press(w.get(), "Command10");
    // One message from each press of 确定, in order: first no scheme was selected, then the selected
    // one had no saved columns despite the tick.
    EXPECT_EQ(messageTexts(), (QStringList{kChooseScheme, kSchemeWithoutColumns}));
    EXPECT_TRUE(panel->isVisible()) << "the panel stays open to choose, tick and save";
    EXPECT_EQ(result()->rows(), 1);

    press(w.get(), "Command9"); // 存盘
    press(w.get(), "Command10");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(result()->rowTexts(0).mid(0, 2), (QStringList{"序", "姓名"}));
    EXPECT_EQ(column(result(), 1), (QStringList{"张三", "张三", "O'Neil", "王_五"}));
}

TEST_F(CustomReportWindowTest, TheCountIsOfPeopleAndAnEmptyResultCountsNone)
{
    ASSERT_EQ(saveSchemeHeader(db(), {"花名册", kPersonal, false, true}, "P1", QDate(2025, 1, 1))
                  .refusal.toStdString(),
              "");
    // No name is needed in the query because the table holds a single scheme here.
    const qint64 id = db().scalar("SELECT ID FROM 自定义报表信息").toLongLong();
    ASSERT_EQ(saveSchemeColumns(db(), id, {"姓名", "岗位名称"}, {}, "P1", QDate(2025, 1, 1)).toStdString(),
              "");
    open();
    press(w.get(), "Command1");
    clickItem(ctl<QListWidget>(w.get(), "List1"), "花名册");
    press(w.get(), "Command10");
    // 张三 moved from P4 to P1: two rows, one person.
    EXPECT_EQ(column(result(), 2), (QStringList{"张三", "张三", "O'Neil", "王_五"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label4")->text(), "总人数： 3");
    // A filter without a match leaves the heading row, and the count must fall to 0 instead of
    // keeping the earlier 3.
    filterBy("姓名", "等于", "无此人", "Command4");
    EXPECT_EQ(result()->rows(), 1);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label4")->text(), "总人数： 0");
}

TEST_F(CustomReportWindowTest, TheDefaultSchemeOpensWithTheWindowWithItsConditions)
{
    ASSERT_EQ(saveSchemeHeader(db(), {"男员工", kPersonal, true, true}, "P1", QDate(2025, 1, 1))
                  .refusal.toStdString(),
              "");
    const qint64 id = db().scalar("SELECT ID FROM 自定义报表信息").toLongLong();
    ASSERT_EQ(saveSchemeColumns(db(), id, {"姓名", "性别"}, {{"性别", "男"}}, "P1", QDate(2025, 1, 1))
                  .toStdString(),
              "");
    open();
    // The stored condition 性别 男 is applied at start without a press, which leaves out O'Neil.
    EXPECT_EQ(column(result(), 1), (QStringList{"张三", "张三", "王_五"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label4")->text(), "总人数： ") << "the start-up run leaves the count";

    // Filters wait for a run from the panel.
    press(w.get(), "Command4");
    // Three data rows and the heading: the press changed nothing, because no run has been made
    // from the panel yet.
    EXPECT_EQ(result()->rows(), 4);
}

TEST_F(CustomReportWindowTest, DeletingAPublicSchemeOfAnotherPostIsRefused)
{
    ASSERT_EQ(saveSchemeHeader(db(), {"公共表", kPublic, false, true}, "P2", QDate(2025, 1, 1))
                  .refusal.toStdString(),
              "");
    open();
    press(w.get(), "Command1");
    clickItem(ctl<QListWidget>(w.get(), "List1"), "公共表");
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo1")->currentText(), kPublic);
    // The answer is queued before the press, because the question comes up while the press is
    // being handled.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command6");
    // Takes the last message because the log may also hold the confirmation question.
    EXPECT_EQ(messageTexts().last(), kNotTheCreator);
    EXPECT_EQ(ctl<QListWidget>(w.get(), "List1")->count(), 1);
}

} // namespace
