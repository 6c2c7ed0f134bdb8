// The disbursement window driven as a payroll handler uses it: the handler check, the sheet
// list, the pay grid with its item bars and totals, the final tax, the card entries typed into
// the grid, the confirmation, and the pay statements through the preview and the printer.

#include "DisburseFixture.h"
#include "PayrollWindowFixture.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "output/GridPrint.h"
#include "output/PaperOrientationDialog.h"
#include "output/ToExcelWindow.h"
#include "payroll/disbursement/DisbursementWindow.h"
#include "payroll/items/TaxSettingsRules.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace q;
using namespace q::payroll::disbursement;
using namespace q::output;
using namespace q::payroll;
using namespace qt_test;

namespace {

class DisburseWindowTest : public DisburseSeeds<PayrollWindowTest>
{
protected:
    void SetUp() override
    {
        DisburseSeeds<PayrollWindowTest>::SetUp();
        payType(db(), QStringLiteral("T1"), QStringLiteral("月薪"));
        payHandler(db(), QStringLiteral("T1"), QStringLiteral("OD"), QStringLiteral("OP"), QStringLiteral("OE"),
                   QDate(2020, 1, 1));
        login().OperatorDeptCode = QStringLiteral("OD");
        login().OperatorPostCode = QStringLiteral("OP");
        login().OperatorNo = QStringLiteral("OE");
        frm纸张方向设置::setOrientationSetter([](int) { return true; });
    }
    void TearDown() override
    {
        frm工资发放::setPrintRangeAsker(nullptr);
        frm纸张方向设置::setOrientationSetter(nullptr);
        DisburseSeeds<PayrollWindowTest>::TearDown();
    }
    // Opens the window, picks the type and clicks the sheet.
    FlexGrid* openSheet(const QString& number)
    {
        open<frm工资发放>();
        choose(ctl<QComboBox>(w.get(), "Combo1"), QStringLiteral("T1 月薪"));
        auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
        Q_EMIT tree->nodeClicked(QStringLiteral("G") + number);
        QApplication::processEvents();
        return grid("MSFlexGrid1");
    }
    // Clicks a cell and types into the editor, then Enter.
    void typeInto(FlexGrid* g, int row, int col, const QString& text)
    {
        g->setRow(row);
        g->setCol(col);
        Q_EMIT g->cellClicked(row, col);
        QLineEdit* editor = box("Text2");
        ASSERT_TRUE(editor->isVisible());
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The orientation dialog is modal: confirm it from the event loop once it is up.
    static void confirmOrientation()
    {
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
    }
    QString pdf;
    QTemporaryDir dir;
    void printToPdf()
    {
        pdf = dir.filePath(QStringLiteral("statements.pdf"));
        QPrinter& p = ProgramPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setPageSize(QPageSize(QSizeF(600, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
        p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
    int pdfPages()
    {
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray data = f.readAll();
        return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page\r") +
                                data.count("/Type /Page ") + data.count("/Type /Page/") +
                                data.count("/Type /Page>"));
    }
};

} // namespace

TEST_F(DisburseWindowTest, AnOperatorWithoutAHandlerRowIsToldAndGetsNoTypes)
{
    login().OperatorNo = QStringLiteral("SOMEONE");
    open<frm工资发放>();
    EXPECT_EQ(messageTexts(), QStringList{kNoDisbursementRight});
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo1")->count(), 0);
    EXPECT_TRUE(enabled("Command5"));
    EXPECT_FALSE(enabled("Command4"));
}

// Disbursing is a handler's work: the super user, who handles no type, and a post holding the
// right 工资管理 but no handler row are told so and get no type.
TEST_F(DisburseWindowTest, OnlyAHandlerOfATypeDisbursesItNotTheSuperUserNorTheRightToManagePay)
{
    sql(QStringLiteral(
        "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工资管理', 'MD', 'MP')"));
    const struct
    {
        QString staffNo, dept, post;
    } operators[] = {{kSuperUserMarker, {}, {}},
                     {QStringLiteral("M1"), QStringLiteral("MD"), QStringLiteral("MP")}};
    for (const auto& o : operators) {
        login().OperatorNo = o.staffNo;
        login().OperatorDeptCode = o.dept;
        login().OperatorPostCode = o.post;
        open<frm工资发放>();
        EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo1")->count(), 0) << o.staffNo.toStdString();
    }
    EXPECT_EQ(messageTexts(), (QStringList{kNoDisbursementRight, kNoDisbursementRight}));
}

TEST_F(DisburseWindowTest, TheGridShowsItemBarsPerStructureAndTotalsOfGrossAndNet)
{
    const QString s = paySheet("202612-00000001", "202612");
    sql(QStringLiteral("UPDATE 工资单 SET 所得税计算日期 = ? WHERE 工资单编号 = ?"), {QDate(2026, 12, 2), s});
    const qint64 a = member(s, "A", {{"BASE", "12.46"}, {"TAX", "1"}});
    const qint64 b = member(s, "B", {{"BASE", "100"}});
    sql(QStringLiteral(
            "UPDATE 工资单明细 SET 工资结构 = 'S2 结构二', 应发金额 = ?, 实发金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(money("100")), QVariant::fromValue(money("99.5")), b});
    sql(QStringLiteral("UPDATE 工资单明细 SET 应发金额 = ?, 实发金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(money("12.46")), QVariant::fromValue(money("11.46")), a});
    sql(QStringLiteral("UPDATE 工资单项目明细 SET 精度 = '角' WHERE 明细ID = ? AND 工资项目编号 = 'BASE'"),
        {a});
    FlexGrid* g = openSheet(s);

    ASSERT_EQ(g->rows(), 5); // bar, A, bar, B, totals
    const int cols = g->cols();
    EXPECT_EQ(cols, 5 + 2 + 8);
    EXPECT_EQ(g->textMatrix(0, 5), QStringLiteral("项目BASE"));
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g->textMatrix(1, 5), QStringLiteral("12.5")); // 角
    EXPECT_EQ(g->textMatrix(1, 6), QStringLiteral("1.00"));
    EXPECT_EQ(g->textMatrix(2, 0), QString()); // a new structure's bar
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("部门"));
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("姓名"));
    EXPECT_EQ(g->textMatrix(2, cols - 8), QStringLiteral("应发"));
    EXPECT_EQ(g->textMatrix(3, cols - 7), QStringLiteral("99.5"));
    // "合计：" beside the names, as on the pay sheet, and every item column's total under it.
    EXPECT_EQ(g->rowTexts(4).mid(1, 8),
              (QStringList{QStringLiteral("合计："), "", "", "", QStringLiteral("112.46"),
                           QStringLiteral("1.00"), QStringLiteral("112.46"), QStringLiteral("110.96")}));
    EXPECT_EQ(g->textMatrix(4, cols - 6), QString()); // no total of card amounts
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "Text1")->toPlainText(), QStringLiteral("说明202612-00000001"));
    // The final tax was saved: computing it again is not offered.
    EXPECT_FALSE(enabled("Command1"));
    EXPECT_FALSE(enabled("Command10"));
    for (const char* b : {"Command2", "Command3", "Command4", "Command6"})
        EXPECT_TRUE(enabled(b)) << b;
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    // The export names the worksheet after the sheet's month and gives it the node's text as title.
    click("Command6");
    frmToExcel* x = frmToExcel::loadedInstance();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->findChild<QLineEdit*>("Text1(1)")->text(),
              QStringLiteral("202612-00000001 2026年12月 (发放日期：1日)"));
    EXPECT_EQ(x->findChild<QLineEdit*>("Text1(2)")->text(), QStringLiteral("202612工资单"));
    x->close();
}

// A member without pay standards is stored without items: he is listed with his money and bank
// columns where the others have theirs, and his pay statement holds his gross and net.
TEST_F(DisburseWindowTest, AMemberWithoutItemsIsListedWithHisColumnsInPlace)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "100"}, {"TAX", "1"}});
    const qint64 c = member(s, "C", {});
    sql(QStringLiteral("UPDATE 工资单明细 SET 应发金额 = 0, 实发金额 = 0 WHERE 明细ID = ?"), {c});
    FlexGrid* g = openSheet(s);
    ASSERT_EQ(g->rows(), 4); // bar, A, C, totals
    const int cols = g->cols();
    EXPECT_EQ(cols, 5 + 2 + 8);
    EXPECT_EQ(g->rowTexts(2).mid(3, 2), (QStringList{"C", "姓名C"}));
    EXPECT_EQ(g->rowTexts(2).mid(5, 2), (QStringList{"", ""}));
    EXPECT_EQ(g->rowTexts(2).mid(cols - 8, 4), (QStringList{"0", "0", "100", "6222C"}));
    EXPECT_EQ(g->rowTexts(1).mid(cols - 6, 2), (QStringList{"100", "6222A"}));
    const SheetRecords r = loadSheetRecords(db(), s);
    ASSERT_EQ(r.records.size(), 2u);
    QStringList headings;
    for (const StatementCell& cell : statementCells(r.records[1]))
        headings << cell.heading;
    EXPECT_EQ(headings, (QStringList{"工号", "姓名", "应发", "实发"}));
}

// B, of A's structure, has no BONUS on this pay day: his TAX stands in TAX's column, not BONUS's.
TEST_F(DisburseWindowTest, ItemColumnsGoByItemWhenAMemberLacksOne)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "100"}, {"BONUS", "20"}, {"TAX", "1"}});
    member(s, "B", {{"BASE", "200"}, {"TAX", "2"}});
    FlexGrid* g = openSheet(s);
    ASSERT_EQ(g->cols(), 5 + 3 + 8);
    EXPECT_EQ(g->rowTexts(0).mid(5, 3), (QStringList{"项目BASE", "项目BONUS", "项目TAX"}));
    EXPECT_EQ(g->rowTexts(1).mid(5, 3), (QStringList{"100.00", "20.00", "1.00"}));
    EXPECT_EQ(g->rowTexts(2).mid(5, 3), (QStringList{"200.00", "", "2.00"}));
}

TEST_F(DisburseWindowTest, FinalTaxDeclinedThenSavedByTheSaveButton)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    sql(QStringLiteral("UPDATE 工资单明细 SET 全部入卡 = 1")); // his whole net goes to his card
    FlexGrid* g = openSheet(s);
    answerNext(MsgAnswer::No);
    click("Command1");
    EXPECT_EQ(messageTexts(), QStringList{kFinalTaxSaveQuestion});
    EXPECT_EQ(g->textMatrix(1, 6), QStringLiteral("190.00"));           // shown, not saved
    EXPECT_EQ(g->textMatrix(1, g->cols() - 6), QStringLiteral("8810")); // the new net, to his card
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")), 0);
    EXPECT_TRUE(enabled("Command10"));
    click("Command10");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")), 1);
    EXPECT_FALSE(enabled("Command1"));
    EXPECT_FALSE(enabled("Command10"));
    EXPECT_EQ(g->textMatrix(1, g->cols() - 7), QStringLiteral("8810"));
}

// B's row has no tax item on this sheet: the saved final tax tells the handler that his tax
// waits for a later sheet of the month.
TEST_F(DisburseWindowTest, TheHandlerIsToldWhoseTaxWaitsForALaterSheet)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "9000"}, {"TAX", "0"}});
    member(s, "B", {{"BASE", "8000"}});
    openSheet(s);
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(messageTexts(),
              (QStringList{kFinalTaxSaveQuestion, kTaxWaitingHeading + QStringLiteral("\r\nB 姓名B 90.00")}));
}

// Amounts, card and account numbers and the agency's name show whole in their columns, also a
// longer account typed afterwards (a bank account of 19 digits lost its last one).
TEST_F(DisburseWindowTest, NumbersAndNamesShowWholeInTheirColumns)
{
    const QString s = paySheet("202612-00000001", "202612");
    const qint64 a = member(s, "A", {{"BASE", "123456.78"}});
    sql(QStringLiteral(
            "UPDATE 工资单明细 SET 应发金额 = ?, 实发金额 = ?, 卡号 = '6222021234567890123', "
            "对方账号 = '6217000010002000300', 单位名称 = '北京外企人力资源服务有限公司' WHERE 明细ID = ?"),
        {QVariant::fromValue(money("123456.78")), QVariant::fromValue(money("123456.78")), a});
    FlexGrid* g = openSheet(s);
    const int cols = g->cols();
    const QFontMetrics fm(g->font());
    const auto showsWhole = [&](int r, int c) {
        return q::twipsToPx(g->colWidth(c)) >=
               fm.horizontalAdvance(g->textMatrix(r, c)) + 2 * FlexGrid::kTextMarginPx;
    };
    for (int c : {5, cols - 8, cols - 7, cols - 5, cols - 4, cols - 3})
        EXPECT_TRUE(showsWhole(1, c)) << g->textMatrix(0, c).toStdString();
    EXPECT_TRUE(showsWhole(2, cols - 8)) << "the total";
    typeInto(g, 1, cols - 3, QStringLiteral("62170000100020003004005006"));
    EXPECT_TRUE(showsWhole(1, cols - 3));
}

TEST_F(DisburseWindowTest, CardEntriesAreCheckedInTheCellsAndSavedFromThem)
{
    const QString s = paySheet("202612-00000001", "202612");
    const qint64 a = member(s, "A", {{"BASE", "3000"}});
    const qint64 b = member(s, "B", {{"BASE", "1000"}});
    sql(QStringLiteral("UPDATE 工资单明细 SET 实发金额 = 应发金额 + 3000, 入卡金额 = NULL"));
    sql(QStringLiteral("UPDATE 工资单明细 SET 实发金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(money("3000")), a});
    sql(QStringLiteral("UPDATE 工资单明细 SET 实发金额 = ? WHERE 明细ID = ?"),
        {QVariant::fromValue(money("1000")), b});
    FlexGrid* g = openSheet(s);
    const int cols = g->cols();
    // Amounts that are no number are refused; the cell keeps its value.
    typeInto(g, 1, cols - 6, QStringLiteral("1-2"));
    EXPECT_EQ(messageTexts(), QStringList{kEnterANumber});
    EXPECT_EQ(g->textMatrix(1, cols - 6), QString());
    QTest::keyClick(box("Text2"), Qt::Key_Escape);
    // A transfer of 500 first, then a card amount above what is left.
    typeInto(g, 1, cols - 2, QStringLiteral("500"));
    EXPECT_EQ(g->textMatrix(1, cols - 2), QStringLiteral("500.00"));
    EXPECT_EQ(g->row(), 2); // moved on to B
    typeInto(g, 1, cols - 6, QStringLiteral("2600"));
    EXPECT_EQ(messageTexts().last(), kCardAboveNetLessTransfer + QStringLiteral("2500.00"));
    QTest::keyClick(box("Text2"), Qt::Key_Escape);
    // A transfer above B's net is refused: the row cannot transfer more than it pays. All of his
    // net is taken, and his card cell becomes 0.
    typeInto(g, 2, cols - 6, QStringLiteral("300"));
    typeInto(g, 2, cols - 2, QStringLiteral("1200"));
    EXPECT_EQ(messageTexts().last(), kTransferAboveNet);
    EXPECT_EQ(g->textMatrix(2, cols - 2), QString());
    QTest::keyClick(box("Text2"), Qt::Key_Escape);
    typeInto(g, 2, cols - 2, QStringLiteral("1000"));
    EXPECT_EQ(g->textMatrix(2, cols - 6), QStringLiteral("0.00"));
    EXPECT_FALSE(box("Text2")->isVisible()); // the last row: the editor goes away

    // Saving needs agency and account for the transfers.
    answerNext(MsgAnswer::No);
    click("Command3");
    EXPECT_EQ(messageTexts().last(), kTransferPayeeMissing);
    for (int row : {1, 2}) {
        typeInto(g, row, cols - 4, QStringLiteral("代理'公司"));
        typeInto(g, row, cols - 3, QStringLiteral("62280001"));
    }
    answerNext(MsgAnswer::No);
    click("Command3");
    EXPECT_EQ(value(QStringLiteral("SELECT 单位名称 FROM 工资单明细 WHERE 明细ID = ?"), {a}).toString(),
              QStringLiteral("代理'公司"));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 划账金额 FROM 工资单明细 WHERE 明细ID = ?"), {b}),
              money("1000"));
    EXPECT_EQ(moneyOf(QStringLiteral("SELECT 入卡金额 FROM 工资单明细 WHERE 明细ID = ?"), {b}), q::Money());
    EXPECT_TRUE(
        value(QStringLiteral("SELECT 单位名称 FROM 工资单类型对应员工 WHERE 员工编号 = 'A'")).isNull());
}

TEST_F(DisburseWindowTest, ConfirmationHandsTheSheetOverAndDropsItFromTheTree)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "3000"}});
    openSheet(s);
    answerNext(MsgAnswer::Yes);
    click("Command4");
    EXPECT_EQ(messageTexts(), QStringList{kConfirmPaymentQuestion});
    EXPECT_FALSE(value(QStringLiteral("SELECT 提交财务日期 FROM 工资单")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 人事费用")), 1);
    EXPECT_EQ(ctl<KeyedTree>(w.get(), "TreeView1")->nodeCount(), 0);
    EXPECT_FALSE(enabled("Command4"));
}

TEST_F(DisburseWindowTest, StatementsPreviewPageByPageAndPrintTheChosenRange)
{
    const QString s = paySheet("202612-00000001", "202612");
    for (int i = 0; i < 12; ++i)
        member(s, QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), {{"BASE", "3000"}, {"MEAL", "0.5"}});
    openSheet(s);
    printToPdf();
    // The orientation dialog answers through the button's Tag.
    confirmOrientation();
    click("Command2");
    ASSERT_TRUE(ctl<QFrame>(w.get(), "Picture1")->isVisible());
    const QString counter = ctl<QLabel>(w.get(), "Label2")->text();
    ASSERT_TRUE(counter.startsWith(QStringLiteral("第1页共"))) << counter.toStdString();
    const int pages = counter.mid(4, counter.size() - 5).toInt();
    ASSERT_GE(pages, 2);
    click("Command9_0"); // at the first page
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), counter);
    click("Command9_3");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), QStringLiteral("第%1页共%1页").arg(pages));

    frm工资发放::setPrintRangeAsker([](int) { return std::optional<std::pair<int, int>>({1, 2}); });
    click("Command7");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2")->text(), QStringLiteral("第2页共%1页").arg(pages));
    EXPECT_EQ(pdfPages(), 2);
    click("Command8");
    EXPECT_FALSE(ctl<QFrame>(w.get(), "Picture1")->isVisible());
}

TEST_F(DisburseWindowTest, AFailedPrintIsCancelledAndLeavesNoFile)
{
    const QString s = paySheet("202612-00000001", "202612");
    member(s, "A", {{"BASE", "3000"}});
    openSheet(s);
    printToPdf();
    confirmOrientation();
    click("Command2");
    ProgramPrinter().setOutputFileName(dir.filePath(QStringLiteral("missing/out.pdf")));
    frm工资发放::setPrintRangeAsker([](int pages) { return std::optional<std::pair<int, int>>({1, pages}); });
    click("Command7"); // the printer cannot begin: nothing is told, nothing is left
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/out.pdf"))));
    EXPECT_TRUE(ctl<QFrame>(w.get(), "Picture1")->isVisible());
}

TEST_F(DisburseWindowTest, ALongSheetTextIsShownWholeInTheTree)
{
    // A sheet number as long as the column holds makes the node wider than the tree.
    const QString s = paySheet(QStringLiteral("202612-WWWWWWWWWWWWW"), "202612", 25);
    member(s, "A", {{"BASE", "3000"}});
    openSheet(s);
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
    QTreeWidgetItem* n = tree->node(QStringLiteral("G") + s);
    ASSERT_NE(n, nullptr);
    const int needed = tree->fontMetrics().horizontalAdvance(n->text(0));
    EXPECT_GT(needed, tree->viewport()->width()); // the case that clipped it
    // The column is as wide as the text, which the tree scrolls sideways to show.
    EXPECT_GE(tree->visualItemRect(n).width(), needed);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
}
