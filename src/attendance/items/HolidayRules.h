#pragma once
// The calendar of non-working days (年度假期设置): the layout of a month as a calendar of
// weeks, the month as stored, and saving a month as a whole. No widgets.
//
// A day without a row is a working day; a row is a weekend rest day (双休日) or a public
// holiday (国定假日). A month is written as a whole in one transaction: its rows are deleted
// and the non-working days of the calendar inserted, so a failure leaves the month as it was.

#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace q::attendance {

enum class DayKind { Working, Weekend, Holiday };

inline const QString kWeekendType = QStringLiteral("双休日");
inline const QString kHolidayType = QStringLiteral("国定假日");

struct CalendarCell
{
    int day = 0; // 0: a cell outside the month
    DayKind kind = DayKind::Working;
};
// Six week rows of seven days, Sunday first.
using MonthCalendar = std::array<std::array<CalendarCell, 7>, 6>;

int daysInMonth(int year, int month);
// The month laid out by weeks (a new row after each Saturday), Saturdays and Sundays marked
// as weekend rest days.
MonthCalendar layoutMonth(int year, int month);

// The twelve month items of a year box: its text followed by 01 .. 12.
QStringList monthItems(const QString& yearText);
// A month item "YYYYMM" as the number stored in 年月; nothing for a text that is not one.
std::optional<int> monthNumber(const QString& item);
// The year buttons: "▲" lowers a year above 2009 by one (nothing otherwise, the box keeps its
// text); "▼" raises the value of the box's leading digits (0 without any) by one.
std::optional<int> previousYear(const QString& yearText);
int nextYear(const QString& yearText);

struct HolidayRow
{
    int day = 0;
    QString type;
    bool operator==(const HolidayRow&) const = default;
};
// The stored rows of a month (yyyymm), ordered by day.
std::vector<HolidayRow> readHolidayMonth(Db& db, int yyyymm);
// The month as the calendar shows it: without stored rows the weekend pre-marking of
// layoutMonth; with rows every day working except the rows' days (a row of another type
// leaves its day a working day).
MonthCalendar monthView(int year, int month, const std::vector<HolidayRow>& stored);

// Replaces the month's rows by the non-working days of the calendar, in one transaction.
// `loaded` is what the window read of the month: when another user saved the month since,
// nothing is written and kRowChangedByOtherUser comes back.
QString saveHolidayMonth(Db& db, int yyyymm, const MonthCalendar& calendar,
                         const std::vector<HolidayRow>& loaded);

} // namespace q::attendance
