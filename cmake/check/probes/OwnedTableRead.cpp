// Must stop the build: a summary reads the pay standards' table itself instead of asking its
// owner.
#include <QString>
namespace q {
QString probeStandardsStatement()
{
    return QStringLiteral("SELECT s.金额 FROM 工资福利待遇 s "
                          "WHERE s.工号 = ?");
}
} // namespace q
