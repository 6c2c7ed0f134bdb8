#pragma once
// A department's personnel requests on their way through approval: staged hires and record
// changes (rows of 员工档案Temp) and probation confirmations (the employee's own 员工档案 row).
// The lists the records window shows of them, the approval trail of one request, and the
// department's actions on them: submitting (the first step by the approval step engine, or the
// returned step reopened), the confirmations of several employees, and withdrawing a request
// that was never submitted.
//
// Contracts: no widgets. Every action is one transaction that reads the request's state again
// with its row locked, so that two clerks acting on one request at once act once; a refusal
// comes back as the text to show and leaves nothing written. Database failures are DbError.
// Routing (who approves first, what comes next) is the engine's (approval/ApprovalFlows.h).

#include "approval/ApprovalStepEngine.h"
#include "core/Db.h"
#include "personnel/record/EmployeeRecordFields.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::personnel {

enum class RequestKind { Hire, RecordChange, Confirmation };

// 员工档案Temp.类型 of a staged hire and of a staged record change.
inline const QString kHireRequestType = QStringLiteral("员工录用");
inline const QString kChangeRequestType = QStringLiteral("档案信息修改");
// A staged row's kind by its 类型: a hire, anything else a record change.
RequestKind stagedRequestKind(const QString& type);

// The flow of a kind, with the checks of this system's own: a request is submitted only when
// its 提交部门 (the staged row's, for a confirmation the employee's) names a department, since
// the approver's inbox finds requests through it and would never show one without.
approval::ApprovalFlowSpec requestFlow(RequestKind kind);

inline const QString kNoSubmittingDepartment =
    QStringLiteral("员工 %1 %2 的档案没有提交部门，审批人收不到该转正申请，不能提交");
inline const QString kStagedWithoutDepartment =
    QStringLiteral("该申请没有提交部门，审批人收不到该申请，不能提交");
inline const QString kWithdrawSubmitted = QStringLiteral("该申请已提交审批，不能删除");
inline const QString kNoPhotoQuestion = QStringLiteral("没有上传照片\n\n是否继续提交");
inline const QString kChooseDepartmentFirst = QStringLiteral("请选择部门");
// The question before a withdrawal, naming the person.
QString withdrawQuestion(RequestKind kind, const QString& name);

// ---- the lists (the operator's department, the month of `today`)

// A staged request as the pending-request list shows it: typed values for the decisions, the
// 29 cells of its row for the eyes (reviewListRow's layout).
struct PendingRequest
{
    qint64 id = 0;
    RequestKind kind = RequestKind::Hire;
    QString staffNo, name, postCode;
    PendingState state = PendingState::Unsubmitted;
    QStringList cells;
};
// The rows staged by the department that are unsubmitted, undecided, or submitted or decided
// in the month of `today`; never-submitted rows first, then by submission.
std::vector<PendingRequest> departmentRequests(Db& db, const QString& deptCode, const QDate& today);
// One staged row (for showing a request that was just staged or edited); none when it is gone.
std::optional<PendingRequest> pendingRequest(Db& db, qint64 id);

// An employee on probation as the confirmation list shows it.
inline constexpr int kProbationListColumns = 17;
struct ProbationRequest
{
    qint64 id = 0; // 员工档案.ID
    QString staffNo, name, postCode, assessment;
    PendingState state = PendingState::Unsubmitted;
    QStringList cells; // 17 cells; the 选择 cell (1) and the ID cell (16) are left empty
    // Only an employee never submitted, or handed back, may be put forward.
    bool tickable() const { return state == PendingState::Unsubmitted || state == PendingState::Returned; }
};
// Employees still employed, on probation with an end date, whose main post lies in the
// department or whose row names it as 提交部门, whose request is unsubmitted, undecided, or
// submitted or decided in the month of `today`.
std::vector<ProbationRequest> probationRequests(Db& db, const QString& deptCode, const QDate& today);

// ---- the trail

struct TrailLine
{
    qint64 stepId = 0;
    QString dept, approver, date, opinion, result;
    bool handedBack = false; // shown as "退回修改后再审批" on a line of double height
};
// The request's steps by number, with the department's name and the decider (or whoever holds
// the step's post now). Steps whose post or department is gone are left out. A confirmation's
// step counts as handed back only while its return date is set.
std::vector<TrailLine> approvalTrail(Db& db, RequestKind kind, qint64 requestId);

// ---- the actions

// Whether a photo was uploaded for the staged hire with this temporary staff number.
bool hasStagedPhoto(Db& db, const QString& staffNo);

// Submits the staged request, or submits it again to the approver who handed it back. One
// transaction (the engine's).
approval::EngineResult submitRequest(Db& db, const approval::Operator& op, RequestKind kind, qint64 id,
                                     const QDateTime& now = QDateTime::currentDateTime());

struct ConfirmationInput
{
    std::vector<qint64> ids; // 员工档案.ID of the ticked employees, in list order
    QString assessment;      // 试用情况, written with a first submission only
    QString confirmationDay; // 转正日期 as typed
};
struct ConfirmationResult
{
    std::vector<qint64> submitted; // in order; each one committed on its own
    QString refusal;               // the refusal that stopped the run; empty when all went
};
// Submits each employee in turn (one transaction each); the first refusal stops the run and
// leaves the employees before it submitted. Nothing is written when the assessment is empty or
// the day cannot be read.
ConfirmationResult submitConfirmations(Db& db, const approval::Operator& op, const ConfirmationInput& in,
                                       const QDateTime& now = QDateTime::currentDateTime());

// Withdraws a staged request that was never submitted: its row, and for a hire its side rows
// and photo, go, and the post it reserved is free again. One transaction; refused when the
// request was submitted or withdrawn meanwhile.
QString withdrawRequest(Db& db, qint64 id);

} // namespace q::personnel
