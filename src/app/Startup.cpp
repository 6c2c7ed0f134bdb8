#include "app/Startup.h"

#include "organisation/Windows.h"
#include "output/Windows.h"
#include "personnel/Windows.h"
#include "shell/Windows.h"

#include <QApplication>
#include <QMainWindow>
#include <QLabel>

namespace q {

void registerAllWindows()
{
    registerShellWindows();
    registerOutputWindows();
    registerOrganisationWindows();
    registerPersonnelWindows();
}

int runQuillon(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillon"));
    registerAllWindows();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Quillon"));
    w.setCentralWidget(new QLabel(QStringLiteral("Quillon")));
    w.show();
    return app.exec();
}

} // namespace q
