#include "reports/payroll/PayReportRules.h"

#include "core/ColumnBatch.h"
#include "core/Db.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace q::reports {

namespace {

QString boundMarks(const QStringList& values, std::vector<QVariant>& params)
{
    QString out;
    for (const QString& v : values) {
        out += out.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params.push_back(v);
    }
    return out;
}

// Staff numbers and item codes of different lengths come in their numeric order.
bool codeBefore(const QString& a, const QString& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

enum class Key { Department, Employee, Month, EmployeeMonth };

struct Line
{
    QString dept, deptName, staff, name, month;
    std::vector<Money> items;
    std::optional<Money> gross, net;
};

QString lineKey(const QString& dept, const QString& staff, const QString& month)
{
    return dept + QChar(0x1f) + staff + QChar(0x1f) + month;
}

// Adds the sum in column i to `to`; a sum of nothing (NULL) adds nothing.
void addSum(std::optional<Money>& to, const Query& q, int i)
{
    if (!q.isNull(i))
        to = to.value_or(Money()) + q.money(i);
}

PayPivot pivot(Db& db, const PayPivotRequest& r, Key key)
{
    PayPivot out;
    const bool byDept = key != Key::Month;
    const bool byStaff = key == Key::Employee || key == Key::EmployeeMonth;
    const bool byMonth = key == Key::Month || key == Key::EmployeeMonth;
    if (r.departments.isEmpty() || r.items.empty())
        return out;
    // The ticked departments that exist, with their names: one small read, so that the item rows
    // need no join to the department table.
    QHash<QString, QString> names;
    {
        std::vector<QVariant> params;
        Query q(
            db,
            QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 IN (%1)")
                .arg(boundMarks(r.departments, params)),
            params);
        while (q.next())
            names.insert(q.str(0), q.str(1));
    }
    QStringList departments;
    for (const QString& d : r.departments)
        if (names.contains(d) && !departments.contains(d))
            departments << d;
    if (departments.isEmpty())
        return out;
    const QString first = r.firstMonth.toString(QStringLiteral("yyyyMM"));
    const QString last = r.lastMonth.toString(QStringLiteral("yyyyMM"));
    QHash<QString, size_t> itemColumn;
    for (size_t k = 0; k < r.items.size(); ++k)
        itemColumn.insert(r.items[k].code, k);

    // The sheets of the months, each with its month: few rows, so that the item rows and lines
    // are found by their own sheet numbers and need no join to learn their month.
    QHash<QString, QString> monthOfSheet;
    QStringList sheets;
    {
        Query q(db, QStringLiteral("SELECT 工资单编号, 年月 FROM 工资单 WHERE 年月 BETWEEN ? AND ?"),
                {first, last});
        while (q.next()) {
            monthOfSheet.insert(q.str(0), q.str(1));
            sheets << q.str(0);
        }
    }
    if (sheets.isEmpty())
        return out;
    sheets.sort();

    // The item rows of the ticked departments (by the item row's 部门编号) on the sheets, summed
    // first by department, sheet and item (and staff number for the employee reports), so that
    // the months and the employees' names are joined to the few sums, not to every item row. The
    // department summary takes the item rows of the department's own lines; the other reports
    // those of employees that have a record.
    std::vector<QVariant> params;
    const QString departmentMarks = boundMarks(departments, params);
    const QString sheetMarks = boundMarks(sheets, params);
    const QString where =
        QStringLiteral(" WHERE i.部门编号 IN (%1) AND i.工资单编号 IN (%2)").arg(departmentMarks, sheetMarks);
    QHash<QString, Line> lines;
    auto lineOf = [&](const QString& dept, const QString& staff, const QString& name, const QString& month) {
        auto it = lines.find(lineKey(dept, staff, month));
        if (it == lines.end()) {
            Line l;
            l.dept = dept;
            l.deptName = names.value(dept);
            l.staff = staff;
            l.name = name;
            l.month = month;
            l.items.assign(r.items.size(), Money());
            it = lines.insert(lineKey(dept, staff, month), l);
        }
        return it;
    };
    if (byStaff) {
        const QString keys = byMonth ? QStringLiteral("i.部门编号, i.员工编号, i.工资单编号, i.工资项目编号")
                                     : QStringLiteral("i.部门编号, i.员工编号, i.工资项目编号");
        Query q(db,
                QStringLiteral("SELECT k.部门编号, k.员工编号, e.姓名, %1, k.工资项目编号, k.金额 FROM ("
                               "SELECT %2, SUM(i.金额) AS 金额 FROM 工资单项目明细 i")
                        .arg(byMonth ? QStringLiteral("k.工资单编号") : QStringLiteral("NULL"), keys) +
                    where + QStringLiteral(" GROUP BY %1) k JOIN 员工档案 e ON e.工号 = k.员工编号").arg(keys),
                params);
        while (q.next()) {
            const auto it = lineOf(q.str(0), q.str(1), q.str(2), byMonth ? monthOfSheet.value(q.str(3)) : QString());
            if (const auto col = itemColumn.constFind(q.str(4)); col != itemColumn.cend())
                it->items[*col] += q.money(5);
        }
    } else {
        // The department summary takes the item rows of the department's own lines; the month
        // summary those of employees that have a record.
        const QString sums =
            key == Key::Department
                ? QStringLiteral("SELECT i.部门编号, i.工资单编号, i.工资项目编号, SUM(i.金额) FROM 工资单项目明细 i"
                                 " JOIN 工资单明细 d ON d.明细ID = i.明细ID AND d.部门编号 = i.部门编号")
                : QStringLiteral("SELECT NULL, i.工资单编号, i.工资项目编号, SUM(i.金额) FROM 工资单项目明细 i");
        const QString employees = key == Key::Department
                                      ? QString()
                                      : QStringLiteral(" AND i.员工编号 IN (SELECT 工号 FROM 员工档案)");
        const QString group = key == Key::Department ? QStringLiteral(" GROUP BY i.部门编号, i.工资单编号, i.工资项目编号")
                                                     : QStringLiteral(" GROUP BY i.工资单编号, i.工资项目编号");
        auto add = [&](Query& q) {
            while (q.next()) {
                const auto it = lineOf(q.str(0), QString(), QString(), byMonth ? monthOfSheet.value(q.str(1)) : QString());
                if (const auto col = itemColumn.constFind(q.str(2)); col != itemColumn.cend())
                    it->items[*col] += q.money(3);
            }
        };
        if (db.dialect().groupsBySorting()) {
            // The database would sort every row to group them: instead they come as small whole
            // numbers (the line's place among the ticked departments or months, the item's
            // column, -1 for an item the report does not show) and are summed here. Sheet by
            // sheet, each found by its index.
            std::vector<QVariant> caseParams;
            QString lineCase;
            QStringList lineKeys; // by number: the department, or the month
            if (key == Key::Department) {
                lineCase = QStringLiteral("CASE i.部门编号");
                for (const QString& d : departments) {
                    lineCase += QStringLiteral(" WHEN ? THEN %1").arg(lineKeys.size());
                    caseParams.push_back(d);
                    lineKeys << d;
                }
                lineCase += QStringLiteral(" END");
            } else {
                lineCase = QStringLiteral("?"); // the sheet's month, numbered below
            }
            QString itemCase = QStringLiteral("CASE i.工资项目编号");
            std::vector<QVariant> itemParams;
            for (auto it = itemColumn.cbegin(); it != itemColumn.cend(); ++it) {
                itemCase += QStringLiteral(" WHEN ? THEN %1").arg(*it);
                itemParams.push_back(it.key());
            }
            itemCase += QStringLiteral(" ELSE -1 END");
            const QString from = key == Key::Department
                                     ? QStringLiteral(" FROM 工资单项目明细 i JOIN 工资单明细 d ON d.明细ID = i.明细ID"
                                                      " AND d.部门编号 = i.部门编号")
                                     : QStringLiteral(" FROM 工资单项目明细 i");
            // Sums by line number and item column; a line counts once any row of it was read.
            std::vector<std::vector<qint64>> sumsOf;
            std::vector<char> seen;
            for (const QString& sheet : sheets) {
                std::vector<QVariant> sheetParams;
                if (key != Key::Department) {
                    const QString month = monthOfSheet.value(sheet);
                    qsizetype n = lineKeys.indexOf(month);
                    if (n < 0) {
                        n = lineKeys.size();
                        lineKeys << month;
                    }
                    sheetParams.push_back(static_cast<qint64>(n));
                } else {
                    sheetParams = caseParams;
                }
                sheetParams.insert(sheetParams.end(), itemParams.begin(), itemParams.end());
                const QString marks = boundMarks(departments, sheetParams);
                sheetParams.push_back(sheet);
                ColumnBatch rows({{QStringLiteral("line"), ColumnBatch::Integer},
                                  {QStringLiteral("item"), ColumnBatch::Integer},
                                  {QStringLiteral("amount"), ColumnBatch::Amount}});
                db.readBatch(QStringLiteral("SELECT %1, %2, i.金额").arg(lineCase, itemCase) + from +
                                 QStringLiteral(" WHERE i.部门编号 IN (%1) AND i.工资单编号 = ?").arg(marks) + employees,
                             sheetParams, rows);
                sumsOf.resize(static_cast<size_t>(lineKeys.size()), std::vector<qint64>(r.items.size(), 0));
                seen.resize(static_cast<size_t>(lineKeys.size()), 0);
                for (size_t k = 0; k < rows.rows(); ++k) {
                    const size_t line = static_cast<size_t>(rows.number(0, k));
                    seen[line] = 1;
                    const qint64 item = rows.number(1, k);
                    if (item >= 0 && !rows.isNull(2, k))
                        sumsOf[line][static_cast<size_t>(item)] += rows.number(2, k);
                }
            }
            for (size_t n = 0; n < seen.size(); ++n) {
                if (!seen[n])
                    continue;
                const QString& k = lineKeys[static_cast<qsizetype>(n)];
                const auto it = lineOf(key == Key::Department ? k : QString(), QString(), QString(),
                                       key == Key::Department ? QString() : k);
                for (size_t c = 0; c < r.items.size(); ++c)
                    it->items[c] += Money::fromUnits(sumsOf[n][c]);
            }
        } else {
            Query q(db, sums + where + employees + group, params);
            add(q);
        }
    }

    // Gross and net: each pay line once, so that a line's pay is not multiplied by its items;
    // summed by sheet where the report is by month.
    QString grossSql;
    if (key == Key::Department || key == Key::Month) {
        const QString group =
            key == Key::Department ? QStringLiteral("d.部门编号") : QStringLiteral("d.工资单编号");
        grossSql = QStringLiteral("SELECT %1, SUM(d.应发金额), SUM(d.实发金额) FROM 工资单明细 d"
                                  " WHERE d.部门编号 IN (%2) AND d.工资单编号 IN (%3) GROUP BY %1")
                       .arg(group, departmentMarks, sheetMarks);
    } else {
        // The lines that have item rows of the report: of an employee with a record, in a ticked
        // department, on a sheet of the months.
        const QString keys = byMonth ? QStringLiteral("k.部门编号, k.员工编号, k.工资单编号")
                                     : QStringLiteral("k.部门编号, k.员工编号");
        grossSql =
            QStringLiteral("SELECT %1, SUM(d.应发金额), SUM(d.实发金额) FROM (SELECT DISTINCT i.明细ID,"
                           " i.部门编号, i.员工编号, i.工资单编号 FROM 工资单项目明细 i"
                           " JOIN 员工档案 e ON e.工号 = i.员工编号")
                .arg(keys) +
            where + QStringLiteral(") k JOIN 工资单明细 d ON d.明细ID = k.明细ID GROUP BY %1").arg(keys);
    }
    {
        Query q(db, grossSql, params);
        const int n = key == Key::EmployeeMonth ? 3 : key == Key::Employee ? 2 : 1;
        while (q.next()) {
            QString dept, staff, month;
            if (key == Key::Month)
                month = monthOfSheet.value(q.str(0));
            else
                dept = q.str(0);
            if (byStaff)
                staff = q.str(1);
            if (key == Key::EmployeeMonth)
                month = monthOfSheet.value(q.str(2));
            const auto it = lines.find(lineKey(dept, staff, month));
            if (it == lines.end())
                continue; // pay without item rows of the report gives no row
            addSum(it->gross, q, n);
            addSum(it->net, q, n + 1);
        }
    }

    // Rows in the order of the ticked departments, then staff numbers, then months.
    QHash<QString, int> deptOrder;
    for (int i = 0; i < departments.size(); ++i)
        deptOrder.insert(departments[i], i);
    const QStringList months = byMonth ? monthKeys(r.firstMonth, r.lastMonth) : QStringList();
    QHash<QString, int> monthOrder;
    for (int i = 0; i < months.size(); ++i)
        monthOrder.insert(months[i], i);
    std::vector<const Line*> ordered;
    for (const Line& l : lines)
        if (!byMonth || monthOrder.contains(l.month))
            ordered.push_back(&l);
    std::sort(ordered.begin(), ordered.end(), [&](const Line* a, const Line* b) {
        if (a->dept != b->dept)
            return deptOrder.value(a->dept) < deptOrder.value(b->dept);
        if (a->staff != b->staff)
            return codeBefore(a->staff, b->staff);
        return monthOrder.value(a->month) < monthOrder.value(b->month);
    });

    const size_t columns = r.items.size() + 2;
    out.totals.assign(columns, Money());
    for (const Line* l : ordered) {
        PayPivotRow row;
        if (byDept)
            row.texts << l->deptName;
        if (byStaff)
            row.texts << l->staff << l->name;
        if (byMonth)
            row.texts << l->month;
        for (const Money& m : l->items)
            row.amounts.emplace_back(m);
        row.amounts.push_back(l->gross);
        row.amounts.push_back(l->net);
        for (size_t c = 0; c < columns; ++c)
            if (row.amounts[c])
                out.totals[c] += row.amounts[c]->rounded(2);
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty())
        out.totals.clear();
    return out;
}

PayPivot refused(const QString& text, const QString& title = {})
{
    PayPivot out;
    out.refusal = text;
    out.refusalTitle = title;
    return out;
}

// The checks of the month reports, in their order.
std::optional<PayPivot> monthChecks(const PayPivotRequest& r)
{
    if (r.departments.isEmpty())
        return refused(kNoDepartmentChosen, kNoDepartmentChosenTitle);
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    if (monthKeys(r.firstMonth, r.lastMonth).isEmpty())
        return refused(kMonthRangeWrong);
    return std::nullopt;
}

} // namespace

std::vector<PayItemNode> payItemTree(Db& db, PayItemTreeOrder order)
{
    struct Item
    {
        bool categorised;
        QString category, categoryName, code, name;
    };
    std::vector<Item> items;
    Query q(db,
            QStringLiteral("SELECT 工资分类.分类编号, 工资分类.分类名称, 工资项目.项目编号, 工资项目.项目名称"
                           " FROM 工资项目 LEFT JOIN 工资分类 ON 工资分类.分类编号 = 工资项目.分类编号"));
    while (q.next())
        items.push_back(
            {!q.isNull(0), q.str(0).trimmed(), q.str(1).trimmed(), q.str(2).trimmed(), q.str(3).trimmed()});
    std::stable_sort(items.begin(), items.end(), [order](const Item& a, const Item& b) {
        if (order == PayItemTreeOrder::ByCategory) {
            if (a.categorised != b.categorised)
                return !a.categorised; // the group of items without a category first
            if (a.category != b.category)
                return a.category < b.category;
        }
        return codeBefore(a.code, b.code);
    });
    std::vector<PayItemNode> out;
    QSet<QString> parents;
    for (const Item& i : items) {
        const QString parent = i.categorised ? QStringLiteral("F") + i.category : kIncomeTaxGroupKey;
        if (!parents.contains(parent)) {
            parents.insert(parent);
            out.push_back(
                {QString(), parent,
                 i.categorised ? i.category + QLatin1Char(' ') + i.categoryName : kIncomeTaxGroupText});
        }
        out.push_back({parent, QStringLiteral("X") + i.code, i.code + QLatin1Char(' ') + i.name});
    }
    return out;
}

PayItemChoice payItemOfNodeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1)};
}

QStringList monthKeys(const QDate& from, const QDate& to)
{
    QStringList out;
    if (!from.isValid() || !to.isValid())
        return out;
    for (QDate m(from.year(), from.month(), 1); m <= QDate(to.year(), to.month(), 1); m = m.addMonths(1))
        out << m.toString(QStringLiteral("yyyyMM"));
    return out;
}

QString amountCell(const std::optional<Money>& amount)
{
    return amount ? amount->toString(2) : QString();
}

PayPivot departmentPaySummary(Db& db, const PayPivotRequest& r)
{
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    return pivot(db, r, Key::Department);
}

PayPivot employeePayDetail(Db& db, const PayPivotRequest& r)
{
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    return pivot(db, r, Key::Employee);
}

PayPivot monthPaySummary(Db& db, const PayPivotRequest& r)
{
    if (auto refusal = monthChecks(r))
        return *refusal;
    return pivot(db, r, Key::Month);
}

PayPivot employeeMonthPay(Db& db, const PayPivotRequest& r)
{
    if (auto refusal = monthChecks(r))
        return *refusal;
    return pivot(db, r, Key::EmployeeMonth);
}

} // namespace q::reports
