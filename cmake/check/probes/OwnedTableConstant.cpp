// Must stop the build: the holdings' table kept in a constant and joined to a statement, outside
// the post holdings' owner.
#include <QString>
namespace q::reports {
namespace {
constexpr auto kHoldings = u"岗位员工new";
} // namespace
QString probeHoldersStatement()
{
    return QStringLiteral("SELECT 员工代号 FROM ") + QString::fromUtf16(kHoldings) +
           QStringLiteral(" WHERE 岗位代号 = ?");
}
} // namespace q::reports
