/*
 * Turns evaluated days held in memory into rows of 考勤机数据匹配信息, in batches rather than row by row.
 * storeDays drives it: leave booked on other types' sheets is first written into the days, the
 * days are then split into updates and inserts, and days that have gained a row meanwhile move
 * over to the updates. Both batches share one list of result columns, filled by addResult. The
 * DayRecords are changed in place along the way (match text, processed flag, resultId), and the
 * last step, marking rows processed, relies on the resultIds set before it.
 */
#include "attendance/daysheet/DayResultStore.h"

#include "attendance/setup/SheetDays.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/NewRowIds.h"
#include "core/RowCheck.h"

#include <QHash>
#include <algorithm>

namespace q::attendance {

namespace {

// "YYYYMMDD" → "YYYY-MM-DD", the stored form of a date.
QString storedDate(const QString& dayText)
{
    // Cuts by position, so the text must have its eight digits: "20240305" gives "2024", "03" and
    // "05", joined as "2024-03-05".
    QString s;
    s.reserve(10);
    s.append(QStringView(dayText).first(4)).append(u'-');
    s.append(QStringView(dayText).sliced(4, 2)).append(u'-');
    s.append(QStringView(dayText).sliced(6, 2));
    return s;
}

// The stored fields of a day result, in the order addResult() gives them.
const std::vector<ColumnBatch::Column> kStoredResultColumns{
    {QStringLiteral("考勤情况"), ColumnBatch::Integer},  {QStringLiteral("匹配情况"), ColumnBatch::Text},
    {QStringLiteral("上班时间"), ColumnBatch::Text},     {QStringLiteral("下班时间"), ColumnBatch::Text},
    {QStringLiteral("实际上班"), ColumnBatch::Text},     {QStringLiteral("实际下班"), ColumnBatch::Text},
    {QStringLiteral("夜班"), ColumnBatch::Integer},      {QStringLiteral("加班类型"), ColumnBatch::Text},
    {QStringLiteral("加班时数"), ColumnBatch::Quantity}, {QStringLiteral("考勤次数"), ColumnBatch::Integer}};

// An empty text is stored as NULL.
QString nullIfBlank(const QString& s)
{
    // Turns an empty but non-null text into a null QString; a text of spaces is not empty and
    // passes unchanged.
    return s.isEmpty() ? QString() : s;
}

// Appends by position: the calls must keep the order and types of kStoredResultColumns, or values
// land under the wrong column. The caller has already added its leading columns to the row. The
// processed flag is not among these fields, which is why storeDays marks it separately.
void addResult(ColumnBatch::Row& row, const DayRecord& d)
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
    leading.insert(leading.end(), kStoredResultColumns.begin(), kStoredResultColumns.end());
    return leading;
}

void updateRows(Db& db, const std::vector<const DayToStore*>& rows)
{
    if (rows.empty())
        return;
    // ID leads as the key that finds the row; type, employee and date are left out, so an update
    // leaves them as they are.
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
    // ids[i] belongs to rows[i] because the batch was filled in the order of rows.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->day->resultId = ids[i];
}

// Notes on the days of `days` the leave other types' sheets booked for their employee-days and
// marks them processed; returns the days noted.
std::vector<const DayToStore*> noteLeaveOfOtherSheets(Db& db, qint64 typeId,
                                                      const std::vector<DayToStore>& days)
{
    std::vector<const DayToStore*> noted;
    if (days.empty())
        return noted;
    // Day texts are "YYYYMMDD", so comparing them as strings orders them by date, also across a
    // year's end: "20231231" < "20240101".
    QString first = days.front().day->dayText, last = first;
    for (const DayToStore& d : days) {
        first = std::min(first, d.day->dayText);
        last = std::max(last, d.day->dayText);
    }
    // One query covers the whole span of days. With a single day it is narrowed to that employee;
    // otherwise the empty staff number leaves it open to all, and the lookup below picks out the
    // matching employee-days.
    const QHash<QString, QString> notes =
        leaveNotesOfOtherSheets(db, typeId, {dateOfDayKey(first), dateOfDayKey(last)},
                                days.size() == 1 ? *days.front().staffNo : QString());
    if (notes.isEmpty())
        return noted;
    for (const DayToStore& d : days) {
        const auto it = notes.constFind(leaveNoteKey(*d.staffNo, d.day->dayText));
        if (it == notes.constEnd())
            continue;
        noteLeaveOfOtherSheet(*d.day, *it);
        noted.push_back(&d);
    }
    return noted;
}

} // namespace

QString leaveNoteKey(const QString& staffNo, const QString& dayText)
{
    return staffNo + u'|' + dayText;
}

QHash<QString, QString> leaveNotesOfOtherSheets(Db& db, qint64 typeId, const DayRange& days,
                                                const QString& staffNo)
{
    QHash<QString, QStringList> leaveOf;
    // Several bookings on one employee-day gather under one key: 事假, 4, 小时 becomes "事假4小时", and a
    // booking without a quantity gives just name and unit.
    for (const OtherSheetLeave& l : leaveBookedByOtherTypes(db, typeId, days, staffNo))
        leaveOf[leaveNoteKey(l.staffNo, l.day.toString(QStringLiteral("yyyyMMdd")))]
            << l.name + (l.quantity ? plainNumber(*l.quantity) : QString()) + l.unit;
    QHash<QString, QString> out;
    for (auto it = leaveOf.constBegin(); it != leaveOf.constEnd(); ++it)
        out.insert(it.key(), kLeaveOnAnotherSheet + it->join(QStringLiteral("，")));
    return out;
}

void noteLeaveOfOtherSheet(DayRecord& day, const QString& note)
{
    // The check keeps a repeated run over the same day from appending the same note twice.
    if (!day.matchText.contains(note))
        day.matchText = day.matchText.isEmpty() ? note : day.matchText + QStringLiteral("；") + note;
    day.processed = true;
}

void storeDays(Db& db, qint64 typeId, const std::vector<DayToStore>& days)
{
    // Must come before the rows are written, since the note goes into matchText, which addResult
    // stores.
    const std::vector<const DayToStore*> noted = noteLeaveOfOtherSheets(db, typeId, days);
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
        // Rows carrying a 考勤项目代号 are left out, so an item row is never taken for the day's result
        // and overwritten.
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
                // 0 means no row was found, in line with resultId, where 0 stands for a day
                // without one.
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
    // Comes last because a newly inserted day has its resultId only after insertRows.
    for (const DayToStore* d : noted)
        markResultProcessed(db, d->day->resultId);
}

} // namespace q::attendance
