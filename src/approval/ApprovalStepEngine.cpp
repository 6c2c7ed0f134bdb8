/*
 * Moves a request through numbered approval steps: submitting opens the first, agreeing closes one
 * and opens the next or ends the request, while rejecting ends it and handing back pauses it.
 * submitFirstStep, approveAndRoute, rejectAtStep and returnToSubmitter talk to the user through
 * the Asker, outside their own transaction. They then call submit, decide or handBack, which check
 * again under row locks and write everything in one transaction. A refusal returns before the
 * commit. Tables, columns, texts and hooks come from the flow spec, and names from it go straight
 * into the SQL while values are bound.
 */
#include "approval/ApprovalStepEngine.h"

#include <algorithm>

namespace q::approval {

namespace {

QVariant resultValue(const ApprovalFlowSpec& f, bool agree)
{
    // The flow says whether its result columns hold a boolean or a number; as a number, agreeing
    // is 1 and rejecting is 0.
    return f.resultIsBool ? QVariant(agree) : QVariant(agree ? 1 : 0);
}

// A selector that names no path: no value at all (a request row gone), or Null.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// An opinion as the emptiness check sees it.
QString checkedText(const QString& text, bool trim)
{
    // Serves the check only: decide stores the opinion as typed, surrounding blanks included.
    return trim ? text.trimmed() : text;
}

} // namespace

// What a decision reads of its request and step.
struct ApprovalStepEngine::State
{
    // Everything starts out false, so a lookup that stops early leaves a state that refusalOf
    // turns down.
    bool requestFound = false, requestDecided = false, requestReturned = false;
    // The value that ties step rows to the request; the flow may keep it in another column than
    // the request key.
    QVariant stepKeyOfRequest;
    bool stepFound = false, stepOpen = false, stepReturned = false, addressed = false;
    // 0 for a department head's step that openFirstStep put before the path.
    int number = 0;
};

// Where agreeing to a step leads along its path.
struct ApprovalStepEngine::Route
{
    struct Step
    {
        // Taken from the path row and written unchanged as the number of the new step.
        int number = 0;
        QString dept, post;
    };
    QString refusal;          // empty: agreeing may go on
    std::optional<Step> next; // none: agreeing ends the request
};

ApprovalStepEngine::ApprovalStepEngine(Db& db, ApprovalFlowSpec flow, Operator op, Asker& asker,
                                       QDateTime now)
    : db_(db), flow_(std::move(flow)), op_(std::move(op)), asker_(asker), now_(std::move(now))
{
}

QVariant ApprovalStepEngine::stamp(Stamp s) const
{
    // Flows keep their stamps either as date values or as text. The text forms are fixed patterns
    // with year, month and day in that order, so they also sort by time.
    switch (s) {
    case Stamp::Today:
        return now_.date();
    case Stamp::Now:
        return now_;
    case Stamp::TodayText:
        return now_.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Stamp::NowText:
        return now_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

EngineResult ApprovalStepEngine::refuse(const QString& text)
{
    return {Outcome::Refused, text};
}

// ---------------------------------------------------------------- reading the state

ApprovalStepEngine::State ApprovalStepEngine::lockedState(const StepRef& step, bool lock)
{
    // Without the lock this is a plain read for the checks made before the user is asked. With it
    // the rows stay locked until the transaction ends, so the caller must have one open.
    const ApprovalFlowSpec& f = flow_;
    State s;
    // The request first, then the step: every writer on a request takes its locks in this order.
    Query r(db_,
            QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                    .arg(f.stepKeyOnRequest(), f.decidedColumn, f.requestReturnedSql(), f.requestTable,
                         f.requestKey) +
                (lock ? db_.dialect().forUpdate() : QString()),
            {step.requestKey});
    // With the request gone every flag stays false, which refusalOf reports as already decided.
    if (!r.next())
        return s;
    s.requestFound = true;
    s.stepKeyOfRequest = r.value(0);
    // A filled decision column is enough, whether the request was approved or rejected.
    s.requestDecided = !r.isNull(1);
    s.requestReturned = r.integer(2) != 0;

    Query q(db_,
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE ID = ?")
                    .arg(f.stepKey, f.stepNumber, f.stepDept, f.stepPost, f.stepDate, f.stepReturnedSql(),
                         f.stepTable) +
                (lock ? db_.dialect().forUpdate() : QString()),
            {step.stepId});
    // The step must belong to this request, or a step ID paired with another request's key would
    // decide the wrong one. The keys are compared as text, so a number and a string holding the
    // same code match.
    if (!q.next() || q.str(0) != s.stepKeyOfRequest.toString())
        return s;
    s.stepFound = true;
    s.number = q.integer(1);
    // Department and post must both be the operator's; the same post code under another department
    // does not count.
    s.addressed = q.str(2) == op_.deptCode && q.str(3) == op_.postCode;
    // Open means no decision date. A handed-back step has none either, so its returned flag is
    // read separately.
    s.stepOpen = q.isNull(4);
    s.stepReturned = q.integer(5) != 0;
    return s;
}

QString ApprovalStepEngine::refusalOf(const State& s) const
{
    const QString decided = flow_.alreadyDecided.isEmpty() ? kAlreadyDecided : flow_.alreadyDecided;
    // The order settles which text the user sees: a decided step addressed to somebody else is
    // reported as decided, not as belonging to another approver. A missing request or step gets
    // the same text as a decided one.
    if (!s.requestFound || s.requestDecided || !s.stepFound || !s.stepOpen)
        return decided;
    if (s.stepReturned || s.requestReturned)
        return flow_.returnedStep.isEmpty() ? kReturnedStep : flow_.returnedStep;
    if (!s.addressed)
        return flow_.notYourStep.isEmpty() ? kNotYourStep : flow_.notYourStep;
    return {};
}

QString ApprovalStepEngine::checkStep(const StepRef& step)
{
    // The answer can be out of date a moment later because nothing is locked; decide and handBack
    // therefore check again before they write.
    return refusalOf(lockedState(step, false));
}

std::optional<StepRef> ApprovalStepEngine::currentStep(const QVariant& requestKey)
{
    const ApprovalFlowSpec& f = flow_;
    // Takes the open step with the highest number, and the newest row among equal numbers. With
    // steps 1 decided and 2 open it gives 2. It does not look at whom the step is addressed to;
    // refusalOf does that.
    Query q(db_,
            QStringLiteral("SELECT s.ID FROM %1 s JOIN %2 r ON s.%3 = r.%4 WHERE r.%5 = ? AND s.%6 IS NULL "
                           "ORDER BY s.%7 DESC, s.ID DESC")
                    .arg(f.stepTable, f.requestTable, f.stepKey, f.stepKeyOnRequest(), f.requestKey,
                         f.stepDate, f.stepNumber) +
                db_.dialect().limit(1),
            {requestKey});
    if (!q.next())
        return std::nullopt;
    return StepRef{q.value(0).toLongLong(), requestKey};
}

// ---------------------------------------------------------------- the path

QVariant ApprovalStepEngine::requestColumn(const QString& column, const QVariant& requestKey)
{
    // The column name becomes part of the statement, so it must come from the flow spec and never
    // from user input. A request that is gone gives a value that isNull accepts as no path.
    return db_.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, flow_.requestTable, flow_.requestKey),
        {requestKey});
}

QVariant ApprovalStepEngine::selectorOf(const QVariant& requestKey)
{
    const ApprovalFlowSpec& f = flow_;
    switch (f.selector) {
    case Selector::RequestKey:
        // The path is filed under the request's own step key, the key copyPath also writes into
        // the path rows it makes.
        return requestColumn(f.stepKeyOnRequest(), requestKey);
    case Selector::RequestColumn:
        return requestColumn(f.selectorColumn, requestKey);
    case Selector::PostCategory: {
        // The category is read afresh each time: a request whose post changed category while
        // pending goes on along the path of the new one. A post that is gone, or whose category
        // is none or names no 岗位类别 row, has no path: Null, never the end of the path.
        const QString post = requestColumn(f.postColumn, requestKey).toString().trimmed();
        // A request without a post is a normal case with a fixed path of its own, unlike a post
        // whose category cannot be found.
        if (post.isEmpty())
            return kNoPost999;
        const QVariant category =
            db_.scalar(QStringLiteral("SELECT p.岗位类别代号 FROM 岗位信息new p JOIN 岗位类别 c "
                                      "ON p.岗位类别代号 = c.岗位类别编号 WHERE p.岗位代号 = ?"),
                       {post});
        return category.isNull() || category.toString().trimmed().isEmpty() ? QVariant() : category;
    }
    }
    return {};
}

QString ApprovalStepEngine::pathLostMessage() const
{
    return flow_.selector == Selector::PostCategory ? kPostCategoryLost : kPathLost;
}

QString ApprovalStepEngine::closedPostRefusal(const QVariant& selector, int number, const QString& post,
                                              bool lock)
{
    Query q(db_,
            QStringLiteral("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = ?") +
                (lock ? db_.dialect().forShare() : QString()),
            {post});
    // Only an existing post without an end date passes; a missing row is refused like an ended
    // post. With the lock, the post cannot be ended by somebody else before the step addressed to
    // it is committed.
    if (q.next() && q.isNull(0))
        return {};
    // Fills in path, step number and post in this order, so the text points at the path row to
    // correct.
    return kPathPostClosed.arg(selector.toString()).arg(number).arg(post);
}

QString ApprovalStepEngine::pathRefusal(const QVariant& selector, int number, bool pathHasRows) const
{
    if (isNull(selector))
        return pathLostMessage();
    // A request already on a numbered step must still find path rows; at step 2 with no rows left,
    // agreeing would otherwise look like the end of the path. For number 0, the head's step, an
    // empty path is accepted and agreeing ends the request.
    if (number > 0 && !pathHasRows)
        return kPathLost;
    return {};
}

bool ApprovalStepEngine::headAskedFor(const QVariant& requestKey, const SubmitInput& in)
{
    const ApprovalFlowSpec& f = flow_;
    switch (f.head) {
    case HeadRule::None:
        return false;
    case HeadRule::CallerFlag:
        return in.headFirst;
    case HeadRule::CategoryFlag: {
        // Only a request for a post has a category that may ask for the head.
        const QString post = requestColumn(f.postColumn, requestKey).toString().trimmed();
        // selectorOf still gives such a request a path; it merely starts without the head.
        if (post.isEmpty())
            return false;
        // A post or category without a row yields 0 here, which means the head is not asked for.
        return db_.scalar(QStringLiteral("SELECT c.%1 FROM 岗位信息new p JOIN 岗位类别 c "
                                         "ON p.岗位类别代号 = c.岗位类别编号 WHERE p.岗位代号 = ?")
                              .arg(f.headFlagColumn),
                          {post})
                   .toInt() == 1;
    }
    }
    return false;
}

QString ApprovalStepEngine::openFirstStep(const QVariant& stepKey, const QVariant& selector, bool headFirst)
{
    const ApprovalFlowSpec& f = flow_;
    QString dept, post;
    // Stays 0 for the head's step, which lies before the path. In flows that do not count steps,
    // routeOf then looks above 0 and finds path step 1 next.
    int number = 0;
    if (headFirst) {
        // The head of the department of the operator who submits, not of the request's.
        const QString held =
            f.headMustBeHeld ? QStringLiteral(" JOIN 员工档案 e ON p.工号 = e.工号") : QString();
        // Ended posts are passed over, and of several head posts the lowest post code wins. The
        // optional join drops a post whose holder has no employee row.
        Query q(db_,
                QStringLiteral("SELECT p.职能部门代号, p.岗位代号 FROM 岗位信息new p%1 "
                               "WHERE p.部门主管 = 1 AND p.终止日期 IS NULL AND p.职能部门代号 = ? "
                               "ORDER BY p.岗位代号")
                        .arg(held) +
                    db_.dialect().limit(1),
                {op_.deptCode});
        // There is no fallback to the ordinary path: a submission that asks for the head is
        // refused when none is found.
        if (!q.next())
            return f.noHeadMessage;
        dept = q.str(0);
        post = q.str(1);
    } else {
        QString joins, where;
        // The inner joins leave out path rows whose post or department no longer exists, so the
        // lowest remaining row may not be the first of the path.
        if (f.firstStepNeedsOrg)
            joins = QStringLiteral(" JOIN 岗位信息new p ON s.%1 = p.岗位代号 JOIN 职能部门new d ON s.%2 = "
                                   "d.职能部门编号")
                        .arg(f.pathPost, f.pathDept);
        if (f.pathInForceOnly)
            where += QStringLiteral(" AND s.终止日期 IS NULL");
        // Only a row numbered exactly 1 may start the path; one whose lowest row is 2 then gives
        // noPathMessage.
        if (f.firstStep == FirstStep::NumberOne)
            where += QStringLiteral(" AND s.%1 = 1").arg(f.pathNumber);
        Query q(
            db_,
            QStringLiteral("SELECT s.%1, s.%2, s.%3 FROM %4 s%5 WHERE s.%6 = ?%7 ORDER BY s.%1, s.ID")
                    .arg(f.pathNumber, f.pathDept, f.pathPost, f.pathTable, joins, f.pathSelector, where) +
                db_.dialect().limit(1),
            {selector});
        if (!q.next())
            return f.noPathMessage;
        // LowestAsOwn keeps the path row's number: a path beginning at 3 opens step 3, and routing
        // goes on above 3. Otherwise the step is written as number 1.
        number = f.firstStep == FirstStep::LowestAsOwn ? q.integer(0) : 1;
        dept = q.str(1);
        post = q.str(2);
        // Names the number of the path row, which can differ from the number written. The head's
        // post needs no such check because its query already demands a post in force.
        if (QString refusal = closedPostRefusal(selector, q.integer(0), post, true); !refusal.isEmpty())
            return refusal;
    }
    // The decision date is not among the columns written, and its absence is what makes the step
    // open.
    db_.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                 .arg(f.stepTable, f.stepKey, f.stepNumber, f.stepDept, f.stepPost),
             {stepKey, number, dept, post});
    return {};
}

// ---------------------------------------------------------------- submitting

EngineResult ApprovalStepEngine::submitFirstStep(const SubmitInput& in)
{
    const ApprovalFlowSpec& f = flow_;
    // Asked before submit opens its transaction, so no row stays locked while the user thinks.
    if (!f.submitQuestion.isEmpty() && !asker_.ask(f.submitQuestion, f.submitQuestionTitle))
        return {Outcome::Cancelled, {}};
    EngineResult r = submit(in);
    // A failure is always shown, a success only when the flow has a text for it. The flow's title
    // belongs to a first submission and is not used for a resubmission.
    if (!r.done())
        asker_.inform(r.message, {});
    else if (!r.message.isEmpty())
        asker_.inform(r.message, r.outcome == Outcome::Submitted ? f.submitDoneTitle : QString());
    return r;
}

EngineResult ApprovalStepEngine::submit(const SubmitInput& in)
{
    const ApprovalFlowSpec& f = flow_;
    Transaction t(db_);
    // Two clerks submitting one request at once wait for each other here; the second sees what
    // the first did.
    Query r(db_,
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                    .arg(f.stepKeyOnRequest(), f.submittedColumn, f.decidedColumn, f.requestReturnedSql(),
                         f.requestTable, f.requestKey) +
                db_.dialect().forUpdate(),
            {in.requestKey});
    if (!r.next())
        return refuse(kRequestGone);
    const QVariant stepKey = r.value(0);
    const bool submitted = !r.isNull(1), decided = !r.isNull(2), isReturned = r.integer(3) != 0;
    const QString already = f.alreadySubmitted.isEmpty() ? kAlreadySubmitted : f.alreadySubmitted;
    // Must come before the next check, since a handed-back request still carries its submission
    // stamp and would be refused as already submitted.
    if (submitted && isReturned && !decided && f.returning != Returning::None) {
        EngineResult res = resubmit(in.requestKey, stepKey);
        // resubmit works inside this transaction and leaves the commit to its caller.
        if (res.done())
            t.commit();
        return res;
    }
    if (submitted || decided)
        return refuse(already);
    const RequestRef ref{in.requestKey, stepKey};
    // Runs with the request row locked and before anything is written, so its refusal has nothing
    // to undo.
    if (f.checkBeforeSubmit)
        if (const QString refusal = f.checkBeforeSubmit(db_, ref); !refusal.isEmpty())
            return refuse(refusal);
    // Comes before the first step is opened, because openFirstStep reads the path table that the
    // copy fills.
    if (const QString refusal = copyPath(stepKey); !refusal.isEmpty())
        return refuse(refusal);
    // Every later step is routed along the same path: a request whose path cannot be found is
    // not sent to anybody, not even to the department head first.
    const QVariant selector = selectorOf(in.requestKey);
    if (isNull(selector))
        return refuse(pathLostMessage());
    if (const QString refusal = openFirstStep(stepKey, selector, headAskedFor(in.requestKey, in));
        !refusal.isEmpty())
        return refuse(refusal);
    // This stamp is what makes a second submission of the same request get refused.
    db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                 .arg(f.requestTable, f.submittedColumn, f.requestKey),
             {stamp(f.submittedStamp), in.requestKey});
    // Written on the first submission only; the resubmission branch returned earlier and leaves
    // these columns alone. The column names go into the SQL as they are, so callers must pass
    // fixed names.
    for (const auto& [column, value] : in.firstSubmitColumns)
        db_.exec(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(f.requestTable, column, f.requestKey),
            {value, in.requestKey});
    // Runs before the commit, so what it writes through this connection is committed together with
    // the submission, and an exception from it keeps the commit from being reached.
    if (f.afterSubmit)
        f.afterSubmit(db_, ref);
    t.commit();
    return {Outcome::Submitted, f.submitDone};
}

QString ApprovalStepEngine::copyPath(const QVariant& stepKey)
{
    const ApprovalFlowSpec& f = flow_;
    // Flows without a copy table route along the path table as it stands.
    if (f.copyTable.isEmpty())
        return {};
    const QVariant source = f.copySourceOf ? f.copySourceOf(db_, op_) : QVariant();
    // Also reached when the flow names a copy table but no function to choose the source.
    if (source.isNull())
        return f.noPathMessage;
    Query q(db_,
            QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %1")
                .arg(f.pathNumber, f.pathDept, f.pathPost, f.copyTable, f.copySelector),
            {source});
    std::vector<std::vector<QVariant>> rows;
    // Numbers and approvers are kept and only the owner changes: source steps 1 and 2 become steps
    // 1 and 2 under this request's key. Later edits of the source therefore do not reach requests
    // already submitted.
    while (q.next())
        rows.push_back({stepKey, q.integer(0), q.str(1), q.str(2)});
    if (rows.empty())
        return f.noPathMessage;
    db_.insertRows(f.pathTable, {f.pathSelector, f.pathNumber, f.pathDept, f.pathPost}, rows);
    return {};
}

// Inside submit's transaction, the request row locked.
EngineResult ApprovalStepEngine::resubmit(const QVariant& requestKey, const QVariant& stepKey)
{
    const ApprovalFlowSpec& f = flow_;
    if (f.returning == Returning::Personnel) {
        // The returned step is the latest of the request; it is open again for the approver
        // who handed it back, and keeps its reason.
        const QVariant latest =
            db_.scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? ORDER BY %3 DESC, ID DESC")
                               .arg(f.stepTable, f.stepKey, f.stepNumber) +
                           db_.dialect().limit(1),
                       {stepKey});
        // Clears only the flag and the date; the step never got a decision date, so it is open
        // again at once.
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = 0, %3 = NULL WHERE ID = ?")
                     .arg(f.stepTable, f.stepReturnedFlag, f.stepReturnDate),
                 {latest});
    } else if (f.returning == Returning::Bonus) {
        // Works on every step of the request that carries a return date, not just the latest. The
        // return reason is left in place here too.
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ? AND %2 IS NOT NULL")
                     .arg(f.stepTable, f.stepReturnDate, f.stepKey),
                 {stepKey});
    }
    // The request carries its own returned mark beside the step's; refusalOf turns down a decision
    // while either is set.
    if (!f.returnedColumn.isEmpty())
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ?")
                     .arg(f.requestTable, f.returnedColumn, f.requestKey),
                 {requestKey});
    // Without this option the request keeps the stamp of its first submission.
    if (f.resubmitStampsSubmission)
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                     .arg(f.requestTable, f.submittedColumn, f.requestKey),
                 {stamp(f.submittedStamp), requestKey});
    return {Outcome::Resubmitted, f.resubmitDone};
}

// ---------------------------------------------------------------- deciding

EngineResult ApprovalStepEngine::approveAndRoute(const StepRef& step, const QString& opinion)
{
    // A rehearsal without locks: it finds the refusals decide would give, so that the user is not
    // asked to confirm something that cannot go through.
    const State s = lockedState(step, false);
    QString refusal = refusalOf(s);
    if (refusal.isEmpty()) {
        const QVariant selector = selectorOf(step.requestKey);
        const Route route = routeOf(selector, s.stepKeyOfRequest, s.number, false);
        refusal = route.refusal;
        // The post that would receive the request next must still be in force, or the request
        // would wait for an approver who cannot act.
        if (refusal.isEmpty() && route.next)
            refusal = closedPostRefusal(selector, route.next->number, route.next->post, false);
        // Called only when agreeing would end the request. The hook runs here and again in decide,
        // so it must bear being called twice and should only check.
        if (refusal.isEmpty() && !route.next && flow_.checkBeforeApproval)
            refusal = flow_.checkBeforeApproval(db_, {step.requestKey, s.stepKeyOfRequest});
    }
    if (!refusal.isEmpty()) {
        asker_.inform(refusal, {});
        return refuse(refusal);
    }
    for (const QString& question : flow_.agreeQuestions) {
        // Only a text with a placeholder gets the step key; calling arg on one without it makes Qt
        // print a warning.
        const QString text = question.contains(QStringLiteral("%1"))
                                 ? question.arg(s.stepKeyOfRequest.toString())
                                 : question;
        // The first refusal to confirm stops everything, and nothing has been written by then.
        if (!asker_.ask(text, {}))
            return {Outcome::Cancelled, {}};
    }
    // Another approver may have acted while the questions were open, so the outcome of this call
    // counts and not the rehearsal above.
    EngineResult r = decide(step, true, opinion);
    if (!r.done())
        asker_.inform(r.message, {});
    return r;
}

EngineResult ApprovalStepEngine::rejectAtStep(const StepRef& step, const QString& opinion)
{
    const ApprovalFlowSpec& f = flow_;
    if (const QString refusal = checkStep(step); !refusal.isEmpty()) {
        asker_.inform(refusal, {});
        return refuse(refusal);
    }
    // The order is part of the flow: these questions come before the opinion is demanded, the
    // second set after it.
    for (const QString& question : f.rejectQuestionsFirst)
        if (!asker_.ask(question, {}))
            return {Outcome::Cancelled, {}};
    // An empty message means the flow does not require an opinion. With trimOpinion, one made only
    // of blanks counts as missing. decide does not repeat this check, so a direct caller must see
    // to the opinion itself.
    if (!f.opinionMissing.isEmpty() && checkedText(opinion, f.trimOpinion).isEmpty()) {
        asker_.inform(f.opinionMissing, f.opinionMissingTitle);
        return refuse(f.opinionMissing);
    }
    for (const QString& question : f.rejectQuestionsAfter)
        if (!asker_.ask(question, {}))
            return {Outcome::Cancelled, {}};
    EngineResult r = decide(step, false, opinion);
    if (!r.done())
        asker_.inform(r.message, {});
    return r;
}

EngineResult ApprovalStepEngine::decide(const StepRef& step, bool agree, const QString& opinion)
{
    const ApprovalFlowSpec& f = flow_;
    Transaction t(db_);
    // Two approvers deciding the same step meet here: the second waits for the row lock, then sees
    // the decision date and is refused.
    const State s = lockedState(step, true);
    if (const QString refusal = refusalOf(s); !refusal.isEmpty())
        return refuse(refusal);
    // Without its path the request can be neither routed nor ended: ending it would skip the
    // approvers still to come and apply it. The step stays open. The path is read once, its
    // rows kept from the path editors until the decision is written.
    Route route;
    // A rejection ends the request wherever it stands, so it needs no route and works even when
    // the path is lost.
    if (agree) {
        const QVariant selector = selectorOf(step.requestKey);
        route = routeOf(selector, s.stepKeyOfRequest, s.number, true);
        if (!route.refusal.isEmpty())
            return refuse(route.refusal);
        if (route.next)
            if (QString refusal = closedPostRefusal(selector, route.next->number, route.next->post, true);
                !refusal.isEmpty())
                return refuse(refusal);
        if (!route.next && f.checkBeforeApproval)
            if (QString refusal = f.checkBeforeApproval(db_, {step.requestKey, s.stepKeyOfRequest});
                !refusal.isEmpty())
                return refuse(refusal);
    }
    // An empty opinion is replaced by the flow's own value for agreeing or rejecting, which may be
    // Null. Blanks are not empty and are stored as they are.
    const QVariant emptyValue = agree ? f.agreeEmptyOpinion : f.rejectEmptyOpinion;
    const QVariant stored = opinion.isEmpty() ? emptyValue : QVariant(opinion);
    // Setting the step's date closes it.
    db_.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE ID = ?")
                 .arg(f.stepTable, f.stepApprover, f.stepDate, f.stepOpinion, f.stepResult),
             {op_.name, stamp(f.stepStamp), stored, resultValue(f, agree), step.stepId});
    const RequestRef ref{step.requestKey, s.stepKeyOfRequest};
    // The request row stays undecided here. Closing one step and opening the next are committed
    // together, so the request is never seen without an open step in between.
    if (agree && route.next) {
        db_.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                     .arg(f.stepTable, f.stepKey, f.stepNumber, f.stepDept, f.stepPost),
                 {s.stepKeyOfRequest, route.next->number, route.next->dept, route.next->post});
        t.commit();
        return {Outcome::Routed, {}};
    }
    // Reached by a rejection at any step and by an agreement with no step left; the result column
    // tells the two apart.
    db_.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                 .arg(f.requestTable, f.decidedColumn, f.resultColumn, f.requestKey),
             {stamp(f.decidedStamp), resultValue(f, agree), step.requestKey});
    // The hooks run after the request is marked decided but before the commit, so they can read
    // the decision, and an exception from them prevents it from being committed.
    if (agree && f.afterApproved)
        f.afterApproved(db_, ref);
    if (!agree && f.afterRejected)
        f.afterRejected(db_, ref);
    t.commit();
    return {agree ? Outcome::Approved : Outcome::Rejected, {}};
}

ApprovalStepEngine::Route ApprovalStepEngine::routeOf(const QVariant& selector, const QVariant& stepKeyOfRequest,
                                                      int number, bool lock)
{
    const ApprovalFlowSpec& f = flow_;
    Route route;
    if (isNull(selector)) {
        route.refusal = pathRefusal(selector, number, false);
        return route;
    }
    // Ended path rows are read with a 0 instead of being filtered out. They can never be the next
    // step, but they still show that the path exists: one with only ended rows is finished, not
    // lost.
    const QString inForce = f.pathInForceOnly
                                ? QStringLiteral("CASE WHEN 终止日期 IS NULL THEN 1 ELSE 0 END")
                                : QStringLiteral("1");
    Query q(db_,
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %1, ID")
                    .arg(f.pathNumber, f.pathDept, f.pathPost, inForce, f.pathTable, f.pathSelector) +
                (lock ? db_.dialect().forShare() : QString()),
            {selector});
    bool hasRows = false;
    int above = 0;
    while (q.next()) {
        // Worked out once, at the first row, so a path without rows costs no count query.
        if (!hasRows)
            above = nextAbove(stepKeyOfRequest, number);
        hasRows = true;
        // Rows come in rising order, so the first one above the limit is the nearest and gaps do
        // no harm: from step 2 on a path 1, 2, 4 the next is 4.
        if (!route.next && q.integer(3) != 0 && q.integer(0) > above)
            route.next = Route::Step{q.integer(0), q.str(1), q.str(2)};
    }
    route.refusal = pathRefusal(selector, number, hasRows);
    if (!route.refusal.isEmpty())
        route.next.reset();
    return route;
}

int ApprovalStepEngine::nextAbove(const QVariant& stepKeyOfRequest, int number)
{
    const ApprovalFlowSpec& f = flow_;
    if (!f.nextAboveStepCount)
        return number;
    // Counts every step row of the request, the current one included; decide calls this before it
    // inserts the next row. Three rows with the current numbered 1 give 3, so the next path number
    // must be at least 4.
    const int steps =
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(f.stepTable, f.stepKey),
                   {stepKeyOfRequest})
            .toInt();
    // The larger value keeps routing from going backwards: on a path that began at 3, one row
    // numbered 3 gives 3, not 1.
    return std::max(steps, number);
}

bool ApprovalStepEngine::agreeingEnds(const StepRef& step)
{
    const State s = lockedState(step, false);
    // Looks only at where the path leads, not at whether the step is still open or addressed to
    // the operator; checkStep answers that.
    if (!s.stepFound)
        return false;
    const Route route = routeOf(selectorOf(step.requestKey), s.stepKeyOfRequest, s.number, false);
    return route.refusal.isEmpty() && !route.next; // a refused agreement ends nothing
}

// ---------------------------------------------------------------- returning

EngineResult ApprovalStepEngine::returnToSubmitter(const StepRef& step, const QString& reason)
{
    const ApprovalFlowSpec& f = flow_;
    if (const QString refusal = checkStep(step); !refusal.isEmpty()) {
        asker_.inform(refusal, {});
        return refuse(refusal);
    }
    // Blanks alone never count as a reason, whatever trimOpinion says about opinions.
    if (reason.trimmed().isEmpty()) {
        asker_.inform(f.reasonMissing, {});
        return refuse(f.reasonMissing);
    }
    if (!f.returnQuestion.isEmpty()) {
        // Reads the step key again without a lock, just for the wording of the question.
        const QString text = f.returnQuestion.contains(QStringLiteral("%1"))
                                 ? f.returnQuestion.arg(lockedState(step, false).stepKeyOfRequest.toString())
                                 : f.returnQuestion;
        if (!asker_.ask(text, {}))
            return {Outcome::Cancelled, {}};
    }
    EngineResult r = handBack(step, reason);
    if (!r.done())
        asker_.inform(r.message, {});
    return r;
}

EngineResult ApprovalStepEngine::handBack(const StepRef& step, const QString& reason)
{
    const ApprovalFlowSpec& f = flow_;
    // Calling this for a flow without a return rule is an error in the program, so it is thrown
    // instead of being returned as a refusal.
    if (f.returning != Returning::Personnel && f.returning != Returning::Bonus)
        throw DbError(-1, QStringLiteral("该审批流程不能退回。"), f.stepTable);
    // Repeated here so that a caller who skips the dialog cannot hand back without a reason.
    if (reason.trimmed().isEmpty())
        return refuse(f.reasonMissing);
    Transaction t(db_);
    const State s = lockedState(step, true);
    if (const QString refusal = refusalOf(s); !refusal.isEmpty())
        return refuse(refusal);
    // The step stays open (no decision date): resubmission gives it back to the same approver.
    if (!f.stepReturnedFlag.isEmpty())
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE ID = ?").arg(f.stepTable, f.stepReturnedFlag),
                 {step.stepId});
    // Records the day without the time, whatever stamp the flow uses for decisions, and the reason
    // as typed.
    db_.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE ID = ?")
                 .arg(f.stepTable, f.stepReturnDate, f.stepReturnReason),
             {stamp(Stamp::Today), reason, step.stepId});
    // The submission stamp is left in place: submit recognises a resubmission by a request that is
    // both submitted and returned.
    db_.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?")
                 .arg(f.requestTable, f.returnedColumn, f.requestKey),
             {step.requestKey});
    t.commit();
    return {Outcome::Returned, {}};
}

} // namespace q::approval
