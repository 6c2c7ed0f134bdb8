// The membership lists of an attendance type that covers 5,000 employees: members, new
// employees and leavers, read together. The goal is at most 500 ms for the three.
// Adding all new employees of such a type is one transaction with one prepared insert.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "attendance/MembershipRules.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDepartments = 100; // covered; ten more are not
constexpr int kEmployees = 5000;
// Of the employees: the first 3,000 are members, of whom every tenth has left the company and
// every tenth (offset 5) has moved to a department outside the coverage; the rest are new.
constexpr int kMembers = 3000;
constexpr int kLeavers = 600;
constexpr int kNew = kEmployees - kMembers;

qint64 gType = 0;

QString deptCode(int d)
{
    return QStringLiteral("D%1").arg(d, 3, 10, QLatin1Char('0'));
}

void fillCompany(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '操作'), ('02', '管理')"));
    db.exec(QStringLiteral(
        "INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('E1', '正式工'), ('E2', '临时工')"));
    for (int d = 1; d <= kDepartments + 10; ++d)
        db.exec(QStringLiteral(
                    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES (?, ?, ?)"),
                {deptCode(d), QStringLiteral("部门%1").arg(d), d});
    gType = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 考勤截止日期) "
            "VALUES ('K1', '全厂', 'D001', 'D001 部门1', 0)"),
        {}, QStringLiteral("考勤ID"));
    for (int d = 1; d <= kDepartments; ++d)
        db.exec(QStringLiteral("INSERT INTO 考勤范围设置 (考勤ID, 部门编号, 设置日期) VALUES (?, ?, ?)"),
                {gType, deptCode(d), QDate(2024, 1, 1)});
    for (const char* c : {"01", "02"})
        db.exec(QStringLiteral(
                    "INSERT INTO 考勤岗位类别范围设置 (考勤ID, 岗位类别编号, 设置日期) VALUES (?, ?, ?)"),
                {gType, QString::fromLatin1(c), QDate(2024, 1, 1)});
    db.exec(QStringLiteral(
                "INSERT INTO 考勤员工类别范围设置 (考勤ID, 员工类别编号, 设置日期) VALUES (?, 'E1', ?)"),
            {gType, QDate(2024, 1, 1)});

    for (int e = 0; e < kEmployees; ++e) {
        const QString no = QStringLiteral("%1").arg(e + 1, 5, 10, QLatin1Char('0'));
        const QString post = QStringLiteral("P") + no;
        const QString dept = deptCode(e % kDepartments + 1);
        const bool member = e < kMembers;
        const bool left = member && e % 10 == 0;
        const bool moved = member && e % 10 == 5;
        db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 员工类别, 岗位编号, 离职日期) VALUES (?, "
                               "?, '正式工', ?, ?)"),
                {no, QStringLiteral("员工%1").arg(e), post, left ? QVariant(QDate(2024, 5, 1)) : QVariant()});
        db.exec(
            QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) "
                           "VALUES (?, '操作工', ?, ?, ?)"),
            {post, dept, e % 3 ? QStringLiteral("01") : QStringLiteral("02"), no});
        db.exec(QStringLiteral("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {post, no, true, QDate(2023, 1, 1), moved ? QVariant(QDate(2024, 5, 1)) : QVariant()});
        if (moved) {
            const QString outside = QStringLiteral("Q") + no;
            db.exec(QStringLiteral(
                        "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) "
                        "VALUES (?, '操作工', ?, '01', ?)"),
                    {outside, deptCode(kDepartments + 1 + e % 10), no});
            db.exec(
                QStringLiteral(
                    "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES (?, ?, ?, ?)"),
                {outside, no, true, QDate(2024, 5, 2)});
        }
        if (member)
            db.exec(
                QStringLiteral(
                    "INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 岗位情况, 设置日期) "
                    "VALUES (?, ?, ?, ?, '主要岗位', ?)"),
                {gType, dept, post, no, QDate(2023, 1, 1)});
    }
    t.commit();
}

void BM_MembershipLists(benchmark::State& state)
{
    for (auto _ : state) {
        const auto members = q::loadMembers(q::Db::shared(), gType);
        const auto newcomers = q::loadNewMembers(q::Db::shared(), gType);
        const auto leavers = q::loadLeavers(q::Db::shared(), gType);
        if (members.size() != static_cast<size_t>(kMembers - kLeavers) || newcomers.size() != kNew ||
            leavers.size() != kLeavers)
            state.SkipWithError("unexpected list sizes");
        benchmark::DoNotOptimize(members.data());
    }
}
BENCHMARK(BM_MembershipLists)->Unit(benchmark::kMillisecond);

// All new employees added at once, then removed again outside the timing.
void BM_AddAllNewEmployees(benchmark::State& state)
{
    const auto newcomers = q::loadNewMembers(q::Db::shared(), gType);
    for (auto _ : state) {
        const auto ids = q::addMemberships(q::Db::shared(), gType, newcomers, QDate(2024, 6, 1));
        state.PauseTiming();
        q::Db::shared().exec(QStringLiteral("DELETE FROM 员工考勤部门设置 WHERE 设置日期 = ?"),
                             {QDate(2024, 6, 1)});
        if (ids.size() != newcomers.size())
            state.SkipWithError("not every new employee was added");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAllNewEmployees)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillCompany);
}
