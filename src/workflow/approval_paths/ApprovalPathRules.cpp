/*
 * Reads the choices offered when a path is set up: the posts of one department with their holders,
 * and the employee categories.
 */
#include "workflow/approval_paths/ApprovalPathRules.h"
#include "organisation/PostHoldings.h"

namespace q::workflow {

std::vector<OpenPost> openPostsOf(Db& db, const QString& deptCode)
{
    std::vector<OpenPost> out;
    for (const organisation::DepartmentPostHolder& p : organisation::departmentPostHolders(db, deptCode))
        out.push_back({p.code, p.name.trimmed(), p.holder});
    return out;
}

std::vector<CodeName> employeeCategoriesByCodeLength(Db& db)
{
    std::vector<CodeName> out;
    // Ordering by length first puts code 2 before code 10, which plain text order would reverse.
    Query q(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY %1, 类别编号")
                    .arg(db.dialect().length(QStringLiteral("类别编号"))));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

} // namespace q::workflow
