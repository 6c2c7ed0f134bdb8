#include "scheduling/shifts/RosterLocks.h"

namespace q::scheduling {

QString lockedDaysRefusal(const QString& name)
{
    return QStringLiteral("员工[") + name + QStringLiteral("]在该时间已经提交了考勤表，无法保存排班数据！");
}

QString lockedDaysRefusalOf(Db& db, const QString& staffNo)
{
    Query q(db, QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {staffNo});
    return lockedDaysRefusal(q.next() ? q.str(0).trimmed() : staffNo);
}

} // namespace q::scheduling
