// A custom report of ten columns with two filters over a company of 15,000 employees, each in
// one current main post, a third of them with a current contract: the run reads and formats
// every row the filters keep (all of them here). The goal is at most 500 ms.
// Its floor reads the same rows by one bare statement of the database's own client library,
// without formatting.
// A year of pay sheets (twelve months of a 5,000-member sheet, eight items a member, in twenty
// departments) pivoted by department and by month over every department and item: at most 1 s,
// beside its floor, the same rows read by the bare bound statements the pivots send.
// Two pay sheets of 5,000 members with twenty items each, compared and marked (employees
// matched, changes, new and removed employees and items) and shown in the comparison window's
// grid: the goal is at most 1 s. Its floor
// reads the same rows by the same bound statements of the database's own client library.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"
#include "core/ColumnBatch.h"
#include "core/LoginContext.h"
#include "reports/builder/CustomReport.h"
#include "reports/builder/CustomReportWindow.h"
#include "reports/builder/ReportCatalogue.h"
#include "reports/builder/ReportSchemes.h"
#include "reports/paycompare/PayCompareWindow.h"
#include "reports/payroll/PayReportRules.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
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

// ---- the pay comparison

constexpr int kCompareMembers = 5000;
constexpr int kCompareItems = 20;
const QString kCurrentSheet = QStringLiteral("202602-00000001");
const QString kEarlierSheet = QStringLiteral("202601-00000001");

// The earlier sheet pays members 1 to 5,000 items CI01 to CI20; the current one members 101 to
// 5,100 (100 new, 100 gone) items CI01 to CI19 and CI21, every seventh member with a changed amount.
void fillPaySheets(q::Db& db)
{
    q::Transaction t(db);
    for (int k = 1; k <= kCompareItems + 1; ++k)
        db.exec(QStringLiteral(
                    "INSERT INTO 工资项目 (项目编号, 项目名称, 顺序, 工资福利变动提醒) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("CI%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("比较项目%1").arg(k),
                 k, k % 5 == 0 ? 1 : 0});
    db.exec(QStringLiteral("INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('T1', '月薪')"));
    for (const auto& [number, period] : {std::pair{kEarlierSheet, QStringLiteral("202601")},
                                         std::pair{kCurrentSheet, QStringLiteral("202602")}}) {
        const bool current = number == kCurrentSheet;
        db.exec(QStringLiteral("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号) "
                               "VALUES (?, 'T1', ?, 1, 1)"),
                {number, period});
        q::ColumnBatch rows({{QStringLiteral("工资单编号"), q::ColumnBatch::Text},
                             {QStringLiteral("部门编号"), q::ColumnBatch::Text},
                             {QStringLiteral("岗位编号"), q::ColumnBatch::Text},
                             {QStringLiteral("员工编号"), q::ColumnBatch::Text},
                             {QStringLiteral("姓名"), q::ColumnBatch::Text},
                             {QStringLiteral("应发金额"), q::ColumnBatch::Amount},
                             {QStringLiteral("实发金额"), q::ColumnBatch::Amount}});
        const int first = current ? 101 : 1;
        for (int i = first; i < first + kCompareMembers; ++i)
            rows.add()
                .text(number)
                .text(QStringLiteral("D1"))
                .text(QStringLiteral("H%1").arg(i))
                .text(staffNo(i))
                .text(QStringLiteral("员工%1").arg(i))
                .money(q::Money::whole(5000 + i))
                .money(q::Money::whole(4500 + i));
        db.insertBatch(QStringLiteral("工资单明细"), rows);
        q::ColumnBatch items({{QStringLiteral("明细ID"), q::ColumnBatch::Integer},
                              {QStringLiteral("工资单编号"), q::ColumnBatch::Text},
                              {QStringLiteral("部门编号"), q::ColumnBatch::Text},
                              {QStringLiteral("岗位编号"), q::ColumnBatch::Text},
                              {QStringLiteral("员工编号"), q::ColumnBatch::Text},
                              {QStringLiteral("工资项目编号"), q::ColumnBatch::Text},
                              {QStringLiteral("工资项目名称"), q::ColumnBatch::Text},
                              {QStringLiteral("显示项"), q::ColumnBatch::Integer},
                              {QStringLiteral("序"), q::ColumnBatch::Integer},
                              {QStringLiteral("金额"), q::ColumnBatch::Amount}});
        q::Query ids(db,
                     QStringLiteral("SELECT 明细ID, 岗位编号, 员工编号 FROM 工资单明细 WHERE 工资单编号 = ?"),
                     {number});
        while (ids.next()) {
            const int i = ids.str(2).mid(1).toInt();
            for (int k = 1; k <= kCompareItems; ++k) {
                const int code = current && k == kCompareItems ? kCompareItems + 1 : k;
                const qint64 amount = 100 * k + (current && i % 7 == 0 ? 1 : 0);
                items.add()
                    .integer(ids.value(0).toLongLong())
                    .text(number)
                    .text(QStringLiteral("D1"))
                    .text(ids.str(1))
                    .text(ids.str(2))
                    .text(QStringLiteral("CI%1").arg(code, 2, 10, QLatin1Char('0')))
                    .text(QStringLiteral("比较项目%1").arg(code))
                    .integer(1)
                    .integer(k)
                    .money(q::Money::whole(amount));
            }
        }
        db.insertBatch(QStringLiteral("工资单项目明细"), items);
    }
    t.commit();
}


// The window's 开始比较: the comparison and the grid painted from it.
void BM_ComparePaySheets(benchmark::State& state)
{
    q::frm工资福利变动比较 w;
    w.resize(1500, 900);
    w.ensureLoaded();
    // The type, then February 2026 as the current sheet (January is proposed as the earlier).
    auto* types = w.findChild<QListWidget*>(QStringLiteral("List1"));
    w.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("月薪"));
    types->setCurrentRow(0);
    Q_EMIT types->itemDoubleClicked(types->item(0));
    w.findChild<QToolButton*>(QStringLiteral("Command5"))->click();
    auto* years = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    years->setCurrentText(QStringLiteral("2026"));
    Q_EMIT years->activated(years->currentIndex());
    auto* sheets = w.findChild<QListWidget*>(QStringLiteral("List2"));
    sheets->setCurrentRow(1);
    Q_EMIT sheets->itemDoubleClicked(sheets->item(1));
    auto* run = w.findChild<QPushButton*>(QStringLiteral("Command4"));
    auto* grid = w.findChild<q::FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    for (auto _ : state) {
        run->click();
        // 5,000 current rows, the total, the heading of the removed, 100 removed and their total.
        if (grid->rows() != kCompareMembers + 104 || w.comparison().rowCount() != kCompareMembers + 103) {
            state.SkipWithError("the comparison does not show every row");
            break;
        }
    }
}
BENCHMARK(BM_ComparePaySheets)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same rows by the same bound statements, read to the end: the pay items, both sheets' rows
// with their departments and posts, and their item rows.
void BM_ComparePaySheetsFloor(benchmark::State& state)
{
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    sqlite3* lite = pg ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* server = pg ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::string rowsSql = "SELECT d.明细ID, f.职能部门名称, p.岗位名称, d.岗位编号, d.员工编号, d.姓名,"
                                " d.应发金额, d.实发金额 FROM 工资单明细 d"
                                " INNER JOIN 职能部门new f ON d.部门编号 = f.职能部门编号"
                                " INNER JOIN 岗位信息new p ON d.岗位编号 = p.岗位代号"
                                " WHERE d.工资单编号 = ? ORDER BY d.明细ID";
    const std::string itemsSql = "SELECT l.明细ID, i.ID, CASE WHEN i.ID IS NULL THEN l.工资项目编号 END,"
                                 " CASE WHEN i.项目名称 = l.工资项目名称 THEN 1 ELSE 0 END,"
                                 " CASE WHEN i.项目名称 = l.工资项目名称 THEN NULL ELSE l.工资项目名称 END,"
                                 " l.显示项, l.序, l.金额 FROM 工资单项目明细 l"
                                 " LEFT JOIN 工资项目 i ON i.项目编号 = l.工资项目编号"
                                 " WHERE l.工资单编号 = ? AND l.序 IS NOT NULL ORDER BY l.明细ID, l.序";
    for (auto _ : state) {
        size_t rows = 0, items = 0;
        bench_floor::readAllRows(lite, server, "SELECT ID, 项目编号, 项目名称 FROM 工资项目", {});
        for (const QString& sheet : {kCurrentSheet, kEarlierSheet}) {
            rows += bench_floor::readAllRows(lite, server, rowsSql, {sheet.toStdString()}).rows;
            items += bench_floor::readAllRows(lite, server, itemsSql, {sheet.toStdString()}).rows;
        }
        if (rows != 2 * kCompareMembers || items != 2 * kCompareMembers * kCompareItems) {
            state.SkipWithError("the statements do not read every row");
            break;
        }
    }
}
BENCHMARK(BM_ComparePaySheetsFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) {
        fillCompany(db);
        fillPayYear(db);
        fillPaySheets(db);
    });
}
