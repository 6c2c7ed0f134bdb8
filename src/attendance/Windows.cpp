/*
 * Ties each attendance window id to a factory in the shared WindowRegistry, so that a window can
 * be created from its id by code that does not include its class. Registering builds no window:
 * the lambdas run new only when they are called. The registration has to run before anything looks
 * up one of these ids.
 */
#include "attendance/Windows.h"

#include "attendance/items/AnnualLeaveWindow.h"
#include "attendance/items/AttendanceItemWindow.h"
#include "attendance/daysheet/AttendanceSheetWindow.h"
#include "attendance/setup/AttendanceTypeWindow.h"
#include "attendance/punches/CardWindows.h"
#include "attendance/hoursheet/HourSheetWindow.h"
#include "attendance/items/HolidayWindow.h"
#include "attendance/items/HourBasedWindow.h"
#include "attendance/setup/MembershipWindow.h"
#include "attendance/items/PeriodWindow.h"
#include "attendance/punches/PunchImportWindow.h"
#include "attendance/punches/TerminalWindows.h"
#include "attendance/approval/SheetApprovalWindow.h"
#include "attendance/register/RegisterWindow.h"
#include "attendance/register/RosterViewerWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::attendance {

// The calls do not depend on each other's order. A further window needs its header included above,
// since new requires the complete class, and an id of its own paired with that class.
void registerAttendanceWindows()
{
    // The factory captures nothing and returns a bare pointer: each call makes a separate window
    // and keeps no hold on it, so whoever calls it takes over its lifetime.
    WindowRegistry::instance().add(ids::frm考勤部门及负责考勤部门范围设置,
                                   [] { return new frm考勤部门及负责考勤部门范围设置; });
    WindowRegistry::instance().add(ids::frm员工考勤部门设置, [] { return new frm员工考勤部门设置; });
    WindowRegistry::instance().add(ids::Frm考勤项目, [] { return new Frm考勤项目; });
    WindowRegistry::instance().add(ids::frm年度假期设置, [] { return new frm年度假期设置; });
    WindowRegistry::instance().add(ids::frm员工年假设置, [] { return new frm员工年假设置; });
    WindowRegistry::instance().add(ids::frm按工时考勤设置, [] { return new frm按工时考勤设置; });
    WindowRegistry::instance().add(ids::frm对应考勤项目设置, [] { return new frm对应考勤项目设置; });
    // Reached by no menu command: opened by name through the registry.
    WindowRegistry::instance().add(ids::frm考勤期设置, [] { return new frm考勤期设置; });
    WindowRegistry::instance().add(ids::frm迟到早退期限设置, [] { return new frm迟到早退期限设置; });
    WindowRegistry::instance().add(ids::Frm考勤数据读取, [] { return new Frm考勤数据读取; });
    WindowRegistry::instance().add(ids::frm考勤机设置, [] { return new frm考勤机设置; });
    WindowRegistry::instance().add(ids::frm考勤机数据处理, [] { return new frm考勤机数据处理; });
    WindowRegistry::instance().add(ids::frm考勤卡发放, [] { return new frm考勤卡发放; });
    WindowRegistry::instance().add(ids::Frm考勤机考勤卡数据导入, [] { return new Frm考勤机考勤卡数据导入; });
    WindowRegistry::instance().add(ids::frm考勤表, [] { return new frm考勤表; });
    WindowRegistry::instance().add(ids::frm考勤表审批, [] { return new frm考勤表审批; });
    WindowRegistry::instance().add(ids::Frm月工时考勤表, [] { return new Frm月工时考勤表; });
    WindowRegistry::instance().add(ids::frm考勤明细登记, [] { return new frm考勤明细登记; });
    WindowRegistry::instance().add(ids::frm员工排班及出勤情况, [] { return new frm员工排班及出勤情况; });
}

} // namespace q::attendance
