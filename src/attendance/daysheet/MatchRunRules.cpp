#include "attendance/daysheet/MatchRunRules.h"

#include "attendance/punches/PunchOwners.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/NewRowIds.h"
#include "core/Parallel.h"
#include "core/RowCheck.h"

#include <QStringList>
#include <algorithm>

namespace q::attendance {

namespace {

// "YYYYMMDD" → "YYYY-MM-DD", the stored form of a date.
QString storedDate(const QString& dayText)
{
    QString s;
    s.reserve(10);
    s.append(QStringView(dayText).first(4)).append(u'-');
    s.append(QStringView(dayText).sliced(4, 2)).append(u'-');
    s.append(QStringView(dayText).sliced(6, 2));
    return s;
}

// The stored fields of a day result, in the order addResult() gives them.
const std::vector<ColumnBatch::Column> kResultColumns{
    {QStringLiteral("考勤情况"), ColumnBatch::Integer},  {QStringLiteral("匹配情况"), ColumnBatch::Text},
    {QStringLiteral("上班时间"), ColumnBatch::Text},     {QStringLiteral("下班时间"), ColumnBatch::Text},
    {QStringLiteral("实际上班"), ColumnBatch::Text},     {QStringLiteral("实际下班"), ColumnBatch::Text},
    {QStringLiteral("夜班"), ColumnBatch::Integer},      {QStringLiteral("加班类型"), ColumnBatch::Text},
    {QStringLiteral("加班时数"), ColumnBatch::Quantity}, {QStringLiteral("考勤次数"), ColumnBatch::Integer}};

// An empty text is stored as NULL.
QString nullIfBlank(const QString& s)
{
    return s.isEmpty() ? QString() : s;
}

void addResult(ColumnBatch::Row& row, const attendance::DayRecord& d)
{
    row.integer(d.dayState)
        .text(d.matchText)
        .text(nullIfBlank(d.scheduledOn))
        .text(nullIfBlank(d.scheduledOff))
        .text(nullIfBlank(d.actualOn))
        .text(nullIfBlank(d.actualOff))
        .integer(d.nightShift ? 1 : 0)
        .text(nullIfBlank(d.overtimeType))
        .decimal(d.overtimeHours)
        .integer(d.punchCount);
}

std::vector<ColumnBatch::Column> withResultColumns(std::vector<ColumnBatch::Column> leading)
{
    leading.insert(leading.end(), kResultColumns.begin(), kResultColumns.end());
    return leading;
}

void updateRows(Db& db, const std::vector<const DayToStore*>& rows)
{
    if (rows.empty())
        return;
    ColumnBatch batch(withResultColumns({{QStringLiteral("ID"), ColumnBatch::Integer}}));
    batch.reserve(rows.size());
    for (const DayToStore* d : rows) {
        ColumnBatch::Row row = batch.add();
        row.integer(d->day->resultId);
        addResult(row, *d->day);
    }
    db.updateBatch(QStringLiteral("考勤机数据匹配信息"), QStringLiteral("ID"), batch);
}

// New rows, their IDs set in the days in the rows' order.
void insertRows(Db& db, qint64 typeId, const std::vector<const DayToStore*>& rows)
{
    if (rows.empty())
        return;
    ColumnBatch batch(withResultColumns({{QStringLiteral("考勤ID"), ColumnBatch::Integer},
                                         {QStringLiteral("工号"), ColumnBatch::Text},
                                         {QStringLiteral("考勤日期"), ColumnBatch::Day}}));
    batch.reserve(rows.size());
    for (const DayToStore* d : rows) {
        ColumnBatch::Row row = batch.add();
        row.integer(typeId).text(*d->staffNo).date(dateOfDayKey(d->day->dayText));
        addResult(row, *d->day);
    }
    const std::vector<qint64> ids =
        insertBatchReturningIds(db, QStringLiteral("考勤机数据匹配信息"), QStringLiteral("ID"), std::move(batch));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->day->resultId = ids[i];
}

} // namespace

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
    // A terminal's punch stands under its card: it is the punch of the card's holder on its day.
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
            index = card ? -1 : indexOf.value(code, -1);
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

void storeDays(Db& db, qint64 typeId, const std::vector<DayToStore>& days)
{
    std::vector<const DayToStore*> updates, inserts;
    for (const DayToStore& d : days)
        (d.day->resultId != 0 ? updates : inserts).push_back(&d);
    if (!inserts.empty()) {
        // A day the window holds no result for may have one by now: another clerk's run stored
        // it. Stores of day results wait for each other here, and a day found stored is updated,
        // so that each type's employee-day keeps one row (ux_考勤机数据匹配信息_类型员工日).
        lockTableForNewCodes(db, QStringLiteral("考勤机数据匹配信息"));
        QString first = inserts.front()->day->dayText, last = first;
        for (const DayToStore* d : inserts) {
            first = std::min(first, d->day->dayText);
            last = std::max(last, d->day->dayText);
        }
        ColumnBatch rows({{QStringLiteral("ID"), ColumnBatch::Integer},
                          {QStringLiteral("工号"), ColumnBatch::Text},
                          {QStringLiteral("考勤日期"), ColumnBatch::Day}});
        db.readBatch(QStringLiteral("SELECT ID, 工号, 考勤日期 FROM 考勤机数据匹配信息 "
                                    "WHERE 考勤ID = ? AND 考勤日期 BETWEEN ? AND ? AND 考勤项目代号 IS NULL"),
                     {typeId, storedDate(first), storedDate(last)}, rows);
        QHash<QString, qint64> stored;
        stored.reserve(static_cast<qsizetype>(rows.rows()));
        for (size_t r = 0; r < rows.rows(); ++r)
            if (!rows.isNull(1, r) && !rows.isNull(2, r))
                stored.insert(rows.text(1, r) + u'|' + rows.date(2, r).toString(Qt::ISODate),
                              rows.number(0, r));
        if (!stored.isEmpty()) {
            std::vector<const DayToStore*> fresh;
            for (const DayToStore* d : inserts) {
                const qint64 id = stored.value(*d->staffNo + u'|' + storedDate(d->day->dayText), 0);
                if (id != 0) {
                    d->day->resultId = id;
                    updates.push_back(d);
                } else {
                    fresh.push_back(d);
                }
            }
            inserts.swap(fresh);
        }
    }
    updateRows(db, updates);
    insertRows(db, typeId, inserts);
}

} // namespace q::attendance
