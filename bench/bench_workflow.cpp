// The roster viewer's month grid for a department of 500 members: June 2024 with a roster row
// per member and day and two punches per working day, beside the punches of other months and
// of other departments. The goal is at most 500 ms for the grid's rows: one statement for the
// members, one for their roster and one for their clock punches of the month (under their 工号,
// and under the cards and 正式工号 they punched with, asked of the codes' owners), grouped into
// days by the program.
// BM_RosterViewerMonthFloor reads the rows of the same figures by the best bare statements of the
// database's own client library, every value taken as text. Goal: within 2 times the floor on
// both SQLite and PostgreSQL.
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "attendance/register/RosterViewerRules.h"

#include "BenchFloors.h"
#include "BenchMain.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 500;
constexpr int kOthers = 500; // members of another department, with punches too
constexpr int kDays = 30;

QString staff(int i)
{
    return QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Inserts rows of values in statements of 100 rows each.
void insertRows(q::Db& db, const QString& head, int columns, const std::vector<QVariant>& values)
{
    const size_t perRow = size_t(columns);
    QString marks = QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns - 1) + QLatin1Char(')');
    for (size_t first = 0; first < values.size(); first += 100 * perRow) {
        const size_t end = std::min(values.size(), first + 100 * perRow);
        const size_t rows = (end - first) / perRow;
        QStringList all;
        for (size_t r = 0; r < rows; ++r)
            all << marks;
        db.exec(head + QStringLiteral(" VALUES ") + all.join(QStringLiteral(", ")),
                std::vector<QVariant>(values.begin() + qsizetype(first), values.begin() + qsizetype(end)));
    }
}

void fillDepartment(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '操作'), ('02', '管理')"));
    db.exec(
        QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 起始日期, 显示协调位置) VALUES "
                       "('D1', '一车间', '2020-01-01', 1), ('D2', '二车间', '2020-01-01', 2)"));
    const qint64 type = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 开始日期, "
            "部门主管审批, 考勤截止日期) VALUES ('T1', '考勤', 'D1', '一车间', '2024-01-01', ?, 0)"),
        {false}, QStringLiteral("考勤ID"));
    std::vector<QVariant> posts, people, holdings, members, roster, punches;
    const QDate june(2024, 6, 1);
    for (int i = 0; i < kMembers + kOthers; ++i) {
        const QString no = staff(i), post = QStringLiteral("P") + no;
        const QString dept = i < kMembers ? QStringLiteral("D1") : QStringLiteral("D2");
        posts.insert(posts.end(), {post, QStringLiteral("岗位") + no, dept, i % 3 ? "01" : "02", no});
        people.insert(people.end(), {no, QStringLiteral("员工") + no});
        holdings.insert(holdings.end(), {post, no, true, QDate(2020, 1, 1)});
        members.insert(members.end(), {type, dept, post, no, QDate(2024, 1, 1), i % 10 == 0 ? 1 : 0});
        for (int d = 0; d < kDays; ++d) {
            const QDate day = june.addDays(d);
            const QString key = day.toString(QStringLiteral("yyyyMMdd"));
            const bool rest = day.dayOfWeek() >= 6;
            if (i < kMembers)
                roster.insert(roster.end(),
                              {no, key, rest ? QString() : key + QStringLiteral(" 08:00"),
                               rest ? QString() : key + QStringLiteral(" 17:00"), rest ? 1 : 0});
            if (!rest)
                punches.insert(punches.end(),
                               {no, QDateTime(day, QTime(7, 55)), no, QDateTime(day, QTime(17, 5))});
        }
        // The months around June.
        punches.insert(punches.end(), {no, QDateTime(QDate(2024, 5, 31), QTime(17, 0)), no,
                                       QDateTime(QDate(2024, 7, 1), QTime(8, 0))});
    }
    insertRows(
        db, QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号)"),
        5, posts);
    insertRows(db, QStringLiteral("INSERT INTO 员工档案 (工号, 姓名)"), 2, people);
    insertRows(db, QStringLiteral("INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期)"), 4,
               holdings);
    insertRows(db,
               QStringLiteral(
                   "INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期, 常日班)"),
               6, members);
    insertRows(db, QStringLiteral("INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 休假)"), 5,
               roster);
    insertRows(db, QStringLiteral("INSERT INTO 考勤机数据 (CodeNo, 时间)"), 2, punches);
    db.exec(QStringLiteral(
        "INSERT INTO 年度假期设置 (年月, 日期, 类型) VALUES (202406, 1, '双休日'), (202406, 2, '双休日')"));
    t.commit();
}

void BM_RosterViewerMonth(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    for (auto _ : state) {
        const auto nonWorking = q::attendance::nonWorkingDays(db, "2024", "06", kDays);
        const auto rows = q::attendance::loadRosterMonth(db, {"D1", "2024", "06", false},
                                                  q::attendance::readDayShiftTimes(db), nonWorking);
        if (rows.size() != size_t(kMembers) || !rows.back().punched[3])
            state.SkipWithError("the month grid is not complete");
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_RosterViewerMonth)->Unit(benchmark::kMillisecond);

// The floor: the grid's figures by the least a careful engineer reads for them, with the
// schema's indexes, each statement read once with its values bound and every value taken as text:
//  - the department's members in the month with name, post, post category and day-shift flag,
//    the month compared with the raw dates (no date formatted per row), in the grid's order
//    (staff numbers by length, then text);
//  - their roster rows of the month: index (工号, 日期) sought per member, with each row's ID,
//    which decides between two rows of one day;
//  - their punches of the month as stored: index (CodeNo, 时间) sought per member and read
//    without visiting the rows; the client takes the day from each punch's time, so that the
//    database neither formats nor groups a row.
struct FloorStatement
{
    std::string sql;
    std::vector<std::string> values;
};

std::vector<FloorStatement> floorStatements()
{
    const std::string inMonth = "WHERE p.职能部门代号 = ? AND h.入岗日期 < ? AND (h.离岗日期 IS NULL OR "
                                "h.离岗日期 >= ?) AND cc.设置日期 < ? AND cc.终止日期 IS NULL";
    const std::string members = "SELECT h.员工代号 FROM 岗位员工new h JOIN 岗位信息new p ON h.岗位代号 = "
                                "p.岗位代号 JOIN 员工考勤部门设置 cc ON h.员工代号 = cc.员工编号 " +
                                inMonth;
    const std::vector<std::string> month{"D1", "2024-07-01", "2024-06-01", "2024-07-01"};
    auto with = [&month](std::vector<std::string> first) {
        first.insert(first.end(), month.begin(), month.end());
        return first;
    };
    return {
        {"SELECT h.员工代号, e.姓名, p.岗位名称, c.岗位类别名称, cc.常日班 FROM 岗位员工new h "
         "JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 JOIN 员工档案 e ON h.员工代号 = e.工号 "
         "JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 JOIN 员工考勤部门设置 cc ON h.员工代号 = "
         "cc.员工编号 " +
             inMonth + " ORDER BY length(h.员工代号), h.员工代号",
         month},
        {"SELECT ID, 工号, 上班时间, 下班时间, 日期, 休假 FROM 员工工作时间表 WHERE 日期 >= ? AND 日期 <= ? "
         "AND 工号 IN (" +
             members + ")",
         with({"20240601", "20240631"})},
        {"SELECT CodeNo, 时间 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND CodeNo IN (" + members + ")",
         with({"2024-06-01 00:00:00", "2024-07-01 00:00:00"})},
    };
}

void BM_RosterViewerMonthFloor(benchmark::State& state)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const auto statements = floorStatements();
    // The members, a roster row per member and day, two punches per member and working day
    // (June 2024 has 20).
    const std::vector<size_t> expected{size_t(kMembers), size_t(kMembers * kDays), size_t(kMembers * 20 * 2)};
    for (auto _ : state) {
        for (size_t i = 0; i < statements.size(); ++i)
            if (bench_floor::readAllRows(lite, conn, statements[i].sql, statements[i].values).rows !=
                expected[i])
                state.SkipWithError("not every row was read");
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_RosterViewerMonthFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](q::Db& db) { fillDepartment(db); });
}
