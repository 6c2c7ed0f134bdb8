/*
 * Drives the window frm员工考勤部门设置 the way a clerk would and checks what its grids, messages and the
 * table 员工考勤部门设置 then hold. SetUp stores the people, posts and memberships first; each test then
 * calls open() and chooseType(), in that order, before it touches a grid. Controls are found by
 * object name, so renaming one in the window breaks these tests. Edits are checked twice, in the
 * grid and by a query, because either could be right without the other.
 */
#include "AttendanceFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/MembershipWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <memory>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Type K1 covers D1 (posts of category 01, employees named 正式工); N1 holds a main and a
// part-time post there and is no member yet; M1 is a member; L1 is a member who has left.
class MembershipWindowTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        postCategory("01", "操作");
        employeeCategory("E1", "正式工");
        typeId = type("K1", "D1", "一车间");
        coverDepts(typeId, {"D1"});
        coverPostCategories(typeId, {"01"});
        coverEmployeeCategories(typeId, {"E1"});
        for (const char* no : {"N1", "M1", "L1"}) {
            const QString s = QString::fromLatin1(no);
            // Only L1 gets a leaving day; the others get a null QDate, which stands for still
            // employed.
            person(s, "正式工", s + "a", s == "L1" ? QDate(2024, 5, 1) : QDate());
            catPost(s + "a", "D1", "01", s);
            holds(s + "a", s, true);
        }
        catPost("N1b", "D1", "01", "N1");
        holds("N1b", "N1", false);
        member(typeId, "D1", "M1a", "M1", true);
        // L1's membership is stored although he left on 1 May 2024; this mismatch is what lists
        // him in MSFlexGrid3.
        member(typeId, "D1", "L1a", "L1", true);
        right("D1", "P9");
        loginAs("D1", "P9");
    }
    void TearDown() override
    {
        // The window goes before the base class tears down what it was opened on.
        w.reset();
        AttendanceTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm员工考勤部门设置>();
        w->ensureLoaded();
        w->resize(1500, 900);
        w->show();
        // Runs the pending show and layout events, so that the checks of visibility and layout see
        // the window as displayed.
        QApplication::processEvents();
    }
    void chooseType()
    {
        auto* combo = ctl<QComboBox>(w.get(), "Combo1");
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentIndex(), -1) << "no type is chosen at opening";
        combo->setCurrentIndex(0);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        Q_EMIT combo->activated(0);
        QApplication::processEvents();
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    // Null until open() creates it.
    std::unique_ptr<frm员工考勤部门设置> w;
    qint64 typeId = 0;
};

} // namespace

TEST_F(MembershipWindowTest, ChoosingATypeListsMembersNewcomersAndLeaversAndCountsThem)
{
    open();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    chooseType();
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList({"M1"})) << "a leaver is not a member";
    // Newcomers are listed by post, not by person: N1 alone gives two rows, and the message below
    // counts 2 for the same reason.
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList({"N1a 岗位N1a", "N1b 岗位N1b"}));
    EXPECT_EQ(column(grid("MSFlexGrid3"), 3), QStringList({"L1"}));
    EXPECT_EQ(messageTexts(), QStringList({"当前有2个新增员工", "当前有1个离开员工"}));
    press(w.get(), "Command4");
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture2")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
}

TEST_F(MembershipWindowTest, AddAllWithPartTimeIgnoredAddsTheMainPostsInOneGo)
{
    open();
    chooseType();
    press(w.get(), "Command4");
    // The box must be ticked from the start, since the test never sets it; the result below
    // depends on it.
    ASSERT_TRUE(ctl<QCheckBox>(w.get(), "Check1")->isChecked());
    press(w.get(), "Command11");
    EXPECT_EQ(column(grid("MSFlexGrid1"), 3), QStringList({"M1", "N1"}));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 2), QStringList({"N1b 岗位N1b"})) << "the part-time row stays";
    // An empty 终止日期 marks a running membership; one row means that N1b brought no second one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置 WHERE 员工编号 = 'N1' AND 终止日期 IS NULL"), 1);
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Command7")->isEnabled());
}

// The end offered is the leaver's leaving day (1 May), his last day: no day he still worked is
// taken from any sheet.
TEST_F(MembershipWindowTest, EndingALeaverAsksThenWritesTheEndDate)
{
    open();
    chooseType();
    press(w.get(), "Command5");
    EXPECT_EQ(ctl<QDateEdit>(w.get(), "DTPicker2")->date(), QDate(2024, 5, 1));
    // The answer is set before the press because the question comes up while the press is handled.
    answerNext(MsgAnswer::No);
    press(w.get(), "Command8");
    // rows() includes the heading row: 2 means L1 is still listed after No, 1 below means the list
    // is empty.
    EXPECT_EQ(grid("MSFlexGrid3")->rows(), 2);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command8");
    EXPECT_EQ(grid("MSFlexGrid3")->rows(), 1);
    EXPECT_EQ(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'L1'").toDate(), QDate(2024, 5, 1));
    EXPECT_TRUE(messageTexts().last().startsWith("当前终止日期为[2024-05-01]"));
}

TEST_F(MembershipWindowTest, CellEditsAreCheckedBeforeTheyAreWritten)
{
    open();
    chooseType();
    FlexGrid* g = grid("MSFlexGrid1");
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");

    clickCell(g, 1, 9);
    ASSERT_TRUE(editor->isVisible());
    typeKeys(editor, "2024-13-01");
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(messageTexts().last(), "开始考勤日期非法");
    EXPECT_TRUE(editor->isVisible()) << "the editor stays open for correction";
    // Month and day without leading zeros are accepted; the grid then shows the full form,
    // 2024-03-05.
    editor->setText("2024-3-5");
    pressKey(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(g->textMatrix(1, 9), "2024-03-05");
    EXPECT_EQ(value("SELECT 设置日期 FROM 员工考勤部门设置 WHERE 员工编号 = 'M1'").toDate(),
              QDate(2024, 3, 5));

    clickCell(g, 1, 7); // the hour scheme on
    clickCell(g, 1, 8);
    // Text1 serves column 8 as well as column 9, so whatever it holds is cleared before typing.
    editor->clear();
    typeKeys(editor, "165");
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(quantity("SELECT 工时标准 FROM 员工考勤部门设置 WHERE 员工编号 = 'M1'"), dec(165));
    EXPECT_EQ(value("SELECT 综合工时 FROM 员工考勤部门设置 WHERE 员工编号 = 'M1'").toInt(), 1);

    auto* uniform = ctl<QLineEdit>(w.get(), "Text2");
    // Zero, empty and non-numeric text all get the same refusal, and the 165 stored above must
    // survive all three.
    for (const char* bad : {"0", "", "abc"}) {
        uniform->setText(QString::fromLatin1(bad));
        press(w.get(), "Command6");
        EXPECT_EQ(messageTexts().last(), kZeroHourStandard);
    }
    EXPECT_EQ(quantity("SELECT 工时标准 FROM 员工考勤部门设置 WHERE 员工编号 = 'M1'"), dec(165));
}

TEST_F(MembershipWindowTest, DeletingARowClosesTheCellEditorWithoutWritingItsText)
{
    person("M2", "正式工", "M2a");
    catPost("M2a", "D1", "01", "M2");
    holds("M2a", "M2", true);
    // 174 differs from the 165 typed later, so a stray write to M2 would show.
    setHourStandard(db(), {member(typeId, "D1", "M2a", "M2", true)}, 174);
    open();
    chooseType();
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(column(g, 3), QStringList({"M1", "M2"}));
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");

    clickCell(g, 1, 8);
    ASSERT_TRUE(editor->isVisible());
    editor->clear();
    typeKeys(editor, "165");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command7");
    EXPECT_EQ(column(g, 3), QStringList({"M2"}));
    EXPECT_FALSE(editor->isVisible());
    pressKey(editor, Qt::Key_Return); // a Return that still reaches the closed editor
    // With M1 deleted, M2 has moved up into row 1, the row the editor was opened on; a late write
    // by row number would land on him.
    EXPECT_EQ(g->textMatrix(1, 8), "174");
    EXPECT_EQ(quantity("SELECT 工时标准 FROM 员工考勤部门设置 WHERE 员工编号 = 'M2'"), dec(174));
}
