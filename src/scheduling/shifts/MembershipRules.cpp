/*
 * Changes who belongs to a team and keeps the team's daily roster rows matching. Memberships refer
 * to a team by its numeric ID while roster and cover rows carry its code, so the writers that
 * touch both look the code up first. addMembers, removeMembers and endTeamMembershipsOf each work
 * inside one Transaction that is committed last, and both ways of ending a membership clear the
 * roster through removeRosterFrom. Recording a leaving reaches this code only through the callback
 * that offerTeamsToLeaving registers, so that registration has to come first.
 */
#include "scheduling/shifts/MembershipRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "scheduling/shifts/Prepared.h"
#include "scheduling/shifts/RosterLocks.h"

#include <QHash>
#include <QSet>

namespace q::scheduling {

using scheduling::MemberRow;

// The staff number must stay first and be followed by a space, because the membership window reads
// it back out of this text with codeOf. Staff 1001 named 甲 in main post 护士 gives "1001 甲", a tab,
// then " 【护士{主职}】".
QString PostHolding::listText() const
{
    return staffNo + QLatin1Char(' ') + name + QStringLiteral("\t 【") + postName.trimmed() +
           (mainPost ? QStringLiteral("{主职}") : QStringLiteral("{兼职}")) +
           (left ? QStringLiteral("已离岗") : QString()) + QStringLiteral("】");
}

namespace {

// The text stops inside an open WHERE clause with one placeholder for the department, so callers
// may append further AND conditions or an ORDER BY. The column order is the one readHoldings reads
// by index.
const QString kHoldingColumns =
    QStringLiteral("SELECT h.员工代号, e.姓名, h.岗位代号, p.岗位名称, h.主要岗位, h.离岗日期 FROM %1 h "
                   "JOIN 员工档案 e ON e.工号 = h.员工代号 JOIN 岗位信息new p ON p.岗位代号 = h.岗位代号 "
                   "WHERE p.职能部门代号 = ?")
        .arg(q::organisation::postHoldings());

// Expects exactly the columns of kHoldingColumns. The leaving date is tested only for Null, so a
// post with a leaving date still in the future is marked as left too.
std::vector<PostHolding> readHoldings(Db& db, const QString& sql, const std::vector<QVariant>& params)
{
    std::vector<PostHolding> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), q.boolean(4), !q.isNull(5)});
    return out;
}

QString teamCodeOf(Db& db, int teamId)
{
    return db.scalar(QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE ID = ?"), {teamId}).toString();
}

// A member's roster rows of the team from `end` on, and the covers of those days, go: the
// membership holds the days before its end. Rows a submitted attendance sheet locks stay.
void removeRosterFrom(Db& db, const QString& team, const QString& staff, const QDate& end)
{
    // Must run before the cover deletion below, which decides by the roster rows that are still
    // there.
    db.exec(QStringLiteral(
                "DELETE FROM 员工工作时间表 WHERE 班组编号 = ? AND 工号 = ? AND 日期 >= ? AND 审批 = 0"),
            {team, staff, dayKey(end)});
    // A cover goes only when no roster row of that team, person and day is left. With an end of 10
    // June and a locked row on 12 June, the covers from 10 June on are deleted except the one on
    // 12 June.
    db.exec(QStringLiteral(
                "DELETE FROM 员工顶班设置 WHERE 班组编号 = ? AND 顶班人工号 = ? AND 日期 >= ? "
                "AND NOT EXISTS (SELECT 1 FROM 员工工作时间表 r WHERE r.班组编号 = 员工顶班设置.班组编号 "
                "AND r.工号 = 员工顶班设置.顶班人工号 AND r.日期 = 员工顶班设置.日期)"),
            {team, staff, dayKey(end)});
}

} // namespace

// The department is bound twice: once for the posts, once for the categories of the teams
// searched. Only a Null end date counts as a current membership, so someone whose membership has
// an end date next week is already offered again.
std::vector<PostHolding> membershipCandidates(Db& db, const QString& department)
{
    return readHoldings(
        db,
        kHoldingColumns +
            QStringLiteral(" AND h.离岗日期 IS NULL AND h.员工代号 NOT IN ("
                           "SELECT m.工号 FROM 班组人员设置 m JOIN 班组设置 s ON s.ID = m.班组ID "
                           "JOIN 班组类别 c ON c.班组类别编号 = s.班组类别编号 "
                           "WHERE c.部门编号 = ? AND m.终止日期 IS NULL) "
                           "ORDER BY h.员工代号, h.ID"),
        {department, department});
}

std::vector<PostHolding> departmentPostHolders(Db& db, const QString& department)
{
    // With h.ID as the second sort key, a search by staff number that stops at the first match
    // finds the holding with the lowest ID.
    return readHoldings(db, kHoldingColumns + QStringLiteral(" ORDER BY h.员工代号, h.ID"), {department});
}

std::vector<MemberRow> teamMembers(Db& db, int teamId, bool currentOnly)
{
    std::vector<MemberRow> out;
    Query q(
        db,
        QStringLiteral("SELECT m.ID, m.工号, e.姓名, m.岗位编号, p.岗位名称, m.班长, m.起始日期, m.终止日期 "
                       "FROM 班组人员设置 m JOIN 员工档案 e ON e.工号 = m.工号 "
                       "JOIN 岗位信息new p ON p.岗位代号 = m.岗位编号 WHERE m.班组ID = ?") +
            (currentOnly ? QStringLiteral(" AND m.终止日期 IS NULL") : QString()) +
            QStringLiteral(" ORDER BY m.工号, m.ID"),
        {teamId});
    while (q.next()) {
        MemberRow r;
        r.id = q.integer(0);
        r.staffNo = q.str(1);
        r.name = q.str(2);
        r.postCode = q.str(3);
        r.postName = q.str(4);
        // A Null flag counts as not leader, the same reading that toggleLeader gives it.
        r.leader = !q.isNull(5) && q.integer(5) != 0;
        r.start = q.date(6);
        r.end = q.date(7);
        out.push_back(r);
    }
    return out;
}

MembersAdded addMembers(Db& db, int teamId, const std::vector<NewMember>& members, const QDate& start)
{
    MembersAdded out;
    std::vector<QString>& added = out.added;
    Transaction t(db);
    // As every writer that adds roster rows: a plan save or a second clerk adding the same
    // member waits, and then sees this member and his rows.
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    const QString team = teamCodeOf(db, teamId);
    // An unknown team ends here with neither a refusal nor any added staff numbers.
    if (team.isEmpty())
        return out;
    struct Duty
    {
        QString day, on, off;
    };
    // The team's planned days are read once and then reused for each new member.
    std::vector<Duty> duties;
    {
        Query d(db,
                QStringLiteral(
                    "SELECT 日期, 上班时间, 下班时间 FROM 班组上岗设置 WHERE 班组编号 = ? AND 日期 >= ? "
                    "ORDER BY 日期, ID"),
                {team, dayKey(start)});
        while (d.next())
            duties.push_back({d.str(0), d.str(1), d.str(2)});
    }
    Prepared insertRoster(
        db, QStringLiteral("INSERT INTO 员工工作时间表 (班组编号, 工号, 上班时间, 下班时间, 日期) "
                           "VALUES (?, ?, ?, ?, ?)"));
    for (const NewMember& m : members) {
        // Checked after the table lock is taken, so a membership committed by a clerk who went
        // first is seen. It also catches one person listed twice for two posts: the first entry
        // inserts the membership and the second is skipped.
        if (db.exists(QStringLiteral(
                          "SELECT 1 FROM 班组人员设置 WHERE 班组ID = ? AND 工号 = ? AND 终止日期 IS NULL"),
                      {teamId, m.staffNo}))
            continue;
        db.exec(QStringLiteral("INSERT INTO 班组人员设置 (班组ID, 工号, 岗位编号, 班长, 起始日期, 终止日期) "
                               "VALUES (?, ?, ?, 0, ?, NULL)"),
                {teamId, m.staffNo, m.postCode, start});
        // One roster row a day: the team's duty replaces the row he holds on its day, unless it
        // is already this team's. A row of another team or window that a submitted attendance
        // sheet locks would be replaced: the whole addition is refused, as every roster writer
        // refuses a locked day, and nothing is written.
        struct Held
        {
            qint64 id;
            bool ownTeam, locked;
        };
        QHash<QString, Held> held; // day -> his row
        {
            Query r(db,
                    QStringLiteral("SELECT 日期, ID, 班组编号, 审批 FROM 员工工作时间表 WHERE 工号 = ? "
                                   "AND 日期 >= ?"),
                    {m.staffNo, dayKey(start)});
            while (r.next())
                held.insert(r.str(0), {r.value(1).toLongLong(), r.str(2) == team, r.integer(3) != 0});
        }
        // The duties come sorted by day and ID, so when the team has two duties on one day the one
        // with the lower ID is used and the other is skipped.
        QSet<QString> given;
        for (const Duty& d : duties) {
            if (given.contains(d.day))
                continue;
            given.insert(d.day);
            if (const auto h = held.constFind(d.day); h != held.constEnd()) {
                // A row the person already has for this team stays as it is, even if its times
                // differ from the plan.
                if (h->ownTeam)
                    continue;
                if (h->locked) {
                    out.refusal = lockedDaysRefusalOf(db, m.staffNo);
                    // Members handled earlier in this call are dropped from the result as well,
                    // because returning before commit() abandons their rows too.
                    out.added.clear();
                    return out;
                }
                db.exec(QStringLiteral("DELETE FROM 员工工作时间表 WHERE ID = ?"), {h->id});
            }
            insertRoster.run({team, m.staffNo, d.on, d.off, d.day});
        }
        added.push_back(m.staffNo);
    }
    t.commit();
    return out;
}

std::vector<QString> removeMembers(Db& db, int teamId, const std::vector<int>& membershipIds,
                                   const QDate& end)
{
    std::vector<QString> removed;
    Transaction t(db);
    const QString team = teamCodeOf(db, teamId);
    for (int id : membershipIds) {
        // The ID must belong to this team and still be open; otherwise the lookup gives no staff
        // number and the entry is skipped.
        const QString staff =
            db.scalar(QStringLiteral("SELECT 工号 FROM 班组人员设置 WHERE ID = ? AND 班组ID = ? "
                                     "AND 终止日期 IS NULL"),
                      {id, teamId})
                .toString();
        if (staff.isEmpty())
            continue;
        db.exec(QStringLiteral("UPDATE 班组人员设置 SET 终止日期 = ? WHERE ID = ?"), {end, id});
        removeRosterFrom(db, team, staff, end);
        removed.push_back(staff);
    }
    t.commit();
    return removed;
}

void endTeamMembershipsOf(Db& db, const QString& staffNo, const QString& postCode, const QDate& firstDayOff)
{
    Transaction t(db);
    struct Held
    {
        qint64 id;
        QString team;
        QDate start;
    };
    // The rows are collected first and the query goes out of scope before the updates and deletes
    // on the same table begin.
    std::vector<Held> held;
    {
        // Each membership that holds a day from then on: open, or ending later.
        Query q(
            db,
            QStringLiteral("SELECT m.ID, s.班组编号, m.起始日期 FROM 班组人员设置 m JOIN 班组设置 s ON "
                           "s.ID = m.班组ID WHERE m.工号 = ? AND (m.终止日期 IS NULL OR m.终止日期 > ?)") +
                (postCode.isEmpty() ? QString() : QStringLiteral(" AND m.岗位编号 = ?")) +
                QStringLiteral(" ORDER BY m.ID"),
            postCode.isEmpty() ? std::vector<QVariant>{staffNo, firstDayOff}
                               : std::vector<QVariant>{staffNo, firstDayOff, postCode});
        while (q.next())
            held.push_back({q.value(0).toLongLong(), q.str(1), q.isNull(2) ? QDate() : q.date(2)});
    }
    for (const Held& m : held) {
        // With firstDayOff 1 June, a membership starting 3 June is deleted, while one from 1 May
        // gets the end date 1 June and so still covers 31 May. A membership without a start date
        // is ended, not deleted.
        if (m.start.isValid() && m.start >= firstDayOff)
            db.exec(QStringLiteral("DELETE FROM 班组人员设置 WHERE ID = ?"), {m.id});
        else
            db.exec(QStringLiteral("UPDATE 班组人员设置 SET 终止日期 = ? WHERE ID = ?"), {firstDayOff, m.id});
        removeRosterFrom(db, m.team, staffNo, firstDayOff);
    }
    t.commit();
}

void offerTeamsToLeaving()
{
    // The leaving day is the leaver's last: he is a member on it and none from the next day.
    q::organisation::setLeavingTeamsEnd([](Db& db, const QString& staffNo, const QDate& leavingDay) {
        // A leaving day of 31 May passes 1 June. The empty post code ends the memberships of all
        // the person's posts.
        endTeamMembershipsOf(db, staffNo, {}, leavingDay.addDays(1));
    });
}

// The flip is one UPDATE, so no value is read beforehand that could be stale by the time it is
// written. An ID that matches no open row changes nothing and gives false.
bool toggleLeader(Db& db, int membershipId)
{
    return db.exec(QStringLiteral(
                       "UPDATE 班组人员设置 SET 班长 = CASE WHEN COALESCE(班长, 0) = 0 THEN 1 ELSE 0 END "
                       "WHERE ID = ? AND 终止日期 IS NULL"),
                   {membershipId}) > 0;
}

} // namespace q::scheduling
