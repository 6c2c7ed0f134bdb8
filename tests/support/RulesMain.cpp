// Entry of the test programs of rules and engines: a core application without widgets, fast
// password hashes, and settings and data directories of its own. These programs link no
// widget library, so a rule that reached for a window or a message box would not build.

#include "TestRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qt_test::keepFilesIn(home);
    QCoreApplication app(argc, argv);
    qt_test::setUpTestApplication();
    return RUN_ALL_TESTS();
}
