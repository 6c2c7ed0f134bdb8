#pragma once
// The approval flows of the program, each one ApprovalFlowSpec: its tables, columns, rules and
// texts. A flow's own checks and completion actions are left empty here; the subsystem that
// hosts the flow sets them on its copy before it hands the descriptor to the engine.

#include "approval/ApprovalFlowSpec.h"

namespace q::approval {

ApprovalFlowSpec hireFlow();
ApprovalFlowSpec recordChangeFlow();
ApprovalFlowSpec confirmationFlow();
ApprovalFlowSpec monthlySheetFlow();
ApprovalFlowSpec hourSheetFlow();
ApprovalFlowSpec paySheetFlow();
ApprovalFlowSpec bonusSheetFlow();
// The contract flow's tables and texts; its routing is the circulation of ContractCirculation.h.
ApprovalFlowSpec contractFlow();

// Texts of the personnel flows.
inline const QString kPersonnelNoPath = QStringLiteral("尚未设置审批路径，暂时不能提交");
inline const QString kPersonnelNoHead = QStringLiteral("尚未设置您所在部门谁是主管，暂时不能提交");
inline const QString kPersonnelOpinionMissing = QStringLiteral("请输入审批意见");
inline const QString kPersonnelReasonMissing = QStringLiteral("请输入退回原因");
inline const QString kConfirmationNoProbation = QStringLiteral("请输入试用情况");
inline const QString kConfirmationNoDate = QStringLiteral("请输入转正日期！");

// Texts of the attendance-sheet flows.
inline const QString kSheetNoPath = QStringLiteral("未设置考勤表审批路径，不能提交审批，请先设置审批路径");
inline const QString kSheetNoHead = QStringLiteral("没有确认部门主管，不能提交，请先确认部门主管。");

} // namespace q::approval
