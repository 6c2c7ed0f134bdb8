// Test entry: an offscreen application, recorded message boxes, fast password hashes,
// and settings and data directories of its own.

#include "core/Password.h"
#include "ui/Desktop.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillon"));
    q::Messages::setRecording(true);
    q::Desktop::setRecording(true);
    q::setMinimalPasswordCost(true);
    return RUN_ALL_TESTS();
}
