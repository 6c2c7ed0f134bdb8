#pragma once
// Shift definitions (班次设置), the regular day-shift times (常日班上下班时间设置) and the
// attendance thresholds of departments (考勤上下班时间区间设置). No widgets.
//
// Refusals come back as the message text to show (empty = done); database failures are
// thrown as DbError; an action that writes more than one statement is one transaction.

#include "core/Db.h"
#include "core/Numbers.h"
#include "core/RowCheck.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <utility>
#include <vector>

namespace q::scheduling {

// The system button-face colour, the colour of a shift for which none was chosen.
inline constexpr qint64 kButtonFaceColour = 0x8000000FLL;

// The number at a text's start is core's leadingNumber (core/Numbers.h), 0 when none.
// A team count or capacity as typed: its leading whole number, at least 1.
int countAtLeastOne(const QString& text);
// "hh:mm:ss" of a time, the form these windows store; a stored time text back as a time
// ("HH:MM" and "HH:MM:SS", core timeOfDay: the one reader of stored times of day).
QString timeText(const QTime& t);
QTime parseTime(const QString& s);

// ---- shifts

struct ShiftRecord
{
    qint64 id = 0;
    QString code, name;
    QTime start, end;
    QString dayOffset; // "0", "1" or "2"
    int capacity = 1;
    qint64 colour = kButtonFaceColour;
    QDateTime validFrom;
};

// The open shifts (终止日期 Null) in the order they were added.
std::vector<ShiftRecord> openShifts(Db& db);
// The open shift of the code.
std::optional<ShiftRecord> readOpenShift(Db& db, const QString& code);

struct ShiftForm
{
    QString code, name;
    QTime start, end;
    QString dayOffset;
    QString capacity; // as typed
    qint64 colour = kButtonFaceColour;
    QDateTime validFrom;
};

struct ShiftSave
{
    QString refusal;
    bool focusCode = false; // the refusal concerns the code box
    qint64 id = 0;          // the row written
};

// id: the shift being edited (loaded is what the form loaded of it), or nothing to add a new
// one. A code already used by another open shift is refused, since readers find shifts by code.
ShiftSave saveShift(Db& db, const ShiftForm& f, std::optional<qint64> id, const RowStamp& loaded = {});
RowStamp stampShift(Db& db, qint64 id);
// Ends the shift at the moment given.
void endShift(Db& db, qint64 id, const QDateTime& at);

// ---- regular day-shift times

struct DayShiftTimes
{
    QTime start, end;
};
// The first row, when there is one.
std::optional<DayShiftTimes> readDayShift(Db& db);
// Changes the first row, or adds it when the table is empty.
void saveDayShift(Db& db, const DayShiftTimes& t);

// ---- attendance thresholds

// The five thresholds in the order of the window's boxes.
inline const QStringList kThresholdItems = {QStringLiteral("迟到"), QStringLiteral("早退"),
                                            QStringLiteral("休息"), QStringLiteral("早到"),
                                            QStringLiteral("晚退")};
// The values of the five thresholds of a department ("0" where it has none).
QStringList departmentThresholds(Db& db, const QString& department);
// The refusal for the group's first empty box: group 0 迟到/早退, 1 休息, 2 早到/晚退.
QString checkThresholdGroup(int group, const QStringList& boxes);
// The threshold items a group writes.
QStringList thresholdGroupItems(int group);
// Writes each (item, value) to every department, in one transaction: an existing row gets its
// 值 only, a new row also the operator and the moment.
void saveThresholds(Db& db, const QStringList& departments,
                    const std::vector<std::pair<QString, QString>>& values, const QString& operatorNo,
                    const QDateTime& now);

} // namespace q::scheduling
