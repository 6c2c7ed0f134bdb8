#include "payroll/paysettings/PayOverviewRules.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"

#include <QHash>

namespace q {

namespace {

// The listed memberships of a structure (parameter 1) that end on or after the first day of
// the month after the as-of month (parameter 2) or not at all, with their department, post and
// employee category; %1 joins the employee record.
const QString kMemberships =
    QStringLiteral(" FROM 工资单类型对应员工 M %1"
                   " JOIN 职能部门new D ON M.部门编号 = D.职能部门编号"
                   " JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号"
                   " JOIN 员工类别 C ON E.员工类别 = C.类别名称"
                   " WHERE M.工资结构 = ? AND (M.终止日期 IS NULL OR M.终止日期 >= ?)");
// Their standards in force in the month: set in or before it (before the next month's first
// day, parameter 3), applying from it or earlier (parameter 4) and ending after it or not at all
// (parameter 5, the next month's first day again).
const QString kInForce = QStringLiteral(" AND W.设置日期 < ? AND W.执行年月 <= ?"
                                        " AND (W.终止日期 IS NULL OR W.终止日期 >= ?)");

// The memberships' types the operator handles: every type with the right, otherwise those of
// his current handler rows.
QString typeScope(const OverviewOperator& op, const QDate& today, std::vector<QVariant>& params)
{
    if (op.allTypes)
        return {};
    params.insert(params.end(), {op.dept, op.post, today, today, today});
    return QStringLiteral(
        " AND M.工资单类型编号 IN (SELECT H.工资单类型编号 FROM 工资事务处理人设置 H JOIN 工资单类型 T"
        " ON T.类型编号 = H.工资单类型编号 WHERE H.部门编号 = ? AND H.岗位编号 = ?"
        " AND H.开始日期 <= ? AND (H.终止日期 IS NULL OR H.终止日期 > ?)"
        " AND (T.终止日期 IS NULL OR T.终止日期 > ?))");
}

QString shownAmount(Money m)
{
    return m.toString(2);
}

} // namespace

std::vector<OverviewItem> readOverviewItems(Db& db, qint64 structureId)
{
    Query q(db,
            QStringLiteral(
                "SELECT 项目编号, 项目名称, 公式, 参数项, 扣项, 应发项, 计税项, 显示项, 发放日期, 顺序 "
                "FROM 工资结构明细 WHERE 结构ID = ? ORDER BY 顺序, ID"),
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
    std::vector<QVariant> standardParams{structureText, next, next, month, next};
    typeScope(op, today, standardParams);
    const QString standardsFrom =
        kMemberships.arg(QStringLiteral(
            "JOIN 工资福利待遇 W ON M.对应ID = W.对应ID JOIN 员工档案 E ON W.员工编号 = E.工号")) +
        kInForce + scope;

    // The members' own values, by membership.
    struct Facts
    {
        QString deptName, name;
        formula::PersonParams params;
    };
    QHash<qint64, Facts> facts;
    {
        Query q(db,
                QStringLiteral(
                    "SELECT M.对应ID, D.职能部门名称, E.姓名, M.日工资, M.去年平均工资, P.岗位类别代号, "
                    "E.出生日期, E.学历, E.职称, E.户口类型, E.入职日期, E.参加工作日期, C.类别编号") +
                    kMemberships.arg(QStringLiteral("JOIN 员工档案 E ON M.员工编号 = E.工号")) + scope,
                memberParams);
        while (q.next()) {
            Facts f;
            f.deptName = q.str(1);
            f.name = q.str(2);
            formula::PersonParams& p = f.params;
            if (!q.isNull(3))
                p.dailyWage = q.money(3);
            if (!q.isNull(4))
                p.lastYearAverageWage = q.money(4);
            p.postCategory = q.str(5);
            p.age = Decimal::whole(formula::calendarYears(q.date(6), today));
            p.education = q.str(7);
            p.title = q.str(8);
            p.householdType = q.str(9);
            p.seniorityMonths = Decimal::whole(formula::calendarMonths(q.date(10), today));
            p.workYears = Decimal::whole(formula::calendarYears(q.date(11), today));
            p.employeeCategory = q.str(12);
            facts.insert(q.value(0).toLongLong(), f);
        }
    }

    // The standards, in the order the rows are made.
    ColumnBatch rows({{QStringLiteral("员工编号"), ColumnBatch::Text},
                      {QStringLiteral("对应ID"), ColumnBatch::Integer},
                      {QStringLiteral("项目编号"), ColumnBatch::Text},
                      {QStringLiteral("金额"), ColumnBatch::Amount},
                      {QStringLiteral("部门编号"), ColumnBatch::Text}});
    db.readBatch(QStringLiteral("SELECT W.员工编号, W.对应ID, W.项目编号, W.金额, D.职能部门编号") +
                     standardsFrom + QStringLiteral(" ORDER BY D.职能部门编号, W.员工编号, W.顺序"),
                 standardParams, rows);
    // Departments with shorter codes first.
    const std::vector<size_t> order =
        shorterCodesFirst(rows.rows(), [&](size_t r) { return rows.text(4, r); });

    QHash<QString, int> columnOf;
    for (int c = static_cast<int>(sheet.items.size()) - 1; c >= 0; --c)
        columnOf.insert(sheet.items[static_cast<size_t>(c)].code, c); // the first column of a code
    const size_t n = sheet.items.size();
    formula::OverviewEvaluator evaluator(sheet.context);
    OverviewMember* current = nullptr;
    for (const size_t r : order) {
        const QString& staffNo = rows.text(0, r);
        if (!current || current->row.staffNo != staffNo) {
            if (current)
                completeOverviewRow(sheet, evaluator, *current, false);
            OverviewMember m;
            m.membershipId = rows.number(1, r);
            const Facts f = facts.value(m.membershipId);
            m.department = codeAndName(rows.text(4, r), f.deptName);
            m.member = codeAndName(staffNo, f.name);
            m.row.staffNo = staffNo;
            m.row.cells.assign(n, QString());
            m.row.params = f.params;
            sheet.members.push_back(std::move(m));
            current = &sheet.members.back();
        }
        const auto c = columnOf.constFind(rows.text(2, r));
        if (c != columnOf.constEnd())
            current->row.cells[static_cast<size_t>(*c)] = shownAmount(Money::fromUnits(rows.number(3, r)));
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
        if (!item.formula.isEmpty())
            cell = evaluator.evaluateColumn(m.row, static_cast<int>(k)).value.toFixedText(2);
        const Money value = Money::parse(cell).value_or(Money()).rounded(2);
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
