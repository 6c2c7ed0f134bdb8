// Saving the month plan of a team category with 300 members: ten teams of 30 members, each
// team on one of three slots every day of June, which writes 9,000 roster rows. The goal is
// at most 0.5 s per save on SQLite.
//   /0: the month is saved for the first time (9,000 roster rows inserted);
//   /1: a plan whose teams all moved to another slot replaces the stored one (9,000 rows
//       re-timed, their marks kept).
// It runs on the backend the tests use: QUILLON_TEST_BACKEND=pgsql (with QUILLON_TEST_PGHOST,
// QUILLON_TEST_PGPORT, QUILLON_TEST_PGUSER) for PostgreSQL, SQLite otherwise.

#include "DbFixture.h"
#include "scheduling/PlanRules.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTeams = 10;
constexpr int kMembersPerTeam = 30;
const QString kCategory = QStringLiteral("C1");
const QDate kMonth(2024, 6, 1);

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
q::PlanModel plan(int shift)
{
    q::PlanModel p = q::loadMonthPlan(q::Db::shared(), kCategory, kMonth);
    const std::vector<int> slots = p.slotGroups();
    for (int t = 1; t <= kTeams; ++t) {
        const QString team = QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0'));
        const int r = p.findRow(team, slots[static_cast<size_t>((t + shift) % 3)]);
        for (int d = 1; d <= p.days(); ++d)
            p.setPlaced(r, d, true);
    }
    return p;
}

void clearMonth()
{
    q::Db::shared().exec(QStringLiteral("DELETE FROM 员工工作时间表"));
    q::Db::shared().exec(QStringLiteral("DELETE FROM 班组上岗设置"));
}

void BM_SaveMonthPlan(benchmark::State& state)
{
    const bool replace = state.range(0) == 1;
    clearMonth();
    const q::PlanModel plans[2] = {plan(0), plan(1)};
    if (replace)
        q::saveMonthPlan(q::Db::shared(), kCategory, plans[1]);
    int i = 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            clearMonth();
            state.ResumeTiming();
        }
        const QString refusal = q::saveMonthPlan(q::Db::shared(), kCategory, plans[replace ? i++ % 2 : 0]);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toStdString().c_str());
    }
    const int rows = q::Db::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表")).toInt();
    if (rows != kTeams * kMembersPerTeam * 30)
        state.SkipWithError("the roster does not hold 9,000 rows");
    state.counters["roster_rows"] = rows;
}
BENCHMARK(BM_SaveMonthPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillCategory);
}
