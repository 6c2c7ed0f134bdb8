/*
 * Answers which pay structure a membership has in a given month, and rewrites that history.
 * 工资单类型对应员工 holds the latest structure, while each 工资结构变更 row holds a starting month and the
 * structure it replaced, so an update has to keep both tables in step. The lookups share one SQL
 * expression, and the two that build SQL for callers drop it when no later change exists.
 * setStructureFrom uses the same lookup to learn what the earlier months must keep before it
 * deletes and inserts rows.
 */
#include "payroll/items/StructureInForce.h"

#include "core/Dates.h"

#include <QSet>
#include <stdexcept>

namespace q::payroll {

namespace {

QString monthBefore(const QString& month)
{
    // Steps through a real date, so that 202401 gives 202312 and not 202400.
    return monthKey(fromMonthKey(month).addMonths(-1));
}

// The code of a structure text: the part before its first blank.
QString codeOf(const QString& text)
{
    return text.trimmed().section(QLatin1Char(' '), 0, 0);
}

// Whether a change of any membership is dated after the month: if not, every membership is paid
// under its 工资结构 in the month.
bool changedAfter(Db& db, const QString& month)
{
    // A change dated in the month itself does not count, because its new structure already applies
    // in that month.
    return db.exists(QStringLiteral("SELECT 1 FROM 工资结构变更 WHERE 执行年月 > ?"), {month});
}

// The structure in force in the month bound to its one mark.
QString inForceExpression(Db& db, const QString& alias)
{
    // The earliest later change names the structure it replaced, which is the one in force. With
    // changes in 202403 (from A) and 202407 (from B) and C as the current structure, 202402 gives
    // A, 202405 gives B and 202407 finds no later change and falls back to C. An empty text
    // becomes Null.
    return QStringLiteral("NULLIF(COALESCE((SELECT 结构变更.原工资结构 FROM 工资结构变更 结构变更 "
                          "WHERE 结构变更.对应ID = %1.对应ID AND 结构变更.执行年月 > ? "
                          "ORDER BY 结构变更.执行年月%2), %1.工资结构), '')")
        .arg(alias, db.dialect().limit(1));
}

} // namespace

QString structureInForceSql(Db& db, const QString& alias, const QString& month, std::vector<QVariant>& params)
{
    if (!changedAfter(db, month))
        return QStringLiteral("NULLIF(%1.工资结构, '')").arg(alias);
    // The month is appended only on this path, because the short form above has no mark to fill.
    params.push_back(month);
    return inForceExpression(db, alias);
}

QString paidUnderSql(Db& db, const QString& alias, const QString& structureText, const QString& month,
                     std::vector<QVariant>& params)
{
    if (!changedAfter(db, month)) {
        params.push_back(structureText);
        return QStringLiteral("%1.工资结构 = ?").arg(alias);
    }
    // The values follow the marks from left to right: two for the UNION, the month inside the
    // expression, then the text it is compared with.
    params.insert(params.end(), {structureText, structureText, month, structureText});
    return QStringLiteral("%1.对应ID IN (SELECT 对应ID FROM 工资单类型对应员工 WHERE 工资结构 = ? "
                          "UNION SELECT 对应ID FROM 工资结构变更 WHERE 原工资结构 = ?) AND %2 = ?")
        .arg(alias, inForceExpression(db, alias));
}

QString structureInForce(Db& db, qint64 membershipId, const QString& month)
{
    // The month is bound first because its mark stands in the select list, ahead of the one in
    // WHERE.
    const QVariant v = db.scalar(QStringLiteral("SELECT ") + inForceExpression(db, QStringLiteral("M")) +
                                     QStringLiteral(" FROM 工资单类型对应员工 M WHERE M.对应ID = ?"),
                                 {month, membershipId});
    return v.isNull() ? QString() : v.toString().trimmed();
}

void setStructureFrom(Db& db, const PayChange& c, const QString& structureText, const QString& month)
{
    if (month < c.firstMonth())
        throw std::logic_error("pay structures: a change dated before the month it was opened for");
    const qint64 membershipId = c.id();
    // Read before the delete, since the rows about to go may be the ones that answer for the
    // previous month. If A changed to B in 202405 and C is now set from 202403, this finds A, the
    // 202405 row goes and a 202403 row keeps A.
    const QString before = structureInForce(db, membershipId, monthBefore(month));
    db.exec(QStringLiteral("DELETE FROM 工资结构变更 WHERE 对应ID = ? AND 执行年月 >= ?"), {membershipId, month});
    // A membership's first structure is its structure from its start.
    if (!before.isEmpty() && before != structureText.trimmed())
        db.exec(QStringLiteral("INSERT INTO 工资结构变更 (对应ID, 执行年月, 原工资结构, 设置日期) VALUES (?, ?, ?, ?)"),
                {membershipId, month, before, QDate::currentDate()});
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 工资结构 = ? WHERE 对应ID = ?"),
            {structureText, membershipId});
}

void carryStructures(Db& db, qint64 fromMembership, const PayChange& to)
{
    const qint64 toMembership = to.id();
    // Copies the change rows only; the new membership's own 工资结构 is not written here.
    db.exec(QStringLiteral("INSERT INTO 工资结构变更 (对应ID, 执行年月, 原工资结构, 设置日期) "
                           "SELECT ?, 执行年月, 原工资结构, 设置日期 FROM 工资结构变更 WHERE 对应ID = ?"),
            {toMembership, fromMembership});
}

QStringList structureTextsOf(Db& db, const QString& code)
{
    // LIKE narrows the rows by index; the exact test is the code, so that a code holding % or _
    // (or differing only in letter case) matches nothing else.
    QString pattern = code;
    // Backslashes are doubled first, or the ones added for % and _ would be doubled too. The code
    // A_1 becomes the pattern A\_1%.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    pattern += QLatin1Char('%');
    QStringList out;
    QSet<QString> seen;
    for (Query q(db,
                 QStringLiteral("SELECT DISTINCT 工资结构 FROM 工资单类型对应员工 WHERE 工资结构 LIKE ? ESCAPE '\\' "
                                "UNION SELECT DISTINCT 原工资结构 FROM 工资结构变更 WHERE 原工资结构 LIKE ? ESCAPE '\\'"),
                 {pattern, pattern});
         q.next();) {
        const QString text = q.str(0);
        if (codeOf(text) == code && !seen.contains(text)) {
            seen.insert(text);
            out << text;
        }
    }
    return out;
}

QStringList structureTextsOfType(Db& db, const QString& typeCode)
{
    QStringList out;
    // The UNION compares untrimmed texts, so out is checked again for texts that become equal once
    // trimmed.
    for (Query q(db,
                 QStringLiteral("SELECT M.工资结构 FROM 工资单类型对应员工 M WHERE M.工资单类型编号 = ? AND "
                                "M.终止日期 IS NULL UNION SELECT H.原工资结构 FROM 工资结构变更 H "
                                "JOIN 工资单类型对应员工 M ON M.对应ID = H.对应ID WHERE M.工资单类型编号 = ? "
                                "AND M.终止日期 IS NULL"),
                 {typeCode, typeCode});
         q.next();)
        if (!q.isNull(0) && !q.str(0).trimmed().isEmpty() && !out.contains(q.str(0).trimmed()))
            out << q.str(0).trimmed();
    return out;
}

void renameStructureText(Db& db, const QString& oldText, const QString& newText)
{
    // Both tables are updated, or months before a change would still answer with the old text.
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 工资结构 = ? WHERE 工资结构 = ?"), {newText, oldText});
    db.exec(QStringLiteral("UPDATE 工资结构变更 SET 原工资结构 = ? WHERE 原工资结构 = ?"), {newText, oldText});
}

void removeStructuresOf(Db& db, qint64 membershipId)
{
    db.exec(QStringLiteral("DELETE FROM 工资结构变更 WHERE 对应ID = ?"), {membershipId});
}

} // namespace q::payroll
