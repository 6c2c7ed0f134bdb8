// A custom report of ten columns with two filters over a company of 15,000 employees, each in
// one current main post, a third of them with a current contract: the run reads and formats
// every row the filters keep (all of them here). The goal is at most 500 ms.
// Its floor reads the same rows by one bare statement of the database's own client library,
// without formatting.
// A year of pay sheets (twelve months of a 5,000-member sheet, eight items a member, in twenty
// departments) pivoted by department and by month over every department and item: at most 1 s,
// beside its floor, the same rows read by the bare bound statements the pivots send.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"
#include "core/LoginContext.h"
#include "reports/builder/CustomReport.h"
#include "reports/builder/CustomReportWindow.h"
#include "reports/builder/ReportCatalogue.h"
#include "reports/builder/ReportSchemes.h"
#include "reports/payroll/PayReportRules.h"
#include "ui/FlexGrid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 15000;
const QStringList kColumns = {"职能部门名称", "岗位名称", "工号", "姓名",     "性别",
                              "出生日期",     "入职日期", "学历", "员工类别", "合同到期日期"};

QString staffNo(int i)
{
    return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'));
}

void fillCompany(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '生产部')"));
    db.exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '操作岗')"));
    std::vector<std::vector<QVariant>> people, posts, holders, contracts;
    for (int i = 1; i <= kEmployees; ++i) {
        const QString no = staffNo(i);
        const QString post = QStringLiteral("H%1").arg(i);
        people.push_back({no, QStringLiteral("员工%1").arg(i), QStringLiteral("正式工"),
                          i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QDate(1970, 1, 1).addDays(i),
                          QDate(2020, 1, 1).addDays(i % 1000), QStringLiteral("本科"), post});
        posts.push_back(
            {post, QStringLiteral("岗位%1").arg(i % 50), QStringLiteral("D1"), QStringLiteral("C1"), no});
        holders.push_back({post, no, true, QDate(2020, 1, 1)});
        if (i % 3 == 0)
            contracts.push_back({QStringLiteral("HT%1").arg(i), no, QDate(2024, 1, 1), QDate(2026, 12, 31),
                                 true, QDateTime(QDate(2024, 1, 2), QTime(9, 0))});
    }
    db.insertRows(QStringLiteral("员工档案"),
                  {"工号", "姓名", "员工类别", "性别", "出生日期", "入职日期", "学历", "岗位编号"}, people);
    db.insertRows(QStringLiteral("岗位信息new"),
                  {"岗位代号", "岗位名称", "职能部门代号", "岗位类别代号", "工号"}, posts);
    db.insertRows(QStringLiteral("岗位员工new"), {"岗位代号", "员工代号", "主要岗位", "入岗日期"}, holders);
    db.insertRows(QStringLiteral("员工合同信息"),
                  {"合同编号", "员工编号", "合同起始日期", "合同终止日期", "通过", "流转结束日期"},
                  contracts);
    // The operator's scheme: the ten columns, filtered by category and by name.
    db.exec(QStringLiteral("INSERT INTO 自定义报表信息 (报表名称, 用户类型, 岗位代号, 默认启动, 创建岗位) "
                           "VALUES ('花名册', '个人', 'H1', ?, 'H1')"),
            {true});
    db.exec(QStringLiteral("INSERT INTO 自定义报表详细信息 (自定义报表ID, 内容, 条件) "
                           "SELECT ID, ?, ' 员工类别 正式工 AND 姓名 包含员工' FROM 自定义报表信息"),
            {kColumns.join(QLatin1Char(','))});
    t.commit();
}

void BM_CustomReport(benchmark::State& state)
{
    const q::ReportScope all{true, {}};
    for (auto _ : state) {
        const auto scheme = q::reports::defaultSchemeColumns(q::Db::shared(), QStringLiteral("H1"));
        q::reports::ReportRequest request;
        request.columns = scheme->columns;
        request.mainPostsOnly = true;
        request.currentPostsOnly = true;
        request.filters = q::reports::storedConditionFilters(scheme->conditions);
        const q::reports::ReportOutcome o = q::reports::runCustomReport(q::Db::shared(), request, all);
        if (o.rows.rows.size() != size_t(kEmployees)) {
            state.SkipWithError("the report does not list every employee");
            break;
        }
    }
}
BENCHMARK(BM_CustomReport)->Unit(benchmark::kMillisecond)->Iterations(10);

// The window opening with that scheme as the operator's default: the run and the grid filled.
void BM_CustomReportWindow(benchmark::State& state)
{
    q::login().OperatorDeptCode = QStringLiteral("D1");
    q::login().OperatorPostCode = QStringLiteral("H1");
    q::Db::shared().exec(QStringLiteral("DELETE FROM 专项审核权限表"));
    q::Db::shared().exec(
        QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'H1')"));
    for (auto _ : state) {
        q::frm人事统计自定义报表 w;
        w.resize(1500, 900);
        w.ensureLoaded();
        if (w.findChild<q::FlexGrid*>(QStringLiteral("MSFlexGrid1"))->rows() != kEmployees + 1) {
            state.SkipWithError("the window does not list every employee");
            break;
        }
    }
}
BENCHMARK(BM_CustomReportWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same rows by a bare statement (values written into it), read to the end.
void BM_CustomReportFloor(benchmark::State& state)
{
    QString select = QStringLiteral("SELECT ");
    for (const QString& name : kColumns)
        select += q::reports::catalogueColumn(name)->expression + QStringLiteral(", ");
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    const QString yes = q::Db::shared().dialect().boolLiteral(true);
    const std::string sql =
        (select + QStringLiteral("员工档案.工号") + q::reports::reportSource(yes) +
         QStringLiteral(" WHERE 岗位员工new.主要岗位 = %1 AND 岗位员工new.离岗日期 IS NULL"
                        " AND 员工档案.员工类别 = '正式工' AND 员工档案.姓名 LIKE '%员工%'"
                        " ORDER BY 职能部门new.职能部门编号, 员工档案.工号, 岗位信息new.岗位代号")
             .arg(yes))
            .toStdString();
    for (auto _ : state) {
        size_t rows = 0;
        if (pg) {
            PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
            PGresult* r = bench_floor::checked(PQexec(conn, sql.c_str()), PGRES_TUPLES_OK);
            rows = size_t(PQntuples(r));
            PQclear(r);
        } else {
            sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 11; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                ++rows;
            }
            sqlite3_finalize(st);
        }
        if (rows != size_t(kEmployees)) {
            state.SkipWithError("the statement does not list every employee");
            break;
        }
    }
}
BENCHMARK(BM_CustomReportFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- the payroll pivots

constexpr int kPayMembers = 5000, kPayItems = 8, kPayDepartments = 20;
constexpr qint64 kPayFirstLine = 1000000; // the year's pay lines, clear of any other case's ids

QString payDepartment(int d)
{
    return QStringLiteral("PD%1").arg(d, 2, 10, QLatin1Char('0'));
}

void fillPayYear(q::Db& db)
{
    q::Transaction t(db);
    std::vector<std::vector<QVariant>> departments, people, items, sheets, lines, amounts;
    for (int d = 0; d < kPayDepartments; ++d)
        departments.push_back({payDepartment(d), QStringLiteral("薪资部门%1").arg(d)});
    for (int k = 0; k < kPayItems; ++k)
        items.push_back(
            {QStringLiteral("I%1").arg(k), QStringLiteral("项目%1").arg(k), QStringLiteral("C1")});
    for (int i = 0; i < kPayMembers; ++i)
        people.push_back(
            {QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i)});
    qint64 line = kPayFirstLine;
    for (int m = 1; m <= 12; ++m) {
        const QString sheet = QStringLiteral("PY2024%1").arg(m, 2, 10, QLatin1Char('0'));
        sheets.push_back({sheet, QStringLiteral("T1"), sheet.mid(2), 1, m});
        for (int i = 0; i < kPayMembers; ++i, ++line) {
            const QString dept = payDepartment(i % kPayDepartments);
            const QString staffNo = people[size_t(i)][0].toString();
            lines.push_back({line, sheet, dept, staffNo,
                             QVariant::fromValue(q::Money::fromUnits(50000000 + i)),
                             QVariant::fromValue(q::Money::fromUnits(40000000 + i))});
            for (int k = 0; k < kPayItems; ++k)
                amounts.push_back({line, sheet, dept, staffNo, items[size_t(k)][0],
                                   QVariant::fromValue(q::Money::fromUnits(1000000 + 125 * (i + k))), k});
        }
    }
    db.insertRows(QStringLiteral("职能部门new"), {"职能部门编号", "职能部门名称"}, departments);
    db.insertRows(QStringLiteral("员工档案"), {"工号", "姓名"}, people);
    db.insertRows(QStringLiteral("工资项目"), {"项目编号", "项目名称", "分类编号"}, items);
    db.insertRows(QStringLiteral("工资单"), {"工资单编号", "工资单类别编号", "年月", "发放日期", "流水号"},
                  sheets);
    db.insertRows(QStringLiteral("工资单明细"),
                  {"明细ID", "工资单编号", "部门编号", "员工编号", "应发金额", "实发金额"}, lines);
    db.insertRows(QStringLiteral("工资单项目明细"),
                  {"明细ID", "工资单编号", "部门编号", "员工编号", "工资项目编号", "金额", "序"}, amounts);
    t.commit();
}

q::reports::PayPivotRequest payYearRequest()
{
    q::reports::PayPivotRequest r{{}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31)};
    for (int d = 0; d < kPayDepartments; ++d)
        r.departments << payDepartment(d);
    for (int k = 0; k < kPayItems; ++k)
        r.items.push_back({QStringLiteral("I%1").arg(k), QStringLiteral("项目%1").arg(k)});
    return r;
}

void BM_PayYearPivot(benchmark::State& state)
{
    const q::reports::PayPivotRequest r = payYearRequest();
    for (auto _ : state) {
        const q::reports::PayPivot byDepartment = q::reports::departmentPaySummary(q::Db::shared(), r);
        const q::reports::PayPivot byMonth = q::reports::monthPaySummary(q::Db::shared(), r);
        if (byDepartment.rows.size() != size_t(kPayDepartments) || byMonth.rows.size() != 12) {
            state.SkipWithError("the pivots do not hold every department and month");
            break;
        }
    }
}
BENCHMARK(BM_PayYearPivot)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows both pivots read, by the bare statements they send, values bound as text.
void BM_PayYearPivotFloor(benchmark::State& state)
{
    const q::reports::PayPivotRequest r = payYearRequest();
    std::string marks;
    std::vector<std::string> values;
    for (const QString& d : r.departments) {
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(d.toStdString());
    }
    values.push_back("202401");
    values.push_back("202412");
    const std::string from = " FROM 工资单项目明细 i JOIN 工资单明细 d ON d.明细ID = i.明细ID JOIN 工资单 s "
                             "ON s.工资单编号 = d.工资单编号";
    const std::string where = " WHERE i.部门编号 IN (" + marks + ") AND s.年月 BETWEEN ? AND ?";
    const std::string lines = "SELECT %, SUM(d.应发金额), SUM(d.实发金额) FROM 工资单明细 d JOIN 工资单 s ON"
                              " s.工资单编号 = d.工资单编号 WHERE d.部门编号 IN (" +
                              marks + ") AND s.年月 BETWEEN ? AND ? GROUP BY %";
    auto group = [](std::string sql, const std::string& by) {
        for (size_t at = sql.find('%'); at != std::string::npos; at = sql.find('%', at))
            sql.replace(at, 1, by);
        return sql;
    };
    const std::string names =
        "SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 IN (" + marks + ")";
    const std::vector<std::string> statements{
        names,
        "SELECT i.部门编号, i.工资项目编号, SUM(i.金额)" + from + where +
            " AND d.部门编号 = i.部门编号 GROUP BY i.部门编号, i.工资项目编号",
        group(lines, "d.部门编号"),
        names,
        "SELECT s.年月, i.工资项目编号, SUM(i.金额)" + from + " JOIN 员工档案 e ON e.工号 = i.员工编号" +
            where + " GROUP BY s.年月, i.工资项目编号",
        group(lines, "s.年月")};
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    PGconn* conn = pg ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    sqlite3* lite = pg ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    for (auto _ : state) {
        size_t rows = 0;
        for (const std::string& sql : statements)
            rows += bench_floor::readAllRows(
                        lite, conn, sql,
                        sql == names ? std::vector<std::string>(values.begin(), values.end() - 2) : values)
                        .rows;
        if (rows != size_t(kPayDepartments * (kPayItems + 3) + 12 * (kPayItems + 1))) {
            state.SkipWithError("the statements do not read every department and month");
            break;
        }
    }
}
BENCHMARK(BM_PayYearPivotFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) {
        fillCompany(db);
        fillPayYear(db);
    });
}
