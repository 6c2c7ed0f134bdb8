// The pay formulas of a pay sheet of 5,000 employees, each with 40 formula items over 20
// amounts: 30 plain formulas that refer to amounts and to each other (chains three deep) and
// 10 if-formulas whose conditions read parameters and items. That is 200,000 evaluations per
// sheet; the goal is at most 0.2 s, the evaluator (and its compiled forms) made afresh for
// the sheet as the calculation does.
//
// The pay sheet of 5,000 members with 40 items each on the scratch database (20 amounts, two
// of them from approved attendance, 15 formulas, 4 if-formulas and the tax item):
//   BM_ComputePaySheet builds it from the pay settings, parameters and attendance and computes
//   every row; goal at most 0.5 s on both backends. Its floor BM_ComputePaySheetFloor reads the
//   same inputs by bare statements of the database's own client library and computes the same
//   rows with the formula engine.
//   BM_SavePaySheet stores it as a new sheet (the income-tax estimate first, then header, 5,000
//   rows and 200,000 items in one transaction); goal at most 1 s on both backends, within 3 times
//   its floor on SQLite and 2 times on PostgreSQL. Its floor BM_SavePaySheetRowsBare writes the
//   same rows by bare statements of the database's own client library.
//
// BM_PayOverview: the pay overview of a structure with 5,000 members and 40 items (30 amounts,
// 10 formulas, one of them over another formula), read for a month and every row evaluated and
// filled in with its totals; goal at most 1 s. Its floor BM_PayOverviewFloor reads the same
// rows by bare statements of the database's own client library on the same connection.
//
// The disbursement of an approved sheet of the same 5,000 members (everyone taxed, ten of the
// 40 items personnel cost, every tenth member's cost split over two posts):
//   BM_FinalTax saves the final income tax (reads the month's untaxed income, writes the tax
//   item and net of every row, marks 100,000 taxed items and writes 5,000 month rows); goal at
//   most 1 s. BM_PostCosts confirms the payment (55,000 cost rows and the hand-over); goal at
//   most 1 s. Their floors BM_FinalTaxFloor and BM_PostCostsFloor read the same rows and write
//   the same rows by bare statements of the database's own client library (the shape of each
//   is told beside it).

#include "payroll/bonus/BonusListRules.h"
#include "payroll/bonus/BonusSheetRules.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/BankFile.h"
#include "payroll/formula/FormulaEngine.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysheet/PaySheetRules.h"

#include "BenchFloors.h"
#include "BenchMain.h"
#include "DbFixture.h"

#include "core/Dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

using namespace q;
using namespace q::payroll::formula;
using namespace q::payroll;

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

// ---- the stored pay sheet -------------------------------------------------------------------

constexpr int kSheetMembers = 5000;
const q::payroll::paysheet::PaySheetKey kSheetKey{QStringLiteral("T1"), QStringLiteral("202406"), 1};
const QDate kToday(2024, 7, 10);

QString staffOf(int e)
{
    return QStringLiteral("%1").arg(e, 6, 10, QLatin1Char('0'));
}

// 40 standards of one member: 20 amounts (A18 and A19 mapped from attendance), 15 formulas, 4
// if-formulas and the tax item.
void addStandards(std::vector<std::vector<QVariant>>& rows, qint64 membership, int e)
{
    int order = 0;
    auto add = [&](const QString& code, qint64 units, int taxable, int gross, int deduction,
                   const QVariant& formula, const QString& precision) {
        rows.push_back({membership, code, QStringLiteral("项目") + code,
                        QVariant::fromValue(Money::fromUnits(units)), QStringLiteral("202401"), 1, taxable, 1,
                        gross, 0, deduction, formula, precision, ++order});
    };
    for (int i = 0; i < kAmounts; ++i)
        add(amountCode(i), (300 + 17 * e % 400 + 11 * i) * 10000, 1, 1, 0, QVariant(), QStringLiteral("分"));
    const QStringList precisions{QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元")};
    for (int i = 0; i < 15; ++i) {
        const QString f = i < 8 ? QStringLiteral("[%1]*0.05+[%2]/21.75").arg(amountCode(i), amountCode(i + 1))
                                : QStringLiteral("[%1]*0.5+[%2]").arg(formulaCode(i - 8), amountCode(i));
        add(formulaCode(i), 0, 0, 1, 0, f, precisions[i % 3]);
    }
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 0, 0, 1, 0,
            QStringLiteral("if {工龄}>%1 then\r\n[%2]*0.1\r\nelse\r\n[%3]*0.05\r\nend")
                .arg(5 + i)
                .arg(formulaCode(i), amountCode(i + 4)),
            QStringLiteral("分"));
    add(QStringLiteral("T01"), 0, 0, 0, 1, QVariant(), QStringLiteral("分"));
}

void fillPaySheet(q::Db& db)
{
    using V = std::vector<std::vector<QVariant>>;
    V depts, posts, people, members;
    for (int d = 0; d < 20; ++d)
        depts.push_back(
            {QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(d)});
    for (int p = 0; p < 50; ++p)
        posts.push_back({QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')),
                         QStringLiteral("岗位%1").arg(p), QStringLiteral("K%1").arg(p % 4)});
    db.insertRows(QStringLiteral("职能部门new"),
                  {QStringLiteral("职能部门编号"), QStringLiteral("职能部门名称")}, depts);
    db.insertRows(QStringLiteral("岗位信息new"),
                  {QStringLiteral("岗位代号"), QStringLiteral("岗位名称"), QStringLiteral("岗位类别代号")},
                  posts);
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('C1', '正式工')"));
    db.exec(
        QStringLiteral("INSERT INTO 工资结构 (结构编号, 结构名称, 最低工资) VALUES ('S01', '管理', 1800), "
                       "('S02', '生产', 1800)"));
    for (int e = 0; e < kSheetMembers; ++e) {
        people.push_back({staffOf(e), QStringLiteral("员工%1").arg(e), e % 50 == 0 ? 1 : 0,
                          QDate(1995 + e % 25, 1 + e % 12, 1), QDate(2010 + e % 14, 1 + e % 12, 1)});
        members.push_back({QStringLiteral("T1"), QStringLiteral("D%1").arg(e % 20, 2, 10, QLatin1Char('0')),
                           QStringLiteral("P%1").arg(e % 50, 3, 10, QLatin1Char('0')), staffOf(e),
                           QStringLiteral("正式工"), QDate(2024, 1, 1),
                           e % 3 ? QStringLiteral("S01 管理") : QStringLiteral("S02 生产"),
                           QVariant::fromValue(Money::whole(3000)), e % 7 == 0 ? 1 : 0,
                           QStringLiteral("6222%1").arg(e), QVariant::fromValue(Money::whole(150 + e % 50))});
    }
    db.insertRows(QStringLiteral("员工档案"),
                  {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("外籍"),
                   QStringLiteral("参加工作日期"), QStringLiteral("入职日期")},
                  people);
    db.insertRows(QStringLiteral("工资单类型对应员工"),
                  {QStringLiteral("工资单类型编号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                   QStringLiteral("员工编号"), QStringLiteral("员工类别"), QStringLiteral("开始日期"),
                   QStringLiteral("工资结构"), QStringLiteral("入卡金额"), QStringLiteral("全部入卡"),
                   QStringLiteral("卡号"), QStringLiteral("日工资")},
                  members);
    V standards;
    standards.reserve(size_t(kSheetMembers) * 40);
    {
        q::Query q(db, QStringLiteral("SELECT 对应ID FROM 工资单类型对应员工 ORDER BY 对应ID"));
        for (int e = 0; q.next(); ++e)
            addStandards(standards, q.value(0).toLongLong(), e);
    }
    db.insertRows(QStringLiteral("工资福利待遇"),
                  {QStringLiteral("对应ID"), QStringLiteral("项目编号"), QStringLiteral("项目名称"),
                   QStringLiteral("金额"), QStringLiteral("执行年月"), QStringLiteral("发放日期"),
                   QStringLiteral("计税项"), QStringLiteral("显示项"), QStringLiteral("应发项"),
                   QStringLiteral("参数项"), QStringLiteral("扣项"), QStringLiteral("公式"),
                   QStringLiteral("精度"), QStringLiteral("顺序")},
                  standards);

    // The income tax, and June's approved attendance: days and overtime hours of everyone.
    db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = 'T01' WHERE 名称 = '个调税对应工资项目编号'"));
    db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = '3500' WHERE 名称 = '起征基数'"));
    db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = '4800' WHERE 名称 = '外籍起征基数'"));
    V brackets;
    const int bounds[] = {0, 1500, 4500, 9000, 35000, 55000, 80000, 1000000000};
    const int rates[] = {3, 10, 20, 25, 30, 35, 45};
    const int deductions[] = {0, 105, 555, 1005, 2755, 5505, 13505};
    for (int i = 0; i < 7; ++i)
        for (const QVariant& remark : {QVariant(), QVariant(QStringLiteral("外籍"))})
            brackets.push_back({QVariant::fromValue(Money::whole(bounds[i])),
                                QVariant::fromValue(Money::whole(bounds[i + 1])),
                                QVariant::fromValue(Decimal::whole(rates[i])),
                                QVariant::fromValue(Money::whole(deductions[i])), remark});
    db.insertRows(QStringLiteral("所得税设置"),
                  {QStringLiteral("基数开始值"), QStringLiteral("基数结束值"), QStringLiteral("适用税率"),
                   QStringLiteral("速算扣除数"), QStringLiteral("备注")},
                  brackets);
    db.exec(QStringLiteral("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 审批日期, 审批通过, 流水号) "
                           "VALUES ('00000001', 1, '202406', '2024-06-30', 1, 1)"));
    V details;
    for (int e = 0; e < kSheetMembers; ++e)
        details.push_back({QStringLiteral("00000001"), staffOf(e)});
    db.insertRows(QStringLiteral("考勤表详细"), {QStringLiteral("考勤表编号"), QStringLiteral("员工编号")},
                  details);
    V records;
    {
        q::Query q(db, QStringLiteral("SELECT 详细ID FROM 考勤表详细 ORDER BY 详细ID"));
        for (int e = 0; q.next(); ++e) {
            records.push_back(
                {q.value(0), QStringLiteral("0001"), QVariant::fromValue(Decimal::whole(20 + e % 3))});
            records.push_back(
                {q.value(0), QStringLiteral("0002"), QVariant::fromValue(Decimal::whole(e % 9))});
        }
    }
    db.insertRows(QStringLiteral("考勤记录"),
                  {QStringLiteral("详细ID"), QStringLiteral("考勤项目编号"), QStringLiteral("数量")},
                  records);
    for (const char* s : {"S01", "S02"})
        db.exec(
            QStringLiteral(
                "INSERT INTO 工资项目对应考勤项目 (结构编号, 工资项目编号, 考勤项目编号, 设定公式, 精度) "
                "VALUES (?, 'A18', '0001', '{日工资}', '分'), (?, 'A19', '0002', '{小时工资}*1.5', '分')"),
            {QString::fromLatin1(s), QString::fromLatin1(s)});
}

q::payroll::paysheet::PaySheet computedSheet(q::Db& db)
{
    q::payroll::paysheet::PaySheet s = q::payroll::paysheet::buildPaySheet(db, kSheetKey);
    q::payroll::paysheet::computeSheet(s);
    return s;
}

void countSheet(benchmark::State& state, const q::payroll::paysheet::PaySheet& s)
{
    size_t items = 0;
    for (int m = 0; m < s.size(); ++m)
        items += s.record(m).items.size();
    state.counters["members"] = double(s.size());
    state.counters["items"] = double(items);
}

void BM_ComputePaySheet(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    for (auto _ : state) {
        q::payroll::paysheet::PaySheet s = computedSheet(db);
        benchmark::DoNotOptimize(s.members.data());
        state.PauseTiming();
        if (s.size() != kSheetMembers)
            state.SkipWithError("not every member was on the sheet");
        countSheet(state, s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputePaySheet)->Unit(benchmark::kMillisecond);

// The floor of the computation: the inputs the sheet is computed from read by bare statements
// of the database's own client library, each once with its values bound and in no order, into
// plain arrays; then the same formulas over them by the formula engine, once:
//  - the type's memberships of the month, each with its employee, post and category: the
//    member's own values and his personnel parameters in one row;
//  - the standards of those memberships for the pay day, put in their order by the client
//    (membership, 顺序 with the unset last, row);
//  - the structures' minimum wages, the attendance mapping, and the month's approved
//    attendance records and the days and hours of its lines, joined to the members by the
//    client and placed on their rows as the calculation places them (with the members' rows of
//    the month on other types).
// The members are put in the sheet's order (structure, department with shorter codes first,
// post, membership) and every row is computed as the calculation does (computeSheet).
struct FloorPayInputs
{
    std::string type, period, monthStart, nextMonth, payDay;
};

// Texts of few distinct values (codes, names, formulas), each made once and kept by number;
// number 0 is the null text.
class SharedTexts
{
public:
    SharedTexts() : texts_(1) {}
    uint32_t number(std::string_view bytes)
    {
        auto it = numbers_.find(bytes);
        if (it == numbers_.end()) {
            it = numbers_.emplace(std::string(bytes), uint32_t(texts_.size())).first;
            texts_.push_back(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        }
        return it->second;
    }
    const QString& at(uint32_t n) const { return texts_[n]; }
    QString of(std::string_view bytes) { return texts_[number(bytes)]; }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> numbers_;
    std::vector<QString> texts_;
};

QString ownText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QDate floorDate(std::string_view text)
{
    return QDate::fromString(ownText(text.substr(0, 10)), Qt::ISODate);
}

q::payroll::paysheet::PaySheet floorPaySheet(sqlite3* lite, PGconn* conn, const FloorPayInputs& in, const QDate& today)
{
    using bench_floor::BareRows;
    using q::payroll::paysheet::ItemInfo;
    using q::payroll::paysheet::Member;
    SharedTexts shared;
    const std::string inForce = " WHERE M.工资单类型编号 = ? AND M.工资结构 IS NOT NULL AND (M.终止日期 IS NULL "
                                "OR M.终止日期 >= ?) AND M.开始日期 < ?";
    const std::vector<std::string> memberValues{in.type, in.monthStart, in.nextMonth};

    std::unordered_map<std::string, Money> minimumWage;
    for (BareRows w(lite, conn,
                    "SELECT S.结构编号, S.最低工资 FROM 工资结构 S WHERE EXISTS (SELECT 1 FROM 工资结构明细 L "
                    "WHERE L.结构ID = S.ID AND L.发放日期 = ?)",
                    {in.payDay});
         w.next();)
        minimumWage.emplace(std::string(w.text(0)), Money::fromUnits(w.units(1)));

    const QDate payMonthStart = floorDate(in.monthStart);
    std::vector<Member> members;
    std::vector<PersonParams> params;
    std::unordered_map<long long, size_t> memberOf;
    for (BareRows m(lite, conn,
                    "SELECT M.对应ID, M.员工编号, E.姓名, M.部门编号, M.岗位编号, M.工资结构, M.全部入卡, "
                    "M.入卡金额, M.划账金额, M.单位名称, M.对方账号, M.卡号, E.外籍, M.计税, P.岗位类别代号, "
                    "C.类别编号, E.参加工作日期, E.出生日期, E.入职日期, E.职称, E.学历, E.户口类型, M.日工资, "
                    "M.去年平均工资 FROM 工资单类型对应员工 M JOIN 职能部门new D ON D.职能部门编号 = M.部门编号 "
                    "JOIN 岗位信息new P ON P.岗位代号 = M.岗位编号 JOIN 员工档案 E ON E.工号 = M.员工编号 "
                    "LEFT JOIN 员工类别 C ON C.类别名称 = M.员工类别" +
                        inForce,
                    memberValues);
         m.next();) {
        Member r;
        r.membershipId = m.integer(0);
        r.staffNo = ownText(m.text(1));
        r.name = ownText(m.text(2));
        r.deptCode = shared.of(m.text(3));
        r.postCode = shared.of(m.text(4));
        r.structure = shared.of(m.text(5));
        r.allToCard = m.integer(6) != 0;
        r.cardAmount = r.actualCard = Money::fromUnits(m.units(7));
        r.transferSet = r.transferAmount = Money::fromUnits(m.units(8));
        r.payee = shared.of(m.text(9));
        r.account = shared.of(m.text(10));
        r.cardNo = ownText(m.text(11));
        r.foreign = m.integer(12) != 0;
        r.taxed = m.integer(13) != 0;
        PersonParams p;
        p.staffNo = r.staffNo;
        p.postCategory = shared.of(m.text(14));
        p.employeeCategory = shared.of(m.text(15));
        const std::string_view structure = m.text(5);
        const auto wage = minimumWage.find(std::string(structure.substr(0, structure.find(' '))));
        if (wage != minimumWage.end())
            p.minimumWage = q::payroll::paysheet::plainText(wage->second);
        const auto dateOr = [&](int c, const QDate& fallback) { return m.isNull(c) ? fallback : floorDate(m.text(c)); };
        p.workYears = Decimal::whole(payroll::formula::calendarYears(dateOr(16, today), today));
        p.age = Decimal::whole(payroll::formula::calendarYears(dateOr(17, today), today));
        p.seniorityMonths = Decimal::whole(payroll::formula::calendarMonths(dateOr(18, today), payMonthStart));
        p.title = shared.of(m.text(19));
        p.education = shared.of(m.text(20));
        p.householdType = shared.of(m.text(21));
        if (!m.isNull(22))
            p.dailyWage = Money::fromUnits(m.units(22));
        p.lastYearAverageWage = Money::fromUnits(m.units(23));
        memberOf.emplace(r.membershipId, members.size());
        members.push_back(std::move(r));
        params.push_back(std::move(p));
    }

    // The standards as plain values (texts by number), with their order; the engine's entries
    // are made once, in that order.
    struct Standard
    {
        uint32_t member, code, name, formula, precision;
        bool unordered;
        unsigned char flags; // 计税项, 显示项, 应发项, 参数项, 扣项 from the lowest bit on
        long long order, id, amount;
    };
    std::vector<Standard> standards;
    standards.reserve(members.size() * 40);
    std::vector<std::string> standardValues = memberValues;
    for (const std::string* v : {&in.nextMonth, &in.period, &in.payDay})
        standardValues.push_back(*v);
    const uint32_t cents = shared.number("分");
    for (BareRows s(lite, conn,
                    "SELECT S.对应ID, S.项目编号, S.项目名称, S.金额, S.计税项, S.显示项, S.应发项, S.参数项, "
                    "S.扣项, S.公式, S.精度, S.顺序, S.ID FROM 工资单类型对应员工 M JOIN 工资福利待遇 S ON "
                    "S.对应ID = M.对应ID" +
                        inForce + " AND (S.终止日期 IS NULL OR S.终止日期 >= ?) AND S.执行年月 <= ? AND S.发放日期 = ?",
                    standardValues);
         s.next();) {
        const auto member = memberOf.find(s.integer(0));
        if (member == memberOf.end())
            continue; // a membership outside the sheet's departments, posts or staff
        unsigned char flags = 0;
        for (int c = 4; c <= 8; ++c)
            flags |= s.integer(c) != 0 ? 1 << (c - 4) : 0;
        standards.push_back({uint32_t(member->second), shared.number(s.text(1)), shared.number(s.text(2)),
                             s.isNull(9) ? 0 : shared.number(s.text(9)),
                             s.text(10).empty() ? cents : shared.number(s.text(10)), s.isNull(11), flags,
                             s.isNull(11) ? 0 : s.integer(11), s.integer(12), s.units(3)});
    }
    std::sort(standards.begin(), standards.end(), [](const Standard& x, const Standard& y) {
        return std::tie(x.member, x.unordered, x.order, x.id) < std::tie(y.member, y.unordered, y.order, y.id);
    });
    std::vector<std::vector<payroll::formula::PayItemEntry>> entries(members.size());
    for (size_t i = 0; i < standards.size();) {
        const uint32_t m = standards[i].member;
        size_t end = i;
        while (end < standards.size() && standards[end].member == m)
            ++end;
        end = std::min(end, i + size_t(q::payroll::paysheet::kMaxItems));
        entries[m].reserve(end - i);
        members[m].items.reserve(end - i);
        for (; i < end; ++i) {
            const Standard& x = standards[i];
            const Money amount = Money::fromUnits(x.amount);
            entries[m].push_back(
                {shared.at(x.code), shared.at(x.name), shared.at(x.formula), shared.at(x.precision), amount, {}});
            members[m].items.push_back({amount, (x.flags & 2) != 0, (x.flags & 4) != 0, (x.flags & 16) != 0,
                                        (x.flags & 1) != 0, (x.flags & 8) != 0, 0});
        }
        while (i < standards.size() && standards[i].member == m)
            ++i;
    }

    // The month's approved attendance of the members, each record with every mapping row of its
    // item (or with none).
    struct Mapping
    {
        QString payItem, formula, precision, structure;
    };
    std::unordered_map<std::string, std::vector<Mapping>> mappings;
    for (BareRows w(lite, conn,
                    "SELECT 考勤项目编号, 工资项目编号, 设定公式, 精度, 结构编号 FROM 工资项目对应考勤项目 ORDER BY ID");
         w.next();)
        mappings[std::string(w.text(0))].push_back(
            {shared.of(w.text(1)), shared.of(w.text(2)), shared.of(w.text(3)), shared.of(w.text(4))});
    std::unordered_map<std::string, QString> memberStaff;
    for (const Member& m : members)
        memberStaff.emplace(m.staffNo.toStdString(), m.staffNo);
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return std::string(s);
    };
    std::vector<payroll::formula::AttendanceQuantity> attendance;
    const std::vector<Mapping> unmapped{{}};
    const auto addRecord = [&](const QString& staff, std::string_view post, const std::string& code,
                               Decimal quantity) {
        const auto found = mappings.find(code);
        for (const Mapping& w : found == mappings.end() ? unmapped : found->second) {
            payroll::formula::AttendanceQuantity a;
            a.staffNo = staff;
            a.postCode = shared.of(post);
            a.attendanceItemCode = shared.of(code);
            a.quantity = quantity;
            a.formula = w.formula;
            a.payItemCode = w.payItem;
            a.precision = w.precision;
            a.structureCode = w.structure;
            attendance.push_back(std::move(a));
        }
    };
    const std::string approved = " FROM 考勤表 T JOIN 考勤表详细 D ON D.考勤表编号 = T.考勤表编号 ";
    const std::string ofMonth = " WHERE T.考勤年月 = ? AND T.审批日期 IS NOT NULL AND T.审批通过 = 1";
    for (BareRows a(lite, conn,
                    "SELECT D.员工编号, D.岗位编号, R.考勤项目编号, R.数量" + approved +
                        "JOIN 考勤记录 R ON R.详细ID = D.详细ID" + ofMonth,
                    {in.period});
         a.next();)
        if (const auto staff = memberStaff.find(trimmed(a.text(0))); staff != memberStaff.end())
            addRecord(staff->second, a.text(1), std::string(a.text(2)), Decimal::fromUnits(a.units(3)));
    // Days and hours attended: both stored on an hour sheet's line; on a day sheet's line the
    // attended amount, in hours on a line kept by hours, the other at 8 hours a day.
    const Decimal hoursADay = Decimal::whole(8);
    for (BareRows d(lite, conn,
                    "SELECT D.员工编号, D.岗位编号, T.按小时, D.按工时, D.出勤天数, D.实际出勤小时" + approved +
                        ofMonth + " AND (D.出勤天数 IS NOT NULL OR D.实际出勤小时 IS NOT NULL)",
                    {in.period});
         d.next();) {
        const auto staff = memberStaff.find(trimmed(d.text(0)));
        if (staff == memberStaff.end())
            continue;
        std::optional<Decimal> days, hours;
        if (d.integer(2) != 0) {
            if (!d.isNull(4))
                days = Decimal::fromUnits(d.units(4));
            if (!d.isNull(5))
                hours = Decimal::fromUnits(d.units(5));
        } else if (!d.isNull(4)) {
            const Decimal attended = Decimal::fromUnits(d.units(4));
            days = d.integer(3) != 0 ? attended / hoursADay : attended;
            hours = d.integer(3) != 0 ? attended : attended * hoursADay;
        }
        if (days)
            addRecord(staff->second, d.text(1), "0000", *days);
        if (hours)
            addRecord(staff->second, d.text(1), "1111", *hours);
    }
    // Where each record is paid: the members' rows, and their rows of the month on other types.
    std::vector<q::payroll::paysheet::PayRowElsewhere> elsewhere;
    for (BareRows o(lite, conn,
                    "SELECT O.员工编号, O.岗位编号, O.对应ID, O.计税 FROM 工资单类型对应员工 O WHERE "
                    "O.工资单类型编号 <> ? AND O.工资结构 IS NOT NULL AND (O.终止日期 IS NULL OR O.终止日期 >= ?) "
                    "AND O.开始日期 < ?",
                    {in.type, in.monthStart, in.nextMonth});
         o.next();)
        if (const auto staff = memberStaff.find(std::string(o.text(0))); staff != memberStaff.end())
            elsewhere.push_back({staff->second, shared.of(o.text(1)), o.integer(2), o.integer(3) != 0});

    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Member &x = members[a], &y = members[b];
        return std::make_tuple(std::cref(x.structure), x.deptCode.size(), std::cref(x.deptCode),
                               std::cref(x.postCode), x.membershipId) <
               std::make_tuple(std::cref(y.structure), y.deptCode.size(), std::cref(y.deptCode),
                               std::cref(y.postCode), y.membershipId);
    });
    q::payroll::paysheet::PaySheet sheet;
    sheet.typeCode = QString::fromStdString(in.type);
    sheet.period = QString::fromStdString(in.period);
    sheet.payDay = std::stoi(in.payDay);
    sheet.context.payMonth = q::payroll::paysheet::PaySheet::monthOf(sheet.period);
    for (size_t i : order)
        sheet.addMember(std::move(members[i]), std::move(entries[i]));
    sheet.context.personnelParams = std::move(params);
    sheet.context.attendance = std::move(attendance);
    q::payroll::paysheet::placeAttendance(sheet, elsewhere);
    q::payroll::paysheet::computeSheet(sheet);
    return sheet;
}

void BM_ComputePaySheetFloor(benchmark::State& state)
{
    Db& db = Db::shared();
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const FloorPayInputs in{kSheetKey.typeCode.toStdString(), kSheetKey.period.toStdString(), "2024-06-01",
                            "2024-07-01", std::to_string(kSheetKey.payDay)};
    // The floor computes what the case computes: every member's items, gross, net and card alike.
    const q::payroll::paysheet::PaySheet expected = computedSheet(db);
    for (auto _ : state) {
        q::payroll::paysheet::PaySheet s = floorPaySheet(lite, conn, in, kToday);
        benchmark::DoNotOptimize(s.members.data());
        state.PauseTiming();
        bool same = s.size() == expected.size();
        for (int m = 0; same && m < s.size(); ++m) {
            const q::payroll::paysheet::Member &a = s.members[size_t(m)], &b = expected.members[size_t(m)];
            same = a.membershipId == b.membershipId && a.gross == b.gross && a.net == b.net &&
                   a.actualCard == b.actualCard && s.record(m).items.size() == expected.record(m).items.size();
            for (size_t i = 0; same && i < s.record(m).items.size(); ++i)
                same = s.record(m).items[i].code == expected.record(m).items[i].code &&
                       s.record(m).items[i].amount == expected.record(m).items[i].amount;
        }
        if (!same) {
            state.SkipWithError("the floor's rows differ from the computed sheet's");
            break;
        }
        countSheet(state, s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputePaySheetFloor)->Unit(benchmark::kMillisecond);

const QStringList kSheetTables{QStringLiteral("工资单"), QStringLiteral("工资单明细"),
                               QStringLiteral("工资单项目明细")};

void BM_SavePaySheet(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    const q::payroll::paysheet::PaySheet computed = computedSheet(db);
    {
        // One save beforehand, as in a database in use: the first one after the fill also pays
        // for growing the database file.
        q::payroll::paysheet::PaySheet s = computed;
        q::payroll::paysheet::deletePaySheet(db, q::payroll::paysheet::savePaySheet(db, s, {}).number);
        cleanAfterRewrites(db, kSheetTables);
    }
    for (auto _ : state) {
        state.PauseTiming();
        q::payroll::paysheet::PaySheet s = computed;
        state.ResumeTiming();
        const q::payroll::paysheet::SaveResult r = q::payroll::paysheet::savePaySheet(db, s, {});
        state.PauseTiming();
        if (!r.refusal.isEmpty() ||
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细")).toInt() != 200000)
            state.SkipWithError("the sheet was not saved whole");
        q::payroll::paysheet::deletePaySheet(db, r.number);
        cleanAfterRewrites(db, kSheetTables);
        state.ResumeTiming();
    }
    countSheet(state, computed);
}
BENCHMARK(BM_SavePaySheet)->Unit(benchmark::kMillisecond);

// The rows of a saved sheet as the floor writes them: texts, numbers, amounts in
// ten-thousandths.
struct BareRows
{
    std::vector<std::vector<std::string>> texts; // per row
    std::vector<std::vector<qint64>> numbers;
    std::vector<std::vector<qint64>> amounts;
};

std::string amountText(qint64 u)
{
    char buf[32];
    const quint64 m = u < 0 ? 0 - static_cast<quint64>(u) : static_cast<quint64>(u);
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", u < 0 ? "-" : "",
                  static_cast<unsigned long long>(m / 10000), static_cast<unsigned long long>(m % 10000));
    return buf;
}

// The columns of the floor's rows: texts, then numbers (INTEGER), then amounts, in that order.
const char* kBareDetailColumns =
    "工资单明细 (工资单编号, 工资结构, 部门编号, 岗位编号, 员工编号, 姓名, 卡号, "
    "对方账号, 单位名称, 对应ID, 全部入卡, 外籍, 应发金额, 实发金额, 入卡金额, "
    "实际入卡金额, 划账金额)";
const char* kBareItemColumns = "工资单项目明细 (工资单编号, 部门编号, 岗位编号, 员工编号, 工资项目编号, "
                               "工资项目名称, 公式, 精度, 明细ID, 计税项, 扣项, 显示项, 应发项, 参数项, 序, "
                               "基础金额, 金额)";

// Writes the rows into `columns` ("table (a, b ...)") inside the caller's transaction: on SQLite
// statements of many rows, on the server one binary COPY.
void bareInsert(const char* columns, const BareRows& rows)
{
    const size_t n = rows.texts.size();
    if (n == 0)
        return;
    const int texts = int(rows.texts[0].size()), numbers = int(rows.numbers[0].size()),
              amounts = int(rows.amounts[0].size());
    if (qt_test::usingPostgres()) {
        bench_floor::ServerCopy copy(nativeHandle<PGconn*>("pg_conn*"),
                                     std::string("COPY ") + columns + " FROM STDIN (FORMAT binary)");
        for (size_t r = 0; r < n; ++r) {
            copy.row(texts + numbers + amounts);
            for (const std::string& t : rows.texts[r])
                copy.text(t);
            for (qint64 v : rows.numbers[r])
                copy.int4(int(v));
            for (qint64 v : rows.amounts[r])
                copy.numeric(v);
        }
        copy.finish();
        return;
    }
    bench_floor::sqliteInsertRows(
        nativeHandle<sqlite3*>("sqlite3*"), std::string("INSERT INTO ") + columns + " VALUES",
        texts + numbers + amounts, n,
        [&](sqlite3_stmt* st, int p, size_t r) {
            for (const std::string& t : rows.texts[r])
                sqlite3_bind_text(st, p++, t.data(), int(t.size()), SQLITE_STATIC);
            for (qint64 v : rows.numbers[r])
                sqlite3_bind_int64(st, p++, v);
            for (qint64 v : rows.amounts[r])
                sqlite3_bind_int64(st, p++, v); // {MONEY} on SQLite: ten-thousandths
        },
        true);
}

// The floor of the save: in one transaction the header row, the 5,000 member rows, their new
// keys read back by one statement, and the 200,000 items carrying them, by bare calls of the
// database's own client library (SQLite: statements of many rows; PostgreSQL: binary COPY),
// every value ready before the timing but the keys.
void BM_SavePaySheetRowsBare(benchmark::State& state)
{
    q::Db& db = q::Db::shared();
    q::payroll::paysheet::PaySheet s = computedSheet(db);
    const std::string number = "202406-99999999";
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    BareRows details, items;
    for (int m = 0; m < s.size(); ++m) {
        const q::payroll::paysheet::Member& p = s.members[size_t(m)];
        details.texts.push_back({number, p.structure.toStdString(), p.deptCode.toStdString(),
                                 p.postCode.toStdString(), p.staffNo.toStdString(), p.name.toStdString(),
                                 p.cardNo.toStdString(), p.account.toStdString(), p.payee.toStdString()});
        details.numbers.push_back({p.membershipId, p.allToCard, p.foreign});
        details.amounts.push_back({p.gross.units(), p.net.units(), p.cardAmount.units(), p.actualCard.units(),
                                   p.transferAmount.units()});
        const auto& entries = s.record(m).items;
        for (size_t i = 0; i < entries.size(); ++i) {
            const q::payroll::paysheet::ItemInfo& f = p.items[i];
            items.texts.push_back({number, p.deptCode.toStdString(), p.postCode.toStdString(),
                                   p.staffNo.toStdString(), entries[i].code.toStdString(),
                                   entries[i].name.toStdString(), entries[i].formula.toStdString(),
                                   entries[i].precision.toStdString()});
            items.numbers.push_back({0, f.taxable, f.deduction, f.shown, f.gross, f.parameter, qint64(i)});
            items.amounts.push_back({f.base.units(), entries[i].amount.units()});
        }
    }
    for (auto _ : state) {
        bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
        bench_floor::runBare(
            lite, conn,
            "INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 金额, 实发金额, 发放日期, 流水号) "
            "VALUES (?, 'T1', '202406', 0, 0, 1, 99999999)",
            {number});
        bareInsert(kBareDetailColumns, details);
        const std::vector<long long> ids = bench_floor::runBare(
            lite, conn, "SELECT 明细ID FROM 工资单明细 WHERE 工资单编号 = ? ORDER BY 明细ID", {number}, true);
        for (size_t r = 0, m = 0; r < items.numbers.size() && m < ids.size(); ++r) {
            items.numbers[r][0] = ids[m];
            if (items.numbers[r].back() + 1 == qint64(s.record(int(m)).items.size()))
                ++m;
        }
        bareInsert(kBareItemColumns, items);
        bench_floor::runBare(lite, conn, "COMMIT", {});
        state.PauseTiming();
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细")).toInt() != 200000)
            state.SkipWithError("not every item was written");
        for (const char* t : {"工资单项目明细", "工资单明细", "工资单"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE 工资单编号 = ?").arg(QString::fromUtf8(t)),
                    {QString::fromStdString(number)});
        cleanAfterRewrites(db, kSheetTables);
        state.ResumeTiming();
    }
    countSheet(state, s);
}
BENCHMARK(BM_SavePaySheetRowsBare)->Unit(benchmark::kMillisecond);
// ---- The pay overview ----------------------------------------------------------------------

constexpr int kMembers = 5000;
constexpr int kOverviewItems = 40;
constexpr int kOverviewFormulas = 10;
const QString kStructureText = QStringLiteral("OV 一览结构");
const char* const kMonth = "202606";
constexpr int kOverviewMembership = 100001; // the first 对应ID, above the pay sheet's

QString overviewItem(int i)
{
    return QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0'));
}

void fillOverview(Db& db)
{
    Transaction t(db);
    // Apart from the pay sheet's fixture on the same database: its own pay-sheet type, category,
    // staff numbers and memberships.
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('C9', '合同工')"));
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
        const QString no = QStringLiteral("9%1").arg(e, 5, 10, QLatin1Char('0'));
        const int membership = kOverviewMembership + e;
        people.push_back(
            {no, QStringLiteral("员工%1").arg(e), QStringLiteral("合同工"), QDate(1990 + e % 20, 1, 1)});
        members.push_back({membership, QStringLiteral("T9"), QStringLiteral("D%1").arg(e % 10),
                           QStringLiteral("P%1").arg(e % 10), no, kStructureText,
                           QVariant::fromValue(Money::whole(150 + e % 50))});
        for (int i = 0; i < plain; ++i)
            standards.push_back(
                {membership, no, overviewItem(i), QStringLiteral("项目%1").arg(i),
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
            readPayOverview(db, kStructureText, QString::fromLatin1(kMonth), {{}, {}, {}, true}, sheet);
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

// The floor: the overview's figures by the least a careful engineer reads and keeps for them,
// with the schema's indexes, each statement read once with its values bound:
//  - the listed memberships with their own values: the structure's memberships in force (index
//    on 工资结构), each joined to its employee, department, post and category: one row each;
//  - their standards in force: the structure's memberships in force joined to their standards
//    (index on 对应ID) and nothing else, in no order.
// The client keeps each member's department and staff number and each standard of a listed
// membership as whole ten-thousandths in its item's column, and orders the 5,000 members by
// department (shorter codes first) and staff number. It evaluates no formula and makes no text.
struct FloorStatement
{
    std::string sql;
    std::vector<std::string> values;
};

std::vector<FloorStatement> floorStatements()
{
    const std::string structure = kStructureText.toStdString();
    const std::string next = "2026-07-01";
    const std::string inForce = " WHERE M.工资结构 = ? AND (M.终止日期 IS NULL OR M.终止日期 >= ?)";
    return {
        {"SELECT M.对应ID, M.员工编号, M.部门编号, D.职能部门名称, E.姓名, M.日工资, M.去年平均工资, "
         "P.岗位类别代号, E.出生日期, E.学历, E.职称, E.户口类型, E.入职日期, E.参加工作日期, C.类别编号 "
         "FROM 工资单类型对应员工 M JOIN 员工档案 E ON M.员工编号 = E.工号 JOIN 职能部门new D ON "
         "M.部门编号 = D.职能部门编号 JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号 JOIN 员工类别 C ON "
         "E.员工类别 = C.类别名称" +
             inForce,
         {structure, next}},
        {"SELECT W.对应ID, W.项目编号, W.金额 FROM 工资单类型对应员工 M JOIN 工资福利待遇 W ON W.对应ID = "
         "M.对应ID" +
             inForce + " AND W.设置日期 < ? AND W.执行年月 <= ? AND (W.终止日期 IS NULL OR W.终止日期 >= ?)",
         {structure, next, next, kMonth, next}}};
}

// The rows of one statement, read by the database's own client library.
class FloorRows : public bench_floor::BareRows
{
public:
    FloorRows(sqlite3* lite, PGconn* server, const FloorStatement& s) : BareRows(lite, server, s.sql, s.values) {}
};

struct FloorMember
{
    std::string dept, staffNo;
    std::vector<long long> amounts; // by column
};

// The members in their order, and how many amounts were kept.
std::pair<std::vector<FloorMember>, size_t> floorOverview(const std::vector<FloorStatement>& statements)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    std::map<std::string, int, std::less<>> columns;
    for (int i = 0; i < kOverviewItems; ++i)
        columns.emplace(overviewItem(i).toStdString(), i);
    std::vector<FloorMember> members;
    std::unordered_map<long long, size_t> byMembership;
    {
        FloorRows m(lite, conn, statements[0]);
        while (m.next()) {
            byMembership.emplace(m.integer(0), members.size());
            members.push_back({std::string(m.text(2)), std::string(m.text(1)),
                               std::vector<long long>(size_t(kOverviewItems))});
        }
    }
    size_t kept = 0;
    {
        FloorRows w(lite, conn, statements[1]);
        while (w.next()) {
            const auto member = byMembership.find(w.integer(0));
            const auto column = columns.find(w.text(1));
            if (member == byMembership.end() || column == columns.end())
                continue;
            members[member->second].amounts[size_t(column->second)] = w.units(2);
            ++kept;
        }
    }
    std::sort(members.begin(), members.end(), [](const FloorMember& a, const FloorMember& b) {
        if (a.dept.size() != b.dept.size())
            return a.dept.size() < b.dept.size();
        return std::tie(a.dept, a.staffNo) < std::tie(b.dept, b.staffNo);
    });
    return {std::move(members), kept};
}

void BM_PayOverviewFloor(benchmark::State& state)
{
    const std::vector<FloorStatement> statements = floorStatements();
    for (auto _ : state) {
        const auto [members, kept] = floorOverview(statements);
        // Every member, and each member's 30 standing amounts.
        if (members.size() != size_t(kMembers) || kept != size_t(kMembers * (kOverviewItems - kOverviewFormulas)))
            state.SkipWithError("the statements do not read every member and standard");
        benchmark::DoNotOptimize(members.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_PayOverviewFloor)->Unit(benchmark::kMillisecond);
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
        const BonusListSave saved = saveBonusList(Db::shared(), kBonusSheet, lines, stampBonusLines({}));
        if (!saved.refusal.isEmpty() || saved.totals.people != kBonusLines)
            state.SkipWithError("the list was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kBonusLines);
}
BENCHMARK(BM_SaveBonusSheet)->Unit(benchmark::kMillisecond);

// The rows of the save as the columns of the floor's statements: texts, then the base and the
// amount in ten-thousandths.
struct FloorLine
{
    std::vector<std::string> texts; // 奖金单编号 and the nine "code / name" columns
    qint64 base = 0, amount = 0;
};

std::vector<FloorLine> floorLines(qint64* paid)
{
    std::vector<BonusLine> lines = bonusLines();
    splitBonusByBase(lines, Money::whole(10000000), 2);
    std::vector<FloorLine> out;
    *paid = 0;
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
                       l.base->units(),
                       l.amount->units()});
        *paid += l.amount->units();
    }
    return out;
}

const char* const kFloorColumns = "奖金单详细 (奖金单编号, 部门编号, 部门名称, 岗位编号, 岗位名称, 岗位类别, "
                                  "岗位类别名称, 员工类别, 员工编号, 姓名, 基数, 金额)";

// The floor of the save: in one transaction the lines and the sheet's totals (worked out before
// the timing) by bare calls of the database's own client library; SQLite: statements of many
// rows, PostgreSQL: one binary COPY.
void BM_SaveBonusSheetFloor(benchmark::State& state)
{
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    qint64 paid = 0;
    const std::vector<FloorLine> rows = floorLines(&paid);
    const std::vector<std::string> totals{server ? amountText(paid) : std::to_string(paid),
                                          std::to_string(rows.size()), kBonusSheet.toStdString()};
    for (auto _ : state) {
        state.PauseTiming();
        emptyBonusSheet();
        state.ResumeTiming();
        bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
        if (server) {
            bench_floor::ServerCopy copy(conn, std::string("COPY ") + kFloorColumns +
                                                   " FROM STDIN (FORMAT binary)");
            for (const FloorLine& r : rows) {
                copy.row(12);
                for (const std::string& t : r.texts)
                    copy.text(t);
                copy.numeric(r.base).numeric(r.amount);
            }
            copy.finish();
        } else {
            bench_floor::sqliteInsertRows(
                lite, std::string("INSERT INTO ") + kFloorColumns + " VALUES", 12, rows.size(),
                [&](sqlite3_stmt* st, int first, size_t i) {
                    const FloorLine& r = rows[i];
                    for (int c = 0; c < 10; ++c)
                        sqlite3_bind_text(st, first + c, r.texts[size_t(c)].data(),
                                          int(r.texts[size_t(c)].size()), SQLITE_STATIC);
                    sqlite3_bind_int64(st, first + 10, r.base);
                    sqlite3_bind_int64(st, first + 11, r.amount);
                },
                true);
        }
        bench_floor::runBare(lite, conn, "UPDATE 奖金单 SET 总金额 = ?, 总人数 = ? WHERE 编号 = ?", totals);
        bench_floor::runBare(lite, conn, "COMMIT", {});
    }
    state.SetItemsProcessed(state.iterations() * kBonusLines);
}
BENCHMARK(BM_SaveBonusSheetFloor)->Unit(benchmark::kMillisecond);

// ---- disbursement ---------------------------------------------------------------------------

const QStringList kDisbursementTables{QStringLiteral("工资单"), QStringLiteral("工资单明细"),
                                      QStringLiteral("工资单项目明细"), QStringLiteral("员工个人所得税"),
                                      QStringLiteral("人事费用")};
const QDate kTaxDay(2024, 7, 15);

// The sheet of BM_ComputePaySheet stored and approved, its members taxed, ten amounts counted as
// personnel cost with a mapping, and every tenth member's cost split over two posts. Made by
// each case and taken away after it, so that the cases before it find the tables as they were.
class ApprovedSheet
{
public:
    explicit ApprovedSheet(Db& db) : db_(db)
    {
        // Taxed before the sheet is built: its rows keep the flag they were built with.
        db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 计税 = 1"));
        payroll::paysheet::PaySheet s = computedSheet(db);
        number = payroll::paysheet::savePaySheet(db, s, {}).number;
        db.exec(QStringLiteral(
                    "UPDATE 工资单 SET 提交审批日期 = ?, 审批通过 = 1, 审批日期 = ? WHERE 工资单编号 = ?"),
                {kToday, QDateTime(kToday, QTime(9, 0)), number});
        std::vector<std::vector<QVariant>> items;
        for (int i = 0; i < kAmounts; ++i)
            items.push_back({amountCode(i), QStringLiteral("项目") + amountCode(i), i < 10 ? 1 : 0});
        db.insertRows(QStringLiteral("工资项目"),
                      {QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("人事费用")},
                      items);
        db.exec(QStringLiteral(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 岗位属性) VALUES "
            "('K0', '类别0', 'A'), ('K1', '类别1', 'A'), ('K2', '类别2', 'B'), ('K3', '类别3', 'B')"));
        db.exec(QStringLiteral("INSERT INTO 工资项目对应财务科目索引 (编号, 财务科目编号, 岗位属性) VALUES "
                               "('M1', '6601', 'A')"));
        db.exec(QStringLiteral("INSERT INTO 工资项目对应员工 (编号, 员工类别) VALUES ('M1', '')"));
        for (int i = 0; i < 10; ++i)
            db.exec(QStringLiteral("INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号) VALUES ('M1', ?)"),
                    {amountCode(i)});
        db.exec(QStringLiteral("UPDATE 员工档案 SET 员工类别 = ''"));
        std::vector<std::vector<QVariant>> heads, lines;
        for (int e = 0; e < kSheetMembers; e += 10)
            heads.push_back({staffOf(e), kToday});
        db.insertRows(QStringLiteral("人事费用分摊表"),
                      {QStringLiteral("员工编号"), QStringLiteral("设置日期")}, heads);
        for (Query q(db, QStringLiteral("SELECT ID FROM 人事费用分摊表")); q.next();)
            for (int k = 0; k < 2; ++k)
                lines.push_back({q.value(0), QStringLiteral("D0%1").arg(k), QStringLiteral("P00%1").arg(k),
                                 QVariant::fromValue(Decimal::whole(50))});
        db.insertRows(QStringLiteral("人事费用分摊明细表"),
                      {QStringLiteral("分摊ID"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                       QStringLiteral("分摊系数")},
                      lines);
    }
    ~ApprovedSheet()
    {
        for (const char* t :
             {"人事费用", "员工个人所得税", "人事费用分摊明细表", "人事费用分摊表", "工资项目对应财务科目",
              "工资项目对应员工", "工资项目对应财务科目索引", "岗位类别", "工资项目"})
            db_.exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        db_.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 计税 = 0"));
        db_.exec(QStringLiteral("UPDATE 员工档案 SET 员工类别 = NULL"));
        payroll::paysheet::deletePaySheet(db_, number); // refused once submitted: take it away by hand
        for (const char* t : {"工资单项目明细", "工资单明细", "工资单", "工资单月计税"})
            db_.exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        cleanAfterRewrites(db_, kDisbursementTables);
    }
    // Back to an approved sheet without final tax or hand-over.
    void reset()
    {
        db_.exec(QStringLiteral("UPDATE 工资单项目明细 SET 计税日期 = NULL WHERE 计税日期 IS NOT NULL"));
        db_.exec(QStringLiteral("UPDATE 工资单 SET 所得税计算日期 = NULL, 提交财务日期 = NULL"));
        db_.exec(QStringLiteral("DELETE FROM 员工个人所得税"));
        db_.exec(QStringLiteral("DELETE FROM 人事费用"));
        cleanAfterRewrites(db_, kDisbursementTables);
    }
    QString number;

private:
    Db& db_;
};

// Rows the floors write: a kind per column ('t' text, 'd' date as "yyyy-MM-dd", 'i' integer,
// 'a' amount in ten-thousandths), each cell with its text and its number.
struct BareTable
{
    std::string table, key; // key: the first column, by which an update finds its rows; empty for an insert
    std::vector<std::string> columns;
    std::string kinds;
    struct Cell
    {
        std::string text;
        qint64 number = 0;
    };
    std::vector<std::vector<Cell>> rows;
};

// Begins and commits a transaction of the shared connection by bare statements.
void bareExec(const char* sqliteSql, const char* serverSql)
{
    if (qt_test::usingPostgres()) {
        PQclear(bench_floor::checked(PQexec(nativeHandle<PGconn*>("pg_conn*"), serverSql), PGRES_COMMAND_OK));
        return;
    }
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    if (sqlite3_exec(db, sqliteSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}
void bareBegin()
{
    bareExec("BEGIN IMMEDIATE", "BEGIN");
}
void bareCommit()
{
    bareExec("COMMIT", "COMMIT");
}

// The server's type of each column of a table, read once per table.
const std::vector<unsigned>& serverTypes(PGconn* conn, const BareTable& t)
{
    static std::map<std::string, std::vector<unsigned>> known;
    std::vector<unsigned>& types = known[t.table];
    if (types.size() != t.columns.size()) {
        types.clear();
        for (const std::string& column : t.columns) {
            PGresult* r = bench_floor::serverRun(
                conn, "SELECT atttypid FROM pg_attribute WHERE attrelid = to_regclass(?) AND attname = lower(?)",
                {t.table, column}, PGRES_TUPLES_OK);
            types.push_back(PQntuples(r) == 1 ? unsigned(std::strtoul(PQgetvalue(r, 0, 0), nullptr, 10)) : 0);
            PQclear(r);
        }
    }
    return types;
}

// Writes the tables in one transaction (its own, or with ownTransaction false the caller's): on
// SQLite one prepared statement stepped per row; on the server an insert as one binary COPY, an
// update as one binary COPY into a temporary table that one UPDATE … FROM joins to the table.
void bareWrite(const std::vector<BareTable>& tables, bool ownTransaction = true)
{
    if (ownTransaction)
        bareBegin();
    if (qt_test::usingPostgres()) {
        PGconn* conn = nativeHandle<PGconn*>("pg_conn*");
        auto run = [conn](const std::string& sql) {
            PQclear(bench_floor::checked(PQexec(conn, sql.c_str()), PGRES_COMMAND_OK));
        };
        for (const BareTable& t : tables) {
            const std::vector<unsigned>& types = serverTypes(conn, t);
            std::string names, sets;
            for (size_t c = 0; c < t.columns.size(); ++c) {
                names += std::string(c ? ", " : "") + t.columns[c];
                if (c > 0)
                    sets += std::string(c > 1 ? ", " : "") + t.columns[c] + " = v." + t.columns[c];
            }
            std::string target = t.table;
            if (!t.key.empty()) {
                target = "floor_rows";
                run("CREATE TEMPORARY TABLE floor_rows ON COMMIT DROP AS SELECT " + names + " FROM " + t.table +
                    " WITH NO DATA");
            }
            bench_floor::ServerCopy copy(conn, "COPY " + target + " (" + names + ") FROM STDIN (FORMAT binary)");
            for (const auto& row : t.rows) {
                copy.row(int(t.columns.size()));
                for (size_t c = 0; c < t.columns.size(); ++c) {
                    const BareTable::Cell& cell = row[c];
                    switch (t.kinds[c]) {
                    case 't':
                        copy.text(cell.text);
                        break;
                    case 'd': {
                        const int y = std::atoi(cell.text.c_str()), m = std::atoi(cell.text.c_str() + 5),
                                  d = std::atoi(cell.text.c_str() + 8);
                        if (types[c] == 1082)
                            copy.date(bench_floor::serverDay(y, m, d));
                        else
                            copy.timestamp(bench_floor::serverTime(y, m, d, 0, 0, 0));
                        break;
                    }
                    case 'i':
                        if (types[c] == 21)
                            copy.int2(int(cell.number));
                        else if (types[c] == 23)
                            copy.int4(int(cell.number));
                        else if (types[c] == 16)
                            copy.boolean(cell.number != 0);
                        else
                            copy.int8(cell.number);
                        break;
                    default:
                        copy.numeric(cell.number);
                    }
                }
            }
            copy.finish();
            if (!t.key.empty()) {
                run("UPDATE " + t.table + " SET " + sets + " FROM floor_rows v WHERE " + t.table + "." + t.key +
                    " = v." + t.key);
                run("DROP TABLE floor_rows");
            }
        }
        if (ownTransaction)
            bareCommit();
        return;
    }
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    auto check = [db](int rc, int ok) {
        if (rc != ok)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    for (const BareTable& t : tables) {
        std::string sql;
        if (t.key.empty()) {
            std::string names, marks;
            for (size_t c = 0; c < t.columns.size(); ++c) {
                names += std::string(c ? ", " : "") + t.columns[c];
                marks += c ? ", ?" : "?";
            }
            sql = "INSERT INTO " + t.table + " (" + names + ") VALUES (" + marks + ")";
        } else {
            sql = "UPDATE " + t.table + " SET ";
            for (size_t c = 1; c < t.columns.size(); ++c)
                sql += std::string(c > 1 ? ", " : "") + t.columns[c] + " = ?";
            sql += " WHERE " + t.key + " = ?";
        }
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        const size_t n = t.columns.size();
        for (const auto& row : t.rows) {
            for (size_t c = 0; c < n; ++c) {
                // An update binds its key last.
                const int p = t.key.empty() ? int(c) + 1 : c == 0 ? int(n) : int(c);
                const BareTable::Cell& cell = row[c];
                if (t.kinds[c] == 't' || t.kinds[c] == 'd')
                    sqlite3_bind_text(st, p, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(st, p, cell.number);
            }
            check(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    if (ownTransaction)
        bareCommit();
}

// Reads a statement's rows by bare statements of the client library, its "?" bound to values.
size_t bareRead(const QString& sql, const std::vector<std::string>& values)
{
    const bool server = qt_test::usingPostgres();
    return bench_floor::readAllRows(server ? nullptr : nativeHandle<sqlite3*>("sqlite3*"),
                                    server ? nativeHandle<PGconn*>("pg_conn*") : nullptr, sql.toStdString(),
                                    values)
        .rows;
}

void BM_FinalTax(benchmark::State& state)
{
    Db& db = Db::shared();
    ApprovedSheet sheet(db);
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
        const payroll::disbursement::FinalTax t = payroll::disbursement::saveFinalTax(db, sheet.number, kTaxDay);
        state.PauseTiming();
        const int taxed = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 员工个人所得税")).toInt();
        if (!t.refusal.isEmpty() || taxed != kSheetMembers) {
            state.SkipWithError(("the final tax was not saved whole (" + std::to_string(taxed) +
                                 " month rows): " + t.refusal.toStdString())
                                    .c_str());
            break; // the timing stays paused: a skipped case is not resumed
        }
        state.ResumeTiming();
    }
    state.counters["members"] = kSheetMembers;
}
BENCHMARK(BM_FinalTax)->Unit(benchmark::kMillisecond);

// BM_FinalTaxFloor: the least a careful hand does for the same result over the same rows, by bare
// statements of the client library in one transaction, keys and dates bound as text and amounts
// as numbers, every statement set-based: lock the sheet's row; read its members; mark the untaxed
// taxable items and bonus lines and read their amounts back in the same two statements
// (UPDATE ... RETURNING); read the month's tax rows, the sheet's tax items and each row's other
// items summed by row and sign; then write the tax items, the rows' nets and taxes, the month's
// rows and the sheet's net and date, each as one prepared statement stepped per row (SQLite) or
// one binary COPY, into a temporary table joined by one UPDATE for the rows it changes
// (PostgreSQL).
struct FloorRead
{
    QString sql;
    std::vector<std::string> values;
};
std::vector<FloorRead> finalTaxReads(Db& db, const std::string& number, const std::string& day)
{
    const Dialect d = db.dialect();
    const QString taxedStaff =
        QStringLiteral("SELECT t.员工编号 FROM 工资单明细 t WHERE t.工资单编号 = ? AND t.计税 <> 0");
    const std::string period = "202406";
    return {
        {QStringLiteral("SELECT 年月, 审批通过, 审批日期, 提交财务日期, 所得税计算日期 FROM 工资单 "
                        "WHERE 工资单编号 = ?") +
             d.forUpdate(),
         {number}},
        {QStringLiteral("SELECT m.明细ID, m.员工编号, m.外籍, m.计税, m.全部入卡 FROM 工资单明细 m "
                        "WHERE m.工资单编号 = ? ORDER BY m.明细ID"),
         {number}},
        {QStringLiteral("UPDATE 工资单项目明细 SET 计税日期 = ? WHERE 计税项 = 1 AND 计税日期 IS NULL AND ") +
             d.isOneOf(QStringLiteral("明细ID"),
                       QStringLiteral("SELECT m.明细ID FROM 工资单明细 m JOIN 工资单 s ON s.工资单编号 = "
                                      "m.工资单编号 WHERE s.审批通过 = 1 AND s.审批日期 IS NOT NULL AND "
                                      "s.年月 <= ? AND ") +
                           d.isOneOf(QStringLiteral("m.员工编号"), taxedStaff)) +
             QStringLiteral(" RETURNING 员工编号, 扣项, 金额"),
         {day, period, number}},
        {QStringLiteral(
             "UPDATE 奖金单详细 SET 计税日期 = ? WHERE 计算所得税 = 1 AND 全年分摊 = 0 AND 计税日期 "
             "IS NULL AND 日期 IS NOT NULL AND 金额 IS NOT NULL AND %1 <= ? AND ")
                 .arg(d.monthKey(QStringLiteral("日期"))) +
             d.isOneOf(QStringLiteral("员工编号"), taxedStaff) + QStringLiteral(" RETURNING 员工编号, 金额"),
         {day, period, number}},
        {QStringLiteral(
             "SELECT ID, 员工编号, 收入合计, 应纳税所得额, 税率, 速算扣除数, 金额 FROM 员工个人所得税 "
             "WHERE 月份 = ? AND ") +
             d.isOneOf(QStringLiteral("员工编号"),
                       QStringLiteral("SELECT 员工编号 FROM 工资单明细 WHERE 工资单编号 = ?")),
         {period, number}},
        {QStringLiteral("SELECT ID, 明细ID, 扣项, 应发项, 参数项 FROM 工资单项目明细 WHERE 工资单编号 = ? "
                        "AND 工资项目编号 = ? ORDER BY 明细ID, 序"),
         {number, "T01"}},
        {QStringLiteral(
             "SELECT 明细ID, 扣项, SUM(金额) FROM 工资单项目明细 WHERE 工资单编号 = ? AND 工资项目编号 "
             "<> ? AND (扣项 = 1 OR 应发项 = 1) AND (参数项 IS NULL OR 参数项 <> 1) "
             "GROUP BY 明细ID, 扣项"),
         {number, "T01"}}};
}

void BM_FinalTaxFloor(benchmark::State& state)
{
    Db& db = Db::shared();
    ApprovedSheet sheet(db);
    // The rows the final tax writes, taken from a save beforehand.
    payroll::disbursement::saveFinalTax(db, sheet.number, kTaxDay);
    const std::string day = "2024-07-15";
    BareTable taxItems{"工资单项目明细", "ID", {"ID", "金额"}, "ia", {}};
    BareTable rows{"工资单明细", "明细ID", {"明细ID", "实发金额", "所得税"}, "iaa", {}};
    BareTable month{
        "员工个人所得税",
        "",
        {"员工编号", "月份", "收入合计", "应纳税所得额", "税率", "速算扣除数", "金额", "计算日期"},
        "ttaaaaad",
        {}};
    for (Query q(db,
                 QStringLiteral("SELECT d.ID, d.金额 FROM 工资单项目明细 d WHERE d.工资项目编号 = 'T01'"));
         q.next();)
        taxItems.rows.push_back({{"", q.value(0).toLongLong()}, {"", q.money(1).units()}});
    for (Query q(db, QStringLiteral("SELECT 明细ID, 实发金额, 所得税 FROM 工资单明细")); q.next();)
        rows.rows.push_back(
            {{"", q.value(0).toLongLong()}, {"", q.money(1).units()}, {"", q.money(2).units()}});
    for (Query q(db, QStringLiteral("SELECT 员工编号, 月份, 收入合计, 应纳税所得额, 税率, 速算扣除数, 金额 "
                                    "FROM 员工个人所得税"));
         q.next();)
        month.rows.push_back({{q.str(0).toStdString(), 0},
                              {q.str(1).toStdString(), 0},
                              {"", q.money(2).units()},
                              {"", q.money(3).units()},
                              {"", q.decimal(4).units()},
                              {"", q.money(5).units()},
                              {"", q.money(6).units()},
                              {day, 0}});
    BareTable header{"工资单", "ID", {"ID", "实发金额", "所得税计算日期"}, "iad", {}};
    {
        // Read and let go: a statement left open would keep the log from being checkpointed.
        Query head(db, QStringLiteral("SELECT ID, 实发金额 FROM 工资单"));
        head.next();
        header.rows.push_back({{"", head.value(0).toLongLong()}, {"", head.money(1).units()}, {day, 0}});
    }
    const std::vector<FloorRead> reads = finalTaxReads(db, sheet.number.toStdString(), day);
    const std::vector<BareTable> writes{taxItems, rows, month, header};
    size_t marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
        bareBegin();
        size_t read = 0;
        for (const FloorRead& r : reads)
            read += bareRead(r.sql, r.values);
        bareWrite(writes, false);
        bareCommit();
        state.PauseTiming();
        marked =
            size_t(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 工资单项目明细 WHERE 计税日期 IS NOT NULL"))
                       .toLongLong());
        if (read < 100000 + 2 * kSheetMembers || marked != 100000)
            state.SkipWithError("the floor did not read and mark the rows the final tax does");
        state.ResumeTiming();
    }
    state.counters["members"] = kSheetMembers;
}
BENCHMARK(BM_FinalTaxFloor)->Unit(benchmark::kMillisecond);

void BM_PostCosts(benchmark::State& state)
{
    Db& db = Db::shared();
    ApprovedSheet sheet(db);
    int posted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
        const payroll::disbursement::PaymentConfirmation c =
            payroll::disbursement::confirmPayment(db, sheet.number, QDateTime(kTaxDay, QTime(10, 0)));
        state.PauseTiming();
        posted = c.posted;
        if (!c.refusal.isEmpty() || c.posted != 55000)
            state.SkipWithError("the cost was not posted whole");
        state.ResumeTiming();
    }
    state.counters["posted"] = posted;
}
BENCHMARK(BM_PostCosts)->Unit(benchmark::kMillisecond);

// The floor of the hand-over: in one transaction the sheet's cost items read by one bare
// statement, the 55,000 ledger rows written (worked out before the timing from a hand-over
// beforehand) and the sheet's hand-over date set, by bare calls of the database's own client
// library; SQLite: statements of many rows, PostgreSQL: one binary COPY.
void BM_PostCostsFloor(benchmark::State& state)
{
    Db& db = Db::shared();
    ApprovedSheet sheet(db);
    payroll::disbursement::confirmPayment(db, sheet.number, QDateTime(kTaxDay, QTime(10, 0)));
    struct Posting
    {
        std::string texts[9]; // 部门编号, 岗位编号, 员工编号, 项目, 预算部门, 预算科目, 年月, 工资单号, 日期
        qint64 amount = 0, budget = 0;
    };
    std::vector<Posting> ledger;
    for (Query q(db, QStringLiteral("SELECT 部门编号, 岗位编号, 员工编号, 项目, 预算部门, 预算科目, 年月, "
                                    "工资单号, 金额, 预算 FROM 人事费用 ORDER BY ID"));
         q.next();) {
        Posting p;
        for (int c = 0; c < 8; ++c)
            p.texts[c] = q.str(c).toStdString();
        p.texts[8] = "2024-07-15";
        p.amount = q.money(8).units();
        p.budget = q.value(9).toLongLong();
        ledger.push_back(std::move(p));
    }
    const int day = bench_floor::serverDay(2024, 7, 15);
    const bool server = qt_test::usingPostgres();
    sqlite3* lite = server ? nullptr : nativeHandle<sqlite3*>("sqlite3*");
    PGconn* conn = server ? nativeHandle<PGconn*>("pg_conn*") : nullptr;
    const std::string read =
        "SELECT d.部门编号, d.岗位编号, d.员工编号, d.工资项目编号, d.金额, e.员工类别 FROM 工资单项目明细 d "
        "JOIN 工资项目 p ON p.项目编号 = d.工资项目编号 LEFT JOIN 员工档案 e ON e.工号 = d.员工编号 "
        "WHERE d.工资单编号 = ? AND p.人事费用 = 1 ORDER BY d.员工编号, d.ID";
    const char* columns =
        "人事费用 (部门编号, 岗位编号, 员工编号, 项目, 预算部门, 预算科目, 年月, 工资单号, 日期, "
        "金额, 预算)";
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
        bench_floor::runBare(lite, conn, server ? "BEGIN" : "BEGIN IMMEDIATE", {});
        benchmark::DoNotOptimize(bench_floor::readAllRows(lite, conn, read, {sheet.number.toStdString()}));
        if (server) {
            bench_floor::ServerCopy copy(conn,
                                         std::string("COPY ") + columns + " FROM STDIN (FORMAT binary)");
            for (const Posting& p : ledger) {
                copy.row(11);
                for (int c = 0; c < 8; ++c)
                    copy.text(p.texts[c]);
                copy.date(day).numeric(p.amount).int4(int(p.budget));
            }
            copy.finish();
        } else {
            bench_floor::sqliteInsertRows(
                lite, std::string("INSERT INTO ") + columns + " VALUES", 11, ledger.size(),
                [&](sqlite3_stmt* st, int first, size_t i) {
                    const Posting& p = ledger[i];
                    for (int c = 0; c < 9; ++c)
                        sqlite3_bind_text(st, first + c, p.texts[c].data(), int(p.texts[c].size()),
                                          SQLITE_STATIC);
                    sqlite3_bind_int64(st, first + 9, p.amount);
                    sqlite3_bind_int64(st, first + 10, p.budget);
                },
                true);
        }
        bench_floor::runBare(lite, conn, "UPDATE 工资单 SET 提交财务日期 = ? WHERE 工资单编号 = ?",
                             {"2024-07-15", sheet.number.toStdString()});
        bench_floor::runBare(lite, conn, "COMMIT", {});
    }
    state.counters["posted"] = double(ledger.size());
}
BENCHMARK(BM_PostCostsFloor)->Unit(benchmark::kMillisecond);
// BM_WriteBankFile: the card list of 5,000 payments written as a bank's transfer file, as the
// payment window writes it: the bank's layout read, the header and data lines formatted by
// their pictures (amounts in cents), encoded in GBK and written beside the existing file, which
// the new one then replaces; goal at most 0.2 s. Its floor BM_WriteBankFileFloor reads the
// layout row by a bare statement of the database's own client library and writes the same
// bytes with the system's calls, beside the file, put on the disk and then renamed into its place.
constexpr int kCardPayments = 5000;

CardList benchCardList()
{
    CardList list;
    Money total;
    for (int i = 0; i < kCardPayments; ++i) {
        const Money m = Money::fromUnits(qint64(100000 + i * 137) * 100); // to the cent
        list.rows.push_back({QStringLiteral("员工%1").arg(i),
                             QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')), m.toString(2),
                             QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'))});
        total += m;
    }
    list.total = total.toString(2);
    return list;
}

qint64 g_benchBank = 0;

void fillBankLayout(Db& db)
{
    g_benchBank = db.insertReturningId(
        QStringLiteral("INSERT INTO 银行入卡文件格式 (银行, 头文件格式, 分隔符, 合并生成, 置顶, 保留小数, "
                       "头金额格式, 日期格式,"
                       " 数据格式, 数据分隔符, 金额格式, 数据保留小数, 数据后缀, 总数格式)"
                       " VALUES ('工商银行', '总数,日期,金额', ',', 1, 1, 0, '0000000000', 'yyyymmdd',"
                       " '卡号,姓名,金额,身份证', ',', '000000000', 0, '.txt', '000000')"),
        {});
}

QString benchBankPath()
{
    return QDir::temp().filePath(
        QStringLiteral("quillon-bench-bankfile-%1").arg(QCoreApplication::applicationPid()));
}

// The disk as the file writers find it: what earlier cases left to write back (the cost
// postings' 55,000 rows) written out first, so that neither the case nor its floor pays for
// another case's pages when it puts its own file on the disk.
void BM_WriteBankFile(benchmark::State& state)
{
    settleEarlierWrites();
    const CardList list = benchCardList();
    const QString path = benchBankPath();
    for (auto _ : state) {
        const BankFileWrite w = writeBankFile(Db::shared(), g_benchBank, list, QDate(2026, 12, 15), path,
                                              [](const QString&) { return true; });
        if (!w.written)
            state.SkipWithError("the file was not written");
    }
    QFile::remove(path + QStringLiteral(".txt"));
    state.SetItemsProcessed(state.iterations() * kCardPayments);
}
BENCHMARK(BM_WriteBankFile)->Unit(benchmark::kMillisecond);

// The layout's row read bare, its ID bound: what the floor takes from it (the separators).
std::string bareLayoutRead()
{
    const std::string id = std::to_string(g_benchBank);
    if (qt_test::usingPostgres()) {
        const char* values[1] = {id.c_str()};
        PGresult* r = bench_floor::checked(
            PQexecParams(nativeHandle<PGconn*>("pg_conn*"),
                         "SELECT 分隔符, 数据分隔符 FROM 银行入卡文件格式 WHERE ID = $1", 1, nullptr, values,
                         nullptr, nullptr, 0),
            PGRES_TUPLES_OK);
        std::string sep = PQgetvalue(r, 0, 1);
        PQclear(r);
        return sep;
    }
    sqlite3* db = nativeHandle<sqlite3*>("sqlite3*");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 分隔符, 数据分隔符 FROM 银行入卡文件格式 WHERE ID = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, g_benchBank);
    std::string sep;
    if (sqlite3_step(st) == SQLITE_ROW)
        sep = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    return sep;
}

// The floor of the bank file: the layout's separators read by one bare statement, the same
// bytes put together from the list as the case gets it (texts, amounts as "yuan.fen"): the
// amounts turned into cents by hand, the whole file built as one text and encoded in GBK by
// one call, and written with one call beside the file, which it then replaces.
void BM_WriteBankFileFloor(benchmark::State& state)
{
    settleEarlierWrites();
    const CardList list = benchCardList();
    const std::string path = (benchBankPath() + QStringLiteral("-floor.txt")).toStdString();
    for (auto _ : state) {
        const QString sep = QString::fromStdString(bareLayoutRead());
        // The amounts' digits without their point: cents, as the layout's picture wants them.
        auto cents = [](const QString& amount) {
            long long v = 0;
            for (const QChar c : amount)
                if (c.isDigit())
                    v = v * 10 + c.digitValue();
            return v;
        };
        QString text;
        text.reserve(qsizetype(64 * (list.rows.size() + 1)));
        char buf[32];
        text += QLatin1String("005000") + sep + QLatin1String("20261215") + sep +
                QLatin1String(buf, std::snprintf(buf, sizeof buf, "%010lld\r\n", cents(list.total)));
        for (const CardPayment& r : list.rows) {
            text += r.cardNo;
            text += sep;
            text += r.name;
            text += sep;
            text += QLatin1String(buf, std::snprintf(buf, sizeof buf, "%09lld", cents(r.amount)));
            text += sep;
            text += r.idNumber;
            text += QLatin1String("\r\n");
        }
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(text);
        const std::string temp = path + ".new";
        // A bank file is put on the disk before it replaces the old one, and the rename with its
        // folder: what any careful program does before a file it hands to a bank counts as written.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::fsync(fd);
        ::close(fd);
        std::rename(temp.c_str(), path.c_str());
        const int dir = ::open(QFileInfo(QString::fromStdString(path)).absolutePath().toLocal8Bit().constData(),
                               O_RDONLY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    // The same bytes as the case writes.
    const QString casePath = benchBankPath() + QStringLiteral("-case");
    writeBankFile(Db::shared(), g_benchBank, list, QDate(2026, 12, 15), casePath,
                  [](const QString&) { return true; });
    QFile caseFile(casePath + QStringLiteral(".txt")), floorFile(QString::fromStdString(path));
    if (!caseFile.open(QIODevice::ReadOnly) || !floorFile.open(QIODevice::ReadOnly) ||
        caseFile.readAll() != floorFile.readAll())
        state.SkipWithError("the floor wrote other bytes than the case");
    caseFile.remove();
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kCardPayments);
}
BENCHMARK(BM_WriteBankFileFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [](Db& db) {
        fillPaySheet(db);
        fillOverview(db);
        fillBonusSheet(db);
        fillBankLayout(db);
    });
}
