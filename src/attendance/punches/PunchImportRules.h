#pragma once
// Bringing the punches of the operator's department from the external attendance database
// into the punch table 考勤机数据.
//
// The read takes the period's punches of the department (by name) from the external database;
// the check marks which employee codes are known: as a 工号 or else as a 正式工号; the import
// then, in one transaction, removes the period's clock punches of the imported employees and
// adds the punches under each employee's 工号 as his record holds it.
// Staff numbers are compared as the codes mean them: the code "123" finds the 工号 "000123" and
// the 工号 "123" alike (one stored exactly as the code written with six digits first, then one
// stored as the code reads), and a code that is not a number only matches itself.
//
// Database failures are thrown as DbError; the import writes nothing when it fails.

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace q::attendance {

// Both read a code in its compatibility form (NFKC), as numbers are typed and stored: the
// full-width "１２３" is "123". The code read as a number and written with at least six digits
// ("123" → "000123"); a code that is not a number is given back in that form.
QString sixDigitStaffNo(const QString& code);
// What a staff number means when compared: a number without its leading zeros, any other text
// in its compatibility form.
QString staffNoKey(const QString& code);

// The last day of the server's month as the server computes it: one month on, less the day of
// the month (with the time of day of `now`; on the 29th to 31st it can fall before the month's
// last day).
QDateTime serverMonthEnd(const QDateTime& now);
// The times the read opens with before a type is chosen: from midnight of the first of the
// month that serverMonthEnd of the server's time falls in, to that end (the machine's time
// stands in when the server gives none).
struct ImportTimes
{
    QDateTime start, end;
};
ImportTimes openingImportTimes(Db& db);

// The period of an attendance type for the month that `shown` lies in: with a cut-off day C,
// from day C + 1 of the previous month (running on into the next month past its end) to day C
// of the month; without one (0), the calendar month. `end` is invalid when day C does not
// exist in the month.
struct ImportPeriod
{
    QDate start, end;
};
ImportPeriod attendancePeriod(int cutoffDay, const QDate& shown);
// The cut-off day of a type (0 when empty). Throws DbError when the type no longer exists.
int cutoffDayOfType(Db& db, qint64 typeId);

struct ExternalPunch
{
    QString code, name; // EmployeeCode, EmployeeName
    QString time;       // CardTime, "YYYY-MM-DD hh:mm:ss"; empty when the source's value is no time
    QString cardId;     // CardID
};
// One entry per distinct code and name of a read.
struct ReadEntry
{
    QString code, name;
    bool found = false;
    bool foundAsStaffNo = false; // false: found as a 正式工号 (or not at all)
};
// The most punches one read takes: a month of a department of 5,000 employees who punch four
// times a day fits; a longer period is read and imported in parts.
inline constexpr qint64 kMaxPunchesPerRead = 700000;
struct ExternalRead
{
    bool departmentFound = false;
    // The period holds more punches than one read takes (how many): nothing was read.
    qint64 tooMany = 0;
    std::vector<ExternalPunch> punches; // by code, or by time when byCode is false
    std::vector<ReadEntry> entries;     // by code length, code and name
};
// What the clerk is told when the period holds too many punches.
QString tooManyPunchesText(qint64 punches);
// Reads the punches of the department named `deptName` from start to end (both included);
// employees of the external department '-3' are never read. More than maxPunches in the period
// read nothing (tooMany).
ExternalRead readExternalPunches(Db& external, const QString& deptName, const QDateTime& start,
                                 const QDateTime& end, bool byCode, qint64 maxPunches = kMaxPunchesPerRead);

// Marks the entries found; returns the number of matches.
int checkStaffCodes(Db& db, std::vector<ReadEntry>& entries);

struct ImportedPunches
{
    int imported = 0;   // punches stored (each employee's punch of one moment once)
    int unmatched = 0;  // punches left out because their code is no employee's number
    int unreadable = 0; // punches left out because their time could not be read
};
// Replaces the period's clock punches of the entries' employees with the punches; the
// terminals' punches (filed under their cards) and the day items typed in the register stay.
// A stored row the import would write again as it is stays in place. A punch whose code is no
// employee's number, or without a time, is left out and counted; a punch of an employee at a
// moment already imported (the source holding it twice) is stored once. Nothing is written
// when there are no punches. `cleared` is called when the old rows are gone, before the new
// ones are written.
ImportedPunches importPunches(Db& db, const std::vector<ReadEntry>& entries,
                              const std::vector<ExternalPunch>& punches, const QDateTime& start,
                              const QDateTime& end, const std::function<void()>& cleared = {});
// The import's closing message.
QString importDoneText(const ImportedPunches& done);

} // namespace q::attendance
