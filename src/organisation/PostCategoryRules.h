#pragma once
// Post categories (岗位类别) with their department-head approval flags, and post
// attributes (岗位属性) that group them. No widgets here.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"
#include "organisation/SerialCode.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::organisation::postcategories {

// The post attributes, each as its code and name.
std::vector<CodeName> attributes(Db& db = Db::shared());

// The categories of one attribute, or those without an attribute when `attribute` is
// empty; in code order.
std::vector<CodeName> categories(const QString& attribute, Db& db = Db::shared());

struct Category
{
    QString code, name, memo;
    bool headApprovalHiring = false;  // 部门主管审批L
    bool headApprovalChanges = false; // 部门主管审批X
    QString attribute;                // empty when Null
};
std::optional<Category> readCategory(const QString& code, Db& db = Db::shared());
// The stamp of a category as the form loaded it, and the form's save: rewrites the category
// in one transaction after checking that nobody changed or deleted it since. Returns the
// refusal (empty = saved).
RowStamp stampCategory(Db& db, const QString& code);
QString saveCategory(Db& db, const Category& c, const QString& operatorNo, const RowStamp& loaded);

// The first refusal of a new category, or an empty text. `attributeChosen` tells
// whether an attribute is selected for it. The code is taken trimmed (typedCode), by the
// add as well.
QString checkNewCategory(const Category& c, bool attributeChosen, Db& db = Db::shared());
void addCategory(const Category& c, const QString& operatorNo, Db& db = Db::shared());
// Rewrites name, memo and flags (never the attribute); false when the row is gone.
bool updateCategory(const Category& c, const QString& operatorNo, Db& db = Db::shared());

// Number of posts (ended ones included) that name the category.
int postsOfCategory(const QString& code, Db& db = Db::shared());
QString categoryInUseText(const QString& code);
// Deletes the category unless a post names it, checked inside the deleting transaction with the
// posts kept from other writers. The refusal (empty = deleted).
QString deleteCategory(const QString& code, Db& db = Db::shared());
void assignAttribute(const QString& categoryCode, const QString& attribute, Db& db = Db::shared());

SerialCode nextAttributeCode(Db& db = Db::shared());
// Adds an attribute with the next free code; returns that code.
QString addAttribute(const QString& name, Db& db = Db::shared());
// The stamp of an attribute as the rename form loaded it.
RowStamp stampAttribute(Db& db, const QString& code);
// Renames the attribute in one transaction unless another user changed or deleted it since
// `loaded` was taken; returns the refusal (empty = renamed).
QString renameAttribute(Db& db, const QString& code, const QString& name, const RowStamp& loaded);
// Number of categories filed under the attribute.
int categoriesOfAttribute(const QString& code, Db& db = Db::shared());
// The refusal of deleting an attribute that categories are filed under.
inline const QString kAttributeInUse = QStringLiteral("有对应岗位类别存在，不能删除");
// Deletes the attribute unless a category is filed under it, checked inside the deleting
// transaction with the categories kept from other writers. The refusal (empty = deleted).
QString deleteAttribute(const QString& code, Db& db = Db::shared());

} // namespace q::organisation::postcategories
