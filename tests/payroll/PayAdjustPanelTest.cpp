// The bulk panels of the pay settings window, each hosted in a bare widget and driven as a
// clerk drives it.

#include "Answers.h"
#include "LayoutCheck.h"
#include "OwnedRows.h"
#include "PayAdjustFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "payroll/paysettings/AdjustmentPanel.h"
#include "payroll/paysettings/PayOverviewPanel.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/paysettings/UniformSetupPanel.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThread>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Hosts one panel at a time in a bare widget and drives it through its controls, which c() finds
// by object name. A test opens a panel with show(), fills it in, lines up the answer to the
// question a run will ask, presses the button, and then reads three things: the messages given,
// the controls, and the rows stored for the members m1 to m4. The base fixture is set up first and
// torn down last, because the panels work on the database and login it provides.
class PayAdjustPanels : public PayAdjustTest
{
protected:
    void SetUp() override
    {
        PayAdjustTest::SetUp();
        // The same three codes are passed to endMemberships() below, so the other clerk there acts
        // under the same operator as this login.
        login().OperatorDeptCode = "OD";
        login().OperatorPostCode = "OP";
        login().OperatorNo = "OE"; // the handler of T1
        host = std::make_unique<QWidget>();
        host->resize(1400, 900);
    }
    void TearDown() override
    {
        // The host owns its panels as their Qt parent, so this destroys them while the base
        // fixture is still set up. In the other order a panel would outlive what it works on.
        host.reset();
        PayAdjustTest::TearDown();
    }
    // Creates the panel before the host is shown, since Qt shows a child along with its parent
    // only if it exists by then. Events are processed after open() so that the layout has settled
    // before layoutFaults() measures it. A layout fault is recorded without stopping, so the
    // caller still gets its panel, which stays owned by the host.
    template <class Panel> Panel* show(const PaySettingsScope& scope)
    {
        auto* p = new Panel(host.get());
        host->show();
        p->open(scope);
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(host.get()), QStringList());
        return p;
    }
    // The adjustment panel filled in to add a fixed 10 to S1's A1 for every member listed, not yet run.
    void fillAdjustmentOfA1ByTen()
    {
        choose("Combo4", "S1 月薪结构");
        press(c<QAbstractButton>("Check11"));
        press(c<QAbstractButton>("Command20"));
        press(c<QAbstractButton>("Option1_1"));
        clickItem(c<QListWidget>("List6"), "A1 基本工资");
        // The option comes before the typing: the increment box is disabled until this one is
        // pressed.
        press(c<QAbstractButton>("Option3_2"));
        type(c<QLineEdit>("Text25"), "10");
    }
    // The three members the clerk handles in T1, all on S1. m4 is left out because he belongs to
    // another type, which lets tests check that he is neither shown nor changed.
    PaySettingsScope scopeOfT1()
    {
        return {"T1",
                {ref(m1, "E1", "出纳", "S1 月薪结构"), ref(m2, "E2", "出纳", "S1 月薪结构"),
                 ref(m3, "E3", "销售", "S1 月薪结构")}};
    }
    template <class W = QWidget> W* c(const char* name) { return ctl<W>(host.get(), name); }
    // Hides the helper of the same name within the fixture, so the call inside has to be
    // qualified. Unqualified, it would find only this member, which takes a control's name and not
    // a combo box.
    void choose(const char* comboName, const QString& text)
    {
        qt_test::choose(c<QComboBox>(comboName), text);
    }

    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(PayAdjustPanels, UniformSetupGivesTheChosenMembersTheStructure)
{
    // The missing structure has to be set up twice, in the table and in the scope. The scope
    // carries its own copy of each member's structure text, and the two must agree.
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL WHERE 对应ID IN (?, ?)", {m1, m2});
    PaySettingsScope scope = scopeOfT1();
    scope.members[0].structureText.clear();
    scope.members[1].structureText.clear();
    auto* panel = show<UniformSetupPanel>(scope);
    QSignalSpy set(panel, &UniformSetupPanel::structureSet);

    // Pressed too early on purpose: with no structure chosen, the run is refused with this one
    // message and nothing else.
    press(c<QAbstractButton>("Command3_0"));
    EXPECT_EQ(messageTexts(), QStringList{kChooseStructure});
    choose("Combo1", "S2 新结构");
    EXPECT_EQ(c<FlexGrid>("MSFlexGrid5")->textMatrix(1, 2), "交通");
    // The scroll bar's range follows the layout, so pending events are handled before it is read.
    // A maximum of 0 means there is nothing to scroll to.
    QApplication::processEvents();
    EXPECT_EQ(c<FlexGrid>("MSFlexGrid5")->verticalScrollBar()->maximum(), 0) << "its eleven rows show whole";
    press(c<QAbstractButton>("Check13"));
    press(c<QAbstractButton>("Check14"));
    auto* members = c<QListWidget>("List9");
    ASSERT_EQ(members->count(), 2); // E3 has a structure
    // Only E1 is chosen. E2 is just as eligible, so his row shows whether the run keeps to the
    // selection or takes everyone listed.
    clickRow(members, 0);
    press(c<QAbstractButton>("Command3_0"));
    EXPECT_EQ(messageTexts().last(), kUniformSetupDone);
    // The member set up leaves the list, which goes from two to one, and the signal is given once
    // for him.
    EXPECT_EQ(members->count(), 1);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m1}).toString(),
              "S2 新结构");
    EXPECT_TRUE(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m2}).isNull());
}

TEST_F(PayAdjustPanels, AdjustingOneItemByAFixedIncrementForTheChosenCandidates)
{
    auto* panel = show<AdjustmentPanel>(scopeOfT1());
    QSignalSpy closed(panel, &AdjustmentPanel::closed);
    choose("Combo4", "S1 月薪结构");
    press(c<QAbstractButton>("Check11"));
    press(c<QAbstractButton>("Command20"));
    auto* grid = c<FlexGrid>("MSFlexGrid7");
    // One heading row and the three candidates.
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(column(grid, 1), (QStringList{kit::kTicked, kit::kTicked, kit::kTicked}));
    EXPECT_EQ(grid->textMatrix(1, 8), "3000.00");
    // Row 2 is E2. Taking out his tick is what keeps him at 1000.00 after the run, while E1 and E3
    // go to 1000 + 10 = 1010.00.
    clickCell(grid, 2, 1);
    EXPECT_EQ(grid->textMatrix(2, 1), kit::kUnticked);

    press(c<QAbstractButton>("Option1_1"));
    clickItem(c<QListWidget>("List6"), "A1 基本工资");
    auto* increment = c<QLineEdit>("Text25");
    EXPECT_FALSE(increment->isEnabled());
    press(c<QAbstractButton>("Option3_2"));
    ASSERT_TRUE(increment->isEnabled()); // the fixed increment can be chosen and typed
    type(increment, "10");
    // The answer is lined up before the press because the question comes up while the press is
    // still being handled.
    answerNext(MsgAnswer::Yes);
    press(c<QAbstractButton>("Command18"));
    EXPECT_EQ(openAmountText(m1, "A1"), "1010.00");
    EXPECT_EQ(openAmountText(m2, "A1"), "1000.00");
    EXPECT_EQ(openAmountText(m3, "A1"), "1010.00");
    // A run that succeeds closes the panel. One that fails leaves it open with its entries, as the
    // lost connection test below relies on.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(panel->isVisible());
}

// Another clerk ends E3's pay after the panel listed him: the run writes nothing and says so.
TEST_F(PayAdjustPanels, AnAdjustmentOverAMemberEndedSinceTheListingWritesNothing)
{
    show<AdjustmentPanel>(scopeOfT1());
    fillAdjustmentOfA1ByTen();
    // The ending comes after the panel was filled in, so the panel still holds the membership as
    // it was listed. ASSERT is used because the run would not be stale if the ending had failed.
    ASSERT_EQ(endMemberships(otherUser(), {"OD", "OP", "OE", true}, "T1", {m3}, QDate(2030, 1, 31), true),
              QString());
    answerNext(MsgAnswer::Yes);
    press(c<QAbstractButton>("Command18"));
    EXPECT_EQ(messageTexts().last(), kRowChangedByOtherUser);
    // Only E3's membership changed, yet E1 gets no raise either: one stale member stops the whole
    // run.
    EXPECT_EQ(openAmountText(m1, "A1"), "1000.00");
    EXPECT_EQ(openAmountText(m3, "A1"), "1000.00");
}

TEST_F(PayAdjustPanels, AConnectionLostWhileAdjustingIsReopenedAndTheRunReportedUndone)
{
    if (db().backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server to lose";
    auto* panel = show<AdjustmentPanel>(scopeOfT1());
    fillAdjustmentOfA1ByTen();

    // The server process behind the connection the panel uses. It has to be ended from the other
    // user's connection, which survives and can watch it go.
    const int pid = db().scalar("SELECT pg_backend_pid()").toInt();
    otherUser().exec("SELECT pg_terminate_backend(?)", {pid});
    // pg_terminate_backend() only sends the signal, so the test waits until the process is gone
    // from the activity view, for at most 200 × 10 ms, about two seconds. Pressing sooner could
    // still find the old connection working.
    for (int i = 0; i < 200 && otherUser().exists("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid}); ++i)
        QThread::msleep(10);
    answerNext(MsgAnswer::Yes);
    press(c<QAbstractButton>("Command18"));
    EXPECT_EQ(messageTexts().last(), kServerReconnected + "\r\n" + kAdjustmentNotSaved);
    EXPECT_EQ(openAmountText(m1, "A1"), "1000.00"); // the connection serves again; nothing was saved
    EXPECT_TRUE(panel->isVisible());

    // Nothing is filled in again, so the panel has kept the entries. The amount ends at 1010.00
    // and not 1020.00, which shows that the lost run left no raise behind.
    answerNext(MsgAnswer::Yes);
    press(c<QAbstractButton>("Command18")); // the run repeated
    EXPECT_EQ(openAmountText(m1, "A1"), "1010.00");
}

TEST_F(PayAdjustPanels, DailyWageAndNewStructureModes)
{
    auto* panel = show<AdjustmentPanel>(scopeOfT1());
    QSignalSpy set(panel, &AdjustmentPanel::structureSet);
    choose("Combo4", "S1 月薪结构");
    press(c<QAbstractButton>("Check11"));
    press(c<QAbstractButton>("Command20"));
    press(c<QAbstractButton>("Option1_2"));
    auto* formula = c<QPlainTextEdit>("Text16");
    // Emptied first so that the text checked below comes from the clicks alone.
    formula->clear();
    clickItem(c<QListWidget>("List8"), "应发工资");
    press(c<QAbstractButton>("CmdFormula_5")); // "/"
    press(c<QAbstractButton>("CmdFormula_6")); // "9"
    EXPECT_EQ(formula->toPlainText(), "应发工资/9");
    press(c<QAbstractButton>("Command18"));
    q::Query wage(db(), "SELECT 日工资 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m3});
    ASSERT_TRUE(wage.next());
    // E3's open standards give 1000 − 100 + 0 = 900, the 津贴 being stored as 0, and 900 / 9 =
    // 100.00.
    EXPECT_EQ(wage.money(0).toString(2), "100.00");

    panel->open(scopeOfT1());
    choose("Combo4", "S1 月薪结构");
    ASSERT_TRUE(c<QCheckBox>("Check11")->isChecked()); // the filter boxes keep their state
    // Check11 is not pressed again here: it is still ticked, and another press would take the tick
    // out.
    press(c<QAbstractButton>("Command20"));
    press(c<QAbstractButton>("Option1_0"));
    auto* month = c<QLineEdit>("Text4");
    // There is no month 13. The refusal leaves the panel as it was, so only the month has to be
    // corrected before the run goes on.
    type(month, "202613");
    press(c<QAbstractButton>("Command18"));
    EXPECT_EQ(messageTexts().last(), kAdjustMonthInvalid);
    type(month, "202610");
    choose("Combo7", "S2 新结构");
    press(c<QAbstractButton>("Command18"));
    // The signal is given once for each member treated, here E1, E2 and E3.
    EXPECT_EQ(set.count(), 3);
    EXPECT_EQ(openAmountText(m2, "A5"), "50.00");
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {m4}).toString(),
              "S1 月薪结构");
}

TEST_F(PayAdjustPanels, OverviewShowsHandledMembersAndSavesEditsInPlace)
{
    show<PayOverviewPanel>(scopeOfT1());
    auto* sheet = c<FlexGrid>("MSFlexGrid6");
    press(c<QAbstractButton>("Command2_3"));
    EXPECT_EQ(messageTexts(), QStringList{kChooseOverview});
    choose("Combo2", "S1 月薪结构");
    type(c<QLineEdit>("Text3_0"), "2026");
    type(c<QLineEdit>("Text3_1"), "9");
    press(c<QAbstractButton>("Command2_3"));
    ASSERT_EQ(sheet->rows(), 5); // two heading rows, E1 E2 E3; E4 belongs to a type not handled
    // The total follows from the items: 1000 − 100 + 100 = 1000. The 津贴 is a tenth of 基本工资, worked
    // out for display, and the 2.00 does not enter the sum.
    EXPECT_EQ(sheet->rowTexts(2).mid(0, 9), (QStringList{"1", "D1 财务部", "E1 张三", "1000.00", "100.00",
                                                         "100.00", "2.00", "1000.00", "1000.00"}));

    // E1's 基本工资 raised with history: 津贴 follows, the editor moves on
    clickCell(sheet, 2, 3);
    auto* editor = c<QLineEdit>("Text18");
    ASSERT_TRUE(editor->isVisible());
    type(editor, "1200");
    pressKey(editor, Qt::Key_Return);
    // One edit changes four cells: 津贴 becomes 120, a tenth of 1200, and both totals become 1200 −
    // 100 + 120 = 1220.
    EXPECT_EQ(sheet->rowTexts(2).mid(3, 6),
              (QStringList{"1200.00", "100.00", "120.00", "2.00", "1220.00", "1220.00"}));
    EXPECT_EQ(openAmountText(m1, "A1"), "1200.00");
    // The ended 1000 and the open 1200: with history, an edit adds a row and does not overwrite
    // the old one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A1'", {m1}), 2);
    EXPECT_EQ(sheet->col(), 4);
    pressKey(editor, Qt::Key_Right); // onto the formula item: read-only
    EXPECT_TRUE(editor->isReadOnly());

    // another user removes the standard shown: the edit is refused as stale and, not read again,
    // the cell keeps what it showed; read again, it shows none
    sql("DELETE FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = 'A2'", {m2});
    // Edits from here on are made without history, unlike the raise above.
    press(c<QAbstractButton>("Check15"));
    // No has to come before Yes. Unread, the cell still shows the deleted standard, so the second
    // pass is refused as stale again. Once read again it is empty, and the same edit gets the
    // other message checked below.
    for (const MsgAnswer readAgain : {MsgAnswer::No, MsgAnswer::Yes}) {
        clickCell(sheet, 3, 4);
        type(editor, "55");
        answerNext(readAgain);
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2),
                  (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
        EXPECT_EQ(sheet->textMatrix(3, 4), readAgain == MsgAnswer::No ? "100.00" : "");
    }
    // without history and without an open standard: it says so and shows what is stored
    clickCell(sheet, 3, 4);
    type(editor, "55");
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(messageTexts().last(), kNoOpenStandard);
    EXPECT_EQ(sheet->textMatrix(3, 4), "");
    // openAmountText() gives "-" where the member has no open standard of the item, so the refused
    // edit has not created one.
    EXPECT_EQ(openAmountText(m2, "A2"), "-");
    // the totals and hidden columns take no editor
    clickCell(sheet, 3, sheet->cols() - 3);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(PayAdjustPanels, OverviewEditOfAPersonsSecondMembershipIsSavedIntoIt)
{
    // 钱一 holds two posts in 财务部: 5000 and 2000, each row his own membership.
    qt_test::addPost(db(), {.code = "P3", .dept = "D1", .name = "会计", .category = "PC"});
    newRecord(db(), "N1", {"姓名", "员工类别"}, {"钱一", "正式工"});
    const qint64 a = joined("N1", "D1", "P1", "202601", QDate(2026, 1, 5));
    const qint64 b = joined("N1", "D1", "P3", "202601", QDate(2026, 1, 5));
    for (const auto& [membership, amount] : {std::pair{a, "5000"}, std::pair{b, "2000"}}) {
        // Written without history, dated the day he joined, so each membership's first A1 standard
        // is set in place and no second row arises.
        SingleItemInput in{"T1", "A1", "202601", {}, false, qt_test::listed(db(), {membership}), QDate(2026, 1, 5)};
        in.settings.direct = true;
        in.settings.directAmount = *Money::parse(QString::fromLatin1(amount));
        ASSERT_EQ(adjustSingleItem(db(), in), "");
    }
    show<PayOverviewPanel>(scopeOfT1());
    auto* sheet = c<FlexGrid>("MSFlexGrid6");
    choose("Combo2", "S1 月薪结构");
    type(c<QLineEdit>("Text3_0"), "2026");
    type(c<QLineEdit>("Text3_1"), "9");
    press(c<QAbstractButton>("Command2_3"));
    ASSERT_EQ(sheet->rows(), 7); // E1 E2, 钱一 twice in D1, E3
    // Both rows show the same department and person, and only the amount tells them apart. An edit
    // saved by staff number could therefore reach the wrong membership.
    EXPECT_EQ(sheet->rowTexts(4).mid(1, 3), (QStringList{"D1 财务部", "N1 钱一", "5000.00"}));
    EXPECT_EQ(sheet->rowTexts(5).mid(1, 3), (QStringList{"D1 财务部", "N1 钱一", "2000.00"}));

    clickCell(sheet, 5, 3);
    auto* editor = c<QLineEdit>("Text18");
    type(editor, "2100");
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(sheet->textMatrix(5, 3), "2100.00");
    EXPECT_EQ(sheet->textMatrix(4, 3), "5000.00");
    EXPECT_EQ(openAmountText(b, "A1"), "2100.00");
    EXPECT_EQ(openAmountText(a, "A1"), "5000.00");
}

TEST_F(PayAdjustPanels, OverviewMonthStepsQuickLocateAndComputedCells)
{
    show<PayOverviewPanel>(scopeOfT1());
    auto* year = c<QLineEdit>("Text3_0");
    auto* month = c<QLineEdit>("Text3_1");
    // One press of a button, with the year and month boxes before it and after it.
    struct Step
    {
        const char* button;
        const char* yearBefore;
        const char* monthBefore;
        const char* yearAfter;
        const char* monthAfter;
    };
    // Buttons 0 and 1 move the year up and down, 2 and 3 the month. The month stops at 12 and at
    // 01 and does not carry into the year, and a stepped month has two digits, so 10 goes back to
    // 09.
    const Step steps[] = {
        {"Command7_0", "2026", "12", "2027", "12"}, {"Command7_2", "2026", "12", "2026", "12"},
        {"Command7_3", "2026", "01", "2026", "01"}, {"Command7_2", "2026", "9", "2026", "10"},
        {"Command7_3", "2026", "10", "2026", "09"}, {"Command7_1", "2026", "09", "2025", "09"}};
    for (const Step& s : steps) {
        year->setText(s.yearBefore);
        month->setText(s.monthBefore);
        press(c<QAbstractButton>(s.button));
        EXPECT_EQ(year->text() + "/" + month->text(), QString(s.yearAfter) + "/" + s.monthAfter) << s.button;
    }
    month->setText("13");
    choose("Combo2", "S1 月薪结构");
    press(c<QAbstractButton>("Command2_3"));
    // The whole list is compared, so this also shows that none of the steps above gave a message.
    EXPECT_EQ(messageTexts(), QStringList{kOverviewMonthInvalid});
    // The last step left the year at 2025, so it is set again along with the month.
    year->setText("2026");
    month->setText("09");
    press(c<QAbstractButton>("Command2_3"));

    type(c<QLineEdit>("Text20"), "王五");
    press(c<QAbstractButton>("Command30"));
    auto* sheet = c<FlexGrid>("MSFlexGrid6");
    auto* editor = c<QLineEdit>("Text18");
    // Two heading rows, then E1, E2 and E3, so 王五 is in row 4. The search stops on the member
    // column.
    EXPECT_EQ(sheet->row(), 4);
    EXPECT_EQ(sheet->col(), 2);
    EXPECT_TRUE(editor->isVisible() && editor->isReadOnly()); // the member column is no item
    pressKey(editor, Qt::Key_Return);                         // moves on, saves nothing
    EXPECT_EQ(sheet->col(), 3);
    EXPECT_FALSE(editor->isReadOnly());
    type(editor, "abc"); // the key filter keeps letters out: the entry is empty, the cell 1000.00
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(messageTexts().last(), kOverviewAmountInvalid);
    EXPECT_EQ(openAmountText(m3, "A1"), "1000.00");
}
