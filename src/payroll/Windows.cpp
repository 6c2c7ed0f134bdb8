/*
 * Pairs window ids with small factory functions and hands the pairs to the one shared
 * WindowRegistry, so code that knows an id can have the matching payroll window built without
 * including its header. The includes above the namespace are needed because a factory's new
 * expression requires the complete window class. The single function keeps no state of its own and
 * works entirely through the registry's instance.
 */
#include "payroll/Windows.h"

#include "payroll/finance/AccountMappingWindow.h"
#include "payroll/finance/BankLayoutWindow.h"
#include "payroll/finance/PaymentWindow.h"
#include "payroll/bonus/BonusDeskWindow.h"
#include "payroll/bonus/BonusSheetWindow.h"
#include "payroll/bonus/BonusTemplateWindow.h"
#include "payroll/disbursement/DisbursementWindow.h"
#include "payroll/items/AttendanceMappingWindow.h"
#include "payroll/items/PayItemWindow.h"
#include "payroll/items/TaxSettingsWindow.h"
#include "payroll/paysettings/PaySettingsWindow.h"
#include "payroll/paysheet/PayApprovalWindow.h"
#include "payroll/paysheet/PaySheetWindow.h"
#include "payroll/sheettypes/PaySheetTypeWindow.h"
#include "payroll/structures/PayAssignmentWindow.h"
#include "payroll/structures/StructureWindow.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

namespace q::payroll {

void registerPayrollWindows()
{
    // The lambda captures nothing and makes a fresh window with each call, so two calls never
    // share an object. What it returns is a bare pointer from new, which passes ownership out of
    // this function.
    WindowRegistry::instance().add(ids::frm工资项目, [] { return new frm工资项目; });
    WindowRegistry::instance().add(ids::frm工资项目对应考勤项目设置,
                                   [] { return new frm工资项目对应考勤项目设置; });
    WindowRegistry::instance().add(ids::frm个人所得税设置, [] { return new frm个人所得税设置; });
    // pay-sheet types
    WindowRegistry::instance().add(ids::frm工资单类别设置, [] { return new frm工资单类别设置; });
    // pay structures
    WindowRegistry::instance().add(ids::frm工资结构设置, [] { return new frm工资结构设置; });
    WindowRegistry::instance().add(ids::frm员工对应工资项目设置, [] { return new frm员工对应工资项目设置; });
    // payroll finance
    WindowRegistry::instance().add(ids::frm银行入卡文件格式设置, [] { return new frm银行入卡文件格式设置; });
    WindowRegistry::instance().add(ids::frm工资财务处理, [] { return new frm工资财务处理; });
    WindowRegistry::instance().add(ids::frm工资项目对应财务科目设置,
                                   [] { return new frm工资项目对应财务科目设置; });
    // employee pay settings
    WindowRegistry::instance().add(ids::frm员工工资福利待遇设定, [] { return new frm员工工资福利待遇设定; });
    // bonuses and subsidies
    WindowRegistry::instance().add(ids::frm奖金补贴处理, [] { return new frm奖金补贴处理; });
    WindowRegistry::instance().add(ids::frm奖金补贴发放基数设置, [] { return new frm奖金补贴发放基数设置; });
    // The id has to be the one the window gives to its own base class: the constructor of
    // frm奖金及补贴单审批 passes this same constant to MdiChild. A new window therefore needs its id in
    // both places.
    WindowRegistry::instance().add(ids::frm奖金及补贴单审批, [] { return new frm奖金及补贴单审批; });
    // pay sheets
    WindowRegistry::instance().add(ids::frm工资单, [] { return new frm工资单; });
    WindowRegistry::instance().add(ids::frm工资单审批, [] { return new frm工资单审批; });
    // pay disbursement
    WindowRegistry::instance().add(ids::frm工资发放, [] { return new frm工资发放; });
}

} // namespace q::payroll
