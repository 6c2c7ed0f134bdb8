#include "ShellFixture.h"

#include "core/ConnectionString.h"
#include "core/LoginContext.h"
#include "core/Password.h"
#include "core/Settings.h"
#include "shell/Login.h"
#include "shell/MDIForm1.h"
#include "shell/Program.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace shell_test {

void ShellDb::SetUp()
{
    DbTest::SetUp();
    QApplication::setQuitOnLastWindowClosed(false);
    q::resetProgramEnding();
    ended_ = 0;
    q::setEndProgramHook([this] { ++ended_; });

    // The stored settings name the test database, as an installation names its own.
    const q::ConnectionTarget t =
        q::targetFromConnectionString(q::login().MainConnectionString, QDir::tempPath());
    const QString section = QStringLiteral("DBConfig");
    if (t.backend == q::Backend::SQLite) {
        q::Settings::set(section, QStringLiteral("Svr"), QString());
        q::Settings::set(section, QStringLiteral("DBname"), t.file);
        q::Settings::set(section, QStringLiteral("UID"), QString());
        q::Settings::set(section, QStringLiteral("PWD"), QString());
    } else {
        q::Settings::set(section, QStringLiteral("Svr"), t.host + QLatin1Char(',') + QString::number(t.port));
        q::Settings::set(section, QStringLiteral("DBname"), t.database);
        q::Settings::set(section, QStringLiteral("UID"), t.user);
        q::Settings::set(section, QStringLiteral("PWD"), t.password);
    }
    q::Settings::set(QStringLiteral("CompanyName"), QStringLiteral("Name"), QStringLiteral("示例公司"));
    q::Settings::set(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"),
                     QStringLiteral("Example Ltd."));
    q::Settings::remove(q::kSecuritySection, q::kSuperUserNameKey);
    q::Settings::remove(q::kSecuritySection, q::kSuperUserHashKey);
    q::setLoginDelayFunction([](int) {}); // repeated failures cost no time in tests
}

void ShellDb::TearDown()
{
    q::MDIForm1::setLoginRunner({});
    q::setEndProgramHook({});
    q::resetProgramEnding();
    delete q::MainWindow();
    delete q::existingLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DbTest::TearDown();
}

void ShellDb::seedOrganisation()
{
    sql("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '管理部门')");
    sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '管理岗')");
    sql("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES "
        "('D1', '人事部', 'C1'), ('D2', '财务部', 'C1'), ('D3', '筹备组', NULL)");
    sql("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES "
        "('P1', '人事经理', 'D1', 'K1'), ('P2', '会计', 'D2', 'K1'), ('P3', '助理', 'D1', NULL), "
        "('P4', '组长', 'D3', 'K1')");
}

void ShellDb::addEmployee(const QString& staffNo, const QString& name, const QString& password, bool departed)
{
    sql("INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES (?, ?, ?, ?)",
        {staffNo, name, q::hashPassword(password), departed ? QVariant(QDate(2025, 6, 30)) : QVariant()});
}

void ShellDb::addPost(const QString& staffNo, const QString& post, bool main, bool closed)
{
    sql("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 离岗日期) VALUES (?, ?, ?, ?)",
        {post, staffNo, main, closed ? QVariant(QDate(2025, 1, 31)) : QVariant()});
}

void ShellDb::grant(const QString& group, const QString& post, int granted)
{
    sql("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, ?)", {group, post, granted});
}

void ShellDb::privilege(const QString& group, const QString& formName, bool popedom)
{
    sql("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)",
        {group, formName, popedom});
}

void ShellDb::typeLogin(const QString& user, const QString& password)
{
    shell_test::typeLogin(*q::LoginWindow(), user, password);
}

void typeLogin(q::frmLogin& f, const QString& user, const QString& password)
{
    qt_test::ctl<QLineEdit>(&f, "TxtUser")->setText(user);
    qt_test::ctl<QLineEdit>(&f, "txtPassword")->setText(password);
    qt_test::press(qt_test::ctl<QPushButton>(&f, "cmdOk"));
}

} // namespace shell_test
