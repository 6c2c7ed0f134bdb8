// The roster viewer as a user reads it: the month grid of the operator's department, a day's
// detail and a month of punches.

#include "Punches.h"
#include "SheetFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/register/RosterViewerWindow.h"
#include "ui/KeyedTree.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// E1 and E2 each hold a post, but only E1 gets a row in 员工工作时间表: a shift from 20:00 on 3 June 2024
// to 08:00 the next morning. The tests rest on that difference, since E2's cells have to be
// coloured without any stored shift.
class RosterViewerWindowTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        postCategory("C1", "工人");
        holds("P1", "E1", true);
        holds("P2", "E2", true);
        memberFrom("E1", "P1", QDate(2024, 1, 1));
        memberFrom("E2", "P2", QDate(2024, 1, 1), {}, true);
        sql("INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 休假) VALUES "
            "('E1', '20240603', '20240603 20:00', '20240604 08:00', 0)");
        // Six punches on 3 June are more than the four punch columns of the month list hold, so
        // the 更多 cell comes into play. With the 08:02 punch of 4 June the night shift has seven.
        for (const QTime& t :
             {QTime(19, 55), QTime(20, 1), QTime(21, 0), QTime(22, 0), QTime(23, 0), QTime(23, 30)})
            qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 3), t)});
        qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 4), QTime(8, 2))});
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down what it set up.
        w.reset();
        SheetTest::TearDown();
    }
    // The year and month are typed after the window is loaded and shown, so the tests also rely on
    // the grid following the two boxes. Events are processed again afterwards so that queued work
    // is done before anything is read.
    void openJune()
    {
        w = std::make_unique<frm员工排班及出勤情况>();
        w->ensureLoaded();
        w->resize(1400, 800);
        w->show();
        QApplication::processEvents();
        ctl<QLineEdit>(w.get(), "Text1_0")->setText("2024");
        ctl<QLineEdit>(w.get(), "Text1_1")->setText("06");
        QApplication::processEvents();
    }
    FlexGrid* grid(const char* name = "MSFlexGrid1") { return ctl<FlexGrid>(w.get(), name); }
    std::unique_ptr<frm员工排班及出勤情况> w;
};

TEST_F(RosterViewerWindowTest, MonthGridShowsRosterColoursAndPunchMarkers)
{
    openJune();
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
    EXPECT_EQ(ctl<KeyedTree>(w.get(), "TreeView1")->selectedKey(), "$D1");
    // One heading row plus E1 and E2.
    ASSERT_EQ(grid()->rows(), 3);
    // Six leading columns come before the 30 days of June, so day d stands in column 5 + d: 3 June
    // is column 8.
    EXPECT_EQ(grid()->cols(), 6 + 30);
    EXPECT_EQ(column(grid(), 3), (QStringList{"E1", "E2"}));
    EXPECT_EQ(grid()->cellBackColor(1, 5 + 3), QColor(192, 192, 192)) << "a night shift";
    // 1 June 2024 is a Saturday, and E1 has no shift stored for it.
    EXPECT_EQ(grid()->cellBackColor(1, 5 + 1), QColor(255, 255, 192)) << "rest";
    EXPECT_EQ(grid()->textMatrix(1, 5 + 3), "●");
    EXPECT_EQ(grid()->textMatrix(1, 5 + 5), "");
    // Nothing is stored for E2 on 3 June, so this colour cannot come from a roster row.
    EXPECT_EQ(grid()->cellBackColor(2, 5 + 3), QColor(255, 224, 192)) << "a regular day-shift member";
    EXPECT_EQ(grid()->rowData(2), 1);
}

TEST_F(RosterViewerWindowTest, DayAndMonthDetail)
{
    openJune();
    clickCell(grid(), 1, 5 + 3);
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_10")->text(), "2024年 06月 03日   【E1 姓名E1】" + kNoMatchYet);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2_0")->text(), "20240603 20:00");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label2_2")->text(), "无");
    FlexGrid* punches = grid("MSFlexGrid4");
    // Six punches of 3 June and one of 4 June fill columns 0 to 6, which puts 考勤7 and the 08:02
    // punch in the last one.
    ASSERT_EQ(punches->cols(), 7) << "the night shift lists both days";
    EXPECT_EQ(punches->textMatrix(0, 6), "考勤7");
    EXPECT_EQ(punches->textMatrix(1, 6), "2024-06-04 08:02");
    // The click was in column 8, yet the selection ends at column 5, the last one before the days.
    EXPECT_EQ(grid()->colSel(), 5);

    // Column 3 holds the staff number; a click there replaces the day panel with the month panel.
    clickCell(grid(), 1, 3);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture2")->isVisible());
    FlexGrid* month = grid("MSFlexGrid2");
    // A heading and 30 days, so the row number equals the day of the month.
    ASSERT_EQ(month->rows(), 31);
    // The shift is shown whole on the day it starts, while punches stay on their own calendar day.
    // The fifth and sixth are left to 更多.
    EXPECT_EQ(month->rowTexts(3).mid(0, 7), (QStringList{"03", "20240603 20:00 - 20240604 08:00", "19:55",
                                                         "20:01", "21:00", "22:00", "更多"}));
    clickCell(month, 3, 6);
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture4")->isVisible());
    // The list behind 更多 repeats the four punches already shown and stops at midnight: 08:02 of 4
    // June is not in it.
    EXPECT_EQ(column(grid("MSFlexGrid3"), 1),
              (QStringList{"19:55", "20:01", "21:00", "22:00", "23:00", "23:30"}));
}

// The panels a clerk reads: each titled, the day's roster and actual times under their
// captions, the match text under its caption, the grids under their headings.
TEST_F(RosterViewerWindowTest, TheDetailPanelsCarryTheirTitlesCaptionsAndHeadings)
{
    const auto texts = [this](const char* panel) {
        QStringList out;
        for (const QLabel* l : ctl<QWidget>(w.get(), panel)->findChildren<QLabel*>())
            out << l->text();
        return out;
    };
    const auto headings = [this](const char* name) {
        QStringList out;
        for (const QString& t : grid(name)->rowTexts(0))
            out << t.trimmed();
        return out;
    };
    openJune();
    clickCell(grid(), 1, 5 + 3);
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
    for (const char* text :
         {"考勤处理情况", "排班 上班时间", "下班时间", "实际 上班时间", "考勤数据匹配情况"})
        EXPECT_TRUE(texts("Picture5").contains(QString::fromUtf8(text))) << text;
    // One caption belongs to the planned times and one to the actual times; the contains() check
    // above would pass with a single one.
    EXPECT_EQ(texts("Picture5").count("下班时间"), 2);
    const QWidget* matchText = ctl<QWidget>(w.get(), "Text2");
    const QWidget* caption = ctl<QWidget>(w.get(), "Label1_11");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_11")->text(), "考勤数据匹配情况");
    // geometry() is relative to the parent widget, so this comparison holds as long as both
    // widgets share one.
    EXPECT_LE(caption->geometry().bottom(), matchText->geometry().top())
        << "the caption stands over the text";
    EXPECT_EQ(headings("MSFlexGrid5"), (QStringList{"序", "考勤项目", "数量", "说明"}));

    clickCell(grid(), 1, 3);
    EXPECT_TRUE(texts("Picture2").contains("考勤情况"));
    EXPECT_EQ(headings("MSFlexGrid2"),
              (QStringList{"日期", "排班上下班时间", "考勤", "考勤", "考勤", "考勤", "更多", ""}));
    clickCell(grid("MSFlexGrid2"), 3, 6);
    EXPECT_TRUE(texts("Picture4").contains("更多考勤记录"));
    EXPECT_EQ(headings("MSFlexGrid3"), (QStringList{"序", "考勤"}));
    // The layout is checked a second time because the month and 更多 panels have been opened since
    // the first check.
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
}

} // namespace
