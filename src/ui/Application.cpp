#include "ui/Application.h"

#include "core/Db.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QApplication>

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

bool Application::notify(QObject* receiver, QEvent* event)
{
    return runReportingFailures([&] { return QApplication::notify(receiver, event); });
}

} // namespace q
