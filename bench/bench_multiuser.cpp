// Two users drawing staff numbers at the same time on one database: the test connection
// claims in the timed loop while a second connection claims without pause in a thread.
// Reported: the timed user's claims per second while the other one competes, and the
// other's, so that a writer starved by the lock shows.
// It runs on the backend the tests use (QUILLON_TEST_BACKEND).

#include "BenchMain.h"
#include "DbFixture.h"
#include "core/LoginContext.h"
#include "personnel/settings/StaffNumber.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

void fillRules(q::Db& db)
{
    q::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO 员工工号编码规则名称 (类别码, 编码类别名称, 编码规则, 流水号位数) "
                           "VALUES ('18', '规则18', 1, '000000')"));
    db.exec(
        QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称, 类别码) VALUES ('01', '正式工', '18')"));
    db.exec(QStringLiteral("INSERT INTO 员工工号编码规则 (类别代码, 流水号) VALUES ('18', 0)"));
    t.commit();
}

void BM_TwoWritersClaimStaffNumbers(benchmark::State& state)
{
    const q::ConnectionTarget target = q::login().MainTarget;
    std::atomic<bool> stop{false};
    std::atomic<long> theirs{0};
    std::atomic<bool> failed{false};
    std::thread other([&] {
        try {
            q::Db second(QStringLiteral("bench_second_user"));
            second.open(target);
            while (!stop.load()) {
                if (!q::personnel::ClaimStaffNumber(second, QStringLiteral("正式工"), {}, {}).ok())
                    failed = true;
                ++theirs;
            }
        } catch (const q::DbError&) {
            failed = true;
        }
    });
    long mine = 0;
    for (auto _ : state) {
        if (!q::personnel::ClaimStaffNumber(q::Db::shared(), QStringLiteral("正式工"), {}, {}).ok())
            state.SkipWithError("a claim was refused");
        ++mine;
    }
    stop = true;
    other.join();
    if (failed)
        state.SkipWithError("the second user's claim failed");
    state.SetItemsProcessed(mine);
    state.counters["other_claims_per_s"] =
        benchmark::Counter(static_cast<double>(theirs.load()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoWritersClaimStaffNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillRules);
}
