// Loading the department tree of a company of 1,000 departments: one query, the children
// index and the nodes. The goal is at most 50 ms per load on SQLite.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "organisation/DepartmentTree.h"
#include "ui/KeyedTree.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDepartments = 1000;

// Ten top departments, each department with up to ten sub-departments, display positions
// against code order; every department re-parented once (two links, the later one current).
void fillOrganisation(q::Db& db)
{
    q::Transaction t(db);
    for (int i = 1; i <= kDepartments; ++i) {
        const QString code = QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString parent =
            i <= 10 ? QString() : QStringLiteral("D%1").arg((i - 1) / 10, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 级别, 编制人数, "
                               "起始日期, 显示协调位置) "
                               "VALUES (?, ?, 0, 10, ?, ?)"),
                {code, QStringLiteral("部门%1").arg(i), QDate(2020, 1, 1), kDepartments - i});
        db.exec(QStringLiteral(
                    "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 终止日期, 设置原因) "
                    "VALUES (?, '', ?, ?, '无')"),
                {code, QDateTime(QDate(2020, 1, 1), QTime()), QDateTime(QDate(2021, 1, 1), QTime())});
        db.exec(QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 设置原因) "
                               "VALUES (?, ?, ?, '调整')"),
                {code, parent, QDateTime(QDate(2021, 1, 1), QTime())});
    }
    t.commit();
}

void BM_ReadDepartmentTreeList(benchmark::State& state)
{
    for (auto _ : state) {
        const q::organisation::DepartmentTreeList list = q::organisation::ReadDepartmentTreeList();
        benchmark::DoNotOptimize(list.arrange().size());
    }
}
BENCHMARK(BM_ReadDepartmentTreeList)->Unit(benchmark::kMillisecond);

void BM_LoadDepartmentTree(benchmark::State& state)
{
    q::KeyedTree tree;
    tree.resize(300, 600);
    tree.show();
    QApplication::processEvents();
    q::organisation::DepartmentTreeList list;
    for (auto _ : state) {
        q::organisation::LoadDepartmentTree(tree, list);
        QApplication::processEvents();
    }
    if (tree.nodeCount() != kDepartments)
        state.SkipWithError("not every department was placed");
}
BENCHMARK(BM_LoadDepartmentTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillOrganisation);
}
