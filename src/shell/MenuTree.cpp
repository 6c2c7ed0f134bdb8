/*
 * Holds the fixed menu tree and answers questions about it by name. The small helpers each make
 * one kind of entry, buildTree puts them together, and menuTree keeps the single result that the
 * main window turns into menus and findMenuCommand searches. The names tie everything together:
 * they are the visible text of commands, the keys of the menu rights and what a triggered command
 * is looked up by, so changing one here also means changing the stored rights.
 */
#include "shell/MenuTree.h"

#include "ui/WindowIds.h"

namespace q::shell {

namespace {

// A visible command that opens the given window, with the hourglass unless told otherwise. The
// name is read as UTF-8, so the source must be compiled with UTF-8 literals.
MenuEntry cmd(const char* name, const QString& window, bool hourglass = true)
{
    return MenuEntry{QString::fromUtf8(name), false, false, window, hourglass};
}

// The entry still becomes an action, can be given rights and is found by findMenuCommand; it is
// just not shown, so MDIForm1::reachable is false for it.
MenuEntry hiddenCmd(const char* name, const QString& window, bool hourglass = true)
{
    return MenuEntry{QString::fromUtf8(name), false, true, window, hourglass};
}

// Has no window: MDIForm1::runCommand must handle the name itself, since openWindowOf does nothing
// for an empty window.
MenuEntry shellCmd(const char* name)
{
    return MenuEntry{QString::fromUtf8(name), false, false, {}, false};
}

// The name is never displayed, but it still has to be unique, because the main window keeps
// separators in the same map as the commands.
MenuEntry sep(const char* name, bool hidden = false)
{
    return MenuEntry{QString::fromUtf8(name), true, hidden, {}, false};
}

// The order here is the order on screen, for the menus as well as for their entries.
std::vector<TopMenu> buildTree()
{
    const bool none = false; // commands that open their window without the hourglass
    return {
        {QStringLiteral("Quillon"),
         false,
         {cmd("职能部门信息", ids::frm部门设置), cmd("部门岗位信息", ids::frm部门岗位设置),
          cmd("员工岗位查询", ids::frm部门员工岗位), sep("H20140108"), cmd("员工档案信息", ids::frm员工档案),
          sep("H3040"), cmd("员工信息审核", ids::frm人事审核), cmd("员工合同审批", ids::frm员工合同信息审批),
          sep("H88"), cmd("人事统计信息", ids::frm人事统计信息),
          cmd("人事自定义统计", ids::frm人事统计自定义报表), cmd("员工变动情况", ids::Frm员工变动情况),
          sep("H1")}},
        {QStringLiteral("排班管理"),
         false,
         {cmd("按人员排班", ids::frm按人员排班调整), sep("ll1"), cmd("按班组排班", ids::frm排班设置),
          sep("H20151030"), cmd("班组设置", ids::frm班组设置), cmd("班组人员设置", ids::frm班组人员设置),
          cmd("班次设置", ids::Frm班次设置)}},
        {QStringLiteral("考勤管理"),
         false,
         {hiddenCmd("考勤记录", ids::frm考勤明细登记), cmd("考勤表", ids::frm考勤表),
          cmd("考勤表审批", ids::frm考勤表审批), hiddenCmd("月工时考勤表", ids::Frm月工时考勤表),
          hiddenCmd("对应考勤项目设置", ids::frm对应考勤项目设置), sep("b1"),
          cmd("排班及考勤情况查看", ids::frm员工排班及出勤情况, none),
          hiddenCmd("考勤数据读取", ids::Frm考勤数据读取, none), sep("H20151108"),
          cmd("员工年假设置", ids::frm员工年假设置)}},
        {QStringLiteral("工资管理"),
         false,
         {cmd("工资审批", ids::frm工资单审批),
          cmd("奖金及补贴单审批", ids::frm奖金及补贴单审批),
          sep("H002011"),
          cmd("工资单", ids::frm工资单),
          cmd("工资发放", ids::frm工资发放),
          sep("H2011010101"),
          cmd("工资支付", ids::frm工资财务处理),
          sep("H222200000"),
          cmd("奖金补贴处理", ids::frm奖金补贴处理, none),
          sep("H20110927"),
          cmd("员工工资福利待遇设定", ids::frm员工工资福利待遇设定),
          sep("H0201001"),
          cmd("工资项目设置", ids::frm工资项目),
          cmd("工资项目对应考勤项目设置", ids::frm工资项目对应考勤项目设置),
          cmd("工资项目对应财务科目设置", ids::frm工资项目对应财务科目设置),
          sep("H00002011"),
          cmd("工资结构设置", ids::frm工资结构设置),
          cmd("工资单类型设置", ids::frm工资单类别设置),
          cmd("个人所得税设置", ids::frm个人所得税设置),
          cmd("奖金补贴发放基数设置", ids::frm奖金补贴发放基数设置, none),
          cmd("银行入卡文件格式设置", ids::frm银行入卡文件格式设置, none)}},
        {QStringLiteral("统计信息"),
         false,
         {cmd("人事成本统计", ids::frm人事成本统计), cmd("人事动态信息统计", ids::frm人事动态信息统计),
          cmd("新进人员汇总表", ids::frmRPT人事新进人员汇总表),
          cmd("离职人员汇总表", ids::frmRPT人事离职人员汇总表),
          cmd("岗位变动汇总表", ids::frmRpt岗位变动汇总表), sep("l00002"),
          cmd("工资汇总表", ids::frmRpt工资汇总表), cmd("工资明细表", ids::frmRpt工资明细统计),
          cmd("工资项目按年月统计", ids::frmRpt工资项目按年月统计),
          hiddenCmd("员工工资按年月统计", ids::frm工资项目按员工年月统计), sep("HB20180522"),
          cmd("劳务员工划账明细", ids::FrmRpt劳务员工划账明细),
          cmd("工资福利变动比较", ids::frm工资福利变动比较), sep("hb201800604"),
          cmd("审批环节变动统计表", ids::frm审批环节变动统计表),
          hiddenCmd("审批环节变动处理", ids::frm审批环节变动处理)}},
        {QStringLiteral("Quillon设置"),
         false,
         {cmd("人事参数设置", ids::frm人事参数设置, none),
          cmd("员工类别设置", ids::frm员工类别),
          cmd("部门类别设置", ids::frm部门类别),
          cmd("岗位类别设置", ids::frm岗位设置),
          cmd("工号编号规则设置", ids::frm工号规则设置),
          sep("l1"),
          cmd("员工信息修改审核路径设置", ids::frm员工信息修改审批路径设置),
          cmd("员工转正审批路径设置", ids::frm员工转正审批路径设置),
          cmd("员工录用审批路径设置", ids::frm员工录用审批路径设置),
          cmd("员工合同审批路径设置", ids::frm员工合同审批路径设置),
          cmd("员工离职审批路径设置", ids::frm员工离职审批路径设置),
          cmd("证件类别设置", ids::frm证件类别设置, none),
          sep("HJ2015"),
          cmd("考勤项目设置", ids::Frm考勤项目),
          cmd("考勤部门设置", ids::frm考勤部门及负责考勤部门范围设置),
          cmd("员工考勤部门设置", ids::frm员工考勤部门设置),
          sep("H20110110"),
          cmd("年度假期设置", ids::frm年度假期设置),
          cmd("常日班上下班时间设置", ids::frm常日班上下班时间设置),
          cmd("迟到早退期限设置", ids::frm上下班考勤时段区间设置),
          sep("F1", true),
          hiddenCmd("按工时考勤设置", ids::frm按工时考勤设置)}},
        {QStringLiteral("其它模块"), true, {}},
        {QStringLiteral("退出"), false, {shellCmd("退出系统"), shellCmd("注销")}},
        {QStringLiteral("关于"), false, {shellCmd("关于软件"), shellCmd("联系我们")}},
    };
}

} // namespace

const std::vector<TopMenu>& menuTree()
{
    // Built at the first call and never changed afterwards, so references and pointers into it
    // stay valid while the program runs.
    static const std::vector<TopMenu> tree = buildTree();
    return tree;
}

// Compares the exact name and returns the first match, hidden commands included. Names of
// separators and of top-level menus give nullptr, as unknown ones do.
const MenuEntry* findMenuCommand(const QString& name)
{
    for (const TopMenu& m : menuTree())
        for (const MenuEntry& e : m.entries)
            if (!e.separator && e.name == name)
                return &e;
    return nullptr;
}

// These names are skipped when the rights disable everything. The top-level menus 退出 and 关于 are
// listed beside their commands, because a command under a disabled menu could not be reached.
// Other top-level menus, such as 工资管理, are not listed and need a right of their own before any of
// their commands can be used.
bool isAlwaysEnabledMenu(const QString& name)
{
    static const QStringList names = {QStringLiteral("注销"),     QStringLiteral("关于"),
                                      QStringLiteral("关于软件"), QStringLiteral("联系我们"),
                                      QStringLiteral("退出"),     QStringLiteral("退出系统"),
                                      QStringLiteral("其它模块")};
    return names.contains(name);
}

} // namespace q::shell
