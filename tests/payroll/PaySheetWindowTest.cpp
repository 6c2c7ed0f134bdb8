// The pay-sheet window driven as a payroll handler uses it: building a sheet, correcting cells,
// saving, loading and deleting it, the department filter, subtotals, the compact view and the
// checks that hold a sheet back.

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "PayrollWindowFixture.h"
#include "TaxSettings.h"

#include "LayoutCheck.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/paysheet/PaySheetWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using namespace qt_test;
using q::MsgAnswer;

namespace {

class PaySheetWindowTest : public PayrollWindowTest
{
protected:
    void SetUp() override
    {
        PayrollWindowTest::SetUp();
        const QDate today = QDate::currentDate();
        period = QStringLiteral("%1%2").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0'));
        addDepartment(db(), {"D1", "财务部"});
        addDepartment(db(), {"D2", "销售部"});
        addPost(db(), {.code = "P1", .dept = "D1", .name = "会计", .category = "K1"});
        payType(db(), "T1", "月薪", {{"D1", "D2"}, {}, {}});
        payHandler(db(), "T1", "OD", "OP", "OE", QDate(2020, 1, 1));
        q::login().OperatorDeptCode = QStringLiteral("OD");
        q::login().OperatorPostCode = QStringLiteral("OP");
        q::login().OperatorNo = QStringLiteral("OE");
        taxItem(db(), "T01");
        taxAllowance(db(), q::payroll::kTaxAllowanceSetting, "100000");
        // Two structures: S01 with a base pay, a formula and the tax item; S02 with piece pay.
        structureWith("S01", "基本", {"A01", "F01", "T01"});
        structureWith("S02", "计件", {"B01", "K01"});
        for (const char* code : {"A01", "B01", "F01", "T01", "K01", "X99"}) {
            q::payroll::PayItem item;
            item.code = QString::fromLatin1(code);
            item.name = itemName(code);
            item.editable = item.code == QStringLiteral("A01") || item.code == QStringLiteral("B01");
            payItem(db(), item);
        }
        a = member("001", "D1", "S01 基本");
        b = member("002", "D2", "S01 基本");
        c = member("003", "D2", "S02 计件");
        for (qint64 m : {a, b}) {
            standard(m, "A01", 5000, "gs", 1);
            standard(m, "F01", 0, "g", 2, QStringLiteral("[A01]*0.1"));
            standard(m, "T01", 0, "d", 3);
        }
        standard(c, "B01", 3000, "gs", 1);
    }

    static QString itemName(const QString& code) { return QStringLiteral("项目") + code; }
    qint64 member(const QString& staffNo, const QString& dept, const QString& structure)
    {
        newRecord(db(), staffNo, {"姓名", "参加工作日期"},
                  {QStringLiteral("员工") + staffNo, QDate(2010, 3, 1)});
        return joinPayType(db(), {.staffNo = staffNo,
                                  .department = dept,
                                  .post = "P1",
                                  .start = QDate(2020, 1, 1),
                                  .structure = structure,
                                  .card = QStringLiteral("62") + staffNo,
                                  .toCard = "100000"});
    }
    // flags: g 应发项, d 扣项, s 显示项, p 参数项.
    void standard(qint64 membership, const QString& code, int amount, const QString& flags, int order,
                  const QVariant& formula = QVariant())
    {
        // Through the standards' owner, as the pay windows set an item from its month on.
        q::payroll::PayStandard s;
        s.membershipId = membership;
        s.staffNo = q::payroll::payMembership(db(), membership)->staffNo;
        s.itemCode = code;
        s.itemName = itemName(code);
        s.amount = q::Money::whole(amount);
        s.month = QStringLiteral("202001");
        s.payDay = 1;
        s.shown = flags.contains('s');
        s.gross = flags.contains('g');
        s.parameter = flags.contains('p');
        s.deduction = flags.contains('d');
        s.formula = formula.toString();
        s.precision = QStringLiteral("分");
        s.order = order;
        ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), membership, s.month), s), QString());
    }
    // The open standard's amount corrected in place, as the pay detail does without history.
    void setAmount(qint64 membership, const QString& code, const char* amount)
    {
        for (const q::payroll::PayStandard& s : q::payroll::openStandardsOf(db(), membership))
            if (s.itemCode == code)
                q::payroll::correctStandard(db(), qt_test::payChange(db(), membership, s.month), s.id,
                                            *q::Money::parse(QString::fromLatin1(amount)));
    }
    // 003 (the S02 block) pays 3000 less a deduction of 349.5, all of his net to the card, and
    // carries a parameter item of 22.5: his net is 2650.5.
    void wholeNetToCard()
    {
        standard(c, "K01", 0, "d", 2);
        setAmount(c, "K01", "349.5");
        standard(c, "P01", 0, "p", 3);
        setAmount(c, "P01", "22.5");
        q::payroll::BankInput all;
        all.card = QStringLiteral("62003");
        all.toCard = QStringLiteral("100000");
        all.allToCard = true;
        ASSERT_EQ(q::payroll::saveMembershipBank(db(), anyPayHandler(), q::payroll::seeMembership(db(), c), all, false),
                  QString());
    }
    // The texts of a row of the full grid from column `from` on, `n` of them.
    QStringList cells(int r, int from, int n) { return grid("MSFlexGrid1")->rowTexts(r).mid(from, n); }
    // The money columns of a row of the full grid: 应发 实发 入卡金额 … 划账金额.
    QStringList money(int r) { return cells(r, fromRight(8), 7); }

    q::payroll::frm工资单* window()
    {
        auto* win = open<q::payroll::frm工资单>();
        win->resize(1280, 800);
        QApplication::processEvents();
        return win;
    }
    QCheckBox* check(const char* name) { return ctl<QCheckBox>(w.get(), name); }
    q::KeyedTree* tree(const char* name) { return ctl<q::KeyedTree>(w.get(), name); }
    bool shown(const char* name) { return ctl<QWidget>(w.get(), name)->isVisible(); }
    // Chooses T1, the current month, and builds a new sheet in the full grid.
    void build()
    {
        choose(ctl<QComboBox>(w.get(), "Combo1"), "T1 月薪");
        clickNode(tree("TreeView1"), QStringLiteral("N") + period);
        click("Command1");
    }
    // Corrects the cell with the editor, as typed, and presses Enter.
    void correct(int row, int col, const QString& typed)
    {
        clickCell(grid("MSFlexGrid1"), row, col);
        ASSERT_TRUE(shown("Picture8")) << row << "," << col;
        box("Text4")->selectAll();
        typeKeys(box("Text4"), typed);
        QTest::keyClick(box("Text4"), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The full grid's columns counted from its right edge: 1 the hidden key, 2 划账金额 … 8 应发.
    int fromRight(int n) { return grid("MSFlexGrid1")->cols() - n; }
    QString cell(const char* g, int r, int c) { return grid(g)->textMatrix(r, c); }
    QString storedNumber() { return value("SELECT 工资单编号 FROM 工资单").toString(); }
    // Another handler loads the stored sheet in his window, corrects a member's item and saves it.
    void otherHandlerCorrects(const QString& number, int member, int slot, const QString& typed)
    {
        using namespace q::payroll::paysheet;
        auto theirs = loadPaySheet(otherUser(), number);
        ASSERT_TRUE(theirs);
        ASSERT_EQ(correctItem(theirs->sheet, member, slot, typed), QString());
        ASSERT_EQ(
            savePaySheet(otherUser(), theirs->sheet, {SaveMode::Update, number, {}, {}, theirs->stamp}).refusal,
            QString());
    }

    QString period;
    qint64 a = 0, b = 0, c = 0;
};

TEST_F(PaySheetWindowTest, AHandlerBuildsCorrectsSavesReloadsAndDeletesASheet)
{
    auto* win = window();
    build();
    q::FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_TRUE(g->isVisible());
    // Heading = S01's bar; 001, 002, S02's bar, 003, the total.
    EXPECT_EQ(column(g, 3), (QStringList{"001", "002", "员工编号", "003", ""}));
    EXPECT_EQ(g->textMatrix(0, 5), "项目A01");
    EXPECT_EQ(g->textMatrix(3, 5), "项目B01");
    EXPECT_EQ(g->textMatrix(1, fromRight(8)), "5500.00");
    EXPECT_EQ(g->textMatrix(5, 1), "合计：");
    EXPECT_EQ(g->textMatrix(5, fromRight(8)), "14000.00");
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");

    correct(1, 5, "6000");
    EXPECT_EQ(g->textMatrix(1, 5), "6000.00");
    EXPECT_EQ(g->textMatrix(1, 6), "600.00"); // the formula follows
    EXPECT_EQ(g->textMatrix(5, fromRight(8)), "15100.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资修改值 WHERE 工号 = '001' AND 工资项目 = 'A01'"), 1);
    EXPECT_TRUE(shown("Picture8")) << "moves down to 002's A01";

    box("Text2")->setText(QStringLiteral("六月"));
    click("Command2");
    const QString number = storedNumber();
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(tree("TreeView1")->node("G" + number)->text(0), number + " (未提交)");
    EXPECT_EQ(caption("Command1"), "重新获取数据");
    EXPECT_EQ(win->saveMode(), q::payroll::paysheet::SaveMode::Update);

    clickNode(tree("TreeView1"), "N" + period);
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1);
    EXPECT_FALSE(enabled("Command2"));
    clickNode(tree("TreeView1"), "G" + number);
    EXPECT_EQ(box("Text2")->text(), "六月");
    EXPECT_EQ(win->sheet().size(), 3);
    EXPECT_TRUE(g->isVisible()) << "the full grid stays in front";
    EXPECT_EQ(g->textMatrix(1, 5), "6000.00");
    EXPECT_TRUE(enabled("Command2") && enabled("Command4"));
    EXPECT_EQ(caption("Command3"), "提交审批");

    answerNext(MsgAnswer::Yes);
    click("Command4");
    EXPECT_EQ(q::Messages::log().back().text, "确认要删除" + number + " (未提交)工资单?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细"), 0);
    EXPECT_FALSE(tree("TreeView1")->contains("G" + number));
    EXPECT_FALSE(enabled("Command4"));
}

TEST_F(PaySheetWindowTest, TheEditorOpensOnlyWhereACorrectionIsAllowedAndChecksBankAmounts)
{
    window();
    build();
    struct Case
    {
        int row, col;
        bool opens;
    };
    const int card = fromRight(6), cardNo = fromRight(5), net = fromRight(7);
    for (const Case& k : {Case{1, 5, true},
                          {1, 6, false} /* formula */,
                          {1, 7, false} /* item not allowed */,
                          {1, net, false},
                          {1, card, true},
                          {1, cardNo, true},
                          {3, 5, false} /* bar */,
                          {5, 5, false} /* total */}) {
        clickCell(grid("MSFlexGrid1"), k.row, k.col);
        EXPECT_EQ(shown("Picture8"), k.opens) << k.row << "," << k.col;
    }
    // The clicked member row is marked from the items on; a click on a bar takes the mark away.
    clickCell(grid("MSFlexGrid1"), 2, 3);
    EXPECT_NE(grid("MSFlexGrid1")->cellBackColor(2, 5), grid("MSFlexGrid1")->cellBackColor(1, 5));
    clickCell(grid("MSFlexGrid1"), 3, 3);
    EXPECT_EQ(grid("MSFlexGrid1")->cellBackColor(2, 5), grid("MSFlexGrid1")->cellBackColor(1, 5));
    // 001's net is 5500: a card amount above it is refused and nothing is kept.
    q::Messages::clearLog();
    correct(1, card, "5500.01");
    EXPECT_EQ(q::Messages::lastText(), "入卡金额不能大于实发金额");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资入卡划账信息修改"), 0);
    box("Text4")->setText("5500");
    QTest::keyClick(box("Text4"), Qt::Key_Return);
    EXPECT_EQ(cell("MSFlexGrid1", 1, card), "5500.00");
    EXPECT_FALSE(shown("Picture8"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资入卡划账信息修改 WHERE 工号 = '001'"), 1);

    // Across: Enter in the last item column of 001 goes on to 002's first item column.
    ctl<QRadioButton>(w.get(), "Option1_1")->click();
    correct(2, 5, "5100");
    EXPECT_FALSE(shown("Picture8")) << "002's next item has a formula: the run of entries ends";
}

TEST_F(PaySheetWindowTest, SubtotalsFollowARecomputedRowAndTheCompactViewShowsDisplayItems)
{
    window();
    build();
    check("Check1")->click();
    q::FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "小计", "", "3", "小计", ""}));
    EXPECT_EQ(g->textMatrix(3, fromRight(8)), "11000.00");
    correct(1, 5, "6000");
    EXPECT_EQ(g->textMatrix(3, 5), "11000.00");
    EXPECT_EQ(g->textMatrix(3, fromRight(8)), "12100.00");

    check("Check2")->click(); // the compact view
    ASSERT_TRUE(shown("MSFlexGrid4"));
    q::FlexGrid* k = grid("MSFlexGrid4");
    // Only the display items: A01 for S01, B01 for S02; seven trailing columns.
    EXPECT_EQ(k->cols(), 5 + 1 + 7);
    EXPECT_EQ(k->textMatrix(0, 5), "项目A01");
    EXPECT_EQ(k->textMatrix(4, 5), "项目B01");
    EXPECT_EQ(k->textMatrix(1, 6), "6600");
    EXPECT_EQ(k->textMatrix(7, 5), "合计：");
    EXPECT_EQ(k->textMatrix(7, 6), " 15100.00");
}

TEST_F(PaySheetWindowTest, TheDepartmentFilterShowsTheTickedDepartmentsAndBackShowsAll)
{
    window();
    build();
    tree("TreeView2")->node("DD2")->setCheckState(0, Qt::Checked);
    click("Command12");
    q::FlexGrid* g = grid("MSFlexGrid1");
    // The totals row of the filter and of its return holds a blank in its cells.
    EXPECT_EQ(column(g, 3), (QStringList{"002", "员工编号", "003", " "}));
    EXPECT_EQ(column(g, 0), (QStringList{"1", "", "2", ""}));
    EXPECT_EQ(g->textMatrix(4, fromRight(8)), "8500.00");
    // A correction in the filtered grid reaches the sheet.
    correct(1, 5, "4000");
    click("Command13");
    EXPECT_EQ(column(g, 3), (QStringList{"001", "002", "员工编号", "003", " "}));
    EXPECT_EQ(g->textMatrix(2, 5), "4000.00");
    EXPECT_FALSE(enabled("Command13"));
}

TEST_F(PaySheetWindowTest, ANewSheetShowsParametersAndTheCardAmountPlainAndGrossAndNetWithTwoPlaces)
{
    wholeNetToCard();
    window();
    build();
    // 003 in row 4: B01, K01, the parameter P01; 应发 实发 入卡金额 卡号 劳务代理公司 银行账号 划账金额.
    EXPECT_EQ(cells(4, 5, 3), (QStringList{"3000.00", "349.50", "22.5"}));
    EXPECT_EQ(money(4), (QStringList{"3000.00", "2650.50", "2650.5", "62003", "", "", "0"}));
    EXPECT_EQ(money(1), (QStringList{"5500.00", "5500.00", "5500", "62001", "", "", "0"}));
    EXPECT_EQ(cells(5, 0, 2), (QStringList{"", "合计："}));
    EXPECT_EQ(cells(5, fromRight(8), 2), (QStringList{"14000.00", "13650.50"}));
}

TEST_F(PaySheetWindowTest, ALoadedSheetShowsItsMoneyPlainUntilItsRowIsWorkedOutAgain)
{
    wholeNetToCard();
    window();
    build();
    click("Command2");
    const QString number = storedNumber();
    clickNode(tree("TreeView1"), "N" + period);
    clickNode(tree("TreeView1"), "G" + number);
    // A stored parameter item reads by its precision; gross, net, card and transfer amounts plain.
    EXPECT_EQ(cells(4, 5, 3), (QStringList{"3000.00", "349.50", "22.50"}));
    EXPECT_EQ(money(4), (QStringList{"3000", "2650.5", "2650.5", "62003", "", "", "0"}));
    EXPECT_EQ(money(1), (QStringList{"5500", "5500", "5500", "62001", "", "", "0"}));
    EXPECT_EQ(cells(5, fromRight(8), 2), (QStringList{"14000.00", "13650.50"}));

    // A corrected row is worked out again and reads as the computation writes it; the others stay.
    // A stored sheet's 入卡金额 is what it pays to the card (5500, all of the net then), so the
    // row worked out again pays at most that to the card.
    correct(1, 5, "6000");
    EXPECT_EQ(cells(1, 5, 2), (QStringList{"6000.00", "600.00"}));
    EXPECT_EQ(money(1).mid(0, 3), (QStringList{"6600.00", "6600.00", "5500"}));
    EXPECT_EQ(money(2).mid(0, 3), (QStringList{"5500", "5500", "5500"}));

    // The compact view: the display items (A01, B01) as the full grid shows them, money plain, and
    // its own totals row.
    check("Check2")->click();
    q::FlexGrid* k = grid("MSFlexGrid4");
    ASSERT_EQ(k->cols(), 5 + 1 + 7);
    EXPECT_EQ(k->rowTexts(1).mid(5, 4), (QStringList{"6000.00", "6600", "6600", "5500"}));
    EXPECT_EQ(k->rowTexts(4).mid(5, 4), (QStringList{"3000.00", "3000", "2650.5", "2650.5"}));
    EXPECT_EQ(k->rowTexts(5), (QStringList{" ", " ", " ", " ", " ", "合计：", " 15100.00", "14750.50", " ",
                                           " ", " ", " ", " "}));
}

TEST_F(PaySheetWindowTest, TheFilterShowsEveryAmountPlainAndClosesWithItsTotalsAlsoWhenNothingIsTicked)
{
    wholeNetToCard();
    window();
    build();
    tree("TreeView2")->node("DD2")->setCheckState(0, Qt::Checked);
    click("Command12");
    q::FlexGrid* g = grid("MSFlexGrid1");
    // 002 in row 1, S02's bar, 003 in row 3, the totals.
    EXPECT_EQ(cells(1, 5, 3), (QStringList{"5000", "500", "0"}));
    EXPECT_EQ(cells(3, 5, 3), (QStringList{"3000", "349.5", "22.5"}));
    EXPECT_EQ(money(1), (QStringList{"5500", "5500", "5500", "62002", "", "", "0"}));
    EXPECT_EQ(money(3), (QStringList{"3000", "2650.5", "2650.5", "62003", "", "", "0"}));
    EXPECT_EQ(g->rowTexts(4), (QStringList{"", " ", " ", " ", " ", " ", " ", "合计", "8500.00", "8150.50",
                                           " ", " ", " ", " ", " ", ""}));
    EXPECT_EQ(g->rowHeight(2), 600) << "the filter's bars are lower";

    tree("TreeView2")->node("DD2")->setCheckState(0, Qt::Unchecked);
    click("Command12");
    EXPECT_EQ(g->rows(), 2) << "the heading and the totals";
    EXPECT_EQ(g->cols(), 5 + 8);
    EXPECT_EQ(g->rowTexts(1).mid(4, 3), (QStringList{"合计", "0.00", "0.00"}));

    // Back to the whole sheet: items by their precision, money plain, "合计：" before the money.
    click("Command13");
    EXPECT_EQ(cells(4, 5, 3), (QStringList{"3000.00", "349.50", "22.50"}));
    EXPECT_EQ(money(1).mid(0, 3), (QStringList{"5500", "5500", "5500"}));
    EXPECT_EQ(cells(5, 6, 4), (QStringList{" ", "合计：", "14000.00", "13650.50"}));
    EXPECT_EQ(g->rowHeight(3), 650);
}

TEST_F(PaySheetWindowTest, CompositionLinesAreKeptAndTheirTotalGoesIntoTheCell)
{
    window();
    build();
    clickCell(grid("MSFlexGrid1"), 1, 5);
    click("Command14");
    ASSERT_TRUE(shown("Picture9"));
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_9")->text(), "工号：001  姓名：员工001    工资项目：项目A01");
    for (const auto& [text, amount] : {std::pair{"底薪", "100"}, {"补", "250.5"}, {"", "49.5"}}) {
        box("Text6")->setText(QString::fromUtf8(text));
        typeKeys(box("Text7"), QString::fromUtf8(amount));
        QTest::keyClick(box("Text7"), Qt::Key_Return);
    }
    EXPECT_EQ(box("Text5")->text(), "400.00");
    EXPECT_EQ(column(grid("MSFlexGrid5"), 2), (QStringList{"100.00", "250.50", "49.50"}));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 工资单项目资料 WHERE 年月 = ? AND 工号 = '001' AND 工资项目 = 'A01'",
              {period}),
        3);
    clickCell(grid("MSFlexGrid5"), 1, 1);
    answerNext(MsgAnswer::Yes);
    click("Command15_1");
    EXPECT_EQ(q::Messages::lastText(), "确定要删除内容为 底薪 这个组成资料?");
    EXPECT_EQ(box("Text5")->text(), "300.00");

    click("Command15_2");
    EXPECT_FALSE(shown("Picture9"));
    EXPECT_EQ(cell("MSFlexGrid1", 1, 5), "300.00");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 6), "30.00");
    // Rebuilding the grid closes the panel with the editor.
    clickCell(grid("MSFlexGrid1"), 1, 5);
    click("Command14");
    check("Check1")->click();
    EXPECT_FALSE(shown("Picture9"));
}

// 001 is paid on two posts. Looking at a cell's lines and closing the panel leaves the cell's
// amount as it is and keeps nothing; the lines added on one of his rows are that row's alone.
TEST_F(PaySheetWindowTest, ClosingTheLinesOfACellUnchangedKeepsItsAmountAndEachRowHasItsOwnLines)
{
    addPost(db(), {.code = "P2", .dept = "D1", .name = "出纳", .category = "K1"});
    const qint64 second = joinPayType(db(), {.staffNo = "001",
                                             .department = "D1",
                                             .post = "P2",
                                             .start = QDate(2020, 1, 1),
                                             .structure = "S01 基本"});
    standard(second, "A01", 2000, "gs", 1);
    window();
    build();
    ASSERT_EQ(cell("MSFlexGrid1", 1, 5), "5000.00");
    ASSERT_EQ(cell("MSFlexGrid1", 2, 5), "2000.00");
    const auto lookAt = [&](int row) {
        clickCell(grid("MSFlexGrid1"), row, 5);
        click("Command14");
        EXPECT_TRUE(shown("Picture9"));
        return box("Text5")->text();
    };

    EXPECT_EQ(lookAt(1), "0.00");
    click("Command15_2");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 5), "5000.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资修改值"), 0);

    lookAt(1);
    box("Text6")->setText(QStringLiteral("底薪"));
    typeKeys(box("Text7"), QStringLiteral("4800"));
    QTest::keyClick(box("Text7"), Qt::Key_Return);
    click("Command15_2");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 5), "4800.00");

    EXPECT_EQ(lookAt(2), "0.00") << "the first row's line is not the second row's";
    EXPECT_EQ(grid("MSFlexGrid5")->rows(), 1);
    click("Command15_2");
    EXPECT_EQ(cell("MSFlexGrid1", 2, 5), "2000.00");
    EXPECT_EQ(lookAt(1), "4800.00");
    click("Command15_2");
    EXPECT_EQ(cell("MSFlexGrid1", 1, 5), "4800.00");
}

TEST_F(PaySheetWindowTest, AMemberWithMoreItemsThanItsStructureKeepsHisBankColumns)
{
    standard(a, "X99", 7, "g", 4); // not among S01's items on the pay day
    window();
    build();
    q::FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(g->cols(), 5 + 4 + 8);
    EXPECT_EQ(g->textMatrix(1, 8), "7.00");
    EXPECT_EQ(g->textMatrix(1, fromRight(5)), "62001");
    EXPECT_EQ(g->textMatrix(0, fromRight(2)), "划账金额");
}

// 004 of structure S01 has no F01 or T01 on the pay day: his X99 stands in X99's column, where
// 001's does, and the block's 小计 sums each item's column.
TEST_F(PaySheetWindowTest, ItemColumnsAndSubtotalsGoByItemWhenAMemberLacksOne)
{
    standard(a, "X99", 7, "g", 4);
    const qint64 d = member("004", "D1", "S01 基本");
    standard(d, "A01", 1000, "gs", 1);
    standard(d, "X99", 9, "g", 4);
    window();
    build();
    check("Check1")->click();
    q::FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->cols(), 5 + 4 + 8);
    EXPECT_EQ(column(g, 3), (QStringList{"001", "004", "002", "小计", "员工编号", "003", "小计", ""}));
    EXPECT_EQ(cells(0, 5, 4), (QStringList{"项目A01", "项目F01", "项目T01", "项目X99"}));
    EXPECT_EQ(cells(1, 5, 4), (QStringList{"5000.00", "500.00", "0.00", "7.00"}));
    EXPECT_EQ(cells(2, 5, 4), (QStringList{"1000.00", "", "", "9.00"}));
    EXPECT_EQ(cells(4, 5, 4), (QStringList{"11000.00", "1000.00", "0.00", "16.00"}));
}

TEST_F(PaySheetWindowTest, ASubmittedSheetIsNeitherOverwrittenNorDeleted)
{
    window();
    build();
    click("Command2");
    const QString number = storedNumber();
    // Another handler's submission, after this window loaded the sheet.
    otherUser().exec("UPDATE 工资单 SET 提交审批日期 = ? WHERE 工资单编号 = ?",
                     {QDate::currentDate(), number});
    q::Messages::clearLog();
    click("Command2");
    EXPECT_EQ(q::Messages::lastText(), q::payroll::paysheet::kSheetSubmitted);
    answerNext(MsgAnswer::Yes);
    click("Command4");
    EXPECT_EQ(q::Messages::lastText(), q::payroll::paysheet::kSheetSubmitted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    // Loaded afresh it shows its state: no save, no delete, the trail instead of submission.
    clickNode(tree("TreeView1"), "G" + number);
    EXPECT_EQ(tree("TreeView1")->node("G" + number)->text(0), number + " (审批中)");
    EXPECT_FALSE(enabled("Command2"));
    EXPECT_FALSE(enabled("Command4"));
    EXPECT_EQ(caption("Command3"), "审批情况");
    EXPECT_EQ(caption("Command1"), "新建工资单");
}

TEST_F(PaySheetWindowTest, AnotherHandlersSaveSinceLoadingIsNotOverwrittenAndTheSheetIsReadAgain)
{
    using namespace q::payroll::paysheet;
    window();
    build();
    click("Command2");
    const QString number = storedNumber();
    // Another handler corrects 002's base pay in his window and saves.
    otherHandlerCorrects(number, 1, 0, "7000");
    const auto stored = [this](const char* staffNo) {
        q::Query r(db(), "SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = ? AND 工资项目编号 = 'A01'",
                   {staffNo});
        return r.next() ? r.money(0) : q::Money::whole(-1);
    };

    correct(1, 5, "6000");
    q::Messages::clearLog();
    answerNext(MsgAnswer::Yes); // read it again
    click("Command2");
    EXPECT_EQ(messageTexts(), (QStringList{q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(stored("001"), q::Money::whole(5000));
    EXPECT_EQ(stored("002"), q::Money::whole(7000));
    EXPECT_EQ(cell("MSFlexGrid1", 2, 5), "7000.00") << "the other handler's correction is shown";
    EXPECT_EQ(cell("MSFlexGrid1", 1, 5), "5000.00");

    // Corrected again on what the other handler saved, both corrections are stored.
    correct(1, 5, "6000");
    q::Messages::clearLog();
    click("Command2");
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(stored("001"), q::Money::whole(6000));
    EXPECT_EQ(stored("002"), q::Money::whole(7000));
}

TEST_F(PaySheetWindowTest, ANegativeNetHoldsTheSheetBack)
{
    standard(c, "K01", 3500, "d", 2); // 003: 3000 gross, 3500 deducted
    window();
    build();
    click("Command2");
    q::Messages::clearLog();
    click("Command3");
    ASSERT_TRUE(shown("Picture10"));
    q::FlexGrid* list = grid("MSFlexGrid6");
    EXPECT_EQ(list->rows(), 2);
    EXPECT_EQ(list->rowTexts(1), (QStringList{"1", "销售部", "003", "员工003", "3000.00", "-500.00"}));
    EXPECT_TRUE(q::Messages::log().empty());

    otherUser().exec("DELETE FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'K01'", {c});
    click("Command16");
    click("Command1"); // fetched anew
    click("Command2");
    click("Command3");
    EXPECT_FALSE(shown("Picture10"));
    // No approval path for the type: the approval step engine refuses the submission.
    EXPECT_EQ(q::Messages::lastText(), "没有设置审批路径，请先设置审批路径");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单审批"), 0);

    sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES (?, 1, 'D9', "
        "'P9')",
        {value("SELECT 工资单类别编号 FROM 工资单").toString()});
    addDepartment(db(), {"D9", "审计部"});
    addPost(db(), {.code = "P9", .dept = "D9", .name = "审核", .category = "K1"});
    click("Command3");
    const QString number = value("SELECT 工资单编号 FROM 工资单").toString();
    EXPECT_EQ(tree("TreeView1")->node("G" + number)->text(0), number + " (审批中)");
    EXPECT_EQ(caption("Command3"), "审批情况");
    EXPECT_FALSE(enabled("Command2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单审批 WHERE 工资单编号 = ? AND 审批环节 = 1", {number}), 1);
    EXPECT_FALSE(value("SELECT 提交审批日期 FROM 工资单").isNull());
}

// Handler B saves 003's K01 as 3500 (a stored net of -500.00) while handler A's grid still shows
// the figures A saved: A's submission checks the sheet as stored and is refused naming the row,
// and the sheet stays unsubmitted. Once B has saved it right, A's submission is refused as a save
// would be, until A has read the sheet again.
TEST_F(PaySheetWindowTest, TheSubmissionChecksTheSheetAsStoredNotAsTheGridShowsIt)
{
    using namespace q::payroll::paysheet;
    standard(c, "K01", 0, "d", 2);
    sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 1, 'D1', 'P1')");
    const q::payroll::frm工资单* shownSheet = window();
    build();
    click("Command2");
    const QString number = storedNumber();
    otherHandlerCorrects(number, 2, 1, "3500"); // 003's K01, his second item

    q::Messages::clearLog();
    click("Command3");
    EXPECT_FALSE(shown("Picture10")) << "the grid shows no negative net";
    EXPECT_EQ(messageTexts(), QStringList{kNegativeNets + QStringLiteral("\n003 员工003 -500.00")});
    EXPECT_TRUE(value("SELECT 提交审批日期 FROM 工资单").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单审批"), 0);
    EXPECT_EQ(caption("Command3"), "提交审批");

    otherHandlerCorrects(number, 2, 1, "300");
    q::Messages::clearLog();
    answerNext(MsgAnswer::Yes); // read it again
    click("Command3");
    EXPECT_EQ(messageTexts(), (QStringList{q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_TRUE(value("SELECT 提交审批日期 FROM 工资单").isNull());
    EXPECT_EQ(shownSheet->sheet().members[2].net, q::Money::whole(2700)) << "B's sheet is shown";
    click("Command3");
    EXPECT_FALSE(value("SELECT 提交审批日期 FROM 工资单").isNull());
    EXPECT_EQ(caption("Command3"), "审批情况");
}

TEST_F(PaySheetWindowTest, FetchingASavedSheetAnewOffersTheKeptCorrectionsAndKeepsItsNumber)
{
    auto* win = window();
    build();
    correct(1, 5, "6000");
    correct(1, fromRight(5), "6222");
    click("Command2");
    const QString number = storedNumber();
    ASSERT_EQ(caption("Command1"), "重新获取数据");
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(win->saveMode(), q::payroll::paysheet::SaveMode::Refresh);
    q::FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(g->textMatrix(1, 5), "6000.00");
    EXPECT_EQ(g->textMatrix(1, fromRight(5)), "6222");
    EXPECT_EQ(g->textMatrix(2, fromRight(5)), "62002") << "other members keep their bank data";
    click("Command2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    EXPECT_EQ(storedNumber(), number);
    EXPECT_EQ(value("SELECT 卡号 FROM 工资单明细 WHERE 员工编号 = '001'").toString(), "6222");

    // Without the kept corrections the standards come back.
    answerNext(MsgAnswer::No);
    answerNext(MsgAnswer::No);
    click("Command1");
    EXPECT_EQ(g->textMatrix(1, 5), "5000.00");
    EXPECT_EQ(g->textMatrix(1, fromRight(5)), "62001");
}

// 001 holds a second membership, on a second post, paid 2000. Its A01 corrected to 2100 comes
// back on that row when the sheet is fetched anew; his first row keeps his 5000.
TEST_F(PaySheetWindowTest, AKeptCorrectionOfAnEmployeesSecondRowComesBackOnThatRow)
{
    addPost(db(), {.code = "P2", .dept = "D1", .name = "出纳", .category = "K1"});
    const qint64 second = joinPayType(db(), {.staffNo = "001",
                                             .department = "D1",
                                             .post = "P2",
                                             .start = QDate(2020, 1, 1),
                                             .structure = "S01 基本",
                                             .card = "62009",
                                             .toCard = "0"});
    standard(second, "A01", 2000, "gs", 1);
    window();
    build();
    q::FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->textMatrix(2, 5), "2000.00");
    correct(2, 5, "2100");
    correct(2, fromRight(5), "6299");
    click("Command2");
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(g->textMatrix(1, 5), "5000.00");
    EXPECT_EQ(g->textMatrix(2, 5), "2100.00");
    EXPECT_EQ(g->textMatrix(1, fromRight(5)), "62001");
    EXPECT_EQ(g->textMatrix(2, fromRight(5)), "6299");
}

TEST_F(PaySheetWindowTest, TwoHandlersBuildingTheSameBatchGetOneSheet)
{
    window();
    build();
    // The other handler saved his sheet of the batch after this one was built.
    otherUser().exec(
        "INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号) VALUES (?, 'T1', ?, 1, 1)",
        {period + "-00000001", period});
    q::Messages::clearLog();
    click("Command2");
    EXPECT_EQ(q::Messages::lastText(), q::payroll::paysheet::kUnsubmittedExists);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细"), 0);
}

TEST_F(PaySheetWindowTest, TheHeadingFollowsTheStructureScrolledToTheTop)
{
    for (int i = 10; i < 30; ++i) // enough S02 members to scroll
        standard(member(QString::number(i), "D2", "S02 计件"), "B01", 100, "gs", 1);
    window()->resize(1000, 420);
    QApplication::processEvents();
    build();
    q::FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->textMatrix(3, 3), "员工编号"); // S02's bar
    g->setTopRow(3);
    QApplication::processEvents();
    EXPECT_EQ(g->textMatrix(0, 5), "项目B01");
    EXPECT_EQ(g->textMatrix(0, 6), " ");
    EXPECT_EQ(g->topRow(), 4) << "the bar goes under the heading";
    g->setTopRow(1);
    QApplication::processEvents();
    EXPECT_EQ(g->textMatrix(0, 5), "项目A01");
    EXPECT_EQ(g->textMatrix(0, 6), "项目F01");

    check("Check4")->click();
    EXPECT_EQ(g->colWidth(1), 0);
    EXPECT_EQ(g->colWidth(2), 0);
    // Hiding the selection panel gives its room to the grid.
    const int wide = g->width();
    click("Label6");
    EXPECT_FALSE(shown("Frame3"));
    EXPECT_GT(g->width(), wide);
    EXPECT_EQ(caption("Label6"), "显示");
    click("Label6");
    EXPECT_EQ(g->width(), wide);
}

TEST_F(PaySheetWindowTest, TheMonthButtonsStayInsideTheYearAndATypeWithoutStructuresBuildsNothing)
{
    window();
    choose(ctl<QComboBox>(w.get(), "Combo1"), "T1 月薪");
    for (int i = 0; i < 13; ++i)
        click("Command7_0");
    EXPECT_EQ(box("Text1_1")->text(), "12");
    for (int i = 0; i < 13; ++i)
        click("Command7_1");
    EXPECT_EQ(box("Text1_1")->text(), "01");
    EXPECT_TRUE(enabled("Command1"));

    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL");
    q::Messages::clearLog();
    choose(ctl<QComboBox>(w.get(), "Combo1"), "T1 月薪");
    EXPECT_EQ(q::Messages::lastText(), "T1 月薪" + q::payroll::paysheet::kNoStructuresTail);
    EXPECT_FALSE(enabled("Command1"));
}

// The structures' items were moved to day 10 after the members were set up with day 1: a sheet
// takes each member's own pay day, so day 10 builds nothing and says why, and day 1 builds the
// sheet with every item column headed. The day typed is taken when the box is left, not at each
// keystroke.
TEST_F(PaySheetWindowTest, APayDayOnWhichNoMemberIsPaidAnItemBuildsNothingAndSaysWhy)
{
    for (const char* code : {"S01", "S02"})
        editStructureLines(db(), value("SELECT ID FROM 工资结构 WHERE 结构编号 = ?", {code}).toLongLong(),
                           [](q::payroll::StructureLine& l) { l.payDay = 10; });
    window();
    choose(ctl<QComboBox>(w.get(), "Combo1"), "T1 月薪");
    const auto typeDay = [&](const char* day) {
        q::Messages::clearLog();
        box("Text1_2")->selectAll();
        for (const char c : std::string(day)) {
            QTest::keyClick(box("Text1_2"), c);
            EXPECT_EQ(messageTexts(), QStringList()) << "no box while the day is typed";
        }
        QTest::keyClick(box("Text1_2"), Qt::Key_Return);
    };
    typeDay("10");
    EXPECT_EQ(messageTexts(), QStringList()) << "the type's structures pay on day 10";
    clickNode(tree("TreeView1"), QStringLiteral("N") + period);
    click("Command1");
    EXPECT_EQ(messageTexts(), QStringList{q::payroll::paysheet::nothingPaidOnDayText("T1 月薪", period, 10)});
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 1) << "nothing shown";
    EXPECT_FALSE(enabled("Command2"));

    typeDay("01");
    click("Command1");
    q::FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(column(g, 3), (QStringList{"001", "002", "员工编号", "003", ""}));
    EXPECT_EQ(cells(0, 5, 3), (QStringList{"项目A01", "项目F01", "项目T01"}));
    EXPECT_EQ(g->cols(), 5 + 3 + 8) << "no column without a heading";
    EXPECT_TRUE(enabled("Command2"));
}

TEST_F(PaySheetWindowTest, TheTypeListComparesMonthsAndCountsOnlyHandlerRowsInForceToday)
{
    const QDate today = QDate::currentDate();
    const QDate monthEnd(today.year(), today.month(), today.daysInMonth());
    struct Case
    {
        const char* code;
        QVariant typeEnd, handlerStart, handlerEnd;
        bool offered;
    } cases[] = {
        {"T2", monthEnd, QDate(2020, 1, 1), QVariant(), false},           // the type ends this month
        {"T3", monthEnd.addDays(1), QDate(2020, 1, 1), QVariant(), true}, // it ends next month
        {"T4", QVariant(), QDate(2020, 1, 1), today.addYears(1), true},   // the handler row ends later
        {"T5", QVariant(), today.addMonths(1), QVariant(), false},        // a row that starts later
        {"T6", QVariant(), QDate(2020, 1, 1), today, false},              // a row ended today
    };
    QStringList expected{"T1 月薪"};
    for (const Case& c : cases) {
        payType(db(), c.code, "类型");
        const qint64 handler = payHandler(db(), c.code, "OD", "OP", "OE", c.handlerStart.toDate());
        if (!c.handlerEnd.isNull())
            endPayHandlerOn(db(), handler, c.handlerEnd.toDate());
        if (!c.typeEnd.isNull())
            endPayTypeOn(db(), c.code, c.typeEnd.toDate());
        if (c.offered)
            expected << QString::fromLatin1(c.code) + QStringLiteral(" 类型");
    }
    window();
    auto* types = ctl<QComboBox>(w.get(), "Combo1");
    QStringList offered;
    for (int i = 0; i < types->count(); ++i)
        offered << types->itemText(i);
    EXPECT_EQ(offered, expected);
}

} // namespace

// A member without pay standards is on the sheet with no items: his row keeps the money and bank
// columns where the others have theirs, and a stored sheet shows him again when it is loaded.
TEST_F(PaySheetWindowTest, AMemberWithoutPayStandardsKeepsHisRowAndColumnsWhenTheSheetIsLoaded)
{
    member("004", "D1", "S01 基本"); // no 工资福利待遇 rows
    window();
    build();
    q::FlexGrid* g = grid("MSFlexGrid1");
    // 001, 004 (D1), 002, S02's bar, 003, the totals.
    ASSERT_EQ(column(g, 3), (QStringList{"001", "004", "002", "员工编号", "003", ""}));
    EXPECT_EQ(cells(2, 5, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(money(2), (QStringList{"0.00", "0.00", "0", "62004", "", "", "0"}));
    click("Command2");
    const QString number = storedNumber();
    clickNode(tree("TreeView1"), "N" + period);
    clickNode(tree("TreeView1"), "G" + number);
    ASSERT_EQ(column(g, 3), (QStringList{"001", "004", "002", "员工编号", "003", ""}));
    EXPECT_EQ(cells(2, 5, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(money(2), (QStringList{"0", "0", "0", "62004", "", "", "0"}));
    EXPECT_EQ(money(1), (QStringList{"5500", "5500", "5500", "62001", "", "", "0"}));
    EXPECT_EQ(cells(6, fromRight(8), 2), (QStringList{"14000.00", "14000.00"}));
    // Saved again, he stays.
    click("Command2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细 WHERE 员工编号 = '004'"), 1);
}
