/*
 * Reads and rewrites the daily roster 员工工作时间表 and the memberships, cover rows and vouchers around
 * it. Swap, leave and cover saving share one course: open a transaction, take the roster table
 * lock, look for rows with 审批 set, write, commit. The lock comes before that check, since a row
 * found free must still be free when it is written. A refusal returns before the commit, so
 * nothing of the action stays. The readers take no lock and hand back plain records.
 */
#include "scheduling/plan/RosterRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "scheduling/shifts/Prepared.h"
#include "scheduling/shifts/RosterLocks.h"
#include "scheduling/shifts/ShiftRules.h"

namespace q::scheduling {

// The end date is exclusive: a team whose 终止日期 equals the day is already out, while one whose 起始日期
// equals it is in.
std::vector<TeamEntry> teamsValidOn(Db& db, const QString& category, const QDate& day)
{
    std::vector<TeamEntry> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 班组编号, 班组名称, 颜色 FROM 班组设置 WHERE 班组类别编号 = ? AND 起始日期 <= ? "
                "AND (终止日期 IS NULL OR 终止日期 > ?) ORDER BY 班组编号"),
            {category, day, day});
    while (q.next())
        out.push_back({q.integer(0), q.str(1), q.str(2), static_cast<quint32>(q.value(3).toLongLong())});
    return out;
}

// One query per team keeps the order of teamIds. Both joins are inner, so a membership whose
// employee or post has no record is left out; an empty list gives an empty result.
std::vector<Colleague> currentMembersOf(Db& db, const std::vector<int>& teamIds)
{
    std::vector<Colleague> out;
    for (int id : teamIds) {
        Query q(
            db,
            QStringLiteral("SELECT m.班组ID, m.工号, e.姓名, m.岗位编号 FROM 班组人员设置 m "
                           "JOIN 员工档案 e ON e.工号 = m.工号 JOIN 岗位信息new p ON p.岗位代号 = m.岗位编号 "
                           "WHERE m.班组ID = ? AND m.终止日期 IS NULL ORDER BY m.工号, m.ID"),
            {id});
        while (q.next())
            out.push_back({q.integer(0), q.str(1), q.str(2), q.str(3)});
    }
    return out;
}

// ---- swap

QString swapMembers(Db& db, const SwapRequest& s)
{
    // Input that can be judged without the database is refused before any lock is taken. Equal
    // teams are refused because the steps below tell A's rows from B's by team. A range of a
    // single day is allowed.
    if (s.aStaff.isEmpty() || s.bStaff.isEmpty() || s.aTeam == 0 || s.bTeam == 0 || s.aTeam == s.bTeam)
        return kSwapNeedsMember;
    if (!s.from.isValid() || !s.to.isValid() || s.from > s.to)
        return kSwapDatesReversed;
    Transaction t(db);
    // As every roster writer: a submission or another writer of these days waits, or is waited for.
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    const QString teamA =
        db.scalar(QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE ID = ?"), {s.aTeam}).toString();
    const QString teamB =
        db.scalar(QStringLiteral("SELECT 班组编号 FROM 班组设置 WHERE ID = ?"), {s.bTeam}).toString();
    const QString current =
        QStringLiteral("SELECT 1 FROM 班组人员设置 WHERE 工号 = ? AND 岗位编号 = ? AND 班组ID = ? "
                       "AND 终止日期 IS NULL");
    // Both memberships must still be open with the same post and team, because cross() below
    // closes exactly these rows.
    if (teamA.isEmpty() || teamB.isEmpty() || !db.exists(current, {s.aStaff, s.aPost, s.aTeam}) ||
        !db.exists(current, {s.bStaff, s.bPost, s.bTeam}))
        return kSwapNeedsMember;

    // The days handed over are those on which either holds a row of his own team in the range; a
    // row of either on such a day that a submitted attendance sheet holds would be handed over or
    // give way, so the whole swap is refused, as every roster writer refuses a locked day.
    const QString first = dayKey(s.from);
    const QString last = dayKey(s.to);
    {
        // z is any locked row of either member, but its day counts only if h finds a row that one
        // of them holds in his own team. A locked row on a day when neither works for his own team
        // does not stop the swap.
        Query locked(db,
                     QStringLiteral(
                         "SELECT z.工号 FROM 员工工作时间表 z WHERE z.工号 IN (?, ?) AND z.日期 >= ? "
                         "AND z.日期 <= ? AND z.审批 <> 0 AND EXISTS (SELECT 1 FROM 员工工作时间表 h "
                         "WHERE h.日期 = z.日期 AND ((h.工号 = ? AND h.班组编号 = ?) "
                         "OR (h.工号 = ? AND h.班组编号 = ?))) ORDER BY z.日期, z.工号"),
                     {s.aStaff, s.bStaff, first, last, s.aStaff, teamA, s.bStaff, teamB});
        if (locked.next())
            return lockedDaysRefusalOf(db, locked.str(0));
    }

    const QString fromText = isoDate(s.from);
    const QString toText = isoDate(s.to);
    // Closes the open membership at the start date, adds one in the other team for the range and
    // reopens the own team from the end date. The UPDATE must come first: it finds its row by the
    // Null 终止日期 and would otherwise close the reopened row too.
    auto cross = [&](const QString& staff, const QString& post, int own, int other,
                     const QString& otherParty) {
        db.exec(
            QStringLiteral("UPDATE 班组人员设置 SET 终止日期 = ?, 备注 = ? WHERE 工号 = ? AND 岗位编号 = ? "
                           "AND 班组ID = ? AND 终止日期 IS NULL"),
            {s.from,
             QStringLiteral("自") + fromText + QStringLiteral("起至") + toText + QStringLiteral("与") +
                 otherParty + QStringLiteral("对调"),
             staff, post, own});
        const QString add = QStringLiteral(
            "INSERT INTO 班组人员设置 (工号, 班组ID, 岗位编号, 班长, 起始日期, 终止日期, 备注) "
            "VALUES (?, ?, ?, 0, ?, ?, ?)");
        db.exec(add, {staff, other, post, s.from, s.to, QStringLiteral("对调")});
        db.exec(add, {staff, own, post, s.to, QVariant(), QStringLiteral("对调结束")});
    };
    cross(s.aStaff, s.aPost, s.aTeam, s.bTeam, s.bName);
    cross(s.bStaff, s.bPost, s.bTeam, s.aTeam, s.aStaff);

    // The days are handed over in both directions at once; rows of the two teams never mix. One
    // roster row a day: a row the taker holds on a day handed to him (another window's, one of a
    // third team, or one without a team, which the calendar and the rule roster write) gives way.
    const QString inTheWay = QStringLiteral(
        "DELETE FROM 员工工作时间表 WHERE 工号 = ? AND 日期 >= ? AND 日期 <= ? "
        "AND COALESCE(班组编号, '') <> ? AND EXISTS (SELECT 1 FROM 员工工作时间表 g WHERE g.工号 = ? "
        "AND g.班组编号 = ? AND g.日期 = 员工工作时间表.日期)");
    // Must run before any roster row changes hands, because EXISTS looks for the giver's rows
    // under his own number. Say A works for his team on a day: a third team's row of B on that day
    // is deleted, but a row of B's own team stays, as it goes to A in exchange.
    db.exec(inTheWay, {s.bStaff, first, last, teamB, s.aStaff, teamA});
    db.exec(inTheWay, {s.aStaff, first, last, teamA, s.bStaff, teamB});
    const QString handCovers =
        QStringLiteral("UPDATE 员工顶班设置 SET 顶班人工号 = ? WHERE 顶班人工号 = ? AND 班组编号 = ? "
                       "AND 日期 >= ? AND 日期 <= ?");
    // In 员工顶班设置 the column 顶班人工号 holds the member being covered, so this moves the covers of A's
    // days to B. The second call cannot take them back: it matches team B's rows, and those just
    // moved are team A's.
    db.exec(handCovers, {s.bStaff, s.aStaff, teamA, first, last});
    db.exec(handCovers, {s.aStaff, s.bStaff, teamB, first, last});
    // A's days step aside under a name no employee has (one per row), so that B's days of the
    // same dates can become A's before A's become B's.
    const QString aside = QStringLiteral("'#' || CAST(ID AS VARCHAR(20))");
    db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 工号 = %1 WHERE 工号 = ? AND 班组编号 = ? "
                           "AND 日期 >= ? AND 日期 <= ?")
                .arg(aside),
            {s.aStaff, teamA, first, last});
    db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 工号 = ? WHERE 工号 = ? AND 班组编号 = ? "
                           "AND 日期 >= ? AND 日期 <= ?"),
            {s.aStaff, s.bStaff, teamB, first, last});
    db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 工号 = ? WHERE 工号 = %1 AND 班组编号 = ? "
                           "AND 日期 >= ? AND 日期 <= ?")
                .arg(aside),
            {s.bStaff, teamA, first, last});
    t.commit();
    return {};
}

// ---- leave

QString leaveRangeText(const QDate& from, const QDate& to)
{
    return isoDate(from) + QStringLiteral(" - ") + isoDate(to);
}

// The earliest marked day decides, then the lowest ID; a different leave on a later day does not
// show in the answer. A Null 顶班 reads as not covered.
std::optional<StoredLeave> storedLeave(Db& db, const QString& teamCode, const QString& staff,
                                       const QDate& from, const QDate& to)
{
    Query q(db,
            QStringLiteral(
                "SELECT 休假日期范围, 休假类型, 顶班 FROM 员工工作时间表 WHERE 班组编号 = ? AND 工号 = ? "
                "AND 日期 >= ? AND 日期 <= ? AND 休假 = 1 ORDER BY 日期, ID"),
            {teamCode, staff, dayKey(from), dayKey(to)});
    if (!q.next())
        return std::nullopt;
    return StoredLeave{q.str(0), q.str(1), !q.isNull(2) && q.integer(2) != 0};
}

QString enterLeave(Db& db, const QString& teamCode, const QString& staff, const QDate& from, const QDate& to,
                   const QString& type, bool covered)
{
    // Parameters are bound by position: the check below takes the row keys before the marks, the
    // update the marks before the keys.
    const std::vector<QVariant> marks{type, leaveRangeText(from, to), covered ? 1 : 0};
    const std::vector<QVariant> rows{staff, teamCode, dayKey(from), dayKey(to)};
    const QString ofTheRange =
        QStringLiteral(" WHERE 工号 = ? AND 班组编号 = ? AND 日期 >= ? AND 日期 <= ?");
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    // A day a submitted attendance sheet holds is never marked otherwise: the whole entry is
    // refused, unless that day carries this very leave already.
    std::vector<QVariant> params = rows;
    params.insert(params.end(), marks.begin(), marks.end());
    // COALESCE is needed because a comparison with Null is unknown and stays unknown under NOT, so
    // a locked day without leave would slip through. With it, a Null 休假 gives 0 = 1, which is
    // false, and NOT turns that into a refusal.
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工工作时间表") + ofTheRange +
                      QStringLiteral(" AND 审批 <> 0 AND NOT (COALESCE(休假, 0) = 1 "
                                     "AND COALESCE(休假类型, '') = ? AND COALESCE(休假日期范围, '') = ? "
                                     "AND COALESCE(顶班, 0) = ?)"),
                  params))
        return lockedDaysRefusalOf(db, staff);
    params = marks;
    params.insert(params.end(), rows.begin(), rows.end());
    // The test on 审批 passes over locked days that already hold this very leave, while the free
    // days of the range are still marked.
    db.exec(QStringLiteral("UPDATE 员工工作时间表 SET 休假类型 = ?, 休假 = 1, 休假日期范围 = ?, 顶班 = ?") +
                ofTheRange + QStringLiteral(" AND 审批 = 0"),
            params);
    t.commit();
    return {};
}

// ---- cover duty

QString workingDayText(const QString& yyyymmdd)
{
    static const QString names[] = {QStringLiteral("星期一"), QStringLiteral("星期二"),
                                    QStringLiteral("星期三"), QStringLiteral("星期四"),
                                    QStringLiteral("星期五"), QStringLiteral("星期六"),
                                    QStringLiteral("星期日")};
    // Only the first eight characters are read as the day, but the text comes back whole. Qt
    // counts Monday as 1, so a Friday is 5 and takes names[4]. Text that is no date is returned
    // unchanged.
    const QDate d = dateOfDayKey(yyyymmdd.left(8));
    if (!d.isValid())
        return yyyymmdd;
    return yyyymmdd + QLatin1Char(' ') + names[d.dayOfWeek() - 1];
}

std::vector<CoverDay> coverDays(Db& db, const QString& teamCode, const QString& staff, const QDate& from,
                                const QDate& to)
{
    std::vector<CoverDay> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 日期, 上班时间, 下班时间, 顶班人工号, 顶班人, 调休, 审批 FROM 员工工作时间表 "
                "WHERE 班组编号 = ? AND 工号 = ? AND 日期 >= ? AND 日期 <= ? ORDER BY 日期, ID"),
            {teamCode, staff, dayKey(from), dayKey(to)});
    while (q.next()) {
        CoverDay c;
        c.rosterId = q.value(0).toLongLong();
        c.day = q.str(1);
        c.on = q.str(2);
        c.off = q.str(3);
        c.coverStaff = q.str(4);
        c.coverName = q.str(5);
        c.compensatory = !q.isNull(6) && q.integer(6) != 0;
        c.locked = !q.isNull(7) && q.integer(7) != 0;
        out.push_back(c);
    }
    return out;
}

QString saveCovers(Db& db, const QString& teamCode, const QString& coveredStaff,
                   const std::vector<CoverDay>& days)
{
    // A day without a colleague stores empty texts, not Null.
    auto text = [](const QString& s) { return s.isNull() ? QString::fromLatin1("") : s; };
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("员工工作时间表"));
    // The two tables use 顶班人工号 in opposite senses. In 员工顶班设置 it is the covered member, and 工号 is
    // the colleague who steps in; in 员工工作时间表 it is the colleague, written into the covered
    // member's row.
    Prepared clear(
        db, QStringLiteral("DELETE FROM 员工顶班设置 WHERE 班组编号 = ? AND 顶班人工号 = ? AND 日期 = ?"));
    Prepared add(db,
                 QStringLiteral(
                     "INSERT INTO 员工顶班设置 (工号, 班组编号, 日期, 上班时间, 下班时间, 顶班人工号, 调休) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    Prepared mark(
        db, QStringLiteral(
                "UPDATE 员工工作时间表 SET 顶班人工号 = ?, 顶班人 = ?, 调休 = ? WHERE ID = ? AND 审批 = 0"));
    for (const CoverDay& d : days) {
        // A day a submitted attendance sheet holds keeps its cover: saved as it stands it is
        // passed over, changed it refuses the whole save.
        Query stored(db, QStringLiteral("SELECT 审批, 顶班人工号, 调休 FROM 员工工作时间表 WHERE ID = ?"),
                     {d.rosterId});
        // The lock is read afresh from the table, as d.locked only tells how the row stood when
        // the list was loaded. A refusal here may follow writes for earlier days; without the
        // commit they are dropped too.
        if (stored.next() && stored.integer(0) != 0) {
            if (stored.str(1) != d.coverStaff || (stored.integer(2) != 0) != d.compensatory)
                return lockedDaysRefusalOf(db, coveredStaff);
            continue;
        }
        const QString day = d.day.left(8);
        // Deleting first means that saving again does not pile up cover rows, and that a day whose
        // colleague was taken away keeps none. Of the times, right(5) stores the closing HH:MM.
        clear.run({teamCode, coveredStaff, day});
        if (!d.coverStaff.isEmpty())
            add.run({d.coverStaff, teamCode, day, d.on.right(5), d.off.right(5), coveredStaff,
                     d.compensatory ? 1 : 0});
        mark.run({text(d.coverStaff), text(d.coverName), d.compensatory ? 1 : 0, d.rosterId});
    }
    t.commit();
    return {};
}

// ---- vouchers

std::vector<Voucher> openVouchers(Db& db, const QString& staff)
{
    std::vector<Voucher> out;
    Query q(
        db,
        QStringLiteral(
            "SELECT 调休单编号, 日期, 上班时间, 下班时间, 加班原因, 签发人, 签发日期, 双倍 FROM 员工调休单 "
            "WHERE 工号 = ? AND 核销时间 IS NULL AND 作废 = 0 "
            "AND (调休日期 IS NULL OR 调休日期 = '') ORDER BY 日期 DESC, ID DESC"),
        {staff});
    while (q.next()) {
        Voucher v;
        v.number = q.str(0);
        v.day = q.str(1);
        v.start = q.str(2);
        v.end = q.str(3);
        v.reason = q.str(4);
        v.issuedBy = q.str(5);
        v.issued = q.dateTime(6);
        v.holiday = !q.isNull(7) && q.integer(7) != 0;
        out.push_back(v);
    }
    return out;
}

std::optional<int> voucherHours(const QString& start, const QString& end)
{
    const QTime a = parseTime(start);
    const QTime b = parseTime(end);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    // Only the hours are subtracted: 18:50 to 19:10 gives 1, 18:00 to 18:59 gives 0.
    return b.hour() - a.hour();
}

} // namespace q::scheduling
