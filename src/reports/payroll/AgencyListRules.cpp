/*
 * Builds the list of amounts paid through labour units for one month, along with the choices
 * offered for it. agencyTransferList checks the request, reads the approved pay lines summed per
 * item, folds them into one entry per person, department, post and unit, then walks the chosen
 * groups to produce detail rows, subtotals, a grand total and a parallel summary. Unit names are
 * compared only after unitKey has cleaned them, on the request side as well as the database side.
 * The two cell functions turn finished rows into display text and do no calculation.
 */
#include "reports/payroll/AgencyListRules.h"

#include "core/Db.h"
#include "payroll/items/PayMemberships.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace q::reports {

namespace {

// Returns the placeholders for an IN list, "?, ?, ?" for three values, and appends the values to
// params in the same pass. Calls must therefore follow the order of the question marks in the SQL.
// An empty list yields empty text, so callers rule that out first.
QString agencyMarks(const QStringList& values, std::vector<QVariant>& params)
{
    QString out;
    for (const QString& v : values) {
        out += out.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params.push_back(v);
    }
    return out;
}

// A unit as the lists and the list's rows know it: without CR LF pairs and outer blanks.
QString unitKey(QString raw)
{
    raw.remove(QStringLiteral("\r\n"));
    return raw.trimmed();
}

// One future detail row. dept is the department's code, department its cleaned name; amounts runs
// parallel to the requested items.
struct Entry
{
    QString dept, department, staffNo, name, idCard, post, unit;
    std::vector<Money> amounts;

    // Sort order within a group, compared field by field as text. The department code is not part
    // of it, so the lookup key adds it separately.
    QStringList order() const { return {department, staffNo, name, idCard, post, unit}; }
};

} // namespace

QStringList agencyUnits(Db& db)
{
    // A unit a membership no longer names is still the unit its paid lines were paid to.
    QSet<QString> seen;
    Query q(db, QStringLiteral("SELECT u.单位名称 FROM %1 u UNION SELECT 单位名称 FROM 工资单明细")
                    .arg(q::payroll::payMemberships()));
    // UNION removes only identical spellings; the set also merges names that become equal once
    // cleaned. It has no order of its own, hence the sort afterwards.
    while (q.next())
        seen.insert(unitKey(q.str(0)));
    QStringList out(seen.cbegin(), seen.cend());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList employeeCategoryEntries(Db& db)
{
    QStringList out;
    Query q(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY ID"));
    while (q.next())
        out << q.str(0) + QLatin1Char(' ') + q.str(1);
    return out;
}

AgencyList agencyTransferList(Db& db, const AgencyListRequest& r)
{
    AgencyList out;
    // Each refusal returns with no rows. These checks also guarantee that the department IN list
    // below is never empty.
    if (r.departments.isEmpty()) {
        out.refusal = QStringLiteral("请选择部门");
        return out;
    }
    if (r.units.isEmpty()) {
        out.refusal = QStringLiteral("请选择劳务单位");
        return out;
    }
    if (r.items.empty()) {
        out.refusal = QStringLiteral("请选择工资项目！");
        out.refusalTitle = QStringLiteral("提醒");
        return out;
    }
    QStringList departments, units;
    // Duplicates are dropped while the chosen order is kept: a department listed twice would
    // otherwise form two groups and count double in the grand total.
    for (const QString& d : r.departments)
        if (!departments.contains(d))
            departments << d;
    for (const QString& u : r.units)
        if (!units.contains(unitKey(u)))
            units << unitKey(u);
    const QSet<QString> chosenUnits(units.cbegin(), units.cend());
    QHash<QString, size_t> itemColumn;
    for (size_t k = 0; k < r.items.size(); ++k)
        itemColumn.insert(r.items[k].code, k);

    // Pay lines of employees with a record, as they were paid: the department the item row was
    // made for, not the employee's present one, and the unit the line was paid to, not the one
    // its membership names now.
    std::vector<QVariant> params;
    QString sql = QStringLiteral(
        "SELECT i.部门编号, f.职能部门名称, i.员工编号, e.姓名, e.身份证号码, p.岗位名称, d.单位名称,"
        " i.工资项目编号, SUM(i.金额)"
        " FROM 工资单项目明细 i JOIN 职能部门new f ON f.职能部门编号 = i.部门编号"
        " JOIN 工资单明细 d ON d.明细ID = i.明细ID JOIN 工资单 s ON s.工资单编号 = d.工资单编号"
        " JOIN 员工档案 e ON e.工号 = i.员工编号"
        " JOIN 岗位信息new p ON p.岗位代号 = d.岗位编号");
    // Only approved sheets pay: a draft or a rejected sheet beside its replacement counts nothing.
    sql += QStringLiteral(" WHERE i.部门编号 IN (%1) AND s.年月 = ? AND s.审批通过 = ?")
               .arg(agencyMarks(departments, params));
    // Parameters must be pushed in the order of their question marks: departments, month, approval
    // flag, then categories if any.
    params.push_back(r.month);
    params.push_back(1);
    // No category chosen means no restriction by category.
    if (!r.categories.isEmpty())
        sql += QStringLiteral(" AND e.员工类别 IN (%1)").arg(agencyMarks(r.categories, params));
    sql +=
        QStringLiteral(" GROUP BY i.部门编号, f.职能部门名称, i.员工编号, e.姓名, e.身份证号码, p.岗位名称,"
                       " d.单位名称, i.工资项目编号");
    std::vector<Entry> entries;
    QHash<QString, size_t> byKey;
    Query q(db, sql, params);
    while (q.next()) {
        // Units are filtered here and not in the SQL, since stored names may carry line breaks or
        // blanks that an IN comparison would not match.
        const QString unit = unitKey(q.str(6));
        if (!chosenUnits.contains(unit))
            continue;
        QString department = q.str(1);
        // Unlike unitKey this removes inner spaces too: "生产 一部" becomes "生产一部".
        department.remove(QStringLiteral("\r\n")).remove(QLatin1Char(' '));
        Entry e{q.str(0), department, q.str(2), q.str(3), q.str(4), q.str(5), unit, {}};
        // The separator keeps neighbouring fields apart; without it "1" + "23" and "12" + "3"
        // would make the same key.
        const QString key = e.dept + QChar(0x1f) + e.order().join(QChar(0x1f));
        auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            e.amounts.assign(r.items.size(), Money());
            // The map holds an index, not a pointer, because entries may reallocate while it
            // grows. SQL rows whose units differ only in stray blanks meet in the same entry.
            it = byKey.insert(key, entries.size());
            entries.push_back(std::move(e));
        }
        // Items not asked for add nothing, yet their row has already created the entry, so a
        // person may appear with zeros only.
        if (const auto col = itemColumn.constFind(q.str(7)); col != itemColumn.cend())
            entries[*it].amounts[*col] += q.money(8);
    }

    // The groups: each ticked department, or each chosen unit, in the order chosen.
    const QStringList& groups = r.byUnit ? units : departments;
    const size_t n = r.items.size();
    AgencyRow total{AgencyRow::Total};
    total.department = QStringLiteral("合计");
    total.amounts.assign(n, Money());
    for (const QString& group : groups) {
        // Pointers are fine from here on, as entries no longer changes.
        std::vector<const Entry*> members;
        for (const Entry& e : entries)
            if ((r.byUnit ? e.unit : e.dept) == group)
                members.push_back(&e);
        std::sort(members.begin(), members.end(),
                  [](const Entry* a, const Entry* b) { return a->order() < b->order(); });
        AgencyRow subtotal{AgencyRow::Subtotal};
        subtotal.department = QStringLiteral("小计 ");
        subtotal.amounts.assign(n, Money());
        const Entry* last = nullptr;
        for (const Entry* e : members) {
            // The serial is provisional: people rises only when the row is kept, so a dropped row
            // leaves no gap and numbering restarts at 1 in each group.
            AgencyRow row{AgencyRow::Detail,
                          subtotal.people + 1,
                          e->department,
                          e->staffNo,
                          e->name,
                          e->idCard,
                          e->post,
                          e->unit,
                          0,
                          {}};
            Money sum;
            // Rounding comes before adding so that totals match the printed figures: two amounts
            // of 1.004 show as 1.00 each and total 2.00, not 2.01.
            for (const Money& m : e->amounts) {
                row.amounts.push_back(m.rounded(2));
                sum += m.rounded(2);
            }
            if (r.dropZeroRows && sum == Money())
                continue;
            for (size_t k = 0; k < n; ++k)
                subtotal.amounts[k] += row.amounts[k];
            ++subtotal.people;
            last = e;
            out.rows.push_back(std::move(row));
        }
        if (!last)
            continue; // a group that shows no row has no subtotal
        for (size_t k = 0; k < n; ++k)
            total.amounts[k] += subtotal.amounts[k];
        total.people += subtotal.people;
        // In department mode the group value is a code, so the caption comes from a shown member.
        // The subtotal is copied here before it is moved into the rows below.
        out.summary.push_back(
            {false, r.byUnit ? last->unit : last->department, subtotal.people, subtotal.amounts});
        out.rows.push_back(std::move(subtotal));
    }
    // With no group shown the result stays entirely empty, without a lone total line.
    if (!out.summary.empty()) {
        out.summary.push_back({true, QStringLiteral("合计"), total.people, total.amounts});
        out.rows.push_back(std::move(total));
    }
    return out;
}

// Both branches produce seven leading cells, so the amounts of subtotal and total rows line up
// under those of the detail rows.
QStringList agencyRowCells(const AgencyRow& row)
{
    QStringList cells;
    if (row.kind == AgencyRow::Detail)
        cells << QString::number(row.serial) << row.department << row.staffNo << row.name << row.idCard
              << row.post << row.unit;
    else
        cells << QString() << row.department << QStringLiteral("人数:%1").arg(row.people) << QString()
              << QString() << QString() << QString();
    for (const Money& m : row.amounts)
        cells << m.toString(2);
    return cells;
}

// The number comes from the caller and is ignored for the total row, whose first cell stays empty.
QStringList agencySummaryCells(const AgencySummaryRow& row, int number)
{
    QStringList cells{row.total ? QString() : QString::number(number), row.group,
                      QString::number(row.people)};
    for (const Money& m : row.amounts)
        cells << m.toString(2);
    return cells;
}

} // namespace q::reports
