#include "ui/Application.h"

#include "core/Db.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace q {

bool runReportingFailures(const std::function<bool()>& handling)
{
    try {
        return handling();
    } catch (const DbError& e) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        reportDbError(e);
    } catch (const std::exception& e) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Messages::info(QString::fromUtf8(e.what()), Messages::executableName());
    }
    return false;
}

bool installQtTranslations()
{
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installQtTranslations();
    setWindowIcon(QIcon(QStringLiteral(":/quillon/quillon.png")));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return runReportingFailures([&] { return QApplication::notify(receiver, event); });
}

} // namespace q
