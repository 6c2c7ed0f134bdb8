/*
 * Decides steps of an attendance sheet through agreeSheet and disagreeSheet and reads the tables
 * back to see what followed. A decision closes its step, then either opens the next step of the
 * path or settles the sheet. Final agreement audits the staff's vouchers of the period; a
 * rejection releases its punches and roster days. Path and cut-off day have to be stored before
 * the decision, because outcome and period depend on them. The other tests cover what an approver
 * reads: inbox, trail, rows, vouchers, leave, punches and attachments. They share the fixture's
 * sheet for 202406 with E1 and E2.
 */
#include "ApprovalFixture.h"

#include "personnel/browser/RecordsBrowserRules.h"


using namespace q::attendance;
using qt_test::ApprovalTest;

namespace {

// One transition of the approval: the waiting step and the path go in, and the outcome, the next
// step and the sheet's flag are expected to come out.
struct DecisionCase
{
    const char* name;
    int waiting;           // the step that waits (0 = the department head)
    std::vector<int> path; // path steps in the order they were added
    bool agree;
    Outcome outcome;
    int nextStep;          // the new waiting step, -1 for none
    QVariant approvedFlag; // 考勤表.审批通过 afterwards
};

class Decisions : public ApprovalTest, public ::testing::WithParamInterface<DecisionCase>
{
};

// Indexed by step number: H0 is the department head's post at step 0, and A1 to A3 are the posts
// of path steps 1 to 3.
const QString kPostOf[] = {"H0", "A1", "A2", "A3"};

} // namespace

TEST_P(Decisions, MoveTheSheetAlongItsPath)
{
    const DecisionCase& c = GetParam();
    for (int s : c.path)
        path(s, kPostOf[s]);
    // The head decides in the sheet's own department D1; the path steps belong to D2.
    const QString dept = c.waiting == 0 ? "D1" : "D2";
    const qint64 step = waitingStep(c.waiting, dept, kPostOf[c.waiting]);

    const auto d = decision(step, dept, kPostOf[c.waiting], "好");
    const DecisionResult r = c.agree ? agreeSheet(db(), d) : disagreeSheet(db(), d);

    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(value("SELECT 同意 FROM 考勤表审批 WHERE ID = ?", {step}).toInt(), c.agree ? 1 : 0);
    EXPECT_EQ(value("SELECT 审批人 FROM 考勤表审批 WHERE ID = ?", {step}).toString(), "李审批");
    const auto trail = approvalTrailOf(db(), number);
    // A settled sheet gets no further step, so the trail keeps its one line, and the sheet itself
    // receives the flag and the date of the decision.
    if (c.nextStep < 0) {
        EXPECT_EQ(trail.size(), 1u) << c.name;
        EXPECT_EQ(approved().toInt(), c.approvedFlag.toInt()) << c.name;
        EXPECT_EQ(value("SELECT 审批日期 FROM 考勤表 WHERE 考勤表ID = ?", {sheet}).toDate(),
                  QDate(2024, 6, 28));
    } else {
        ASSERT_EQ(trail.size(), 2u) << c.name;
        EXPECT_EQ(trail.back().step, c.nextStep);
        EXPECT_TRUE(trail.back().open());
        EXPECT_EQ(trail.back().dept, "D2 审核部");
        // The new step must wait for the post the path names for its number, not for the post that
        // has just decided.
        EXPECT_EQ(value("SELECT 岗位代号 FROM 考勤表审批 WHERE ID = ?", {trail.back().id}).toString(),
                  kPostOf[c.nextStep]);
        // While a step is waiting the flag stays null, which is different from the 0 of a
        // rejection.
        EXPECT_TRUE(approved().isNull()) << c.name;
    }
}

// A path added as 3, 1, 2 still leads from step 1 to step 2, since the number counts and not the
// order of adding. Without a path the head's agreement is already final. A disagreement settles
// the sheet at once, even with steps left: at step 2 of 3 nothing is opened for step 3.
INSTANTIATE_TEST_SUITE_P(
    StateMachine, Decisions,
    ::testing::Values(DecisionCase{"head agrees, path follows", 0, {1, 2, 3}, true, Outcome::NextStep, 1, {}},
                      DecisionCase{"head agrees, no path", 0, {}, true, Outcome::Approved, -1, 1},
                      DecisionCase{
                          "path step to the next number", 1, {3, 1, 2}, true, Outcome::NextStep, 2, {}},
                      DecisionCase{"last step approves", 3, {1, 2, 3}, true, Outcome::Approved, -1, 1},
                      DecisionCase{"head disagrees", 0, {1, 2, 3}, false, Outcome::Rejected, -1, 0},
                      DecisionCase{"path step disagrees", 2, {1, 2, 3}, false, Outcome::Rejected, -1, 0}));

TEST_F(ApprovalTest, ADecisionIsRefusedWhenTheStepIsClosedOrNotTheOperators)
{
    path(1, "A1");
    const qint64 step = waitingStep(1, "D2", "A1");
    // Department and post both have to match: first the post is wrong, then the department.
    // Neither attempt uses up the step, which the right operator can still decide afterwards.
    EXPECT_EQ(agreeSheet(db(), decision(step, "D2", "A2")).refusal, kNotYourStep);
    EXPECT_EQ(checkStep(db(), decision(step, "D1", "A1")), kNotYourStep);
    EXPECT_EQ(disagreeSheet(db(), decision(step, "D2", "A1")).outcome, Outcome::Rejected);
    EXPECT_EQ(agreeSheet(db(), decision(step, "D2", "A1")).refusal, kAlreadyDecided);
    // A step that does not exist is answered like one that is already decided.
    EXPECT_EQ(checkStep(db(), decision(step + 100, "D2", "A1")), kAlreadyDecided);
    // The refused attempts leave no extra step behind, and the sheet keeps the 0 of its rejection.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批"), 1);
    EXPECT_EQ(approved().toInt(), 0);
}

TEST_F(ApprovalTest, AnEmptyOpinionIsStoredAsNullAndBlanksAsTyped)
{
    path(1, "A1");
    path(2, "A2");
    const qint64 s1 = waitingStep(1, "D2", "A1");
    // A null QString stands for no opinion and must be stored as NULL, not as empty text.
    agreeSheet(db(), decision(s1, "D2", "A1", QString()));
    EXPECT_TRUE(value("SELECT 审批意见 FROM 考勤表审批 WHERE ID = ?", {s1}).isNull());
    // Step 2 was opened by the agreement above, so its ID is read from the end of the trail.
    const qint64 s2 = approvalTrailOf(db(), number).back().id;
    // Two blanks are an opinion as typed: they are neither trimmed nor turned into NULL.
    agreeSheet(db(), decision(s2, "D2", "A2", "  "));
    EXPECT_EQ(value("SELECT 审批意见 FROM 考勤表审批 WHERE ID = ?", {s2}).toString(), "  ");
}

TEST_F(ApprovalTest, FinalAgreementAuditsOnlyTheStaffsValidVouchersOfThePeriod)
{
    cutOff(25); // 2024-05-26 .. 2024-06-25
    const auto v = [&](const QString& no, const QString& staff, const QString& day, int voided = 0) {
        sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 作废) VALUES (?, ?, ?, ?)",
            {no, staff, day, voided});
    };
    // Both ends of the period count, so the vouchers of 26 May and 25 June are audited and those
    // one day outside are not. The voided voucher and the one of E9, who is not on the sheet, fall
    // inside the period and must stay unmarked all the same.
    v("first", "E1", "20240526");
    v("last", "E2", "20240625");
    v("before", "E1", "20240525");
    v("after", "E1", "20240626");
    v("void", "E1", "20240601", 1);
    v("other", "E9", "20240601");
    // With a single path step this agreement is the final one, and that is what triggers the
    // audit.
    path(1, "A1");
    const qint64 step = waitingStep(1, "D2", "A1");
    ASSERT_EQ(agreeSheet(db(), decision(step, "D2", "A1")).outcome, Outcome::Approved);

    q::Query q(db(), "SELECT 调休单编号 FROM 员工调休单 WHERE 审核通过 = 1 ORDER BY 调休单编号");
    QStringList marked;
    while (q.next())
        marked << q.str(0);
    EXPECT_EQ(marked, (QStringList{"first", "last"}));
}

TEST_F(ApprovalTest, RejectionReleasesPunchesAndRosterDaysOfTheWholePeriod)
{
    cutOff(25);
    holdsCard("E2", "CARD2", QDate(2024, 1, 1));
    // Stores a punch already marked as read (读取 = 1) and returns its ID, by which it is looked up
    // after the rejection.
    const auto punch = [&](const QString& code, const QDateTime& t) {
        return db().insertReturningId("INSERT INTO 考勤机数据 (CodeNo, 时间, 读取) VALUES (?, ?, 1)",
                                      {code, t});
    };
    struct P
    {
        const char* code;
        QDateTime at;
        bool released;
    };
    // The times sit right on the edges: midnight at the start of 26 May and 23:59:30 on 25 June
    // belong to the period, 23:59 on 25 May and midnight of 26 June do not. An end bound of 25
    // June 00:00 would lose the whole last day.
    const std::vector<P> punches{
        {"E1", QDateTime(QDate(2024, 5, 26), QTime(0, 0)), true},
        {"E1", QDateTime(QDate(2024, 6, 25), QTime(23, 59, 30)), true}, // the whole last day
        {"CARD2", QDateTime(QDate(2024, 6, 10), QTime(8, 0)), true},    // stored under a card
        {"E1", QDateTime(QDate(2024, 5, 25), QTime(23, 59)), false},
        {"E1", QDateTime(QDate(2024, 6, 26), QTime(0, 0)), false},
        {"E9", QDateTime(QDate(2024, 6, 10), QTime(8, 0)), false},
    };
    // Kept in the order of punches, so that ids[i] belongs to punches[i] in the check below.
    std::vector<qint64> ids;
    for (const P& p : punches)
        ids.push_back(punch(p.code, p.at));
    struct R
    {
        const char* staff;
        const char* day;
        bool released;
    };
    // The same edges for roster days, which are stored as yyyymmdd text, with E9 again as the one
    // not on the sheet.
    const std::vector<R> days{{"E1", "20240526", true},
                              {"E2", "20240625", true},
                              {"E1", "20240525", false},
                              {"E1", "20240626", false},
                              {"E9", "20240601", false}};
    for (const R& r : days)
        sql("INSERT INTO 员工工作时间表 (工号, 日期, 审批) VALUES (?, ?, 1)", {r.staff, r.day});

    const qint64 step = waitingStep(0, "D1", "H0");
    ASSERT_EQ(disagreeSheet(db(), decision(step, "D1", "H0", "不对")).outcome, Outcome::Rejected);

    // Released punches go back to 读取 = 0 and the others keep 1; the roster days below do the same
    // with 审批.
    for (size_t i = 0; i < punches.size(); ++i)
        EXPECT_EQ(value("SELECT 读取 FROM 考勤机数据 WHERE ID = ?", {ids[i]}).toInt(),
                  punches[i].released ? 0 : 1)
            << punches[i].code << " " << punches[i].at.toString().toStdString();
    for (const R& r : days)
        EXPECT_EQ(
            value("SELECT 审批 FROM 员工工作时间表 WHERE 工号 = ? AND 日期 = ?", {r.staff, r.day}).toInt(),
            r.released ? 0 : 1)
            << r.staff << " " << r.day;
}

// A card listed under E1's 正式工号 passes to E9 (not on the sheet) on 10 June: the rejection
// releases its punches of E1's days and keeps those of E9's.
TEST_F(ApprovalTest, RejectionReleasesACardsPunchesOnlyOnTheDaysTheSheetsStaffHeldIt)
{
    cutOff(25);
    formalNumber("E1", "9001");
    holdsCard("E1", "K9", QDate(2024, 5, 1));  // listed under his 正式工号, 009001
    holdsCard("E1", "K1", QDate(2024, 6, 10)); // a new card of his frees K9 that day
    holdsCard("E9", "K9", QDate(2024, 6, 10));
    // Both punches carry the code K9 and lie inside the period, so nothing but the day tells whose
    // they are: E1's on 9 June, E9's from 10 June.
    const qint64 his =
        db().insertReturningId("INSERT INTO 考勤机数据 (CodeNo, 时间, 读取, 考勤机编号) VALUES "
                               "('K9', ?, 1, 7)",
                               {QDateTime(QDate(2024, 6, 9), QTime(8, 0))});
    const qint64 others = db().insertReturningId("INSERT INTO 考勤机数据 (CodeNo, 时间, 读取, 考勤机编号) "
                                                 "VALUES ('K9', ?, 1, 7)",
                                                 {QDateTime(QDate(2024, 6, 10), QTime(8, 0))});

    const qint64 step = waitingStep(0, "D1", "H0");
    ASSERT_EQ(disagreeSheet(db(), decision(step, "D1", "H0", "不对")).outcome, Outcome::Rejected);
    EXPECT_EQ(value("SELECT 读取 FROM 考勤机数据 WHERE ID = ?", {his}).toInt(), 0);
    EXPECT_EQ(value("SELECT 读取 FROM 考勤机数据 WHERE ID = ?", {others}).toInt(), 1);
}

TEST_F(ApprovalTest, APeriodFollowsTheSheetsKind)
{
    struct C
    {
        bool byHours;
        int typeCut, globalCut;
        QDate start, end;
    };
    // An ordinary sheet follows the cut-off of its type and a sheet by hours the global one; the
    // other value is set to show that it is ignored. Cut-off 25 gives 26 May to 25 June, and 20
    // gives 21 May to 20 June. Cut-off 0 means the calendar month, 1 to 30 June.
    const std::vector<C> cases{{false, 25, 0, {2024, 5, 26}, {2024, 6, 25}},
                               {false, 0, 20, {2024, 6, 1}, {2024, 6, 30}},
                               {true, 25, 0, {2024, 6, 1}, {2024, 6, 30}},
                               {true, 0, 20, {2024, 5, 21}, {2024, 6, 20}}};
    int n = 2;
    for (const C& c : cases) {
        cutOff(c.typeCut);
        sql("DELETE FROM 考勤截止日期设置");
        sql("INSERT INTO 考勤截止日期设置 (日期) VALUES (?)", {c.globalCut});
        // One current sheet of a kind per month: the case before gives way to this one.
        sql("DELETE FROM 考勤表 WHERE 考勤年月 = '202406'");
        // The counter is padded to eight digits, 00000002 and up, so every case gets a sheet
        // number of its own.
        const qint64 id = storedSheet(QString("%1").arg(n++, 8, 10, QChar('0')), "202406", {"E1"}, c.byHours);
        const auto s = readApprovalSheet(db(), id);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->period.start, c.start);
        EXPECT_EQ(s->period.end, c.end);
    }
}

TEST_F(ApprovalTest, TheInboxSplitsWaitingAndDecidedSheetsOfTheYear)
{
    const qint64 may = storedSheet("00000002", "202405", {"E1"});
    // This sheet's step waits for A1 too but belongs to 2023, so the inbox for 2024 must leave it
    // out.
    storedSheet("00000003", "202305", {"E1"});
    waitingStep(1, "D2", "A1");
    waitingStep(1, "D2", "A1", "00000002");
    waitingStep(1, "D2", "A1", "00000003");
    // A second step on the May sheet, held by A2. The update below decides both steps, yet A1's
    // inbox lists the sheet once.
    waitingStep(1, "D2", "A2", "00000002");
    sql("UPDATE 考勤表审批 SET 审批日期 = ?, 同意 = 1 WHERE 考勤表编号 = '00000002'", {QDate(2024, 6, 1)});

    const Inbox in = approvalInbox(db(), "D2", "A1", 2024);
    ASSERT_EQ(in.waiting.size(), 1u);
    EXPECT_EQ(in.waiting[0].text(), "202406 一车间[编号:00000001]");
    ASSERT_EQ(in.decided.size(), 1u);
    EXPECT_EQ(in.decided[0].sheetId, may);
}

TEST_F(ApprovalTest, EveryStoredLineIsOneRowInNaturalOrderEvenWhenTwoHoldOnePost)
{
    // Stored out of order on purpose. Natural order compares the numbers, E2, E9, E10, where plain
    // text order would put E10 first.
    storedSheet("00000009", "202405", {"E10", "E9", "E2"});
    // All three lines now share post P1, so reading that pairs lines by post would mix or multiply
    // them.
    sql("UPDATE 考勤表详细 SET 岗位编号 = 'P1' WHERE 考勤表编号 = '00000009'");
    // E9 gets 3 where the others keep 8, which shows whether each figure stayed with its own
    // employee.
    sql("UPDATE 考勤记录 SET 数量 = ? WHERE 详细ID = (SELECT 详细ID FROM 考勤表详细 WHERE 员工编号 = 'E9' "
        "AND 考勤表编号 = '00000009')",
        {qt_test::decv(3)});
    const auto rows = approvalRows(db(), "00000009");
    QStringList staff;
    std::vector<double> leave;
    for (const auto& r : rows) {
        staff << r.staffNo;
        leave.push_back(r.items.at("01"));
    }
    // One post held by three: three rows, each with its own figures.
    EXPECT_EQ(staff, (QStringList{"E2", "E9", "E10"}));
    EXPECT_EQ(leave, (std::vector<double>{8, 3, 8}));
    const auto sheetRows = approvalRows(db(), number);
    // The other sheet's lines do not leak in: the fixture's own sheet still has two.
    ASSERT_EQ(sheetRows.size(), 2u);
    EXPECT_EQ(sheetRows[0].items.at("01"), 8.0);
}

TEST_F(ApprovalTest, TwoApproversOnTwoConnectionsGiveOneDecision)
{
    path(1, "A1");
    path(2, "A2");
    const qint64 step = waitingStep(1, "D2", "A1");
    DecisionResult second;
    // The first connection agrees and the second then disagrees with the same step, which it must
    // find closed.
    const QString failure = oneAfterTheOther(
        [&](q::Db& first) { ASSERT_EQ(agreeSheet(first, decision(step, "D2", "A1")).outcome, Outcome::NextStep); },
        [&](q::Db& db2) { second = disagreeSheet(db2, decision(step, "D2", "A1", "不同意")); });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(second.refusal, kAlreadyDecided);
    // Step 1 as decided and step 2 as opened by the agreement. The late disagreement adds nothing
    // and does not turn 同意 back to 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批 WHERE 考勤表编号 = ?", {number}), 2);
    EXPECT_EQ(value("SELECT 同意 FROM 考勤表审批 WHERE ID = ?", {step}).toInt(), 1);
    EXPECT_TRUE(approved().isNull());
}

// The period runs from 26 May to 25 June. E1 earned V1 (2 hours) on 27 May, V2 (3 hours) on
// 3 June and V3 on 26 June; V4 is E2's. V1 and V2 were spent on E1's "DD" day of 5 June, V4 on
// E2's of the same day; V5 came from the hour sheet without hours.
TEST_F(ApprovalTest, TheVoucherViewsShowTheEmployeesVouchersOfThePeriod)
{
    cutOff(25);
    // Without hours or a day of use the columns are left NULL, so V5 has no hours and V3 and V5
    // count as unspent.
    const auto voucher = [this](const char* no, const char* staff, const char* day, QVariant hours,
                                const char* spentOn) {
        sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 加班数量, 调休日期) VALUES (?, ?, ?, ?, ?)",
            {no, staff, day, qt_test::decv(hours), spentOn ? QVariant(spentOn) : QVariant()});
    };
    // V2 goes in before V1, so the order V1, V2, V5 expected below has to come from the day and
    // not from the order of storing.
    voucher("V2", "E1", "20240603", 3, "20240605");
    voucher("V1", "E1", "20240527", 2, "20240605");
    voucher("V3", "E1", "20240626", 1, nullptr);
    voucher("V4", "E2", "20240601", 4, "20240605");
    voucher("V5", "E1", "20240610", QVariant(), nullptr);
    // The last argument names the vouchers spent on that day's item; E1's 4 hours are booked
    // against V1 and V2 together.
    dayItem(result("E1", {2024, 6, 5}), "DD", 4, {}, "V1,V2");
    dayItem(result("E2", {2024, 6, 5}), "DD", 4, {}, "V4");

    QStringList earned;
    for (const VoucherLine& v : vouchersEarned(db(), *readApprovalSheet(db(), sheet), "E1"))
        earned << v.number;
    // V3 lies one day past the period and V4 belongs to E2. V5 is listed although it has no hours.
    EXPECT_EQ(earned, (QStringList{"V1", "V2", "V5"}));

    const auto offset = vouchersOffset(db(), *readApprovalSheet(db(), sheet), "E1");
    ASSERT_EQ(offset.size(), 2u) << "V4 is another employee's";
    // Both lines repeat the 4 hours of the one item they were spent on; they are not shares to be
    // added up.
    for (const OffsetLine& l : offset) {
        EXPECT_EQ(l.day, "20240605");
        EXPECT_EQ(l.itemHours, 4.0);
    }
    EXPECT_EQ(offset[0].voucher.number, "V1");
    EXPECT_EQ(offset[1].voucher.hours.toDouble(), 3.0);

    const auto named = vouchersNamed(db(), {"V2", "V3", "V1"});
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[0].number, "V3"); // fewest hours first
    EXPECT_TRUE(named[0].offsetDay.isEmpty());
    // By hours the order is V3 with 1, V1 with 2 and V2 with 3, so the last one is V2, spent on 5
    // June.
    EXPECT_EQ(named[2].offsetDay, "20240605");
    EXPECT_TRUE(vouchersNamed(db(), {}).empty());

    ASSERT_TRUE(voucherByNumber(db(), "V5"));
    // Missing hours stay null and are not reported as 0.
    EXPECT_TRUE(voucherByNumber(db(), "V5")->hours.isNull());
    EXPECT_FALSE(voucherByNumber(db(), "V9"));
}

// The allowance is stored in whole days.
TEST_F(ApprovalTest, ThePublicLeaveViewHoldsNoMoreBookingsThanTheAllowance)
{
    struct C
    {
        // Bookings beyond the allowance are cut off, so 7 bookings against 5 days list 5, while 1
        // booking against 2 days lists 1 and the allowance still reads 2. An allowance of 0 and no
        // allowance row at all both list nothing.
        QVariant allowance;
        int bookings, rows, listed;
    } cases[] = {{5, 7, 5, 5}, {2, 1, 2, 1}, {0, 2, 0, 0}, {QVariant(), 2, 0, 0}};
    // Every case uses a year of its own, so the bookings of one never count in another.
    int year = 2020;
    for (const C& c : cases) {
        SCOPED_TRACE(year);
        if (!c.allowance.isNull())
            sql("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (?, 'E1', ?)", {year, c.allowance});
        for (int i = 1; i <= c.bookings; ++i)
            sql("INSERT INTO 员工公休记录 (年度, 工号, 日期, 天数) VALUES (?, 'E1', ?, ?)",
                {year, QDate(year, 3, i), qt_test::decv(1)});
        const PublicLeaveView v = publicLeaveOf(db(), QStringLiteral("E1"), year);
        EXPECT_EQ(v.allowance, c.rows);
        ASSERT_EQ(int(v.bookings.size()), c.listed);
        // front() is not allowed on an empty list. Where bookings are listed, the earliest one, 1
        // March, comes first.
        if (c.listed > 0) {
            EXPECT_EQ(v.bookings.front().second, QDate(year, 3, 1));
        }
        ++year;
    }
}

TEST_F(ApprovalTest, TheDaysPunchListTakesTheValidCardAndEachMinuteOnce)
{
    const QDate day(2024, 6, 5);
    holdsCard("E1", "OLD", QDate(2023, 1, 1));
    holdsCard("E1", "K1", day); // OLD is his no longer from that day
    // For 08:00 to 17:00, the punches at 08:00:10 and 08:00:40 fall into one minute and give one
    // entry, and 17:00:59 still counts as 17:00. 07:59 and 17:01 lie outside, and the noon punch
    // is on a card E1 no longer holds.
    for (const auto& [code, time] : std::vector<std::pair<QString, QTime>>{{"K1", {7, 59}},
                                                                           {"K1", {8, 0, 10}},
                                                                           {"K1", {8, 0, 40}},
                                                                           {"OLD", {12, 0}},
                                                                           {"K1", {17, 0, 59}},
                                                                           {"K1", {17, 1}}})
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES (?, ?)", {code, QDateTime(day, time)});

    EXPECT_EQ(punchesBetween(db(), "E1", day, "08:00", "17:00"),
              (QStringList{"2024-06-05 08:00", "2024-06-05 17:00"}));
    // 无 is what stands in place of a missing time, and without a start there is no span to list.
    EXPECT_TRUE(punchesBetween(db(), "E1", day, "无", "17:00").isEmpty());

    // The times as the day pane gets them: stored in either form, typed without a leading zero,
    // or dated as the matching keeps its planned and actual times.
    struct Case
    {
        const char *from, *to;
        QStringList expected;
    };
    // Seconds in a bound are dropped, so 7:59:30 still takes in the 07:59 punch. An end before the
    // start means the following day: from 17:01 to 7:59 the punch at 07:59 of the same day is not
    // listed. 24:00 and empty text are no times and give an empty list.
    const Case cases[] = {
        {"8:00", "17:00:00", {"2024-06-05 08:00", "2024-06-05 17:00"}},
        {"20240605 8:00", "2024-06-05 17:00", {"2024-06-05 08:00", "2024-06-05 17:00"}},
        {"7:59:30", "08:00", {"2024-06-05 07:59", "2024-06-05 08:00"}},
        {"17:01", "7:59", {"2024-06-05 17:01"}}, // to the next morning
        {"24:00", "17:00", {}},
        {"", "17:00", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(punchesBetween(db(), "E1", day, c.from, c.to), c.expected) << c.from << " " << c.to;
}

TEST_F(ApprovalTest, TheTrailNamesWhoDecidedOrWhoHoldsTheWaitingPost)
{
    // The name is stored with a line break inside; the trail has to show it on one line as 审核部.
    qt_test::editDepartment(db(), "D2", [](auto& d) { d.name = QStringLiteral("审核\r\n部"); });
    const qint64 decided = waitingStep(0, "D1", "H0");
    sql("UPDATE 考勤表审批 SET 审批日期 = ?, 同意 = 1, 审批人 = '张前任', 审批意见 = '可' WHERE ID = ?",
        {QDate(2024, 6, 27), decided});
    waitingStep(1, "D2", "A1");
    waitingStep(2, "D9", "A2"); // a department that no longer exists

    const auto trail = approvalTrailOf(db(), number);
    // Three steps are stored but two are shown: the one of D9 is left out.
    ASSERT_EQ(trail.size(), 2u);
    // A decided step keeps the name stored with the decision, whoever holds the post now. The
    // waiting step has no such name and shows the present holder of A1.
    EXPECT_EQ(trail[0].approver, "张前任");
    EXPECT_EQ(trail[0].date, "2024-06-27");
    EXPECT_EQ(trail[0].result, "同意");
    EXPECT_EQ(trail[1].approver, "姓名E10");
    EXPECT_EQ(trail[1].dept, "D2 审核部");
    EXPECT_TRUE(trail[1].open());
    EXPECT_TRUE(trail[1].result.isEmpty());
}

// E10, who holds the waiting step's post, leaves on 15 July: both trails name him as its holder
// until then, and nobody after.
TEST_F(ApprovalTest, TheTrailNamesWhoHoldsTheWaitingPostOnTheDayItIsRead)
{
    waitingStep(1, "D2", "A1");
    ASSERT_EQ(q::personnel::departEmployee(db(), {"E10", QDate(2024, 7, 15), "辞职", ""}), "");
    // One day before the departure and one day after it. The same trail is read for both, so the
    // holder has to be worked out for the day passed in.
    for (const auto& [day, holder] : {std::pair{QDate(2024, 6, 28), "姓名E10"}, std::pair{QDate(2024, 7, 16), ""}}) {
        SCOPED_TRACE(day.toString().toStdString());
        const auto trail = approvalTrailOf(db(), number, day);
        ASSERT_EQ(trail.size(), 1u);
        EXPECT_EQ(trail[0].approver, holder);
        // approvalTrail and approvalTrailOf are separate ways to read the steps and must agree on
        // the holder.
        const auto read = approvalTrail(db(), number, day);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].approver, holder);
    }
}

TEST_F(ApprovalTest, ThePeriodAttachmentsAreTheEmployeesOwnByDay)
{
    cutOff(25);
    // An attachment hangs on a match result and not on an employee, so result() supplies the row
    // for that person and day first.
    const auto attach = [this](const char* staff, const QDate& day, const char* name) {
        sql("INSERT INTO 考勤机数据匹配信息附件 (匹配ID, 文件名) VALUES (?, ?)", {result(staff, day), name});
    };
    // The later day is stored first, so the expected order a.jpg, c.pdf shows sorting by day. Both
    // are on the edges of the period, 26 May and 25 June, and the next two lie one day outside.
    attach("E1", {2024, 6, 25}, "c.pdf");
    attach("E1", {2024, 5, 26}, "a.jpg");
    attach("E1", {2024, 5, 25}, "before.jpg");
    attach("E1", {2024, 6, 26}, "after.jpg");
    attach("E2", {2024, 6, 1}, "other.jpg");
    QStringList names;
    // The staff number is passed with blanks around it and must still find E1's files.
    for (const PeriodAttachment& a : periodAttachmentsOf(db(), *readApprovalSheet(db(), sheet), " E1 "))
        names << a.name;
    EXPECT_EQ(names, (QStringList{"a.jpg", "c.pdf"}));
}
