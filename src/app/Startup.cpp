#include "app/Startup.h"

#include "core/Heap.h"

#include "attendance/punches/TerminalWindows.h"
#include "attendance/Windows.h"
#include "attendance/setup/MembershipRules.h"
#include "core/LoginContext.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "organisation/PostHoldings.h"
#include "organisation/Windows.h"
#include "output/Windows.h"
#include "payroll/Windows.h"
#include "payroll/items/PayMemberships.h"
#include "reports/Windows.h"
#include "personnel/Windows.h"
#include "personnel/settings/StaffNumber.h"
#include "scheduling/Windows.h"
#include "scheduling/shifts/MembershipRules.h"
#include "shell/Login.h"
#include "shell/Windows.h"
#include "shell/frmLogin.h"
#include "workflow/Windows.h"
#include "workflow/contracts/ContractRules.h"
#include "ui/Application.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstring>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace q {

void registerAllWindows()
{
    shell::registerShellWindows();
    output::registerOutputWindows();
    organisation::registerOrganisationWindows();
    personnel::registerPersonnelWindows();
    scheduling::registerSchedulingWindows();
    attendance::registerAttendanceWindows();
    workflow::registerWorkflowWindows();
    payroll::registerPayrollWindows();
    reports::registerReportsWindows();
}

void connectAreas()
{
    organisation::offerPostChoicesToLogin();
    organisation::offerPostHoldersToApproval();
    payroll::offerPayMembershipsToOtherAreas();
    // A leaving removes the pay memberships that would begin after it.
    payroll::offerPayMembershipsToLeaving();
    // The approval engine writes a contract's circulation through the contracts' owner.
    workflow::contracts::offerContractsToApproval();
    // A leaving asks the attendance memberships whether the days it takes may go.
    attendance::offerMembershipsToLeaving();
    // A post's new category counts for its attendance memberships from their next sheets.
    attendance::offerMembershipsToPosts();
    // A leaving ends the leaver's team memberships through the teams' owner.
    scheduling::offerTeamsToLeaving();
    // An older database's identity numbers are compared in the rules' one form as it is upgraded.
    personnel::offerIdentitiesToSchema();
}

namespace {

// Hides what is typed while the password is read from a terminal.
class NoEcho
{
public:
    NoEcho()
    {
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios t = saved_;
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &t) == 0;
        }
    }
    ~NoEcho()
    {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

int setSuperUserCommand(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "用法：quillon --set-superuser <名称>\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    connectAreas(); // the schema's upgrade steps, before the schema is applied
    // The super user lives in the database the settings name.
    Db& db = Db::shared();
    try {
        login().MainTarget = shell::targetFromStoredSettings();
        db.open(login().MainTarget);
        applySchema(db);
    } catch (const DbError& e) {
        std::cerr << "无法打开数据库：" << e.description().toStdString() << "\n";
        return 1;
    }
    NoEcho noEcho;
    return shell::runSetSuperUser(db, QString::fromLocal8Bit(argv[2]), std::cin, std::cout);
}

// The settings file holds the database password: others must not read it.
void tightenSettingsFile()
{
    if (Settings::tightenFilePermissions())
        Messages::info(QStringLiteral("设置文件 %1 原来其他用户也能读取，现已改为只有您本人能读写。")
                           .arg(Settings::filePath()));
}

} // namespace

int runQuillon(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--set-superuser") == 0)
        return setSuperUserCommand(argc, argv);

    keepFreedHeap();
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillon"));
    registerAllWindows();
    connectAreas();
    tightenSettingsFile();
    attendance::installConfiguredTerminal();
    Db::setWaitIndicator([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });

    // A host program passes its login as one line; blanks inside it may have split it.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    shell::LoginWindow()->startUp(commandLine);
    return app.exec();
}

} // namespace q
