/*
 * Stores and reads personal shift rules, the shift slots of team categories and the daily roster
 * rows. A rule is replaced by ending the current one and inserting another, and both
 * currentShiftRule and departmentMonthRoster take the highest ID among those not ended.
 * saveShiftRule, addCategorySlots and writePeriodRoster each lock first, then change their tables
 * in one transaction, and return a refusal text or an empty one on success. A rest day is written
 * as no row at all, so readers meet it as a day without an entry.
 */
#include "scheduling/rulerosters/RuleRosterRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/rulerosters/RuleEngine.h"
#include "scheduling/shifts/ShiftRules.h"
#include "shell/SpecialRights.h"

#include <QSet>
#include <QTime>

namespace q::scheduling {

namespace {

// "?,?,?" for n values.
QString placeholders(qsizetype n)
{
    // Zero values give an empty text, which would leave IN () without a value; the callers
    // therefore return early on an empty list.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

std::vector<QVariant> boundTexts(const QStringList& texts)
{
    return {texts.begin(), texts.end()};
}

// Keeps the first occurrence of each text and the order. Without it an employee chosen twice would
// get two open rules, and the count in allHaveOpenRules could not match.
QStringList distinctTexts(const QStringList& texts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& t : texts)
        if (!seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    return out;
}

// Inside a transaction: writers of the same employees' rules or rosters wait for each other,
// on the employees' own rows.
void lockEmployees(Db& db, const QStringList& staffNos)
{
    lockRowsInKeyOrder(db, QStringLiteral("员工档案"), QStringLiteral("工号"), boundTexts(staffNos));
}

QString slotClock(const QString& stored)
{
    // slotDays and writePeriodRoster compare these texts directly, so both ends of a shift need
    // the same two-digit form. A value that does not parse keeps its first five characters.
    const QTime t = parseTime(stored);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : stored.left(5);
}

// Reads by position: a query that uses this must select ID, code, name, start, end, days,
// capacity, from and to as columns 0 to 8.
ShiftSlot slotOf(Query& q)
{
    ShiftSlot s;
    s.id = q.value(0).toLongLong();
    s.code = q.str(1);
    s.name = q.str(2);
    s.on = slotClock(q.str(3));
    s.off = slotClock(q.str(4));
    s.days = q.isNull(5) ? QString() : q.str(5);
    s.capacity = q.isNull(6) ? QString() : q.str(6);
    s.from = q.date(7);
    s.to = q.isNull(8) ? QDate() : q.date(8);
    return s;
}

// The roster's 日期 column is written, compared and ranged over in this form, so its queries must
// bind the key and not a QDate.
QString rosterDay(const QDate& d)
{
    return dayKey(d);
}

} // namespace

bool mayWriteRosters(Db& db, const LoginContext& who)
{
    // Either ground is enough, and the clerk lookup runs only when the special right is missing.
    return shell::holdsSpecialRight(db, who, kRosterRight, shell::SpecialRightScope::DepartmentAndPost) ||
           FindClerkAttendanceGroup(db, who.OperatorDeptCode, who.OperatorPostCode).found;
}

// ---- shift rules

QString checkShiftRule(const QStringList& staffNos, const QStringList& cells)
{
    if (staffNos.isEmpty())
        return kNoEmployeeChosen;
    int n = static_cast<int>(cells.size());
    // Blank cells after the last element are no gap. The cells "01","A","" shrink to two and pass,
    // "01","","A" is refused as a gap, and blanks alone leave n at 0 and are refused as empty.
    while (n > 0 && cells[n - 1].isEmpty())
        --n;
    for (int i = 0; i < n; ++i)
        if (cells[i].isEmpty())
            return kRuleHasGap;
    if (n == 0)
        return kRuleEmpty;
    return {};
}

QString saveShiftRule(Db& db, const LoginContext& who, const QStringList& staffNos, const QStringList& cells,
                      const QDate& today)
{
    if (QString refusal = checkShiftRule(staffNos, cells); !refusal.isEmpty())
        return refusal;
    if (!mayWriteRosters(db, who))
        return kNotAClerkText;
    const QStringList staff = distinctTexts(staffNos);
    // checkShiftRule has refused gaps by now, so only trailing blanks are dropped here and the
    // cycle keeps its length.
    const QString rule = ruleText(ruleElements(cells));
    Transaction t(db);
    // Must come before the UPDATE: a second save for the same employee then waits and ends the
    // rule inserted here, instead of leaving two open ones.
    lockEmployees(db, staff);
    // The first value becomes the end date and the second is the limit for still being current.
    // The employees follow, as the placeholders stand in the text.
    std::vector<QVariant> params{today, today};
    for (const QString& s : staff)
        params.push_back(s);
    // Only the current rules end: the history keeps the dates it had.
    db.exec(QStringLiteral("UPDATE 班次规则设置 SET 终止日期 = ? WHERE (终止日期 IS NULL OR 终止日期 > ?) "
                           "AND 工号 IN (%1)")
                .arg(placeholders(staff.size())),
            params);
    std::vector<std::vector<QVariant>> rows;
    // No end date is written, which is what makes the new rule the open one.
    for (const QString& s : staff)
        rows.push_back({s, rule, today, who.OperatorNo, today});
    db.insertRows(QStringLiteral("班次规则设置"),
                  {QStringLiteral("工号"), QStringLiteral("班次规则"), QStringLiteral("设置日期"),
                   QStringLiteral("CZYDH"), QStringLiteral("updatedate")},
                  rows);
    t.commit();
    return {};
}

// The end date is exclusive: a rule ended today no longer counts today, so a replacement saved the
// same day takes over at once. No value means that there is no current rule.
std::optional<QString> currentShiftRule(Db& db, const QString& staffNo, const QDate& today)
{
    Query q(db,
            QStringLiteral("SELECT 班次规则 FROM 班次规则设置 WHERE 工号 = ? "
                           "AND (终止日期 IS NULL OR 终止日期 > ?) ORDER BY ID DESC") +
                db.dialect().limit(1),
            {staffNo, today});
    if (!q.next())
        return std::nullopt;
    return q.str(0);
}

bool allHaveOpenRules(Db& db, const QStringList& staffNos)
{
    const QStringList staff = distinctTexts(staffNos);
    if (staff.isEmpty())
        return true;
    // Counts employees, not rules, so someone with several open rules still counts once. Only a
    // missing end date counts as open here; a rule with a later end date, which currentShiftRule
    // would accept, does not.
    const int withRule =
        db.scalar(QStringLiteral("SELECT COUNT(DISTINCT 工号) FROM 班次规则设置 WHERE 终止日期 IS NULL "
                                 "AND 工号 IN (%1)")
                      .arg(placeholders(staff.size())),
                  boundTexts(staff))
            .toInt();
    return withRule == staff.size();
}

std::vector<std::optional<QString>> storedDayCodes(Db& db, const QString& staffNo, const QDate& first,
                                                   const QDate& last)
{
    // One entry per day, both ends included: the 1st to the 30th are 29 days apart and give 30
    // entries. `last` must not lie before `first`.
    std::vector<std::optional<QString>> out(static_cast<size_t>(first.daysTo(last) + 1));
    Query q(
        db,
        QStringLiteral("SELECT 日期, 班次代号 FROM 员工工作时间表 WHERE 工号 = ? AND 日期 BETWEEN ? AND ? "
                       "ORDER BY 日期, ID"),
        {staffNo, rosterDay(first), rosterDay(last)});
    // Rows of one day arrive by rising ID, so the newest overwrites the others. An entry without a
    // value means no row, an empty text means a row without a code.
    while (q.next()) {
        const qint64 d = first.daysTo(dateOfDayKey(q.str(0)));
        if (d >= 0 && d < static_cast<qint64>(out.size()))
            out[static_cast<size_t>(d)] = q.isNull(1) ? QString() : q.str(1);
    }
    return out;
}

// ---- employees and slots

std::optional<CodeNameRow> departmentTeamCategory(Db& db, const QString& department)
{
    Query q(db,
            QStringLiteral(
                "SELECT 班组类别编号, 班组类别名称 FROM 班组类别 WHERE 部门编号 = ? ORDER BY 班组类别编号"),
            {department});
    // If a department has several categories, the one with the lowest number is taken.
    if (!q.next())
        return std::nullopt;
    return CodeNameRow{q.str(0), q.str(1)};
}

std::vector<CodeNameRow> candidateEmployees(Db& db, const QString& department, const QStringList& categories,
                                            const QDate& today)
{
    std::vector<CodeNameRow> out;
    if (categories.isEmpty())
        return out;
    // Holding a post of the department today or from a later day.
    std::vector<QVariant> params{department};
    for (QVariant& v : q::organisation::heldFromValues(today))
        params.push_back(std::move(v));
    // The values must follow the question marks: department, then those of the holding condition,
    // then the categories.
    for (const QString& c : categories)
        params.push_back(c);
    // Sorting by length before the number itself puts "9" ahead of "10", which a plain text sort
    // would not.
    Query q(db,
            QStringLiteral("SELECT a.工号, a.姓名 FROM 员工档案 a "
                           "JOIN %3 h ON a.工号 = h.员工代号 "
                           "JOIN 岗位信息new p ON p.岗位代号 = h.岗位代号 "
                           "WHERE p.职能部门代号 = ? AND %4 "
                           "AND p.岗位类别代号 IN (%1) ORDER BY %2, a.工号")
                .arg(placeholders(categories.size()), db.dialect().length(QStringLiteral("a.工号")),
                     q::organisation::postHoldings(),
                     q::organisation::heldFromCondition(QStringLiteral("h"))),
            params);
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

std::vector<ShiftSlot> openCategorySlots(Db& db, const QString& category, const QDate& today)
{
    std::vector<ShiftSlot> out;
    // The limit bound is the start of tomorrow. A slot that endCategorySlot ended today carries
    // today's midnight, lies below it and is gone from the list at once.
    Query q(db,
            QStringLiteral(
                "SELECT ID, 班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 容量, 起始日期, 终止日期 "
                "FROM 班组时间段设置 WHERE 班组类别编号 = ? AND (终止日期 IS NULL OR 终止日期 >= ?) "
                "ORDER BY ID"),
            {category, QDateTime(today.addDays(1), QTime(0, 0))});
    while (q.next())
        out.push_back(slotOf(q));
    return out;
}

// The category's slots only choose the shifts and their order; times, dates and colour come from
// 班次设置. The id is therefore that of the shift, not the slot id that endCategorySlot needs. Slots
// already ended are included.
std::vector<ShiftSlot> categorySlotShifts(Db& db, const QString& category)
{
    std::vector<ShiftSlot> out;
    Query q(db,
            QStringLiteral(
                "SELECT s.ID, s.班次代号, s.班次名称, s.上班时间, s.下班时间, s.间隔天数, s.容量, "
                "s.起始日期, s.终止日期, s.颜色 FROM 班组时间段设置 t "
                "JOIN 班次设置 s ON t.班次代号 = s.班次代号 WHERE t.班组类别编号 = ? ORDER BY t.ID, s.ID"),
            {category});
    while (q.next()) {
        ShiftSlot s = slotOf(q);
        // A missing colour reads as 0, which is also a valid colour value, so hasColour has to be
        // asked first.
        s.hasColour = !q.isNull(9);
        s.colour = static_cast<quint32>(q.value(9).toLongLong());
        out.push_back(s);
    }
    return out;
}

std::vector<ShiftSlot> currentShifts(Db& db)
{
    // A shift with an end date is left out even if that date is still to come, unlike in
    // openCategorySlots.
    std::vector<ShiftSlot> out;
    Query q(db, QStringLiteral(
                    "SELECT ID, 班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 容量, 起始日期, 终止日期 "
                    "FROM 班次设置 WHERE 终止日期 IS NULL ORDER BY ID"));
    while (q.next())
        out.push_back(slotOf(q));
    return out;
}

namespace {

// A shift that starts and ends at the same time of day lasts whole days, as many as the shift
// master says (it refuses such a shift with 间隔天数 0); the times alone would make it a duty of
// no length.
int slotDays(const ShiftSlot& s)
{
    if (s.on == s.off) {
        bool ok = false;
        const int days = s.days.trimmed().toInt(&ok);
        if (ok && days > 0)
            return days;
    }
    // Comparing the texts works because HH:mm sorts by time: 22:00 to 06:00 gives 1, and 08:00 to
    // 17:00 gives 0.
    return s.on > s.off ? 1 : 0;
}

} // namespace

QString addCategorySlots(Db& db, const QString& category, const std::vector<ShiftSlot>& shifts,
                         const QDate& today)
{
    if (category.isEmpty())
        return kNoTeamCategory;
    Transaction t(db);
    // Taken before the open slots are read, so that two operators adding the same shift do not
    // both find it absent.
    lockTableForNewCodes(db, QStringLiteral("班组时间段设置"));
    // Starting with the rest code keeps rest from ever being stored as a slot. Each code added
    // joins the set, so a shift given twice is inserted once.
    QSet<QString> listed{kRestCode};
    for (const ShiftSlot& s : openCategorySlots(db, category, today))
        listed.insert(s.code);
    for (const ShiftSlot& s : shifts) {
        if (listed.contains(s.code))
            continue;
        listed.insert(s.code);
        db.exec(QStringLiteral(
                    "INSERT INTO 班组时间段设置 (班组类别编号, 班次代号, 班次名称, 上班时间, 下班时间, "
                    "间隔天数, 起始日期) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {category, s.code, QString(s.name).remove(QLatin1Char(' ')), s.on, s.off, slotDays(s),
                 QDateTime(today, QTime(0, 0))});
    }
    t.commit();
    return {};
}

bool endCategorySlot(Db& db, qint64 id, const QDate& today)
{
    // A slot with a later end date is brought forward to today. One already ended, today included,
    // keeps its date, and the result is then false, as for an unknown id.
    return db.exec(QStringLiteral("UPDATE 班组时间段设置 SET 终止日期 = ? WHERE ID = ? "
                                  "AND (终止日期 IS NULL OR 终止日期 >= ?)"),
                   {QDateTime(today, QTime(0, 0)), id, QDateTime(today.addDays(1), QTime(0, 0))}) > 0;
}

// ---- writing a period's roster

QString unknownCodeRefusal(const QString& code)
{
    return QStringLiteral("班次[") + code + QStringLiteral("]不在班次列表中，无法保存排班数据！");
}

namespace {

QString firstLockedEmployee(Db& db, const std::vector<RosterLine>& lines, const QDate& first,
                            const QDate& last, bool lockRows)
{
    // On the server the period's rows are locked as they are read, so that a sheet submitted
    // meanwhile waits for the write instead of slipping between the check and the delete.
    const QString forUpdate = lockRows ? db.dialect().forUpdate() : QString();
    for (const RosterLine& l : lines) {
        Query q(db,
                QStringLiteral("SELECT 审批 FROM 员工工作时间表 WHERE 工号 = ? AND 日期 BETWEEN ? AND ?") +
                    forUpdate,
                {l.staffNo, rosterDay(first), rosterDay(last)});
        // One row with 审批 equal to 1 blocks the employee's whole period, and the refusal names the
        // first such employee in the order of `lines`.
        while (q.next())
            if (q.integer(0) == 1)
                return lockedDaysRefusal(l.name);
    }
    return {};
}

} // namespace

QString lockedRosterRefusal(Db& db, const std::vector<RosterLine>& lines, const QDate& first,
                            const QDate& last)
{
    // Reads without locks, so the answer can be out of date by the time of saving;
    // writePeriodRoster repeats the check under its own lock.
    return firstLockedEmployee(db, lines, first, last, false);
}

QString writePeriodRoster(Db& db, const LoginContext& who, const std::vector<RosterLine>& lines,
                          const QDate& first, const QDate& last, const QString& category,
                          const std::vector<SlotTimes>& slots)
{
    // Code i of a line belongs to the day `first` + i. A line must not hold more codes than the
    // period has days, because the deletes below stop at `last` and the inserts do not. The
    // refusals all come before the first delete, so a refused save leaves the stored roster as it
    // was.
    if (lines.empty())
        return {};
    if (!mayWriteRosters(db, who))
        return kNotAClerkText;
    QStringList staff;
    for (const RosterLine& l : lines)
        staff << l.staffNo;
    staff = distinctTexts(staff);
    Transaction t(db);
    // As every roster writer: a team plan, a calendar edit or another period save of the same
    // days waits, and then sees what this one wrote.
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    if (QString refusal = firstLockedEmployee(db, lines, first, last, true); !refusal.isEmpty())
        return refusal;
    // Qt treats a null and an empty text as equal, so this finds blank cells too. A day off has to
    // be given as the rest code.
    for (const RosterLine& l : lines)
        if (l.codes.contains(QString()))
            return kEmptyDayCode;
    // Hides the function of the same name inside this method, and searches SlotTimes instead of
    // ShiftSlot.
    const auto findSlot = [&](const QString& code) -> const SlotTimes* {
        for (const SlotTimes& s : slots)
            if (s.code == code)
                return &s;
        return nullptr;
    };
    std::vector<std::vector<QVariant>> rows;
    for (const RosterLine& l : lines)
        for (int i = 0; i < l.codes.size(); ++i) {
            const QString& code = l.codes[i];
            // Skipping is enough, since the delete below removes what the day held before. Rest
            // also needs no entry in `slots`.
            if (code == kRestCode)
                continue;
            const SlotTimes* s = findSlot(code);
            if (!s)
                return unknownCodeRefusal(code);
            const QDate day = first.addDays(i);
            // A shift from 08:00 to 08:00 over 1 day, on the 5th, is stored as the 5th 08:00 to
            // the 6th 08:00, because equal clock times alone would show no length. Others keep
            // plain times, a night shift from 22:00 to 06:00 included.
            if (s->on != s->off || s->days <= 0)
                rows.push_back({category, code, l.staffNo, s->on, s->off, rosterDay(day)});
            else
                rows.push_back({category, code, l.staffNo, rosterDay(day) + QLatin1Char(' ') + s->on,
                                rosterDay(day.addDays(s->days)) + QLatin1Char(' ') + s->off, rosterDay(day)});
        }
    // Both deletes share this list, so their placeholders must stay in the same order: employees,
    // first day, last day.
    std::vector<QVariant> params;
    for (const QString& s : staff)
        params.push_back(s);
    params.push_back(rosterDay(first));
    params.push_back(rosterDay(last));
    db.exec(QStringLiteral("DELETE FROM 员工工作时间表 WHERE 工号 IN (%1) AND 日期 >= ? AND 日期 <= ?")
                .arg(placeholders(staff.size())),
            params);
    // The covers of team days that went with them have nothing left to cover.
    db.exec(QStringLiteral("DELETE FROM 员工顶班设置 WHERE 顶班人工号 IN (%1) AND 日期 >= ? AND 日期 <= ?")
                .arg(placeholders(staff.size())),
            params);
    // A period of nothing but rest days leaves no rows to insert, yet the deletes still have to be
    // committed.
    if (!rows.empty())
        db.insertRows(QStringLiteral("员工工作时间表"),
                      {QStringLiteral("班组类别编号"), QStringLiteral("班次代号"), QStringLiteral("工号"),
                       QStringLiteral("上班时间"), QStringLiteral("下班时间"), QStringLiteral("日期")},
                      rows);
    t.commit();
    return {};
}

// ---- a department's month

std::vector<QVariantList> departmentMonthRoster(Db& db, const QString& department, const QDate& first,
                                                const QDate& last, const QDate& today)
{
    // Each result row holds number, name, one field per day and the rule last, so a 30-day month
    // gives 33 fields.
    std::vector<QVariant> params;
    QString days;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // A day shows the code of its row, or an empty text for leave. A day without a row is
        // empty for an employee who has a rule and NULL for one who has none.
        days += QStringLiteral(", COALESCE(MAX(CASE WHEN w.日期 = ? THEN (CASE WHEN w.休假 = 1 THEN '' "
                               "ELSE w.班次代号 END) END), CASE WHEN e.规则 IS NOT NULL THEN '' END)");
        params.push_back(rosterDay(d));
    }
    // The day values come first because their columns stand first in the statement. Then follow
    // today for the rule, the department, the holding values and finally the range of the join.
    params.insert(params.end(), {today, department});
    for (QVariant& v : q::organisation::heldInValues(first, last))
        params.push_back(std::move(v));
    params.insert(params.end(), {rosterDay(first), rosterDay(last)});
    // DISTINCT folds several posts of one employee together. Joining only the highest ID of a day
    // lets the newest row win, as in storedDayCodes, and the grouping turns the day rows into one
    // line per employee.
    const QString sql =
        QStringLiteral(
            "SELECT e.工号, e.姓名%1, e.规则 FROM ("
            "SELECT DISTINCT a.工号, a.姓名, (SELECT r.班次规则 FROM 班次规则设置 r WHERE r.工号 = a.工号 "
            "AND (r.终止日期 IS NULL OR r.终止日期 > ?) ORDER BY r.ID DESC%2) AS 规则 "
            "FROM 员工档案 a JOIN %4 h ON h.员工代号 = a.工号 "
            "JOIN 岗位信息new p ON p.岗位代号 = h.岗位代号 WHERE p.职能部门代号 = ? AND %5) e "
            "LEFT JOIN 员工工作时间表 w ON w.工号 = e.工号 AND w.日期 BETWEEN ? AND ? "
            "AND w.ID = (SELECT MAX(x.ID) FROM 员工工作时间表 x WHERE x.工号 = w.工号 AND x.日期 = w.日期) "
            "GROUP BY e.工号, e.姓名, e.规则 ORDER BY %3, e.工号")
            .arg(days, db.dialect().limit(1), db.dialect().length(QStringLiteral("e.工号")),
                 q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("h")));
    std::vector<QVariantList> out;
    Query q(db, sql, params);
    const int fields = q.columnCount();
    while (q.next()) {
        QVariantList row;
        // NULL is passed on as an invalid QVariant, so the caller can still tell a missing entry
        // from an empty one.
        for (int i = 0; i < fields; ++i)
            row << (q.isNull(i) ? QVariant() : QVariant(q.str(i)));
        out.push_back(row);
    }
    return out;
}

} // namespace q::scheduling
