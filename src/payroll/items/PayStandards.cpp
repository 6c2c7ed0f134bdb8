/*
 * Keeps dated pay amounts as rows of one table, where a row counts from its start month up to the
 * month before its end date. Reads share one column list, narrow it by month in SQL and turn rows
 * into PayStandard values by column position. A write that sets a pay day returns a refusal as
 * text, while a row outside the opened change throws. A new amount first ends the item's running
 * rows and is then inserted as their successor; new items go in as a batch, and corrections update
 * one row in place. Carrying or removing a membership's rows also handles its structures.
 */
#include "payroll/items/PayStandards.h"

#include "core/Dates.h"
#include "payroll/items/StructureInForce.h"

#include <QHash>
#include <stdexcept>

namespace q::payroll {

namespace {

// Used for the batch insert and the row stamp; the other statements spell the table name inside
// their SQL, so a rename has to reach both.
const QString kTable = QStringLiteral("工资福利待遇");
// The order is a contract: standardOf reads these columns by index and valuesOf lists its values
// in the same order without ID. A column added here needs its place in both.
const QString kColumns = QStringLiteral(
    "ID, 对应ID, 员工编号, 项目编号, 项目名称, 金额, 执行年月, 设置日期, 终止日期, 发放日期, 打印, "
    "计税项, 显示项, 应发项, 参数项, 扣项, 公式, 说明, 备注, 精度, 顺序");
// The columns a standard is written with (all but ID).
const QStringList& writtenColumns()
{
    // Built once, on first use. The split relies on each name being separated by exactly a comma
    // and one space, including where the two literals join, and on ID standing first so that
    // removeFirst drops it.
    static const QStringList c = [] {
        QStringList all = kColumns.split(QStringLiteral(", "));
        all.removeFirst();
        return all;
    }();
    return c;
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}
// The null is typed as int whatever T is, which fits the optional int fields passed here; the
// amount is handled separately in valuesOf.
template <typename T> QVariant orNull(const std::optional<T>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

// The indexes are positions in kColumns, from 0 for ID to 20 for 顺序. A NULL amount, pay day, print
// or order leaves its optional unset, so it stays distinct from a stored 0, and a NULL end leaves
// an invalid date, which means open.
PayStandard standardOf(const Query& q)
{
    PayStandard s;
    s.id = q.value(0).toLongLong();
    s.membershipId = q.value(1).toLongLong();
    s.staffNo = q.str(2);
    s.itemCode = q.str(3).trimmed();
    s.itemName = q.str(4).trimmed();
    if (!q.isNull(5))
        s.amount = q.money(5);
    s.month = q.str(6).trimmed();
    s.setDate = q.date(7);
    if (!q.isNull(8))
        s.end = q.date(8);
    if (!q.isNull(9))
        s.payDay = q.integer(9);
    if (!q.isNull(10))
        s.print = q.integer(10);
    s.taxable = q.boolean(11);
    s.shown = q.boolean(12);
    s.gross = q.boolean(13);
    s.parameter = q.boolean(14);
    s.deduction = q.boolean(15);
    s.formula = q.str(16);
    s.description = q.str(17);
    s.remark = q.str(18);
    s.precision = q.str(19).trimmed();
    if (!q.isNull(20))
        s.order = q.integer(20);
    return s;
}

std::vector<QVariant> valuesOf(const PayStandard& s)
{
    // Twenty values, one for each name in writtenColumns and in that order; a swap would put
    // values under the wrong columns. The ID is left out, so a row read from the table and passed
    // through here is inserted as a new one.
    return {s.membershipId,
            s.staffNo,
            s.itemCode,
            s.itemName,
            s.amount ? QVariant::fromValue(*s.amount) : QVariant(),
            s.month,
            s.setDate,
            s.end.isValid() ? QVariant(s.end) : QVariant(QMetaType::fromType<QDate>()),
            orNull(s.payDay),
            orNull(s.print),
            int(s.taxable),
            int(s.shown),
            int(s.gross),
            int(s.parameter),
            int(s.deduction),
            textOrNull(s.formula),
            textOrNull(s.description),
            textOrNull(s.remark),
            textOrNull(s.precision),
            orNull(s.order)};
}

// In force in the month bound to both marks: from it or before, ending after it or not at all.
QString inForce(const Dialect& d, const QString& alias)
{
    // Compares month keys, so the day within the end month does not matter. A row from 202403
    // ending 2024-06-01 matches 202405, since 202406 > 202405, but not 202406: it is in force from
    // March to May. The alias has to bring its own dot, as in "S.", and the caller binds the month
    // twice.
    return QStringLiteral("%1执行年月 <= ? AND (%1终止日期 IS NULL OR %2 > ?)")
        .arg(alias, d.monthKey(alias + QStringLiteral("终止日期")));
}

QString byOrder(const Dialect& d)
{
    // The ID settles ties between rows of equal or unset 顺序, so the list comes back in the same
    // order each time.
    return QStringLiteral(" ORDER BY ") + d.orderNullsLast(QStringLiteral("顺序")) + QStringLiteral(", ID");
}

std::vector<PayStandard> readAll(Db& db, const QString& sql, const std::vector<QVariant>& params)
{
    std::vector<PayStandard> out;
    for (Query q(db, sql, params); q.next();)
        out.push_back(standardOf(q));
    return out;
}

} // namespace

std::optional<PayStandard> standardInForce(Db& db, qint64 membershipId, const QString& itemCode, const QDate& day,
                                           bool lock)
{
    const QString month = monthKey(day);
    // Takes the row with the highest ID, the latest written, should more than one match. The lock
    // clause is appended last, after the ORDER BY.
    QString sql = QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = ? AND ").arg(kColumns) +
                  inForce(db.dialect(), {}) + QStringLiteral(" ORDER BY ID DESC");
    if (lock)
        sql += db.dialect().forUpdate();
    Query q(db, sql, {membershipId, itemCode, month, month});
    if (!q.next())
        return std::nullopt;
    return standardOf(q);
}

std::vector<PayStandard> standardsInForce(Db& db, qint64 membershipId, const QDate& day)
{
    const QString month = monthKey(day);
    return readAll(db,
                   QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND ").arg(kColumns) +
                       inForce(db.dialect(), {}) + byOrder(db.dialect()),
                   {membershipId, month, month});
}

std::optional<PayStandard> standardById(Db& db, qint64 id, bool lock)
{
    QString sql = QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE ID = ?").arg(kColumns);
    if (lock)
        sql += db.dialect().forUpdate();
    Query q(db, sql, {id});
    if (!q.next())
        return std::nullopt;
    return standardOf(q);
}

std::vector<PayStandard> openStandardsOf(Db& db, qint64 membershipId)
{
    // Being open is the whole test, with no month compared, so a standard dated in a future month
    // is returned as well.
    return readAll(db,
                   QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND 终止日期 IS NULL").arg(kColumns) +
                       byOrder(db.dialect()),
                   {membershipId});
}

std::vector<PayStandard> everyStandardOf(Db& db, qint64 membershipId)
{
    return readAll(db, QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? ORDER BY 执行年月, ID").arg(kColumns),
                   {membershipId});
}

std::vector<PayStandard> standardHistory(Db& db, qint64 membershipId, const QString& itemCode)
{
    return readAll(db,
                   QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 项目编号 = ? AND 对应ID = ? "
                                  "ORDER BY 设置日期, ID")
                       .arg(kColumns),
                   {itemCode, membershipId});
}

bool itemHasStandards(Db& db, const QString& itemCode)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 工资福利待遇 WHERE 项目编号 = ?"), {itemCode});
}

QString openStandardSums(const QStringList& itemCodes, std::vector<QVariant>& params)
{
    // Adds one SUM column and one bound value per item, in the same order. For codes A and B the
    // columns are 合计1 and 合计2, with A and B appended to params. The caller has to place this text
    // in its statement where those values fall among its other marks.
    QString sums;
    for (int i = 0; i < itemCodes.size(); ++i) {
        sums += QStringLiteral(", SUM(CASE WHEN 项目编号 = ? THEN 金额 ELSE 0 END) AS 合计%1").arg(i + 1);
        params.push_back(itemCodes[i]);
    }
    return QStringLiteral("(SELECT 对应ID%1 FROM 工资福利待遇 WHERE 终止日期 IS NULL GROUP BY 对应ID)").arg(sums);
}

namespace {

// The statement of the standards in force in `month` of the memberships `memberships` selects,
// with its values after `params`.
QString standardsInForceSql(Db& db, const QString& month, const QString& memberships, const QStringList& columns,
                            std::vector<QVariant>& params, std::optional<int> payDay)
{
    QStringList names;
    for (const QString& name : columns)
        names << QStringLiteral("S.") + name;
    // The marks are bound by position: those inside the memberships select come first in the text,
    // so its values must already be in params. The two months follow, and the pay day comes last.
    params.insert(params.end(), {month, month});
    QString sql = QStringLiteral("SELECT %1 FROM 工资福利待遇 S WHERE S.对应ID IN (%2) AND ")
                      .arg(names.join(QStringLiteral(", ")), memberships) +
                  inForce(db.dialect(), QStringLiteral("S."));
    if (payDay) {
        sql += QStringLiteral(" AND S.发放日期 = ?");
        params.push_back(*payDay);
    }
    return sql;
}

} // namespace

void eachStandardInForce(Db& db, const QString& month, const QString& memberships,
                         const std::vector<QVariant>& params, const QStringList& columns,
                         const std::function<void(ReadRow&)>& each, std::optional<int> payDay)
{
    // Works on a copy, because the month and pay day values are appended to the list and the
    // caller's own is const.
    std::vector<QVariant> all = params;
    const QString sql = standardsInForceSql(db, month, memberships, columns, all, payDay);
    db.readEach(sql, all, static_cast<int>(columns.size()), each);
}

std::vector<PayStandard> laterChanges(Db& db, qint64 membershipId, const QStringList& items, const QString& month)
{
    // Dated after the month and in force some month: its end, if any, lies after its own month.
    std::vector<QVariant> params{membershipId, month};
    // The month itself is excluded, as a standard starting in it is replaced rather than still to
    // come. For 202405, a row from 202407 ending 2024-09-01 is listed, while one from 202407
    // ending 2024-07-01 is not, since 202407 > 202407 fails.
    QString sql = QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND 执行年月 > ? AND "
                                 "(终止日期 IS NULL OR %2 > 执行年月)")
                      .arg(kColumns, db.dialect().monthKey(QStringLiteral("终止日期")));
    if (!items.isEmpty()) {
        QStringList marks;
        for (const QString& code : items) {
            marks << QStringLiteral("?");
            params.push_back(code);
        }
        sql += QStringLiteral(" AND 项目编号 IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" ORDER BY 项目编号, 执行年月, ID");
    return readAll(db, sql, params);
}

QString laterChangesQuestion(const std::vector<PayStandard>& later)
{
    QStringList lines;
    for (const PayStandard& s : later)
        lines << QStringLiteral("%1 %2 %3 从%4起执行 %5")
                     .arg(s.staffNo.trimmed(), s.itemCode, s.itemName, s.month,
                          (s.amount ? *s.amount : Money()).toString(2));
    // The text has to begin with kEndsLaterChanges, because isLaterChangesQuestion recognises the
    // question by that prefix alone.
    return kEndsLaterChanges + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n是否继续保存？");
}

namespace {

// A row of the change's membership from its first month on, or the program is at fault.
void checkWithin(const PayChange& c, qint64 membershipId, const QString& month)
{
    // Both failures throw rather than return a message, since they mean a caller passed the wrong
    // rows, not that a user typed something invalid. Comparing months as text works because
    // "YYYYMM" has a fixed width with the year first.
    if (membershipId != c.id())
        throw std::logic_error("pay standards: a row of a membership its change did not open");
    if (month < c.firstMonth())
        throw std::logic_error("pay standards: a row dated before the month its change was opened for");
}

} // namespace

// An unset day fails just as 0 or 29 does. 28 is the last day that every month has.
bool validPayDay(std::optional<int> day)
{
    return day && *day >= 1 && *day <= 28;
}

QString payDayRefusal(const PayStandard& s)
{
    return validPayDay(s.payDay) ? QString() : kPayDayMissing.arg(s.itemCode.trimmed() + QLatin1Char(' ') + s.itemName.trimmed());
}

void endStandardsFrom(Db& db, const PayChange& c, const QDate& end, const QStringList& items)
{
    // The membership half of the check passes by construction here; what counts is that the end
    // does not fall before the change's first month.
    checkWithin(c, c.id(), monthKey(end));
    // Rows already ended on or before this date keep their end. Rows starting later are caught
    // too: with an end of 2024-05-01, an open row from 202407 gets an end before its own month and
    // so never comes into force. Item codes are appended after these three values, matching the IN
    // list at the end of the statement.
    std::vector<QVariant> params{end, c.id(), end};
    QString sql = QStringLiteral("UPDATE 工资福利待遇 SET 终止日期 = ? WHERE 对应ID = ? "
                                 "AND (终止日期 IS NULL OR 终止日期 > ?)");
    if (!items.isEmpty()) {
        QStringList marks;
        for (const QString& code : items) {
            marks << QStringLiteral("?");
            params.push_back(code);
        }
        sql += QStringLiteral(" AND 项目编号 IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    db.exec(sql, params);
}

QString setStandardFrom(Db& db, const PayChange& c, PayStandard s, const QDate& end, qint64* id)
{
    // Refused before the first statement, so a bad pay day leaves the old standard running.
    if (QString r = payDayRefusal(s); !r.isEmpty())
        return r;
    checkWithin(c, s.membershipId, s.month);
    // Has to come before the insert: the update matches open rows of the item and would otherwise
    // end the new one too. With s.month 202405 and no end given, the old row ends 2024-05-01 and
    // is last in force in 202404. An end passed in should lie in the month of s.month; a later
    // month would leave both rows in force in between, an earlier one a gap.
    endStandardsFrom(db, c, end.isValid() ? end : fromMonthKey(s.month), {s.itemCode});
    s.end = {};
    QStringList marks;
    for (qsizetype i = 0; i < writtenColumns().size(); ++i)
        marks << QStringLiteral("?");
    const qint64 written =
        db.insertReturningId(QStringLiteral("INSERT INTO 工资福利待遇 (%1) VALUES (%2)")
                                 .arg(writtenColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             valuesOf(s));
    if (id)
        *id = written;
    return {};
}

QString addStandards(Db& db, const std::vector<PayChange>& changes, const std::vector<PayStandard>& rows)
{
    // Maps membership IDs to pointers into the caller's vector, which outlives the call.
    QHash<qint64, const PayChange*> opened;
    for (const PayChange& c : changes)
        opened.insert(c.id(), &c);
    // Checks the whole batch before anything is written, so one refused row means none are
    // inserted. Existing standards are not ended here; an item the membership already has belongs
    // in setStandardFrom.
    for (const PayStandard& s : rows) {
        if (QString r = payDayRefusal(s); !r.isEmpty())
            return r;
        const PayChange* c = opened.value(s.membershipId);
        if (!c)
            throw std::logic_error("pay standards: a row of a membership its change did not open");
        checkWithin(*c, s.membershipId, s.month);
    }
    if (rows.empty())
        return {};
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const PayStandard& s : rows)
        values.push_back(valuesOf(s));
    db.insertRows(kTable, writtenColumns(), values);
    return {};
}

namespace {

// The standard `id`, which must be of the change's membership.
PayStandard standardOfChange(Db& db, const PayChange& c, qint64 id)
{
    // A missing row throws, as the ID is expected to come from a standard the caller has read. The
    // check uses the stored month, so a standard from before the change's first month cannot be
    // corrected.
    const std::optional<PayStandard> s = standardById(db, id);
    if (!s)
        throw std::logic_error("pay standards: a correction of a standard that is not there");
    checkWithin(c, s->membershipId, s->month);
    return *s;
}

} // namespace

void correctStandard(Db& db, const PayChange& c, qint64 id, const Money& amount)
{
    // Called for its checks alone; the loaded standard is not needed, as just the amount is
    // updated.
    standardOfChange(db, c, id);
    db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 金额 = ? WHERE ID = ?"), {QVariant::fromValue(amount), id});
}

QString correctStandard(Db& db, const PayChange& c, qint64 id, const Money& amount, const QString& month, int payDay,
                        const QVariant& remark, const QDate& setOn)
{
    PayStandard s = standardOfChange(db, c, id);
    // Set on the loaded copy so that the refusal can name the item by its code and name.
    s.payDay = payDay;
    if (QString r = payDayRefusal(s); !r.isEmpty())
        return r;
    // The stored month was checked on loading, and this checks the new one. With a first month of
    // 202405, a standard can be moved neither out of 202404 nor into it.
    checkWithin(c, s.membershipId, month);
    db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 金额 = ?, 执行年月 = ?, 设置日期 = ?, 发放日期 = ?, 备注 = ? "
                           "WHERE ID = ?"),
            {QVariant::fromValue(amount), month, setOn, payDay, remark, id});
    return {};
}

RowStamp stampStandard(Db& db, qint64 id)
{
    return stampRow(db, kTable, {QStringLiteral("ID")}, {id});
}

void carryStandards(Db& db, qint64 fromMembership, const PayChange& to, const QDate& day)
{
    // In force on the day, or dated after it and in force some month.
    const QString month = monthKey(day);
    const QString endMonth = db.dialect().monthKey(QStringLiteral("终止日期"));
    // There is no upper limit on the start month, so future standards come along. For a move on
    // 2024-05-20, a row ended 2024-05-01 is left behind and an open row from 202407 is carried.
    // The second condition drops rows that were never in force, such as one from 202407 ending
    // 2024-07-01.
    std::vector<PayStandard> carried =
        readAll(db,
                QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND (终止日期 IS NULL OR %2 > ?) "
                               "AND (终止日期 IS NULL OR %2 > 执行年月) ORDER BY ID")
                    .arg(kColumns, endMonth),
                {fromMembership, month});
    // Just the membership changes; month, end and the remaining fields are copied as they were.
    // The old membership's standards are read here but not ended.
    for (PayStandard& s : carried)
        s.membershipId = to.id();
    std::vector<std::vector<QVariant>> values;
    for (const PayStandard& s : carried)
        values.push_back(valuesOf(s));
    // With nothing to carry the insert is skipped, but the structures are still carried.
    if (!values.empty())
        db.insertRows(kTable, writtenColumns(), values);
    // Each month keeps the structure its standards were set under.
    carryStructures(db, fromMembership, to);
}

void removeStandardsOf(Db& db, qint64 membershipId)
{
    // No month or end condition, so the membership's whole history goes. The structures follow in
    // a second step, which is why both need to run in one transaction.
    db.exec(QStringLiteral("DELETE FROM 工资福利待遇 WHERE 对应ID = ?"), {membershipId});
    removeStructuresOf(db, membershipId);
}

} // namespace q::payroll
