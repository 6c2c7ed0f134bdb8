// The two vacancy windows driven as a personnel clerk does.

#include "OrgUnits.h"
#include "VacancyFixture.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "output/XlsxPackage.h"
#include "ui/FlexGrid.h"
#include "workflow/approval_paths/VacancyHandlingWindow.h"
#include "workflow/approval_paths/VacancyReportWindow.h"
#include "workflow/approval_paths/VacancyWindowBits.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace q;
using namespace q::workflow;
using namespace qt_test;

namespace {

// Fixture shared by the tests below: it owns at most one window at a time and finds controls by
// object name in whichever window is open. The helpers dereference w without a check, so open()
// has to run before any of them.
class VacancyWindowsTest : public VacancyTest
{
protected:
    // The file chooser is set on the class rather than on a window, so one left behind would
    // answer the next test's save dialog. The window's signals are cut before it is destroyed so
    // that no slot runs during destruction, and it goes before the base fixture is torn down.
    void TearDown() override
    {
        frm审批环节变动统计表::setFileChooser(nullptr);
        if (w)
            w->disconnect();
        w.reset();
        VacancyTest::TearDown();
    }
    // The returned pointer is only borrowed: w owns the window, and a second open() destroys the
    // first. Pending events are processed after show() so that visibility and layout can be
    // checked at once.
    template <class W> W* open()
    {
        auto* win = new W;
        w.reset(win);
        win->ensureLoaded();
        win->resize(1200, 700);
        win->show();
        QApplication::processEvents();
        return win;
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    QString label(const char* name) { return ctl<QLabel>(w.get(), name)->text(); }
    // isVisible() is also false while a parent is hidden, so this is meaningful only because
    // open() shows the window.
    bool shown(const char* name) { return ctl<QWidget>(w.get(), name)->isVisible(); }
    // Exports the report, the save dialog choosing `chosen`.
    void exportTo(const QString& chosen)
    {
        // The lambda holds its own copy of the path and stays installed until the next exportTo()
        // or TearDown(). An empty string plays the part of a cancelled dialog.
        frm审批环节变动统计表::setFileChooser(
            [chosen](QWidget*, const QString&, const QString&) { return chosen; });
        press(w.get(), "Command3");
    }
    std::unique_ptr<MdiChild> w;
};

} // namespace

TEST_F(VacancyWindowsTest, TheReportListsTheTickedKindsNotesTheSkippedOnesAndHighlightsAClickedRow)
{
    pathsOfEveryKind();
    auto* win = open<frm审批环节变动统计表>();
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
    auto* list = ctl<QListWidget>(win, "List1");
    ASSERT_EQ(list->count(), 15);
    // Entries are numbered from 1 but indexed from 0, so item(9) is number 10 and item(13) below
    // is number 14.
    EXPECT_EQ(list->item(9)->text(), "10 员工录用审批");

    press(win, "Command2"); // nothing ticked
    EXPECT_EQ(messageTexts(), QStringList{"请勾选要统计的审批类别！"});

    press(ctl<QCheckBox>(win, "Check1"));         // 全选
    list->item(13)->setCheckState(Qt::Unchecked); // 14 员工转正审批: the user unticks one
    press(win, "Command2");
    FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(column(g, 1), (QStringList{"员工信息修改审批", "员工合同审批", "员工录用岗位审批", "员工离职审批",
                                         "工资单审批", "工资单审批", "工资单审批", "考勤表审批"}));
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(column(g, 6), (QStringList{"岗位已撤销", "岗位空缺", "岗位空缺", "岗位已撤销", "岗位空缺",
                                         "岗位已删除", "岗位空缺", "岗位空缺"}))
        << "why nobody can decide at each step's post";
    // Row 0 holds the headings, so row 2 is the second data row; mid(1, 8) skips the serial number
    // and compares columns 1 to 8.
    EXPECT_EQ(g->rowTexts(2).mid(1, 8), (QStringList{"员工合同审批", "合同路径", "1", "财务部", "出纳",
                                                     "岗位空缺", "2024-05-06", "离职"}));
    EXPECT_TRUE(shown("Label4"));
    EXPECT_EQ(label("Label4"),
              "未统计（本数据库中没有其审批路径表）：报销审批、行政文件审批、领料单审批、预算体系审批、"
              "合同审批、签报流程审批、停车费优惠审批")
        << "the kinds of other applications whose tables this database lacks (the bonus flows' tables "
           "are this system's own)";
    // Checked again because Label4 and the filled grid now take up room.
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");

    auto* report = static_cast<frm审批环节变动统计表*>(win);
    const QAbstractItemModel& m = report->reportRows();
    clickCell(g, 3, 4);
    clickCell(g, 5, 4);
    EXPECT_EQ(report->highlightedRow(), 5);
    // The model has no heading row, so grid row 5 is model row 4, and the previously clicked grid
    // row 3 is model row 2.
    EXPECT_EQ(m.index(4, 1).data(Qt::BackgroundRole).value<QColor>(), workflow::vacancy::kHighlightColor);
    EXPECT_FALSE(m.index(2, 1).data(Qt::BackgroundRole).isValid()) << "the row before is plain again";

    // A new run forgets the highlighted row: it may no longer exist.
    press(ctl<QCheckBox>(win, "Check1"));
    // The second press of Check1 has cleared every tick, so this one kind is the whole selection
    // and yields three rows.
    list->item(0)->setCheckState(Qt::Checked);
    press(win, "Command2");
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    // Row 0 is the heading row, so 0 can stand for no highlight.
    EXPECT_EQ(report->highlightedRow(), 0);
    EXPECT_FALSE(shown("Label4"));
}

TEST_F(VacancyWindowsTest, TheExportAsksBeforeReplacingAFileAndACancelWritesNothing)
{
    pathsOfEveryKind();
    auto* win = open<frm审批环节变动统计表>();
    press(win, "Command3"); // an empty report: nothing happens
    EXPECT_TRUE(messageTexts().isEmpty());
    ctl<QListWidget>(win, "List1")->item(0)->setCheckState(Qt::Checked);
    press(win, "Command2");

    QTemporaryDir dir;
    exportTo(QString()); // the dialog cancelled
    EXPECT_EQ(messageTexts(), QStringList{"您取消了导出操作！"});
    EXPECT_TRUE(shown("Command1") && shown("Command2") && shown("Command3"));

    const QString path = dir.filePath("月报.xlsx");
    // The name is cut at its first dot and the extension replaced, so both 备份 and xls disappear.
    exportTo(dir.filePath("月报.备份.xls")); // stands for 月报.xlsx
    EXPECT_EQ(messageTexts().last(), "审批环节变动统计表导出成功!");
    ASSERT_EQ(output::xlsx::sheets(path).size(), 1u);
    EXPECT_EQ(QString::fromUtf8(output::xlsx::readPart(path, "xl/worksheets/sheet1.xml")).count("<row "), 4 + 3 + 1)
        << "title, an empty row, date, headings, the three rows and an empty row";

    QFile::resize(path, 0); // marks the file: a replacement is a workbook again
    // The answer is queued first because the question comes up inside exportTo(), before it
    // returns.
    answerNext(MsgAnswer::No);
    exportTo(path);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("文件“%1”已存在，是否替换？").arg(path));
    EXPECT_EQ(QFileInfo(path).size(), 0) << "kept as it was";
    EXPECT_TRUE(shown("Command3"));

    answerNext(MsgAnswer::Yes);
    exportTo(path);
    EXPECT_EQ(messageTexts().last(), "审批环节变动统计表导出成功!");
    EXPECT_TRUE(output::xlsx::isWorkbook(path));
    EXPECT_FALSE(shown("ProgressBar1"));
    EXPECT_TRUE(shown("Command1") && shown("Command2") && shown("Command3"));
}

TEST_F(VacancyWindowsTest, TheReviewMarksVacantPayStepsAndItsPanelListsTheCandidatesOfANode)
{
    pathsOfEveryKind();
    // E3 has a leaving date, which gives the departed group below someone to list.
    qt_test::newRecord(db(), "E3", {"姓名", "离职日期"}, {QStringLiteral("赵六"), QDate(2024, 3, 1)});
    // The line break inside the name checks that the tree shows 人事部 on a single line.
    qt_test::editDepartment(db(), "D2", [](auto& d) { d.name = QStringLiteral("人事\r\n部"); });
    auto* win = open<frm审批环节变动处理>();
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");
    EXPECT_EQ(label("PanelOperatorCaption"), "操作员");
    FlexGrid* g = grid("MSFlexGrid1");
    EXPECT_EQ(g->rows(), 1);

    clickItem(ctl<QListWidget>(win, "List1"), "01 工资单审批");
    EXPECT_EQ(label("Label2_1"), "工资单审批路径");
    EXPECT_EQ(g->rowTexts(0).mid(0, 8), (QStringList{"序", "工资单类型编号", "工资单类型名称", "审批环节序号",
                                                     "审批部门", "审批岗位", "审批人", "操作"}));
    EXPECT_EQ(column(g, 6), (QStringList{"张三", "岗位空缺", "岗位已删除"}))
        << "type T1 only; a step of DX is not listed";
    // Only steps nobody can decide offer 处理; the first step, held by 张三, has an empty cell.
    EXPECT_EQ(column(g, 7), (QStringList{"", "处理", "处理"}));
    EXPECT_EQ(column(g, 5), (QStringList{"会计", "出纳", ""}));
    const QAbstractItemModel& steps = static_cast<frm审批环节变动处理*>(win)->stepRows();
    // Model row 1 is the vacant second step, drawn in red. The held step returns no colour at all,
    // which leaves the view's default.
    EXPECT_EQ(steps.index(1, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(steps.index(0, 4).data(Qt::ForegroundRole).isValid());

    clickCell(g, 1, 7); // a held step: only highlighted
    EXPECT_FALSE(shown("Picture5"));
    EXPECT_EQ(static_cast<frm审批环节变动处理*>(win)->highlightedRow(), 1);
    clickCell(g, 2, 7); // 处理
    EXPECT_TRUE(shown("Picture5"));
    EXPECT_EQ(layoutFaults(win).join("\n").toStdString(), "");

    auto* tree = ctl<KeyedTree>(win, "TreeView1");
    EXPECT_EQ(dumpTree(*tree), "D1 财务部|D2 人事部|未入岗人员|离职人员");
    // A department's node key is its code with a leading $.
    clickNode(tree, "$D1");
    FlexGrid* people = grid("MSFlexGrid2");
    EXPECT_EQ(people->rowTexts(1).mid(0, 5), (QStringList{"1", "财务部", "会计", "E1", "张三"}));
    clickNode(tree, workflow::vacancy::kDepartedGroup);
    // Someone who has left has no department, and the post column carries the leaving date
    // instead.
    EXPECT_EQ(people->rowTexts(1).mid(1, 4), (QStringList{"", "已离职[2024-03-01]", "E3", "赵六"}));

    press(win, "Command2"); // 关闭
    EXPECT_FALSE(shown("Picture5"));

    clickItem(ctl<QListWidget>(win, "List1"), "02 考勤表审批");
    EXPECT_EQ(label("Label2_1"), "考勤表审批路径");
    // Switching kind must drop the three payroll rows as well as change the caption.
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->textMatrix(0, 1), "") << "no headings either";
}
