// Must stop the build: a punch's card joined to the record that carries it, the card found in
// the join's condition rather than in the WHERE that follows.
#include <QString>
namespace q::attendance {
QString probePunchHolderStatement()
{
    return QStringLiteral("SELECT e.工号, k.打卡时间 FROM 打卡记录 k "
                          "JOIN 员工档案 e ON e.员工卡号 = k.卡号 WHERE k.打卡日期 = ?");
}
} // namespace q::attendance
