// The membership lists of an attendance type that covers 5,000 employees: members, new
// employees and leavers, read and filled into the window's grids together. The goal is at
// most 500 ms for the three.
// Adding all new employees of such a type is one transaction with one prepared insert.
//
// The heavy runs and their floors (the least a careful engineer does for the same rows, by bare
// statements of the database's own client library), each floor registered after its case:
//   BM_ImportMonthPunches        BM_ImportMonthPunchesFloor
//   BM_ReimportMonthPunches      BM_ReimportMonthPunchesFloor
//   BM_BuildSheet                BM_BuildSheetFloor
//   BM_SaveSheet                 BM_SaveSheetFloor
//   BM_MatchMonth                BM_MatchMonthFloor
//   BM_ApproveSheet              BM_ApproveSheetFloor
//   BM_RejectSheet               BM_RejectSheetFloor
// Each case runs within 3 times its floor on SQLite and 2 times on PostgreSQL.
// The runs that pause to rewrite their rows between rounds, and the build beside its floor,
// count their runs by the clock: on PostgreSQL their work is mostly the server's, so by this
// program's own processor time they would run very many rounds, each after its untimed rewrite.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/MembershipWindow.h"
#include "attendance/punches/PunchImportRules.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"

#include "BenchFloors.h"
#include "BenchMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    q::attendance::frm员工考勤部门设置 w;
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
    const auto newcomers = q::attendance::loadNewMembers(q::Db::shared(), gType);
    for (auto _ : state) {
        const auto ids = q::attendance::addMemberships(q::Db::shared(), gType, newcomers, QDate(2024, 6, 1));
        state.PauseTiming();
        q::Db::shared().exec(QStringLiteral("DELETE FROM 员工考勤部门设置 WHERE 设置日期 = ?"),
                             {QDate(2024, 6, 1)});
        cleanAfterRewrites(q::Db::shared(), {QStringLiteral("员工考勤部门设置")});
        if (ids.size() != newcomers.size())
            state.SkipWithError("not every new employee was added");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAllNewEmployees)->Unit(benchmark::kMillisecond)->UseRealTime();

// A department's month of punches from the external attendance database: 500 employees, 22
// working days, four punches a day (44,000), read and their codes checked against the staff
// numbers before the timing. The import removes the period's earlier rows of these employees
// that it would not write as they are and adds the punches.
// BM_ImportMonthPunches: the month's first import (44,000 rows written); its floor
//   BM_ImportMonthPunchesFloor writes the same rows by bare statements of the database's own
//   client library on the same connection. Goal: within 2 times the floor on both backends.
// BM_ReimportMonthPunches: the same month imported again, every punch stored already, so that
//   nothing is written; its floor BM_ReimportMonthPunchesFloor reads the rows the import reads,
//   the staff numbers and the month's rows, by two bare statements. Goals: within 3 times the floor on SQLite, 2 times on PostgreSQL.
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
    // The terminal's database is in use: the server has gathered its statistics. Without them it
    // reckons the department holds one employee and reads the month's cards once per employee.
    if (qt_test::usingPostgres())
        ext.db.exec(QStringLiteral("ANALYZE"));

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
constexpr int kMonthPunches = kPunchEmployees * kPunchDays * kPunchesPerDay;

// The month read and its codes checked, as the clerk reads and checks before he imports.
const q::attendance::ExternalRead& monthRead()
{
    static const q::attendance::ExternalRead r = [] {
        q::attendance::ExternalRead r =
            q::attendance::readExternalPunches(gExternal->db, QStringLiteral("部门1"), kMonthStart, kMonthEnd, true);
        q::attendance::checkStaffCodes(q::Db::shared(), r.entries);
        return r;
    }();
    return r;
}

int importMonth()
{
    const q::attendance::ExternalRead& r = monthRead();
    return q::attendance::importPunches(q::Db::shared(), r.entries, r.punches, kMonthStart, kMonthEnd).imported;
}

qint64 monthRows()
{
    return q::Db::shared()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"),
                {kMonthStart, kMonthEnd})
        .toLongLong();
}

// Untimed: the month's rows go, and on a server the table's dead rows with them, so that every
// run imports into a month holding nothing.
void emptyMonth(benchmark::State& state)
{
    const qint64 n = monthRows();
    if (n != 0 && n != kMonthPunches)
        state.SkipWithError("the month does not hold every punch once");
    q::Db::shared().exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"),
                         {kMonthStart, kMonthEnd});
    cleanAfterRewrites(q::Db::shared(), {QStringLiteral("考勤机数据")});
}

// The first import of the month: every punch is new.
void BM_ImportMonthPunches(benchmark::State& state)
{
    monthRead();
    for (auto _ : state) {
        state.PauseTiming();
        emptyMonth(state);
        state.ResumeTiming();
        if (importMonth() != kMonthPunches)
            state.SkipWithError("not every punch was imported");
    }
    if (monthRows() != kMonthPunches)
        state.SkipWithError("the month does not hold every punch once");
    state.SetItemsProcessed(state.iterations() * kMonthPunches);
}
BENCHMARK(BM_ImportMonthPunches)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows the import writes (CodeNo, 时间, 是否工号), as plain texts (and the time in the
// server's microseconds), worked out before the floors' timing.
struct PunchRow
{
    std::string code, time;
    int marker;
    long long serverTime = 0;
};

std::vector<PunchRow> importedRows(const q::attendance::ExternalRead& r)
{
    QHash<QString, QString> formal; // 正式工号 → 工号
    q::Query q(q::Db::shared(),
               QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 WHERE 正式工号 IS NOT NULL"));
    while (q.next())
        formal.insert(q.str(1), q.str(0));
    std::vector<PunchRow> rows;
    for (const q::attendance::ExternalPunch& p : r.punches) {
        const QString six = q::attendance::sixDigitStaffNo(p.code);
        const bool isFormal = formal.contains(six);
        const QDateTime t = QDateTime::fromString(p.time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        rows.push_back({(isFormal ? formal.value(six) : six).toStdString(), p.time.toStdString(),
                        isFormal ? 0 : 1,
                        bench_floor::serverTime(t.date().year(), t.date().month(), t.date().day(),
                                                t.time().hour(), t.time().minute(), t.time().second())});
    }
    return rows;
}

// The import's floor writes the rows in one transaction. SQLite: one statement of 333 rows
// prepared once (and one for the last rows), stepped per 333 rows.
void sqliteInsertPunches(const std::vector<PunchRow>& rows)
{
    bench_floor::sqliteInsertRows(nativeHandle<sqlite3*>("sqlite3*"),
                                  "INSERT INTO 考勤机数据 (CodeNo, 时间, 是否工号) VALUES", 3, rows.size(),
                                  [&](sqlite3_stmt* st, int p, size_t i) {
                                      const PunchRow& r = rows[i];
                                      sqlite3_bind_text(st, p, r.code.data(), static_cast<int>(r.code.size()),
                                                        SQLITE_STATIC);
                                      sqlite3_bind_text(st, p + 1, r.time.data(), static_cast<int>(r.time.size()),
                                                        SQLITE_STATIC);
                                      sqlite3_bind_int(st, p + 2, r.marker);
                                  });
}

// PostgreSQL: one binary COPY, a transaction of its own.
void serverInsertPunches(const std::vector<PunchRow>& rows)
{
    bench_floor::ServerCopy copy(nativeHandle<PGconn*>("pg_conn*"),
                                 "COPY 考勤机数据 (CodeNo, 时间, 是否工号) FROM STDIN (FORMAT binary)");
    for (const PunchRow& r : rows)
        copy.row(3).text(r.code).timestamp(r.serverTime).int2(r.marker);
    copy.finish();
}

void BM_ImportMonthPunchesFloor(benchmark::State& state)
{
    const std::vector<PunchRow> rows = importedRows(monthRead());
    for (auto _ : state) {
        state.PauseTiming();
        emptyMonth(state);
        state.ResumeTiming();
        if (qt_test::usingPostgres())
            serverInsertPunches(rows);
        else
            sqliteInsertPunches(rows);
    }
    if (monthRows() != kMonthPunches)
        state.SkipWithError("the month does not hold every punch once");
    state.SetItemsProcessed(state.iterations() * kMonthPunches);
}
BENCHMARK(BM_ImportMonthPunchesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The month imported again with nothing new in it: the import finds every punch stored and
// writes nothing.
void BM_ReimportMonthPunches(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    if (monthRows() != kMonthPunches)
        importMonth();
    // The punch table of a database in use has its statistics; without them the server would
    // take the month's 44,000 rows for none.
    if (qt_test::usingPostgres())
        db.exec(QStringLiteral("ANALYZE 考勤机数据"));
    const qint64 lastId = db.scalar(QStringLiteral("SELECT MAX(ID) FROM 考勤机数据")).toLongLong();
    for (auto _ : state)
        if (importMonth() != kMonthPunches)
            state.SkipWithError("not every punch was found");
    if (monthRows() != kMonthPunches ||
        db.scalar(QStringLiteral("SELECT MAX(ID) FROM 考勤机数据")).toLongLong() != lastId)
        state.SkipWithError("the import wrote rows again");
    state.SetItemsProcessed(state.iterations() * kMonthPunches);
}
BENCHMARK(BM_ReimportMonthPunches)->Unit(benchmark::kMillisecond);

// The floor of the re-import: the staff numbers and the month's rows of the import read by one
// bare statement each (on the server in binary form, no value made text), and each punch of the
// file looked up among the stored ones by its staff number, time and marker (one hash set, the
// number and the time as whole numbers); the file's staff numbers are mapped to the stored ones and their
// times worked out before the timing.
const char* const kMonthRowsSql = "SELECT CodeNo, 时间, 是否工号 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ? AND "
                                  "考勤机编号 IS NULL";

// "yyyy-MM-dd HH:mm:ss" as the whole number yyyyMMddHHmmss.
long long packedTime(std::string_view t)
{
    long long n = 0;
    for (const char c : t)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return n;
}

struct StoredPunch
{
    size_t code;
    long long time;
    long long marker;
    bool operator==(const StoredPunch& o) const { return code == o.code && time == o.time && marker == o.marker; }
};
struct StoredPunchHash
{
    size_t operator()(const StoredPunch& p) const { return std::hash<long long>()(p.time * 1031 + (long long)p.code); }
};

void BM_ReimportMonthPunchesFloor(benchmark::State& state)
{
    if (monthRows() != kMonthPunches)
        importMonth();
    const bool server = qt_test::usingPostgres();
    if (server)
        q::Db::shared().exec(QStringLiteral("ANALYZE 考勤机数据"));
    const std::vector<std::string> month{
        kMonthStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
        kMonthEnd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()};
    // The file's punches by staff number (numbered) and time, as the server or SQLite gives it.
    std::unordered_map<std::string, size_t> codes;
    std::vector<StoredPunch> file;
    for (const PunchRow& r : importedRows(monthRead())) {
        const size_t code = codes.emplace(r.code, codes.size()).first->second;
        file.push_back({code, server ? r.serverTime : packedTime(r.time), r.marker});
    }
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    for (auto _ : state) {
        // Who is who: every import reads the staff numbers and the formal numbers first.
        size_t staff = 0;
        for (bench_floor::BareRows r(lite, conn, "SELECT 工号, 正式工号 FROM 员工档案", {}, true); r.next();)
            staff += r.text(0).empty() ? 0 : 1;
        if (staff == 0)
            state.SkipWithError("no staff numbers were read");
        std::unordered_set<StoredPunch, StoredPunchHash> stored;
        stored.reserve(size_t(kMonthPunches));
        size_t read = 0;
        for (bench_floor::BareRows r(lite, conn, kMonthRowsSql, month, true); r.next(); ++read) {
            const auto code = codes.find(std::string(r.text(0)));
            if (code != codes.end())
                stored.insert({code->second, server ? r.integer(1) : packedTime(r.text(1)), r.integer(2)});
        }
        if (read != size_t(kMonthPunches))
            state.SkipWithError("the month's rows were not all read");
        size_t found = 0;
        for (const StoredPunch& p : file)
            found += stored.count(p);
        if (found != file.size())
            state.SkipWithError("a punch of the file was not found stored");
    }
    state.SetItemsProcessed(state.iterations() * kMonthPunches);
}
BENCHMARK(BM_ReimportMonthPunchesFloor)->Unit(benchmark::kMillisecond);

// The monthly sheet of a type of 2,000 members (June 2024, 20 attendance items, rosters on
// working days, 250,000 punches): building a new sheet, saving it, and the month's matching run.
// Goals on SQLite: at most 1 s each; the matching at most 0.6 s on both backends. The save and
// the matching have floors (BM_SaveSheetFloor, BM_MatchMonthFloor): within 3 times them on
// SQLite, 2 times on PostgreSQL.
constexpr int kSheetMembers = 2000;
qint64 gSheetType = 0;
const QDate kSheetMonth(2024, 6, 1);

// The sheet's e-th member among the company's employees: every tenth of them left before the
// month (fillCompany), and a leaver holds no day after he left, so the members are the others.
int sheetEmployee(int e)
{
    return e / 9 * 10 + e % 9 + 1;
}

QString sheetStaff(int e)
{
    return QStringLiteral("%1").arg(sheetEmployee(e) + 1, 5, 10, QLatin1Char('0'));
}

void fillSheetType(q::Db& db)
{
    q::Transaction t(db);
    gSheetType = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 考勤截止日期) "
            "VALUES ('S1', '月考勤', 'D001', 'D001 部门1', 0)"),
        {}, QStringLiteral("考勤ID"));
    db.exec(QStringLiteral(
        "INSERT INTO 考勤类别 (考勤类别编号, 类别, 扣减) VALUES ('A', '缺勤', 1), ('B', '其他', 0)"));
    std::vector<std::vector<QVariant>> items, members, roster, holidays, results;
    for (int i = 0; i < 20; ++i)
        items.push_back({QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         QStringLiteral("项目%1").arg(i + 1),
                         i % 3 ? QStringLiteral("小时") : QStringLiteral("次数"),
                         i % 2 ? QStringLiteral("A") : QStringLiteral("B")});
    db.insertRows(QStringLiteral("考勤项目"),
                  {QStringLiteral("考勤项目编号"), QStringLiteral("考勤项目"), QStringLiteral("考勤方式"),
                   QStringLiteral("考勤类别")},
                  items);
    for (int d = 1; d <= 30; ++d)
        if (QDate(2024, 6, d).dayOfWeek() >= 6)
            holidays.push_back({202406, d, QStringLiteral("双休日")});
    db.insertRows(QStringLiteral("年度假期设置"),
                  {QStringLiteral("年月"), QStringLiteral("日期"), QStringLiteral("类型")}, holidays);
    for (int e = 0; e < kSheetMembers; ++e) {
        const QString no = sheetStaff(e);
        members.push_back(
            {gSheetType, deptCode(sheetEmployee(e) % kDepartments + 1), QStringLiteral("P") + no, no,
             QDate(2023, 1, 1)});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            if (day.dayOfWeek() >= 6)
                continue;
            const QString k = day.toString(QStringLiteral("yyyyMMdd"));
            roster.push_back({no, k, k + QStringLiteral(" 08:00"), k + QStringLiteral(" 17:00")});
        }
    }
    db.insertRows(QStringLiteral("员工考勤部门设置"),
                  {QStringLiteral("考勤ID"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                   QStringLiteral("员工编号"), QStringLiteral("设置日期")},
                  members);
    db.insertRows(QStringLiteral("员工工作时间表"),
                  {QStringLiteral("工号"), QStringLiteral("日期"), QStringLiteral("上班时间"),
                   QStringLiteral("下班时间")},
                  roster);
    t.commit();
}

void BM_BuildSheet(benchmark::State& state)
{
    for (auto _ : state) {
        const auto b = q::attendance::buildSheet(q::Db::shared(), {gSheetType, kSheetMonth, 0, 1});
        if (b.model.rows.size() != size_t(kSheetMembers) || b.model.items.size() != 20)
            state.SkipWithError("unexpected sheet size");
    }
}
BENCHMARK(BM_BuildSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the build: the sheet's inputs read by bare statements of the database's own
// client library, each once with its values bound: the period's rest days, the item columns,
// the type's memberships of the month (of employees who had not left before it) with their
// department, post and employee in the sheet's order, their working roster days of the period (chosen by the server by membership, in no
// order: of an employee-day stored twice the newer row counts), their item totals booked under the
// type and the
// regular day shift. Per member the client works out the scheduled days and hours and his days
// with their schedules, as plain values.
struct FloorDay
{
    int kind = 0; // 0 working day, 1 public holiday, 2 other rest day
    std::string on, off;
    long long rosterId = 0;
};

struct FloorSheetRow
{
    std::string dept, deptName, post, postName, staff, name, card;
    bool regular = false, byHours = false, hasRoster = true;
    long long scheduledUnits = 0, amountUnits = 0, attendedUnits = 0; // ten-thousandths
    std::vector<long long> items;                                       // by item column
    std::vector<FloorDay> days;
};

// "yyyyMMdd HH:MM" as seconds of its day number (the days counted from an arbitrary start), or
// -1 when it is no such text.
long long floorMoment(const std::string& t)
{
    if (t.size() != 14 || t[8] != ' ' || t[11] != ':')
        return -1;
    const int y = std::stoi(t.substr(0, 4)), m = std::stoi(t.substr(4, 2)), d = std::stoi(t.substr(6, 2));
    return (bench_floor::serverDay(y, m, d) * 86400LL) + std::stoi(t.substr(9, 2)) * 3600LL +
           std::stoi(t.substr(12, 2)) * 60LL;
}

std::vector<FloorSheetRow> floorBuildSheet(sqlite3* lite, PGconn* conn, qint64 groupId, const QDate& month,
                                           int mealBreakHours)
{
    using bench_floor::BareRows;
    const q::attendance::Period p = q::attendance::Period::of(month, 0);
    const std::string first = p.start.toString(Qt::ISODate).toStdString();
    const std::string last = p.end.toString(Qt::ISODate).toStdString();
    const std::string next = p.month.addMonths(1).toString(Qt::ISODate).toStdString();
    const std::string monthStart = p.month.toString(Qt::ISODate).toStdString();
    std::vector<std::string> dayKeys;
    std::unordered_map<std::string, int> dayIndex;
    for (int i = 0; i < p.days(); ++i) {
        dayKeys.push_back(p.day(i).toString(QStringLiteral("yyyyMMdd")).toStdString());
        dayIndex.emplace(dayKeys.back(), i);
    }
    std::vector<int> kinds(dayKeys.size(), 0);
    const std::string fromMonth = p.start.toString(QStringLiteral("yyyyMM")).toStdString();
    const std::string toMonth = p.end.toString(QStringLiteral("yyyyMM")).toStdString();
    for (BareRows h(lite, conn, "SELECT 年月, 日期, 类型 FROM 年度假期设置 WHERE 年月 BETWEEN ? AND ?",
                    {fromMonth, toMonth});
         h.next();) {
        char key[16];
        std::snprintf(key, sizeof key, "%06lld%02lld", h.integer(0), h.integer(1));
        if (const auto at = dayIndex.find(key); at != dayIndex.end())
            kinds[size_t(at->second)] = h.text(2) == "国定假日" ? 1 : 2;
    }
    const long long monthDays =
        static_cast<long long>(std::count(kinds.begin(), kinds.end(), 0));
    std::unordered_map<std::string, size_t> column;
    std::vector<bool> deducts;
    for (BareRows i(lite, conn,
                    "SELECT i.考勤项目编号, c.扣减 FROM 考勤项目 i JOIN 考勤类别 c ON i.考勤类别 = c.考勤类别编号 "
                    "ORDER BY c.考勤类别编号, i.考勤项目编号");
         i.next();) {
        column.emplace(std::string(i.text(0)), deducts.size());
        deducts.push_back(i.integer(1) != 0);
    }
    std::string regularOn, regularOff;
    {
        BareRows r(lite, conn,
                   "SELECT 上班时间, 下班时间 FROM 常日班上下班时间设置 ORDER BY CASE WHEN 终止日期 IS NULL THEN 0 "
                   "ELSE 1 END, 终止日期 DESC, ID");
        if (r.next()) {
            regularOn = std::string(r.text(0));
            regularOff = std::string(r.text(1));
        }
    }

    const std::string group = std::to_string(groupId);
    const std::string inMonth = "m.考勤ID = ? AND m.设置日期 < ? AND (m.终止日期 IS NULL OR m.终止日期 >= ?)";
    std::vector<FloorSheetRow> rows;
    std::unordered_map<std::string, size_t> rowOf;
    for (BareRows m(lite, conn,
                    "SELECT m.部门编号, d.职能部门名称, m.岗位编号, p.岗位名称, m.员工编号, e.姓名, e.员工卡号, "
                    "m.常日班, m.综合工时, m.工时标准 FROM 员工考勤部门设置 m "
                    "JOIN 职能部门new d ON m.部门编号 = d.职能部门编号 JOIN 岗位信息new p ON m.岗位编号 = p.岗位代号 "
                    "JOIN 员工档案 e ON m.员工编号 = e.工号 WHERE " +
                        inMonth +
                        " AND (e.离职日期 IS NULL OR e.离职日期 < m.设置日期 OR e.离职日期 >= ?) "
                        "ORDER BY d.职能部门编号, LENGTH(e.工号), e.工号, m.ID",
                    {group, next, monthStart, monthStart});
         m.next();) {
        FloorSheetRow r;
        r.dept = m.text(0);
        r.deptName = m.text(1);
        r.post = m.text(2);
        r.postName = m.text(3);
        r.staff = m.text(4);
        r.name = m.text(5);
        r.card = m.text(6);
        r.regular = m.integer(7) != 0;
        r.byHours = m.integer(8) != 0;
        if (r.byHours)
            r.scheduledUnits = m.units(9);
        r.items.assign(deducts.size(), 0);
        r.days.resize(dayKeys.size());
        for (size_t i = 0; i < dayKeys.size(); ++i)
            r.days[i].kind = kinds[i];
        rowOf.emplace(r.staff, rows.size());
        rows.push_back(std::move(r));
    }
    for (BareRows w(lite, conn,
                    "SELECT w.工号, w.日期, w.上班时间, w.下班时间, w.ID FROM 员工工作时间表 w WHERE w.休假 = 0 AND "
                    "w.日期 BETWEEN ? AND ? AND w.工号 IN (SELECT m.员工编号 FROM 员工考勤部门设置 m WHERE " +
                        inMonth + ")",
                    {dayKeys.front(), dayKeys.back(), group, next, monthStart});
         w.next();) {
        const auto row = rowOf.find(std::string(w.text(0)));
        const auto day = dayIndex.find(std::string(w.text(1)));
        if (row == rowOf.end() || day == dayIndex.end())
            continue;
        FloorDay& d = rows[row->second].days[size_t(day->second)];
        if (d.rosterId > w.integer(4))
            continue;
        d.rosterId = w.integer(4);
        // A time of the day alone is completed by the day.
        const auto complete = [&](std::string_view t) {
            return t.size() == 5 ? dayKeys[size_t(day->second)] + ' ' + std::string(t) : std::string(t);
        };
        d.on = complete(w.text(2));
        d.off = complete(w.text(3));
    }
    for (BareRows t(lite, conn,
                    "SELECT r.工号, d.考勤项目代号, SUM(d.数量) FROM 考勤机数据匹配信息详细 d JOIN 考勤机数据匹配信息 r "
                    "ON d.匹配ID = r.ID WHERE r.考勤ID = ? AND r.考勤日期 BETWEEN ? AND ? GROUP BY r.工号, d.考勤项目代号",
                    {group, first, last});
         t.next();) {
        const auto row = rowOf.find(std::string(t.text(0)));
        const auto c = column.find(std::string(t.text(1)));
        if (row != rowOf.end() && c != column.end())
            rows[row->second].items[c->second] = t.units(2);
    }

    for (FloorSheetRow& r : rows) {
        long long days = 0, timedDays = 0, seconds = 0;
        for (FloorDay& d : r.days) {
            if (d.rosterId == 0 || r.regular)
                continue;
            if (d.kind != 1)
                ++days;
            const long long a = floorMoment(d.on), b = floorMoment(d.off);
            if (d.kind != 1 && a >= 0 && b >= 0) {
                seconds += b - a;
                ++timedDays;
            }
        }
        if (r.byHours) {
            r.amountUnits = seconds * 10000 / 3600 - mealBreakHours * timedDays * 10000;
            if (r.regular || r.amountUnits == 0) {
                r.amountUnits = monthDays * 8 * 10000;
                r.hasRoster = false;
            }
        } else {
            if (r.regular || days == 0) {
                days = monthDays;
                r.hasRoster = false;
            }
            r.scheduledUnits = r.amountUnits = days * 10000;
        }
        r.attendedUnits = r.byHours ? r.amountUnits : r.scheduledUnits;
        for (size_t c = 0; c < r.items.size(); ++c)
            if (deducts[c])
                r.attendedUnits -= r.items[c];
        // Rows without a roster keep the regular day shift on their working days.
        if (r.regular || !r.hasRoster)
            for (size_t i = 0; i < r.days.size(); ++i) {
                FloorDay& d = r.days[i];
                d.on.clear();
                d.off.clear();
                if (d.kind == 0 && !regularOn.empty() && !regularOff.empty()) {
                    d.on = dayKeys[i] + ' ' + regularOn;
                    d.off = dayKeys[i] + ' ' + regularOff;
                }
            }
    }
    return rows;
}

void BM_BuildSheetFloor(benchmark::State& state)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    // The floor finds what the build finds: the same members in the same order, with the same
    // scheduled amounts and day schedules.
    const q::attendance::SheetModel built = q::attendance::buildSheet(q::Db::shared(), {gSheetType, kSheetMonth, 0, 1}).model;
    for (auto _ : state) {
        const std::vector<FloorSheetRow> rows = floorBuildSheet(lite, conn, gSheetType, kSheetMonth, 1);
        state.PauseTiming();
        bool same = rows.size() == built.rows.size();
        for (size_t i = 0; same && i < rows.size(); ++i) {
            const q::attendance::SheetRow& b = built.rows[i];
            same = rows[i].staff == b.staffNo.toStdString() && rows[i].scheduledUnits == b.scheduled.units() &&
                   rows[i].attendedUnits == b.attended.units() && rows[i].hasRoster == b.hasRoster &&
                   rows[i].days.size() == b.days.size();
            for (size_t d = 0; same && d < rows[i].days.size(); ++d)
                same = rows[i].days[d].on == b.days[d].scheduledOn.toStdString() &&
                       rows[i].days[d].off == b.days[d].scheduledOff.toStdString();
        }
        if (!same) {
            state.SkipWithError("the floor's rows differ from the built sheet's");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The month's sheet as built, and saving a copy of it as the clerk does; returns the saved
// sheet's ID, or 0 when the save was refused.
const q::attendance::SheetModel& builtSheet()
{
    static const q::attendance::SheetModel built =
        q::attendance::buildSheet(q::Db::shared(), {gSheetType, kSheetMonth, 0, 1}).model;
    return built;
}

qint64 saveBuiltSheet(q::attendance::SheetModel m = builtSheet())
{
    const auto r =
        q::attendance::saveSheet(q::Db::shared(), m, {QStringLiteral("D001"), QStringLiteral("考勤员")}, {});
    return r.refusal.isEmpty() ? m.sheetId : 0;
}

void BM_SaveSheet(benchmark::State& state)
{
    builtSheet();
    for (auto _ : state) {
        state.PauseTiming();
        q::attendance::SheetModel m = builtSheet(); // the clerk's sheet on screen, not the save's work
        state.ResumeTiming();
        const qint64 id = saveBuiltSheet(std::move(m));
        state.PauseTiming();
        if (id == 0 || q::attendance::deleteSheet(q::Db::shared(), id) != QString())
            state.SkipWithError("the sheet was not stored");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the save: in one transaction the sheet's header, its 2,000 lines, their new keys
// read back by one statement and the 40,000 item records carrying them, by bare calls of the
// database's own client library (SQLite: statements of many rows; PostgreSQL: binary COPY),
// every value ready before the timing but the keys.
void BM_SaveSheetFloor(benchmark::State& state)
{
    const q::attendance::SheetModel& m = builtSheet();
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::string number = "99999999";
    struct Line
    {
        std::string staffNo, dept, post;
        qint64 attended, scheduled, amount, nights;
        int regular, byHours, roster;
    };
    std::vector<Line> lines;
    for (const q::attendance::SheetRow& r : m.rows)
        lines.push_back({r.staffNo.toStdString(), r.deptCode.toStdString(), r.postCode.toStdString(),
                         r.attended.units(), r.scheduled.units(), r.scheduledAmount.units(),
                         r.nightShifts.units(), r.regularDayShift ? 1 : 0, r.byHours ? 1 : 0,
                         r.hasRoster ? 1 : 0});
    std::vector<std::pair<std::string, std::string>> items;
    for (const q::attendance::ItemColumn& c : m.items)
        items.push_back({c.code.toStdString(), c.name.toStdString()});
    const char* lineColumns = "考勤表详细 (考勤表编号, 员工编号, 部门编号, 岗位编号, 常日班, 按工时, 有排班, "
                              "出勤天数, 工作日天数, 实际出勤小时, 夜班天数)";
    const char* itemColumns = "考勤记录 (详细ID, 考勤项目编号, 考勤项目, 数量)";
    for (auto _ : state) {
        bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
        bench_floor::runBare(
            lite, conn,
            "INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 考勤员, 流水号, 按小时) "
            "VALUES (?, ?, 'D001', '202406', '考勤员', 99999999, 0)",
            {number, std::to_string(gSheetType)});
        if (server) {
            bench_floor::ServerCopy copy(conn,
                                         std::string("COPY ") + lineColumns + " FROM STDIN (FORMAT binary)");
            for (const Line& l : lines)
                copy.row(11)
                    .text(number)
                    .text(l.staffNo)
                    .text(l.dept)
                    .text(l.post)
                    .int4(l.regular)
                    .int4(l.byHours)
                    .int4(l.roster)
                    .numeric(l.attended)
                    .numeric(l.scheduled)
                    .numeric(l.amount)
                    .numeric(l.nights);
            copy.finish();
        } else {
            bench_floor::sqliteInsertRows(
                lite, std::string("INSERT INTO ") + lineColumns + " VALUES", 11, lines.size(),
                [&](sqlite3_stmt* st, int p, size_t i) {
                    const Line& l = lines[i];
                    for (const std::string* t : {&number, &l.staffNo, &l.dept, &l.post})
                        sqlite3_bind_text(st, p++, t->data(), int(t->size()), SQLITE_STATIC);
                    for (qint64 v : {qint64(l.regular), qint64(l.byHours), qint64(l.roster), l.attended,
                                     l.scheduled, l.amount, l.nights})
                        sqlite3_bind_int64(st, p++, v); // {DECIMAL} on SQLite: ten-thousandths
                },
                true);
        }
        const std::vector<long long> ids = bench_floor::runBare(
            lite, conn, "SELECT 详细ID FROM 考勤表详细 WHERE 考勤表编号 = ? ORDER BY 详细ID", {number}, true);
        const size_t n = std::min(ids.size(), m.rows.size()) * items.size();
        const auto value = [&](size_t i) {
            const auto& row = m.rows[i / items.size()].items;
            return i % items.size() < row.size() ? row[i % items.size()].units() : 0;
        };
        if (server) {
            bench_floor::ServerCopy copy(conn,
                                         std::string("COPY ") + itemColumns + " FROM STDIN (FORMAT binary)");
            for (size_t i = 0; i < n; ++i)
                copy.row(4)
                    .int4(int(ids[i / items.size()]))
                    .text(items[i % items.size()].first)
                    .text(items[i % items.size()].second)
                    .numeric(value(i));
            copy.finish();
        } else {
            bench_floor::sqliteInsertRows(
                lite, std::string("INSERT INTO ") + itemColumns + " VALUES", 4, n,
                [&](sqlite3_stmt* st, int p, size_t i) {
                    const auto& [code, name] = items[i % items.size()];
                    sqlite3_bind_int64(st, p, ids[i / items.size()]);
                    sqlite3_bind_text(st, p + 1, code.data(), int(code.size()), SQLITE_STATIC);
                    sqlite3_bind_text(st, p + 2, name.data(), int(name.size()), SQLITE_STATIC);
                    sqlite3_bind_int64(st, p + 3, value(i));
                },
                true);
        }
        bench_floor::runBare(lite, conn, "COMMIT", {});
        state.PauseTiming();
        if (ids.size() != m.rows.size())
            state.SkipWithError("not every line was written");
        // The round's rows go by what it wrote: its lines' keys and its sheet's number (a join
        // planned on the statistics of an empty sheet table can read the item table per line).
        q::Db& db = q::Db::shared();
        std::vector<QVariant> written;
        QString marks;
        for (long long id : ids) {
            written.emplace_back(qint64(id));
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        if (!written.empty())
            db.exec(QStringLiteral("DELETE FROM 考勤记录 WHERE 详细ID IN (%1)").arg(marks), written);
        for (const char* t : {"考勤表详细", "考勤表"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE 考勤表编号 = ?").arg(QString::fromUtf8(t)),
                    {QString::fromStdString(number)});
        // Without it every round's 42,000 dead rows stay in the tables and their indexes, and
        // the next round reads them all again: the clean-up grew from 30 ms to 10 s over a run.
        cleanAfterRewrites(
            db, {QStringLiteral("考勤记录"), QStringLiteral("考勤表详细"), QStringLiteral("考勤表")});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveSheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Deleting the saved sheet of the month: its 2,000 lines and their 40,000 item records, on
// tables whose statistics were gathered before any sheet existed (as on a new database).
void BM_DeleteSheet(benchmark::State& state)
{
    builtSheet();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 id = saveBuiltSheet();
        state.ResumeTiming();
        if (id == 0 || q::attendance::deleteSheet(q::Db::shared(), id) != QString())
            state.SkipWithError("the sheet was not stored and deleted");
    }
}
BENCHMARK(BM_DeleteSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// About 250,000 punches: four a working day for every member, some on rest days; added for
// the matching's benchmarks and removed after each.
void addMonthPunches(q::Db& db)
{
    q::Transaction t(db);
    std::vector<std::vector<QVariant>> punches;
    for (int e = 0; e < kSheetMembers; ++e)
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            const int n = day.dayOfWeek() >= 6 ? (e % 4 == 0 ? 2 : 0) : 5;
            for (int p = 0; p < n; ++p)
                punches.push_back(
                    {sheetStaff(e),
                     QDateTime(day, QTime(7, 50 + e % 9)).addSecs(p * 2 * 3600 + (p == 4) * 1800)});
        }
    db.insertRows(QStringLiteral("考勤机数据"), {QStringLiteral("CodeNo"), QStringLiteral("时间")}, punches);
    t.commit();
    cleanAfterRewrites(db, {QStringLiteral("考勤机数据")});
}

// Only the matching's own punches: the members of the decisions below punch in the same month.
void removeMonthPunches(q::Db& db)
{
    db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND CodeNo NOT LIKE 'B%' "
                           "AND CodeNo NOT LIKE 'CB%'"),
            {QDateTime(kSheetMonth, QTime(0, 0)), QDateTime(kSheetMonth.addMonths(1), QTime(0, 0))});
    cleanAfterRewrites(db, {QStringLiteral("考勤机数据")});
}

void BM_MatchMonth(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    addMonthPunches(db);
    const q::attendance::SheetModel built = q::attendance::buildSheet(db, {gSheetType, kSheetMonth, 0, 1}).model;
    for (auto _ : state) {
        q::attendance::SheetModel m = built;
        q::attendance::runMatching(db, m, q::attendance::MatchScope::All, q::attendance::PunchTolerances::fromStored(5, 5, 1, 1),
                            QDate(2024, 7, 1));
        state.PauseTiming();
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息"));
        cleanAfterRewrites(db, {QStringLiteral("考勤机数据匹配信息")});
        state.ResumeTiming();
    }
    removeMonthPunches(db);
}
// Five runs each, case and floor: a single run of the month is too short to average out the
// machine's own noise.
BENCHMARK(BM_MatchMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
// ---- The matching's floor ---------------------------------------------------------------
// BM_MatchMonthFloor reads the month's punches BM_MatchMonth reads (the same statement, every
// value taken as text) and writes the day results it stores (taken from one run before the
// timing, 60,000 rows), in one transaction, by bare calls of the database's own client library
// on the same connection: SQLite statements of many rows, PostgreSQL one binary COPY. What lies
// between, the matching itself, is the case's own work.

// One stored day result; 加班时数 as its ten-thousandths. An empty text is NULL.
struct StoredDay
{
    std::string staffNo, day, matchText, on, off, actualOn, actualOff, overtimeType;
    qint64 type = 0, state = 0, night = 0, overtimeUnits = 0, punches = 0;
    int serverDay = 0;
};

std::vector<StoredDay> storedDays(q::Db& db)
{
    std::vector<StoredDay> out;
    q::Query q(db, QStringLiteral(
                       "SELECT 工号, 考勤日期, 考勤情况, 匹配情况, 上班时间, 下班时间, 实际上班, "
                       "实际下班, 夜班, 加班类型, 加班时数, 考勤次数, 考勤ID FROM 考勤机数据匹配信息 ORDER BY ID"));
    while (q.next()) {
        StoredDay d;
        d.staffNo = q.str(0).toStdString();
        const QDate day = q.date(1);
        d.day = day.toString(Qt::ISODate).toStdString();
        d.serverDay = bench_floor::serverDay(day.year(), day.month(), day.day());
        d.state = q.integer(2);
        d.matchText = q.str(3).toStdString();
        d.on = q.str(4).toStdString();
        d.off = q.str(5).toStdString();
        d.actualOn = q.str(6).toStdString();
        d.actualOff = q.str(7).toStdString();
        d.night = q.integer(8);
        d.overtimeType = q.str(9).toStdString();
        d.overtimeUnits = q.decimal(10).units();
        d.punches = q.integer(11);
        d.type = q.value(12).toLongLong();
        out.push_back(std::move(d));
    }
    return out;
}

const char* const kFloorColumns =
    "考勤机数据匹配信息 (工号, 考勤日期, 考勤情况, 匹配情况, 上班时间, 下班时间, "
    "实际上班, 实际下班, 夜班, 加班类型, 加班时数, 考勤次数, 考勤ID)";
// The condition is the matching's: a clock punch names no item (PunchOwners.h).
const char* const kFloorPunches = "SELECT CodeNo, 时间 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND "
                                  "((考勤项目编号 IS NULL OR 考勤项目编号 = '') AND (考勤项目名称 IS NULL OR "
                                  "考勤项目名称 = ''))";

void sqliteMatchFloor(const std::vector<StoredDay>& days)
{
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    auto text = [](sqlite3_stmt* s, int i, const std::string& v) {
        if (v.empty())
            sqlite3_bind_null(s, i);
        else
            sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    bench_floor::sqliteInsertRows(
        db, std::string("INSERT INTO ") + kFloorColumns + " VALUES", 13, days.size(),
        [&](sqlite3_stmt* s, int p, size_t i) {
            const StoredDay& d = days[i];
            text(s, p, d.staffNo);
            text(s, p + 1, d.day);
            sqlite3_bind_int64(s, p + 2, d.state);
            text(s, p + 3, d.matchText);
            text(s, p + 4, d.on);
            text(s, p + 5, d.off);
            text(s, p + 6, d.actualOn);
            text(s, p + 7, d.actualOff);
            sqlite3_bind_int64(s, p + 8, d.night);
            text(s, p + 9, d.overtimeType);
            sqlite3_bind_int64(s, p + 10, d.overtimeUnits);
            sqlite3_bind_int64(s, p + 11, d.punches);
            sqlite3_bind_int64(s, p + 12, d.type);
        },
        true);
}

void serverMatchFloor(const std::vector<StoredDay>& days)
{
    bench_floor::ServerCopy copy(nativeHandle<PGconn*>("pg_conn*"),
                                 std::string("COPY ") + kFloorColumns + " FROM STDIN (FORMAT binary)");
    auto text = [&](const std::string& v) -> bench_floor::ServerCopy& {
        return v.empty() ? copy.null() : copy.text(v);
    };
    for (const StoredDay& d : days) {
        copy.row(13);
        text(d.staffNo);
        copy.date(d.serverDay).int4(int(d.state));
        text(d.matchText);
        text(d.on);
        text(d.off);
        text(d.actualOn);
        text(d.actualOff);
        copy.int4(int(d.night));
        text(d.overtimeType);
        copy.numeric(d.overtimeUnits).int4(int(d.punches)).int4(int(d.type));
    }
    copy.finish();
}

void BM_MatchMonthFloor(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    addMonthPunches(db);
    {
        q::attendance::SheetModel m = q::attendance::buildSheet(db, {gSheetType, kSheetMonth, 0, 1}).model;
        q::attendance::runMatching(db, m, q::attendance::MatchScope::All, q::attendance::PunchTolerances::fromStored(5, 5, 1, 1),
                            QDate(2024, 7, 1));
    }
    const std::vector<StoredDay> days = storedDays(db);
    db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息"));
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::vector<std::string> month{"2024-06-01 00:00:00", "2024-07-01 00:00:00"};
    size_t punches = 0;
    for (auto _ : state) {
        punches = bench_floor::readAllRows(lite, conn, kFloorPunches, month).rows;
        bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
        if (server)
            serverMatchFloor(days);
        else
            sqliteMatchFloor(days);
        bench_floor::runBare(lite, conn, "COMMIT", {});
        state.PauseTiming();
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM 考勤机数据匹配信息")).toLongLong() !=
            qint64(days.size()))
            state.SkipWithError("not every day result was written");
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息"));
        cleanAfterRewrites(db, {QStringLiteral("考勤机数据匹配信息")});
        state.ResumeTiming();
    }
    state.counters["day_rows"] = double(days.size());
    state.counters["punches"] = double(punches);
    removeMonthPunches(db);
}
BENCHMARK(BM_MatchMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

// The decisions on an attendance sheet of 2,000 members (June 2024, calendar month): each
// member has two vouchers in the month, 30 locked roster days and two punches a day, half of
// them stored under a card number. BM_ApproveSheet is the final agreement (step, sheet,
// voucher audit); BM_RejectSheet the disagreement (step, sheet, punch and roster release).
// The goal for each is at most 1 s on SQLite; their floors BM_ApproveSheetFloor and
// BM_RejectSheetFloor (below each) write the same rows by bare set-based statements. On the
// server nearly all of a decision is the server's work: the runs are counted by the time that
// passes, not by the program's own.
constexpr int kApprovalMembers = 2000;
int gSheetSerial = 900000;
// The type of the decided sheets: its lines are its members' (a sheet holds a member's days of
// his membership), and the memberships stay out of the membership lists' type.
qint64 gDecisionType = 0;

QString memberNo(int i)
{
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString memberPost(int i)
{
    return QStringLiteral("PB%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Filled by the first of the two cases, after the punch import has counted its own rows.
void fillSheetMembers(q::Db& db)
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    q::Transaction t(db);
    gDecisionType = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 考勤截止日期) "
            "VALUES ('K2', '审核', 'D001', 'D001 部门1', 0)"),
        {}, QStringLiteral("考勤ID"));
    db.exec(QStringLiteral(
        "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('AP1', '审核', 'D001')"));
    // The sheet waits at step 1 of its type's path, which must be there for the agreement.
    db.exec(QStringLiteral("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D001', 'AP1')"),
            {gDecisionType});
    std::vector<std::vector<QVariant>> vouchers, roster, punches, cards, members;
    for (int i = 0; i < kApprovalMembers; ++i) {
        const QString no = memberNo(i);
        members.push_back({gDecisionType, QStringLiteral("D001"), memberPost(i), no, QDate(2024, 1, 1)});
        const QString code = i % 2 ? QStringLiteral("C") + no : no;
        if (i % 2)
            cards.push_back({no, code, QDate(2024, 1, 1)});
        vouchers.push_back({no + QStringLiteral("-1"), no, QStringLiteral("20240605")});
        vouchers.push_back({no + QStringLiteral("-2"), no, QStringLiteral("20240620")});
        for (int d = 1; d <= 30; ++d) {
            const QDate day(2024, 6, d);
            roster.push_back({no, day.toString(QStringLiteral("yyyyMMdd")), 1});
            punches.push_back({code, QDateTime(day, QTime(8, 0)), 1});
            punches.push_back({code, QDateTime(day, QTime(17, 0)), 1});
        }
    }
    db.insertRows(QStringLiteral("员工考勤部门设置"),
                  {QStringLiteral("考勤ID"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                   QStringLiteral("员工编号"), QStringLiteral("设置日期")},
                  members);
    db.insertRows(QStringLiteral("员工考勤卡信息"),
                  {QStringLiteral("工号"), QStringLiteral("CodeNo"), QStringLiteral("开始日期")}, cards);
    db.insertRows(QStringLiteral("员工调休单"),
                  {QStringLiteral("调休单编号"), QStringLiteral("工号"), QStringLiteral("日期")}, vouchers);
    db.insertRows(QStringLiteral("员工工作时间表"),
                  {QStringLiteral("工号"), QStringLiteral("日期"), QStringLiteral("审批")}, roster);
    db.insertRows(QStringLiteral("考勤机数据"),
                  {QStringLiteral("CodeNo"), QStringLiteral("时间"), QStringLiteral("读取")}, punches);
    t.commit();
}

// A submitted sheet of the members waiting at its only step; returns the decision on it.
q::attendance::Decision sheetAtLastStep(q::Db& db)
{
    q::Transaction t(db);
    // The sheets of the runs before go first: an approved sheet is still its month's sheet, and
    // a month has one.
    const QString earlier =
        QStringLiteral("SELECT 考勤表编号 FROM 考勤表 WHERE 考勤ID = ? AND 流水号 > 900000");
    for (const char* table : {"考勤表详细", "考勤表审批"})
        db.exec(
            QStringLiteral("DELETE FROM %1 WHERE 考勤表编号 IN (%2)").arg(QString::fromUtf8(table), earlier),
            {gDecisionType});
    db.exec(QStringLiteral("DELETE FROM 考勤表 WHERE 考勤ID = ? AND 流水号 > 900000"), {gDecisionType});
    const QString number = QString::number(++gSheetSerial).rightJustified(8, QLatin1Char('0'));
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 提交日期, 流水号) "
                       "VALUES (?, ?, 'D001', '202406', ?, ?)"),
        {number, gDecisionType, QDateTime(QDate(2024, 7, 1), QTime(9, 0)), gSheetSerial}, QStringLiteral("考勤表ID"));
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < kApprovalMembers; ++i)
        rows.push_back({number, memberNo(i), QStringLiteral("D001"), memberPost(i)});
    db.insertRows(QStringLiteral("考勤表详细"),
                  {QStringLiteral("考勤表编号"), QStringLiteral("员工编号"), QStringLiteral("部门编号"),
                   QStringLiteral("岗位编号")},
                  rows);
    const qint64 step =
        db.insertReturningId(QStringLiteral("INSERT INTO 考勤表审批 (考勤表编号, 审批环节序号, 部门代号, "
                                            "岗位代号) VALUES (?, 1, 'D001', 'AP1')"),
                             {number});
    // Only the members' own rows: the other cases' company shares these tables.
    db.exec(QStringLiteral("UPDATE 员工调休单 SET 审核通过 = 0 WHERE 审核通过 <> 0 AND 工号 LIKE 'B%'"));
    db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = 1 WHERE 审批 <> 1 AND 工号 LIKE 'B%'"));
    db.exec(QStringLiteral(
        "UPDATE 考勤机数据 SET 读取 = 1 WHERE 读取 <> 1 AND (CodeNo LIKE 'B%' OR CodeNo LIKE 'CB%')"));
    t.commit();
    // Every run leaves a sheet of 2,000 lines and the flags it changed behind: their dead rows go,
    // so that the set-up and the decisions read the same tables on every run.
    cleanAfterRewrites(db, {QStringLiteral("考勤表详细"), QStringLiteral("考勤表审批"), QStringLiteral("考勤表"),
                            QStringLiteral("员工调休单"), QStringLiteral("员工工作时间表"), QStringLiteral("考勤机数据")});
    return {id,
            step,
            QStringLiteral("同意"),
            QStringLiteral("D001"),
            QStringLiteral("AP1"),
            QStringLiteral("审核人"),
            QDate(2024, 7, 2)};
}

void BM_ApproveSheet(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    fillSheetMembers(db);
    for (auto _ : state) {
        state.PauseTiming();
        const q::attendance::Decision d = sheetAtLastStep(db);
        state.ResumeTiming();
        const bool approved = q::attendance::agreeSheet(db, d).outcome == q::attendance::Outcome::Approved;
        state.PauseTiming();
        const bool audited =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM 员工调休单 WHERE 审核通过 = 1 AND 工号 LIKE 'B%'"))
                .toInt() == 2 * kApprovalMembers;
        state.ResumeTiming();
        if (!approved || !audited) {
            state.SkipWithError(approved ? "not every voucher was audited" : "the sheet was not approved");
            break;
        }
    }
}
BENCHMARK(BM_ApproveSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floors of the two decisions: the same rows changed by bare statements of the database's
// own client library in one transaction, every statement set-based: the step and its sheet
// locked and read (the sheet's month and its type's cut-off day give the period), the step and
// the sheet decided, and then
//  - the agreement: the type's path read for a step after this one (there is none here) and the
//    valid vouchers of the sheet's staff dated in the period audited by one UPDATE;
//  - the rejection: one read for other submitted or approved sheets of the months around that
//    hold some of the staff (there are none here), then the period's punches under the staff's
//    numbers or under the cards they held in it (one list of codes) released by one UPDATE, and
//    their roster days in the period by another.
void floorDecide(const q::attendance::Decision& d, bool agree)
{
    using bench_floor::BareRows;
    using bench_floor::runBare;
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
    std::string number, month;
    int cutOff = 0;
    long long type = 0;
    {
        BareRows s(lite, conn,
                   std::string("SELECT s.考勤表编号, s.考勤年月, t.考勤截止日期, s.考勤ID, a.审批日期 FROM 考勤表审批 a "
                               "JOIN 考勤表 s ON s.考勤表编号 = a.考勤表编号 JOIN 考勤部门设置 t ON t.考勤ID = s.考勤ID "
                               "WHERE a.ID = ? AND s.考勤表ID = ?") +
                       (server ? " FOR UPDATE OF a, s" : ""),
                   {std::to_string(d.stepId), std::to_string(d.sheetId)});
        if (!s.next() || !s.isNull(4))
            throw std::runtime_error("the step is not open");
        number = s.text(0);
        month = s.text(1);
        cutOff = s.isNull(2) ? 0 : int(s.integer(2));
        type = s.integer(3);
    }
    const q::attendance::Period p =
        q::attendance::Period::of(QDate(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4, 2)), 1), cutOff);
    const auto text = [](const QDate& day, const char* format) {
        return day.toString(QString::fromLatin1(format)).toStdString();
    };
    const std::string today = text(d.today, "yyyy-MM-dd"), result = agree ? "1" : "0";
    runBare(lite, conn, "UPDATE 考勤表审批 SET 审批人 = ?, 审批日期 = ?, 审批意见 = ?, 同意 = ? WHERE ID = ?",
            {d.operatorName.toStdString(), today, d.opinion.toStdString(), result, std::to_string(d.stepId)});
    runBare(lite, conn, "UPDATE 考勤表 SET 审批日期 = ?, 审批通过 = ? WHERE 考勤表ID = ?",
            {today, result, std::to_string(d.sheetId)});
    const std::string staff = "SELECT 员工编号 FROM 考勤表详细 WHERE 考勤表编号 = ?";
    // On the server the list is taken first: the sheet's lines are new, and a plan made on the
    // statistics of the table without them would read the big table once per line.
    const auto oneOf = [server](const std::string& column, const std::string& list) {
        return server ? column + " = ANY (ARRAY(" + list + "))" : column + " IN (" + list + ")";
    };
    const std::string first = text(p.start, "yyyyMMdd"), last = text(p.end, "yyyyMMdd");
    if (agree) {
        if (BareRows next(lite, conn,
                          std::string("SELECT 序号 FROM 考勤表审批路径设置 WHERE 考勤ID = ? AND 序号 > 1") +
                              (server ? " FOR SHARE" : ""),
                          {std::to_string(type)});
            next.next())
            throw std::runtime_error("the sheet has a step after this one");
        runBare(lite, conn,
                "UPDATE 员工调休单 SET 审核通过 = 1 WHERE 作废 = 0 AND 日期 BETWEEN ? AND ? AND " + oneOf("工号", staff),
                {first, last, number});
    } else {
        if (BareRows others(
                lite, conn,
                "SELECT DISTINCT s.考勤表ID FROM 考勤表 s JOIN 考勤表详细 x ON x.考勤表编号 = s.考勤表编号 WHERE "
                "s.按小时 = 0 AND s.提交日期 IS NOT NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1) AND "
                "s.考勤表ID <> ? AND s.考勤年月 IN (?, ?, ?) AND " + oneOf("x.员工编号", staff),
                {std::to_string(d.sheetId), text(p.month.addMonths(-1), "yyyyMM"), month,
                 text(p.month.addMonths(1), "yyyyMM"), number});
            others.next())
            throw std::runtime_error("another sheet holds some of the days");
        runBare(lite, conn,
                "UPDATE 考勤机数据 SET 读取 = 0 WHERE 读取 <> 0 AND 时间 >= ? AND 时间 < ? AND " +
                    oneOf("CodeNo", staff + " UNION SELECT c.CodeNo FROM 员工考勤卡信息 c JOIN 考勤表详细 x ON "
                                            "x.员工编号 = c.工号 WHERE x.考勤表编号 = ? AND (c.开始日期 IS NULL OR "
                                            "c.开始日期 <= ?) AND (c.终止日期 IS NULL OR c.终止日期 > ?)"),
                {text(p.start, "yyyy-MM-dd 00:00:00"), text(p.end.addDays(1), "yyyy-MM-dd 00:00:00"), number, number,
                 text(p.end, "yyyy-MM-dd"), text(p.start, "yyyy-MM-dd")});
        runBare(lite, conn,
                "UPDATE 员工工作时间表 SET 审批 = 0 WHERE 审批 <> 0 AND 日期 BETWEEN ? AND ? AND " + oneOf("工号", staff),
                {first, last, number});
    }
    runBare(lite, conn, "COMMIT", {});
}

void BM_ApproveSheetFloor(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    fillSheetMembers(db);
    for (auto _ : state) {
        state.PauseTiming();
        const q::attendance::Decision d = sheetAtLastStep(db);
        state.ResumeTiming();
        floorDecide(d, true);
        state.PauseTiming();
        const bool audited =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM 员工调休单 WHERE 审核通过 = 1 AND 工号 LIKE 'B%'"))
                .toInt() == 2 * kApprovalMembers &&
            db.scalar(QStringLiteral("SELECT 审批通过 FROM 考勤表 WHERE 考勤表ID = ?"), {d.sheetId}).toInt() == 1;
        state.ResumeTiming();
        if (!audited) {
            state.SkipWithError("the sheet was not approved with every voucher audited");
            break;
        }
    }
}
BENCHMARK(BM_ApproveSheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RejectSheet(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    fillSheetMembers(db);
    for (auto _ : state) {
        state.PauseTiming();
        q::attendance::Decision d = sheetAtLastStep(db);
        d.opinion = QStringLiteral("不同意");
        state.ResumeTiming();
        const bool rejected = q::attendance::disagreeSheet(db, d).outcome == q::attendance::Outcome::Rejected;
        state.PauseTiming();
        const bool released =
            db.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 1 AND (CodeNo LIKE 'B%' OR "
                                 "CodeNo LIKE 'CB%')"))
                    .toInt() == 0 &&
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1 AND 工号 LIKE 'B%'"))
                    .toInt() == 0;
        state.ResumeTiming();
        if (!rejected || !released) {
            state.SkipWithError(rejected ? "punches or roster days were not released"
                                         : "the sheet was not rejected");
            break;
        }
    }
}
BENCHMARK(BM_RejectSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RejectSheetFloor(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    fillSheetMembers(db);
    for (auto _ : state) {
        state.PauseTiming();
        q::attendance::Decision d = sheetAtLastStep(db);
        d.opinion = QStringLiteral("不同意");
        state.ResumeTiming();
        floorDecide(d, false);
        state.PauseTiming();
        const bool released =
            db.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM 考勤机数据 WHERE 读取 = 1 AND (CodeNo LIKE 'B%' OR "
                                 "CodeNo LIKE 'CB%')"))
                    .toInt() == 0 &&
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 审批 = 1 AND 工号 LIKE 'B%'"))
                    .toInt() == 0 &&
            db.scalar(QStringLiteral("SELECT 审批通过 FROM 考勤表 WHERE 考勤表ID = ?"), {d.sheetId}).toInt() == 0;
        state.ResumeTiming();
        if (!released) {
            state.SkipWithError("the sheet was not rejected with its punches and roster days released");
            break;
        }
    }
}
BENCHMARK(BM_RejectSheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) {
        fillCompany(db);
        fillSheetType(db);
        q::login().OperatorDeptCode = QStringLiteral("D001");
        q::login().OperatorPostCode = QStringLiteral("P00001");
        db.exec(QStringLiteral(
            "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D001', 'P00001')"));
        gExternal = new ExternalFixture;
        fillPunchDepartment(db, *gExternal);
        qAddPostRoutine([] { delete gExternal; });
    });
}
