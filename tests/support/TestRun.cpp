/*
 * Redirects the run's XDG directories through environment variables; only path text is stored
 * there, so the caller's temporary directory object must outlive the tests.
 */
#include "TestRun.h"

#include "core/Password.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace qt_test {

void keepFilesIn(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
}

void setUpTestApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    q::setMinimalPasswordCost(true);
}

} // namespace qt_test
