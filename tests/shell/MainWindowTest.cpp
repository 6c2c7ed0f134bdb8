/*
 * Checks the main window: its menu tree, the rights that enable menu commands, and the child
 * windows those commands open. A case writes rights rows, sets the operator in the login context
 * and opens the window, which reads the rights as it opens; commands are then run by menu name.
 * Probe windows stand in for real child windows to count loads and close requests. An entry is
 * reachable when it is enabled and visible and so is its menu, so menuEnabled and reachable can
 * differ. The tests at the end cover the about box, the background picture, the banner and leaving
 * the program.
 */
#include "ShellFixture.h"

#include "app/Startup.h"
#include "core/LoginContext.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "core/Settings.h"
#include "shell/MDIForm1.h"
#include "shell/MenuTree.h"
#include "shell/Windows.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "ui/Desktop.h"
#include "ui/MdiChild.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <iostream>

using qt_test::ctl;
using qt_test::messageTexts;
using qt_test::press;
using shell_test::ShellDb;

namespace {

// A child window that refuses to close a given number of times and records its loads.
class ProbeWindow : public q::MdiChild
{
public:
    // The name is used as the window title too, so the window list can be checked against it.
    ProbeWindow(const QString& name, int refusals) : q::MdiChild(name), refusals_(refusals)
    {
        setWindowTitle(name);
    }
    void onLoad() override
    {
        ++loads;
        // An override cursor in place during loading is the sign that the command switched to the
        // hourglass.
        hourglassAtLoad = QApplication::overrideCursor() != nullptr;
    }
    bool queryUnload() override
    {
        ++asked;
        // Compares before counting down: with 2 refusals the answers are no, no, yes. Below zero
        // it goes on saying yes.
        return refusals_-- <= 0;
    }
    // Static, because the registry creates the probes and a test holds no pointer to them. The
    // counts therefore add up over every probe of a test.
    static inline int loads = 0;
    static inline int asked = 0;
    static inline bool hourglassAtLoad = false;

private:
    int refusals_;
};

// The factory runs later, when the window is first shown, so it keeps copies of its arguments.
// Each window it makes starts with the full number of refusals.
void registerProbe(const QString& window, int refusals = 0)
{
    q::WindowRegistry::instance().add(window,
                                      [window, refusals] { return new ProbeWindow(window, refusals); });
}

// The operator must be in the login context before the window opens, since the rights and the
// audit flag are worked out then. openAs keeps that order.
class MainWindow : public ShellDb
{
protected:
    void SetUp() override
    {
        ShellDb::SetUp();
        seedOrganisation();
        // The counters are static and would otherwise carry over from the test before.
        ProbeWindow::loads = ProbeWindow::asked = 0;
        q::shell::registerShellWindows();
    }
    // A main window for the operator of post P1 in D1.
    q::shell::MDIForm1* openAs(const QString& post, const QString& dept = "D1")
    {
        q::login().OperatorNo = "E1";
        q::login().OperatorPostCode = post;
        q::login().OperatorDeptCode = dept;
        return q::shell::ShowMainWindow();
    }
    // Hidden subwindows are left out, because one that has been closed can still be in the area's
    // list. A main window must exist when this is called.
    QList<QMdiSubWindow*> openChildren() const
    {
        QList<QMdiSubWindow*> out;
        for (QMdiSubWindow* s : q::shell::MainWindow()->mdiArea()->subWindowList())
            if (!s->isHidden())
                out << s;
        return out;
    }
};

} // namespace

// Signs in as the super user, for whom every entry is enabled, and writes each menu as one line of
// text to compare names, order and visibility together.
TEST_F(MainWindow, MenuTreeHasEveryNameSeparatorAndHiddenEntryInOrder)
{
    q::login().OperatorNo = "超级用户";
    q::shell::MDIForm1* w = q::shell::ShowMainWindow();
    EXPECT_EQ(w->windowTitle(), "Quillon");
    ASSERT_NE(w->findChild<QWidget*>("Picture1"), nullptr);
    QStringList menus;
    for (QAction* top : w->menuBar()->actions()) {
        // An asterisk marks what is hidden, a leading minus a separator: "考勤记录*" is a hidden
        // entry, "-b1" the separator named b1.
        QString line = top->objectName() + (top->isVisible() ? "" : "*") + ":";
        for (QAction* a : top->menu()->actions()) {
            line +=
                " " + QString(a->isSeparator() ? "-" : "") + a->objectName() + (a->isVisible() ? "" : "*");
            EXPECT_TRUE(w->menuEnabled(a->objectName()));
            EXPECT_TRUE(a->shortcut().isEmpty());
            // The caption is the object name itself, so rights rows that name a menu match what
            // the user reads.
            EXPECT_EQ(a->text(), a->isSeparator() ? "" : a->objectName());
        }
        menus << line;
    }
    const QStringList expected = {
        "Quillon: 职能部门信息 部门岗位信息 员工岗位查询 -H20140108 员工档案信息 -H3040 员工信息审核 "
        "员工合同审批 -H88 "
        "人事统计信息 人事自定义统计 员工变动情况 -H1",
        "排班管理: 按人员排班 -ll1 按班组排班 -H20151030 班组设置 班组人员设置 班次设置",
        "考勤管理: 考勤记录* 考勤表 考勤表审批 月工时考勤表* 对应考勤项目设置* -b1 排班及考勤情况查看 "
        "考勤数据读取* "
        "-H20151108 员工年假设置",
        "工资管理: 工资审批 奖金及补贴单审批 -H002011 工资单 工资发放 -H2011010101 工资支付 -H222200000 "
        "奖金补贴处理 "
        "-H20110927 员工工资福利待遇设定 -H0201001 工资项目设置 工资项目对应考勤项目设置 "
        "工资项目对应财务科目设置 "
        "-H00002011 工资结构设置 工资单类型设置 个人所得税设置 奖金补贴发放基数设置 银行入卡文件格式设置",
        "统计信息: 人事成本统计 人事动态信息统计 新进人员汇总表 离职人员汇总表 岗位变动汇总表 -l00002 "
        "工资汇总表 "
        "工资明细表 工资项目按年月统计 员工工资按年月统计* -HB20180522 劳务员工划账明细 工资福利变动比较 "
        "-hb201800604 审批环节变动统计表 审批环节变动处理*",
        "Quillon设置: 人事参数设置 员工类别设置 部门类别设置 岗位类别设置 工号编号规则设置 -l1 "
        "员工信息修改审核路径设置 员工转正审批路径设置 员工录用审批路径设置 员工合同审批路径设置 "
        "员工离职审批路径设置 证件类别设置 -HJ2015 考勤项目设置 考勤部门设置 员工考勤部门设置 -H20110110 "
        "年度假期设置 常日班上下班时间设置 迟到早退期限设置 -F1* 按工时考勤设置*",
        "其它模块*:",
        "退出: 退出系统 注销",
        "关于: 关于软件 联系我们",
    };
    EXPECT_EQ(menus, expected);
}

// Without a granted group nothing remains but the ways out and the about menu. Separators stay
// enabled, and the hidden menu 其它模块 counts as enabled although nobody can see it.
TEST_F(MainWindow, APostWithoutGrantedGroupsKeepsOnlyTheAlwaysEnabledCommands)
{
    grant("G1", "P2"); // another post's group
    privilege("G1", "Quillon", true);
    q::shell::MDIForm1* w = openAs("P1");
    QStringList enabled;
    for (const q::shell::TopMenu& top : q::shell::menuTree()) {
        if (w->menuEnabled(top.name))
            enabled << top.name;
        for (const q::shell::MenuEntry& e : top.entries) {
            if (e.separator)
                EXPECT_TRUE(w->menuEnabled(e.name)) << e.name.toStdString();
            else if (w->menuEnabled(e.name))
                enabled << e.name;
        }
    }
    EXPECT_EQ(enabled, (QStringList{"其它模块", "退出", "退出系统", "注销", "关于", "关于软件", "联系我们"}));
}

// Rights from several granted groups add up: a true row in one group wins over a false row for the
// same name in another. A name without a row in any granted group stays disabled, as 考勤表 shows.
TEST_F(MainWindow, GrantedGroupsEnableWhatAnyOfThemEnables)
{
    grant("G1", "P1");
    privilege("G1", "Quillon", true);
    privilege("G1", "职能部门信息", true);
    // Refused here and allowed by G2 below, so the entry ends up reachable.
    privilege("G1", "部门岗位信息", false);
    privilege("G1", "工资单", true); // its menu 工资管理 stays disabled
    // A name the menu tree does not know is passed over without a message.
    privilege("G1", "NoSuchMenu", true);
    privilege("G1", "考勤管理", true);
    privilege("G1", "考勤记录", true); // hidden: enabled, yet never reachable
    grant("G2", "P1");
    privilege("G2", "部门岗位信息", true);
    privilege("G2", "员工档案信息", false);
    // 注销 is enabled without any row, yet an explicit false row does take it away; 退出系统 has no row
    // and stays.
    privilege("G2", "注销", false);
    // The rows of a group that is assigned but not granted have no effect, so 员工岗位查询 stays out of
    // reach.
    grant("G3", "P1", 0); // not granted
    privilege("G3", "员工岗位查询", true);
    privilege("G3", "工资管理", true);
    q::shell::MDIForm1* w = openAs("P1");
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    EXPECT_TRUE(w->reachable("职能部门信息"));
    EXPECT_TRUE(w->reachable("部门岗位信息"));
    EXPECT_FALSE(w->reachable("员工档案信息"));
    EXPECT_FALSE(w->reachable("员工岗位查询"));
    EXPECT_TRUE(w->menuEnabled("工资单"));
    EXPECT_FALSE(w->reachable("工资单"));
    EXPECT_TRUE(w->menuEnabled("考勤记录"));
    EXPECT_FALSE(w->reachable("考勤记录"));
    EXPECT_FALSE(w->menuEnabled("考勤表"));
    EXPECT_FALSE(w->reachable("注销"));
    EXPECT_TRUE(w->reachable("退出系统"));

    // Applying again after a window disabled a menu restores the rights.
    w->menuControl("Quillon")->setEnabled(false);
    // Reads the rights again for the current operator, which undoes what was switched off by hand
    // in the line before.
    w->权限设置();
    EXPECT_TRUE(w->reachable("职能部门信息"));
}

// The expected groups are built from the menu tree, so a menu entry added later without its seed
// row fails here.
TEST_F(MainWindow, TheDatabaseComesWithAGroupForEachMenuAndOneForAll)
{
    // What each seeded group enables, as the menu tree names it.
    QMap<QString, QStringList> expected;
    for (const q::shell::TopMenu& top : q::shell::menuTree()) {
        // Hidden menus and those that are always enabled need no group. Hidden entries inside a
        // visible menu do get their row.
        if (top.hidden || q::shell::isAlwaysEnabledMenu(top.name))
            continue;
        QStringList names{top.name};
        for (const q::shell::MenuEntry& e : top.entries)
            if (!e.separator)
                names << e.name;
        expected[top.name] = names;
        expected["全部"] << names;
    }
    QMap<QString, QStringList> seeded;
    // Rows are read in the order they were written. The lists are compared in order, so the seed
    // has to follow the order of the tree.
    q::Query r(db(), "SELECT GroupID, FormName, Popedom FROM GroupPrivilege ORDER BY ID");
    while (r.next()) {
        EXPECT_TRUE(r.boolean(2)) << r.str(1).toStdString();
        seeded[r.str(0)] << r.str(1);
    }
    EXPECT_EQ(seeded, expected);

    // One seeded group opens its own menu and no other: 工资单 and 考勤部门设置 stand in different menus
    // and stay closed.
    grant("考勤管理", "P1");
    q::shell::MDIForm1* w = openAs("P1");
    EXPECT_TRUE(w->reachable("考勤表"));
    EXPECT_TRUE(w->reachable("员工年假设置"));
    EXPECT_FALSE(w->reachable("工资单"));
    EXPECT_FALSE(w->reachable("考勤部门设置"));
}

// Runs the seed script a second time over changed rows: a group that already has a row is left
// alone, and groups without one are filled in.
TEST_F(MainWindow, AnExistingDatabaseKeepsTheGroupsItsOwnerMade)
{
    // The groups as an owner left them before this version: 考勤管理 made by hand, 全部 missing.
    sql("DELETE FROM GroupPrivilege");
    // This single row makes 考勤管理 an existing group, so the seed must not add the rest of that menu
    // to it.
    privilege("考勤管理", "考勤表", false);
    const auto& files = q::bundledSchemaFiles();
    const auto seed = std::find_if(files.begin(), files.end(),
                                   [](const q::SchemaFile& f) { return f.name == "01_3_menu_groups"; });
    ASSERT_NE(seed, files.end());
    // The script is run one statement at a time, each passed through the dialect first so that it
    // suits the database in use.
    for (const QString& statement : q::splitSqlStatements(seed->sql))
        db().exec(db().dialect().schemaSql(statement));
    const auto rows = [&](const char* group) {
        return db().scalar("SELECT COUNT(*) FROM GroupPrivilege WHERE GroupID = ?", {QString(group)}).toInt();
    };
    EXPECT_EQ(rows("考勤管理"), 1);
    // A group holds its menu and that menu's entries without the separators: 排班管理 has 1 + 5 = 6
    // rows. 全部 joins the six seeded menus, 10 + 6 + 9 + 16 + 14 + 19 = 74.
    EXPECT_EQ(rows("全部"), 74);
    EXPECT_EQ(rows("排班管理"), 6);
}

// A right that is neither true nor false stops the work with an error box, and what was read up to
// then is not applied: Quillon has a true row and still ends up disabled. The commands that are
// always enabled remain, so the operator can still log out.
TEST_F(MainWindow, ANullPopedomStopsTheRightsWithTheErrorBox)
{
    grant("G1", "P1");
    privilege("G1", "Quillon", true);
    sql("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '职能部门信息', NULL)");
    q::shell::MDIForm1* w = openAs("P1");
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith("错误号：94\r\n错误描述："));
    EXPECT_FALSE(w->menuEnabled("Quillon"));
    EXPECT_TRUE(w->menuEnabled("注销"));
}

// The audit flag needs a single row that matches in type, department and post. The first two rows
// miss by one each: one has the wrong department, the other the wrong type.
TEST_F(MainWindow, SpecialPersonnelAuditNeedsTheDepartmentAndThePost)
{
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D2', 'P1'), ('排班设置', "
        "'D1', 'P1')");
    openAs("P1", "D1");
    EXPECT_FALSE(q::login().SpecialPersonnelAudit);
    // The flag is worked out when the main window opens, so the old window goes and a new one is
    // opened after the row is added.
    delete q::shell::MainWindow();
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'P1')");
    openAs("P1", "D1");
    EXPECT_TRUE(q::login().SpecialPersonnelAudit);
}

// Logging out closes the children, asks for a new login and puts the new operator's rights in
// force, all in the same main window. Nothing of E1 may be left, neither the menu rights nor the
// audit flag.
TEST_F(MainWindow, LogoutClosesEveryChildAndSwitchesToTheNewOperator)
{
    addEmployee("E1", "张三", "secret1");
    addPost("E1", "P1", true);
    addEmployee("E2", "李四", "secret2");
    addPost("E2", "P2", true);
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'P1')");
    grant("G1", "P1");
    privilege("G1", "Quillon", true);
    privilege("G1", "职能部门信息", true);
    privilege("G1", "部门岗位信息", true);
    grant("G2", "P2");
    privilege("G2", "工资管理", true);
    privilege("G2", "工资单", true);
    // This window refuses twice, so logout has to ask again until it gives way; the other one
    // closes when first asked.
    registerProbe("frm部门设置", 2);
    registerProbe("frm部门岗位设置");

    typeLogin("E1", "secret1");
    q::shell::MDIForm1* w = q::shell::MainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(q::login().SpecialPersonnelAudit);
    w->runCommand("职能部门信息");
    w->runCommand("部门岗位信息");
    ASSERT_EQ(openChildren().size(), 2);

    QString tagSeen, versionSeen;
    bool clearedSeen = false;
    // Takes the place of the login dialog that logout would show. It records the state of the form
    // as handed over and then signs in E2, so that runCommand can return.
    q::shell::MDIForm1::setLoginRunner([&](q::shell::frmLogin& f) {
        tagSeen = f.tag();
        versionSeen = ctl<QLabel>(&f, "Label1")->text();
        clearedSeen = ctl<QLineEdit>(&f, "txtPassword")->text().isEmpty() &&
                      ctl<QWidget>(&f, "List1")->isHidden() && ctl<QWidget>(&f, "Label2")->isHidden();
        shell_test::typeLogin(f, "E2", "secret2");
    });
    w->runCommand("注销");
    EXPECT_EQ(tagSeen, "切换");
    EXPECT_EQ(versionSeen, QStringLiteral("V%1.%2版").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR));
    EXPECT_TRUE(clearedSeen);
    EXPECT_TRUE(openChildren().isEmpty());
    // Three questions to the refusing window (no, no, yes) and one to the other make four.
    EXPECT_EQ(ProbeWindow::asked, 4); // the refusing window was asked three times
    EXPECT_EQ(q::shell::MainWindow(), w);
    EXPECT_EQ(q::login().OperatorNo, "E2");
    EXPECT_FALSE(q::login().SpecialPersonnelAudit);
    EXPECT_FALSE(w->reachable("职能部门信息"));
    EXPECT_TRUE(w->reachable("工资单"));
}

// The cursor is checked from inside the load, since it has to be back to normal once the command
// is done. 班次设置 is marked for the hourglass and 人事参数设置 is not.
TEST_F(MainWindow, EachCommandOpensOneWindowWithTheHourglassWhereMarked)
{
    registerProbe("Frm班次设置");
    registerProbe("frm人事参数设置");
    q::shell::MDIForm1* w = openAs("P1");
    w->runCommand("班次设置");
    EXPECT_TRUE(ProbeWindow::hourglassAtLoad);
    w->runCommand("人事参数设置");
    EXPECT_FALSE(ProbeWindow::hourglassAtLoad);
    // A command whose window is already open brings that window to the front; the load count stays
    // at 2.
    w->runCommand("班次设置");
    EXPECT_EQ(ProbeWindow::loads, 2);
    EXPECT_EQ(openChildren().size(), 2);
    EXPECT_EQ(w->mdiArea()->activeSubWindow()->widget()->objectName(), "Frm班次设置");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The window list below 关于 names every open child and activates the chosen one.
    const QList<QAction*> list = w->refreshWindowList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->text(), "2 frm人事参数设置");
    list[1]->trigger();
    EXPECT_EQ(w->mdiArea()->activeSubWindow()->widget()->objectName(), "frm人事参数设置");
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(MainWindow, ACommandWithoutItsWindowSaysSo)
{
    q::shell::MDIForm1* w = openAs("P1");
    const QString missing = "frm没有这个窗口";
    // Makes sure the registry answers no for a name nobody registered, because the search below
    // relies on that answer.
    ASSERT_FALSE(q::WindowRegistry::instance().has(missing));
    // Every command of the tree resolves to its window; pick one whose window is not registered.
    q::registerAllWindows();
    QString command;
    for (const q::shell::TopMenu& top : q::shell::menuTree())
        for (const q::shell::MenuEntry& e : top.entries)
            if (!e.window.isEmpty() && !q::WindowRegistry::instance().has(e.window) && command.isEmpty())
                command = e.name;
    // With every window in place there is no command left to try, so the test is skipped and does
    // not count as failed.
    if (command.isEmpty())
        GTEST_SKIP() << "every window exists";
    w->runCommand(command);
    EXPECT_EQ(messageTexts(), QStringList{"该功能尚未提供"});
    EXPECT_TRUE(openChildren().isEmpty());
}

// A report and not a check: it prints each menu command whose window is not registered, and passes
// whatever it finds.
TEST_F(MainWindow, CommandsWhoseWindowDoesNotExistYet)
{
    q::registerAllWindows();
    QStringList missing;
    for (const q::shell::TopMenu& top : q::shell::menuTree())
        for (const q::shell::MenuEntry& e : top.entries)
            if (!e.window.isEmpty() && !q::WindowRegistry::instance().has(e.window))
                missing << top.name + "/" + e.name + " → " + e.window;
    std::cout << "Menu commands without their window (" << missing.size() << "):\n";
    for (const QString& m : missing)
        std::cout << "  " << m.toStdString() << "\n";
    SUCCEED();
}

// The address in the settings is used when it is a web address. When it is missing, or uses
// another scheme such as file, the built-in support page is opened instead, as the first and third
// entries show.
TEST_F(MainWindow, ContactUsOpensTheSupportPageOfTheSettings)
{
    q::shell::MDIForm1* w = openAs("P1");
    // The record of opened addresses is shared, so it is emptied to leave just the three calls
    // made here.
    q::Desktop::clearOpened();
    q::Settings::remove("Support", "Url");
    w->runCommand("联系我们");
    q::Settings::set("Support", "Url", "https://help.example.org/quillon");
    w->runCommand("联系我们");
    q::Settings::set("Support", "Url", "file:///bin/sh");
    w->runCommand("联系我们");
    EXPECT_EQ(q::Desktop::opened(),
              (QStringList{"https://support.quillon.example/", "https://help.example.org/quillon",
                           "https://support.quillon.example/"}));
}

// The command is run twice and must give one box. Its labels mix fixed text, the version numbers
// of the build and the company names from the login context.
TEST_F(MainWindow, AboutBoxShowsVersionAndCompanyOnce)
{
    q::login().CompanyDisplayName = "示例公司";
    q::login().CompanyDisplayNameEn = "Example Ltd.";
    q::shell::MDIForm1* w = openAs("P1");
    w->runCommand("关于软件");
    w->runCommand("关于软件");
    ASSERT_EQ(openChildren().size(), 1);
    auto* about = dynamic_cast<q::shell::frmAbout*>(q::WindowRegistry::instance().find("frmAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "关于Corvane系统2011版");
    auto text = [&](const char* label) { return ctl<QLabel>(about, label)->text(); };
    EXPECT_EQ(text("lblVersion"), "版本");
    EXPECT_EQ(text("Label7"), QStringLiteral("人力资源管理系统%1.%2.%3")
                                  .arg(QUILLON_VERSION_MAJOR)
                                  .arg(QUILLON_VERSION_MINOR)
                                  .arg(QUILLON_VERSION_PATCH));
    EXPECT_EQ(text("lblTitle"), "Corvane系统2011版的一部分");
    EXPECT_EQ(text("Label4"), "示例公司");
    EXPECT_EQ(text("Label5"), "Example Ltd.");
    press(ctl<QPushButton>(about, "cmdSysInfo"));
    EXPECT_EQ(messageTexts(), QStringList{"此时系统信息不可用"});
    EXPECT_EQ(q::Messages::log().back().icon, q::MsgIcon::None);

    QString value;
    // An unknown key gives false and leaves the value empty, while the company name is found under
    // its own section.
    EXPECT_FALSE(q::shell::frmAbout::GetKeyValue("Nowhere", "Nothing", value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(q::shell::frmAbout::GetKeyValue("CompanyName", "Name", value));
    EXPECT_EQ(value, "示例公司");

    press(ctl<QPushButton>(about, "cmdOk"));
    EXPECT_TRUE(openChildren().isEmpty());
}

// The picture is looked for in the data folder. It is a mere 8 by 6 pixels, so a texture as large
// as the viewport proves that it was stretched and not tiled.
TEST_F(MainWindow, TheBackgroundPictureIsStretchedOverTheWholeArea)
{
    const QString file = q::Settings::dataFile("MDI.BMP");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file, "BMP"));
    q::shell::MDIForm1* w = openAs("P1");
    // Brings the window to its normal state first, so that the size set next is not overruled by a
    // maximised one.
    w->showNormal();
    w->resize(900, 700);
    auto* area = dynamic_cast<q::shell::MdiClientArea*>(w->mdiArea());
    ASSERT_NE(area, nullptr);
    area->paintBackground();
    EXPECT_TRUE(area->hasBackgroundPicture());
    EXPECT_EQ(area->background().texture().size(), area->viewport()->size());

    // Without the file, painting again returns false and clears the old texture, and no message is
    // shown: the picture is optional.
    QFile::remove(file);
    EXPECT_FALSE(area->paintBackground());
    EXPECT_TRUE(area->background().texture().isNull());
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The right part of the picture always ends at the right edge, starting at width less 4000. Strips
// of 300, taken from the same source position, fill the gap from 9150 up to that start.
TEST_F(MainWindow, TheBannerRepeatsItsStripOnlyWhereThereIsRoom)
{
    const int picture = 15405;
    // 13150 - 4000 = 9150 is just where the first strip would begin, so there is no gap and no
    // strip.
    auto narrow = q::shell::BannerPicture::layout(13150, picture);
    ASSERT_EQ(narrow.size(), 1u); // only the right part, at W - 4000
    EXPECT_EQ(narrow[0].destX, 9150);
    EXPECT_EQ(narrow[0].destWidth, 4000);
    EXPECT_EQ(narrow[0].sourceX, 8850);
    EXPECT_EQ(narrow[0].sourceWidth, picture - 8850);

    // 13751 - 4000 = 9751, so strips start at 9150, 9450 and 9750. The third begins a single unit
    // before the right part and is still needed to close the gap.
    auto wide = q::shell::BannerPicture::layout(13751, picture);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[0].destX, 9150);
    EXPECT_EQ(wide[1].destX, 9450);
    EXPECT_EQ(wide[1].sourceX, 8850);
    EXPECT_EQ(wide[1].sourceWidth, 300);
    EXPECT_EQ(wide[2].destX, 9750);
    EXPECT_EQ(wide[3].destX, 9751);
    EXPECT_EQ(wide[3].destWidth, 4000);
}

// Leaving asks the children first, and one refusal keeps the main window open with that child in
// it. The probe refuses once, so the second attempt goes through.
TEST_F(MainWindow, ExitClosesTheChildrenUnlessOneRefuses)
{
    registerProbe("frm部门设置", 1);
    q::shell::MDIForm1* w = openAs("P1");
    q::WindowRegistry::instance().show("frm部门设置");
    w->runCommand("退出系统");
    EXPECT_EQ(q::shell::MainWindow(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(openChildren().size(), 1);
    w->runCommand("退出系统");
    EXPECT_FALSE(w->isVisible());
}
