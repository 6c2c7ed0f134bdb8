#pragma once
// What the contract register and the approval desk show alike: the attachment list (number,
// name, "查看" in blue; each row's data the attachment's ID), the opening of an attachment from
// its private copy, the approval trail, and the circulation's questions as message boxes.

#include "approval/ApprovalStepEngine.h"
#include "workflow/contracts/ContractRules.h"

#include <functional>

namespace q {
class FlexGrid;
}

namespace q::workflow::contracts {
// A date as the windows show it: "YYYY-MM-DD", empty for none.
QString shownDate(const QDate& d);

// The attachment list's layout: five columns, no heading row; the last two (the viewing
// copy's name and the kind) hidden. widthTwips is the grid's width.
void layAttachmentGrid(FlexGrid* grid, int widthTwips);
void fillAttachmentGrid(FlexGrid* grid, const std::vector<ContractAttachment>& list);
inline constexpr int kViewColumn = 2;
// A click in the list: selects the row's number and name; a click on "查看" opens the
// attachment's private copy with `open` (the desktop's viewer for its type). False for a click
// outside the rows.
bool clickAttachmentGrid(FlexGrid* grid, int row, int col, const std::function<void(const QString&)>& open);
// The desktop's viewer for the file's type; never runs the file itself.
void openWithDesktop(const QString& path);

// The trail of the contract: number, department and post, approver, date, opinion, and
// "同意"/"不同意" for a decided step.
void fillContractTrail(FlexGrid* grid, Db& db, qint64 contractId);

// The operator of the login, as the circulation records him.
approval::Operator loginOperator();

// The circulation's questions and messages as message boxes.
class MessageAsker final : public approval::Asker
{
public:
    bool ask(const QString& text, const QString& title) override;
    void inform(const QString& text, const QString& title) override;
};
} // namespace q::workflow::contracts

