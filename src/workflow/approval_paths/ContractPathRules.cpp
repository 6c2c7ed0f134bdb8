/*
 * Stores the named contract paths and the employee categories that follow them. Reads share one
 * column list and one row converter, while each writer opens its own Transaction and commits as
 * its last step, so a refusal returned earlier leaves the database as it was. Where a check guards
 * a later write, the table concerned is locked first, so the answer still holds when the write
 * runs. Steps and category assignments refer to a path by its code, the path row itself is changed
 * and deleted by ID.
 */
#include "workflow/approval_paths/ContractPathRules.h"

#include "core/Codes.h"
#include "core/RowCheck.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

namespace q::workflow {

namespace {

// The column order is fixed by contractPathOf, which reads by position, and the trailing blank
// lets a WHERE or ORDER BY clause be appended directly.
const QString kSelectContractPath = QStringLiteral(
    "SELECT ID, 审批路径代号, 审批路径名称, 单级流转, 备注, 终止日期 FROM 员工合同信息审批路径设置 ");

// Column 5, the end date, is reduced to a flag: any date at all counts as ended, even one still to
// come.
ContractPath contractPathOf(Query& q)
{
    return {q.value(0).toLongLong(), q.str(1), q.str(2), q.boolean(3), q.str(4), !q.value(5).isNull()};
}

// The code is trimmed before the test and the name is not, so a code of blanks is refused here
// while a name of blanks passes.
QString checkContractForm(const ContractPathForm& f)
{
    if (f.code.trimmed().isEmpty())
        return kContractPathCodeEmpty;
    if (f.name.isEmpty())
        return kContractPathNameEmpty;
    return {};
}

} // namespace

std::vector<ContractPath> listContractPaths(Db& db, bool withEnded)
{
    std::vector<ContractPath> out;
    // arg() binds to the ORDER BY literal alone, so the %1 there takes the dialect's length
    // expression and the rest of the statement is untouched.
    Query q(db, kSelectContractPath + (withEnded ? QString() : QStringLiteral("WHERE 终止日期 IS NULL ")) +
                    QStringLiteral("ORDER BY %1, 审批路径代号")
                        .arg(db.dialect().length(QStringLiteral("审批路径代号"))));
    while (q.next())
        out.push_back(contractPathOf(q));
    return out;
}

std::optional<ContractPath> readContractPath(Db& db, qint64 id)
{
    Query q(db, kSelectContractPath + QStringLiteral("WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return contractPathOf(q);
}

ContractPathSave addContractPath(Db& db, const ContractPathForm& f, const QDate& day)
{
    if (QString r = checkContractForm(f); !r.isEmpty())
        return {r};
    // The form is checked before the transaction opens, so a plain typing mistake never takes the
    // table lock. From here on code.code is used for both the lookup and the insert, not the raw
    // f.code.
    const TypedCode code = typedCode(db, f.code,
                                     {QStringLiteral("路径代号"), QStringLiteral("员工合同信息审批路径设置"),
                                      QStringLiteral("审批路径代号")});
    if (!code.ok())
        return {code.refusal};
    Transaction t(db);
    // The lock must come before the lookup: otherwise two users adding the same code could both
    // find it free.
    lockTableForNewCodes(db, QStringLiteral("员工合同信息审批路径设置"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工合同信息审批路径设置 WHERE 审批路径代号 = ?"),
                  {code.code}))
        return {kPathCodeTaken};
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转, 起始日期, 备注) "
            "VALUES (?, ?, ?, ?, ?)"),
        {code.code, f.name, f.singleLevel, day, f.notes});
    t.commit();
    return {QString(), id};
}

QString changeContractPath(Db& db, qint64 id, const ContractPathForm& f)
{
    if (QString r = checkContractForm(f); !r.isEmpty())
        return r;
    Transaction t(db);
    // No row updated is taken to mean that the path has gone.
    if (db.exec(
            QStringLiteral(
                "UPDATE 员工合同信息审批路径设置 SET 审批路径名称 = ?, 单级流转 = ?, 备注 = ? WHERE ID = ?"),
            {f.name, f.singleLevel, f.notes.isEmpty() ? QVariant() : QVariant(f.notes), id}) == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

QString deleteContractPath(Db& db, qint64 id)
{
    Transaction t(db);
    // The step table is locked as a step is added, so no step can slip in after the check.
    lockTableForNewCodes(db, workflow::kContractSteps.table);
    // The code is fetched by ID because both the steps and the category assignments are keyed by
    // it. An invalid value means there was no such row.
    const QVariant code =
        db.scalar(QStringLiteral("SELECT 审批路径代号 FROM 员工合同信息审批路径设置 WHERE ID = ?"), {id});
    if (!code.isValid())
        return kRowDeletedByOtherUser;
    if (approval::pathHasSteps(db, kContractSteps, code))
        return kContractPathHasSteps;
    db.exec(QStringLiteral("DELETE FROM 员工合同信息审批路径对应员工类别 WHERE 审批路径代号 = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM 员工合同信息审批路径设置 WHERE ID = ?"), {id});
    t.commit();
    return {};
}

QStringList contractPathCategories(Db& db, const QString& pathCode)
{
    QStringList out;
    Query q(
        db,
        QStringLiteral(
            "SELECT 员工类别代号 FROM 员工合同信息审批路径对应员工类别 WHERE 审批路径代号 = ? ORDER BY ID"),
        {pathCode});
    while (q.next())
        out << q.str(0);
    return out;
}

QString assignContractCategories(Db& db, const QString& pathCode, const std::vector<CodeName>& marked)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("员工合同信息审批路径对应员工类别"));
    if (!db.exists(QStringLiteral("SELECT 1 FROM 员工合同信息审批路径设置 WHERE 审批路径代号 = ?"),
                   {pathCode}))
        return kRowDeletedByOtherUser;
    // Read after the lock, so the comparison works on the current assignments. With A and B stored
    // and B and C marked, A is deleted, B is left alone and C is inserted. An empty `marked`
    // removes them all.
    const QStringList had = contractPathCategories(db, pathCode);
    QStringList keep;
    for (const CodeName& c : marked)
        keep << c.code;
    for (const QString& code : had)
        if (!keep.contains(code))
            db.exec(QStringLiteral("DELETE FROM 员工合同信息审批路径对应员工类别 WHERE 审批路径代号 = ? AND "
                                   "员工类别代号 = ?"),
                    {pathCode, code});
    for (const CodeName& c : marked) {
        if (had.contains(c.code))
            continue;
        // Categories this path already had were skipped above, so a hit here belongs to another
        // path. A code listed twice in `marked` would also be refused, as the second pass finds
        // the row the first one inserted.
        if (db.exists(QStringLiteral("SELECT 1 FROM 员工合同信息审批路径对应员工类别 WHERE 员工类别代号 = ?"),
                      {c.code}))
            return c.text() + kCategoryElsewhere; // the transaction ends unwritten
        db.exec(
            QStringLiteral(
                "INSERT INTO 员工合同信息审批路径对应员工类别 (审批路径代号, 员工类别代号) VALUES (?, ?)"),
            {pathCode, c.code});
    }
    t.commit();
    return {};
}

} // namespace q::workflow
