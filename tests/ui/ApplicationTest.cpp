// What the application object sets up for every window: Chinese texts and calendars whatever
// the system's language, and pastes of an empty clipboard that cannot end the program.

#include "ui/Application.h"
#include "ui/FormKit.h"
#include "ui/PasteGuard.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the paste keys that reach the box past the guard.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
            ++presses;
        return false;
    }
};

} // namespace

TEST(Application, WidgetsAndQtTextsAreChineseWhateverTheSystemLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // a system in English
    EXPECT_TRUE(q::useChineseLocale());
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar.locale().monthName(1), QStringLiteral("一月"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("文件夹"));
    QLocale::setDefault(before);
}

TEST(Application, TheEnvironmentNamesChineseForDatesAndMessagesOnly)
{
    const QByteArray keys[] = {"LC_ALL", "LANG", "LC_TIME", "LC_MESSAGES", "LANGUAGE", "LC_NUMERIC"};
    std::vector<QByteArray> saved;
    for (const QByteArray& k : keys)
        saved.push_back(qgetenv(k.constData()));
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_NUMERIC");
    q::preferChineseEnvironment();
    EXPECT_TRUE(qgetenv("LC_ALL").isEmpty());
    EXPECT_EQ(qgetenv("LANG"), "en_US.UTF-8"); // what LC_ALL gave every other category
    EXPECT_EQ(qgetenv("LC_TIME"), "zh_CN.UTF-8");
    EXPECT_EQ(qgetenv("LC_MESSAGES"), "zh_CN.UTF-8");
    EXPECT_EQ(qgetenv("LANGUAGE"), "zh_CN");
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i].isNull() ? qunsetenv(keys[i].constData()) : qputenv(keys[i].constData(), saved[i]);
}

TEST(PasteGuard, AnEmptyClipboardNeverReachesAMultiLineBoxAndTextStillPastes)
{
    QWidget w;
    QPlainTextEdit* box = q::kit::memoBox(&w, "memo", 0, 0, 3000, 2000);
    KeyCounter counter;
    box->installEventFilter(&counter);
    box->setPlainText(QStringLiteral("abc"));
    box->moveCursor(QTextCursor::End);

    QApplication::clipboard()->clear();
    ASSERT_FALSE(q::clipboardHoldsData());
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("abc"));

    QApplication::clipboard()->setText(QStringLiteral("甲"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("abc甲"));
    QApplication::clipboard()->clear();
}

// The toolkit's fault shows only on a real X screen: the probe pastes there and must live on.
// (One-line boxes are not affected; the probe pastes into one as well.)
TEST(PasteGuard, PastingAnEmptyClipboardOnAnXScreenLeavesTheProgramAndTheTextAlive)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral(QUILLON_PASTE_PROBE)});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "abc|xyz");
}
