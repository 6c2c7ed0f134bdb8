/*
 * Lists the requests for hires, record changes and confirmations, reads their approval steps,
 * submits them through the approval engine and withdraws staged ones. Hires and record changes
 * wait as rows of 员工档案Temp, while a confirmation is read from the employee's own row in 员工档案.
 * requestFlow turns a kind into its flow and adds the department check, so both submit functions
 * carry it. The queries are put together from shared pieces with their own marks; values must be
 * pushed in the order the marks stand in the finished text.
 */
#include "personnel/requests/PersonnelRequests.h"

#include "approval/ApprovalFlows.h"
#include "core/Dates.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"

namespace q::personnel {

namespace {

// The month filter of both lists: never submitted, submitted this month, undecided, or decided
// this month. Four values: the month's first day and the next month's, twice.
const QString kMonthFilter =
    QStringLiteral("((r.提交时间 IS NULL OR (r.提交时间 >= ? AND r.提交时间 < ?)) "
                   "OR (r.审批日期 IS NULL OR (r.审批日期 >= ? AND r.审批日期 < ?)))");

// Gives the values in the order of kMonthFilter's marks. On 15 December they are 1 December, 1
// January and the same pair again; the upper bound is excluded, so a time late on the 31st still
// counts as this month.
std::vector<QVariant> monthBounds(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    const QDate next = first.addMonths(1);
    return {first, next, first, next};
}

QString shown(const Query& r, int i)
{
    return r.isNull(i) ? QString() : r.str(i);
}

// A value that does not read as a valid day is shown as the text stored, so it does not vanish
// from the list.
QString shownDay(const Query& r, int i)
{
    const QDate d = r.date(i);
    return d.isValid() ? isoDate(d) : shown(r, i);
}

// Reads four neighbouring columns from `first`: 提交时间, 审批日期, 退回管理处, 审批结果. Both list queries keep
// them together at 5 to 8; a column added before them shifts the index.
PendingState stateOf(const Query& r, int first)
{
    return pendingState(r.value(first), r.value(first + 1), r.value(first + 2), r.value(first + 3));
}

QString stepTableOf(RequestKind kind)
{
    return requestFlow(kind).stepTable;
}

// A request reaches an approver's inbox, and its department's review list, only through a
// 提交部门 that names a department; without one it would wait unseen, a hire holding its post.
// `table` is the request's: 员工档案Temp for a staged hire or record change, 员工档案 for a
// confirmation, whose refusal names the employee.
QString departmentCheck(Db& db, const QString& table, const approval::RequestRef& ref)
{
    // The LEFT JOIN keeps the request when no department matches, so a Null in column 2 covers
    // both an empty 提交部门 and a code that names none.
    Query r(db,
            QStringLiteral("SELECT r.工号, r.姓名, d.职能部门编号 FROM %1 r LEFT JOIN 职能部门new d "
                           "ON r.提交部门 = d.职能部门编号 WHERE r.ID = ?")
                .arg(table),
            {ref.key});
    // A request that is not found passes without a refusal here; this check speaks about the
    // department alone.
    if (!r.next() || !r.isNull(2))
        return {};
    return table == QStringLiteral("员工档案") ? kNoSubmittingDepartment.arg(shown(r, 0), shown(r, 1))
                                               : kStagedWithoutDepartment;
}

} // namespace

// Whatever is not the hire type, an empty text included, counts as a record change.
// withdrawRequest relies on this to decide how much it deletes.
RequestKind stagedRequestKind(const QString& type)
{
    return type == kHireRequestType ? RequestKind::Hire : RequestKind::RecordChange;
}

approval::ApprovalFlowSpec requestFlow(RequestKind kind)
{
    approval::ApprovalFlowSpec f = kind == RequestKind::Hire           ? approval::hireFlow()
                                   : kind == RequestKind::RecordChange ? approval::recordChangeFlow()
                                                                       : approval::confirmationFlow();
    // The table name is copied into the check because the flow is returned and the check runs
    // later, when `f` is gone.
    f.checkBeforeSubmit = [table = f.requestTable](Db& db, const approval::RequestRef& ref) {
        return departmentCheck(db, table, ref);
    };
    return f;
}

QString withdrawQuestion(RequestKind kind, const QString& name)
{
    return QStringLiteral("是否要删除") + name +
           (kind == RequestKind::Hire ? QStringLiteral("的录用记录？")
                                      : QStringLiteral("的档案信息修改记录？"));
}

// ---------------------------------------------------------------- the lists

namespace {

const QString kPendingColumns = QStringLiteral(
    "r.ID, r.类型, r.工号, r.姓名, r.岗位编号, r.提交时间, r.审批日期, r.退回管理处, r.审批结果");

// The indexes follow kPendingColumns. `cells` stays empty, as the callers fill it once their query
// has ended.
PendingRequest pendingOf(const Query& r)
{
    PendingRequest p;
    p.id = r.value(0).toLongLong();
    p.kind = stagedRequestKind(shown(r, 1));
    p.staffNo = shown(r, 2);
    p.name = shown(r, 3);
    p.postCode = shown(r, 4).trimmed();
    p.state = stateOf(r, 5);
    return p;
}

} // namespace

// Marks: the department first, then the month's four. Requests not yet submitted come first, the
// others by submission time, with ID settling ties.
std::vector<PendingRequest> departmentRequests(Db& db, const QString& deptCode, const QDate& today)
{
    std::vector<QVariant> params{deptCode};
    for (const QVariant& v : monthBounds(today))
        params.push_back(v);
    std::vector<PendingRequest> out;
    {
        Query r(db,
                QStringLiteral("SELECT %1 FROM 员工档案Temp r WHERE r.提交部门 = ? AND %2 ORDER BY %3, r.ID")
                    .arg(kPendingColumns, kMonthFilter,
                         db.dialect().orderNullsFirst(QStringLiteral("r.提交时间"))),
                params);
        while (r.next())
            out.push_back(pendingOf(r));
    }
    int n = 0;
    for (PendingRequest& p : out)
        p.cells = reviewListRow(db, p.id, ++n);
    return out;
}

// Looks up by ID alone, with neither the department nor the month filter, and passes 0 as the row
// number because the row stands outside a list.
std::optional<PendingRequest> pendingRequest(Db& db, qint64 id)
{
    std::optional<PendingRequest> out;
    {
        Query r(db, QStringLiteral("SELECT %1 FROM 员工档案Temp r WHERE r.ID = ?").arg(kPendingColumns),
                {id});
        if (!r.next())
            return std::nullopt;
        out = pendingOf(r);
    }
    out->cells = reviewListRow(db, id, 0);
    return out;
}

// The values follow the marks as they stand in the WHERE, not the numbers of the inserted pieces:
// the department twice, the employment condition (%3), then the month filter (%1). A row qualifies
// through its 提交部门 or through the department of its post.
std::vector<ProbationRequest> probationRequests(Db& db, const QString& deptCode, const QDate& today)
{
    std::vector<QVariant> params{deptCode, deptCode};
    // Employed today: a leaving dated ahead keeps him on the list up to his last day.
    for (QVariant& v : q::organisation::employedOnValues(today))
        params.push_back(std::move(v));
    for (const QVariant& v : monthBounds(today))
        params.push_back(v);
    // The department is reached through the post: an employee without one is never listed.
    Query r(db,
            QStringLiteral(
                "SELECT r.ID, d.职能部门名称, r.工号, r.姓名, r.试用期截止日期, r.提交时间, r.审批日期, "
                "r.退回管理处, r.审批结果, r.身份证号码, r.性别, r.出生日期, r.入职日期, r.合同类型, "
                "r.试用情况, r.岗位编号 FROM 员工档案 r LEFT JOIN 岗位信息new p ON r.岗位编号 = "
                "p.岗位代号 JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 "
                "WHERE (r.提交部门 = ? OR p.职能部门代号 = ?) AND r.试用期 = 1 AND r.试用期截止日期 "
                "IS NOT NULL AND %3 AND %1 ORDER BY %2, r.ID")
                .arg(kMonthFilter, db.dialect().orderNullsFirst(QStringLiteral("r.提交时间")),
                     q::organisation::employedOnCondition(QStringLiteral("r"))),
            params);
    std::vector<ProbationRequest> out;
    while (r.next()) {
        ProbationRequest p;
        p.id = r.value(0).toLongLong();
        p.staffNo = shown(r, 2);
        p.name = shown(r, 3);
        p.state = stateOf(r, 5);
        p.assessment = shown(r, 14);
        p.postCode = shown(r, 15).trimmed();
        const PendingStateCells state = pendingStateCells(p.state);
        // Cells go by position: the second and the last stay empty, and the number is one more
        // than the rows collected so far. 岗位编号 is shown as stored, while p.postCode has its blanks
        // cut.
        p.cells = QStringList{QString::number(out.size() + 1),
                              QString(),
                              shown(r, 1),
                              p.staffNo,
                              p.name,
                              shownDay(r, 4),
                              state.submission,
                              state.result,
                              shown(r, 9),
                              shown(r, 10),
                              shownDay(r, 11),
                              shownDay(r, 12),
                              shown(r, 13),
                              p.assessment,
                              shownDay(r, 6),
                              shown(r, 15),
                              QString()};
        out.push_back(std::move(p));
    }
    return out;
}

// ---------------------------------------------------------------- the trail

namespace {

// An undecided step names the holder of its post today (a move or leaving dated ahead leaves
// the post its holder's up to that day).
std::vector<QVariant> trailValues(qint64 requestId)
{
    // The holder condition stands in a JOIN, ahead of the WHERE, so its values come before the
    // request's ID.
    std::vector<QVariant> values = q::organisation::heldInValues(QDate::currentDate(), QDate::currentDate());
    values.push_back(requestId);
    return values;
}

} // namespace

std::vector<TrailLine> approvalTrail(Db& db, RequestKind kind, qint64 requestId)
{
    // The LEFT JOINs keep a step whose post nobody holds today; its approver is then empty unless
    // one was recorded. The plain JOINs need the step's post and department to exist.
    Query r(db,
            QStringLiteral(
                "SELECT s.ID, d.职能部门名称, s.审批人, e.姓名, s.审批日期, s.审批意见, s.退回原因, "
                "s.同意, COALESCE(s.退回, 0), s.退回日期 FROM %1 s "
                "JOIN 岗位信息new p ON s.岗位 = p.岗位代号 JOIN 职能部门new d ON s.部门 = d.职能部门编号 "
                "LEFT JOIN %2 ph ON ph.岗位代号 = p.岗位代号 AND %3 "
                "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 WHERE s.TempID = ? ORDER BY s.序号, s.ID")
                .arg(stepTableOf(kind), q::organisation::postHoldings(),
                     q::organisation::heldInCondition(QStringLiteral("ph"))),
            trailValues(requestId));
    std::vector<TrailLine> out;
    while (r.next()) {
        TrailLine t;
        t.stepId = r.value(0).toLongLong();
        t.dept = shown(r, 1);
        // The recorded approver wins, so a decided step keeps its name after the post has passed
        // to someone else.
        t.approver = r.isNull(2) ? shown(r, 3) : shown(r, 2);
        t.date = r.isNull(4) ? QString() : shownDay(r, 4);
        t.opinion = shown(r, 5) + shown(r, 6);
        const bool returnFlag = r.integer(8) != 0;
        // For a confirmation 退回 alone is not enough, 退回日期 must be set too. With 退回 1 and no such
        // date, handedBack is false and the flag also bars the second branch, so the result stays
        // empty.
        t.handedBack = returnFlag && (kind != RequestKind::Confirmation || !r.isNull(9));
        if (t.handedBack)
            t.result = QStringLiteral("退回修改后再审批");
        else if (!returnFlag && !r.isNull(4))
            t.result = r.integer(7) != 0 ? QStringLiteral("同意") : QStringLiteral("不同意");
        out.push_back(std::move(t));
    }
    return out;
}

// ---------------------------------------------------------------- the actions

bool hasStagedPhoto(Db& db, const QString& staffNo)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 员工录用照片 WHERE 工号 = ?"), {staffNo.trimmed()});
}

approval::EngineResult submitRequest(Db& db, const approval::Operator& op, RequestKind kind, qint64 id,
                                     const QDateTime& now)
{
    approval::AgreeingAsker quiet;
    approval::ApprovalStepEngine engine(db, requestFlow(kind), op, quiet, now);
    approval::SubmitInput in;
    in.requestKey = id;
    return engine.submit(in);
}

// Both entries are checked before the first submit, so a missing assessment or an unreadable day
// leaves all the requests untouched.
ConfirmationResult submitConfirmations(Db& db, const approval::Operator& op, const ConfirmationInput& in,
                                       const QDateTime& now)
{
    ConfirmationResult out;
    if (in.assessment.trimmed().isEmpty()) {
        out.refusal = approval::kConfirmationNoProbation;
        return out;
    }
    const QDate day = parseDate(in.confirmationDay);
    if (!day.isValid()) {
        out.refusal = approval::kConfirmationNoDate;
        return out;
    }
    approval::AgreeingAsker quiet;
    approval::ApprovalStepEngine engine(db, requestFlow(RequestKind::Confirmation), op, quiet, now);
    // Stops at the first refusal. With ids 7, 8 and 9 and 8 refused, `submitted` holds 7, the
    // refusal is 8's message and 9 is not tried.
    for (const qint64 id : in.ids) {
        approval::SubmitInput s;
        s.requestKey = id;
        s.firstSubmitColumns = {{QStringLiteral("试用情况"), in.assessment},
                                {QStringLiteral("转正日期"), day}};
        const approval::EngineResult r = engine.submit(s);
        if (!r.done()) {
            out.refusal = r.message;
            return out;
        }
        out.submitted.push_back(id);
    }
    return out;
}

QString withdrawRequest(Db& db, qint64 id)
{
    Transaction t(db);
    QString type, staffNo;
    {
        // Read with the dialect's row lock inside the transaction, so that a submit cannot slip in
        // between the look at 提交时间 and the delete.
        Query r(db,
                QStringLiteral("SELECT 类型, 工号, 提交时间 FROM 员工档案Temp WHERE ID = ?") +
                    db.dialect().forUpdate(),
                {id});
        if (!r.next())
            return approval::kRequestGone;
        if (!r.isNull(2))
            return kWithdrawSubmitted;
        type = shown(r, 0);
        staffNo = shown(r, 1).trimmed();
    }
    db.exec(QStringLiteral("DELETE FROM 员工档案Temp WHERE ID = ?"), {id});
    // Only a hire has side rows, a photo and reservations cleared with it; for a record change
    // just the staged row goes. Type and number were read beforehand, as that row is deleted by
    // now.
    if (stagedRequestKind(type) == RequestKind::Hire) {
        for (const QString& table : {QStringLiteral("社会关系new_temp"), QStringLiteral("操作证New_temp"),
                                     QStringLiteral("工作经历new_temp"), QStringLiteral("教育经历new_temp")})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE TempID = ?").arg(table), {id});
        // Without a number there is nothing to find the photo or the reservations by.
        if (!staffNo.isEmpty()) {
            db.exec(QStringLiteral("DELETE FROM 员工录用照片 WHERE 工号 = ?"), {staffNo});
            q::organisation::releaseReservations(db, staffNo);
        }
    }
    // The deletes and the release take effect together; a failure before this point must not leave
    // half a hire behind.
    t.commit();
    return {};
}

} // namespace q::personnel
