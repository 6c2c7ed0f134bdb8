/*
 * Works out a month as six weeks of seven cells and keeps its non-working days in 年度假期设置.
 * layoutMonth builds the bare calendar, and monthView overlays the rows from readHolidayMonth on
 * it. saveHolidayMonth turns an edited calendar back into rows, but only if the table still holds
 * the rows the caller read earlier. The caller must therefore keep those rows from the read until
 * the save.
 */
#include "attendance/items/HolidayRules.h"

#include "core/RowCheck.h"

#include <QDate>
#include <QRegularExpression>

namespace q::attendance {

int daysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

MonthCalendar layoutMonth(int year, int month)
{
    MonthCalendar c{};
    int week = 0;
    for (int d = 1; d <= daysInMonth(year, month); ++d) {
        // Qt numbers Sunday 7, so the remainder moves it to column 0. Six rows are enough: with 31
        // days starting on a Saturday, the 1st fills row 0 alone and Sunday the 30th opens row 5.
        const int weekday = QDate(year, month, d).dayOfWeek() % 7; // Sunday 0 .. Saturday 6
        CalendarCell& cell = c[week][weekday];
        cell.day = d;
        cell.kind = (weekday == 0 || weekday == 6) ? DayKind::Weekend : DayKind::Working;
        if (weekday == 6)
            ++week;
    }
    return c;
}

QStringList monthItems(const QString& yearText)
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << yearText + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return out;
}

// The pattern admits months 01 to 12 only. Year 0000 passes it but is turned away by the second
// test, since QDate has no year 0.
std::optional<int> monthNumber(const QString& item)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}(0[1-9]|1[0-2])$"));
    if (!re.match(item).hasMatch() || item.left(4).toInt() < 1)
        return std::nullopt;
    return item.toInt();
}

std::optional<int> previousYear(const QString& yearText)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    if (!ok || year <= 2009)
        return std::nullopt;
    return year - 1;
}

int nextYear(const QString& yearText)
{
    // Stopping at nine digits keeps the value within an int. "2024" gives 2025, "20x4" gives 21
    // and an empty text gives 1.
    const QString t = yearText.trimmed();
    int digits = 0;
    while (digits < t.size() && digits < 9 && t[digits].isDigit())
        ++digits;
    return t.left(digits).toInt() + 1;
}

std::vector<HolidayRow> readHolidayMonth(Db& db, int yyyymm)
{
    std::vector<HolidayRow> out;
    Query q(db, QStringLiteral("SELECT 日期, 类型 FROM 年度假期设置 WHERE 年月 = ? ORDER BY 日期, ID"),
            {yyyymm});
    while (q.next())
        out.push_back({q.integer(0), q.str(1)});
    return out;
}

MonthCalendar monthView(int year, int month, const std::vector<HolidayRow>& stored)
{
    MonthCalendar c = layoutMonth(year, month);
    if (stored.empty())
        return c;
    // Stored rows replace the weekend pre-marking altogether, so a Saturday without a row becomes
    // a working day here.
    for (auto& week : c)
        for (CalendarCell& cell : week)
            cell.kind = DayKind::Working;
    for (const HolidayRow& r : stored)
        for (auto& week : c)
            for (CalendarCell& cell : week)
                if (cell.day != 0 && cell.day == r.day)
                    cell.kind = r.type == kWeekendType   ? DayKind::Weekend
                                : r.type == kHolidayType ? DayKind::Holiday
                                                         : DayKind::Working;
    return c;
}

QString saveHolidayMonth(Db& db, int yyyymm, const MonthCalendar& calendar,
                         const std::vector<HolidayRow>& loaded)
{
    Transaction t(db);
    // The lock has to come before the comparison; otherwise two savers could both find the month
    // unchanged and both write it.
    lockTableForNewCodes(db, QStringLiteral("年度假期设置")); // savers of one month wait for each other
    if (readHolidayMonth(db, yyyymm) != loaded)
        return kRowChangedByOtherUser;
    db.exec(QStringLiteral("DELETE FROM 年度假期设置 WHERE 年月 = ?"), {yyyymm});
    std::vector<std::vector<QVariant>> rows;
    for (const auto& week : calendar)
        for (const CalendarCell& cell : week)
            if (cell.day != 0 && cell.kind != DayKind::Working)
                rows.push_back(
                    {yyyymm, cell.day, cell.kind == DayKind::Weekend ? kWeekendType : kHolidayType});
    if (!rows.empty())
        db.insertRows(QStringLiteral("年度假期设置"),
                      {QStringLiteral("年月"), QStringLiteral("日期"), QStringLiteral("类型")}, rows);
    t.commit();
    return {};
}

} // namespace q::attendance
