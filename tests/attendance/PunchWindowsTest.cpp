// The punch-collection windows driven as a clerk drives them, with a simulated terminal and
// card reader and a fixture of the external attendance database.

#include "PunchTestSupport.h"
#include "WindowDriver.h"

#include "LayoutCheck.h"
#include "attendance/punches/CardWindows.h"
#include "attendance/punches/ExternalAttendanceDb.h"
#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchImportWindow.h"
#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalLoader.h"
#include "attendance/punches/TerminalSimulator.h"
#include "attendance/punches/TerminalWindows.h"
#include "core/Settings.h"
#include "shell/Connection.h"
#include "ui/FormKit.h"
#include "ui/KeyedTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <functional>

using namespace q;
using namespace q::attendance;
using namespace q::shell;
using namespace qt_test;

namespace {

// The texts a status panel is painted with, in order: what the clerk sees while a step runs.
class PanelWatch : public QObject
{
public:
    // The label is looked up by its object name, "Panel" plus the number, so panel 2 is the child
    // "Panel2" of StatusBar1.
    PanelWatch(QWidget* window, int panel)
        : label_(
              ctl<QStatusBar>(window, "StatusBar1")->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel)))
    {
        // The watch has to exist before the button is pressed, because a text painted earlier is
        // not recorded.
        label_->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Recording on paint events rather than on text changes leaves out a text that was set and
        // replaced without being drawn. Repeated paints of the same text count once, so a step
        // that repaints three times gives one entry.
        if (e->type() == QEvent::Paint && (seen.isEmpty() || seen.last() != label_->text()))
            seen << label_->text();
        // False passes the event on, so the label still paints itself.
        return false;
    }

private:
    QLabel* label_;
};

// Fixture for tests that work one window at a time. The simulator stands in for terminal and card
// reader, the stores lie in the test's own data directory, and the helpers look controls up by
// name in the window that w holds at the moment.
class PunchWindowsTest : public PunchTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it points XDG_DATA_HOME at the scratch folder and clears the
        // settings before the stores are created below.
        PunchTest::SetUp();
        // The library keeps a pointer to this fixture's member, so TearDown must take it back
        // before the fixture is destroyed.
        setTerminalLibrary(&sim);
        openStores(Settings::dataDir());
        login().OperatorDeptName = QStringLiteral("生产部");
    }
    void TearDown() override
    {
        // The window goes first, while the simulator, the connections and the stores it may use
        // are still there. The base closes mdf and ldf last.
        w.reset();
        setTerminalLibrary(nullptr);
        AttendanceMdfConnection().close();
        AttendanceLdfConnection().close();
        PunchTest::TearDown();
    }
    template <class W> W* open()
    {
        // The new window is constructed before reset deletes the previous one, so a test can open
        // several in turn without closing them itself. Messages raised while loading are already
        // in the log when this returns.
        auto* win = new W;
        w.reset(win);
        win->ensureLoaded();
        win->resize(1500, 900);
        win->show();
        QApplication::processEvents();
        return win;
    }
    QString panel(int n) { return statusPanelText(ctl<QStatusBar>(w.get(), "StatusBar1"), n); }
    QString text(const char* name) { return ctl<QLineEdit>(w.get(), name)->text(); }
    QComboBox* combo(const char* name) { return ctl<QComboBox>(w.get(), name); }
    QPushButton* button(const char* name) { return ctl<QPushButton>(w.get(), name); }
    FlexGrid* grid(const char* name = "MSFlexGrid1") { return ctl<FlexGrid>(w.get(), name); }
    // Two employees on posts of D1, of whom 甲 alone has a card, and a sub-department D11 without
    // posts. The tests count on both: 乙 is there to be given a card, and D11 yields an empty card
    // list.
    void setUpCompany()
    {
        topDept("D1", "生产部");
        deptUnder("D11", "一车间", "D1");
        postCategory("01", "操作");
        employee("000001", "甲", {}, {}, "0A1B2C3D");
        employee("000002", "乙");
        catPost("P1", "D1", "01", "000001");
        catPost("P2", "D1", "01", "000002");
        holds("P1", "000001", true);
        holds("P2", "000002", true);
    }
    // An external attendance database with its three tables, named in the settings; `fill`
    // writes its rows. The test drops it (dropEmptyDatabase) when done.
    ConnectionTarget externalDatabase(const std::function<void(Db&)>& fill)
    {
        // The caller needs the target back to drop the database at the end, after its window is
        // gone.
        const ConnectionTarget target = createEmptyDatabase();
        {
            Db ext(QStringLiteral("fixture_external"));
            ext.open(target);
            ext.exec("CREATE TABLE KQZ_Brch (BrchID VARCHAR(20), BrchName VARCHAR(100))");
            ext.exec("CREATE TABLE KQZ_Employee (EmployeeID INTEGER, EmployeeCode VARCHAR(20), EmployeeName "
                     "VARCHAR(50), BrchID VARCHAR(20))");
            // The {DATETIME} placeholder is filled in by the dialect, since the fixture may run on
            // PostgreSQL or on a file database.
            ext.exec(ext.dialect().schemaSql(
                "CREATE TABLE KQZ_Card (CardID INTEGER, EmployeeID INTEGER, CardTime {DATETIME})"));
            fill(ext);
            ext.close();
        }
        const bool server = target.backend == Backend::PostgreSQL;
        saveExternalAttendanceSettings({server ? target.host + ',' + QString::number(target.port) : QString(),
                                        server ? target.database : target.file, target.user,
                                        target.password});
        return target;
    }
    // The terminal answers on port 3 as number 7, and the card reader is on port 4. Tests that
    // pick other values do so to provoke an error.
    TerminalSimulator sim{3, 7, 4};
    // Windows delete themselves when they close.
    struct Window
    {
        // QPointer turns null when a window deletes itself, so the delete in reset then does
        // nothing instead of freeing the window twice.
        QPointer<MdiChild> p;
        MdiChild* get() const { return p; }
        void reset(MdiChild* n = nullptr)
        {
            delete p.data();
            p = n;
        }
    } w;
};

} // namespace

TEST_F(PunchWindowsTest, TheSettingsWindowStoresItsPortAndTerminalAndWorksTheTerminal)
{
    open<frm考勤机设置>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_EQ(combo("Combo1")->currentText(), "COM1") << "no stored settings";
    EXPECT_EQ(combo("Combo2")->currentText(), "1");
    // Port 1 is still chosen and the simulator's terminal is on port 3, so opening the port itself
    // fails and the caption stays as it was.
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList({"测试错误，请检查考勤机是否连接好或串口号是否正确"}));
    EXPECT_EQ(panel(2), "打开端口失败，错误号为：1");
    EXPECT_EQ(button("Command1")->text(), "链接测试");
    // Index 2 is COM3, the list starting at COM1. The port now opens, but the terminal number is
    // still 1 and the simulator is number 7, so the failure comes one step later.
    combo("Combo1")->setCurrentIndex(2);
    press(w.get(), "Command1"); // terminal 1 does not answer
    EXPECT_EQ(panel(2), "通讯连接失败，错误号为： 2");
    EXPECT_EQ(button("Command1")->text(), "链接");
    EXPECT_FALSE(sim.portOpen());
    // After the failed connection the caption reads 链接, and this press takes the closing branch,
    // which puts the caption back. Without it the next press would not try to connect.
    press(w.get(), "Command1");
    EXPECT_EQ(button("Command1")->text(), "链接测试");
    EXPECT_EQ(panel(2), "机号：1 链接关闭！");

    combo("Combo1")->setCurrentIndex(2);
    combo("Combo2")->setCurrentIndex(6);
    press(w.get(), "Command6");
    EXPECT_EQ(readTerminalParameters(ldf)->port, 3);
    EXPECT_EQ(readTerminalParameters(ldf)->terminal, 7);

    press(w.get(), "Command1");
    EXPECT_EQ(panel(2), "机号：7 链接成功！");
    EXPECT_FALSE(combo("Combo1")->isEnabled());
    // A fixed time with single-digit hour, minute and second shows the zero padding, and 13
    // December 2026 is a Sunday.
    sim.setClock(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    press(w.get(), "Command5");
    EXPECT_EQ(text("Text1"), "2026年12月13日09时05分07秒 星期日");
    press(w.get(), "Command4");
    EXPECT_EQ(panel(2), "写时钟成功！");
    // The clock stood at the fixed time above, so being near the present shows it was written. The
    // few seconds allow for the time between writing and checking.
    EXPECT_LT(std::abs(sim.clock().secsTo(QDateTime::currentDateTime())), 5);
    combo("Combo3")->setCurrentIndex(19);
    press(w.get(), "Command3");
    EXPECT_EQ(panel(2), "修改机号成功！");
    EXPECT_EQ(combo("Combo2")->currentText(), "20");
    press(w.get(), "Command2");
    EXPECT_EQ(panel(2), "系统初始化成功！");
    EXPECT_EQ(combo("Combo2")->currentText(), "1");
    // Clearing the log first leaves just what Command7 causes: a single call, which closes the
    // port.
    sim.clearCalls();
    press(w.get(), "Command7");
    EXPECT_EQ(sim.calls(), QStringList({"SD_Close()"}));
}

TEST_F(PunchWindowsTest, ReadPunchesWaitInTheListUntilTheyAreUploaded)
{
    open<frm考勤机数据处理>();
    EXPECT_EQ(messageTexts(), QStringList({"考勤机参数没有设置，请设置考勤机的参数！"}));
    EXPECT_FALSE(button("Command1")->isEnabled());
    w.reset();
    Messages::clearLog();

    saveTerminalParameters(ldf, {3, 7});
    // Stored in mdf before the window opens, as a reading that was never uploaded would leave it.
    storePunch(mdf, "00000009", "2026-11-30 08:00:00");
    open<frm考勤机数据处理>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    EXPECT_EQ(column(grid(), 1), QStringList({"00000009"})) << "pending from an earlier reading";
    sim.addPunch("0A1B2C3D", QDateTime(QDate(2026, 12, 1), QTime(8, 0, 5)));
    PanelWatch watch(w.get(), 2);
    press(w.get(), "Command1");
    // By the time press returns the panel already shows the result, so the intermediate text can
    // be seen only through the watch.
    EXPECT_TRUE(watch.seen.contains("正在读取数据...")) << watch.seen.join('/').toStdString();
    EXPECT_EQ(panel(2), "读数据成功！ 记录数：1");
    // The message counts the one punch just read, while the list numbers both: the pending one and
    // the new one.
    EXPECT_EQ(column(grid(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_1")->text(), "待上传数据：2 条");

    // Only one of the two rows fails to write, yet both must stay listed: the upload is all or
    // nothing. The three rows are the header and two punches.
    failWritesOf("考勤机数据", "CodeNo", "00000009");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(Messages::lastText(), "出现错误，上传无效");
    EXPECT_EQ(grid()->rows(), 3);
    w.reset();

    // A fresh window fills its list from the store, so this shows the punches were kept there and
    // not just left on the screen.
    open<frm考勤机数据处理>();
    EXPECT_EQ(grid()->rows(), 3) << "still pending";
}

TEST_F(PunchWindowsTest, TheUploadEmptiesTheListAndTheNextOpeningListsNothing)
{
    saveTerminalParameters(ldf, {3, 7});
    sim.addPunch("0A1B2C3D", QDateTime(QDate(2026, 12, 1), QTime(8, 0, 5)));
    open<frm考勤机数据处理>();
    press(w.get(), "Command1");
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_EQ(ctl<QLabel>(w.get(), "Label1_1")->text(), "待上传数据：0 条");
    // The fields are card number, time, terminal and 是否工号. Terminal 7 comes from the saved
    // parameters, and the empty last field is a NULL, as the number is a card's and not a staff
    // number.
    EXPECT_EQ(punchRows(), QStringList({"0A1B2C3D|2026-12-01 08:00:05|7|"}));
    w.reset();
    open<frm考勤机数据处理>();
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(button("Command2")->isEnabled());
}

TEST_F(PunchWindowsTest, ACardIsReadAtTheReaderAndIssuedToTheChosenEmployee)
{
    setUpCompany();
    open<frm考勤卡发放>();
    EXPECT_EQ(messageTexts(), QStringList({"发卡机串口参数未设置"}));
    EXPECT_FALSE(button("Command1")->isEnabled());
    EXPECT_TRUE(ctl<QGroupBox>(w.get(), "Frame2")->isVisible());
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    // Index 3 is COM4, the port of the simulator's reader. Saving it hides the port frame again.
    combo("Combo1")->setCurrentIndex(3);
    press(w.get(), "Command6");
    EXPECT_EQ(readCardReaderPort(db()).value_or(0), 4);
    EXPECT_FALSE(ctl<QGroupBox>(w.get(), "Frame2")->isVisible());

    auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
    Q_EMIT tree->nodeClicked("$D1");
    EXPECT_EQ(column(grid(), 3), QStringList({"000001", "000002"}));
    EXPECT_EQ(column(grid(), 5), QStringList({"0A1B2C3D", ""}));
    // Row 0 is the header, so row 2 is the second employee, 乙.
    clickCell(grid(), 2, 4);
    EXPECT_EQ(ctl<QGroupBox>(w.get(), "Frame1")->title(), "工号：000002 姓名：乙");

    press(w.get(), "Command1");
    EXPECT_EQ(panel(5), "读唯一号出错,错误号为： 2");
    // This card is already 甲's. Reading it succeeds all the same; the refusal comes only when it
    // is issued.
    sim.putCardOnReader("0A1B2C3D");
    press(w.get(), "Command1");
    EXPECT_EQ(panel(5), "读卡完成！");
    EXPECT_EQ(text("Text2"), "0A1B2C3D");
    Messages::clearLog();
    press(w.get(), "Command2");
    EXPECT_EQ(messageTexts(), QStringList({"该卡目前由甲使用，不能发给乙使用"}));

    sim.putCardOnReader("11223344");
    press(w.get(), "Command1");
    // The answer is queued before the press, because the question is asked and answered inside it.
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    EXPECT_EQ(Messages::lastText(), "确定将卡号[11223344]发给员工[乙]吗？");
    EXPECT_EQ(grid()->textMatrix(2, 5), "11223344");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE 工号 = '000002' AND CodeNo = '11223344'"), 1);
    // The three readings are the one with no card on the reader and the two that succeeded, so the
    // failed one closes the reader too.
    EXPECT_EQ(sim.calls().filter("SD_ReadCardId").size(), 3);
    EXPECT_EQ(sim.calls().filter("SD_Close").size(), 3) << "every reading closes the reader";
}

TEST_F(PunchWindowsTest, TheSearchAsksForItsFieldAndValue)
{
    setUpCompany();
    saveCardReaderPort(db(), 4);
    open<frm考勤卡发放>();
    EXPECT_TRUE(messageTexts().isEmpty());
    // Three presses, each with one more thing filled in: no field, a field without a value, then
    // both. The two messages below belong to the first two, so the third searches without asking.
    press(w.get(), "Command4");
    combo("Combo6")->setCurrentIndex(0);
    press(w.get(), "Command4");
    ctl<QLineEdit>(w.get(), "Text1")->setText("乙");
    press(w.get(), "Command4");
    EXPECT_EQ(messageTexts(), QStringList({"请选择查询方式！", "请输入值！"}));
    EXPECT_EQ(column(grid(), 4), QStringList({"乙"}));
}

TEST_F(PunchWindowsTest, TheCardListOfTheTickedDepartmentsIsSentToTheTerminal)
{
    setUpCompany();
    saveTerminalParameters(ldf, {3, 7});
    open<Frm考勤机考勤卡数据导入>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    press(w.get(), "Command1");
    EXPECT_EQ(messageTexts(), QStringList({"请选择部门"}));
    auto* tree = ctl<KeyedTree>(w.get(), "TreeView1");
    tree->node("$D1")->setCheckState(0, Qt::Checked);
    press(w.get(), "Command1");
    EXPECT_EQ(column(grid(), 4), QStringList({"甲"})) << "乙 has no card";
    EXPECT_EQ(text("Text1"), "1");
    PanelWatch watch(w.get(), 2);
    press(w.get(), "Command2");
    EXPECT_TRUE(watch.seen.contains("清用户名单成功！")) << watch.seen.join('/').toStdString();
    EXPECT_EQ(panel(2), "名单已发送！");
    // The first four bytes are the card number 0A1B2C3D, two hex digits to a byte.
    EXPECT_EQ(sim.cardList().at(0).toHex(' ').toUpper(), "0A 1B 2C 3D 00 00 00 01 00");
    EXPECT_EQ(sim.cardList().at(1).toHex(' ').toUpper(), "FF FF FF FE 00 00 00 01 00");

    // D11 has no posts and so no cards. The empty result must also replace the earlier list and
    // disable sending.
    tree->node("$D1")->setCheckState(0, Qt::Unchecked);
    tree->node("$D11")->setCheckState(0, Qt::Checked);
    press(w.get(), "Command1");
    EXPECT_EQ(text("Text1"), "0");
    EXPECT_FALSE(button("Command2")->isEnabled());
}

TEST_F(PunchWindowsTest, PunchesAreImportedWhileTheMainDatabaseStaysInUse)
{
    // The external database knows him as 123 without the leading zeros, so the import has to match
    // the two forms.
    employee("000123", "甲");
    // The 25 is the day on which DTPicker2 is expected to open.
    const qint64 type = attendanceType(db(), {"K1", "全厂", "D1 生产部", QDate(2024, 1, 1), 25});
    sql("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号) VALUES (?, 'P9')", {type});
    loginAs("D1", "P9");
    // The read looks for a branch of this name in KQZ_Brch, so it must equal the 生产部 inserted
    // below.
    login().OperatorDeptName = QStringLiteral("生产部");
    const ConnectionTarget target = externalDatabase([](Db& ext) {
        ext.exec("INSERT INTO KQZ_Brch VALUES ('1', '生产部')");
        ext.exec("INSERT INTO KQZ_Employee VALUES (1, '123', '甲', '1'), (2, '555', '丙', '1')");
        // Day 10 of the current month lies inside the range from the 1st to the 28th set later,
        // and both ends exist in February too.
        const QDate month = QDate::currentDate();
        ext.exec("INSERT INTO KQZ_Card VALUES (1, 1, ?), (2, 2, ?)",
                 {QDateTime(QDate(month.year(), month.month(), 10), QTime(8, 0)),
                  QDateTime(QDate(month.year(), month.month(), 10), QTime(8, 1))});
    });

    open<Frm考勤数据读取>();
    EXPECT_EQ(layoutFaults(w.get()), QStringList());
    const QDate shown = QDate::currentDate();
    EXPECT_EQ(ctl<QDateTimeEdit>(w.get(), "DTPicker2")->date(), QDate(shown.year(), shown.month(), 25));
    press(w.get(), "Command1");
    EXPECT_EQ(Messages::lastText(), "考勤数据库连接成功，您现在可以读取数据！");
    // The table 员工档案 is not in the external fixture, so a count of 1 can come only from the main
    // database.
    EXPECT_EQ(SharedConnection().scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 1)
        << "the shared connection stays on the main database";
    ctl<QDateTimeEdit>(w.get(), "DTPicker1")
        ->setDateTime(QDateTime(QDate(shown.year(), shown.month(), 1), QTime(0, 0)));
    ctl<QDateTimeEdit>(w.get(), "DTPicker2")
        ->setDateTime(QDateTime(QDate(shown.year(), shown.month(), 28), QTime(0, 0)));
    press(w.get(), "Command2");
    // The read lists 555 although no employee has that number; it is the import that leaves the
    // punch out.
    EXPECT_EQ(column(grid(), 1), QStringList({"123", "555"}));
    EXPECT_FALSE(AttendanceServerConnection().isOpen()) << "the read gives the connection back";
    press(w.get(), "Command5");
    EXPECT_EQ(column(grid("MSFlexGrid2"), 1), QStringList({"555"}));
    answerNext(MsgAnswer::Yes);
    PanelWatch watch(w.get(), 6);
    press(w.get(), "Command3");
    EXPECT_EQ(Messages::lastText(), "数据导入成功！另有 1 条打卡记录未匹配到员工，没有导入。") << "丙's punch";
    const qsizetype clearing = watch.seen.indexOf("正在清除数据，请稍等…");
    // indexOf gives -1 for a text that was not painted. Checking this first makes the next
    // comparison mean that clearing came before importing.
    EXPECT_GE(clearing, 0) << watch.seen.join('/').toStdString();
    EXPECT_GT(watch.seen.indexOf("正在导入数据，需要花费一些时间，请耐心等待…"), clearing);
    // The punch is stored under the employee's own 000123, not the external 123, with no terminal
    // and with 是否工号 set to 1.
    EXPECT_EQ(punchRows(),
              QStringList({QStringLiteral("000123|%1 08:00:00||1")
                               .arg(QDate(shown.year(), shown.month(), 10).toString("yyyy-MM-dd"))}));
    EXPECT_EQ(grid()->rows(), 1);
    // The window is deleted here rather than in TearDown, so that it is gone before its database
    // is dropped.
    w.reset();
    dropEmptyDatabase(target);
}

TEST_F(PunchWindowsTest, AConnectionThatCannotBeMadeLeavesTheWindowReadyToTryAgain)
{
    open<Frm考勤数据读取>();
    // The bar names what its last panel tells: "状态", then the step's text.
    EXPECT_EQ(panel(5), "状态");
    EXPECT_EQ(panel(6), QString());
    EXPECT_EQ(ctl<QStatusBar>(w.get(), "StatusBar1")->findChild<QLabel*>("Panel7"), nullptr);
    press(w.get(), "Command1");
    // The fixture removed the server settings and this test saves none, so the attempt ends before
    // any server is tried.
    EXPECT_EQ(messageTexts(), QStringList({kAttendanceServerNotSet}));
    EXPECT_EQ(panel(5), "状态");
    EXPECT_EQ(panel(6), "正在连接数据库，请稍等...");
    EXPECT_TRUE(button("Command1")->isEnabled());
    EXPECT_FALSE(button("Command2")->isEnabled());
    EXPECT_EQ(SharedConnection().scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0)
        << "the main database is in use";
}

// The read ends on the main database: when the program's connection to it dropped meanwhile
// and cannot be opened again, the clerk hears so at the end of the read, after the
// connection's own words.
TEST_F(PunchWindowsTest, AReadThatFindsTheMainDatabaseGoneSaysSo)
{
    // The one branch is not the operator's 生产部, so the read also reports a missing department,
    // which must come before the connection messages.
    const ConnectionTarget external =
        externalDatabase([](Db& ext) { ext.exec("INSERT INTO KQZ_Brch VALUES ('2', '办公室')"); });
    open<Frm考勤数据读取>();
    press(w.get(), "Command1");
    const ConnectionTarget main = login().MainTarget;
    // Closing the connection and pointing MainTarget at a port that refuses makes the reopening at
    // the end of the read fail.
    SharedConnection().close();
    ConnectionTarget gone;
    gone.backend = Backend::PostgreSQL;
    gone.host = QStringLiteral("127.0.0.1");
    gone.port = 1; // nothing listens there
    gone.database = QStringLiteral("quillon");
    gone.user = QStringLiteral("nobody");
    login().MainTarget = gone;
    press(w.get(), "Command2");
    // Put back before the checks: ASSERT_EQ leaves the test at once on failure, and the tear-down
    // should still find the main database open.
    login().MainTarget = main;
    SharedConnection().open(main);
    const QStringList said = messageTexts();
    // ASSERT rather than EXPECT, because the lines below index into the list. The first message,
    // from connecting, is not compared.
    ASSERT_EQ(said.size(), 4) << said.join('/').toStdString();
    EXPECT_EQ(said[1], QStringLiteral("在考勤机部门设置中未找到[生产部] ，请核对考勤机中的部门设置！"));
    EXPECT_TRUE(said[2].startsWith(QStringLiteral("错误信息："))) << said[2].toStdString();
    EXPECT_EQ(said[3], QStringLiteral("连接Corvane系统数据库失败!"));
    EXPECT_FALSE(AttendanceServerConnection().isOpen());
    w.reset();
    dropEmptyDatabase(external);
}

TEST_F(PunchWindowsTest, TheSimulatorChosenInTheSettingsLetsAClerkTryTheTimeClockWindows)
{
    Settings::set(kTerminalSection, kTerminalSimulatorKey, "1");
    // This replaces the fixture's own simulator, set in SetUp, with the one the settings ask for;
    // sim plays no part from here on.
    installConfiguredTerminal();
    setUpCompany();
    saveCardReaderPort(db(), 1);
    open<frm考勤卡发放>();
    Q_EMIT ctl<KeyedTree>(w.get(), "TreeView1")->nodeClicked("$D1");
    clickCell(grid(), 2, 4); // 乙, who has no card
    press(w.get(), "Command1");
    EXPECT_EQ(text("Text2"), "5A000001") << "a card on the reader";
    answerNext(MsgAnswer::Yes);
    press(w.get(), "Command2");
    press(w.get(), "Command1");
    // The first card was issued to 乙 just before, and the second is read but not issued, so it
    // must not turn up in the list or the punches below.
    EXPECT_EQ(text("Text2"), "5A000002") << "each card read is a new one";

    // Port and terminal are both 1 here, unlike the fixture's 3 and 7.
    saveTerminalParameters(ldf, {1, 1});
    open<Frm考勤机考勤卡数据导入>();
    ctl<KeyedTree>(w.get(), "TreeView1")->node("$D1")->setCheckState(0, Qt::Checked);
    press(w.get(), "Command1");
    press(w.get(), "Command2");
    EXPECT_EQ(panel(2), "名单已发送！");

    open<frm考勤机数据处理>();
    press(w.get(), "Command1");
    // Two cards were sent, 甲's old one and the one just issued to 乙, and each gives one punch.
    EXPECT_EQ(panel(2), "读数据成功！ 记录数：2") << "each card of the list punched";
    EXPECT_EQ(column(grid(), 1), QStringList({"0A1B2C3D", "5A000001"}));
    // One question for the single card issued; sending the list and reading the punches ask
    // nothing of the kind.
    EXPECT_EQ(messageTexts().filter("确定将卡号").size(), 1);
}
