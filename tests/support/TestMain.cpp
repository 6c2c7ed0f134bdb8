// Test entry: an offscreen application, recorded message boxes, fast password hashes,
// and settings and data directories of its own.
//
// Questions are answered by the test (qt_test::answerNext): a question met with no answer
// queued fails the test, naming the question, and answers left unused when a test ends
// fail it too.

#include "TestRun.h"
#include "ui/Desktop.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UnusedAnswers : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { q::Messages::clearLog(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const int left = q::Messages::pendingAnswers();
        if (left > 0)
            ADD_FAILURE() << left << " queued answer(s) were never used by a question";
        q::Messages::clearLog();
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qt_test::keepFilesIn(home);
    QApplication app(argc, argv);
    qt_test::setUpTestApplication();
    q::Messages::setRecording(true);
    q::Messages::setUnansweredHandler([](const q::MessageRecord& m) {
        ADD_FAILURE() << "a question was asked with no answer queued: \"" << m.text.toStdString() << "\" ("
                      << m.title.toStdString() << ")";
    });
    q::Desktop::setRecording(true);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnusedAnswers);
    return RUN_ALL_TESTS();
}
