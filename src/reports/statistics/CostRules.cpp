/*
 * Sums one month's cost postings into a table with one column per pay item. Two statements run
 * over the same joins and conditions: the first finds the items and fixes their column numbers,
 * the second brings the sums, sorted so that one pass can build the employee rows and the
 * department rows together. A refusal is returned before any SQL is built.
 */
#include "reports/statistics/CostRules.h"

#include "core/Db.h"

#include <QHash>

namespace q::reports {

namespace {

// Returns one placeholder per value and appends the values in the same order: two values give "?,
// ?". Each call must therefore happen in the order in which its text enters the statement.
QString marks(const QStringList& values, std::vector<QVariant>& params)
{
    QStringList m;
    for (const QString& v : values) {
        m << QStringLiteral("?");
        params.push_back(v);
    }
    return m.join(QStringLiteral(", "));
}

// The joins and conditions both statements share, with their values appended to `params`. Every
// posted row counts: one whose item is Null (a bonus posted to a chosen department or as
// non-budget) or names no pay item still has its own column.
QString ledgerSource(Db& db, const CostRequest& r, std::vector<QVariant>& params)
{
    // The inner joins keep only postings whose post and employee are found. The left joins let a
    // posting through without a post category, pay item or department name.
    QString sql =
        QStringLiteral(" FROM 人事费用 INNER JOIN 岗位信息new ON 人事费用.岗位编号 = 岗位信息new.岗位代号"
                       " INNER JOIN 员工档案 ON 人事费用.员工编号 = 员工档案.工号"
                       " LEFT JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                       " LEFT JOIN 工资项目 ON 人事费用.项目 = 工资项目.项目编号"
                       " LEFT JOIN 职能部门new ON 人事费用.部门编号 = 职能部门new.职能部门编号");
    sql += QStringLiteral(" WHERE 人事费用.部门编号 IN (%1)").arg(marks(r.departments, params));
    sql += QStringLiteral(" AND %1 = ?").arg(db.dialect().monthKey(QStringLiteral("人事费用.日期")));
    params.push_back(r.month.trimmed());
    if (r.byPostCategory)
        sql += QStringLiteral(" AND 岗位类别.岗位类别名称 IN (%1)").arg(marks(r.postCategories, params));
    if (r.byEmployeeCategory)
        sql += QStringLiteral(" AND 员工档案.员工类别 IN (%1)").arg(marks(r.employeeCategories, params));
    return sql;
}

} // namespace

CostResult personnelCost(Db& db, const CostRequest& r)
{
    CostResult out;
    // These refusals also ensure that no IN list is built from an empty selection.
    if (r.departments.isEmpty())
        return {QStringLiteral("请选择部门")};
    if ((r.byPostCategory && r.postCategories.isEmpty()) ||
        (r.byEmployeeCategory && r.employeeCategories.isEmpty()))
        return {QStringLiteral("请选择岗位类别")};
    QHash<QString, size_t> column;
    {
        std::vector<QVariant> params;
        const QString source = ledgerSource(db, r, params);
        Query items(db,
                    QStringLiteral("SELECT DISTINCT COALESCE(人事费用.项目, ''), 工资项目.项目名称") +
                        source + QStringLiteral(" ORDER BY 1"),
                    params);
        bool withoutItem = false;
        while (items.next()) {
            if (items.str(0).isEmpty()) {
                withoutItem = true;
                continue;
            }
            // The size before the push_back is the index the item is about to take: the first item
            // gets column 0, the second 1.
            column.insert(items.str(0), out.items.size());
            out.items.push_back({items.str(0), items.isNull(1) ? items.str(0) : items.str(1)});
        }
        // Rows posted without an item come last, under a heading of their own.
        if (withoutItem) {
            column.insert(QString(), out.items.size());
            out.items.push_back({QString(), kCostWithoutItem});
        }
    }
    // The refusal stays empty here, which is how the caller tells a month without postings from a
    // refused request.
    if (out.items.empty())
        return out;
    std::vector<QVariant> params;
    const QString source = ledgerSource(db, r, params);
    Query rows(
        db,
        QStringLiteral(
            "SELECT 人事费用.部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位名称, 人事费用.员工编号,"
            " 员工档案.姓名, 人事费用.项目, SUM(人事费用.金额)") +
            source +
            QStringLiteral(
                " GROUP BY 人事费用.部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位名称,"
                " 人事费用.员工编号, 员工档案.姓名, 人事费用.项目"
                " ORDER BY 人事费用.部门编号, 岗位信息new.岗位名称, 人事费用.员工编号, 人事费用.项目"),
        params);
    const size_t n = out.items.size();
    QString department, post, staffNo;
    while (rows.next()) {
        const QString dept = rows.str(0) + QLatin1Char(' ') + rows.str(1);
        if (out.summary.empty() || dept != department) {
            out.summary.push_back({dept, 0, std::vector<Money>(n)});
            department = dept;
            post.clear();
            staffNo.clear();
        }
        // The sort puts all items of one employee in one post next to each other, so a change in
        // any of the three starts a new row. Someone with two differently named posts in a
        // department gets two rows and counts twice in people.
        if (out.detail.empty() || out.detail.back().department != dept || rows.str(2) != post ||
            rows.str(3) != staffNo) {
            post = rows.str(2);
            staffNo = rows.str(3);
            out.detail.push_back({dept, post, staffNo, rows.str(4), std::vector<Money>(n)});
            ++out.summary.back().people;
        }
        // Null and empty item codes both find the column under the empty key. They arrive as
        // separate groups, so the amounts are added, not assigned.
        const auto it = column.constFind(rows.isNull(5) ? QString() : rows.str(5));
        if (it == column.cend())
            continue;
        const Money amount = rows.money(6);
        out.detail.back().amounts[*it] = out.detail.back().amounts[*it] + amount;
        out.summary.back().amounts[*it] = out.summary.back().amounts[*it] + amount;
    }
    return out;
}

} // namespace q::reports
