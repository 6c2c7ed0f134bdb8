// The punch table between its writers (the register, the terminal upload, the card issue, the
// import) and its readers (the day matching, the hour sheet, the approval's punch list, the
// rejection): each writer goes through its own rules, each reader is the one the sheets use.

#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourMatching.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchImportRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/TerminalStore.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/register/RosterViewerRules.h"
#include "organisation/Leaving.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"

#include <QDir>
#include <QTemporaryDir>

using namespace q;
using namespace q::attendance;
using namespace q::organisation;

namespace qt_test {

namespace {

const PunchTolerances kTolerances = PunchTolerances::fromStored(5, 5, 1, 1);
const QDate kJulyFirst(2024, 7, 1);

class PunchSeamsTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        memberFrom("E1", "P1", {2024, 1, 1});
        memberFrom("E2", "P2", {2024, 1, 1});
        for (const char* staff : {"E1", "E2"})
            for (int d : {3, 4, 5, 11}) {
                const QString k = QDate(2024, 6, d).toString(QStringLiteral("yyyyMMdd"));
                roster(staff, k, k + QStringLiteral(" 08:00"), k + QStringLiteral(" 17:00"));
            }
    }
    // Saves one register day column as the register window does.
    void registerDay(const QDate& day, const std::vector<RegisterCell>& cells)
    {
        ASSERT_EQ(saveRegisterDay(db(), group, "D1", day, cells, "clerk", day), QString());
    }
    // The day results of the month, matched as 全部匹配 does.
    SheetModel matched()
    {
        SheetModel m = build().model;
        runMatching(db(), m, MatchScope::All, kTolerances, kJulyFirst);
        return m;
    }
    static const EmployeeDay& dayOf(const SheetModel& m, const QString& staff, int day)
    {
        for (const SheetRow& r : m.rows)
            if (r.staffNo == staff)
                return r.days.at(size_t(day - 1));
        throw std::runtime_error("no row");
    }
    // The hour sheet's days of the month with their punches, as the hour sheet window fills them.
    std::vector<HourLineDays> hourDays()
    {
        keptByHours("D1", "C1");
        const HourSheet s = newHourSheet(db(), group, june, 0);
        const HourSheetPeriod p = hourSheetPeriod(0, june);
        std::vector<HourLineDays> days = hourScheduleDays(db(), s.lines, p);
        QStringList staff;
        for (const HourLineDays& l : days)
            staff << l.staffNo;
        assignHourPunches(days, hourPunches(db(), staff, p));
        return days;
    }
    static const HourDay& hourDayOf(const std::vector<HourLineDays>& days, const QString& staff, int day)
    {
        for (const HourLineDays& l : days)
            if (l.staffNo == staff)
                return l.days.at(size_t(day - 1));
        throw std::runtime_error("no line");
    }
    CardEmployee cardEmployee(const QString& staff)
    {
        Query q(
            db(),
            "SELECT ID, 工号, 正式工号, 临时工号, 姓名, COALESCE(员工卡号, '') FROM 员工档案 WHERE 工号 = ?",
            {staff});
        EXPECT_TRUE(q.next());
        CardEmployee e;
        e.id = q.value(0).toLongLong();
        e.staffNo = listedStaffNo(q.str(2), q.str(3), q.str(1));
        e.name = q.str(4);
        e.card = q.str(5);
        return e;
    }
    void issue(const QString& staff, const QString& card, const QDate& day)
    {
        const CardEmployee e = cardEmployee(staff);
        ASSERT_EQ(issueCard(db(), e, e.card, card, day), QString());
    }
    // Punches read from terminal 7 into the workstation's store, then uploaded.
    void terminalPunches(const std::vector<std::pair<QString, QDateTime>>& punches)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        createAttendanceStores(dir.path());
        {
            Db mdf(QStringLiteral("seams_mdf"));
            ConnectionTarget t;
            t.file = QDir(dir.path()).filePath(kAttendanceMdfFile);
            mdf.open(t);
            for (const auto& [card, at] : punches)
                storePunch(mdf, card, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            uploadPunches(db(), mdf, 7, readPendingPunches(mdf), QDateTime(kJulyFirst, QTime(9, 0)));
            mdf.close();
        }
    }
    static QDateTime at(int day, int hour, int minute = 0)
    {
        return {QDate(2024, 6, day), QTime(hour, minute)};
    }
    // The employee's clock punches of June, read as one month ("dd hh:mm").
    QStringList monthOf(const QString& staff)
    {
        QStringList out;
        for (const QDateTime& t : clockPunchesOf(db(), staff, at(1, 0), at(30, 0).addDays(1)))
            out << t.toString(QStringLiteral("dd HH:mm"));
        return out;
    }
};

// How the card AAAA0001 came to be held by E9 before it is issued to E2 on 10 June.
enum class FormerHolder {
    Leaver,          // issued to E9, who left on 9 June
    RecordOnly,      // carried by E9 on his record alone (typed into the record form), who left
    NumberThenCard,  // issued to E9, who was then given a 正式工号 and, on 5 June, a new card
};

class CardHandOver : public PunchSeamsTest, public ::testing::WithParamInterface<FormerHolder>
{
};

} // namespace

// A day marked 正常, 休息 or 公休 in the register, or given an item, is stored at 00:00 of the
// day: neither the matching nor the hour sheet takes it for the first punch of the day.
TEST_F(PunchSeamsTest, TheRegistersEntriesAreNoPunchesForTheMatchingOrTheHourSheet)
{
    qt_test::importedPunches(db(), "E1", {at(3, 17, 5)});
    registerDay(QDate(2024, 6, 3), {{"E1", ""}}); // 正常
    registerDay(QDate(2024, 6, 4), {{"E1", "|休息|1|"}, {"E2", "|公休|1|"}});
    registerDay(QDate(2024, 6, 5), {{"E1", "01|事假|8|看病"}});
    ASSERT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo IN ('E1', 'E2')"), 5);

    const SheetModel m = matched();
    const EmployeeDay& third = dayOf(m, "E1", 3);
    EXPECT_EQ(third.punchCount, 1);
    EXPECT_EQ(QStringList({third.actualOn, third.actualOff}).join(u'|').remove(u'|'),
              QStringLiteral("2024-06-03 17:05"));
    for (const auto& [staff, day] : std::vector<std::pair<QString, int>>{{"E1", 4}, {"E2", 4}, {"E1", 5}}) {
        SCOPED_TRACE(qPrintable(staff + QString::number(day)));
        EXPECT_EQ(dayOf(m, staff, day).punchCount, 0);
        EXPECT_TRUE(dayOf(m, staff, day).actualOn.isEmpty());
    }

    const auto days = hourDays();
    EXPECT_EQ(hourDayOf(days, "E1", 3).punchCount, 1);
    EXPECT_EQ(hourDayOf(days, "E1", 3).firstPunch, QStringLiteral("17:05"));
    EXPECT_EQ(hourDayOf(days, "E1", 4).punchCount, 0);
    EXPECT_EQ(hourDayOf(days, "E2", 4).punchCount, 0);
    EXPECT_EQ(hourDayOf(days, "E1", 5).punchCount, 0);
    EXPECT_EQ(punchesOfDay(db(), "E1", QDate(2024, 6, 3)), QStringList{"2024-06-03 17:05:00"});
    EXPECT_TRUE(punchesOfDay(db(), "E1", QDate(2024, 6, 5)).isEmpty());
    EXPECT_EQ(punchesBetween(db(), "E1", QDate(2024, 6, 3), "00:00", "23:59"),
              QStringList{"2024-06-03 17:05"});
}

// The approval's day pane lists the punches between the times it shows, as the matching stored
// them: the actual times, or the planned off time where the off punch is missing.
TEST_F(PunchSeamsTest, TheApprovalsPunchListReadsTheTimesTheMatchingStored)
{
    const QDate day(2024, 6, 3);
    qt_test::importedPunches(db(), "E1", {at(3, 7, 58), at(3, 17, 2)});
    qt_test::importedPunches(db(), "E2", {at(3, 7, 55)});
    matched();
    const DayDetail both = dayDetailOf(db(), "E1", day);
    EXPECT_EQ(punchesBetween(db(), "E1", day, both.actualOn, both.actualOff),
              (QStringList{"2024-06-03 07:58", "2024-06-03 17:02"}));
    const DayDetail one = dayDetailOf(db(), "E2", day);
    ASSERT_EQ(one.actualOff, QStringLiteral("无"));
    EXPECT_EQ(punchesBetween(db(), "E2", day, one.actualOn, one.planOff), QStringList{"2024-06-03 07:55"});
}

// A clock punch of exactly midnight is a punch: the register neither shows it nor removes it.
TEST_F(PunchSeamsTest, ARegisterSaveKeepsAClockPunchOfMidnight)
{
    qt_test::importedPunches(db(), "E1", {at(4, 0)});
    registerDay(QDate(2024, 6, 4), {{"E1", "01|事假|1|"}});
    EXPECT_EQ(loadRegisterDay(db(), "E1", QDate(2024, 6, 4)),
              (std::vector<RegisterEntry>{{"01", "事假", "1", ""}}));
    registerDay(QDate(2024, 6, 4), {{"E1", ""}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = 'E1'"), 2);
    EXPECT_EQ(dayOf(matched(), "E1", 4).punchCount, 1);
    // An entry that names no item would stand as a punch: it is refused.
    EXPECT_NE(saveRegisterDay(db(), group, "D1", QDate(2024, 6, 5), {{"E1", "||2|备注"}}, "clerk", june),
              QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = 'E1'"), 2);
}

// A terminal files its punches under the card. The card issue lists E1 by his 正式工号; on the
// 10th his card AAAA0001 passes to E2: each punch of it is its holder's of that day, in the
// matching, the hour sheet and the punch lists, and a rejection releases the sheet's own.
TEST_F(PunchSeamsTest, ATerminalsPunchesAreTheCardHoldersOfTheDayInEveryReader)
{
    formalNumber("E1", "9001");
    issue("E1", "AAAA0001", QDate(2024, 5, 20));
    issue("E1", "BBBB0002", QDate(2024, 6, 10));
    issue("E2", "AAAA0001", QDate(2024, 6, 10));
    ASSERT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE 工号 = '009001'"), 2);
    terminalPunches({{"AAAA0001", at(3, 7, 58)},
                     {"AAAA0001", at(3, 17, 2)},
                     {"AAAA0001", at(11, 7, 50)},
                     {"AAAA0001", at(11, 17, 10)},
                     {"BBBB0002", at(11, 8, 1)}});

    const SheetModel m = matched();
    EXPECT_EQ(dayOf(m, "E1", 3).punchCount, 2);
    EXPECT_EQ(dayOf(m, "E1", 3).actualOn, QStringLiteral("2024-06-03 07:58"));
    EXPECT_EQ(dayOf(m, "E1", 3).actualOff, QStringLiteral("2024-06-03 17:02"));
    EXPECT_EQ(dayOf(m, "E2", 3).punchCount, 0);
    EXPECT_EQ(dayOf(m, "E1", 11).punchCount, 1);
    EXPECT_EQ(dayOf(m, "E2", 11).punchCount, 2);
    EXPECT_EQ(dayOf(m, "E2", 11).actualOn, QStringLiteral("2024-06-11 07:50"));

    const auto days = hourDays();
    EXPECT_EQ(hourDayOf(days, "E1", 3).punchCount, 2);
    EXPECT_EQ(hourDayOf(days, "E1", 3).firstPunch, QStringLiteral("07:58"));
    EXPECT_EQ(hourDayOf(days, "E2", 3).punchCount, 0);
    EXPECT_EQ(hourDayOf(days, "E1", 11).punchCount, 1);
    EXPECT_EQ(hourDayOf(days, "E2", 11).punchCount, 2);

    EXPECT_EQ(punchesBetween(db(), "E1", QDate(2024, 6, 3), "07:00", "18:00"),
              (QStringList{"2024-06-03 07:58", "2024-06-03 17:02"}));
    EXPECT_TRUE(punchesBetween(db(), "E2", QDate(2024, 6, 3), "07:00", "18:00").isEmpty());
    EXPECT_EQ(punchesBetween(db(), "E2", QDate(2024, 6, 11), "07:00", "18:00"),
              (QStringList{"2024-06-11 07:50", "2024-06-11 17:10"}));
    EXPECT_EQ(punchesBetween(db(), "E1", QDate(2024, 6, 11), "07:00", "18:00"),
              QStringList{"2024-06-11 08:01"});
    EXPECT_EQ(punchesOfDay(db(), "E2", QDate(2024, 6, 11)),
              (QStringList{"2024-06-11 07:50:00", "2024-06-11 17:10:00"}));
    // A month read across the hand-over: each holder has the card's punches of his own days.
    EXPECT_EQ(monthOf("E1"), (QStringList{"03 07:58", "03 17:02", "11 08:01"}));
    EXPECT_EQ(monthOf("E2"), (QStringList{"11 07:50", "11 17:10"}));
    const auto viewed = monthPunches(db(), "E1", june, 30);
    EXPECT_EQ(viewed.at(2), (std::vector<QTime>{QTime(7, 58), QTime(17, 2)}));
    EXPECT_EQ(viewed.at(10), std::vector<QTime>{QTime(8, 1)});

    // Released for E1 alone (the sheet's staff): his card's rows of his days, not E2's.
    sql("UPDATE 考勤机数据 SET 读取 = 1");
    releaseRowsOf(db(), {"E1"}, at(1, 0), at(30, 0).addDays(1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0 AND CodeNo = 'AAAA0001'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0 AND CodeNo = 'BBBB0002'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0"), 3);
}

// A card typed on a new record is his from the record's start: issued a new card later, he keeps
// the old card's punches of the days before, in every re-read of the month.
TEST_F(PunchSeamsTest, ACardTypedOnTheRecordKeepsItsPunchesWhenANewCardIsIssued)
{
    personnel::NewRecord n;
    n.values = {{QStringLiteral("txtName"), QStringLiteral("新员工")},
                {QStringLiteral("txtCard"), QStringLiteral("CAFE0042")}};
    n.staffNumber = QStringLiteral("E7");
    n.unplaced = true;
    n.operatorNo = QStringLiteral("OP1");
    const personnel::NewRecordResult saved = personnel::saveNewRecord(db(), n);
    ASSERT_EQ(saved.refusal, QString());
    terminalPunches({{"CAFE0042", at(3, 7, 58)}, {"CAFE0042", at(3, 17, 2)}, {"CAFE0043", at(11, 8, 0)}});
    issue("E7", "CAFE0043", QDate(2024, 6, 10));
    EXPECT_EQ(monthOf("E7"), (QStringList{"03 07:58", "03 17:02", "11 08:00"}));
    EXPECT_EQ(monthOf("E7"), monthOf("E7")) << "a re-read of the month";
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0042", QDate(2024, 6, 3)), "E7");
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0042", QDate(2024, 6, 10)), QString());
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0043", QDate(2024, 6, 10)), "E7");
}

// A card the history never saw (typed into the record form by an older program) is its
// carrier's; a staff number typed as a card stays its employee's number.
TEST_F(PunchSeamsTest, ACardKeptOnlyOnTheRecordIsItsCarriers)
{
    // Written on the records around the card holdings' owner, as an older program left them: the
    // owner enters every card into the history and refuses a card coded as another's number.
    sql("UPDATE 员工档案 SET 员工卡号 = 'CCCC0003' WHERE 工号 = 'E2'");
    sql("UPDATE 员工档案 SET 员工卡号 = 'E2' WHERE 工号 = 'E1'");
    terminalPunches({{"CCCC0003", at(5, 8, 0)}, {"CCCC0003", at(5, 17, 0)}});
    sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES ('E2', ?, 1)", {at(5, 12)});
    const SheetModel m = matched();
    EXPECT_EQ(dayOf(m, "E2", 5).punchCount, 3);
    EXPECT_EQ(dayOf(m, "E1", 5).punchCount, 0);
    const auto days = hourDays();
    EXPECT_EQ(hourDayOf(days, "E2", 5).punchCount, 3);
    EXPECT_EQ(hourDayOf(days, "E1", 5).punchCount, 0);
}

// A re-import replaces the punches it brought before; the day items typed in the register stay
// and still reach the sheet.
TEST_F(PunchSeamsTest, AReimportReplacesItsPunchesAndKeepsWhatTheRegisterTyped)
{
    registerDay(QDate(2024, 6, 4), {{"E1", "01|事假|8|"}});
    registerDay(QDate(2024, 6, 5), {{"E1", ""}});
    std::vector<ReadEntry> entries{{"E1", "姓名E1", true, true}};
    const auto importOf = [&](const QStringList& times) {
        std::vector<ExternalPunch> punches;
        for (const QString& t : times)
            punches.push_back({"E1", "姓名E1", t, {}});
        importPunches(db(), entries, punches, at(1, 0), QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59)));
    };
    importOf({"2024-06-03 08:00:00", "2024-06-03 17:00:00", "2024-06-05 08:00:00"});
    importOf({"2024-06-03 08:00:00", "2024-06-03 17:30:00"});

    EXPECT_EQ(loadRegisterDay(db(), "E1", QDate(2024, 6, 4)),
              (std::vector<RegisterEntry>{{"01", "事假", "8", ""}}));
    EXPECT_EQ(loadRegisterDay(db(), "E1", QDate(2024, 6, 5)),
              (std::vector<RegisterEntry>{{"", "正常", "1", ""}}));
    const SheetModel m = matched();
    EXPECT_EQ(dayOf(m, "E1", 3).punchCount, 2);
    EXPECT_EQ(dayOf(m, "E1", 3).actualOff, QStringLiteral("2024-06-03 17:30"));
    EXPECT_EQ(dayOf(m, "E1", 5).punchCount, 0);
    EXPECT_EQ(importTypedItems(db(), group, Period::of(june, 0)), 1);
}

// A card issued to E2 is his from that day on, however E9 held it before: every reader gives
// E2 its punches of his days and E9 those of his, and a rejection of E2's sheet releases E2's.
TEST_P(CardHandOver, AnIssuedCardIsTheNewHoldersFromThatDayAndTheFormerHoldersBefore)
{
    switch (GetParam()) {
    case FormerHolder::Leaver:
        issue("E9", "AAAA0001", QDate(2024, 5, 20));
        break;
    case FormerHolder::RecordOnly: // as an older program left it, around the card holdings' owner
        sql("UPDATE 员工档案 SET 员工卡号 = 'AAAA0001' WHERE 工号 = 'E9'");
        break;
    case FormerHolder::NumberThenCard:
        issue("E9", "AAAA0001", QDate(2024, 5, 20));
        formalNumber("E9", "9009");
        issue("E9", "BBBB0002", QDate(2024, 6, 5));
        break;
    }
    if (GetParam() != FormerHolder::NumberThenCard) {
        Transaction t(db());
        recordLeaving(db(), {"E9", QDate(2024, 6, 9), {}, {}});
        t.commit();
    }
    issue("E2", "AAAA0001", QDate(2024, 6, 10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 员工卡号 = 'AAAA0001'"), 1) << "E2's alone";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE CodeNo = 'AAAA0001' AND 终止日期 IS NULL"), 1);
    terminalPunches({{"AAAA0001", at(3, 7, 58)},
                     {"AAAA0001", at(3, 17, 2)},
                     {"AAAA0001", at(11, 7, 50)},
                     {"AAAA0001", at(11, 17, 10)}});

    const SheetModel m = matched();
    EXPECT_EQ(dayOf(m, "E2", 3).punchCount, 0);
    EXPECT_EQ(dayOf(m, "E2", 11).punchCount, 2);
    EXPECT_EQ(dayOf(m, "E2", 11).actualOff, QStringLiteral("2024-06-11 17:10"));
    EXPECT_EQ(hourDayOf(hourDays(), "E2", 11).punchCount, 2);
    EXPECT_EQ(punchesBetween(db(), "E2", QDate(2024, 6, 11), "07:00", "18:00"),
              (QStringList{"2024-06-11 07:50", "2024-06-11 17:10"}));
    EXPECT_EQ(monthOf("E2"), (QStringList{"11 07:50", "11 17:10"}));
    EXPECT_EQ(monthOf("E9"), (QStringList{"03 07:58", "03 17:02"}));

    // E2's sheet (E1 and E2), built, saved, submitted and rejected through its rules: the card's
    // rows of E2's days are released, those of E9's stay taken.
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')", {group});
    SheetModel sheet = build().model;
    ASSERT_EQ(saveSheet(db(), sheet, ctx(), {}).refusal, QString());
    // The days without punches, processed by the clerk as they are.
    loadDayResults(db(), sheet);
    for (const SheetRow& r : sheet.rows)
        for (const DayRecord& d : r.days)
            if (d.resultId != 0 && !d.processed && d.dayState != kDayNormal)
                confirmDays(db(), sheetRefOf(sheet), d.resultId, {});
    ASSERT_EQ(submitSheet(db(), sheet.sheetId, {group, false, "D1", sheet.period}, QDateTime(kJulyFirst, QTime(9, 0))),
              QString());
    sql("UPDATE 考勤机数据 SET 读取 = 1");
    const qint64 step = value("SELECT a.ID FROM 考勤表审批 a JOIN 考勤表 s ON s.考勤表编号 = a.考勤表编号 "
                              "WHERE s.考勤表ID = ? AND a.审批日期 IS NULL",
                              {sheet.sheetId})
                            .toLongLong();
    ASSERT_EQ(disagreeSheet(db(), {sheet.sheetId, step, "不对", "D1", "P2", "李审批", QDate(2024, 7, 2)}).outcome,
              Outcome::Rejected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 0 AND 时间 > ?", {at(10, 0)}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 1 AND 时间 < ?", {at(10, 0)}), 2);
}

INSTANTIATE_TEST_SUITE_P(FormerHolders, CardHandOver,
                         ::testing::Values(FormerHolder::Leaver, FormerHolder::RecordOnly,
                                           FormerHolder::NumberThenCard));

} // namespace qt_test
