#pragma once
// The database layer: connections, the SQL dialect of the two backends, bound
// queries, RAII transactions and statement batches. Nothing here shows a window;
// failures are thrown as DbError and reported by the caller.

#include "core/ColumnBatch.h"
#include "core/Dialect.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;
struct sqlite3_stmt;

namespace q {

// A failure of the database: number and description, as the message boxes show them.
// The description is always Chinese for the user; what the database itself said is kept
// in detail() (for a log or a "details" button, never the box itself).
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        ConnectionLost, // the connection dropped; it was opened again, the action did not happen
        Busy,           // another user held the database too long
        Duplicate,      // a unique key already holds the value
        TooLong,        // a text longer than its column
        BadText,        // a text the database cannot store (a NUL character, broken encoding)
        Missing,        // a required value is empty
        Reference,      // a row other rows refer to, or a reference to no row
    };
    DbError(int number, const QString& description, const QString& statement = {});
    DbError(int number, const QString& description, const QString& statement, Kind kind,
            const QString& detail);
    int number() const { return number_; }
    QString description() const { return description_; }
    QString statement() const { return statement_; }
    // The backend's own text, untranslated; empty for failures raised by the program itself.
    QString detail() const { return detail_; }
    Kind kind() const { return kind_; }
    // The connection to the server was lost: the last action did not happen and should be
    // repeated. The connection has already been opened again when possible.
    bool connectionLost() const { return kind_ == Kind::ConnectionLost; }

private:
    int number_;
    QString description_;
    QString statement_;
    Kind kind_ = Kind::Other;
    QString detail_;
};

// The user-facing texts of DbError kinds.
inline const QString kConnectionLostText = QStringLiteral(
    "与数据库服务器的连接中断过，刚才的操作没有完成，也没有保存任何内容。连接已恢复，请重新操作一次。");
inline const QString kConnectionLostNoReopenText =
    QStringLiteral("与数据库服务器的连接已中断，且暂时无法恢复。刚才的操作没有完成，请稍后重新操作；若仍不行"
                   "，请与系统管理员联系。");
inline const QString kBusyText =
    QStringLiteral("其他用户正在修改数据，等待超时。刚才的操作没有完成，请稍后重新操作。");

// Where a connection goes: an embedded SQLite file or a PostgreSQL server.
struct ConnectionTarget
{
    Backend backend = Backend::SQLite;
    QString file;     // SQLite: absolute path of the database file
    QString host;     // PostgreSQL
    int port = 5432;  // PostgreSQL
    QString database; // PostgreSQL
    QString user;
    QString password;
    // SQLite: another program's file, only read: opened read-only, its mode and journal left as
    // they are.
    bool foreign = false;

    // An embedded database whose file is not there: opening it would make an empty database of
    // it. A server's database is never missing in this sense (opening it tells).
    bool fileMissing() const;
};


class Query;
class ColumnBatch;

// One row of a statement read by Db::readEach, its values as the database's client library
// holds them, each read in the form its column holds. A NULL reads as a null text, 0, an
// invalid date or false. A value that is not of the form asked for throws DbError.
class ReadRow
{
public:
    ReadRow(const ReadRow&) = delete;
    ReadRow& operator=(const ReadRow&) = delete;
    ~ReadRow();

    int columnCount() const { return columns_; }
    // How many rows the statement returned, where the client library holds them all before the
    // first is read (PostgreSQL); 0 where the rows are stepped through (SQLite).
    size_t rowsInResult() const;
    bool isNull(int c) const;
    // The value as the database's text of it, in UTF-8; valid until the next row. A Null gives
    // a view without characters (data() is null), an empty text one with them: a reader tells
    // them apart without asking isNull.
    std::string_view bytes(int c) const;
    // The value as a text. Equal values of one column share one QString instead of decoding
    // and allocating their own: a value equal to the one just before it in its column (a
    // department's name on each of its employees' rows), and a short value of a column of few
    // distinct ones (an item code on each of a member's standards, a shift's times on each day
    // of a roster); a column keeps the first 4,096 of them, and stops looking once it has met
    // more.
    const QString& text(int c);
    // The value as a text of a column whose values are mostly distinct (names, numbers): shared
    // only with an equal value just before it in its column, without looking among the others.
    const QString& ownText(int c);
    qint64 integer(int c) const;
    // A date, or the date of a date and time.
    QDate day(int c) const;
    // An amount or quantity as its ten-thousandths (a sum of them too).
    qint64 units(int c) const;
    bool flag(int c) const;
    // A date and time as ColumnBatch keeps it (ColumnBatch::momentNumber).
    qint64 moment(int c) const;

private:
    friend class Db;
    class Texts;
    ReadRow(int columns, const QString& sql);
    int columns_;
    const QString& sql_;
    sqlite3_stmt* lite_ = nullptr;
    const pg_result* server_ = nullptr;
    int row_ = 0;
    std::unique_ptr<Texts> texts_;
};

// One named Qt SQL connection.
class Db
{
public:
    explicit Db(QString connectionName);
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db();

    // The program's shared connection to the main database.
    static Db& shared();

    void open(const ConnectionTarget& target); // throws DbError
    void close();
    bool isOpen() const;
    const ConnectionTarget& target() const { return target_; }
    Backend backend() const { return target_.backend; }
    Dialect dialect() const { return Dialect(target_.backend); }
    QString connectionName() const { return name_; }
    QSqlDatabase handle() const;

    // Runs one statement with its bound values; returns rows affected.
    int exec(const QString& sql, const std::vector<QVariant>& params = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const std::vector<QVariant>& params = {});
    bool exists(const QString& sql, const std::vector<QVariant>& params = {});
    // INSERT ... with the new value of an identity column.
    qint64 insertReturningId(const QString& insertSql, const std::vector<QVariant>& params,
                             const QString& idColumn = QStringLiteral("ID"));
    bool tableExists(const QString& table);
    // The declared length of a text column (the n of VARCHAR(n)); 0 when the table or column is
    // unknown or declares none. Table and column names are the program's own identifiers.
    int textColumnLength(const QString& table, const QString& column);
    // The number of rows the database expects a SELECT to return, without running it: the
    // server's planner estimate; none where the database makes no estimate (SQLite), and none when
    // the plan names no number.
    std::optional<qint64> estimatedRows(const QString& select, const std::vector<QVariant>& params = {});
    // Inserts many rows with several rows per statement: on a server each statement is a round
    // trip, so thousands of one-row INSERTs cost seconds. Table and column names are the
    // program's own identifiers; every value is bound. Join the caller's transaction, or wrap it
    // in one, for all-or-nothing. Rows arrive in the order given (identity values ascend).
    // Rows whose columns each hold one kind of value (ColumnBatch::fromValues) go as insertBatch
    // does: on PostgreSQL always, on SQLite from a hundred rows on. Others go as statements of
    // several rows each.
    void insertRows(const QString& table, const QStringList& columns,
                    const std::vector<std::vector<QVariant>>& rows);
    // insertRows that hands back, for every new row, its values of `returning` (its identity
    // column and the columns that tell the rows apart), in no promised order.
    std::vector<std::vector<QVariant>> insertRowsReturning(const QString& table, const QStringList& columns,
                                                           const std::vector<std::vector<QVariant>>& rows,
                                                           const QStringList& returning);

    // Inserts the batch's rows into `table`, all or none: inside the caller's transaction, or in
    // one of its own. Made for hundreds of thousands of values: every value is bound in its own
    // type without a QVariant; on SQLite a prepared statement of a few hundred rows is stepped
    // per that many rows, on PostgreSQL the rows travel as one COPY stream in the server's
    // binary forms (in text form when a column's values reach its table column only as texts,
    // such as a text for a date column). Throws DbError with the database's own message in its
    // detail (and std::logic_error for a batch with a row left short).
    void insertBatch(const QString& table, const ColumnBatch& batch);
    // Sets, for each row of the batch, the columns after the first in the row of `table` whose
    // integer column `key` (such as its ID) equals the first; all or none, as insertBatch. On
    // PostgreSQL the rows travel as insertBatch's COPY stream into a temporary table, which one
    // statement joins to the table.
    void updateBatch(const QString& table, const QString& key, const ColumnBatch& batch);
    // Appends the rows of a SELECT to `rows`, whose columns give the type of each of the
    // statement's columns in order; NULLs stay NULL. Made for tens of thousands of rows: on
    // PostgreSQL the statement runs on the driver's own connection and its result is parsed
    // straight into the columns, without a QVariant per value. Throws DbError, and
    // std::logic_error when the statement has another number of columns than `rows`.
    void readBatch(const QString& sql, const std::vector<QVariant>& params, ColumnBatch& rows);
    // Runs a SELECT of `columns` columns and hands each of its rows, in order, to `each`, in the
    // way readBatch reads them; for a reader that keeps the rows in its own form, so that they
    // are not held twice. Throws DbError, and std::logic_error when the statement has another
    // number of columns.
    void readEach(const QString& sql, const std::vector<QVariant>& params, int columns,
                  const std::function<void(ReadRow&)>& each);
    // readEach that runs `meanwhile` before the first row is handed over: on PostgreSQL while
    // the server works out the rows (the statement is sent first), so that a reader's own work
    // that does not depend on them costs no time of its own. `meanwhile` uses no statement of
    // this connection.
    void readEach(const QString& sql, const std::vector<QVariant>& params, int columns,
                  const std::function<void()>& meanwhile, const std::function<void(ReadRow&)>& each);

    // Transaction nesting: the outermost level is a real transaction, inner ones savepoints.
    // When the session is lost inside a transaction, the server has rolled it back: every
    // statement after that is refused as ConnectionLost until each level of it has ended (a
    // commit of it fails, a rollback just ends it), so that none of them runs on its own on the
    // new session; the next transaction runs as usual.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Converts a value for binding: dates and times to their text forms, booleans per backend,
    // Money and Decimal exactly in the form their columns hold.
    QVariant bindable(const QVariant& v) const;
    // Changes whenever the session is lost or opened again. A connection that could not be
    // opened again at once is tried again by the next statement (with a few short waits), so
    // that the program goes on once the server is back; what the user typed stays in the
    // windows, as after any failed action.
    int generation() const { return generation_; }

    // How long a writer waits for another user's write transaction before giving up (SQLite;
    // PostgreSQL writers wait on the rows they need). Default 15 s.
    static void setWriteWaitLimit(int milliseconds);
    static int writeWaitLimit();
    // Called with true when a statement starts waiting for another user, and with false when the
    // wait ends; the program shows the hourglass meanwhile.
    static void setWaitIndicator(std::function<void(bool)> indicator);
    // Called with the connection right after each transaction it committed (not after a
    // savepoint's release). Tests act as another user there: what a rule reads after its commit
    // may already hold another user's change.
    static void setCommitObserver(std::function<void(Db&)> observer);

private:
    friend class Query;
    // Runs a statement, waiting out another writer's lock, translating failures into DbError
    // and reopening a lost connection. `prepared`: q was prepared for sql already.
    void run(QSqlQuery& q, const QString& sql, const std::vector<QVariant>& params, bool prepared = false);
    // Statements with bound values are prepared once per connection and kept: on a server,
    // preparing again would cost two more round trips per statement.
    QSqlQuery takeStatement(const QString& sql, bool& prepared);
    QSqlQuery newStatement();
    void returnStatement(const QString& sql, QSqlQuery&& q, int epoch);
    void dropStatements();
    void openHandle();
    // After a lost connection: opens it again, with a few short waits while the server may still
    // be recovering. False when it stays closed; the next statement then tries again.
    bool reopen();
    // Before every statement: a connection lost earlier is opened again; one never opened is a
    // failure.
    void ensureOpen(const QString& sql);
    // Inserts the rows as insertRows does; `returned`, when given, receives the values of
    // `returning` of the new rows.
    void insertMany(const QString& table, const QStringList& columns,
                    const std::vector<std::vector<QVariant>>& rows, const QStringList& returning,
                    std::vector<std::vector<QVariant>>* returned);
    // insertBatch, or updateBatch with a key column.
    void writeBatch(const QString& table, const QString& key, const ColumnBatch& batch);
    // SQLite: the statement for a number of rows, bound in the batch's column order.
    void writeBatchNatively(const ColumnBatch& batch, const std::function<QString(size_t rows)>& sqlFor,
                            size_t rowsPerStatement);
    // PostgreSQL: insertBatch as one COPY stream, or updateBatch (with a key column) as one COPY
    // into a temporary table and one UPDATE … FROM it.
    void writeBatchOnServer(const QString& table, const QString& key, const ColumnBatch& batch);
    // PostgreSQL: runs a COPY … FROM STDIN of the batch's rows, in binary or text form.
    void copyToServer(const QString& sql, const ColumnBatch& batch, const std::vector<unsigned>& oids,
                      bool binary);
    // PostgreSQL: the client library's connection under the driver's; throws DbError without one.
    pg_conn* serverConnection(const QString& sql);
    // PostgreSQL: fails with what the server reported for a statement run on `conn` (`result`,
    // null when there was none).
    [[noreturn]] void failOnServer(pg_conn* conn, const pg_result* result, const QString& sql);
    struct ServerColumn
    {
        QString typeName; // as an identifier
        unsigned oid = 0; // 0: no such column
    };
    // PostgreSQL: the type of a table's column, read once per table and connection.
    ServerColumn serverColumn(const QString& table, const QString& column);
    // readEach on the C interface of SQLite's library, and of PostgreSQL's client library.
    void readEachNatively(const QString& sql, const std::vector<QVariant>& params, ReadRow& row,
                          const std::function<void()>& meanwhile, const std::function<void(ReadRow&)>& each);
    void readEachFromServer(const QString& sql, const std::vector<QVariant>& params, ReadRow& row,
                            const std::function<void()>& meanwhile,
                            const std::function<void(ReadRow&)>& each);
    [[noreturn]] void fail(const QSqlError& e, const QString& sql);
    // Ends one level of a transaction whose session was lost, running nothing.
    void endLostLevel();
    QString name_;
    ConnectionTarget target_;
    int depth_ = 0;
    int generation_ = 0;
    bool lost_ = false; // the connection was lost and could not be opened again yet
    bool sessionLost_ = false; // the open transaction's session was lost: it runs nothing more
    int epoch_ = 0; // changes whenever the kept statements are dropped
    QHash<QString, QSqlQuery> statements_;
    QHash<QString, QHash<QString, ServerColumn>> columnTypes_; // PostgreSQL: table -> column -> type
};

// A bound, forward-only query. Executes in the constructor; throws DbError.
class Query
{
public:
    Query(Db& db, const QString& sql, const std::vector<QVariant>& params = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool next() { return q_.next(); }
    QVariant value(int i) const { return q_.value(i); }
    QVariant value(const QString& col) const;
    QString str(int i) const;
    QString str(const QString& col) const;
    int integer(int i) const { return q_.value(i).toInt(); }
    int integer(const QString& col) const { return value(col).toInt(); }
    double number(int i) const { return q_.value(i).toDouble(); }
    double number(const QString& col) const { return value(col).toDouble(); }
    // A {MONEY} or {DECIMAL} column, or a SUM/MIN/MAX of one, exactly; NULL reads as zero (ask
    // isNull() where the difference matters). Never use number() or value() for these: on
    // SQLite they hold ten-thousandths.
    Money money(int i) const;
    Money money(const QString& col) const;
    Decimal decimal(int i) const;
    Decimal decimal(const QString& col) const;
    bool boolean(int i) const { return toBool(q_.value(i)); }
    bool boolean(const QString& col) const { return toBool(value(col)); }
    bool isNull(int i) const { return q_.isNull(i); }
    bool isNull(const QString& col) const;
    QDate date(int i) const { return toDate(q_.value(i)); }
    QDate date(const QString& col) const { return toDate(value(col)); }
    QDateTime dateTime(int i) const { return toDateTime(q_.value(i)); }
    QDateTime dateTime(const QString& col) const { return toDateTime(value(col)); }
    int columnCount() const;
    QString columnName(int i) const;
    QSqlQuery& raw() { return q_; }

    static bool toBool(const QVariant& v);
    static QDate toDate(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);

private:
    int indexOf(const QString& col) const;
    Db* db_;
    QString sql_;
    int epoch_ = -1; // of the kept statement in use; -1 when the statement is not kept
    QSqlQuery q_;
    mutable QHash<QString, int> columns_;
};

// RAII transaction: rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Db& db = Db::shared());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& db_;
    bool done_ = false;
};

// Statements run one after another in one transaction.
class Batch
{
public:
    explicit Batch(Db& db = Db::shared()) : db_(db) {}
    Batch& add(const QString& sql, const std::vector<QVariant>& params = {});
    bool empty() const { return items_.empty(); }
    int size() const { return static_cast<int>(items_.size()); }
    void run(); // throws DbError; nothing is written when one statement fails

private:
    Db& db_;
    std::vector<std::pair<QString, std::vector<QVariant>>> items_;
};

// NULL for an empty text, the text otherwise.
QVariant nullIfEmpty(const QString& s);
// A typed NULL value.
inline QVariant Null()
{
    return QVariant();
}

} // namespace q
