#include "payroll/paysettings/PayOverviewRules.h"

#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace q {

namespace {

// The memberships of a structure (parameter 1) that end on or after the first day of the month
// after the as-of month (parameter 2) or not at all.
const QString kMembershipsInForce =
    QStringLiteral(" WHERE M.工资结构 = ? AND (M.终止日期 IS NULL OR M.终止日期 >= ?)");
// Their standards in force in the month: set in or before it (before the next month's first
// day, parameter 3), applying from it or earlier (parameter 4) and ending after it or not at all
// (parameter 5, the next month's first day again).
const QString kInForce = QStringLiteral(" AND W.设置日期 < ? AND W.执行年月 <= ?"
                                        " AND (W.终止日期 IS NULL OR W.终止日期 >= ?)");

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

// The memberships a row may come from: those whose department and post exist. A member's own
// values come with his membership when his employee record and its category exist; a
// membership without them lists only standards that name another employee who has both.
struct Membership
{
    QString dept, staffNo, deptName;
    bool recorded = false; // the membership's employee has a record with a known category
    formula::PersonParams params;
    QString name;
};

QHash<qint64, Membership> readMemberships(Db& db, const QString& scope, const std::vector<QVariant>& params,
                                          const QDate& today)
{
    QHash<qint64, Membership> memberships;
    ColumnBatch m({{QStringLiteral("对应ID"), ColumnBatch::Integer},
                   {QStringLiteral("部门编号"), ColumnBatch::Text},
                   {QStringLiteral("员工编号"), ColumnBatch::Text},
                   {QStringLiteral("职能部门名称"), ColumnBatch::Text},
                   {QStringLiteral("姓名"), ColumnBatch::Text},
                   {QStringLiteral("日工资"), ColumnBatch::Amount},
                   {QStringLiteral("去年平均工资"), ColumnBatch::Amount},
                   {QStringLiteral("岗位类别代号"), ColumnBatch::Text},
                   {QStringLiteral("出生日期"), ColumnBatch::Day},
                   {QStringLiteral("学历"), ColumnBatch::Text},
                   {QStringLiteral("职称"), ColumnBatch::Text},
                   {QStringLiteral("户口类型"), ColumnBatch::Text},
                   {QStringLiteral("入职日期"), ColumnBatch::Day},
                   {QStringLiteral("参加工作日期"), ColumnBatch::Day},
                   {QStringLiteral("类别编号"), ColumnBatch::Text},
                   {QStringLiteral("类别名称"), ColumnBatch::Text}});
    db.readBatch(QStringLiteral(
                     "SELECT M.对应ID, M.部门编号, M.员工编号, D.职能部门名称, E.姓名, M.日工资, M.去年平均工资,"
                     " P.岗位类别代号, E.出生日期, E.学历, E.职称, E.户口类型, E.入职日期, E.参加工作日期,"
                     " C.类别编号, C.类别名称 FROM 工资单类型对应员工 M"
                     " JOIN 职能部门new D ON M.部门编号 = D.职能部门编号"
                     " JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号"
                     " LEFT JOIN 员工档案 E ON M.员工编号 = E.工号"
                     " LEFT JOIN 员工类别 C ON E.员工类别 = C.类别名称") +
                     kMembershipsInForce + scope,
                 params, m);
    const auto date = [&](int c, size_t r) { return m.isNull(c, r) ? QDate() : m.date(c, r); };
    for (size_t r = 0; r < m.rows(); ++r) {
        Membership& one = memberships[m.number(0, r)];
        one.dept = m.text(1, r);
        one.staffNo = m.text(2, r);
        if (m.isNull(15, r))
            continue; // no record, or no category of its name
        one.recorded = true;
        one.deptName = m.text(3, r);
        one.name = m.text(4, r);
        formula::PersonParams& p = one.params;
        p = {};
        if (!m.isNull(5, r))
            p.dailyWage = Money::fromUnits(m.number(5, r));
        if (!m.isNull(6, r))
            p.lastYearAverageWage = Money::fromUnits(m.number(6, r));
        p.postCategory = m.text(7, r);
        p.age = Decimal::whole(formula::calendarYears(date(8, r), today));
        p.education = m.text(9, r);
        p.title = m.text(10, r);
        p.householdType = m.text(11, r);
        p.seniorityMonths = Decimal::whole(formula::calendarMonths(date(12, r), today));
        p.workYears = Decimal::whole(formula::calendarYears(date(13, r), today));
        p.employeeCategory = m.text(14, r);
    }
    return memberships;
}

// Employees other than the memberships' own that the standards read (`rows`: 对应ID, and the
// staff number of a standard naming another employee) name: those with a record of a known
// category count.
QSet<QString> recordedOthers(Db& db, const ColumnBatch& rows, const QHash<qint64, Membership>& memberships)
{
    QSet<QString> otherRecorded;
    QStringList others;
    for (size_t r = 0; r < rows.rows(); ++r)
        if (!rows.isNull(1, r) && memberships.contains(rows.number(0, r)))
            others << rows.text(1, r);
    others.removeDuplicates();
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype from = 0; from < others.size(); from += kPerStatement) {
        const QStringList part = others.mid(from, kPerStatement);
        std::vector<QVariant> params(part.begin(), part.end());
        QString marks = QStringLiteral("?");
        for (qsizetype i = 1; i < part.size(); ++i)
            marks += QStringLiteral(", ?");
        Query q(db,
                QStringLiteral("SELECT E.工号 FROM 员工档案 E JOIN 员工类别 C ON E.员工类别 = C.类别名称"
                               " WHERE E.工号 IN (%1)")
                    .arg(marks),
                params);
        while (q.next())
            otherRecorded.insert(q.str(0));
    }
    return otherRecorded;
}

// The rows of the standards read (`rows`: 对应ID, the staff number of a standard naming another
// employee) by the member (department, staff number) they list under, the members in the
// order their first rows came.
struct MemberRows
{
    std::vector<std::pair<QString, QString>> keys;
    QHash<std::pair<QString, QString>, std::vector<size_t>> rows;
};

MemberRows rowsByMember(const ColumnBatch& rows, const QHash<qint64, Membership>& memberships,
                        const QSet<QString>& otherRecorded)
{
    MemberRows out;
    auto& [keys, byMember] = out;
    qint64 lastOwn = -1; // the membership whose own rows went last into `ownRows`
    std::vector<size_t>* ownRows = nullptr;
    for (size_t r = 0; r < rows.rows(); ++r) {
        const qint64 id = rows.number(0, r);
        const bool own = rows.isNull(1, r);
        if (own && id == lastOwn) { // a membership's rows come together: the same member as before
            ownRows->push_back(r);
            continue;
        }
        const auto m = memberships.constFind(id);
        if (m == memberships.cend() || (own ? !m->recorded : !otherRecorded.contains(rows.text(1, r))))
            continue;
        std::pair<QString, QString> key(m->dept, own ? m->staffNo : rows.text(1, r));
        auto it = byMember.find(key);
        if (it == byMember.end()) {
            keys.push_back(key);
            it = byMember.insert(key, {});
        }
        it->push_back(r);
        lastOwn = own ? id : -1;
        ownRows = &*it;
    }
    return out;
}

} // namespace

std::vector<OverviewItem> readOverviewItems(Db& db, qint64 structureId)
{
    // Lines without an order last, as the structure shows them.
    Query q(db,
            QStringLiteral(
                "SELECT 项目编号, 项目名称, 公式, 参数项, 扣项, 应发项, 计税项, 显示项, 发放日期, 顺序 "
                "FROM 工资结构明细 WHERE 结构ID = ? ORDER BY ") +
                db.dialect().orderNullsLast(QStringLiteral("顺序")) + QStringLiteral(", ID"),
            {structureId});
    std::vector<OverviewItem> items;
    while (q.next())
        items.push_back({q.str(0), q.str(1), q.str(2).trimmed(), q.integer(3) != 0, q.integer(4) != 0,
                         q.integer(5) != 0, q.integer(6) != 0, q.integer(7) != 0, q.integer(8),
                         q.integer(9)});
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
    const int lastMonth = formula::lastPayMonth();
    sheet.context.payMonth = lastMonth > 0 ? lastMonth : fromMonthKey(month).month();
    const QDate next = fromMonthKey(month).addMonths(1);
    std::vector<QVariant> memberParams{structureText, next};
    const QString scope = typeScope(op, today, memberParams);
    // Each item code's column: the first of its code.
    QHash<QString, qint64> columnOf;
    for (size_t c = 0; c < sheet.items.size(); ++c)
        if (!columnOf.contains(sheet.items[c].code))
            columnOf.insert(sheet.items[c].code, static_cast<qint64>(c));
    std::vector<QVariant> standardParams;
    standardParams.insert(standardParams.end(), {structureText, next, next, month, next});
    typeScope(op, today, standardParams);

    const QHash<qint64, Membership> memberships = readMemberships(db, scope, memberParams, today);

    // The standards of those memberships, read by membership in no order. A standard that names
    // the membership's own employee comes without his staff number; one that names another
    // employee (or none) with it.
    ColumnBatch rows({{QStringLiteral("对应ID"), ColumnBatch::Integer},
                      {QStringLiteral("员工编号"), ColumnBatch::Text},
                      {QStringLiteral("列"), ColumnBatch::Text},
                      {QStringLiteral("金额"), ColumnBatch::Amount},
                      {QStringLiteral("顺序"), ColumnBatch::Integer}});
    db.readBatch(QStringLiteral("SELECT W.对应ID, CASE WHEN W.员工编号 = M.员工编号 THEN NULL ELSE W.员工编号 END,"
                                " W.项目编号, W.金额, W.顺序 FROM 工资单类型对应员工 M"
                                " JOIN 工资福利待遇 W ON W.对应ID = M.对应ID") +
                     kMembershipsInForce + kInForce + QStringLiteral(" AND W.员工编号 IS NOT NULL") + scope,
                 standardParams, rows);
    // The rows of each member, by department and staff number; within a member by 顺序, rows
    // without one last (as on the sheets and structures), then as read.
    auto [keys, byMember] = rowsByMember(rows, memberships, recordedOthers(db, rows, memberships));
    std::sort(keys.begin(), keys.end());
    // Departments with shorter codes first.
    const std::vector<size_t> keyOrder = shorterCodesFirst(keys.size(), [&](size_t k) { return keys[k].first; });
    auto orderBefore = [&](size_t a, size_t b) {
        const bool na = rows.isNull(4, a), nb = rows.isNull(4, b);
        if (na || nb)
            return nb && !na;
        return rows.number(4, a) < rows.number(4, b);
    };

    const size_t n = sheet.items.size();
    formula::OverviewEvaluator evaluator(sheet.context);
    OverviewMember* current = nullptr;
    for (const size_t k : keyOrder) {
        const auto& [dept, staffNo] = keys[k];
        std::vector<size_t>& own = byMember[keys[k]];
        if (!std::is_sorted(own.begin(), own.end(), orderBefore))
            std::stable_sort(own.begin(), own.end(), orderBefore);
        // Rows of one staff number that follow each other make one member row, whatever their
        // departments.
        if (!current || current->row.staffNo != staffNo) {
            if (current)
                completeOverviewRow(sheet, evaluator, *current, false);
            OverviewMember m;
            m.membershipId = rows.number(0, own.front());
            const Membership& first = *memberships.constFind(m.membershipId);
            m.department = codeAndName(dept, first.deptName);
            m.member = codeAndName(staffNo, first.name);
            m.row.staffNo = staffNo;
            m.row.cells.assign(n, QString());
            m.row.amounts.assign(n, std::nullopt);
            m.row.params = first.params;
            sheet.members.push_back(std::move(m));
            current = &sheet.members.back();
        }
        for (const size_t r : own) {
            if (const qint64 c = rows.isNull(2, r) ? -1 : columnOf.value(rows.text(2, r), -1); c >= 0)
                current->row.amounts[static_cast<size_t>(c)] = Money::fromUnits(rows.number(3, r));
        }
    }
    if (current)
        completeOverviewRow(sheet, evaluator, *current, false);
    return {};
}

void completeOverviewRow(PayOverview& sheet, formula::OverviewEvaluator& evaluator, OverviewMember& m,
                         bool restart)
{
    if (restart) {
        m.gross = Money();
        m.net = Money();
    }
    for (size_t k = 0; k < sheet.items.size(); ++k) {
        const OverviewItem& item = sheet.items[k];
        if (item.parameter)
            continue;
        QString& cell = m.row.cells[k];
        Money value;
        if (!item.formula.isEmpty()) {
            const formula::Exact shown = evaluator.evaluateColumn(m.row, static_cast<int>(k)).value.rounded(2);
            cell = shown.toFixedText(2);
            value = shown.toMoney();
        } else if (const Money* amount = m.row.amountOf(k)) {
            value = amount->rounded(2);
        } else {
            value = Money::parse(cell).value_or(Money()).rounded(2);
        }
        const Money signedValue = item.deduction ? -value : value;
        if (item.gross)
            m.gross = m.gross.value_or(Money()) + signedValue;
        m.net = m.net.value_or(Money()) + signedValue;
    }
}

QString saveOverviewCell(Db& db, const OverviewCellSave& in, Money* saved)
{
    const std::optional<Money> typed = Money::parse(in.amountText.trimmed());
    if (!typed)
        return kOverviewAmountInvalid;
    const Money amount = typed->rounded(2);
    if (in.keepHistory && !in.from.isValid())
        return kOverviewAmountInvalid;
    Transaction t(db);
    std::vector<QVariant> params{in.membershipId};
    QString sql = QStringLiteral("SELECT 员工编号 FROM 工资单类型对应员工 M WHERE M.对应ID = ?") +
                  typeScope(in.op, in.today, params);
    sql += db.dialect().forUpdateOf(QStringLiteral("M"));
    QString staffNo;
    {
        Query q(db, sql, params);
        if (!q.next())
            return kNotOverviewHandler;
        staffNo = q.str(0);
    }
    if (in.keepHistory) {
        db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 终止日期 = ? WHERE 项目编号 = ? AND 对应ID = ? AND "
                               "终止日期 IS NULL"),
                {in.from, in.item.code, in.membershipId});
        const OverviewItem& i = in.item;
        db.exec(QStringLiteral("INSERT INTO 工资福利待遇 (对应ID, 员工编号, 项目编号, 项目名称, 金额, "
                               "发放日期, 显示项, 扣项, "
                               "应发项, 计税项, 参数项, 公式, 顺序, 设置日期, 执行年月) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {in.membershipId, in.staffNo.isEmpty() ? staffNo : in.staffNo, i.code, i.name,
                 QVariant::fromValue(amount), i.payDay, int(i.shown), int(i.deduction), int(i.gross),
                 int(i.taxable), int(i.parameter),
                 i.formula.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(i.formula),
                 i.order, in.today, monthKey(in.from)});
    } else if (db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 金额 = ? WHERE 项目编号 = ? AND 对应ID = ? "
                                      "AND 终止日期 IS NULL"),
                       {QVariant::fromValue(amount), in.item.code, in.membershipId}) == 0) {
        return kNoOpenStandard;
    }
    t.commit();
    if (saved)
        *saved = amount;
    return {};
}

} // namespace q
