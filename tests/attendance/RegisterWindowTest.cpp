// The register window as a clerk uses it: a department and week, a cell typed in the editor,
// the day column saved; the month lock and an operator who keeps no attendance type.

#include "SheetFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/register/RegisterWindow.h"
#include "attendance/setup/MembershipRules.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Drives the real window through simulated input and checks two places: the grid on screen and the
// rows a save leaves in the database. A test first arranges its data or login, then calls open(),
// mostly pickWeekAndDepartment(), and clicks a cell to select the day column that a save or a
// uniform setting works on. The grid has two header rows, so E1 is row 2 and E2 row 3. Columns 3
// to 9 are Sunday to Saturday, and a day's entry text sits seven columns further on: Monday shows
// in 4 and keeps its text in 11.
class RegisterWindowTest : public SheetTest
{
protected:
    const QDate wednesday{2024, 6, 12}; // the week of Sunday 9 June
    void SetUp() override
    {
        SheetTest::SetUp();
        coverDepts(group, {"D1"});
        memberFrom("E1", "P1", QDate(2024, 1, 1));
        memberFrom("E2", "P2", QDate(2024, 1, 1));
    }
    void TearDown() override
    {
        // The window has to go before the base fixture is torn down; left to the member's own
        // destructor, it would outlive what the base clears away.
        w.reset();
        SheetTest::TearDown();
    }
    // Not part of SetUp, because tests put locks, logins and post categories in place first and
    // expect the window to come up with them.
    void open()
    {
        w = std::make_unique<frm考勤明细登记>();
        w->ensureLoaded();
        w->resize(1400, 800);
        w->show();
        QApplication::processEvents();
    }
    void pickWeekAndDepartment()
    {
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(wednesday);
        // The signal is emitted directly, without a mouse click on the tree; the key is "$"
        // followed by the department number. The date is set first, so the department is picked
        // with the test week already in place.
        Q_EMIT ctl<KeyedTree>(w.get(), "TreeView1")->nodeClicked("$D1");
        QApplication::processEvents();
    }
    FlexGrid* grid() { return ctl<FlexGrid>(w.get(), "MSFlexGrid1"); }
    // The single click comes first and selects the column. The rectangle is taken after it, so a
    // grid that scrolled on the click is still hit, and it is in viewport coordinates, which is
    // why the viewport gets the event.
    void doubleClickCell(int r, int c)
    {
        clickCell(grid(), r, c);
        const QRect rect = grid()->visualRect(grid()->model()->index(r, c));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    // Reads the day back from the database, not from the grid, so a test can tell a saved entry
    // from one that is only displayed. An entry's text starts with item code, name and quantity,
    // as in "01|事假|1.5|".
    QStringList stored(const QString& staff, const QDate& day)
    {
        QStringList out;
        for (const RegisterEntry& e : loadRegisterDay(db(), staff, day))
            out << e.text();
        return out;
    }
    std::unique_ptr<frm考勤明细登记> w;
};

TEST_F(RegisterWindowTest, ClerkTypesACellAndSavesTheDayColumn)
{
    open();
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
    pickWeekAndDepartment();
    // Two header rows, weekday and date, plus one row each for E1 and E2.
    ASSERT_EQ(grid()->rows(), 4);
    EXPECT_EQ(grid()->textMatrix(0, 3), "星期日");
    EXPECT_EQ(grid()->textMatrix(1, 4), "2024年06月10日");
    EXPECT_EQ(column(grid(), 1).mid(1), (QStringList{"E1", "E2"}));

    doubleClickCell(2, 4); // E1 on Monday
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_10")->text(), "2024-06-10");
    choose(ctl<QComboBox>(w.get(), "Combo1"), "01 事假");
    ctl<QLineEdit>(w.get(), "Text3")->setText("2");
    press(w.get(), "Command6");
    choose(ctl<QComboBox>(w.get(), "Combo1"), "01 事假");
    ctl<QLineEdit>(w.get(), "Text3")->setText("1.5");
    press(w.get(), "Command6"); // the same item: replaced, not added
    // Closing the editor puts the entry into the grid only; the day still counts as unsaved, which
    // the next click relies on.
    press(w.get(), "Command7");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_EQ(grid()->textMatrix(2, 4), "事假");
    EXPECT_EQ(grid()->textMatrix(2, 11), "01|事假|1.5|");

    clickCell(grid(), 2, 5); // another day while Monday is unsaved
    EXPECT_EQ(messageTexts(), QStringList{kRegisterUnsavedColumn});
    // The selection stays on Monday, so the save below writes Monday and not the Tuesday that was
    // clicked.
    EXPECT_EQ(grid()->col(), 4);

    press(w.get(), "Command2");
    // The recorded messages accumulate within a test, so the earlier refusal is still in the list.
    EXPECT_EQ(messageTexts(), (QStringList{kRegisterUnsavedColumn, kRegisterSaved}));
    const QDate monday(2024, 6, 10);
    EXPECT_EQ(stored("E1", monday), QStringList{"01|事假|1.5|"});
    // E2 was never edited: saving the column also writes him, as 正常 with quantity 1.
    EXPECT_EQ(stored("E2", monday), QStringList{"|正常|1|"});
    EXPECT_EQ(grid()->cellBackColor(3, 4), QColor(0xDE, 0xED, 0xFA)) << "a saved day shows as registered";
}

TEST_F(RegisterWindowTest, ALockedMonthDisablesTheSaveAndNothingIsMarked)
{
    // A sheet row for this type, department and month is all it takes to lock June.
    sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 流水号) VALUES ('K1', ?, 'D1', "
        "'202406', 1)",
        {group});
    open();
    pickWeekAndDepartment();
    clickCell(grid(), 2, 4);
    EXPECT_EQ(messageTexts(), QStringList{kRegisterMonthLocked});
    // The save and the two buttons that open the uniform setting panels.
    for (const char* b : {"Command2", "Command5", "Command16"})
        EXPECT_FALSE(ctl<QPushButton>(w.get(), b)->isEnabled()) << b;
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
}

// E2's membership ends on Tuesday: from Wednesday on no sheet of the department holds him. His
// later cells are grey and empty, the editor does not open on them, and a save of such a day
// leaves what is stored for him as it is.
TEST_F(RegisterWindowTest, DaysTheDepartmentsSheetDoesNotHoldAreGreyAndNeitherEditedNorSaved)
{
    const QDate thursday(2024, 6, 13);
    // Stored while E2 is still a member on that Thursday, so that there is an entry the later save
    // could wrongly overwrite.
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", thursday, {{"E2", "01|事假|8|"}}, "0001", thursday), "");
    // The end date is the last day the membership holds: Tuesday the 11th (column 5) stays his,
    // Wednesday the 12th (column 6) is the first grey one.
    endMemberships(db(), {value("SELECT ID FROM 员工考勤部门设置 WHERE 员工编号 = 'E2'").toLongLong()},
                   QDate(2024, 6, 11));
    open();
    pickWeekAndDepartment();
    // E2 keeps his row because the membership still covers Sunday to Tuesday of this week.
    ASSERT_EQ(column(grid(), 1).mid(1), (QStringList{"E1", "E2"}));
    const QColor grey(0xD9, 0xD9, 0xD9);
    EXPECT_NE(grid()->cellBackColor(3, 5), grey) << "Tuesday is still his";
    EXPECT_EQ(grid()->cellBackColor(3, 6), grey);
    EXPECT_EQ(grid()->cellBackColor(3, 7), grey);
    EXPECT_EQ(grid()->textMatrix(3, 7), "");
    // Column 14 is Thursday's entry text (7 + 7). It is empty although the database holds an entry
    // for him.
    EXPECT_EQ(grid()->textMatrix(3, 14), "");

    doubleClickCell(3, 7);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    // The same Thursday column, selected through E1's row, where the day can be edited and saved.
    clickCell(grid(), 2, 7);
    press(w.get(), "Command2");
    // The only message so far, so the double click on the grey cell was ignored without one.
    EXPECT_EQ(messageTexts(), QStringList{kRegisterSaved});
    EXPECT_EQ(stored("E1", thursday), QStringList{"|正常|1|"});
    EXPECT_EQ(stored("E2", thursday), QStringList{"01|事假|8|"});
}

TEST_F(RegisterWindowTest, AnOperatorWhoKeepsNoTypeCanDoNothing)
{
    // Must precede open(), since the refusal is raised while the window opens.
    loginAs("D1", "P1");
    open();
    EXPECT_EQ(messageTexts(), QStringList{kNotAClerk});
    for (const char* c : {"Command2", "Command4", "Command5", "DTPicker1"})
        EXPECT_FALSE(ctl<QWidget>(w.get(), c)->isEnabled()) << c;
    EXPECT_EQ(ctl<QLineEdit>(w.get(), "Text1")->text(), "部门D1");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command1")->isVisible());
}

TEST_F(RegisterWindowTest, UniformSettingWritesTheChosenEmployeesCells)
{
    postCategory("C1", "工人");
    open();
    pickWeekAndDepartment();
    // Selects Monday, the one column the uniform setting will fill.
    clickCell(grid(), 2, 4);
    press(w.get(), "Command5");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture2")->isVisible());
    auto* categories = ctl<QListWidget>(w.get(), "List7");
    ASSERT_EQ(categories->count(), 1);
    categories->item(0)->setSelected(true);
    press(w.get(), "Command14");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label19")->text(), "人数：2");
    press(w.get(), "Command11");
    choose(ctl<QComboBox>(w.get(), "Combo2"), "-- 休息");
    // Without a quantity the setting is refused and the panel stays open, so the same choice can
    // be applied again once Text4 is filled.
    press(w.get(), "Command8");
    EXPECT_EQ(messageTexts(), QStringList{kUniformEnterQuantity});
    ctl<QLineEdit>(w.get(), "Text4")->setText("1");
    press(w.get(), "Command8");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture2")->isVisible());
    EXPECT_EQ(column(grid(), 4).mid(1), (QStringList{"休息", "休息"}));
    // The item listed as "--" has no code, so the entry text begins with an empty first field.
    EXPECT_EQ(grid()->textMatrix(3, 11), "|休息|1|");
}

// Both panels as the clerk meets them: their titles and the note on the selected column; "全选"
// picks every post category; the team tree starts with the employees without a team; an entry
// moves by a double click in the lists by post category and by a single click in those by team.
TEST_F(RegisterWindowTest, TheUniformPanelsTitleTheirListsAndMoveEntriesAsTheirListsAsk)
{
    postCategory("C1", "工人");
    postCategory("C2", "干部");
    // E10 on a post of the second category is the third employee, which gives the counts of 3
    // below.
    catPost("P3", "D1", "C2", "E10");
    memberFrom("E10", "P3", QDate(2024, 1, 1));
    open();
    pickWeekAndDepartment();
    clickCell(grid(), 2, 4);
    const struct
    {
        const char* panel;
        const char* title;
    } panels[] = {{"Picture2", "按岗位类别统一设置考勤项目"}, {"Picture3", "按班组类别统一设置考勤项目"}};
    for (const auto& p : panels) {
        QStringList texts;
        // The search covers nested children too, and the comparison below is on the whole text:
        // "人数：" without a number is the label before a list has been filled.
        for (const QLabel* l : ctl<QWidget>(w.get(), p.panel)->findChildren<QLabel*>())
            texts << l->text();
        for (const char* text :
             {p.title, "说明：统一设置仅针对当前选中的列进行。", "员工列表", "选中", "人数："})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << p.panel << " " << text;
    }
    EXPECT_EQ(ctl<QGroupBox>(w.get(), "Frame1")->title(), "设置");
    EXPECT_EQ(ctl<QCheckBox>(w.get(), "Check1")->text(), "全选");

    press(w.get(), "Command5");
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
    auto* categories = ctl<QListWidget>(w.get(), "List7");
    ASSERT_EQ(categories->count(), 2);
    press(w.get(), "Check1");
    EXPECT_EQ(categories->selectedItems().size(), 2);
    press(w.get(), "Command14");
    auto* byCategory = ctl<QListWidget>(w.get(), "List1");
    auto* chosenByCategory = ctl<QListWidget>(w.get(), "List2");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label19")->text(), "人数：3");
    clickRow(byCategory, 0);
    EXPECT_EQ(byCategory->count(), 3) << "a single click only selects";
    QTest::mouseDClick(byCategory->viewport(), Qt::LeftButton, {},
                       byCategory->visualItemRect(byCategory->item(0)).center());
    EXPECT_EQ(chosenByCategory->count(), 1);
    // The second press unticks the box, which clears the selection again.
    press(w.get(), "Check1");
    EXPECT_TRUE(categories->selectedItems().isEmpty());
    press(w.get(), "Command13");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture2")->isVisible());

    press(w.get(), "Command16");
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();

    auto* teams = ctl<KeyedTree>(w.get(), "TreeView2");
    // Stops the test here if the node is missing, as the next line dereferences it.
    ASSERT_TRUE(teams->node("PWBZ"));
    EXPECT_EQ(teams->node("PWBZ")->text(0), "WBZ 未设置班组人员");
    clickNode(teams, "PWBZ");
    auto* byTeam = ctl<QListWidget>(w.get(), "List3");
    auto* chosenByTeam = ctl<QListWidget>(w.get(), "List4");
    ASSERT_EQ(byTeam->count(), 3);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label18")->text(), "人数：3");
    // Remembered before the click, because the entry leaves the list and another one takes
    // position 0.
    const QString first = byTeam->item(0)->text();
    clickRow(byTeam, 0);
    EXPECT_EQ(byTeam->count(), 2);
    ASSERT_EQ(chosenByTeam->count(), 1);
    EXPECT_EQ(chosenByTeam->item(0)->text(), first);
    clickRow(chosenByTeam, 0);
    EXPECT_EQ(chosenByTeam->count(), 0);
    // Of three entries index 2 is the last: the entry does not return to its old place at index 0.
    EXPECT_EQ(byTeam->item(2)->text(), first) << "an entry moves back to the end of the list";
}

} // namespace
