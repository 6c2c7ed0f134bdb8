/*
 * Enters one factory per scheduling window id in the shared WindowRegistry. Nothing is built here:
 * a window comes into being only when its factory is called, so registerSchedulingWindows has to
 * run before one of these ids can be opened.
 */
#include "scheduling/Windows.h"

#include "scheduling/calendar/PersonRosterWindow.h"
#include "scheduling/plan/PlanWindow.h"
#include "scheduling/rulerosters/CarryForwardWindow.h"
#include "scheduling/rulerosters/RuleRosterWindow.h"
#include "scheduling/shifts/MembershipWindow.h"
#include "scheduling/shifts/ShiftWindows.h"
#include "scheduling/shifts/TeamWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::scheduling {

void registerSchedulingWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    // Each call of a factory makes a new window and hands back a plain pointer.
    r.add(ids::frm班组设置, [] { return new frm班组设置; });
    r.add(ids::frm班组人员设置, [] { return new frm班组人员设置; });
    r.add(ids::Frm班次设置, [] { return new Frm班次设置; });
    r.add(ids::frm常日班上下班时间设置, [] { return new frm常日班上下班时间设置; });
    r.add(ids::frm上下班考勤时段区间设置, [] { return new frm上下班考勤时段区间设置; });
    r.add(ids::frm排班设置, [] { return new frm排班设置; });
    r.add(ids::frm按人员排班调整, [] { return new frm按人员排班调整; });
    r.add(ids::frm按人员排班设置, [] { return new frm按人员排班设置; });
    r.add(ids::frm按人员排班结转, [] { return new frm按人员排班结转; });
}

} // namespace q::scheduling
