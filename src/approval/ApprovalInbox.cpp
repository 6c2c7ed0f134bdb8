/*
 * Reads waiting steps and approval histories for display, and agrees to a list of requests one at
 * a time. Both queries are assembled from the column names in ApprovalFlowSpec, so the same code
 * serves different flows. The trail also names present post holders if setPostHoldersReader was
 * given a reader before. BatchApproval leaves finding and deciding each step to ApprovalStepEngine
 * and keeps the position and the count of approvals itself.
 */
#include "approval/ApprovalInbox.h"

#include "core/Dates.h"

namespace q::approval {

std::vector<InboxRow> LoadApprovalInbox(Db& db, const ApprovalFlowSpec& f, const QString& deptCode,
                                        const QString& postCode)
{
    QString extra;
    for (const QString& c : f.inboxColumns)
        extra += QStringLiteral(", r.") + c;
    // Neither the step nor the request handed back to the submitter.
    const QString open =
        QStringLiteral(" AND %1 = 0 AND %2 = 0")
            .arg(f.stepReturnedSql(QStringLiteral("s.")), f.requestReturnedSql(QStringLiteral("r.")));
    // A step waits while its own date and the request's decision date are both Null. Nine names
    // fill %1 to %9 in the first arg call, so the second starts at %10.
    Query q(db,
            QStringLiteral("SELECT s.ID, s.%1, r.%2, r.%3%4 FROM %5 s JOIN %6 r ON s.%7 = r.%3 "
                           "WHERE s.%8 = ? AND s.%9 = ? AND s.%10 IS NULL AND r.%11 IS NULL%12 "
                           "ORDER BY r.%13, r.%2, s.ID")
                .arg(f.stepNumber, f.requestKey, f.stepKeyOnRequest(), extra, f.stepTable, f.requestTable,
                     f.stepKey, f.stepDept, f.stepPost)
                .arg(f.stepDate, f.decidedColumn, open, f.submittedColumn),
            {deptCode, postCode});
    std::vector<InboxRow> out;
    while (q.next()) {
        InboxRow r;
        r.stepId = q.value(0).toLongLong();
        r.stepNumber = q.integer(1);
        r.requestKey = q.value(2);
        r.stepKey = q.value(3);
        // Columns 0 to 3 are the fixed ones, so the flow's own start at 4.
        for (int i = 0; i < f.inboxColumns.size(); ++i)
            r.texts << q.str(4 + i);
        out.push_back(r);
    }
    return out;
}

QString TrailRow::shownOpinion() const
{
    if (reason.isEmpty())
        return opinion;
    return opinion.isEmpty() ? reason : opinion + QLatin1Char(' ') + reason;
}

namespace {

// An empty reader means none was given; ShowApprovalTrail tests for that before calling it.
PostHoldersOn& postHoldersReader()
{
    static PostHoldersOn reader;
    return reader;
}

} // namespace

void setPostHoldersReader(PostHoldersOn reader)
{
    postHoldersReader() = std::move(reader);
}

// With outerJoins a step whose department or post row is gone still appears, with an empty name;
// without it the step is left out.
std::vector<TrailRow> ShowApprovalTrail(Db& db, const ApprovalFlowSpec& f, const QVariant& stepKey,
                                        bool outerJoins)
{
    const QString join = outerJoins ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN");
    const QString returned = f.stepReturnedSql(QStringLiteral("s."));
    const QString reason =
        f.stepReturnReason.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("s.") + f.stepReturnReason;
    // The holder of each step's post today, where the post holdings' reader was given.
    std::vector<QVariant> values;
    QString holder = QStringLiteral("NULL");
    QString holderJoin;
    if (const PostHoldersOn& reader = postHoldersReader()) {
        // The reader's table should hold one row per post, as each further row would repeat the
        // step in the trail.
        PostHolderTable holders = reader(QDate::currentDate());
        holder = QStringLiteral("e.姓名");
        holderJoin =
            QStringLiteral(" LEFT JOIN %1 ph ON ph.岗位代号 = s.%2 LEFT JOIN 员工档案 e ON ph.工号 = e.工号")
                .arg(holders.sql, f.stepPost);
        values = std::move(holders.values);
    }
    // Values bind in the order of their placeholders: the holder table stands in the join, ahead
    // of the WHERE, so the step key must come last.
    values.push_back(stepKey);
    // The loop below reads by position: 7 is the present holder, 8 the decision date, 11 the
    // returned mark and 12 the return reason.
    Query q(
        db,
        QStringLiteral("SELECT s.ID, s.%1, s.%2, d.职能部门名称, s.%3, p.岗位名称, s.%4, %13, s.%5, s.%6, "
                       "s.%7, %8, %9 FROM %10 s %11 职能部门new d ON s.%2 = d.职能部门编号 "
                       "%11 岗位信息new p ON s.%3 = p.岗位代号%14 "
                       "WHERE s.%12 = ? ORDER BY s.%1, s.ID")
            .arg(f.stepNumber, f.stepDept, f.stepPost, f.stepApprover, f.stepDate, f.stepResult,
                 f.stepOpinion, returned, reason)
            .arg(f.stepTable, join, f.stepKey, holder, holderJoin),
        values);
    const bool withTime = f.stepStamp == Stamp::Now || f.stepStamp == Stamp::NowText;
    std::vector<TrailRow> out;
    while (q.next()) {
        TrailRow r;
        r.stepId = q.value(0).toLongLong();
        r.stepNumber = q.integer(1);
        r.deptCode = q.str(2);
        r.deptName = q.str(3).remove(QStringLiteral("\r\n"));
        r.postCode = q.str(4);
        r.postName = q.str(5).trimmed();
        // The recorded approver takes precedence; a step without one shows who holds the post
        // today.
        r.approver = q.str(6).isEmpty() ? q.str(7) : q.str(6);
        // The date, not the result column, tells whether a step was decided. With neither a date
        // nor a returned mark the result stays empty.
        if (!q.isNull(8)) {
            r.date =
                withTime ? q.dateTime(8).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : isoDate(q.date(8));
            r.result = q.integer(9) != 0 ? kResultAgreed : kResultDisagreed;
        } else if (q.integer(11) != 0) {
            r.result = f.returning == Returning::Bonus ? kResultReturnedBonus : kResultReturnedPersonnel;
        }
        r.opinion = q.str(10);
        r.reason = q.str(12);
        out.push_back(r);
    }
    return out;
}

BatchApproval::BatchApproval(ApprovalStepEngine& engine, std::vector<QVariant> requestKeys)
    : engine_(engine), keys_(std::move(requestKeys))
{
}

// Handles one request per call, so the caller can react to each result; once the keys are used up
// it returns Cancelled.
EngineResult BatchApproval::approveNext()
{
    if (atEnd())
        return {Outcome::Cancelled, {}};
    // The position moves on before the decision, so a refused request is not tried again. Of three
    // keys with the second refused, approved_ ends at 2.
    const QVariant key = keys_[next_++];
    // The step is looked up now rather than when the list was made, so a request decided meanwhile
    // is refused.
    const auto step = engine_.currentStep(key);
    if (!step)
        return {Outcome::Refused, kAlreadyDecided};
    EngineResult r = engine_.decide(*step, true, kBatchOpinion);
    if (r.done())
        ++approved_;
    return r;
}

} // namespace q::approval
