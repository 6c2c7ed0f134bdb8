#include "LayoutCheck.h"
#include "SheetFixture.h"
#include "WindowTestSupport.h"

#include "attendance/HourSheetWindow.h"

#include <QDateEdit>
#include <memory>

using namespace q;
using namespace qt_test;

namespace {

// The clerk of type 1 keeps E1 on a regular day shift; June 2024 has its weekends and holiday.
class HourSheetWindowTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        sql("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号) VALUES ('D1', 'C1')");
        memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
        juneCalendar();
        sql("INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间) VALUES ('08:00', '17:00')");
        sql("INSERT INTO 工时项目对应考勤项目设置 (工时项目名称, 考勤项目编号) VALUES ('平时加班小时', "
            "'11')");
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
            {group});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            if (day.dayOfWeek() >= 6 || d == 10)
                continue;
            for (QTime t : {QTime(7, 50), QTime(17, 10)})
                sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES ('E1', ?)", {QDateTime(day, t)});
        }
    }
    void TearDown() override
    {
        w.reset();
        SheetTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<Frm月工时考勤表>();
        w->ensureLoaded();
        w->resize(1500, 900);
        w->show();
        ctl<QDateEdit>(w.get(), "DTPicker1")->setDate(june);
        QApplication::processEvents();
    }
    FlexGrid* grid(const char* name) { return ctl<FlexGrid>(w.get(), name); }
    std::unique_ptr<Frm月工时考勤表> w;
};

} // namespace

TEST_F(HourSheetWindowTest, ANewSheetIsMatchedSavedAndSubmitted)
{
    open();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    press(w.get(), "Command4");
    FlexGrid* g = grid("MSFlexGrid1");
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("E1"));
    EXPECT_EQ(g->textMatrix(2, 6), QStringLiteral("19"));

    press(w.get(), "Command2");
    EXPECT_EQ(grid("MSFlexGrid2")->cols(), 5 + 30);
    press(w.get(), "Command17");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("考勤机数据读取完成！"));
    press(w.get(), "Command3");
    EXPECT_EQ(g->textMatrix(2, 7), QStringLiteral("19"));
    EXPECT_EQ(g->textMatrix(2, 9), QStringLiteral("171"));
    EXPECT_EQ(g->textMatrix(2, 11), QString()); // 171 is below 174
    EXPECT_EQ(g->textMatrix(2, 13), QStringLiteral("19"));
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 1) << "no irregular day";
    EXPECT_EQ(layoutFaults(w.get()), QStringList());

    // Typing into an item cell: the cell editor writes the cell.
    const int leaveCol = 14; // 01 事假, hours, deducting
    clickCell(g, 2, leaveCol);
    auto* editor = ctl<QLineEdit>(w.get(), "Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("8"));
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(g->textMatrix(2, leaveCol), QStringLiteral("8"));

    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command11");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("是否要保存202406月的考勤表"));
    EXPECT_EQ(g->textMatrix(2, 7), QStringLiteral("18")) << "working days less one day of leave";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表 WHERE 按小时 = 1 AND 考勤年月 = '202406'"), 1);

    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批 WHERE 审批环节序号 = 1"), 1);
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command11")->isEnabled());
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Command10")->isEnabled());

    // The month's sheet is in approval: a new one is refused, viewing is offered.
    answerNext(MsgAnswer::No);
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("考勤表已经建立，不能新建！，是否要查看考勤表？"));
}
