// Must stop the build: the contract register reading a contract's row itself instead of asking
// the contracts' owner in organisation.
#include <QString>
namespace q::workflow::contracts {
QString probeContractStatement()
{
    return QStringLiteral("SELECT 合同编号 FROM 员工合同信息 WHERE ID = ?");
}
} // namespace q::workflow::contracts
