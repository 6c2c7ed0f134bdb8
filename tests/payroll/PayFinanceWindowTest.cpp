// The payment window and the account mapping window driven as a finance clerk does.

#include "Categories.h"
#include "PayFinanceFixture.h"
#include "PayItems.h"
#include "PayrollWindowFixture.h"

#include "Answers.h"
#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "output/ToExcelWindow.h"
#include "payroll/finance/AccountMappingWindow.h"
#include "payroll/finance/PaymentWindow.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

using namespace q;
using namespace q::output;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Drives the two finance windows through their controls and compares grids, messages, files and
// database rows with what a clerk should see. The payment tests put the right and the pay sheets
// into the database before opening the window, tick sheets in the tree, have the lists built, and
// then confirm, export or write a bank file. The mapping tests open on seeded accounts, pay items
// and categories and fill grid rows through the pickers. Both window types load their data on
// opening, so rows a test needs there must be inserted before open.
const QString kSheet1 = QStringLiteral("202612-00000001");
const QString kSheet2 = QStringLiteral("202612-00000002");

// Puts the pay sheet data helpers on top of the window fixture. The window is not opened in SetUp,
// because each test must first decide whether the operator has the right and which sheets exist.
class PaymentWindowTest : public PayFinanceData<PayrollWindowTest>
{
protected:
    void SetUp() override
    {
        PayFinanceData::SetUp();
        // The department and post are the pair that grantRight stores. If one side changes without
        // the other, every test that expects a filled window sees the refusal instead.
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorPostCode = QStringLiteral("P1");
        login().OperatorName = QStringLiteral("出纳");
    }
    void TearDown() override
    {
        // The export window is separate from the window under test, so a test that stops between
        // an export and exported() would leave it loaded for the next test. It is closed before
        // the base fixture is torn down.
        if (frmToExcel* x = frmToExcel::loadedInstance())
            x->close();
        PayFinanceData::TearDown();
    }
    // The title and sheet name the export window was given.
    QString exported()
    {
        frmToExcel* x = frmToExcel::loadedInstance();
        // A readable marker instead of a null pointer makes a comparison fail with a clear text
        // when no export window came up.
        if (!x)
            return QStringLiteral("<none>");
        const QString out =
            x->findChild<QLineEdit*>("Text1(1)")->text() + "|" + x->findChild<QLineEdit*>("Text1(2)")->text();
        // Closing after reading matters where a test exports twice: the second call must not read
        // the title of the first export.
        x->close();
        return out;
    }
    // Must run before the window is opened, since the refusal already appears on opening. The
    // right belongs to a department and post together, not to a named operator.
    void grantRight()
    {
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工资支付', 'D1', 'P1')"));
    }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    void tick(const QString& sheet)
    {
        // Sheet nodes are keyed by G and the sheet number. Setting the check state makes the tree
        // report a changed item, just as a mouse click on the box does, so the window's own
        // handler runs.
        tree("TreeView1")->node(QStringLiteral("G") + sheet)->setCheckState(0, Qt::Checked);
    }
    // Skips the header in row 0 and joins the cells of each row with a bar. Empty cells stay
    // visible as adjacent bars, and a grid with only its header gives an empty list.
    QStringList rowsOf(const char* grid)
    {
        QStringList out;
        FlexGrid* g = this->grid(grid);
        for (int r = 1; r < g->rows(); ++r)
            out << g->rowTexts(r).join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

TEST_F(PaymentWindowTest, WithoutTheRightTheWindowStaysEmpty)
{
    // A sheet exists here so that the empty tree proves the refusal and not merely a lack of data.
    sheet(kSheet1);
    open<frm工资财务处理>();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("你没有处理工资支付的权限")});
    EXPECT_EQ(tree("TreeView1")->nodeCount(), 0);
    EXPECT_FALSE(enabled("Command1"));
}

TEST_F(PaymentWindowTest, ChosenSheetsAreListedConfirmedOnceAndShownAgain)
{
    grantRight();
    // Two sheets are needed to show that amounts are added per person and that dropping one sheet
    // changes the result.
    twoSheets();
    open<frm工资财务处理>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_FALSE(enabled("Command6"));

    click("Command1");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请选择工资单")});

    tick(kSheet1);
    tick(kSheet2);
    click("Command1");
    // One row per person across the ticked sheets: E1's 1300.50 is 800.00 from sheet 1 plus 500.50
    // from sheet 2. With E3's 100.00 the closing row gives 1400.50. The last column is empty
    // because it holds the stored row's ID, which exists only after confirming.
    EXPECT_EQ(rowsOf("MSFlexGrid1"), (QStringList{"1|E1|张三|6222001|1300.50|110101199001011234|",
                                                  "2|E3|王五|6222003|100.00||", "|||合计|1400.50||"}));
    // A person can stand in several lists: E1 also gets 200.00 in cash, and E2 gets 800.00 here
    // and 100.00 in the transfer list below.
    EXPECT_EQ(rowsOf("MSFlexGrid2"),
              (QStringList{"1|E1|张三|200.00|", "2|E2|李四|800.00|", "||合计|1000.00|"}));
    click("Command8");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_1")->text(), QStringLiteral("划账清单"));
    EXPECT_EQ(rowsOf("MSFlexGrid3"), (QStringList{"1|E2|李四|劳务公司|9558001|100.00|", "||||合计|100.00|"}));

    // Unticking a sheet empties the lists: a confirmation now would not pay what they showed.
    tree("TreeView1")->node(QStringLiteral("G") + kSheet2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    EXPECT_FALSE(enabled("Command6"));
    click("Command1"); // sheet 1 alone
    click("Command5");
    EXPECT_EQ(exported(), QStringLiteral("|入卡清单")) << "lists not stored export without a title";
    click("Command6");
    const QString number = value(QStringLiteral("SELECT 编号 FROM 工资支付表")).toString();
    // The number takes its prefix from today's month, not from the 202612 of the sheets, followed
    // by an eight-digit counter that starts at 1 in an empty table.
    EXPECT_EQ(number, QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral("-00000001"));
    // Only the sheet that was ticked when confirming is marked as handled; sheet 2 stays open for
    // a later payment.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资单 WHERE 财务处理 = 1")), 1);
    EXPECT_EQ(tree("TreeView1")->nodeCount(), 1) << "the paid sheet leaves the list";
    EXPECT_TRUE(tree("TreeView2")->contains(QStringLiteral("G") + number));
    EXPECT_FALSE(grid("MSFlexGrid1")->textMatrix(1, 6).isEmpty()) << "the stored row's ID";
    click("Command6"); // stored already: nothing more
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付表")), 1);
    click("Command3");
    click("Command5");
    EXPECT_EQ(exported(), number + QStringLiteral("|现金清单"));

    clickNode(tree("TreeView2"), QStringLiteral("G") + number);
    EXPECT_FALSE(enabled("Command6"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_1")->text(), QStringLiteral("入卡清单"));
    // Shows that the stored payment holds sheet 1 alone: 800.00, where the first list with both
    // sheets had 1300.50.
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(1, 4), QStringLiteral("800.00"));
    EXPECT_EQ(grid("MSFlexGrid1")->textMatrix(1, 5), QString()) << "identity numbers are not stored";
}

TEST_F(PaymentWindowTest, CardAndAccountNumbersAreShownWhole)
{
    grantRight();
    employee(QStringLiteral("E1"), QStringLiteral("张三"));
    employee(QStringLiteral("E2"), QStringLiteral("李四"));
    sheet(kSheet1);
    // E1's line carries a card and E2's a company with its account, so each becomes row 1 of a
    // different list and both kinds of number can be checked at their longest.
    line(kSheet1, QStringLiteral("E1"), "1000.00", "1000.00", QStringLiteral("6222000000000000019"));
    line(kSheet1, QStringLiteral("E2"), "900.00", nullptr, QString(), "900.00",
         QStringLiteral("远航人力资源服务有限公司"), QStringLiteral("955800000000000000012"));
    open<frm工资财务处理>();
    tick(kSheet1);
    click("Command1");
    // An ASSERT leaves only this lambda, not the test, so a wrong text in one cell skips its width
    // check while the remaining cells are still examined.
    const auto whole = [&](const char* name, int col, const QString& text) {
        FlexGrid* g = grid(name);
        ASSERT_EQ(g->textMatrix(1, col), text);
        // The cell shows the text with room to spare at its sides.
        EXPECT_GT(g->columnWidth(col), g->fontMetrics().horizontalAdvance(text) + 4) << name << " " << col;
    };
    whole("MSFlexGrid1", 3, QStringLiteral("6222000000000000019"));
    click("Command8");
    whole("MSFlexGrid3", 3, QStringLiteral("远航人力资源服务有限公司"));
    whole("MSFlexGrid3", 4, QStringLiteral("955800000000000000012"));
}

TEST_F(PaymentWindowTest, TheBankFileIsWrittenFromTheCardListAndReplacesAFileOnlyAfterYes)
{
    grantRight();
    twoSheets();
    // The format row decides the file's shape: a heading of count and amount, records of card,
    // name and amount, commas between the fields, and the suffix .txt. The path typed by the clerk
    // therefore has no suffix, and the checks below add it.
    sql(QStringLiteral("INSERT INTO 银行入卡文件格式 (银行, 头文件格式, 分隔符, 合并生成, 置顶, 保留小数, "
                       "头金额格式, 数据格式,"
                       " 数据分隔符, 金额格式, 数据保留小数, 数据后缀, 总数格式) VALUES ('工商银行', "
                       "'总数,金额', ',', 1, 1, 1,"
                       " '', '卡号,姓名,金额', ',', '', 1, '.txt', '0')"));
    open<frm工资财务处理>();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pay"));
    click("Command9");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Frame2")->isVisible());
    box("Text1")->setText(path);
    click("Command10");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请选择银行")});
    choose(ctl<QComboBox>(w.get(), "Combo1"), 0);
    // A bank is chosen now, so the missing list is the only thing left to stop the file.
    click("Command10"); // no list yet
    EXPECT_FALSE(QFile::exists(path + ".txt"));

    tick(kSheet1);
    tick(kSheet2);
    click("Command1");
    click("Command10");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("生成文件成功！"));
    QFile f(path + ".txt");
    // Opened without text mode, so the line ends are compared as the bytes on disk.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The heading counts 2 records and sums 1300.50 and 100.00 to 1400.50. The grid's own total
    // row must not appear as a third record, and the Chinese names are GBK bytes, not UTF-8.
    EXPECT_EQ(f.readAll(), QStringEncoder("GBK").encode(QStringLiteral("2,1400.50\r\n6222001,张三,1300.50\r\n"
                                                                       "6222003,王五,100.00\r\n")));
    f.close();

    // The file exists now: No keeps it as it is; a folder that is not there is refused.
    answerNext(MsgAnswer::No);
    click("Command10");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("将要输出的文件夹中包含一个相同的文件名称，是否删除？"));
    box("Text1")->setText(dir.filePath(QStringLiteral("nowhere/pay")));
    click("Command10");
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("文件夹“")))
        << messageTexts().last().toStdString();
}

// ---- the mapping of pay items to finance accounts

namespace {

class AccountMappingWindowTest : public PayrollWindowTest
{
protected:
    void SetUp() override
    {
        PayrollWindowTest::SetUp();
        // Covers the awkward parents: 5501 names its parent with blanks around it and must still
        // land under 55, 66 names an account that does not exist, and 71 and 72 name each other,
        // so neither can be reached from a top-level account.
        sql(QStringLiteral(
            "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('55', '管理费用', NULL),"
            " ('5501', '工资', ' 55 '), ('5502', '福利', '55'), ('66', '无上级', '99'),"
            " ('71', '甲', '72'), ('72', '乙', '71')"));
        sql(QStringLiteral("INSERT INTO 工资分类 (分类编号, 分类名称) VALUES ('A', '基本'), ('B', '空类')"));
        qt_test::payItem(db(), "A01", "基本工资", "A");
        qt_test::payItem(db(), "A02", "岗位工资", "A");
        qt_test::payItem(db(), "T01", "个税", "GDS");
        // An item without a category, as an older program left it: the window never adds one.
        sql(QStringLiteral("INSERT INTO 工资项目 (项目编号, 分类编号, 项目名称) VALUES ('N01', NULL, '不显示')"));
        qt_test::addCategory(db(), "01", "正式工");
        qt_test::addCategory(db(), "02", "合同工");
        sql(QStringLiteral("INSERT INTO 岗位属性 (岗位属性, 岗位属性名称) VALUES ('1', '管理')"));
    }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    QListWidget* list(const char* name) { return ctl<QListWidget>(w.get(), name); }
    void cell(int row, int col) { clickCell(grid("MSFlexGrid1"), row, col); }
    // Fills the current new row through the pickers, as a clerk does.
    void fillRow(int row)
    {
        // The pickers write into the current cell, so the cell is selected before its button is
        // clicked. Accounts and post attributes are taken on the click itself; pay items and staff
        // categories are ticked first and then taken with Command12 and Command9.
        cell(row, 3);
        click("Command5");
        clickNode(tree("TreeView2"), QStringLiteral("K5501"));
        cell(row, 4);
        click("Command6");
        tree("TreeView1")->node(QStringLiteral("FA"))->setCheckState(0, Qt::Checked); // its items
        click("Command12");
        cell(row, 5);
        click("Command7");
        clickItem(list("List1"), QStringLiteral("1 管理"));
        cell(row, 6);
        click("Command8");
        list("List2")->item(1)->setCheckState(Qt::Checked);
        click("Command9");
    }
};

} // namespace

TEST_F(AccountMappingWindowTest, AFirstMappingIsFilledFromThePickersAndSaved)
{
    open<frm工资项目对应财务科目设置>();
    w->resize(1200, 700);
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 2);
    // A new row shows this placeholder until it is saved; the real number, 000001 here, is given
    // by the save.
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("[自动]"));
    EXPECT_EQ(caption("Command1"), QStringLiteral("取消新增"));
    EXPECT_TRUE(enabled("Command2"));
    EXPECT_FALSE(enabled("Command3"));

    click("Command2");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请输入财务科目")});

    // The account tree: children under their parents, the others at the top level.
    EXPECT_EQ(tree("TreeView2")->parentKey(QStringLiteral("K5501")), QStringLiteral("K55"));
    EXPECT_EQ(tree("TreeView2")->parentKey(QStringLiteral("K66")), QString());
    // A tree built only downwards from the top level would lose both accounts of the loop, so
    // their presence is checked rather than their place.
    EXPECT_TRUE(tree("TreeView2")->contains(QStringLiteral("K71")) &&
                tree("TreeView2")->contains(QStringLiteral("K72")));
    // The pay items under their categories; income-tax items under their own node; none without one.
    EXPECT_EQ(tree("TreeView1")->parentKey(QStringLiteral("XT01")), QStringLiteral("FGDS"));
    EXPECT_FALSE(tree("TreeView1")->contains(QStringLiteral("XN01")));

    fillRow(1);
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("5501 工资"));
    // Ticking the category node ticked both items below it, and the cell lists them one to a line.
    EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("A01 基本工资\nA02 岗位工资"));
    EXPECT_EQ(g->textMatrix(1, 6), QStringLiteral("合同工"));
    cell(1, 2);
    type(box("Text1"), QStringLiteral("管理人员工资"));
    click("Command2");
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("000001"));
    EXPECT_EQ(caption("Command1"), QStringLiteral("新增"));
    EXPECT_TRUE(enabled("Command3"));
    EXPECT_EQ(value(QStringLiteral("SELECT 说明 FROM 工资项目对应财务科目索引")).toString(),
              QStringLiteral("管理人员工资"));
    // One mapping is one index row plus one row per pay item, so A01 and A02 give two.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目 WHERE 编号 = '000001'")), 2);

    // Reopening the pay-item picker ticks exactly the cell's items.
    cell(1, 4);
    click("Command6");
    EXPECT_EQ(tree("TreeView1")->node(QStringLiteral("XA02"))->checkState(0), Qt::Checked);
    EXPECT_EQ(tree("TreeView1")->node(QStringLiteral("XT01"))->checkState(0), Qt::Unchecked);
    click("Command11");
}

TEST_F(AccountMappingWindowTest, NewCancelAndDeleteKeepOneRowAndRenumber)
{
    open<frm工资项目对应财务科目设置>();
    // The description stays empty in this test, and the row is saved all the same.
    fillRow(1);
    click("Command2");
    click("Command1"); // 新增
    fillRow(2);
    click("Command2");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 3);
    click("Command1");
    // The header, two saved rows and the new one. Cancelling takes away only the unsaved row.
    EXPECT_EQ(g->rows(), 4);
    answerNext(MsgAnswer::Yes);
    click("Command1"); // 取消新增
    EXPECT_EQ(g->rows(), 3);

    cell(1, 1);
    answerNext(MsgAnswer::Yes);
    click("Command3");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("确认删除1行的工资项目对应财务科目关系设置？"));
    ASSERT_EQ(g->rows(), 2);
    // Column 0 is the position in the grid and closes up after a deletion; column 1 is the stored
    // number and stays 000002.
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("000002"));
    // Each mapping was filled with one staff category, so a single row left shows that the
    // deletion also took the rows belonging to mapping 000001.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应员工")), 1);
    cell(1, 1);
    answerNext(MsgAnswer::Yes);
    click("Command3");
    // The last one gone: one empty new row.
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(caption("Command1"), QStringLiteral("取消新增"));
    EXPECT_TRUE(enabled("Command2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目索引")), 0);
}

TEST_F(AccountMappingWindowTest, AnItemWhoseCategoryIsMissingIsReportedAndTheWindowStillOpens)
{
    // Z01 names a category that has no row, unlike N01, which names none and is passed over
    // silently. That is why exactly one message is expected.
    sql(QStringLiteral("INSERT INTO 工资项目 (项目编号, 分类编号, 项目名称) VALUES ('Z01', 'Z', '无分类')"));
    open<frm工资项目对应财务科目设置>();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith(QStringLiteral("错误：")));
    // The items with a valid category are still loaded, so one bad item does not cost the clerk
    // the whole tree.
    EXPECT_TRUE(tree("TreeView1")->contains(QStringLiteral("XA01")));
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 2);
}
