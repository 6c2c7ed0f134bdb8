/*
 * Holds the date, state and number rules behind an attendance sheet: the bounds of its period, the
 * paint of a day, which of an employee's rows keeps a day, the attended time and the days a batch
 * may cover. paintOf is the common base, since both the submission check and joining a batch
 * decide by its result. Totals are computed in exact Decimals, and amounts converted to days are
 * rounded to tenths.
 */
#include "attendance/daysheet/AttendanceSheetModel.h"

#include "attendance/items/PeriodRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace q::attendance {

Period Period::of(const QDate& month, int cutOffDay)
{
    Period p;
    // The month is stored as its first day, so any date within it yields the same month and
    // monthKey.
    p.month = QDate(month.year(), month.month(), 1);
    const DayRange r = sheetPeriod(month, cutOffDay);
    p.start = r.first;
    p.end = r.last;
    p.cutOffDay = std::max(cutOffDay, 0);
    return p;
}

int Period::indexOf(const QDate& d) const
{
    // Both ends belong to the period: start gives 0, and in a 30-day period end gives 29. An
    // invalid start means the period is unset.
    if (!start.isValid() || d < start || d > end)
        return -1;
    return int(start.daysTo(d));
}

QString Period::monthKey() const
{
    return month.toString(QStringLiteral("yyyyMM"));
}

DayPaint paintOf(const attendance::DayRecord& d, bool showMatchOnly)
{
    // Processed wins over every state unless the caller asks for the match alone; then a processed
    // late day shows LateOrEarly again.
    if (!showMatchOnly && d.resultId != 0 && d.processed)
        return DayPaint::Processed;
    switch (d.dayState) {
    case kDayNoPunch:
        return DayPaint::NoPunch;
    case kDayLateOrEarly:
        return DayPaint::LateOrEarly;
    case kDayOvertime:
        return DayPaint::Overtime;
    case kDayOnePunchMissing:
        return DayPaint::OnePunchMissing;
    default:
        return d.nightShift && d.dayState == kDayNormal ? DayPaint::NightShift : DayPaint::None;
    }
}

bool blocksSubmission(const attendance::DayRecord& d)
{
    if (d.resultId == 0)
        return false;
    const DayPaint p = paintOf(d, false);
    // Any paint but Processed blocks, including NightShift, so a normal night shift must be
    // processed too, while a normal day shift passes unpainted.
    return p != DayPaint::None && p != DayPaint::Processed;
}

int SheetModel::itemIndex(const QString& code) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code)
            return int(i);
    return -1;
}

// Decides, for an employee listed on several rows, which row keeps each day. Among the rows that
// hold the day, the first with a schedule wins, otherwise the first that holds it, and if none
// does, the employee's first row. If rows 2 and 5 both hold a day and only row 5 is scheduled, row
// 5 keeps it. The choice is made once, so build a new object after rows or days change.
DayKeepers::DayKeepers(const SheetModel& m)
{
    keeper_.resize(m.rows.size());
    std::map<QString, std::vector<int>> rowsOf;
    for (int r = 0; r < m.rowCount(); ++r)
        rowsOf[m.rows[size_t(r)].staffNo].push_back(r);
    for (const auto& [staff, rows] : rowsOf) {
        // An employee with one row gets no table; keeper() then answers with the row itself.
        if (rows.size() < 2)
            continue;
        size_t days = 0;
        for (int r : rows)
            days = std::max(days, m.rows[size_t(r)].days.size());
        std::vector<int> keeper(days, rows.front());
        for (size_t d = 0; d < days; ++d) {
            int holder = -1;
            for (int r : rows) {
                const auto& own = m.rows[size_t(r)].days;
                if (d >= own.size() || !own[d].held)
                    continue;
                if (own[d].scheduled()) {
                    holder = r;
                    break;
                }
                if (holder < 0)
                    holder = r;
            }
            if (holder >= 0)
                keeper[d] = holder;
        }
        for (int r : rows)
            keeper_[size_t(r)] = keeper;
    }
}

int DayKeepers::keeper(int row, int day) const
{
    if (row < 0 || size_t(row) >= keeper_.size())
        return row;
    const std::vector<int>& k = keeper_[size_t(row)];
    return day >= 0 && size_t(day) < k.size() ? k[size_t(day)] : row;
}

// q ÷ divisor rounded to one decimal place, halves away from zero, in one step (no rounding to
// four places first).
static Decimal tenthsOf(Decimal q, qint64 divisor)
{
    // Dividing by kScale as well turns stored units back into the quantity, and the last argument
    // asks for one place. 23.99 minutes over 480 is 0.04998 and gives 0.0; rounding to 0.0500
    // first would give 0.1.
    const qint64 tenths = fixed::narrow(fixed::quotient(q.units(), fixed::Wide(divisor) * fixed::kScale, 1));
    return Decimal::fromUnits(fixed::mulWhole(fixed::kScale / 10, tenths));
}

// Starts again from the schedule and clears the old figures, so repeated calls do not deduct
// twice. A row by days with 22 scheduled, GX 1 and a deducting item of 4 小时 ends at 22 - 1 - 0.5 =
// 20.5.
void applyTotals(SheetRow& row, const std::vector<ItemColumn>& items, const ItemTotals& totals)
{
    row.attended = row.byHours ? row.scheduledAmount : row.scheduled;
    row.items.assign(items.size(), Decimal());
    row.nightShifts = Decimal();
    for (const auto& [code, q] : totals) {
        if (code == QLatin1String("YB")) {
            row.nightShifts = q;
        } else if (code == QLatin1String("GX")) {
            // GX is counted in days, so a row kept by hours loses 8 for each.
            row.attended -= row.byHours ? q * 8 : q;
        } else if (code == QLatin1String("00") || code == QLatin1String("99") ||
                   code == QLatin1String("DD")) {
            // no effect on the sheet
        } else {
            int c = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].code == code) {
                    c = int(i);
                    break;
                }
            // A code without a column on this sheet is neither shown nor deducted.
            if (c < 0)
                continue;
            row.items[size_t(c)] = q;
            if (!items[size_t(c)].deducts)
                continue;
            // Rows by hours deduct the quantity itself, rounded to a tenth, without looking at the
            // item's unit.
            row.attended -= row.byHours ? tenthsOf(q, 1) : dayEquivalent(q, items[size_t(c)].unit);
        }
    }
}

Decimal dayEquivalent(Decimal quantity, const QString& unit)
{
    if (unit == QStringLiteral("分钟"))
        return tenthsOf(quantity, 480);
    if (unit == QStringLiteral("小时"))
        return tenthsOf(quantity, 8);
    if (unit == QStringLiteral("半天"))
        return tenthsOf(quantity, 2);
    // Other units count as days already and are returned unrounded.
    return quantity;
}

QString plainNumber(double v)
{
    // Tiny remainders of floating arithmetic would otherwise print as "-0" when negative.
    if (std::abs(v) < 1e-9)
        return QStringLiteral("0");
    return QString::number(std::round(v * 10000.0) / 10000.0, 'g', 12);
}

QString plainNumber(Decimal v)
{
    return v.toString();
}

Decimal leadingDecimal(const QString& text)
{
    // Reads just the number at the start: "7.5天" gives 7.5, ".5" gives 0.5, and "abc" or a lone
    // "-" gives zero. "1.23456" becomes 1.2346.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return {};
    // Places beyond the fourth round the fourth, halves away from zero.
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    const QString places = m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3);
    const auto read = fixed::readDecimal(QString(m.captured(1) + whole + QLatin1Char('.') + places), 38);
    if (!read)
        return {};
    return Decimal::fromUnits(fixed::narrow(fixed::quotient(read->digits, fixed::pow10(read->places), fixed::kPlaces)));
}

static const attendance::DayRecord* dayAt(const SheetModel& m, CellRef c)
{
    if (c.row < 0 || c.row >= m.rowCount())
        return nullptr;
    const auto& days = m.rows[size_t(c.row)].days;
    if (c.day < 0 || c.day >= int(days.size()))
        return nullptr;
    return &days[size_t(c.day)];
}

bool mayJoinBatch(const SheetModel& m, CellRef start, CellRef cell, const QDate& today)
{
    const attendance::DayRecord* s = dayAt(m, start);
    const attendance::DayRecord* d = dayAt(m, cell);
    // dayText is compared as yyyyMMdd text, where alphabetical order is date order; today may
    // join, later days may not.
    if (!s || !d || cell == start || d->dayText > today.toString(QStringLiteral("yyyyMMdd")))
        return false;
    return paintOf(*d) == paintOf(*s);
}

std::vector<CellRef> sameStateCells(const SheetModel& m, CellRef start, const QDate& today)
{
    std::vector<CellRef> out;
    const attendance::DayRecord* s = dayAt(m, start);
    if (!s)
        return out;
    const QString todayKey = today.toString(QStringLiteral("yyyyMMdd"));
    for (int r = 0; r < m.rowCount(); ++r) {
        const auto& days = m.rows[size_t(r)].days;
        for (int d = 0; d < int(days.size()); ++d) {
            const CellRef c{r, d};
            const attendance::DayRecord& day = days[size_t(d)];
            // Compares dayState, not the paint, so normal day and night shifts are taken together
            // here although mayJoinBatch tells them apart. Processed days are left out.
            if (c == start || day.dayText > todayKey || day.processed || day.dayState != s->dayState)
                continue;
            out.push_back(c);
        }
    }
    return out;
}

} // namespace q::attendance
