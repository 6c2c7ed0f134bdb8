#include "attendance/approval/ApprovedMonth.h"

#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"

#include <QHash>
#include <optional>
#include <set>

namespace q::attendance {

namespace {

// The days the line of a day sheet schedules in the period the sheet was made with: the days it
// holds on which its type's sheet booked a result with a plan.
qint64 scheduledDaysOfLine(Db& db, qint64 sheetId, qint64 typeId, const QString& staffNo, const QString& postCode)
{
    const std::optional<StoredSheet> sheet = storedSheet(db, sheetId);
    if (!sheet)
        return 0;
    std::set<QDate> days;
    for (const BookedResult& r : lineBookings(db, typeId, staffNo, postCode, sheet->period).results)
        if (!r.plannedOn.trimmed().isEmpty())
            days.insert(r.day);
    return qint64(days.size());
}

} // namespace

std::vector<ApprovedLine> approvedMonthAttendance(Db& db, const QString& monthKey)
{
    const QString approved = QStringLiteral("FROM 考勤表 T JOIN 考勤表详细 D ON T.考勤表编号 = D.考勤表编号 "
                                            "WHERE T.考勤年月 = ? AND T.审批日期 IS NOT NULL AND T.审批通过 = 1 ");
    std::vector<ApprovedLine> out;
    QHash<qint64, size_t> lineOf;
    const Decimal hoursADay = Decimal::whole(8);
    for (Query d(db,
                 QStringLiteral("SELECT D.详细ID, T.考勤ID, D.员工编号, D.岗位编号, T.按小时, D.按工时, D.出勤天数, "
                                "D.实际出勤小时, T.考勤表ID ") +
                     approved + QStringLiteral("ORDER BY T.考勤表ID, D.详细ID"),
                 {monthKey});
         d.next();) {
        ApprovedLine l;
        l.typeId = d.value(1).toLongLong();
        l.staffNo = d.str(2).trimmed();
        l.postCode = d.str(3);
        l.hourSheet = d.integer(4) != 0;
        if (l.hourSheet) {
            if (!d.isNull(6))
                l.days = d.decimal(6);
            if (!d.isNull(7))
                l.hours = d.decimal(7);
        } else if (!d.isNull(6)) {
            const Decimal attended = d.decimal(6);
            if (d.integer(5) != 0) {
                l.hours = attended;
                const Decimal scheduledHours = d.isNull(7) ? Decimal() : d.decimal(7);
                const qint64 scheduledDays =
                    scheduledHours > Decimal() ? scheduledDaysOfLine(db, d.value(8).toLongLong(), l.typeId, d.str(2), l.postCode)
                                               : 0;
                l.days = scheduledDays > 0 ? attended * Decimal::whole(scheduledDays) / scheduledHours
                                           : attended / hoursADay;
            } else {
                l.days = attended;
                l.hours = attended * hoursADay;
            }
        }
        lineOf.insert(d.value(0).toLongLong(), out.size());
        out.push_back(std::move(l));
    }
    for (Query r(db,
                 QStringLiteral("SELECT D.详细ID, R.考勤项目编号, R.数量 FROM 考勤记录 R JOIN 考勤表详细 D ON "
                                "D.详细ID = R.详细ID JOIN 考勤表 T ON T.考勤表编号 = D.考勤表编号 "
                                "WHERE T.考勤年月 = ? AND T.审批日期 IS NOT NULL AND T.审批通过 = 1 "
                                "ORDER BY T.考勤表ID, D.详细ID, R.ID"),
                 {monthKey});
         r.next();) {
        const auto it = lineOf.constFind(r.value(0).toLongLong());
        if (it != lineOf.cend())
            out[*it].items.push_back({r.str(1), r.decimal(2)});
    }
    return out;
}

} // namespace q::attendance
