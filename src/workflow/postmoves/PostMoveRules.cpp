#include "workflow/postmoves/PostMoveRules.h"

#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTreeList.h"
#include "organisation/Leaving.h"
#include "organisation/PostEnquiry.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "scheduling/shifts/MembershipRules.h"
#include "shell/PostTransferRules.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace q::workflow {

namespace {

// Locks the employee's record until the transaction ends: his moves and cost splits wait for
// each other. False when he has none.
bool lockEmployeeRecord(Db& db, const QString& staffNo)
{
    return Query(db, QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 工号 = ?") + db.dialect().forUpdate(),
                 {staffNo})
        .next();
}

// Locks the employee's record against other moves until the transaction ends and compares his
// open holdings with what the window saw. Empty = unchanged.
QString lockEmployee(Db& db, const QString& staffNo, const HoldingsSeen& seenByWindow)
{
    if (!lockEmployeeRecord(db, staffNo))
        return kNoEmployee;
    const HoldingsSeen now = seen(openHoldings(db, staffNo));
    std::vector<qint64> a = now.ids, b = seenByWindow.ids;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b || now.mainId != seenByWindow.mainId)
        return kHoldingsChanged;
    return {};
}

// The refusal of a move or exit dated after the employee's leaving day; empty when none is
// recorded or the day is not after it.
QString afterLeavingRefusal(Db& db, const QString& staffNo, const QDate& day)
{
    const std::optional<q::organisation::Leaving> l = q::organisation::recordedLeaving(db, staffNo);
    return l && day.isValid() && day > l->date ? movedAfterLeavingText(l->date) : QString();
}

enum class PostState { Vacant, HeldByHim, Taken };

// Locks the target post and reads whether it can be filled from `day` on: a holder who leaves
// it on a later day (a move or exit dated ahead) still holds the days before.
PostState lockTargetPost(Db& db, const QString& post, const QString& staffNo, const QDate& day)
{
    const organisation::posts::LockedPost p = organisation::posts::lockPost(db, post);
    if (!p.found)
        return PostState::Taken;
    if (p.holder == staffNo && !staffNo.isEmpty())
        return PostState::HeldByHim;
    if (!p.holder.isEmpty() || !p.reservedBy.isEmpty() || p.ended)
        return PostState::Taken;
    if (q::organisation::holdingFrom(db, post, day, staffNo))
        return PostState::Taken;
    return PostState::Vacant;
}

qint64 addHolding(Db& db, const PostMove& m, bool main, const QString& operatorNo)
{
    return q::organisation::enterPost(
        db, {m.targetPost, m.staffNo, main, m.date, m.entryNote, m.memo, operatorNo, updateStamp()});
}

void setMainPost(Db& db, const QString& staffNo, const QVariant& post)
{
    q::organisation::recordMainPost(db, staffNo, post);
}

void log(Db& db, const QString& staffNo, const QString& kind, const QString& oldPost, const QString& newPost,
         const QDate& date, const QString& operatorNo)
{
    const QString refusal = shell::writePostTransfer(db, {staffNo, kind, oldPost, newPost, date}, operatorNo);
    if (!refusal.isEmpty())
        throw DbError(-1, refusal, QStringLiteral("员工岗位调动信息"));
}

// Makes holding `to` the main one in place of `from` (0 = none) and writes the main post.
void switchMain(Db& db, const QString& staffNo, qint64 from, qint64 to, const QString& post)
{
    if (from)
        q::organisation::setMainHolding(db, from, false);
    q::organisation::setMainHolding(db, to, true);
    setMainPost(db, staffNo, post);
}

QString postOfHolding(Db& db, qint64 id)
{
    const auto h = q::organisation::holdingById(db, id);
    return h ? h->postCode : QString();
}

// ---- attendance membership
//
// A type's sheet holds a membership on the days the membership holds (SheetDays.h). A move
// ends the memberships of the post left on one day and starts the new post's on the next, so
// that the two lines tile the employee's days, and it chooses that day on the periods of the
// two types, whatever their cut-off days: with 当月仍在原岗位的考勤表中 ticked the old post's
// sheet keeps the whole period of its type that holds the move day (the old membership ends on
// the period's last day), unticked the new post's sheet takes the whole period of its type
// that holds the move day (the new membership starts on its first day). A new membership never
// starts before the one it follows: after two moves in one period the days stay where the
// first move put them, and a membership left so without a day holds none.

struct AttendanceDates
{
    QString staffNo;
    QDate date;
    bool stayOnOldPost = true; // K
};

// The last day of a membership of `typeId` that ends with no membership following it (the
// post left, or no type for the new one): the last day of the period holding the move day when
// it stays there, else the day before that period.
QDate attendanceEnd(Db& db, qint64 typeId, const AttendanceDates& a)
{
    const attendance::DayRange period = attendance::sheetHolding(db, typeId, a.date).period;
    return a.stayOnOldPost ? period.last : period.first.addDays(-1);
}

using OpenMembership = q::attendance::Membership;

// The open memberships of the employee on the post, in the order they were made.
std::vector<OpenMembership> openMemberships(Db& db, const QString& post, const QString& staffNo)
{
    return q::attendance::openMembershipsOnPost(db, post, staffNo);
}

// Ends the open memberships of the post left, each by its own type's periods; the refusal when
// a submitted or approved sheet holds a day that would change.
QString endPostAttendance(Db& db, const QString& post, const AttendanceDates& a)
{
    for (const OpenMembership& m : openMemberships(db, post, a.staffNo))
        if (QString refused = attendance::endMemberships(db, {m.id}, attendanceEnd(db, m.typeId, a));
            !refused.isEmpty())
            return refused;
    return {};
}

// The attendance type that takes the holder of `post` as a member, with the post's department:
// the one whose current scope covers the post's department, post category and the employee's
// category (`categoryCode`), as the membership window offers new members; a type known to be
// ended is passed over. None when no type covers all three.
std::optional<std::pair<qint64, QString>> coveringAttendanceType(Db& db, const QString& post,
                                                                 const QString& categoryCode)
{
    Query q(db,
            QStringLiteral(
                "SELECT s.考勤ID, p.职能部门代号 FROM 考勤范围设置 s JOIN 岗位信息new p ON s.部门编号 = "
                "p.职能部门代号 WHERE p.岗位代号 = ? AND s.终止日期 IS NULL "
                "AND EXISTS (SELECT 1 FROM 考勤岗位类别范围设置 c WHERE c.考勤ID = s.考勤ID AND "
                "c.岗位类别编号 = p.岗位类别代号 AND c.终止日期 IS NULL) "
                "AND EXISTS (SELECT 1 FROM 考勤员工类别范围设置 e WHERE e.考勤ID = s.考勤ID AND "
                "e.员工类别编号 = ? AND e.终止日期 IS NULL) "
                "AND NOT EXISTS (SELECT 1 FROM 考勤部门设置 g WHERE g.考勤ID = s.考勤ID AND g.终止日期 IS "
                "NOT NULL) "
                "ORDER BY s.考勤ID, s.考勤范围ID") +
                db.dialect().limit(1),
            {post, categoryCode});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toLongLong(), q.str(1));
}

// Ends the memberships of the old post and opens one in the attendance type covering the new
// post, from the first open one's 常日班; without such a type the old ones end as on leaving the
// post and the operator is told that the new post has no attendance. Every open membership of
// the old post ends: one left open would keep the employee on that post's sheets after he left
// it. A membership the employee already has on the new post (a main change onto a post he
// attends part-time) ends with them, so that the post holds each day on one line.
QString moveAttendance(Db& db, const QString& newPost, const QString& oldPost, const QString& holding,
                       const QString& categoryCode, const AttendanceDates& a, QStringList& notices)
{
    const std::vector<OpenMembership> old = openMemberships(db, oldPost, a.staffNo);
    if (old.empty())
        return {};
    const auto type = coveringAttendanceType(db, newPost, categoryCode);
    if (!type) {
        if (QString refused = endPostAttendance(db, oldPost, a); !refused.isEmpty())
            return refused;
        notices << kNoAttendanceTypeNotice;
        return {};
    }
    // The first day of the new membership.
    QDate start;
    if (a.stayOnOldPost) {
        for (const OpenMembership& m : old)
            start = std::max(start, attendanceEnd(db, m.typeId, a).addDays(1));
    } else {
        start = attendance::sheetHolding(db, type->first, a.date).period.first;
    }
    std::vector<qint64> ended;
    for (const OpenMembership& m : old) {
        start = std::max(start, m.start);
        ended.push_back(m.id);
    }
    for (const OpenMembership& m : openMemberships(db, newPost, a.staffNo))
        ended.push_back(m.id);
    if (QString refused = attendance::endMemberships(db, ended, start.addDays(-1)); !refused.isEmpty())
        return refused;
    attendance::NewMemberRow row;
    row.deptCode = type->second;
    row.postCode = newPost;
    row.staffNo = a.staffNo;
    row.holding = holding;
    QString refused;
    const std::vector<qint64> ids = attendance::addMemberships(db, type->first, {row}, start, &refused);
    if (!refused.isEmpty())
        return refused;
    attendance::setDayShift(db, ids, old.front().dayShift);
    return {};
}

// ---- pay-sheet membership

const PayMembershipWriters& givenPayWriters()
{
    const PayMembershipWriters& w = payMembershipWriters();
    if (!w.carry || !w.end)
        throw std::logic_error("post moves: payroll's membership writers were not given");
    return w;
}

void carryOrEnd(Db& db, const PostMove& m, qint64 newId, qint64 oldId, const QString& newPost,
                const QString& category, QStringList& notices)
{
    const PayMembershipWriters& pay = givenPayWriters();
    const PayMove move{oldId, newId, newPost, category, m.date, m.payOnOldPost};
    if (m.endPay)
        pay.end(db, move, notices);
    else if (!pay.carry(db, move, notices))
        notices << kNoPayTypeNotice;
}

} // namespace

namespace {

std::vector<QVariant> movableValues(const QString& staffNo)
{
    std::vector<QVariant> values = q::organisation::notHandedOnValues();
    values.push_back(staffNo);
    return values;
}

} // namespace

std::vector<Holding> openHoldings(Db& db, const QString& staffNo)
{
    Query q(db,
            QStringLiteral("SELECT h.ID, h.岗位代号, p.岗位名称, p.职能部门代号, d.职能部门名称, h.主要岗位 "
                           "FROM %1 h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                           "LEFT JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 "
                           "WHERE h.员工代号 = ? ORDER BY h.ID")
                .arg(q::organisation::movablePostHoldings()),
            movableValues(staffNo));
    std::vector<Holding> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3), q.str(4), q.boolean(5)});
    std::stable_partition(out.begin(), out.end(), [](const Holding& h) { return h.main; });
    return out;
}

HoldingsSeen seen(const std::vector<Holding>& holdings)
{
    HoldingsSeen s;
    for (const Holding& h : holdings) {
        s.ids.push_back(h.id);
        if (h.main && !s.mainId)
            s.mainId = h.id;
    }
    return s;
}

QString employeeName(Db& db, const QString& staffNo)
{
    return db.scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {staffNo}).toString();
}

QString employeeCategoryCode(Db& db, const QString& staffNo)
{
    return db
        .scalar(QStringLiteral(
                    "SELECT c.类别编号 FROM 员工档案 e JOIN 员工类别 c ON e.员工类别 = c.类别名称 WHERE "
                    "e.工号 = ? ORDER BY c.类别编号"),
                {staffNo})
        .toString();
}

MoveResult makePostMove(Db& db, const PostMove& m, const QString& operatorNo)
{
    MoveResult r;
    Transaction t(db);
    if (r.refusal = lockEmployee(db, m.staffNo, m.holdings); !r.refusal.isEmpty())
        return r;
    if (r.refusal = afterLeavingRefusal(db, m.staffNo, m.date); !r.refusal.isEmpty())
        return r;
    const std::vector<Holding> now = openHoldings(db, m.staffNo);
    auto holdingOf = [&](const QString& post) -> qint64 {
        for (const Holding& h : now)
            if (h.postCode == post)
                return h.id;
        return 0;
    };
    const qint64 mainId = m.holdings.mainId;
    const QString mainPost = mainId ? postOfHolding(db, mainId) : QString();
    const qint64 currentId = holdingOf(m.currentPost);
    const QString category = employeeCategoryCode(db, m.staffNo);
    const AttendanceDates a{m.staffNo, m.date, m.attendOnOldPost};

    if (m.kind != MoveKind::MainChange) {
        switch (lockTargetPost(db, m.targetPost, m.staffNo, m.date)) {
        case PostState::Taken:
            r.refusal = kPostTaken;
            return r;
        case PostState::HeldByHim:
            if (m.kind == MoveKind::PartTimeEntry) {
                r.alreadyHeld = true;
                return r;
            }
            r.refusal = kPostTaken;
            return r;
        case PostState::Vacant:
            break;
        }
    }
    // A move off the current post needs the employee to hold it.
    const bool transfer = m.kind == MoveKind::Transfer || m.kind == MoveKind::PartTimeTransfer ||
                          m.kind == MoveKind::PartTimeToMain;
    if (transfer && !currentId) {
        r.refusal = kHoldingsChanged;
        return r;
    }
    // A holding is left no earlier than its first day: a move dated before it (a second move of
    // a holding an earlier move made) would hand on days the holding never held, and the
    // employee would stand on two posts, or none, on them.
    if (transfer)
        if (const auto held = q::organisation::holdingById(db, currentId); held && m.date < held->entered) {
            r.refusal = movedBeforeEntryText(held->entered);
            return r;
        }
    if ((m.kind == MoveKind::Entry && !now.empty()) || (m.kind == MoveKind::PartTimeEntry && now.empty())) {
        r.refusal = kHoldingsChanged;
        return r;
    }

    switch (m.kind) {
    case MoveKind::Entry:
        r.newHolding = addHolding(db, m, true, operatorNo);
        setMainPost(db, m.staffNo, m.targetPost);
        log(db, m.staffNo, QStringLiteral("入岗"), {}, m.targetPost, QDate::currentDate(), operatorNo);
        break;
    case MoveKind::PartTimeEntry:
        r.newHolding = addHolding(db, m, false, operatorNo);
        log(db, m.staffNo, QStringLiteral("兼职入岗"), {}, m.targetPost, QDate::currentDate(), operatorNo);
        break;
    case MoveKind::Transfer:
    case MoveKind::PartTimeTransfer:
    case MoveKind::PartTimeToMain: {
        const bool toMain = m.kind != MoveKind::PartTimeTransfer;
        // The main post is never moved to a part-time post, and a transfer that keeps the new post
        // the main one moves the main post (or the only one).
        const bool movesMain = currentId == mainId || now.size() == 1;
        if (m.kind == MoveKind::Transfer ? !movesMain : currentId == mainId) {
            r.refusal = kHoldingsChanged;
            return r;
        }
        // The former main post gives up its flag first, so that at no moment two holdings are
        // the main one.
        if (m.kind == MoveKind::PartTimeToMain && mainId)
            q::organisation::setMainHolding(db, mainId, false);
        r.newHolding = addHolding(db, m, toMain && m.kind != MoveKind::PartTimeToMain, operatorNo);
        if (m.kind == MoveKind::Transfer)
            setMainPost(db, m.staffNo, m.targetPost);
        q::organisation::endHolding(db, currentId, m.date, QStringLiteral("调换岗位"));
        // The day of the move is the new post's: his teams of the old post roster him no more.
        scheduling::endTeamMembershipsOf(db, m.staffNo, m.currentPost, m.date);
        log(db, m.staffNo, QStringLiteral("调岗"), m.currentPost, m.targetPost, m.date, operatorNo);
        if (m.kind == MoveKind::PartTimeToMain) {
            switchMain(db, m.staffNo, 0, r.newHolding, m.targetPost);
            log(db, m.staffNo, QStringLiteral("主职调整"), m.currentPost, m.targetPost, m.date, operatorNo);
            if (mainId)
                carryOrEnd(db, m, r.newHolding, mainId, m.targetPost, category, r.notices);
            if (r.refusal =
                    moveAttendance(db, m.targetPost, mainPost, kMainPostHolding, category, a, r.notices);
                !r.refusal.isEmpty())
                return r;
            carryOrEnd(db, m, r.newHolding, currentId, m.targetPost, category, r.notices);
            if (r.refusal = endPostAttendance(db, m.currentPost, a); !r.refusal.isEmpty())
                return r;
        } else {
            carryOrEnd(db, m, r.newHolding, currentId, m.targetPost, category, r.notices);
            if (r.refusal =
                    moveAttendance(db, m.targetPost, m.currentPost,
                                   toMain ? kMainPostHolding : kPartTimeHolding, category, a, r.notices);
                !r.refusal.isEmpty())
                return r;
        }
        break;
    }
    case MoveKind::MainChange: {
        const auto chosen =
            std::find_if(now.begin(), now.end(), [&](const Holding& h) { return h.id == m.chosenHolding; });
        if (chosen == now.end() || chosen->main) {
            r.refusal = kHoldingsChanged;
            return r;
        }
        switchMain(db, m.staffNo, mainId, chosen->id, chosen->postCode);
        log(db, m.staffNo, QStringLiteral("主职调整"), m.currentPost, chosen->postCode, m.date, operatorNo);
        if (mainId)
            carryOrEnd(db, m, chosen->id, mainId, chosen->postCode, category, r.notices);
        if (r.refusal =
                moveAttendance(db, chosen->postCode, mainPost, kMainPostHolding, category, a, r.notices);
            !r.refusal.isEmpty())
            return r;
        break;
    }
    }
    if (r.refusal = q::organisation::keepRecordedLeaving(db, m.staffNo); !r.refusal.isEmpty())
        return r;
    t.commit();
    return r;
}

QString leavePost(Db& db, const PostExit& e, const QString& operatorNo)
{
    // Without a date the holding would stay open while its post is freed.
    if (!e.date.isValid())
        return kExitDateMissing;
    Transaction t(db);
    if (QString refusal = lockEmployee(db, e.staffNo, e.holdings); !refusal.isEmpty())
        return refusal;
    if (QString refusal = afterLeavingRefusal(db, e.staffNo, e.date); !refusal.isEmpty())
        return refusal;
    const std::vector<Holding> now = openHoldings(db, e.staffNo);
    const auto held =
        std::find_if(now.begin(), now.end(), [&](const Holding& h) { return h.postCode == e.post; });
    // A stale request never frees a post someone else holds now.
    if (held == now.end())
        return kPostNotHeld;
    if (now.size() > 1 && held->main)
        return kMainPostCannotLeave;
    if (const auto stored = q::organisation::holdingById(db, held->id); stored && e.date < stored->entered)
        return leftBeforeEntryText(stored->entered);
    q::organisation::endHolding(db, held->id, e.date, e.reason);
    scheduling::endTeamMembershipsOf(db, e.staffNo, e.post, e.date);
    if (now.size() == 1)
        setMainPost(db, e.staffNo, QVariant());
    log(db, e.staffNo, now.size() == 1 ? QStringLiteral("离岗") : QStringLiteral("兼职离岗"), e.post, {},
        QDate::currentDate(), operatorNo);
    if (QString refused = endPostAttendance(db, e.post, {e.staffNo, e.date, e.attendOnOldPost});
        !refused.isEmpty())
        return refused;
    t.commit();
    return {};
}

MoveResult changeMainPostOnExit(Db& db, const ExitMainChange& c)
{
    MoveResult r;
    Transaction t(db);
    if (r.refusal = lockEmployee(db, c.staffNo, c.holdings); !r.refusal.isEmpty())
        return r;
    if (r.refusal = afterLeavingRefusal(db, c.staffNo, c.date); !r.refusal.isEmpty())
        return r;
    const std::vector<Holding> now = openHoldings(db, c.staffNo);
    const auto chosen =
        std::find_if(now.begin(), now.end(), [&](const Holding& h) { return h.id == c.chosenHolding; });
    if (chosen == now.end() || chosen->main) {
        r.refusal = kHoldingsChanged;
        return r;
    }
    if (const auto stored = q::organisation::holdingById(db, chosen->id);
        stored && c.date < stored->entered) {
        r.refusal = mainBeforeEntryText(stored->entered);
        return r;
    }
    const qint64 mainId = c.holdings.mainId;
    const QString mainPost = mainId ? postOfHolding(db, mainId) : QString();
    switchMain(db, c.staffNo, mainId, chosen->id, chosen->postCode);
    const QString category = employeeCategoryCode(db, c.staffNo);
    if (mainId && !givenPayWriters().carry(
                      db, {mainId, chosen->id, chosen->postCode, category, c.date, c.payOnOldPost}, r.notices))
        r.notices << kNoPayTypeNotice;
    if (r.refusal = moveAttendance(db, chosen->postCode, mainPost, kMainPostHolding, category,
                                   {c.staffNo, c.date, c.attendOnOldPost}, r.notices);
        !r.refusal.isEmpty())
        return r;
    t.commit();
    return r;
}

// ---- personnel cost split

namespace {

// The split's values in the order loadCostSplit's statement binds them: the split in force today,
// the holdings held today (a move dated ahead leaves him on his old posts until its day), the person.
std::vector<QVariant> costSplitValues(const QString& staffNo, const QDate& today)
{
    std::vector<QVariant> values{today};
    for (QVariant& v : q::organisation::heldOnValues(today))
        values.push_back(std::move(v));
    values.push_back(staffNo);
    return values;
}

} // namespace

std::vector<CostShareRow> loadCostSplit(Db& db, const QString& staffNo, const QDate& today)
{
    Query q(db,
            QStringLiteral(
                "SELECT p.职能部门代号, d.职能部门名称, h.岗位代号, p.岗位名称, h.主要岗位, "
                "(SELECT l.分摊系数 FROM 人事费用分摊表 s JOIN 人事费用分摊明细表 l ON s.ID = l.分摊ID "
                "WHERE s.员工编号 = h.员工代号 AND s.终止日期 IS NULL AND s.设置日期 <= ? AND l.岗位编号 = "
                "h.岗位代号 ORDER BY l.ID %1) "
                "FROM %2 h JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                "LEFT JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 "
                "WHERE h.员工代号 = ? ORDER BY h.ID")
                .arg(db.dialect().limit(1), q::organisation::postHoldingsOn()),
            costSplitValues(staffNo, today));
    std::vector<CostShareRow> out;
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), q.boolean(4),
                       q.isNull(5) ? QString() : q.decimal(5).toString()});
    return out;
}

int staleCostLines(Db& db, const QString& staffNo, const std::vector<CostShareRow>& rows)
{
    QStringList held;
    std::vector<QVariant> params = {staffNo};
    for (const CostShareRow& r : rows) {
        held << QStringLiteral("?");
        params.push_back(r.postCode);
    }
    QString sql =
        QStringLiteral("SELECT COUNT(*) FROM 人事费用分摊表 s JOIN 人事费用分摊明细表 l ON s.ID = l.分摊ID "
                       "WHERE s.员工编号 = ? AND s.终止日期 IS NULL");
    if (!held.isEmpty())
        sql += QStringLiteral(" AND (l.岗位编号 IS NULL OR l.岗位编号 NOT IN (%1))")
                   .arg(held.join(QStringLiteral(", ")));
    return db.scalar(sql, params).toInt();
}

bool costShareTotal(const std::vector<QString>& shares, Decimal& total)
{
    total = Decimal();
    for (const QString& s : shares) {
        if (s.trimmed().isEmpty())
            continue;
        const auto v = Decimal::parse(s);
        if (!v)
            return false;
        total += *v;
    }
    return true;
}

QString saveCostSplit(Db& db, const QString& staffNo, const std::vector<CostShareRow>& rows,
                      const std::vector<QString>& shares, const QDate& today)
{
    Decimal total;
    if (!costShareTotal(shares, total))
        return kCostShareNotNumber;
    // A split posts the whole cost: shares that add up to anything but 100, none at all
    // included, would post more or less of it.
    if (total != Decimal::whole(100))
        return kCostTotalNot100;
    Transaction t(db);
    // Saves of one employee's split wait for each other rather than fail on the index that keeps
    // one current.
    if (!lockEmployeeRecord(db, staffNo))
        return kNoEmployee;
    db.exec(QStringLiteral("UPDATE 人事费用分摊表 SET 终止日期 = ? WHERE 员工编号 = ? AND 终止日期 IS NULL"),
            {today, staffNo});
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 人事费用分摊表 (员工编号, 设置日期) VALUES (?, ?)"), {staffNo, today});
    std::vector<std::vector<QVariant>> lines;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString s = i < shares.size() ? shares[i].trimmed() : QString();
        const Decimal share = s.isEmpty() ? Decimal() : *Decimal::parse(s);
        lines.push_back({id, rows[i].deptCode, rows[i].postCode, QVariant::fromValue(share)});
    }
    if (!lines.empty())
        db.insertRows(QStringLiteral("人事费用分摊明细表"),
                      {QStringLiteral("分摊ID"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                       QStringLiteral("分摊系数")},
                      lines);
    t.commit();
    return {};
}

} // namespace q::workflow

namespace q::workflow {

bool mayManageDepartment(Db& db, const LoginContext& who, const QString& deptCode)
{
    if (organisation::enquiry::hasFullScope(db, who))
        return true;
    if (who.OperatorDeptCode.isEmpty() || deptCode.isEmpty())
        return false;
    QHash<QString, QString> parentOf;
    const organisation::DepartmentTreeList list = organisation::ReadDepartmentTreeList({}, db);
    for (const organisation::DepartmentTreeEntry& e : list.entries())
        parentOf.insert(e.code, e.parent);
    QString code = deptCode;
    // Walks up the current parents; a loop in the links ends the walk.
    for (int steps = 0; !code.isEmpty() && steps <= parentOf.size(); ++steps) {
        if (code == who.OperatorDeptCode)
            return true;
        code = parentOf.value(code);
    }
    return false;
}

bool mayManagePost(Db& db, const LoginContext& who, const QString& postCode)
{
    const QString dept =
        db.scalar(QStringLiteral("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode})
            .toString();
    return mayManageDepartment(db, who, dept);
}

} // namespace q::workflow

namespace q::workflow {

std::vector<VacantPost> vacantPosts(Db& db, const QString& deptCode)
{
    // Free from today on: a post whose holder leaves it on a later day is not offered before then.
    std::vector<QVariant> values = organisation::posts::freePostValues(QDate::currentDate());
    values.push_back(deptCode);
    Query q(db,
            QStringLiteral(
                "SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位信息new.主要职责 FROM 岗位信息new "
                "JOIN 岗位类别 c ON 岗位信息new.岗位类别代号 = c.岗位类别编号 WHERE ") +
                organisation::posts::freePostCondition() +
                QStringLiteral(" AND 岗位信息new.职能部门代号 = ? ORDER BY 岗位信息new.岗位代号"),
            values);
    std::vector<VacantPost> out;
    while (q.next())
        out.push_back({q.str(0), q.str(1) + QLatin1Char('(') +
                                     (q.isNull(2) ? QStringLiteral("无") : q.str(2)) + QLatin1Char(')')});
    return out;
}

} // namespace q::workflow
