// The pay formulas of a pay sheet of 5,000 employees, each with 40 formula items over 20
// amounts: 30 plain formulas that refer to amounts and to each other (chains three deep) and
// 10 if-formulas whose conditions read parameters and items. That is 200,000 evaluations per
// sheet; the goal is at most 0.2 s, the evaluator (and its compiled forms) made afresh for
// the sheet as the calculation does.

#include "payroll/formula/FormulaEngine.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace q;
using namespace q::formula;

namespace {

constexpr int kEmployees = 5000;
constexpr int kAmounts = 20;
constexpr int kPlain = 30;
constexpr int kConditional = 10;

QString amountCode(int i)
{
    return QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString formulaCode(int i)
{
    return QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
}

std::vector<PayItemEntry> structureItems()
{
    std::vector<PayItemEntry> items;
    for (int i = 0; i < kAmounts; ++i)
        items.push_back({amountCode(i), QStringLiteral("金额%1").arg(i), {}, QStringLiteral("分"), {}, {}});
    const QStringList precisions{QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元")};
    for (int i = 0; i < kPlain; ++i) {
        QString f;
        if (i < 10) // over amounts
            f = QStringLiteral("[%1]*1.5+[%2]/21.75*8-[%3]*0.08")
                    .arg(amountCode(i), amountCode(i + 1), amountCode(i + 2));
        else if (i < 20) // over the first ten
            f = QStringLiteral("([%1]+[%2])*0.3+[%3]")
                    .arg(formulaCode(i - 10), formulaCode(i - 9), amountCode(i - 10));
        else // over the second ten
            f = QStringLiteral("[%1]-[%2]/3+[%3]*2")
                    .arg(formulaCode(i - 10), formulaCode(i - 20), amountCode(i - 20));
        items.push_back({formulaCode(i), {}, f, precisions[i % 3], {}, {}});
    }
    for (int i = 0; i < kConditional; ++i) {
        const QString f = QStringLiteral("if {工龄}>%1 and {岗位类别}=!0%2! then\r\n[%3]*1.1\r\n"
                                         "elseif [%4]>3000 or {司龄}<12 then\r\n[%3]+200\r\n"
                                         "else\r\n[%5]\r\nend")
                              .arg(i)
                              .arg(i % 3)
                              .arg(formulaCode(i * 3), amountCode(i), amountCode(i + 5));
        items.push_back(
            {QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), {}, f, QStringLiteral("分"), {}, {}});
    }
    return items;
}

FormulaContext sheet()
{
    FormulaContext ctx;
    ctx.payMonth = 7;
    const std::vector<PayItemEntry> items = structureItems();
    for (int e = 0; e < kEmployees; ++e) {
        PayRecord r;
        r.staffNo = QStringLiteral("%1").arg(e, 6, 10, QLatin1Char('0'));
        r.structure = QStringLiteral("1 S01");
        r.items = items;
        for (int i = 0; i < kAmounts; ++i)
            r.items[static_cast<size_t>(i)].amount =
                Money::fromUnits((1000 + 37 * e + 101 * i) * 10000 + e % 100);
        ctx.payRecords.push_back(std::move(r));
        PersonParams p;
        p.staffNo = ctx.payRecords.back().staffNo;
        p.workYears = Decimal::whole(e % 30);
        p.seniorityMonths = Decimal::whole(e % 120);
        p.postCategory = QStringLiteral("0%1").arg(e % 4);
        p.dailyWage = Money::fromUnits((150 + e % 50) * 10000);
        ctx.personnelParams.push_back(p);
    }
    return ctx;
}

void BM_EvaluateFormulas(benchmark::State& state)
{
    FormulaContext ctx = sheet();
    qint64 evaluations = 0;
    for (auto _ : state) {
        PaySheetEvaluator evaluator(ctx);
        for (int e = 0; e < kEmployees; ++e) {
            const std::vector<ItemOutcome> out = evaluator.computeFormulaItems(e);
            evaluations += static_cast<qint64>(out.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["per_sheet"] = static_cast<double>(evaluations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvaluateFormulas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
