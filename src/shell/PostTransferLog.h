#pragma once
// The post-change log 员工岗位调动信息: one row per movement onto, off or between posts.

#include <QDate>
#include <QString>

namespace q {

// Writes one log row: kind "调岗", "主职调整", "入岗", "兼职入岗", "离岗" or "兼职离岗";
// an empty post is written as Null; UpdateDate is the current time and CzyDH the operator.
// On failure shows the error number, "|" and the description, and returns false.
bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QDate& date);
// The same with the date as text, read by its form: "YYYYMMDD", or year, month and day
// separated by '-', '/' or '.' with one- or two-digit month and day ("2024/3/5",
// "2024-03-05"); a text that is no date is reported as above and nothing is written.
bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QString& date);
// The date of such a text; invalid when it is none.
QDate readLogDate(const QString& date);

} // namespace q
