#pragma once
// The post-change log 员工岗位调动信息 without widgets: one row per movement onto, off or
// between posts, and how its dates are read. The window-side service that reports a failure
// in a box is InsertPostTransferLog (shell/PostTransferLog.h).

#include "core/Db.h"

#include <QDate>
#include <QString>

namespace q::shell {

// One movement: kind "调岗", "主职调整", "入岗", "兼职入岗", "离岗" or "兼职离岗"; an empty
// post is written as Null.
struct PostTransfer
{
    QString staffNo;
    QString kind;
    QString oldPost;
    QString newPost;
    QDate date;
};

// The refusal of a movement without a valid date.
inline const QString kPostTransferDateRefusal = QStringLiteral("类型不匹配：调动日期无效");

// Writes one log row stamped with the current time (UpdateDate) and the operator (CzyDH).
// Returns the refusal (empty = written); throws DbError when the database fails.
QString writePostTransfer(Db& db, const PostTransfer& move, const QString& operatorNo);

// The date of a text read by its form: "YYYYMMDD", or year, month and day separated by '-',
// '/' or '.' with one- or two-digit month and day ("2024/3/5", "2024-03-05"); invalid when
// it is none.
QDate readLogDate(const QString& date);

} // namespace q::shell
