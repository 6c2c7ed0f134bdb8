#include "scheduling/Prepared.h"

#include <QSqlError>

namespace q {

namespace {

[[noreturn]] void fail(const QSqlQuery& q, const QString& sql)
{
    const QSqlError e = q.lastError();
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    throw DbError(ok ? n : -1, text, sql);
}

} // namespace

Prepared::Prepared(Db& db, const QString& sql) : db_(db), sql_(sql), q_(db.handle())
{
    if (!db.isOpen())
        throw DbError(-1, QStringLiteral("数据库连接未打开"), sql);
    if (!q_.prepare(sql))
        fail(q_, sql);
}

int Prepared::run(const std::vector<QVariant>& params)
{
    for (size_t i = 0; i < params.size(); ++i)
        q_.bindValue(static_cast<int>(i), db_.bindable(params[i]));
    if (!q_.exec())
        fail(q_, sql_);
    const int n = q_.numRowsAffected();
    q_.finish();
    return n;
}

} // namespace q
