// The per-person roster calendar driven as a clerk drives it.

#include "AttendanceTypes.h"
#include "SchedFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/calendar/PersonRosterWindow.h"
#include "scheduling/shifts/RosterLocks.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

using namespace q;
using namespace q::scheduling;
using namespace qt_test;

namespace {

// Expected both when a continuation is started and when it is confirmed without a point, so the
// text is kept in one place.
const QString kChoosePoint = QStringLiteral("请先选择延续点，然后按延续排班确定按钮");

// D1 with E1 (P1 since 2024-06-10) and E2 (P1); shifts A (08:00-17:00, offered to D1) and
// N (22:00-06:00 of the next day); E1 has a night shift on 12 June.
class PersonRosterWindowTest : public SchedTest
{
protected:
    qint64 e2OnP1 = 0; // E2's holding of his post in P1's place
    void SetUp() override
    {
        SchedTest::SetUp();
        sql(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('02', '操作')"));
        for (const char* post : {"P1", "P2", "P9"})
            editPost(db(), QString::fromLatin1(post), [](auto& in, auto&) { in.categoryCode = QStringLiteral("02"); });
        sql(QStringLiteral(
            "INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 颜色) VALUES "
            "('A', '早班', '08:00:00', '17:00:00', '0', 255), ('N', '夜班', '22:00:00', '06:00:00', "
            "'1', NULL)"));
        // Just A is offered, so the shift list holds two entries, 无 and A, and index 1 is A in the
        // tests below.
        sql(QStringLiteral("INSERT INTO 部门班次 (部门编号, 班次代号) VALUES ('D1', 'A')"));
        record(QStringLiteral("E1"), QStringLiteral("张三"));
        record(QStringLiteral("E2"), QStringLiteral("李四"));
        holds(QStringLiteral("E1"), QStringLiteral("P1"), QDate(2024, 6, 10));
        e2OnP1 = holds(QStringLiteral("E2"), QStringLiteral("P1"), QDate(2024, 1, 1));
        // The one roster row of the fixture. Its ID is kept so that tests can change or lock the
        // row behind the window's back.
        night = db().insertReturningId(
            QStringLiteral(
                "INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 班次代号, 休假) VALUES "
                "('E1', '20240612', '20240612 22:00', '20240613 06:00', 'N', 0)"),
            {});
        // The window takes the operator from the login. D1 and P1 match the row written by
        // grantRight() and the clerk row of the coverage test.
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorPostCode = QStringLiteral("P1");
    }
    void TearDown() override
    {
        // The window goes first, while the database and the rest of the fixture it works on still
        // exist.
        w.reset();
        SchedTest::TearDown();
    }
    // Gives the operator's department and post the planning right. Tests call it before open();
    // without it the window falls back on the clerk's attendance type, as the first two tests
    // show.
    void grantRight()
    {
        sql(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('排班设置', 'D1', 'P1')"));
    }
    void open()
    {
        w = std::make_unique<frm按人员排班调整>();
        w->resize(1500, 900);
        w->show();
        w->ensureLoaded();
        // The grid belongs to the window, so this pointer is valid until w is reset.
        grid = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    }
    void pickDay(int index, const QDate& d)
    {
        // The two buttons share one calendar; the one pressed last decides whether the date
        // becomes the start (0) or the end (1). The calendar's signal is emitted directly, so no
        // date cell has to be found and clicked.
        ctl<QPushButton>(w.get(), index == 0 ? "Command11_0" : "Command11_1")->click();
        Q_EMIT ctl<QCalendarWidget>(w.get(), "MonthView1")->clicked(d);
    }
    // June 2024 of D1, with the right to plan every department; `rows` post holdings.
    void openJune(size_t rows = 2)
    {
        grantRight();
        open();
        // The end is picked before the start, so the start meets an end of 30 June and the final
        // range is the 30 days of the month.
        pickDay(1, QDate(2024, 6, 30));
        pickDay(0, QDate(2024, 6, 1));
        ctl<QPushButton>(w.get(), "Command9")->click();
        // Tree keys are the department code with a $ in front.
        clickNode(ctl<KeyedTree>(w.get(), "TreeView1"), QStringLiteral("$D1"));
        // A failed ASSERT leaves just this helper, not the test that called it, so later failures
        // in that test may merely follow from this one.
        ASSERT_EQ(w->roster().size(), rows);
    }
    // row: the calendar model's row (the grid shows it below its two heading rows)
    void clickDay(int row, int day) { clickCell(grid, row + 2, day + 3); }
    QLineEdit* box(const char* name) { return ctl<QLineEdit>(w.get(), name); }
    // This overload hides the base fixture's text(), which runs a query; the using declaration
    // further down brings that one back, and stored() depends on it.
    QLabel* text(const char* name) { return ctl<QLabel>(w.get(), name); }
    // The qualification is needed, since the unqualified name would find this member itself.
    void press(const char* name) { qt_test::press(w.get(), name); }
    QString stored(const QString& staff, const QString& day)
    {
        // In SQL, joining text with NULL gives NULL, so without COALESCE one missing time would
        // blank the whole result. The team is not part of the string, unlike in the rules test.
        return text(
            QStringLiteral(
                "SELECT COALESCE(上班时间, '∅') || '|' || COALESCE(下班时间, '∅') || '|' || "
                "COALESCE(班次代号, '∅') || '|' || 休假 FROM 员工工作时间表 WHERE 工号 = ? AND 日期 = ?"),
            {staff, day});
    }
    using SchedTest::text;
    std::unique_ptr<frm按人员排班调整> w;
    FlexGrid* grid = nullptr;
    qint64 night = 0;
};

TEST_F(PersonRosterWindowTest, AnOperatorWhoKeepsNoAttendanceIsToldSoAndCanOnlyClose)
{
    // Opened with neither the planning right nor a clerk row, so both ways to a department are
    // closed.
    open();
    EXPECT_EQ(messageTexts(), QStringList{kNotAClerkText});
    // isVisibleTo asks whether the button would show inside the window, whatever the state of the
    // window itself.
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command9")->isVisibleTo(w.get()));
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command11_0")->isVisibleTo(w.get()));
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Label2_0")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Image3")->isEnabled());
    EXPECT_EQ(w->calendar()->rowCount(), 0);
    // Two heading rows and three fixed columns are all that is left: no people and no days.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->cols(), 3);
}

TEST_F(PersonRosterWindowTest, AClerkPlansOnlyTheDepartmentsHisTypeCovers)
{
    const qint64 type = attendanceType(db(), {"K1", "考勤", "D1 部门"});
    sql(QStringLiteral("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号) VALUES (?, 'P1')"), {type});
    sql(QStringLiteral("INSERT INTO 考勤范围设置 (考勤ID, 部门编号) VALUES (?, 'D2')"), {type});
    // D1 was covered once, but that row has ended. The type itself belongs to D1, so this also
    // shows that a clerk's own department is not added by itself.
    sql(QStringLiteral("INSERT INTO 考勤范围设置 (考勤ID, 部门编号, 终止日期) VALUES (?, 'D1', ?)"),
        {type, QDate(2024, 1, 1)});
    open();
    EXPECT_TRUE(messageTexts().isEmpty());
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
    EXPECT_EQ(tree->nodeCount(), 1);
    EXPECT_TRUE(tree->contains(QStringLiteral("$D2")));
}

TEST_F(PersonRosterWindowTest, ARangeLongerThan365DaysIsCutWithAMessage)
{
    grantRight();
    open();
    pickDay(1, QDate(2024, 12, 31));
    // 1 January to 31 December 2024 counts 366 days with both ends, one too many, so the end moves
    // back to 30 December and the start stays.
    pickDay(0, QDate(2024, 1, 1)); // 366 days of a leap year
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("最多显示365天的排班信息")});
    EXPECT_EQ(box("Text3_1")->text(), QStringLiteral("2024-12-30"));
    EXPECT_EQ(text("Label1_2")->text(), QStringLiteral("排班天数：365天"));
    // Three fixed columns come before the days, so column 3 is the first day. Heading row 0 holds
    // its weekday, row 1 its month and day without leading zeros.
    EXPECT_EQ(grid->cols(), 3 + 365);
    EXPECT_EQ(grid->textMatrix(0, 3), QStringLiteral("周一"));
    EXPECT_EQ(grid->textMatrix(1, 3), QStringLiteral("1-1"));
}

TEST_F(PersonRosterWindowTest, TheNameColumnsStayInPlaceWhileTheDaysScroll)
{
    openJune();
    w->resize(900, 700); // June no longer fits
    // The new size has to reach the layout before the scroll bar's maximum is read, or the old
    // range would be used.
    QApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Row 2 is the first person below the headings and column 3 is 1 June. An empty rectangle
    // means the cell is out of view.
    EXPECT_TRUE(grid->cellRect(2, 3).isEmpty()); // June 1 scrolled away
    const QRect name = grid->cellRect(2, 1);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_LT(name.left(), 0); // over the fixed columns, left of the days
    EXPECT_EQ(grid->textMatrix(2, 1), w->roster()[0].staffNo);
    EXPECT_TRUE(grid->fixedColsView()->isVisible());
}

TEST_F(PersonRosterWindowTest, ADayOpensWithItsStoredTimesAndOnlyWithinThePostHolding)
{
    openJune();
    // Days are counted from 0, so 8 is 9 June, one day before E1's holding starts. The click must
    // not open the day panel.
    clickDay(0, 8); // 9 June, before E1 entered his post
    EXPECT_FALSE(ctl<QFrame>(w.get(), "Picture4")->isVisible());
    clickDay(0, 11); // 12 June
    ASSERT_TRUE(ctl<QFrame>(w.get(), "Picture4")->isVisible());
    // The stored text 20240612 22:00 is split over a date, an hour and a minute field, and the end
    // has its own date because the shift runs past midnight.
    EXPECT_EQ(text("Label6_0")->text(), QStringLiteral("20240612"));
    EXPECT_EQ(box("Label6_1")->text(), QStringLiteral("22"));
    EXPECT_EQ(box("Label6_4")->text(), QStringLiteral("20240613"));
    EXPECT_EQ(box("Label6_5")->text(), QStringLiteral("06"));
    EXPECT_EQ(text("Label6_8")->text(), QStringLiteral("N 夜班"));
    // This button starts a continuation, which needs a stored day to repeat; it is disabled again
    // below for the empty 13 June.
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Label2_3")->isEnabled());
    // A day whose shift ends on a later date has a colour of its own.
    EXPECT_EQ(w->calendar()->cellColour(0, 11), kLaterEndDayColour);
    clickDay(0, 12); // a day without a row
    EXPECT_EQ(text("Label6_0")->text(), QStringLiteral("20240613"));
    EXPECT_EQ(box("Label6_1")->text(), QString());
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Label2_3")->isEnabled());
}

TEST_F(PersonRosterWindowTest, TypedTimesAreCheckedAndTimesUnlikeTheShiftAreAskedAbout)
{
    openJune();
    clickDay(1, 2); // E2, 3 June
    // The apostrophe makes the hour no number; the other three fields are valid, so the message
    // can come from nothing else.
    box("Label6_1")->setText(QStringLiteral("8'"));
    box("Label6_3")->setText(QStringLiteral("00"));
    box("Label6_5")->setText(QStringLiteral("17"));
    box("Label6_7")->setText(QStringLiteral("00"));
    press("Label2_2");
    EXPECT_EQ(messageTexts().value(0), QStringLiteral("上班时间非法"));
    auto* list = ctl<QListWidget>(w.get(), "List1");
    ASSERT_EQ(list->count(), 2); // 无 and the offered shift A
    press("Image2");
    // Clears the earlier message, so that value(0) and value(1) below count from here.
    Messages::clearLog();
    list->setCurrentRow(1);
    // Selecting a row from code does not emit itemClicked, the signal that makes the window take
    // over the shift.
    Q_EMIT list->itemClicked(list->item(1));
    EXPECT_EQ(box("Label6_1")->text(), QStringLiteral("08"));
    EXPECT_EQ(text("Label6_8")->text(), QStringLiteral("A 早班"));
    // Both times are 17:00 on the same date. Equal times are refused as well, not just reversed
    // ones.
    box("Label6_1")->setText(QStringLiteral("17")); // on at the off time
    press("Label2_2");
    EXPECT_EQ(messageTexts().value(0), kOnNotBeforeOff);
    box("Label6_1")->setText(QStringLiteral("09"));
    // The answer is queued before the press, because the question is asked and answered while the
    // press runs.
    answerNext(MsgAnswer::No);
    press("Label2_2");
    // 09:00 to 17:00 is no longer shift A's 08:00 to 17:00, hence the question. It is the second
    // entry, since the log still holds the refusal from before.
    EXPECT_TRUE(messageTexts().value(1).startsWith(QStringLiteral("上下班时间同【A 早班】")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2'")), 0);
    answerNext(MsgAnswer::Yes);
    // Two following days, so 3, 4 and 5 June are written.
    box("Label6_28")->setText(QStringLiteral("2"));
    press("Label2_2");
    // After Yes the typed times are stored without the shift code, so the day does not claim to be
    // an A shift.
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240603")),
              QStringLiteral("20240603 09:00|20240603 17:00|∅|0"));
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240605")),
              QStringLiteral("20240605 09:00|20240605 17:00|∅|0"));
    // The window's own roster must show the saved days too; index 4 is 5 June, the last one
    // written.
    EXPECT_EQ(w->roster()[1].days[4].onTime, QStringLiteral("20240605 09:00"));
    EXPECT_EQ(w->calendar()->cellColour(1, 4), kPlainDayColour);
}

// Hours and minutes typed without their leading zero are times like any other: 8:00 is before
// 17:00, and the day is stored as "HH:MM".
TEST_F(PersonRosterWindowTest, UnpaddedTimesAreComparedAsTimesAndStoredPadded)
{
    openJune();
    clickDay(1, 2); // E2, 3 June, no row stored
    // Fills the four time boxes, clears the log and saves, so that the messages read afterwards
    // belong to this attempt alone.
    const auto type = [&](const char* onHour, const char* onMinute, const char* offHour,
                          const char* offMinute) {
        box("Label6_1")->setText(QString::fromLatin1(onHour));
        box("Label6_3")->setText(QString::fromLatin1(onMinute));
        box("Label6_5")->setText(QString::fromLatin1(offHour));
        box("Label6_7")->setText(QString::fromLatin1(offMinute));
        Messages::clearLog();
        press("Label2_2");
    };
    // Compared as text, "17" sorts before "8" and this would pass. Compared as times, 17:00 is
    // after 8:00 and it is refused.
    type("17", "0", "8", "00");
    EXPECT_EQ(messageTexts().value(0), kOnNotBeforeOff);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2'")), 0);
    // The reverse case: as text "8" sorts after "17" and would be refused. The minute 5 becomes
    // 05, not 50.
    type("8", "5", "17", "0");
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240603")),
              QStringLiteral("20240603 08:05|20240603 17:00|∅|0"));
    EXPECT_EQ(w->roster()[1].days[2].onTime, QStringLiteral("20240603 08:05"));
}

// The extra periods of a day (连班, 再连班) are typed while their box is ticked; a shift chosen
// with a period's own button fills that period, not the day's own times; clearing the box
// empties the period.
TEST_F(PersonRosterWindowTest, AnExtraPeriodIsTypedWhileTickedAndTakesItsOwnShift)
{
    openJune();
    clickDay(1, 2); // E2, 3 June, no row stored
    EXPECT_TRUE(layoutFaults(w.get()).isEmpty()) << layoutFaults(w.get()).join("\n").toStdString();
    auto* first = ctl<QCheckBox>(w.get(), "Check8");
    EXPECT_EQ(first->text(), QStringLiteral("连班"));
    EXPECT_EQ(ctl<QCheckBox>(w.get(), "Check9")->text(), QStringLiteral("再连班"));
    // Both extra periods start closed, and the button for choosing a period's shift is hidden
    // until the box is ticked.
    EXPECT_FALSE(box("Label6_12")->isEnabled());
    EXPECT_FALSE(box("Label6_19")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Image6")->isVisible());
    first->click();
    EXPECT_TRUE(box("Label6_12")->isEnabled());
    EXPECT_FALSE(box("Label6_19")->isEnabled()) << "the other period stays closed";
    // Opens the same list as the day's own button, so the window has to remember which of the two
    // asked for it.
    press("Image6");
    auto* list = ctl<QListWidget>(w.get(), "List1");
    ASSERT_TRUE(list->isVisible());
    list->setCurrentRow(1);
    Q_EMIT list->itemClicked(list->item(1)); // A 早班, 08:00-17:00
    EXPECT_FALSE(list->isVisible());
    // Collected in the order shift, start date, hour, minute, end date, hour, minute, so that one
    // comparison covers the whole period.
    const QStringList period{text("Label6_10")->text(), box("Label6_11")->text(), box("Label6_12")->text(),
                             box("Label6_13")->text(),  box("Label6_14")->text(), box("Label6_15")->text(),
                             box("Label6_16")->text()};
    // The date comes from the clicked day, 3 June. A has an interval of 0 days, so the end falls
    // on the same date.
    EXPECT_EQ(period, (QStringList{"A 早班", "20240603", "08", "00", "20240603", "17", "00"}));
    EXPECT_EQ(text("Label6_8")->text(), QString()) << "the day's own shift is left alone";
    EXPECT_EQ(box("Label6_1")->text(), QString());

    first->click();
    EXPECT_EQ(text("Label6_10")->text(), QString());
    EXPECT_EQ(box("Label6_12")->text(), QString());
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Image6")->isVisible());
    // The period was the last to use the list. If that were still remembered, the choice would go
    // to the unticked period instead of the day.
    press("Image2");
    list->setCurrentRow(1);
    Q_EMIT list->itemClicked(list->item(1));
    EXPECT_EQ(text("Label6_8")->text(), QStringLiteral("A 早班")) << "the day's own button fills the day";
    EXPECT_EQ(text("Label6_10")->text(), QString());
}

TEST_F(PersonRosterWindowTest, AnotherUsersChangeIsRefusedAndTheCalendarReadAgain)
{
    openJune();
    clickDay(0, 11);
    // The change is made after the day was opened, so the window still holds 06:00 as the end time
    // while the database says 07:00.
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 下班时间 = '20240613 07:00' WHERE ID = ?"), {night});
    ctl<QCheckBox>(w.get(), "Check5")->click();
    // Answers the reload question, the second of the two messages; the refusal before it asks
    // nothing.
    answerNext(MsgAnswer::Yes);
    press("Label2_2");
    EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
    // The other user's end time stands and the rest flag is still 0, so nothing of the refused
    // save reached the row.
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240612")),
              QStringLiteral("20240612 22:00|20240613 07:00|N|0"));
    // After Yes the calendar shows the other user's value, so the next save starts from the
    // current state.
    EXPECT_EQ(w->roster()[0].days[11].offTime, QStringLiteral("20240613 07:00"));
}

TEST_F(PersonRosterWindowTest, ADayASubmittedSheetLocksIsRefusedWithTheRosterWritersMessage)
{
    openJune();
    // The lock is set after June was loaded, yet the expected refusal is the one about locked
    // days, not the one about a changed row. The message names the person.
    sql(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE ID = ?"), {night});
    clickDay(0, 11);
    ctl<QCheckBox>(w.get(), "Check5")->click();
    press("Label2_2");
    // Refused as it is: nothing to read again.
    EXPECT_EQ(messageTexts(), QStringList{lockedDaysRefusal(QStringLiteral("张三"))});
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240612")),
              QStringLiteral("20240612 22:00|20240613 06:00|N|0"));
}

TEST_F(PersonRosterWindowTest, FollowingDaysPastTheHoldingLandInTheRowTheOtherGridRowShows)
{
    // E2 left P1 on 5 June for P2: a second grid row from the 5th, with his day of the 6th.
    {
        // The holding is ended in a transaction of its own, committed and closed at the end of
        // this block before the new holding is entered.
        Transaction t(db());
        organisation::endHolding(db(), e2OnP1, QDate(2024, 6, 5), QStringLiteral("调换岗位"));
        t.commit();
    }
    holds(QStringLiteral("E2"), QStringLiteral("P2"), QDate(2024, 6, 5));
    sql(QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 班组编号) VALUES "
                       "('E2', '20240606', '20240606 08:00', '20240606 16:00', 'T1')"));
    // Three grid rows: E1 on P1, E2 on P1 and E2 on P2.
    openJune(3);

    clickDay(1, 2); // E2 in P1, 3 June
    box("Label6_1")->setText(QStringLiteral("09"));
    box("Label6_3")->setText(QStringLiteral("00"));
    box("Label6_5")->setText(QStringLiteral("17"));
    box("Label6_7")->setText(QStringLiteral("00"));
    box("Label6_28")->setText(QStringLiteral("3")); // to the 6th
    press("Label2_2");
    // 3, 4 and 5 June are new and the row of the 6th is updated, which makes 4. A fifth row would
    // mean the 6th was doubled.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E2'")), 4);
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240606")),
              QStringLiteral("20240606 09:00|20240606 17:00|∅|0"));
    // Index 5 is 6 June. The save started in the P1 row, so the window must also refresh the other
    // grid row of the same person.
    EXPECT_EQ(w->roster()[2].days[5].onTime, QStringLiteral("20240606 09:00")); // the P2 row shows it
    EXPECT_FALSE(w->roster()[1].days[5].stored()); // the P1 row does not: it has left P1
}

TEST_F(PersonRosterWindowTest, TheUniformPanelWritesTheChosenColleaguesToo)
{
    openJune();
    // While this box is ticked, a click on a day opens the uniform panel instead of the panel for
    // a single day.
    ctl<QCheckBox>(w.get(), "Check4")->click();
    clickDay(0, 19); // E1, 20 June
    ASSERT_TRUE(ctl<QFrame>(w.get(), "Picture1")->isVisible());
    auto* available = ctl<QListWidget>(w.get(), "List2");
    // E2 is the one other person of the department; E1, whose day was clicked, is not offered as
    // his own colleague.
    ASSERT_EQ(available->count(), 1);
    available->setCurrentRow(0);
    // Moves the selected colleague to the list of those who get the same roster.
    press("Label2_11");
    EXPECT_EQ(ctl<QListWidget>(w.get(), "List3")->count(), 1);
    box("Label7_1")->setText(QStringLiteral("22"));
    box("Label7_2")->setText(QStringLiteral("00"));
    // The end date is typed as the next day because the shift runs from 22:00 to 06:00.
    box("Label7_3")->setText(QStringLiteral("20240621"));
    box("Label7_4")->setText(QStringLiteral("06"));
    box("Label7_5")->setText(QStringLiteral("00"));
    box("Label7_9")->setText(QStringLiteral("1"));
    press("Label2_10");
    // Two people times two days, 20 June and the one following day, makes 4 rows.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 IN ('20240620', '20240621')")),
        4);
    // On the following day both dates have moved on by one.
    EXPECT_EQ(stored(QStringLiteral("E2"), QStringLiteral("20240621")),
              QStringLiteral("20240621 22:00|20240622 06:00|∅|0"));
    EXPECT_EQ(ctl<QListWidget>(w.get(), "List3")->count(), 1); // the colleague stays chosen
    EXPECT_TRUE(ctl<QFrame>(w.get(), "Picture1")->isVisible());
}

TEST_F(PersonRosterWindowTest, AContinuationNeedsAPointBeforeItIsConfirmed)
{
    openJune();
    clickDay(0, 12); // 13 June, empty
    // The day clicked last is the one the continuation starts from, here the night shift and not
    // the empty 13 June.
    clickDay(0, 11); // 12 June, the night shift
    press("Label2_3");
    EXPECT_EQ(messageTexts(), QStringList{kChoosePoint});
    // Confirming too early repeats the request, stays in the mode and writes nothing: the count
    // below is still the fixture's one row.
    press("Command4"); // confirmed before a point is chosen
    EXPECT_EQ(messageTexts(), (QStringList{kChoosePoint, kChoosePoint}));
    EXPECT_TRUE(w->continuationMode());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")), 1);
    // Index 13 is 14 June, after the continued day. A point has to lie before it, so no preview
    // appears.
    clickDay(1, 13); // a later day of another row: ignored
    EXPECT_FALSE(w->calendar()->previewing());
    // The click is in E2's row, but just its date counts: the stretch is 11 to 12 June of E1.
    clickDay(1, 10); // 11 June: the point, taken on the continued row
    EXPECT_TRUE(w->calendar()->previewing());
    // The two-day stretch repeats from 13 June: 11 June had no row, so the 13th previews without a
    // colour, and the 14th looks like the night shift.
    EXPECT_EQ(w->calendar()->cellColour(0, 12), 0u);                 // 13 June takes 11 June's look
    EXPECT_EQ(w->calendar()->cellColour(0, 13), kLaterEndDayColour); // 14 June takes 12 June's
    press("Command4");
    EXPECT_FALSE(w->continuationMode());
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240614")),
              QStringLiteral("20240614 22:00|20240615 06:00|N|0"));
    // An empty day inside the stretch is written as a rest day, not left out, so the 13th gets a
    // row without times.
    EXPECT_EQ(stored(QStringLiteral("E1"), QStringLiteral("20240613")), QStringLiteral("∅|∅|∅|1"));
    // 13 to 30 June are 18 new rows, added to the night shift that was there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = 'E1'")), 1 + 18);
}

TEST_F(PersonRosterWindowTest, TickedShiftsAreOfferedToTheDepartment)
{
    openJune();
    auto* shifts = ctl<FlexGrid>(w.get(), "MSFlexGrid3");
    // One heading row and the two shifts, A in row 1 and N in row 2.
    ASSERT_EQ(shifts->rows(), 3);
    EXPECT_EQ(shifts->textMatrix(2, 2), QStringLiteral("N"));
    EXPECT_EQ(shifts->textMatrix(2, 4), QStringLiteral("22:00"));
    press("Image3");
    // Column 1 holds the tick. N is not offered yet, so this click offers it.
    clickCell(shifts, 2, 1);
    clickCell(shifts, 1, 1); // withdraws A
    press("Label2_6");
    // N is the one offer left: the new offer and the withdrawal of A were saved together.
    EXPECT_EQ(text(QStringLiteral("SELECT 班次代号 FROM 部门班次")), QStringLiteral("N"));
    auto* list = ctl<QListWidget>(w.get(), "List1");
    // The count is 2 as before, 无 and one shift, so the entry's text has to show that the list was
    // filled again with N.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("N ")));
}

} // namespace
