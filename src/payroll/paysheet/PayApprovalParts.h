#pragma once
// What the two pay-sheet windows share of the approval step engine: the approval trail as their
// grids show it, and the engine's questions and messages put through Messages.

#include "approval/ApprovalInbox.h"
#include "approval/ApprovalStepEngine.h"
#include "ui/GridModel.h"

namespace q::payroll::paysheet {

// The trail's six columns: 序, 审批人 (department, post and the approver, or the post's holder
// while the step is open), 日期, 审批意见, 审批结果 (the last three empty while the step is
// open) and, without heading, the step's ID. With markLast the last row (the pending step of a
// sheet waiting at the operator) takes the mark colour.
using TrailRows = GridRows<approval::TrailRow>;
TrailRows* payTrailRows(QObject* owner, bool markLast);

// The 审批人 cell: "department post approver", the parts that are empty left out.
QString trailApproverText(const approval::TrailRow& r);

// The approval step engine's questions and messages, as the windows show them.
class MessagesAsker final : public approval::Asker
{
public:
    bool ask(const QString& text, const QString& title) override;
    void inform(const QString& text, const QString& title) override;
};

} // namespace q::payroll::paysheet
