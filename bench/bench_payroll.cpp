// The pay formulas of a pay sheet of 5,000 employees, each with 40 formula items over 20
// amounts: 30 plain formulas that refer to amounts and to each other (chains three deep) and
// 10 if-formulas whose conditions read parameters and items. That is 200,000 evaluations per
// sheet; the goal is at most 0.2 s, the evaluator (and its compiled forms) made afresh for
// the sheet as the calculation does.
//
// BM_PayOverview: the pay overview of a structure with 5,000 members and 40 items (30 amounts,
// 10 formulas, one of them over another formula), read for a month and every row evaluated and
// filled in with its totals; goal at most 1 s. Its floor BM_PayOverviewFloor reads the same
// rows by bare statements of the database's own client library on the same connection.

#include "payroll/formula/FormulaEngine.h"
#include "payroll/paysettings/PayOverviewRules.h"

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"

#include "core/Dates.h"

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

// ---- The pay overview ----------------------------------------------------------------------

constexpr int kMembers = 5000;
constexpr int kOverviewItems = 40;
constexpr int kOverviewFormulas = 10;
const QString kStructureText = QStringLiteral("OV 一览结构");
const char* const kMonth = "202606";

QString overviewItem(int i)
{
    return QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0'));
}

void fillOverview(Db& db)
{
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('C1', '正式工')"));
    db.exec(QStringLiteral("INSERT INTO 工资结构 (结构编号, 结构名称) VALUES ('OV', '一览结构')"));
    const qint64 structure =
        db.scalar(QStringLiteral("SELECT ID FROM 工资结构 WHERE 结构编号 = 'OV'")).toLongLong();
    std::vector<std::vector<QVariant>> depts, posts, people, lines, members, standards;
    for (int d = 0; d < 10; ++d) {
        depts.push_back({QStringLiteral("D%1").arg(d), QStringLiteral("部门%1").arg(d)});
        posts.push_back({QStringLiteral("P%1").arg(d), QStringLiteral("岗位%1").arg(d),
                         QStringLiteral("D%1").arg(d), QStringLiteral("PC")});
    }
    const int plain = kOverviewItems - kOverviewFormulas;
    for (int i = 0; i < kOverviewItems; ++i) {
        QString formula;
        if (i == plain)
            formula = QStringLiteral("[%1]+[%2]").arg(overviewItem(0), overviewItem(1));
        else if (i == plain + 1)
            formula = QStringLiteral("[%1]*2").arg(overviewItem(plain));
        else if (i > plain)
            formula = QStringLiteral("[%1]*1.5+[%2]/21.75")
                          .arg(overviewItem(i - plain), overviewItem(i - plain + 1));
        lines.push_back({structure, QStringLiteral("OV"), overviewItem(i), QStringLiteral("项目%1").arg(i),
                         i + 1, int(i < 35), int(i % 9 == 8), int(i == 29),
                         formula.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(formula)});
    }
    for (int e = 0; e < kMembers; ++e) {
        const QString no = QStringLiteral("%1").arg(e, 6, 10, QLatin1Char('0'));
        people.push_back(
            {no, QStringLiteral("员工%1").arg(e), QStringLiteral("正式工"), QDate(1990 + e % 20, 1, 1)});
        members.push_back({e + 1, QStringLiteral("T1"), QStringLiteral("D%1").arg(e % 10),
                           QStringLiteral("P%1").arg(e % 10), no, kStructureText,
                           QVariant::fromValue(Money::whole(150 + e % 50))});
        for (int i = 0; i < plain; ++i)
            standards.push_back(
                {e + 1, no, overviewItem(i), QStringLiteral("项目%1").arg(i),
                 QVariant::fromValue(Money::fromUnits((1000 + 37 * e + 101 * i) * 10000 + e % 100)),
                 QStringLiteral("202601"), QDate(2026, 1, 5), i + 1});
    }
    db.insertRows(QStringLiteral("职能部门new"),
                  {QStringLiteral("职能部门编号"), QStringLiteral("职能部门名称")}, depts);
    db.insertRows(QStringLiteral("岗位信息new"),
                  {QStringLiteral("岗位代号"), QStringLiteral("岗位名称"), QStringLiteral("职能部门代号"),
                   QStringLiteral("岗位类别代号")},
                  posts);
    db.insertRows(QStringLiteral("员工档案"),
                  {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("员工类别"),
                   QStringLiteral("参加工作日期")},
                  people);
    db.insertRows(QStringLiteral("工资结构明细"),
                  {QStringLiteral("结构ID"), QStringLiteral("结构编号"), QStringLiteral("项目编号"),
                   QStringLiteral("项目名称"), QStringLiteral("顺序"), QStringLiteral("应发项"),
                   QStringLiteral("扣项"), QStringLiteral("参数项"), QStringLiteral("公式")},
                  lines);
    db.insertRows(QStringLiteral("工资单类型对应员工"),
                  {QStringLiteral("对应ID"), QStringLiteral("工资单类型编号"), QStringLiteral("部门编号"),
                   QStringLiteral("岗位编号"), QStringLiteral("员工编号"), QStringLiteral("工资结构"),
                   QStringLiteral("日工资")},
                  members);
    db.insertRows(QStringLiteral("工资福利待遇"),
                  {QStringLiteral("对应ID"), QStringLiteral("员工编号"), QStringLiteral("项目编号"),
                   QStringLiteral("项目名称"), QStringLiteral("金额"), QStringLiteral("执行年月"),
                   QStringLiteral("设置日期"), QStringLiteral("顺序")},
                  standards);
    t.commit();
}

void BM_PayOverview(benchmark::State& state)
{
    Db& db = Db::shared();
    const qint64 structure =
        db.scalar(QStringLiteral("SELECT ID FROM 工资结构 WHERE 结构编号 = 'OV'")).toLongLong();
    size_t rows = 0;
    for (auto _ : state) {
        PayOverview sheet = overviewColumns(db, structure);
        const QString refused =
            readPayOverview(db, kStructureText, QString::fromLatin1(kMonth), {{}, {}, true}, sheet);
        if (!refused.isEmpty())
            state.SkipWithError(refused.toStdString().c_str());
        rows = sheet.members.size();
        benchmark::DoNotOptimize(sheet.members.data());
    }
    if (rows != size_t(kMembers))
        state.SkipWithError("not every member was listed");
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_PayOverview)->Unit(benchmark::kMillisecond);

// The floor: the members' values and their standards in force, by the same joins and
// conditions, each read once by a bare statement with every value taken as text.
std::vector<std::string> floorStatements()
{
    const std::string structure = kStructureText.toStdString();
    const std::string next = "'2026-07-01'";
    const std::string joins =
        " JOIN 职能部门new D ON M.部门编号 = D.职能部门编号 JOIN 岗位信息new P ON M.岗位编号 = "
        "P.岗位代号 JOIN 员工类别 C ON E.员工类别 = C.类别名称 WHERE M.工资结构 = '" +
        structure + "' AND (M.终止日期 IS NULL OR M.终止日期 >= " + next + ")";
    return {"SELECT M.对应ID, D.职能部门名称, E.姓名, M.日工资, M.去年平均工资, P.岗位类别代号, E.出生日期, "
            "E.学历, "
            "E.职称, E.户口类型, E.入职日期, E.参加工作日期, C.类别编号 FROM 工资单类型对应员工 M JOIN "
            "员工档案 E ON "
            "M.员工编号 = E.工号" +
                joins,
            "SELECT W.员工编号, W.对应ID, W.项目编号, W.金额, D.职能部门编号 FROM 工资单类型对应员工 M JOIN "
            "工资福利待遇 W "
            "ON M.对应ID = W.对应ID JOIN 员工档案 E ON W.员工编号 = E.工号" +
                joins + " AND W.设置日期 < " + next + " AND W.执行年月 <= '" + kMonth +
                "' AND (W.终止日期 IS NULL OR W.终止日期 >= " + next +
                ") ORDER BY length(D.职能部门编号), D.职能部门编号, W.员工编号, W.顺序"};
}

size_t floorRead(const std::vector<std::string>& statements)
{
    size_t values = 0;
    if (qt_test::usingPostgres()) {
        PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
        for (const std::string& sql : statements) {
            PGresult* r = bench_floor::checked(PQexec(conn, sql.c_str()), PGRES_TUPLES_OK);
            for (int i = 0; i < PQntuples(r); ++i)
                for (int c = 0; c < PQnfields(r); ++c)
                    values += PQgetlength(r, i, c) > 0 ? 1 : 0;
            PQclear(r);
        }
        return values;
    }
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    for (const std::string& sql : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                values += sqlite3_column_text(st, c) ? 1 : 0;
        sqlite3_finalize(st);
    }
    return values;
}

void BM_PayOverviewFloor(benchmark::State& state)
{
    const std::vector<std::string> statements = floorStatements();
    for (auto _ : state)
        benchmark::DoNotOptimize(floorRead(statements));
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_PayOverviewFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, fillOverview);
}
