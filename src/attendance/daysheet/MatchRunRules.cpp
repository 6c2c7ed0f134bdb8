#include "attendance/daysheet/MatchRunRules.h"

#include "attendance/punches/PunchOwners.h"

#include "core/ColumnBatch.h"
#include "core/Parallel.h"

#include <QStringList>
#include <algorithm>

namespace q::attendance {

std::vector<std::vector<QDateTime>> readPunches(Db& db, const QDate& from, const QDate& to,
                                                const QHash<QString, int>& indexOf)
{
    std::vector<std::vector<QDateTime>> out(size_t(indexOf.size()));
    // Typed day items share the table; they are no punches. A month holds a quarter of a million
    // punches: they are read typed, without a value object per column.
    ColumnBatch rows(
        {{QStringLiteral("CodeNo"), ColumnBatch::Text}, {QStringLiteral("时间"), ColumnBatch::Moment}});
    db.readBatch(QStringLiteral("SELECT CodeNo, 时间 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND ") +
                     clockPunchCondition(),
                 {QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(0, 0), Qt::UTC)}, rows);
    // A terminal's punch stands under the code that punched: a card's is the punch of the
    // card's holder on its day.
    const PunchOwners owners = PunchOwners::read(db, from, to.addDays(-1));
    // The rows of one employee mostly come one after another: look each code up once.
    QString code;
    int index = -1;
    bool card = false;
    for (size_t r = 0; r < rows.rows(); ++r) {
        if (rows.isNull(0, r) || rows.isNull(1, r))
            continue;
        const qint64 seconds = rows.number(1, r);
        const qint64 day = ColumnBatch::momentDay(seconds);
        if (rows.text(0, r) != code) {
            code = rows.text(0, r);
            card = owners.isCard(code);
            // Any other code names a number's holder, whatever the day (a 正式工号 his 工号).
            index = card ? -1 : indexOf.value(owners.numberOwnerOf(code), -1);
        }
        const int at = card ? indexOf.value(owners.ownerOf(code, QDate::fromJulianDay(day)), -1) : index;
        if (at < 0)
            continue;
        const int minutes = static_cast<int>((seconds - day * ColumnBatch::kSecondsPerDay) / 60);
        out[size_t(at)].push_back(
            QDateTime(QDate::fromJulianDay(day), QTime(minutes / 60, minutes % 60), Qt::UTC));
    }
    return out;
}

void matchAll(std::vector<MatchJob>& jobs, MatchScope scope, const PunchTolerances& tol, const QDate& today)
{
    runEach(threadsFor(jobs.size(), 64), jobs.size(), [&](size_t, size_t i) {
        jobs[i].matched = matchEmployeeDays(*jobs[i].days, jobs[i].input, scope, tol, today);
    });
}

} // namespace q::attendance
