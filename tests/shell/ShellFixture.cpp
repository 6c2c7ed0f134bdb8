/*
 * Surrounds each shell test with a known program state. SetUp prepares the database first, then
 * points the stored settings at it and replaces program ending and the login delay with test
 * versions. TearDown detaches the hooks, destroys the windows and only then lets DbTest finish, so
 * no window outlives the database set-up it was opened on.
 */
#include "ShellFixture.h"

#include "app/Startup.h"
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
    // Otherwise closing a test's last window would ask the whole application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    q::shell::resetProgramEnding();
    ended_ = 0;
    // The hook captures this, so TearDown must clear it before the fixture is destroyed.
    q::shell::setEndProgramHook([this] { ++ended_; });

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
        // Server and port share one setting: host db1 with port 5000 is stored as "db1,5000".
        q::Settings::set(section, QStringLiteral("Svr"), t.host + QLatin1Char(',') + QString::number(t.port));
        q::Settings::set(section, QStringLiteral("DBname"), t.database);
        q::Settings::set(section, QStringLiteral("UID"), t.user);
        q::Settings::set(section, QStringLiteral("PWD"), t.password);
    }
    q::Settings::set(QStringLiteral("CompanyName"), QStringLiteral("Name"), QStringLiteral("示例公司"));
    q::Settings::set(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"),
                     QStringLiteral("Example Ltd."));
    q::Settings::remove(q::shell::kSecuritySection, q::shell::kSuperUserNameKey);
    q::Settings::remove(q::shell::kSecuritySection, q::shell::kSuperUserHashKey);
    q::shell::setLoginDelayFunction([](int) {}); // repeated failures cost no time in tests
    q::connectAreas(); // as the program does at start
}

void ShellDb::TearDown()
{
    q::shell::MDIForm1::setLoginRunner({});
    q::shell::setEndProgramHook({});
    q::shell::resetProgramEnding();
    delete q::shell::MainWindow();
    delete q::shell::existingLoginWindow();
    // Objects released by deleteLater wait for the event loop; this destroys them now, before the
    // database is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DbTest::TearDown();
}

void ShellDb::typeLogin(const QString& user, const QString& password)
{
    // The qualification is needed because the member function hides the free one of the same name.
    shell_test::typeLogin(*q::shell::LoginWindow(), user, password);
}

void typeLogin(q::shell::frmLogin& f, const QString& user, const QString& password)
{
    qt_test::ctl<QLineEdit>(&f, "TxtUser")->setText(user);
    qt_test::ctl<QLineEdit>(&f, "txtPassword")->setText(password);
    qt_test::press(qt_test::ctl<QPushButton>(&f, "cmdOk"));
}

} // namespace shell_test
