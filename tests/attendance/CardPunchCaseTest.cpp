// A terminal writes a card's code as the card carries it, the clerk types it as he reads it: the
// punches under the code in another case of its letters are the card holder's in every reader.

#include "SheetFixture.h"

#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/TerminalStore.h"
#include "attendance/register/RosterViewerRules.h"

#include <QDir>
#include <QTemporaryDir>

using namespace q;
using namespace q::attendance;

namespace qt_test {

namespace {

const PunchTolerances kCaseTolerances = PunchTolerances::fromStored(5, 5, 1, 1);

class CardPunchCase : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        memberFrom("E1", "P1", {2024, 1, 1});
        const QString k = QStringLiteral("20240603");
        roster("E1", k, k + QStringLiteral(" 08:00"), k + QStringLiteral(" 17:00"));
    }
    void issue(const QString& staff, const QString& card, const QDate& day)
    {
        Query q(db(), "SELECT ID, 姓名, COALESCE(员工卡号, '') FROM 员工档案 WHERE 工号 = ?", {staff});
        ASSERT_TRUE(q.next());
        CardEmployee e;
        e.id = q.value(0).toLongLong();
        e.staffNo = staff;
        e.name = q.str(1);
        e.card = q.str(2);
        ASSERT_EQ(issueCard(db(), e, e.card, card, day), QString());
    }
    // Punches read from terminal 7 into the workstation's store, then uploaded.
    void terminalPunches(const std::vector<std::pair<QString, QDateTime>>& punches)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        createAttendanceStores(dir.path());
        Db mdf(QStringLiteral("case_mdf"));
        ConnectionTarget t;
        t.file = QDir(dir.path()).filePath(kAttendanceMdfFile);
        mdf.open(t);
        for (const auto& [card, at] : punches)
            storePunch(mdf, card, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        uploadPunches(db(), mdf, 7, readPendingPunches(mdf), QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        mdf.close();
    }
    // The clerk issued the card in capitals; the terminal writes it in mixed case.
    void mixedCasePunches()
    {
        issue("E1", "CAFE0001", QDate(2024, 5, 20));
        terminalPunches({{"Cafe0001", {QDate(2024, 6, 3), QTime(7, 58)}},
                         {"Cafe0001", {QDate(2024, 6, 3), QTime(17, 2)}}});
    }
};

} // namespace

// The clerk typed the card in small letters; the terminal writes it in capitals.
TEST_F(CardPunchCase, PunchesUnderTheCardInAnotherCaseAreItsHolders)
{
    issue("E1", "cafe0001", QDate(2024, 5, 20));
    terminalPunches({{"CAFE0001", {QDate(2024, 6, 3), QTime(7, 58)}},
                     {"CAFE0001", {QDate(2024, 6, 3), QTime(17, 2)}}});

    SheetModel m = build().model;
    runMatching(db(), m, MatchScope::All, kCaseTolerances, QDate(2024, 7, 1));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.rows[0].days.at(2).punchCount, 2);
    EXPECT_EQ(m.rows[0].days.at(2).actualOn, QStringLiteral("2024-06-03 07:58"));
    EXPECT_EQ(punchesOfDay(db(), "E1", QDate(2024, 6, 3)),
              (QStringList{"2024-06-03 07:58:00", "2024-06-03 17:02:00"}));
    postCategory("C1", "工人");
    holds("P1", "E1", true);
    bool viewed = false;
    const std::vector<int> nonWorking = nonWorkingDays(db(), "2024", "06", 30);
    for (const RosterViewerRow& r : loadRosterMonth(db(), {"D1", "2024", "06", false}, readDayShiftTimes(db()), nonWorking))
        if (r.staffNo == "E1") {
            viewed = true;
            EXPECT_TRUE(r.punched.at(2)) << "the roster viewer marks the day punched";
        }
    EXPECT_TRUE(viewed);
}

// Readers that find a person's punches by his codes in SQL find the card's in any case of its
// letters, not only as issued, all capitals or all small letters.
TEST_F(CardPunchCase, TheDaysPunchListHasTheCardsPunchesInMixedCase)
{
    mixedCasePunches();
    EXPECT_EQ(punchesOfDay(db(), "E1", QDate(2024, 6, 3)),
              (QStringList{"2024-06-03 07:58:00", "2024-06-03 17:02:00"}));
}

TEST_F(CardPunchCase, TheRosterViewerMarksADayPunchedWithTheCardInMixedCase)
{
    mixedCasePunches();
    postCategory("C1", "工人");
    holds("P1", "E1", true);
    const std::vector<int> nonWorking = nonWorkingDays(db(), "2024", "06", 30);
    const std::vector<RosterViewerRow> rows =
        loadRosterMonth(db(), {"D1", "2024", "06", false}, readDayShiftTimes(db()), nonWorking);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].punched.at(2));
    EXPECT_EQ(std::count(rows[0].punched.begin(), rows[0].punched.end(), true), 1);
}

TEST_F(CardPunchCase, ARejectionReleasesTheCardsPunchesInMixedCase)
{
    mixedCasePunches();
    sql("UPDATE 考勤机数据 SET 读取 = 1"); // taken by a sheet
    releaseRowsOf(db(), {"E1"}, QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                  QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    Query q(db(), "SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0 AND CodeNo = 'Cafe0001'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 2);
}

} // namespace qt_test
