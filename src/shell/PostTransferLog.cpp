#include "shell/PostTransferLog.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "shell/Connection.h"
#include "ui/Messages.h"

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

bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QString& date)
{
    QString text = date.trimmed();
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    return InsertPostTransferLog(staffNo, kind, oldPost, newPost, parseDate(text));
}

} // namespace q
