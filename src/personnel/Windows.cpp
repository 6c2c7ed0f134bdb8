/*
 * Registers one factory for each of seven personnel windows in the shared WindowRegistry, under
 * the window's id. No window is constructed here: a factory creates a new one when it is called.
 * The lambdas capture nothing, so they stay valid after this function returns.
 */
#include "personnel/Windows.h"

#include "personnel/browser/RecordDetailWindow.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "personnel/record/EmployeeRecordWindow.h"
#include "personnel/settings/DocumentTypeWindow.h"
#include "personnel/settings/EmployeeCategoryWindow.h"
#include "personnel/settings/PersonnelSettingsWindow.h"
#include "personnel/settings/StaffNumberRuleWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::personnel {

void registerPersonnelWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.add(ids::frm人事参数设置, [] { return new frm人事参数设置; });
    r.add(ids::frm员工类别, [] { return new frm员工类别; });
    r.add(ids::frm工号规则设置, [] { return new frm工号规则设置; });
    r.add(ids::frm证件类别设置, [] { return new frm证件类别设置; });
    r.add(ids::frm员工信息编辑, [] { return new frm员工信息编辑; });
    r.add(ids::frm员工档案, [] { return new frm员工档案; });
    r.add(ids::frm员工档案详细显示, [] { return new frm员工档案详细显示; });
}

} // namespace q::personnel
