/*
 * Runs the pay-sheet window's lookups, one SQL statement to a question, and turns the rows into
 * plain lists, sets and hashes that hold no link to the database. Codes and names are trimmed on
 * the way out, so that they can serve as keys and compare equal. The composition functions work as
 * a set: a cell's month, item, membership and staff number select its lines, and the line ids read
 * there are what a deletion takes.
 */
#include "payroll/paysheet/PaySheetWindowRules.h"

#include "payroll/items/StructureInForce.h"

#include "payroll/paysheet/PayCalc.h"
#include "payroll/paysheet/PaySheetRules.h"

#include <algorithm>

namespace q::payroll::paysheet {

std::vector<ListedSheet> sheetsOfYear(Db& db, const QString& typeCode, int year, int payDay)
{
    std::vector<ListedSheet> out;
    // Months are six-digit text, so a year is the range from its 01 to its 12: 2024 gives 202401
    // to 202412. The zero padding keeps text order the same as date order.
    Query q(
        db,
        QStringLiteral(
            "SELECT 工资单编号, 年月, 提交审批日期, 审批日期, 审批通过 FROM 工资单 WHERE 工资单类别编号 = ? "
            "AND 作废日期 IS NULL AND 发放日期 = ? AND 年月 BETWEEN ? AND ? ORDER BY 工资单编号"),
        {typeCode, payDay, QStringLiteral("%101").arg(year, 4, 10, QLatin1Char('0')),
         QStringLiteral("%112").arg(year, 4, 10, QLatin1Char('0'))});
    // The state is not stored; it is derived from whether the submission and approval dates are
    // set and from the approval flag.
    while (q.next())
        out.push_back(
            {q.str(0).trimmed(), q.str(1).trimmed(), sheetState(!q.isNull(2), !q.isNull(3), q.boolean(4))});
    return out;
}

std::vector<int> payDaysInUse(Db& db)
{
    std::vector<int> out;
    Query q(db, QStringLiteral(
                    "SELECT DISTINCT 发放日期 FROM 工资结构明细 WHERE 发放日期 > 0 ORDER BY 发放日期"));
    while (q.next())
        if (!q.isNull(0))
            out.push_back(q.integer(0));
    return out;
}

// Collects the type's structure codes first, then counts items per structure for the pay day in a
// single grouped query and keeps the largest count among those codes. With structures of 5 and 8
// items on the day the result is 8.
std::optional<int> structureItemColumns(Db& db, const QString& typeCode, int payDay)
{
    // Every structure an open membership is paid under in some month: a sheet of an earlier
    // month may show one a later change replaced.
    QStringList codes;
    for (const QString& text : payroll::structureTextsOfType(db, typeCode))
        codes << structureCodeOf(text);
    // No structure at all must stay distinct from 0, which means that structures exist but have no
    // item on this day.
    if (codes.isEmpty())
        return std::nullopt;
    int widest = 0;
    Query n(
        db,
        QStringLiteral("SELECT S.结构编号, COUNT(*) FROM 工资结构 S JOIN 工资结构明细 D ON D.结构ID = S.ID "
                       "WHERE D.发放日期 = ? GROUP BY S.结构编号"),
        {payDay});
    // A structure without items on the day yields no group, so widest keeps its 0.
    while (n.next())
        if (codes.contains(n.str(0).trimmed()))
            widest = std::max(widest, n.integer(1));
    return widest;
}

QString nothingPaidOnDayText(const QString& typeText, const QString& period, int payDay)
{
    // The four texts go in with one arg call, so a percent sign inside typeText is not taken for a
    // later place mark. Period 202403 is shown as 2024 and 03.
    return QStringLiteral("%1类别所对应的员工在%2年%3月没有发放日期为%4日的工资项目，"
                          "请先在员工工资福利待遇设定中设置工资项目的发放日")
        .arg(typeText, period.left(4), period.mid(4, 2), QString::number(payDay));
}

std::vector<CodeName> typeDepartments(Db& db, const QString& typeCode)
{
    std::vector<CodeName> out;
    Query q(db,
            QStringLiteral(
                "SELECT D.职能部门编号, D.职能部门名称 FROM 工资单类型对应部门范围 R JOIN 职能部门new D ON "
                "R.部门编号 = D.职能部门编号 WHERE R.工资单类型 = ? ORDER BY D.职能部门编号"),
            {typeCode});
    while (q.next())
        out.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    return out;
}

QSet<QString> correctableItems(Db& db)
{
    QSet<QString> out;
    Query q(db, QStringLiteral("SELECT 项目编号, 允许修改 FROM 工资项目"));
    while (q.next())
        if (q.boolean(1))
            out.insert(q.str(0).trimmed());
    return out;
}

namespace {
// The select must give the code first and the name second; if a code comes twice, the later name
// replaces the earlier.
QHash<QString, QString> namesOf(Db& db, const QString& select)
{
    QHash<QString, QString> out;
    Query q(db, select);
    while (q.next())
        out.insert(q.str(0).trimmed(), q.str(1).trimmed());
    return out;
}
} // namespace

QHash<QString, QString> departmentNames(Db& db)
{
    return namesOf(db, QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new"));
}

QHash<QString, QString> postNames(Db& db)
{
    return namesOf(db, QStringLiteral("SELECT 岗位代号, 岗位名称 FROM 岗位信息new"));
}

std::vector<CompositionLine> compositionLines(Db& db, const CompositionCell& cell)
{
    std::vector<CompositionLine> out;
    // The last mark receives firstRow as 1 or 0 and so switches the staff-number branch on or off.
    // If a person has rows for memberships 7 and 9, the first shows the lines of 7 plus those
    // without a membership, the second those of 9 alone.
    Query q(db,
            QStringLiteral("SELECT ID, 内容, 金额 FROM 工资单项目资料 WHERE 年月 = ? AND 工资项目 = ? AND "
                           "(对应ID = ? OR (对应ID IS NULL AND 工号 = ? AND 1 = ?)) ORDER BY ID"),
            {cell.period, cell.itemCode, cell.membershipId, cell.staffNo, cell.firstRow ? 1 : 0});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.money(2)});
    return out;
}

void addCompositionLine(Db& db, const CompositionCell& cell, const QString& text, Money amount)
{
    // Membership 0 is written as NULL, because the reading query finds lines without a membership
    // by testing for NULL.
    db.exec(QStringLiteral(
                "INSERT INTO 工资单项目资料 (年月, 工号, 对应ID, 工资项目, 内容, 金额) VALUES (?, ?, ?, ?, ?, ?)"),
            {cell.period, cell.staffNo, cell.membershipId != 0 ? QVariant(cell.membershipId) : QVariant(), cell.itemCode,
             text, QVariant::fromValue(amount)});
}

void deleteCompositionLine(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 工资单项目资料 WHERE ID = ?"), {id});
}

} // namespace q::payroll::paysheet
