/*
 * Lists, checks and edits two linked tables: 岗位类别, and the 岗位属性 rows that its rows may point to.
 * An edit begins with a stamp of the row as it was loaded; the matching save or rename hands that
 * stamp back and is refused if the row has changed since. Saves, renames and deletes return the
 * refusal text, empty when done. Each delete counts the rows that still use the code before it
 * removes anything. addCategory, updateCategory and assignAttribute test nothing and open no
 * transaction, leaving both to their caller.
 */
#include "organisation/PostCategoryRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/RowCheck.h"

namespace q::organisation::postcategories {

std::vector<CodeName> attributes(Db& db)
{
    Query r(db, QStringLiteral("SELECT 岗位属性, 岗位属性名称 FROM 岗位属性 ORDER BY 岗位属性"));
    std::vector<CodeName> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

// An empty attribute asks for the categories that have none. It needs its own SQL because "= ?"
// never matches a Null column, and addCategory stores an empty attribute as Null.
std::vector<CodeName> categories(const QString& attribute, Db& db)
{
    const QString sql = attribute.isEmpty() ? QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别"
                                                             " WHERE 岗位属性 IS NULL ORDER BY 岗位类别编号")
                                            : QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别"
                                                             " WHERE 岗位属性 = ? ORDER BY 岗位类别编号");
    // The IS NULL text has no placeholder, so it must be given no values.
    Query r(db, sql, attribute.isEmpty() ? std::vector<QVariant>{} : std::vector<QVariant>{attribute});
    std::vector<CodeName> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

std::optional<Category> readCategory(const QString& code, Db& db)
{
    Query r(db,
            QStringLiteral("SELECT 岗位类别编号, 岗位类别名称, 备注, 部门主管审批L, 部门主管审批X, 岗位属性"
                           " FROM 岗位类别 WHERE 岗位类别编号 = ?"),
            {code});
    if (!r.next())
        return std::nullopt;
    Category c;
    c.code = r.str(0);
    c.name = r.str(1);
    c.memo = r.str(2);
    // A Null flag reads as false, and a number other than 0 as true; saving writes back 1 or 0.
    c.headApprovalHiring = !r.isNull(3) && r.integer(3) != 0;
    c.headApprovalChanges = !r.isNull(4) && r.integer(4) != 0;
    c.attribute = r.str(5);
    return c;
}

// Returns the first refusal found, or empty text when the category may be added. The database
// lookup for a duplicate comes last, once the typed fields have passed.
QString checkNewCategory(const Category& c, bool attributeChosen, Db& db)
{
    if (c.code.trimmed().isEmpty())
        return QStringLiteral("岗位类别编号不能为空!");
    // Every list takes a category's code back as the text before the first blank.
    const TypedCode code =
        typedCode(db, c.code,
                  {QStringLiteral("岗位类别编号"), QStringLiteral("岗位类别"), QStringLiteral("岗位类别编号"),
                   QStringLiteral("岗位类别编号不能包含空格!")});
    if (!code.ok())
        return code.refusal;
    if (c.name.isEmpty())
        return QStringLiteral("岗位类别名称不能为空!");
    if (!attributeChosen)
        return QStringLiteral("请选择对应的岗位属性");
    // Looks for the code as typedCode returned it, not the raw text, since addCategory also stores
    // typedCode's result.
    if (db.exists(QStringLiteral("SELECT 1 FROM 岗位类别 WHERE 岗位类别编号 = ?"), {code.code}))
        return QStringLiteral("岗位类别编号已经存在,不能新增!");
    return {};
}

void addCategory(const Category& c, const QString& operatorNo, Db& db)
{
    db.exec(
        QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 备注, 部门主管审批L, 部门主管审批X,"
                       " 岗位属性, CzyDH, Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {typedCode(c.code, QString(), 0).code, c.name, nullIfEmpty(c.memo), c.headApprovalHiring ? 1 : 0,
         c.headApprovalChanges ? 1 : 0, nullIfEmpty(c.attribute), operatorNo, updateStamp()});
}

// The attribute is not among the columns written; assignAttribute changes that. False means no row
// has this code.
bool updateCategory(const Category& c, const QString& operatorNo, Db& db)
{
    return db.exec(QStringLiteral("UPDATE 岗位类别 SET 岗位类别名称 = ?, 备注 = ?, 部门主管审批L = ?,"
                                  " 部门主管审批X = ?, CzyDH = ?, Updatedate = ? WHERE 岗位类别编号 = ?"),
                   {c.name, nullIfEmpty(c.memo), c.headApprovalHiring ? 1 : 0, c.headApprovalChanges ? 1 : 0,
                    operatorNo, updateStamp(), c.code}) > 0;
}

RowStamp stampCategory(Db& db, const QString& code)
{
    return stampRow(db, QStringLiteral("岗位类别"), {QStringLiteral("岗位类别编号")}, {code});
}

QString saveCategory(Db& db, const Category& c, const QString& operatorNo, const RowStamp& loaded)
{
    Transaction t(db);
    // Compared before the update and in its transaction; once updated, the row would no longer
    // match the stamp.
    if (QString refusal = checkEditedRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    updateCategory(c, operatorNo, db);
    t.commit();
    return {};
}

int postsOfCategory(const QString& code, Db& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位类别代号 = ?"), {code})
        .toInt();
}

QString categoryInUseText(const QString& code)
{
    return QStringLiteral("岗位类别编号为") + code + QStringLiteral("的岗位类别已有岗位在使用,不能删除!");
}

QString deleteCategory(const QString& code, Db& db)
{
    Transaction t(db);
    // Locks the table of posts, not the one deleted from: otherwise a post could take this
    // category between the count and the delete.
    lockTableForNewCodes(db, QStringLiteral("岗位信息new"));
    if (postsOfCategory(code, db) > 0)
        return categoryInUseText(code);
    db.exec(QStringLiteral("DELETE FROM 岗位类别 WHERE 岗位类别编号 = ?"), {code});
    t.commit();
    return {};
}

void assignAttribute(const QString& categoryCode, const QString& attribute, Db& db)
{
    db.exec(QStringLiteral("UPDATE 岗位类别 SET 岗位属性 = ? WHERE 岗位类别编号 = ?"),
            {attribute, categoryCode});
}

// Only works out the next code and serial without reserving them, so a code shown early may differ
// from the one addAttribute stores.
SerialCode nextAttributeCode(Db& db)
{
    return nextFreeSerialCode(db, QStringLiteral("岗位属性"), QStringLiteral("岗位属性"),
                              QStringLiteral("流水号"));
}

QString addAttribute(const QString& name, Db& db)
{
    // The code is worked out again here, in the transaction that inserts it, and returned so the
    // caller knows which one was used.
    Transaction t(db);
    const SerialCode sc = nextAttributeCode(db);
    db.exec(QStringLiteral("INSERT INTO 岗位属性 (岗位属性, 岗位属性名称, 流水号) VALUES (?, ?, ?)"),
            {sc.code, name, sc.serial});
    t.commit();
    return sc.code;
}

RowStamp stampAttribute(Db& db, const QString& code)
{
    return stampRow(db, QStringLiteral("岗位属性"), {QStringLiteral("岗位属性")}, {code});
}

QString renameAttribute(Db& db, const QString& code, const QString& name, const RowStamp& loaded)
{
    Transaction t(db);
    if (QString refusal = checkEditedRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("UPDATE 岗位属性 SET 岗位属性名称 = ? WHERE 岗位属性 = ?"), {name, code});
    t.commit();
    return {};
}

int categoriesOfAttribute(const QString& code, Db& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 岗位类别 WHERE 岗位属性 = ?"), {code}).toInt();
}

QString deleteAttribute(const QString& code, Db& db)
{
    Transaction t(db);
    // The categories are what refer to an attribute, so their table is locked before the count.
    // With one category left the count is 1, and the attribute stays.
    lockTableForNewCodes(db, QStringLiteral("岗位类别"));
    if (categoriesOfAttribute(code, db) > 0)
        return kAttributeInUse;
    db.exec(QStringLiteral("DELETE FROM 岗位属性 WHERE 岗位属性 = ?"), {code});
    t.commit();
    return {};
}

} // namespace q::organisation::postcategories
