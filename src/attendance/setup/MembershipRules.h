#pragma once
// Memberships of employees in an attendance type (员工考勤部门设置) and the three lists of the
// membership window, chosen by the type's coverage, each as of a day (today in the window):
//
// - members: rows of the type running on the day whose post the employee holds on it, of the kind
//   of holding (main / part-time) the employee has a row of running on the day, in a covered
//   department, of employees employed on the day (one gone by it is a leaver);
// - new employees: holdings held on the day of current posts whose department, post category and
//   the employee's category (the record holds the category's NAME, coverage its code) are all
//   covered, of employees employed on the day and without a row of the type for that post running
//   on the day or later;
// - leavers: rows of the type running on the day of employees gone by it, and rows whose own post
//   the employee does not hold on the day or that is no longer in a covered department (a post he
//   holds elsewhere, on another type or part-time outside, leaves a row alone).
// A leaving, a move or a hire dated ahead thus holds until its day (the owners' questions of
// organisation/Leaving.h and PostHoldings.h).
//
// Database failures are thrown as DbError. Every action writing more than one statement runs
// in one transaction.

#include "core/Db.h"
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace q::attendance {

inline const QString kMainPost = QStringLiteral("主要岗位");
inline const QString kPartTimePost = QStringLiteral("兼职岗位");

} // namespace q::attendance

namespace q::attendance {
// A row of the member or leaver list.
struct MemberRow
{
    qint64 id = 0;
    QString deptCode, deptName, postCode, postName, staffNo, name, holding;
    bool dayShift = false;              // 常日班
    bool hourScheme = false;            // 综合工时
    std::optional<double> hourStandard; // 工时标准; none when Null
    QDate start;                        // 设置日期
    QDate leavingDay;                   // a leaver's who is gone: his last day; else none
};
} // namespace q::attendance

namespace q::attendance {

// A row of the new-employee list.
struct NewMemberRow
{
    QString deptCode, deptName, postCode, postName, staffNo, name, holding;
};

enum class NewMemberOrder { DepartmentAndPost = 0, StaffNo = 1, Name = 2 };

// The three lists as of `day` (the window's today): a leaving, a move or a hire dated ahead holds
// until its day.
std::vector<attendance::MemberRow> loadMembers(Db& db, qint64 typeId, const QDate& day = QDate::currentDate());
std::vector<NewMemberRow> loadNewMembers(Db& db, qint64 typeId,
                                         NewMemberOrder order = NewMemberOrder::DepartmentAndPost,
                                         const QDate& day = QDate::currentDate());
std::vector<attendance::MemberRow> loadLeavers(Db& db, qint64 typeId, const QDate& day = QDate::currentDate());

// Department names are shown on one line.
QString oneLine(const QString& s);

// Adds one membership per row from `start`, in one transaction with a few statements in all;
// returns the new IDs in the rows' order. Refused, adding none and setting `refusal`, when a
// submitted or approved sheet of the type holds a day from `start` on (kDaysOnSubmittedSheet,
// naming the first row's employee).
std::vector<qint64> addMemberships(Db& db, qint64 typeId, const std::vector<NewMemberRow>& rows,
                                   const QDate& start, QString* refusal = nullptr);
// A membership's days (its start, its end) do not change while a sheet of its type holding a
// day they would gain or lose is submitted or approved: the sheet keeps the days it was made
// from, and a day moved off it would be counted on two sheets or on none. The refusal names the
// sheet (kDaysOnSubmittedSheet); a change outside every such sheet's period is made.
inline const QString kDaysOnSubmittedSheet = QStringLiteral("%1，员工[%2]在该考勤表中的考勤日期不能修改！");
// Nor while the type's sheet booked an item (leave, a typed item, an hour entry) on a day the
// change would take from the membership, so that a back-dated move or end never leaves a
// booking counted on no sheet: the refusal names the first such day (kBookedDayLeftBare).
inline const QString kBookedDayLeftBare =
    QStringLiteral("员工[%1]在%2已有考勤类型[%3]记录的考勤项目，修改后该日不再属于这个考勤类型，不能修改！"
                   "请先删除该日的考勤项目。");

// Ends the memberships (终止日期 = the last day attended), all or none, in one transaction;
// the refusal text, empty when done.
QString endMemberships(Db& db, const std::vector<qint64>& ids, const QDate& lastDay);
// Removes a membership; refused (kDaysOnSubmittedSheet) while a submitted or approved sheet of
// its type holds one of its days.
QString deleteMembership(Db& db, qint64 id);

// Inside a leaving's transaction, before it writes: what a leaving of the employee on `day` does
// to his memberships, checked as a change of their dates is. One that begins after the day is
// removed by the leaving: refused (kDaysOnSubmittedSheet) while a submitted or approved sheet of
// its type holds one of its days, so that no sheet is left with a line its membership no longer
// backs. Every day the leaving takes from a membership (those after the day) is refused
// (kBookedDayLeftBare) where the type's sheet booked an item on it for him: the booking would
// count on no sheet. A membership the leaving only shortens keeps, on a submitted or approved
// sheet, the days that sheet stored. The refusal text, empty when the leaving may go ahead.
QString leavingRefusal(Db& db, const QString& staffNo, const QDate& day);
// Gives the leaving (organisation/Leaving.h, built before this area) the check above. Called by
// the program at start (connectAreas of app/Startup.h) and by the tests that record leavings
// beside sheets.
void offerMembershipsToLeaving();

// A post's category, changed in the post's editor, decides which of its memberships the hour
// sheets keep (sheetMembers of SheetDays.h). The change counts from the next sheet: for the
// memberships of each type on the post, from the first day of the type's first hour sheet
// period, from the one holding `day` on, whose sheet is not stored yet; the days before keep the
// category they had, so that no sheet made afterwards of a period before the change loses or gains
// a line by it. In the post's save, before it writes the category. The text, one line a type,
// tells the clerk where a stored sheet of the current period put it off (kCategoryFromNextSheet,
// naming the sheet and the first day it counts); empty when it counts from the current period.
QString keepPostCategoryFrom(Db& db, const QString& postCode, const QString& category, const QDate& day);
inline const QString kCategoryFromNextSheet = QStringLiteral("%1，岗位类别的修改从%2起的考勤表生效。");
// Gives the post's editor (organisation/PostRules.h, built before this area) the change above.
// Called by the program at start (connectAreas of app/Startup.h) and by the tests that change a
// post's category beside sheets.
void offerMembershipsToPosts();

// The days a membership holds, and which sheet holds it on each of them: SheetDays.h.

// A membership with its working-time settings, as other areas read it.
struct Membership
{
    qint64 id = 0, typeId = 0;
    QDate start;                         // 设置日期
    bool dayShift = false;               // 常日班
    bool hourScheme = false;             // 综合工时
    std::optional<Decimal> hourStandard; // 工时标准; none when Null
};
// The employee's open memberships on the post, in the order they were made.
std::vector<Membership> openMembershipsOnPost(Db& db, const QString& postCode, const QString& staffNo);
// The employee's memberships that ended last (the latest 终止日期), the last made first.
std::vector<Membership> lastEndedMemberships(Db& db, const QString& staffNo);
// A membership of the employee on the post from `start`, in the caller's transaction; the
// hour standard is stored only with the hour scheme. Refused as addMemberships refuses (a
// submitted or approved sheet of the type holds a day from `start` on: kDaysOnSubmittedSheet),
// adding nothing; the refusal text, empty when added.
struct NewMembership
{
    qint64 typeId = 0;
    QString deptCode, postCode, staffNo, holding;
    QDate start;
    bool dayShift = false, hourScheme = false;
    Decimal hourStandard;
};
[[nodiscard]] QString addMembership(Db& db, const NewMembership& m);

// ---- working-time flags

void setDayShift(Db& db, const std::vector<qint64>& ids, bool on);
// Switching the hour scheme off also sets the standard to 0.
void setHourScheme(Db& db, const std::vector<qint64>& ids, bool on);
void setHourStandard(Db& db, const std::vector<qint64>& ids, double hours);
// Moves the membership's first day; the refusal text (kDaysOnSubmittedSheet), empty when done.
QString setMembershipStart(Db& db, qint64 id, const QDate& start);

// The hour standard typed: a number; nothing for an empty or other text.
std::optional<double> parseHours(const QString& text);
// A start date typed: "YYYY-MM-DD", "YYYY/MM/DD", "YYYYMMDD" or the system's short date form.
QDate parseStartDate(const QString& text);

inline const QString kZeroHourStandard = QStringLiteral("综合工时不能为0");
inline const QString kBadHourStandard = QStringLiteral("综合工时标准必须是数字");
inline const QString kBadStartDate = QStringLiteral("开始考勤日期非法");

// ---- The memberships of a department's month (the roster viewer)
//
// Each membership on a post of exactly the department that holds a day of the month (SheetDays.h),
// ended or not, whatever its type: an employee is listed in every month and department in which a
// sheet holds him, a mover in his old department for the days before his move and in the new one
// from then on. For a month given as "YYYY" and "01".."12" the stored dates are compared as they
// are with the month's days, so that no date is formatted per row; other texts (a month without
// days) are compared with the "YYYYMM" texts of the dates.

struct DepartmentMonth
{
    QString deptCode;
    QString yearText, monthText; // as typed in the boxes
};

// A listed membership: memberships of one post alike in every column (the post left and taken
// again) make one.
struct MonthMember
{
    QString staffNo, name, postName, postCategoryName;
    bool dayShift = false; // 常日班
};
enum class MonthMemberOrder {
    StaffNo,      // the shorter staff number first, then by text
    PostCategory, // by post category name, post name, then as StaffNo
};
// One grouped, ordered statement; a membership whose record or post category is gone is left out.
std::vector<MonthMember> monthMembers(Db& db, const DepartmentMonth& m, MonthMemberOrder order);
// The condition that the staff number in `staffColumn` is of a membership on a post of the
// department that holds a day of the month (a superset of monthMembers: the record and the post
// category are not asked), for a reader of many rows of the members; it binds
// monthMemberValues(m), in order.
QString monthMemberCondition(const Dialect& d, const QString& staffColumn, const DepartmentMonth& m);
std::vector<QVariant> monthMemberValues(const DepartmentMonth& m);

} // namespace q::attendance
