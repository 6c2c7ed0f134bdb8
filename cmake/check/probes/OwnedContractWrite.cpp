// Must stop the build: the approval engine writing a contract's circulation itself instead of
// asking the contracts' owner through the store it declares.
#include <QString>
namespace q::approval {
QString probeSubmittedStatement()
{
    return QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ? WHERE ID = ?");
}
} // namespace q::approval
