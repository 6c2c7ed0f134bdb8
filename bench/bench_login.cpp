// Signing in on a company of 5,000 employees: the password check with the real hash cost,
// the operator's open posts, and opening the main window with the post's menu rights (one
// query). The goal is well under a second for the whole login.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "core/LoginContext.h"
#include "core/Password.h"
#include "organisation/PostHoldings.h"
#include "shell/Login.h"
#include "shell/MDIForm1.h"
#include "shell/MenuTree.h"
#include "ui/Messages.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 5000;
constexpr int kDepartments = 50;
constexpr int kPostsPerDepartment = 10;
const QString kOperator = QStringLiteral("E00001");
const QString kPassword = QStringLiteral("operator-password");

QString post(int i)
{
    return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Every employee on one post; the operator on three, the first with three privilege groups
// that name every menu command.
void fillCompany(q::Db& db)
{
    q::Transaction t(db);
    db.exec(
        QStringLiteral("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '管理部门')"));
    db.exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '管理岗')"));
    for (int d = 1; d <= kDepartments; ++d) {
        const QString dept = QStringLiteral("D%1").arg(d, 3, 10, QLatin1Char('0'));
        db.exec(
            QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES (?, ?, 'C1')"),
            {dept, QStringLiteral("部门%1").arg(d)});
        for (int p = 0; p < kPostsPerDepartment; ++p)
            db.exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) "
                                   "VALUES (?, ?, ?, 'K1')"),
                    {post((d - 1) * kPostsPerDepartment + p + 1), QStringLiteral("岗位%1").arg(p + 1), dept});
    }
    // Hashing 5,000 passwords at the real cost would take minutes; only the operator's is real.
    q::setMinimalPasswordCost(true);
    const QString cheap = q::hashPassword(QStringLiteral("x"));
    q::setMinimalPasswordCost(false);
    for (int e = 1; e <= kEmployees; ++e) {
        const QString no = QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES (?, ?, ?)"),
                {no, QStringLiteral("员工%1").arg(e), no == kOperator ? q::hashPassword(kPassword) : cheap});
        db.exec(QStringLiteral("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位) VALUES (?, ?, ?)"),
                {post(e % (kDepartments * kPostsPerDepartment) + 1), no, true});
    }
    for (int extra : {7, 250})
        db.exec(QStringLiteral("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位) VALUES (?, ?, ?)"),
                {post(extra), kOperator, false});
    for (int g = 1; g <= 3; ++g) {
        const QString group = QStringLiteral("G%1").arg(g);
        db.exec(QStringLiteral("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, 1)"),
                {group, post(2)});
        for (const q::shell::TopMenu& top : q::shell::menuTree()) {
            db.exec(
                QStringLiteral("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)"),
                {group, top.name, true});
            for (const q::shell::MenuEntry& e : top.entries)
                if (!e.separator)
                    db.exec(QStringLiteral(
                                "INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)"),
                            {group, e.name, g != 2});
        }
    }
    t.commit();
}

// Dominated by the Argon2id verification, whose cost is chosen for interactive logins.
void BM_CheckPassword(benchmark::State& state)
{
    for (auto _ : state)
        if (!q::shell::checkEmployeePassword(q::Db::shared(), kOperator, kPassword))
            state.SkipWithError("the operator's password did not match");
}
BENCHMARK(BM_CheckPassword)->Unit(benchmark::kMillisecond);

// A staff number nobody has costs the same hash check, so the time tells nothing.
void BM_CheckUnknownStaffNumber(benchmark::State& state)
{
    for (auto _ : state)
        if (q::shell::checkEmployeePassword(q::Db::shared(), QStringLiteral("X99999"), kPassword))
            state.SkipWithError("an unknown staff number was accepted");
}
BENCHMARK(BM_CheckUnknownStaffNumber)->Unit(benchmark::kMillisecond);

void BM_ListOpenPosts(benchmark::State& state)
{
    for (auto _ : state)
        if (q::shell::loadPostChoices(q::Db::shared(), kOperator).size() != 3)
            state.SkipWithError("the operator's three posts were not listed");
}
BENCHMARK(BM_ListOpenPosts)->Unit(benchmark::kMillisecond);

// The least any statement costs: on a server one round trip, which is the floor of the
// one-person lookups above.
void BM_SelectOne(benchmark::State& state)
{
    for (auto _ : state)
        if (q::Db::shared().scalar(QStringLiteral("SELECT ?"), {1}).toInt() != 1)
            state.SkipWithError("the statement did not answer");
}
BENCHMARK(BM_SelectOne)->Unit(benchmark::kMillisecond);

void BM_OpenMainWindowWithRights(benchmark::State& state)
{
    q::login().OperatorNo = kOperator;
    q::login().OperatorDeptCode = QStringLiteral("D001");
    q::login().OperatorPostCode = post(2);
    for (auto _ : state) {
        q::shell::MDIForm1* w = q::shell::ShowMainWindow();
        QApplication::processEvents();
        if (!w->reachable(QStringLiteral("工资单")))
            state.SkipWithError("the rights were not applied");
        delete w;
    }
}
BENCHMARK(BM_OpenMainWindowWithRights)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    q::organisation::offerPostChoicesToLogin();
    return runBenchmarks(argc, argv, fillCompany);
}
