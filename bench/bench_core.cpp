// Writing a pay sheet's 200,000 amounts into a {MONEY} column (with the employee and the item
// each belongs to) through the core's bulk path, against its floor: the same rows written by
// bare statements of the database's own client library on the same connection, every value
// ready before the timing starts (amounts already as their ten-thousandths). Goals: within 3 times the floor
// on SQLite, 2 times on PostgreSQL. BM_InsertRowsAmounts writes the same rows through the general insertRows,
// with a QVariant per value; it stands against the same floor, BM_BulkInsertAmountsFloor, with the same
// goals. It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "core/ColumnBatch.h"
#include "core/Db.h"
#include "core/Money.h"

#include "BenchFloors.h"
#include "BenchMain.h"

#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kAmounts = 200000;
constexpr int kItems = 40; // amounts per employee
const QString kTable = QStringLiteral("bench_amounts");

struct Amounts
{
    std::vector<qint64> employee, item;
    std::vector<q::Money> amount;
};

const Amounts& amounts()
{
    static const Amounts a = [] {
        Amounts a;
        for (int i = 0; i < kAmounts; ++i) {
            a.employee.push_back(1000 + i / kItems);
            a.item.push_back(i % kItems + 1);
            // cents and ten-thousandths, some negative (deductions)
            a.amount.push_back(q::Money::fromUnits((i % 7 == 0 ? -1 : 1) * (i * 7919LL % 100000000)));
        }
        return a;
    }();
    return a;
}

void createTable(q::Db& db)
{
    db.exec(db.dialect().schemaSql(QStringLiteral("CREATE TABLE bench_amounts (ID {ID}, EMP_ID INTEGER NOT "
                                                  "NULL, ITEM_NO INTEGER NOT NULL, AMOUNT {MONEY})")));
}

// Empties the table outside the timing and checks what the last run wrote.
void emptyTable(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM bench_amounts")).toInt();
    if (n != 0 && n != kAmounts)
        state.SkipWithError("the rows were not all written");
    db.exec(qt_test::usingPostgres() ? QStringLiteral("TRUNCATE bench_amounts")
                                     : QStringLiteral("DELETE FROM bench_amounts"));
}

void BM_BulkInsertAmounts(benchmark::State& state)
{
    const Amounts& a = amounts();
    for (auto _ : state) {
        state.PauseTiming();
        emptyTable(state);
        state.ResumeTiming();
        q::ColumnBatch b({{QStringLiteral("EMP_ID"), q::ColumnBatch::Integer},
                          {QStringLiteral("ITEM_NO"), q::ColumnBatch::Integer},
                          {QStringLiteral("AMOUNT"), q::ColumnBatch::Amount}});
        b.reserve(kAmounts);
        for (size_t i = 0; i < kAmounts; ++i)
            b.add().integer(a.employee[i]).integer(a.item[i]).money(a.amount[i]);
        q::Db::shared().insertBatch(kTable, b);
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_BulkInsertAmounts)->Unit(benchmark::kMillisecond);

void BM_InsertRowsAmounts(benchmark::State& state)
{
    const Amounts& a = amounts();
    for (auto _ : state) {
        state.PauseTiming();
        emptyTable(state);
        state.ResumeTiming();
        std::vector<std::vector<QVariant>> rows;
        rows.reserve(kAmounts);
        for (size_t i = 0; i < kAmounts; ++i)
            rows.push_back({a.employee[i], a.item[i], QVariant::fromValue(a.amount[i])});
        q::Transaction t;
        q::Db::shared().insertRows(
            kTable, {QStringLiteral("EMP_ID"), QStringLiteral("ITEM_NO"), QStringLiteral("AMOUNT")}, rows);
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_InsertRowsAmounts)->Unit(benchmark::kMillisecond);

// Each floor is the least a bare program does to store the rows, in one transaction.

// SQLite: one statement of 333 rows prepared once (and one for the last rows), its values bound
// and the statement stepped per 333 rows. Amounts are stored as ten-thousandths.
void sqliteFloor(const Amounts& a)
{
    bench_floor::sqliteInsertRows(nativeHandle<sqlite3*>("sqlite3*"),
                                  "INSERT INTO bench_amounts (EMP_ID, ITEM_NO, AMOUNT) VALUES", 3, kAmounts,
                                  [&](sqlite3_stmt* st, int p, size_t i) {
                                      sqlite3_bind_int64(st, p, a.employee[i]);
                                      sqlite3_bind_int64(st, p + 1, a.item[i]);
                                      sqlite3_bind_int64(st, p + 2, a.amount[i].units());
                                  });
}

// PostgreSQL: one binary COPY of the rows.
void serverFloor(const Amounts& a)
{
    PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
    PQclear(bench_floor::checked(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK));
    bench_floor::ServerCopy copy(conn,
                                 "COPY bench_amounts (EMP_ID, ITEM_NO, AMOUNT) FROM STDIN (FORMAT binary)");
    for (size_t i = 0; i < kAmounts; ++i)
        copy.row(3).int4(int(a.employee[i])).int4(int(a.item[i])).numeric(a.amount[i].units());
    copy.finish();
    PQclear(bench_floor::checked(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK));
}

void BM_BulkInsertAmountsFloor(benchmark::State& state)
{
    const Amounts& a = amounts();
    for (auto _ : state) {
        state.PauseTiming();
        emptyTable(state);
        state.ResumeTiming();
        if (qt_test::usingPostgres())
            serverFloor(a);
        else
            sqliteFloor(a);
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_BulkInsertAmountsFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    amounts();
    return runBenchmarks(argc, argv, createTable);
}
