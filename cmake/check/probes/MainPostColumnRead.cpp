// Must stop the build: a person's post read from his record's main post column, which names the
// latest move recorded rather than the post he holds on the day the reader is about.
#include <QString>
namespace q::workflow {
QString probeDepartmentOfPerson()
{
    return QStringLiteral(
        "SELECT p.职能部门代号 FROM 员工档案 e JOIN 岗位信息new p ON p.岗位代号 = e.岗位编号 "
        "WHERE e.工号 = ?");
}
} // namespace q::workflow
