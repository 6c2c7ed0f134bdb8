#pragma once
// The roster viewer (frm员工排班及出勤情况): a department's month of roster against punches,
// read only. One row per membership on a post of the department that holds a day of the month;
// each day shaded by what the roster plans and marked when the employee has a punch or register
// row that day. No widgets; database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace q::attendance {

inline const QString kRosterListing = QStringLiteral("正在刷新列表，稍等... ...");
inline const QString kRosterReady = QStringLiteral("就绪");
inline const QString kNoMatchYet = QStringLiteral("  尚未进行匹配处理");

struct DayShiftTimes
{
    QString start = QStringLiteral("09:00"), end = QStringLiteral("17:00");
};
// The regular day-shift times ("HH:MM"); the defaults without a row or for a Null time.
DayShiftTimes readDayShiftTimes(Db& db);

// Days of the month as the boxes give it: 0 for a month text other than "01".."12"; February
// has 29 days when the number the year text begins with is divisible by 4.
int rosterDaysInMonth(const QString& yearText, const QString& monthText);

// Per day 1..days (index day - 1): 0 ordinary, 1 a weekend rest day (双休日), 2 another holiday.
std::vector<int> nonWorkingDays(Db& db, const QString& yearText, const QString& monthText, int days);

enum class RosterShade { None, Day, Night, Rest };

struct RosterViewerRow
{
    QString staffNo, name, postName, categoryName;
    bool regularDayShift = false;
    std::vector<RosterShade> shade;  // per day
    std::vector<QString> rosterText; // per day: on time, CR LF, off time; empty when none
    std::vector<bool> punched;       // per day: a clock punch of the employee (PunchOwners.h)
};

struct RosterMonthQuery
{
    QString deptCode;
    QString yearText, monthText;
    bool byCategory = false; // else by staff number (length, then text)
};

// The month grid: three statements whatever the department's size (the rows, the roster of all
// of them, the month's punches of all of them, grouped into days here). A membership lists the
// employee for every month of which it holds a day (attendance/setup/SheetDays.h), ended or
// not: none before its start or after its end or his leaving.
std::vector<RosterViewerRow> loadRosterMonth(Db& db, const RosterMonthQuery& m, const DayShiftTimes& times,
                                             const std::vector<int>& nonWorking);

// The day detail.
struct NamedCode
{
    QString code, name;
};
// The five fixed codes of a day result, then the attendance items by category and code.
std::vector<NamedCode> attendanceItemNames(Db& db);
QString itemNameOf(const std::vector<NamedCode>& names, const QString& code);

struct DayMatchItem
{
    QString name, quantity, remark;
};
struct DayMatch
{
    bool found = false;
    QString actualOn = QStringLiteral("无"), actualOff = QStringLiteral("无"); // "YYYYMMDD HH:MM"
    QString text;
    std::vector<DayMatchItem> items;
};
DayMatch readDayMatch(Db& db, const QString& staffNo, const QDate& day, const std::vector<NamedCode>& names);

// The two days ("YYYYMMDD") whose punches the day detail lists: the days of the actual times,
// else the rostered times' days, else the clicked day (also for roster times without a day).
std::pair<QString, QString> punchDays(const QDate& clicked, const QString& rosterOn, const QString& rosterOff,
                                      const DayMatch& match);
// The clock punches of the employee on the given days ("YYYYMMDD"), in time order.
std::vector<QDateTime> punchesOn(Db& db, const QString& staffNo, const QStringList& dayKeys);
// Per day of the month (index day - 1) the employee's clock punch times, in order.
std::vector<std::vector<QTime>> monthPunches(Db& db, const QString& staffNo, const QDate& first, int days);

} // namespace q::attendance
