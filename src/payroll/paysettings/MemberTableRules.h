#pragma once
// The members of a pay-sheet type as the pay settings window lists them, and the writes on
// memberships (工资单类型对应员工) that the window makes: adding new employees, ending a
// member's pay and stopping departed members. No widgets.
//
// Month rules (months are "YYYYMM" texts):
//  - a membership takes part in month M when the month of 开始日期 is not after M and
//    终止日期 is Null or its month is not before M (the end is inclusive);
//  - a pay standard is in force in month M when 执行年月 is not after M and 终止日期 is Null
//    or its month is after M (the end is exclusive).
//
// Every write checks, inside its transaction, that the operator handles the pay-sheet type of
// the memberships it touches; a bulk write is one transaction, all rows or none. Refusals come
// back as the text to show (empty = done); database failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"
#include "payroll/items/PayMemberships.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::payroll {

// The operator's standing: his department, post and staff number, and whether he holds the
// special right '工资管理' (every pay-sheet type is his).
struct PayOperator
{
    QString dept, post, staffNo;
    bool allTypes = false;
};

// The pay-sheet types the operator handles, by code: with the right every type, ended ones
// too; otherwise the types he handles today (handledTypesCondition) and not ended themselves.
std::vector<CodeName> handledPayTypes(Db& db, const PayOperator& op);
// The pay-sheet types the pay-sheet window offers in month `month` ("YYYYMM"): those the
// operator (department, post and staff number) handles today (handledTypesCondition), whose own
// end lies in a later month than `month` or is not set, so that a type ending in the month is
// no longer offered. No special right widens this list.
std::vector<CodeName> paySheetTypesOffered(Db& db, const QString& dept, const QString& post,
                                           const QString& staffNo, const QString& month);

// The income-tax item as the opening of the pay settings window checks it: the item chosen in
// the tax settings (个调税对应工资项目编号) must be a pay item of the income-tax category, or
// nothing keeps the income tax of an employee paid under several structures computed in one
// place. Empty when it is; otherwise what to tell: kNoIncomeTaxItem when none is chosen (or the
// chosen code names no item), kTaxItemNotInTaxCategory naming the item and the category it
// lacks.
QString checkIncomeTaxItem(Db& db);
inline const QString kNoIncomeTaxItem =
    QStringLiteral("您没有设置个人收入调节税对应的工资项目，\r\n系统将不能进行确保每个员工在多个工资结构\r\n"
                   "中个人收入调节税对应的工资项目唯一性。建\r\n议您先在个调税设置中设置这个工资项目。");
// "%1": the item ("code name"), "%2": the income-tax category ("code name").
inline const QString kTaxItemNotInTaxCategory =
    QStringLiteral("个调税设置中的个人收入调节税对应工资项目[%1]不属于[%2]分类，\r\n"
                   "系统将不能进行确保每个员工在多个工资结构\r\n"
                   "中个人收入调节税对应的工资项目唯一性。建\r\n议您在个调税设置中改选[%2]分类的工资项目。");

// What a pay-sheet type covers.
struct PayTypeScope
{
    QStringList departments;                  // 部门编号, as stored
    std::vector<CodeName> employeeCategories; // 类别编号 and 类别名称
    std::vector<CodeName> postCategories;     // by code
};
PayTypeScope payTypeScope(Db& db, const QString& typeCode);

// One membership in the member list or the departed list.
struct MemberRow
{
    qint64 membershipId = 0;
    QString staffNo, name;
    QString categoryName;  // members: the employee record's; departed: the membership's
    QString structureText; // "code name" in force in the month listed; empty: none then
    std::optional<Money> lastYearAverage, dailyWage;
    QString postCode, postName, postCategoryCode;
    QString departmentCode, departmentName; // members: of the post; departed: of the membership
    QString postSituation;                  // "主要岗位" / "兼职岗位"
    QDate end;                              // the membership's 终止日期 as listed; invalid: open
    // departed: the first day its pay may stop on (departedLastDay: the holding's last day, or a
    // later one a submitted or approved attendance sheet keeps on his line, or the first day of
    // that sheet's month where it is later); invalid: not left
    QDate lastDay;
    // "code name" of the department, as the list shows it.
    QString departmentText() const { return codeAndName(departmentCode, departmentName); }
};

// One post holding in the type's scope whose employee is not yet a member.
struct NewEmployeeRow
{
    qint64 assignmentId = 0; // 岗位员工new.ID
    QString staffNo, name, categoryName;
    QString postCode, postName, postCategoryCode;
    QString departmentCode, departmentName;
    bool mainPost = false;
    QString agency, bankAccount;
    std::optional<Money> transfer;
    QString postSituation() const;
};

struct MemberTables
{
    std::vector<payroll::MemberRow> members, departed;
    std::vector<NewEmployeeRow> newEmployees;
};

// The three lists of a type for month `month`, over the type's whole scope, as they stand on the
// month's last day (a leaving, a move or an entry dated after it has not come yet):
//  - members: memberships of the type taking part in the month whose post holding is held on
//    that day and whose department, post category and employee category (the employee record's)
//    lie in the scope; by length of the department code, department code, staff number;
//  - new employees: post holdings held on that day (the post ending only in a later month) of
//    posts of scope departments with employee and post category in scope, whose employee has no
//    membership of the type in that department that is open in the month or later; by length
//    and text of department code and staff number;
//  - departed: memberships of the type not ended before the month whose post holding, entered by
//    that day, is no longer held on it, or whose department, employee category (the
//    membership's) or post category has left the scope.
// Refused with kNoDepartmentScope when the type covers no department.
QString loadMemberTables(Db& db, const QString& typeCode, const QString& month, MemberTables* out);
inline const QString kNoDepartmentScope = QStringLiteral("未设置对应部门范围");

// Whether a standard is in force in a month (the same rule as the statements of this module and
// of the pay sheets; whether a membership takes part in one: PayMemberships.h).
bool standardInForce(const QString& firstMonth, const QDate& end, const QString& month);
// The ids of the membership's standards in force in the month.
std::vector<qint64> standardsInForce(Db& db, qint64 membershipId, const QString& month);

// Adding new employees to a type: one membership per holding, without a structure.
struct NewMemberInput
{
    qint64 assignmentId = 0;
    QString staffNo, categoryName, departmentCode, postCode, postSituation;
    QString agency, bankAccount; // empty: Null
    std::optional<Money> transfer;
};
struct AddedMember
{
    qint64 membershipId = 0;
    bool tax = false; // 计税 as stored
};
// Adds the holdings in the order given, starting on `start`, all or none. `tax`: income tax is
// computed in the new memberships, except for an employee who already has it in another open
// membership (one membership per employee carries it). Refused when the type is not the
// operator's, or when an employee-post already has an open membership (another user added it).
QString addNewMembers(Db& db, const PayOperator& op, const QString& typeCode,
                      const std::vector<NewMemberInput>& rows, const QDate& start, bool tax,
                      std::vector<AddedMember>* added);
inline const QString kNoPayRight = QStringLiteral("您没有工资事务处理权限，不能添加操作！");
inline const QString kNotYourType = QStringLiteral("您不是该工资单类型指定的工资事务处理人，无权处理。");
// "%1 %2": staff number and name.
inline const QString kAlreadyMember =
    QStringLiteral("员工%1 %2的该岗位已经设置了工资单类型，没有添加任何员工。请重新列表后再添加。");

// Ends the memberships on `end` (the day itself), all or none; all must be of the type.
// `openOnly`: only memberships without an end date are changed (ending a listed member);
// otherwise (stopping departed members) also those ending after `end`, brought forward to it: a
// membership that ends on `end` or earlier keeps its end, so a stop never pays a membership
// longer. The number changed comes back in *changed.
QString endMemberships(Db& db, const PayOperator& op, const QString& typeCode, const std::vector<qint64>& ids,
                       const QDate& end, bool openOnly, int* changed = nullptr);

// The add-employee search: employees whose name begins with `nameStart` (taken literally,
// "%" and "_" included), by staff number, each with the main post he holds `today` (a leaving or
// a move dated later has not come yet), or as off post (1) or gone by `today` (2).
struct FoundEmployee
{
    qint64 id = 0;
    QString staffNo, name, sex, categoryName;
    QString departmentText, postText; // "code name"; for one without a post see `state`
    int state = 0;                    // 0 with a post, 1 off post (离岗员工), 2 left (离职员工)
};
std::vector<FoundEmployee> searchEmployees(Db& db, const QString& nameStart,
                                           const QDate& today = QDate::currentDate());

} // namespace q::payroll
