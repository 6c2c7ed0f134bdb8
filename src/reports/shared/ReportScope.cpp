/*
 * Decides which departments an operator may see and turns the answer into a piece of SQL. The
 * widening right is tested first; without it the view falls back to the operator's own department,
 * plus those below when the rule asks. The condition and its bound values are built in one pass,
 * so the caller must append the text where its parameters then stand.
 */
#include "reports/shared/ReportScope.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTreeList.h"

namespace q::reports {

ReportScope reportScope(Db& db, const LoginContext& who, const ReportScopeRule& rule)
{
    ReportScope scope;
    if (shell::holdsSpecialRight(db, who, rule.right, rule.check)) {
        scope.all = true;
        return scope;
    }
    if (who.OperatorDeptCode.isEmpty())
        return scope;
    scope.codes << who.OperatorDeptCode;
    if (!rule.withSubDepartments)
        return scope;
    const organisation::DepartmentTreeList list = organisation::ReadDepartmentTreeList({.order = organisation::DepartmentOrder::Code}, db);
    for (const organisation::DepartmentTreePlacement& p : list.arrangeBelow(who.OperatorDeptCode))
        scope.codes << list.at(p.index).code;
    return scope;
}

QString scopeCondition(const ReportScope& scope, const QString& column, std::vector<QVariant>& params)
{
    if (scope.all)
        return {};
    // Standard SQL has no empty IN list, so a scope without departments needs a condition of its
    // own.
    if (scope.codes.isEmpty())
        return QStringLiteral(" AND 1 = 0");
    QString marks;
    for (const QString& code : scope.codes) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params.push_back(code);
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, marks);
}

} // namespace q::reports
