#include "app/Startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QLabel>

namespace q {

void registerAllWindows()
{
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
