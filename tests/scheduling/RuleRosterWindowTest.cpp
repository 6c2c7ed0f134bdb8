// The rule-roster window driven as a clerk drives it: employees chosen, a rule composed from
// the slot list and saved, laid over a month, written, and continued into the next month.

#include "SchedFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/rulerosters/RuleRosterRules.h"
#include "scheduling/rulerosters/RuleRosterWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// D1 (team category C1 with the slot A 08:00-17:00) with 001 甲 holding P1 and 002 乙 holding P2.
class RuleRosterWindowTest : public SchedTest
{
protected:
    // Seeds in order of dependence: the post category before the posts that use it, the posts
    // before their holders, and C1 before its slot. The login matches the right that
    // openWithBothSelected() adds, so a test calling open() by itself runs without that right.
    void SetUp() override
    {
        SchedTest::SetUp();
        sql(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('02', '操作')"));
        for (const char* post : {"P1", "P2", "P9"})
            editPost(db(), QString::fromLatin1(post), [](auto& in, auto&) { in.categoryCode = QStringLiteral("02"); });
        employee(QStringLiteral("001"), QStringLiteral("甲"), QStringLiteral("P1"));
        employee(QStringLiteral("002"), QStringLiteral("乙"), QStringLiteral("P2"));
        // Their holdings name them their posts' holders, as the post holdings' owner keeps them.
        category(QStringLiteral("C1"));
        ShiftSlot early;
        early.code = QStringLiteral("A");
        early.name = QStringLiteral("早班");
        early.on = QStringLiteral("08:00");
        early.off = QStringLiteral("17:00");
        // A failure here ends the set-up and the test body is not run, so no test works with a
        // missing slot.
        ASSERT_EQ(addCategorySlots(db(), QStringLiteral("C1"), {early}, QDate(2018, 1, 1)), QString());
        login().OperatorNo = QStringLiteral("900");
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorDeptName = QStringLiteral("保安部");
        login().OperatorPostCode = QStringLiteral("P2");
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so it does not outlive the
        // database it works on.
        w.reset();
        SchedTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm按人员排班设置>();
        w->resize(1500, 950);
        w->show();
        w->ensureLoaded();
    }
    // With the right: D1 chosen, every category, both employees selected, June 2018.
    void openWithBothSelected()
    {
        // Must be stored before open(): the window judges the right while opening, and without it
        // the refusal has already been shown by the time open() returns.
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('排班设置', 'D1', 'P2')"));
        open();
        press(w.get(), "Command1");
        clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), QStringLiteral("$D1"));
        press(w.get(), "Check1");
        press(w.get(), "Label7");
        press(w.get(), "Command3");
        // A day in the middle stands for its whole month: 15 June gives the period 2018-06-01 to
        // 2018-06-30.
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(QDate(2018, 6, 15));
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    // Clicks slot-list row `slotRow`, then the rule positions.
    void compose(int slotRow, std::initializer_list<int> positions)
    {
        // The slot row clicked first decides the code that the following clicks put into the rule.
        // Row 1 is the rest code 01 and row 2 is A, so compose(2, {1, 2}) sets A at positions 1
        // and 2.
        clickCell(grid("MSFlexGrid3"), slotRow, 3);
        for (int p : positions)
            clickCell(grid("MSFlexGrid2"), 1, p);
    }
    // Reads the codes of row 2 from column 1 on; column c is day c of the month, and column 0 is
    // not a day.
    QStringList codes(const char* gridName, int count)
    {
        QStringList out;
        for (int c = 1; c <= count; ++c)
            out << grid(gridName)->textMatrix(2, c);
        return out;
    }
    std::unique_ptr<frm按人员排班设置> w;
};

} // namespace

TEST_F(RuleRosterWindowTest, AClerkComposesSavesLaysAndContinuesARule)
{
    openWithBothSelected();
    EXPECT_EQ(ctl<QListWidget>(w.get(), "List2")->count(), 2);
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text5")->text(), QStringLiteral("类别C1"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label9")->text(), QStringLiteral("2018-06-01至2018-06-30"));
    // One leading column and the 30 days of June.
    EXPECT_EQ(grid("MSFlexGrid1")->cols(), 31);
    // Together with the next call this gives the rule A, A, 01: two working days and one rest day.
    compose(2, {1, 2});
    compose(1, {3});
    // The answer has to be queued before the press, because the question is asked while the button
    // is being handled.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command14");
    EXPECT_EQ(messageTexts(), (QStringList{kRuleSaveQuestion, kRuleSaved}));
    // Both selected employees receive the rule, each with an open end date.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 班次规则设置 WHERE 班次规则 = 'A,A,01' AND 终止日期 IS NULL")),
              2);

    press(w.get(), "Command8");
    // The rule repeats along the month, so day 4 is its first element again.
    EXPECT_EQ(codes("MSFlexGrid1", 4), (QStringList{"A", "A", "01", "A"}));
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("排班设置成功！"));
    // June holds ten cycles of three days with two working days each, so 20 rows per employee and
    // 40 for both; rest days are not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 LIKE '201806%'")), 40);
    // The hours and the category come from the slot A set up for C1, not from the rule, which
    // holds codes alone.
    EXPECT_EQ(
        text(QStringLiteral("SELECT 上班时间 || '-' || 下班时间 || ' ' || 班组类别编号 FROM 员工工作时间表 "
                            "WHERE 工号 = '002' AND 日期 = '20180602'")),
        QStringLiteral("08:00-17:00 C1"));

    // June ends A, A, 01: the whole cycle, so July starts again from its first element.
    press(w.get(), "Command15");
    // The steps below work on the next month, so the test stops here if Command15 did not bring up
    // the frame.
    ASSERT_TRUE(ctl<QGroupBox>(w.get(), "Frame5")->isVisible());
    press(w.get(), "Command10");
    EXPECT_EQ(codes("MSFlexGrid4", 4), (QStringList{"A", "A", "01", "A"}));
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command16");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("结转排班设置成功！"));
    // July has 31 days: ten cycles give 20 working days and day 31 starts an eleventh with A,
    // making 21 per employee and 42 for both.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 LIKE '201807%'")), 42);

    // Clicking an employee shows his rule and what is stored, rest days as "01".
    clickRow(ctl<QListWidget>(w.get(), "List2"), 0);
    // The saved text A,A,01 is split back into positions, so the third one holds 01.
    EXPECT_EQ(grid("MSFlexGrid2")->textMatrix(1, 3), QStringLiteral("01"));
    EXPECT_EQ(codes("MSFlexGrid1", 3), (QStringList{"A", "A", "01"}));
}

TEST_F(RuleRosterWindowTest, RefusalsOfGeneratingAndSavingComeInTheirOrder)
{
    openWithBothSelected();
    press(w.get(), "Command8");
    // With no code in the rule grid, this refusal comes before the check that the employees have
    // saved rules.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("班次排班规则不正确或尚未设置，请确认！")});
    compose(2, {1});
    press(w.get(), "Command8"); // nobody has a rule yet
    EXPECT_EQ(messageTexts().last(),
              QStringLiteral("选中的员工中存在未设置班次规则，请先保存设置班次规则！"));
    // Position 1 already holds A, so A at position 3 leaves position 2 blank between two codes.
    compose(2, {3});
    press(w.get(), "Command14");
    EXPECT_EQ(messageTexts().last(), kRuleHasGap);
    // An empty day: asked first, then refused; nothing stored.
    sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 班次代号) VALUES ('001', '20180611', 'X')"));
    // Yes takes the save past its question to the check of the days. The roster grid is still
    // blank, since both presses of Command8 were refused.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    // Takes the last two messages, which proves that the question came before the refusal.
    EXPECT_EQ(
        messageTexts().mid(messageTexts().size() - 2),
        (QStringList{QStringLiteral(
                         "确定要保存当前的排班内容吗？如果确定保存，则列表中的员工已设置的排班将会被覆盖。"),
                     kEmptyDayCode}));
    // The row X of 001 is still there, so the refused save did not clear the month.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 1);
    // A submitted day of the second employee refuses before the question.
    sql(QStringLiteral(
        "INSERT INTO 员工工作时间表 (工号, 日期, 班次代号, 审批) VALUES ('002', '20180612', 'A', 1)"));
    // No answer is queued, because the locked day is found before the question is asked.
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), lockedDaysRefusal(QStringLiteral("乙")));
}

// Opens without the row in the rights table; the login's post P2 is in no attendance group either.
TEST_F(RuleRosterWindowTest, AnOperatorWithNeitherTheRightNorAClerkPostWorksOnHisDepartmentButCannotSave)
{
    open();
    EXPECT_EQ(messageTexts(), QStringList{kNotAClerkText});
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text1")->text(), QStringLiteral("保安部"));
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command1")->isVisibleTo(w.get()));
    // Among these are the three saves: Command14 for the rule, Command11 for the month and
    // Command16 for the month carried on.
    for (const char* name :
         {"Command2", "Command4", "Command5", "DTPicker1", "Command14", "Command11", "Command16"})
        EXPECT_FALSE(ctl<QWidget>(w.get(), name)->isEnabled()) << name;
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Command3")->isEnabled());
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text5")->text(), QStringLiteral("类别C1"));
}

TEST_F(RuleRosterWindowTest, SlotsAreAddedFromTheShiftMasterOnceAndEnded)
{
    // The name of N holds a space, and its shift ends on the next day with an interval of 1; both
    // matter for the row stored below.
    sql(QStringLiteral("INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, 下班时间, 间隔天数) VALUES "
                       "('A', '早班', '08:00', '17:00', '0'), ('N', '夜 班', '22:00', '06:00', '1')"));
    openWithBothSelected();
    press(w.get(), "Command12");
    auto* choices = ctl<QListWidget>(w.get(), "TreeView2");
    // Stops here if the list is short, since item(1) would then be a null pointer.
    ASSERT_EQ(choices->count(), 2);
    EXPECT_EQ(choices->item(1)->text(), QStringLiteral("N 夜 班     [22:00-06:00]"));
    // A is ticked as well, although C1 already has it from the set-up.
    for (int i = 0; i < 2; ++i)
        choices->item(i)->setCheckState(Qt::Checked);
    press(w.get(), "Command9");
    // The second press repeats the same choice; the list must still show A and N once each.
    press(w.get(), "Command9");
    EXPECT_EQ(column(grid("MSFlexGrid3"), 2), (QStringList{"01", "A", "N"}));
    // The choice list shows the name with its space, but the stored slot has it removed; the
    // interval is taken over unchanged.
    EXPECT_EQ(
        text(QStringLiteral("SELECT 班次名称 || ' ' || 间隔天数 FROM 班组时间段设置 WHERE 班次代号 = 'N'")),
        QStringLiteral("夜班 1"));
    // Row 3 is N, after 01 and A. The click picks the slot that Command7 ends.
    clickCell(grid("MSFlexGrid3"), 3, 3);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command7");
    EXPECT_EQ(column(grid("MSFlexGrid3"), 2), (QStringList{"01", "A"}));
}

TEST_F(RuleRosterWindowTest, TheTooltipNamesTheShiftOfADayAndKeepsTheLastOneForAnUnknownCode)
{
    openWithBothSelected();
    FlexGrid* g = grid("MSFlexGrid1");
    // The codes are put straight into the grid, which allows Q, a code that no slot of the
    // category has.
    for (const auto& [col, code] : {std::pair{1, "A"}, std::pair{2, "01"}, std::pair{3, "Q"}})
        g->setTextMatrix(2, col, QString::fromLatin1(code));
    // The order of the moves matters, as the tooltip carries over from one to the next: the third
    // expects the text left by the second. Row 1 and column 0 hold no day's code, and moving there
    // clears it.
    const struct
    {
        int row, col;
        QString tip;
    } moves[] = {{2, 1, QStringLiteral("早班 08:00-17:00")},
                 {2, 2, QStringLiteral("休息")},
                 {2, 3, QStringLiteral("休息")}, // not in the list: the tooltip stays
                 {1, 1, QString()},
                 {2, 0, QString()}};
    for (const auto& m : moves) {
        w->ShowShiftTooltip(g, m.row, m.col);
        EXPECT_EQ(g->toolTip(), m.tip) << m.row << "," << m.col;
    }
}
