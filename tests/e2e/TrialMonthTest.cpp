// A newcomer's trial month on a new database, through the windows alone, as the README walks
// it: the super user sets up the department, its post, the employee, his attendance type and
// membership on the regular day shift, the thresholds and the calendar; the database
// administrator grants the post its menu and writes the month's punches as the import writes
// them; and 000001 张三, logged in in his post, builds his November 2026 sheet, matches it,
// processes it and submits it. Results are read where the clerk reads them: the day grid's
// colours, the day panel's text, the messages and the buttons.

#include "LayoutCheck.h"
#include "ShellFixture.h"

#include "app/Startup.h"
#include "attendance/daysheet/AttendanceSheetGrids.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/AttendanceSheetWindow.h"
#include "attendance/daysheet/AutoProcessingSettings.h"
#include "attendance/daysheet/DayItemRules.h"
#include "core/LoginContext.h"
#include "shell/MDIForm1.h"
#include "shell/frmLogin.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/MdiChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

using namespace q;
using namespace q::attendance;
using namespace q::shell;
using namespace qt_test;

namespace {

const QDate kNovember(2026, 11, 1);
constexpr int kDays = 30;
const QString kWeekdayOvertime = QStringLiteral("平时加班 加班时间：0.67 小时");
const QString kRestDayOvertime = QStringLiteral("双休日加班 加班时间：9.67 小时");
const QString kNormal = QStringLiteral("正常");
const QString kTenMinutesOvertime = QStringLiteral("平时加班 加班时间：0.17 小时"); // 17:30 as the end

bool weekend(int day)
{
    return kNovember.addDays(day).dayOfWeek() >= 6;
}

class TrialMonth : public shell_test::ShellDb
{
protected:
    void SetUp() override
    {
        ShellDb::SetUp();
        registerAllWindows();
        QFile::remove(autoProcessingSettingsPath()); // a new installation: nothing chosen yet
    }

    // Opens the window of a menu command the operator reaches, as a click on it does, and
    // checks that every text of it shows whole.
    template <class T = MdiChild> T* open(const QString& command)
    {
        MDIForm1* m = MainWindow();
        EXPECT_NE(m, nullptr);
        if (!m)
            return nullptr;
        EXPECT_TRUE(m->reachable(command)) << command.toStdString();
        m->runCommand(command);
        QApplication::processEvents();
        QMdiSubWindow* s = m->mdiArea()->activeSubWindow();
        EXPECT_NE(s, nullptr) << command.toStdString();
        T* w = s ? dynamic_cast<T*>(s->widget()) : nullptr;
        EXPECT_NE(w, nullptr) << command.toStdString();
        if (w) {
            EXPECT_EQ(layoutFaults(w), QStringList()) << command.toStdString();
        }
        return w;
    }
    static QLineEdit* box(QWidget* w, const char* name) { return ctl<QLineEdit>(w, name); }
    static QComboBox* combo(QWidget* w, const char* name) { return ctl<QComboBox>(w, name); }
    // The window that became the active child (a form another window opened).
    static MdiChild* activeChild()
    {
        QMdiSubWindow* s = MainWindow()->mdiArea()->activeSubWindow();
        return s ? dynamic_cast<MdiChild*>(s->widget()) : nullptr;
    }
    // The messages shown since the last look.
    QStringList newMessages()
    {
        const QStringList all = messageTexts();
        const QStringList fresh = all.mid(seen_);
        seen_ = static_cast<int>(all.size());
        return fresh;
    }

    // The main window as a 1600×1000 screen shows it maximised.
    static void onTheClerksScreen()
    {
        MainWindow()->showNormal();
        MainWindow()->setGeometry(0, 0, 1600, 960);
        QApplication::processEvents();
    }

    // The super user's part: the organisation, the employee and his attendance.
    void setUpCompany(QTime dayShiftEnd = QTime(17, 0))
    {
        typeLogin(QStringLiteral("qa"), QStringLiteral("quillonadmin2011"));
        ASSERT_NE(MainWindow(), nullptr) << messageTexts().join('|').toStdString();
        onTheClerksScreen();

        MdiChild* w = open(QStringLiteral("部门类别设置"));
        ASSERT_NE(w, nullptr);
        press(w, "cmdAdd");
        type(box(w, "txtNumber"), QStringLiteral("01"));
        type(box(w, "txtName"), QStringLiteral("生产"));
        press(w, "cmdOk");
        press(w, "cmdExit");

        w = open(QStringLiteral("职能部门信息"));
        ASSERT_NE(w, nullptr);
        press(w, "cmdAdd");
        type(box(w, "txtBM_Number"), QStringLiteral("D01"));
        type(box(w, "txtBM_Name"), QStringLiteral("生产部"));
        type(box(w, "txtBM_Count"), QStringLiteral("10"));
        choose(combo(w, "cobBM_Type"), QStringLiteral("01 生产"));
        choose(combo(w, "cobBM_Header"), QStringLiteral("无上级部门"));
        answerNext(MsgAnswer::No); // add another?
        press(w, "cmdOk");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("部门信息已经保存完毕,是否继续新增!")});
        press(w, "cmdExit");

        // A post category needs a post attribute, which the same window edits.
        w = open(QStringLiteral("岗位类别设置"));
        ASSERT_NE(w, nullptr);
        press(w, "Command1"); // 编辑岗位属性
        press(w, "Command2"); // 新增
        type(box(w, "Text1(1)"), QStringLiteral("一线"));
        press(w, "Command3");
        choose(combo(w, "Combo1"), QStringLiteral("0001 一线"));
        press(w, "cmdAdd");
        type(box(w, "txtNumber"), QStringLiteral("01"));
        type(box(w, "txtName"), QStringLiteral("操作工"));
        ctl<QPlainTextEdit>(w, "txtMemo")->setPlainText(QStringLiteral("生产操作"));
        answerNext(MsgAnswer::No); // add another?
        press(w, "cmdOk");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("岗位类别信息已经保存完毕,是否继续新增!")});
        press(w, "cmdExit");

        w = open(QStringLiteral("部门岗位信息"));
        ASSERT_NE(w, nullptr);
        clickNode(ctl<KeyedTree>(w, "TreeView1"), QStringLiteral("$D01"));
        press(w, "cmdAdd");
        QWidget* editor = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("frm部门岗位编辑"))
                editor = top;
        for (QWidget* c : w->findChildren<QWidget*>(QStringLiteral("frm部门岗位编辑")))
            if (c->isVisible())
                editor = c;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(layoutFaults(editor), QStringList());
        press(editor, "Command2"); // the category list
        clickItem(ctl<QListWidget>(editor, "List1"), QStringLiteral("01 操作工"));
        press(editor, "cmdOk");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("岗位新增成功!")});
        press(w, "cmdExit");

        w = open(QStringLiteral("员工类别设置"));
        ASSERT_NE(w, nullptr);
        press(w, "cmdAdd");
        type(box(w, "txtNumber"), QStringLiteral("01"));
        type(box(w, "txtName"), QStringLiteral("正式工"));
        answerNext(MsgAnswer::No); // add another?
        press(w, "cmdOk");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("员工类别信息已经保存完毕,是否继续新增!")});
        press(w, "cmdExit");

        w = open(QStringLiteral("员工档案信息"));
        ASSERT_NE(w, nullptr);
        clickNode(ctl<KeyedTree>(w, "TreeView1"), QStringLiteral("$D01"));
        press(w, "comAdd");
        MdiChild* record = activeChild();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(layoutFaults(record), QStringList());
        type(box(record, "txtNumber"), QStringLiteral("000001"));
        type(box(record, "txtName"), QStringLiteral("张三"));
        type(box(record, "txtID"), QStringLiteral("110101199001011234"));
        type(box(record, "txtRZDate"), QStringLiteral("2026-10-01"));
        type(box(record, "txtGWXZ"), QStringLiteral("3000"));
        choose(combo(record, "cobLB"), QStringLiteral("正式工"));
        choose(combo(record, "Combo1"), QStringLiteral("0001 操作工"));
        press(record, "Command1"); // 保存
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("保存成功！")});
        record->close();
        w->close();

        // The attendance type of 生产部, kept by 张三's post, covering the department.
        w = open(QStringLiteral("考勤部门设置"));
        ASSERT_NE(w, nullptr);
        press(w, "Command17"); // 新增
        press(w, "Command1");  // the department picker
        clickNode(ctl<KeyedTree>(w, "TreeView1"), QStringLiteral("$D01"));
        type(box(w, "Text7"), QStringLiteral("生产部考勤"));
        press(w, "Command13"); // 保存
        press(w, "Command3");  // a keeper: 添加
        press(w, "Command2");  // the posts of the department
        clickItem(ctl<QListWidget>(w, "List1"), QStringLiteral("0001 操作工(张三)"));
        press(w, "Command4"); // 确定
        EXPECT_EQ(column(ctl<FlexGrid>(w, "MSFlexGrid1"), 1), QStringList{QStringLiteral("0001 操作工")});
        // Its sheets go to one approval step: the post itself.
        if (ctl<QPushButton>(w, "Command9")->text() == QStringLiteral("添加"))
            press(w, "Command9");
        press(w, "Command7"); // the departments
        clickNode(ctl<KeyedTree>(w, "TreeView3"), QStringLiteral("$D01"));
        clickItem(ctl<QListWidget>(w, "List2"), QStringLiteral("0001 操作工(张三)"));
        press(w, "Command10"); // 确定
        EXPECT_EQ(column(ctl<FlexGrid>(w, "MSFlexGrid2"), 2),
                  QStringList{QStringLiteral("0001 操作工(张三)")});
        press(w, "Command18"); // 考勤范围设置
        EXPECT_EQ(layoutFaults(w), QStringList());
        ctl<KeyedTree>(w, "TreeView2")->node(QStringLiteral("$D01"))->setCheckState(0, Qt::Checked);
        press(ctl<QCheckBox>(w, "Check4")); // every post category
        press(ctl<QCheckBox>(w, "Check5")); // every employee category
        press(w, "Command16");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("保存成功！")});
        press(w, "Image1_0");
        press(w, "Command15");

        // 张三 joins the type from 1 November, on the regular day shift.
        w = open(QStringLiteral("员工考勤部门设置"));
        ASSERT_NE(w, nullptr);
        choose(combo(w, "Combo1"), 0);
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("当前有1个新增员工")});
        press(w, "Command4"); // 新增的员工
        EXPECT_EQ(layoutFaults(w), QStringList());
        ctl<QDateEdit>(w, "DTPicker1")->setDate(kNovember); // 添加开始日期
        press(w, "Command11");                              // 全部添加确定
        FlexGrid* members = ctl<FlexGrid>(w, "MSFlexGrid1");
        ASSERT_EQ(column(members, 3), QStringList{QStringLiteral("000001")});
        clickCell(members, 1, 6); // 常日班
        EXPECT_EQ(members->textMatrix(1, 6), QStringLiteral("√"));
        EXPECT_EQ(members->textMatrix(1, 9), QStringLiteral("2026-11-01"));
        w->close();

        // The regular day shift a new database holds, confirmed as it is shown or with its end
        // changed.
        w = open(QStringLiteral("常日班上下班时间设置"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(ctl<QTimeEdit>(w, "DTPicker1")->time(), QTime(8, 0));
        EXPECT_EQ(ctl<QTimeEdit>(w, "DTPicker2")->time(), QTime(17, 0));
        ctl<QTimeEdit>(w, "DTPicker2")->setTime(dayShiftEnd);
        press(w, "Command1");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("设置完成！")});
        press(w, "Command2");
    }

    // 早到 and 晚退 (加班认定时间) of 生产部, in hours, as the super user sets them.
    void setOvertimeThresholds(const QString& hours)
    {
        MdiChild* w = open(QStringLiteral("迟到早退期限设置"));
        ASSERT_NE(w, nullptr);
        auto* t = ctl<KeyedTree>(w, "TreeView1");
        clickNode(t, QStringLiteral("$D01"));
        t->node(QStringLiteral("$D01"))->setCheckState(0, Qt::Checked);
        type(box(w, "Text1_3"), hours);
        type(box(w, "Text1_4"), hours);
        press(w, "Command4");
        EXPECT_EQ(newMessages(), QStringList{QStringLiteral("保存成功！")});
        press(w, "Command1");
    }

    // November 2026's weekends as rest days: the calendar marks them when a month is shown.
    void saveNovemberWeekends()
    {
        MdiChild* w = open(QStringLiteral("年度假期设置"));
        ASSERT_NE(w, nullptr);
        type(box(w, "Text1"), QStringLiteral("2025"));
        press(w, "Command3_1"); // ▼ the next year
        ASSERT_EQ(box(w, "Text1")->text(), QStringLiteral("2026"));
        clickRow(ctl<QListWidget>(w, "List1"), 10);
        press(w, "Command1");
        w->close();
    }

    // What the database administrator writes: the post's menu, and the month's punches as the
    // import writes them (07:55 and 17:35 every day).
    void grantAndPunch()
    {
        sql("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('考勤管理', '0001', 1)");
        for (int d = 0; d < kDays; ++d)
            for (const QTime t : {QTime(7, 55), QTime(17, 35)})
                sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES ('000001', ?, 1)",
                    {QDateTime(kNovember.addDays(d), t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    }

    // 张三 logs in in his post with the password every new employee gets.
    void logInAsZhang()
    {
        MDIForm1::setLoginRunner([](frmLogin& f) { shell_test::typeLogin(f, "000001", "579"); });
        MainWindow()->runCommand(QStringLiteral("注销"));
        onTheClerksScreen();
        ASSERT_EQ(login().OperatorNo, QStringLiteral("000001"));
        ASSERT_EQ(login().OperatorPostCode, QStringLiteral("0001"));
        newMessages();
    }

    // The sheet of November built and matched.
    void buildAndMatch()
    {
        sheet = open<frm考勤表>(QStringLiteral("考勤表"));
        ASSERT_NE(sheet, nullptr);
        sheet->parentWidget()->showMaximized();
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(sheet), QStringList());
        press(sheet, "Command21"); // 选择年份
        clickItem(ctl<QListWidget>(sheet, "List3"), QStringLiteral("2026"));
        clickNode(ctl<KeyedTree>(sheet, "TreeView1"), QStringLiteral("202611K"));
        press(sheet, "Command4"); // 新建考勤表
        ASSERT_EQ(column(ctl<FlexGrid>(sheet, "MSFlexGrid1"), 3).mid(1),
                  QStringList{QStringLiteral("000001")});
        press(sheet, "Command2"); // 考勤处理
        press(sheet, "Command3"); // 考勤数据匹配
        EXPECT_EQ(layoutFaults(sheet), QStringList());
        press(sheet, "Label7_1"); // 确定
    }
    // 保存考勤表, agreed to.
    void save()
    {
        answerNext(MsgAnswer::Yes); // 是否要保存202611月的考勤表？
        press(sheet, "Command11");
        EXPECT_EQ(newMessages().last(), QStringLiteral("保存成功！"));
    }

    // The colour of a day in the day grid, and what the day panel says of it.
    QColor paint(int day) const
    {
        return ctl<FlexGrid>(sheet, "MSFlexGrid2")->cellBackColor(1, gridmap::matchColumnOfDay(day));
    }
    QString said(int day)
    {
        clickCell(ctl<FlexGrid>(sheet, "MSFlexGrid2"), 1, gridmap::matchColumnOfDay(day));
        EXPECT_TRUE(ctl<QWidget>(sheet, "Picture5")->isVisible());
        const QString text = ctl<QPlainTextEdit>(sheet, "Text7")->toPlainText().trimmed();
        press(sheet, "Image1_0"); // the panel's ×
        return text;
    }
    std::vector<QColor> paints() const
    {
        std::vector<QColor> out;
        for (int d = 0; d < kDays; ++d)
            out.push_back(paint(d));
        return out;
    }
    // The colour a day of that state shows; a day with nothing to show keeps the grid's own.
    QColor colourOf(DayPaint p) const
    {
        return p == DayPaint::None ? ctl<FlexGrid>(sheet, "MSFlexGrid2")->palette().color(QPalette::Base)
                                   : frm考勤表::colourOf(p);
    }
    std::vector<QColor> every(DayPaint p) const { return std::vector<QColor>(kDays, colourOf(p)); }

    // 未处理自动处理, agreed to.
    void processTheRest()
    {
        answerNext(MsgAnswer::Yes); // 确认要继续使用这个功能？
        press(sheet, "Label7_3");
    }
    // Submits the sheet, agreeing to submit and, once nothing waits, to save it first.
    void submit(bool reachesTheSave = true)
    {
        answerNext(MsgAnswer::Yes); // 确认要考勤表提交审批吗？
        if (reachesTheSave)
            answerNext(MsgAnswer::Yes); // save it first?
        press(sheet, "Command10");
    }

    frm考勤表* sheet = nullptr;
    int seen_ = 0; // messages already looked at
};

// What the punches make of the month, read in the day grid and the day panel, for the
// thresholds and the calendar set before the matching.
struct Case
{
    const char* name;
    const char* thresholdHours; // 早到 and 晚退; nullptr: never set
    bool weekendsSet;           // 年度假期设置 saved for November
    QString weekday, restDay;   // what the day panel says of Monday 2 and Saturday 7
    DayPaint weekdayPaint, restDayPaint;
    QString workingDays; // the sheet's 排班天数 and 出勤天数
    QTime dayShiftEnd{17, 0};
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class TrialMonthCases : public TrialMonth, public ::testing::WithParamInterface<Case>
{
};

TEST_P(TrialMonthCases, TheMatchingReadsThePunchesByTheThresholdsAndTheCalendar)
{
    const Case& c = GetParam();
    setUpCompany(c.dayShiftEnd);
    if (c.thresholdHours)
        setOvertimeThresholds(QString::fromUtf8(c.thresholdHours));
    if (c.weekendsSet)
        saveNovemberWeekends();
    grantAndPunch();
    logInAsZhang();
    buildAndMatch();
    // Without the calendar the sheet says so and counts every day as a working day.
    const QStringList told = newMessages();
    EXPECT_EQ(told.contains(QStringLiteral("未设置2026年11月的节假日，请设置")), !c.weekendsSet)
        << told.join('|').toStdString();

    FlexGrid* days = ctl<FlexGrid>(sheet, "MSFlexGrid1");
    EXPECT_EQ(days->textMatrix(2, 7), c.workingDays); // row 1 is the second heading
    EXPECT_EQ(days->textMatrix(2, 8), c.workingDays);
    for (int d = 0; d < kDays; ++d)
        EXPECT_EQ(paint(d), colourOf(weekend(d) ? c.restDayPaint : c.weekdayPaint)) << d + 1;
    EXPECT_EQ(said(1), c.weekday); // Monday 2 November
    EXPECT_EQ(said(6), c.restDay); // Saturday 7 November

    if (c.weekdayPaint == DayPaint::None && c.restDayPaint == DayPaint::None) {
        save();
        submit(); // nothing waits to be processed
        EXPECT_EQ(newMessages().last(), kSubmitted);
        EXPECT_TRUE(isSubmitted(db(), sheet->sheet().sheetId));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Month, TrialMonthCases,
    ::testing::Values(Case{"ThresholdsNeverSet", nullptr, false, kWeekdayOvertime, kWeekdayOvertime,
                           DayPaint::Overtime, DayPaint::Overtime, "30"},
                      Case{"OneHourEarlyAndLate", "1", false, kNormal, kNormal, DayPaint::None,
                           DayPaint::None, "30"},
                      Case{"OneHourWithWeekends", "1", true, kNormal, kRestDayOvertime, DayPaint::None,
                           DayPaint::Overtime, "21"},
                      Case{"ZeroWithWeekends", "0", true, kWeekdayOvertime, kRestDayOvertime,
                           DayPaint::Overtime, DayPaint::Overtime, "21"},
                      Case{"DayShiftEndingAtHalfPastFive", nullptr, false, kTenMinutesOvertime,
                           kTenMinutesOvertime, DayPaint::Overtime, DayPaint::Overtime, "30", QTime(17, 30)}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(TrialMonth, TheDefaultsProcessNothingAndWeekdayOvertimeOnNormalProcessesTheMonthForSubmission)
{
    setUpCompany();
    grantAndPunch();
    logInAsZhang();
    buildAndMatch();
    newMessages();

    processTheRest();
    EXPECT_EQ(newMessages().last(), autoProcessingLeftAll(kDays));
    EXPECT_EQ(paints(), every(DayPaint::Overtime));
    save();
    submit(false);
    EXPECT_EQ(newMessages().last(), kUnprocessedDays);
    EXPECT_FALSE(isSubmitted(db(), sheet->sheet().sheetId));

    press(sheet, "Image2"); // 自动处理设置
    EXPECT_EQ(layoutFaults(sheet), QStringList());
    QRadioButton* normal = nullptr;
    for (auto* o : ctl<QWidget>(sheet, "Picture13_0")->findChildren<QRadioButton*>())
        if (o->text() == QStringLiteral("正常"))
            normal = o;
    ASSERT_NE(normal, nullptr);
    press(normal);
    press(sheet, "Label7_4"); // 确定
    processTheRest();
    EXPECT_EQ(paints(), every(DayPaint::Processed));

    submit();
    EXPECT_EQ(newMessages().last(), kSubmitted);
    EXPECT_TRUE(isSubmitted(db(), sheet->sheet().sheetId));
    EXPECT_EQ(ctl<QPushButton>(sheet, "Command10")->text(), QStringLiteral("审批情况"));
}

} // namespace
