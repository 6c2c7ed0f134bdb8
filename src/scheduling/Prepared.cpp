/*
 * Runs one prepared SQL statement again and again with new positional values, and builds multi-row
 * INSERTs on top of it. BulkInsert::add gathers values in one flat list and sends them through a
 * cached full-size statement when a batch is complete. flush sends a shorter remainder through a
 * statement prepared for that size alone, so rows still pending are not written until it is
 * called.
 */
#include "scheduling/Prepared.h"

#include <QSqlError>

namespace q {

namespace {

[[noreturn]] void fail(const QSqlQuery& q, const QString& sql)
{
    const QSqlError e = q.lastError();
    bool ok = false;
    // A native code that is empty or not a number leaves ok false and is reported as -1.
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
    // Must be read before finish(), which makes the query inactive and the count -1.
    const int n = q_.numRowsAffected();
    q_.finish();
    return n;
}

BulkInsert::BulkInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerStatement)
    : db_(db),
      head_(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
      columns_(static_cast<int>(columns.size())), rowsPerStatement_(rowsPerStatement)
{
}

QString BulkInsert::statement(int rows) const
{
    QStringList marks(columns_, QStringLiteral("?"));
    const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList all(rows, one);
    return head_ + all.join(QStringLiteral(", "));
}

void BulkInsert::add(const std::vector<QVariant>& row)
{
    pending_.insert(pending_.end(), row.begin(), row.end());
    // Counted in values, not rows: 100 rows of 5 columns go out at 500 values, so each row must
    // hold exactly columns_ values.
    if (static_cast<int>(pending_.size()) < rowsPerStatement_ * columns_)
        return;
    if (!full_)
        full_ = std::make_unique<Prepared>(db_, statement(rowsPerStatement_));
    full_->run(pending_);
    pending_.clear();
}

void BulkInsert::flush()
{
    if (pending_.empty())
        return;
    Prepared rest(db_, statement(static_cast<int>(pending_.size()) / columns_));
    rest.run(pending_);
    pending_.clear();
}

} // namespace q
