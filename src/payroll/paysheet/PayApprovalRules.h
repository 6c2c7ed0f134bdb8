#pragma once
// The pay sheet's approval flow with its own checks, and what the pay-sheet approval window reads
// besides the stored sheet (readStoredPaySheet) and its trail (the approval step engine's
// ShowApprovalTrail): the sheets of a month that wait for an approver, or that he has decided.
// The decisions themselves are the approval step engine's (paySheetApprovalFlow): each runs in one
// transaction that locks the sheet and the step row, reads the step again and decides it only
// while it is open and addressed to the approver; the sheet's final state is written with the
// decision of its last step, once. Database failures are thrown as DbError.

#include "approval/ApprovalFlowSpec.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QString>
#include <vector>

namespace q::payroll::paysheet {

// ---- What a pay sheet must be before it goes to approval, and before it is approved
//
// The pay-sheet flow every submission and decision goes through: the approval engine's
// paySheetFlow with the pay sheet's own checks, each run inside the engine's transaction with the
// sheet's row locked, on the sheet as it is stored (never as a window shows it):
// - its submission: no member row nets below 0 (kNegativeNets, naming the rows); with `loaded`
//   (the handler's stamp of the sheet he shows, stampPaySheet), nobody saved it since
//   (kRowChangedByOtherUser, as a save would be refused); and its month's attendance is final
//   (monthAttendanceRefusal);
// - the agreement of its last step, which approves it: its month's attendance is final.
// So an attendance month is paid once, whichever is decided first: a pay sheet whose members'
// days of the month stand on an attendance sheet not approved yet (or on none yet) waits for it,
// and one built before such a sheet was approved is fetched again before it goes on.
approval::ApprovalFlowSpec paySheetApprovalFlow(const RowStamp& loaded = {});

// The stored sheet's member rows that net below 0, one line each ("工号 姓名 实发金额"), under
// kNegativeNets; empty when there are none.
inline const QString kNegativeNets = QStringLiteral("以下员工的实发工资为负值，工资单不能提交审批：");
QString negativeNetRefusal(Db& db, const QString& number);

// Why the stored sheet may not pay its month yet (empty: it may), `action` the step refused
// (kActionSubmit, kActionApprove): an attendance sheet of the month holding one of its members'
// days is not approved (kAttendancePending), or the month has no sheet of a type of theirs yet
// (kAttendanceMissing), or an approved one has a line of theirs holding a day that the pay sheet
// was not built from (kAttendanceApprovedSince: it is fetched again).
inline const QString kActionSubmit = QStringLiteral("提交审批");
inline const QString kActionApprove = QStringLiteral("审批通过");
// %1 the attendance sheet (attendance::MonthSheet::name), %2 its state, %3 the action.
inline const QString kAttendancePending = QStringLiteral("%1%2，尚未审批通过，工资单不能%3！");
// %1 the type's month (attendance::MonthSheet::name without a number), %2 the action.
inline const QString kAttendanceMissing = QStringLiteral("%1尚未建立，工资单不能%2！");
// %1 the attendance sheet, %2 the action.
inline const QString kAttendanceApprovedSince =
    QStringLiteral("%1在本工资单取数之后才审批通过，本工资单没有计入其考勤，不能%2！");
QString monthAttendanceRefusal(Db& db, const QString& number, const QString& action);

// A sheet as the approval tree lists it.
struct ApprovalListedSheet
{
    QString number;    // 工资单编号
    QString typeCode;  // 工资单类型.类型编号
    QString typeName;  // 工资单类型.类型名称
    QString ownerDept;    // 工资单类型.部门编号; empty when the type names none
    QString approverDept; // the department of the approver's step (his own)
    int payDay = 0;       // 发放日期
    // The node's text and tag, as the tree shows and keeps them.
    QString nodeText() const;
    QString nodeTag() const;
    // The departments to hang the sheet under, the first one the tree holds: its type's
    // department, else the approver's own. A type made in the pay-sheet type window names no
    // department, and a type's department may have been closed: the sheet waiting for the
    // approver is listed all the same (at the top of the tree when neither is in it).
    QStringList placesInTree() const;
};

// The sheets of the period ("YYYYMM") with a step for the department and post: open steps, or
// (decided) the steps already decided. Each sheet once, by sheet number.
std::vector<ApprovalListedSheet> payApprovalSheets(Db& db, const QString& deptCode, const QString& postCode,
                                                   const QString& period, bool decided);

} // namespace q::payroll::paysheet
