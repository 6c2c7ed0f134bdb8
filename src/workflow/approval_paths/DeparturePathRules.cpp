/*
 * Stores the departure paths and keeps category and code unique among the current ones. Adding and
 * changing share checkDepartureForm, which validates the form, locks the table and looks for
 * clashes, so both callers must open their Transaction before calling it and write before that
 * transaction ends. A refusal returns before the commit and leaves the table unchanged. Unlike
 * contract paths, these are tied to their steps by ID, which lets a path's code be rewritten.
 */
#include "workflow/approval_paths/DeparturePathRules.h"

#include "core/Codes.h"
#include "core/RowCheck.h"
#include "workflow/approval_paths/ApprovalPathRules.h"
#include "workflow/approval_paths/ContractPathRules.h"

namespace q::workflow {

namespace {

// The inner join supplies the category name and drops a path whose category no longer exists, for
// the list and for single reads alike. departurePathOf reads these columns by position.
const QString kSelectDeparturePath = QStringLiteral(
    "SELECT s.ID, s.审批路径代号, s.审批路径名称, s.员工类别代号, c.类别名称, s.单级流转, s.备注 "
    "FROM 员工离职审批路径设置 s JOIN 员工类别 c ON s.员工类别代号 = c.类别编号 ");

DeparturePath departurePathOf(Query& q)
{
    return {q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3), q.str(4), q.boolean(5), q.str(6)};
}

// The checks of a save, the two uniqueness rules inside the caller's transaction with the table
// locked. `self`: the path being rewritten (0 for a new one); `code` gets the code to store.
QString checkDepartureForm(Db& db, const DeparturePathForm& f, qint64 self, QString& code)
{
    if (f.code.trimmed().isEmpty())
        return kDeparturePathCodeEmpty;
    if (f.name.isEmpty())
        return kDeparturePathNameEmpty;
    if (f.categoryCode.isEmpty())
        return kDepartureCategoryEmpty;
    const TypedCode typed = typedCode(
        db, f.code,
        {QStringLiteral("路径代号"), QStringLiteral("员工离职审批路径设置"), QStringLiteral("审批路径代号")});
    if (!typed.ok())
        return typed.refusal;
    // Handed back to the caller, so that what is stored is exactly what is checked for uniqueness
    // below.
    code = typed.code;
    // Taken before both lookups, so no other save that takes this lock can claim the category or
    // code between the check and the write.
    lockTableForNewCodes(db, QStringLiteral("员工离职审批路径设置"));
    // The path being saved is left out by its ID: rewriting path 7 with its category unchanged
    // ignores row 7 and passes, while a current path 9 with that category refuses it. A new path
    // passes 0 and so is compared with every current path.
    if (db.exists(
            QStringLiteral("SELECT 1 FROM 员工离职审批路径设置 WHERE 员工类别代号 = ? AND 终止日期 IS NULL "
                           "AND ID <> ?"),
            {f.categoryCode, self}))
        return categoryHasDeparturePath(f.categoryCode);
    // Ended paths are left out here too, so the code of an ended path can be used again.
    if (db.exists(
            QStringLiteral("SELECT 1 FROM 员工离职审批路径设置 WHERE 审批路径代号 = ? AND 终止日期 IS NULL "
                           "AND ID <> ?"),
            {code, self}))
        return kPathCodeTaken;
    return {};
}

} // namespace

QString categoryHasDeparturePath(const QString& categoryCode)
{
    return QStringLiteral("已经存员工类别代号为 ") + categoryCode +
           QStringLiteral("的审批路径，不能重复设置！");
}

std::vector<DeparturePath> listDeparturePaths(Db& db)
{
    std::vector<DeparturePath> out;
    Query q(db,
            kSelectDeparturePath + QStringLiteral("WHERE s.终止日期 IS NULL ORDER BY %1, c.类别编号, s.ID")
                                       .arg(db.dialect().length(QStringLiteral("c.类别编号"))));
    while (q.next())
        out.push_back(departurePathOf(q));
    return out;
}

// Does not filter on the end date, so an ended path can be read by its ID although
// listDeparturePaths omits it.
std::optional<DeparturePath> readDeparturePath(Db& db, qint64 id)
{
    Query q(db, kSelectDeparturePath + QStringLiteral("WHERE s.ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return departurePathOf(q);
}

DeparturePathSave addDeparturePath(Db& db, const DeparturePathForm& f, const QDate& day)
{
    // Opened before the checks because the lock taken inside them has to last until the insert.
    Transaction t(db);
    QString code;
    if (QString r = checkDepartureForm(db, f, 0, code); !r.isEmpty())
        return {r};
    const qint64 id =
        db.insertReturningId(QStringLiteral("INSERT INTO 员工离职审批路径设置 (审批路径代号, 审批路径名称, "
                                            "员工类别代号, 单级流转, 起始日期, 备注) "
                                            "VALUES (?, ?, ?, ?, ?, ?)"),
                             {code, f.name, f.categoryCode, f.parallel, day, f.notes});
    t.commit();
    return {QString(), id};
}

QString changeDeparturePath(Db& db, qint64 id, const DeparturePathForm& f, const QDate& day)
{
    Transaction t(db);
    QString code;
    // Passing the path's own ID keeps it from clashing with itself.
    if (QString r = checkDepartureForm(db, f, id, code); !r.isEmpty())
        return r;
    // The checks do not establish that the path still exists; an update that touches no row
    // reveals that it was deleted.
    if (db.exec(QStringLiteral(
                    "UPDATE 员工离职审批路径设置 SET 审批路径代号 = ?, 审批路径名称 = ?, 员工类别代号 = ?, "
                    "单级流转 = ?, 起始日期 = ?, 备注 = ? WHERE ID = ?"),
                {code, f.name, f.categoryCode, f.parallel, day, f.notes, id}) == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

QString deleteDeparturePath(Db& db, qint64 id)
{
    Transaction t(db);
    // The step table is locked as a step is added, so no step can slip in after the check.
    lockTableForNewCodes(db, workflow::kDepartureSteps.table);
    // Steps are looked up by the path's ID, the key that kDepartureSteps names, not by its code.
    if (approval::pathHasSteps(db, kDepartureSteps, id))
        return kDeparturePathHasSteps;
    if (db.exec(QStringLiteral("DELETE FROM 员工离职审批路径设置 WHERE ID = ?"), {id}) == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

} // namespace q::workflow
