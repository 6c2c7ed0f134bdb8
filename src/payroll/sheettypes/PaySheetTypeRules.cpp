/*
 * Reads and writes pay-sheet types and their three scope tables through SQL, for the window that
 * edits them. Lists and lookups run directly on the connection, while a save, an end or a scope
 * change opens a Transaction, checks the row it depends on, writes, and commits last, so an early
 * refusal returns before the commit. Changing or ending a type goes by the stamp taken when its
 * row was shown; scope goes by the type's code. The scope tables share one replace routine that
 * takes their table and column names as data.
 */
#include "payroll/sheettypes/PaySheetTypeRules.h"

namespace q::payroll {

namespace {

// typeOf reads these columns by position, 0 to 4, so the order here and there must change
// together.
const QString kTypeColumns = QStringLiteral("ID, 类型编号, 类型名称, 说明, 开始日期");

PaySheetType typeOf(Query& q)
{
    return {q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3), q.date(4)};
}

PaySheetType readType(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT ") + kTypeColumns + QStringLiteral(" FROM 工资单类型 WHERE ID = ?"),
            {id});
    // A missing row gives a default type, recognisable by id 0.
    return q.next() ? typeOf(q) : PaySheetType{};
}

QStringList storedCodes(Db& db, const QString& sql, const QString& typeCode)
{
    QStringList out;
    Query q(db, sql, {typeCode});
    while (q.next())
        out << q.str(0);
    return out;
}

// Table and column names of one scope axis.
struct Axis
{
    QString table, typeColumn, codeColumn;
};

// Works by difference. With A, B, C stored, A and B offered, and B and D ticked, wanted becomes C,
// B, D: A is deleted, D is inserted, and the rows of B and C are not touched.
void replaceAxis(Db& db, const Axis& a, const QString& typeCode, const ScopeAxisChoice& choice)
{
    const QStringList stored = storedCodes(
        db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY ID").arg(a.codeColumn, a.table, a.typeColumn),
        typeCode);
    QStringList wanted;
    for (const QString& code : stored)
        if (!choice.offered.contains(code))
            wanted << code; // not shown, so not the clerk's to drop
    // Skips empty codes and ones already wanted, so a code ticked twice is inserted once.
    for (const QString& code : choice.ticked)
        if (!code.isEmpty() && !wanted.contains(code))
            wanted << code;
    for (const QString& code : stored)
        if (!wanted.contains(code))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                        .arg(a.table, a.typeColumn, a.codeColumn),
                    {typeCode, code});
    for (const QString& code : wanted)
        if (!stored.contains(code))
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                        .arg(a.table, a.typeColumn, a.codeColumn),
                    {typeCode, code});
}

std::vector<CodeName> codeNames(Db& db, const QString& sql)
{
    std::vector<CodeName> out;
    Query q(db, sql);
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

} // namespace

std::vector<CodeName> employeeCategoriesByCode(Db& db)
{
    return codeNames(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY 类别编号"));
}

std::vector<CodeName> postCategoriesByCode(Db& db)
{
    return codeNames(db,
                     QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY 岗位类别编号"));
}

std::vector<PaySheetType> currentPaySheetTypes(Db& db)
{
    std::vector<PaySheetType> out;
    Query q(db, QStringLiteral("SELECT ") + kTypeColumns +
                    QStringLiteral(" FROM 工资单类型 WHERE 终止日期 IS NULL ORDER BY 类型编号"));
    while (q.next())
        out.push_back(typeOf(q));
    return out;
}

RowStamp stampPaySheetType(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("工资单类型"), {QStringLiteral("ID")}, {id});
}

bool lockCurrentPaySheetType(Db& db, const QString& typeCode)
{
    QString sql = QStringLiteral("SELECT ID FROM 工资单类型 WHERE 类型编号 = ? AND 终止日期 IS NULL");
    sql += db.dialect().forUpdate();
    return db.exists(sql, {typeCode});
}

TypeSaveResult savePaySheetType(Db& db, const PaySheetTypeForm& f)
{
    QString code = f.code.trimmed();
    if (code.isEmpty())
        return {kEnterTypeCode, {}};
    if (f.name.trimmed().isEmpty())
        return {kEnterTypeName, {}};
    // The code rule applies to new types alone; a change leaves 类型编号 out of its UPDATE, so there
    // the code just has to be non-empty.
    if (f.adding) {
        const TypedCode typed = typedCode(
            db, code,
            {QStringLiteral("工资单类型编号"), QStringLiteral("工资单类型"), QStringLiteral("类型编号")});
        if (!typed.ok())
            return {typed.refusal, {}};
        code = typed.code; // compared and stored as the rule gives it (full-width as ASCII)
    }
    // Empty notes are stored as Null, not as an empty string.
    const QVariant notes = f.notes.isEmpty() ? QVariant() : QVariant(f.notes);
    Transaction t(db);
    qint64 id = 0;
    if (f.adding) {
        // Ended types keep their codes: any stored row makes the code taken.
        lockTableForNewCodes(db, QStringLiteral("工资单类型"));
        // Looked up after the table lock, so that two users adding the same code do not both find
        // it free.
        if (db.exists(QStringLiteral("SELECT 1 FROM 工资单类型 WHERE 类型编号 = ?"), {code}))
            return {code + kTypeCodeTaken, {}};
        id = db.insertReturningId(
            QStringLiteral("INSERT INTO 工资单类型 (类型编号, 类型名称, 说明, 开始日期) VALUES (?, ?, ?, ?)"),
            {code, f.name, notes, f.start});
    } else {
        // Without a key in the stamp there is no row to update.
        if (f.stamp.isNull() || f.stamp.keyValues.empty())
            return {kEnterTypeCode, {}};
        // Checked inside the transaction and before the UPDATE, so another user's change is
        // reported instead of overwritten.
        if (QString r = checkEditedRowUnchanged(db, f.stamp); !r.isEmpty())
            return {r, {}};
        id = f.stamp.keyValues.front().toLongLong();
        db.exec(QStringLiteral("UPDATE 工资单类型 SET 类型名称 = ?, 说明 = ?, 开始日期 = ? WHERE ID = ?"),
                {f.name, notes, f.start, id});
    }
    // Read back before the commit, so the caller gets the values this transaction stored, with the
    // new ID when adding.
    const PaySheetType saved = readType(db, id);
    t.commit();
    return {QString(), saved};
}

QString endPaySheetType(Db& db, const RowStamp& stamp, const QDate& day)
{
    if (stamp.isNull() || stamp.keyValues.empty())
        return kRowDeletedByOtherUser;
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, stamp); !r.isEmpty())
        return r;
    // The Null condition keeps the end date of a type that has already ended.
    db.exec(QStringLiteral("UPDATE 工资单类型 SET 终止日期 = ? WHERE ID = ? AND 终止日期 IS NULL"),
            {day, stamp.keyValues.front()});
    t.commit();
    return {};
}

PayScope loadPayScope(Db& db, const QString& typeCode)
{
    // The three lists must follow the member order of PayScope. The department table names its
    // type column 工资单类型, the other two 工资单类别.
    return {storedCodes(db,
                        QStringLiteral(
                            "SELECT 部门编号 FROM 工资单类型对应部门范围 WHERE 工资单类型 = ? ORDER BY ID"),
                        typeCode),
            storedCodes(
                db,
                QStringLiteral(
                    "SELECT 岗位类别编号 FROM 工资单类型对应岗位类别范围 WHERE 工资单类别 = ? ORDER BY ID"),
                typeCode),
            storedCodes(
                db,
                QStringLiteral(
                    "SELECT 员工类别编号 FROM 工资单类型对应员工类别范围 WHERE 工资单类别 = ? ORDER BY ID"),
                typeCode)};
}

QString replacePayScope(Db& db, const QString& typeCode, const PayScopeChoice& choice)
{
    Transaction t(db);
    // The lock comes before the first axis is read, so a second user's replacement waits and then
    // works from the finished sets.
    if (!lockCurrentPaySheetType(db, typeCode))
        return kRowDeletedByOtherUser;
    replaceAxis(
        db,
        {QStringLiteral("工资单类型对应部门范围"), QStringLiteral("工资单类型"), QStringLiteral("部门编号")},
        typeCode, choice.departments);
    replaceAxis(db,
                {QStringLiteral("工资单类型对应员工类别范围"), QStringLiteral("工资单类别"),
                 QStringLiteral("员工类别编号")},
                typeCode, choice.employeeCategories);
    replaceAxis(db,
                {QStringLiteral("工资单类型对应岗位类别范围"), QStringLiteral("工资单类别"),
                 QStringLiteral("岗位类别编号")},
                typeCode, choice.postCategories);
    t.commit();
    return {};
}

} // namespace q::payroll
