#include "personnel/Windows.h"

#include "personnel/DocumentTypeWindow.h"
#include "personnel/EmployeeCategoryWindow.h"
#include "personnel/EmployeeRecordWindow.h"
#include "personnel/PersonnelSettingsWindow.h"
#include "personnel/RecordDetailWindow.h"
#include "personnel/RecordsBrowserWindow.h"
#include "personnel/StaffNumberRuleWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q {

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

} // namespace q
