#include "scheduling/plan/PlanRules.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/IdSlices.h"
#include "core/RowCheck.h"
#include "scheduling/plan/CycleEngine.h"
#include "scheduling/shifts/Prepared.h"
#include "scheduling/shifts/RosterLocks.h"
#include "scheduling/shifts/ShiftRules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace q::scheduling {

std::vector<scheduling::CategoryEntry> planCategories(Db& db, bool allDepartments, const QString& department)
{
    std::vector<scheduling::CategoryEntry> out;
    const QString order = QStringLiteral(" ORDER BY ") + db.dialect().length(QStringLiteral("班组类别编号")) +
                          QStringLiteral(", 班组类别编号");
    Query q =
        allDepartments
            ? Query(db, QStringLiteral("SELECT 班组类别编号, 班组类别名称 FROM 班组类别") + order)
            : Query(db,
                    QStringLiteral("SELECT 班组类别编号, 班组类别名称 FROM 班组类别 WHERE 部门编号 = ?") +
                        order,
                    {department});
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

namespace {

QString hhmm(const QString& stored)
{
    const QTime t = parseTime(stored);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : stored.left(5);
}

QDate lastDay(const QDate& month)
{
    return QDate(month.year(), month.month(), month.daysInMonth());
}

const QString kCategoryTeams = QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE 班组类别编号 = ?");

// Rows changed or removed by a plan replace go to the database many at a time: one statement
// per slice instead of one per row, which on a server is one round trip per slice.
struct Retimed
{
    qint64 id;
    QString on, off;
};

// Sets each roster row to its own times, without a shift code: the plan's rows carry none
// (one written on a team row by the per-person calendar goes when the plan is saved again).
void retimeRosterRows(Db& db, const std::vector<Retimed>& rows)
{
    ColumnBatch values({{QStringLiteral("ID"), ColumnBatch::Integer},
                        {QStringLiteral("上班时间"), ColumnBatch::Text},
                        {QStringLiteral("下班时间"), ColumnBatch::Text},
                        {QStringLiteral("班次代号"), ColumnBatch::Text}});
    values.reserve(rows.size());
    for (const Retimed& r : rows)
        values.add().integer(r.id).text(r.on).text(r.off).null();
    db.updateBatch(QStringLiteral("员工工作时间表"), QStringLiteral("ID"), values);
}

void removeRosterRows(Db& db, const std::vector<qint64>& ids)
{
    forIdSlices(ids, [&](const QString& marks, const std::vector<QVariant>& values) {
        db.exec(QStringLiteral("DELETE FROM 员工工作时间表 WHERE ID IN (%1)").arg(marks), values);
    });
}

// The category's teams and the month's first and last day as the roster's day keys.
struct MonthSpan
{
    QString category, first, last;
};

struct Member
{
    QString team, staff;
    QDate start, end;
    int person = 0; // the same number on each membership of one employee, from 0 on
};

// The category's team members, each team's in the order read.
QHash<QString, std::vector<Member>> readMembers(Db& db, const QString& category)
{
    QHash<QString, std::vector<Member>> members;
    QHash<QString, int> people;
    db.readEach(QStringLiteral("SELECT s.班组编号, m.工号, m.起始日期, m.终止日期 FROM 班组人员设置 m "
                               "JOIN 班组设置 s ON s.ID = m.班组ID WHERE s.班组类别编号 = ? ORDER BY "
                               "m.班组ID, m.工号, m.ID"),
                {category}, 4, [&](ReadRow& r) {
                    const QString& staff = r.ownText(1);
                    auto person = people.constFind(staff);
                    if (person == people.constEnd())
                        person = people.insert(staff, static_cast<int>(people.size()));
                    const QString& team = r.text(0);
                    members[team].push_back({team, staff, r.day(2), r.day(3), *person});
                });
    return members;
}

struct RosterRow
{
    QString team, staff, day, on, off;
};
struct DutyRow
{
    QString team;
    int slot;
    QString day, on, off;
};
struct PlannedRows
{
    std::vector<DutyRow> duties;
    std::vector<RosterRow> roster;
};

// What the plan asks for, in the order the grids show the cells: one duty row per team, slot
// and day (the database holds it to that: a cell met twice is written once), and a roster row
// for each member of the team on the day. A member has one roster row a day: when two teams he
// belongs to are on duty the same day, the first cell in the grid's order (the earlier slot)
// gives it. Returns the refusal of a planned cell whose team has no member on its day.
QString plannedRows(const PlanModel& plan, const QHash<QString, std::vector<Member>>& members,
                    PlannedRows& out)
{
    const std::vector<Member> noMembers;
    QSet<QString> dutyKeys;
    // Each employee's days given so far, one bit a day of the month, by Member::person.
    std::vector<quint32> daysGiven;
    // A member's day at most once for each team he is in: room for all, made once.
    qsizetype memberships = 0;
    for (const std::vector<Member>& team : members) {
        memberships += static_cast<qsizetype>(team.size());
        for (const Member& m : team)
            daysGiven.resize(std::max(daysGiven.size(), static_cast<size_t>(m.person) + 1));
    }
    out.roster.reserve(static_cast<size_t>(plan.days() * memberships));
    for (int day = 1; day <= plan.days(); ++day) {
        const QDate date = plan.date(day);
        const QString dayText = dayKey(date);
        for (int r = 0; r < plan.rowCount(); ++r) {
            if (!plan.isPlanned(r, day))
                continue;
            const PlanRow& row = plan.row(r);
            // A team is on duty from its first day to the day before its end: a cell placed
            // outside them (by a continuation, a plan made before the team's start was moved
            // later or before it ended) is not saved.
            if (!row.teamDays.startedBy(date))
                return QStringLiteral("在") + dayText + row.teamText() + kTeamNotStartedOnSave;
            if (!row.teamDays.worksOn(date))
                return QStringLiteral("在") + dayText + row.teamText() + kTeamEndedOnSave;
            const QString dutyKey =
                row.teamCode + QLatin1Char('|') + QString::number(row.slotId) + QLatin1Char('|') + dayText;
            if (dutyKeys.contains(dutyKey))
                continue;
            dutyKeys.insert(dutyKey);
            const QString on = dayText + QLatin1Char(' ') + row.slotStart;
            const QString off = dayKey(date.addDays(row.slotDays)) + QLatin1Char(' ') + row.slotEnd;
            out.duties.push_back({row.teamCode, row.slotId, dayText, on, off});
            bool anyone = false;
            const auto found = members.constFind(row.teamCode);
            for (const Member& m : found == members.cend() ? noMembers : *found) {
                if ((m.start.isValid() && m.start > date) || (m.end.isValid() && m.end <= date))
                    continue;
                anyone = true;
                quint32& given = daysGiven[static_cast<size_t>(m.person)];
                if (given & (1u << (day - 1)))
                    continue;
                given |= 1u << (day - 1);
                out.roster.push_back({row.teamCode, m.staff, dayText, on, off});
            }
            if (!anyone)
                return QStringLiteral("在") + dayText + row.teamText() +
                       QStringLiteral("班组没有设置成员，保存终止");
        }
    }
    return {};
}

// The duty plan of the month is replaced as a whole.
void replaceDuties(Db& db, const MonthSpan& month, const std::vector<DutyRow>& duties)
{
    db.exec(QStringLiteral("DELETE FROM 班组上岗设置 WHERE 班组编号 IN (") + kCategoryTeams +
                QStringLiteral(") AND 日期 >= ? AND 日期 <= ?"),
            {month.category, month.first, month.last});
    ColumnBatch rows({{QStringLiteral("班组编号"), ColumnBatch::Text},
                      {QStringLiteral("时间段ID"), ColumnBatch::Integer},
                      {QStringLiteral("日期"), ColumnBatch::Text},
                      {QStringLiteral("上班时间"), ColumnBatch::Text},
                      {QStringLiteral("下班时间"), ColumnBatch::Text}});
    rows.reserve(duties.size());
    for (const DutyRow& d : duties)
        rows.add().text(d.team).integer(d.slot).text(d.day).text(d.on).text(d.off);
    db.insertBatch(QStringLiteral("班组上岗设置"), rows);
}

// The month's stored roster rows that the plan may meet, one per member and day: those of the
// category's teams, and a member's row of another window (or of another category's plan) on a
// day the plan gives him that his teams did not hold.
struct StoredRoster
{
    struct Row
    {
        qint64 id;
        QString staff, team;
        QString on, off; // 上班时间, 下班时间
        bool ownTeam;  // a row of one of the category's teams
        bool locked;   // taken by a submitted attendance sheet
        bool hasShift;
        bool taken = false;
    };
    std::vector<Row> rows;
    // By member, then by the day of the month (a day key "YYYYMMDD" of the month read): one
    // look-up of a short text per row instead of one of a pair of texts.
    QHash<QString, std::array<qsizetype, 32>> byMemberDay;
    // The day of the month of a day key, or 0 for a text that is none.
    static int dayOfMonth(std::string_view key)
    {
        if (key.size() != 8 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        return (key[6] - '0') * 10 + (key[7] - '0');
    }
    void add(const QString& staff, std::string_view day, qsizetype row)
    {
        if (const int d = dayOfMonth(day); d > 0 && d < 32) {
            auto it = byMemberDay.find(staff);
            if (it == byMemberDay.end()) {
                it = byMemberDay.insert(staff, {});
                it->fill(-1);
            }
            (*it)[static_cast<size_t>(d)] = row;
        }
    }
    const qsizetype* find(const QString& staff, const QString& day) const
    {
        const auto it = byMemberDay.constFind(staff);
        if (it == byMemberDay.constEnd())
            return nullptr;
        if (day.size() != 8)
            return nullptr;
        char key[8];
        for (int i = 0; i < 8; ++i)
            key[i] = day[i].unicode() < 128 ? static_cast<char>(day[i].unicode()) : 'x';
        const int d = dayOfMonth({key, 8});
        const qsizetype& row = (*it)[static_cast<size_t>(d > 0 && d < 32 ? d : 0)];
        return row < 0 ? nullptr : &row;
    }
};

// The stored rows as the plan meets them: the marks come as one value (a month's rows are
// thousands, and each value read costs more than the database's own work); `ownTeam` is 4 for
// rows of the category's teams, else 0.
QString storedRows(const QString& ownTeam)
{
    return QStringLiteral(
               "SELECT ID, 工号, 日期, 班组编号, 上班时间, 下班时间, "
               "CASE WHEN 审批 <> 0 THEN 1 ELSE 0 END + CASE WHEN 班次代号 <> '' THEN 2 ELSE 0 END + %1 "
               "FROM 员工工作时间表 r WHERE ")
        .arg(ownTeam);
}

void addStoredRows(Db& db, const QString& sql, const std::vector<QVariant>& params, StoredRoster& stored)
{
    db.readEach(sql, params, 7, [&](ReadRow& r) {
        const qint64 marks = r.integer(6);
        stored.rows.push_back({r.integer(0), r.text(1), r.text(3), r.text(4), r.text(5), (marks & 4) != 0,
                               (marks & 1) != 0, (marks & 2) != 0});
        // A row without a member or a day is no row of a member's day.
        if (!r.isNull(1) && !r.isNull(2))
            stored.add(stored.rows.back().staff, r.bytes(2), static_cast<qsizetype>(stored.rows.size()) - 1);
    });
}

// The month's rows of the category's teams, in no set order: the roster holds one row per
// member and day, and a row that no plan's row takes is named by its ID (sorting the month's
// rows would cost the save more than the rest of its reading).
StoredRoster readStoredRoster(Db& db, const MonthSpan& month, size_t expected)
{
    StoredRoster stored;
    stored.rows.reserve(expected);
    addStoredRows(db,
                  storedRows(QStringLiteral("4")) + QStringLiteral("班组编号 IN (") + kCategoryTeams +
                      QStringLiteral(") AND 日期 >= ? AND 日期 <= ?"),
                  {month.category, month.first, month.last}, stored);
    return stored;
}

// Adds the month's other rows of the members (another window's, or another category's team's):
// a plan's row on such a day replaces it.
void readOtherRowsOf(Db& db, const MonthSpan& month, const QStringList& staff, StoredRoster& stored)
{
    constexpr qsizetype kSlice = 500;
    for (qsizetype from = 0; from < staff.size(); from += kSlice) {
        const QStringList slice = staff.mid(from, kSlice);
        std::vector<QVariant> params(slice.begin(), slice.end());
        params.insert(params.end(), {month.first, month.last, month.category});
        addStoredRows(db,
                      storedRows(QStringLiteral("0")) +
                          QStringLiteral("工号 IN (%1) AND 日期 >= ? AND 日期 <= ? "
                                         "AND NOT EXISTS (SELECT 1 FROM 班组设置 t WHERE "
                                         "t.班组编号 = r.班组编号 AND t.班组类别编号 = ?)")
                              .arg(QStringList(slice.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      params, stored);
    }
}

// team|member|day of the month's covers.
QSet<QString> readCovers(Db& db, const MonthSpan& month)
{
    QSet<QString> covered;
    Query q(db,
            QStringLiteral("SELECT 班组编号, 顶班人工号, 日期 FROM 员工顶班设置 WHERE 班组编号 IN (") +
                kCategoryTeams + QStringLiteral(") AND 日期 >= ? AND 日期 <= ?"),
            {month.category, month.first, month.last});
    while (q.next())
        covered.insert(q.str(0) + QLatin1Char('|') + q.str(1) + QLatin1Char('|') + q.str(2));
    return covered;
}

void insertRosterRows(Db& db, const std::vector<const RosterRow*>& rows)
{
    ColumnBatch batch({{QStringLiteral("班组编号"), ColumnBatch::Text},
                       {QStringLiteral("工号"), ColumnBatch::Text},
                       {QStringLiteral("上班时间"), ColumnBatch::Text},
                       {QStringLiteral("下班时间"), ColumnBatch::Text},
                       {QStringLiteral("日期"), ColumnBatch::Text}});
    batch.reserve(rows.size());
    for (const RosterRow* r : rows)
        batch.add().text(r->team).text(r->staff).text(r->on).text(r->off).text(r->day);
    db.insertBatch(QStringLiteral("员工工作时间表"), batch);
}

// The roster is brought to the plan row by row, so that rows which stay keep their marks: a
// plan's row takes its member's stored row of the day when that is a row of the same team and
// gives it its times; a row of another team or of another window on that day is replaced; a
// row of the category's teams that no plan's row took is removed, with its cover. A day held
// by a submitted attendance sheet is never changed: a plan that would change one is refused
// (nothing is written) with the name of the first such member, in the grid's order.
QString bringRosterToPlan(Db& db, const MonthSpan& month, const std::vector<RosterRow>& roster)
{
    StoredRoster stored = readStoredRoster(db, month, roster.size());
    // Each plan's row's stored row of its member's day, or -1: a row of the category's teams is
    // looked up once; only a day they did not hold is looked up again among the other rows.
    std::vector<qsizetype> found(roster.size(), -1);
    {
        // Only a day the category's teams did not hold may hold another window's row.
        QStringList staff;
        QSet<QString> listed;
        for (size_t i = 0; i < roster.size(); ++i) {
            const RosterRow& r = roster[i];
            if (const qsizetype* it = stored.find(r.staff, r.day))
                found[i] = *it;
            else if (!listed.contains(r.staff)) {
                listed.insert(r.staff);
                staff << r.staff;
            }
        }
        readOtherRowsOf(db, month, staff, stored);
        if (!staff.isEmpty())
            for (size_t i = 0; i < roster.size(); ++i)
                if (found[i] < 0)
                    if (const qsizetype* it = stored.find(roster[i].staff, roster[i].day))
                        found[i] = *it;
    }
    const QSet<QString> covered = readCovers(db, month);
    std::vector<const RosterRow*> added;
    std::vector<Retimed> retimed;
    std::vector<qint64> removedIds;
    std::vector<const RosterRow*> retimedCovers;
    for (size_t i = 0; i < roster.size(); ++i) {
        const RosterRow& r = roster[i];
        if (found[i] < 0) {
            added.push_back(&r);
            continue;
        }
        StoredRoster::Row& e = stored.rows[static_cast<size_t>(found[i])];
        e.taken = true;
        const bool moved = e.on.isNull() || e.off.isNull() || e.on != r.on || e.off != r.off;
        const bool sameTeam = e.ownTeam && e.team == r.team;
        if (e.locked) {
            if (!sameTeam || moved)
                return lockedDaysRefusalOf(db, r.staff);
            continue;
        }
        if (!sameTeam) {
            removedIds.push_back(e.id);
            added.push_back(&r);
            continue;
        }
        if (moved || e.hasShift)
            retimed.push_back({e.id, r.on, r.off});
        if (moved && !covered.isEmpty() &&
            covered.contains(r.team + QLatin1Char('|') + r.staff + QLatin1Char('|') + r.day))
            retimedCovers.push_back(&r);
    }
    const StoredRoster::Row* firstLocked = nullptr; // the one of the lowest ID
    for (const StoredRoster::Row& e : stored.rows)
        if (!e.taken && e.ownTeam) {
            if (e.locked && (!firstLocked || e.id < firstLocked->id))
                firstLocked = &e;
            removedIds.push_back(e.id);
        }
    if (firstLocked)
        return lockedDaysRefusalOf(db, firstLocked->staff);
    // A replaced row goes before its day's new row comes: the roster holds one row a day.
    removeRosterRows(db, removedIds);
    insertRosterRows(db, added);
    retimeRosterRows(db, retimed);
    if (!retimedCovers.empty()) {
        Prepared retimeCover(db, QStringLiteral("UPDATE 员工顶班设置 SET 上班时间 = ?, 下班时间 = ? "
                                                "WHERE 班组编号 = ? AND 顶班人工号 = ? AND 日期 = ?"));
        for (const RosterRow* r : retimedCovers)
            retimeCover.run({r->on.right(5), r->off.right(5), r->team, r->staff, r->day});
    }
    if (!removedIds.empty())
        db.exec(QStringLiteral("DELETE FROM 员工顶班设置 WHERE 日期 >= ? AND 日期 <= ? AND (班组编号 IN (") +
                    kCategoryTeams +
                    QStringLiteral(
                        ") OR 顶班人工号 IN (SELECT m.工号 FROM 班组人员设置 m JOIN 班组设置 s ON s.ID = "
                        "m.班组ID WHERE s.班组类别编号 = ?)) AND NOT EXISTS (SELECT 1 FROM 员工工作时间表 r "
                        "WHERE r.班组编号 = 员工顶班设置.班组编号 AND r.工号 = 员工顶班设置.顶班人工号 "
                        "AND r.日期 = 员工顶班设置.日期)"),
                {month.first, month.last, month.category, month.category});
    return {};
}

} // namespace

PlanModel loadMonthPlan(Db& db, const QString& category, const QDate& month0)
{
    const QDate month(month0.year(), month0.month(), 1);
    const QDate last = lastDay(month);
    const Dialect d = db.dialect();
    std::vector<PlanRow> rows;
    {
        Query q(
            db,
            QStringLiteral(
                "SELECT s.ID, s.班组编号, s.班组名称, s.颜色, t.ID, t.上班时间, t.下班时间, t.间隔天数, "
                "t.起始日期, t.终止日期, t.容量, s.起始日期, s.终止日期 FROM 班组设置 s "
                "JOIN 班组时间段设置 t ON t.班组类别编号 = s.班组类别编号 "
                "WHERE s.班组类别编号 = ? AND s.起始日期 <= ? AND (s.终止日期 >= ? OR s.终止日期 IS NULL) "
                "AND ") +
                d.asDate(QStringLiteral("t.起始日期")) + QStringLiteral(" <= ? AND (") +
                d.asDate(QStringLiteral("t.终止日期")) +
                QStringLiteral(
                    " >= ? OR t.终止日期 IS NULL) ORDER BY t.起始日期, t.ID, t.上班时间, s.班组编号"),
            {category, last, month, last, month});
        while (q.next()) {
            PlanRow r;
            r.teamId = q.integer(0);
            r.teamCode = q.str(1);
            r.teamName = q.str(2);
            r.colour = q.isNull(3) ? 0 : static_cast<quint32>(q.value(3).toLongLong());
            r.slotId = q.integer(4);
            r.slotStart = hhmm(q.str(5));
            r.slotEnd = hhmm(q.str(6));
            r.slotDays = q.integer(7);
            r.slotFrom = q.date(8);
            r.slotTo = q.date(9);
            r.capacity = q.isNull(10) ? 0 : q.integer(10);
            r.teamDays = {q.isNull(11) ? QDate() : q.date(11), q.isNull(12) ? QDate() : q.date(12)};
            rows.push_back(r);
        }
    }
    PlanModel plan(month, std::move(rows));
    Query q(db,
            QStringLiteral("SELECT p.班组编号, p.时间段ID, p.日期 FROM 班组上岗设置 p "
                           "JOIN 班组设置 s ON s.班组编号 = p.班组编号 WHERE s.班组类别编号 = ? "
                           "AND (p.终止日期 IS NULL OR p.终止日期 >= ?) AND p.日期 >= ? AND p.日期 <= ? "
                           "ORDER BY p.日期, p.上班时间, p.班组编号"),
            {category, QDate(month.year(), month.month(), 16), dayKey(month), dayKey(last)});
    while (q.next()) {
        const int r = plan.findRow(q.str(0), q.integer(1));
        if (r >= 0)
            plan.setPlaced(r, dateOfDayKey(q.str(2)).day(), true);
    }
    return plan;
}

QString saveMonthPlan(Db& db, const QString& category, const PlanModel& plan)
{
    const MonthSpan month{category, dayKey(plan.month()), dayKey(lastDay(plan.month()))};
    Transaction t(db);
    // The writers that add roster rows take this lock (the per-person calendar and the new
    // members' copy too): two saves of one month, or a save beside a calendar edit, run one
    // after the other, the second reading what the first wrote, instead of both filling the
    // same days.
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    PlannedRows planned;
    const QString refusal = plannedRows(plan, readMembers(db, category), planned);
    if (!refusal.isEmpty())
        return refusal;
    replaceDuties(db, month, planned.duties);
    if (const QString locked = bringRosterToPlan(db, month, planned.roster); !locked.isEmpty())
        return locked; // nothing is written: the transaction is not committed
    t.commit();
    return {};
}

void continueLastMonth(Db& db, const QString& category, PlanModel& plan)
{
    const QDate month = plan.month();
    if (!month.isValid())
        return;
    const QDate previous = month.addMonths(-1);
    const int D = previous.daysInMonth();
    QSet<int> slotList;
    for (int s : plan.slotGroups())
        slotList.insert(s);

    QStringList teams;
    {
        Query q(db,
                kCategoryTeams +
                    QStringLiteral(
                        " AND (起始日期 IS NULL OR 起始日期 <= ?) AND (终止日期 IS NULL OR 终止日期 >= ?) "
                        "ORDER BY ID"),
                {category, lastDay(month), month});
        while (q.next())
            teams << q.str(0);
    }
    for (const QString& team : teams) {
        std::vector<QString> lastMonth(static_cast<size_t>(D));
        Query q(db,
                QStringLiteral(
                    "SELECT 日期, 时间段ID FROM 班组上岗设置 WHERE 班组编号 = ? AND 日期 >= ? AND 日期 <= ? "
                    "ORDER BY 日期, ID"),
                {team, dayKey(previous), dayKey(lastDay(previous))});
        while (q.next()) {
            const int day = dateOfDayKey(q.str(0)).day();
            if (day >= 1 && day <= D && slotList.contains(q.integer(1)))
                lastMonth[static_cast<size_t>(day - 1)] = QString::number(q.integer(1));
        }
        const CycleResult cycle = continueCycle(lastMonth, plan.days());
        if (!cycle.found)
            continue;
        for (int n = 1; n <= plan.days(); ++n) {
            const QString slot = cycle.days[static_cast<size_t>(n - 1)];
            if (slot.isEmpty())
                continue;
            const int r = plan.findRow(team, slot.toInt());
            // The cycle goes on over the days the team works, never before its start or from
            // its end on.
            if (r >= 0 && plan.row(r).teamDays.worksOn(plan.date(n)))
                plan.setPlaced(r, n, true);
        }
    }
}

} // namespace q::scheduling
