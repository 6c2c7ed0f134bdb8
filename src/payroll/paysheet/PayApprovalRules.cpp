/*
 * Adds the pay sheet's own checks to the engine's approval flow and lists the sheets for the
 * approval tree. The checks read the stored sheet by its number and return a refusal text, or an
 * empty one to let the step go on; the first refusal ends the check.
 */
#include "payroll/paysheet/PayApprovalRules.h"

#include "approval/ApprovalFlows.h"
#include "attendance/approval/ApprovedMonth.h"
#include "core/Money.h"

#include <QSet>

namespace q::payroll::paysheet {

approval::ApprovalFlowSpec paySheetApprovalFlow(const RowStamp& loaded)
{
    approval::ApprovalFlowSpec f = approval::paySheetFlow();
    // loaded is captured by copy because the engine runs the check after this function has
    // returned. The user sees one refusal at a time, in this order: negative nets, a change since
    // loading, attendance.
    f.checkBeforeSubmit = [loaded](Db& db, const approval::RequestRef& ref) {
        const QString number = ref.key.toString();
        if (QString refusal = negativeNetRefusal(db, number); !refusal.isEmpty())
            return refusal;
        if (QString refusal = checkRowUnchanged(db, loaded); !refusal.isEmpty())
            return refusal;
        return monthAttendanceRefusal(db, number, kActionSubmit);
    };
    // Attendance is tested again because another attendance sheet may have been entered or
    // approved between submission and approval.
    f.checkBeforeApproval = [](Db& db, const approval::RequestRef& ref) {
        return monthAttendanceRefusal(db, ref.key.toString(), kActionApprove);
    };
    return f;
}

QString negativeNetRefusal(Db& db, const QString& number)
{
    QStringList lines;
    // The comparison is strict, so a net of exactly 0 passes.
    for (Query q(db,
                 QStringLiteral("SELECT 员工编号, 姓名, 实发金额 FROM 工资单明细 WHERE 工资单编号 = ? AND 实发金额 < ? "
                                "ORDER BY 明细ID"),
                 {number, QVariant::fromValue(Money())});
         q.next();)
        lines << QStringLiteral("%1 %2 %3").arg(q.str(0).trimmed(), q.str(1).trimmed(), q.money(2).toString(2));
    return lines.isEmpty() ? QString() : kNegativeNets + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString monthAttendanceRefusal(Db& db, const QString& number, const QString& action)
{
    const QString month = db.scalar(QStringLiteral("SELECT 年月 FROM 工资单 WHERE 工资单编号 = ?"), {number}).toString();
    QSet<QString> staff;
    for (Query q(db, QStringLiteral("SELECT 员工编号 FROM 工资单明细 WHERE 工资单编号 = ?"), {number}); q.next();)
        staff.insert(q.str(0).trimmed());
    const std::vector<attendance::MonthSheet> pending = attendance::pendingMonthSheets(db, month, staff);
    // Only the first pending sheet is named, so after it is settled the next attempt may name
    // another. An empty number stands for a month sheet that does not exist yet and takes the
    // message without a state.
    if (!pending.empty()) {
        const attendance::MonthSheet& p = pending.front();
        return p.number.isEmpty() ? kAttendanceMissing.arg(p.name(), action)
                                  : kAttendancePending.arg(p.name(), p.state, action);
    }
    // Reached only when nothing is pending. The approved sheets are compared with those recorded
    // for this pay sheet: with A and B recorded and A, B and C approved, C is refused.
    QSet<QString> read;
    for (Query q(db, QStringLiteral("SELECT 考勤表编号 FROM 工资单考勤表 WHERE 工资单编号 = ?"), {number}); q.next();)
        read.insert(q.str(0));
    for (const attendance::MonthSheet& approved : attendance::approvedMonthSheets(db, month, staff))
        if (!read.contains(approved.number))
            return kAttendanceApprovedSince.arg(approved.name(), action);
    return {};
}

QString ApprovalListedSheet::nodeText() const
{
    return typeName + QLatin1Char(' ') + number + QStringLiteral(" (发放日期：") + QString::number(payDay) +
           QStringLiteral("日)");
}

QString ApprovalListedSheet::nodeTag() const
{
    // Type code 03 with pay day 15 gives "03(15)".
    return typeCode + QLatin1Char('(') + QString::number(payDay) + QLatin1Char(')');
}

QStringList ApprovalListedSheet::placesInTree() const
{
    // The order matters, as the owner's department is to be tried first. Trimming comes before the
    // comparison, so "A01 " and "A01" make one place; two empty departments give an empty list.
    QStringList places;
    for (const QString& d : {ownerDept.trimmed(), approverDept.trimmed()})
        if (!d.isEmpty() && !places.contains(d))
            places << d;
    return places;
}

// Only the NULL test is put into the SQL text; department, post and period are bound as values.
// The joins are inner, so a sheet whose type is not in 工资单类型 is not listed.
std::vector<ApprovalListedSheet> payApprovalSheets(Db& db, const QString& deptCode, const QString& postCode,
                                                   const QString& period, bool decided)
{
    // A sheet with several steps at the post in the mode is listed once.
    Query q(db,
            QStringLiteral("SELECT DISTINCT g.工资单编号, t.类型编号, t.类型名称, t.部门编号, g.发放日期 "
                           "FROM 工资单审批 s JOIN 工资单 g ON s.工资单编号 = g.工资单编号 "
                           "JOIN 工资单类型 t ON g.工资单类别编号 = t.类型编号 "
                           "WHERE s.部门编号 = ? AND s.岗位编号 = ? AND s.审批日期 IS %1 AND g.年月 = ? "
                           "ORDER BY g.工资单编号")
                .arg(decided ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")),
            {deptCode, postCode, period});
    // deptCode serves as the approver's department, since the query admits only steps of that
    // department.
    std::vector<ApprovalListedSheet> out;
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), deptCode, q.integer(4)});
    return out;
}

} // namespace q::payroll::paysheet
