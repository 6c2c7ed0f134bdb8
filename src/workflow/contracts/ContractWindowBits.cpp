/*
 * Helpers that keep grid layout, attachment viewing, the approval trail and message boxes out of
 * the window class. The attachment functions share one layout: layAttachmentGrid must run first,
 * fillAttachmentGrid then stores each attachment's id as row data, and clickAttachmentGrid uses
 * that id to open a copy. The remaining functions turn the login and the program's message boxes
 * into the forms the approval code takes.
 */
#include "workflow/contracts/ContractWindowBits.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalInbox.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Messages.h"

#include <QDesktopServices>
#include <QUrl>

namespace q::workflow::contracts {

// An invalid date, such as a missing end of probation, becomes an empty text and so a blank box or
// cell.
QString shownDate(const QDate& d)
{
    return d.isValid() ? isoDate(d) : QString();
}

void layAttachmentGrid(FlexGrid* grid, int widthTwips)
{
    // Without a heading row, grid row 0 is the first attachment, so rows match vector indexes.
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grid->setCols(5);
    grid->setRows(0);
    // For a width of 4920 the name column gets 3620 and the visible columns total 4620, leaving
    // 300 free. The last two columns have width 0 and only carry data.
    kit::setColumnWidths(grid, {400, widthTwips - 1300, 600, 0, 0});
    grid->setColAlignment(kViewColumn, Qt::AlignCenter);
}

void fillAttachmentGrid(FlexGrid* grid, const std::vector<ContractAttachment>& list)
{
    grid->setRedraw(false);
    grid->setRows(0);
    for (const ContractAttachment& a : list) {
        const int r = grid->rows();
        grid->setRows(r + 1);
        grid->setRowTexts(
            r, {QString::number(r + 1), a.name, QStringLiteral("查看"), sanitizedFileName(a.name), a.kind});
        grid->setCellForeColor(r, kViewColumn, Qt::blue);
        grid->setRowData(r, a.id);
    }
    grid->setRedraw(true);
}

// Opens a copy when the view column is clicked and selects the row in any case. False means the
// click hit no row, so the caller leaves deletion off.
bool clickAttachmentGrid(FlexGrid* grid, int row, int col, const std::function<void(const QString&)>& open)
{
    if (row < 0 || row >= grid->rows())
        return false;
    if (col == kViewColumn) {
        const QString copy = privateCopyOfContractAttachment(Db::shared(), grid->rowData(row));
        // An empty path means there is no copy to open; the row is still selected.
        if (!copy.isEmpty())
            open(copy);
    }
    grid->setRow(row);
    grid->setCol(0);
    grid->setRowSel(row);
    grid->setColSel(1);
    return true;
}

void openWithDesktop(const QString& path)
{
    // fromLocalFile keeps a drive letter such as "C:" from being parsed as a URL scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void fillContractTrail(FlexGrid* grid, Db& db, qint64 contractId)
{
    // Keeps the heading and drops the trail shown before.
    grid->setRows(1);
    for (const approval::TrailRow& t :
         approval::ShowApprovalTrail(db, approval::contractFlow(), contractId)) {
        const int r = grid->rows();
        grid->setRows(r + 1);
        grid->setRowTexts(r, {QString::number(r), t.deptName + QLatin1Char(' ') + t.postName, t.approver,
                              t.date, t.opinion, t.result});
    }
}

approval::Operator loginOperator()
{
    const LoginContext& l = login();
    // Filled by position, so the order must follow the fields of approval::Operator.
    return {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode};
}

bool MessageAsker::ask(const QString& text, const QString& title)
{
    return Messages::ask(text, title.isEmpty() ? Messages::programTitle() : title);
}

void MessageAsker::inform(const QString& text, const QString& title)
{
    Messages::info(text, title.isEmpty() ? Messages::programTitle() : title);
}

} // namespace q::workflow::contracts
