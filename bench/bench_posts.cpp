// The company-wide vacancy list of the post holder enquiry: 7,000 vacant posts (among about
// 10,000 posts of 700 departments, 3,000 of them held) read and filled into the window's
// overlay grid. The goal is at most 300 ms per fill. BM_CompanyVacanciesQuery times the list's
// own reading alone (no floor: it runs the window's query). BM_CompanyVacancyListFillFloor is
// the fill's floor: the same figures by one statement of the database's own client library,
// put in the list's order. Goals: within 3 times the floor on SQLite, 2 times on PostgreSQL.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "WindowDriver.h"
#include "core/LoginContext.h"
#include "organisation/PostEnquiry.h"
#include "organisation/PostEnquiryWindow.h"
#include "ui/FlexGrid.h"

#include "BenchFloors.h"
#include "BenchMain.h"
#include <QApplication>
#include <QCheckBox>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kDepartments = 700;
constexpr int kPostsPerDepartment = 14;
constexpr int kVacant = 7000;

void fillCompany(q::Db& db)
{
    q::Transaction t(db);
    for (int c = 1; c <= 5; ++c)
        db.exec(QStringLiteral("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES (?, ?)"),
                {QStringLiteral("C%1").arg(c), QStringLiteral("类别%1").arg(c)});
    for (int c = 1; c <= 20; ++c)
        db.exec(
            QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 备注) VALUES (?, ?, '职责')"),
            {QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("岗位类别%1").arg(c)});
    int post = 0;
    for (int d = 1; d <= kDepartments; ++d) {
        const QString dept = QStringLiteral("D%1").arg(d, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral(
                    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 级别, 编制人数, "
                    "起始日期, 显示协调位置) VALUES (?, ?, ?, 0, 20, ?, ?)"),
                {dept, QStringLiteral("部门%1").arg(d), QStringLiteral("C%1").arg(d % 5 + 1),
                 QDate(2020, 1, 1), d});
        db.exec(QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 设置原因) "
                               "VALUES (?, '', ?, '无')"),
                {dept, QDateTime(QDate(2020, 1, 1), QTime())});
        for (int p = 0; p < kPostsPerDepartment + (d <= 300 ? 1 : 0); ++p) {
            ++post;
            const QString code = QStringLiteral("%1").arg(post, 4, 10, QLatin1Char('0'));
            const bool held = post > kVacant;
            const QString staff = QStringLiteral("E%1").arg(post);
            db.exec(QStringLiteral(
                        "INSERT INTO 岗位信息new (岗位代号, 流水号, 岗位名称, 职能部门代号, 岗位类别代号, "
                        "主要职责, "
                        "起始日期, 层次, 部门主管, 工号) VALUES (?, ?, ?, ?, ?, '职责', ?, '操作层', 0, ?)"),
                    {code, post, QStringLiteral("岗位%1").arg(p), dept,
                     QStringLiteral("%1").arg(post % 20 + 1, 2, 10, QLatin1Char('0')), QDate(2020, 1, 1),
                     held ? QVariant(staff) : QVariant()});
            if (held) {
                db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)"),
                        {staff, QStringLiteral("员工")});
                db.exec(QStringLiteral("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) "
                                       "VALUES (?, ?, ?, ?)"),
                        {code, staff, true, QDate(2021, 1, 1)});
            }
        }
    }
    t.commit();
}

void BM_CompanyVacanciesQuery(benchmark::State& state)
{
    for (auto _ : state) {
        const auto rows = q::organisation::enquiry::companyVacancies();
        if (rows.size() != kVacant)
            state.SkipWithError("unexpected number of vacant posts");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_CompanyVacanciesQuery)->Unit(benchmark::kMillisecond);

void BM_CompanyVacancyListFill(benchmark::State& state)
{
    q::organisation::frm部门员工岗位 w;
    w.ensureLoaded();
    w.show();
    qt_test::clickNode(qt_test::ctl<q::KeyedTree>(&w, "TreeView1"), QStringLiteral("$D0001"));
    QApplication::processEvents();
    auto* companyWide = qt_test::ctl<QCheckBox>(&w, "Check2");
    for (auto _ : state) {
        if (companyWide->isChecked()) { // back to the department's own listing, untimed
            state.PauseTiming();
            QTest::mouseClick(companyWide, Qt::LeftButton);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        QTest::mouseClick(companyWide, Qt::LeftButton);
        QApplication::processEvents();
    }
    if (qt_test::ctl<q::FlexGrid>(&w, "MSFlexGrid3")->rows() != kVacant + 1)
        state.SkipWithError("the overlay does not hold every vacant post");
}
BENCHMARK(BM_CompanyVacancyListFill)->Unit(benchmark::kMillisecond);

// The list's figures by the least a careful program does for them: one statement read by the
// database's own client library, every value taken as text, and the rows put in the list's
// order by their codes (shorter first) and post names (none first). A vacant post is one no
// period holds today, or whose period held today has no entry date; asked in two parts (no such
// period at all, or only periods without an entry date), which PostgreSQL plans well, where one
// condition on the outer join had it join the posts one by one. Each part binds the day four
// times (vacancyValues).
const std::string kVacancyColumnsSql =
    "SELECT dc.部门类别名称, d.职能部门名称, c.岗位类别名称, p.岗位名称, e.姓名, h.入岗日期, p.主要职责, "
    "h.主要岗位, d.职能部门编号, p.岗位代号, e.工号, dc.部门类别代号, c.岗位类别编号 FROM 岗位信息new p "
    "JOIN 岗位类别 c ON c.岗位类别编号 = p.岗位类别代号 JOIN 职能部门new d ON d.职能部门编号 = "
    "p.职能部门代号 "
    "JOIN 职能部门类别 dc ON dc.部门类别代号 = d.职能部门类别代号 LEFT JOIN 岗位员工new h ON h.岗位代号 = "
    "p.岗位代号 AND (h.入岗日期 IS NULL OR h.入岗日期 <= ?) AND (h.离岗日期 IS NULL OR h.离岗日期 > ? OR "
    "(h.离岗日期 = ? AND h.离岗日在岗 = ?)) LEFT JOIN 员工档案 e ON e.工号 = h.员工代号 "
    "WHERE p.终止日期 IS NULL ";
std::vector<std::string> vacancyValues()
{
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string yes = qt_test::usingPostgres() ? "true" : "1";
    return {today, today, today, yes, today, today, today, yes};
}
const std::string kVacanciesSql =
    kVacancyColumnsSql + "AND h.岗位代号 IS NULL UNION ALL " + kVacancyColumnsSql +
    "AND h.ID IS NOT NULL AND h.入岗日期 IS NULL AND p.岗位代号 IN (SELECT 岗位代号 "
    "FROM 岗位员工new WHERE 入岗日期 IS NULL)";
constexpr int kVacancyColumns = 13;

struct VacancyRow
{
    std::array<std::string, kVacancyColumns> values;
    bool namedPost = false;
};

std::vector<VacancyRow> floorVacancies()
{
    std::vector<VacancyRow> rows;
    if (qt_test::usingPostgres()) {
        PGresult* r = bench_floor::serverRun(nativeHandle<PGconn*>("pg_conn*"), kVacanciesSql,
                                             vacancyValues(), PGRES_TUPLES_OK);
        rows.resize(size_t(PQntuples(r)));
        for (int i = 0; i < PQntuples(r); ++i) {
            for (int c = 0; c < kVacancyColumns; ++c)
                rows[size_t(i)].values[size_t(c)].assign(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c)));
            rows[size_t(i)].namedPost = !PQgetisnull(r, i, 3);
        }
        PQclear(r);
    } else {
        sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, kVacanciesSql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        const std::vector<std::string> values = vacancyValues();
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            VacancyRow& row = rows.emplace_back();
            for (int c = 0; c < kVacancyColumns; ++c)
                if (const unsigned char* v = sqlite3_column_text(st, c))
                    row.values[size_t(c)].assign(reinterpret_cast<const char*>(v),
                                                 size_t(sqlite3_column_bytes(st, c)));
            row.namedPost = sqlite3_column_type(st, 3) != SQLITE_NULL;
        }
        sqlite3_finalize(st);
    }
    const auto codeLess = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::sort(rows.begin(), rows.end(), [&](const VacancyRow& a, const VacancyRow& b) {
        const auto& x = a.values;
        const auto& y = b.values;
        for (size_t k : {size_t(11), size_t(8), size_t(12)})
            if (x[k] != y[k])
                return codeLess(x[k], y[k]);
        if (a.namedPost != b.namedPost || x[3] != y[3])
            return a.namedPost != b.namedPost ? !a.namedPost : x[3] < y[3];
        return codeLess(x[9], y[9]);
    });
    return rows;
}

void BM_CompanyVacancyListFillFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<VacancyRow> rows = floorVacancies();
        if (rows.size() != kVacant)
            state.SkipWithError("the statement does not read every vacant post");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_CompanyVacancyListFillFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) {
        fillCompany(db);
        db.exec(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D0001')"));
        q::login().OperatorDeptCode = QStringLiteral("D0001");
    });
}
