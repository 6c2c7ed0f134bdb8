#pragma once
// The database layer: connections, the SQL dialect of the two backends, bound
// queries, RAII transactions and statement batches. Nothing here shows a window;
// failures are thrown as DbError and reported by the caller.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace q {

enum class Backend { SQLite, PostgreSQL };

// A failure of the database: number and description, as the message boxes show them.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString& description, const QString& statement = {});
    int number() const { return number_; }
    QString description() const { return description_; }
    QString statement() const { return statement_; }
    // The connection to the database was lost (the server went away): the action did not
    // happen and can be repeated once the connection is back.
    bool connectionLost() const { return connectionLost_; }
    void setConnectionLost(bool lost = true) { connectionLost_ = lost; }

private:
    int number_;
    QString description_;
    QString statement_;
    bool connectionLost_ = false;
};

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
};

// The one place that knows how the two backends differ.
class Dialect
{
public:
    explicit Dialect(Backend b) : backend_(b) {}
    Backend backend() const { return backend_; }

    // "YYYYMMDD" / "YYYYMM" text of a date expression.
    QString dayKey(const QString& dateExpr) const;
    QString monthKey(const QString& dateExpr) const;
    // "YYYY-MM-DD" text of a date expression.
    QString dateText(const QString& dateExpr) const;
    // The expression as a date (for text that holds "YYYY-MM-DD").
    QString asDate(const QString& expr) const;
    // The server's current date and time, and date only.
    QString now() const;
    QString today() const;
    // Number of characters of a text expression.
    QString length(const QString& expr) const;
    // " LIMIT n", appended at the end of a SELECT.
    QString limit(int n) const;
    // An ORDER BY term that places NULLs as the other backend would not.
    QString orderNullsFirst(const QString& expr, bool ascending = true) const;
    QString orderNullsLast(const QString& expr, bool ascending = true) const;
    QString boolLiteral(bool v) const;
    // Whole-number division of two integer expressions.
    QString intDiv(const QString& a, const QString& b) const;
    // Text of a number expression.
    QString toText(const QString& expr) const;
    // Rewrites the neutral schema types ({ID}, {BOOL}, {DATE}, {DATETIME}, {BLOB}, {MONEY}, {REAL}).
    QString schemaSql(const QString& neutral) const;

private:
    Backend backend_;
};

class Query;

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

    // Transaction nesting: the outermost level is a real transaction, inner ones savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Converts a value for binding: dates and times to their text forms, booleans per backend.
    QVariant bindable(const QVariant& v) const;

private:
    QString name_;
    ConnectionTarget target_;
    int depth_ = 0;
};

// A bound, forward-only query. Executes in the constructor; throws DbError.
class Query
{
public:
    Query(Db& db, const QString& sql, const std::vector<QVariant>& params = {});
    bool next() { return q_.next(); }
    QVariant value(int i) const { return q_.value(i); }
    QVariant value(const QString& col) const;
    QString str(int i) const;
    QString str(const QString& col) const;
    int integer(int i) const { return q_.value(i).toInt(); }
    int integer(const QString& col) const { return value(col).toInt(); }
    double number(int i) const { return q_.value(i).toDouble(); }
    double number(const QString& col) const { return value(col).toDouble(); }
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
