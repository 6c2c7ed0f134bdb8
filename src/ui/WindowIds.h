#pragma once
// The names of the child windows, declared once. The menu tree, each area's window
// registry and the callers that open a window by name all use these constants, so a
// misspelt name is a build error rather than a command that silently opens nothing.

#include "ui/Kit.h"

#include <QString>
#include <QStringList>

namespace q::ids {

// Windows opened from the main window's menus.
inline const QString frm部门设置 = QStringLiteral("frm部门设置");
inline const QString frm部门岗位设置 = QStringLiteral("frm部门岗位设置");
inline const QString frm部门员工岗位 = QStringLiteral("frm部门员工岗位");
inline const QString frm员工档案 = QStringLiteral("frm员工档案");
inline const QString frm人事审核 = QStringLiteral("frm人事审核");
inline const QString frm员工合同信息审批 = QStringLiteral("frm员工合同信息审批");
inline const QString frm人事统计信息 = QStringLiteral("frm人事统计信息");
inline const QString frm人事统计自定义报表 = QStringLiteral("frm人事统计自定义报表");
inline const QString Frm员工变动情况 = QStringLiteral("Frm员工变动情况");
inline const QString frm按人员排班调整 = QStringLiteral("frm按人员排班调整");
inline const QString frm排班设置 = QStringLiteral("frm排班设置");
inline const QString frm按人员排班设置 = QStringLiteral("frm按人员排班设置");
inline const QString frm按人员排班结转 = QStringLiteral("frm按人员排班结转");
inline const QString frm班组设置 = QStringLiteral("frm班组设置");
inline const QString frm班组人员设置 = QStringLiteral("frm班组人员设置");
inline const QString Frm班次设置 = QStringLiteral("Frm班次设置");
inline const QString frm考勤明细登记 = QStringLiteral("frm考勤明细登记");
inline const QString frm考勤表 = QStringLiteral("frm考勤表");
inline const QString frm考勤表审批 = QStringLiteral("frm考勤表审批");
inline const QString Frm月工时考勤表 = QStringLiteral("Frm月工时考勤表");
inline const QString frm对应考勤项目设置 = QStringLiteral("frm对应考勤项目设置");
inline const QString frm员工排班及出勤情况 = QStringLiteral("frm员工排班及出勤情况");
inline const QString Frm考勤数据读取 = QStringLiteral("Frm考勤数据读取");
inline const QString frm员工年假设置 = QStringLiteral("frm员工年假设置");
inline const QString frm工资单审批 = QStringLiteral("frm工资单审批");
inline const QString frm奖金及补贴单审批 = QStringLiteral("frm奖金及补贴单审批");
inline const QString frm工资单 = QStringLiteral("frm工资单");
inline const QString frm工资发放 = QStringLiteral("frm工资发放");
inline const QString frm工资财务处理 = QStringLiteral("frm工资财务处理");
inline const QString frm奖金补贴处理 = QStringLiteral("frm奖金补贴处理");
inline const QString frm员工工资福利待遇设定 = QStringLiteral("frm员工工资福利待遇设定");
inline const QString frm工资项目 = QStringLiteral("frm工资项目");
inline const QString frm工资项目对应考勤项目设置 = QStringLiteral("frm工资项目对应考勤项目设置");
inline const QString frm工资项目对应财务科目设置 = QStringLiteral("frm工资项目对应财务科目设置");
inline const QString frm工资结构设置 = QStringLiteral("frm工资结构设置");
inline const QString frm工资单类别设置 = QStringLiteral("frm工资单类别设置");
inline const QString frm个人所得税设置 = QStringLiteral("frm个人所得税设置");
inline const QString frm奖金补贴发放基数设置 = QStringLiteral("frm奖金补贴发放基数设置");
inline const QString frm银行入卡文件格式设置 = QStringLiteral("frm银行入卡文件格式设置");
inline const QString frm人事成本统计 = QStringLiteral("frm人事成本统计");
inline const QString frm人事动态信息统计 = QStringLiteral("frm人事动态信息统计");
inline const QString frmRPT人事新进人员汇总表 = QStringLiteral("frmRPT人事新进人员汇总表");
inline const QString frmRPT人事离职人员汇总表 = QStringLiteral("frmRPT人事离职人员汇总表");
inline const QString frmRpt岗位变动汇总表 = QStringLiteral("frmRpt岗位变动汇总表");
inline const QString frmRpt工资汇总表 = QStringLiteral("frmRpt工资汇总表");
inline const QString frmRpt工资明细统计 = QStringLiteral("frmRpt工资明细统计");
inline const QString frmRpt工资项目按年月统计 = QStringLiteral("frmRpt工资项目按年月统计");
inline const QString frm工资项目按员工年月统计 = QStringLiteral("frm工资项目按员工年月统计");
inline const QString FrmRpt劳务员工划账明细 = QStringLiteral("FrmRpt劳务员工划账明细");
inline const QString frm工资福利变动比较 = QStringLiteral("frm工资福利变动比较");
inline const QString frm审批环节变动统计表 = QStringLiteral("frm审批环节变动统计表");
inline const QString frm审批环节变动处理 = QStringLiteral("frm审批环节变动处理");
inline const QString frm人事参数设置 = QStringLiteral("frm人事参数设置");
inline const QString frm员工类别 = QStringLiteral("frm员工类别");
inline const QString frm部门类别 = QStringLiteral("frm部门类别");
inline const QString frm岗位设置 = QStringLiteral("frm岗位设置");
inline const QString frm工号规则设置 = QStringLiteral("frm工号规则设置");
inline const QString frm员工信息修改审批路径设置 = QStringLiteral("frm员工信息修改审批路径设置");
inline const QString frm员工转正审批路径设置 = QStringLiteral("frm员工转正审批路径设置");
inline const QString frm员工录用审批路径设置 = QStringLiteral("frm员工录用审批路径设置");
inline const QString frm员工合同审批路径设置 = QStringLiteral("frm员工合同审批路径设置");
inline const QString frm员工离职审批路径设置 = QStringLiteral("frm员工离职审批路径设置");
inline const QString frm证件类别设置 = QStringLiteral("frm证件类别设置");
inline const QString Frm考勤项目 = QStringLiteral("Frm考勤项目");
inline const QString frm考勤部门及负责考勤部门范围设置 = QStringLiteral("frm考勤部门及负责考勤部门范围设置");
inline const QString frm员工考勤部门设置 = QStringLiteral("frm员工考勤部门设置");
inline const QString frm年度假期设置 = QStringLiteral("frm年度假期设置");
inline const QString frm常日班上下班时间设置 = QStringLiteral("frm常日班上下班时间设置");
inline const QString frm上下班考勤时段区间设置 = QStringLiteral("frm上下班考勤时段区间设置");
inline const QString frm按工时考勤设置 = QStringLiteral("frm按工时考勤设置");

// Windows opened by other windows, by the shell, or reached by no menu command.
inline const QString frmAbout = QStringLiteral("frmAbout");
inline const QString frm员工信息编辑 = QStringLiteral("frm员工信息编辑");
inline const QString frm员工档案详细显示 = QStringLiteral("frm员工档案详细显示");
inline const QString frm考勤期设置 = QStringLiteral("frm考勤期设置");
inline const QString frm迟到早退期限设置 = QStringLiteral("frm迟到早退期限设置");
inline const QString frm考勤机设置 = QStringLiteral("frm考勤机设置");
inline const QString frm考勤机数据处理 = QStringLiteral("frm考勤机数据处理");
inline const QString frm考勤卡发放 = QStringLiteral("frm考勤卡发放");
inline const QString Frm考勤机考勤卡数据导入 = QStringLiteral("Frm考勤机考勤卡数据导入");
inline const QString frm员工对应工资项目设置 = QStringLiteral("frm员工对应工资项目设置");
inline const QString frm招聘员工信息 = QStringLiteral("frm招聘员工信息");
// The post entry and exit dialogs, opened from the records browser.
inline const QString frm员工入岗 = QStringLiteral("frm员工入岗");
inline const QString frm员工离岗 = QStringLiteral("frm员工离岗");
// The hiring form (opened from the records browser), the staff-number dialog of the approval
// desk and the contract register (opened from the records browser).
inline const QString frm员工录用信息 = QStringLiteral("frm员工录用信息");
inline const QString frm请确定新录用员工工号 = QStringLiteral("frm请确定新录用员工工号");
inline const QString frm员工合同信息 = QStringLiteral("frm员工合同信息");

// The windows above that are registered although no menu command names them: they are opened
// by other windows or by the shell (the contract register by the records browser). The
// personal-rule roster windows (frm按人员排班设置, frm按人员排班结转) and the recruit register
// (frm招聘员工信息) are reached by no command in this build and are registered all the same.
inline const QStringList kOpenedWithoutMenu = {frmAbout,
                                               frm员工信息编辑,
                                               frm员工档案详细显示,
                                               frm考勤期设置,
                                               frm迟到早退期限设置,
                                               frm考勤机设置,
                                               frm考勤机数据处理,
                                               frm考勤卡发放,
                                               Frm考勤机考勤卡数据导入,
                                               frm员工对应工资项目设置,
                                               frm员工入岗,
                                               frm员工离岗,
                                               frm按人员排班设置,
                                               frm按人员排班结转,
                                               frm招聘员工信息,
                                               frm员工合同信息,
                                               frm员工录用信息};

// Windows that a menu command names and that no area has built yet. An area that registers
// one of them removes it here (a test fails while a registered window is still listed).
inline const QStringList kNotBuiltYet = {};

} // namespace q::ids
