/*
 * Turns a month's approved sheets into days and hours per line, and tells which sheets of the
 * month still wait for approval for a group of people. The scheduled days that
 * keepApprovedLineDays writes at approval are what approvedMonthAttendance later divides by to
 * count the days of a line kept by hours. The readers share the days stored per line
 * (daysKeptByLines), while pendingMonthSheets also asks the memberships, since a month may have no
 * sheet yet. Nothing is cached between calls.
 */
#include "attendance/approval/ApprovedMonth.h"

#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"

#include <QHash>
#include <map>
#include <optional>
#include <set>

namespace q::attendance {

void keepApprovedLineDays(Db& db, const StoredSheet& sheet)
{
    // An hour sheet's line stores its days itself, so approvedMonthAttendance never needs
    // scheduled days for it.
    if (sheet.byHours)
        return;
    const QHash<qint64, std::vector<DayRange>> kept = daysKeptByLines(db, sheet.number);
    // The lines are read to the end first, because the updates below change the very column this
    // query filters on.
    std::vector<std::pair<qint64, QString>> lines;
    for (Query q(db,
                 QStringLiteral("SELECT 详细ID, 员工编号 FROM 考勤表详细 WHERE 考勤表编号 = ? AND 按工时 = 1 "
                                "AND 排班天数 IS NULL ORDER BY 详细ID"),
                 {sheet.number});
         q.next();)
        lines.emplace_back(q.value(0).toLongLong(), q.str(1));
    for (const auto& [detailId, staffNo] : lines) {
        // Built anew for each line, so that a person with two lines has each counted on its own
        // days only.
        HeldDays held;
        held.insert(staffNo, kept.value(detailId));
        // A set, so that several planned results on one day count once: results on the 3rd, the
        // 3rd and the 4th give 2 days.
        std::set<QDate> days;
        for (const BookedResult& r : resultsBooked(db, sheet.typeId, held, sheet.period))
            if (!r.plannedOn.trimmed().isEmpty())
                days.insert(r.day);
        // With no planned day the column stays NULL, and approvedMonthAttendance then counts the
        // line at 8 hours a day.
        if (!days.empty())
            db.exec(QStringLiteral("UPDATE 考勤表详细 SET 排班天数 = ? WHERE 详细ID = ?"),
                    {QVariant::fromValue(Decimal::whole(qint64(days.size()))), detailId});
    }
}

std::vector<ApprovedLine> approvedMonthAttendance(Db& db, const QString& monthKey)
{
    const QString approved = QStringLiteral("FROM 考勤表 T JOIN 考勤表详细 D ON T.考勤表编号 = D.考勤表编号 "
                                            "WHERE T.考勤年月 = ? AND T.审批日期 IS NOT NULL AND T.审批通过 = 1 ");
    std::vector<ApprovedLine> out;
    // Holds positions in out rather than pointers, which would dangle when the vector grows.
    QHash<qint64, size_t> lineOf;
    std::map<qint64, QHash<qint64, std::vector<DayRange>>> keptOf; // by sheet
    const Decimal hoursADay = Decimal::whole(8);
    for (Query d(db,
                 QStringLiteral(
                     "SELECT D.详细ID, T.考勤ID, D.员工编号, D.岗位编号, T.按小时, D.按工时, D.出勤天数, "
                     "D.实际出勤小时, T.考勤表ID, D.排班天数, T.考勤表编号 ") +
                     approved + QStringLiteral("ORDER BY T.考勤表ID, D.详细ID"),
                 {monthKey});
         d.next();) {
        ApprovedLine l;
        l.sheetNumber = d.str(10);
        l.typeId = d.value(1).toLongLong();
        l.staffNo = d.str(2).trimmed();
        l.postCode = d.str(3);
        l.hourSheet = d.integer(4) != 0;
        // The two columns are read independently, so an hour sheet's line may have days without
        // hours or the reverse. On a day sheet both values come from 出勤天数, and a NULL there leaves
        // both unset.
        if (l.hourSheet) {
            if (!d.isNull(6))
                l.days = d.decimal(6);
            if (!d.isNull(7))
                l.hours = d.decimal(7);
        } else if (!d.isNull(6)) {
            const Decimal attended = d.decimal(6);
            if (d.integer(5) != 0) {
                l.hours = attended;
                // Both scheduled figures must be above zero, which also keeps the division from a
                // zero divisor. With 133 hours attended of 140 scheduled over 20 days, the line
                // counts 133 * 20 / 140 = 19 days; without scheduled days it would count 133 / 8 =
                // 16.625.
                const Decimal scheduledHours = d.isNull(7) ? Decimal() : d.decimal(7);
                const Decimal scheduledDays = d.isNull(9) ? Decimal() : d.decimal(9);
                l.days = scheduledHours > Decimal() && scheduledDays > Decimal()
                             ? attended * scheduledDays / scheduledHours
                             : attended / hoursADay;
            } else {
                // Here 出勤天数 holds days: 21.5 days give 172 hours.
                l.days = attended;
                l.hours = attended * hoursADay;
            }
        }
        // The days are loaded once per sheet and reused for its other lines.
        auto kept = keptOf.find(d.value(8).toLongLong());
        if (kept == keptOf.end())
            kept = keptOf.emplace(d.value(8).toLongLong(), daysKeptByLines(db, d.str(10))).first;
        // A line without stored days gets an empty list but is still returned;
        // approvedMonthSheets, by contrast, passes over such a line.
        l.heldDays = kept->second.value(d.value(0).toLongLong());
        // Must come before the push_back, while out.size() is still the position this line will
        // take.
        lineOf.insert(d.value(0).toLongLong(), out.size());
        out.push_back(std::move(l));
    }
    // Read apart from the lines, so that a line with several item records is not repeated and one
    // with none is still returned. The approval conditions must stay the same as in the first
    // query; a record whose line was not read there is skipped.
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

QString MonthSheet::name() const
{
    // The three values go in with one arg call, so a % sign inside a type name is not taken for a
    // placeholder.
    QString text = QStringLiteral("考勤类型[%1]%2的%3")
                       .arg(typeName, fromMonthKey(monthKey).toString(QStringLiteral("yyyy年MM月")),
                            byHours ? QStringLiteral("工时考勤表") : QStringLiteral("考勤表"));
    if (!number.isEmpty())
        text += QStringLiteral("（%1）").arg(number);
    return text;
}

std::vector<MonthSheet> pendingMonthSheets(Db& db, const QString& monthKey, const QSet<QString>& staffNos)
{
    std::vector<MonthSheet> out;
    if (staffNos.isEmpty())
        return out;
    const QDate month = fromMonthKey(monthKey);
    // The types of the people's memberships around the month (a period with a cut-off day begins in
    // the month before): which of their days a type's month holds is worked out on its period below.
    std::vector<std::pair<qint64, QString>> types;
    // With month at 1 June 2024 the range runs from 1 May to 30 June.
    for (const qint64 typeId :
         typesHoldingPeople(db, staffNos, {month.addMonths(-1), month.addMonths(1).addDays(-1)}))
        types.emplace_back(
            typeId, db.scalar(QStringLiteral("SELECT 考勤类型名称 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId})
                        .toString()
                        .trimmed());
    // Asks the memberships as they stand now, not the lines stored on a sheet.
    const auto listsOne = [&](qint64 typeId, const DayRange& period, bool byHours) {
        for (const SheetMember& m : sheetMembers(db, typeId, period, byHours))
            if (staffNos.contains(m.staffNo.trimmed()))
                return true;
        return false;
    };
    // Whether a stored sheet's own lines keep a day of one of the people.
    const auto keepsOne = [&](const QString& number) {
        // The person and the kept day must meet on the same line: another person's days, or a line
        // of his that holds none, do not count.
        const QHash<qint64, std::vector<DayRange>> kept = daysKeptByLines(db, number);
        for (Query d(db, QStringLiteral("SELECT 详细ID, 员工编号 FROM 考勤表详细 WHERE 考勤表编号 = ?"), {number});
             d.next();)
            if (staffNos.contains(d.str(1).trimmed()) && !kept.value(d.value(0).toLongLong()).empty())
                return true;
        return false;
    };
    for (const auto& [typeId, typeName] : types) {
        struct Row
        {
            qint64 id;
            MonthSheet sheet;
            bool rejected;
        };
        std::vector<Row> rows;
        for (Query q(db,
                     QStringLiteral("SELECT 考勤表ID, 考勤表编号, 按小时, 提交日期, 审批日期, 审批通过 FROM 考勤表 "
                                    "WHERE 考勤ID = ? AND 考勤年月 = ? ORDER BY 按小时, 考勤表ID"),
                     {typeId, monthKey});
             q.next();) {
            // The states are tested in order: a sheet without a submission date is 未提交 whatever
            // its other columns hold, and 审批通过 counts only once there is an approval date.
            const bool submitted = !q.isNull(3), decided = !q.isNull(4), approved = q.integer(5) == 1;
            const QString state = !submitted  ? QStringLiteral("未提交")
                                  : !decided  ? QStringLiteral("审批中")
                                  : approved  ? QStringLiteral("审批通过")
                                              : QStringLiteral("审批未通过");
            rows.push_back({q.value(0).toLongLong(), {typeName, monthKey, q.str(1), q.integer(2) != 0, state},
                            decided && !approved});
        }
        bool current = false;
        // Points into rows, which no longer changes from here on. The last rejected row wins, and
        // hour sheets sort after day sheets, so a rejected hour sheet is preferred even if its id
        // is lower.
        const Row* rejected = nullptr;
        for (const Row& r : rows) {
            if (r.rejected) {
                rejected = &r;
                continue;
            }
            // Set before the approved sheet is passed over: a type whose month is approved must
            // not be reported below as having no sheet.
            current = true;
            if (r.sheet.state == QStringLiteral("审批通过"))
                continue;
            // Gives the sheet's own stored period to test the members against, instead of one
            // worked out from the type's settings.
            const std::optional<StoredSheet> stored = storedSheet(db, r.id);
            // A submitted sheet keeps its lines whatever happened since (a leaving dated back ends
            // today's memberships, not the days the sheet holds): it waits for its own people too.
            if (stored && (listsOne(typeId, stored->period, r.sheet.byHours) ||
                           (r.sheet.state == QStringLiteral("审批中") && keepsOne(r.sheet.number))))
                out.push_back(r.sheet);
        }
        // Without a current sheet there is no stored period, so the day sheet's period is worked
        // out from the type's cut-off day.
        if (current || !listsOne(typeId, monthSheetPeriod(db, typeId, month, false, typeCutOffDay(db, typeId)), false))
            continue;
        // A rejected sheet keeps its number and state; a month never made has both empty, and
        // name() then leaves the number out.
        out.push_back(rejected ? rejected->sheet : MonthSheet{typeName, monthKey, {}, false, {}});
    }
    return out;
}

std::vector<MonthSheet> approvedMonthSheets(Db& db, const QString& monthKey, const QSet<QString>& staffNos)
{
    std::vector<MonthSheet> out;
    std::map<QString, QHash<qint64, std::vector<DayRange>>> keptOf; // by sheet
    for (Query q(db,
                 QStringLiteral(
                     "SELECT T.考勤表编号, D.员工编号, K.考勤类型名称, T.按小时, D.详细ID FROM 考勤表 T "
                     "JOIN 考勤表详细 D ON T.考勤表编号 = D.考勤表编号 JOIN 考勤部门设置 K ON K.考勤ID = "
                     "T.考勤ID WHERE T.考勤年月 = ? AND T.审批日期 IS NOT NULL AND T.审批通过 = 1 "
                     "ORDER BY T.考勤表编号, D.详细ID"),
                 {monthKey});
         q.next();) {
        const QString number = q.str(0);
        // The rows come sorted by sheet number, so comparing with the last entry is enough to list
        // each sheet once; another sort order would let duplicates through.
        if (!staffNos.contains(q.str(1).trimmed()) || (!out.empty() && out.back().number == number))
            continue;
        // A line left holding no day (its membership moved or ended off the period while the sheet
        // was open) hands pay nothing, as the type's month would not hold him while pending.
        auto kept = keptOf.find(number);
        if (kept == keptOf.end())
            kept = keptOf.emplace(number, daysKeptByLines(db, number)).first;
        // A line holding no day does not rule its sheet out: a later line of one of the people can
        // still add it.
        if (!kept->second.value(q.value(4).toLongLong()).empty())
            out.push_back(
                {q.str(2).trimmed(), monthKey, number, q.integer(3) != 0, QStringLiteral("审批通过")});
    }
    return out;
}

} // namespace q::attendance
