// Saving the month plan of a team category with 300 members: ten teams of 30 members, each
// team on one of three slots every day of June, which writes 9,000 roster rows. The goal is
// at most 0.5 s per save on SQLite.
//   /0: the month is saved for the first time (9,000 roster rows inserted);
//   /1: a plan whose teams all moved to another slot replaces the stored one (9,000 rows
//       re-timed, their marks kept).
// BM_SaveMonthPlanFloor/0 and /1 are their floors: the same rows written by bare statements of
// the database's own client library on the same connection (/0 the duty rows and the roster
// rows; /1 the month's duty rows replaced, the roster rows' IDs read and each row given its new
// times), every new value worked out before the timing starts. Goals: within 3 times the floor
// on SQLite, 2 times on PostgreSQL.
//
// The per-person roster calendar:
// BM_LoadYearCalendar: a department of 500 post holders over 365 days, every day rostered
//   (182,500 roster rows), read by one query for the holdings and one for their rows and shown
//   in the calendar's model/view grid (184,000 cells); the goal is at most 1 s.
//   Its floor BM_LoadYearCalendarFloor reads the same holdings and rows (with the shifts'
//   colours and the teams' names) by bare statements of the database's own client library.
// BM_ContinueYear: a two-day stretch of 50 employees (one continued, 49 chosen with him)
//   continued over the rest of a 365-day range, 18,150 roster rows written in one transaction;
//   the goal is at most 1 s. Its floor BM_ContinueYearFloor inserts the same rows, worked out
//   before the timing, in one transaction: statements of many rows on SQLite, one binary COPY
//   on PostgreSQL.
// Goals: within 3 times the floor on SQLite, 2 times on PostgreSQL.
// Each of the calendar's cases and its floor starts with the earlier cases' writes settled
// (the year's 182,500 rows are written just before the first of them), so that neither pays
// for writing back another's pages.
// Every case counts its runs by the clock: on PostgreSQL a floor's work is the server's, so by
// this program's own processor time it would run some hundred times, each after an untimed
// clearing and cleaning of the table, and the program for many minutes.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "core/Dates.h"
#include "scheduling/calendar/ContinuationRules.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterCalendar.h"
#include "scheduling/calendar/RosterDays.h"
#include "scheduling/plan/PlanRules.h"

#include "BenchFloors.h"
#include "BenchMain.h"

#include <QApplication>
#include <QSqlDriver>
#include <array>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

constexpr int kTeams = 10;
constexpr int kMembersPerTeam = 30;
const QString kCategory = QStringLiteral("C1");
const QDate kMonth(2024, 6, 1);
constexpr int kYearHolders = 500;
constexpr int kContinued = 50;
const QDate kYearStart(2023, 1, 1);
const QDate kYearEnd(2023, 12, 31);

void fillYearCalendar(q::Db& db)
{
    db.exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('02', '操作')"));
    db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D2', "
                           "'生产部', 2), ('D3', '仓储部', 3)"));
    db.exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES "
                           "('P2', '操作工', 'D2', '02'), ('P3', '仓管员', 'D3', '02')"));
    db.exec(
        QStringLiteral("INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 颜色) VALUES "
                       "('A', '早班', '08:00:00', '17:00:00', '0', 255), ('N', '夜班', '22:00:00', "
                       "'06:00:00', '1', 65280)"));
    auto hold = [&](const QString& no, const QString& post) {
        db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, '员工')"), {no});
        db.exec(QStringLiteral(
                    "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES (?, ?, ?, ?)"),
                {post, no, true, QDate(2020, 1, 1)});
    };
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= kYearHolders; ++i) {
        const QString no = QStringLiteral("Y%1").arg(i, 4, 10, QLatin1Char('0'));
        hold(no, QStringLiteral("P2"));
        for (QDate d = kYearStart; d <= kYearEnd; d = d.addDays(1)) {
            const QString day = q::dayKey(d);
            const bool nightShift = (i + d.day()) % 3 == 0;
            rows.push_back({no, day, day + (nightShift ? QStringLiteral(" 22:00") : QStringLiteral(" 08:00")),
                            (nightShift ? q::dayKey(d.addDays(1)) + QStringLiteral(" 06:00")
                                        : day + QStringLiteral(" 17:00")),
                            nightShift ? QStringLiteral("N") : QStringLiteral("A"), 0});
        }
    }
    for (int i = 1; i <= kContinued; ++i) {
        const QString no = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
        hold(no, QStringLiteral("P3"));
        const QString d0 = q::dayKey(kYearStart), d1 = q::dayKey(kYearStart.addDays(1));
        rows.push_back(
            {no, d0, d0 + QStringLiteral(" 08:00"), d0 + QStringLiteral(" 17:00"), QStringLiteral("A"), 0});
        rows.push_back({no, d1, d1 + QStringLiteral(" 22:00"),
                        q::dayKey(kYearStart.addDays(2)) + QStringLiteral(" 06:00"), QStringLiteral("N"), 0});
    }
    db.insertRows(QStringLiteral("员工工作时间表"),
                  {QStringLiteral("工号"), QStringLiteral("日期"), QStringLiteral("上班时间"),
                   QStringLiteral("下班时间"), QStringLiteral("班次代号"), QStringLiteral("休假")},
                  rows);
}

// The year's data is added when its cases first run, after the month plan's case, which
// clears the whole roster.
void ensureYearCalendar()
{
    q::Db& db = q::Db::shared();
    if (db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = 'P2'")))
        return;
    {
        q::Transaction t(db);
        fillYearCalendar(db);
        t.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
}

void fillCategory(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D1', '保安部', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('P1', '保安员', 'D1')"));
    db.exec(QStringLiteral(
        "INSERT INTO 班组类别 (班组类别编号, 班组类别名称, 部门编号) VALUES ('C1', '秩序', 'D1')"));
    const char* slots[][2] = {{"08:00:00", "16:00:00"}, {"16:00:00", "00:00:00"}, {"00:00:00", "08:00:00"}};
    for (int s = 0; s < 3; ++s)
        db.exec(QStringLiteral(
                    "INSERT INTO 班组时间段设置 (班组类别编号, 上班时间, 下班时间, 间隔天数, 容量, 起始日期) "
                    "VALUES ('C1', ?, ?, ?, 4, ?)"),
                {QString::fromLatin1(slots[s][0]), QString::fromLatin1(slots[s][1]), s == 1 ? 1 : 0,
                 QDateTime(QDate(2024, 1, 1), QTime())});
    int staff = 0;
    for (int t = 1; t <= kTeams; ++t) {
        const qint64 team = db.insertReturningId(
            QStringLiteral(
                "INSERT INTO 班组设置 (班组编号, 班组类别编号, 班组名称, 人数, 工作时间长度, 颜色, 起始日期) "
                "VALUES (?, 'C1', ?, 30, 8, ?, ?)"),
            {QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')), QStringLiteral("%1班").arg(t), 0xFF + t,
             QDate(2024, 1, 1)});
        for (int m = 0; m < kMembersPerTeam; ++m) {
            const QString no = QStringLiteral("E%1").arg(++staff, 4, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, '员工')"), {no});
            db.exec(QStringLiteral("INSERT INTO 班组人员设置 (班组ID, 工号, 岗位编号, 班长, 起始日期) VALUES "
                                   "(?, ?, 'P1', 0, ?)"),
                    {team, no, QDate(2024, 1, 1)});
        }
    }
    t.commit();
}

// Every team on one slot every day; shift moves each team on to the next slot.
q::scheduling::PlanModel plan(int shift)
{
    q::scheduling::PlanModel p = q::scheduling::loadMonthPlan(q::Db::shared(), kCategory, kMonth);
    const std::vector<int> slots = p.slotGroups();
    for (int t = 1; t <= kTeams; ++t) {
        const QString team = QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0'));
        const int r = p.findRow(team, slots[static_cast<size_t>((t + shift) % 3)]);
        for (int d = 1; d <= p.days(); ++d)
            p.setPlaced(r, d, true);
    }
    return p;
}

// Untimed, and followed by the server's cleaning as between two saves in a database in use.
void clearMonth()
{
    q::Db::shared().exec(QStringLiteral("DELETE FROM 员工工作时间表"));
    q::Db::shared().exec(QStringLiteral("DELETE FROM 班组上岗设置"));
    cleanAfterRewrites(q::Db::shared(), {QStringLiteral("员工工作时间表"), QStringLiteral("班组上岗设置")});
}

void BM_SaveMonthPlan(benchmark::State& state)
{
    const bool replace = state.range(0) == 1;
    clearMonth();
    const q::scheduling::PlanModel plans[2] = {plan(0), plan(1)};
    if (replace)
        q::scheduling::saveMonthPlan(q::Db::shared(), kCategory, plans[1]);
    int i = 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            clearMonth();
            state.ResumeTiming();
        }
        const QString refusal = q::scheduling::saveMonthPlan(q::Db::shared(), kCategory, plans[replace ? i++ % 2 : 0]);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toStdString().c_str());
    }
    const int rows = q::Db::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")).toInt();
    if (rows != kTeams * kMembersPerTeam * 30)
        state.SkipWithError("the roster does not hold 9,000 rows");
    state.counters["roster_rows"] = rows;
}
BENCHMARK(BM_SaveMonthPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a plan writes, worked out before the floor's timing: its duty rows and, per team and day,
// the times of its members' roster rows.
struct PlanWrites
{
    struct Duty
    {
        std::string team;
        int slot;
        std::string day, on, off;
    };
    std::vector<Duty> duties;
    std::unordered_map<std::string, std::pair<std::string, std::string>> times; // team|day
};

PlanWrites planWrites(const q::scheduling::PlanModel& p)
{
    PlanWrites w;
    for (int d = 1; d <= p.days(); ++d)
        for (int r = 0; r < p.rowCount(); ++r) {
            if (!p.isPlanned(r, d))
                continue;
            const q::scheduling::PlanRow& row = p.row(r);
            const std::string day = q::dayKey(p.date(d)).toStdString();
            const std::string on = day + ' ' + row.slotStart.toStdString();
            const std::string off =
                q::dayKey(p.date(d).addDays(row.slotDays)).toStdString() + ' ' + row.slotEnd.toStdString();
            w.duties.push_back({row.teamCode.toStdString(), row.slotId, day, on, off});
            w.times[row.teamCode.toStdString() + '|' + day] = {on, off};
        }
    return w;
}

// The plan's duty rows, inside the caller's transaction: statements of many rows on SQLite, one
// binary COPY on the server.
void writeDuties(const PlanWrites& w)
{
    const char* columns = "班组上岗设置 (班组编号, 时间段ID, 日期, 上班时间, 下班时间)";
    if (qt_test::usingPostgres()) {
        bench_floor::ServerCopy copy(nativeHandle<PGconn*>("pg_conn*"),
                                     std::string("COPY ") + columns + " FROM STDIN (FORMAT binary)");
        for (const PlanWrites::Duty& d : w.duties)
            copy.row(5).text(d.team).int4(d.slot).text(d.day).text(d.on).text(d.off);
        copy.finish();
        return;
    }
    const auto text = [](sqlite3_stmt* st, int p, const std::string& v) {
        sqlite3_bind_text(st, p, v.data(), int(v.size()), SQLITE_STATIC);
    };
    bench_floor::sqliteInsertRows(
        nativeHandle<sqlite3*>("sqlite3*"), std::string("INSERT INTO ") + columns + " VALUES", 5,
        w.duties.size(),
        [&](sqlite3_stmt* st, int p, size_t i) {
            const PlanWrites::Duty& d = w.duties[i];
            text(st, p, d.team);
            sqlite3_bind_int(st, p + 1, d.slot);
            text(st, p + 2, d.day);
            text(st, p + 3, d.on);
            text(st, p + 4, d.off);
        },
        true);
}

// The floor's steps in one transaction on SQLite: the month's duty rows deleted and written by
// statements of many rows, the roster rows' IDs read, and each row given its new times by one
// prepared statement stepped per row.
void sqliteRetime(const PlanWrites& w, const std::string& first, const std::string& last)
{
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    auto check = [db](int rc, int ok) {
        if (rc != ok)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
        return st;
    };
    auto text = [](sqlite3_stmt* st, int i, const std::string& v) {
        sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = prepare("DELETE FROM 班组上岗设置 WHERE 日期 >= ? AND 日期 <= ?");
    text(st, 1, first);
    text(st, 2, last);
    check(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    writeDuties(w);
    std::vector<std::pair<sqlite3_int64, const std::pair<std::string, std::string>*>> rows;
    st = prepare("SELECT ID, 班组编号, 日期 FROM 员工工作时间表 WHERE 日期 >= ? AND 日期 <= ?");
    text(st, 1, first);
    text(st, 2, last);
    std::string key;
    while (sqlite3_step(st) == SQLITE_ROW) {
        key.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        key += '|';
        key += reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        rows.emplace_back(sqlite3_column_int64(st, 0), &w.times.at(key));
    }
    sqlite3_finalize(st);
    st = prepare("UPDATE 员工工作时间表 SET 上班时间 = ?, 下班时间 = ?, 班次代号 = NULL WHERE ID = ?");
    for (const auto& [id, times] : rows) {
        text(st, 1, times->first);
        text(st, 2, times->second);
        sqlite3_bind_int64(st, 3, id);
        check(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// The same steps on the server: the duty rows by one binary COPY; the new times by one binary
// COPY into a temporary table and one UPDATE joining it.
void serverRetime(const PlanWrites& w, const std::string& first, const std::string& last)
{
    PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
    auto run = [](PGresult* r, ExecStatusType ok) { return bench_floor::checked(r, ok); };
    auto params = [&](const char* sql, std::vector<const char*> values, ExecStatusType ok) {
        return run(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                nullptr, 0),
                   ok);
    };
    PQclear(run(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK));
    PQclear(params("DELETE FROM 班组上岗设置 WHERE 日期 >= $1 AND 日期 <= $2", {first.c_str(), last.c_str()},
                   PGRES_COMMAND_OK));
    writeDuties(w);
    PGresult* rows = params("SELECT ID, 班组编号, 日期 FROM 员工工作时间表 WHERE 日期 >= $1 AND 日期 <= $2",
                            {first.c_str(), last.c_str()}, PGRES_TUPLES_OK);
    PQclear(
        run(PQexec(conn,
                   "CREATE TEMP TABLE floor_times (k INTEGER, a VARCHAR(14), b VARCHAR(14)) ON COMMIT DROP"),
            PGRES_COMMAND_OK));
    {
        bench_floor::ServerCopy copy(conn, "COPY floor_times FROM STDIN (FORMAT binary)");
        std::string key;
        for (int r = 0; r < PQntuples(rows); ++r) {
            key.assign(PQgetvalue(rows, r, 1));
            key += '|';
            key += PQgetvalue(rows, r, 2);
            const auto& times = w.times.at(key);
            copy.row(3).int4(std::atoi(PQgetvalue(rows, r, 0))).text(times.first).text(times.second);
        }
        copy.finish();
    }
    PQclear(rows);
    PQclear(run(PQexec(conn, "UPDATE 员工工作时间表 SET 上班时间 = v.a, 下班时间 = v.b, 班次代号 = NULL FROM "
                             "floor_times v WHERE 员工工作时间表.ID = v.k"),
                PGRES_COMMAND_OK));
    PQclear(run(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK));
}

// The first save's floor in one transaction: the duty rows and the 9,000 roster rows (taken from
// a save beforehand) written by statements of many rows on SQLite, binary COPYs on the server.
void firstSave(const PlanWrites& w, const std::vector<std::array<std::string, 5>>& roster)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const char* rows = "员工工作时间表 (班组编号, 工号, 上班时间, 下班时间, 日期)";
    bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
    writeDuties(w);
    if (server) {
        bench_floor::ServerCopy r(conn, std::string("COPY ") + rows + " FROM STDIN (FORMAT binary)");
        for (const auto& x : roster)
            r.row(5).text(x[0]).text(x[1]).text(x[2]).text(x[3]).text(x[4]);
        r.finish();
    } else {
        const auto text = [](sqlite3_stmt* st, int p, const std::string& v) {
            sqlite3_bind_text(st, p, v.data(), int(v.size()), SQLITE_STATIC);
        };
        bench_floor::sqliteInsertRows(
            lite, std::string("INSERT INTO ") + rows + " VALUES", 5, roster.size(),
            [&](sqlite3_stmt* st, int p, size_t i) {
                for (int c = 0; c < 5; ++c)
                    text(st, p + c, roster[i][size_t(c)]);
            },
            true);
    }
    bench_floor::runBare(lite, conn, "COMMIT", {});
}

void BM_SaveMonthPlanFloor(benchmark::State& state)
{
    const bool replace = state.range(0) == 1;
    clearMonth();
    const q::scheduling::PlanModel plans[2] = {plan(0), plan(1)};
    const PlanWrites writes[2] = {planWrites(plans[0]), planWrites(plans[1])};
    q::scheduling::saveMonthPlan(q::Db::shared(), kCategory, plans[replace ? 1 : 0]);
    std::vector<std::array<std::string, 5>> roster;
    for (q::Query q(q::Db::shared(),
                    QStringLiteral("SELECT 班组编号, 工号, 上班时间, 下班时间, 日期 FROM 员工工作时间表 ORDER BY ID"));
         q.next();)
        roster.push_back({q.str(0).toStdString(), q.str(1).toStdString(), q.str(2).toStdString(),
                          q.str(3).toStdString(), q.str(4).toStdString()});
    const std::string first = q::dayKey(kMonth).toStdString();
    const std::string last = q::dayKey(kMonth.addMonths(1).addDays(-1)).toStdString();
    int i = 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            clearMonth();
            state.ResumeTiming();
            firstSave(writes[0], roster);
            continue;
        }
        const PlanWrites& w = writes[i++ % 2];
        if (qt_test::usingPostgres())
            serverRetime(w, first, last);
        else
            sqliteRetime(w, first, last);
    }
    const int rows = q::Db::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")).toInt();
    if (rows != kTeams * kMembersPerTeam * 30)
        state.SkipWithError("the roster does not hold 9,000 rows");
    state.counters["roster_rows"] = rows;
}
BENCHMARK(BM_SaveMonthPlanFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

q::scheduling::RosterRange yearOf(const QString& department)
{
    return {department, {QStringLiteral("02")}, kYearStart, kYearStart.addDays(364), false};
}

void BM_LoadYearCalendar(benchmark::State& state)
{
    ensureYearCalendar();
    std::vector<q::scheduling::EmployeeRosterDays> roster;
    q::scheduling::RosterCalendarModel model;
    q::scheduling::RosterCalendarView view;
    view.setCalendarModel(&model);
    view.resize(1560, 900);
    view.show();
    // The window stands on the screen before a year is loaded into it: its first showing (fonts,
    // the style's first drawing) is no part of a load.
    QApplication::processEvents();
    settleEarlierWrites();
    long long painted = 0;
    for (auto _ : state) {
        roster = q::scheduling::loadRosterDays(q::Db::shared(), yearOf(QStringLiteral("D2")));
        model.setRange(kYearStart, 365);
        model.setRoster(&roster);
        // every cell's colour once, as a full scroll through the year would ask for it
        for (int r = 0; r < model.rowCount(); ++r)
            for (int d = 0; d < model.days(); ++d)
                painted += model.cellColour(r, d) != 0;
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    const long long cells = static_cast<long long>(model.rowCount()) * model.columnCount();
    if (model.rowCount() != kYearHolders || cells < 184000)
        state.SkipWithError("the calendar does not hold 500 rows of 365 days");
    state.counters["cells"] = static_cast<double>(cells);
    benchmark::DoNotOptimize(painted);
}
BENCHMARK(BM_LoadYearCalendar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The calendar's figures read by the least a careful program reads for them, each statement
// with its values bound and every value taken as text: the department's holdings in the year
// with the names of person, post and post category, in the calendar's order; the shifts'
// colours and the teams' names; and the holders' roster rows of the year, found by the index
// (工号, 日期), unordered.
struct FloorRead
{
    std::string sql;
    std::vector<std::string> values;
    size_t rows; // how many it must read
};

std::vector<FloorRead> yearCalendarReads()
{
    const std::string held = "FROM 岗位员工new h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                             "WHERE p.职能部门代号 = ? AND p.岗位类别代号 = ? AND h.入岗日期 <= ? "
                             "AND (h.离岗日期 IS NULL OR h.离岗日期 > ?)";
    const std::vector<std::string> holdings{"D2", "02", q::isoDate(kYearEnd).toStdString(),
                                            q::isoDate(kYearStart).toStdString()};
    std::vector<std::string> days{q::dayKey(kYearStart).toStdString(), q::dayKey(kYearEnd).toStdString()};
    days.insert(days.end(), holdings.begin(), holdings.end());
    return {
        {"SELECT e.工号, e.姓名, p.岗位代号, p.岗位名称, c.岗位类别编号, c.岗位类别名称, h.入岗日期, "
         "h.离岗日期 "
         "FROM 岗位员工new h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 JOIN 员工档案 e ON e.工号 = "
         "h.员工代号 JOIN 岗位类别 c ON c.岗位类别编号 = p.岗位类别代号 " +
             held.substr(held.find("WHERE")) + " ORDER BY length(e.工号), e.工号, h.入岗日期, h.ID",
         holdings, size_t(kYearHolders)},
        {"SELECT 班次代号, 颜色 FROM 班次设置", {}, 2},
        {"SELECT 班组编号, 班组名称 FROM 班组设置", {}, size_t(kTeams)},
        {"SELECT ID, 工号, 日期, 上班时间, 下班时间, 班次代号, 班组编号, 休假 FROM 员工工作时间表 WHERE 日期 "
         ">= ? "
         "AND 日期 <= ? AND 工号 IN (SELECT h.员工代号 " +
             held + ")",
         days, size_t(kYearHolders) * 365},
    };
}

void BM_LoadYearCalendarFloor(benchmark::State& state)
{
    ensureYearCalendar();
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::vector<FloorRead> reads = yearCalendarReads();
    settleEarlierWrites();
    for (auto _ : state)
        for (const FloorRead& r : reads)
            if (bench_floor::readAllRows(lite, conn, r.sql, r.values).rows != r.rows)
                state.SkipWithError("the statements do not read the year's holdings and rows");
}
BENCHMARK(BM_LoadYearCalendarFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The continued days removed again, untimed, and followed by the server's cleaning, so that
// every run writes into the same table.
void clearContinued()
{
    q::Db::shared().exec(QStringLiteral("DELETE FROM 员工工作时间表 WHERE 工号 LIKE 'C%' AND 日期 > ?"),
                         {q::dayKey(kYearStart.addDays(1))});
    cleanAfterRewrites(q::Db::shared(), {QStringLiteral("员工工作时间表")});
}

void BM_ContinueYear(benchmark::State& state)
{
    ensureYearCalendar();
    q::Db& db = q::Db::shared();
    int written = 0;
    settleEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        clearContinued();
        const std::vector<q::scheduling::EmployeeRosterDays> roster = q::scheduling::loadRosterDays(db, yearOf(QStringLiteral("D3")));
        std::vector<const q::scheduling::EmployeeRosterDays*> listed;
        for (size_t i = 1; i < roster.size(); ++i)
            listed.push_back(&roster[i]);
        state.ResumeTiming();
        const std::vector<q::scheduling::RosterWrite> writes = q::scheduling::continuationWrites(roster.front(), listed, 0, 1);
        const QString refusal = q::scheduling::writeRosterDays(db, writes);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toStdString().c_str());
        written = static_cast<int>(writes.size());
    }
    if (written != kContinued * 363)
        state.SkipWithError("the continuation does not write 363 days of 50 employees");
    state.counters["roster_rows"] = written;
}
BENCHMARK(BM_ContinueYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The continuation's rows as stored, worked out before the floor's timing: staff number, day,
// on and off times, shift, team (empty: Null) and the rest flag.
struct ContinuedRow
{
    std::array<std::string, 6> texts;
    int rest;
};

std::vector<ContinuedRow> continuedRows(const std::vector<q::scheduling::RosterWrite>& writes)
{
    auto text = [](const std::optional<QVariant>& v) {
        return v && !v->isNull() ? v->toString().toStdString() : std::string();
    };
    std::vector<ContinuedRow> rows;
    for (const q::scheduling::RosterWrite& w : writes) {
        if (w.rowId != 0 || !w.on || !w.off || !w.shift || !w.team)
            throw std::runtime_error("the continuation does not write whole new rows");
        rows.push_back({{w.staffNo.toStdString(), w.day.toStdString(), text(w.on), text(w.off), text(w.shift),
                         text(w.team)},
                        w.rest});
    }
    return rows;
}

// The continued rows inserted in one transaction: statements of many rows on SQLite, one binary
// COPY on the server.
void insertContinued(const std::vector<ContinuedRow>& rows)
{
    const char* columns = "员工工作时间表 (工号, 日期, 上班时间, 下班时间, 班次代号, 班组编号, 休假)";
    if (qt_test::usingPostgres()) {
        PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
        PQclear(bench_floor::checked(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK));
        bench_floor::ServerCopy copy(conn, std::string("COPY ") + columns + " FROM STDIN (FORMAT binary)");
        for (const ContinuedRow& row : rows) {
            const auto& r = row.texts;
            copy.row(7).text(r[0]).text(r[1]).text(r[2]).text(r[3]).text(r[4]);
            if (r[5].empty())
                copy.null();
            else
                copy.text(r[5]);
            copy.int4(row.rest);
        }
        copy.finish();
        PQclear(bench_floor::checked(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK));
        return;
    }
    bench_floor::sqliteInsertRows(
        nativeHandle<sqlite3*>("sqlite3*"), std::string("INSERT INTO ") + columns + " VALUES", 7, rows.size(),
        [&](sqlite3_stmt* st, int p, size_t i) {
            const auto& r = rows[i].texts;
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_text(st, p + c, r[size_t(c)].data(), int(r[size_t(c)].size()), SQLITE_STATIC);
            if (r[5].empty())
                sqlite3_bind_null(st, p + 5);
            else
                sqlite3_bind_text(st, p + 5, r[5].data(), int(r[5].size()), SQLITE_STATIC);
            sqlite3_bind_int(st, p + 6, rows[i].rest);
        });
}

void BM_ContinueYearFloor(benchmark::State& state)
{
    ensureYearCalendar();
    clearContinued();
    std::vector<ContinuedRow> rows;
    {
        const std::vector<q::scheduling::EmployeeRosterDays> roster =
            q::scheduling::loadRosterDays(q::Db::shared(), yearOf(QStringLiteral("D3")));
        std::vector<const q::scheduling::EmployeeRosterDays*> listed;
        for (size_t i = 1; i < roster.size(); ++i)
            listed.push_back(&roster[i]);
        rows = continuedRows(q::scheduling::continuationWrites(roster.front(), listed, 0, 1));
    }
    settleEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        clearContinued();
        state.ResumeTiming();
        insertContinued(rows);
    }
    if (rows.size() != size_t(kContinued) * 363)
        state.SkipWithError("the continuation does not write 363 days of 50 employees");
    state.counters["roster_rows"] = double(rows.size());
}
BENCHMARK(BM_ContinueYearFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillCategory);
}
