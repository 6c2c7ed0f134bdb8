#include "attendance/daysheet/AttendanceSheetModel.h"

#include "attendance/items/PeriodRules.h"

#include <QRegularExpression>
#include <cmath>

namespace q::att {

Period Period::of(const QDate& month, int cutOffDay)
{
    Period p;
    p.month = QDate(month.year(), month.month(), 1);
    const DayRange r = sheetPeriod(month, cutOffDay);
    p.start = r.first;
    p.end = r.last;
    return p;
}

int Period::indexOf(const QDate& d) const
{
    if (!start.isValid() || d < start || d > end)
        return -1;
    return int(start.daysTo(d));
}

QString Period::monthKey() const
{
    return month.toString(QStringLiteral("yyyyMM"));
}

DayPaint paintOf(const DayRecord& d, bool showMatchOnly)
{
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

bool blocksSubmission(const DayRecord& d)
{
    if (d.resultId == 0)
        return false;
    const DayPaint p = paintOf(d, false);
    return p != DayPaint::None && p != DayPaint::Processed;
}

int SheetModel::itemIndex(const QString& code) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code)
            return int(i);
    return -1;
}

static double roundTenth(double v)
{
    return std::round(v * 10.0) / 10.0; // halves away from zero
}

void applyTotals(SheetRow& row, const std::vector<ItemColumn>& items, const ItemTotals& totals)
{
    row.attended = row.byHours ? row.scheduledAmount : row.scheduled;
    row.items.assign(items.size(), 0.0);
    row.nightShifts = 0;
    for (const auto& [code, q] : totals) {
        if (code == QLatin1String("YB")) {
            row.nightShifts = q;
        } else if (code == QLatin1String("GX")) {
            row.attended -= row.byHours ? 8 * q : q;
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
            if (c < 0)
                continue;
            row.items[size_t(c)] = q;
            if (!items[size_t(c)].deducts)
                continue;
            double deduction = q;
            if (row.byHours) {
                deduction = roundTenth(q);
            } else {
                const QString& unit = items[size_t(c)].unit;
                if (unit == QStringLiteral("分钟"))
                    deduction = roundTenth(q / 480.0);
                else if (unit == QStringLiteral("小时"))
                    deduction = roundTenth(q / 8.0);
                else if (unit == QStringLiteral("半天"))
                    deduction = roundTenth(q * 0.5);
            }
            row.attended -= deduction;
        }
    }
    row.attended = std::round(row.attended * 10000.0) / 10000.0;
}

QString plainNumber(double v)
{
    if (std::abs(v) < 1e-9)
        return QStringLiteral("0");
    return QString::number(std::round(v * 10000.0) / 10000.0, 'g', 12);
}

double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

static const DayRecord* dayAt(const SheetModel& m, CellRef c)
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
    const DayRecord* s = dayAt(m, start);
    const DayRecord* d = dayAt(m, cell);
    if (!s || !d || cell == start || d->dayText > today.toString(QStringLiteral("yyyyMMdd")))
        return false;
    return paintOf(*d) == paintOf(*s);
}

std::vector<CellRef> sameStateCells(const SheetModel& m, CellRef start, const QDate& today)
{
    std::vector<CellRef> out;
    const DayRecord* s = dayAt(m, start);
    if (!s)
        return out;
    const QString todayKey = today.toString(QStringLiteral("yyyyMMdd"));
    for (int r = 0; r < m.rowCount(); ++r) {
        const auto& days = m.rows[size_t(r)].days;
        for (int d = 0; d < int(days.size()); ++d) {
            const CellRef c{r, d};
            const DayRecord& day = days[size_t(d)];
            if (c == start || day.dayText > todayKey || day.processed || day.dayState != s->dayState)
                continue;
            out.push_back(c);
        }
    }
    return out;
}

} // namespace q::att
