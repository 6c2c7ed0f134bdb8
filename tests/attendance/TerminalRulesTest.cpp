// Reading a terminal into the local store, uploading, and sending the card list.

#include "PunchTestSupport.h"

#include "attendance/punches/CardListRules.h"
#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/TerminalSimulator.h"

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// Follows punches from a simulated terminal into the local store and on to the server table, and
// card lists the other way. A punch is held locally with a null UploadTime until it is uploaded,
// and it leaves the terminal only once it is stored. The simulator records its calls and can fail
// a chosen one, so the tests check the order of steps as well as the data left behind. SetUp must
// open the local stores before a test uses them.
class TerminalRulesTest : public PunchTest
{
protected:
    void SetUp() override
    {
        PunchTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        openStores(dir.path());
    }
    // Ordering by ID gives the punches in the order they were stored, not by their time.
    QStringList stored(bool pending)
    {
        QStringList out;
        Query r(mdf, QStringLiteral("SELECT CodeNo, Time FROM AttData WHERE UploadTime IS %1 ORDER BY ID")
                         .arg(pending ? "NULL" : "NOT NULL"));
        while (r.next())
            out << r.str(0) + ' ' + r.str(1);
        return out;
    }
    QTemporaryDir dir;
    // Port 3 and terminal 7; the tests pass the same pair to the rules.
    TerminalSimulator sim{3, 7};
    // Fixed, because a punch record carries no year: with this date the November and December
    // punches fall in 2026.
    const QDate today{2026, 12, 14};
};

// Sets just the two fields that are packed into a card list entry.
CardListRow cardRow(const QString& card, const QString& staffNo)
{
    CardListRow r;
    r.card = card;
    r.staffNo = staffNo;
    return r;
}

} // namespace

TEST_F(TerminalRulesTest, EachPunchIsKeptBeforeItIsClearedFromTheTerminal)
{
    sim.addPunch("0A1B2C3D", QDateTime(QDate(2026, 12, 1), QTime(8, 0, 5)));
    sim.addPunch("00001234", QDateTime(QDate(2026, 11, 30), QTime(17, 31, 0)));
    const TerminalReading r = readTerminalPunches(sim, mdf, 3, 7, today);
    EXPECT_EQ(r.count, 2);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(stored(true), QStringList({"0A1B2C3D 2026-12-01 08:00:05", "00001234 2026-11-30 17:31:00"}));
    ASSERT_EQ(r.read.size(), 2u);
    EXPECT_EQ(r.read[1].card, "00001234");
    EXPECT_EQ(sim.storedPunches(), 0);
    // The port is closed before it is opened. One SD_ReadRecord gives the count, then each punch
    // is read and cleared before the next is read.
    EXPECT_EQ(sim.calls(), QStringList({"SD_Close()", "SD_Open(3)", "SD_ReadRecord(7)", "SD_ReadEvent(7)",
                                        "SD_ClearEvent(7)", "SD_ReadEvent(7)", "SD_ClearEvent(7)"}));
    EXPECT_TRUE(sim.portOpen()) << "the port stays open after a reading that went through";
}

TEST_F(TerminalRulesTest, AReadingThatFailsKeepsWhatWasReadAndLeavesTheRestInTheTerminal)
{
    // Each case starts with three punches. When the second clear fails, the second punch is
    // already stored but still in the terminal, so two are kept and two are left: it may be held
    // twice but is not lost.
    struct Case
    {
        const char* routine;
        int nth;
        int keptLocally;
        int leftInTerminal;
    } cases[] = {
        {"SD_ReadRecord", 1, 0, 3},
        {"SD_ReadEvent", 2, 1, 2}, // the punch that could not be read is not cleared
        {"SD_ClearEvent", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        mdf.exec("DELETE FROM AttData");
        // A new simulator for each case, so that neither punches nor a planned failure carry over;
        // the local table is emptied for the same reason.
        TerminalSimulator s(3, 7);
        for (int i = 0; i < 3; ++i)
            s.addPunch(QStringLiteral("0000000%1").arg(i), QDateTime(QDate(2026, 12, 1), QTime(8, i, 0)));
        s.failCall(QString::fromLatin1(c.routine), 3, c.nth);
        const TerminalReading r = readTerminalPunches(s, mdf, 3, 7, today);
        EXPECT_EQ(static_cast<int>(stored(true).size()), c.keptLocally);
        EXPECT_EQ(s.storedPunches(), c.leftInTerminal);
        EXPECT_FALSE(s.portOpen()) << "a failed reading closes the port";
        // A failure while counting is reported in recordResult; one while reading or clearing sets
        // stopped and eventResult.
        EXPECT_TRUE(std::string(c.routine) == "SD_ReadRecord" ? r.recordResult == 3
                                                              : r.stopped && r.eventResult == 3);
    }
}

TEST_F(TerminalRulesTest, APunchThatCannotBeKeptStaysInTheTerminal)
{
    sim.addPunch("00000001", QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0)));
    // Makes the local insert fail. The reading reports this in storeError instead of throwing, and
    // must not go on to clear the punch.
    mdf.exec("CREATE TRIGGER no_keep BEFORE INSERT ON AttData BEGIN SELECT RAISE(ABORT, 'full'); END");
    const TerminalReading r = readTerminalPunches(sim, mdf, 3, 7, today);
    EXPECT_TRUE(r.storeError.has_value());
    EXPECT_EQ(sim.storedPunches(), 1);
    EXPECT_FALSE(sim.calls().contains("SD_ClearEvent(7)"));
}

TEST_F(TerminalRulesTest, TheUploadWritesThePunchesUnderTheirCardsAndMarksThemAfterItsCommit)
{
    for (const auto& [card, time] :
         {std::pair{"0A1B2C3D", "2026-12-01 08:00:05"}, {"00001234", "2026-12-01 17:31:00"}})
        storePunch(mdf, card, time);
    uploadPunches(db(), mdf, 7, readPendingPunches(mdf), QDateTime(today, QTime(9, 0)));
    EXPECT_EQ(punchRows(),
              QStringList({"0A1B2C3D|2026-12-01 08:00:05|7|", "00001234|2026-12-01 17:31:00|7|"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0"), 2);
    EXPECT_TRUE(stored(true).isEmpty());
    // The mark is the time passed in by the caller, not the clock's.
    EXPECT_EQ(mdf.scalar("SELECT MIN(UploadTime) FROM AttData").toString(), "2026-12-14 09:00:00");
}

TEST_F(TerminalRulesTest, AFailedUploadWritesNothingAndLeavesEveryPunchPending)
{
    storePunch(mdf, "00000001", "2026-12-01 08:00:00");
    storePunch(mdf, "0000BAD0", "2026-12-01 08:01:00");
    // The first punch can be written and the second cannot, so the count of 0 below shows that the
    // first row was rolled back.
    failWritesOf("考勤机数据", "CodeNo", "0000BAD0");
    EXPECT_THROW(uploadPunches(db(), mdf, 7, readPendingPunches(mdf), QDateTime::currentDateTime()), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据"), 0);
    EXPECT_EQ(stored(true).size(), 2);

    // The local marks fail: the server's rows are not committed either.
    sql("DELETE FROM 考勤机数据");
    mdf.exec("CREATE TRIGGER no_mark BEFORE UPDATE ON AttData BEGIN SELECT RAISE(ABORT, 'locked'); END");
    std::vector<StoredPunch> good = readPendingPunches(mdf);
    // Leaves out the punch the server refuses, so that the server's write succeeds and the failure
    // comes from the local marks.
    good.pop_back();
    EXPECT_THROW(uploadPunches(db(), mdf, 7, good, QDateTime::currentDateTime()), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据"), 0);
    // Both databases must be out of their transactions after the failure, or later work would run
    // inside one left open.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(mdf.transactionDepth(), 0);
}

TEST_F(TerminalRulesTest, TheStoredSettingsAreOneRow)
{
    EXPECT_FALSE(readTerminalParameters(ldf).has_value());
    saveTerminalParameters(ldf, {3, 7});
    // A second save replaces the first; the port and terminal read back are the later ones.
    saveTerminalParameters(ldf, {4, 12});
    EXPECT_EQ(ldf.scalar("SELECT COUNT(*) FROM Parameters").toInt(), 1);
    EXPECT_EQ(readTerminalParameters(ldf)->port, 4);
    EXPECT_EQ(readTerminalParameters(ldf)->terminal, 12);
}

TEST_F(TerminalRulesTest, TheCardListSkipsRowsWithoutACardAndEndsWithTheRowCount)
{
    const std::vector<CardListRow> rows{cardRow("0A1B2C3D", "005678"), cardRow("", "000002"),
                                        cardRow("11223344", "000003")};
    // An old entry at number 9, which the new list does not overwrite; it is gone afterwards only
    // because the list is cleared first.
    sim.setCardList({{9, QByteArray(9, 'x')}});
    const CardListSending s = sendCardList(sim, 3, 7, rows);
    EXPECT_TRUE(s.sent);
    // A row without a card is not sent but keeps its number: rows 0 and 2 are written, and the end
    // record goes to 3. Its count is also 3, the number of rows and not of cards sent.
    EXPECT_EQ(sim.calls(), QStringList({"SD_Close()", "SD_Open(3)", "SD_ClearUser(7)", "SD_WriteUser(7,0)",
                                        "SD_WriteUser(7,2)", "SD_WriteUser(7,3)"}));
    ASSERT_EQ(sim.cardList().size(), 3u);
    EXPECT_EQ(sim.cardList().at(0).toHex(' ').toUpper(), "0A 1B 2C 3D 00 00 56 78 00");
    EXPECT_EQ(sim.cardList().at(3).toHex(' ').toUpper(), "FF FF FF FE 00 00 00 03 00");
}

TEST_F(TerminalRulesTest, ACardListSendStopsAtTheFirstFailure)
{
    const std::vector<CardListRow> rows{cardRow("00000001", "1"), cardRow("00000002", "2"),
                                        cardRow("00000003", "3")};
    // The second SD_WriteUser answers 5.
    sim.failCall("SD_WriteUser", 5, 2);
    CardListSending s = sendCardList(sim, 3, 7, rows);
    EXPECT_FALSE(s.sent);
    EXPECT_EQ(s.writeResult, 5);
    EXPECT_EQ(sim.calls().filter("SD_WriteUser").size(), 2) << "rows 3 and the end record are not sent";

    // Drops the first sending's calls, which the check for no writes below would otherwise find.
    sim.clearCalls();
    sim.failCall("SD_ClearUser", 6);
    s = sendCardList(sim, 3, 7, rows);
    EXPECT_EQ(s.clearResult, 6);
    EXPECT_TRUE(sim.calls().filter("SD_WriteUser").isEmpty());
}

TEST_F(TerminalRulesTest, AListLongerThanTheTerminalHoldsIsRefusedBeforeItsListIsEmptied)
{
    sim.setCardList({{0, QByteArray(9, 'x')}});
    // One row more than the 255 that the end record's single count byte can hold.
    const std::vector<CardListRow> rows(256, cardRow("00000001", "1"));
    const CardListSending s = sendCardList(sim, 3, 7, rows);
    EXPECT_EQ(s.refusal, kCardListTooLong);
    // The refusal comes before the port is even opened; if the list were cleared first, the
    // terminal would be left without cards.
    EXPECT_TRUE(sim.calls().isEmpty());
    EXPECT_EQ(sim.cardList().size(), 1u);
}

TEST_F(TerminalRulesTest, TheCardHoldersAreThoseOfTheTickedDepartmentsOwnPostsWithACard)
{
    topDept("D1", "生产部");
    deptUnder("D11", "一车间", "D1");
    topDept("D2", "销售部");
    postCategory("01", "操作");
    employee("000001", "甲", {}, {}, "0000000B");
    employee("000002", "乙", {}, {}, "0000000A");
    employee("000003", "丙"); // no card
    employee("000004", "丁", {}, {}, "0000000C");
    catPost("P1", "D1", "01", "000001");
    catPost("P2", "D1", "01", "000002");
    catPost("P3", "D1", "01", "000003");
    catPost("P4", "D11", "01", "000004"); // below D1, not ticked
    catPost("P5", "D2", "01", "000001");  // 甲 holds a post in D2 too
    for (const auto& [post, no] : std::vector<std::pair<QString, QString>>{
             {"P1", "000001"}, {"P2", "000002"}, {"P3", "000003"}, {"P4", "000004"}, {"P5", "000001"}})
        holds(post, no, post != "P5");
    QStringList got;
    for (const CardListRow& r : readCardHolders(db(), {"D1", "D2"}))
        got << QStringList{r.dept, r.post, r.staffNo, r.name, r.card}.join('|');
    // Within a department the rows go by card, so 乙 with 0A comes before 甲 with 0B despite the
    // higher staff number. 甲 appears once for each of the two departments.
    EXPECT_EQ(got,
              QStringList({"D1 生产部|P2 岗位P2|000002|乙|0000000A", "D1 生产部|P1 岗位P1|000001|甲|0000000B",
                           "D2 销售部|P5 岗位P5|000001|甲|0000000B"}));
}

// The clocks of a department list the cards of the people who hold its posts on the day: a leaving
// or a move dated ahead leaves a card on the old department's clocks up to that day.
TEST_F(TerminalRulesTest, TheCardListKeepsAHolderUntilAMoveOrLeavingDatedAhead)
{
    // Hides the fixture's fixed date: the list asked for without a day is expected to be today's,
    // so the leaving and the move have to be dated from the real current date.
    const QDate today = QDate::currentDate();
    employee("000001", "甲", {}, {}, "0000000B");
    employee("000002", "乙", {}, {}, "0000000A");
    ASSERT_NO_FATAL_FAILURE(leavingAndMovingAhead(today));
    const auto list = [&](const QDate& day) {
        QStringList got;
        for (const CardListRow& r : readCardHolders(db(), {"D1", "D2"}, day))
            got << QStringList{r.post, r.staffNo, r.card}.join('|');
        return got;
    };
    EXPECT_EQ(list({}), QStringList({"P2 岗位P2|000002|0000000A", "P1 岗位P1|000001|0000000B"}));
    // By day 20 乙 has moved from P2 to P3 while 甲 is still listed; by day 31 甲 has left.
    EXPECT_EQ(list(today.addDays(20)), QStringList({"P3 岗位P3|000002|0000000A", "P1 岗位P1|000001|0000000B"}));
    EXPECT_EQ(list(today.addDays(31)), QStringList({"P3 岗位P3|000002|0000000A"}));
}
