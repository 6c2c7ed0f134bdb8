#include "payroll/items/PayMemberships.h"

#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayStandards.h"
#include "personnel/settings/EmployeeCategories.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace q::payroll {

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
    Query p(db, QStringLiteral("SELECT 岗位类别代号, 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"),
            {post});
    if (!p.next() || p.str(0).isEmpty())
        return std::nullopt;
    const QString postCategory = p.str(0), dept = p.str(1);
    Query t(db,
            QStringLiteral(
                "SELECT t.类型编号 FROM 工资单类型 t WHERE "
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
    return std::make_pair(t.str(0), dept);
}

const QStringList kCopiedMembershipFields = {
    QStringLiteral("员工编号"),     QStringLiteral("员工类别"), QStringLiteral("入卡金额"),
    QStringLiteral("卡号"),         QStringLiteral("工资结构"), QStringLiteral("岗位情况"),
    QStringLiteral("去年平均工资"), QStringLiteral("日工资"),   QStringLiteral("计税"),
    QStringLiteral("全部入卡"),     QStringLiteral("划账金额"), QStringLiteral("对方账号"),
    QStringLiteral("单位名称")};

struct OpenMembership
{
    qint64 id = 0;
    QDate start;
    std::vector<QVariant> copied;
};

// The holding's memberships in force on the move day, locked, in the order they were made: the
// open ones and those a stop ended after the day (paying the old post until then), which the move
// ends and carries like open ones; left alone, such a one would pay the old post after the move
// and the new post nothing. One a move already carried (it has a copy) is not carried again. A
// holding may be paid through more than one (a main change onto a post paid part-time leaves two
// open on it): none of them stays in force on a post the employee leaves.
std::vector<OpenMembership> openMembershipsOf(Db& db, qint64 holding, const QDate& day)
{
    std::vector<OpenMembership> out;
    Query q(db,
            QStringLiteral("SELECT 对应ID, 开始日期, ") + kCopiedMembershipFields.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM 工资单类型对应员工 m WHERE 岗位员工ID = ? AND (终止日期 IS NULL OR "
                               "(终止日期 > ? AND NOT EXISTS (SELECT 1 FROM 工资单类型对应员工 c "
                               "WHERE c.来源对应ID = m.对应ID))) ORDER BY 对应ID") +
                db.dialect().forUpdate(),
            {holding, day});
    while (q.next()) {
        OpenMembership m;
        m.id = q.value(0).toLongLong();
        m.start = q.date(1);
        for (int i = 0; i < kCopiedMembershipFields.size(); ++i) {
            const QVariant value = q.value(2 + i);
            // An empty text is carried as Null, like a Null.
            m.copied.push_back(value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant()
                                                                                                  : value);
        }
        out.push_back(std::move(m));
    }
    return out;
}

void endMembership(Db& db, const OpenMembership& m, const workflow::PayMove& move)
{
    db.exec(QStringLiteral("UPDATE 工资单类型对应员工 SET 终止日期 = ? WHERE 对应ID = ?"),
            {endOf(m.start, move), m.id});
}

} // namespace

bool carryHoldingPay(Db& db, const workflow::PayMove& m)
{
    // Each membership's month test is made on what it was before any of them is ended, so the
    // memberships of one holding move by their own dates.
    const std::vector<OpenMembership> open = openMembershipsOf(db, m.fromHolding, m.date);
    if (open.empty())
        return true;
    for (const OpenMembership& o : open)
        endMembership(db, o, m);
    const auto type = payTypeFor(db, m.toPost, m.categoryCode);
    if (!type)
        return false;
    // The copy is made even when the employee is paid on the new post already (a part-time
    // membership of the post that becomes the main one, or the memberships of two posts carried
    // to one new post): each membership keeps its own pay, none is lost.
    for (const OpenMembership& o : open) {
        std::vector<QVariant> values = {type->first, type->second, m.toPost, copyStartOf(o.start, m),
                                        m.toHolding, o.id};
        values.insert(values.end(), o.copied.begin(), o.copied.end());
        QStringList marks;
        for (size_t i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        const qint64 copy = db.insertReturningId(
            QStringLiteral("INSERT INTO 工资单类型对应员工 (工资单类型编号, 部门编号, 岗位编号, 开始日期, "
                           "岗位员工ID, 来源对应ID, %1) VALUES (%2)")
                .arg(kCopiedMembershipFields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values, QStringLiteral("对应ID"));
        carryStandards(db, o.id, copy, m.date);
    }
    return true;
}

void endHoldingPay(Db& db, const workflow::PayMove& m)
{
    for (const OpenMembership& o : openMembershipsOf(db, m.fromHolding, m.date))
        endMembership(db, o, m);
}

qint64 addPayMembership(Db& db, const NewPayMembership& m)
{
    return db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资单类型对应员工 (工资单类型编号, 部门编号, 岗位编号, 员工编号, 员工类别, "
            "开始日期, 工资结构, 岗位情况, 岗位员工ID, 卡号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {m.typeCode, m.deptCode, m.postCode, m.staffNo, m.categoryName, m.start, m.structure, m.holdingKind,
         m.holdingId, m.card},
        QStringLiteral("对应ID"));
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
    };
    std::vector<Going> going;
    for (Query q(
             db,
             QStringLiteral(
                 "SELECT m.对应ID, m.来源对应ID, m.开始日期 FROM 工资单类型对应员工 m WHERE m.员工编号 = ? "
                 "AND (m.开始日期 > ? OR (m.来源对应ID IS NOT NULL AND m.岗位员工ID IS NOT NULL AND NOT "
                 "EXISTS (SELECT 1 FROM %1 h WHERE h.ID = m.岗位员工ID))) ORDER BY m.对应ID")
                     .arg(organisation::postHoldings()) +
                 db.dialect().forUpdate(),
             {staffNo, day});
         q.next();)
        going.push_back({q.value(0).toLongLong(), q.value(1), q.date(2)});
    for (const Going& g : going) {
        Query sheet(db,
                    QStringLiteral("SELECT 工资单编号 FROM 工资单明细 WHERE 对应ID = ? ORDER BY 工资单编号") +
                        db.dialect().limit(1),
                    {g.id});
        if (sheet.next())
            return leavingBeforePaidMembershipText(sheet.str(0), staffNo, g.start);
    }
    for (const Going& g : going) {
        removeStandardsOf(db, g.id);
        db.exec(QStringLiteral("DELETE FROM 工资单类型对应员工 WHERE 对应ID = ?"), {g.id});
    }
    // The memberships the removed ones were carried from, where they stay.
    for (const Going& g : going)
        if (!g.source.isNull())
            db.exec(QStringLiteral(
                        "UPDATE 工资单类型对应员工 SET 终止日期 = NULL WHERE 对应ID = ? AND 员工编号 = ?"),
                    {g.source, staffNo});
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
