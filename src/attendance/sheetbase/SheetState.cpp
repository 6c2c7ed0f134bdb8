#include "attendance/sheetbase/SheetState.h"

#include "core/Codes.h"
#include "core/RowCheck.h"

namespace q::attendance {

QString sheetStateText(bool submitted, bool decided, std::optional<bool> approved)
{
    if (!submitted)
        return kStateUnsubmitted;
    if (!decided)
        return kStateInApproval;
    return approved.value_or(false) ? kStateApproved : kStateRejected;
}

std::optional<SheetEntry> currentSheetOfMonth(Db& db, qint64 groupId, const QString& monthKey, bool byHours)
{
    // The condition is that of the unique index: every sheet but a rejected one.
    Query q(db,
            QStringLiteral("SELECT 考勤表ID, 考勤表编号, 考勤年月, 提交日期, 审批日期, 审批通过 FROM 考勤表 "
                           "WHERE 考勤ID = ? AND 考勤年月 = ? AND 按小时 = ? "
                           "AND (提交日期 IS NULL OR 审批日期 IS NULL OR 审批通过 = 1) ORDER BY 考勤表ID"),
            {groupId, monthKey, byHours ? 1 : 0});
    if (!q.next())
        return std::nullopt;
    std::optional<bool> approved;
    if (!q.isNull(5))
        approved = q.integer(5) != 0;
    return SheetEntry{q.value(0).toLongLong(), q.str(1), q.str(2),
                      sheetStateText(!q.isNull(3), !q.isNull(4), approved), byHours};
}

QString lockSheetForChange(Db& db, const SheetRef& sheet, const QString& submittedRefusal)
{
    if (db.transactionDepth() == 0)
        throw DbError(-1, QStringLiteral("考勤表状态检查须在写入的事务之内进行。"), QStringLiteral("考勤表"));
    if (sheet.sheetId == 0) {
        // A sheet not yet saved: the month's sheet, if another clerk saved one, decides. The
        // table's lock keeps it from being saved or submitted until this write is done.
        lockTableForNewCodes(db, QStringLiteral("考勤表"));
        const auto current = currentSheetOfMonth(db, sheet.groupId, sheet.monthKey, sheet.byHours);
        return current && current->state != kStateUnsubmitted ? submittedRefusal : QString();
    }
    // SQLite: the write transaction already holds the database's one write lock.
    const QString forUpdate = db.dialect().forUpdate();
    Query q(db, QStringLiteral("SELECT 提交日期 FROM 考勤表 WHERE 考勤表ID = ?") + forUpdate,
            {sheet.sheetId});
    if (!q.next())
        return kRowDeletedByOtherUser;
    return q.isNull(0) ? QString() : submittedRefusal;
}

} // namespace q::attendance
