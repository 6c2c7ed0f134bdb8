#pragma once
// What the floor cases share: each writes the rows its benchmark writes by bare statements of
// the database's own client library, on the same connection (BenchMain.h nativeHandle).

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

// Inserts n rows of `columns` values each through `insertHead` ("INSERT INTO t (a, b) VALUES"):
// one statement of as many rows as SQLite takes bound values (999) prepared once, stepped per
// that many rows, and one for the last rows, in one transaction. bind(statement, first
// parameter, row) binds one row's values from the given parameter number on.
template <class Bind>
void sqliteInsertRows(sqlite3* db, const std::string& insertHead, int columns, size_t n, Bind bind)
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
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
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
        for (size_t n = 1, at = sql.find('?'); at != std::string::npos; at = sql.find('?', at), ++n)
            sql.replace(at, 1, "$" + std::to_string(n));
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        PGresult* r = checked(PQexecParams(server, sql.c_str(), int(params.size()), nullptr, params.data(),
                                           nullptr, nullptr, 0),
                              PGRES_TUPLES_OK);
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

} // namespace bench_floor
