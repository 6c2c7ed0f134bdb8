#pragma once
// Employee categories: code, name, remark and the personnel-department flag. No widgets.
// Employee records store the category's NAME, so a rename carries the records along in
// the same transaction, and a category that records still name is not deleted. Refusals
// come back as the text to show (empty = done); database failures are thrown as DbError.

#include "core/Codes.h"
#include "core/RowCheck.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

// The longest code, name and remark the table keeps.
inline constexpr int kEmployeeCategoryTextLength = 50;

inline const QString kEmployeeCategoryInUse = QStringLiteral("该员工类别还有员工档案在使用，不能删除！");
// A category's name is what records store: two categories of one name would merge their people.
inline const QString kEmployeeCategoryNameTaken = QStringLiteral("类别名称不能重复");

struct EmployeeCategory
{
    QString code;
    QString name;
    QString memo;
    bool personnelOnly = false; // 人事部门修改
};

// A category as the window read it, with the stamp its change is checked against.
struct LoadedEmployeeCategory
{
    EmployeeCategory category;
    RowStamp stamp;
};

// Every category as code and name, in the order it was added.
std::vector<CodeName> employeeCategories(Db& db);
// The category as it stands now; nullopt when there is none with that code.
std::optional<LoadedEmployeeCategory> readEmployeeCategory(Db& db, const QString& code);

// Refuses an empty code or name and a code already present.
QString addEmployeeCategory(Db& db, const EmployeeCategory& c);
// Changes name, remark and flag of the category read as `loaded`; employee records that store
// the old name get the new one, and so does every other stored copy of it. Refuses, in this
// order, an empty name, no category (loaded null), a category another user changed or deleted
// since it was read, and a name another category has (compared without outer blanks).
QString changeEmployeeCategory(Db& db, const LoadedEmployeeCategory* loaded, const EmployeeCategory& c);
// Inside the caller's transaction, after the employee record `employeeId` was written: the
// copies of his category that are kept per person (his pay memberships, which the pay sheet's
// formulas read) name what his record now names.
void carryEmployeeCategory(Db& db, qint64 employeeId);

// The pay memberships keep a copy of the category's name, and payroll owns them; payroll is
// built after this area and hands its writers in at the program's start
// (payroll::offerPayMembershipsToOtherAreas, through app/Startup.h connectAreas). A program
// built without payroll's rules has no pay memberships to keep in step, so without them the
// copies are left alone.
struct MembershipCategoryWriters
{
    std::function<void(Db& db, const QString& from, const QString& to)> rename;
    std::function<void(Db& db, const QString& staffNo, const QVariant& category)> carry; // Null: none
};
// Inline, so that payroll hands them in without linking this area's rules.
inline MembershipCategoryWriters& membershipCategoryWriters()
{
    static MembershipCategoryWriters writers;
    return writers;
}
inline void setMembershipCategoryWriters(MembershipCategoryWriters writers)
{
    membershipCategoryWriters() = std::move(writers);
}
// The refusal of deleting a category that employee records still name, or empty.
QString checkDeleteEmployeeCategory(Db& db, const QString& code);
// Deletes the category unless records name it (checked again inside the transaction).
QString deleteEmployeeCategory(Db& db, const QString& code);

} // namespace q::personnel
