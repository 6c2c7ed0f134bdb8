#pragma once
// Employee categories: code, name, remark and the personnel-department flag.
// Employee records store the category's NAME, so a rename carries the records
// along in the same transaction, and a category that records still name is not
// deleted. Functions that validate return the refusal text (empty when accepted).

#include <QString>
#include <optional>
#include <vector>

namespace q {

class Db;

struct EmployeeCategory
{
    QString code;
    QString name;
    QString memo;
    bool personnelOnly = false; // 人事部门修改
};

// Every category in the order it was added.
std::vector<EmployeeCategory> loadEmployeeCategories(Db& db);
std::optional<EmployeeCategory> findEmployeeCategory(Db& db, const QString& code);

// Refuses an empty code or name and a code already present.
QString addEmployeeCategory(Db& db, const EmployeeCategory& c);
// Changes name, remark and flag of the category with c.code; employee records that
// store the old name get the new one. False when no category has that code.
bool changeEmployeeCategory(Db& db, const EmployeeCategory& c);
// Refuses a category that employee records still name; empty when deleted.
QString deleteEmployeeCategory(Db& db, const QString& code);

} // namespace q
