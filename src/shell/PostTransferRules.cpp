/*
 * Turns a post movement into one parameterised INSERT and reads log dates from text. A text that
 * cannot be read yields an invalid QDate, and the writer answers such a date with a refusal text
 * instead of a row.
 */
#include "shell/PostTransferRules.h"

#include "core/Dates.h"

#include <QDateTime>
#include <QRegularExpression>

namespace q::shell {

QString writePostTransfer(Db& db, const PostTransfer& move, const QString& operatorNo)
{
    if (!move.date.isValid())
        return kPostTransferDateRefusal;
    db.exec(
        QStringLiteral("INSERT INTO 员工岗位调动信息 (工号, 类别, 原岗位, 新岗位, 日期, UpdateDate, CzyDH) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {move.staffNo, move.kind, nullIfEmpty(move.oldPost), nullIfEmpty(move.newPost), move.date,
         QDateTime::currentDateTime(), operatorNo});
    return {};
}

QDate readLogDate(const QString& date)
{
    // Eight digits are yyyyMMdd; any other form separates its parts.
    const QString text = date.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (digits.match(text).hasMatch())
        return dateOfDayKey(text);
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only the digit counts and separators; QDate checks the calendar, so
    // 2024/2/30 matches but comes back invalid.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace q::shell
