#pragma once
// What the floor cases share: each writes the rows its benchmark writes by bare statements of
// the database's own client library, on the same connection (BenchMain.h nativeHandle).

#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench_floor {

// The result when its status is `ok`; otherwise frees it and throws the server's message.
inline PGresult* checked(PGresult* r, ExecStatusType ok)
{
    if (PQresultStatus(r) != ok) {
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(error);
    }
    return r;
}

// Runs a statement on the server with its "?" marks (as $1, $2 ...) bound to texts; its result
// when its status is `ok`, else its error thrown.
inline PGresult* serverRun(PGconn* server, std::string sql, const std::vector<std::string>& values,
                           ExecStatusType ok)
{
    for (size_t n = 1, at = sql.find('?'); at != std::string::npos; at = sql.find('?', at), ++n)
        sql.replace(at, 1, "$" + std::to_string(n));
    std::vector<const char*> params;
    for (const std::string& v : values)
        params.push_back(v.c_str());
    return checked(
        PQexecParams(server, sql.c_str(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0),
        ok);
}

// Inserts n rows of `columns` values each through `insertHead` ("INSERT INTO t (a, b) VALUES"):
// one statement of as many rows as SQLite takes bound values (999) prepared once, stepped per
// that many rows, and one for the last rows, in one transaction of its own unless the caller
// has one (`inTransaction`). bind(statement, first parameter, row) binds one row's values from
// the given parameter number on.
template <class Bind>
void sqliteInsertRows(sqlite3* db, const std::string& insertHead, int columns, size_t n, Bind bind,
                      bool inTransaction = false)
{
    auto check = [db](int rc, int ok) {
        if (rc != ok)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    const size_t perStatement = size_t(999 / columns);
    std::string marks = "(?";
    for (int c = 1; c < columns; ++c)
        marks += ", ?";
    marks += ")";
    auto prepare = [&](size_t rows) {
        std::string sql = insertHead + " " + marks;
        for (size_t i = 1; i < rows; ++i)
            sql += ", " + marks;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        return st;
    };
    auto write = [&](sqlite3_stmt* st, size_t first, size_t rows) {
        for (size_t i = 0; i < rows; ++i)
            bind(st, int(i) * columns + 1, first + i);
        check(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    };
    if (!inTransaction)
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* full = prepare(perStatement);
    size_t i = 0;
    for (; i + perStatement <= n; i += perStatement)
        write(full, i, perStatement);
    sqlite3_finalize(full);
    if (i < n) {
        sqlite3_stmt* rest = prepare(n - i);
        write(rest, i, n - i);
        sqlite3_finalize(rest);
    }
    if (!inTransaction)
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// PostgreSQL: rows written by one "COPY table (columns) FROM STDIN (FORMAT binary)", each value
// in the server's binary form of its column's type, sent a quarter of a megabyte at a time: the
// least a bare program does to store many rows on the server. Values are given row by row in
// the columns' order, ready in their stored forms (amounts as ten-thousandths, dates as days
// since 2000-01-01, times as microseconds since its start).
class ServerCopy
{
public:
    ServerCopy(PGconn* conn, const std::string& copySql) : conn_(conn)
    {
        PQclear(checked(PQexec(conn, copySql.c_str()), PGRES_COPY_IN));
        buf_.assign("PGCOPY\n\377\r\n\0", 11);
        put(4, 0);
        put(4, 0);
    }
    ServerCopy& row(int fields)
    {
        if (buf_.size() >= (1u << 18)) {
            if (PQputCopyData(conn_, buf_.data(), int(buf_.size())) != 1)
                throw std::runtime_error(PQerrorMessage(conn_));
            buf_.clear();
        }
        put(2, unsigned(fields));
        return *this;
    }
    ServerCopy& null() { return put(4, 0xFFFFFFFFu); }
    ServerCopy& int2(int v) { return put(4, 2).put(2, unsigned(v)); }
    ServerCopy& int4(int v) { return put(4, 4).put(4, unsigned(v)); }
    ServerCopy& int8(long long v) { return put(4, 8).put(8, static_cast<unsigned long long>(v)); }
    ServerCopy& boolean(bool v) { return put(4, 1).put(1, v ? 1 : 0); }
    ServerCopy& date(int days) { return int4(days); }
    ServerCopy& timestamp(long long microseconds) { return int8(microseconds); }
    ServerCopy& text(const std::string& utf8)
    {
        put(4, unsigned(utf8.size()));
        buf_.append(utf8);
        return *this;
    }
    // A NUMERIC of four places: base-10000 digits, the last one the fraction.
    ServerCopy& numeric(long long tenThousandths)
    {
        unsigned long long m = tenThousandths < 0 ? 0ULL - static_cast<unsigned long long>(tenThousandths)
                                                  : static_cast<unsigned long long>(tenThousandths);
        unsigned digits[6];
        int n = 0;
        for (; m > 0; m /= 10000)
            digits[n++] = unsigned(m % 10000);
        put(4, unsigned(8 + 2 * n)).put(2, unsigned(n)).put(2, unsigned(n - 2)); // weight
        put(2, tenThousandths < 0 ? 0x4000 : 0).put(2, 4);
        while (n > 0)
            put(2, digits[--n]);
        return *this;
    }
    // Ends the stream and checks the server stored every row.
    void finish()
    {
        put(2, 0xFFFF);
        if (PQputCopyData(conn_, buf_.data(), int(buf_.size())) != 1 || PQputCopyEnd(conn_, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(conn_));
        PQclear(checked(PQgetResult(conn_), PGRES_COMMAND_OK));
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    }

private:
    ServerCopy& put(int bytes, unsigned long long v)
    {
        char b[8];
        for (int i = 0; i < bytes; ++i)
            b[i] = char(v >> (8 * (bytes - 1 - i)));
        buf_.append(b, size_t(bytes));
        return *this;
    }
    PGconn* conn_;
    std::string buf_;
};

// The server's day number of a date (days since 2000-01-01) and its microseconds of a date and
// time, worked out before a floor's timing.
inline int serverDay(int year, int month, int day)
{
    // Days from 1970-01-01 of the proleptic Gregorian calendar.
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 - 10957;
}
inline long long serverTime(int year, int month, int day, int h, int mi, int s)
{
    return (static_cast<long long>(serverDay(year, month, day)) * 86400 + h * 3600 + mi * 60 + s) * 1000000LL;
}

// Reads a statement's rows to the end with its values bound as text ("?" markers; on the server
// they become $1, $2 ...), every value taken as text: how many rows, and how many non-empty values.
struct RowsRead
{
    size_t rows = 0, values = 0;
};
inline RowsRead readAllRows(sqlite3* lite, PGconn* server, std::string sql,
                            const std::vector<std::string>& values)
{
    RowsRead read;
    if (server) {
        PGresult* r = serverRun(server, sql, values, PGRES_TUPLES_OK);
        read.rows = size_t(PQntuples(r));
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                read.values += PQgetlength(r, i, c) > 0 ? 1 : 0;
        PQclear(r);
        return read;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(lite, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(lite));
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_STATIC);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++read.rows;
        for (int c = 0; c < columns; ++c)
            read.values += sqlite3_column_text(st, c) ? 1 : 0;
    }
    sqlite3_finalize(st);
    return read;
}

// Runs a statement that returns no rows, its "?" marks bound to texts, and returns the first
// column of the rows of one that does (`rows`), as whole numbers: by bare calls of the
// database's own client library, as readAllRows.
inline std::vector<long long> runBare(sqlite3* lite, PGconn* server, std::string sql,
                                      const std::vector<std::string>& values, bool rows = false)
{
    std::vector<long long> out;
    if (server) {
        PGresult* r = serverRun(server, sql, values, rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK);
        for (int i = 0; rows && i < PQntuples(r); ++i)
            out.push_back(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10));
        PQclear(r);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(lite, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(lite));
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(lite));
    return out;
}

} // namespace bench_floor

// ---- h16: rows read by bare statements -------------------------------------------------------
#include <string_view>
#include <utility>

namespace bench_floor {

// An amount or quantity the server sends as text ("-123.4500") as ten-thousandths.
inline long long serverUnits(const char* v)
{
    char* end = nullptr;
    const long long whole = std::strtoll(v, &end, 10);
    long long part = 0;
    int places = 0;
    if (*end == '.')
        for (++end; *end >= '0' && *end <= '9' && places < 4; ++end, ++places)
            part = part * 10 + (*end - '0');
    for (; places < 4; ++places)
        part *= 10;
    return whole * 10000 + (v[0] == '-' ? -part : part);
}

// The rows of one statement, its "?" marks bound to texts, read by the database's own client
// library: SQLite's values in their stored types, the server's as the texts it sends (or, with
// `binary`, in their binary forms: integers and times as big-endian whole numbers).
class BareRows
{
public:
    BareRows(sqlite3* lite, PGconn* server, std::string sql, std::vector<std::string> values = {},
             bool binary = false)
        : values_(std::move(values)) // SQLite reads them while it steps
    {
        if (server) {
            for (size_t n = 1, at = sql.find('?'); at != std::string::npos; at = sql.find('?', at), ++n)
                sql.replace(at, 1, "$" + std::to_string(n));
            std::vector<const char*> params;
            for (const std::string& v : values_)
                params.push_back(v.c_str());
            result_ = checked(PQexecParams(server, sql.c_str(), int(params.size()), nullptr, params.data(),
                                           nullptr, nullptr, binary ? 1 : 0),
                              PGRES_TUPLES_OK);
            rows_ = PQntuples(result_);
            return;
        }
        if (sqlite3_prepare_v2(lite, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(lite));
        for (size_t i = 0; i < values_.size(); ++i)
            sqlite3_bind_text(st_, int(i) + 1, values_[i].data(), int(values_[i].size()), SQLITE_STATIC);
    }
    ~BareRows()
    {
        if (result_)
            PQclear(result_);
        sqlite3_finalize(st_);
    }
    BareRows(const BareRows&) = delete;
    BareRows& operator=(const BareRows&) = delete;

    bool next()
    {
        if (result_)
            return ++row_ < rows_;
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st_)));
        return rc == SQLITE_ROW;
    }
    bool isNull(int c) const
    {
        return result_ ? PQgetisnull(result_, row_, c) != 0 : sqlite3_column_type(st_, c) == SQLITE_NULL;
    }
    // A whole number; a binary value of 2, 4 or 8 bytes as the server sends it.
    long long integer(int c) const
    {
        if (!result_)
            return sqlite3_column_int64(st_, c);
        const char* v = PQgetvalue(result_, row_, c);
        if (PQfformat(result_, c) == 0)
            return std::strtoll(v, nullptr, 10);
        const int n = PQgetlength(result_, row_, c);
        unsigned long long u = 0;
        for (int i = 0; i < n; ++i)
            u = (u << 8) | static_cast<unsigned char>(v[i]);
        if (n < 8 && n > 0 && (u >> (8 * n - 1)) != 0)
            u |= ~0ULL << (8 * n); // sign of a short integer
        return static_cast<long long>(u);
    }
    // An amount or quantity as ten-thousandths: SQLite stores them so, the server sends "123.4500".
    long long units(int c) const
    {
        if (!result_)
            return sqlite3_column_int64(st_, c);
        return serverUnits(PQgetvalue(result_, row_, c));
    }
    // The value's bytes (empty for NULL).
    std::string_view text(int c) const
    {
        if (result_)
            return {PQgetvalue(result_, row_, c), size_t(PQgetlength(result_, row_, c))};
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return v ? std::string_view(v, size_t(sqlite3_column_bytes(st_, c))) : std::string_view();
    }

private:
    std::vector<std::string> values_;
    sqlite3_stmt* st_ = nullptr;
    PGresult* result_ = nullptr;
    int row_ = -1, rows_ = 0;
};

} // namespace bench_floor
