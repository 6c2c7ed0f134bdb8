#pragma once
// Annual leave days of employees (员工公休假设置): the departments an operator may choose, the
// category lists, the list of post holders of a department with their stored days of a
// year, seniority in years, and saving the typed days. No widgets.
//
// At most one row per year and staff number. A save is one transaction: a stored row is
// changed only when its typed days differ from what the list loaded, and only while the
// row still holds the loaded days; a row added for the year by another user meanwhile is
// not added twice. Either refusal leaves everything as it was.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::attendance {

struct LeaveChoice
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};

// The departments of the posts the operator holds on `day` (each once), for an operator without
// the personnel right; ordered by department code.
std::vector<LeaveChoice> ownPostDepartments(Db& db, const QString& operatorNo,
                                            const QDate& day = QDate::currentDate());
// Every employee category (员工类别) and post category (岗位类别), ordered by code.
std::vector<LeaveChoice> employeeCategoryChoices(Db& db);
std::vector<LeaveChoice> postCategoryChoices(Db& db);

struct LeaveFilter
{
    QString deptCode;
    QStringList employeeCategoryNames; // 员工档案.员工类别 holds the category's name
    QStringList postCategoryCodes;
    int year = 0;
    QDate day = QDate::currentDate(); // the posts' holders on this day are listed
};

struct LeaveRow
{
    QString employeeCategory; // 类别
    QString postCategoryName; // 岗位
    QString staffNo;          // 工号
    QString name;             // 姓名
    QDate workStart;          // 参加工作日期
    QDate companyStart;       // 入职日期
    int days = 0;             // 公休天数 of the year, 0 without a row
    qint64 id = 0;            // the stored row, 0 when none
};
// One row per post of the department (sub-departments not included) whose holder on the filter's
// day has a record, an employee category and a post category among those chosen; an employee who
// holds two such posts comes twice. Ordered by staff number and post.
std::vector<LeaveRow> leaveList(Db& db, const LeaveFilter& f);

// Working or company years from `from` to `today`: calendar-month boundaries / 12, one
// decimal, half away from zero ("8.3", "-0.5"); empty for an invalid date.
QString seniorityYears(const QDate& from, const QDate& today);

struct TypedLeave
{
    QString staffNo;
    qint64 id = 0;      // the stored row the list showed, 0 when none
    int loadedDays = 0; // what the list showed when it was filled
    QString typed;      // the digits typed (empty: 0)
};
// Writes the typed days of the year: changed stored rows are updated, rows without a stored
// row and with days other than 0 are added. When a staff number comes on several rows, the
// lowest row whose days differ from the loaded ones counts. Returns the refusal
// (kRowChangedByOtherUser) or empty.
QString saveLeaveDays(Db& db, int year, const std::vector<TypedLeave>& rows);

} // namespace q::attendance
