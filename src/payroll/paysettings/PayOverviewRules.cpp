#include "payroll/paysettings/PayOverviewRules.h"

#include "payroll/items/StructureInForce.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "core/RowReading.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace q::payroll {

namespace {

// The memberships paid under a structure in the as-of month that end on or after the first day
// of the month after it or not at all; the values of its marks are appended to `params`.
QString membershipsInForce(Db& db, const QString& structureText, const QString& month, std::vector<QVariant>& params)
{
    const QString paidUnder = paidUnderSql(db, QStringLiteral("M"), structureText, month, params);
    params.push_back(fromMonthKey(month).addMonths(1));
    return QStringLiteral(" WHERE %1 AND (M.终止日期 IS NULL OR M.终止日期 >= ?)").arg(paidUnder);
}

// The memberships' types the operator handles: every type with the right, otherwise those he
// handles today (handledTypesCondition) and not ended themselves.
QString typeScope(const OverviewOperator& op, const QDate& today, std::vector<QVariant>& params)
{
    if (op.allTypes)
        return {};
    params.push_back(today);
    const QString handled =
        handledTypesCondition(QStringLiteral("T.类型编号"), {op.dept, op.post, op.staffNo}, today, params);
    return QStringLiteral(" AND M.工资单类型编号 IN (SELECT T.类型编号 FROM 工资单类型 T"
                          " WHERE (T.终止日期 IS NULL OR T.终止日期 > ?) AND %1)")
        .arg(handled);
}

// The standing of the standard that fills a cell: its 顺序 (none: after every order) and the
// order it was read in; of two standards of one item, the later by these stands.
struct CellRank
{
    std::optional<qint64> order;
    bool filled = false;
    // Whether a standard of `next` order read after this cell's stands over it.
    bool yieldsTo(const std::optional<qint64>& next) const
    {
        if (!filled || !next)
            return true;
        return order && *order <= *next;
    }
};

// The cell of an item as it stands: its standard in force in the month (locked), or none.
OverviewCellRead cellNow(Db& db, qint64 membershipId, const QString& itemCode, const QDate& day)
{
    const auto s = standardInForce(db, membershipId, itemCode, day, true);
    return s ? OverviewCellRead{s->id, s->amount.value_or(Money()), s->end} : OverviewCellRead{};
}

// The memberships a row may come from: those whose department and post exist. A membership is
// listed when its employee has a record with a known category; his values come with it.
struct Membership
{
    QString dept, staffNo, deptName;
    QDate end;             // 终止日期; invalid: open
    bool recorded = false; // the membership's employee has a record with a known category
    payroll::formula::PersonParams params;
    QString name;
    bool listed = false;         // a standard in force was read, of a column or none
    std::vector<CellRank> ranks; // by column, once a standard was read
    std::vector<std::optional<Money>> amounts;
    std::vector<OverviewCellRead> read;
};

QHash<qint64, Membership> readMemberships(Db& db, const QString& where, const std::vector<QVariant>& params,
                                          const QDate& today)
{
    QHash<qint64, Membership> memberships;
    // Departments, categories and such are few; staff numbers and names are each their own.
    db.readEach(QStringLiteral(
                    "SELECT M.对应ID, M.部门编号, M.员工编号, D.职能部门名称, E.姓名, M.日工资, M.去年平均工资,"
                    " P.岗位类别代号, E.出生日期, E.学历, E.职称, E.户口类型, E.入职日期, E.参加工作日期,"
                    " C.类别编号, C.类别名称, M.终止日期 FROM %1 M"
                    " JOIN 职能部门new D ON M.部门编号 = D.职能部门编号"
                    " JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号"
                    " LEFT JOIN 员工档案 E ON M.员工编号 = E.工号"
                    " LEFT JOIN 员工类别 C ON E.员工类别 = C.类别名称")
                        .arg(payMemberships()) +
                    where,
                params, 17, [&](ReadRow& r) {
                    Membership& one = memberships[r.integer(0)];
                    one.dept = r.text(1);
                    one.staffNo = r.ownText(2);
                    if (!r.isNull(16))
                        one.end = r.day(16);
                    if (r.isNull(15))
                        return; // no record, or no category of its name
                    one.recorded = true;
                    one.deptName = r.text(3);
                    one.name = r.ownText(4);
                    payroll::formula::PersonParams& p = one.params;
                    p = {};
                    if (!r.isNull(5))
                        p.dailyWage = Money::fromUnits(r.units(5));
                    if (!r.isNull(6))
                        p.lastYearAverageWage = Money::fromUnits(r.units(6));
                    p.postCategory = r.text(7);
                    p.age = Decimal::whole(payroll::formula::calendarYears(r.day(8), today));
                    p.education = r.text(9);
                    p.title = r.text(10);
                    p.householdType = r.text(11);
                    p.seniorityMonths = Decimal::whole(payroll::formula::calendarMonths(r.day(12), today));
                    p.workYears = Decimal::whole(payroll::formula::calendarYears(r.day(13), today));
                    p.employeeCategory = r.text(14);
                });
    return memberships;
}

// The columns whose values a formula works out: the items that are no parameter and have one.
std::vector<int> formulaColumns(const PayOverview& sheet)
{
    std::vector<int> formulas;
    for (size_t k = 0; k < sheet.items.size(); ++k)
        if (!sheet.items[k].parameter && !sheet.items[k].formula.isEmpty())
            formulas.push_back(static_cast<int>(k));
    return formulas;
}

// completeOverviewRow with the sheet's formula columns worked out once, and a place for their values.
void completeRow(PayOverview& sheet, payroll::formula::OverviewEvaluator& evaluator, OverviewMember& m,
                 bool restart, const std::vector<int>& formulas, std::vector<payroll::formula::Outcome>& values)
{
    if (restart) {
        m.gross = Money();
        m.net = Money();
    }
    const size_t n = sheet.items.size();
    if (m.row.cells.size() < n)
        m.row.cells.resize(n);
    if (m.row.amounts.size() < n)
        m.row.amounts.resize(n);
    // The row's formulas worked out together: one referred to by others is worked out once.
    evaluator.evaluateColumns(m.row, formulas, values);
    auto value = values.begin();
    for (size_t k = 0; k < n; ++k) {
        const OverviewItem& item = sheet.items[k];
        if (item.parameter)
            continue;
        QString& cell = m.row.cells[k];
        Money shown;
        if (!item.formula.isEmpty()) {
            // Kept as the cell's amount, shown as "0.00" like every amount.
            shown = (value++)->value.rounded(2).toMoney();
            if (!cell.isNull()) // a new row's cells are null: nothing to let go
                cell = QString();
            m.row.amounts[k] = shown;
        } else if (const Money* amount = m.row.amountOf(k)) {
            shown = amount->rounded(2);
        } else {
            shown = Money::parse(cell).value_or(Money()).rounded(2);
        }
        const Money signedValue = item.deduction ? -shown : shown;
        if (item.gross)
            m.gross = m.gross.value_or(Money()) + signedValue;
        m.net = m.net.value_or(Money()) + signedValue;
    }
}

} // namespace

std::vector<OverviewItem> readOverviewItems(Db& db, qint64 structureId)
{
    // Lines without an order last, as the structure shows them.
    Query q(db,
            QStringLiteral(
                "SELECT 项目编号, 项目名称, 公式, 参数项, 扣项, 应发项, 计税项, 显示项, 发放日期, 顺序, 精度 "
                "FROM 工资结构明细 WHERE 结构ID = ? ORDER BY ") +
                db.dialect().orderNullsLast(QStringLiteral("顺序")) + QStringLiteral(", ID"),
            {structureId});
    std::vector<OverviewItem> items;
    while (q.next()) {
        const QString precision = q.str(10).trimmed();
        items.push_back({q.str(0), q.str(1), q.str(2).trimmed(), q.integer(3) != 0, q.integer(4) != 0,
                         q.integer(5) != 0, q.integer(6) != 0, q.integer(7) != 0, q.integer(8), q.integer(9),
                         precision.isEmpty() ? QStringLiteral("分") : precision});
    }
    return items;
}

QString overviewMonth(const QString& year, const QString& month)
{
    const QString y = year.trimmed(), m = month.trimmed();
    bool yearOk = y.size() == 4, monthOk = !m.isEmpty() && m.size() <= 2;
    for (QChar c : y + m)
        if (c < u'0' || c > u'9')
            yearOk = false;
    if (!yearOk || !monthOk || m.toInt() < 1 || m.toInt() > 12)
        return {};
    return y + QStringLiteral("%1").arg(m.toInt(), 2, 10, QLatin1Char('0'));
}

PayOverview overviewColumns(Db& db, qint64 structureId)
{
    PayOverview sheet;
    sheet.items = readOverviewItems(db, structureId);
    for (const OverviewItem& i : sheet.items)
        sheet.context.overviewItems.push_back({i.code, i.formula});
    return sheet;
}

QString readPayOverview(Db& db, const QString& structureText, const QString& month,
                        const OverviewOperator& op, PayOverview& sheet, const QDate& today)
{
    if (structureText.trimmed().isEmpty())
        return kChooseOverview;
    if (month.size() != 6 || !fromMonthKey(month).isValid())
        return kOverviewMonthInvalid;
    sheet.members.clear();
    sheet.month = month;
    const int lastMonth = payroll::formula::lastPayMonth();
    sheet.context.payMonth = lastMonth > 0 ? lastMonth : fromMonthKey(month).month();
    std::vector<QVariant> memberParams;
    QString where = membershipsInForce(db, structureText, month, memberParams);
    where += typeScope(op, today, memberParams); // its marks after the others'
    // Each item code's column: the first of its code, found by the code's UTF-8 as read. A
    // membership's standards mostly come in the order of the columns, so the column after the
    // last one found is tried first.
    std::unordered_map<std::string, qint64, BytesHash, std::equal_to<>> columnOf;
    std::vector<std::string> codeBytes;
    std::vector<qint64> firstOfCode;
    for (size_t c = 0; c < sheet.items.size(); ++c) {
        codeBytes.push_back(sheet.items[c].code.toStdString());
        firstOfCode.push_back(columnOf.emplace(codeBytes.back(), static_cast<qint64>(c)).first->second);
    }
    // Codes are a few bytes: compared in place rather than through a library call per standard.
    const auto sameBytes = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    const auto columnOfCode = [&](std::string_view code, size_t guess) -> qint64 {
        if (guess < codeBytes.size() && sameBytes(codeBytes[guess], code))
            return firstOfCode[guess];
        const auto c = columnOf.find(code);
        return c != columnOf.end() ? c->second : -1;
    };

    QHash<qint64, Membership> memberships = readMemberships(db, where, memberParams, today);

    // The standards of the listed memberships, read by membership in no order, each put into its
    // membership's cell as read (the membership's rows mostly come together).
    const size_t n = sheet.items.size();
    qint64 lastId = 0;
    Membership* last = nullptr;
    size_t guess = 0;
    eachStandardInForce(db, month, QStringLiteral("SELECT M.对应ID FROM %1 M").arg(payMemberships()) + where,
                        memberParams,
                        {QStringLiteral("对应ID"), QStringLiteral("项目编号"), QStringLiteral("金额"),
                         QStringLiteral("顺序"), QStringLiteral("ID"), QStringLiteral("终止日期")},
                        [&](ReadRow& r) {
                            const qint64 id = r.integer(0);
                            if (!last || id != lastId) {
                                const auto m = memberships.find(id);
                                last = m == memberships.end() || !m->recorded ? nullptr : &*m;
                                lastId = id;
                                if (!last)
                                    return;
                                if (!last->listed) {
                                    last->listed = true;
                                    last->ranks.resize(n);
                                    last->amounts.resize(n);
                                    last->read.resize(n);
                                }
                            }
                            // A NULL or empty code names no column.
                            const std::string_view code = r.bytes(1);
                            if (code.empty())
                                return;
                            const qint64 column = columnOfCode(code, guess);
                            guess = static_cast<size_t>(column + 1);
                            if (column < 0)
                                return;
                            // Most have an order: its NULL is asked after a 0 only.
                            std::optional<qint64> order;
                            if (const qint64 o = r.integer(3); o != 0 || !r.isNull(3))
                                order = o;
                            const auto c = static_cast<size_t>(column);
                            CellRank& rank = last->ranks[c];
                            if (!rank.yieldsTo(order))
                                return;
                            rank = {order, true};
                            const Money amount = Money::fromUnits(r.units(2));
                            last->amounts[c] = amount;
                            last->read[c] = {r.integer(4), amount, r.isNull(5) ? QDate() : r.day(5)};
                        });
    // One row per membership that has a standard in force, under its own department: a person
    // with two memberships has two rows, each saved into its own membership.
    std::vector<std::pair<qint64, Membership*>> listed;
    for (auto it = memberships.begin(); it != memberships.end(); ++it)
        if (it->listed)
            listed.emplace_back(it.key(), &*it);
    // By department (shorter codes first), staff number, then the order the memberships were made.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second->dept, a.second->staffNo, a.first) <
               std::tie(b.second->dept, b.second->staffNo, b.first);
    });
    const std::vector<size_t> order =
        shorterCodesFirst(listed.size(), [&](size_t k) { return listed[k].second->dept; });

    payroll::formula::OverviewEvaluator evaluator(sheet.context);
    const std::vector<int> formulas = formulaColumns(sheet);
    std::vector<payroll::formula::Outcome> values;
    sheet.members.reserve(listed.size());
    for (const size_t k : order) {
        const qint64 id = listed[k].first;
        Membership& one = *listed[k].second;
        OverviewMember m;
        m.membershipId = id;
        m.membership = {id, one.end};
        m.department = codeAndName(one.dept, one.deptName);
        m.member = codeAndName(one.staffNo, one.name);
        m.row.staffNo = one.staffNo;
        m.row.cells.assign(n, QString());
        m.row.amounts = std::move(one.amounts);
        m.row.params = one.params;
        m.read = std::move(one.read);
        completeRow(sheet, evaluator, m, false, formulas, values);
        sheet.members.push_back(std::move(m));
    }
    return {};
}

void completeOverviewRow(PayOverview& sheet, payroll::formula::OverviewEvaluator& evaluator, OverviewMember& m,
                         bool restart)
{
    std::vector<payroll::formula::Outcome> values;
    completeRow(sheet, evaluator, m, restart, formulaColumns(sheet), values);
}

QString saveOverviewCell(Db& db, const OverviewCellSave& in, Money* saved, OverviewCellRead* now)
{
    const std::optional<Money> typed = Money::parse(in.amountText.trimmed());
    if (!typed)
        return kOverviewAmountInvalid;
    const Money amount = typed->rounded(2);
    if (in.keepHistory && !in.from.isValid())
        return kOverviewAmountInvalid;
    Transaction t(db);
    std::vector<QVariant> params;
    const QString handled = typeScope(in.op, in.today, params);
    if (!handled.isEmpty()) {
        params.insert(params.begin(), in.membershipId);
        if (!db.exists(QStringLiteral("SELECT 1 FROM %1 M WHERE M.对应ID = ?").arg(payMemberships()) + handled, params))
            return kNotOverviewHandler;
    }
    const QDate shown = in.month.isEmpty() ? in.today : fromMonthKey(in.month);
    // The change is opened through the membership's owner for the first month it touches: with
    // history the month of `from`; without, every month the standard corrected has been in force.
    // A post move since the read (the edit would be paid nowhere, or only until the move), a
    // month after the membership's end and a month a pay sheet holds refuse it.
    const MembershipSeen membership = in.membership.id != 0 ? in.membership : seeMembership(db, in.membershipId);
    std::optional<PayChange> opened;
    if (in.keepHistory) {
        if (QString r = openPayChange(db, {membership, monthKey(in.from), false}, &opened); !r.isEmpty())
            return r;
    } else {
        const auto current = standardInForce(db, in.membershipId, in.item.code, shown);
        if (QString r = openPayChange(db, {membership, current ? current->month : monthKey(shown), false}, &opened);
            !r.isEmpty())
            return r;
    }
    if (!opened)
        return kNotOverviewHandler;
    // Another clerk's save since the read, in place or with history, is refused as the pay
    // detail refuses it: written over, it would be lost unseen.
    if (in.read && cellNow(db, in.membershipId, in.item.code, shown) != *in.read)
        return kRowChangedByOtherUser;
    if (in.keepHistory) {
        const OverviewItem& i = in.item;
        if (!in.endLaterChanges)
            if (const auto later = laterChanges(db, in.membershipId, {i.code}, monthKey(in.from)); !later.empty())
                return laterChangesQuestion(later);
        PayStandard next;
        if (const auto before = standardInForce(db, in.membershipId, i.code, in.from, true)) {
            // The successor of the standard in force: only the amount, the month and the day set change.
            next = *before;
            next.remark.clear();
        } else {
            next.membershipId = in.membershipId;
            next.staffNo = opened->membership().staffNo;
            next.itemCode = i.code;
            next.itemName = i.name;
            next.payDay = i.payDay;
            next.shown = i.shown;
            next.deduction = i.deduction;
            next.gross = i.gross;
            next.taxable = i.taxable;
            next.parameter = i.parameter;
            next.formula = i.formula;
            next.order = i.order;
            next.precision = i.precision.isEmpty() ? QStringLiteral("分") : i.precision;
        }
        next.amount = amount;
        next.month = monthKey(in.from);
        next.setDate = in.today;
        if (QString r = setStandardFrom(db, *opened, next, in.from); !r.isEmpty())
            return r;
    } else {
        const auto current = standardInForce(db, in.membershipId, in.item.code, shown, true);
        if (!current)
            return kNoOpenStandard;
        correctStandard(db, *opened, current->id, amount);
    }
    const OverviewCellRead after = cellNow(db, in.membershipId, in.item.code, shown);
    t.commit();
    if (saved)
        *saved = amount;
    if (now)
        *now = after;
    return {};
}

} // namespace q::payroll
