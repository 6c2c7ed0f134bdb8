#pragma once
// What the pay-sheet approval window reads besides the stored sheet (readStoredPaySheet) and its
// trail (the approval step engine's ShowApprovalTrail): the sheets of a month that wait for an
// approver, or that he has decided. The decisions themselves are the approval step engine's
// (paySheetFlow): each runs in one transaction that locks the sheet and the step row, reads the
// step again and decides it only while it is open and addressed to the approver; the sheet's
// final state is written with the decision of its last step, once. Database failures are thrown
// as DbError.

#include "core/Db.h"

#include <QString>
#include <vector>

namespace q::payroll::paysheet {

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
