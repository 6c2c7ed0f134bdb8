// Loading the department tree of a company of 1,000 departments: one query, the children
// index and the nodes. The goal is at most 50 ms per load on SQLite.
// QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST, QUILLON_TEST_PGPORT,
// QUILLON_TEST_PGUSER, QUILLON_TEST_PGPASSWORD) runs it on a scratch PostgreSQL database.

#include "core/Schema.h"
#include "organisation/DepartmentTree.h"
#include "ui/KeyedTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDepartments = 1000;

QString env(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

q::ConnectionTarget pgTarget(const QString& database)
{
    q::ConnectionTarget t;
    t.backend = q::Backend::PostgreSQL;
    t.host = env("QUILLON_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    t.port = env("QUILLON_TEST_PGPORT", QStringLiteral("5432")).toInt();
    t.user = env("QUILLON_TEST_PGUSER", QStringLiteral("postgres"));
    t.password = env("QUILLON_TEST_PGPASSWORD", QString());
    t.database = database;
    return t;
}

// Ten top departments, each department with up to ten sub-departments, display positions
// against code order; every department re-parented once (two links, the later one current).
void fillOrganisation(q::Db& db)
{
    q::Transaction t(db);
    for (int i = 1; i <= kDepartments; ++i) {
        const QString code = QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString parent = i <= 10 ? QString() : QStringLiteral("D%1").arg((i - 1) / 10, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 级别, 编制人数, 起始日期, 显示协调位置) "
                               "VALUES (?, ?, 0, 10, ?, ?)"),
                {code, QStringLiteral("部门%1").arg(i), QDate(2020, 1, 1), kDepartments - i});
        db.exec(QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 终止日期, 设置原因) "
                               "VALUES (?, '', ?, ?, '无')"),
                {code, QDateTime(QDate(2020, 1, 1), QTime()), QDateTime(QDate(2021, 1, 1), QTime())});
        db.exec(QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 设置原因) VALUES (?, ?, ?, '调整')"),
                {code, parent, QDateTime(QDate(2021, 1, 1), QTime())});
    }
    t.commit();
}

void BM_ReadDepartmentTreeList(benchmark::State& state)
{
    for (auto _ : state) {
        const q::DepartmentTreeList list = q::ReadDepartmentTreeList();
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
    q::DepartmentTreeList list;
    for (auto _ : state) {
        q::LoadDepartmentTree(tree, list);
        QApplication::processEvents();
    }
    if (tree.nodeCount() != kDepartments)
        state.SkipWithError("not every department was placed");
}
BENCHMARK(BM_LoadDepartmentTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const bool pg = qEnvironmentVariable("QUILLON_TEST_BACKEND") == QLatin1String("pgsql");
    const QString name = QStringLiteral("quillon_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    q::ConnectionTarget target;
    if (pg) {
        q::Db admin(QStringLiteral("bench_admin"));
        admin.open(pgTarget(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        target = pgTarget(name);
    } else {
        target.file = QDir::temp().filePath(name + QStringLiteral(".db"));
    }
    q::Db& db = q::Db::shared();
    db.open(target);
    q::applySchema(db);
    fillOrganisation(db);
    if (pg)
        db.exec(QStringLiteral("ANALYZE")); // a database in use has its statistics

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    db.close();
    if (pg) {
        q::Db admin(QStringLiteral("bench_admin"));
        admin.open(pgTarget(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } else {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target.file + suffix);
    }
    return 0;
}
