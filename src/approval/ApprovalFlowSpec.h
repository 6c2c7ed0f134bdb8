#pragma once
// The description of one approval flow: which tables and columns hold its requests, its step
// rows and its path, and which variant of each rule it follows. The approval step engine is
// written once and reads everything flow-specific from here; the eight flows of the program are
// built by the functions of ApprovalFlows.h. Table and column names are the program's own
// identifiers, never user input: the engine puts them into its statements as they are and
// binds every value.

#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>

namespace q::approval {

// How a date column is stamped.
enum class Stamp {
    Today,     // the date
    Now,       // the date and time
    TodayText, // "YYYY-MM-DD"
    NowText,   // "YYYY-MM-DD HH:MM:SS"
};

// Where the value that selects a request's path comes from.
enum class Selector {
    PostCategory,  // the category of the request's post (pathPostColumn); '999' without a post
    RequestColumn, // a column of the request row (selectorColumn)
    RequestKey,    // the request's own key: a path copied onto the request
};

enum class FirstStep {
    LowestAsOne, // the path row with the lowest number, recorded as step 1
    NumberOne,   // the path row numbered exactly 1, recorded as step 1
    LowestAsOwn, // the path row with the lowest number, recorded with its number
};

enum class HeadRule {
    None,
    CategoryFlag, // the flag column headFlagColumn of the post's 岗位类别 row (only with a post)
    CallerFlag,   // the caller says whether the flow asks for it (SubmitInput::headFirst)
};

enum class Returning { None, Personnel, Bonus, Contract };

// The operator deciding or submitting: names and codes of the login.
struct Operator
{
    QString name, deptCode, deptName, postCode;
};

// One request as the flow's own actions see it: its key and the value its steps are keyed by.
struct RequestRef
{
    QVariant key;     // the request table's key
    QVariant stepKey; // the value the step rows carry (the same unless stepKeyColumn differs)
};

struct ApprovalFlowSpec
{
    QString name; // for messages of the program's own, e.g. "考勤表"

    // ---- the request
    QString requestTable, requestKey;
    QString stepKeyColumn;   // the request column the steps are keyed by; empty = requestKey
    QString submittedColumn; // Null = not submitted
    Stamp submittedStamp = Stamp::Today;
    QString decidedColumn, resultColumn;
    Stamp decidedStamp = Stamp::Today;
    bool resultIsBool = false;            // the result column is a {BOOL}
    QString returnedColumn;               // personnel 退回管理处, bonus 退回; empty = none
    QString returnDateColumn;             // contract 退回日期
    QString returnReasonColumn;           // contract 退回原因
    bool resubmitStampsSubmission = true; // bonus sheets keep their first submission date
    QStringList inboxColumns;             // request columns the inbox hands back as texts

    // ---- the step rows
    QString stepTable, stepKey, stepNumber, stepDept, stepPost;
    QString stepApprover, stepDate, stepOpinion, stepResult;
    Stamp stepStamp = Stamp::Today;
    QString stepReturnedFlag, stepReturnDate, stepReturnReason; // empty = the flow has none

    // ---- the path
    QString pathTable, pathSelector, pathNumber, pathDept, pathPost;
    Selector selector = Selector::RequestColumn;
    QString selectorColumn;         // Selector::RequestColumn
    QString postColumn;             // Selector::PostCategory: the request's post code
    bool pathInForceOnly = false;   // only rows whose 终止日期 is Null count
    bool firstStepNeedsOrg = false; // the first path row counts only when its post and department exist
    FirstStep firstStep = FirstStep::LowestAsOne;
    // The step after an agreement is the path row with the smallest number above the step just
    // agreed (false), or above the number of steps the request has so far when that is more
    // (true: the personnel desk, where a head step 0 counts as a step, so the path row numbered 1
    // is passed over; a path with gaps still never repeats a step).
    bool nextAboveStepCount = false;
    QString noPathMessage;
    // A path copied onto the request at its first submission (Selector::RequestKey): the rows
    // of copyTable whose copySelector equals what copySourceOf picks for the submitter, with
    // the same number, department and post columns as the copy. Null from copySourceOf = none.
    QString copyTable, copySelector;
    std::function<QVariant(Db&, const Operator&)> copySourceOf;

    // ---- the department head's step
    HeadRule head = HeadRule::None;
    QString headFlagColumn;      // HeadRule::CategoryFlag
    bool headMustBeHeld = false; // only a head post with a holder counts
    QString noHeadMessage;

    // ---- returning
    Returning returning = Returning::None;

    // ---- opinions
    QVariant agreeEmptyOpinion;  // what an empty agreeing opinion is stored as (Null unless set)
    QVariant rejectEmptyOpinion; // the same when disagreeing
    bool trimOpinion = false;    // an opinion of blanks counts as empty when checked

    // ---- messages (empty = none)
    QString submitQuestion, submitQuestionTitle, submitDone, submitDoneTitle, resubmitDone;
    QString alreadySubmitted;
    QStringList agreeQuestions;       // asked in turn before agreeing; %1 = the step key
    QStringList rejectQuestionsFirst; // before the opinion check
    QString opinionMissing, opinionMissingTitle;
    QStringList rejectQuestionsAfter;      // after the opinion check
    QString reasonMissing, returnQuestion; // %1 = the step key
    QString alreadyDecided, notYourStep, returnedStep;

    // ---- the flow's own actions. They run inside the engine's transaction, with the request
    // row locked; a check returns the refusal to show (empty = go on) and writes nothing, the
    // after-actions run once the step rows are written.
    std::function<QString(Db&, const RequestRef&)> checkBeforeSubmit;
    // Asked when agreeing would end the request approved (its last step agreed), before anything
    // is written; asked once more before the approver's questions, without the lock, so that he
    // is told first. Its refusal leaves the step open.
    std::function<QString(Db&, const RequestRef&)> checkBeforeApproval;
    std::function<void(Db&, const RequestRef&)> afterSubmit, afterApproved, afterRejected;

    QString stepKeyOnRequest() const { return stepKeyColumn.isEmpty() ? requestKey : stepKeyColumn; }
    // SQL of 1 when the request (its columns prefixed by `alias`, e.g. "r.") is handed back,
    // else 0; and the same of a step.
    QString requestReturnedSql(const QString& alias = {}) const
    {
        return returnedSql(alias, returnedColumn, returnDateColumn);
    }
    QString stepReturnedSql(const QString& alias = {}) const
    {
        return returnedSql(alias, stepReturnedFlag, stepReturnDate);
    }

private:
    static QString returnedSql(const QString& alias, const QString& flag, const QString& date)
    {
        if (!flag.isEmpty())
            return QStringLiteral("COALESCE(%1%2, 0)").arg(alias, flag);
        if (!date.isEmpty())
            return QStringLiteral("CASE WHEN %1%2 IS NULL THEN 0 ELSE 1 END").arg(alias, date);
        return QStringLiteral("0");
    }
};

// The engine's own texts, shared by the flows.
inline const QString kAlreadyDecided = QStringLiteral("已经审批，不能重复审批！");
inline const QString kNotYourStep = QStringLiteral("该审批环节不属于您当前的部门和岗位，不能审批！");
inline const QString kReturnedStep = QStringLiteral("该申请已退回提交人修改，暂时不能审批！");
inline const QString kAlreadySubmitted = QStringLiteral("已提交审批，不能重复提交！");
inline const QString kRequestGone = QStringLiteral("该申请已被其他用户删除。");
inline const QString kNoPost999 = QStringLiteral("999");
// The path of a request cannot be found: the category of its post (the post is gone or has no
// category), or, in the other flows, the value that selects it.
inline const QString kPostCategoryLost =
    QStringLiteral("找不到该申请岗位的岗位类别，无法确定审批路径。请先核对该岗位的岗位信息。");
inline const QString kPathLost = QStringLiteral("找不到该申请的审批路径，无法确定下一审批环节。");
// The step a request would go to names a post that was revoked or deleted: nobody could log in
// on it to decide. %1 the path (its category, type or code), %2 the step's number, %3 the post.
inline const QString kPathPostClosed =
    QStringLiteral("审批路径%1的第%2步审批岗位%3已撤销或已删除，无人能够审批。请先修改该审批路径。");

} // namespace q::approval
