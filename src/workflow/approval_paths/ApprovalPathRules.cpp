#include "workflow/approval_paths/ApprovalPathRules.h"
#include "organisation/PostHoldings.h"

namespace q::workflow {

std::vector<OpenPost> openPostsOf(Db& db, const QString& deptCode)
{
    std::vector<OpenPost> out;
    Query q(db,
            QStringLiteral("SELECT p.岗位代号, p.岗位名称, e.姓名 FROM 岗位信息new p LEFT JOIN %1 ph ON "
                           "ph.岗位代号 = p.岗位代号 LEFT JOIN 员工档案 e ON ph.工号 = e.工号 "
                           "WHERE p.职能部门代号 = ? AND p.终止日期 IS NULL ORDER BY p.岗位代号")
                .arg(q::organisation::postHolders()),
            {deptCode});
    while (q.next())
        out.push_back({q.str(0), q.str(1).trimmed(), q.str(2)});
    return out;
}

std::vector<CodeName> employeeCategoriesByCodeLength(Db& db)
{
    std::vector<CodeName> out;
    Query q(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY %1, 类别编号")
                    .arg(db.dialect().length(QStringLiteral("类别编号"))));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

} // namespace q::workflow
