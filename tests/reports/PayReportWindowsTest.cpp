// The payroll report windows driven as a payroll clerk does, on the sheets of PayReportFixture.h:
// tick departments and pay items, choose the months, run, export and print.

#include "PayReportFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "reports/payroll/AgencyWindow.h"
#include "reports/payroll/PayReportWindows.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

using namespace q;
using namespace q::output;
using namespace q::reports;
using namespace qt_test;

namespace {

// Each test opens one report window on the fixture's database and works its controls by object
// name, then compares the whole grid, the messages or the exported files with fixed texts. open()
// has to come first, because tree(), tick(), months(), grid() and rows() all reach the window
// through w. Ticks and months only set conditions, and the grid is read after Command1 has run the
// report. The amounts follow from the fixture's sheets, so a change there shifts the expected rows
// here.
class PayReportWindowsTest : public PayReportTest
{
protected:
    // The export window is not owned by w, so it is closed by itself if a test left it loaded.
    // Both windows go before the base teardown, so neither outlives the fixture it was opened on.
    void TearDown() override
    {
        if (frmToExcel* x = frmToExcel::loadedInstance())
            x->close();
        w.reset();
        PayReportTest::TearDown();
    }
    // The right is granted before the window is constructed, so it is in the database whatever the
    // window reads while loading. The returned pointer does not own the window: w does, and a
    // second open() would destroy the first window. Showing it and processing events matters to
    // the tests that check isVisible() or positions.
    template <class W> W* open()
    {
        grantPersonnelRight();
        auto* window = new W;
        w.reset(window);
        w->ensureLoaded();
        w->resize(1300, 800);
        w->show();
        QApplication::processEvents();
        return window;
    }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    // Keys carry a prefix: $ for a department, F for a category and X for a single item. The state
    // is set on the node directly, without a mouse click, and the window's own handling passes it
    // on to the nodes below.
    void tick(const char* treeName, const QString& key)
    {
        tree(treeName)->node(key)->setCheckState(0, Qt::Checked);
    }
    void months(QDate first, QDate last)
    {
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(first);
        ctl<QDateEdit>(w.get(), "DTPicker2")->setDate(last);
    }
    FlexGrid* grid() { return ctl<FlexGrid>(w.get(), "MSFlexGrid1"); }
    // Returns the headings, the data rows and the total row as shown. The grid must hold at least
    // its heading row, since front() needs an element.
    std::vector<QStringList> rows()
    {
        std::vector<QStringList> out;
        for (int r = 0; r < grid()->rows(); ++r)
            out.push_back(grid()->rowTexts(r));
        for (QString& heading : out.front()) // the headings' blanks give their columns room
            heading = heading.trimmed();
        return out;
    }
    std::unique_ptr<MdiChild> w;
};

TEST_F(PayReportWindowsTest, TheSummaryIsRunFromTheTicksExportedAndPrinted)
{
    open<frmRpt工资汇总表>();
    press(w.get(), "Command4"); // the condition panel over the grid
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(tree("TreeView2")->nodeCount(), 7); // 3 groups, 4 items
    tick("TreeView1", "$D1");                     // 生产部 below follows
    EXPECT_EQ(tree("TreeView1")->node("$D2")->checkState(0), Qt::Checked);
    tick("TreeView2", "FC1"); // the category's items follow
    // The day within a month does not matter: ending on 1 June still takes in all of June, so 总部
    // shows 3000.00 + 3100.00 = 6100.00 for A1.
    months(QDate(2024, 5, 1), QDate(2024, 6, 1));
    press(w.get(), "Command1");
    EXPECT_EQ(rows(),
              (std::vector<QStringList>{{"序", "部门名称", "A1 岗位工资", "A2 奖金", "应发金额", "实发金额"},
                                        {"1", "总部", "6100.00", "2000.01", "10100.00", "8100.00"},
                                        {"2", "生产部", "3100.00", "1300.00", "4400.00", "4000.00"},
                                        {"3", "合计", "9200.00", "3300.01", "14500.00", "12100.00"}}));

    QTemporaryDir dir;
    press(w.get(), "Command5");
    frmToExcel* x = frmToExcel::loadedInstance();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->tag(), "年月范围：2024年05月-2024年06月（只计审批通过的工资单）");
    const QString book = dir.filePath("汇总.xlsx");
    x->findChild<QLineEdit*>("Text1(0)")->setText(book);
    press(x, "Command2");
    EXPECT_GT(QFileInfo(book).size(), 1000);

    const QString pdf = dir.filePath("汇总.pdf");
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    // The chooser stands in for the file dialog and captures pdf by reference, so it is cleared
    // again after printing, before pdf goes out of scope.
    setPrintFileChooser([&](const QString&) { return pdf; });
    press(w.get(), "Command7");
    setPrintFileChooser({});
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(messageTexts(), QStringList());
}

TEST_F(PayReportWindowsTest, TheMonthReportChecksItsConditionsAndTakesTheOrderedList)
{
    open<frmRpt工资项目按年月统计>();
    press(w.get(), "Command4");
    press(w.get(), "Command1"); // nothing ticked: the department is asked for first
    tick("TreeView1", "$D2");
    press(w.get(), "Command1");
    tick("TreeView2", "FC1"); // ignored once the ordered list is in use
    press(ctl<QCheckBox>(w.get(), "Check3"));
    press(w.get(), "Command1");
    // The third message comes although FC1 is ticked: with Check3 on, the tree's ticks no longer
    // count and nothing is chosen in the ordered list yet.
    EXPECT_EQ(messageTexts(), (QStringList{"请选择部门！", "请选择工资项目！", "请选择工资项目！"}));
    press(ctl<QCheckBox>(w.get(), "Check2")); // every item of the ordered list: A2, then A1
    months(QDate(2024, 6, 1), QDate(2024, 5, 1));
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts().value(3), "选择日期有误，请重新选择！");
    EXPECT_EQ(grid()->rows(), 1); // the grid keeps what it held
    // 30 April brings the whole of April into the range, but a month without pay gets no row, so
    // the report starts at 202405.
    months(QDate(2024, 4, 30), QDate(2024, 6, 1));
    press(w.get(), "Command1");
    // Gross and net include the line of E999, who has no employee record, while the item columns
    // leave him out: May's 2400.00 is 2300.00 of E002 plus 100.00 of E999.
    EXPECT_EQ(rows(),
              (std::vector<QStringList>{{"序", "年月", "A2 奖金", "A1 岗位工资", "应发金额", "实发金额"},
                                        {"1", "202405", "800.00", "1500.00", "2400.00", "2200.00"},
                                        {"2", "202406", "500.00", "1500.00", "2000.00", "1800.00"},
                                        {"3", "合计", "1300.00", "3000.00", "4400.00", "4000.00"}}));
}

TEST_F(PayReportWindowsTest, TheEmployeeMonthReportDocksItsConditionsBehindASwitch)
{
    open<frm工资项目按员工年月统计>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    auto* panel = ctl<QWidget>(w.get(), "Picture1");
    const int gridLeft = grid()->x();
    auto* label = ctl<QLabel>(w.get(), "Label6");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_LT(grid()->x(), gridLeft);
    // The label's text is broken over lines, so the breaks are removed before comparing.
    EXPECT_EQ(label->text().remove('\n'), "显示条件");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());

    tick("TreeView1", "$D1");
    tick("TreeView2", "XA2");
    months(QDate(2024, 5, 1), QDate(2024, 6, 1));
    press(w.get(), "Command1");
    // Ticking $D1 brought in 生产部 as well, hence the rows of E002. The total adds the amounts as
    // shown, 1000.01 + 1000.01 + 800.00 + 500.00 = 3300.02, where the summary by department gives
    // 3300.01 for the same months.
    EXPECT_EQ(rows(), (std::vector<QStringList>{
                          {"序", "部门", "员工编号", "员工姓名", "年月", "A2 奖金", "应发金额", "实发金额"},
                          {"1", "总部", "E001", "张三", "202405", "1000.01", "5000.00", "4000.00"},
                          {"2", "总部", "E001", "张三", "202406", "1000.01", "5100.00", "4100.00"},
                          {"3", "生产部", "E002", "O'Neil", "202405", "800.00", "2300.00", "2100.00"},
                          {"4", "生产部", "E002", "O'Neil", "202406", "500.00", "2000.00", "1800.00"},
                          {"5", "合计", "", "", "", "3300.02", "14400.00", "12000.00"}}));
    EXPECT_EQ(grid()->mergeCells(), FlexMerge::RestrictColumns);
}

TEST_F(PayReportWindowsTest, TheAgencyListIsGroupedByDepartmentAndSummarised)
{
    open<FrmRpt劳务员工划账明细>();
    press(w.get(), "Command4");
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    auto* units = ctl<QListWidget>(w.get(), "List1");
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->item(0)->text(), "[没有劳务单位]");
    press(w.get(), "Command1");
    tick("TreeView1", "$D1");
    press(w.get(), "Command1");
    press(ctl<QCheckBox>(w.get(), "Check4")); // every unit
    press(w.get(), "Command1");
    // One message for each run so far, in the order the conditions are checked: department, then
    // unit, then item.
    EXPECT_EQ(messageTexts(), (QStringList{"请选择部门", "请选择劳务单位", "请选择工资项目！"}));
    tick("TreeView2", "FC1");
    ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2024, 5, 20));
    press(w.get(), "Command1");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture3")->isVisible());
    // Numbering restarts in each department. 人数 counts rows, not people: E002 has one line without
    // a unit and one under 乙劳务, which makes 2, and the total is 1 + 2 = 3.
    EXPECT_EQ(rows(), (std::vector<QStringList>{
                          {"序", "部门名称", "员工编号", "员工姓名", "身份证号", "岗位", "单位名称",
                           "岗位工资", "奖金"},
                          {"1", "总部", "E001", "张三", "", "岗位P1", "甲劳务", "3000.00", "1000.01"},
                          {"", "小计 ", "人数:1", "", "", "", "", "3000.00", "1000.01"},
                          {"1", "生产部", "E002", "O'Neil", "", "岗位P2", "", "1500.00", "500.00"},
                          {"2", "生产部", "E002", "O'Neil", "", "岗位P2", "乙劳务", "0.00", "300.00"},
                          {"", "小计 ", "人数:2", "", "", "", "", "1500.00", "800.00"},
                          {"", "合计", "人数:3", "", "", "", "", "4500.00", "1800.01"}}));
    EXPECT_EQ(grid()->cellBackColor(2, 0), QColor(224, 224, 224));

    // Switching the view fills the second grid without another press of Command1. Its third column
    // holds the head count of the subtotals.
    press(ctl<QRadioButton>(w.get(), "Option3"));
    auto* summary = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->rowTexts(1), (QStringList{"1", "总部", "1", "3000.00", "1000.01"}));
    EXPECT_EQ(summary->rowTexts(3), (QStringList{"", "合计", "3", "4500.00", "1800.01"}));
    press(w.get(), "Command5");
    frmToExcel* x = frmToExcel::loadedInstance();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->tag(), "统计年月：2024年05月（只计审批通过的工资单）");
    EXPECT_EQ(x->findChild<QLineEdit*>("Text1(1)")->text(), "人事工资汇总统计");
}

} // namespace
