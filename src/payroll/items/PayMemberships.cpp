#include "payroll/items/PayMemberships.h"

#include "attendance/setup/SheetDays.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayStandards.h"
#include "personnel/settings/EmployeeCategories.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/RowCheck.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace q::payroll {

struct PayChange::Key
{
};

PayChange::PayChange(const Key&, PayMembershipRow membership, QString firstMonth)
    : m_(std::move(membership)), first_(std::move(firstMonth))
{
}

namespace {

// A function, not a namespace-scope text: readers in other files build their statements from
// payMemberships() while the program's statics are made.
QString columns()
{
    return QStringLiteral("对应ID, 工资单类型编号, 部门编号, 岗位编号, 员工编号, 员工类别, 开始日期, 终止日期, 工资结构, "
                          "岗位情况, 岗位员工ID, 卡号, 入卡金额, 全部入卡, 划账金额, 对方账号, 单位名称, 计税, "
                          "去年平均工资, 日工资, 来源对应ID");
}

std::optional<Money> optionalMoney(const Query& q, int i)
{
    return q.isNull(i) ? std::nullopt : std::optional<Money>(q.money(i));
}

QVariant moneyOrNull(const std::optional<Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

PayMembershipRow rowOf(const Query& q)
{
    PayMembershipRow m;
    m.id = q.value(0).toLongLong();
    m.typeCode = q.str(1).trimmed();
    m.deptCode = q.str(2).trimmed();
    m.postCode = q.str(3).trimmed();
    m.staffNo = q.str(4);
    m.category = q.str(5);
    if (!q.isNull(6))
        m.start = q.date(6);
    if (!q.isNull(7))
        m.end = q.date(7);
    m.structure = q.str(8).trimmed();
    m.holdingKind = q.str(9);
    m.holdingId = q.value(10).toLongLong();
    m.card = q.str(11);
    m.toCard = optionalMoney(q, 12);
    m.allToCard = q.boolean(13);
    m.transfer = optionalMoney(q, 14);
    m.account = q.str(15);
    m.unit = q.str(16);
    m.tax = q.boolean(17);
    m.lastYearAverage = optionalMoney(q, 18);
    m.dailyWage = optionalMoney(q, 19);
    m.carriedFrom = q.value(20).toLongLong();
    return m;
}

std::optional<PayMembershipRow> readMembership(Db& db, qint64 id, bool lock)
{
    Query q(db,
            QStringLiteral("SELECT %1 FROM 工资单类型对应员工 WHERE 对应ID = ?").arg(columns()) +
                (lock ? db.dialect().forUpdate() : QString()),
            {id});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

QString nextMonth(const QString& month)
{
    return monthKey(fromMonthKey(month).addMonths(1));
}

QDate lastDayOf(const QString& month)
{
    return fromMonthKey(month).addMonths(1).addDays(-1);
}

// "staff number name" of a person.
QString personText(Db& db, const QString& staffNo)
{
    const QVariant name = db.scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {staffNo});
    return codeAndName(staffNo.trimmed(), name.toString().trimmed());
}

// "code name" of a post.
QString postText(Db& db, const QString& postCode)
{
    const QVariant name = db.scalar(QStringLiteral("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode});
    return codeAndName(postCode.trimmed(), name.toString().trimmed());
}

// A pay sheet `s` as heldOf reads it, and the condition that it is live (not rejected, not voided).
QString sheetSelect()
{
    return QStringLiteral("SELECT s.年月, s.工资单编号, s.提交审批日期, s.审批日期, s.提交财务日期 FROM 工资单 s "
                          "WHERE s.作废日期 IS NULL AND (s.审批日期 IS NULL OR s.审批通过 = 1)");
}

// The live sheets holding months from `from` to `to` (empty: on) for
// the membership `id` of type `typeCode` (id 0: one still to be made), latest month first.
QString heldSheets(const QString& to, std::vector<QVariant>& params, const QString& typeCode, qint64 id,
                   const QString& from)
{
    params.insert(params.end(), {from, typeCode, id});
    QString sql = sheetSelect() + QStringLiteral(
        " AND s.年月 >= ? AND (s.工资单类别编号 = ? OR EXISTS (SELECT 1 FROM 工资单明细 r WHERE r.工资单编号 = s.工资单编号 "
        "AND r.对应ID = ?))");
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND s.年月 <= ?");
        params.push_back(to);
    }
    return sql + QStringLiteral(" ORDER BY s.年月 DESC, s.ID DESC");
}

HeldMonth heldOf(const Query& q)
{
    const QString state = q.isNull(2)   ? kSheetSaved
                          : q.isNull(3) ? kSheetInApproval
                          : q.isNull(4) ? kSheetApproved
                                        : kSheetPaid;
    return {q.str(0).trimmed(), q.str(1).trimmed(), state};
}

// The months from `from` to `to` that sheets hold, each once.
QSet<QString> heldMonths(Db& db, qint64 id, const QString& typeCode, const QString& from, const QString& to)
{
    std::vector<QVariant> params;
    const QString sql = heldSheets(to, params, typeCode, id, from);
    QSet<QString> out;
    for (Query q(db, sql, params); q.next();)
        out.insert(q.str(0).trimmed());
    return out;
}

QString heldRefusal(Db& db, const HeldMonth& held, const PayMembershipRow& m)
{
    const QString who = personText(db, m.staffNo), post = postText(db, m.postCode);
    const QString next = nextMonth(held.month);
    if (m.end.isValid() && next > monthKey(m.end))
        return kEveryPayMonthHeld.arg(held.month, held.number, held.state, who, post, isoDate(m.end));
    return kPayMonthHeld.arg(held.month, held.number, held.state, who, post, next);
}

QString afterEndRefusal(Db& db, const PayMembershipRow& m)
{
    const QString lastMonth = monthKey(m.end);
    return kChangeAfterMembershipEnd.arg(personText(db, m.staffNo), postText(db, m.postCode), isoDate(m.end),
                                         lastMonth);
}

// Inside the writer's transaction with the membership locked: empty when its end is as seen;
// otherwise the refusal: kMovedSinceRead when a post move carried it to another post,
// kLeftPostSinceRead when its holding was left, kRowChangedByOtherUser when only its end changed.
QString staleRefusal(Db& db, const PayMembershipRow& m, const MembershipSeen& seen)
{
    if (m.end == seen.end)
        return {};
    const QString who = personText(db, m.staffNo);
    const auto holding = q::organisation::holdingById(db, m.holdingId);
    const QDate left = holding ? holding->left : QDate();
    Query copy(db,
               QStringLiteral("SELECT 岗位编号, 开始日期 FROM 工资单类型对应员工 WHERE 来源对应ID = ? ORDER BY 对应ID"),
               {m.id});
    if (copy.next()) {
        // A main change leaves the holding open: its copy's first day then stands for the move.
        const QDate day = left.isValid() ? left : copy.date(1);
        return kMovedSinceRead.arg(who, isoDate(day), postText(db, copy.str(0)));
    }
    if (left.isValid())
        return kLeftPostSinceRead.arg(who, isoDate(left), postText(db, m.postCode));
    return kRowChangedByOtherUser;
}

} // namespace

QString payMemberships()
{
    return QStringLiteral("(SELECT %1 FROM 工资单类型对应员工)").arg(columns());
}

std::optional<PayMembershipRow> payMembership(Db& db, qint64 id)
{
    return readMembership(db, id, false);
}

bool membershipTakesPart(const QDate& start, const QDate& end, const QString& month)
{
    return start.isValid() && monthKey(start) <= month && (!end.isValid() || monthKey(end) >= month);
}

qint64 replacingMembership(Db& db, qint64 membershipId, const QString& month)
{
    // A post move ends the membership and copies it to the new post, the copy naming the one it
    // carries; a second move of the copy is followed the same way.
    qint64 current = membershipId;
    for (int step = 0; step < 16; ++step) {
        Query q(db,
                QStringLiteral("SELECT n.对应ID, n.开始日期, n.终止日期 FROM 工资单类型对应员工 o "
                               "JOIN 工资单类型对应员工 n ON n.来源对应ID = o.对应ID "
                               "WHERE o.对应ID = ? AND o.终止日期 IS NOT NULL ORDER BY n.对应ID") +
                    db.dialect().limit(2),
                {current});
        if (!q.next())
            return current == membershipId ? 0 : current;
        const qint64 copy = q.value(0).toLongLong();
        const QString start = q.isNull(1) ? QString() : monthKey(q.date(1));
        const QString end = q.isNull(2) ? QString() : monthKey(q.date(2));
        if (q.next())
            return 0; // copied twice: which copy took its place is not known
        current = copy;
        // The first copy paid in the month is the row that took its place there.
        if (!month.isEmpty() && start <= month && (end.isEmpty() || end >= month))
            return current;
    }
    return current;
}

std::map<QString, FirstOfMonth> firstMembershipsOfMonth(Db& db, const QString& month, const QString& staffNo)
{
    const Dialect d = db.dialect();
    std::vector<QVariant> params{month, month};
    QString sql = QStringLiteral("SELECT 员工编号, 对应ID, 计税 FROM 工资单类型对应员工 WHERE %1 <= ? "
                                 "AND (终止日期 IS NULL OR %2 >= ?)")
                      .arg(d.monthKey(QStringLiteral("开始日期")), d.monthKey(QStringLiteral("终止日期")));
    if (!staffNo.isEmpty()) {
        sql += QStringLiteral(" AND 员工编号 = ?");
        params.push_back(staffNo);
    }
    std::map<QString, FirstOfMonth> out;
    for (Query q(db, sql + QStringLiteral(" ORDER BY 对应ID"), params); q.next();) {
        FirstOfMonth& first = out[q.str(0)];
        const qint64 id = q.value(1).toLongLong();
        if (first.any == 0)
            first.any = id;
        if (first.ticked == 0 && q.integer(2) != 0)
            first.ticked = id;
    }
    return out;
}

qint64 monthTaxIn(Db& db, const QString& staffNo, const KeptMonthTax& kept, const QString& month)
{
    if (kept.id == 0 || membershipTakesPart(kept.start, kept.end, month))
        return kept.id;
    const qint64 copy = replacingMembership(db, kept.id, month);
    const auto paying = copy != 0 ? payMembership(db, copy) : std::nullopt;
    if (paying && membershipTakesPart(paying->start, paying->end, month))
        return copy;
    const FirstOfMonth first = firstMembershipsOfMonth(db, month, staffNo)[staffNo];
    return first.ticked != 0 ? first.ticked : first.any;
}

MembershipSeen seeMembership(Db& db, qint64 membershipId)
{
    const auto m = readMembership(db, membershipId, false);
    return {membershipId, m ? m->end : QDate()};
}

bool refusedAsStale(const QString& refusal)
{
    return refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser ||
           refusal.endsWith(QStringLiteral("本次修改没有保存。请重新读取后再修改。"));
}

std::optional<HeldMonth> lastHeldMonth(Db& db, qint64 membershipId, const QString& typeCode, const QString& from,
                                       const QString& to)
{
    if (!to.isEmpty() && to < from)
        return std::nullopt;
    std::vector<QVariant> params;
    const QString sql = heldSheets(to, params, typeCode, membershipId, from) + db.dialect().limit(1);
    Query q(db, sql, params);
    if (!q.next())
        return std::nullopt;
    return heldOf(q);
}

QString openPayChange(Db& db, const PayChangeAsk& ask, std::optional<PayChange>* out)
{
    const std::optional<PayMembershipRow> m = readMembership(db, ask.seen.id, true);
    if (!m)
        return kRowDeletedByOtherUser;
    if (QString r = staleRefusal(db, *m, ask.seen); !r.isEmpty())
        return r;
    const QString startMonth = m->start.isValid() ? monthKey(m->start) : QString();
    const QString endMonth = m->end.isValid() ? monthKey(m->end) : QString();
    QString first = ask.month.isEmpty() ? startMonth : ask.month;
    // The months the change is paid in begin no earlier than the membership does.
    const QString from = std::max(first, startMonth);
    if (!ask.setting) {
        if (!endMonth.isEmpty() && first > endMonth)
            return afterEndRefusal(db, *m);
        if (const auto held = lastHeldMonth(db, m->id, m->typeCode, from, endMonth))
            return heldRefusal(db, *held, *m);
    } else {
        // A setting takes the first month from its own that no sheet holds.
        const QSet<QString> held = heldMonths(db, m->id, m->typeCode, from, endMonth);
        QString month = from;
        while (held.contains(month))
            month = nextMonth(month);
        if (!endMonth.isEmpty() && month > endMonth) {
            if (held.isEmpty())
                return afterEndRefusal(db, *m);
            return heldRefusal(db, *lastHeldMonth(db, m->id, m->typeCode, from, endMonth), *m);
        }
        first = month;
    }
    if (out)
        out->emplace(PayChange::Key{}, *m, first);
    return {};
}

QString openPayChanges(Db& db, const QString& typeCode, const std::vector<MembershipSeen>& seen,
                       const QString& month, bool setting, std::vector<PayChange>* out)
{
    std::vector<MembershipSeen> sorted(seen);
    std::sort(sorted.begin(), sorted.end(), [](const MembershipSeen& a, const MembershipSeen& b) { return a.id < b.id; });
    std::vector<PayChange> opened;
    qint64 last = 0;
    for (const MembershipSeen& s : sorted) {
        if (s.id == last)
            continue;
        last = s.id;
        const QVariant type = db.scalar(
            QStringLiteral("SELECT 工资单类型编号 FROM 工资单类型对应员工 WHERE 对应ID = ?") + db.dialect().forUpdate(),
            {s.id});
        if (type.isValid() && type.toString().trimmed() != typeCode)
            continue; // another type's: not the panel's to treat
        std::optional<PayChange> c;
        if (QString r = openPayChange(db, {s, month, setting}, &c); !r.isEmpty())
            return r;
        opened.push_back(std::move(*c));
    }
    if (out)
        *out = std::move(opened);
    return {};
}

void setCardAndTransfer(Db& db, const PayChange& c, const CardAndTransfer& v)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 卡号 = ?, 入卡金额 = ?, 单位名称 = ?, 对方账号 = ?, 划账金额 = ? "
                           "WHERE 对应ID = ?"),
            {nullIfEmpty(v.card), moneyOrNull(v.toCard), nullIfEmpty(v.unit), nullIfEmpty(v.account),
             moneyOrNull(v.transfer), c.id()});
}

void setCardExtras(Db& db, const PayChange& c, const Money& lastYearAverage, bool allToCard)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 去年平均工资 = ?, 全部入卡 = ? WHERE 对应ID = ?"),
            {QVariant::fromValue(lastYearAverage), allToCard ? 1 : 0, c.id()});
}

void setDailyWage(Db& db, const PayChange& c, const Money& wage)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 日工资 = ? WHERE 对应ID = ?"),
            {QVariant::fromValue(wage), c.id()});
}

namespace {

// The person's other memberships computing his tax whose days overlap the membership's.
QString taxedBesideCondition(std::vector<QVariant>& params, const PayChange& c)
{
    params.insert(params.end(), {c.membership().staffNo, c.id(), c.id()});
    return QStringLiteral(
        "员工编号 = ? AND 对应ID <> ? AND 计税 = 1 AND EXISTS (SELECT 1 FROM 工资单类型对应员工 T WHERE "
        "T.对应ID = ? AND (工资单类型对应员工.终止日期 IS NULL OR T.开始日期 IS NULL OR "
        "工资单类型对应员工.终止日期 >= T.开始日期) AND (T.终止日期 IS NULL OR 工资单类型对应员工.开始日期 IS NULL "
        "OR 工资单类型对应员工.开始日期 <= T.终止日期))");
}

} // namespace

bool taxedBeside(Db& db, const PayChange& c)
{
    std::vector<QVariant> params;
    const QString besides = taxedBesideCondition(params, c);
    return db.exists(QStringLiteral("SELECT 1 FROM 工资单类型对应员工 WHERE ") + besides, params);
}

void lockPayOfPerson(Db& db, qint64 membershipId)
{
    const QVariant staffNo =
        db.scalar(QStringLiteral("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?"), {membershipId});
    if (!staffNo.isValid())
        return;
    for (Query all(db,
                   QStringLiteral("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = ? ORDER BY 对应ID") +
                       db.dialect().forUpdate(),
                   {staffNo});
         all.next();) {
    }
}

void setIncomeTax(Db& db, const PayChange& c, bool tax)
{
    if (tax) {
        // The held months of the memberships giving it up keep the flag their sheets stored.
        std::vector<QVariant> params;
        const QString besides = taxedBesideCondition(params, c);
        db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 计税 = 0 WHERE ") + besides, params);
    }
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 计税 = ? WHERE 对应ID = ?"), {tax ? 1 : 0, c.id()});
}

// ---- memberships begun and ended

namespace {

std::vector<QVariant> newMembershipValues(const NewPayMembership& m)
{
    return {m.typeCode,
            m.deptCode,
            m.postCode,
            m.staffNo,
            m.categoryName,
            m.start,
            nullIfEmpty(m.structure),
            m.holdingKind,
            m.holdingId,
            nullIfEmpty(m.bank.card),
            moneyOrNull(m.bank.toCard),
            m.allToCard ? 1 : 0,
            moneyOrNull(m.lastYearAverage),
            m.tax ? 1 : 0,
            moneyOrNull(m.bank.transfer),
            nullIfEmpty(m.bank.account),
            nullIfEmpty(m.bank.unit)};
}

const QString kNewColumns = QStringLiteral(
    "工资单类型编号, 部门编号, 岗位编号, 员工编号, 员工类别, 开始日期, 工资结构, 岗位情况, 岗位员工ID, 卡号, "
    "入卡金额, 全部入卡, 去年平均工资, 计税, 划账金额, 对方账号, 单位名称");

// A membership about to be made, for the refusals that name it.
PayMembershipRow rowOf(const NewPayMembership& m)
{
    PayMembershipRow r;
    r.typeCode = m.typeCode;
    r.staffNo = m.staffNo;
    r.postCode = m.postCode;
    r.start = m.start;
    return r;
}

} // namespace

QString addPayMembership(Db& db, const NewPayMembership& m, qint64* id)
{
    // A month its type's sheet holds was made without him: he would be paid in none.
    if (const auto held = lastHeldMonth(db, 0, m.typeCode, monthKey(m.start)))
        return heldRefusal(db, *held, rowOf(m));
    const qint64 made = db.insertReturningId(
        QStringLiteral("INSERT INTO 工资单类型对应员工 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(kNewColumns),
        newMembershipValues(m), QStringLiteral("对应ID"));
    if (id)
        *id = made;
    return {};
}

QString completePayMembership(Db& db, qint64 id, const NewPayMembership& m)
{
    const std::optional<PayMembershipRow> now = readMembership(db, id, true);
    if (!now)
        return kRowDeletedByOtherUser;
    // Given its structure from its start, it joins every month from there on.
    QString from = monthKey(m.start);
    if (now->start.isValid())
        from = std::min(from, monthKey(now->start));
    if (const auto held = lastHeldMonth(db, id, now->typeCode, from, now->end.isValid() ? monthKey(now->end) : QString()))
        return heldRefusal(db, *held, *now);
    std::vector<QVariant> params = newMembershipValues(m);
    params.erase(params.begin()); // its type stays
    params.push_back(id);
    db.exec(QStringLiteral(
                "UPDATE 工资单类型对应员工 SET 部门编号 = ?, 岗位编号 = ?, 员工编号 = ?, 员工类别 = ?, 开始日期 = ?, "
                "工资结构 = ?, 岗位情况 = ?, 岗位员工ID = ?, 卡号 = ?, 入卡金额 = ?, 全部入卡 = ?, 去年平均工资 = ?, "
                "计税 = ?, 划账金额 = ?, 对方账号 = ?, 单位名称 = ? WHERE 对应ID = ?"),
            params);
    return {};
}

void lockForNewMemberships(Db& db)
{
    lockTableForNewCodes(db, QStringLiteral("工资单类型对应员工"));
}

QDate holdingLastDay(Db& db, qint64 holdingId)
{
    const auto holding = q::organisation::holdingById(db, holdingId);
    if (!holding || !holding->left.isValid())
        return {};
    // Held on its leaving day when a leaving closed it; a move's day is the new post's.
    std::vector<QVariant> params{holdingId};
    const std::vector<QVariant> day = q::organisation::heldInValues(holding->left, holding->left);
    params.insert(params.end(), day.begin(), day.end());
    const bool heldOnLeft =
        db.exists(QStringLiteral("SELECT 1 FROM %1 A WHERE A.ID = ? AND %2")
                      .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("A"))),
                  params);
    return heldOnLeft ? holding->left : holding->left.addDays(-1);
}

std::vector<PayMembershipRow> openMembershipsOfPost(Db& db, const QString& staffNo, const QString& postCode)
{
    std::vector<PayMembershipRow> out;
    for (Query q(db,
                 QStringLiteral("SELECT %1 FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 岗位编号 = ? "
                                "AND 终止日期 IS NULL ORDER BY 对应ID")
                     .arg(columns()),
                 {staffNo, postCode});
         q.next();)
        out.push_back(rowOf(q));
    return out;
}

bool taxedInOpenMembership(Db& db, const QString& staffNo, qint64 besides)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 工资单类型对应员工 WHERE 员工编号 = ? AND 计税 = 1 AND "
                                    "终止日期 IS NULL AND 对应ID <> ?"),
                     {staffNo, besides});
}

QDate departedLastDay(Db& db, qint64 holdingId, const QString& staffNo, const QString& postCode)
{
    const QDate held = holdingLastDay(db, holdingId);
    if (!held.isValid())
        return held;
    const QDate attended = q::attendance::lastDayOnSubmittedLines(db, staffNo, postCode);
    return attended.isValid() ? std::max(held, attended) : held;
}

namespace {

// The latest submitted sheet (in approval, approved or paid) of `month` listing the person.
std::optional<HeldMonth> submittedSheetListing(Db& db, const QString& staffNo, const QString& month)
{
    Query q(db,
            sheetSelect() +
                QStringLiteral(" AND s.提交审批日期 IS NOT NULL AND s.年月 = ? AND EXISTS (SELECT 1 FROM 工资单明细 r "
                               "WHERE r.工资单编号 = s.工资单编号 AND r.员工编号 = ?) ORDER BY s.ID DESC") +
                db.dialect().limit(1),
            {month, staffNo});
    if (!q.next())
        return std::nullopt;
    return heldOf(q);
}

struct MonthTaxLeft
{
    HeldMonth sheet;
    qint64 membership = 0; // the one of `going` his tax of the month is computed in
};

// The last month from `from` to `to` ("YYYYMM"; empty: no bound) whose income tax of the
// person is computed in one of `going` (memberships a stop or a leaving is about to take out of
// the month), while a submitted sheet of the month lists him: that sheet stored his rows there
// untaxed, and the month's tax, falling to another membership, would be lost. A saved sheet is
// no bar: its clerk fetches it again and it follows the fall. The kept membership is read here,
// beneath the pay sheet that keeps it: the pay sheet's room is built after this one.
std::optional<MonthTaxLeft> monthTaxLeft(Db& db, const QString& staffNo, const std::vector<qint64>& going,
                                         const QString& from, const QString& to)
{
    std::vector<QVariant> params{staffNo};
    QString sql = QStringLiteral("SELECT T.年月, T.对应ID, M.开始日期, M.终止日期 FROM 工资单月计税 T LEFT JOIN "
                                 "工资单类型对应员工 M ON M.对应ID = T.对应ID WHERE T.员工编号 = ?");
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND T.年月 >= ?");
        params.push_back(from);
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND T.年月 <= ?");
        params.push_back(to);
    }
    for (Query q(db, sql + QStringLiteral(" ORDER BY T.年月 DESC"), params); q.next();) {
        const QString month = q.str(0).trimmed();
        const KeptMonthTax kept{q.isNull(1) ? 0 : q.value(1).toLongLong(), q.isNull(2) ? QDate() : q.date(2),
                                q.isNull(3) ? QDate() : q.date(3)};
        const qint64 in = monthTaxIn(db, staffNo, kept, month);
        if (in == 0 || std::find(going.begin(), going.end(), in) == going.end())
            continue;
        if (auto sheet = submittedSheetListing(db, staffNo, month))
            return MonthTaxLeft{*sheet, in};
    }
    return std::nullopt;
}

} // namespace

QString endPayMemberships(Db& db, const QString& typeCode, const std::vector<qint64>& ids, const QDate& end,
                          bool openOnly, int* changed)
{
    if (changed)
        *changed = 0;
    std::vector<qint64> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Each row locked in ascending 对应ID, the order every writer of several memberships takes.
    std::vector<PayMembershipRow> stopped;
    for (const qint64 id : sorted) {
        const std::optional<PayMembershipRow> m = readMembership(db, id, true);
        if (!m || m->typeCode != typeCode)
            continue;
        // A stop brings an end forward, never later: a membership a post move ended earlier (its
        // pay carried to the new post from the month after) would otherwise be paid again in the
        // months up to the new end, beside its copy.
        if (m->end.isValid() && (openOnly || m->end <= end))
            continue;
        // The months it would no longer be paid in that a sheet has paid it in.
        const QString endMonth = m->end.isValid() ? monthKey(m->end) : QString();
        if (const auto held = lastHeldMonth(db, m->id, m->typeCode, nextMonth(monthKey(end)), endMonth))
            return heldRefusal(db, *held, *m);
        // Stopping a departed member: a post whose holder leaves it on a later day is his until
        // then; ended earlier, his pay would stop while he still works there. (Ending a listed
        // member's pay is the clerk's own choice of day.)
        if (const QDate last = openOnly ? QDate() : departedLastDay(db, m->holdingId, m->staffNo, m->postCode);
            last.isValid() && end < last)
            return kStopBeforeLastDay.arg(personText(db, m->staffNo), postText(db, m->postCode), isoDate(last));
        if (const auto left = monthTaxLeft(db, m->staffNo, {m->id}, nextMonth(monthKey(end)), endMonth))
            return kStopLeavesMonthUntaxed.arg(left->sheet.month, left->sheet.number, left->sheet.state,
                                               personText(db, m->staffNo), postText(db, m->postCode),
                                               isoDate(fromMonthKey(left->sheet.month)));
        stopped.push_back(*m);
    }
    for (const PayMembershipRow& m : stopped)
        db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 终止日期 = ? WHERE 对应ID = ?"), {end, m.id});
    if (changed)
        *changed = static_cast<int>(stopped.size());
    return {};
}

// ---- post moves

namespace {

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Whether the move month's pay of a membership beginning on `start` belongs to another one: it
// begins after that month, being the copy a move made earlier in the month with the month paid
// on the post it left. The test is of this membership alone: another post's membership ended
// this month (a move of that post the same day or earlier the same month) says nothing of this
// one's month, which would otherwise be paid on neither post.
bool monthPaidElsewhere(const QDate& start, const QDate& d)
{
    return start.isValid() && firstOfMonth(start) > firstOfMonth(d);
}

QDate endOf(const QDate& start, const workflow::PayMove& m)
{
    return monthPaidElsewhere(start, m.date) || !m.payOnOldPost ? m.date.addMonths(-1) : m.date;
}

QDate copyStartOf(const QDate& start, const workflow::PayMove& m)
{
    return monthPaidElsewhere(start, m.date) || m.payOnOldPost ? m.date.addMonths(1) : m.date;
}

// The pay-sheet type whose department, post-category and employee-category ranges hold the
// post, with the post's department; none when there is none.
std::optional<std::pair<QString, QString>> payTypeFor(Db& db, const QString& post, const QString& category)
{
    Query p(db, QStringLiteral("SELECT 岗位类别代号, 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {post});
    if (!p.next() || p.str(0).isEmpty())
        return std::nullopt;
    const QString postCategory = p.str(0), dept = p.str(1);
    Query t(db,
            QStringLiteral("SELECT t.类型编号 FROM 工资单类型 t WHERE "
                           "EXISTS (SELECT 1 FROM 工资单类型对应岗位类别范围 r WHERE r.工资单类别 = t.类型编号 AND "
                           "r.岗位类别编号 = ?) AND "
                           "EXISTS (SELECT 1 FROM 工资单类型对应部门范围 d WHERE d.工资单类型 = t.类型编号 AND "
                           "d.部门编号 = ?) AND "
                           "EXISTS (SELECT 1 FROM 工资单类型对应员工类别范围 e WHERE e.工资单类别 = t.类型编号 AND "
                           "e.员工类别编号 = ?) ORDER BY t.类型编号") +
                db.dialect().limit(1),
            {postCategory, dept, category});
    if (!t.next())
        return std::nullopt;
    return std::make_pair(t.str(0).trimmed(), dept);
}

const QStringList kCopiedMembershipFields = {
    QStringLiteral("员工编号"),     QStringLiteral("员工类别"), QStringLiteral("入卡金额"),
    QStringLiteral("卡号"),         QStringLiteral("工资结构"), QStringLiteral("岗位情况"),
    QStringLiteral("去年平均工资"), QStringLiteral("日工资"),   QStringLiteral("计税"),
    QStringLiteral("全部入卡"),     QStringLiteral("划账金额"), QStringLiteral("对方账号"),
    QStringLiteral("单位名称")};

struct MovedMembership
{
    PayMembershipRow row;
    std::vector<QVariant> copied;
};

// The holding's memberships in force on the move day, locked, in the order they were made: the
// open ones and those the handler or a departed stop ended after the day (paying the old post
// until then), which the move ends and carries like open ones, the copy keeping that end; left
// alone, such a one would pay the old post after the move and the new post nothing. One a move already carried (it has a copy) is not carried again. A
// holding may be paid through more than one (a main change onto a post paid part-time leaves two
// open on it): none of them stays in force on a post the employee leaves.
std::vector<MovedMembership> membershipsInForceOf(Db& db, qint64 holding, const QDate& day)
{
    std::vector<MovedMembership> out;
    Query q(db,
            QStringLiteral("SELECT %1, %2 FROM 工资单类型对应员工 m WHERE 岗位员工ID = ? AND (终止日期 IS NULL OR "
                           "(终止日期 > ? AND NOT EXISTS (SELECT 1 FROM 工资单类型对应员工 c "
                           "WHERE c.来源对应ID = m.对应ID))) ORDER BY 对应ID")
                    .arg(columns(), kCopiedMembershipFields.join(QStringLiteral(", "))) +
                db.dialect().forUpdate(),
            {holding, day});
    const int first = static_cast<int>(columns().count(u',')) + 1;
    while (q.next()) {
        MovedMembership m;
        m.row = rowOf(q);
        for (int i = 0; i < kCopiedMembershipFields.size(); ++i) {
            const QVariant value = q.value(first + i);
            // An empty text is carried as Null, like a Null.
            m.copied.push_back(value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant()
                                                                                                  : value);
        }
        out.push_back(std::move(m));
    }
    return out;
}

// Where a move puts a membership's pay: the old one's last day and the copy's first.
struct MoveDates
{
    QDate end, copyStart;
};

// The move's dates for `o`, kept off the months a sheet holds: the old membership pays every
// month a sheet of it holds after its end by the move, and every month the new type's sheet holds
// from the copy's start (made without him); the copy begins after the last of them, and the
// clerk is told.
MoveDates moveDates(Db& db, const MovedMembership& o, const workflow::PayMove& m, const QString& copyType,
                    QStringList& notices)
{
    MoveDates d{endOf(o.row.start, m), copyStartOf(o.row.start, m)};
    const QString endMonth = o.row.end.isValid() ? monthKey(o.row.end) : QString();
    std::optional<HeldMonth> held = lastHeldMonth(db, o.row.id, o.row.typeCode, nextMonth(monthKey(d.end)), endMonth);
    if (!copyType.isEmpty())
        if (auto gained = lastHeldMonth(db, 0, copyType, monthKey(d.copyStart)); gained && (!held || gained->month > held->month))
            held = gained;
    if (!held)
        return d;
    d.end = held->month == monthKey(m.date) ? m.date : lastDayOf(held->month);
    if (o.row.end.isValid())
        d.end = std::min(d.end, o.row.end);
    d.copyStart = fromMonthKey(nextMonth(monthKey(d.end)));
    QString notice = kMovePayKept.arg(held->month, held->number, held->state, personText(db, o.row.staffNo),
                                      postText(db, o.row.postCode), monthKey(d.end));
    if (!copyType.isEmpty())
        notice += kMovePayKeptCopy.arg(postText(db, m.toPost), monthKey(d.copyStart));
    notices << notice + QStringLiteral("。");
    return d;
}

void endMembership(Db& db, qint64 id, const QDate& end)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 终止日期 = ? WHERE 对应ID = ?"), {end, id});
}

} // namespace

bool carryHoldingPay(Db& db, const workflow::PayMove& m, QStringList& notices)
{
    // Each membership's month test is made on what it was before any of them is ended, so the
    // memberships of one holding move by their own dates.
    const std::vector<MovedMembership> open = membershipsInForceOf(db, m.fromHolding, m.date);
    if (open.empty())
        return true;
    const auto type = payTypeFor(db, m.toPost, m.categoryCode);
    std::vector<MoveDates> dates;
    for (const MovedMembership& o : open) {
        dates.push_back(moveDates(db, o, m, type ? type->first : QString(), notices));
        endMembership(db, o.row.id, dates.back().end);
    }
    if (!type)
        return false;
    // The copy is made even when the employee is paid on the new post already (a part-time
    // membership of the post that becomes the main one, or the memberships of two posts carried
    // to one new post): each membership keeps its own pay, none is lost. It keeps the end the
    // handler or a stop set on the one it carries: the move changes where he is paid, not until
    // when (an end within the month kept on the old post leaves a copy that pays no month).
    for (size_t k = 0; k < open.size(); ++k) {
        const MovedMembership& o = open[k];
        std::vector<QVariant> values = {type->first,
                                        type->second,
                                        m.toPost,
                                        dates[k].copyStart,
                                        o.row.end.isValid() ? QVariant(o.row.end) : QVariant(QMetaType::fromType<QDate>()),
                                        m.toHolding,
                                        o.row.id};
        values.insert(values.end(), o.copied.begin(), o.copied.end());
        QStringList marks;
        for (size_t i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        const qint64 copy = db.insertReturningId(
            QStringLiteral("INSERT INTO 工资单类型对应员工 (工资单类型编号, 部门编号, 岗位编号, 开始日期, "
                           "终止日期, 岗位员工ID, 来源对应ID, %1) VALUES (%2)")
                .arg(kCopiedMembershipFields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values, QStringLiteral("对应ID"));
        const std::optional<PayMembershipRow> made = readMembership(db, copy, false);
        carryStandards(db, o.row.id, PayChange(PayChange::Key{}, *made, monthKey(dates[k].copyStart)), m.date);
    }
    return true;
}

void endHoldingPay(Db& db, const workflow::PayMove& m, QStringList& notices)
{
    for (const MovedMembership& o : membershipsInForceOf(db, m.fromHolding, m.date))
        endMembership(db, o.row.id, moveDates(db, o, m, {}, notices).end);
}

void renameMembershipCategory(Db& db, const QString& from, const QString& to)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 员工类别 = ? WHERE 员工类别 = ?"), {to, from});
}

void carryMembershipCategory(Db& db, const QString& staffNo, const QVariant& category)
{
    // Only copies that differ are written: an edit that leaves the category alone locks nothing more.
    if (category.isNull())
        db.exec(
            QStringLiteral(
                "UPDATE 工资单类型对应员工 SET 员工类别 = NULL WHERE 员工编号 = ? AND 员工类别 IS NOT NULL"),
            {staffNo});
    else
        db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 员工类别 = ? WHERE 员工编号 = ? "
                               "AND (员工类别 IS NULL OR 员工类别 <> ?)"),
                {category, staffNo, category});
}

void offerPayMembershipsToOtherAreas()
{
    workflow::setPayMembershipWriters({&carryHoldingPay, &endHoldingPay});
    personnel::setMembershipCategoryWriters({&renameMembershipCategory, &carryMembershipCategory});
}

QString payOnLeaving(Db& db, const QString& staffNo, const QDate& day)
{
    struct Going
    {
        qint64 id = 0;
        QVariant source;
        QDate start;
        QDate end; // 终止日期; invalid: Null
        QString post;
    };
    std::vector<Going> going;
    for (Query q(
             db,
             QStringLiteral(
                 "SELECT m.对应ID, m.来源对应ID, m.开始日期, m.终止日期, m.岗位编号 FROM 工资单类型对应员工 m "
                 "WHERE m.员工编号 = ? "
                 "AND (m.开始日期 > ? OR (m.来源对应ID IS NOT NULL AND m.岗位员工ID IS NOT NULL AND NOT "
                 "EXISTS (SELECT 1 FROM %1 h WHERE h.ID = m.岗位员工ID))) ORDER BY m.对应ID")
                     .arg(organisation::postHoldings()) +
                 db.dialect().forUpdate(),
             {staffNo, day});
         q.next();)
        going.push_back({q.value(0).toLongLong(), q.value(1), q.date(2), q.date(3), q.str(4).trimmed()});
    for (const Going& g : going) {
        Query sheet(db,
                    QStringLiteral("SELECT 工资单编号 FROM 工资单明细 WHERE 对应ID = ? ORDER BY 工资单编号") +
                        db.dialect().limit(1),
                    {g.id});
        if (sheet.next())
            return leavingBeforePaidMembershipText(sheet.str(0), staffNo, g.start);
    }
    std::vector<qint64> ids;
    for (const Going& g : going)
        ids.push_back(g.id);
    if (const auto left = ids.empty() ? std::nullopt : monthTaxLeft(db, staffNo, ids, {}, {})) {
        const Going& g = *std::find_if(going.begin(), going.end(),
                                       [&](const Going& o) { return o.id == left->membership; });
        return kLeavingLeavesMonthUntaxed.arg(left->sheet.month, left->sheet.number, left->sheet.state,
                                              personText(db, staffNo), postText(db, g.post), isoDate(g.start));
    }
    for (const Going& g : going) {
        removeStandardsOf(db, g.id);
        db.exec(QStringLiteral("DELETE FROM 工资单类型对应员工 WHERE 对应ID = ?"), {g.id});
    }
    // The memberships the removed ones were carried from, where they stay, take back the end the
    // last removed copy along the moves kept (the handler's or a stop's; Null while it was open).
    const auto copyOf = [&](qint64 id) {
        return std::find_if(going.begin(), going.end(),
                            [&](const Going& g) { return !g.source.isNull() && g.source.toLongLong() == id; });
    };
    for (const Going& g : going) {
        if (g.source.isNull() || std::any_of(going.begin(), going.end(), [&](const Going& o) {
                return o.id == g.source.toLongLong();
            }))
            continue;
        const Going* last = &g;
        for (auto next = copyOf(last->id); next != going.end(); next = copyOf(last->id))
            last = &*next;
        db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 终止日期 = ? WHERE 对应ID = ? AND 员工编号 = ?"),
                {last->end.isValid() ? QVariant(last->end) : QVariant(QMetaType::fromType<QDate>()),
                 g.source, staffNo});
    }
    return {};
}

void offerPayMembershipsToLeaving()
{
    organisation::setLeavingPayWriter(&payOnLeaving);
}

QString paysFromCondition(const QString& alias)
{
    return QStringLiteral(
               "((%1.终止日期 IS NULL OR %1.终止日期 >= ?) AND NOT EXISTS (SELECT 1 FROM 工资单类型对应员工 "
               "cc WHERE cc.来源对应ID = %1.对应ID))")
        .arg(alias);
}

std::vector<QVariant> paysFromValues(const QDate& day)
{
    return {day};
}

} // namespace q::payroll
