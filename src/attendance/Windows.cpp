#include "attendance/Windows.h"

#include "attendance/AttendanceSheetWindow.h"
#include "attendance/AttendanceTypeWindow.h"
#include "attendance/HourSheetWindow.h"
#include "attendance/MembershipWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q {

void registerAttendanceWindows()
{
    WindowRegistry::instance().add(ids::frm考勤部门及负责考勤部门范围设置,
                                   [] { return new frm考勤部门及负责考勤部门范围设置; });
    WindowRegistry::instance().add(ids::frm员工考勤部门设置, [] { return new frm员工考勤部门设置; });
    WindowRegistry::instance().add(ids::frm考勤表, [] { return new frm考勤表; });
    WindowRegistry::instance().add(ids::Frm月工时考勤表, [] { return new Frm月工时考勤表; });
}

} // namespace q
