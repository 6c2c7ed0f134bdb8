// A custom report of ten columns with two filters over a company of 15,000 employees, each in
// one current main post, a third of them with a current contract: the run reads and formats
// every row the filters keep (all of them here). The goal is at most 500 ms.
// A year of pay sheets (twelve months of a 5,000-member sheet, eight items a member, in twenty
// departments) pivoted by department and by month over every department and item: at most
// 0.5 s.
// Two pay sheets of 5,000 members with twenty items each, compared and marked (employees
// matched, changes, new and removed employees and items) and shown in the comparison window's
// grid: the goal is at most 1 s.
// Beside each case its floor: the rows of the same figures read by the best bare statements a
// careful engineer would write, with the schema's indexes, through the database's own client
// library, values bound and every value taken as text; each floor names its shape. A case is
// held to within 3 times its floor on SQLite and 2 times on PostgreSQL.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"
#include "core/ColumnBatch.h"
#include "core/LoginContext.h"
#include "organisation/PostHoldings.h"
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

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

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
    const q::reports::ReportScope all{true, {}};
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
        q::reports::frm人事统计自定义报表 w;
        w.resize(1500, 900);
        w.ensureLoaded();
        if (w.findChild<q::FlexGrid*>(QStringLiteral("MSFlexGrid1"))->rows() != kEmployees + 1) {
            state.SkipWithError("the window does not list every employee");
            break;
        }
    }
}
BENCHMARK(BM_CustomReportWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: one statement over the report's source, the shape a careful engineer writes for
// these columns: the employees kept by the filters (category and name) hash- or index-joined to
// their main posts held today, the posts' departments and categories and the current contracts
// (a left join), sorted by department, staff number and post; the values bound.
void BM_CustomReportFloor(benchmark::State& state)
{
    QString select = QStringLiteral("SELECT ");
    for (const QString& name : kColumns)
        select += q::reports::catalogueColumn(name)->expression + QStringLiteral(", ");
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    const QString yes = q::Db::shared().dialect().boolLiteral(true);
    const std::string sql =
        (select + QStringLiteral("员工档案.工号") + q::reports::reportSource(yes) +
         QStringLiteral(" WHERE H.主要岗位 = %1 AND %2"
                        " AND 员工档案.员工类别 = ? AND 员工档案.姓名 LIKE ? ESCAPE '\\'"
                        " ORDER BY 职能部门new.职能部门编号, 员工档案.工号, 岗位信息new.岗位代号")
             .arg(yes, q::organisation::heldOnCondition(QStringLiteral("H"))))
            .toStdString();
    // The contracts' day, then the day the posts are held on, as text.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    sqlite3* lite = pg ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = pg ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    for (auto _ : state) {
        if (bench_floor::readAllRows(lite, conn, sql,
                                     {today, today, today, today, pg ? "true" : "1", "正式工", "%员工%"})
                .rows != size_t(kEmployees)) {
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
        sheets.push_back({sheet, QStringLiteral("T1"), sheet.mid(2), 1, m, 1});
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
    db.insertRows(QStringLiteral("工资单"),
                  {"工资单编号", "工资单类别编号", "年月", "发放日期", "流水号", "审批通过"}, sheets);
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

// The floor: the two pivots' figures by the least a careful engineer does for them, by bare
// calls of the database's own client library:
//  - the sheets of the months (index on 年月) and the names of the ticked departments, so that
//    the item rows and lines are found by their sheet numbers and no row needs a join to learn
//    its month;
//  - on SQLite, which groups by sorting, no grouping in the database: per pivot and sheet the
//    sheet's item rows are read as they lie (found by the index on 工资单编号) and added up
//    here by department (or month) and item. The department summary keeps the rows of the
//    department's own lines (the sheet's lines read first: key and department), the month
//    summary those of employees with a record (the staff numbers read once, each line's staff
//    number looked up once);
//  - on the server, per pivot one statement over all the sheets that sums by hashing a scan, the
//    client adding the sheets' sums into departments or months: the department summary joins
//    each item row to its line by the line's key and department and takes the ticked
//    departments from the lines (fewer rows than the items), the month summary joins the rows
//    to the employees' records by staff number (unique). Grouped by department, sheet and item
//    the server hashes the groups; by department and item alone it sorts them, and is slower;
//  - per pivot, gross and net of the ticked departments' lines on those sheets, grouped by
//    department or by sheet.
void BM_PayYearPivotFloor(benchmark::State& state)
{
    const q::reports::PayPivotRequest r = payYearRequest();
    std::string departments;
    std::vector<std::string> departmentCodes;
    for (const QString& d : r.departments) {
        departments += departments.empty() ? "?" : ", ?";
        departmentCodes.push_back(d.toStdString());
    }
    std::unordered_map<std::string, int> itemColumn;
    for (size_t k = 0; k < r.items.size(); ++k)
        itemColumn.emplace(r.items[k].code.toStdString(), int(k));
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    PGconn* conn = pg ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    sqlite3* lite = pg ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    const std::vector<std::string> months{"202401", "202412"};
    const std::string sheetsOfMonths =
        "SELECT 工资单编号, 年月 FROM 工资单 WHERE 年月 BETWEEN ? AND ? AND 审批通过 = 1";
    const std::string names =
        "SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 IN (" + departments + ")";
    // Runs a statement of SQLite with its values bound as text, each row given to `row`.
    const auto liteRows = [&](const std::string& sql, const std::vector<std::string>& values, auto row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(lite, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(lite));
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt* st, int c) {
        return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                size_t(sqlite3_column_bytes(st, c)));
    };
    // The groups of a pivot with a sum (department or month, then item), and its lines' pay.
    struct Figures
    {
        std::vector<std::vector<long long>> sums;
        std::vector<char> seen;
        size_t payRows = 0;
        size_t groups() const
        {
            return size_t(std::count(seen.begin(), seen.end(), 1)) * (sums.empty() ? 0 : sums[0].size());
        }
    };
    // An amount the server sends as text ("123.4500") in ten-thousandths.
    using bench_floor::serverUnits;
    const size_t items = r.items.size();
    for (auto _ : state) {
        std::vector<std::string> sheets;
        std::vector<std::string> monthOfSheet;
        if (pg) {
            PGresult* res = bench_floor::serverRun(conn, sheetsOfMonths, months, PGRES_TUPLES_OK);
            for (int i = 0; i < PQntuples(res); ++i) {
                sheets.emplace_back(PQgetvalue(res, i, 0));
                monthOfSheet.emplace_back(PQgetvalue(res, i, 1));
            }
            PQclear(res);
        } else {
            liteRows(sheetsOfMonths, months, [&](sqlite3_stmt* st) {
                sheets.emplace_back(text(st, 0));
                monthOfSheet.emplace_back(text(st, 1));
            });
        }
        std::string sheetMarks;
        for (size_t i = 0; i < sheets.size(); ++i)
            sheetMarks += i ? ", ?" : "?";
        std::vector<std::string> both = departmentCodes;
        both.insert(both.end(), sheets.begin(), sheets.end());
        const auto pay = [&](const std::string& by) {
            return "SELECT " + by +
                   ", SUM(d.应发金额), SUM(d.实发金额) FROM 工资单明细 d WHERE d.部门编号 IN (" +
                   departments + ") AND d.工资单编号 IN (" + sheetMarks + ") GROUP BY " + by;
        };
        Figures byDept{
            std::vector<std::vector<long long>>(departmentCodes.size(), std::vector<long long>(items)),
            std::vector<char>(departmentCodes.size(), 0)};
        Figures byMonth{std::vector<std::vector<long long>>(sheets.size(), std::vector<long long>(items)),
                        std::vector<char>(sheets.size(), 0)};
        if (pg) {
            const std::string where =
                " WHERE i.部门编号 IN (" + departments + ") AND i.工资单编号 IN (" + sheetMarks + ")";
            for (const auto& [sql, f] :
                 {std::pair<std::string, Figures*>{
                      "SELECT d.部门编号, i.工资项目编号, SUM(i.金额) FROM 工资单项目明细 i"
                      " JOIN 工资单明细 d ON d.明细ID = i.明细ID AND d.部门编号 = i.部门编号 WHERE "
                      "d.部门编号 IN (" +
                          departments + ") AND i.工资单编号 IN (" + sheetMarks +
                          ") GROUP BY d.部门编号, i.工资单编号, i.工资项目编号",
                      &byDept},
                  {"SELECT i.工资单编号, i.工资项目编号, SUM(i.金额) FROM 工资单项目明细 i"
                   " JOIN 员工档案 e ON e.工号 = i.员工编号" +
                       where + " GROUP BY i.工资单编号, i.工资项目编号",
                   &byMonth}}) {
                const std::vector<std::string>& keys = f == &byDept ? departmentCodes : sheets;
                PGresult* res = bench_floor::serverRun(conn, sql, both, PGRES_TUPLES_OK);
                for (int i = 0; i < PQntuples(res); ++i) {
                    const size_t line =
                        size_t(std::find(keys.begin(), keys.end(), PQgetvalue(res, i, 0)) - keys.begin());
                    const auto col = itemColumn.find(PQgetvalue(res, i, 1));
                    if (line == keys.size() || col == itemColumn.end())
                        continue;
                    f->seen[line] = 1;
                    f->sums[line][size_t(col->second)] += serverUnits(PQgetvalue(res, i, 2));
                }
                PQclear(res);
            }
        } else {
            std::unordered_map<std::string, int> deptNumber;
            for (size_t d = 0; d < departmentCodes.size(); ++d)
                deptNumber.emplace(departmentCodes[d], int(d));
            std::unordered_set<std::string> recorded;
            liteRows("SELECT 工号 FROM 员工档案", {}, [&](sqlite3_stmt* st) {
                if (sqlite3_column_type(st, 0) != SQLITE_NULL)
                    recorded.emplace(text(st, 0));
            });
            std::vector<std::string> sheetValues = departmentCodes;
            sheetValues.emplace_back();
            std::unordered_map<long long, int> deptOfLine;
            for (size_t sh = 0; sh < sheets.size(); ++sh) {
                // the department summary: the sheet's own lines, then its item rows
                sheetValues.back() = sheets[sh];
                deptOfLine.clear();
                liteRows("SELECT 明细ID, 部门编号 FROM 工资单明细 WHERE 部门编号 IN (" + departments +
                             ") AND 工资单编号 = ?",
                         sheetValues, [&](sqlite3_stmt* st) {
                             const auto d = deptNumber.find(std::string(text(st, 1)));
                             deptOfLine.emplace(sqlite3_column_int64(st, 0), d->second);
                         });
                std::string lastDept;
                int dept = -1;
                liteRows(
                    "SELECT 明细ID, 部门编号, 工资项目编号, 金额 FROM 工资单项目明细 WHERE 工资单编号 = ?",
                    {sheets[sh]}, [&](sqlite3_stmt* st) {
                        if (text(st, 1) != lastDept) {
                            lastDept = text(st, 1);
                            const auto d = deptNumber.find(lastDept);
                            dept = d == deptNumber.end() ? -1 : d->second;
                        }
                        const auto own = deptOfLine.find(sqlite3_column_int64(st, 0));
                        if (dept < 0 || own == deptOfLine.end() || own->second != dept)
                            return;
                        byDept.seen[size_t(dept)] = 1;
                        const auto col = itemColumn.find(std::string(text(st, 2)));
                        if (col != itemColumn.end())
                            byDept.sums[size_t(dept)][size_t(col->second)] += sqlite3_column_int64(st, 3);
                    });
                // the month summary: the sheet's item rows of employees with a record
                std::string lastStaff;
                bool hasRecord = false;
                lastDept.clear();
                liteRows(
                    "SELECT 员工编号, 部门编号, 工资项目编号, 金额 FROM 工资单项目明细 WHERE 工资单编号 = ?",
                    {sheets[sh]}, [&](sqlite3_stmt* st) {
                        if (text(st, 1) != lastDept) {
                            lastDept = text(st, 1);
                            dept = deptNumber.count(lastDept) ? 0 : -1;
                        }
                        if (text(st, 0) != lastStaff) {
                            lastStaff = text(st, 0);
                            hasRecord = recorded.count(lastStaff) != 0;
                        }
                        if (dept < 0 || !hasRecord)
                            return;
                        byMonth.seen[sh] = 1;
                        const auto col = itemColumn.find(std::string(text(st, 2)));
                        if (col != itemColumn.end())
                            byMonth.sums[sh][size_t(col->second)] += sqlite3_column_int64(st, 3);
                    });
            }
        }
        byDept.payRows = bench_floor::readAllRows(lite, conn, pay("d.部门编号"), both).rows;
        byMonth.payRows = bench_floor::readAllRows(lite, conn, pay("d.工资单编号"), both).rows;
        const size_t named = bench_floor::readAllRows(lite, conn, names, departmentCodes).rows;
        if (byDept.groups() != size_t(kPayDepartments * kPayItems) ||
            byMonth.groups() != size_t(12 * kPayItems) || byDept.payRows != size_t(kPayDepartments) ||
            byMonth.payRows != 12 || named != size_t(kPayDepartments)) {
            state.SkipWithError("the statements do not read every department and month");
            break;
        }
        benchmark::DoNotOptimize(byDept.sums.data());
        benchmark::DoNotOptimize(byMonth.sums.data());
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
    q::reports::frm工资福利变动比较 w;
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

// The floor: the comparison's figures by the least a careful engineer reads for them: the
// items flagged for reminders; per sheet its rows with their department and post names (index on
// 工资单编号, 5,000 rows sorted by 明细ID) and its item rows as stored, codes and names with
// them (index on 工资单编号, in no order: the client puts each into its row and column by 明细ID
// and 序, so that the database sorts no 100,000 rows).
void BM_ComparePaySheetsFloor(benchmark::State& state)
{
    const bool pg = q::Db::shared().backend() == q::Backend::PostgreSQL;
    sqlite3* lite = pg ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* server = pg ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::string rowsSql = "SELECT d.明细ID, f.职能部门名称, p.岗位名称, d.岗位编号, d.员工编号, d.姓名,"
                                " d.应发金额, d.实发金额 FROM 工资单明细 d"
                                " JOIN 职能部门new f ON d.部门编号 = f.职能部门编号"
                                " JOIN 岗位信息new p ON d.岗位编号 = p.岗位代号"
                                " WHERE d.工资单编号 = ? ORDER BY d.明细ID";
    const std::string itemsSql =
        "SELECT 明细ID, 工资项目编号, 工资项目名称, 显示项, 序, 金额 FROM 工资单项目明细"
        " WHERE 工资单编号 = ? AND 序 IS NOT NULL";
    for (auto _ : state) {
        size_t rows = 0, items = 0;
        bench_floor::readAllRows(
            lite, server,
            "SELECT 项目编号, 项目名称 FROM 工资项目 WHERE 工资福利变动提醒 = ? AND 顺序 IS NOT "
            "NULL ORDER BY 项目编号",
            {"1"});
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
