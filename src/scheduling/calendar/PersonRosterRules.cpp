#include "scheduling/calendar/PersonRosterRules.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "scheduling/shifts/RosterLocks.h"
#include "scheduling/shifts/ShiftRules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace q::scheduling {

QString specialTimesQuestion(const QString& shiftText)
{
    return QStringLiteral("上下班时间同【") + shiftText +
           QStringLiteral("】设置的上下班时间不同，请核对\r\n是否是特殊上下班时间？\r\n\r\n[是]将删除班次\t["
                          "否]请修改上下"
                          "班时间");
}

namespace {

bool validClock(const QString& hour, const QString& minute)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    return digits.match(hour).hasMatch() && digits.match(minute).hasMatch() && hour.toInt() < 24 &&
           minute.toInt() < 60;
}

QString storedClock(const QString& hour, const QString& minute)
{
    const QString typed = hour + QLatin1Char(':') + minute;
    const QString padded = clockText(typed);
    return padded.isEmpty() ? typed : padded;
}

} // namespace

QString DaySetting::onTime() const
{
    return storedClock(onHour, onMinute);
}

QString DaySetting::offTime() const
{
    return storedClock(offHour, offMinute);
}

QString checkDayTimes(const DaySetting& s)
{
    if (s.rest)
        return {};
    if (!validClock(s.onHour, s.onMinute) || !dateOfDayKey(s.onDate).isValid())
        return kOnTimeInvalid;
    if (!validClock(s.offHour, s.offMinute) || !dateOfDayKey(s.offDate).isValid())
        return kOffTimeInvalid;
    // A duty ends after it begins: a later off date, or on one date an off time after the on time.
    const QDate onDate = dateOfDayKey(s.onDate), offDate = dateOfDayKey(s.offDate);
    if (offDate < onDate || (offDate == onDate && minuteOfDay(s.onTime()) >= minuteOfDay(s.offTime())))
        return kOnNotBeforeOff;
    return {};
}

int followingDaysCount(const QString& typed)
{
    const double v = leadingNumber(typed);
    if (v > 100000.0)
        return 100000;
    if (v < -100000.0)
        return -100000;
    return static_cast<int>(std::nearbyint(v));
}

namespace {

QVariant codeOrNull(const QString& text)
{
    const QString code = codeOf(text).trimmed();
    return code.isEmpty() ? QVariant() : QVariant(code);
}

bool sameAsShown(const RosterDay& shown, const QString& on, const QString& off, const QString& shift,
                 const QString& team, int rest)
{
    return shown.onTime == on && shown.offTime == off && shown.shiftCode == shift && shown.teamCode == team &&
           shown.rest == rest;
}

struct StoredRow
{
    QString staff, day, on, off, shift, team;
    int rest = 0;
};

// An employee's day as one number: the employee's place among the action's employees and the
// day, so that a year's writes are matched to each other and to the stored rows without a text
// made for each of them.
class WrittenDays
{
public:
    qint64 of(const QString& staff, QStringView day)
    {
        if (lastStaff_ < 0 || staff != staff_) {
            staff_ = staff;
            lastStaff_ = staffIds_.emplace(staff, static_cast<int>(staffIds_.size())).first->second;
        }
        return (static_cast<qint64>(lastStaff_) << 32) | dayNumber(day);
    }

private:
    // A "YYYYMMDD" day as its number; a day in any other form (which no writer stores) numbered
    // past every such day, equal texts alike.
    qint64 dayNumber(QStringView day)
    {
        qint64 n = 0;
        if (day.size() == 8) {
            for (const QChar c : day) {
                if (c < u'0' || c > u'9') {
                    n = -1;
                    break;
                }
                n = n * 10 + (c.unicode() - u'0');
            }
            if (n >= 0)
                return n;
        }
        return 100000000 + oddDays_.emplace(day.toString(), static_cast<qint64>(oddDays_.size())).first->second;
    }

    std::unordered_map<QString, int> staffIds_;
    QString staff_;
    int lastStaff_ = -1;
    std::unordered_map<QString, qint64> oddDays_;
};

struct ShownCheck
{
    QString refusal;
    std::unordered_map<qint64, qint64> latest; // WrittenDays key -> the row the calendar reads for it
    QSet<qint64> locked;                       // rows of days held by a submitted attendance sheet

    qint64 latestOf(qint64 key) const
    {
        const auto it = latest.find(key);
        return it == latest.end() ? 0 : it->second;
    }
};

// Every write begins from the rows the calendar showed: a row changed or deleted since, or a
// row that appeared on a day shown empty, refuses the whole action. Also hands back, for each
// day of the writes that holds rows, the one the calendar reads (the later by ID). `keys` holds
// each write's WrittenDays key.
ShownCheck checkShownRows(Db& db, const std::vector<RosterWrite>& writes, const std::vector<qint64>& keys,
                          WrittenDays& days)
{
    std::map<QString, std::pair<QString, QString>> spans; // staff -> first and last day written
    for (const RosterWrite& w : writes) {
        auto [it, added] = spans.try_emplace(w.staffNo, w.day, w.day);
        if (!added) {
            it->second.first = std::min(it->second.first, w.day);
            it->second.second = std::max(it->second.second, w.day);
        }
    }
    ShownCheck out;
    QHash<qint64, StoredRow> byId;
    for (const auto& [staff, span] : spans) {
        Query r(db,
                QStringLiteral(
                    "SELECT ID, 日期, 上班时间, 下班时间, 班次代号, 班组编号, 休假, 审批 FROM 员工工作时间表 "
                    "WHERE 工号 = ? AND 日期 >= ? AND 日期 <= ?"),
                {staff, span.first, span.second});
        while (r.next()) {
            StoredRow s{staff, r.str(1), r.str(2), r.str(3), r.str(4), r.str(5), r.boolean(6) ? 1 : 0};
            const qint64 id = r.value(0).toLongLong();
            if (r.integer(7) != 0)
                out.locked.insert(id);
            qint64& latest = out.latest[days.of(staff, s.day)];
            latest = std::max(latest, id);
            byId.insert(id, s);
        }
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        const RosterWrite& w = writes[i];
        if (w.rowId != 0) {
            const auto it = byId.constFind(w.rowId);
            if (it == byId.constEnd() || it->staff != w.staffNo || it->day != w.day)
                out.refusal = kRowDeletedByOtherUser;
            else if (!sameAsShown(w.loaded, it->on, it->off, it->shift, it->team, it->rest))
                out.refusal = kRowChangedByOtherUser;
        } else if (w.mustBeAbsent && out.latest.count(keys[i]) != 0) {
            out.refusal = kRowChangedByOtherUser;
        }
        if (!out.refusal.isEmpty())
            break;
    }
    return out;
}

} // namespace

QString writeRosterDays(Db& db, const std::vector<RosterWrite>& writes)
{
    if (writes.empty())
        return {};
    Transaction t(db);
    // Writers of the roster wait for each other, so that nobody adds a row on a day between
    // the check below and the writes.
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    // Each write's day key, made once: a year's continuation looks its days up three times.
    WrittenDays days;
    std::vector<qint64> keys;
    keys.reserve(writes.size());
    for (const RosterWrite& w : writes)
        keys.push_back(days.of(w.staffNo, w.day));
    const ShownCheck shown = checkShownRows(db, writes, keys, days);
    if (!shown.refusal.isEmpty())
        return shown.refusal;
    // A day a submitted attendance sheet holds is not rewritten: the whole action is refused,
    // as every roster writer refuses it.
    for (size_t i = 0; i < writes.size() && !shown.locked.isEmpty(); ++i) {
        const RosterWrite& w = writes[i];
        const qint64 id = w.rowId != 0 ? w.rowId : shown.latestOf(keys[i]);
        if (id != 0 && shown.locked.contains(id))
            return lockedDaysRefusalOf(db, w.staffNo);
    }

    // A write without a row of its own reaches a day its grid row does not show (the days
    // after a holding's end, or another employee's days in a uniform roster): the row the
    // person has there, shown on his other grid row or on none, is updated, and a day written
    // twice by one action gets one new row, so that the calendar never doubles a day.
    // The columns a write sets are a choice among four, kept as a mask, so that a year's
    // thousands of writes share their statements and column lists.
    static const QString kOptional[4] = {QStringLiteral("上班时间"), QStringLiteral("下班时间"),
                                         QStringLiteral("班次代号"), QStringLiteral("班组编号")};
    auto maskOf = [](const RosterWrite& w) {
        return (w.on ? 1 : 0) | (w.off ? 2 : 0) | (w.shift ? 4 : 0) | (w.team ? 8 : 0);
    };
    auto valueOf = [](const RosterWrite& w, int i) -> const QVariant& {
        const std::optional<QVariant>* v[4] = {&w.on, &w.off, &w.shift, &w.team};
        return **v[i];
    };
    std::array<QString, 16> updates; // per mask, made when first needed
    // A new row: the write that first names its day, and per column the value of the last
    // write that sets it (they stay in `writes`).
    struct NewRow
    {
        const RosterWrite* first = nullptr;
        int mask = 0;
        std::array<const QVariant*, 4> values{};
        int rest = 0;
    };
    std::vector<NewRow> newRows;
    std::unordered_map<qint64, size_t> newRowOf; // day key -> index into newRows
    newRowOf.reserve(writes.size());
    std::vector<QVariant> values;
    for (size_t i = 0; i < writes.size(); ++i) {
        const RosterWrite& w = writes[i];
        const int mask = maskOf(w);
        const qint64 id = w.rowId != 0 ? w.rowId : shown.latestOf(keys[i]);
        if (id != 0) {
            QString& sql = updates[static_cast<size_t>(mask)];
            if (sql.isEmpty()) {
                QStringList columns;
                for (int i = 0; i < 4; ++i)
                    if (mask & (1 << i))
                        columns << kOptional[i];
                columns << QStringLiteral("休假");
                sql = QStringLiteral("UPDATE 员工工作时间表 SET %1 = ? WHERE ID = ?")
                          .arg(columns.join(QStringLiteral(" = ?, ")));
            }
            values.clear();
            for (int i = 0; i < 4; ++i)
                if (mask & (1 << i))
                    values.push_back(valueOf(w, i));
            values.emplace_back(w.rest);
            values.emplace_back(id);
            db.exec(sql, values);
            continue;
        }
        const auto [pending, added] = newRowOf.try_emplace(keys[i], newRows.size());
        NewRow& row = added ? newRows.emplace_back() : newRows[pending->second];
        if (added)
            row.first = &w;
        for (int i = 0; i < 4; ++i)
            if (mask & (1 << i))
                row.values[static_cast<size_t>(i)] = &valueOf(w, i);
        row.mask |= mask;
        row.rest = w.rest;
    }
    // The new rows go per mask of columns as one batch of typed values, without a row of
    // QVariants made for each and typed again: codes and times are texts (a Null as NULL).
    std::array<std::vector<const NewRow*>, 16> inserts; // per mask of columns, the rows
    for (const NewRow& row : newRows)
        inserts[static_cast<size_t>(row.mask)].push_back(&row);
    for (int mask = 0; mask < 16; ++mask) {
        const std::vector<const NewRow*>& rows = inserts[static_cast<size_t>(mask)];
        if (rows.empty())
            continue;
        std::vector<ColumnBatch::Column> columns{{QStringLiteral("工号"), ColumnBatch::Text},
                                                 {QStringLiteral("日期"), ColumnBatch::Text}};
        for (int i = 0; i < 4; ++i)
            if (mask & (1 << i))
                columns.push_back({kOptional[i], ColumnBatch::Text});
        columns.push_back({QStringLiteral("休假"), ColumnBatch::Integer});
        ColumnBatch batch(std::move(columns));
        batch.reserve(rows.size());
        for (const NewRow* row : rows) {
            ColumnBatch::Row r = batch.add();
            r.text(row->first->staffNo).text(row->first->day);
            for (int i = 0; i < 4; ++i)
                if (mask & (1 << i)) {
                    const QVariant& v = *row->values[static_cast<size_t>(i)];
                    if (v.isNull())
                        r.null();
                    else
                        r.text(v.toString());
                }
            r.integer(row->rest);
        }
        db.insertBatch(QStringLiteral("员工工作时间表"), batch);
    }
    t.commit();
    return {};
}

namespace {

RosterWrite target(const EmployeeRosterDays& e, int d)
{
    RosterWrite w;
    w.staffNo = e.staffNo;
    w.day = e.dayDate(d);
    const RosterDay& shown = e.days[static_cast<size_t>(d)];
    w.rowId = shown.rowId;
    w.loaded = shown;
    w.mustBeAbsent = shown.rowId == 0 && e.covers(d);
    return w;
}

// A rest day as the day save and the uniform roster write it.
void restDay(RosterWrite& w)
{
    w.rest = 1;
    if (w.rowId != 0) {
        w.on = QVariant();
        w.off = QVariant();
        w.shift = QVariant();
    }
}

// The day's own date, and the off date as many days later as the panel's off date lies
// after its on date.
std::pair<QString, QString> movedDates(const DaySetting& s, const QDate& day)
{
    const QDate on = dateOfDayKey(s.onDate);
    const QDate off = dateOfDayKey(s.offDate);
    const qint64 span = on.isValid() && off.isValid() ? on.daysTo(off) : 0;
    return {dayKey(day), dayKey(day.addDays(span))};
}

void workingDay(RosterWrite& w, const DaySetting& s, const QString& onDate, const QString& offDate)
{
    w.rest = 0;
    w.on = QVariant(onDate + QLatin1Char(' ') + s.onTime());
    w.off = QVariant(offDate + QLatin1Char(' ') + s.offTime());
    w.shift = codeOrNull(s.shiftText);
}

int lastDay(const EmployeeRosterDays& e, int d0, int following)
{
    return std::min(d0 + std::max(following, 0), static_cast<int>(e.days.size()) - 1);
}

} // namespace

std::vector<RosterWrite> daySaveWrites(const EmployeeRosterDays& e, int d0, const DaySetting& s,
                                       int following)
{
    std::vector<RosterWrite> out;
    const int last = lastDay(e, d0, following);
    for (int d = d0; d <= last; ++d) {
        RosterWrite w = target(e, d);
        if (s.rest) {
            restDay(w);
        } else {
            const auto [on, off] = d == d0 ? std::pair(s.onDate, s.offDate) : movedDates(s, e.date(d));
            workingDay(w, s, on, off);
            w.team = codeOrNull(s.teamText);
        }
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<RosterWrite> uniformWrites(const std::vector<const EmployeeRosterDays*>& employees, int d0,
                                       const DaySetting& s, int following)
{
    std::vector<RosterWrite> out;
    if (employees.empty())
        return out;
    const int last = lastDay(*employees.front(), d0, following);
    for (int d = d0; d <= last; ++d)
        for (const EmployeeRosterDays* e : employees) {
            RosterWrite w = target(*e, d);
            if (s.rest) {
                restDay(w);
            } else {
                const auto [on, off] = movedDates(s, e->date(d));
                workingDay(w, s, on, off);
            }
            out.push_back(std::move(w));
        }
    return out;
}

} // namespace q::scheduling
