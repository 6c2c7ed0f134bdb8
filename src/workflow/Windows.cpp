/*
 * Ties window names to factories for the approval-path, recruitment, post-move, approval-desk,
 * contract and hiring windows. The shared WindowRegistry receives a constant from ids together
 * with a captureless lambda that builds the matching class, so registering constructs no window. A
 * window comes into being when its lambda is called, and the caller receives the raw pointer from
 * new.
 */
#include "workflow/Windows.h"

#include "ui/MdiChild.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/ContractPathWindow.h"
#include "workflow/approval_paths/DeparturePathWindow.h"
#include "workflow/approval_paths/PersonnelPathWindow.h"
#include "workflow/approval_paths/VacancyHandlingWindow.h"
#include "workflow/approval_paths/VacancyReportWindow.h"
#include "workflow/personnel_desk/DeskWindow.h"
#include "workflow/contracts/ContractDeskWindow.h"
#include "workflow/contracts/ContractWindow.h"
#include "workflow/hiring/HireWindow.h"
#include "workflow/recruitment/RecruitWindow.h"
#include "workflow/postmoves/PostEntryWindow.h"
#include "workflow/postmoves/PostExitWindow.h"
#include "workflow/postmoves/StaffMovementWindow.h"

namespace q::workflow {

// In each entry the ids:: name is the QString key and the bare name after new is the class. The
// compiler does not check that the two match: a copied line with just one of them changed still
// builds and ties the key to the wrong window. A name registered here must not stay in
// ids::kNotBuiltYet, and one without a menu command belongs in ids::kOpenedWithoutMenu, as frm员工入岗
// does.
void registerWorkflowWindows()
{
    // approval paths
    WindowRegistry::instance().add(ids::frm员工信息修改审批路径设置,
                                   [] { return new frm员工信息修改审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工转正审批路径设置, [] { return new frm员工转正审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工录用审批路径设置, [] { return new frm员工录用审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工合同审批路径设置, [] { return new frm员工合同审批路径设置; });
    WindowRegistry::instance().add(ids::frm员工离职审批路径设置, [] { return new frm员工离职审批路径设置; });
    // approval paths: the vacancy review and report
    WindowRegistry::instance().add(ids::frm审批环节变动处理, [] { return new frm审批环节变动处理; });
    WindowRegistry::instance().add(ids::frm审批环节变动统计表, [] { return new frm审批环节变动统计表; });
    // recruitment: the recruit register
    WindowRegistry::instance().add(ids::frm招聘员工信息, [] { return new frm招聘员工信息; });
    // post entry, transfer and exit
    WindowRegistry::instance().add(ids::frm员工入岗, [] { return new frm员工入岗; });
    WindowRegistry::instance().add(ids::frm员工离岗, [] { return new frm员工离岗; });
    // The capital F is part of the key's text, so "frm员工变动情况" would be a different QString.
    WindowRegistry::instance().add(ids::Frm员工变动情况, [] { return new Frm员工变动情况; });
    // the personnel approval desk
    WindowRegistry::instance().add(ids::frm人事审核, [] { return new frm人事审核; });
    // contracts: the register and the approval desk
    WindowRegistry::instance().add(ids::frm员工合同信息, [] { return new frm员工合同信息; });
    // This key is the register's key plus the suffix 审批, so the two are easily swapped.
    WindowRegistry::instance().add(ids::frm员工合同信息审批, [] { return new frm员工合同信息审批; });
    // hiring: opened by the records browser only
    WindowRegistry::instance().add(ids::frm员工录用信息, [] { return new frm员工录用信息; });
}

} // namespace q::workflow
