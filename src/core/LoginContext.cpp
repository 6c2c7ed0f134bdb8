/*
 * Carries an operator's post between a ten-entry string list, a PostChoice and the process-wide
 * LoginContext, matching list entries to fields purely by position.
 */
#include "core/LoginContext.h"

namespace q {

QStringList PostChoice::fields() const
{
    // This order must match both the member declaration and fromFields(), or values land in the
    // wrong fields.
    return {工号,     姓名,         职能部门编号, 职能部门名称, 岗位代号,
            岗位名称, 部门类别代号, 部门类别名称, 岗位类别编号, 岗位类别名称};
}

PostChoice PostChoice::fromFields(const QStringList& f)
{
    // Entries past the tenth are ignored; a list of seven leaves the last three fields empty.
    auto at = [&](int i) { return i < f.size() ? f.at(i) : QString(); };
    return PostChoice{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)};
}

PostChoice PostChoice::trimmed() const
{
    QStringList f = fields();
    for (QString& s : f)
        s = s.trimmed();
    return fromFields(f);
}

void LoginContext::setFrom(const PostChoice& c)
{
    OperatorNo = c.工号;
    OperatorName = c.姓名;
    OperatorDeptCode = c.职能部门编号;
    OperatorDeptName = c.职能部门名称;
    OperatorPostCode = c.岗位代号;
    OperatorPostName = c.岗位名称;
    OperatorDeptCategoryCode = c.部门类别代号;
    OperatorDeptCategoryName = c.部门类别名称;
    OperatorPostCategoryCode = c.岗位类别编号;
    OperatorPostCategoryName = c.岗位类别名称;
}

PostChoice LoginContext::asChoice() const
{
    return PostChoice{OperatorNo,
                      OperatorName,
                      OperatorDeptCode,
                      OperatorDeptName,
                      OperatorPostCode,
                      OperatorPostName,
                      OperatorDeptCategoryCode,
                      OperatorDeptCategoryName,
                      OperatorPostCategoryCode,
                      OperatorPostCategoryName};
}

void LoginContext::clearOperator()
{
    // Company names, the audit flag and the connection target survive; isSuperUser() turns false
    // because the number is now empty.
    setFrom(PostChoice{});
}

LoginContext& login()
{
    // Built on the first call, then shared by every caller.
    static LoginContext ctx;
    return ctx;
}

} // namespace q
