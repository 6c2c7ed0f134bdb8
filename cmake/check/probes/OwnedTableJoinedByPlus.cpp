// Must stop the build: the holdings' table named by two texts joined with +, outside the post
// holdings' owner.
#include <QString>
namespace q::reports {
QString probeJoinedStatement()
{
    return QStringLiteral("SELECT 员工代号 FROM 岗位员工") + QStringLiteral("new WHERE 岗位代号 = ?");
}
} // namespace q::reports
