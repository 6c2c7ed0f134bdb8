/*
 * Drives the attendance sheet window through its own buttons, trees and grids and checks what it
 * shows, what it asks and what reaches the database. Records are stored in June 2024 before the
 * window opens; a test then builds and saves the month's sheet, goes on to the match grid and its
 * day panel, and compares colours, texts and query results. Answers to message boxes are queued
 * before the press that raises them. Changes by a second clerk are made directly in the database,
 * so the window under test still holds the older state. A derived fixture adds more late days and
 * geometry helpers for marking cells in batches.
 */
#include "Punches.h"
#include "LayoutCheck.h"
#include "SheetFixture.h"
#include "WindowDriver.h"

#include "attendance/daysheet/Attachments.h"
#include "attendance/daysheet/AttendanceSheetWindow.h"
#include "ui/KeyedTree.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// June 2024: E1 and E2 on type T1; E1 was late on the 4th, E2 was normal on the 3rd.
class SheetWindowTest : public SheetTest
{
protected:
    // The records have to exist before open(), because the window reads them when it loads and
    // when a sheet is built. The base set-up runs first, as the helpers after it store into what
    // it prepares.
    void SetUp() override
    {
        SheetTest::SetUp();
        juneCalendar();
        memberFrom("E1", "P1", {2024, 1, 1});
        memberFrom("E2", "P2", {2024, 1, 1});
        // The id is kept because many tests look the stored day up by it.
        late = result("E1", {2024, 6, 4}, 1, false, QStringLiteral("迟到：10 分钟 "));
        // The text is the same as E1's, but state 0 leaves this day without a colour of its own; a
        // batch test starts from this cell for that reason.
        result("E2", {2024, 6, 3}, 0, false, QStringLiteral("迟到：10 分钟 "));
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
            {group});
    }
    // The window is destroyed before the base fixture is taken down, so nothing it does while
    // closing meets a half-removed set-up.
    void TearDown() override
    {
        w.reset();
        SheetTest::TearDown();
    }
    // Loading is asked for explicitly and the size is fixed, so every test starts from the same
    // geometry. The events are processed at the end so that layout and painting are done before a
    // test reads positions or colours.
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
    // Selecting a key from code is followed by the click signal, so the window's handler runs as
    // it would for a clerk. A failing ASSERT here ends only this helper, and the test goes on.
    void chooseNode(const QString& key)
    {
        ASSERT_TRUE(tree()->selectKey(key));
        Q_EMIT tree()->nodeClicked(key);
        QApplication::processEvents();
    }
    // The year must match one list entry exactly. The item is made current before its click signal
    // is sent, so a handler that reads either of them finds the same year.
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
    // Leaves June 2024 built, saved and shown, with two messages recorded: the save question and
    // the success text. The year comes first because the month's node has to be in the tree before
    // it can be chosen. Tests that need another month or an unsaved sheet take these steps by
    // themselves.
    void newSavedSheet()
    {
        chooseYear("2024");
        chooseNode("202406K");
        press(w.get(), "Command4");
        // Queued ahead of the press, since the question comes up while the press is still being
        // handled. Several queued answers are used up in the order given.
        answerNext(MsgAnswer::Yes); // 是否要保存202406月的考勤表？
        press(w.get(), "Command11");
    }
    std::unique_ptr<frm考勤表> w;
    // Row id of E1's late 4 June in 考勤机数据匹配信息, which the detail table refers to as 匹配ID.
    qint64 late = 0;
};

// Follows a sheet from the empty month to its tree node. Month nodes are keyed by year and month
// plus K, such as 202406K, and sheet nodes by the sheet's id plus B.
TEST_F(SheetWindowTest, ANewSheetIsBuiltSavedAndListedUnderItsMonth)
{
    open();
    EXPECT_EQ(ctl<QComboBox>(w.get(), "Combo2")->currentText(), QStringLiteral("T1 考勤"));
    // Before any year is chosen the tree already holds the current year, so June 2024 can be
    // reached only after chooseYear.
    EXPECT_TRUE(tree()->contains(QDate::currentDate().toString("yyyy") + "01K"));
    newSavedSheet();
    EXPECT_EQ(messageTexts(), (QStringList{"是否要保存202406月的考勤表？", "保存成功！"}));
    EXPECT_EQ(column(sheetGrid(), 3).mid(1), (QStringList{"E1", "E2"})); // row 1 is the second heading
    // Row 2 is E1, the first employee below the two heading rows. The day panel test starts from
    // this 19 and sees it fall.
    EXPECT_EQ(sheetGrid()->textMatrix(2, 8), QStringLiteral("19"));
    const QString key = QString::number(w->sheet().sheetId) + "B";
    ASSERT_TRUE(tree()->contains(key));
    // The first sheet of the test's database gets number 1, written with eight digits, and then
    // its state.
    EXPECT_EQ(tree()->node(key)->text(0), QStringLiteral("00000001 未提交"));
    EXPECT_EQ(tree()->parentKey(key), QStringLiteral("202406K"));
    // One detail row for each of the two employees.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表详细"), 2);
}

// A click marks the clerk's row in the selection colours from column 7 on; the row marked
// before returns to the grid's own colours.
TEST_F(SheetWindowTest, AClickOnAMemberRowHighlightsItFromColumnSevenOn)
{
    open();
    newSavedSheet();
    FlexGrid* g = sheetGrid();
    const QColor lit = w->palette().color(QPalette::Highlight);
    // Read before the first click; later the cell could already be lit and the comparison would
    // prove nothing. The assertion after it rules out a palette in which both colours are equal.
    const QColor plain = g->cellBackColor(2, 7);
    ASSERT_NE(plain, lit);
    // Row 2 is lit first, then row 3, which must give row 2 its colour back. The second click on
    // row 3 checks that a row already lit stays lit and that its highlight is not taken for its
    // normal colour.
    for (int row : {2, 3, 3}) {
        SCOPED_TRACE(row);
        clickCell(g, row, 4);
        const int other = row == 2 ? 3 : 2;
        EXPECT_EQ(g->cellBackColor(row, 7), lit);
        EXPECT_EQ(g->cellBackColor(row, g->cols() - 3), lit);
        EXPECT_EQ(g->cellForeColor(row, 8), w->palette().color(QPalette::HighlightedText));
        // Column 6 is the last one left of the highlight, so it marks the boundary from the other
        // side.
        EXPECT_EQ(g->cellBackColor(row, 6), plain);
        EXPECT_EQ(g->cellBackColor(other, 7), plain);
        EXPECT_EQ(g->row(), row);
    }
}

// Three attempts on one sheet: the first ends at E1's unprocessed late day, the second at the No
// to saving, and the third goes through. Each attempt has to leave the sheet fit for the next one.
TEST_F(SheetWindowTest, SubmissionStopsAtAnUnprocessedDayAndAtANoToTheSaveQuestion)
{
    open();
    newSavedSheet();
    // One answer is enough here: the unprocessed day stops the submission before the save question
    // is reached.
    answerNext(MsgAnswer::Yes); // 确认要考勤表提交审批吗？
    press(w.get(), "Command10");
    EXPECT_EQ(messageTexts().last(), kUnprocessedDays);
    // Clears the one obstacle, so the next attempt gets as far as the save question.
    markProcessed(late);

    answerNext(MsgAnswer::Yes); // submit
    answerNext(MsgAnswer::No);  // save: no
    press(w.get(), "Command10");
    // Both traces of a submission are checked, the sheet's own state and the approval rows,
    // because a No must leave neither behind.
    EXPECT_FALSE(isSubmitted(db(), w->sheet().sheetId));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 0);

    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command10");
    EXPECT_EQ(messageTexts().last(), kSubmitted);
    EXPECT_TRUE(isSubmitted(db(), w->sheet().sheetId));
    // Once submitted, the same button shows the approval instead of submitting, and saving is
    // switched off.
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command10")->text(), QStringLiteral("审批情况"));
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command11")->isEnabled());
}

// Takes one late day from its colour in the match grid through the day panel to the totals of the
// sheet. Entering an item changes the sheet's figures; the day counts as processed only after the
// separate confirmation.
TEST_F(SheetWindowTest, ADayItemEnteredInTheDayPanelReachesTheSheetAndTheConfirmationPaintsTheDay)
{
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    ASSERT_TRUE(matchGrid()->isVisible());
    // Day indexes count from 0, so 3 is the fourth day of the period. The match grid has one
    // heading row, which puts E1 in row 1 here but in row 2 of the sheet grid.
    const int lateCol = gridmap::matchColumnOfDay(3); // 4 June
    EXPECT_EQ(matchGrid()->cellBackColor(1, lateCol), frm考勤表::colourOf(DayPaint::LateOrEarly));

    clickCell(matchGrid(), 1, lateCol);
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture5")->isVisible());
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "Text7")->toPlainText(), QStringLiteral("迟到：10 分钟 "));
    auto* item = ctl<QComboBox>(w.get(), "Combo1");
    item->setCurrentIndex(item->findText("01 事假"));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it to run the window's handler.
    Q_EMIT item->activated(item->currentIndex());
    // The unit follows the chosen item, so the 4 typed next means hours.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label6_1")->text(), QStringLiteral("小时"));
    ctl<QLineEdit>(w.get(), "Text3")->setText("4");
    press(w.get(), "Command14");
    // The empty text is a blank row that the list keeps below its last item.
    EXPECT_EQ(column(ctl<FlexGrid>(w.get(), "MSFlexGrid5"), 1), (QStringList{"01 事假", ""}));
    const int col01 = gridmap::sheetColumnOfItem(0);
    EXPECT_EQ(sheetGrid()->textMatrix(2, col01), QStringLiteral("4"));
    // The 4 hours count as half a day: 19 less 0.5 gives 18.5.
    EXPECT_EQ(sheetGrid()->textMatrix(2, 8), QStringLiteral("18.5"));

    // The confirmation has two effects, the cell's new colour and the stored flag, and both are
    // checked.
    press(w.get(), "Command7");
    EXPECT_EQ(matchGrid()->cellBackColor(1, lateCol), frm考勤表::colourOf(DayPaint::Processed));
    EXPECT_EQ(value("SELECT 已处理 FROM 考勤机数据匹配信息 WHERE ID = ?", {late}).toInt(), 1);
}

TEST_F(SheetWindowTest, ASubmittedSheetOpensReadOnly)
{
    open();
    newSavedSheet();
    // Written behind the window's back, so the window learns of it only by reading the sheet
    // again, which choosing its node brings about.
    sql("UPDATE 考勤表 SET 提交日期 = '2024-07-01 09:00:00'");
    press(w.get(), "Command29"); // hide the tree and show it again
    press(w.get(), "Command28");
    chooseNode(QString::number(w->sheet().sheetId) + "B");
    EXPECT_EQ(w->sheet().state, kStateInApproval);
    EXPECT_EQ(ctl<QPushButton>(w.get(), "Command10")->text(), QStringLiteral("审批情况"));
    // The name is added to the failure text, since the loop would otherwise not tell which button
    // was still enabled.
    for (const char* b : {"Command2", "Command3", "Command11"}) // 考勤处理, matching, saving
        EXPECT_FALSE(ctl<QPushButton>(w.get(), b)->isEnabled()) << b;
    // Approved or rejected: read-only as well.
    const QString key = QString::number(w->sheet().sheetId) + "B";
    // 1 is an approved sheet and 0 a rejected one; a rejection does not open the sheet for editing
    // again.
    for (const char* decided : {"1", "0"}) {
        sql(QStringLiteral("UPDATE 考勤表 SET 审批日期 = '2024-07-02', 审批通过 = %1").arg(decided));
        // Going to the month first makes the return to the sheet a real change of node, so the
        // sheet is shown from the row just updated.
        chooseNode("202406K");
        chooseNode(key);
        EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command2")->isEnabled()) << decided;
    }
}

// The window shows the sheet unsubmitted; another clerk submits it meanwhile. The day item
// typed here is refused and nothing is stored.
TEST_F(SheetWindowTest, ADayItemOnASheetSubmittedElsewhereIsRefused)
{
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(3));
    auto* item = ctl<QComboBox>(w.get(), "Combo1");
    item->setCurrentIndex(item->findText("01 事假"));
    Q_EMIT item->activated(item->currentIndex());
    ctl<QLineEdit>(w.get(), "Text3")->setText("4");
    // Placed after all the input and right before the press: the panel was opened while the sheet
    // could still be edited, so the refusal has to come from the stored state and not from a
    // disabled button.
    sql("UPDATE 考勤表 SET 提交日期 = '2024-07-01 09:00:00'");
    press(w.get(), "Command14");
    EXPECT_EQ(messageTexts().last(), kDayLocked);
    // The refusal must come before anything is written, so not even a detail row may be left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细"), 0);
}

// Another clerk submits the sheet this window shows: its save is refused and, read again, the
// month tree names the sheet as the buttons show it, in approval.
TEST_F(SheetWindowTest, AReloadAfterARefusedSaveNamesTheSheetsStateInTheMonthTree)
{
    open();
    newSavedSheet();
    const qint64 id = w->sheet().sheetId;
    // Without a stored id the key below would name no sheet and the node lookups would fail in a
    // confusing way.
    ASSERT_NE(id, 0);
    const QString key = QString::number(id) + QStringLiteral("B");
    ASSERT_EQ(tree()->node(key)->text(0), w->sheet().sheetNumber + QLatin1Char(' ') + kStateUnsubmitted);
    // Submission stops at an unprocessed day, so this one has to be out of the way before the
    // direct call below.
    markProcessed(late); // E1's late day, processed
    // Called on the database and not through the window, which therefore still believes the sheet
    // is unsubmitted. An empty text is the sign of success.
    ASSERT_EQ(submitSheet(db(), id, {group, false, "D1", w->sheet().period}, QDateTime(QDate(2024, 7, 1), QTime(9, 0))),
              "");

    // The first answer lets the save start; the second belongs to the question that follows its
    // refusal.
    answerNext(MsgAnswer::Yes); // 是否要保存202406月的考勤表？
    answerNext(MsgAnswer::Yes); // read it again?
    press(w.get(), "Command11");
    // State, tree text and button come from different places in the window, and after the reload
    // they have to agree.
    EXPECT_EQ(w->sheet().state, kStateInApproval);
    EXPECT_EQ(tree()->node(key)->text(0), w->sheet().sheetNumber + QLatin1Char(' ') + kStateInApproval);
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command11")->isEnabled());
}

// Another clerk saved June after this window built it: the save asks about that sheet as the
// new-sheet command does, and stores nothing unless it is replaced.
TEST_F(SheetWindowTest, SavingANewMonthSavedMeanwhileAsksAboutTheOtherSheet)
{
    open();
    chooseYear("2024");
    chooseNode("202406K");
    press(w.get(), "Command4");
    // A second model of the same month, stored while the window's own is still unsaved. It stands
    // for the other clerk's sheet.
    SheetModel other = build().model;
    ASSERT_TRUE(saveSheet(db(), other, ctx(), {}).refusal.isEmpty());

    // Yes starts the save, and No keeps the sheet found in the database.
    answerNext(MsgAnswer::Yes); // 是否要保存202406月的考勤表？
    answerNext(MsgAnswer::No);  // 考勤表已经建立，是否要删除已有考勤表？
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), kReplaceQuestion);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    // Id 0 means the window's sheet is still unsaved, so the same press can be tried again.
    EXPECT_EQ(w->sheet().sheetId, 0);

    // With Yes to both questions the other sheet is replaced and not joined by a second one: the
    // count stays 1, and the id found is now that of the window's sheet.
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表"), 1);
    EXPECT_EQ(value("SELECT 考勤表ID FROM 考勤表").toLongLong(), w->sheet().sheetId);
    EXPECT_NE(w->sheet().sheetId, other.sheetId);
}

// Only days with a stored result are painted: E1's night shift of the 5th has none yet.
TEST_F(SheetWindowTest, DaysWithoutAStoredResultKeepTheGridsColour)
{
    // Stored before the window opens, so that the shift is part of the sheet when it is built.
    roster("E1", "20240605", "20240605 22:00", "20240606 06:00");
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    const int fifth = gridmap::matchColumnOfDay(4);
    // Taken from the same column, so any difference between the two cells could come only from
    // E1's shift.
    const QColor plain = matchGrid()->cellBackColor(2, fifth); // E2's 5th: nothing scheduled or stored
    EXPECT_EQ(matchGrid()->cellBackColor(1, fifth), plain);
    // Shows that painting did take place; without this the equal colours above would also pass on
    // a grid that was never painted.
    EXPECT_EQ(matchGrid()->cellBackColor(1, gridmap::matchColumnOfDay(3)),
              frm考勤表::colourOf(DayPaint::LateOrEarly));
    press(w.get(), "Check2"); // only the match: repainted, still without a colour
    EXPECT_EQ(matchGrid()->cellBackColor(1, fifth), plain);
}

// Restored from maximised in a work area smaller than its designed size, the window fits into
// the area, and its whole button bar stays in view.
TEST_F(SheetWindowTest, RestoredFromMaximisedTheWindowKeepsItsButtonsInTheWorkArea)
{
    // This test makes its own window inside a work area and leaves the fixture's pointer empty.
    QMdiArea area;
    area.resize(1280, 640);
    area.show();
    auto* window = new frm考勤表; // the area owns it
    const QSize designed = window->size();
    QMdiSubWindow* sub = area.addSubWindow(window);
    // The frame's margins are added so that the window inside gets its designed size, which is the
    // size it is later restored to.
    sub->resize(designed.grownBy(sub->contentsMargins()));
    window->ensureLoaded();
    sub->showMaximized();
    QApplication::processEvents();
    sub->showNormal();
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect inView = area.viewport()->rect();
    EXPECT_TRUE(inView.contains(sub->geometry())) << "the window leaves the work area";
    for (const char* b : {"Command4", "Command13", "Command11", "Command10", "Command19", "Command3",
                          "Command2", "Command6"}) {
        auto* button = ctl<QPushButton>(window, b);
        // A button's geometry is relative to its parent, so it is mapped to the viewport before it
        // can be compared with the visible area.
        const QRect r(button->mapTo(area.viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(inView.contains(r)) << b;
    }
    // Made narrow, the bar wraps its buttons, the batch ones included, into further rows: none
    // covers another or leaves the bar.
    sub->resize(700, 600);
    QApplication::processEvents();
    auto* bar = ctl<QWidget>(window, "Picture1");
    // Each button is compared with those placed before it, which covers every pair once.
    std::vector<QRect> placed;
    // Hidden children are found as well, so the batch buttons are measured although no batch is
    // running.
    for (auto* b : bar->findChildren<QPushButton*>()) {
        EXPECT_TRUE(bar->rect().contains(b->geometry())) << qPrintable(b->text());
        for (const QRect& other : placed)
            EXPECT_FALSE(other.intersects(b->geometry())) << qPrintable(b->text());
        placed.push_back(b->geometry());
    }
    // The eight buttons named above and the three of the batch. The count also keeps the loop from
    // passing with no button found.
    EXPECT_EQ(placed.size(), 11u);
}

// Two ways of having no sheet: right after opening, and with a month chosen for which none has
// been built. The first check compares the whole list, so exactly one message may have appeared.
TEST_F(SheetWindowTest, ExportingBeforeASheetIsShownSaysThereIsNothingToExport)
{
    open();
    press(w.get(), "Command19");
    EXPECT_EQ(messageTexts(), QStringList{kNothingToExport});
    chooseYear("2024");
    chooseNode("202406K");
    press(w.get(), "Command19");
    EXPECT_EQ(messageTexts().last(), kNothingToExport);
}

// Batch marking on the match grid. June 2024, late days (state 1): E1 on the 4th, 5th and
// 11th, E2 on the 4th and 12th; E1's late 6th is processed, his 7th had no punch.
class BatchWindowTest : public SheetWindowTest
{
protected:
    // E1's late 4th and E2's normal 3rd are already stored by the base set-up. Together they give
    // five unprocessed late days, and one day each that differs by being processed, by its state
    // or by being normal.
    void SetUp() override
    {
        SheetWindowTest::SetUp();
        for (int d : {5, 11})
            result("E1", {2024, 6, d}, 1);
        result("E1", {2024, 6, 6}, 1, true);
        result("E1", {2024, 6, 7}, 3);
        for (int d : {4, 12})
            result("E2", {2024, 6, d}, 1);
    }
    // Takes the day of the month and turns it into the index counted from 0: col(4) asks for index
    // 3.
    static int col(int juneDay) { return gridmap::matchColumnOfDay(juneDay - 1); }
    // Builds the text a marker carries in its Tag property, grid row and grid column with a comma
    // between them, so that markers can be compared with cells.
    static QString tag(int gridRow, int juneDay)
    {
        return QStringLiteral("%1,%2").arg(gridRow).arg(col(juneDay));
    }
    // The size is set before the sheet is built, so the match grid is laid out for it from the
    // start. It ends with the match grid shown and no day chosen.
    void openMatchView(QSize size = {1600, 1000})
    {
        open();
        w->resize(size);
        QApplication::processEvents();
        newSavedSheet();
        press(w.get(), "Command2");
    }
    // In viewport coordinates, which are also those of the markers and of the frame around the
    // current cell. Heading rows count, so employees start at row 1.
    QRect cellRect(int gridRow, int gridCol)
    {
        return matchGrid()->visualRect(matchGrid()->model()->index(gridRow, gridCol));
    }
    // The same cell in window coordinates, needed for the day panel, which is placed relative to
    // the window and not to the grid.
    QRect cellInWindow(int gridRow, int gridCol)
    {
        const QRect r = cellRect(gridRow, gridCol);
        return {matchGrid()->viewport()->mapTo(w.get(), r.topLeft()), r.size()};
    }
    // A mouse click where the cell is: it lands on whatever lies over the cell (a marker), else
    // on the cell itself.
    void clickOver(int gridRow, int gridCol)
    {
        QWidget* vp = matchGrid()->viewport();
        const QPoint at = cellRect(gridRow, gridCol).center();
        // Finds visible children only, so a hidden marker does not catch the click.
        QWidget* over = vp->childAt(at);
        if (!over)
            return clickCell(matchGrid(), gridRow, gridCol);
        // The event must carry the position within the widget that receives it, not within the
        // viewport.
        const QPointF local = over->mapFrom(vp, at);
        // On the release the button is no longer among those held down, as with a real mouse. The
        // widget is not used after the loop, because a further marker can disappear through the
        // click.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, local, over->mapToGlobal(local), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(over, &e);
        }
        QApplication::processEvents();
    }
    // Marker 0 belongs to the start cell; the further ones count from 1. A marker that does not
    // exist gives null, which ends the loops that walk through them.
    QWidget* marker(int i) { return w->findChild<QWidget*>(QStringLiteral("Picture9_%1").arg(i)); }
    // The cells of the further markers 1..n, in order.
    QStringList marks()
    {
        QStringList out;
        // Stops at the first missing number, so it relies on the markers being numbered without
        // gaps; the removal test checks that they are.
        for (int i = 1; marker(i); ++i)
            out << marker(i)->property("Tag").toString();
        return out;
    }
    QWidget* dayPanel() { return ctl<QWidget>(w.get(), "Picture5"); }
    // True only if all three are visible. A false result may mean that just one is hidden, so
    // tests that expect none of them check each button separately.
    bool batchButtonsShown()
    {
        return ctl<QWidget>(w.get(), "Command9")->isVisible() &&
               ctl<QWidget>(w.get(), "Command17")->isVisible() &&
               ctl<QWidget>(w.get(), "Command18")->isVisible();
    }
    // An entry missing from the list would give index -1 and clear the selection, so a wrong text
    // shows up as an item that is not stored.
    void chooseItem(const QString& entry, const QString& quantity)
    {
        auto* item = ctl<QComboBox>(w.get(), "Combo1");
        item->setCurrentIndex(item->findText(entry));
        Q_EMIT item->activated(item->currentIndex());
        ctl<QLineEdit>(w.get(), "Text3")->setText(quantity);
    }
};

// Goes through the life of the markers: start cell, three further cells, two refusals, a click on
// the start, removal from the middle and marking again.
TEST_F(BatchWindowTest, MarkersKeepTheirMarkingOrderAndAClickOnAFurtherMarkerRemovesOnlyIt)
{
    openMatchView();
    clickOver(1, col(4));
    ASSERT_TRUE(dayPanel()->isVisible());
    // The batch starts from the cell whose panel is open. The panel gives way to the start marker,
    // which lies exactly on that cell.
    press(w.get(), "Check1");
    EXPECT_FALSE(dayPanel()->isVisible());
    EXPECT_TRUE(batchButtonsShown());
    ASSERT_TRUE(marker(0)->isVisible());
    EXPECT_EQ(marker(0)->property("Tag").toString(), tag(1, 4));
    EXPECT_EQ(marker(0)->geometry(), cellRect(1, col(4)));

    clickOver(2, col(4));
    clickOver(1, col(11));
    clickOver(2, col(12));
    EXPECT_EQ(marks(), (QStringList{tag(2, 4), tag(1, 11), tag(2, 12)}));
    clickOver(1, col(7)); // no punch: another state
    clickOver(1, col(6)); // processed
    const QString refused = QStringLiteral("只能选择考勤匹配情况一致的格子");
    // One message for each of the two refused cells; neither may have been added to the markers.
    EXPECT_EQ(messageTexts().mid(messageTexts().size() - 2), (QStringList{refused, refused}));
    clickOver(1, col(4)); // the start marker stays
    EXPECT_EQ(marks().size(), 3);
    EXPECT_TRUE(marker(0)->isVisible());

    // Of three markers the second goes, so the third has to become number 2 and keep its own cell,
    // and number 3 must be gone.
    clickOver(1, col(11)); // the middle marker
    EXPECT_EQ(marks(), (QStringList{tag(2, 4), tag(2, 12)}));
    EXPECT_EQ(marker(2)->geometry(), cellRect(2, col(12))) << "later markers move up onto their cells";
    EXPECT_FALSE(marker(3));
    clickOver(1, col(11)); // the cell is free again and may be marked anew
    EXPECT_EQ(marks(), (QStringList{tag(2, 4), tag(2, 12), tag(1, 11)}));
}

// Both cells are uncoloured, so a plain comparison of colours would call them alike. The refusal
// shows that having no colour is not a state to be matched.
TEST_F(BatchWindowTest, AStartCellWithoutAColourOfItsOwnMatchesNoOtherCell)
{
    openMatchView();
    clickOver(2, col(3)); // E2's normal 3rd
    press(w.get(), "Check1");
    clickOver(2, col(5)); // no result either
    EXPECT_EQ(messageTexts().last(), QStringLiteral("只能选择考勤匹配情况一致的格子"));
    EXPECT_TRUE(marks().isEmpty());
}

// Here the start cell, E2's 12th, is not the first in grid order and carries two markers, the
// start marker and number 5. That makes it the case in which an item could be stored twice.
TEST_F(BatchWindowTest, MarkingAllOfTheStartStateGoesRowByRowAndTheSaveGivesEachDayTheItemOnce)
{
    openMatchView();
    clickOver(2, col(12));
    press(w.get(), "Check1");
    clickOver(1, col(5));
    // E1's 6th is left out as processed and his 7th because of its other state.
    press(w.get(), "Command18"); // replaces the markers so far
    // The start cell is unprocessed, so it is marked again in its place.
    EXPECT_EQ(marks(), (QStringList{tag(1, 4), tag(1, 5), tag(1, 11), tag(2, 4), tag(2, 12)}));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(marker(i)->isVisible()) << i;

    press(w.get(), "Command9");
    ASSERT_TRUE(dayPanel()->isVisible());
    chooseItem("01 事假", "4");
    press(w.get(), "Command14");
    // Five rows on five different days: had the start cell counted twice there would be six rows,
    // and had a day been missed the distinct count would be lower.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细 WHERE 考勤项目代号 = '01'"), 5);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 匹配ID) FROM 考勤机数据匹配信息详细"), 5);
    // Three days of 4 hours for E1 and two for E2.
    EXPECT_EQ(sheetGrid()->textMatrix(2, gridmap::sheetColumnOfItem(0)), QStringLiteral("12")); // E1
    EXPECT_EQ(sheetGrid()->textMatrix(3, gridmap::sheetColumnOfItem(0)), QStringLiteral("8"));  // E2
    EXPECT_TRUE(ctl<QCheckBox>(w.get(), "Check1")->isChecked()) << "the save leaves the batch as it is";
    EXPECT_EQ(marks().size(), 5);
}

// Needs real dates, so it prepares its own month and does not use the June 2024 helpers.
TEST_F(SheetWindowTest, MarkingAllOfTheStartStateLeavesOutDaysAfterToday)
{
    // A period that holds today and tomorrow: this month, or at a month's end the next
    // month's period from the 16th.
    const QDate today = QDate::currentDate();
    QDate month(today.year(), today.month(), 1);
    // On 30 June, for example, tomorrow lies outside June. With the cut-off on the 15th, July's
    // period runs from 16 June to 15 July and holds both days; on 29 June nothing has to be
    // changed.
    if (today.day() == today.daysInMonth()) {
        editAttendanceType(db(), group, [](auto& f) { f.cutOffText = QStringLiteral("15"); }, today);
        month = month.addMonths(1);
    }
    result("E1", today, 1);
    result("E2", today, 1);
    // Tomorrow gets the same state as today, so only its date can be the reason for leaving it
    // out.
    result("E2", today.addDays(1), 1);
    open();
    chooseYear(month.toString("yyyy"));
    chooseNode(month.toString("yyyyMM") + "K");
    press(w.get(), "Command4");
    press(w.get(), "Command2");
    const int todayCol = gridmap::matchColumnOfDay(w->sheet().period.indexOf(today));
    // Guards the choice of the period: if tomorrow were not in it, the test would pass without
    // testing anything.
    ASSERT_GE(w->sheet().period.indexOf(today.addDays(1)), 0);
    clickCell(matchGrid(), 1, todayCol);
    press(w.get(), "Check1");
    // Marking by hand is refused just as marking all leaves the day out.
    clickCell(matchGrid(), 2, todayCol + 1);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("只能选择考勤匹配情况一致的格子"));
    press(w.get(), "Command18");
    QStringList marks;
    for (int i = 1; auto* m = w->findChild<QWidget*>(QStringLiteral("Picture9_%1").arg(i)); ++i)
        marks << m->property("Tag").toString();
    EXPECT_EQ(marks,
              (QStringList{QStringLiteral("1,%1").arg(todayCol), QStringLiteral("2,%1").arg(todayCol)}));
}

// The frame and the markers are compared in viewport coordinates, the panel in window coordinates.
// Both have to move with the cell, hide once it is scrolled away and come back with it.
TEST_F(BatchWindowTest, PanelFrameAndMarkersFollowTheScrollingAndHideOutOfView)
{
    // Narrower than the usual window, so that the month does not fit and the grid can scroll.
    openMatchView({1000, 1000});
    QScrollBar* h = matchGrid()->horizontalScrollBar();
    auto* frame = ctl<QWidget>(w.get(), "Picture3");
    clickOver(1, col(18));
    ASSERT_TRUE(dayPanel()->isVisible());
    EXPECT_EQ(frame->geometry(), cellRect(1, col(18)));
    // Kept from before the scrolling, so that the distances moved can be compared.
    const QPoint panelAt = dayPanel()->pos(), cellAt = cellInWindow(1, col(18)).topLeft();
    h->setValue(h->value() + 1);
    EXPECT_EQ(frame->geometry(), cellRect(1, col(18)));
    // Makes sure the cell has moved; otherwise the comparison of distances would hold with
    // everything standing still.
    EXPECT_NE(cellInWindow(1, col(18)).topLeft(), cellAt);
    EXPECT_EQ(dayPanel()->pos() - panelAt, cellInWindow(1, col(18)).topLeft() - cellAt)
        << "the panel follows its cell";

    w->resize(640, 760);
    press(w.get(), "Command29"); // the tree hidden
    // The range must be long enough to push the first days out of view, or the hiding checked
    // below would not be due.
    ASSERT_GT(h->maximum(), 8);
    h->setValue(0);
    clickOver(1, col(5));
    h->setValue(h->maximum());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(dayPanel()->isVisible());
    h->setValue(0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(dayPanel()->isVisible());

    // The same scrolling once more with a batch running, where the markers take the place of the
    // frame and the panel.
    clickOver(1, col(4));
    press(w.get(), "Check1");
    clickOver(2, col(4));
    h->setValue(h->maximum());
    EXPECT_FALSE(marker(0)->isVisible());
    EXPECT_FALSE(marker(1)->isVisible());
    h->setValue(0);
    EXPECT_TRUE(marker(0)->isVisible());
    ASSERT_TRUE(marker(1)->isVisible());
    EXPECT_EQ(marker(1)->geometry(), cellRect(2, col(4)));
    EXPECT_FALSE(dayPanel()->isVisible()) << "scrolling shows no panel while cells are being marked";

    press(w.get(), "Command9"); // the start cell to the top left, the panel beside it
    // The column at the viewport's left edge is now the start cell's, and the markers have moved
    // along with it.
    EXPECT_EQ(matchGrid()->columnAt(0), col(4));
    EXPECT_EQ(matchGrid()->topRow(), 1);
    EXPECT_TRUE(dayPanel()->isVisible());
    EXPECT_EQ(marker(0)->geometry(), cellRect(1, col(4)));
    EXPECT_EQ(marker(1)->geometry(), cellRect(2, col(4)));
}

// Both ways must end in the same state. The second pass begins where the first left off, so it
// also shows that a new batch can start after a cancelled one.
TEST_F(BatchWindowTest, CancellingByTheButtonOrByTheCheckBoxReturnsToTheStartCell)
{
    openMatchView();
    for (const char* way : {"Command17", "Check1"}) {
        SCOPED_TRACE(way);
        clickOver(1, col(4));
        press(w.get(), "Check1");
        clickOver(2, col(4));
        clickOver(1, col(11));
        // The last click is far from the start, so the return to row 1 and to the 4th cannot be
        // there by chance.
        clickOver(2, col(12)); // the current cell moves on
        press(w.get(), way);

        EXPECT_FALSE(ctl<QCheckBox>(w.get(), "Check1")->isChecked());
        EXPECT_TRUE(marks().isEmpty());
        EXPECT_FALSE(marker(0)->isVisible());
        EXPECT_FALSE(ctl<QWidget>(w.get(), "Command9")->isVisible());
        EXPECT_FALSE(ctl<QWidget>(w.get(), "Command17")->isVisible());
        EXPECT_FALSE(ctl<QWidget>(w.get(), "Command18")->isVisible());
        EXPECT_EQ(matchGrid()->row(), 1);
        EXPECT_EQ(matchGrid()->col(), col(4));
        EXPECT_TRUE(ctl<QLabel>(w.get(), "Label1_10")->text().contains("2024-06-04 工号 E1"));
        ASSERT_TRUE(dayPanel()->isVisible());
        // The panel is open again and must leave its cell visible.
        EXPECT_FALSE(dayPanel()->geometry().intersects(cellInWindow(1, col(4))));
        EXPECT_EQ(ctl<QWidget>(w.get(), "Picture3")->geometry(), cellRect(1, col(4)));
    }
}

// No has to leave everything as it was, including the one further marker; Yes ends the batch and
// closes the panel in one go.
TEST_F(BatchWindowTest, ClosingTheDayPanelDuringABatchAsksFirst)
{
    openMatchView();
    clickOver(1, col(4));
    press(w.get(), "Check1");
    clickOver(2, col(4));
    press(w.get(), "Command9");
    answerNext(MsgAnswer::No);
    press(w.get(), "Image1_0");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("正在进行批处理，是否要取消批处理？"));
    EXPECT_TRUE(dayPanel()->isVisible());
    EXPECT_EQ(marks().size(), 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Image1_0");
    EXPECT_FALSE(dayPanel()->isVisible());
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_FALSE(marker(0)->isVisible());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture3")->isVisible());
}

// 自动处理设置 and 未处理自动处理 follow the legend on its line where the grid leaves room, and
// take a line of their own below it where it does not, whole either way and above the days.
TEST_F(BatchWindowTest, TheProcessingButtonsStayWholeBesideTheLegendOrOnALineOfTheirOwn)
{
    // A window width and whether the two controls are then expected on a line below the legend.
    struct Case
    {
        int width;
        bool ownLine;
    };
    openMatchView();
    // The wide size comes back at the end, so the test also covers the return from two lines to
    // one.
    for (const Case& c : {Case{1600, false}, Case{1000, true}, Case{1600, false}}) {
        SCOPED_TRACE(c.width);
        w->resize(c.width, 900);
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(w.get()), QStringList());
        QWidget* bar = ctl<QWidget>(w.get(), "Picture2");
        const QRect legend = ctl<QWidget>(w.get(), "Check2")->geometry();
        for (const char* name : {"Image2", "Label7_3"}) {
            const QRect b = ctl<QWidget>(w.get(), name)->geometry();
            EXPECT_TRUE(bar->rect().contains(b)) << name;
            // One comparison serves both cases: the control lies below the legend exactly when a
            // line of its own is expected.
            EXPECT_EQ(b.top() > legend.bottom(), c.ownLine) << name;
        }
        // A second line makes the bar higher, so the grid has to start further down.
        EXPECT_GT(matchGrid()->y(), bar->geometry().bottom());
    }
}

TEST_F(BatchWindowTest, TheDayPanelOpensBesideItsCellInsideTheWindow)
{
    // The two flags give the side of the cell on which the panel is expected to open.
    struct Case
    {
        QSize window;
        int gridRow, juneDay;
        bool below, right;
    };
    // 1 June in the first row has room below and to the right. 30 June in the second row of a
    // smaller window has neither, so the panel goes above the cell and to its left.
    const Case cases[] = {{{1600, 1300}, 1, 1, true, true}, {{1000, 900}, 2, 30, false, false}};
    openMatchView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.juneDay);
        w->resize(c.window);
        QApplication::processEvents();
        clickCell(matchGrid(), c.gridRow, col(c.juneDay));
        ASSERT_TRUE(dayPanel()->isVisible());
        const QRect panel = dayPanel()->geometry(), cell = cellInWindow(c.gridRow, col(c.juneDay));
        // The status bar is taken off the height, because the panel must not cover it either.
        const int inner = w->height() - ctl<QStatusBar>(w.get(), "StatusBar1")->height();
        EXPECT_TRUE(QRect(0, 0, w->width(), inner).contains(panel)) << panel.x() << "," << panel.y();
        // The bottom of a QRect is its last row of pixels: a cell from 100 with height 20 ends at
        // 119, so a panel at 120 touches it without overlapping. The other sides are counted in
        // the same way.
        if (c.below)
            EXPECT_EQ(panel.top(), cell.bottom() + 1);
        else
            EXPECT_EQ(panel.bottom(), cell.top() - 1);
        if (c.right)
            EXPECT_EQ(panel.left(), cell.left());
        else
            EXPECT_EQ(panel.right(), cell.left() - 1);
    }
}

TEST_F(BatchWindowTest, TheDayArrowsStepThroughDaysAndEmployeesWithinTheGrid)
{
    openMatchView();
    auto* heading = ctl<QLabel>(w.get(), "Label1_10");
    // Day and employee are both read from the heading, and a hidden panel does not count as
    // showing them.
    auto shows = [&](const QString& day, const QString& staff) {
        return dayPanel()->isVisible() && heading->text().contains(day) &&
               heading->text().contains(QStringLiteral("工号 ") + staff);
    };
    clickCell(matchGrid(), 1, col(4));
    const QPoint panelAt = dayPanel()->pos();
    press(w.get(), "Image3_0"); // next day
    EXPECT_TRUE(shows("2024-06-05", "E1"));
    EXPECT_EQ(dayPanel()->pos(), panelAt) << "the panel stays under the pointer";
    struct Step
    {
        const char* arrow;
        const char* day;
        const char* staff;
    };
    // Starts on E1's 5th: on to E2, no further, back to the 4th, up to E1 and no further. Each
    // step depends on the place the one before it left.
    const Step steps[] = {
        {"Image3_3", "2024-06-05", "E2"}, {"Image3_3", "2024-06-05", "E2"}, // last employee: stays
        {"Image3_1", "2024-06-04", "E2"}, {"Image3_2", "2024-06-04", "E1"},
        {"Image3_2", "2024-06-04", "E1"}, // first employee: stays
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.arrow);
        press(w.get(), s.arrow);
        EXPECT_TRUE(shows(s.day, s.staff)) << heading->text().toStdString();
        const QRect cell = cellInWindow(matchGrid()->row(), matchGrid()->col());
        EXPECT_FALSE(dayPanel()->geometry().intersects(cell)) << "the panel never covers its cell";
    }
    // The steps end on E1's late 4th, so the panel must show that day's text and not one left over
    // from a day passed on the way.
    EXPECT_EQ(w->sheet().rows[0].days[3].resultId, late);
    EXPECT_EQ(ctl<QPlainTextEdit>(w.get(), "Text7")->toPlainText(), QStringLiteral("迟到：10 分钟 "));

    // The first and the last day are the other two edges: the arrow stops there and does not move
    // on to another employee or out of the period.
    clickCell(matchGrid(), 2, col(1));
    press(w.get(), "Image3_1"); // first day: stays, the panel is shown again
    EXPECT_TRUE(shows("2024-06-01", "E2"));
    clickCell(matchGrid(), 2, col(30));
    press(w.get(), "Image3_0"); // last day: stays
    EXPECT_TRUE(shows("2024-06-30", "E2"));
}

// Issues a voucher for overtime on 10 June and later opens it again from the day's item. The same
// panel shows today's date before the issue and the stored one afterwards.
TEST_F(SheetWindowTest, TheVoucherButtonIssuesAndShowsTheVoucherWithItsIssueDateAndIssuer)
{
    result("E1", {2024, 6, 10}, 2, false, QStringLiteral("加班时间：平时加班 2.5 小时"));
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(9));
    auto* item = ctl<QComboBox>(w.get(), "Combo1");
    item->setCurrentIndex(item->findText("99 签发调休单"));
    Q_EMIT item->activated(item->currentIndex());
    ctl<QLineEdit>(w.get(), "Text3")->setText("2.5");
    press(w.get(), "Command1");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture4")->isVisible());
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_12")->text(), today);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_14")->text(), QStringLiteral("王考勤"));
    press(w.get(), "Command8");
    const QString number = ctl<QLabel>(w.get(), "Label8_2")->text();
    // Compared as a decimal, so the hours must be stored exactly as typed.
    EXPECT_EQ(quantity("SELECT 加班数量 FROM 员工调休单 WHERE 调休单编号 = ? AND 工号 = 'E1'", {number}),
              dec(2.5));
    // Date and issuer are changed to values the window could not fill in by itself, so the second
    // look passes only if they are read from the stored voucher.
    sql("UPDATE 员工调休单 SET 签发日期 = '2024-06-11 08:00:00', 签发人 = '李文员' WHERE 调休单编号 = ?",
        {number});
    press(w.get(), "Command12");
    clickCell(ctl<FlexGrid>(w.get(), "MSFlexGrid5"), 1, 1);
    // With the issued item selected, the button that opened the panel for issuing now opens the
    // existing voucher.
    ASSERT_EQ(ctl<QPushButton>(w.get(), "Command1")->text(), QStringLiteral("查看调休单"));
    press(w.get(), "Command1");
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_2")->text(), number);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_12")->text(), QStringLiteral("2024-06-11"));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label8_14")->text(), QStringLiteral("李文员"));
}

// Both items need more than a quantity, so each goes through a panel of its own, and each must
// store the item on the day as well as its own record, the voucher's use or the leave taken.
TEST_F(SheetWindowTest, TheOffsetAndPublicLeavePanelsStoreTheDaysItem)
{
    voucher("V1", "E1", 3);
    sql("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数, 已休天数) VALUES (2024, 'E1', 5, 0)");
    // A second day, so that the leave does not share a day with the voucher's item.
    const qint64 leaveDay = result("E1", {2024, 6, 5}, 3);
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    // Picks an item and opens its panel. The day cannot be confirmed while that panel is open, so
    // its button has to be disabled until then.
    auto choose = [&](const char* entry, const char* quantity) {
        auto* item = ctl<QComboBox>(w.get(), "Combo1");
        item->setCurrentIndex(item->findText(QString::fromUtf8(entry)));
        Q_EMIT item->activated(item->currentIndex());
        ctl<QLineEdit>(w.get(), "Text3")->setText(quantity);
        press(w.get(), "Command1");
        EXPECT_FALSE(ctl<QWidget>(w.get(), "Command7")->isEnabled());
    };
    auto* items = ctl<FlexGrid>(w.get(), "MSFlexGrid5");

    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(3));
    choose("DD 调休单冲抵", "3");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture12")->isVisible());
    auto* vouchers = ctl<FlexGrid>(w.get(), "MSFlexGrid7");
    ASSERT_EQ(vouchers->textMatrix(1, 2), QStringLiteral("V1"));
    clickCell(vouchers, 1, 1);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_19")->text(), QStringLiteral("3.00"));
    // The voucher's 3 hours cover the 3 typed, so the panel closes without a question.
    press(w.get(), "Label7_2");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture12")->isVisible());
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Command7")->isEnabled());
    EXPECT_EQ(items->textMatrix(1, 1), QStringLiteral("DD 调休单冲抵"));
    // The link is stored from both ends: the day's item names the voucher, and the voucher gets
    // the day it was used for.
    EXPECT_EQ(value("SELECT 抵充调休单编号 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?", {late}).toString(),
              QStringLiteral("V1"));
    EXPECT_EQ(value("SELECT 调休日期 FROM 员工调休单 WHERE 调休单编号 = 'V1'").toString(),
              QStringLiteral("20240604"));

    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(4));
    choose("GX 公休假", "1");
    ASSERT_TRUE(ctl<QWidget>(w.get(), "Picture14")->isVisible());
    // Five days granted less none taken.
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_47")->text(), QStringLiteral("剩余天数：5.0 天"));
    press(w.get(), "Command20");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工公休记录 WHERE 工号 = 'E1' AND 年度 = 2024"), 1);
    EXPECT_EQ(
        value("SELECT 考勤项目代号 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?", {leaveDay}).toString(),
        QStringLiteral("GX"));
    EXPECT_EQ(items->textMatrix(1, 1), QStringLiteral("GX 公休假"));
}

// The offset total adds the vouchers' hours as they are: shown rounded to two places, 1.125
// reads "1.13", and 0.7 + 0.1 as binary fractions falls short of 0.8. Neither may make the
// total differ from the hours typed, or ask whether the vouchers cover them.
TEST_F(SheetWindowTest, TheOffsetTotalIsTheExactSumOfTheTickedVouchersHours)
{
    // The hours of two vouchers, the quantity typed by the clerk and the total the panel should
    // show, on a day of its own.
    struct Case
    {
        int juneDay;
        double first, second;
        const char* typed;
        const char* total;
    };
    // Adding the rounded 1.13 twice would give 2.26 against the 2.25 typed. As doubles, 0.7 and
    // 0.1 add up to 0.7999999999999999, just short of 0.8.
    const Case cases[] = {{4, 1.125, 1.125, "2.25", "2.25"}, {11, 0.7, 0.1, "0.8", "0.80"}};
    const qint64 eleventh = result("E1", {2024, 6, 11}, 1);
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    auto* vouchers = ctl<FlexGrid>(w.get(), "MSFlexGrid7");
    // Runs on across both cases, so the four voucher numbers stay different.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (double hours : {c.first, c.second}) { // the case's two open vouchers
            ++serial;
            voucher(QStringLiteral("V%1").arg(serial), "E1", hours, {}, serial);
        }
        clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(c.juneDay - 1));
        auto* item = ctl<QComboBox>(w.get(), "Combo1");
        item->setCurrentIndex(item->findText("DD 调休单冲抵"));
        Q_EMIT item->activated(item->currentIndex());
        ctl<QLineEdit>(w.get(), "Text3")->setText(c.typed);
        press(w.get(), "Command1");
        // The first case's vouchers are used up by then, so the second case lists only its own
        // two.
        ASSERT_EQ(vouchers->rows(), 3); // the heading and this case's two vouchers
        clickCell(vouchers, 1, 1);
        clickCell(vouchers, 2, 1);
        EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_19")->text(), QString::fromUtf8(c.total));
        press(w.get(), "Label7_2"); // no question: the vouchers cover the hours
        EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture12")->isVisible());
        const qint64 day = c.juneDay == 4 ? late : eleventh;
        // The item holds both voucher numbers in one text, separated by a comma.
        EXPECT_EQ(value("SELECT 抵充调休单编号 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?", {day})
                      .toString()
                      .split(',')
                      .size(),
                  2);
    }
}

// The list rows hold the ids: the row clicked is the one removed, whichever its place.
TEST_F(SheetWindowTest, DeletingAnItemOrAnAttachmentRemovesTheRowClicked)
{
    // Three files and three items, with the middle one deleted each time: a deletion that took the
    // first or the last row would leave a different list.
    QTemporaryDir dir;
    for (const char* name : {"a.pdf", "b.jpg", "c.png"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
        f.close();
        // An empty text means the file was taken in.
        ASSERT_EQ(addAttachment(db(), late, dir.filePath(name)), QString());
    }
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    clickCell(matchGrid(), 1, gridmap::matchColumnOfDay(3));
    auto* item = ctl<QComboBox>(w.get(), "Combo1");
    for (const char* entry : {"01 事假", "02 旷工", "11 补卡"}) {
        item->setCurrentIndex(item->findText(QString::fromUtf8(entry)));
        Q_EMIT item->activated(item->currentIndex());
        ctl<QLineEdit>(w.get(), "Text3")->setText("1");
        press(w.get(), "Command14");
    }
    auto* items = ctl<FlexGrid>(w.get(), "MSFlexGrid5");
    ASSERT_EQ(column(items, 1), (QStringList{"01 事假", "02 旷工", "11 补卡", ""}));
    // The row clicked decides which item the question names and which id is deleted.
    clickCell(items, 2, 1);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command15");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("确认要删除02 旷工?"));
    EXPECT_EQ(column(items, 1), (QStringList{"01 事假", "11 补卡", ""}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细 WHERE 考勤项目代号 = '02'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细"), 2);

    press(w.get(), "Label7_5");
    auto* files = ctl<FlexGrid>(w.get(), "MSFlexGrid9");
    ASSERT_EQ(column(files, 0), (QStringList{"a.pdf", "b.jpg", "c.png"}));
    // Row 1 is the first file, so row 2 is b.jpg.
    clickCell(files, 2, 0);
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Label7_7");
    EXPECT_EQ(column(files, 0), (QStringList{"a.pdf", "c.png"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_48")->text(), QStringLiteral("共有 2 件"));
    QStringList left;
    // Read from the database, so the row is known to be gone there and not only from the list on
    // screen.
    for (const attendance::Attachment& a : attachmentsOf(db(), late))
        left << a.name;
    EXPECT_EQ(left, (QStringList{"a.pdf", "c.png"}));
}

// Times specified by hand evaluate the day again; its cell shows the new state at once.
TEST_F(SheetWindowTest, SpecifiedTimesRepaintTheDaysCell)
{
    roster("E1", "20240604", "20240604 08:00", "20240604 17:00");
    // Ten minutes late and ten minutes past the end of the shift, in line with the late result
    // already stored for this day.
    for (const QTime& t : {QTime(8, 10), QTime(17, 10)})
        qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 4), t)});
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    const int fourth = gridmap::matchColumnOfDay(3);
    ASSERT_EQ(matchGrid()->cellBackColor(1, fourth), frm考勤表::colourOf(DayPaint::LateOrEarly));
    clickCell(matchGrid(), 1, fourth);
    // The shift's row is clicked first, so that the choice made below has a shift to apply to.
    clickCell(ctl<FlexGrid>(w.get(), "MSFlexGrid4"), 1, 1);
    press(w.get(), "Option2_2"); // 当天无上班考勤
    press(w.get(), "Label7_0");
    // The expected colour is worked out from the window's own model. Which state results is left
    // open; it only has to differ from the late one, and the cell has to match it.
    const DayPaint now = paintOf(w->sheet().rows[0].days[3]);
    EXPECT_NE(now, DayPaint::LateOrEarly);
    EXPECT_EQ(matchGrid()->cellBackColor(1, fourth), frm考勤表::colourOf(now));
}

TEST_F(SheetWindowTest, TheTrailPanelFitsItsWidthWithTheOpinionColumnNeverBelow4050Twips)
{
    open();
    auto* trail = ctl<FlexGrid>(w.get(), "MSFlexGrid3");
    // Adds up the first five columns; the sixth holds the opinion and takes what is left.
    auto othersTwips = [&] {
        int others = 0;
        for (int c = 0; c < 5; ++c)
            others += trail->colWidth(c);
        return others;
    };
    auto* panel = ctl<QWidget>(w.get(), "Picture7");
    auto* close = ctl<QWidget>(w.get(), "Command16");
    w->resize(500, 900);
    QApplication::processEvents();
    // At this width the rest would be too little, so the column stays at its minimum.
    EXPECT_EQ(trail->colWidth(5), 4050);
    EXPECT_TRUE(panel->rect().contains(close->geometry()));
    w->resize(1600, 900);
    QApplication::processEvents();
    // With room to spare the columns and a margin of 120 fill the width. If the first five took
    // 5000 twips in a grid of 15000, the sixth would get 9880.
    EXPECT_EQ(othersTwips() + trail->colWidth(5) + 120, pxToTwips(trail->width()));
    EXPECT_TRUE(panel->rect().contains(close->geometry())) << "the close button stays on the panel";
}

// The choice made in the panel applies to the next run although it was not saved. The settings
// file is compared before and after to show that it was left alone.
TEST_F(SheetWindowTest, AutomaticProcessingUsesThePanelsChoicesEvenWhenClosedWithoutSaving)
{
    QFile file(autoProcessingSettingsPath());
    // The word stands in for a file that does not exist, so a file created by the run would be
    // noticed too.
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    file.close();
    roster("E2", "20240611", "20240611 08:00", "20240611 17:00");
    const qint64 absent = result("E2", {2024, 6, 11}, 3); // no punch on a working day
    open();
    newSavedSheet();
    press(w.get(), "Command2");
    press(w.get(), "Image2");
    // The button is found by its text within its group, because other groups may have one with the
    // same caption.
    QRadioButton* absentNormal = nullptr;
    for (auto* o : ctl<QWidget>(w.get(), "Picture13_6")->findChildren<QRadioButton*>())
        if (o->text() == QStringLiteral("正常"))
            absentNormal = o;
    ASSERT_NE(absentNormal, nullptr);
    absentNormal->click();
    press(w.get(), "Image1_2"); // 关闭, not 确定
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Label7_3");
    EXPECT_EQ(value("SELECT 已处理 FROM 考勤机数据匹配信息 WHERE ID = ?", {absent}).toInt(), 1);
    // The day was not only ticked off: the run also gave it item 00.
    EXPECT_EQ(value("SELECT 考勤项目代号 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?", {absent}).toString(),
              QStringLiteral("00"));
    const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    EXPECT_EQ(after, before) << "the file keeps the last saved choices";
    press(w.get(), "Image2");
    // The pointer comes from the first opening, so this relies on the panel keeping its controls
    // while it is closed.
    EXPECT_TRUE(absentNormal->isChecked()) << "the panel shows them again";
}

// With the settings a new installation starts with (every situation on 不处理), a run processes
// no day; the clerk is told so instead of being left to find the day still waiting at submission.
TEST_F(SheetWindowTest, AutomaticProcessingWithTheDefaultSettingsSaysItProcessedNoDay)
{
    // Choices saved earlier would otherwise take the place of the defaults this test is about.
    QFile::remove(autoProcessingSettingsPath()); // the run's own data directory: nothing saved
    open();
    newSavedSheet();
    press(w.get(), "Command2"); // the days
    answerNext(MsgAnswer::Yes); // 确认要继续使用这个功能？
    press(w.get(), "Label7_3");
    // The one day is E1's late 4th; E2's normal day is not counted as waiting.
    EXPECT_EQ(messageTexts().last(), autoProcessingLeftAll(1));
    EXPECT_EQ(value("SELECT 已处理 FROM 考勤机数据匹配信息 WHERE ID = ?", {late}).toInt(), 0);
}

} // namespace
