/*
 * Answers whether an operator holds a special right by looking for a matching row, with the scope
 * deciding which of department and post must match. LoadSpecialAuditFlag stores one such answer in
 * the login context, so the operator's department and post must be filled in before it runs.
 */
#include "shell/SpecialRights.h"

#include "core/Db.h"
#include "core/LoginContext.h"

namespace q::shell {

bool holdsSpecialRight(Db& db, const LoginContext& who, const QString& kind, SpecialRightScope scope)
{
    // The super user holds every special right; it has no department or post to hold them by.
    if (who.isSuperUser())
        return true;
    const QString base = QStringLiteral("SELECT 1 FROM 专项审核权限表 WHERE 类型 = ?");
    switch (scope) {
    case SpecialRightScope::DepartmentOnly:
        return db.exists(base + QStringLiteral(" AND 部门代号 = ?"), {kind, who.OperatorDeptCode});
    case SpecialRightScope::DepartmentAndPost:
        // Both codes must stand in the same row; one row for the department and another for the
        // post do not add up.
        return db.exists(base + QStringLiteral(" AND 部门代号 = ? AND 岗位代号 = ?"),
                         {kind, who.OperatorDeptCode, who.OperatorPostCode});
    case SpecialRightScope::PostOnly:
        return db.exists(base + QStringLiteral(" AND 岗位代号 = ?"), {kind, who.OperatorPostCode});
    }
    return false;
}

bool HasSpecialRight(const QString& kind, SpecialRightScope scope)
{
    return shell::holdsSpecialRight(Db::shared(), login(), kind, scope);
}

void LoadSpecialAuditFlag()
{
    login().SpecialPersonnelAudit =
        HasSpecialRight(QStringLiteral("人事"), SpecialRightScope::DepartmentAndPost);
}

} // namespace q::shell
