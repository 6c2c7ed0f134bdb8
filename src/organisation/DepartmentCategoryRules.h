#pragma once
// Department categories (职能部门类别): reading, the checks of the category window, adding,
// changing and deleting. No widgets. Refusals come back as the message text to show (empty
// = accepted); database failures are thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::organisation {

struct DepartmentCategory
{
    QString code;  // 部门类别代号
    QString name;  // 部门类别名称
    QDate start;   // 起始日期
    QString notes; // 备注
};

// Every category as code and name, in the order the rows were stored.
std::vector<CodeName> departmentCategories(Db& db);
std::optional<DepartmentCategory> readDepartmentCategory(Db& db, const QString& code);

// The checks before a save, in their order. adding: a new category is entered;
// selected: a list item is chosen (change mode).
QString checkDepartmentCategory(const DepartmentCategory& c, bool adding, bool selected);
// Adds the category; "部门类别编号已经存在,不能新增!" when the code is taken.
QString addDepartmentCategory(Db& db, const DepartmentCategory& c, const QString& stamp);
// What the window loaded of a category, for the check before its save.
RowStamp stampDepartmentCategory(Db& db, const QString& code);
// Changes name, date and notes in one transaction, unless another user changed or deleted the
// row since `loaded` was taken: then nothing is written and the refusal comes back.
QString changeDepartmentCategory(Db& db, const DepartmentCategory& c, const QString& stamp,
                                 const RowStamp& loaded);
// Whether an active department carries the category.
bool departmentCategoryInUse(Db& db, const QString& code);
// The refusal of a deletion while the category is in use, or empty.
QString checkDeleteDepartmentCategory(Db& db, const QString& code);
// Deletes the category unless it is in use, checked inside the deleting transaction with the
// departments kept from other writers. The refusal (empty = deleted).
QString deleteDepartmentCategory(Db& db, const QString& code);

} // namespace q::organisation
