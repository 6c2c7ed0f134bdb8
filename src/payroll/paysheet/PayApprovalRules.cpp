#include "payroll/paysheet/PayApprovalRules.h"

namespace q::payroll::paysheet {

QString ApprovalListedSheet::nodeText() const
{
    return typeName + QLatin1Char(' ') + number + QStringLiteral(" (发放日期：") + QString::number(payDay) +
           QStringLiteral("日)");
}

QString ApprovalListedSheet::nodeTag() const
{
    return typeCode + QLatin1Char('(') + QString::number(payDay) + QLatin1Char(')');
}

QStringList ApprovalListedSheet::placesInTree() const
{
    QStringList places;
    for (const QString& d : {ownerDept.trimmed(), approverDept.trimmed()})
        if (!d.isEmpty() && !places.contains(d))
            places << d;
    return places;
}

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
    std::vector<ApprovalListedSheet> out;
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), deptCode, q.integer(4)});
    return out;
}

} // namespace q::payroll::paysheet
