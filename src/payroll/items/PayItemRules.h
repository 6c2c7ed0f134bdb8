#pragma once
// Pay item categories (工资分类), pay items (工资项目) and the items' display order. No widgets:
// the pay item window passes what its boxes hold.
//
// Codes are free text, stored trimmed, unique over their table and never changed once added.
// The income-tax category "GDS" is fixed by the program: it is never a row of 工资分类, and an
// item belongs to it by carrying 分类编号 "GDS". Refusals come back as the message text to show
// (empty = done); database failures are thrown as DbError, so a write that fails never looks
// stored. Every change checks, inside its transaction, that the row shown was not changed by
// another user since it was loaded (RowStamp).

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

// The reserved code of the income-tax category and the texts the window shows for it.
inline const QString kIncomeTaxCategory = QStringLiteral("GDS");
inline const QString kIncomeTaxCategoryName = QStringLiteral("个人所得税");

struct PayCategory
{
    QString code;       // 分类编号
    QString name;       // 分类名称
    QString notes;      // 备注 (empty: Null)
    bool bonus = false; // 奖金类: a bonus or subsidy category
};

struct PayItem
{
    QString code;               // 项目编号
    QString category;           // 分类编号 ("GDS": an income-tax item)
    QString name;               // 项目名称
    QString notes;              // 备注 (empty: Null)
    bool companyPaid = false;   // 公司代缴
    bool editable = false;      // 允许修改: the amount may be changed by hand in the pay sheet
    bool personnelCost = false; // 人事费用
    bool contractual = false;   // 合同约定项
    // 工资福利变动提醒: a column of the pay comparison's reminder mode, which reads only items
    // that also have a display order.
    bool changeReminder = false;
};

// The refusals.
inline const QString kPayKeyEmpty = QStringLiteral("关键字段不能为空，请输入！");
inline const QString kPayCategoryTaken = QStringLiteral("您输入的分类编号已存在，请重新输入！");
inline const QString kPayItemTaken = QStringLiteral("您输入的项目编号已经存在，请重新输入！");
inline const QString kPayCategoryHasItems = QStringLiteral("该分类下面有工资项目不能被删除！");
inline const QString kPayItemInUse = QStringLiteral("该项目被使用不能被删除！");

// Categories in text order of their codes; items with a category, in the database's order.
std::vector<PayCategory> payCategories(Db& db);
std::vector<PayItem> payItemsWithCategory(Db& db);
// Every item, ordered by code (the pick lists of other windows).
std::vector<PayItem> payItems(Db& db);
std::optional<PayCategory> readPayCategory(Db& db, const QString& code);
std::optional<PayItem> readPayItem(Db& db, const QString& code);
RowStamp stampPayCategory(Db& db, const QString& code);
RowStamp stampPayItem(Db& db, const QString& code);

// Adds the category (codes, name and remark trimmed). kPayKeyEmpty for an empty code or name,
// kPayCategoryTaken for a code already stored or the reserved "GDS".
QString addPayCategory(Db& db, const PayCategory& c);
// Writes name, remark and the bonus mark of the category shown (loaded: its stamp); the code is
// not changed. Nothing is written when the row is gone or another user changed it.
QString changePayCategory(Db& db, const PayCategory& c, const RowStamp& loaded);
// Deletes the category unless an item names it (kPayCategoryHasItems); check and deletion in
// one transaction.
QString deletePayCategory(Db& db, const QString& code);

// Adds the item under its category (code and name trimmed; an empty one is kPayKeyEmpty; a code
// already stored is kPayItemTaken). 顺序 stays Null, unless the item is a change reminder: it is
// put last in the display order.
QString addPayItem(Db& db, const PayItem& item);
// Writes name, remark and the five flags of the item shown; code and category stay. A change
// reminder without a display order is put last in the order, in the same transaction, so that
// the comparison reads it; any other order stays.
QString changePayItem(Db& db, const PayItem& item, const RowStamp& loaded);
// Deletes the item unless an employee's pay standard or a pay structure line names it, ended
// rows included (kPayItemInUse).
QString deletePayItem(Db& db, const QString& code);

// The items in the display order (顺序 ascending), as "code name" of the stored texts.
std::vector<PayItem> payItemsInDisplayOrder(Db& db);
// Numbers the listed codes 1, 2, … and takes every other item out of the order, all at once.
// An empty list changes nothing.
void savePayDisplayOrder(Db& db, const QStringList& codes);

} // namespace q::payroll
