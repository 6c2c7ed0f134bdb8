#include "shell/PostTransferLog.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "shell/Connection.h"
#include "ui/Messages.h"

#include <QRegularExpression>

namespace q {

namespace {

void report(int number, const QString& description)
{
    Messages::plain(QString::number(number) + QLatin1Char('|') + description);
}

} // namespace

bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QDate& date)
{
    if (!date.isValid()) {
        report(13, QStringLiteral("类型不匹配：调动日期无效"));
        return false;
    }
    try {
        SharedConnection().exec(
            QStringLiteral(
                "INSERT INTO 员工岗位调动信息 (工号, 类别, 原岗位, 新岗位, 日期, UpdateDate, CzyDH) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {staffNo, kind, nullIfEmpty(oldPost), nullIfEmpty(newPost), date, QDateTime::currentDateTime(),
             login().OperatorNo});
        return true;
    } catch (const DbError& e) {
        report(e.number(), e.description());
        return false;
    }
}

QDate readLogDate(const QString& date)
{
    // Read by its form: eight digits are yyyyMMdd; otherwise year, month and day separated by
    // '-', '/' or '.', month and day with one or two digits ("2024/3/5", "2024-03-05").
    const QString text = date.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (digits.match(text).hasMatch())
        return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QString& date)
{
    return InsertPostTransferLog(staffNo, kind, oldPost, newPost, readLogDate(date));
}

} // namespace q
