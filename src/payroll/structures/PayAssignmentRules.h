#pragma once
// One employee-post's pay and attendance set up at once: the membership of a pay-sheet type
// with its structure and bank and tax values, its first pay standards (the structure's lines,
// with the agreed amounts typed) and the membership of an attendance type. No widgets.
//
// The save is one transaction: it checks everything first and writes the attendance row, the
// membership and the standards together, or nothing. Saves of one employee-post are serialised
// and check what is stored, so a second save (another window, another user) adds nothing twice.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/structures/StructureRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

struct EmployeePost
{
    QString staffNo;  // trimmed in every lookup
    QString postCode; // empty: a person without a current post
};

struct PayMembership
{
    qint64 id = 0;
    QString typeCode, typeName;
    QString structure; // the stored "code name" text; empty: none
    QDate start;
    QString card, toCard, lastYearAverage, transfer, account, unit; // as the boxes show them
    bool allToCard = false, tax = false;
    QString typeText() const { return typeCode + QLatin1Char(' ') + typeName; }
};

// What the dialog shows when it is activated.
enum class AssignmentState {
    NewAssignment,    // a type applies and is proposed; saving is possible
    NothingToAssign,  // no type applies, or no current post
    WithStructure,    // read-only
    WithoutStructure, // saving completes the membership
};

struct AssignmentStart
{
    AssignmentState state = AssignmentState::NothingToAssign;
    std::optional<PayMembership> membership;
    QString proposedType; // "code name" of the proposed type (NewAssignment)
    // Every membership found, by 对应ID. A post move carries every open membership to the new
    // post assignment, so an employee may hold more than one open membership of one post.
    std::vector<PayMembership> found;
};

// `chosen`: the 对应ID of the membership to show when it is among those found; otherwise the
// first one found is shown.
AssignmentStart readAssignmentStart(Db& db, const EmployeePost& who, qint64 chosen = 0);
// The name of the post's category (current post row); empty when there is none.
QString postCategoryName(Db& db, const QString& postCode);

struct AttendanceAssignment
{
    QDate start;
    bool dayShift = false, byHours = false;
    QString standardHours;
};
// The employee-post's current attendance membership; without a post code the one ended last.
std::optional<AttendanceAssignment> readAttendanceAssignment(Db& db, const EmployeePost& who);

// A pay line as the dialog's grids hold it (StructureLine with the item's agreed mark).
struct AssignmentLine
{
    StructureLine line;
    bool agreed = false; // 工资项目.合同约定项
};
std::vector<AssignmentLine> structureAssignmentLines(Db& db, qint64 structureId);
// The membership's open standards, by 顺序.
std::vector<AssignmentLine> membershipLines(Db& db, qint64 membershipId);
// The membership's agreed standards in force this month (month "YYYYMM").
std::vector<AssignmentLine> membershipAgreedLines(Db& db, qint64 membershipId, const QString& month);

// The agreed amounts of a membership by month of effect.
struct PayHistory
{
    std::vector<CodeName> items;             // the agreed items, by 顺序
    std::vector<QString> months;             // ascending
    std::vector<std::vector<QString>> cells; // [month][item]: "#0.00" or empty
};
PayHistory payHistory(Db& db, qint64 membershipId);
// The note of one standard, if there is one.
std::optional<QString> standardNote(Db& db, qint64 membershipId, const QString& staffNo, const QString& month,
                                    const QString& itemCode);

// Whether the operator (department, post and staff number) handles the pay-sheet type today by
// handledTypesCondition, the type not ended; `allTypes`: the operator holds the right to handle
// every type.
bool handlesPayType(Db& db, const QString& dept, const QString& post, const QString& staffNo, bool allTypes,
                    const QString& typeCode);

struct AssignmentInput
{
    EmployeePost who;
    qint64 membershipId = 0;           // the membership shown, to be completed; 0: a new assignment
    QString staffNoShown;              // as the box shows it (stored in the rows)
    QString categoryName;              // 员工类别 as shown
    QString typeText;                  // "code name"
    QString structureText;             // the chosen structure's "code name"; empty: none chosen
    QString payStart, attendanceStart; // typed dates
    bool dayShift = false, byHours = false;
    QString standardHours;
    QString card, toCard, lastYearAverage, transfer, account, unit;
    bool allToCard = false, tax = false;
    std::vector<StructureLine> lines; // the pay lines with the amounts typed
    QString operatorDept, operatorPost, operatorStaffNo;
    bool operatorHandlesAll = false;
};

// The refusals.
inline const QString kChooseStructure = QStringLiteral("请选择工资结构");
inline const QString kAmountInvalid = QStringLiteral("金额输入格式不正确，请输入正确的金额！");
inline const QString kAttendanceDateInvalid = QStringLiteral("考勤开始日期格式不正确，请重新输入！");
inline const QString kPayDateInvalid = QStringLiteral("薪资开始日期格式不正确，请重新输入！");
inline const QString kBothAttendanceKinds =
    QStringLiteral("不能同时选择按常日班考勤和按工时考勤，请重新选择！");
inline const QString kNoAttendanceKind = QStringLiteral("请选择是按常日班考勤还是按工时考勤！");
inline const QString kStandardHoursMissing = QStringLiteral("请输入工时标准！");
inline const QString kNoAttendanceScope = QStringLiteral("未设置考勤范围，无法进行薪资与考勤设置！");
inline const QString kTypeInvalid = QStringLiteral("工资单类型不正确，请重新输入！");
inline const QString kNotTypeHandler =
    QStringLiteral("您不是该工资单类型指定的工资事务处理人，无权进行薪资设置。");
inline const QString kStructureWithoutItems =
    QStringLiteral("所选工资结构没有设置工资项目，请先设置工资结构！");
inline const QString kAlreadyAssigned = QStringLiteral("该员工岗位已经设置了薪资，不能重复设置！");
inline const QString kTaxElsewhere = QStringLiteral("该员工已在其他工资单中计税，不能重复计税！");
inline const QString kAssignmentDone = QStringLiteral("员工考勤与薪资设置处理完成！");

// The input checks that come before the confirmation (nothing read from the database).
QString checkAssignmentInput(const AssignmentInput& in);
// Checks again and writes; *membershipId: the membership saved. kNoAttendanceScope means that
// the save can never succeed for this employee-post.
QString saveAssignment(Db& db, const AssignmentInput& in, qint64* membershipId);

} // namespace q::payroll
