/*
 * Drives the post enquiry window as a user would and reads back its grids, check boxes, messages
 * and the export window. The fixture seeds D1 with D11 below it and D2 apart, and logs the
 * operator in under D1. Each test then calls open(), which grants the personnel right or leaves it
 * out before the window is built, and clicks departments in the tree to fill the main listing. The
 * vacancy list, the holder history and the export all start from what that listing or its check
 * boxes show at the time.
 */
#include "PostFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "organisation/PostEnquiryWindow.h"
#include "output/ToExcelWindow.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::organisation;
using namespace q::output;
using qt_test::clickCell;
using qt_test::clickNode;
using qt_test::column;
using qt_test::ctl;
using qt_test::messageTexts;
using qt_test::press;

namespace {

class PostEnquiryWindowTest : public qt_test::PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        department("D1", "总部", 10, "A", 1);
        dept("D11", "车间", 2);
        link("D11", QString("D1"));
        // D11 is made by the plain helper and linked below D1, so it gets its department category
        // here, the same A as its parent.
        sql("UPDATE 职能部门new SET 职能部门类别代号 = 'A' WHERE 职能部门编号 = 'D11'");
        department("D2", "工厂", 10, "B", 3);
        person("E1", "张三");
        person("E2", "李四");
        postRow({.code = "0001", .category = "02", .name = "经理"});
        // E9 is deliberately given no person record. The history test relies on this: of the two
        // periods on 0001 it expects only the one of E1.
        period("0001", "E9", true, QDate(2015, 1, 1), QDate(2016, 1, 1), "调动");
        period("0001", "E1", true, QDate(2018, 6, 5));
        postRow({.code = "0002", .category = "01", .name = "助理"});
        postRow({.code = "0003", .category = "10", .name = "文员"});
        period("0003", "E2", false, QDate(2019, 1, 1));
        postRow({.code = "0011", .dept = "D11", .name = "组长"});
        postRow({.code = "0021", .dept = "D2", .name = "装配工"});
        // The operator's department decides both the own branch and the scope, so it is set before
        // a test opens the window.
        login().OperatorDeptCode = "D1";
        login().OperatorDeptName = "总部";
        login().OperatorPostName = "经理";
    }
    void TearDown() override
    {
        // The export window is found through its own loaded instance, not through w, so resetting
        // w is not relied on to close it. Left open, it could hand its titles to the next test's
        // exported().
        if (frmToExcel* x = frmToExcel::loadedInstance())
            x->close();
        w.reset();
        PostTest::TearDown();
    }
    void open(bool fullScope)
    {
        // The right has to be stored before the window is made, so that the window finds it when
        // it works out its scope.
        if (fullScope)
            sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
        w = std::make_unique<frm部门员工岗位>();
        w->ensureLoaded();
        w->show();
    }
    // The window's controls, found by their names as a user finds them by their places.
    FlexGrid* grid(const char* name) const { return ctl<FlexGrid>(w.get(), name); }
    QCheckBox* check(const char* name) const { return ctl<QCheckBox>(w.get(), name); }
    QPushButton* button(const char* name) const { return ctl<QPushButton>(w.get(), name); }
    void clickDepartment(const QString& key) { clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), key); }
    // Presses the mouse on the heading of a column of the main listing.
    void pressHeading(int col)
    {
        // The heading may be painted by a separate view for the fixed rows. The press must then go
        // to that view's viewport, since one on the grid's own viewport would not reach the
        // heading. Three pixels in from the column's left edge and from the top lies inside the
        // cell.
        FlexGrid* g = grid("MSFlexGrid1");
        QWidget* heading = g->fixedRowsView() ? g->fixedRowsView()->viewport() : g->viewport();
        QTest::mousePress(heading, Qt::LeftButton, {}, QPoint(g->columnViewportPosition(col) + 3, 3));
        QTest::mouseRelease(heading, Qt::LeftButton, {}, QPoint(g->columnViewportPosition(col) + 3, 3));
    }
    // The title and sheet name the export window was given, and the headings it offers.
    QString exported()
    {
        // Without an export window the result is an empty string, so the comparison in the test
        // fails instead of a null pointer being followed.
        frmToExcel* x = frmToExcel::loadedInstance();
        if (!x)
            return {};
        const QString title = x->findChild<QLineEdit*>("Text1(1)")->text();
        const QString sheet = x->findChild<QLineEdit*>("Text1(2)")->text();
        return title + "|" + sheet;
    }
    std::unique_ptr<frm部门员工岗位> w;
};

} // namespace

TEST_F(PostEnquiryWindowTest, OwnBranchOnlyWithoutThePersonnelRight)
{
    open(false);
    EXPECT_EQ(w->fullScope(), false);
    // rows() counts the heading row, so 1 means that nothing is listed yet.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    clickDepartment("$D11");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 10), QStringList({"0011"}));
    EXPECT_FALSE(check("Check2")->isVisibleTo(w.get()));

    // D2 lies outside the branch of D1. Besides the message, the row of D11 from the click before
    // must go, which leaves the heading alone.
    clickDepartment("$D2");
    EXPECT_EQ(messageTexts(), QStringList({"不属于您的部门，无法显示相关人员信息"}));
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
}

TEST_F(PostEnquiryWindowTest, ListingVacanciesAndHolderHistory)
{
    open(true);
    clickDepartment("$D1");
    EXPECT_TRUE(check("Check2")->isVisibleTo(w.get()));
    // Posts are ordered by category, not by code: 0002 is in 01, 0001 in 02 and 0003 in 10. The
    // column checks that follow rely on this order.
    EXPECT_EQ(column(grid("MSFlexGrid1"), 10), QStringList({"0002", "0001", "0003"}));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 5), QStringList({"无入岗员工", "张三", "李四"}));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 6), QStringList({"", "2018年06月05日", "2019年01月01日"}));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 8), QStringList({"未知", "主要", "兼职"}));
    EXPECT_EQ(grid("MSFlexGrid1")->row(), 3) << "the last row is current after a fill";
    EXPECT_EQ(grid("MSFlexGrid1")->cellBackColor(1, 1), QColor(208, 218, 250));

    // Check1 works as a switch: the first press shows the department's vacant posts in a grid of
    // their own, the second hides it.
    press(check("Check1"));
    EXPECT_TRUE(grid("MSFlexGrid3")->isVisibleTo(w.get()));
    EXPECT_EQ(column(grid("MSFlexGrid3"), 10), QStringList({"0002"}));
    press(check("Check1"));
    EXPECT_FALSE(grid("MSFlexGrid3")->isVisibleTo(w.get()));

    // Row 2 is post 0001, the current row from which the history is taken. Without this click the
    // last row, 0003, would still be current.
    clickCell(grid("MSFlexGrid1"), 2, 1);
    press(button("Command1"));
    EXPECT_EQ(button("Command1")->text(), "关闭显示");
    EXPECT_TRUE(grid("MSFlexGrid2")->isVisibleTo(w.get()));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 5), QStringList({"2018-06-05"}))
        << "E9 has no record and is not listed";
    press(button("Command1"));
    EXPECT_EQ(button("Command1")->text(), "显示历史员工");
    EXPECT_FALSE(grid("MSFlexGrid2")->isVisibleTo(w.get()));
}

TEST_F(PostEnquiryWindowTest, CompanyVacanciesAreExportedUnderTheirOwnName)
{
    open(true);
    clickDepartment("$D1");
    press(button("cmdExcel"));
    EXPECT_EQ(exported(), "部门员工岗位表|部门员工岗位表");
    press(check("Check2"));
    // The list reaches past the clicked department: 0011 belongs to D11 and 0021 to D2. None of
    // the three posts has a holding.
    EXPECT_EQ(column(grid("MSFlexGrid3"), 10), QStringList({"0002", "0011", "0021"}));
    // The test does not close the export window between the two exports, so the loaded instance
    // must now carry the company-wide title in place of the department's.
    press(button("cmdExcel"));
    EXPECT_EQ(exported(), "全公司未入岗部门岗位列表|全公司未入岗部门岗位列表");

    // A node click closes the company-wide list.
    clickDepartment("$D11");
    EXPECT_FALSE(check("Check2")->isChecked());
    EXPECT_FALSE(grid("MSFlexGrid3")->isVisibleTo(w.get()));
    EXPECT_EQ(column(grid("MSFlexGrid1"), 10), QStringList({"0011"}));
}

TEST_F(PostEnquiryWindowTest, HeadingPressSortsAscendingThenDescending)
{
    open(true);
    clickDepartment("$D1");
    FlexGrid* g = grid("MSFlexGrid1");
    // A press inside the heading of column 5 (员工姓名).
    pressHeading(5);
    EXPECT_EQ(g->textMatrix(0, 5), "▼员工姓名");
    EXPECT_TRUE(qt_test::showsWhole(g, 0, 5)) << "the marked heading shows whole";
    // Names sort by code point: 张 (5F20), 无 (65E0), 李 (674E). A vacant post takes part with its
    // placeholder text.
    EXPECT_EQ(column(g, 5), QStringList({"张三", "无入岗员工", "李四"}));
    // Column 0 holds running numbers, which must be written afresh after a sort and not travel
    // with their rows.
    EXPECT_EQ(column(g, 0), QStringList({"1", "2", "3"}));
    pressHeading(5);
    EXPECT_EQ(g->textMatrix(0, 5), "▲员工姓名");
    EXPECT_EQ(column(g, 5), QStringList({"李四", "无入岗员工", "张三"}));
    // A different column starts ascending again, whatever direction the previous one had.
    pressHeading(1);
    EXPECT_EQ(g->textMatrix(0, 5), "员工姓名") << "the marker moves to the pressed heading";
    EXPECT_EQ(g->textMatrix(0, 1), "▼部门类别");
}
