#include "workflow/Windows.h"

#include "ui/MdiChild.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/ContractPathWindow.h"
#include "workflow/approval_paths/DeparturePathWindow.h"
#include "workflow/approval_paths/PersonnelPathWindow.h"

namespace q {

void registerWorkflowWindows()
{
    // approval paths
    WindowRegistry::instance().add(ids::frm员工信息修改审批路径设置,
                                   [] { return new frm员工信息修改审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工转正审批路径设置, [] { return new frm员工转正审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工录用审批路径设置, [] { return new frm员工录用审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工合同审批路径设置, [] { return new frm员工合同审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工离职审批路径设置, [] { return new frm员工离职审批路径设置; });
}

} // namespace q
