#include "attendance/setup/MembershipRules.h"
#include "core/NewRowIds.h"

#include "attendance/setup/SheetDays.h"
#include "attendance/sheetbase/SheetState.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/IdSlices.h"
#include "core/RowCheck.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace q::attendance {

using attendance::MemberRow;

namespace {

// The type's covered department codes, as a subquery bound to one 考勤ID.
const QString kCoveredDepartments =
    QStringLiteral("SELECT 部门编号 FROM 考勤范围设置 WHERE 考勤ID = ? AND 终止日期 IS NULL");

MemberRow memberRow(const Query& q)
{
    MemberRow r;
    r.id = q.value(0).toLongLong();
    r.deptCode = q.str(1);
    r.deptName = oneLine(q.str(2));
    r.postCode = q.str(3);
    r.postName = q.str(4);
    r.staffNo = q.str(5);
    r.name = q.str(6);
    r.holding = q.str(7);
    r.dayShift = q.integer(8) != 0;
    r.hourScheme = q.integer(9) != 0;
    if (!q.isNull(10))
        r.hourStandard = q.decimal(10).toDouble();
    r.start = q.date(11);
    return r;
}

void runOverIds(Db& db, const QString& sqlWithMarks, const std::vector<QVariant>& leading,
                const std::vector<qint64>& ids)
{
    Transaction t(db);
    forIdSlices(ids, [&](const QString& marks, const std::vector<QVariant>& values) {
        std::vector<QVariant> p = leading;
        p.insert(p.end(), values.begin(), values.end());
        db.exec(sqlWithMarks.arg(marks), p);
    });
    t.commit();
}

} // namespace

QString oneLine(const QString& s)
{
    QString out = s;
    out.remove(QStringLiteral("\r\n"));
    return out;
}

namespace {

// Appends values to a statement's bound values.
void bind(std::vector<QVariant>& values, std::vector<QVariant> more)
{
    for (QVariant& v : more)
        values.push_back(std::move(v));
}

// The condition that the membership under `alias` runs on the day bound twice: begun by it, not
// ended before it. Whether its employee is still employed is asked of the leaving's owner.
QString runsOnCondition(const QString& alias)
{
    return QStringLiteral("%1.设置日期 <= ? AND (%1.终止日期 IS NULL OR %1.终止日期 >= ?)").arg(alias);
}

} // namespace

std::vector<MemberRow> loadMembers(Db& db, qint64 typeId, const QDate& day)
{
    const Dialect d = db.dialect();
    const QString sql =
        QStringLiteral(
            "SELECT M.ID, D.职能部门编号, D.职能部门名称, P.岗位代号, P.岗位名称, H.员工代号, E.姓名, "
            "M.岗位情况, "
            "M.常日班, M.综合工时, M.工时标准, M.设置日期 "
            "FROM 员工考勤部门设置 M "
            "JOIN %5 H ON H.员工代号 = M.员工编号 AND H.岗位代号 = M.岗位编号 AND %6 "
            "JOIN 岗位信息new P ON P.岗位代号 = H.岗位代号 AND P.终止日期 IS NULL "
            "JOIN 职能部门new D ON D.职能部门编号 = P.职能部门代号 "
            "JOIN 员工档案 E ON E.工号 = H.员工代号 "
            "WHERE M.考勤ID = ? AND %7 AND %8 "
            "AND D.职能部门编号 IN (%1) "
            // The employee has a row of the type of this holding's kind that runs on the day.
            "AND EXISTS (SELECT 1 FROM 员工考勤部门设置 X WHERE X.考勤ID = ? AND X.员工编号 = M.员工编号 AND "
            "%9 AND X.岗位情况 = CASE WHEN H.主要岗位 = %2 THEN ? WHEN H.主要岗位 = %3 THEN "
            "? END) "
            "ORDER BY %4, D.职能部门编号, H.员工代号, M.ID")
            .arg(kCoveredDepartments, d.boolLiteral(true), d.boolLiteral(false),
                 d.length(QStringLiteral("D.职能部门编号")), q::organisation::postHoldings(),
                 q::organisation::heldInCondition(QStringLiteral("H")), runsOnCondition(QStringLiteral("M")),
                 q::organisation::employedOnCondition(QStringLiteral("E")), runsOnCondition(QStringLiteral("X")));
    std::vector<QVariant> values = q::organisation::heldInValues(day, day);
    bind(values, {typeId, day, day});
    bind(values, q::organisation::employedOnValues(day));
    bind(values, {typeId, typeId, day, day, kMainPost, kPartTimePost});
    std::vector<MemberRow> out;
    for (Query q(db, sql, values); q.next();)
        out.push_back(memberRow(q));
    return out;
}

std::vector<NewMemberRow> loadNewMembers(Db& db, qint64 typeId, NewMemberOrder order, const QDate& day)
{
    const Dialect d = db.dialect();
    QString orderBy;
    switch (order) {
    case NewMemberOrder::DepartmentAndPost:
        orderBy = d.length(QStringLiteral("D.职能部门编号")) + QStringLiteral(", D.职能部门编号, P.岗位代号");
        break;
    case NewMemberOrder::StaffNo:
        orderBy = d.length(QStringLiteral("H.员工代号")) + QStringLiteral(", H.员工代号");
        break;
    case NewMemberOrder::Name:
        orderBy = QStringLiteral("E.姓名");
        break;
    }
    const QString sql =
        QStringLiteral("SELECT D.职能部门编号, D.职能部门名称, P.岗位代号, P.岗位名称, H.员工代号, E.姓名, "
                       "CASE WHEN H.主要岗位 = %2 THEN ? ELSE ? END "
                       "FROM %4 H "
                       "JOIN 岗位信息new P ON P.岗位代号 = H.岗位代号 AND P.终止日期 IS NULL "
                       "JOIN 职能部门new D ON D.职能部门编号 = P.职能部门代号 "
                       "JOIN 员工档案 E ON E.工号 = H.员工代号 "
                       "WHERE %5 AND %6 "
                       "AND P.职能部门代号 IN (%1) "
                       "AND P.岗位类别代号 IN (SELECT 岗位类别编号 FROM 考勤岗位类别范围设置 WHERE 考勤ID = "
                       "? AND 终止日期 IS NULL) "
                       "AND E.员工类别 IN (SELECT C.类别名称 FROM 员工类别 C JOIN 考勤员工类别范围设置 S ON "
                       "S.员工类别编号 = "
                       "C.类别编号 WHERE S.考勤ID = ? AND S.终止日期 IS NULL) "
                       // A holding is new while the type has no row of that post of his that runs on
                       // the day or later: a further post beside one the type already keeps is a line
                       // of its own.
                       "AND NOT EXISTS (SELECT 1 FROM 员工考勤部门设置 X WHERE X.考勤ID = ? AND X.员工编号 = "
                       "H.员工代号 AND X.岗位编号 = H.岗位代号 AND (X.终止日期 IS NULL OR X.终止日期 >= ?)) "
                       "ORDER BY %3, H.ID")
            .arg(kCoveredDepartments, d.boolLiteral(true), orderBy, q::organisation::postHoldings(),
                 q::organisation::heldInCondition(QStringLiteral("H")),
                 q::organisation::employedOnCondition(QStringLiteral("E")));
    std::vector<QVariant> values{kMainPost, kPartTimePost};
    bind(values, q::organisation::heldInValues(day, day));
    bind(values, q::organisation::employedOnValues(day));
    bind(values, {typeId, typeId, typeId, typeId, day});
    std::vector<NewMemberRow> out;
    for (Query q(db, sql, values); q.next();)
        out.push_back({q.str(0), oneLine(q.str(1)), q.str(2), q.str(3), q.str(4), q.str(5), q.str(6)});
    return out;
}

std::vector<MemberRow> loadLeavers(Db& db, qint64 typeId, const QDate& day)
{
    const Dialect d = db.dialect();
    // The row is listed by its own post: the employee is gone by the day, no longer holds the
    // post on it, or it is no longer in a department the type covers. A post he holds elsewhere
    // (on another type's sheet, or part-time outside the coverage) leaves this row alone.
    const QString sql =
        QStringLiteral(
            "SELECT M.ID, M.部门编号, D.职能部门名称, M.岗位编号, P.岗位名称, M.员工编号, E.姓名, "
            "M.岗位情况, "
            "M.常日班, M.综合工时, M.工时标准, M.设置日期, CASE WHEN %4 THEN E.离职日期 END "
            "FROM 员工考勤部门设置 M "
            "JOIN 职能部门new D ON D.职能部门编号 = M.部门编号 "
            "JOIN 岗位信息new P ON P.岗位代号 = M.岗位编号 "
            "JOIN 员工档案 E ON E.工号 = M.员工编号 "
            "WHERE M.考勤ID = ? AND %5 AND (%4 "
            "OR NOT EXISTS (SELECT 1 FROM %3 H2 JOIN 岗位信息new P2 ON P2.岗位代号 = H2.岗位代号 "
            "WHERE H2.员工代号 = M.员工编号 AND H2.岗位代号 = M.岗位编号 AND %6 "
            "AND P2.终止日期 IS NULL AND P2.职能部门代号 IN (%1))) "
            "ORDER BY %2, M.部门编号, M.岗位编号, M.ID")
            .arg(kCoveredDepartments, d.length(QStringLiteral("M.部门编号")), q::organisation::postHoldings(),
                 q::organisation::goneByCondition(QStringLiteral("E")), runsOnCondition(QStringLiteral("M")),
                 q::organisation::heldInCondition(QStringLiteral("H2")));
    std::vector<QVariant> values = q::organisation::goneByValues(day);
    bind(values, {typeId, day, day});
    bind(values, q::organisation::goneByValues(day));
    bind(values, q::organisation::heldInValues(day, day));
    values.push_back(typeId);
    std::vector<MemberRow> out;
    for (Query q(db, sql, values); q.next();) {
        MemberRow r = memberRow(q);
        r.leavingDay = q.date(12);
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

std::vector<qint64> insertMemberships(Db& db, qint64 typeId, const std::vector<NewMemberRow>& rows,
                                      const QDate& start)
{
    // Only the four columns that differ from row to row travel per row; the type and the start
    // date are bound once. Reading thousands of array elements is a large part of a server's work.
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const NewMemberRow& r : rows)
        values.push_back({r.deptCode, r.postCode, r.staffNo, r.holding});
    std::vector<qint64> ids =
        insertRowsReturningIds(db, QStringLiteral("员工考勤部门设置"), QStringLiteral("ID"),
                               {QStringLiteral("考勤ID"), QStringLiteral("设置日期")}, {typeId, start},
                               {QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                                QStringLiteral("员工编号"), QStringLiteral("岗位情况")},
                               values);
    // Each keeps its post's category of today, as addMembership's row does.
    runOverIds(db,
               QStringLiteral("UPDATE 员工考勤部门设置 SET 岗位类别编号 = (SELECT p.岗位类别代号 FROM 岗位信息new p "
                              "WHERE p.岗位代号 = 员工考勤部门设置.岗位编号) WHERE ID IN (%1)"),
               {}, ids);
    return ids;
}

} // namespace

namespace {

// The refusal of new days from `start` on for the line, naming the employee: new days on a
// submitted or approved sheet holding the line would lie on none of its lines. Empty when none
// holds them; the sheets found stay locked until the caller's transaction ends.
QString newDaysRefusal(Db& db, const std::vector<StoredSheet>& sheets, const MembershipLine& line)
{
    for (const StoredSheet& sheet : sheets) {
        if (!sheetHoldsLine(db, sheet, line))
            continue;
        const QString name = db.scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {line.staffNo})
                                 .toString()
                                 .trimmed();
        return kDaysOnSubmittedSheet.arg(sheetHoldingDaysText(db, sheet), name.isEmpty() ? line.staffNo : name);
    }
    return {};
}

} // namespace

std::vector<qint64> addMemberships(Db& db, qint64 typeId, const std::vector<NewMemberRow>& rows,
                                   const QDate& start, QString* refusal)
{
    if (rows.empty())
        return {};
    Transaction t(db);
    // The sheets are locked once; each row is asked whether one of them holds its line.
    const std::vector<StoredSheet> sheets = lockSubmittedSheetsOnDays(db, typeId, {start, kNoEnd});
    for (const NewMemberRow& r : rows)
        if (QString refused = newDaysRefusal(db, sheets, {typeId, 0, r.staffNo, r.postCode, r.deptCode});
            !refused.isEmpty()) {
            if (refusal)
                *refusal = refused;
            return {};
        }
    std::vector<qint64> ids = insertMemberships(db, typeId, rows, start);
    t.commit();
    return ids;
}

namespace {

// The days between two ranges of one membership that one holds and the other does not: before
// the later first day and after the earlier last day (at most two spans).
std::vector<DayRange> daysChanged(const DayRange& before, const DayRange& after)
{
    if (before.isEmpty() || after.isEmpty()) {
        std::vector<DayRange> out;
        for (const DayRange& r : {before, after})
            if (!r.isEmpty())
                out.push_back(r);
        return out;
    }
    std::vector<DayRange> out;
    if (before.first != after.first)
        out.push_back({std::min(before.first, after.first), std::max(before.first, after.first).addDays(-1)});
    if (before.last != after.last)
        out.push_back({std::min(before.last, after.last).addDays(1), std::max(before.last, after.last)});
    return out;
}

// The days `before` holds and `after` does not (at most two spans).
std::vector<DayRange> daysLost(const DayRange& before, const DayRange& after)
{
    if (after.isEmpty())
        return {before};
    std::vector<DayRange> out;
    for (const DayRange& r : {before.meet({before.first, after.first.addDays(-1)}),
                              before.meet({after.last.addDays(1), before.last})})
        if (!r.isEmpty())
            out.push_back(r);
    return out;
}

// Inside the writing transaction: the refusal when the membership's days, from `start` to `end`
// (invalid: open), would gain or lose a day a submitted or approved sheet of its type holds, or
// lose a day its type's sheet booked an item on for the employee.
QString daysChangeRefusal(Db& db, qint64 id, const std::optional<QDate>& start,
                          const std::optional<QDate>& end)
{
    Query q(db,
            QStringLiteral(
                "SELECT m.考勤ID, m.员工编号, %1, (SELECT e.姓名 FROM 员工档案 e WHERE e.工号 = m.员工编号), "
                "m.岗位编号, m.部门编号 FROM 员工考勤部门设置 m WHERE m.ID = ?")
                    .arg(membershipDaysColumns()) +
                db.dialect().forUpdate(),
            {id});
    if (!q.next())
        return {};
    const DayRange before = membershipDaysAt(q, 2);
    // An invalid start given: the membership goes, with all its days.
    const DayRange after = start && !start->isValid() ? DayRange{}
                                                      : membershipDays(start ? *start : q.date(2),
                                                                       end ? *end : q.date(3), q.date(4));
    const qint64 typeId = q.value(0).toLongLong();
    const QString staffNo = q.str(1);
    const QString name = q.str(5).trimmed().isEmpty() ? staffNo : q.str(5).trimmed();
    const MembershipLine line{typeId, id, staffNo, q.str(6), q.str(7)};
    for (const DayRange& days : daysChanged(before, after))
        if (const auto sheet = lockSubmittedSheetOnDays(db, line, days))
            return kDaysOnSubmittedSheet.arg(sheetHoldingDaysText(db, *sheet), name);
    for (const DayRange& days : daysLost(before, after))
        if (const QDate day = firstBookedDayLeftBare(db, typeId, staffNo, days, id); day.isValid())
            return kBookedDayLeftBare.arg(
                name, isoDate(day),
                db.scalar(QStringLiteral("SELECT 考勤类型名称 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId})
                    .toString()
                    .trimmed());
    return {};
}

} // namespace

QString leavingRefusal(Db& db, const QString& staffNo, const QDate& day)
{
    struct Held
    {
        MembershipLine line;
        QDate start;
        DayRange before, after;
        QString name;
    };
    std::vector<Held> held;
    {
        // His memberships locked as a change of their dates locks them.
        Query q(db,
                QStringLiteral("SELECT m.考勤ID, %1, (SELECT e.姓名 FROM 员工档案 e WHERE e.工号 = m.员工编号), "
                               "m.ID, m.岗位编号, m.部门编号 "
                               "FROM 员工考勤部门设置 m WHERE m.员工编号 = ? ORDER BY m.设置日期, m.ID")
                        .arg(membershipDaysColumns()) +
                    db.dialect().forUpdate(),
                {staffNo});
        while (q.next()) {
            Held h;
            h.line = {q.value(0).toLongLong(), q.value(5).toLongLong(), staffNo, q.str(6), q.str(7)};
            h.start = q.date(1);
            h.before = membershipDaysAt(q, 1);
            // One that begins after the day goes with all its days; another ends with the day.
            h.after = h.start > day ? DayRange{} : membershipDays(h.start, q.date(2), day);
            h.name = q.str(4).trimmed().isEmpty() ? staffNo : q.str(4).trimmed();
            held.push_back(h);
        }
    }
    for (const Held& h : held) {
        if (h.start > day)
            if (const auto sheet = lockSubmittedSheetOnDays(db, h.line, h.before))
                return kDaysOnSubmittedSheet.arg(sheetHoldingDaysText(db, *sheet), h.name);
        for (const DayRange& days : daysLost(h.before, h.after))
            if (const QDate booked = firstBookedDay(db, h.line.typeId, staffNo, days); booked.isValid())
                return kBookedDayLeftBare.arg(
                    h.name, isoDate(booked),
                    db.scalar(QStringLiteral("SELECT 考勤类型名称 FROM 考勤部门设置 WHERE 考勤ID = ?"),
                              {h.line.typeId})
                        .toString()
                        .trimmed());
    }
    return {};
}

void offerMembershipsToLeaving()
{
    q::organisation::setLeavingDaysCheck(leavingRefusal);
}

QString endMemberships(Db& db, const std::vector<qint64>& ids, const QDate& lastDay)
{
    Transaction t(db);
    // One after the other, each checked with those before it already ended: two posts of one
    // person ended together leave a day booked on them to neither, which the second one's check
    // sees, though the first one's found the day still held by the second.
    for (const qint64 id : ids) {
        if (QString refused = daysChangeRefusal(db, id, std::nullopt, lastDay); !refused.isEmpty())
            return refused;
        db.exec(QStringLiteral("UPDATE 员工考勤部门设置 SET 终止日期 = ? WHERE ID = ?"), {lastDay, id});
    }
    t.commit();
    return {};
}

namespace {

std::vector<Membership> membershipsOf(Db& db, const QString& where, const std::vector<QVariant>& values)
{
    std::vector<Membership> out;
    for (Query q(db,
                 QStringLiteral("SELECT ID, 考勤ID, 设置日期, 常日班, 综合工时, 工时标准 FROM 员工考勤部门设置 WHERE ") +
                     where,
                 values);
         q.next();) {
        Membership m;
        m.id = q.value(0).toLongLong();
        m.typeId = q.value(1).toLongLong();
        m.start = q.date(2);
        m.dayShift = q.boolean(3);
        m.hourScheme = q.boolean(4);
        if (!q.isNull(5))
            m.hourStandard = q.decimal(5);
        out.push_back(m);
    }
    return out;
}

} // namespace

std::vector<Membership> openMembershipsOnPost(Db& db, const QString& postCode, const QString& staffNo)
{
    return membershipsOf(db, QStringLiteral("岗位编号 = ? AND 员工编号 = ? AND 终止日期 IS NULL ORDER BY ID"),
                         {postCode, staffNo});
}

std::vector<Membership> lastEndedMemberships(Db& db, const QString& staffNo)
{
    return membershipsOf(db,
                         QStringLiteral("员工编号 = ? AND 终止日期 = (SELECT MAX(终止日期) FROM 员工考勤部门设置 "
                                        "WHERE 员工编号 = ?) ORDER BY ID DESC"),
                         {staffNo, staffNo});
}

QString addMembership(Db& db, const NewMembership& m)
{
    if (QString refused =
            newDaysRefusal(db, lockSubmittedSheetsOnDays(db, m.typeId, {m.start, kNoEnd}),
                           {m.typeId, 0, m.staffNo, m.postCode, m.deptCode});
        !refused.isEmpty())
        return refused;
    // The post's category of today is kept with the membership: whether its days are kept by
    // hours stays as it was made, whatever category the post is given after the membership ended.
    db.exec(QStringLiteral("INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 岗位情况, 设置日期, "
                           "常日班, 综合工时, 工时标准, 岗位类别编号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "(SELECT p.岗位类别代号 FROM 岗位信息new p WHERE p.岗位代号 = ?))"),
            {m.typeId, m.deptCode, m.postCode, m.staffNo, m.holding, m.start, m.dayShift ? 1 : 0,
             m.hourScheme ? 1 : 0, m.hourScheme ? QVariant::fromValue(m.hourStandard) : QVariant(), m.postCode});
    return {};
}

QString deleteMembership(Db& db, qint64 id)
{
    Transaction t(db);
    if (QString refused = daysChangeRefusal(db, id, QDate(), QDate()); !refused.isEmpty())
        return refused;
    db.exec(QStringLiteral("DELETE FROM 考勤岗位类别变更 WHERE 设置ID = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM 员工考勤部门设置 WHERE ID = ?"), {id});
    t.commit();
    return {};
}

namespace {

// The first day of the type's first hour sheet period, from the one holding `day` on, whose sheet
// is not stored yet; `stored` is given the first stored sheet passed over, if any.
QDate firstUnstoredHourPeriod(Db& db, qint64 typeId, const QDate& day, std::optional<StoredSheet>& stored)
{
    SheetSlot slot = sheetHolding(db, typeId, day, true);
    // A type has a sheet of each month at most: the months ahead end where none is stored.
    while (const auto sheet = currentSheetOfMonth(db, typeId, monthKey(slot.month), true)) {
        if (!stored)
            stored = storedSheet(db, sheet->id);
        slot = sheetHolding(db, typeId, slot.period.last.addDays(1), true);
    }
    return slot.period.first;
}

} // namespace

QString keepPostCategoryFrom(Db& db, const QString& postCode, const QString& category, const QDate& day)
{
    // A new sheet saved at the same moment waits for the change, or is seen here.
    lockTableForNewCodes(db, QStringLiteral("考勤表"));
    struct Kept
    {
        qint64 id = 0, typeId = 0;
        QDate start, end;
        QString before; // the category it is kept by now
    };
    std::vector<Kept> kept;
    for (Query q(db,
                 QStringLiteral("SELECT m.ID, m.考勤ID, m.设置日期, m.终止日期, CASE WHEN m.终止日期 IS NULL OR "
                                "m.岗位类别编号 IS NULL THEN p.岗位类别代号 ELSE m.岗位类别编号 END "
                                "FROM 员工考勤部门设置 m JOIN 岗位信息new p ON p.岗位代号 = m.岗位编号 "
                                "WHERE m.岗位编号 = ? ORDER BY m.ID") +
                     db.dialect().forUpdate(),
                 {postCode});
         q.next();)
        kept.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.date(2), q.date(3), q.str(4)});
    QHash<qint64, QDate> from; // by type: the first day the new category counts
    QStringList notices;
    for (const Kept& m : kept) {
        if (!from.contains(m.typeId)) {
            std::optional<StoredSheet> stored;
            from.insert(m.typeId, firstUnstoredHourPeriod(db, m.typeId, day, stored));
            if (stored)
                notices << kCategoryFromNextSheet.arg(sheetHoldingDaysText(db, *stored),
                                                      isoDate(from.value(m.typeId)));
        }
        const QDate first = from.value(m.typeId);
        if (m.end.isValid() && m.end < first)
            continue; // it ran before the change counts: it keeps what it had
        const QDate last = first.addDays(-1);
        // What earlier changes said of the days from `first` on gives way to this one.
        db.exec(QStringLiteral("UPDATE 考勤岗位类别变更 SET 终止日期 = ? WHERE 设置ID = ? AND 终止日期 > ?"),
                {last, m.id, last});
        if ((!m.start.isValid() || m.start < first) &&
            !db.exists(QStringLiteral("SELECT 1 FROM 考勤岗位类别变更 WHERE 设置ID = ? AND 终止日期 = ?"),
                       {m.id, last}))
            db.exec(QStringLiteral("INSERT INTO 考勤岗位类别变更 (设置ID, 岗位类别编号, 终止日期) VALUES (?, ?, ?)"),
                    {m.id, m.before.isNull() ? QStringLiteral("") : m.before, last});
        db.exec(QStringLiteral("UPDATE 员工考勤部门设置 SET 岗位类别编号 = ? WHERE ID = ?"),
                {category.isEmpty() ? QVariant() : QVariant(category), m.id});
    }
    return notices.join(QLatin1Char('\n'));
}

void offerMembershipsToPosts()
{
    q::organisation::posts::setPostCategoryChange(keepPostCategoryFrom);
}

void setDayShift(Db& db, const std::vector<qint64>& ids, bool on)
{
    runOverIds(db, QStringLiteral("UPDATE 员工考勤部门设置 SET 常日班 = ? WHERE ID IN (%1)"), {on ? 1 : 0},
               ids);
}

void setHourScheme(Db& db, const std::vector<qint64>& ids, bool on)
{
    if (on)
        runOverIds(db, QStringLiteral("UPDATE 员工考勤部门设置 SET 综合工时 = 1 WHERE ID IN (%1)"), {}, ids);
    else
        runOverIds(db,
                   QStringLiteral("UPDATE 员工考勤部门设置 SET 综合工时 = 0, 工时标准 = 0 WHERE ID IN (%1)"),
                   {}, ids);
}

void setHourStandard(Db& db, const std::vector<qint64>& ids, double hours)
{
    // Stored exactly, to four places.
    runOverIds(db, QStringLiteral("UPDATE 员工考勤部门设置 SET 工时标准 = ? WHERE ID IN (%1)"),
               {QVariant::fromValue(Decimal::fromDouble(hours).value_or(Decimal()))}, ids);
}

QString setMembershipStart(Db& db, qint64 id, const QDate& start)
{
    Transaction t(db);
    if (QString refused = daysChangeRefusal(db, id, start, std::nullopt); !refused.isEmpty())
        return refused;
    db.exec(QStringLiteral("UPDATE 员工考勤部门设置 SET 设置日期 = ? WHERE ID = ?"), {start, id});
    t.commit();
    return {};
}

std::optional<double> parseHours(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return v;
}

QDate parseStartDate(const QString& text)
{
    const QString s = text.trimmed();
    // Year, month and day with "-", "/" or "." between them (the month and day of one or two
    // digits), or eight digits.
    if (const QDate d = parseDate(s); d.isValid())
        return d;
    return QLocale::system().toDate(s, QLocale::ShortFormat);
}

// ---------------------------------------------------------------- a department's month

namespace {

const QString kMonthMemberships =
    QStringLiteral("FROM 员工考勤部门设置 cc INNER JOIN 岗位信息new p ON cc.岗位编号 = p.岗位代号 ");

// The days of the month when the boxes name one as "YYYY" and "01".."12".
std::optional<DayRange> daysOfMonthTexts(const DepartmentMonth& m)
{
    const auto digits = [](const QString& t, qsizetype n) {
        return t.size() == n &&
               std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const int month = digits(m.monthText, 2) ? m.monthText.toInt() : 0;
    if (!digits(m.yearText, 4) || month < 1 || month > 12)
        return std::nullopt;
    const QDate first(m.yearText.toInt(), month, 1);
    return DayRange{first, first.addMonths(1).addDays(-1)};
}

// "WHERE ..." over p (岗位信息new) and cc (员工考勤部门设置); it binds monthMemberValues.
QString monthMembersWhere(const Dialect& d, const DepartmentMonth& m)
{
    if (daysOfMonthTexts(m))
        return QStringLiteral("WHERE p.职能部门代号 = ? AND ") +
               membershipHoldsCondition(QStringLiteral("cc"));
    return QStringLiteral("WHERE p.职能部门代号 = ? AND %1 <= ? AND (cc.终止日期 IS NULL OR %2 >= ?)")
        .arg(d.monthKey(QStringLiteral("cc.设置日期")), d.monthKey(QStringLiteral("cc.终止日期")));
}

} // namespace

std::vector<MonthMember> monthMembers(Db& db, const DepartmentMonth& m, MonthMemberOrder order)
{
    const Dialect d = db.dialect();
    const QString byCode = d.length(QStringLiteral("cc.员工编号")) + QStringLiteral(", cc.员工编号");
    // A department's month may list thousands: the rows are read typed, column by column.
    ColumnBatch listed({{QStringLiteral("员工代号"), ColumnBatch::Text},
                        {QStringLiteral("姓名"), ColumnBatch::Text},
                        {QStringLiteral("岗位名称"), ColumnBatch::Text},
                        {QStringLiteral("岗位类别名称"), ColumnBatch::Text},
                        {QStringLiteral("常日班"), ColumnBatch::Flag}});
    db.readBatch(QStringLiteral("SELECT cc.员工编号, e.姓名, p.岗位名称, c.岗位类别名称, cc.常日班 ") +
                     kMonthMemberships +
                     QStringLiteral("INNER JOIN 员工档案 e ON cc.员工编号 = e.工号 "
                                    "INNER JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 ") +
                     monthMembersWhere(d, m) +
                     QStringLiteral(" GROUP BY cc.员工编号, e.姓名, p.岗位名称, c.岗位类别名称, cc.常日班") +
                     (order == MonthMemberOrder::PostCategory
                          ? QStringLiteral(" ORDER BY c.岗位类别名称, p.岗位名称, ") + byCode
                          : QStringLiteral(" ORDER BY ") + byCode),
                 monthMemberValues(m), listed);
    std::vector<MonthMember> out;
    out.reserve(listed.rows());
    for (size_t i = 0; i < listed.rows(); ++i)
        out.push_back({listed.text(0, i), listed.text(1, i), listed.text(2, i), listed.text(3, i),
                       !listed.isNull(4, i) && listed.number(4, i) != 0});
    return out;
}

QString monthMemberCondition(const Dialect& d, const QString& staffColumn, const DepartmentMonth& m)
{
    return staffColumn + QStringLiteral(" IN (SELECT cc.员工编号 ") + kMonthMemberships +
           monthMembersWhere(d, m) + QLatin1Char(')');
}

std::vector<QVariant> monthMemberValues(const DepartmentMonth& m)
{
    if (const std::optional<DayRange> days = daysOfMonthTexts(m)) {
        std::vector<QVariant> values{m.deptCode};
        for (QVariant& v : membershipHoldsValues(*days))
            values.push_back(std::move(v));
        return values;
    }
    const QString monthKey = m.yearText + m.monthText;
    return {m.deptCode, monthKey, monthKey};
}

} // namespace q::attendance
