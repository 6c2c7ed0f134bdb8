// Must stop the build: "employed" read as an empty leaving day, which a leaving dated ahead makes
// wrong for every day before it, outside the owner of employment on a day (any alias, any case).
#include <QString>
namespace q::reports {
QString probeStaffStatement()
{
    return QStringLiteral("select a.姓名 from 员工档案 a where a.离职日期 is null order by a.工号");
}
} // namespace q::reports
