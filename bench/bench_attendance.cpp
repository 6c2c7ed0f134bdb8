// The membership lists of an attendance type that covers 5,000 employees: members, new
// employees and leavers, read and filled into the window's grids together. The goal is at
// most 500 ms for the three.
// Adding all new employees of such a type is one transaction with one prepared insert.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "attendance/MembershipRules.h"
#include "attendance/MembershipWindow.h"
#include "attendance/PunchImportRules.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"

#include "BenchMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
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

// 员工列表 of the membership window: the three lists read and filled into their grids.
void BM_MembershipLists(benchmark::State& state)
{
    q::frm员工考勤部门设置 w;
    w.ensureLoaded();
    w.show();
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* reload = w.findChild<QPushButton*>(QStringLiteral("Command1"));
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    QApplication::processEvents();
    for (auto _ : state) {
        reload->click();
        QApplication::processEvents();
    }
    const auto rows = [&](const char* name) {
        return w.findChild<q::FlexGrid*>(QString::fromLatin1(name))->rows() - 1;
    };
    if (rows("MSFlexGrid1") != kMembers - kLeavers || rows("MSFlexGrid2") != kNew ||
        rows("MSFlexGrid3") != kLeavers)
        state.SkipWithError("unexpected list sizes");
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

// A department's month of punches from the external attendance database: 500 employees, 22
// working days, four punches a day (44,000). One import reads them, checks the codes against
// the staff numbers, removes the period's earlier rows of these employees and adds the
// punches. The goal is at most 1 s on SQLite.
constexpr int kPunchEmployees = 500;
constexpr int kPunchDays = 22;
constexpr int kPunchesPerDay = 4;
const QDateTime kMonthStart(QDate(2026, 12, 1), QTime(0, 0));
const QDateTime kMonthEnd(QDate(2026, 12, 31), QTime(23, 59, 59));

struct ExternalFixture
{
    q::ConnectionTarget target;
    q::Db db{QStringLiteral("bench_external")};
    ~ExternalFixture()
    {
        db.close();
        qt_test::dropEmptyDatabase(target);
    }
};

// Employee e of the department: every tenth is known by his 正式工号, the others by 工号.
QString externalCode(int e)
{
    return e % 10 == 0 ? QString::number(80000 + e) : QString::number(700000 + e);
}

void fillPunchDepartment(q::Db& main, ExternalFixture& ext)
{
    ext.target = qt_test::createEmptyDatabase();
    ext.db.open(ext.target);
    for (const char* ddl : {"CREATE TABLE KQZ_Brch (BrchID VARCHAR(20), BrchName VARCHAR(100))",
                            "CREATE TABLE KQZ_Employee (EmployeeID INTEGER, EmployeeCode VARCHAR(20), "
                            "EmployeeName VARCHAR(50), "
                            "BrchID VARCHAR(20))",
                            "CREATE TABLE KQZ_Card (CardID INTEGER, EmployeeID INTEGER, CardTime {DATETIME})",
                            "CREATE INDEX ix_card ON KQZ_Card (CardTime)",
                            "CREATE UNIQUE INDEX ix_employee ON KQZ_Employee (EmployeeID)",
                            "CREATE UNIQUE INDEX ix_brch ON KQZ_Brch (BrchID)"})
        ext.db.exec(ext.db.dialect().schemaSql(QString::fromUtf8(ddl)));
    q::Transaction te(ext.db);
    ext.db.exec(QStringLiteral("INSERT INTO KQZ_Brch VALUES ('1', '部门1'), ('2', '部门2')"));
    std::vector<std::vector<QVariant>> employees, cards;
    int card = 0;
    for (int e = 1; e <= kPunchEmployees; ++e) {
        employees.push_back({e, externalCode(e), QStringLiteral("员工%1").arg(e), QStringLiteral("1")});
        for (int d = 0; d < kPunchDays; ++d)
            for (int p = 0; p < kPunchesPerDay; ++p)
                cards.push_back({++card, e, kMonthStart.addDays(d).addSecs(7 * 3600 + p * 3 * 3600 + e)});
    }
    ext.db.insertRows(QStringLiteral("KQZ_Employee"),
                      {QStringLiteral("EmployeeID"), QStringLiteral("EmployeeCode"),
                       QStringLiteral("EmployeeName"), QStringLiteral("BrchID")},
                      employees);
    ext.db.insertRows(QStringLiteral("KQZ_Card"),
                      {QStringLiteral("CardID"), QStringLiteral("EmployeeID"), QStringLiteral("CardTime")},
                      cards);
    te.commit();

    q::Transaction tm(main);
    std::vector<std::vector<QVariant>> staff;
    for (int e = 1; e <= kPunchEmployees; ++e)
        staff.push_back(e % 10 == 0
                            ? std::vector<QVariant>{QStringLiteral("T%1").arg(e),
                                                    QString::number(80000 + e).rightJustified(6, u'0')}
                            : std::vector<QVariant>{QString::number(700000 + e), QVariant()});
    main.insertRows(QStringLiteral("员工档案"), {QStringLiteral("工号"), QStringLiteral("正式工号")}, staff);
    tm.commit();
}

ExternalFixture* gExternal = nullptr;

int importMonth()
{
    q::ExternalRead r =
        q::readExternalPunches(gExternal->db, QStringLiteral("部门1"), kMonthStart, kMonthEnd, true);
    q::checkStaffCodes(q::Db::shared(), r.entries);
    return q::importPunches(q::Db::shared(), r.entries, r.punches, kMonthStart, kMonthEnd);
}

void BM_ImportMonthPunches(benchmark::State& state)
{
    importMonth(); // each timed import replaces the month imported before
    for (auto _ : state)
        if (importMonth() != kPunchEmployees * kPunchDays * kPunchesPerDay)
            state.SkipWithError("not every punch was imported");
    if (q::Db::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM 考勤机数据")).toInt() !=
        kPunchEmployees * kPunchDays * kPunchesPerDay)
        state.SkipWithError("the period was not replaced");
}
BENCHMARK(BM_ImportMonthPunches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) {
        fillCompany(db);
        q::login().OperatorDeptCode = QStringLiteral("D001");
        q::login().OperatorPostCode = QStringLiteral("P00001");
        db.exec(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D001', 'P00001')"));
        gExternal = new ExternalFixture;
        fillPunchDepartment(db, *gExternal);
        qAddPostRoutine([] { delete gExternal; });
    });
}
