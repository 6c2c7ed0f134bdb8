/*
 * Keeps the employee categories table and the category names stored in employee records
 * consistent. Each change, insert or delete does its checks and its writing inside one Transaction
 * and commits only at the end. Validation comes back as text or false, before anything has been
 * written.
 */
#include "personnel/EmployeeCategories.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "core/LoginContext.h"

namespace q {

namespace {

// An empty text is stored as empty text, never as Null.
QString notNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

EmployeeCategory read(Query& r)
{
    EmployeeCategory c;
    // Columns are fetched by name, so both SELECT statements that use this must list all four.
    c.code = r.str(QStringLiteral("类别编号"));
    c.name = r.str(QStringLiteral("类别名称"));
    c.memo = r.str(QStringLiteral("备注"));
    c.personnelOnly = r.boolean(QStringLiteral("人事部门修改"));
    return c;
}

} // namespace

std::vector<EmployeeCategory> loadEmployeeCategories(Db& db)
{
    std::vector<EmployeeCategory> out;
    Query r(db, QStringLiteral("SELECT 类别编号, 类别名称, 备注, 人事部门修改 FROM 员工类别 ORDER BY ID"));
    while (r.next())
        out.push_back(read(r));
    return out;
}

std::optional<EmployeeCategory> findEmployeeCategory(Db& db, const QString& code)
{
    Query r(db,
            QStringLiteral("SELECT 类别编号, 类别名称, 备注, 人事部门修改 FROM 员工类别 WHERE 类别编号 = ?"),
            {code});
    if (!r.next())
        return std::nullopt;
    return read(r);
}

QString addEmployeeCategory(Db& db, const EmployeeCategory& c)
{
    if (c.code.isEmpty())
        return QStringLiteral("员工类别编号不能为空!");
    if (c.name.isEmpty())
        return QStringLiteral("员工类别名称不能为空!");
    Transaction t(db);
    // The check runs inside the transaction of the insert; a code already present leaves before
    // the commit.
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE 类别编号 = ?"), {c.code}))
        return QStringLiteral("员工类别编号已经存在,不能新增!");
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称, 备注, 人事部门修改, CzyDH, Updatedate)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {c.code, c.name, notNull(c.memo), c.personnelOnly, login().OperatorNo, updateStamp()});
    t.commit();
    return {};
}

bool changeEmployeeCategory(Db& db, const EmployeeCategory& c)
{
    Transaction t(db);
    // The old name must be read before the UPDATE overwrites it, because the employee records can
    // only be found by that name.
    const QVariant old =
        db.scalar(QStringLiteral("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = ?"), {c.code});
    if (!old.isValid())
        return false;
    const QString oldName = old.toString();
    db.exec(QStringLiteral(
                "UPDATE 员工类别 SET 类别名称 = ?, 备注 = ?, 人事部门修改 = ?, CzyDH = ?, Updatedate = ?"
                " WHERE 类别编号 = ?"),
            {c.name, notNull(c.memo), c.personnelOnly, login().OperatorNo, updateStamp(), c.code});
    // Records name their category; they follow a rename unless another category
    // still carries the old name (then they may belong to that one).
    if (oldName != c.name &&
        !db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE 类别名称 = ? AND 类别编号 <> ?"),
                   {oldName, c.code}))
        db.exec(QStringLiteral("UPDATE 员工档案 SET 员工类别 = ? WHERE 员工类别 = ?"), {c.name, oldName});
    // The category and its records are committed together. Renaming A to B moves records from A to
    // B, but if a second code is also named A, only the category row changes.
    t.commit();
    return true;
}

QString deleteEmployeeCategory(Db& db, const QString& code)
{
    Transaction t(db);
    // Records hold no code, so the join goes through the name. If two categories share a name, a
    // record with that name blocks the deletion of both.
    const bool used =
        db.exists(QStringLiteral("SELECT 1 FROM 员工档案 INNER JOIN 员工类别"
                                 " ON 员工档案.员工类别 = 员工类别.类别名称 WHERE 员工类别.类别编号 = ?"),
                  {code});
    if (used)
        return QStringLiteral("该员工类别还有员工档案在使用，不能删除！");
    db.exec(QStringLiteral("DELETE FROM 员工类别 WHERE 类别编号 = ?"), {code});
    t.commit();
    return {};
}

} // namespace q
