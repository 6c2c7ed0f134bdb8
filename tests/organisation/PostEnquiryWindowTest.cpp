#include "PostFixture.h"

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
using qt_test::messageTexts;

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
        sql("UPDATE 职能部门new SET 职能部门类别代号 = 'A' WHERE 职能部门编号 = 'D11'");
        department("D2", "工厂", 10, "B", 3);
        person("E1", "张三");
        person("E2", "李四");
        postRow({.code = "0001", .category = "02", .name = "经理", .holder = "E1"});
        period("0001", "E9", true, QDate(2015, 1, 1), QDate(2016, 1, 1), "调动");
        period("0001", "E1", true, QDate(2018, 6, 5));
        postRow({.code = "0002", .category = "01", .name = "助理"});
        postRow({.code = "0003", .category = "10", .name = "文员", .holder = "E2"});
        period("0003", "E2", false, QDate(2019, 1, 1));
        postRow({.code = "0011", .dept = "D11", .name = "组长"});
        postRow({.code = "0021", .dept = "D2", .name = "装配工"});
        login().OperatorDeptCode = "D1";
        login().OperatorDeptName = "总部";
        login().OperatorPostName = "经理";
    }
    void TearDown() override
    {
        if (frmToExcel* x = frmToExcel::loadedInstance())
            x->close();
        w.reset();
        PostTest::TearDown();
    }
    void open(bool fullScope)
    {
        if (fullScope)
            sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
        w = std::make_unique<frm部门员工岗位>();
        w->ensureLoaded();
    }
    QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }
    // The title and sheet name the export window was given, and the headings it offers.
    QString exported()
    {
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
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
    w->TreeView1_NodeClick("$D11");
    EXPECT_EQ(column(w->MSFlexGrid1, 10), QStringList({"0011"}));
    EXPECT_FALSE(w->Check2->isVisibleTo(w.get()));

    w->TreeView1_NodeClick("$D2");
    EXPECT_EQ(messageTexts(), QStringList({"不属于您的部门，无法显示相关人员信息"}));
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
}

TEST_F(PostEnquiryWindowTest, ListingVacanciesAndHolderHistory)
{
    open(true);
    w->TreeView1_NodeClick("$D1");
    EXPECT_TRUE(w->Check2->isVisibleTo(w.get()));
    EXPECT_EQ(column(w->MSFlexGrid1, 10), QStringList({"0002", "0001", "0003"}));
    EXPECT_EQ(column(w->MSFlexGrid1, 5), QStringList({"无入岗员工", "张三", "李四"}));
    EXPECT_EQ(column(w->MSFlexGrid1, 6), QStringList({"", "2018年06月05日", "2019年01月01日"}));
    EXPECT_EQ(column(w->MSFlexGrid1, 8), QStringList({"未知", "主要", "兼职"}));
    EXPECT_EQ(w->MSFlexGrid1->row(), 3) << "the last row is current after a fill";
    EXPECT_EQ(w->MSFlexGrid1->cellBackColor(1, 1), QColor(208, 218, 250));

    w->Check1->setChecked(true);
    w->Check1_Click();
    EXPECT_TRUE(w->MSFlexGrid3->isVisibleTo(w.get()));
    EXPECT_EQ(column(w->MSFlexGrid3, 10), QStringList({"0002"}));
    w->Check1->setChecked(false);
    w->Check1_Click();
    EXPECT_FALSE(w->MSFlexGrid3->isVisibleTo(w.get()));

    w->MSFlexGrid1->setRow(2);
    w->Command1->click();
    EXPECT_EQ(w->Command1->text(), "关闭显示");
    EXPECT_TRUE(w->MSFlexGrid2->isVisibleTo(w.get()));
    EXPECT_EQ(column(w->MSFlexGrid2, 5), QStringList({"2018-06-05"})) << "E9 has no record and is not listed";
    w->Command1->click();
    EXPECT_EQ(w->Command1->text(), "显示历史员工");
    EXPECT_FALSE(w->MSFlexGrid2->isVisibleTo(w.get()));
}

TEST_F(PostEnquiryWindowTest, CompanyVacanciesAreExportedUnderTheirOwnName)
{
    open(true);
    w->TreeView1_NodeClick("$D1");
    w->cmdExcel->click();
    EXPECT_EQ(exported(), "部门员工岗位表|部门员工岗位表");
    w->Check2->setChecked(true);
    w->Check2_Click();
    EXPECT_EQ(column(w->MSFlexGrid3, 10), QStringList({"0002", "0011", "0021"}));
    w->cmdExcel->click();
    EXPECT_EQ(exported(), "全公司未入岗部门岗位列表|全公司未入岗部门岗位列表");

    // A node click closes the company-wide list.
    w->TreeView1_NodeClick("$D11");
    EXPECT_FALSE(w->Check2->isChecked());
    EXPECT_FALSE(w->MSFlexGrid3->isVisibleTo(w.get()));
    EXPECT_EQ(column(w->MSFlexGrid1, 10), QStringList({"0011"}));
}

TEST_F(PostEnquiryWindowTest, HeadingPressSortsAscendingThenDescending)
{
    open(true);
    w->TreeView1_NodeClick("$D1");
    FlexGrid* g = w->MSFlexGrid1;
    // A press inside the heading of column 5 (员工姓名).
    int x = g->colWidth(0);
    for (int c = 1; c < 5; ++c)
        x += g->colWidth(c);
    w->MSFlexGrid1_MouseDown(x + 10);
    EXPECT_EQ(g->textMatrix(0, 5), "▼员工姓名");
    EXPECT_EQ(column(g, 5), QStringList({"张三", "无入岗员工", "李四"}));
    EXPECT_EQ(column(g, 0), QStringList({"1", "2", "3"}));
    w->MSFlexGrid1_MouseDown(x + 10);
    EXPECT_EQ(g->textMatrix(0, 5), "▲员工姓名");
    EXPECT_EQ(column(g, 5), QStringList({"李四", "无入岗员工", "张三"}));
    w->MSFlexGrid1_MouseDown(g->colWidth(0) + 10);
    EXPECT_EQ(g->textMatrix(0, 5), "员工姓名") << "the marker moves to the pressed heading";
    EXPECT_EQ(g->textMatrix(0, 1), "▼部门类别");
}
