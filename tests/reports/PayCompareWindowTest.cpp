// The comparison window driven as a payroll handler does, on the two sheets of
// PayCompareFixture.h: picking the type and the sheets, the run with its marks, the note, the
// export, and the hand-back to batch approval.

#include "reports/paycompare/PayCompareWindow.h"
#include "LayoutCheck.h"
#include "PayCompareFixture.h"
#include "WindowDriver.h"
#include "reports/Windows.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace q;
using namespace q::reports;
using namespace qt_test;

namespace {

// Seeds a January and a February sheet, then clicks and types through a real window and checks
// what its grid, labels, note panel and messages show. SetUp stores the sheets before a test calls
// open, and pickSheets comes before the run on Command4, since the run asks for a type and stops
// without one. The window is held in a QPointer because the hand-back test lets it delete itself,
// while the other tests leave that to TearDown. The file chooser is set on the window class and
// not on one window, so TearDown takes it out again.
class PayCompareWindowTest : public PayCompareTest
{
protected:
    void SetUp() override
    {
        PayCompareTest::SetUp();
        sheet("202601-00000001", "202601", true);
        // Between the months E01's I02 goes from 10 to 12.5 while I01 stays at 1000, E02 is paid
        // only in January and E04 only in February. That gives one changed, one lost and one new
        // employee.
        payRow("202601-00000001", "P1", "E01", "张三", {{"I01", "1000"}, {"I02", "10"}});
        payRow("202601-00000001", "P2", "E02", "李四", {{"I01", "800"}});
        sheet("202602-00000001", "202602");
        payRow("202602-00000001", "P1", "E01", "张三", {{"I01", "1000"}, {"I02", "12.5"}});
        payRow("202602-00000001", "P2", "E04", "孙八", {{"I01", "600"}});
    }
    void TearDown() override
    {
        // The chooser set by the export test holds references to that test's locals, so it must
        // not stay in place for a later test.
        frm工资福利变动比较::setFileChooser(nullptr);
        // Deleting a null pointer does nothing, so this also serves the test whose window is
        // already gone. The window goes before the base fixture, in the reverse order of their
        // making.
        delete w.data();
        PayCompareTest::TearDown();
    }
    void open()
    {
        w = new frm工资福利变动比较;
        w->ensureLoaded();
        w->resize(1200, 760);
        w->show();
        QApplication::processEvents();
    }
    FlexGrid* grid() { return ctl<FlexGrid>(w, "MSFlexGrid1"); }
    void doubleClick(QListWidget* list, int row)
    {
        clickRow(list, row);
        // visualItemRect answers in viewport coordinates, so the event is sent to the viewport and
        // not to the list itself.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(row)).center());
        QApplication::processEvents();
    }
    void doubleClickCell(int r, int c)
    {
        clickCell(grid(), r, c);
        // The heading is row 0 of the model too, so grid and model rows have the same numbers.
        const QRect rect = grid()->visualRect(grid()->model()->index(r, c));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    // Picks type T1 by typing, then the February sheet of 2026 as the current one.
    void pickSheets()
    {
        // List1 stays hidden until something is typed; 月 brings it up with T1 月薪 as its first row.
        type(ctl<QLineEdit>(w, "Text1"), "月");
        auto* list = ctl<QListWidget>(w, "List1");
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        ASSERT_TRUE(list->isVisible());
        doubleClick(list, 0);
        press(ctl<QToolButton>(w, "Command5"));
        choose(ctl<QComboBox>(w, "Combo1"), "2026");
        // Rows count from 0, so row 1 is the sheet of 202602. Choosing it also fills Text3 with
        // the sheet of the month before.
        doubleClick(ctl<QListWidget>(w, "List2"), 1);
    }
    QPointer<frm工资福利变动比较> w;
};

TEST_F(PayCompareWindowTest, OpensWithTheTypesInForceTheYearsAndAnEmptyGrid)
{
    open();
    EXPECT_EQ(layoutFaults(w).join("\n").toStdString(), "");
    auto* years = ctl<QComboBox>(w, "Combo1");
    // 2000 to 2079, both included, makes 80 entries, so the last index is 79.
    EXPECT_EQ(years->count(), 80);
    EXPECT_EQ(years->itemText(0), "2000");
    EXPECT_EQ(years->itemText(79), "2079");
    EXPECT_EQ(years->currentText(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(ctl<QListWidget>(w, "List1")->item(0)->text(), "T1 月薪");
    EXPECT_FALSE(ctl<QListWidget>(w, "List1")->isVisible());
    EXPECT_EQ(grid()->rowTexts(0), (QStringList{"序", "部门", "岗位", "员工编号", "姓名"}));
    EXPECT_TRUE(ctl<QRadioButton>(w, "Option1(0)")->isChecked());
    EXPECT_TRUE(ctl<QRadioButton>(w, "Option2(0)")->isChecked());
    // Before a type is chosen the sheet buttons do nothing, and the run asks for the type.
    press(ctl<QToolButton>(w, "Command5"));
    EXPECT_FALSE(ctl<QWidget>(w, "Picture5")->isVisible());
    press(w, "Command4");
    EXPECT_EQ(messageTexts(), QStringList{"请选择工资单类型!"});
    // 导出Excel on the heading alone does nothing.
    press(w, "Command2");
    // Earlier messages stay in the list, so a count still at 1 means that the export added none.
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(PayCompareWindowTest, ChosenSheetsAreComparedAndTheChangesPainted)
{
    open();
    pickSheets();
    EXPECT_EQ(ctl<QLineEdit>(w, "Text1")->text(), "T1 月薪");
    EXPECT_EQ(ctl<QLineEdit>(w, "Text2")->text(), "202602 202602-00000001(审批中)");
    EXPECT_EQ(ctl<QLineEdit>(w, "Text3")->text(), "202601 202601-00000001(通过)"); // the month before
    EXPECT_FALSE(ctl<QWidget>(w, "Picture5")->isVisible());
    press(w, "Command4");
    EXPECT_EQ(messageTexts(), QStringList{});
    EXPECT_EQ(grid()->rowTexts(0), (QStringList{"序", "部门", "岗位", "员工编号", "姓名", "基本工资",
                                                "岗位津贴", "应发", "实发"}));
    // The item amounts are February's, 1000 and 12.5, shown with two decimals; January's 10 does
    // not appear in the row.
    EXPECT_EQ(grid()->rowTexts(1),
              (QStringList{"1", "生产部", "岗位P1", "E01", "张三", "1000.00", "12.50", "100.00", "90.00"}));
    // Below the heading come E01 and E04 with their total, then a caption row, E02 who is missing
    // in February, and the total of those who left.
    EXPECT_EQ(column(grid(), 1),
              (QStringList{"生产部", "销售部", "合计", "当期减少员工", "销售部", "减少员工合计"}));
    // The labels are the colour legend, so the expected colours are read from them and a change of
    // the legend does not break the test.
    auto colour = [](QLabel* l) { return l->palette().color(QPalette::Window); };
    // Column 6 is 岗位津贴, 12.50 against January's 10.00.
    EXPECT_EQ(grid()->cellBackColor(1, 6), colour(ctl<QLabel>(w, "Label3"))); // 数据变动
    EXPECT_EQ(grid()->cellBackColor(2, 5), colour(ctl<QLabel>(w, "Label6"))); // 增加员工
    EXPECT_EQ(grid()->cellBackColor(2, 1), colour(ctl<QLabel>(w, "Label6")));
    EXPECT_EQ(grid()->cellBackColor(2, 0), grid()->cellBackColor(1, 0)); // 序 is not painted
    EXPECT_EQ(grid()->cellBackColor(0, 6), colour(ctl<QLabel>(w, "Label4"))); // 提醒项目
    EXPECT_EQ(ctl<QLabel>(w, "Label1(0)")->text(), "【销售部】工资福利变动比较");

    // Another view reruns at once.
    ctl<QRadioButton>(w, "Option2(1)")->click();
    QApplication::processEvents();
    // This view leaves out 基本工资 and lists 加班费, for which SetUp gives no amount. 岗位津贴 therefore
    // moves from column 6 to column 5.
    EXPECT_EQ(grid()->rowTexts(0),
              (QStringList{"序", "部门", "岗位", "员工编号", "姓名", "岗位津贴", "加班费", "提醒项小计"}));
    // marks is indexed by grid column, but rows leaves out the heading, so rows[0] is grid row 1.
    EXPECT_EQ(w->comparison().rows[0].marks[5], reports::paycompare::Mark::Changed);
}

TEST_F(PayCompareWindowTest, ADoubleClickOnAChangedAmountOpensItsNoteAndElsewhereClosesIt)
{
    open();
    pickSheets();
    press(w, "Command4");
    doubleClickCell(1, 6);
    auto* note = ctl<QWidget>(w, "Picture6");
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(layoutFaults(w).join("\n").toStdString(), "");
    QStringList boxes;
    for (int i = 0; i < 7; ++i)
        boxes << ctl<QLineEdit>(w, QStringLiteral("Text4(%1)").arg(i).toUtf8().constData())->text();
    // The boxes hold department, name, current month, item, current amount, earlier amount and
    // earlier month; the 2.50 in the text below is 12.50 - 10.00.
    EXPECT_EQ(boxes, (QStringList{"生产部", "张三", "202602", "岗位津贴", "12.50", "10.00", "202601"}));
    EXPECT_EQ(ctl<QPlainTextEdit>(w, "Text4(7)")->toPlainText(), "本月金额大于前期金额,增加额为 2.50 元");
    // The double click selects the row from the name in column 4 to the last column, not just the
    // clicked cell.
    EXPECT_EQ(grid()->rowSel(), 1);
    EXPECT_EQ(grid()->col(), 4);
    EXPECT_EQ(grid()->colSel(), grid()->cols() - 1);
    // The panel follows the pointer while a button is held on it.
    const QPoint from(note->width() - 6, note->height() - 6), start = note->pos();
    QTest::mousePress(note, Qt::LeftButton, {}, from);
    // The event is built by hand because a move from QTest::mouseMove takes no held button. Only
    // the local position is shifted, the global one is still that of the press, so the panel's
    // shift can only come from the local position.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(-40, -25)), note->mapToGlobal(QPointF(from)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(note, &move);
    QTest::mouseRelease(note, Qt::LeftButton, {}, from + QPoint(-40, -25));
    EXPECT_EQ(note->pos(), start + QPoint(-40, -25));
    doubleClickCell(2, 5); // a new employee's cell
    // Being painted is not enough to open the note: E04 has no January amount to compare with.
    EXPECT_FALSE(note->isVisible());
}

TEST_F(PayCompareWindowTest, TheExportWritesTheProposedNameOrTellsOfTheCancel)
{
    open();
    pickSheets();
    press(w, "Command4");
    QTemporaryDir dir;
    QString proposedName;
    frm工资福利变动比较::setFileChooser([&](QWidget*, const QString& proposed, const QString& filter) {
        proposedName = proposed;
        EXPECT_EQ(filter, "电子表 (*.xls *.xlsx)");
        return dir.filePath(proposed);
    });
    press(w, "Command2");
    EXPECT_EQ(proposedName, "【销售部】工资福利变动比较");
    // The chooser returned the path without an extension, so the export has added .xlsx itself.
    EXPECT_TRUE(QFile::exists(dir.filePath("【销售部】工资福利变动比较.xlsx")));
    EXPECT_EQ(messageTexts(), QStringList{"【销售部】工资福利变动比较表导出成功!"});
    EXPECT_TRUE(ctl<QPushButton>(w, "Command1")->isVisible());
    // The export is over when press returns, with the progress bar hidden and the buttons back.
    EXPECT_FALSE(ctl<QWidget>(w, "ProgressBar1")->isVisible());

    frm工资福利变动比较::setFileChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    press(w, "Command2");
    // The folder does not exist, so here a path is chosen but the file cannot be written. The
    // window answers with the same message as for a cancel.
    frm工资福利变动比较::setFileChooser(
        [&](QWidget*, const QString&, const QString&) { return dir.filePath("无此文件夹/比较"); });
    press(w, "Command2");
    // mid(1) skips the success message of the first export.
    EXPECT_EQ(messageTexts().mid(1), (QStringList{"您取消了导出操作！", "您取消了导出操作！"}));
    EXPECT_TRUE(ctl<QPushButton>(w, "Command2")->isVisible());
}

TEST_F(PayCompareWindowTest, ExitInBatchApprovalModeHandsBackToTheApprovalButton)
{
    // Stands in for the approval window: its batch-approval button is Command4.
    WindowRegistry::instance().add(ids::frm工资单审批, [] {
        auto* approval = new MdiChild(ids::frm工资单审批);
        kit::button(approval, "Command4", QStringLiteral("批量同意"), 120, 120);
        return approval;
    });
    registerReportsWindows();
    QPointer<MdiChild> approval = WindowRegistry::instance().show(ids::frm工资单审批, false);
    auto* batch = approval->findChild<QWidget*>("Command4");

    // As batch approval opens it: created, tagged, loaded, shown.
    for (bool viaExit : {false, true}) {
        // create only makes the window without showing it, which leaves room to set the tag before
        // it loads.
        w = dynamic_cast<frm工资福利变动比较*>(WindowRegistry::instance().create(ids::frm工资福利变动比较));
        ASSERT_NE(w, nullptr);
        w->setTag(reports::paycompare::kBatchApprovalTag);
        w->ensureLoaded();
        showChild(w);
        QApplication::processEvents();
        if (viaExit)
            press(w, "Command1");
        else
            w->unload();
        // Deferred deletes wait for an event loop that the test does not run, so they are sent by
        // hand; otherwise w would not be null yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        // The pass without Command1 has to come first: once the exit has set the tag on the
        // button, the check for an empty one would fail.
        EXPECT_EQ(batch->property("tag").toString(), viaExit ? "调用返回" : "") << viaExit;
    }
    // TearDown deletes only w, so the test closes the approval window itself.
    approval->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
