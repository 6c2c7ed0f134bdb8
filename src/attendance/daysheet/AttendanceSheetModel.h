#pragma once
// The monthly attendance sheet as plain data: its period, its item columns, one row per
// employee-post and, per row, the employee's days. The window shows it in two grids; every
// mapping between the model and those grids (header rows, fixed columns, day columns) lives
// here and nowhere else. Day cells are painted from their state (DayPaint), and every check
// that the window expresses through colours (the submission's refusal, batch marking) reads
// that same state.

#include "attendance/daysheet/DayMatching.h"
#include "attendance/sheetbase/SheetState.h"
#include "core/Money.h"
#include "core/Numbers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace q::attendance {

// The days an attendance sheet covers: the calendar month, or with a cut-off day D the days
// from day D+1 of the month before to day D of the month.
struct Period
{
    QDate month; // first day of the sheet's month
    QDate start;
    QDate end;
    int cutOffDay = 0; // the cut-off day the period was taken with, 0 for the calendar month

    // A cut-off day beyond the month's length ends the period on the month's last day.
    static Period of(const QDate& month, int cutOffDay);
    int days() const { return start.isValid() ? int(start.daysTo(end)) + 1 : 0; }
    QDate day(int dayIndex) const { return start.addDays(dayIndex); } // 0-based
    // The 0-based index of a day, or -1 outside the period.
    int indexOf(const QDate& d) const;
    QString monthKey() const; // "YYYYMM" of the sheet's month
};

// One attendance item column of the sheet.
struct ItemColumn
{
    QString categoryCode, categoryName;
    QString code, name;
    QString unit;         // 考勤方式: "分钟", "小时", "半天", "次数", "天数" ...
    bool deducts = false; // the category lowers the attended amount
};

// The five built-in day items; they have no sheet column.
inline const QStringList kBuiltInItems{QStringLiteral("00 正常"), QStringLiteral("99 签发调休单"),
                                       QStringLiteral("DD 调休单冲抵"), QStringLiteral("GX 公休假"),
                                       QStringLiteral("YB 是夜班")};

// One employee-day of the working set (schedule, matching result, stored row).
using DayRecord = q::attendance::EmployeeDay;

// How a day cell is painted; the window maps each to its legend colour.
enum class DayPaint { None, Processed, NightShift, NoPunch, LateOrEarly, Overtime, OnePunchMissing };

// The paint of a day. showMatchOnly: processed days show their state instead of "processed".
DayPaint paintOf(const attendance::DayRecord& d, bool showMatchOnly = false);
// The day keeps a sheet from being submitted: it has a stored result, is not processed and
// shows an abnormal state (the cell would carry a colour other than "processed").
bool blocksSubmission(const attendance::DayRecord& d);

// One employee-post of the sheet.
struct SheetRow
{
    QString deptCode, deptName;
    QString postCode, postName;
    QString staffNo, name, cardNo;
    bool regularDayShift = false; // 常日班
    bool byHours = false;         // 综合工时 / 按工时
    bool hasRoster = true;        // 有排班: the scheduled amount comes from the roster
    Decimal scheduled;            // 排班天数, or the standard hours of a row kept by hours
    Decimal attended;             // 出勤天数 / 实际工时 after deductions
    Decimal nightShifts;          // 夜班数
    Decimal scheduledAmount;      // the base of `attended` (days, or hours)
    qint64 scheduledDays = 0;     // of a row kept by hours: the days its scheduled hours fall on
    std::vector<Decimal> items;   // per item column; 0 shows empty
    qint64 detailId = 0;          // 考勤表详细.详细ID once stored
    std::vector<attendance::DayRecord> days;  // per day of the period
};


struct SheetModel
{
    qint64 groupId = 0;
    Period period;
    std::vector<ItemColumn> items;
    std::vector<SheetRow> rows;
    // The break hours a working day of a row kept by hours leaves out of its scheduled hours: the
    // department's the sheet is built (and stored) under.
    Decimal mealBreak;
    // The stored sheet, when there is one.
    qint64 sheetId = 0;
    QString sheetNumber;
    QString state = kStateNew;

    bool editable() const { return state == kStateNew || state == kStateUnsubmitted; }
    int itemIndex(const QString& code) const; // -1 when no column has that code
    int rowCount() const { return int(rows.size()); }
};

// Which row of a person keeps each of his days. A person on several rows of a sheet (several
// posts) has each day once: on the first of his rows holding it that schedules it, else on the
// first of them holding it (else on his first row),
// so that his rows add up to his month once; their day results, day items and scheduled time
// are that row's. A person on one row keeps every day on it. Made from the rows' days as they
// stand (fillSchedules); make it again when the rows change.
class DayKeepers
{
public:
    explicit DayKeepers(const SheetModel& m);
    // The row that keeps day `day` of the person of `row` (`row` itself for a day outside the
    // period).
    int keeper(int row, int day) const;
    bool keeps(int row, int day) const { return keeper(row, day) == row; }
    // Whether the person of `row` has other rows on the sheet.
    bool shared(int row) const { return row >= 0 && size_t(row) < keeper_.size() && !keeper_[size_t(row)].empty(); }

private:
    std::vector<std::vector<int>> keeper_; // per row, per day; empty for a person on one row
};

// Grid mappings. The sheet grid has two heading rows, ten fixed columns, one column per item
// and two hidden columns (card number, 详细ID); the match grid has one heading row, five fixed
// columns and one column per day.
namespace gridmap {
inline constexpr int kSheetHeadingRows = 2;
inline constexpr int kSheetFixedColumns = 10;
inline constexpr int kMatchHeadingRows = 1;
inline constexpr int kMatchFirstDayColumn = 5;

inline int sheetRowOf(int row)
{
    return row + kSheetHeadingRows;
}
inline int rowOfSheetRow(int gridRow)
{
    return gridRow - kSheetHeadingRows;
}
inline int sheetColumnOfItem(int item)
{
    return kSheetFixedColumns + item;
}
inline int itemOfSheetColumn(int gridCol)
{
    return gridCol - kSheetFixedColumns;
}
inline int sheetColumnCount(int items)
{
    return kSheetFixedColumns + items + 2;
}
inline int matchRowOf(int row)
{
    return row + kMatchHeadingRows;
}
inline int rowOfMatchRow(int gridRow)
{
    return gridRow - kMatchHeadingRows;
}
inline int matchColumnOfDay(int day)
{
    return kMatchFirstDayColumn + day;
}
inline int dayOfMatchColumn(int gridCol)
{
    return gridCol - kMatchFirstDayColumn;
}
} // namespace gridmap

// Totals of one employee's day items in the period, by item code.
using ItemTotals = std::map<QString, Decimal>;

// Recomputes a row from its day-item totals: item cells, night shifts (YB), and the attended
// amount lowered by public leave (GX) and by every deducting item in days (or hours).
void applyTotals(SheetRow& row, const std::vector<ItemColumn>& items, const ItemTotals& totals);

// A quantity of an item expressed in days: minutes / 480, hours / 8 and half days * 0.5, each
// rounded to one decimal (halves away from zero); any other unit counts as days, unrounded.
Decimal dayEquivalent(Decimal quantity, const QString& unit);

// Numbers as the sheet shows them: plain decimal text, no trailing zeros; 0 as "0".
QString plainNumber(double v);
QString plainNumber(Decimal v);
// A cell's number is core's leadingNumber (core/Numbers.h): 0 for empty or non-numeric text.
// The same number exactly, to four places (more places are rounded, halves away from zero).
Decimal leadingDecimal(const QString& text);

// The day cells that may join a batch selection started on (row, day): cells of the same
// paint, not processed, not after today, the start cell itself left out.
struct CellRef
{
    int row = -1, day = -1;
    bool operator==(const CellRef&) const = default;
};
std::vector<CellRef> sameStateCells(const SheetModel& m, CellRef start, const QDate& today);
bool mayJoinBatch(const SheetModel& m, CellRef start, CellRef cell, const QDate& today);

} // namespace q::attendance
