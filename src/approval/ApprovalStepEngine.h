#pragma once
// The one approval step engine: submits a request to the first step of its path, closes the
// current step when its approver agrees and opens the next one (the path row with the next
// higher number) or ends the request approved, ends it when the approver disagrees, hands it
// back to its submitter and takes it again on resubmission. Everything flow-specific comes from
// the ApprovalFlowSpec; the engine keeps no state between operations.
//
// Contracts of every operation:
// - each write is ONE transaction. It locks the request row, then the step row, reads their
//   state again and decides a step only while it is open, not handed back, and addressed to
//   the operator's department and post; a step is closed together with its successor (or the
//   request's end) or not at all. Two approvers deciding one step at once give one decision;
//   the other is refused with the flow's "already decided" text.
// - questions and messages go through the Asker the caller supplies: the engine has no
//   widgets. Questions are asked before the transaction, never while rows are locked.
// - an operation that refuses writes nothing.
// - a request whose path cannot be found (its post gone, or without a category) is neither
//   submitted nor agreed to: agreeing would otherwise find no next step and end it approved,
//   skipping the approvers still to come. Disagreeing and handing back need no path.
// - a request is never sent to a post that was revoked or deleted (nobody can log in on it):
//   a path step naming one refuses the submission or the agreement with kPathPostClosed, and
//   the department head's step takes only a head post that is not ended.
// Database failures are thrown as DbError.

#include "approval/ApprovalFlowSpec.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace q::approval {

// Yes/No questions and information boxes, as the hosting window shows them.
class Asker
{
public:
    virtual ~Asker() = default;
    // true = Yes.
    virtual bool ask(const QString& text, const QString& title) = 0;
    virtual void inform(const QString& text, const QString& title) = 0;
};

// For callers that asked their questions already: answers Yes and keeps what it is told.
class AgreeingAsker : public Asker
{
public:
    bool ask(const QString&, const QString&) override { return true; }
    void inform(const QString& text, const QString&) override { told << text; }
    QStringList told;
};

// Routed: the request goes on (a next step opened, or a single-level contract waits for its other
// approvers); Passed: a contract passed at once without approvers; Kept: an opinion kept undecided.
enum class Outcome {
    Cancelled,
    Refused,
    Submitted,
    Resubmitted,
    Routed,
    Approved,
    Rejected,
    Returned,
    Passed,
    Kept
};

struct EngineResult
{
    Outcome outcome = Outcome::Refused;
    QString message; // the refusal, or the success text shown
    bool done() const { return outcome != Outcome::Cancelled && outcome != Outcome::Refused; }
};

struct SubmitInput
{
    QVariant requestKey;
    bool headFirst = false; // HeadRule::CallerFlag: the flow asks for the department head's step
    // Request columns written with a first submission besides the stamp (a confirmation's
    // 试用情况 and 转正日期). The names are the program's own identifiers; the values are bound.
    std::map<QString, QVariant> firstSubmitColumns;
};

// The step an approver decides: the step row's ID and the request it belongs to.
struct StepRef
{
    qint64 stepId = 0;
    QVariant requestKey;
};

class ApprovalStepEngine
{
public:
    ApprovalStepEngine(Db& db, ApprovalFlowSpec flow, Operator op, Asker& asker,
                       QDateTime now = QDateTime::currentDateTime());

    const ApprovalFlowSpec& flow() const { return flow_; }
    const Operator& op() const { return op_; }

    // ---- the operations with their questions and messages

    // Submits a request, or resubmits it when it was handed back (read from the database).
    EngineResult submitFirstStep(const SubmitInput& in);
    EngineResult approveAndRoute(const StepRef& step, const QString& opinion);
    EngineResult rejectAtStep(const StepRef& step, const QString& opinion);
    EngineResult returnToSubmitter(const StepRef& step, const QString& reason);

    // ---- the same without asking (the caller asked already); refusals are returned, not shown

    EngineResult submit(const SubmitInput& in);
    // Closes the step with the result and routes or ends the request, in one transaction.
    EngineResult decide(const StepRef& step, bool agree, const QString& opinion);
    EngineResult handBack(const StepRef& step, const QString& reason);

    // The refusal a decision on the step would meet now (empty = it may go on); reads without
    // locking, for a window to check before it asks its questions.
    QString checkStep(const StepRef& step);
    // Inside the caller's transaction: writes the first step of the request keyed `stepKey` on
    // the path `selector` (or to the operator's department head when `headFirst`). The refusal
    // when there is nobody to address it to; nothing is written then.
    QString openFirstStep(const QVariant& stepKey, const QVariant& selector, bool headFirst);
    // The request's open step with the highest number, if any.
    std::optional<StepRef> currentStep(const QVariant& requestKey);
    // Whether agreeing to the step now would end its request (no further path row); reads
    // without locking, so that a window can ask what the end needs before it decides. The
    // decision itself looks again inside its transaction.
    bool agreeingEnds(const StepRef& step);

    // The value a date column receives under the stamp, at the engine's time.
    QVariant stamp(Stamp s) const;

private:
    struct State;
    State lockedState(const StepRef& step, bool lock);
    QString refusalOf(const State& s) const;
    QVariant requestColumn(const QString& column, const QVariant& requestKey);
    // The value that selects the request's path; Null when its path cannot be found (for the
    // personnel flows: the request's post is gone or has no category).
    QVariant selectorOf(const QVariant& requestKey);
    QString pathLostMessage() const;
    // The refusal when the path row numbered `number` of the path `selector` names a post that
    // was revoked or deleted (empty = the post is open). With `lock`, the post row is kept from
    // writers until the transaction ends.
    QString closedPostRefusal(const QVariant& selector, int number, const QString& post, bool lock);
    // Why agreeing to the step numbered `number` cannot be routed along the path `selector`
    // names (empty = it can): the selector is Null, or the step was taken from the path and the
    // path has no row left at all, in force or ended (its rows were deleted while the request
    // waited). The end of a path that still has rows is no refusal, nor is a head's step (0)
    // before a path that has none: the head alone decides such a request.
    QString pathRefusal(const QVariant& selector, int number, bool pathHasRows) const;
    bool headAskedFor(const QVariant& requestKey, const SubmitInput& in);
    QString copyPath(const QVariant& stepKey);
    EngineResult resubmit(const QVariant& requestKey, const QVariant& stepKey);
    static EngineResult refuse(const QString& text);
    // The number above which the next path row of the request is looked for, after its step
    // numbered `number` was agreed.
    int nextAbove(const QVariant& stepKeyOfRequest, int number);
    struct Route;
    // Reads in one statement every row of the path `selector` names (ended ones too) and from
    // them where agreeing to the step numbered `number` leads. With `lock`, inside the decision's
    // transaction, the rows are kept from writers until it ends: a path deleted meanwhile is
    // either still whole for the decision or already gone, never found and then lost between
    // two reads.
    Route routeOf(const QVariant& selector, const QVariant& stepKeyOfRequest, int number, bool lock);

    Db& db_;
    ApprovalFlowSpec flow_;
    Operator op_;
    Asker& asker_;
    QDateTime now_;
};

} // namespace q::approval
