#include "organisation/Leaving.h"

#include "organisation/Contracts.h"
#include "organisation/PostHoldings.h"

namespace q::organisation {

namespace {

LeavingDaysCheck& installedCheck()
{
    static LeavingDaysCheck check;
    return check;
}

LeavingPayWriter& installedPayWriter()
{
    static LeavingPayWriter writer;
    return writer;
}

LeavingTeamsEnd& installedTeamsEnd()
{
    static LeavingTeamsEnd end;
    return end;
}

} // namespace

void setLeavingDaysCheck(LeavingDaysCheck check)
{
    installedCheck() = std::move(check);
}

void setLeavingPayWriter(LeavingPayWriter writer)
{
    installedPayWriter() = std::move(writer);
}

void setLeavingTeamsEnd(LeavingTeamsEnd end)
{
    installedTeamsEnd() = std::move(end);
}

QString recordLeaving(Db& db, const Leaving& l)
{
    if (const LeavingDaysCheck& check = installedCheck())
        if (QString refusal = check(db, l.staffNo, l.date); !refusal.isEmpty())
            return refusal;
    endHoldingsOnLeaving(db, l.staffNo, l.date);
    // A kind typed empty is recorded as such, not as a kind never asked for.
    const QVariant kind = l.kind ? QVariant(l.kind->isNull() ? QStringLiteral("") : *l.kind) : QVariant();
    if (l.kind)
        db.exec(QStringLiteral("UPDATE 员工档案 SET 离职日期 = ?, 离职类别 = ?, 离职原因 = ? WHERE 工号 = ?"),
                {l.date, kind, nullIfEmpty(l.reason), l.staffNo});
    else
        db.exec(QStringLiteral("UPDATE 员工档案 SET 离职日期 = ?, 离职原因 = ? WHERE 工号 = ?"),
                {l.date, nullIfEmpty(l.reason), l.staffNo});
    recordMainPost(db, l.staffNo, QVariant());
    // A membership that begins after the leaving day was opened ahead, by a post move that kept
    // him on his old type's sheet to its end (or by a clerk): he leaves before it begins, so it
    // holds none of his days. One left would hold him again from its start, as if he came back.
    db.exec(QStringLiteral("DELETE FROM 员工考勤部门设置 WHERE 员工编号 = ? AND 设置日期 > ?"), {l.staffNo, l.date});
    if (const LeavingPayWriter& pay = installedPayWriter())
        if (QString refusal = pay(db, l.staffNo, l.date); !refusal.isEmpty())
            return refusal;
    stopCurrentContracts(db, l.staffNo, l.date, l.kind ? kind : nullIfEmpty(l.reason));
    if (const LeavingTeamsEnd& endTeams = installedTeamsEnd())
        endTeams(db, l.staffNo, l.date);
    return {};
}

QString keepRecordedLeaving(Db& db, const QString& staffNo)
{
    const std::optional<Leaving> l = recordedLeaving(db, staffNo);
    return l ? recordLeaving(db, *l) : QString();
}

QString employedOnCondition(const QString& alias)
{
    return employedInCondition(alias);
}

std::vector<QVariant> employedOnValues(const QDate& day)
{
    return employedInValues(day, day);
}

QString employedInCondition(const QString& alias)
{
    return QStringLiteral(
               "((%1.入职日期 IS NULL OR %1.入职日期 <= ?) AND (%1.离职日期 IS NULL OR %1.离职日期 >= ?))")
        .arg(alias);
}

std::vector<QVariant> employedInValues(const QDate& first, const QDate& last)
{
    return {last, first};
}

QString goneByCondition(const QString& alias)
{
    return QStringLiteral("(%1.离职日期 IS NOT NULL AND %1.离职日期 < ?)").arg(alias);
}

std::vector<QVariant> goneByValues(const QDate& day)
{
    return {day};
}

bool employedOn(Db& db, const QString& staffNo, const QDate& day)
{
    std::vector<QVariant> values{staffNo};
    for (QVariant& v : employedOnValues(day))
        values.push_back(std::move(v));
    return db.exists(
        QStringLiteral("SELECT 1 FROM 员工档案 e WHERE e.工号 = ? AND %1").arg(employedOnCondition(QStringLiteral("e"))),
        values);
}

std::optional<Leaving> recordedLeaving(Db& db, const QString& staffNo)
{
    Query q(db,
            QStringLiteral("SELECT 离职日期, 离职类别, 离职原因 FROM 员工档案 WHERE 工号 = ? AND 离职日期 IS NOT NULL"),
            {staffNo});
    if (!q.next())
        return std::nullopt;
    Leaving l;
    l.staffNo = staffNo;
    l.date = q.date(0);
    if (!q.isNull(1))
        l.kind = q.value(1).toString();
    l.reason = q.value(2).toString();
    return l;
}

} // namespace q::organisation
