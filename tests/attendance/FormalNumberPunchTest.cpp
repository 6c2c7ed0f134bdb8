// Numbers and cards are one space of codes: a terminal's punch under a code that is someone's
// 正式工号 is his in every reader of punches (the matching, the hour sheet, the punch lists, the
// roster viewer), whether the number was given before the punches were uploaded or after.

#include "SheetFixture.h"

#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourMatching.h"
#include "attendance/hoursheet/HourSheetRules.h"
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

const PunchTolerances kFormalTolerances = PunchTolerances::fromStored(5, 5, 1, 1);

class FormalNumberPunch : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        memberFrom("E1", "P1", {2024, 1, 1});
        memberFrom("E2", "P2", {2024, 1, 1});
        for (const char* staff : {"E1", "E2"}) {
            const QString k = QStringLiteral("20240603");
            roster(staff, k, k + QStringLiteral(" 08:00"), k + QStringLiteral(" 17:00"));
        }
    }
    // Punches read from terminal 7 into the workstation's store, then uploaded.
    void terminalPunches(const std::vector<std::pair<QString, QDateTime>>& punches)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        createAttendanceStores(dir.path());
        Db mdf(QStringLiteral("formal_mdf"));
        ConnectionTarget t;
        t.file = QDir(dir.path()).filePath(kAttendanceMdfFile);
        mdf.open(t);
        for (const auto& [code, at] : punches)
            storePunch(mdf, code, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        uploadPunches(db(), mdf, 7, readPendingPunches(mdf), QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        mdf.close();
    }
    static QDateTime on3rd(int hour, int minute)
    {
        return {QDate(2024, 6, 3), QTime(hour, minute)};
    }
};

} // namespace

// E1 is given F001 before the terminal's punches are uploaded, E2 is given F002 after; a punch
// under F003, which nobody holds, stays nobody's.
TEST_F(FormalNumberPunch, APunchUnderAFormalNumberIsItsHoldersInEveryReader)
{
    formalNumber("E1", "F001");
    terminalPunches({{"F001", on3rd(7, 58)},
                     {"F001", on3rd(17, 2)},
                     {"F002", on3rd(7, 55)},
                     {"F002", on3rd(17, 5)},
                     {"F003", on3rd(12, 0)}});
    formalNumber("E2", "F002");

    SheetModel m = build().model;
    runMatching(db(), m, MatchScope::All, kFormalTolerances, QDate(2024, 7, 1));
    const struct
    {
        const char* staff;
        const char* on;
        const char* off;
    } cases[] = {{"E1", "07:58", "17:02"}, {"E2", "07:55", "17:05"}};
    const HourSheetPeriod period = hourSheetPeriod(0, june);
    const std::vector<HourPunch> hours = hourPunches(db(), {"E1", "E2"}, period);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staff);
        const QString staff = QString::fromLatin1(c.staff);
        const QString on = QStringLiteral("2024-06-03 ") + c.on, off = QStringLiteral("2024-06-03 ") + c.off;
        const SheetRow* row = nullptr;
        for (const SheetRow& r : m.rows)
            if (r.staffNo == staff)
                row = &r;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->days.at(2).punchCount, 2);
        EXPECT_EQ(row->days.at(2).actualOn, on);
        EXPECT_EQ(row->days.at(2).actualOff, off);
        EXPECT_EQ(punchesOfDay(db(), staff, QDate(2024, 6, 3)), (QStringList{on + ":00", off + ":00"}));
        EXPECT_EQ(std::count_if(hours.begin(), hours.end(), [&](const HourPunch& p) { return p.staffNo == staff; }),
                  2);
    }
    EXPECT_EQ(hours.size(), 4u) << "F003's punch is nobody's";

    postCategory("C1", "工人");
    holds("P1", "E1", true);
    holds("P2", "E2", true);
    int viewed = 0;
    const std::vector<int> nonWorking = nonWorkingDays(db(), "2024", "06", 30);
    for (const RosterViewerRow& r :
         loadRosterMonth(db(), {"D1", "2024", "06", false}, readDayShiftTimes(db()), nonWorking)) {
        ++viewed;
        EXPECT_TRUE(r.punched.at(2)) << qPrintable(r.staffNo) << ": the roster viewer marks the day punched";
        EXPECT_EQ(std::count(r.punched.begin(), r.punched.end(), true), 1) << qPrintable(r.staffNo);
    }
    EXPECT_EQ(viewed, 2);
}

} // namespace qt_test
