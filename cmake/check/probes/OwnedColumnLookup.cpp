// Must stop the build: a punch's card decoded into a person without the card holdings' owner.
#include <QString>
namespace q {
QString probeHolderStatement()
{
    return QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 员工卡号 = ?");
}
} // namespace q
