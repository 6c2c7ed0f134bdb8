#include "workflow/Windows.h"

#include "ui/MdiChild.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/VacancyHandlingWindow.h"
#include "workflow/approval_paths/VacancyReportWindow.h"

namespace q {

void registerWorkflowWindows()
{
    // approval paths: the vacancy review and report
    WindowRegistry::instance().add(ids::frm审批环节变动处理, [] { return new frm审批环节变动处理; });
    WindowRegistry::instance().add(ids::frm审批环节变动统计表, [] { return new frm审批环节变动统计表; });
}

} // namespace q
