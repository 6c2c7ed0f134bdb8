#include "reports/Windows.h"

#include "reports/builder/CustomReportWindow.h"
#include "reports/statistics/HeadcountWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q {

void registerReportsWindows()
{
    // statistics
    WindowRegistry::instance().add(ids::frm人事统计信息, [] { return new frm人事统计信息; });
    // builder
    WindowRegistry::instance().add(ids::frm人事统计自定义报表, [] { return new frm人事统计自定义报表; });
}

} // namespace q
