/*
 * Builds the refusal shown for locked roster days, and sets or clears that lock in the daily
 * roster. setRosterDaysLocked regroups its per-employee spans by period and writes 审批 as 1 or 0.
 * It opens no transaction itself, so undoing a failure part way is up to the caller. Rows are only
 * updated: a day without a roster row gets none.
 */
#include "scheduling/shifts/RosterLocks.h"

#include <QHash>
#include <QStringList>

namespace q::scheduling {

QString lockedDaysRefusal(const QString& name)
{
    return QStringLiteral("员工[") + name + QStringLiteral("]在该时间已经提交了考勤表，无法保存排班数据！");
}

QString lockedDaysRefusalOf(Db& db, const QString& staffNo)
{
    Query q(db, QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {staffNo});
    return lockedDaysRefusal(q.next() ? q.str(0).trimmed() : staffNo);
}

void setRosterDaysLocked(Db& db, const std::vector<RosterDaySpan>& spans, bool locked)
{
    // Most employees hold the same days (a whole period): one statement per span of days, each
    // naming its employees in groups.
    QHash<QString, QStringList> staffOf;
    QHash<QString, std::pair<QDate, QDate>> daysOf;
    for (const RosterDaySpan& s : spans) {
        // An invalid or reversed span is dropped without an error and changes no row.
        if (!s.first.isValid() || !s.last.isValid() || s.last < s.first)
            continue;
        const QString k = s.first.toString(QStringLiteral("yyyyMMdd")) + s.last.toString(QStringLiteral("yyyyMMdd"));
        staffOf[k] << s.staffNo;
        daysOf.insert(k, {s.first, s.last});
    }
    constexpr qsizetype kGroup = 200;
    for (auto it = staffOf.constBegin(); it != staffOf.constEnd(); ++it) {
        const auto [first, last] = daysOf.value(it.key());
        // 450 employees sharing one period go out as groups of 200, 200 and 50.
        for (qsizetype at = 0; at < it->size(); at += kGroup) {
            const QStringList group = it->mid(at, kGroup);
            // The order must follow the marks in the SQL: flag, first day, last day, then the
            // staff numbers.
            std::vector<QVariant> values{locked ? 1 : 0, first.toString(QStringLiteral("yyyyMMdd")),
                                         last.toString(QStringLiteral("yyyyMMdd"))};
            QStringList marks;
            for (const QString& staff : group) {
                values.emplace_back(staff);
                marks << QStringLiteral("?");
            }
            db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 审批 = ? WHERE 日期 BETWEEN ? AND ? AND 工号 IN (%1)")
                        .arg(marks.join(QLatin1Char(','))),
                    values);
        }
    }
}

} // namespace q::scheduling
