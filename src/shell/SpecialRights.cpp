#include "shell/SpecialRights.h"

#include "core/LoginContext.h"
#include "shell/Connection.h"

namespace q {

bool HasSpecialRight(const QString& kind, SpecialRightScope scope)
{
    const LoginContext& ctx = login();
    // The super user holds every special right; it has no department or post to hold them by.
    if (ctx.isSuperUser())
        return true;
    const QString base = QStringLiteral("SELECT 1 FROM 专项审核权限表 WHERE 类型 = ?");
    switch (scope) {
    case SpecialRightScope::DepartmentOnly:
        return SharedConnection().exists(base + QStringLiteral(" AND 部门代号 = ?"),
                                         {kind, ctx.OperatorDeptCode});
    case SpecialRightScope::DepartmentAndPost:
        return SharedConnection().exists(base + QStringLiteral(" AND 部门代号 = ? AND 岗位代号 = ?"),
                                         {kind, ctx.OperatorDeptCode, ctx.OperatorPostCode});
    case SpecialRightScope::PostOnly:
        return SharedConnection().exists(base + QStringLiteral(" AND 岗位代号 = ?"),
                                         {kind, ctx.OperatorPostCode});
    }
    return false;
}

void LoadSpecialAuditFlag()
{
    login().SpecialPersonnelAudit =
        HasSpecialRight(QStringLiteral("人事"), SpecialRightScope::DepartmentAndPost);
}

} // namespace q
