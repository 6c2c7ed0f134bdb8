// Must stop the build: the holders of a list of cards found on the record, beside the card rules.
#include <QString>
namespace q::attendance {
QString probeHoldersStatement(const QString& marks)
{
    return QStringLiteral("SELECT 工号, 员工卡号 FROM 员工档案 WHERE 员工卡号 IN (%1)").arg(marks);
}
} // namespace q::attendance
