// Must stop the build: a post's holder read from the holder column, which says who holds the post
// now rather than on the days each holding keeps, outside the post holdings' owner.
#include <QString>
namespace q::workflow {
QString probeApproverStatement()
{
    return QStringLiteral("SELECT e.姓名 FROM 岗位信息new p LEFT JOIN 员工档案 e ON p.工号 = e.工号 "
                          "WHERE p.岗位代号 = ?");
}
} // namespace q::workflow
