/*
 * Runs sign-in from the typed staff number and password to the main window, and the start from a
 * command line that brings the operator along. typeLogin fills in and confirms the login window;
 * the tests then read the message log, the shared login context and which of the two windows
 * exists. A success replaces the login window by the main window, which is why tests that sign in
 * once more delete the main window first. ended_ counts the requests to end the program, which are
 * recorded here so that the test goes on. The super user is kept in the database, apart from the
 * staff rows.
 */
#include "ShellFixture.h"

#include "core/ConnectionString.h"
#include "core/LoginContext.h"
#include "core/Password.h"
#include "core/Settings.h"
#include "shell/Login.h"
#include "shell/MDIForm1.h"
#include "shell/frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <sstream>

using qt_test::ctl;
using qt_test::messageTexts;
using qt_test::press;
using shell_test::ShellDb;

namespace {

// E1 holds exactly one post, the shortest way in: no post list comes up between the password and
// the main window. Tests add further posts or staff when they need a longer way.
class Login : public ShellDb
{
protected:
    void SetUp() override
    {
        ShellDb::SetUp();
        seedOrganisation();
        addEmployee("E1", "张三", "secret1");
        addPost("E1", "P1", true);
    }
};

// Reads the entries of the post list in the order they are shown.
QStringList listEntries()
{
    QStringList out;
    QListWidget* list = ctl<QListWidget>(q::shell::LoginWindow(), "List1");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Each case must give exactly one message and leave the login window open without a main window.
// An unknown staff number and a wrong password get the same wording; someone whose password is
// right but who has no usable post is told so instead.
TEST_F(Login, RefusedAttemptsSayWhyAndKeepTheWindow)
{
    addEmployee("E8", "无岗者", "pw8");
    // E8 has three posts and still none that counts: this one is closed, and the next two lack a
    // category on the post or on its department.
    addPost("E8", "P2", true, /*closed*/ true);
    addPost("E8", "P3", true); // post without post category
    addPost("E8", "P4", true); // department without category
    addEmployee("E9", "离职者", "pw9", /*departed*/ true);
    addPost("E9", "P2", true); // entered after E8 left it
    const struct
    {
        const char* user;
        const char* password;
        const char* message;
        // Most rows rely on this default; the two refusals for want of a post override it, since
        // their box has no icon.
        q::MsgIcon icon = q::MsgIcon::Information;
    } cases[] = {
        {"", "secret1", "用户名不能为空!"},
        {"E1", "", "密码不能为空!"},
        {"E1", "wrong", "用户名或密码不正确,请重新输入!"},
        {"E1", "Secret1", "用户名或密码不正确,请重新输入!"},
        {"E2", "secret1", "用户名或密码不正确,请重新输入!"},
        {"E1' OR '1'='1", "x' OR '1'='1", "用户名或密码不正确,请重新输入!"},
        {" E1", "secret1", "用户名或密码不正确,请重新输入!"}, // the staff number is taken as typed
        {"E9", "pw9", "对不起，您没有岗位，请选择系统管理员", q::MsgIcon::None},
        {"E8", "pw8", "对不起，您没有岗位，请选择系统管理员", q::MsgIcon::None},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the comparison below sees this attempt's message and
        // nothing from the one before.
        q::Messages::clearLog();
        typeLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.user << " / " << c.password;
        EXPECT_EQ(q::Messages::log().back().icon, c.icon) << c.user;
        EXPECT_EQ(q::shell::MainWindow(), nullptr);
        EXPECT_TRUE(q::shell::existingLoginWindow());
    }
}

// The stored value is taken as a hash, so typing the very text that stands in the column does not
// let E1 in.
TEST_F(Login, APasswordStoredInClearNeverMatches)
{
    sql("UPDATE 员工档案 SET 帐号密码 = 'secret1' WHERE 工号 = 'E1'");
    typeLogin("E1", "secret1");
    EXPECT_EQ(messageTexts(), QStringList{"用户名或密码不正确,请重新输入!"});
}

// Blanks around an employee's password are dropped before the check, although those around the
// staff number are not.
TEST_F(Login, OnePostOpensTheMainWindowWithTheTrimmedPassword)
{
    typeLogin("E1", "  secret1 ");
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    ASSERT_NE(q::shell::MainWindow(), nullptr);
    EXPECT_TRUE(q::shell::MainWindow()->isVisible());
    EXPECT_EQ(q::shell::existingLoginWindow(), nullptr);
    const q::LoginContext& c = q::login();
    // Ten fields in a fixed order: staff number and name, followed by code and name of the
    // department, the post, the department category and the post category.
    EXPECT_EQ(c.asChoice().fields(), (QStringList{"E1", "张三", "D1", "人事部", "P1", "人事经理", "C1",
                                                  "管理部门", "K1", "管理岗"}));
    EXPECT_EQ(c.CompanyDisplayName, "示例公司");
    EXPECT_EQ(c.CompanyDisplayNameEn, "Example Ltd.");
}

// With more than one post the login stops at a list. The post name keeps its blanks in the list
// and in postChoices, and loses them when the choice goes into the login context.
TEST_F(Login, SeveralPostsAreListedInOrderAndTheChosenOneIsTrimmed)
{
    sql("UPDATE 岗位信息new SET 岗位名称 = ' 会计 ' WHERE 岗位代号 = 'P2'");
    addPost("E1", "P2", false);
    // A second row for the same post, with no mark for the main post: NULL counts as a side post,
    // and the row is listed although the entry looks the same as the one before.
    sql("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位) VALUES ('P2', 'E1', NULL)");
    typeLogin("E1", "secret1");
    // The password has been accepted, but no main window may open before a post is chosen.
    EXPECT_EQ(q::shell::MainWindow(), nullptr);
    q::shell::frmLogin* f = q::shell::LoginWindow();
    QListWidget* list = ctl<QListWidget>(f, "List1");
    // isVisibleTo asks whether the list would show if the login window did, so it works although
    // the window itself has not been shown here.
    EXPECT_TRUE(list->isVisibleTo(f));
    EXPECT_TRUE(ctl<QLabel>(f, "Label2")->isVisibleTo(f));
    // An entry is department, blank, post name, then the mark. " 会计 " brings its own blanks, hence
    // two before the name and one after it.
    EXPECT_EQ(listEntries(),
              (QStringList{"人事部 人事经理(主要)", "财务部  会计 (兼职)", "财务部  会计 (兼职)"}));
    ASSERT_EQ(f->postChoices().size(), 3u);
    EXPECT_EQ(f->postChoices()[1].choice.fields(),
              (QStringList{"E1", "张三", "D2", "财务部", "P2", " 会计 ", "C1", "管理部门", "K1", "管理岗"}));

    // The window has to be shown before the mouse events, so that the list has a laid-out viewport
    // in which the second row can be hit.
    f->show();
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // As with a real mouse, a click comes before the double click: it makes the second row
    // current, and the double click takes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    ASSERT_NE(q::shell::MainWindow(), nullptr);
    EXPECT_EQ(q::login().OperatorPostCode, "P2");
    EXPECT_EQ(q::login().OperatorPostName, "会计");
    EXPECT_EQ(q::login().OperatorDeptName, "财务部");
}

// Enter leads from the staff number to the password and on to the OK button. Going back to the
// staff number hides a post list that may belong to somebody else.
TEST_F(Login, EnterMovesOnAndFocusingTheStaffNumberHidesThePostList)
{
    addPost("E1", "P2", false);
    q::shell::frmLogin* f = q::shell::LoginWindow();
    f->show();
    // QApplication reports a focus widget for the active window, so without this line the focus
    // checks would find nothing.
    QApplication::setActiveWindow(f);
    QLineEdit* user = ctl<QLineEdit>(f, "TxtUser");
    QLineEdit* password = ctl<QLineEdit>(f, "txtPassword");
    user->setFocus();
    // sendEvent leaves ownership with the caller, so one event on the stack can be sent to both
    // fields.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(user, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(QApplication::focusWidget(), password);
    QApplication::sendEvent(password, &enter);
    EXPECT_EQ(QApplication::focusWidget(), ctl<QWidget>(f, "cmdOk"));

    // E1 has two posts by now, so this login stops at the list, which the focus change below must
    // hide again.
    typeLogin("E1", "secret1");
    ASSERT_TRUE(ctl<QWidget>(f, "List1")->isVisibleTo(f));
    user->setFocus();
    EXPECT_FALSE(ctl<QWidget>(f, "List1")->isVisibleTo(f));
    EXPECT_FALSE(ctl<QWidget>(f, "Label2")->isVisibleTo(f));
}

// An employee signs in first to fill the login context, so the empty fields at the end prove that
// the super user's login clears them and not that they were never set.
TEST_F(Login, SuperUserComesFromTheDatabaseAndLeavesTheOtherFieldsEmpty)
{
    typeLogin("E1", "secret1");
    ASSERT_EQ(q::login().OperatorPostCode, "P1");
    // Makes room for the next login, which opens a main window of its own.
    delete q::shell::MainWindow();

    // Case and outer blanks both count in the super user's password, unlike the blanks around an
    // employee's.
    for (const char* wrong : {"Quillonadmin2011", " quillonadmin2011", "quillonadmin2011 "}) {
        q::Messages::clearLog();
        typeLogin("qa", wrong);
        EXPECT_EQ(messageTexts(), QStringList{"用户名或密码不正确,请重新输入!"}) << wrong;
    }
    q::Messages::clearLog();
    typeLogin("QA", "quillonadmin2011");
    EXPECT_EQ(messageTexts(), QStringList{"用户名或密码不正确,请重新输入!"});

    typeLogin("qa", "quillonadmin2011");
    ASSERT_NE(q::shell::MainWindow(), nullptr);
    EXPECT_EQ(q::login().OperatorNo, "超级用户");
    // The first field holds the super user's mark; dropping it and then the empty ones must leave
    // nothing.
    QStringList rest = q::login().asChoice().fields().mid(1);
    rest.removeAll(QString());
    EXPECT_TRUE(rest.isEmpty());
    // Every menu keeps its initial state.
    EXPECT_TRUE(q::shell::MainWindow()->reachable("工资单"));

    // The password may not turn up in clear in the settings file on this machine.
    QFile settings(q::Settings::filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("quillonadmin2011"));
}

// runSetSuperUser reads the password and its repetition as two lines and returns 0 on success. The
// refusals come first, each leaving the stored super user in force; then one valid change replaces
// both the name and the password.
TEST_F(Login, SetSuperUserStoresANewNameAndOnlyTheHashOfItsPasswordInTheDatabase)
{
    std::istringstream mismatch("abcdefgh1234\nabcdefgh12345\n");
    std::ostringstream out;
    EXPECT_NE(q::shell::runSetSuperUser(db(), "zz", mismatch, out), 0);
    EXPECT_TRUE(q::shell::isSuperUserLogin(db(), "qa", "quillonadmin2011"));

    // Both lines agree in these inputs, so they are refused for being blank and not for being
    // different.
    for (const char* refused : {"\n\n", "   \n   \n", "\t \n\t \n"}) {
        std::istringstream in(refused);
        EXPECT_NE(q::shell::runSetSuperUser(db(), "zz", in, out), 0) << refused;
    }
    // The password is repeated correctly here; the empty name is what refuses the change.
    std::istringstream any("abc\nabc\n");
    EXPECT_NE(q::shell::runSetSuperUser(db(), "", any, out), 0);
    EXPECT_TRUE(q::shell::isSuperUserLogin(db(), "qa", "quillonadmin2011"));

    // The blank and the capital inside the password have to survive: the spelling with a small g
    // is refused below.
    std::istringstream good("neue Geheim1\nneue Geheim1\n");
    EXPECT_EQ(q::shell::runSetSuperUser(db(), "zz", good, out), 0);
    EXPECT_TRUE(q::shell::isSuperUserLogin(db(), "zz", "neue Geheim1"));
    EXPECT_FALSE(q::shell::isSuperUserLogin(db(), "qa", "quillonadmin2011"));
    EXPECT_FALSE(q::shell::isSuperUserLogin(db(), "zz", "neue geheim1"));
    // The new super user replaces the old one, so the table still holds a single row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 超级用户").toInt(), 1);
    // What is stored is an Argon2id hash in its usual text form, which carries the algorithm's
    // name in front.
    EXPECT_TRUE(db().scalar("SELECT 密码散列 FROM 超级用户").toString().startsWith("$argon2id$"));
    QFile settings(q::Settings::filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("Geheim"));

    // Every client of the database sees the change: it is not kept per client.
    delete q::shell::MainWindow();
    typeLogin("zz", "neue Geheim1");
    EXPECT_EQ(q::login().OperatorNo, "超级用户");
}

// Connecting applies the schema, and that must not bring back the default super user once the row
// has been deleted or damaged. Otherwise damage to the table would reopen the well-known first
// password.
TEST_F(Login, AMissingOrDamagedSuperUserIsNeverMadeAgainWithTheDefault)
{
    for (const char* damage : {"DELETE FROM 超级用户", "UPDATE 超级用户 SET 密码散列 = 'x'"}) {
        // Each pass begins with a sound row and then does its damage. The UPDATE comes last, so
        // its 'x' is what the check after the loop must still find.
        sql("DELETE FROM 超级用户");
        sql("INSERT INTO 超级用户 (ID, 名称, 密码散列) VALUES (1, 'qa', ?)",
            {q::hashPassword("quillonadmin2011")});
        sql(damage);
        q::Messages::clearLog();
        typeLogin("qa", "quillonadmin2011"); // connects again, which applies the schema
        EXPECT_EQ(messageTexts(), QStringList{"用户名或密码不正确,请重新输入!"}) << damage;
        EXPECT_EQ(q::shell::MainWindow(), nullptr);
        EXPECT_FALSE(q::shell::isSuperUserLogin(db(), "qa", "quillonadmin2011"));
    }
    EXPECT_EQ(db().scalar("SELECT 密码散列 FROM 超级用户").toString(), "x");
}

// Seven failures give four waits: the first three are answered at once, and the fourth to seventh
// wait 1, 2, 4 and 8 seconds. A successful login sets the count back, so the next failure is again
// answered without a wait.
TEST_F(Login, RepeatedFailuresAreAnsweredEverLaterUntilALoginSucceeds)
{
    std::vector<int> waits;
    // Records the waits in place of sleeping. The function refers to the local vector, so it is
    // taken out again at the end of the test.
    q::shell::setLoginDelayFunction([&](int ms) { waits.push_back(ms); });
    for (int i = 0; i < 7; ++i)
        typeLogin("E1", "wrong");
    EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000}));
    EXPECT_EQ(q::shell::loginDelayAfterFailures(40), 30000);
    typeLogin("E1", "secret1");
    ASSERT_NE(q::shell::MainWindow(), nullptr);
    delete q::shell::MainWindow();
    waits.clear();
    typeLogin("E1", "wrong");
    EXPECT_TRUE(waits.empty());
    q::shell::setLoginDelayFunction({});
}

// These passwords contain what separates or quotes the parts of a connection string, and blanks at
// the ends. They are compared at three places: read from the settings, in the login context after
// connecting, and parsed back out of the connection string.
TEST_F(Login, AwkwardPasswordsTravelFromTheSettingsUnchanged)
{
    for (const QString& pwd : {QString("pa;ss"), QString(" lead and trail "), QString("it's \"x\""),
                               QString("a,b"), QString("=;'\"")}) {
        q::Settings::set("DBConfig", "PWD", pwd);
        EXPECT_EQ(q::shell::targetFromStoredSettings().password, pwd);
        ASSERT_TRUE(q::shell::LoadSettingsAndConnect({}, {})) << pwd.toStdString();
        EXPECT_EQ(q::login().MainTarget.password, pwd);
        EXPECT_EQ(q::targetFromConnectionString(q::login().MainConnectionString, "/x").password, pwd);
    }
}

// With a server in the settings, the database name is never taken for a file: the failure is
// reported, the program ends, and no file of that name appears in the data folder.
TEST_F(Login, AServerThatCannotBeReachedIsReportedNeverReplacedByAFile)
{
    q::Settings::set("DBConfig", "Svr", "127.0.0.1,1");
    q::Settings::set("DBConfig", "DBname", "hrdata");
    typeLogin("qa", "quillonadmin2011");
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(q::shell::MainWindow(), nullptr);
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(messageTexts()[0].contains("127.0.0.1")) << messageTexts()[0].toStdString();
    EXPECT_EQ(messageTexts()[1], "数据库连接失败!");
    EXPECT_FALSE(QFile::exists(q::Settings::dataFile("hrdata")));
}

// The line has sections parted by 【】: ten operator fields parted by {}, the connection string and
// the company name; a further section is ignored. With a working connection the login window is
// skipped and startUp returns true.
TEST_F(Login, ACommandLineWithAConnectionStringOpensTheMainWindowAtOnce)
{
    const QString line =
        QStringLiteral("E1{} 张三 {}D1{}人事部{}P1{}人事经理{}C1{}管理部门{}K1{}管理岗【】") +
        q::login().MainConnectionString + QStringLiteral("【】宿主公司【】ignored");
    // The line has no section for the English company name, so a value set earlier must stay.
    q::login().CompanyDisplayNameEn = "kept";
    EXPECT_TRUE(q::shell::LoginWindow()->startUp(line));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    ASSERT_NE(q::shell::MainWindow(), nullptr);
    EXPECT_EQ(q::shell::existingLoginWindow(), nullptr);
    EXPECT_EQ(q::login().OperatorName, " 张三 "); // not trimmed
    EXPECT_EQ(q::login().OperatorPostCategoryName, "管理岗");
    EXPECT_EQ(q::login().CompanyDisplayName, "宿主公司");
    EXPECT_EQ(q::login().CompanyDisplayNameEn, "kept");
}

// An empty connection section, a line that breaks off within the fields and an argument of another
// form all lead quietly to the login window, and no operator is taken over from the line.
TEST_F(Login, ACommandLineWithoutAConnectionStringLeadsToTheLoginWindow)
{
    for (const QString& line :
         {QStringLiteral("E1{}张三{}D1{}人事部{}P1{}人事经理{}C1{}管理部门{}K1{}管理岗【】【】宿主公司"),
          QStringLiteral("E1{}张三{}D1{}人事部{}P1"), QStringLiteral("--whatever")}) {
        // The operator fields are emptied for each line, so what is found below can only have come
        // from that line.
        q::login().clearOperator();
        q::shell::frmLogin* f = q::shell::LoginWindow();
        EXPECT_FALSE(f->startUp(line)) << line.toStdString();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(ctl<QLabel>(f, "Label1")->text(),
                  QStringLiteral("V%1.%2版").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR));
        EXPECT_EQ(q::shell::MainWindow(), nullptr);
        EXPECT_TRUE(q::login().OperatorNo.isEmpty());
    }
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The details of the database error come first, then the general notice. The program stays at the
// login window, where the operator can sign in by hand.
TEST_F(Login, ACommandLineWhoseConnectionFailsShowsBothMessagesAndTheLoginWindow)
{
    const QString line =
        QStringLiteral("E1{}张三{}D1{}人事部{}P1{}人事经理{}C1{}管理部门{}K1{}管理岗【】"
                       "Provider=SQLOLEDB.1;Initial Catalog='/no/such/dir/x.db';Data Source=''【】X");
    q::shell::frmLogin* f = q::shell::LoginWindow();
    EXPECT_FALSE(f->startUp(line));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(q::shell::MainWindow(), nullptr);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("错误信息："));
    EXPECT_EQ(q::Messages::log()[0].title, "信息文本");
    EXPECT_EQ(texts[1], "数据库连接失败!");
    EXPECT_EQ(q::Messages::log()[1].title, "连接提示");
}

// The counterpart for a path: with an empty server the database name is used as a file, here in a
// folder that does not exist. Failing after OK ends the program, whereas a failing command line
// goes back to the login window.
TEST_F(Login, AConnectionThatCannotBeOpenedOnOkEndsTheProgram)
{
    q::Settings::set("DBConfig", "Svr", QString());
    q::Settings::set("DBConfig", "DBname", "/no/such/dir/x.db");
    typeLogin("qa", "quillonadmin2011");
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(q::shell::MainWindow(), nullptr);
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(messageTexts()[1], "数据库连接失败!");
}

TEST_F(Login, CancelEndsTheProgram)
{
    press(ctl<QPushButton>(q::shell::LoginWindow(), "cmdCancel"));
    EXPECT_EQ(ended_, 1);
}

// Without the table that links staff to posts, E1's posts cannot be read. The error becomes a
// message under the program's own title, and the login window stays open for another try.
TEST_F(Login, ADatabaseErrorIsReportedAndTheWindowStays)
{
    sql("DROP TABLE 岗位员工new");
    typeLogin("E1", "secret1");
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].title, "quillon");
    EXPECT_EQ(q::Messages::log()[0].icon, q::MsgIcon::Information);
    EXPECT_EQ(q::shell::MainWindow(), nullptr);
    EXPECT_TRUE(q::shell::existingLoginWindow());
}
