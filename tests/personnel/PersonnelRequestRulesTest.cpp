// A department's personnel requests: the first approver each submission reaches, the lists and
// their state texts and month rule, the approval trail, the confirmations, withdrawal, and two
// clerks acting on one request at once.

#include "PersonnelRequestFixture.h"

#include "organisation/Leaving.h"
#include "PostHolders.h"

#include "approval/ApprovalFlows.h"
#include "core/LoginContext.h"

#include <atomic>

using namespace q::personnel;
using q::approval::Outcome;

namespace qt_test {
namespace {

// Fixes the day the checks run on and wraps the calls most tests repeat. Tests that need another
// day pass it themselves, and the staging, approval and value helpers come from the RequestTest
// fixture.
class RequestRules : public RequestTest
{
protected:
    // Handed to each submission made through submit or submitConfirmations, so checks on 提交时间 can
    // compare with a known day instead of the wall clock.
    const QDateTime now = QDateTime(QDate(2026, 6, 10), QTime(9, 0));

    q::approval::EngineResult submit(RequestKind kind, qint64 id)
    {
        return submitRequest(db(), clerk(), kind, id, now);
    }
    // Gives one text per listed request, name:cell 4/cell 5, in the order the list returns them. A
    // request that was not submitted reads "未提交:未提交/", with nothing after the slash, so a
    // comparison with it covers order as well as texts.
    QStringList listed(const QDate& today, const QString& dept = "D1")
    {
        QStringList out;
        for (const PendingRequest& p : departmentRequests(db(), dept, today))
            out << p.name + ":" + p.cells[4] + "/" + p.cells[5];
        return out;
    }
};

// Who a first submission reaches: the lowest path row recorded as step 1, the head of the
// submitter's department as step 0 when the post's category asks for it, path '999' without a
// post; or the refusal, with nothing written.
TEST_F(RequestRules, TheFirstStepGoesToTheFirstApproverOfTheRequestsKind)
{
    // The steps field is the text the fixture's steps() gives: step number, department, post and
    // state, where o is an open step and r a returned one. "1/D2/P4/o" is step 1 waiting at post
    // P4 of D2. An empty text means no step was written, as expected wherever a refusal is given.
    struct Case
    {
        const char* name;
        RequestKind kind;
        const char* post;
        bool headless; // D1 has no head post
        const char* steps;
        QString refusal;
    };
    const Case cases[] = {
        {"path row 3 is step 1", RequestKind::Hire, "P1", false, "1/D2/P4/o", {}},
        {"no post takes 999", RequestKind::Hire, "", false, "1/D11/P3/o", {}},
        {"no post takes 999 though a head exists", RequestKind::RecordChange, "", false, "1/D11/P3/o", {}},
        {"change of a head-first category", RequestKind::RecordChange, "P2", false, "0/D1/P2/o", {}},
        {"hire of that category follows its (missing) path", RequestKind::Hire, "P2", false, "",
         q::approval::kPersonnelNoPath},
        {"head asked for, none there", RequestKind::RecordChange, "P2", true, "",
         q::approval::kPersonnelNoHead},
        // P4 lies in D2: the head is the submitter's department's
        {"head step names the submitter's department",
         RequestKind::RecordChange,
         "P4",
         false,
         "0/D1/P2/o",
         {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the head flag of P2 is set afresh for each of them. The
        // headless case would otherwise also take the head away from the case after it, which
        // expects "0/D1/P2/o".
        qt_test::editPost(db(), "P2", [&](auto& in, auto&) { in.head = !c.headless; });
        // Each change is another employee's: one employee has one change pending at a time.
        const qint64 id = stage(c.kind, QString::fromUtf8(c.name), c.post, "D1", QStringLiteral("E2%1").arg(n++));
        const q::approval::EngineResult r = submit(c.kind, id);
        // A successful result is mapped to an empty text, which equals the default refusal of the
        // cases that should succeed. One comparison thus covers both the outcome and the message.
        EXPECT_EQ(r.done() ? QString() : r.message, c.refusal);
        EXPECT_EQ(steps(c.kind, id), c.steps);
        // The request must carry a submission time exactly when it was accepted: the column stays
        // NULL if a refusal is expected and is set if none is.
        EXPECT_EQ(value("SELECT 提交时间 FROM 员工档案Temp WHERE ID = ?", {id}).isNull(),
                  !c.refusal.isEmpty());
    }
}

// The two state texts of each staged request, from its four state columns (Null flags count as
// not set).
TEST_F(RequestRules, TheListShowsEachRequestsStateTexts)
{
    struct Case
    {
        const char* name;
        QVariant submitted, decided, returned, result;
    };
    const QDate june(2026, 6, 3);
    // The names ending in 0 and 空 pair with the row before them. A returned flag of 0 must read
    // like NULL, both 审批中, and a decided request whose result is NULL must read like result 0,
    // 不同意.
    const Case cases[] = {
        {"未提交", {}, {}, {}, {}},
        {"审批中", june, {}, QVariant(), {}},
        {"审批中0", june, {}, 0, {}},
        {"退回", june, {}, 1, {}},
        {"同意", june, june, {}, 1},
        {"不同意", june, june, {}, 0},
        {"不同意空", june, june, {}, QVariant()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const qint64 id = stage(RequestKind::RecordChange, c.name, "P1", "D1", QStringLiteral("E2%1").arg(n++));
        // The columns are written directly instead of running an approval, so each combination of
        // the four can be set up on its own, including a decision date without a result.
        sql("UPDATE 员工档案Temp SET 提交时间 = ?, 审批日期 = ?, 退回管理处 = ?, 审批结果 = ? WHERE ID = ?",
            {c.submitted, c.decided, c.returned, c.result, id});
    }
    // The unsubmitted request comes first. The six others share one submission day and are
    // expected in the order they were staged.
    EXPECT_EQ(listed(june), (QStringList{"未提交:未提交/", "审批中:提交/审批中", "审批中0:提交/审批中",
                                         "退回:提交/退回修改", "同意:提交/同意", "不同意:提交/不同意",
                                         "不同意空:提交/不同意"}));
    // Row 3 is the returned request, the fourth case. Its state value has to agree with the text
    // 退回修改 checked above.
    const std::vector<PendingRequest> rows = departmentRequests(db(), "D1", june);
    EXPECT_EQ(rows[3].state, PendingState::Returned);
    EXPECT_EQ(rows[0].cells.size(), kReviewListColumns);
    // The last cell carries the request's ID as text, so a row of the list can be traced back to
    // its record.
    EXPECT_EQ(rows[0].cells.last(), QString::number(rows[0].id));
}

// Undecided requests stay listed whatever their age; a decided one while its submission or
// decision lies in the current month; another department's never.
TEST_F(RequestRules, TheListKeepsTheMonthsRequestsAndTheUndecided)
{
    // The time of day matters at the month's edge: 31 May 15:00 lies after the midnight that
    // starts the month's last day, yet must still count as May.
    const auto at = [](int m, int d) { return QVariant(QDateTime(QDate(2026, m, d), QTime(15, 0))); };
    struct Row
    {
        const char* name;
        QVariant submitted, decided;
        const char* by = "D1";
    };
    // Only "may to june" has its two dates in different months, so it tells the submission rule
    // from the decision rule. "decided in april" belongs to none of the months asked for below and
    // must never appear.
    const Row rows[] = {
        {"old unsubmitted", {}, {}},          {"old pending", at(1, 5), {}},
        {"may to june", at(5, 31), at(6, 1)}, {"decided in april", at(4, 2), at(4, 3)},
        {"other department", {}, {}, "D2"},
    };
    int n = 0;
    for (const Row& r : rows) {
        const qint64 id = stage(RequestKind::RecordChange, r.name, "P1", r.by, QStringLiteral("E2%1").arg(n++));
        // The result is 1 on all rows, also on those without 审批日期, which are still expected as
        // undecided. The decision date, not the result, is what marks a request as decided.
        sql("UPDATE 员工档案Temp SET 提交时间 = ?, 审批日期 = ?, 审批结果 = 1 WHERE ID = ?",
            {r.submitted, r.decided, id});
    }
    const auto names = [&](const QDate& today) {
        QStringList out;
        for (const PendingRequest& p : departmentRequests(db(), "D1", today))
            out << p.name;
        return out;
    };
    // never submitted first, then by submission
    EXPECT_EQ(names(QDate(2026, 6, 30)), (QStringList{"old unsubmitted", "old pending", "may to june"}));
    // On 1 May the request decided on 1 June is kept by its submission of 31 May; for June it was
    // kept by its decision. In July neither date lies in the month, so it drops out while the two
    // undecided ones stay.
    EXPECT_EQ(names(QDate(2026, 5, 1)), (QStringList{"old unsubmitted", "old pending", "may to june"}));
    EXPECT_EQ(names(QDate(2026, 7, 1)), (QStringList{"old unsubmitted", "old pending"}));
}

// An employee is listed if his post on the given day lies in the department or the department
// submitted him, provided he has a post, a probation end and has not left. Old decisions drop out.
// Each record below differs from a listed one in one such point.
TEST_F(RequestRules, TheProbationListHoldsTheDepartmentsEmployeesOnProbation)
{
    onProbation("N1", "在本部门", "P1");
    onProbation("N2", "无截止日期", "P1", "D1", QDate());
    const qint64 left = onProbation("N3", "已离职", "P1");
    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE ID = ?", {QDate(2026, 5, 1), left});
    // Both posts lie in D2. N4 is listed because D1 submitted him; N5 belongs to D2 on both counts
    // and is not.
    onProbation("N4", "外部门本部门提交", "P4", "D1");
    onProbation("N5", "外部门", "P4", "D2");
    // Being submitted by the department is not enough without a post, so N6 stays off the list.
    onProbation("N6", "无岗位", "", "D1");
    // Submitted and decided in March, so neither date lies in June, the month asked for.
    const qint64 decided = onProbation("N7", "早已审批", "P1");
    sql("UPDATE 员工档案 SET 提交时间 = ?, 审批日期 = ?, 审批结果 = 1 WHERE ID = ?",
        {QDate(2026, 3, 1), QDate(2026, 3, 5), decided});
    const qint64 returned = onProbation("N8", "退回的", "P1");
    sql("UPDATE 员工档案 SET 提交时间 = ?, 退回管理处 = 1 WHERE ID = ?", {QDate(2026, 6, 2), returned});
    // Leaving on a later day: employed up to it, and listed.
    const qint64 leaving = onProbation("N9", "将离职", "P1");
    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE ID = ?", {QDate(2026, 6, 20), leaving});
    // Moved to another department on a later day: in this one up to it, though his record
    // already names the post he moves to.
    onProbation("N10", "将调出", "P1", "D2");
    {
        // The old holding ends and the new one begins on the same day, 20 June, in one
        // transaction. On 10 June, the day the list is read for, he therefore still holds his D1
        // post, although recordMainPost has already put the D2 post on his record.
        q::Transaction t(db());
        q::organisation::endHolding(db(),
                                    value("SELECT ID FROM 岗位员工new WHERE 员工代号 = 'N10'").toLongLong(),
                                    QDate(2026, 6, 20), QStringLiteral("调换岗位"));
        const QString next = ownPostLike("P4", "N10");
        q::organisation::enterPost(db(), {next, "N10", true, QDate(2026, 6, 20)});
        q::organisation::recordMainPost(db(), "N10", next);
        t.commit();
    }

    const std::vector<ProbationRequest> rows = probationRequests(db(), "D1", QDate(2026, 6, 10));
    QStringList names;
    for (const ProbationRequest& p : rows)
        names << p.name;
    // The four not yet submitted come first, in the order they were entered, and the returned one,
    // which has a submission date, comes last.
    EXPECT_EQ(names, (QStringList{"在本部门", "外部门本部门提交", "将离职", "将调出", "退回的"}));
    EXPECT_EQ(rows[0].cells.size(), kProbationListColumns);
    // Cells 2 to 7 are the post's department, the employee's number and name, the end of probation
    // and the two state texts.
    EXPECT_EQ(rows[0].cells.mid(2, 6), (QStringList{"生产部", "N1", "在本部门", "2026-06-30", "未提交", ""}));
    EXPECT_EQ(rows[1].cells[2], "销售部"); // the department of his post
    // The row names the post he holds on the day asked for, not the later one his record already
    // points to.
    EXPECT_EQ(rows[3].postCode, "P1-N10");
    EXPECT_EQ(rows[4].cells.mid(6, 2), (QStringList{"提交", "退回修改"}));
    // A returned confirmation can be ticked, since it may be submitted again.
    EXPECT_TRUE(rows[4].tickable());
}

TEST_F(RequestRules, TheTrailShowsDecisionsTheOpenStepsHolderAndReturns)
{
    qt_test::giveHolder(db(), "P4", "E2"); // 李四 holds P4 now
    // Without a post the hire follows path 999: first P3 of D11, then P4 of D2. That yields one
    // decided and one open line after a single approval.
    const qint64 id = stage(RequestKind::Hire, "新人", "");
    ASSERT_EQ(submit(RequestKind::Hire, id).outcome, Outcome::Submitted);
    decide(RequestKind::Hire, id, "D11", "P3", true, "可以");
    std::vector<TrailLine> t = approvalTrail(db(), RequestKind::Hire, id);
    ASSERT_EQ(t.size(), 2u);
    // The date expected is the real current day, not the fixed one, because decide is given no day
    // of its own.
    EXPECT_EQ(
        (QStringList{t[0].dept, t[0].approver, t[0].date, t[0].opinion, t[0].result}),
        (QStringList{"装配车间", "审批人P3", QDate::currentDate().toString("yyyy-MM-dd"), "可以", "同意"}));
    EXPECT_EQ((QStringList{t[1].dept, t[1].approver, t[1].date, t[1].result}),
              (QStringList{"销售部", "李四", "", ""}));
    // Leaving on a later day, he holds the post, and the step is his, up to that day.
    {
        // recordLeaving answers with an empty text on success. The change is committed before the
        // trail is read again.
        q::Transaction tx(db());
        ASSERT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("E2"), QDate::currentDate().addDays(30), {}, {}}),
                  QString());
        tx.commit();
    }
    EXPECT_EQ(approvalTrail(db(), RequestKind::Hire, id)[1].approver, "李四");

    handBack(RequestKind::Hire, id, "D2", "P4", "补照片");
    t = approvalTrail(db(), RequestKind::Hire, id);
    // The line that was open is now the returned one: the same position in the trail, with the
    // reason shown as its opinion.
    EXPECT_TRUE(t[1].handedBack);
    EXPECT_EQ(t[1].result, "退回修改后再审批");
    EXPECT_EQ(t[1].opinion, "补照片");
    // A step whose post is gone is not shown.
    sql("DELETE FROM 岗位信息new WHERE 岗位代号 = 'P3'");
    // Of the two lines only the one at P4 is left.
    EXPECT_EQ(approvalTrail(db(), RequestKind::Hire, id).size(), 1u);
}

// Submitting a returned request reopens the returning step: no second step, a new date, the
// reason kept; submitting it again while pending is refused.
TEST_F(RequestRules, AReturnedRequestGoesBackToTheSameStep)
{
    const qint64 id = stage(RequestKind::Hire, "新人", "P1");
    ASSERT_EQ(submit(RequestKind::Hire, id).outcome, Outcome::Submitted);
    // Both submissions use the same fixed time, so the first stamp is moved back to 1 May. Only
    // then can the later check on the date show that resubmitting wrote a new one.
    sql("UPDATE 员工档案Temp SET 提交时间 = ? WHERE ID = ?", {QDate(2026, 5, 1), id});
    handBack(RequestKind::Hire, id, "D2", "P4", "身份证号有误");
    EXPECT_EQ(steps(RequestKind::Hire, id), "1/D2/P4/r");
    EXPECT_EQ(submit(RequestKind::Hire, id).outcome, Outcome::Resubmitted);
    // Step 1 changes from r back to o; a second step would appear as further text here.
    EXPECT_EQ(steps(RequestKind::Hire, id), "1/D2/P4/o");
    EXPECT_EQ(q::Query::toDate(value("SELECT 提交时间 FROM 员工档案Temp WHERE ID = ?", {id})), now.date());
    // The returned flag on the request is cleared together with the step's, otherwise the list
    // would go on showing 退回修改.
    EXPECT_EQ(value("SELECT 退回管理处 FROM 员工档案Temp WHERE ID = ?", {id}).toInt(), 0);
    EXPECT_EQ(value("SELECT 退回原因 FROM 员工录用审批 WHERE TempID = ?", {id}).toString(), "身份证号有误");
    EXPECT_EQ(submit(RequestKind::Hire, id).message, q::approval::kAlreadySubmitted);
    EXPECT_EQ(steps(RequestKind::Hire, id), "1/D2/P4/o");
}

// The step and the request's stamp are written together or not at all.
TEST_F(RequestRules, ASubmissionIsAllOrNothing)
{
    const qint64 id = stage(RequestKind::Hire, "新人", "P1");
    // Set only after staging, since staging writes this very row. From here on a write to the
    // request fails, while the approval table still accepts its step.
    failWritesOf("员工档案Temp", "姓名", "新人");
    EXPECT_THROW(submit(RequestKind::Hire, id), q::DbError);
    EXPECT_EQ(steps(RequestKind::Hire, id), "");
}

// Each confirmation stands on its own: those before a refusal stay submitted, the refused one
// stops the run, and those after it are not tried.
TEST_F(RequestRules, ConfirmationsAreSubmittedInTurnUntilOneIsRefused)
{
    const qint64 a = onProbation("N1", "甲", "P1");
    const qint64 b = onProbation("N2", "乙", "P3"); // category K1 too
    const qint64 c = onProbation("N3", "丙", "P2"); // K2: no confirmation path
    const qint64 d = onProbation("N4", "丁", "P1");
    // The day is given with slashes and without leading zeros and must still be stored as 5 June
    // 2018. The third employee has no path, so a and b go through and d is left untouched although
    // it would have been accepted.
    ConfirmationResult r = submitConfirmations(db(), clerk(), {{a, b, c, d}, "表现良好", "2018/6/5"}, now);
    EXPECT_EQ(r.refusal, q::approval::kPersonnelNoPath);
    EXPECT_EQ(r.submitted, (std::vector<qint64>{a, b}));
    EXPECT_EQ(steps(RequestKind::Confirmation, a), "1/D2/P4/o");
    EXPECT_EQ(steps(RequestKind::Confirmation, d), "");
    EXPECT_EQ(q::Query::toDate(value("SELECT 转正日期 FROM 员工档案 WHERE ID = ?", {a})), QDate(2018, 6, 5));
    EXPECT_EQ(value("SELECT 试用情况 FROM 员工档案 WHERE ID = ?", {b}).toString(), "表现良好");

    // A returned one goes back to its step and keeps its first assessment and day.
    handBack(RequestKind::Confirmation, a, "D2", "P4", "补充");
    // The call succeeds, but the new assessment and day are dropped: the values from the first
    // submission stay on the record.
    r = submitConfirmations(db(), clerk(), {{a}, "改过", "2019-01-01"}, now);
    EXPECT_EQ(r.refusal, "");
    EXPECT_EQ(steps(RequestKind::Confirmation, a), "1/D2/P4/o");
    EXPECT_EQ(value("SELECT 试用情况 FROM 员工档案 WHERE ID = ?", {a}).toString(), "表现良好");
    EXPECT_EQ(q::Query::toDate(value("SELECT 转正日期 FROM 员工档案 WHERE ID = ?", {a})), QDate(2018, 6, 5));
}

TEST_F(RequestRules, AConfirmationIsRefusedBeforeAnythingIsWritten)
{
    const qint64 a = onProbation("N1", "甲", "P1");
    const qint64 orphan = onProbation("N2", "乙", "P1", ""); // entered directly: no 提交部门
    struct Case
    {
        qint64 id;
        const char* assessment;
        const char* day;
        QString refusal;
    };
    // The first four cases reuse one employee, which works only because a refusal leaves him
    // unsubmitted. An assessment of blanks counts as none, and a day that cannot be read as a date
    // counts as missing.
    const Case cases[] = {
        {a, "", "2026-07-01", q::approval::kConfirmationNoProbation},
        {a, "  ", "2026-07-01", q::approval::kConfirmationNoProbation},
        {a, "好", "", q::approval::kConfirmationNoDate},
        {a, "好", "七月一日", q::approval::kConfirmationNoDate},
        // the approver's inbox could never show it
        {orphan, "好", "2026-07-01", kNoSubmittingDepartment.arg("N2", "乙")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const ConfirmationResult r = submitConfirmations(db(), clerk(), {{c.id}, c.assessment, c.day}, now);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_TRUE(r.submitted.empty());
    }
    // Checked once after all cases: no approval step and no submission time may exist for anyone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工转正审批"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 提交时间 IS NOT NULL"), 0);
}

TEST_F(RequestRules, WithdrawingAHireTakesItsSideRowsAndPhotoAndFreesItsPost)
{
    const qint64 id = stage(RequestKind::Hire, "新人", "P4");
    // A staged hire has no real employee number yet. The photo and the post's reservation are
    // keyed by this temporary number, the four side tables by the request's ID, so a withdrawal
    // has to clean up by both keys.
    const QString no = temporaryNo(id);
    reserve("P4", no);
    for (const char* table : {"社会关系new_temp", "操作证New_temp", "工作经历new_temp", "教育经历new_temp"})
        sql(QStringLiteral("INSERT INTO %1 (TempID) VALUES (?)").arg(table), {id});
    sql("INSERT INTO 员工录用照片 (工号, 照片) VALUES (?, ?)", {no, QByteArray("jpg")});
    // A second request with a side row of its own shows that the deletions are limited to the
    // withdrawn ID.
    const qint64 other = stage(RequestKind::Hire, "另一人", "");
    sql("INSERT INTO 社会关系new_temp (TempID) VALUES (?)", {other});

    // An empty text means the withdrawal went through; otherwise the text is the refusal.
    EXPECT_EQ(withdrawRequest(db(), id), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE ID = ?", {id}), 0);
    for (const char* table : {"社会关系new_temp", "操作证New_temp", "工作经历new_temp", "教育经历new_temp"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TempID = ?").arg(table), {id}), 0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用照片"), 0);
    // Both columns that hold the reserved number must be cleared, or the post would still look
    // taken.
    EXPECT_TRUE(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P4'").isNull());
    EXPECT_TRUE(value("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = 'P4'").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new_temp WHERE TempID = ?", {other}), 1);
    // The post held by a real employee keeps its holder.
    EXPECT_EQ(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'P1'").toString(), "E1");
    EXPECT_EQ(withdrawRequest(db(), id), q::approval::kRequestGone);
}

TEST_F(RequestRules, ASubmittedRequestIsNotWithdrawn)
{
    const qint64 id = stage(RequestKind::RecordChange, "李四", "P1");
    ASSERT_EQ(submit(RequestKind::RecordChange, id).outcome, Outcome::Submitted);
    // Once submitted and waiting for its approver, the request is refused withdrawal and its row
    // stays.
    EXPECT_EQ(withdrawRequest(db(), id), kWithdrawSubmitted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE ID = ?", {id}), 1);
}

TEST_F(RequestRules, AWithdrawalIsAllOrNothing)
{
    const qint64 id = stage(RequestKind::Hire, "新人", "P4");
    reserve("P4", temporaryNo(id));
    // Set after reserve, which itself writes to this post. Freeing the post now fails, and the
    // request's row must survive along with it.
    failWritesOf("岗位信息new", "岗位代号", "P4");
    EXPECT_THROW(withdrawRequest(db(), id), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE ID = ?", {id}), 1);
}

// ---------------------------------------------------------------- two clerks at once

class TwoClerks : public RequestRules
{
protected:
    // Runs mine on the test's connection and theirs on a second one at the same time.
    template <typename Mine, typename Theirs> void atOnce(Mine mine, Theirs theirs)
    {
        // Index 0 runs mine and the other index theirs; each must work on the connection it is
        // handed, not on db(). An empty text means neither side failed. A failed ASSERT leaves
        // only this helper, so the calling test goes on to its own checks.
        ASSERT_EQ(DbTest::atOnce([&](int who, q::Db& on) {
                      if (who == 0)
                          mine(on);
                      else
                          theirs(on);
                  }),
                  QString());
    }
};

TEST_F(TwoClerks, SubmittingOneRequestAtOnceOpensOneStep)
{
    std::vector<qint64> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(stage(RequestKind::Hire, QStringLiteral("人%1").arg(i), "P1"));
    int submitted = 0, refused = 0;
    // Both clerks go through the same requests in the same order, so they keep meeting on one
    // request. Each has its own pair of counters, which avoids two threads writing to one
    // variable.
    const auto run = [&](q::Db& db, int& done, int& no) {
        for (const qint64 id : ids) {
            const q::approval::EngineResult r = submitRequest(db, clerk(), RequestKind::Hire, id);
            (r.outcome == Outcome::Submitted ? done : no)++;
        }
    };
    int submitted2 = 0, refused2 = 0;
    atOnce([&](q::Db& db) { run(db, submitted, refused); },
           [&](q::Db& db) { run(db, submitted2, refused2); });
    // Who wins a given request is left open, so only the sums are fixed: ten requests tried twice
    // give ten submissions and ten refusals, and one step row each.
    EXPECT_EQ(submitted + submitted2, 10);
    EXPECT_EQ(refused + refused2, 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批"), 10);
}

TEST_F(TwoClerks, ResubmittingAReturnedHireAtOnceLeavesOneOpenStep)
{
    std::vector<qint64> ids;
    for (int i = 0; i < 10; ++i) {
        ids.push_back(stage(RequestKind::Hire, QStringLiteral("人%1").arg(i), "P1"));
        ASSERT_EQ(submit(RequestKind::Hire, ids.back()).outcome, Outcome::Submitted);
        handBack(RequestKind::Hire, ids.back(), "D2", "P4", "改");
    }
    int resubmitted = 0;
    std::atomic<int> theirs{0};
    atOnce(
        [&](q::Db& db) {
            for (const qint64 id : ids)
                resubmitted +=
                    submitRequest(db, clerk(), RequestKind::Hire, id).outcome == Outcome::Resubmitted;
        },
        [&](q::Db& db) {
            for (const qint64 id : ids)
                theirs += submitRequest(db, clerk(), RequestKind::Hire, id).outcome == Outcome::Resubmitted;
        });
    EXPECT_EQ(resubmitted + theirs, 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批"), 10);
    // With ten rows in total and ten of them undecided and not returned, each returned step was
    // reopened and none was added beside it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批 WHERE 审批日期 IS NULL AND 退回 = 0"), 10);
}

// One clerk withdraws while another submits: the request is either withdrawn and never
// submitted, or submitted with its step and kept; never a step without its request.
TEST_F(TwoClerks, WithdrawingWhileAnotherSubmitsDoesOneOfThem)
{
    std::vector<qint64> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(stage(RequestKind::Hire, QStringLiteral("人%1").arg(i), "P1"));
    int withdrawn = 0, submitted = 0;
    atOnce(
        [&](q::Db& db) {
            for (const qint64 id : ids)
                withdrawn += withdrawRequest(db, id).isEmpty();
        },
        [&](q::Db& db) {
            for (const qint64 id : ids)
                submitted += submitRequest(db, clerk(), RequestKind::Hire, id).outcome == Outcome::Submitted;
        });
    EXPECT_EQ(withdrawn + submitted, 10);
    // The requests left over are exactly the submitted ones. If 4 were withdrawn and 6 submitted,
    // 6 rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), submitted);
    // Steps that still have their request, and below it all steps, must both equal the number
    // submitted. A step left behind by a withdrawn request would raise only the second count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批 s JOIN 员工档案Temp r ON s.TempID = r.ID"), submitted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批"), submitted);
}

} // namespace
} // namespace qt_test
