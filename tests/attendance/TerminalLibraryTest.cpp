// The terminal library named in the settings, loaded at start: a library built beside the
// tests stands for the vendor's.

#include "Answers.h"
#include "PunchTestSupport.h"

#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalRecords.h"
#include "attendance/punches/TerminalWindows.h"
#include "ui/Messages.h"

#include <QLibrary>

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Runs a real shared library through the whole path from a stored setting to a finished punch
// reading. startWithLibrary saves the name and installs the library, the tests then reach it
// through terminalLibrary(), and TearDown takes it out again because it is installed for the
// process, not for one fixture. A library that cannot be used must give one message at
// installation and an error code from later calls.
class TerminalLibraryTest : public PunchTest
{
protected:
    void TearDown() override
    {
        setTerminalLibrary(nullptr);
        PunchTest::TearDown();
    }
    void startWithLibrary(const QString& name)
    {
        Settings::set(kTerminalSection, kTerminalLibraryKey, name);
        installConfiguredTerminal();
    }
};

} // namespace

TEST_F(TerminalLibraryTest, TheLibraryNamedInTheSettingsDrivesTheTerminalAndTheReader)
{
    startWithLibrary(QStringLiteral(TERMINAL_TEST_LIBRARY));
    EXPECT_TRUE(messageTexts().isEmpty());
    TerminalLibrary& lib = terminalLibrary();
    EXPECT_EQ(lib.SD_Open(1), kTerminalPortError);
    ASSERT_EQ(lib.SD_Open(3), 0);
    EXPECT_EQ(lib.SD_Link(5), 0);
    // Moves the terminal from address 5 to 6, so the calls below have to use 6.
    EXPECT_EQ(lib.SD_UpdateAddr(5, 6), 0);
    EXPECT_EQ(lib.SD_Link(6), 0);

    // 13 December 2026 is a Sunday: the weekday's byte 0 travels inside the clock text.
    ASSERT_EQ(lib.SD_WriteTime(6, encodeClock(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)))), 0);
    // encodeClock sends binary numbers but clockText reads BCD digits, so this text comes out
    // right only if the library converts between writing and reading.
    QByteArray clock;
    ASSERT_EQ(lib.SD_ReadTime(6, clock), 0);
    EXPECT_EQ(clockText(clock), "2026年12月13日09时05分07秒 星期日");

    const QByteArray entry = encodeCardListEntry("0A1B2C3D", "005678");
    ASSERT_EQ(lib.SD_WriteUser(6, 1, entry), 0);
    // A second QLibrary on the same file shares the copy already loaded, so TestEntryAt sees the
    // entry SD_WriteUser has just stored.
    QLibrary same(QStringLiteral(TERMINAL_TEST_LIBRARY));
    const auto entryAt = reinterpret_cast<const unsigned char* (*)(int)>(same.resolve("TestEntryAt"));
    ASSERT_NE(entryAt, nullptr);
    // The length is given because the entry holds zero bytes, where a C string would end.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(entryAt(1)), 9), entry);

    QByteArray card;
    ASSERT_EQ(lib.SD_ReadCardId(4, card), 0);
    EXPECT_EQ(card, "0A1B2C3D");

    const QTemporaryDir dir;
    openStores(dir.path());
    const TerminalReading r = readTerminalPunches(lib, mdf, 3, 6, QDate(2026, 12, 14));
    EXPECT_EQ(r.count, 2);
    ASSERT_EQ(r.read.size(), 2u);
    // Punches keep the terminal's order: 08:00:02 comes before 08:00:01.
    EXPECT_EQ(r.read[0].card + ' ' + r.read[0].time, "0A1B2C3D 2026-12-01 08:00:02");
    EXPECT_EQ(r.read[1].time, "2026-12-01 08:00:01");
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(TerminalLibraryTest, ALibraryThatCannotBeUsedIsReportedOnceAndEveryCallFails)
{
    const struct
    {
        const char* library;
        const char* said;
    } cases[] = {
        {INCOMPLETE_TERMINAL_TEST_LIBRARY, "缺少函数 SD_ReadCardId，"},
        {"/nonexistent/libnoterminal.so", "无法加载设置中指定的考勤机接口库“/nonexistent/libnoterminal.so”"},
    };
    for (const auto& c : cases) {
        // Without this the second case would also count the first one's message.
        Messages::clearLog();
        startWithLibrary(QString::fromUtf8(c.library));
        ASSERT_EQ(messageTexts().size(), 1) << c.library;
        EXPECT_TRUE(messageTexts().at(0).contains(QString::fromUtf8(c.said)))
            << messageTexts().at(0).toStdString();
        QByteArray card;
        // One missing function turns the whole library down: SD_Open fails too, though the message
        // names SD_ReadCardId.
        EXPECT_EQ(terminalLibrary().SD_Open(3), kNoTerminalLibrary);
        EXPECT_EQ(terminalLibrary().SD_ReadCardId(4, card), kNoTerminalLibrary);
        EXPECT_EQ(messageTexts().size(), 1) << "the calls say nothing more";
    }
}
