#include "organisation/Leaving.h"

#include "organisation/Contracts.h"

namespace q::organisation {

namespace {

LeavingDaysCheck& installedCheck()
{
    static LeavingDaysCheck check;
    return check;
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

void setLeavingTeamsEnd(LeavingTeamsEnd end)
{
    installedTeamsEnd() = std::move(end);
}

QString recordLeaving(Db& db, const Leaving& l)
{
    if (const LeavingDaysCheck& check = installedCheck())
        if (QString refusal = check(db, l.staffNo, l.date); !refusal.isEmpty())
            return refusal;
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 工号 = NULL, 拟入岗员工编号 = NULL WHERE 工号 = ?"),
            {l.staffNo});
    db.exec(QStringLiteral("UPDATE 岗位员工new SET 离岗日期 = ? WHERE 员工代号 = ? AND 离岗日期 IS NULL"),
            {l.date, l.staffNo});
    // A kind typed empty is recorded as such, not as a kind never asked for.
    const QVariant kind = l.kind ? QVariant(l.kind->isNull() ? QStringLiteral("") : *l.kind) : QVariant();
    if (l.kind)
        db.exec(
            QStringLiteral("UPDATE 员工档案 SET 岗位编号 = NULL, 离职日期 = ?, 离职类别 = ?, 离职原因 = ? "
                           "WHERE 工号 = ?"),
            {l.date, kind, nullIfEmpty(l.reason), l.staffNo});
    else
        db.exec(
            QStringLiteral("UPDATE 员工档案 SET 岗位编号 = NULL, 离职日期 = ?, 离职原因 = ? WHERE 工号 = ?"),
            {l.date, nullIfEmpty(l.reason), l.staffNo});
    // A membership that begins after the leaving day was opened ahead, by a post move that kept
    // him on his old type's sheet to its end (or by a clerk): he leaves before it begins, so it
    // holds none of his days. One left would hold him again from its start, as if he came back.
    db.exec(QStringLiteral("DELETE FROM 员工考勤部门设置 WHERE 员工编号 = ? AND 设置日期 > ?"), {l.staffNo, l.date});
    stopCurrentContracts(db, l.staffNo, l.date, l.kind ? kind : nullIfEmpty(l.reason));
    if (const LeavingTeamsEnd& endTeams = installedTeamsEnd())
        endTeams(db, l.staffNo, l.date);
    return {};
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
    return QStringLiteral("(%1.入职日期 IS NULL OR %1.入职日期 <= ?) AND (%1.离职日期 IS NULL OR %1.离职日期 >= ?)")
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

} // namespace q::organisation
