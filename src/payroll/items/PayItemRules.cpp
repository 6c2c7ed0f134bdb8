/*
 * Reads and writes pay categories, pay items and the items' display order in 工资分类 and 工资项目. The
 * read functions share fixed column lists with categoryOf and itemOf, which pick the values by
 * position. The add, change and delete functions make their checks before the first write and
 * return a refusal text, or an empty string when there is nothing to refuse. A change needs the
 * RowStamp taken when the row was shown; additions and deletions take a table lock before they
 * look for rows that stand in the way.
 */
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayStandards.h"

#include "core/Codes.h"

namespace q::payroll {

namespace {

const QString kCategoryTable = QStringLiteral("工资分类");
const QString kItemTable = QStringLiteral("工资项目");
const QString kCategoryColumns = QStringLiteral("分类编号, 分类名称, 备注, 奖金类");
// itemOf reads these by position, 0 for 项目编号 to 8 for 工资福利变动提醒, so a column added or moved here
// must be moved there too.
const QString kItemColumns = QStringLiteral(
    "项目编号, 分类编号, 项目名称, 备注, 公司代缴, 允许修改, 人事费用, 合同约定项, 工资福利变动提醒");

PayCategory categoryOf(const Query& q)
{
    return {q.str(0).trimmed(), q.str(1).trimmed(), q.str(2), q.integer(3) != 0};
}

PayItem itemOf(const Query& q)
{
    // 公司代缴 is read as a boolean and the other four flags as integers, matching how addPayItem and
    // changePayItem write them.
    return {q.str(0).trimmed(), q.str(1),          q.str(2).trimmed(), q.str(3),         q.boolean(4),
            q.integer(5) != 0,  q.integer(6) != 0, q.integer(7) != 0,  q.integer(8) != 0};
}

// sql must hold %1 where the column list goes; a query with its own columns would not fit itemOf.
std::vector<PayItem> itemsOf(Db& db, const QString& sql)
{
    std::vector<PayItem> out;
    Query q(db, sql.arg(kItemColumns));
    while (q.next())
        out.push_back(itemOf(q));
    return out;
}

// True only when the stamp belongs to this code, so a stamp left from another row cannot lead to a
// write here. code must come in trimmed, because the stamps are taken with the trimmed code.
bool shows(const RowStamp& loaded, const QString& code)
{
    // A stamp of the code that found no row is a row shown and then deleted: the change goes
    // on to be refused as deleted, not skipped as if nothing were shown.
    return !loaded.isNull() && !loaded.keyValues.empty() && loaded.keyValues.front().toString() == code;
}

// A change reminder is read by the comparison only with a display order: one without is put
// last, and an order already given stays.
void orderReminder(Db& db, const PayItem& item, const QString& code)
{
    if (!item.changeReminder)
        return;
    // MAX over no orders is Null, so COALESCE makes the first one 0 + 1 = 1; with orders 1, 2 and
    // 5 the item gets 6. The row has to exist already, so addPayItem calls this after its INSERT.
    db.exec(QStringLiteral("UPDATE 工资项目 SET 顺序 = (SELECT COALESCE(MAX(顺序), 0) + 1 FROM 工资项目)"
                           " WHERE 项目编号 = ? AND 顺序 IS NULL"),
            {code});
}

int flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

std::vector<PayCategory> payCategories(Db& db)
{
    std::vector<PayCategory> out;
    Query q(db, QStringLiteral("SELECT %1 FROM 工资分类 ORDER BY 分类编号").arg(kCategoryColumns));
    while (q.next())
        out.push_back(categoryOf(q));
    return out;
}

std::vector<PayItem> payItemsWithCategory(Db& db)
{
    return itemsOf(db, QStringLiteral("SELECT %1 FROM 工资项目 WHERE 分类编号 IS NOT NULL ORDER BY ID"));
}

std::vector<PayItem> payItems(Db& db)
{
    return itemsOf(db, QStringLiteral("SELECT %1 FROM 工资项目 ORDER BY 项目编号"));
}

std::optional<PayCategory> readPayCategory(Db& db, const QString& code)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 工资分类 WHERE 分类编号 = ?").arg(kCategoryColumns),
            {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return categoryOf(q);
}

std::optional<PayItem> readPayItem(Db& db, const QString& code)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 工资项目 WHERE 项目编号 = ?").arg(kItemColumns),
            {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return itemOf(q);
}

RowStamp stampPayCategory(Db& db, const QString& code)
{
    return stampRow(db, kCategoryTable, {QStringLiteral("分类编号")}, {code.trimmed()});
}

RowStamp stampPayItem(Db& db, const QString& code)
{
    return stampRow(db, kItemTable, {QStringLiteral("项目编号")}, {code.trimmed()});
}

QString addPayCategory(Db& db, const PayCategory& c)
{
    if (c.code.trimmed().isEmpty() || c.name.trimmed().isEmpty())
        return kPayKeyEmpty;
    const TypedCode typed =
        typedCode(db, c.code, {QStringLiteral("分类编号"), kCategoryTable, QStringLiteral("分类编号")});
    if (!typed.ok())
        return typed.refusal;
    const QString& code = typed.code;
    if (code == kIncomeTaxCategory)
        return kPayCategoryTaken; // the income-tax category is always there
    Transaction t(db);
    lockTableForNewCodes(db, kCategoryTable); // two users adding one code: the second is told
    if (db.exists(QStringLiteral("SELECT 1 FROM 工资分类 WHERE 分类编号 = ?"), {code}))
        return kPayCategoryTaken;
    db.exec(QStringLiteral("INSERT INTO 工资分类 (分类编号, 分类名称, 备注, 奖金类) VALUES (?, ?, ?, ?)"),
            {code, c.name.trimmed(), nullIfEmpty(c.notes.trimmed()), flag(c.bonus)});
    t.commit();
    return {};
}

// An empty return can also mean that the stamp is for another code and nothing was written; a
// caller that must tell the two apart has to compare the stamp itself.
QString changePayCategory(Db& db, const PayCategory& c, const RowStamp& loaded)
{
    const QString code = c.code.trimmed();
    if (!shows(loaded, code))
        return {}; // no category shown: nothing to change
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("UPDATE 工资分类 SET 分类名称 = ?, 备注 = ?, 奖金类 = ? WHERE 分类编号 = ?"),
            {c.name.trimmed(), nullIfEmpty(c.notes.trimmed()), flag(c.bonus), code});
    t.commit();
    return {};
}

QString deletePayCategory(Db& db, const QString& code)
{
    Transaction t(db);
    // Items are added under this lock, so none slips in between the check and the delete.
    lockTableForNewCodes(db, kItemTable);
    if (db.exists(QStringLiteral("SELECT 1 FROM 工资项目 WHERE 分类编号 = ?"), {code.trimmed()}))
        return kPayCategoryHasItems;
    // A code with no row deletes nothing and still counts as done.
    db.exec(QStringLiteral("DELETE FROM 工资分类 WHERE 分类编号 = ?"), {code.trimmed()});
    t.commit();
    return {};
}

QString addPayItem(Db& db, const PayItem& item)
{
    if (item.code.trimmed().isEmpty() || item.name.trimmed().isEmpty())
        return kPayKeyEmpty;
    const TypedCode typed =
        typedCode(db, item.code, {QStringLiteral("项目编号"), kItemTable, QStringLiteral("项目编号")});
    if (!typed.ok())
        return typed.refusal;
    const QString& code = typed.code;
    Transaction t(db);
    lockTableForNewCodes(db, kItemTable);
    // The lookup has to follow the lock: before it, another user could store the same code between
    // this test and the INSERT.
    if (db.exists(QStringLiteral("SELECT 1 FROM 工资项目 WHERE 项目编号 = ?"), {code}))
        return kPayItemTaken;
    db.exec(QStringLiteral("INSERT INTO 工资项目 (项目编号, 分类编号, 项目名称, 备注, 公司代缴, 允许修改, "
                           "人事费用, 合同约定项, 工资福利变动提醒) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {code, item.category, item.name.trimmed(), nullIfEmpty(item.notes.trimmed()), item.companyPaid,
             flag(item.editable), flag(item.personnelCost), flag(item.contractual),
             flag(item.changeReminder)});
    orderReminder(db, item, code);
    t.commit();
    return {};
}

QString changePayItem(Db& db, const PayItem& item, const RowStamp& loaded)
{
    const QString code = item.code.trimmed();
    // Tested before the stamp, so an empty name is refused even when no item is shown.
    if (item.name.trimmed().isEmpty())
        return kPayKeyEmpty;
    if (!shows(loaded, code))
        return {};
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    db.exec(QStringLiteral(
                "UPDATE 工资项目 SET 项目名称 = ?, 备注 = ?, 公司代缴 = ?, 允许修改 = ?, 人事费用 = ?, "
                "合同约定项 = ?, 工资福利变动提醒 = ? WHERE 项目编号 = ?"),
            {item.name.trimmed(), nullIfEmpty(item.notes.trimmed()), item.companyPaid, flag(item.editable),
             flag(item.personnelCost), flag(item.contractual), flag(item.changeReminder), code});
    orderReminder(db, item, code);
    t.commit();
    return {};
}

QString deletePayItem(Db& db, const QString& code)
{
    Transaction t(db);
    lockTableForNewCodes(db, kItemTable); // an item re-added under the same code waits for this delete
    const std::vector<QVariant> key{code.trimmed()};
    // Standards are looked up first; the structure lines are queried only when there are none.
    if (itemHasStandards(db, code.trimmed()) ||
        db.exists(QStringLiteral("SELECT 1 FROM 工资结构明细 WHERE 项目编号 = ?"), key))
        return kPayItemInUse;
    db.exec(QStringLiteral("DELETE FROM 工资项目 WHERE 项目编号 = ?"), key);
    t.commit();
    return {};
}

std::vector<PayItem> payItemsInDisplayOrder(Db& db)
{
    return itemsOf(db, QStringLiteral("SELECT %1 FROM 工资项目 WHERE 顺序 IS NOT NULL ORDER BY 顺序"));
}

void savePayDisplayOrder(Db& db, const QStringList& codes)
{
    if (codes.isEmpty())
        return;
    Transaction t(db);
    // Clearing all orders first is what takes the unlisted items out. The list position then gives
    // the number: codes B, A store B = 1 and A = 2. A code listed twice keeps the later number,
    // which leaves a gap at the earlier one.
    db.exec(QStringLiteral("UPDATE 工资项目 SET 顺序 = NULL WHERE 顺序 IS NOT NULL"));
    for (int i = 0; i < codes.size(); ++i)
        db.exec(QStringLiteral("UPDATE 工资项目 SET 顺序 = ? WHERE 项目编号 = ?"), {i + 1, codes[i]});
    t.commit();
}

} // namespace q::payroll
