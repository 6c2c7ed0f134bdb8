// The export window driven through its handlers: the column picker, the calling protocol,
// the export written and opened, and the messages of missing input and failures.

#include "output/ToExcelWindow.h"
#include "XlsxRead.h"
#include "core/Settings.h"
#include "output/ExcelExport.h"
#include "output/XlsxPackage.h"
#include "ui/Desktop.h"
#include "ui/FlexGrid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace xlsx_test;

namespace {

// The cases open the export window on a small grid, work its boxes and handlers, and then compare
// the logged messages, the files handed to the desktop and the workbook read back from disk. At
// most one window is loaded: ExportGridToExcel returns the loaded one or makes a new one, and a
// successful export closes it, so later steps must take the pointer from a new call. The
// remembered folder, the file chooser, the message log and the desktop recording live outside the
// window, which is why the fixture resets them around the cases.
class ToExcelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        q::Messages::clearLog();
        q::Desktop::clearOpened();
        // The folder of the last export outlives the window. Without this removal the path box
        // would start with a folder from an earlier case instead of empty.
        q::Settings::remove("Export", "Folder");
        chosen = dir.filePath(QStringLiteral("导出.xlsx"));
        // The chooser captures the fixture, so TearDown has to take it away again. It notes what
        // the window asked for and answers with whatever `chosen` holds at that moment.
        q::output::frmToExcel::setFileChooser([this](QWidget*, const QString& folder, const QString& filter) {
            chooserFolder = folder;
            chooserFilter = filter;
            return chosen;
        });
        grid = std::make_unique<q::FlexGrid>();
        grid->setCols(4);
        grid->setFixedCols(0);
        grid->setRows(3);
        // Column 1 has cells but no heading, which is what leaves it unticked in the picker.
        grid->setRowTexts(0, {"姓名", "", "工资", "部门"});
        grid->setRowTexts(1, {"张三", "内部", "100", "财务部"});
        grid->setRowTexts(2, {"李四", "内部", "200", "人事部"});
        for (int c = 0; c < 4; ++c)
            grid->setColWidth(c, 1500);
        grid->setColWidth(3, 0); // hidden by the caller, still exported
        grid->setColAlignment(2, q::flexAlignRightCenter);
    }
    void TearDown() override
    {
        // A window left open by a failed case would be handed to the next one along with its path,
        // check box and subtitle. Closing it here also comes before the fixture destroys the grid
        // it was opened for.
        if (q::output::frmToExcel* w = q::output::frmToExcel::loadedInstance())
            w->close();
        q::output::frmToExcel::setFileChooser(nullptr);
        q::Desktop::setRecording(true);
    }

    // Box 0 is the path, 1 the title and 2 the sheet name.
    static QString box(q::output::frmToExcel* w, int i)
    {
        return w->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i))->text();
    }
    static void setBox(q::output::frmToExcel* w, int i, const QString& t)
    {
        w->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i))->setText(t);
    }
    static q::FlexGrid* picker(q::output::frmToExcel* w)
    {
        return w->findChild<q::FlexGrid*>(QStringLiteral("Grid1"));
    }
    // Row 1 of the picker holds one mark per grid column: "√" when ticked, empty when not.
    static QStringList marks(q::output::frmToExcel* w) { return picker(w)->rowTexts(1); }
    static QStringList messages()
    {
        QStringList out;
        // The texts stay in logging order, and the cases compare the whole list, so an unexpected
        // extra message fails them too.
        for (const auto& m : q::Messages::log())
            out << m.text;
        return out;
    }

    QTemporaryDir dir;
    QString chosen, chooserFolder, chooserFilter;
    std::unique_ptr<q::FlexGrid> grid;
};

} // namespace

TEST_F(ToExcelWindow, PickerListsHeadingsTicksAllButEmptyHeadings)
{
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    ASSERT_NE(w, nullptr);
    q::FlexGrid* g = picker(w);
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->fixedRows(), 1);
    EXPECT_EQ(g->rowTexts(0), QStringList({"姓名", "", "工资", "部门"}));
    EXPECT_EQ(marks(w), QStringList({"√", "", "√", "√"}));
    // The column without a heading keeps its place at zero width, so picker columns and grid
    // columns share their numbers: 工资 is column 2 in both.
    EXPECT_EQ(g->colWidth(1), 0);
    EXPECT_EQ(box(w, 1), "工资明细表");
    EXPECT_EQ(box(w, 2), "明细");
    EXPECT_EQ(box(w, 0), "");
    EXPECT_TRUE(w->findChild<QCheckBox*>("Check1")->isChecked());

    // A double click (preceded by its click) unticks; a click ticks and centres the column.
    g->setCol(2);
    // The handlers act on the picker's current column. Column 2 starts ticked, the click leaves it
    // ticked, the double click clears it, and the next click ticks it again.
    w->Grid1_Click();
    w->Grid1_DblClick();
    EXPECT_EQ(marks(w), QStringList({"√", "", "", "√"}));
    w->Grid1_Click();
    EXPECT_EQ(marks(w)[2], "√");
    EXPECT_EQ(g->colAlignment(2), q::flexAlignCenterCenter);

    // Two heading rows: "heading(sub-heading)" where the second row differs after trimming.
    q::FlexGrid two;
    two.setCols(3);
    two.setRows(3);
    two.setFixedRows(2);
    two.setRowTexts(0, {"工资", "工资", "部门"});
    // 基本 differs from 工资 and gives 工资(基本); " 工资 " equals its heading once trimmed, so nothing is
    // added.
    two.setRowTexts(1, {"基本", " 工资 ", "部门"});
    w->Config(&two, "汇总", "汇总表");
    EXPECT_EQ(picker(w)->rowTexts(0), QStringList({"工资(基本)", "工资", "部门"}));
    EXPECT_EQ(marks(w), QStringList({"√", "√", "√"}));
}

TEST_F(ToExcelWindow, ExportThroughTheHandlersWritesTheWorkbookAndOpensIt)
{
    q::output::frmToExcel* w =
        q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表", QStringLiteral("考勤年月：2024年03月"));
    w->Command1_Click();
    EXPECT_EQ(box(w, 0), chosen);
    EXPECT_TRUE(chooserFilter.contains("*.xlsx"));
    picker(w)->setCol(0);
    w->Grid1_DblClick(); // 姓名 is not exported
    w->Command2_Click();

    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(q::output::frmToExcel::loadedInstance(), nullptr); // a successful export closes the window
    EXPECT_EQ(q::Desktop::opened(), QStringList{QFileInfo(chosen).absoluteFilePath()});
    EXPECT_EQ(sheetNames(chosen), QStringList({"Sheet1", "明细"}));
    // Rows 1 to 3 hold the title, subtitle and date, row 4 the headings, and the records follow
    // from row 5, so A6 belongs to the second record.
    const Sheet s = readSheet(chosen, "明细");
    EXPECT_EQ(s.text("A1"), "工资明细表");
    EXPECT_EQ(s.text("A2"), "考勤年月：2024年03月");
    EXPECT_EQ(s.text("A3"), q::output::exportDateText(QDate::currentDate()));
    // Unticked columns leave no gap; the grid's hidden column is exported hidden.
    EXPECT_EQ(s.text("A4"), "工资");
    EXPECT_EQ(s.text("B4"), "部门");
    EXPECT_EQ(s.text("A6"), "200");
    // In xlsx a cell without a type attribute holds a number, so the empty type means 200 was not
    // written as text.
    EXPECT_EQ(s.cells.at("A6").type, "");
    // Columns count from 1 here. Grid columns 2 and 3 were exported as A and B, so number 2 is 部门,
    // whose width in the grid is 0.
    EXPECT_TRUE(s.columns.at(2).hidden);
    EXPECT_FALSE(s.has("C4"));

    // A fresh window: no subtitle, ticked check box, the path box in the last export's folder.
    // Unticked, nothing is opened.
    q::Desktop::clearOpened();
    w = q::output::ExportGridToExcel(grid.get(), "汇总", "汇总表");
    EXPECT_EQ(w->tag(), "");
    EXPECT_EQ(box(w, 0), dir.path() + "/");
    w->Command1_Click();
    w->findChild<QCheckBox*>("Check1")->setChecked(false);
    w->Command2_Click();
    EXPECT_EQ(q::output::frmToExcel::loadedInstance(), nullptr);
    EXPECT_TRUE(q::Desktop::opened().isEmpty());
    // The chooser gave the same path again, so the second export adds its sheet to the existing
    // workbook and keeps the earlier ones.
    EXPECT_EQ(sheetNames(chosen), QStringList({"Sheet1", "明细", "汇总"}));
    // The headings stay in row 4 even without a subtitle, and 姓名 is back because the new window
    // ticked it again.
    EXPECT_EQ(readSheet(chosen, "汇总").text("A4"), "姓名");
}

TEST_F(ToExcelWindow, LoadedWindowKeepsPathCheckBoxAndSubtitleAcrossCallers)
{
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表",
                                            QStringLiteral("年月范围：2024年01月-2024年03月"));
    setBox(w, 0, chosen);
    w->findChild<QCheckBox*>("Check1")->setChecked(false);
    q::FlexGrid other;
    other.setCols(2);
    other.setRowTexts(0, {"编号", "名称"});
    // The loaded window is reused: the picker and the sheet name follow the new caller, while the
    // path, the check box and, as no subtitle is passed, the old subtitle stay.
    EXPECT_EQ(q::output::ExportGridToExcel(&other, "部门", "部门表"), w);
    EXPECT_EQ(w->tag(), "年月范围：2024年01月-2024年03月");
    EXPECT_EQ(box(w, 0), chosen);
    EXPECT_EQ(box(w, 2), "部门");
    EXPECT_FALSE(w->findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_EQ(picker(w)->cols(), 2);
    w->Command3_Click();
    EXPECT_EQ(q::output::frmToExcel::loadedInstance(), nullptr);
    EXPECT_FALSE(QFile::exists(chosen));
}

TEST_F(ToExcelWindow, MissingInputAndFailuresAreReportedAndTheWindowStays)
{
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");

    // The path box is empty as well, yet only the title is asked for: the title is checked first
    // and ends the attempt.
    setBox(w, 1, "");
    w->Command2_Click();
    EXPECT_EQ(messages(), QStringList{"请输入标题内容"});
    setBox(w, 1, "工资明细表");

    q::Messages::clearLog();
    w->Command2_Click();
    // A missing path gives two messages, the request and then the failure notice with nothing
    // after its colon.
    EXPECT_EQ(messages(), QStringList({"请确定输出的文件名", "输出到Execl失败: "}));
    EXPECT_EQ(q::Messages::log()[0].title, q::Messages::executableName());
    EXPECT_EQ(q::Messages::log()[1].icon, q::MsgIcon::Information);

    const QString notBook = dir.filePath("notes.xlsx");
    {
        // The inner scope closes the file, so its text is on disk before the export tries to read
        // it as a workbook.
        QFile f(notBook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    q::Messages::clearLog();
    setBox(w, 0, notBook);
    w->Command2_Click();
    EXPECT_EQ(messages(), QStringList{"输出到Execl失败: 文件不是有效的Excel工作簿（.xlsx）：" + notBook});
    EXPECT_EQ(q::output::frmToExcel::loadedInstance(), w);
    EXPECT_EQ(box(w, 0), notBook);
    QFile f(notBook);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A refused file must keep its content, so the failed export may not have written over it.
    EXPECT_EQ(f.readAll(), "plain text");
    EXPECT_TRUE(q::Desktop::opened().isEmpty());
}

namespace {

// A press and release (and for a double click the double-click event and its release) on the
// cell of row r, column c of the picker, in whichever view shows that row.
void clickPicker(q::FlexGrid* g, int r, int c, bool twice)
{
    // The grid is itself the view of the ordinary rows; the heading rows are shown by a child view
    // named fixedRows. Both are indexed with the grid's own row number.
    QTableView* view = g;
    if (r < g->fixedRows())
        view = g->findChild<QTableView*>(QStringLiteral("fixedRows"));
    const QPoint at = view->visualRect(view->model()->index(r, c)).center();
    QWidget* vp = view->viewport();
    auto send = [&](QEvent::Type type) {
        // For a release, Qt reports the buttons still held afterwards, hence NoButton there and
        // LeftButton for the other events.
        QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt sends a double-click event in place of the second press, so a full double click is press,
    // release, double click, release.
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

} // namespace

TEST_F(ToExcelWindow, ClicksOnAHeadingOrAMarkActOnThatColumn)
{
    // SetUp gave this column zero width; it is widened because the case clicks its mark.
    grid->setColWidth(3, 1500);
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    // Lets pending layout work finish, since the click positions are taken from the cells'
    // rectangles.
    QApplication::processEvents();
    q::FlexGrid* g = picker(w);
    // The current column starts away from the clicked ones, so a changed mark in column 2 or 3
    // proves that the click itself selected the column.
    g->setCol(0);

    clickPicker(g, 0, 2, true); // the heading of 工资
    EXPECT_EQ(marks(w), QStringList({"√", "", "", "√"}));
    clickPicker(g, 0, 2, false);
    EXPECT_EQ(marks(w), QStringList({"√", "", "√", "√"}));
    clickPicker(g, 1, 3, true); // the mark of 部门
    EXPECT_EQ(marks(w), QStringList({"√", "", "√", ""}));
}

TEST_F(ToExcelWindow, ATypedXlsNameIsSavedAsXlsx)
{
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    setBox(w, 0, dir.filePath("工资.xls"));
    w->Command2_Click();
    EXPECT_EQ(messages(), QStringList());
    EXPECT_FALSE(QFile::exists(dir.filePath("工资.xls")));
    EXPECT_EQ(sheetNames(dir.filePath("工资.xlsx")), QStringList({"Sheet1", "明细"}));
    EXPECT_EQ(q::Desktop::opened(), QStringList{dir.filePath("工资.xlsx")});
}

TEST_F(ToExcelWindow, NoProgramToOpenTheWorkbookIsTold)
{
    // The second argument makes opening fail, which the window reports after the workbook is
    // saved. TearDown turns normal recording back on.
    q::Desktop::setRecording(true, false);
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    setBox(w, 0, chosen);
    w->Command2_Click();
    EXPECT_EQ(messages(), QStringList{"工作簿已保存，但没有找到能打开它的程序：" + chosen});
    EXPECT_EQ(q::output::frmToExcel::loadedInstance(), nullptr); // the export itself succeeded
    EXPECT_EQ(sheetNames(chosen), QStringList({"Sheet1", "明细"}));
}

TEST_F(ToExcelWindow, ThePathBoxAndTheChooserStartInTheLastFolder)
{
    QDir(dir.path()).mkdir("报表");
    const QString book = dir.filePath("报表/一月.xlsx");
    q::output::frmToExcel* w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    w->findChild<QCheckBox*>("Check1")->setChecked(false);
    setBox(w, 0, book);
    w->Command2_Click();
    // An assertion that stops the case, because a window still loaded would be reused below with
    // its old path and the remembered folder would not be tested.
    ASSERT_EQ(q::output::frmToExcel::loadedInstance(), nullptr);

    w = q::output::ExportGridToExcel(grid.get(), "明细", "工资明细表");
    EXPECT_EQ(box(w, 0), dir.filePath("报表") + "/");
    // The folder alone names no workbook yet.
    w->Command2_Click();
    // A path ending in a slash is handled like an empty one, with the same two messages, and the
    // window stays open for the chooser.
    EXPECT_EQ(messages(), QStringList({"请确定输出的文件名", "输出到Execl失败: "}));
    w->Command1_Click();
    // The chooser receives the folder without the trailing slash that the path box shows.
    EXPECT_EQ(chooserFolder, dir.filePath("报表"));
}
