/*
 * Pairs the id of each report window with a small factory lambda and hands both to the shared
 * WindowRegistry, grouped by the kind of report.
 */
#include "reports/Windows.h"

#include "reports/builder/CustomReportWindow.h"
#include "reports/payroll/AgencyWindow.h"
#include "reports/payroll/PayReportWindows.h"
#include "reports/paycompare/PayCompareWindow.h"
#include "reports/statistics/CostWindow.h"
#include "reports/statistics/DynamicsWindow.h"
#include "reports/statistics/HeadcountWindow.h"
#include "reports/summaries/SummaryWindows.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::reports {

// A lambda runs its new only when it is called, so registering builds no window by itself. Each
// call makes a fresh window and keeps no pointer to it, so the caller of the lambda has to take it
// over.
void registerReportsWindows()
{
    // statistics
    WindowRegistry::instance().add(ids::frm人事统计信息, [] { return new frm人事统计信息; });
    // The id and the class are separate names spelled alike; a copied entry needs both changed, or
    // the id leads to another window.
    WindowRegistry::instance().add(ids::frm人事动态信息统计, [] { return new frm人事动态信息统计; });
    WindowRegistry::instance().add(ids::frm人事成本统计, [] { return new frm人事成本统计; });
    // summaries
    WindowRegistry::instance().add(ids::frmRPT人事新进人员汇总表,
                                   [] { return new frmRPT人事新进人员汇总表; });
    WindowRegistry::instance().add(ids::frmRPT人事离职人员汇总表,
                                   [] { return new frmRPT人事离职人员汇总表; });
    WindowRegistry::instance().add(ids::frmRpt岗位变动汇总表, [] { return new frmRpt岗位变动汇总表; });
    // builder
    WindowRegistry::instance().add(ids::frm人事统计自定义报表, [] { return new frm人事统计自定义报表; });
    // payroll
    WindowRegistry::instance().add(ids::frmRpt工资汇总表, [] { return new frmRpt工资汇总表; });
    WindowRegistry::instance().add(ids::frmRpt工资明细统计, [] { return new frmRpt工资明细统计; });
    WindowRegistry::instance().add(ids::frmRpt工资项目按年月统计, [] { return new frmRpt工资项目按年月统计; });
    WindowRegistry::instance().add(ids::frm工资项目按员工年月统计, [] { return new frm工资项目按员工年月统计; });
    // This name starts with a capital F, unlike the other entries, and C++ names are
    // case-sensitive.
    WindowRegistry::instance().add(ids::FrmRpt劳务员工划账明细, [] { return new FrmRpt劳务员工划账明细; });
    // paycompare
    WindowRegistry::instance().add(ids::frm工资福利变动比较, [] { return new frm工资福利变动比较; });
}

} // namespace q::reports
