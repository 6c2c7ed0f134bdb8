#pragma once
// How SQLite and PostgreSQL differ, as the statements of the program see it: every piece of SQL
// that is not the same on both backends is built here, and nothing else asks which backend it
// runs on.

#include "core/ColumnBatch.h"

#include <QString>
#include <utility>
#include <vector>

namespace q {

enum class Backend { SQLite, PostgreSQL };

// What the elements of a bound JSON list are read as.
enum class JsonValue { Text, Moment };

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
    // A date-and-time column read as text: "YYYY-MM-DD hh:mm:ss" from PostgreSQL's typed value
    // (the driver would otherwise build a date-time object per value, which dominates reading
    // tens of thousands of rows); SQLite's column as it is stored.
    QString storedDateTimeText(const QString& column) const;
    // A {DATETIME} column read in bulk to compare moments (tens of thousands of rows at a time):
    // select storedMoment(column), read it into a batch column made by storedMomentColumn(), and
    // take each value with storedMomentAt(): seconds from the start of the Julian day count (as
    // momentOfText counts), -1 for NULL and for a stored value that is not a whole second of the
    // form "YYYY-MM-DD hh:mm:ss". PostgreSQL hands over seconds since 1970 as a whole number
    // (its column holds whole seconds), cheaper for both sides than its text; SQLite's column is
    // read as the text it stores.
    QString storedMoment(const QString& column) const;
    ColumnBatch::Column storedMomentColumn(const QString& name) const;
    qint64 storedMomentAt(const ColumnBatch& rows, int column, size_t row) const;
    // The expression as a date (for text that holds "YYYY-MM-DD").
    QString asDate(const QString& expr) const;
    // The server's current date and time, and date only.
    QString now() const;
    QString today() const;
    // Number of characters of a text expression.
    QString length(const QString& expr) const;
    // Appended to a SELECT inside a write transaction: keeps other writers off the rows read until
    // the transaction ends (" FOR UPDATE" on PostgreSQL; SQLite's write transaction already
    // holds the database's one write lock).
    QString forUpdate() const;
    // forUpdate() for a SELECT that joins other tables: only the rows of `table` (its name or
    // alias in the statement) are kept from other writers, the joined rows stay free.
    QString forUpdateOf(const QString& table) const;
    // Appended to a SELECT inside a write transaction that only reads the rows: other readers
    // may hold them too, but no writer changes or deletes them until the transaction ends
    // (" FOR SHARE" on PostgreSQL; SQLite's write transaction holds the one write lock).
    QString forShare() const;
    // The statement that keeps every other writer off a table until the transaction ends, while
    // readers go on; empty where the write transaction holds the database's one write lock
    // already (SQLite, whose write transactions begin IMMEDIATE).
    QString lockTableAgainstWriters(const QString& quotedTable) const;
    // Whether every statement is a round trip to a server (PostgreSQL): there a lookup folded into
    // the statement that writes saves a trip, and the rows it locks are held for that one
    // statement rather than across the network. The embedded file answers within the program,
    // where reading first and writing then is as quick. A statement so folded may use the
    // server's own functions.
    bool statementsAreRoundTrips() const;
    // Whether a GROUP BY sorts the rows it groups unless an index gives their order (SQLite): a
    // grouping of many rows into few groups is then quicker as one statement per part of them
    // (a pay sheet's rows, found by their index), where the server hashes all of them at once.
    bool groupsBySorting() const;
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
    // "column is one of the values the sub-select returns". PostgreSQL is handed them as one
    // array, which it looks up in the column's index in a single pass: asked IN (sub-select) it
    // plans by its guess of how many there are, and for rows its statistics do not know yet (a
    // sheet just submitted) it guesses one or two and loops over thousands.
    QString isOneOf(const QString& column, const QString& subSelect) const;
    // A long list of values handed to one statement as one bound value: a SELECT (to join or
    // use as a sub-select) with one row per element of the JSON list of lists bound in its
    // place ("[[x, y, ...], ...]"), the inner list's elements, in order, as `columns` (a moment
    // is written "YYYY-MM-DD hh:mm:ss" and compares with {DATETIME} columns). The server then
    // plans the statement once whatever the list holds.
    QString jsonListRows(const std::vector<std::pair<QString, JsonValue>>& columns) const;
    // Rewrites the neutral schema types ({ID}, {BOOL}, {DATE}, {DATETIME}, {BLOB}, {MONEY},
    // {DECIMAL}, {REAL}). {MONEY} and {DECIMAL} are exact with four places: NUMERIC(19,4) on
    // PostgreSQL, a whole number of ten-thousandths on SQLite.
    // A statement that starts with {POSTGRESQL} runs on PostgreSQL only (a server's storage
    // setting the embedded file has no counterpart for), one that starts with {SQLITE} on SQLite
    // only (moving stored data into the embedded file's form); on the other backend it is empty.
    QString schemaSql(const QString& neutral) const;

private:
    Backend backend_;
};

} // namespace q
