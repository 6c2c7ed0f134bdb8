#include "personnel/settings/EmployeeCategories.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "core/LoginContext.h"

namespace q::personnel {

namespace {

// An empty text is stored as empty text, never as Null.
QString notNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

std::vector<CodeName> employeeCategories(Db& db)
{
    std::vector<CodeName> out;
    Query r(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY ID"));
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

std::optional<LoadedEmployeeCategory> readEmployeeCategory(Db& db, const QString& code)
{
    // Stamped before it is read: a change in between makes a later save refuse, never slip by.
    LoadedEmployeeCategory out;
    out.stamp = stampRow(db, QStringLiteral("员工类别"), {QStringLiteral("类别编号")}, {code});
    Query r(db,
            QStringLiteral("SELECT 类别编号, 类别名称, 备注, 人事部门修改 FROM 员工类别 WHERE 类别编号 = ?"),
            {code});
    if (!r.next())
        return std::nullopt;
    out.category = {r.str(0), r.str(1), r.str(2), r.boolean(3)};
    return out;
}

QString addEmployeeCategory(Db& db, const EmployeeCategory& c)
{
    if (c.code.trimmed().isEmpty())
        return QStringLiteral("员工类别编号不能为空!");
    // Stored as the records store the category they name: without the blanks around it.
    const QString name = c.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("员工类别名称不能为空!");
    const TypedCode code = typedCode(
        db, c.code, {QStringLiteral("员工类别编号"), QStringLiteral("员工类别"), QStringLiteral("类别编号")});
    if (!code.ok())
        return code.refusal;
    Transaction t(db);
    // Under the lock a rename takes: a name is one category's, however it came to be typed.
    lockTableAgainstOtherWriters(db, QStringLiteral("员工类别"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE 类别编号 = ?"), {code.code}))
        return QStringLiteral("员工类别编号已经存在,不能新增!");
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE TRIM(类别名称) = ?"), {name}))
        return kEmployeeCategoryNameTaken;
    db.exec(QStringLiteral("INSERT INTO 员工类别 (类别编号, 类别名称, 备注, 人事部门修改, CzyDH, Updatedate)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {code.code, name, notNull(c.memo), c.personnelOnly, login().OperatorNo, updateStamp()});
    t.commit();
    return {};
}

QString changeEmployeeCategory(Db& db, const LoadedEmployeeCategory* loaded, const EmployeeCategory& typed)
{
    EmployeeCategory c = typed;
    c.name = typed.name.trimmed();
    if (c.name.isEmpty())
        return QStringLiteral("员工类别名称不能为空!");
    if (!loaded)
        return QStringLiteral("请选择一条需要修改的数据！");
    const QString code = loaded->category.code;
    Transaction t(db);
    // Two renames onto one name at once: the second waits and sees the first.
    lockTableAgainstOtherWriters(db, QStringLiteral("员工类别"));
    if (QString refusal = checkEditedRowUnchanged(db, loaded->stamp); !refusal.isEmpty())
        return refusal;
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE TRIM(类别名称) = ? AND 类别编号 <> ?"),
                  {c.name.trimmed(), code}))
        return kEmployeeCategoryNameTaken;
    const QString oldName = loaded->category.name;
    db.exec(QStringLiteral(
                "UPDATE 员工类别 SET 类别名称 = ?, 备注 = ?, 人事部门修改 = ?, CzyDH = ?, Updatedate = ?"
                " WHERE 类别编号 = ?"),
            {c.name, notNull(c.memo), c.personnelOnly, login().OperatorNo, updateStamp(), code});
    // Every stored copy names its category: records, staged hires and changes, recruits, pay
    // memberships (the pay sheet joins them by name for the formula parameters), the cost
    // accounts' category lists, bonus lines (the cost posting finds their account by it) and the
    // staff-number counters. All follow a rename in this transaction, unless another category
    // still carries the old name (then they may belong to that one). The bonus base templates
    // keep a copy as well: a list filled from one takes each person's category from his record.
    if (oldName != c.name &&
        !db.exists(QStringLiteral("SELECT 1 FROM 员工类别 WHERE 类别名称 = ? AND 类别编号 <> ?"),
                   {oldName, code})) {
        for (const char* table : {"员工档案", "员工档案Temp", "招聘人员信息", "工资项目对应员工",
                                  "奖金单详细", "员工工号编码规则"})
            db.exec(
                QStringLiteral("UPDATE %1 SET 员工类别 = ? WHERE 员工类别 = ?").arg(QString::fromUtf8(table)),
                {c.name, oldName});
        if (const auto& pay = membershipCategoryWriters(); pay.rename)
            pay.rename(db, oldName, c.name);
    }
    t.commit();
    return {};
}

void carryEmployeeCategory(Db& db, qint64 employeeId)
{
    const auto& pay = membershipCategoryWriters();
    if (!pay.carry)
        return;
    Query r(db, QStringLiteral("SELECT 工号, 员工类别 FROM 员工档案 WHERE ID = ?"), {employeeId});
    if (!r.next() || r.isNull(0))
        return;
    pay.carry(db, r.str(0), r.isNull(1) ? QVariant() : QVariant(r.str(1)));
}

QString checkDeleteEmployeeCategory(Db& db, const QString& code)
{
    const bool used =
        db.exists(QStringLiteral("SELECT 1 FROM 员工档案 INNER JOIN 员工类别"
                                 " ON 员工档案.员工类别 = 员工类别.类别名称 WHERE 员工类别.类别编号 = ?"),
                  {code});
    return used ? kEmployeeCategoryInUse : QString();
}

QString deleteEmployeeCategory(Db& db, const QString& code)
{
    Transaction t(db);
    if (QString refusal = checkDeleteEmployeeCategory(db, code); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("DELETE FROM 员工类别 WHERE 类别编号 = ?"), {code});
    t.commit();
    return {};
}

} // namespace q::personnel
