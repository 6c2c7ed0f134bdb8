/*
 * Joins a post's granted groups to their menu rights and returns one entry per row, so a control
 * can appear several times.
 */
#include "shell/MenuRights.h"

namespace q::shell {

std::vector<MenuRight> loadMenuRights(Db& db, const QString& postCode)
{
    Query r(db,
            QStringLiteral(
                "SELECT GroupPrivilege.FormName, GroupPrivilege.Popedom "
                "FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID "
                "WHERE 岗位权限设置.授权 = 1 AND 岗位权限设置.岗位代号 = ? "
                "ORDER BY GroupPrivilege.Popedom"),
            {postCode});
    std::vector<MenuRight> out;
    while (r.next()) {
        // A Null ends the whole load, so the caller never gets a partial list.
        if (r.isNull(1))
            throw DbError(94, QStringLiteral("无效使用 Null"));
        out.push_back({r.str(0), r.boolean(1)});
    }
    return out;
}

} // namespace q::shell
