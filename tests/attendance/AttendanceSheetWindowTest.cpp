#include "SheetFixture.h"
#include "WindowTestSupport.h"

#include "attendance/AttendanceSheetWindow.h"
#include "ui/KeyedTree.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::att;
using namespace qt_test;

namespace {

// June 2024: E1 and E2 on type T1; E1 was late on the 4th, E2 was normal on the 3rd.
class SheetWindowTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        juneCalendar();
        memberFrom("E1", "P1", {2024, 1, 1});
        memberFrom("E2", "P2", {2024, 1, 1});
        late = result("E1", {2024, 6, 4}, 1);
        result("E2", {2024, 6, 3}, 0);
        sql("UPDATE 考勤机数据匹配信息 SET 匹配情况 = '迟到：10 分钟 '");
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
            {group});
    }
    void TearDown() override
    {
        w.reset();
        SheetTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm考勤表>();
        w->ensureLoaded();
        w->resize(1600, 1000);
        w->show();
        QApplication::processEvents();
    }
    KeyedTree* tree() { return ctl<KeyedTree>(w.get(), "TreeView1"); }
    FlexGrid* sheetGrid() { return ctl<FlexGrid>(w.get(), "MSFlexGrid1"); }
    FlexGrid* matchGrid() { return ctl<FlexGrid>(w.get(), "MSFlexGrid2"); }
    void chooseNode(const QString& key)
    {
        ASSERT_TRUE(tree()->selectKey(key));
        Q_EMIT tree()->nodeClicked(key);
        QApplication::processEvents();
    }
    void chooseYear(const QString& year)
    {
        press(w.get(), "Command21");
        auto* list = ctl<QListWidget>(w.get(), "List3");
        const auto found = list->findItems(year, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        Q_EMIT list->itemClicked(found.front());
        QApplication::processEvents();
    }
    void newSavedSheet()
    {
        chooseYear("2024");
        chooseNode("202406K");
        press(w.get(), "Command4");
        answerNext(MsgAnswer::Yes); // 是否要保存202406月的考勤表？
        press(w.get(), "Command11");
    }
    std::unique_ptr<frm考勤表> w;
    qint64 late = 0;
};

TEST_F(SheetWindowTest, ANewSheetIsBuiltSavedAndListedUnderItsMonth)
{
    open();
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo2")->currentText(), QStringLiteral("T1 考勤"));
    EXPECT_TRUE(tree()->contains(QDate::currentDate().toString("yyyy") + "01K"));
    newSavedSheet();
    EXPECT_EQ(messageTexts(), (QStringList{"是否要保存202406月的考勤表？", "保存成功！"}));
    EXPECT_EQ(column(sheetGrid(), 3).mid(1), (QStringList{"E1", "E2"})); // row 1 is the second heading
    EXPECT_EQ(sheetGrid()->textMatrix(2, 8), QStringLiteral("19"));
    const QString key = QString::number(w->sheet().sheetId) + "B";
    ASSERT_TRUE(tree()->contains(key));
    EXPECT_EQ(tree()->node(key)->text(0), QStringLiteral("00000001 未提交"));
    EXPECT_EQ(tree()->parentKey(key), QStringLiteral("202406K"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细"), 2);
}

TEST_F(SheetWindowTest, SubmissionStopsAtAnUnprocessedDayAndAtANoToTheSaveQuestion)
{
    open();
    newSavedSheet();
    answerNext(MsgAnswer::Yes); // 确认要考勤表提交审批吗？
    press(w.get(), "Command10");
    EXPECT_EQ(messageTexts().last(), kUnprocessedDays);
    sql("UPDATE 考勤机数据匹配信息 SET 已处理 = 1 WHERE ID = ?", {late});

    answerNext(MsgAnswer::Yes); // submit
    answerNext(MsgAnswer::No);  // save: no
    press(w.get(), "Command10");
    EXPECT_FALSE(isSubmitted(db(), w->sheet().sheetId));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 0);

    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command10");
    EXPECT_EQ(messageTexts().last(), kSubmitted);
    EXPECT_TRUE(isSubmitted(db(), w->sheet().sheetId));
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command10")->text(), QStringLiteral("审批情况"));
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command11")->isEnabled());
}

TEST_F(SheetWindowTest, ADayItemEnteredInTheDayPanelReachesTheSheetAndTheConfirmationPaintsTheDay)
{
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    ASSERT_TRUE(matchGrid()->isVisible());
    const int lateCol = gridmap::matchColumnOfDay(3); // 4 June
    EXPECT_EQ(matchGrid()->cellBackColor(1, lateCol), frm考勤表::colourOf(DayPaint::LateOrEarly));

    clickCell(matchGrid(), 1, lateCol);
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "Text7")->toPlainText(), QStringLiteral("迟到：10 分钟 "));
    auto* item = ctl<QComboBox>(w.get(), "Combo1");
    item->setCurrentIndex(item->findText("01 事假"));
    Q_EMIT item->activated(item->currentIndex());
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label6_1")->text(), QStringLiteral("小时"));
    ctl<QLineEdit>(w.get(), "Text3")->setText("4");
    press(w.get(), "Command14");
    EXPECT_EQ(column(ctl<FlexGrid>(w.get(), "MSFlexGrid5"), 1), (QStringList{"01 事假", ""}));
    const int col01 = gridmap::sheetColumnOfItem(0);
    EXPECT_EQ(sheetGrid()->textMatrix(2, col01), QStringLiteral("4"));
    EXPECT_EQ(sheetGrid()->textMatrix(2, 8), QStringLiteral("18.5"));

    press(w.get(), "Command7");
    EXPECT_EQ(matchGrid()->cellBackColor(1, lateCol), frm考勤表::colourOf(DayPaint::Processed));
    EXPECT_EQ(value("SELECT 已处理 FROM 考勤机数据匹配信息 WHERE ID = ?", {late}).toInt(), 1);
}

TEST_F(SheetWindowTest, ASubmittedSheetOpensReadOnly)
{
    open();
    newSavedSheet();
    sql("UPDATE 考勤表 SET 提交日期 = '2024-07-01 09:00:00'");
    press(w.get(), "Command29"); // hide the tree and show it again
    press(w.get(), "Command28");
    chooseNode(QString::number(w->sheet().sheetId) + "B");
    EXPECT_EQ(w->sheet().state, kStateInApproval);
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command10")->text(), QStringLiteral("审批情况"));
    press(w.get(), "Command2");
    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(3));
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command14")->isVisible());
    EXPECT_FALSE(ctl<QComboBox>(w.get(), "Combo1")->isEnabled());
}

} // namespace
