#include "attendance/hoursheet/HourSheetRules.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalStepEngine.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayResultStore.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/SheetDays.h"
#include "core/Codes.h"
#include "core/Dates.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace q::attendance {

namespace {

const QString kKey = QStringLiteral("yyyyMMdd");

QVariant numberOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant::fromValue(leadingDecimal(text));
}

QVariant numberOf(const QString& text)
{
    return QVariant::fromValue(leadingDecimal(text));
}

QString textOf(const Query& q, int i)
{
    return q.isNull(i) ? QString() : plainNumber(q.decimal(i));
}

// A stored time of day as "HH:MM": roster rows may carry the date in front ("YYYYMMDD HH:MM"),
// and the regular day shift is kept as its window writes it ("HH:MM:SS"). A text that is no time
// of day stays as it is (the matching reads it as 0).
QString rosterTime(const QString& stored)
{
    const QString t = stored.trimmed();
    const int blank = t.lastIndexOf(QLatin1Char(' '));
    const QString time = blank < 0 ? t : t.mid(blank + 1);
    const QString clock = clockText(time);
    return clock.isEmpty() ? time : clock;
}

QString stateOf(const Query& q, int submitted, int decided, int approved)
{
    return sheetStateText(!q.isNull(submitted), !q.isNull(decided),
                          q.isNull(approved) ? std::optional<bool>()
                                             : std::optional<bool>(q.integer(approved) != 0));
}

// The checks of every write on a stored sheet, in the writer's transaction: the sheet's row is
// locked first, so that a submit, a delete or a save of another user waits for this one (or this
// one for it) and the state read here holds until the commit. A submitted sheet is refused
// before the stamp is compared, so that the clerk is told why.
void refuseUnlessOpen(Db& db, qint64 sheetId, const RowStamp& loaded, QString& refusal)
{
    refusal = lockOpenHourSheet(db, sheetId);
    if (refusal.isEmpty())
        refusal = checkRowUnchanged(db, loaded);
}

void insertLines(Db& db, const QString& number, HourSheet& sheet)
{
    std::vector<std::vector<QVariant>> records;
    for (HourSheetLine& l : sheet.lines) {
        const HourFigures& f = l.figures;
        l.detailId = db.insertReturningId(
            QStringLiteral("INSERT INTO 考勤表详细 (考勤表编号, 员工编号, 部门编号, 岗位编号, 出勤天数, "
                           "常日班, 工作日天数, "
                           "法定工作小时, 实际出勤小时, 夜班天数, 平时加班小时, 节日加班小时, 午餐补贴天数, "
                           "匹配出勤天数) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, l.staffNo, l.deptCode, l.postCode, numberOf(f.attendedDays), l.regularDayShift ? 1 : 0,
             numberOf(l.workingDays), numberOrNull(f.statutory), numberOrNull(f.actualHours),
             numberOrNull(f.nights), numberOrNull(f.overtime), numberOrNull(f.holidayHours),
             numberOrNull(f.lunchDays), numberOrNull(l.matchedDays)},
            QStringLiteral("详细ID"));
        for (size_t c = 0; c < sheet.items.size(); ++c)
            records.push_back({l.detailId, sheet.items[c].code, sheet.items[c].name,
                               numberOf(c < l.items.size() ? l.items[c] : QString())});
    }
    if (!records.empty())
        db.insertRows(QStringLiteral("考勤记录"),
                      {QStringLiteral("详细ID"), QStringLiteral("考勤项目编号"), QStringLiteral("考勤项目"),
                       QStringLiteral("数量")},
                      records);
}

void touchSheet(Db& db, qint64 sheetId)
{
    db.exec(QStringLiteral("UPDATE 考勤表 SET 修改次数 = 修改次数 + 1 WHERE 考勤表ID = ?"), {sheetId});
}

} // namespace

QString lockOpenHourSheet(Db& db, qint64 sheetId, qint64 groupId, const QString& monthKey)
{
    return lockSheetForChange(db, {sheetId, groupId, monthKey, true}, kHourSheetSubmitted);
}

QString lockOpenHourSheet(Db& db, qint64 sheetId)
{
    return lockOpenHourSheet(db, sheetId, 0, {});
}

std::optional<HourClerk> hourClerk(Db& db, const QString& deptCode, const QString& postCode)
{
    Query q(
        db,
        QStringLiteral(
            "SELECT t.考勤ID, t.部门主管审批 FROM 考勤部门设置 t JOIN 考勤人员设置 c ON t.考勤ID = c.考勤ID "
            "WHERE t.终止日期 IS NULL AND c.终止日期 IS NULL AND t.考勤部门编号 = ? AND c.岗位编号 = ? "
            "ORDER BY t.考勤ID"),
        {deptCode, postCode});
    if (!q.next())
        return std::nullopt;
    return HourClerk{q.value(0).toLongLong(), q.boolean(1)};
}

namespace {
// The non-working days stored for the period's days, which with a cut-off day reach into the
// month before: the rows of both months are read and their days kept once each, when in it.
std::set<QDate> nonWorkingDays(Db& db, const HourSheetPeriod& p)
{
    std::set<QDate> off;
    Query q(db, QStringLiteral("SELECT 年月, 日期 FROM 年度假期设置 WHERE 年月 BETWEEN ? AND ?"),
            {p.first.year() * 100 + p.first.month(), p.last.year() * 100 + p.last.month()});
    while (q.next()) {
        const int yyyymm = q.integer(0);
        const QDate d(yyyymm / 100, yyyymm % 100, q.integer(1));
        if (d.isValid() && d >= p.first && d <= p.last)
            off.insert(d);
    }
    return off;
}
} // namespace

HourSheetPeriod hourSheetPeriodOf(Db& db, qint64 groupId, const QDate& month, int cutOffDay)
{
    const DayRange r = monthSheetPeriod(db, groupId, month, true, cutOffDay);
    return {r.first, r.last};
}

int workingDaysOfMonth(Db& db, const QDate& month, int cutOffDay)
{
    const HourSheetPeriod p = hourSheetPeriod(cutOffDay, month);
    return p.days() - int(nonWorkingDays(db, p).size());
}

int rosterDays(Db& db, const QString& staffNo, const HourSheetPeriod& p)
{
    // Working days only: the per-person calendar keeps a rest or leave day as a row with 休假 = 1.
    return db
        .scalar(QStringLiteral(
                    "SELECT COUNT(DISTINCT 日期) FROM 员工工作时间表 WHERE 工号 = ? AND 日期 BETWEEN ? "
                    "AND ? AND 休假 = 0"),
                {staffNo, p.first.toString(kKey), p.last.toString(kKey)})
        .toInt();
}

namespace {

// Counts the lines of the type's sheet on the days each holds in the period, as a new sheet
// counts them: each line's working days, its days attended and the days it was counted on
// (countedDays); with the sheet's item columns its cells hold the day entries stored for the days
// it keeps (a sheet made again after a rejection finds those entered on the sheet before it), and
// its days attended are what those entries leave. What was matched or typed is cleared.
void countLines(Db& db, qint64 groupId, std::vector<HourSheetLine>& out, const HourSheetPeriod& period,
                const std::vector<ItemColumn>* items)
{
    const std::set<QDate> off = nonWorkingDays(db, period);
    const attendance::DayRange days{period.first, period.last};
    // The days each line holds, as a stored sheet's lines count them (daysStoredLinesCount): a
    // post on two lines counts them on the first.
    {
        const HeldDays held = daysLinesHold(db, groupId, days);
        QSet<QString> seen;
        for (HourSheetLine& l : out) {
            const QString key = sheetLineKey(l.staffNo, l.postCode);
            l.countedDays = seen.contains(key) ? std::vector<DayRange>{} : held.value(key);
            seen.insert(key);
        }
    }
    for (HourSheetLine& l : out) {
        l.figures = {};
        l.matchedDays.clear();
        l.daysLeftOut.clear();
    }
    // An employee on two lines has each day on the one that keeps it (hourDayKeepers): a line
    // counts the days it keeps that it schedules (a regular day shift its working days, a
    // rostered line its working roster days, none where it keeps only his rest days), or, when
    // the roster gives its employee no working day in the period, the working days it keeps.
    const std::vector<HourLineDays> table = hourScheduleDays(db, out, period);
    const std::vector<std::vector<bool>> keeps = hourDayKeepers(table);
    for (size_t i = 0; i < out.size(); ++i) {
        HourSheetLine& l = out[i];
        const std::vector<HourDay>& days = table[i].days;
        const bool schedules = table[i].rostered;
        int b = 0, w = 0;
        for (size_t k = 0; k < days.size(); ++k) {
            if (!keeps[i][k])
                continue;
            b += days[k].scheduled ? 1 : 0;
            w += off.count(period.first.addDays(qint64(k))) ? 0 : 1;
        }
        l.workingDays = QString::number(schedules ? b : w);
        l.figures.attendedDays = l.workingDays;
        l.figures.statutory = kStatutoryHours;
    }
    if (!items)
        return;
    attendance::HeldDays everyone;
    std::map<std::pair<QString, QDate>, size_t> keeperOf;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].items.assign(items->size(), QString());
        everyone[out[i].staffNo] = {days};
        for (size_t k = 0; k < keeps[i].size(); ++k)
            if (keeps[i][k])
                keeperOf[{out[i].staffNo, period.first.addDays(qint64(k))}] = i;
    }
    std::set<size_t> entered;
    for (const attendance::BookedItem& e : attendance::rowItemsBooked(db, groupId, everyone, days)) {
        const auto line = keeperOf.find({e.staffNo, e.day});
        if (line == keeperOf.end() || !e.quantity)
            continue;
        for (size_t c = 0; c < items->size(); ++c)
            if ((*items)[c].code == e.code) {
                QString& cell = out[line->second].items[c];
                cell = plainNumber(leadingDecimal(cell) + *e.quantity);
                entered.insert(line->second);
            }
    }
    for (const size_t i : entered)
        out[i].figures.attendedDays = plainNumber(attendedDaysAfterDeductions(out[i], *items));
}

// The lines of a sheet of the month, counted (countLines).
std::vector<HourSheetLine> linesOfMonth(Db& db, qint64 groupId, const QDate& month, int cutOffDay,
                                        const std::vector<ItemColumn>* items)
{
    const HourSheetPeriod period = hourSheetPeriodOf(db, groupId, month, cutOffDay);
    std::vector<HourSheetLine> out;
    // The memberships that hold a day of the sheet's period, as on the day sheet
    // (attendance/setup/SheetDays.h): a post moved off or left keeps its line for the days
    // before, a new one has its line from its first day, so that each day of an employee is on
    // one sheet; a line counts the days it holds alone. A membership is one line however many
    // open hour settings match it.
    const attendance::DayRange days{period.first, period.last};
    for (const q::attendance::SheetMember& m : q::attendance::sheetMembers(db, groupId, days, true)) {
        HourSheetLine l;
        l.deptCode = m.deptCode;
        l.deptName = m.deptName;
        l.postCode = m.postCode;
        l.postName = m.postName.trimmed();
        l.staffNo = m.staffNo;
        l.name = m.name.trimmed();
        l.regularDayShift = m.dayShift;
        l.cardNo = m.cardNo;
        l.typeId = groupId;
        out.push_back(l);
    }
    countLines(db, groupId, out, period, items);
    return out;
}

} // namespace

std::vector<HourSheetLine> hourSheetLines(Db& db, qint64 groupId, const QDate& month, int cutOffDay)
{
    return linesOfMonth(db, groupId, month, cutOffDay, nullptr);
}

HourSheet newHourSheet(Db& db, qint64 groupId, const QDate& month, int cutOffDay)
{
    HourSheet s;
    s.groupId = groupId;
    s.monthKey = month.toString(QStringLiteral("yyyyMM"));
    s.state = kStateUnsubmitted;
    s.items = readItemColumns(db);
    // The register's entries of the days the sheet's lines hold are taken first, as the day
    // sheet takes them, so that the lines count them with the day entries.
    const HourSheetPeriod period = hourSheetPeriodOf(db, groupId, month, cutOffDay);
    const DayRange days{period.first, period.last};
    s.period = days;
    s.cutOffDay = cutOffDay;
    HeldDays held;
    for (const SheetMember& m : sheetMembers(db, groupId, days, true))
        if (const DayRange d = m.days.meet(days); !d.isEmpty())
            held[sheetLineKey(m.staffNo, m.postCode)].push_back(d);
    importTypedItemsOnDays(db, groupId, days, held);
    s.lines = linesOfMonth(db, groupId, month, cutOffDay, &s.items);
    return s;
}

namespace {
std::vector<HourSheetEntry> hourSheetsBetween(Db& db, qint64 groupId, const QString& from, const QString& to)
{
    std::vector<HourSheetEntry> out;
    Query q(
        db,
        QStringLiteral("SELECT 考勤表ID, 考勤表编号, 提交日期, 审批日期, 审批通过, 考勤年月 FROM 考勤表 "
                       "WHERE 考勤ID = ? AND 按小时 = 1 AND 考勤年月 BETWEEN ? AND ? ORDER BY 考勤表编号"),
        {groupId, from, to});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), stateOf(q, 2, 3, 4), q.str(5)});
    return out;
}
} // namespace

std::vector<HourSheetEntry> hourSheetsOfYear(Db& db, qint64 groupId, int year)
{
    return hourSheetsBetween(db, groupId, QString::number(year) + QStringLiteral("01"),
                             QString::number(year) + QStringLiteral("12"));
}

namespace {

// A stored sheet as stored, each line with the days it was counted on as kept (none for a sheet
// saved before they were kept).
std::optional<HourSheetRead> readStoredHourSheet(Db& db, qint64 sheetId)
{
    HourSheetRead r;
    HourSheet& s = r.sheet;
    // First the stamp, then the sheet: a save between the two makes the stamp older than what
    // was read, and the next save is refused, never the other way round.
    r.stamp = stampSheet(db, sheetId);
    {
        Query h(
            db,
            QStringLiteral("SELECT 考勤表编号, 考勤年月, 考勤ID, 提交日期, 审批日期, 审批通过 FROM 考勤表 "
                           "WHERE 考勤表ID = ? AND 按小时 = 1"),
            {sheetId});
        if (!h.next())
            return std::nullopt;
        s.sheetId = sheetId;
        s.number = h.str(0);
        s.monthKey = h.str(1);
        s.groupId = h.value(2).toLongLong();
        s.state = stateOf(h, 3, 4, 5);
    }
    if (const auto stored = storedSheet(db, sheetId)) {
        s.period = stored->period;
        s.cutOffDay = stored->cutOffDay;
    }
    s.items = readItemColumns(db);
    Query q(db,
            QStringLiteral(
                "SELECT t.详细ID, t.部门编号, d.职能部门名称, t.岗位编号, p.岗位名称, t.员工编号, e.姓名, "
                "t.常日班, "
                "t.工作日天数, t.出勤天数, t.法定工作小时, t.实际出勤小时, t.夜班天数, t.平时加班小时, "
                "t.节日加班小时, t.午餐补贴天数, e.员工卡号, t.匹配出勤天数 FROM 考勤表详细 t "
                "LEFT JOIN 职能部门new d ON t.部门编号 = d.职能部门编号 "
                "LEFT JOIN 岗位信息new p ON t.岗位编号 = p.岗位代号 "
                "LEFT JOIN 员工档案 e ON t.员工编号 = e.工号 "
                "WHERE t.考勤表编号 = ? ORDER BY t.详细ID"),
            {s.number});
    std::map<qint64, size_t> lineOf;
    while (q.next()) {
        HourSheetLine l;
        l.detailId = q.value(0).toLongLong();
        l.deptCode = q.str(1);
        l.deptName = q.str(2);
        l.postCode = q.str(3);
        l.postName = q.str(4);
        l.staffNo = q.str(5);
        l.name = q.str(6);
        l.regularDayShift = q.integer(7) != 0;
        l.workingDays = textOf(q, 8);
        l.figures = {textOf(q, 9),  textOf(q, 10), textOf(q, 11), textOf(q, 12),
                     textOf(q, 13), textOf(q, 14), textOf(q, 15)};
        l.cardNo = q.str(16);
        l.matchedDays = textOf(q, 17);
        l.items.assign(s.items.size(), QString());
        l.typeId = s.groupId;
        lineOf[l.detailId] = s.lines.size();
        s.lines.push_back(l);
    }
    Query items(db,
                QStringLiteral("SELECT r.详细ID, r.考勤项目编号, r.数量 FROM 考勤记录 r JOIN 考勤表详细 t ON "
                               "r.详细ID = t.详细ID "
                               "WHERE t.考勤表编号 = ?"),
                {s.number});
    while (items.next()) {
        const auto it = lineOf.find(items.value(0).toLongLong());
        if (it == lineOf.end())
            continue;
        for (size_t c = 0; c < s.items.size(); ++c)
            if (s.items[c].code == items.str(1) && !items.isNull(2))
                s.lines[it->second].items[c] = plainNumber(items.decimal(2));
    }
    QHash<qint64, std::vector<DayRange>> counted;
    for (Query k(db,
                 QStringLiteral(
                     "SELECT 详细ID, 开始日期, 结束日期 FROM 工时考勤表行计数天数 WHERE 考勤表编号 = ? "
                     "ORDER BY 详细ID, 开始日期, ID"),
                 {s.number});
         k.next();)
        counted[k.value(0).toLongLong()].push_back({k.date(1), k.date(2)});
    for (HourSheetLine& l : s.lines)
        l.countedDays = counted.value(l.detailId);
    return r;
}

// The lines of an open sheet whose days moved since they were counted, counted again on the days
// they hold now, with every other line of their people (whose days may pass from one of his lines
// to another), as readHourSheet says; the lines so counted, in order.
std::vector<size_t> countMovedLinesAgain(Db& db, HourSheet& s)
{
    const auto stored = storedSheet(db, s.sheetId);
    if (!stored)
        return {};
    // The one count of a stored sheet's lines, as the day sheet's: the days they hold now.
    const QHash<qint64, std::vector<DayRange>> now = daysStoredLinesCount(db, *stored);
    // A sheet saved before its lines kept their days: its figures stand for the days held now.
    if (std::all_of(s.lines.begin(), s.lines.end(),
                    [](const HourSheetLine& l) { return l.countedDays.empty(); })) {
        for (HourSheetLine& l : s.lines)
            l.countedDays = now.value(l.detailId);
        return {};
    }
    QSet<QString> moved;
    for (const HourSheetLine& l : s.lines)
        if (!sameDays(l.countedDays, now.value(l.detailId)))
            moved.insert(l.staffNo);
    std::vector<size_t> again;
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (moved.contains(s.lines[i].staffNo))
            again.push_back(i);
    if (again.empty())
        return again;
    HourSheet part;
    part.sheetId = s.sheetId;
    part.groupId = s.groupId;
    part.items = s.items;
    bool matched = false;
    for (const size_t i : again) {
        matched = matched || !s.lines[i].matchedDays.isEmpty();
        part.lines.push_back(s.lines[i]);
    }
    const HourSheetPeriod period{stored->period.first, stored->period.last};
    countLines(db, s.groupId, part.lines, period, &part.items);
    // Lines the punches were matched on are matched again, on the days they hold now.
    if (matched) {
        std::vector<HourLineDays> days = hourScheduleDays(db, part.lines, period);
        QStringList staff;
        for (const HourSheetLine& l : part.lines)
            staff << l.staffNo;
        staff.removeDuplicates();
        assignHourPunches(days, hourPunches(db, staff, period));
        matchHourSheet(db, part, days, period);
    }
    for (size_t k = 0; k < again.size(); ++k)
        s.lines[again[k]] = std::move(part.lines[k]);
    return again;
}

// Writes the figures and item records of the lines given (all when none are) over the stored ones.
void updateLines(Db& db, const HourSheet& sheet, const std::vector<size_t>* only = nullptr)
{
    std::vector<size_t> all;
    if (!only) {
        for (size_t i = 0; i < sheet.lines.size(); ++i)
            all.push_back(i);
        only = &all;
    }
    for (const size_t i : *only) {
        const HourSheetLine& l = sheet.lines[i];
        if (l.detailId == 0)
            continue;
        const HourFigures& f = l.figures;
        db.exec(QStringLiteral(
                    "UPDATE 考勤表详细 SET 出勤天数 = ?, 工作日天数 = ?, 法定工作小时 = ?, 实际出勤小时 = ?, "
                    "夜班天数 = ?, 平时加班小时 = ?, 节日加班小时 = ?, 午餐补贴天数 = ?, 匹配出勤天数 = ? "
                    "WHERE 详细ID = ?"),
                {numberOf(f.attendedDays), numberOf(l.workingDays), numberOrNull(f.statutory),
                 numberOrNull(f.actualHours), numberOrNull(f.nights), numberOrNull(f.overtime),
                 numberOrNull(f.holidayHours), numberOrNull(f.lunchDays), numberOrNull(l.matchedDays),
                 l.detailId});
        for (size_t c = 0; c < sheet.items.size(); ++c) {
            const QVariant qty = numberOf(c < l.items.size() ? l.items[c] : QString());
            // An item defined after the sheet was stored gets its record now.
            if (db.exec(QStringLiteral("UPDATE 考勤记录 SET 数量 = ? WHERE 详细ID = ? AND 考勤项目编号 = ?"),
                        {qty, l.detailId, sheet.items[c].code}) == 0)
                db.exec(
                    QStringLiteral(
                        "INSERT INTO 考勤记录 (详细ID, 考勤项目编号, 考勤项目, 数量) VALUES (?, ?, ?, ?)"),
                    {l.detailId, sheet.items[c].code, sheet.items[c].name, qty});
        }
    }
}

// Keeps the days each stored line of the sheet was counted on, in place of those kept before.
void keepCountedDays(Db& db, const QString& number, const std::vector<HourSheetLine>& lines)
{
    db.exec(QStringLiteral("DELETE FROM 工时考勤表行计数天数 WHERE 考勤表编号 = ?"), {number});
    std::vector<std::vector<QVariant>> rows;
    for (const HourSheetLine& l : lines)
        if (l.detailId != 0)
            for (const DayRange& r : l.countedDays)
                rows.push_back({l.detailId, number, r.first, r.last});
    if (!rows.empty())
        db.insertRows(QStringLiteral("工时考勤表行计数天数"),
                      {QStringLiteral("详细ID"), QStringLiteral("考勤表编号"), QStringLiteral("开始日期"),
                       QStringLiteral("结束日期")},
                      rows);
}

} // namespace

std::optional<HourSheetRead> readHourSheet(Db& db, qint64 sheetId)
{
    std::optional<HourSheetRead> r = readStoredHourSheet(db, sheetId);
    if (r && r->sheet.state == kStateUnsubmitted)
        countMovedLinesAgain(db, r->sheet);
    return r;
}

Decimal attendedDaysAfterDeductions(const HourSheetLine& line, const std::vector<ItemColumn>& items)
{
    const bool matched = !line.matchedDays.isEmpty();
    Decimal days = leadingDecimal(matched ? line.matchedDays : line.workingDays);
    for (size_t c = 0; c < items.size() && c < line.items.size(); ++c)
        if (items[c].deducts)
            days -= dayEquivalent(leadingDecimal(line.items[c]), items[c].unit);
    return matched ? std::max(Decimal(), days) : days;
}

void keepDayLeftOut(HourSheetLine& line, const std::vector<ItemColumn>& items, const QDate& day,
                    const QString& earlierCode, const QString& earlierQuantity, const QString& code,
                    const Decimal& quantity)
{
    if (line.matchedDays.isEmpty() || !line.daysLeftOut.count(day))
        return;
    Decimal base = leadingDecimal(line.matchedDays);
    for (const ItemColumn& c : items) {
        if (!c.deducts)
            continue;
        if (c.code == earlierCode)
            base -= dayEquivalent(leadingDecimal(earlierQuantity), c.unit);
        if (c.code == code)
            base += dayEquivalent(quantity, c.unit);
    }
    line.matchedDays = plainNumber(base);
}

HourSaveResult saveHourSheet(Db& db, HourSheet& sheet, const HourSaveContext& ctx, const RowStamp& loaded)
{
    HourSaveResult res;
    if (sheet.isNew()) {
        if (sheet.lines.empty()) {
            res.refusal = kNothingToSaveAsNew;
            return res;
        }
        Transaction t(db);
        // The lock the header's number is drawn under, taken before the month is looked at:
        // of two clerks saving the same month, the second finds the first one's sheet.
        lockTableForNewCodes(db, QStringLiteral("考勤表"));
        if (currentSheetOfMonth(db, sheet.groupId, sheet.monthKey, true)) {
            res.refusal = kMonthHasHourSheet;
            return res;
        }
        // The lines were counted on the sheet's period as made: a neighbouring month's hour sheet
        // saved since may have moved it.
        const NewSheetHeader header = insertSheetHeader(
            db, sheet.groupId, ctx.operatorDeptCode, sheet.monthKey, ctx.operatorName, true, sheet.cutOffDay,
            sheet.period.isEmpty() ? std::nullopt : std::optional(sheet.period));
        if (!header.refusal.isEmpty()) {
            res.refusal = header.refusal;
            return res;
        }
        const qint64 id = header.id;
        const QString& number = header.number;
        insertLines(db, number, sheet);
        keepCountedDays(db, number, sheet.lines);
        // Read before the commit: nobody's save can come between this save and its stamp.
        res.stamp = stampSheet(db, id);
        t.commit();
        sheet.sheetId = id;
        sheet.number = number;
        sheet.state = kStateUnsubmitted;
        return res;
    }

    Transaction t(db);
    refuseUnlessOpen(db, sheet.sheetId, loaded, res.refusal);
    if (!res.refusal.isEmpty())
        return res;
    updateLines(db, sheet);
    keepCountedDays(db, sheet.number, sheet.lines);
    touchSheet(db, sheet.sheetId);
    res.stamp = stampSheet(db, sheet.sheetId); // before the commit, as above
    t.commit();
    return res;
}

QString deleteHourSheet(Db& db, qint64 sheetId, const RowStamp& loaded)
{
    Transaction t(db);
    QString refusal;
    refuseUnlessOpen(db, sheetId, loaded, refusal);
    if (refusal == kHourSheetSubmitted)
        refusal = kSubmittedNoDelete;
    if (!refusal.isEmpty())
        return refusal;
    const QString number =
        db.scalar(QStringLiteral("SELECT 考勤表编号 FROM 考勤表 WHERE 考勤表ID = ?"), {sheetId}).toString();
    deleteSheetLines(db, number);
    keepCountedDays(db, number, {});
    db.exec(QStringLiteral("DELETE FROM 考勤表 WHERE 考勤表ID = ?"), {sheetId});
    t.commit();
    return {};
}

HourSaveResult rebuildHourSheet(Db& db, HourSheet& sheet, const QDate& month, int cutOffDay,
                                const RowStamp& loaded)
{
    HourSaveResult res;
    Transaction t(db);
    refuseUnlessOpen(db, sheet.sheetId, loaded, res.refusal);
    if (!res.refusal.isEmpty())
        return res;
    HourSheet fresh = newHourSheet(db, sheet.groupId, month, cutOffDay);
    deleteSheetLines(db, sheet.number);
    insertLines(db, sheet.number, fresh);
    keepCountedDays(db, sheet.number, fresh.lines);
    touchSheet(db, sheet.sheetId);
    res.stamp = stampSheet(db, sheet.sheetId); // before the commit, as above
    t.commit();
    sheet.items = std::move(fresh.items);
    sheet.lines = std::move(fresh.lines);
    return res;
}

QString submitHourSheet(Db& db, qint64 sheetId, const HourSubmitContext& ctx, const QDateTime& now)
{
    Transaction t(db);
    // Two clerks submitting, or one submitting while another deletes, wait for each other here;
    // the second sees what the first did.
    if (const QString refused = lockOpenHourSheet(db, sheetId); !refused.isEmpty())
        return refused == kHourSheetSubmitted ? kAlreadySubmitted : refused;
    // What is submitted (and approved, and paid) is what the lines hold now: those whose days
    // moved since they were counted are counted again, as the day sheet's are, before the days
    // are kept.
    if (auto read = readStoredHourSheet(db, sheetId)) {
        const std::vector<size_t> again = countMovedLinesAgain(db, read->sheet);
        updateLines(db, read->sheet, &again);
    }
    approval::ApprovalFlowSpec flow = approval::hourSheetFlow();
    // A submission is a change of the sheet an open window must notice. The sheet keeps the days
    // its lines hold now, whatever the memberships say later (an hour sheet locks no roster day).
    flow.afterSubmit = [](Db& db, const approval::RequestRef& ref) {
        db.exec(QStringLiteral("UPDATE 考勤表 SET 修改次数 = 修改次数 + 1 WHERE 考勤表ID = ?"), {ref.key});
        if (const auto stored = storedSheet(db, ref.key.toLongLong()))
            lockRosterDaysOfSheet(db, *stored);
    };
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine(db, std::move(flow), {{}, ctx.operatorDeptCode, {}, {}}, asker, now);
    if (const auto r = engine.submit({sheetId, ctx.deptHeadFirst, {}}); !r.done())
        return r.message;
    t.commit();
    return {};
}

// ---------------------------------------------------------------- the day table

std::vector<HourLineDays> hourScheduleDays(Db& db, const std::vector<HourSheetLine>& lines,
                                           const HourSheetPeriod& p)
{
    const QStringList keys = p.dayKeys();
    std::set<QString> holidays;
    {
        Query q(db, QStringLiteral("SELECT 年月, 日期 FROM 年度假期设置"));
        while (q.next()) {
            const QString key = q.str(0) + QStringLiteral("%1").arg(q.integer(1), 2, 10, QLatin1Char('0'));
            if (key >= keys.front() && key <= keys.back())
                holidays.insert(key);
        }
    }
    const RegularShift regular = readRegularShift(db);
    const QString regularOn = rosterTime(regular.on), regularOff = rosterTime(regular.off);
    const attendance::DayRange period{p.first, p.last};
    std::vector<HourLineDays> out;
    for (const HourSheetLine& l : lines) {
        HourLineDays d;
        d.staffNo = l.staffNo;
        d.rostered = l.regularDayShift;
        // The days the line holds: its memberships (its type, its post, its employee) hold them.
        // A day before a start, after an end, after the employee left, or on the post under
        // another type (a move from a day type onto the hour type) is on no schedule of this line.
        const std::vector<attendance::DayRange> heldRanges = attendance::daysLineHolds(db, l.typeId, l.staffNo, l.postCode, period);
        std::set<QString> held;
        for (const attendance::DayRange& r : heldRanges)
            for (QDate day = std::max(r.first, p.first); day <= std::min(r.last, p.last);
                 day = day.addDays(1))
                held.insert(dayKey(day));
        std::map<QString, size_t> index;
        for (const QString& key : keys) {
            HourDay day;
            day.dayKey = key;
            day.held = held.count(key) > 0;
            if (l.regularDayShift && !holidays.count(key) && held.count(key)) {
                day.scheduled = true;
                day.planOn = regularOn;
                day.planOff = regularOff;
            }
            index[key] = d.days.size();
            d.days.push_back(day);
        }
        if (!l.regularDayShift) {
            // Only working days are planned: a rest or leave day (休假 = 1) has no shift to keep.
            Query q(db,
                    QStringLiteral("SELECT 日期, 上班时间, 下班时间 FROM 员工工作时间表 WHERE 工号 = ? AND "
                                   "日期 BETWEEN ? AND ? AND 休假 = 0 "
                                   "ORDER BY ID"),
                    {l.staffNo, keys.front(), keys.back()});
            while (q.next()) {
                const auto it = index.find(q.str(0));
                if (it == index.end())
                    continue;
                d.rostered = true;
                if (!held.count(q.str(0)))
                    continue;
                HourDay& day = d.days[it->second];
                day.scheduled = true;
                day.planOn = rosterTime(q.str(1));
                day.planOff = rosterTime(q.str(2));
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<HourPunch> hourPunches(Db& db, const QStringList& staffNos, const HourSheetPeriod& p)
{
    std::vector<HourPunch> out;
    const std::set<QString> wanted(staffNos.begin(), staffNos.end());
    // The day after the period closes the night shift of its last day.
    const QDate until = p.last.addDays(2);
    // Only clock punches; a terminal's punch is its card holder's on its day.
    const PunchOwners owners = PunchOwners::read(db, p.first, until.addDays(-1));
    Query q(db,
            QStringLiteral(
                "SELECT CodeNo, 时间 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND CodeNo IS NOT NULL "
                "AND ") +
                clockPunchCondition() + QStringLiteral(" ORDER BY CodeNo, 时间"),
            {QDateTime(p.first, QTime(0, 0)), QDateTime(until, QTime(0, 0))});
    while (q.next()) {
        const QDateTime at = q.value(1).toDateTime();
        const QString staffNo = owners.ownerOf(q.str(0), at.date());
        if (wanted.count(staffNo))
            out.push_back({staffNo, at});
    }
    return out;
}

std::set<QString> processedDays(Db& db, const QString& staffNo, const HourSheetPeriod& p)
{
    std::set<QString> out;
    for (const QDate& d : q::attendance::daysWithResults(db, staffNo, {p.first, p.last}))
        out.insert(d.toString(kKey));
    return out;
}

std::set<QString> processedDays(Db& db, qint64 typeId, const QString& staffNo, const HourSheetPeriod& p,
                                const QHash<QString, QString>& otherSheetLeave)
{
    std::set<QString> out;
    for (const QDate& d : q::attendance::daysWithResults(db, staffNo, {p.first, p.last}, typeId))
        out.insert(d.toString(kKey));
    for (const QString& key : p.dayKeys())
        if (otherSheetLeave.contains(leaveNoteKey(staffNo, key)))
            out.insert(key);
    return out;
}

std::vector<HourLineMatch> matchHourSheet(Db& db, HourSheet& sheet, const std::vector<HourLineDays>& days,
                                          const HourSheetPeriod& period)
{
    std::vector<HourLineMatch> out;
    if (days.size() != sheet.lines.size())
        return out;
    const std::map<QString, QString> mapping = hourItemMapping(db);
    const std::vector<std::vector<bool>> keeps = hourDayKeepers(days);
    // The entries stored for the employees' days on this type's sheet, by employee and day.
    const DayRange range{period.first, period.last};
    HeldDays everyone;
    for (const HourSheetLine& l : sheet.lines)
        everyone[l.staffNo] = {range};
    std::map<std::pair<QString, QDate>, std::vector<BookedItem>> entriesOf;
    for (BookedItem& e : rowItemsBooked(db, sheet.groupId, everyone, range))
        entriesOf[{e.staffNo, e.day}].push_back(std::move(e));
    // The leave his other posts' sheets booked, read as the day sheet's matching reads it.
    const QHash<QString, QString> otherLeave = leaveNotesOfOtherSheets(db, sheet.groupId, range);
    for (size_t i = 0; i < sheet.lines.size(); ++i) {
        HourSheetLine& l = sheet.lines[i];
        std::set<QString> processed = processedDays(db, sheet.groupId, l.staffNo, period, otherLeave);
        // Leave booked on a day this line does not hold is another line's day, not this one's.
        for (const HourDay& d : days[i].days)
            if (!d.held && otherLeave.contains(leaveNoteKey(l.staffNo, d.dayKey)))
                processed.erase(d.dayKey);
        HourLineMatch m = matchHourLine(days[i].days, processed);
        for (size_t k = 0; k < days[i].days.size() && k < m.otherSheetLeave.size(); ++k)
            if (const auto note = otherLeave.constFind(leaveNoteKey(l.staffNo, days[i].days[k].dayKey));
                note != otherLeave.constEnd() && days[i].days[k].held)
                m.otherSheetLeave[k] = *note;
        // The leave entered on the days this line keeps and the matching counted, summed per item
        // column and taken in days as the sheet's cells count them.
        HourSheetLine leave;
        leave.workingDays = QStringLiteral("0");
        leave.items.assign(sheet.items.size(), QString());
        l.daysLeftOut.clear();
        for (size_t k = 0; k < m.attended.size() && k < keeps[i].size(); ++k) {
            if (!keeps[i][k])
                continue;
            if (!m.attended[k]) {
                l.daysLeftOut.insert(period.first.addDays(qint64(k)));
                continue;
            }
            const auto found = entriesOf.find({l.staffNo, period.first.addDays(qint64(k))});
            if (found == entriesOf.end())
                continue;
            for (const BookedItem& e : found->second)
                for (size_t c = 0; c < sheet.items.size(); ++c)
                    if (e.quantity && sheet.items[c].code == e.code)
                        leave.items[c] = plainNumber(leadingDecimal(leave.items[c]) + *e.quantity);
        }
        const Decimal leaveCounted = Decimal() - attendedDaysAfterDeductions(leave, sheet.items);
        applyHourMatch(l.figures, m, leaveCounted);
        // What a later day entry takes its deductions off: the matched days with the leave the
        // cells hold on days the match did not count added back, so that the cells' deductions
        // leave exactly what the match left.
        HourSheetLine cells = l;
        cells.workingDays = QStringLiteral("0");
        cells.matchedDays.clear();
        const Decimal allLeave = Decimal() - attendedDaysAfterDeductions(cells, sheet.items);
        l.matchedDays = plainNumber(Decimal::whole(m.attendedDays) - leaveCounted + allLeave);
        for (const auto& [code, text] : mappedItemCells(l.figures, mapping))
            for (size_t c = 0; c < sheet.items.size(); ++c)
                if (sheet.items[c].code == code) {
                    l.items[c] = text;
                    break;
                }
        out.push_back(std::move(m));
    }
    return out;
}

QString itemPairedWithHour(Db& db, const QString& hourName)
{
    return db
        .scalar(QStringLiteral("SELECT 考勤项目编号 FROM 工时项目对应考勤项目设置 WHERE 工时项目名称 = ?"),
                {hourName})
        .toString();
}

QString hourPairedWithItem(Db& db, const QString& itemCode)
{
    return db
        .scalar(QStringLiteral("SELECT 工时项目名称 FROM 工时项目对应考勤项目设置 WHERE 考勤项目编号 = ? "
                               "ORDER BY 工时项目名称"),
                {itemCode})
        .toString();
}

std::map<QString, QString> hourItemMapping(Db& db)
{
    std::map<QString, QString> out;
    Query q(db, QStringLiteral("SELECT 工时项目名称, 考勤项目编号 FROM 工时项目对应考勤项目设置"));
    while (q.next())
        out[q.str(0)] = q.str(1);
    return out;
}

} // namespace q::attendance
