/*
 * Reads, checks and writes the rows of 职能部门类别 for the category window. checkDepartmentCategory
 * looks only at the entered values and is the caller's to run first; the writers do not repeat it,
 * but make the checks that need the database. Changing and deleting each open their own
 * transaction and commit only when no refusal arose.
 */
#include "organisation/DepartmentCategoryRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/RowCheck.h"

namespace q::organisation {

namespace {

// A null string becomes an empty one, so an unset field is bound as empty text.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

} // namespace

std::vector<CodeName> departmentCategories(Db& db)
{
    std::vector<CodeName> out;
    Query q(db, QStringLiteral("SELECT 部门类别代号, 部门类别名称 FROM 职能部门类别"));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

std::optional<DepartmentCategory> readDepartmentCategory(Db& db, const QString& code)
{
    Query q(db,
            QStringLiteral(
                "SELECT 部门类别代号, 部门类别名称, 起始日期, 备注 FROM 职能部门类别 WHERE 部门类别代号 = ?"),
            {code});
    if (!q.next())
        return std::nullopt;
    return DepartmentCategory{q.str(0), q.str(1), q.date(2), q.str(3)};
}

// The first failing check gives the message. `selected` counts only when changing, and the code is
// required only when adding.
QString checkDepartmentCategory(const DepartmentCategory& c, bool adding, bool selected)
{
    if (adding && c.code.isEmpty())
        return QStringLiteral("部门类别编号不能为空!");
    if (c.name.isEmpty())
        return QStringLiteral("部门类别名称不能为空!");
    if (!c.start.isValid())
        return QStringLiteral("起始日期不能为空!");
    if (!adding && !selected)
        return QStringLiteral("请选择一条需要修改的数据！");
    return {};
}

QString addDepartmentCategory(Db& db, const DepartmentCategory& c, const QString& stamp)
{
    // From here on the code typedCode returns is used, not the typed c.code, so the check for a
    // duplicate and the insert see the same value.
    const TypedCode code = typedCode(
        db, c.code,
        {QStringLiteral("部门类别编号"), QStringLiteral("职能部门类别"), QStringLiteral("部门类别代号")});
    if (!code.ok())
        return code.refusal;
    if (db.exists(QStringLiteral("SELECT 1 FROM 职能部门类别 WHERE 部门类别代号 = ?"), {code.code}))
        return QStringLiteral("部门类别编号已经存在,不能新增!");
    db.exec(QStringLiteral(
                "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称, 起始日期, 备注, CzyDH, Updatedate) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            {code.code, text(c.name), c.start, text(c.notes), text(stamp), updateStamp()});
    return {};
}

RowStamp stampDepartmentCategory(Db& db, const QString& code)
{
    return stampRow(db, QStringLiteral("职能部门类别"), {QStringLiteral("部门类别代号")}, {code});
}

QString changeDepartmentCategory(Db& db, const DepartmentCategory& c, const QString& stamp,
                                 const RowStamp& loaded)
{
    Transaction t(db);
    // Checked inside the transaction that writes, and before the update, which would itself alter
    // the row being compared.
    if (QString refusal = checkRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    const int rows =
        db.exec(QStringLiteral("UPDATE 职能部门类别 SET 部门类别名称 = ?, 起始日期 = ?, 备注 = ?, CzyDH = ?, "
                               "Updatedate = ? WHERE 部门类别代号 = ?"),
                {text(c.name), c.start, text(c.notes), text(stamp), updateStamp(), c.code});
    // c.code picks the row and is never changed itself, so no row hit means that the category is
    // gone.
    if (rows == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

// A department with an end date no longer counts, so it does not hold back a deletion.
bool departmentCategoryInUse(Db& db, const QString& code)
{
    return db.exists(
        QStringLiteral("SELECT 1 FROM 职能部门new WHERE 职能部门类别代号 = ? AND 终止日期 IS NULL"), {code});
}

QString checkDeleteDepartmentCategory(Db& db, const QString& code)
{
    if (departmentCategoryInUse(db, code))
        return QStringLiteral("部门类别编号为") + code + QStringLiteral("的类别正被职能部门使用,不能删除!");
    return {};
}

QString deleteDepartmentCategory(Db& db, const QString& code)
{
    Transaction t(db);
    // Locked before the check: otherwise a department could be given the category between the
    // check and the DELETE. Leaving with a refusal skips the commit.
    lockTableForNewCodes(db, QStringLiteral("职能部门new"));
    if (QString refusal = checkDeleteDepartmentCategory(db, code); !refusal.isEmpty())
        return refusal;
    // The number of rows is not looked at, so a category already gone counts as deleted.
    db.exec(QStringLiteral("DELETE FROM 职能部门类别 WHERE 部门类别代号 = ?"), {code});
    t.commit();
    return {};
}

} // namespace q::organisation
