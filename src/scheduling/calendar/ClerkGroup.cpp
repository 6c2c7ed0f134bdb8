/*
 * Finds, with one join, the current attendance type of a department that has a current clerk row
 * for a post, and returns it by value.
 */
#include "scheduling/calendar/ClerkGroup.h"

namespace q::scheduling {

ClerkGroup FindClerkAttendanceGroup(Db& db, const QString& operatorDeptCode, const QString& operatorPostCode)
{
    Query r(db,
            QStringLiteral("SELECT 考勤部门设置.考勤ID, 考勤部门设置.部门主管审批 FROM 考勤部门设置 "
                           "INNER JOIN 考勤人员设置 ON 考勤部门设置.考勤ID = 考勤人员设置.考勤ID "
                           "WHERE 考勤部门设置.终止日期 IS NULL AND 考勤人员设置.终止日期 IS NULL "
                           "AND 考勤部门设置.考勤部门编号 = ? AND 考勤人员设置.岗位编号 = ? "
                           "ORDER BY 考勤部门设置.考勤ID"),
            {operatorDeptCode, operatorPostCode});
    ClerkGroup g;
    // No matching row leaves the defaults, so callers must test found before using 考勤ID, which is
    // then 0.
    if (r.next()) {
        g.found = true;
        g.考勤ID = r.value(0).toLongLong();
        g.部门主管审批 = r.boolean(1);
    }
    return g;
}

} // namespace q::scheduling
