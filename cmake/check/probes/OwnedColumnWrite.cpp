// Must stop the build: the record's card written beside the card rules.
#include <QString>
namespace q {
QString probeCardStatement()
{
    return QStringLiteral("UPDATE 员工档案 SET 姓名 = ?, 员工卡号 = ? WHERE ID = ?");
}
} // namespace q
