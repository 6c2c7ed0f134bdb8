// Saving a new person on a company of 15,000 employee records: the record with its post,
// post holding and post-change log in one transaction, then five side rows (two relations,
// an education period, a former job and a certificate), as the record form and its tabs
// write them. The goal is at most 50 ms per person.
// The company-wide list of the records browser: the 15,000 post holders (beside 2,000
// departed staff, and a current contract for every third person) read by one query into the
// browser's grid. The goal is at most 300 ms. Its floor BM_CompanyWideListFloor reads the same
// figures by one statement of the database's own client library; goals: within 3 times the
// floor on SQLite, 2 times on PostgreSQL.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/SideRecords.h"
#include "ui/FlexGrid.h"

#include "BenchFloors.h"
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

#include <QCheckBox>

namespace {

constexpr int kRecords = 15000;
constexpr int kFreePosts = 400; // one per saved person
constexpr int kIterations = 300;
constexpr int kDeparted = 2000;

void fillCompany(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '生产部')"));
    db.exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '操作岗')"));
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('01', '正式工')"));
    for (int i = 1; i <= kRecords; ++i) {
        const QString no = QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 员工类别, 身份证号码, 入职日期, 岗位编号) "
                               "VALUES (?, ?, '正式工', ?, ?, ?)"),
                {no, QStringLiteral("员工%1").arg(i),
                 QStringLiteral("1101011980022912%1").arg(i % 100, 2, 10, QLatin1Char('0')),
                 QDate(2020, 1, 1).addDays(i % 1000), QStringLiteral("H%1").arg(i)});
        db.exec(
            QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) "
                           "VALUES (?, '岗位', 'D1', 'C1', ?)"),
            {QStringLiteral("H%1").arg(i), no});
        db.exec(QStringLiteral(
                    "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("H%1").arg(i), no, true, QDate(2020, 1, 1)});
        for (int k = 0; k < 5; ++k)
            db.exec(QStringLiteral("INSERT INTO 社会关系new (工号, 姓名, 关系) VALUES (?, '亲属', '父母')"),
                    {no});
    }
    std::vector<std::vector<QVariant>> departed;
    for (int i = 1; i <= kDeparted; ++i)
        departed.push_back({QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')),
                            QStringLiteral("离职%1").arg(i), QStringLiteral("正式工"),
                            QDate(2024, 1, 1).addDays(i % 300)});
    db.insertRows(QStringLiteral("员工档案"),
                  {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("员工类别"),
                   QStringLiteral("离职日期")},
                  departed);
    std::vector<std::vector<QVariant>> contracts;
    for (int i = 1; i <= kRecords; i += 3)
        contracts.push_back({QStringLiteral("HT%1").arg(i),
                             QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2025, 1, 1),
                             QDate(2026, 1, 1).addDays(i % 700), QDate(2025, 1, 1), true, QDate(2025, 1, 2)});
    db.insertRows(QStringLiteral("员工合同信息"),
                  {QStringLiteral("合同编号"), QStringLiteral("员工编号"), QStringLiteral("合同起始日期"),
                   QStringLiteral("合同终止日期"), QStringLiteral("提交日期"), QStringLiteral("通过"),
                   QStringLiteral("流转结束日期")},
                  contracts);
    db.exec(
        QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'H1')"));
    for (int p = 1; p <= kFreePosts; ++p)
        db.exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) "
                               "VALUES (?, '空岗', 'D1', 'C1')"),
                {QStringLiteral("F%1").arg(p, 4, 10, QLatin1Char('0'))});
    t.commit();
}

q::personnel::RecordValues person()
{
    q::personnel::RecordValues v;
    for (const q::personnel::RecordField& f : q::personnel::recordFields())
        if (f.controlKind == q::personnel::ControlKind::Line && f.kind == q::personnel::ColumnKind::Text)
            v.insert(f.control, QStringLiteral("内容"));
    v.insert(QStringLiteral("txtName"), QStringLiteral("新员工"));
    v.insert(QStringLiteral("txtID"), QStringLiteral("110101199001011234"));
    v.insert(QStringLiteral("txtBirth"), QStringLiteral("1990-01-01"));
    v.insert(QStringLiteral("txtRZDate"), QStringLiteral("2026-01-05"));
    v.insert(QStringLiteral("txtGWXZ"), QStringLiteral("4200"));
    v.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
    v.insert(QStringLiteral("optMan"), QStringLiteral("男"));
    v.insert(QStringLiteral("Text5"), QStringLiteral("3000"));
    v.insert(QStringLiteral("Check7"), QStringLiteral("1"));
    return v;
}

void BM_SaveNewRecord(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    const q::personnel::RecordValues values = person();
    // Staff numbers go on counting over repetitions, as the counter in the database does; the
    // free posts a repetition filled are freed after it, untimed, so that the next one finds them.
    static int n = 0;
    int post = 0;
    QVariantList saved;
    for (auto _ : state) {
        ++n;
        ++post;
        q::personnel::NewRecord r;
        r.values = values;
        r.staffNumber = QStringLiteral("N%1").arg(n, 6, 10, QLatin1Char('0'));
        // A card is one holder's at a time: each new employee gets his own.
        r.values.insert(QStringLiteral("txtCard"), QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0')));
        // And each is another person: one person is employed once.
        r.values.insert(QStringLiteral("txtID"),
                        QStringLiteral("1101011990010%1").arg(n, 5, 10, QLatin1Char('0')));
        r.postEntry = QStringLiteral("F%1 空岗").arg(post, 4, 10, QLatin1Char('0'));
        r.operatorNo = QStringLiteral("OP1");
        const q::personnel::NewRecordResult result = q::personnel::saveNewRecord(db, r);
        if (!result.refusal.isEmpty()) {
            state.SkipWithError(result.refusal.toStdString().c_str());
            break;
        }
        const QString& no = result.staffNumber;
        saved << no;
        q::personnel::insertSideRow(db, q::personnel::SideTab::Relations, no,
                                    {QStringLiteral("父亲"), QStringLiteral("父子"), {}, {}, {}, {}},
                                    r.operatorNo);
        q::personnel::insertSideRow(db, q::personnel::SideTab::Relations, no,
                                    {QStringLiteral("母亲"), QStringLiteral("母子"), {}, {}, {}, {}},
                                    r.operatorNo);
        q::personnel::insertSideRow(db, q::personnel::SideTab::Education, no,
                                    {QStringLiteral("2008-09"),
                                     QStringLiteral("2012-07"),
                                     QStringLiteral("某大学"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     false},
                                    r.operatorNo);
        q::personnel::insertSideRow(
            db, q::personnel::SideTab::WorkHistory, no,
            {QStringLiteral("2012-08"), QStringLiteral("2025-12"), QStringLiteral("某公司"), {}, {}, {}},
            r.operatorNo);
        q::personnel::insertSideRow(db, q::personnel::SideTab::Certificates, no,
                                    {QStringLiteral("电工证"), QDate(2025, 1, 1), QDate(2028, 1, 1), {}},
                                    r.operatorNo);
    }
    q::Transaction t(db);
    for (const QVariant& no : saved) {
        db.exec(QStringLiteral("DELETE FROM 岗位员工new WHERE 员工代号 = ?"), {no});
        db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL WHERE 工号 = ?"), {no});
    }
    t.commit();
}
// Checking 全公司 lists every post holder of the company.
void BM_CompanyWideList(benchmark::State& state)
{
    q::login().OperatorDeptCode = QStringLiteral("D1");
    q::login().OperatorPostCode = QStringLiteral("H1");
    q::personnel::frm员工档案 w;
    w.resize(1500, 900);
    w.ensureLoaded();
    auto* all = w.findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* grid = w.findChild<q::FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    // Once before the timing, as the floor reads once: the list as it is checked again and
    // again, not the first filling of a window just opened.
    all->click();
    for (auto _ : state) {
        all->setChecked(false);
        all->click();
        if (grid->rows() != kRecords + 1) {
            state.SkipWithError("the list does not hold every post holder");
            break;
        }
    }
}
BENCHMARK(BM_CompanyWideList)->Unit(benchmark::kMillisecond)->Iterations(10);

// The list's figures by the least a careful program reads for them: one statement of the post
// holders of today with their records, departments and contracts current today, in the list's
// order (department codes, then staff numbers, shorter first), read by the database's own client
// library with every value taken as text.
void BM_CompanyWideListFloor(benchmark::State& state)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::string sql =
        "SELECT A.ID, A.工号, A.正式工号, A.姓名, A.员工类别, A.身份证号码, A.性别, A.出生日期, A.家庭地址, "
        "A.手机号码, A.紧急联系人, A.紧急联系电话, A.入职日期, A.离职日期, A.合同类型, A.工种, P.岗位代号, "
        "P.岗位名称, D.职能部门名称, C.合同编号, C.合同终止日期, C.提交日期, C.通过, C.流转结束日期 "
        "FROM 岗位信息new P JOIN 岗位员工new H ON H.岗位代号 = P.岗位代号 AND (H.入岗日期 IS NULL OR "
        "H.入岗日期 <= ?) AND (H.离岗日期 IS NULL OR H.离岗日期 > ? OR (H.离岗日期 = ? AND H.离岗日在岗 = "
        "?)) "
        "JOIN 员工档案 A ON A.工号 = H.员工代号 JOIN 职能部门new D ON D.职能部门编号 = "
        "P.职能部门代号 LEFT JOIN 员工合同信息 C ON C.员工编号 = A.工号 AND (C.合同中止日期 IS NULL OR "
        "C.合同中止日期 >= ?) AND C.通过 = ? AND C.流转结束日期 IS NOT NULL ORDER BY length(D.职能部门编号), "
        "D.职能部门编号, length(A.工号), A.工号";
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::vector<std::string> values{today, today, today, server ? "true" : "1", today, "1"};
    bench_floor::readAllRows(lite, conn, sql, values);
    for (auto _ : state)
        if (bench_floor::readAllRows(lite, conn, sql, values).rows != size_t(kRecords))
            state.SkipWithError("the statement does not read every post holder");
}
BENCHMARK(BM_CompanyWideListFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(BM_SaveNewRecord)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillCompany);
}
