// The pay assignment dialog: opened from the records browser, its pay history and its calendar.

#include "Answers.h"
#include "PayAssignmentWindowFixture.h"
#include "PayItems.h"

#include "core/Dates.h"
#include "organisation/PostHoldings.h"
#include "payroll/Windows.h"
#include "personnel/Windows.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

using namespace q;
using namespace q::payroll;
using namespace q::personnel;
using namespace qt_test;

namespace {

// Drives the pay assignment dialog through its own widgets on a test database and checks what its
// boxes, grids and stored rows then hold. The first tests go through openFor, which fills the
// staff, post and category boxes and activates the window. The later fixture takes the route
// through the records browser instead, with both windows hosted by an MDI area. Each test stores
// its memberships before the dialog is opened, since activation is what loads them.
class PayAssignmentDialog : public PayAssignmentWindowTest
{
protected:
    // E1's membership of T1 under S1 from two months ago with the card 6222; the agreed
    // amount 5000, noted, and replaced from next month on by 6000.5 with another note.
    qint64 membershipWithHistory()
    {
        qint64 id = 0;
        AssignmentInput in = input();
        in.lines[0].amount = *Money::parse(u"5000");
        in.payStart = isoDate(QDate::currentDate().addMonths(-2));
        in.card = "6222";
        // EXPECT and not ASSERT: a gtest ASSERT needs a function returning void, and this one
        // returns the id.
        EXPECT_EQ(saveAssignment(db(), in, &id), QString());
        // Through the standards' owner: the agreed row noted in place, then the raise set from
        // next month on, which ends it there.
        PayStandard agreed;
        // The correction below needs the stored row's id, month and set date, so the row is read
        // back from the database.
        for (const PayStandard& s : openStandardsOf(db(), id))
            if (s.itemCode == "A1")
                agreed = s;
        // The row's own amount, month, pay day and set date are handed back as they were, so the
        // note is the only thing that changes. A row without a pay day passes 0.
        EXPECT_EQ(correctStandard(db(), qt_test::payChange(db(), id, agreed.month), agreed.id, *agreed.amount,
                                  agreed.month, agreed.payDay.value_or(0), QStringLiteral("入职约定"), agreed.setDate),
                  QString());
        raiseA1From(id, nextMonth());
        return id;
    }
    // Reckoned from today, so the raise is always still to come. QDate::addMonths falls back to
    // the month's last day: 31 January plus one month lies in February, so no month is skipped.
    static QString nextMonth() { return monthKey(QDate::currentDate().addMonths(1)); }
    // Has to go back as many months as payStart in membershipWithHistory, or the first history row
    // is looked for in the wrong month.
    static QString startMonth() { return monthKey(QDate::currentDate().addMonths(-2)); }
};

} // namespace

TEST_F(PayAssignmentDialog, HistoryShowsTheAgreedAmountsByMonthAndAClickShowsTheNote)
{
    // Added before the membership is saved, so that the start month already has a value for it,
    // the 0.00 checked below.
    qt_test::agreedItem(db(), "A2"); // a second agreed column
    membershipWithHistory();
    openFor("E1", "P1");
    ASSERT_EQ(w->state(), AssignmentState::WithStructure);
    FlexGrid* g = ctl<FlexGrid>(w.get(), "MSFlexGrid2");
    // One column of months and one for each agreed item, A1 and A2. The four rows are the item
    // codes, the item names and the two months in which an amount begins.
    ASSERT_EQ(g->cols(), 3);
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(0, 1), "A1");
    EXPECT_EQ(g->textMatrix(1, 2), "奖金");
    // column() leaves out grid row 0, hence three texts for four rows.
    EXPECT_EQ(column(g, 0), (QStringList{"工资项目", startMonth(), nextMonth()}));
    EXPECT_EQ(g->textMatrix(2, 1), "5000.00");
    EXPECT_EQ(g->textMatrix(2, 2), "0.00");
    EXPECT_EQ(g->textMatrix(3, 1), "6000.50");
    EXPECT_EQ(g->textMatrix(3, 2), "") << "A2 takes no new standard next month";

    // Clicked cells in turn, and the note box after each: an empty cell keeps it.
    struct Click
    {
        int row, col;
        const char* note;
    };
    // The order carries the check. The empty cell (3, 2) comes after a cell with a note, so that a
    // kept note can be told from a cleared one; (2, 2) comes last because it holds a standard of
    // 0.00 without a note, which does clear the box.
    for (const Click& c :
         {Click{2, 1, "入职约定"}, Click{3, 2, "入职约定"}, Click{3, 1, "调薪"}, Click{2, 2, ""}}) {
        clickCell(g, c.row, c.col);
        EXPECT_EQ(box("txtBZ")->text(), QString::fromUtf8(c.note)) << c.row << "," << c.col;
    }
}

TEST_F(PayAssignmentDialog, EachOfTwoOpenMembershipsOfThePostIsListedShownAndCompletedAlone)
{
    AssignmentInput in = input();
    in.lines[0].amount = *Money::parse(u"5000");
    qint64 first = 0;
    // Stops the test on failure, since every later check of the T1 membership relies on this id.
    ASSERT_EQ(saveAssignment(db(), in, &first), QString());
    // carried to P1 by a post move, without a structure yet
    sql("INSERT INTO 工资单类型对应员工 (工资单类型编号, 员工编号, 岗位编号, 卡号) VALUES ('T2', 'E1', 'P1', "
        "'9555')");
    // The insert hands back no id, so the row is found as the highest 对应ID; no other membership
    // may be added between the two statements.
    const qint64 second = value("SELECT MAX(对应ID) FROM 工资单类型对应员工").toLongLong();
    // The same three codes as the login set in SetUp, so the operator handles T2 as well as T1.
    qt_test::payHandler(db(), "T2", "OD", "OP", "OE", QDate(2020, 1, 1));

    openFor("E1", "P1");
    auto* types = ctl<QComboBox>(w.get(), "Combo2");
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->currentText(), "T1 月薪");
    // The tag of the type box carries the 对应ID of the membership shown, which is how the test
    // tells the two apart.
    EXPECT_EQ(types->property("tag").toLongLong(), first);
    auto* agreed = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
    EXPECT_EQ(agreed->textMatrix(2, 1), "5000.00");
    // T1's membership has its structure already, so there is nothing to complete; the button comes
    // alive below for T2's, which has none.
    EXPECT_FALSE(ctl<QPushButton>(w.get(), "Command4")->isEnabled());

    choose(types, "T2 计件");
    EXPECT_EQ(types->property("tag").toLongLong(), second);
    EXPECT_EQ(box("txtKH")->text(), "9555");
    EXPECT_TRUE(ctl<QPushButton>(w.get(), "Command4")->isEnabled());
    // Activation loads the dialog again. Falling back to the first entry here would put T1's
    // membership under the entries made next.
    w->Form_Activate(); // a return to the window keeps the membership chosen
    EXPECT_EQ(types->property("tag").toLongLong(), second);

    choose(ctl<QComboBox>(w.get(), "Combo1"), "S1 月薪结构");
    box("txtXZDate")->setText("2026-03-05");
    box("txtKQDate")->setText("2026-03-01");
    ctl<QCheckBox>(w.get(), "Check2")->setChecked(true);
    // Queued before the press, because the question is asked while the press is still running.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command4");
    // The question is among the recorded messages too, so only the last one is compared. With no
    // message at all QList::value(-1) gives an empty text, and the check fails without reading out
    // of range.
    EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), kAssignmentDone);
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {second}).toString(),
              "S1 月薪结构");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ?", {second}), 2);
    // Still the two standards from the first save: completing T2's membership added none to T1's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ?", {first}), 2);
}

TEST_F(PayAssignmentDialog, TheCalendarServesTheDateBoxOfItsButton)
{
    openFor("E1", "P1");
    auto* calendar = ctl<QCalendarWidget>(w.get(), "MonthView1");
    auto* payButton = ctl<QPushButton>(w.get(), "Command3");
    auto* attendanceButton = ctl<QPushButton>(w.get(), "Command2");
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    // Picks the 15th of the month shown with the mouse.
    const auto pick15 = [&] {
        // QCalendarWidget offers no call to click a day, so its inner table is used. A failed
        // ASSERT here leaves the lambda only, not the test.
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        // Row 0 holds the names of the weekdays.
        for (int r = 1; r < days->model()->rowCount(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
                if (days->model()->index(r, c).data().toString() == "15") {
                    // visualRect gives coordinates of the viewport, so the click has to go to the
                    // viewport and not to the table.
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                      days->visualRect(days->model()->index(r, c)).center());
                    return;
                }
        FAIL() << "no 15th shown";
    };
    // Taken from the month on show, which neither pick changes, so it serves for both boxes.
    const QString the15th = isoDate(QDate(calendar->yearShown(), calendar->monthShown(), 15));

    press(payButton);
    ASSERT_TRUE(calendar->isVisible());
    // The box's top left corner in window coordinates, moved down by the height of the button.
    const QPoint under = box("txtXZDate")->mapTo(w.get(), QPoint(0, payButton->height()));
    EXPECT_EQ(calendar->pos(), under) << "under the button, at the left of its date box";
    EXPECT_EQ(calendar->property("tag").toString(), "1");
    pick15();
    EXPECT_EQ(box("txtXZDate")->text(), the15th);
    EXPECT_FALSE(calendar->isVisible());

    // The other button while it is shown hides it; pressed again, it shows it for its own box.
    press(payButton);
    press(attendanceButton);
    EXPECT_FALSE(calendar->isVisible());
    // The press that hides the calendar also takes the tag away from the first box, which is why
    // the next press opens it for the second.
    EXPECT_EQ(calendar->property("tag").toString(), "0");
    press(attendanceButton);
    ASSERT_TRUE(calendar->isVisible());
    // Only x is compared with the box; for the height it is enough that the calendar lies whole
    // within the window, checked next.
    EXPECT_EQ(calendar->x(), box("txtKQDate")->mapTo(w.get(), QPoint()).x());
    EXPECT_TRUE(QRect(QPoint(), w->size()).contains(calendar->geometry())) << "whole on the window";
    pick15();
    EXPECT_EQ(box("txtKQDate")->text(), the15th);
    EXPECT_EQ(box("txtXZDate")->text(), the15th);
}

// The records browser's 考勤与薪资 with both areas' windows registered as the application does.
class PayAssignmentFromTheBrowser : public PayAssignmentDialog
{
protected:
    // The base comes first because it sets the operator to OE, which the super user marker then
    // replaces. P2 is added before E2 is made its holder, and the host is set last, once both
    // areas' windows are registered and the area is on show.
    void SetUp() override
    {
        PayAssignmentDialog::SetUp();
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('PC', '管理岗')");
        newRecord(db(), "E2", {"姓名", "员工类别", "岗位编号"}, {"李四", "正式工", "P2"});
        q::organisation::recordMainPost(db(), "E1", "P1");
        addPost(db(), {.code = "P2", .dept = "D1", .name = "会计", .category = "PC"});
        holdPost(db(), "P2", "E2", true, QDate(2020, 1, 1));
        login().OperatorNo = kSuperUserMarker; // browses every department
        registerPersonnelWindows();
        registerPayrollWindows();
        area.resize(1600, 1000);
        area.show();
        QApplication::setActiveWindow(&area); // the main window is the one in use
        WindowRegistry::instance().setHost(&area);
    }
    // The registry and the login outlive the test, while the area is destroyed with the fixture.
    // So the windows are closed while their host still exists, then the host pointer and the
    // operator are cleared.
    void TearDown() override
    {
        WindowRegistry::instance().closeAll();
        WindowRegistry::instance().setHost(nullptr);
        login().clearOperator();
        PayAssignmentDialog::TearDown();
    }
    // The clerk's road: the browser in front, the department, the person's row, 考勤与薪资.
    MdiChild* pressPaySettingsFor(const QString& staffNo)
    {
        MdiChild* browser = WindowRegistry::instance().show(ids::frm员工档案, false);
        EXPECT_NE(browser, nullptr);
        if (!browser)
            return nullptr;
        QApplication::processEvents();
        clickNode(ctl<KeyedTree>(browser, "TreeView1"), "$D1");
        auto* g = ctl<FlexGrid>(browser, "MSFlexGrid1");
        // column() starts at grid row 1, so index 0 is row 1. A person not listed gives -1 + 1 =
        // 0, which the next check catches.
        const int row = column(g, personnel::colStaffNoHidden).indexOf(staffNo) + 1;
        EXPECT_GT(row, 0) << staffNo.toStdString();
        // The number was looked up in a hidden column; the click needs a visible one.
        clickCell(g, row, personnel::colName);
        press(browser, "Command1");
        QApplication::processEvents();
        return WindowRegistry::instance().find(ids::frm员工对应工资项目设置);
    }
    QString text(MdiChild* d, const char* name) { return ctl<QLineEdit>(d, name)->text(); }
    QMdiArea area;
};

TEST_F(PayAssignmentFromTheBrowser, ShowsTheChosenEmployeePostAndStartsEmptyForTheNext)
{
    membershipWithHistory();
    // Null both when no dialog was opened and when the window found is of another class; the
    // messages printed below tell why.
    auto* d = dynamic_cast<frm员工对应工资项目设置*>(pressPaySettingsFor("E1"));
    ASSERT_NE(d, nullptr) << messageTexts().join("|").toStdString();
    EXPECT_EQ(area.activeSubWindow(), d->frame());
    EXPECT_EQ(text(d, "txtBM"), "财务部");
    EXPECT_EQ(text(d, "txtGW"), "出纳");
    EXPECT_EQ(ctl<QLineEdit>(d, "txtGW")->property("tag").toString(), "P1");
    EXPECT_EQ(text(d, "txtGWLB"), "管理岗");
    EXPECT_EQ(text(d, "txtBH"), "E1");
    EXPECT_EQ(text(d, "txtXM"), "张三");
    EXPECT_EQ(text(d, "txtYGLB"), "正式工");
    EXPECT_EQ(d->state(), AssignmentState::WithStructure) << "activated, so loaded";
    EXPECT_EQ(text(d, "txtKH"), "6222");
    EXPECT_EQ(ctl<QComboBox>(d, "Combo2")->currentText(), "T1 月薪");
    // Two rows are headings, so more than two means at least one month of history.
    EXPECT_GT(ctl<FlexGrid>(d, "MSFlexGrid2")->rows(), 2);

    // Back to the browser for E2, who has no membership: the same dialog, nothing of E1 left.
    auto* again = pressPaySettingsFor("E2");
    // The very same object is used again, so whatever the second load does not clear would be
    // E1's.
    ASSERT_EQ(again, d);
    EXPECT_EQ(text(d, "txtBH"), "E2");
    EXPECT_EQ(text(d, "txtXM"), "李四");
    EXPECT_EQ(text(d, "txtGW"), "会计");
    EXPECT_EQ(ctl<QLineEdit>(d, "txtGW")->property("tag").toString(), "P2");
    EXPECT_EQ(d->state(), AssignmentState::NewAssignment);
    EXPECT_EQ(ctl<QComboBox>(d, "Combo2")->currentText(), "T1 月薪") << "the type covering P2 proposed";
    for (const char* name : {"txtKH", "txtXZDate", "txtBZ"})
        EXPECT_EQ(text(d, name), "") << name;
    // E1's load gave the history grid amount columns; a grid with nothing to show is down to a
    // single one.
    for (const char* name : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid5"})
        EXPECT_EQ(ctl<FlexGrid>(d, name)->cols(), 1) << name;
    EXPECT_EQ(ctl<QComboBox>(d, "Combo1")->currentIndex(), -1);
    EXPECT_TRUE(ctl<QAbstractButton>(d, "Command4")->isEnabled());
}
