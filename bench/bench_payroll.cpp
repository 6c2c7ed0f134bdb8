// The pay formulas of a pay sheet of 5,000 employees, each with 40 formula items over 20
// amounts: 30 plain formulas that refer to amounts and to each other (chains three deep) and
// 10 if-formulas whose conditions read parameters and items. That is 200,000 evaluations per
// sheet; the goal is at most 0.2 s, the evaluator (and its compiled forms) made afresh for
// the sheet as the calculation does.

#include "payroll/bonus/BonusListRules.h"
#include "payroll/bonus/BonusSheetRules.h"
#include "payroll/formula/FormulaEngine.h"

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"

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

// A bonus sheet of 5,000 people: the quota split pro rata over their bases and the list saved
// with the sheet's totals (every line new, as a list filled from a template is). The goal is at
// most 0.5 s. BM_SaveBonusSheetFloor writes the same rows by bare statements of the database's
// own client library.
constexpr int kBonusLines = 5000;
const QString kBonusSheet = QStringLiteral("J2026-00000001");

std::vector<BonusLine> bonusLines()
{
    std::vector<BonusLine> lines;
    lines.reserve(kBonusLines);
    for (int i = 0; i < kBonusLines; ++i) {
        BonusLine l;
        l.deptText = QStringLiteral("D%1 部门%1").arg(i % 40);
        l.postText = QStringLiteral("P%1 岗位%1").arg(i);
        l.categoryText = QStringLiteral("K%1 类别%1").arg(i % 7);
        l.employeeCategory = QStringLiteral("在编");
        l.staffNo = QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0'));
        l.name = QStringLiteral("员工%1").arg(i);
        l.base = Money::whole(1 + i % 9);
        lines.push_back(l);
    }
    return lines;
}

void fillBonusSheet(Db& db)
{
    BonusHeader h;
    h.title = QStringLiteral("年终奖");
    h.itemName = QStringLiteral("其他奖金");
    h.quota = Money::whole(10000000);
    saveBonusHeader(db, h, QStringLiteral("D0"), QStringLiteral("制单员"), QDate(2026, 1, 5));
}

void emptyBonusSheet()
{
    Db::shared().exec(QStringLiteral("DELETE FROM 奖金单详细"));
    cleanAfterRewrites(Db::shared(), {QStringLiteral("奖金单详细"), QStringLiteral("奖金单")});
}

void BM_SaveBonusSheet(benchmark::State& state)
{
    const std::vector<BonusLine> picked = bonusLines();
    for (auto _ : state) {
        state.PauseTiming();
        emptyBonusSheet();
        std::vector<BonusLine> lines = picked;
        state.ResumeTiming();
        splitBonusByBase(lines, Money::whole(10000000), 2);
        const BonusListSave saved = saveBonusList(Db::shared(), kBonusSheet, lines);
        if (!saved.refusal.isEmpty() || saved.totals.people != kBonusLines)
            state.SkipWithError("the list was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kBonusLines);
}
BENCHMARK(BM_SaveBonusSheet)->Unit(benchmark::kMillisecond);

// The rows of the save as the columns of the floor's statements: texts, then the base and the
// amount in the form their columns hold.
struct FloorLine
{
    std::vector<std::string> texts; // 奖金单编号 and the nine "code / name" columns
    std::string base, amount;
};

std::vector<FloorLine> floorLines(bool server)
{
    std::vector<BonusLine> lines = bonusLines();
    splitBonusByBase(lines, Money::whole(10000000), 2);
    std::vector<FloorLine> out;
    const auto stored = [server](Money m) {
        return server ? m.toString(4).toStdString() : std::to_string(m.units());
    };
    for (const BonusLine& l : lines) {
        const auto cut = [](const QString& t) {
            return std::pair{t.section(QLatin1Char(' '), 0, 0).toStdString(),
                             t.section(QLatin1Char(' '), 1).toStdString()};
        };
        const auto [dc, dn] = cut(l.deptText);
        const auto [pc, pn] = cut(l.postText);
        const auto [kc, kn] = cut(l.categoryText);
        out.push_back({{kBonusSheet.toStdString(), dc, dn, pc, pn, kc, kn, l.employeeCategory.toStdString(),
                        l.staffNo.toStdString(), l.name.toStdString()},
                       stored(*l.base),
                       stored(*l.amount)});
    }
    return out;
}

const char* const kFloorInsert =
    "INSERT INTO 奖金单详细 (奖金单编号, 部门编号, 部门名称, 岗位编号, 岗位名称, 岗位类别, "
    "岗位类别名称, 员工类别, 员工编号, 姓名, 基数, 金额)";

void sqliteFloor(const std::vector<FloorLine>& rows)
{
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    bench_floor::sqliteInsertRows(db, std::string(kFloorInsert) + " VALUES", 12, rows.size(),
                                  [&](sqlite3_stmt* st, int first, size_t i) {
                                      const FloorLine& r = rows[i];
                                      for (int c = 0; c < 10; ++c)
                                          sqlite3_bind_text(st, first + c, r.texts[size_t(c)].data(),
                                                            int(r.texts[size_t(c)].size()), SQLITE_STATIC);
                                      sqlite3_bind_int64(st, first + 10, std::stoll(r.base));
                                      sqlite3_bind_int64(st, first + 11, std::stoll(r.amount));
                                  });
}

void serverFloor(const std::vector<FloorLine>& rows)
{
    PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
    std::vector<std::string> columns(12, "{");
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t c = 0; c < 12; ++c) {
            if (i > 0)
                columns[c] += ',';
            columns[c] += c < 10 ? '"' + rows[i].texts[c] + '"' : (c == 10 ? rows[i].base : rows[i].amount);
        }
    }
    std::vector<const char*> values;
    for (std::string& c : columns) {
        c += '}';
        values.push_back(c.c_str());
    }
    PQclear(bench_floor::checked(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK));
    const std::string sql =
        std::string(kFloorInsert) +
        " SELECT * FROM unnest($1::varchar[], $2::varchar[], $3::varchar[], $4::varchar[], "
        "$5::varchar[], $6::varchar[], $7::varchar[], $8::varchar[], $9::varchar[], "
        "$10::varchar[], $11::numeric[], $12::numeric[])";
    PQclear(bench_floor::checked(
        PQexecParams(conn, sql.c_str(), 12, nullptr, values.data(), nullptr, nullptr, 0), PGRES_COMMAND_OK));
    PQclear(bench_floor::checked(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK));
}

void BM_SaveBonusSheetFloor(benchmark::State& state)
{
    const bool server = qt_test::usingPostgres();
    const std::vector<FloorLine> rows = floorLines(server);
    for (auto _ : state) {
        state.PauseTiming();
        emptyBonusSheet();
        state.ResumeTiming();
        if (server)
            serverFloor(rows);
        else
            sqliteFloor(rows);
    }
    state.SetItemsProcessed(state.iterations() * kBonusLines);
}
BENCHMARK(BM_SaveBonusSheetFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillBonusSheet);
}
