/*
 * Reads, labels, saves, ends and deletes the clerk rows of an attendance type. Loading pairs the
 * name stored in each row with whoever holds the post on a given day, and the row's own text
 * methods turn that pair into what a list shows. Saving checks the form before it opens a
 * transaction, and an edit also depends on the stamp taken when the row was shown.
 */
#include "attendance/setup/ClerkRules.h"

#include "attendance/setup/ApprovalStepRules.h"
#include "core/Codes.h"
#include "organisation/PostHoldings.h"

namespace q::attendance {

QString ClerkRow::postText() const
{
    QString s = codeAndName(postCode, postName);
    if (postEnded)
        s += QStringLiteral("(已终止)");
    return s;
}

QString ClerkRow::shownName() const
{
    // An empty current name means the join in loadClerks found no holder or no employee record.
    // With stored name A and holder B the text is "当前：B 原：A"; when both are A it is just "A".
    if (currentName.isEmpty())
        return QStringLiteral("当前无员工 原：") + storedName;
    if (currentName != storedName)
        return QStringLiteral("当前：") + currentName + QStringLiteral(" 原：") + storedName;
    return storedName;
}

std::vector<ClerkRow> loadClerks(Db& db, qint64 typeId, bool showEnded, const QDate& day)
{
    // Left joins keep a clerk row whose post is vacant, while the inner join drops one whose post
    // is gone.
    QString sql =
        QStringLiteral(
            "SELECT c.ID, c.岗位编号, p.岗位名称, p.终止日期, c.姓名, e.姓名, c.开始日期, c.终止日期 "
            "FROM 考勤人员设置 c JOIN 岗位信息new p ON c.岗位编号 = p.岗位代号 "
            "LEFT JOIN %1 ph ON ph.岗位代号 = p.岗位代号 AND %2 "
            "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 WHERE c.考勤ID = ?")
            .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph")));
    if (!showEnded)
        sql += QStringLiteral(" AND c.终止日期 IS NULL");
    sql += QStringLiteral(" ORDER BY c.开始日期, c.岗位编号, c.ID");
    std::vector<ClerkRow> out;
    std::vector<QVariant> values = q::organisation::heldInValues(day, day);
    // Placeholders bind by position: the holding condition sits in the join, ahead of the WHERE,
    // so its values must precede the type id.
    values.push_back(typeId);
    Query q(db, sql, values);
    while (q.next()) {
        ClerkRow r;
        r.id = q.value(0).toLongLong();
        r.postCode = q.str(1);
        r.postName = q.str(2);
        r.postEnded = !q.isNull(3);
        r.storedName = q.str(4);
        r.currentName = q.str(5);
        r.start = q.date(6);
        r.ended = q.date(7);
        out.push_back(r);
    }
    return out;
}

RowStamp stampClerk(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("考勤人员设置"), {QStringLiteral("ID")}, {id});
}

ClerkResult saveClerk(Db& db, const ClerkForm& f)
{
    if (f.typeId <= 0)
        return {kChooseTypeFirst};
    const QString post = f.postText.trimmed();
    // The text must hold a code, a space and a name. Trimming comes first, so "12 " counts as a
    // bare code and is refused.
    if (post.isEmpty() || !post.contains(QLatin1Char(' ')))
        return {QStringLiteral("请选择考勤员岗位！")};
    if (!f.start.isValid())
        return {QStringLiteral("请选择开始日期！")};
    const QString name = f.holderName.trimmed();
    Transaction t(db);
    qint64 id = f.id;
    if (f.id == 0) {
        id = db.insertReturningId(
            QStringLiteral("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号, 姓名, 开始日期) VALUES (?, ?, ?, ?)"),
            {f.typeId, codeOf(post), name, f.start});
    } else {
        // A refusal here returns before anything is written. The update leaves 考勤ID and 终止日期 as
        // they are.
        if (QString r = checkEditedRowUnchanged(db, f.stamp); !r.isEmpty())
            return {r};
        db.exec(QStringLiteral("UPDATE 考勤人员设置 SET 岗位编号 = ?, 姓名 = ?, 开始日期 = ? WHERE ID = ?"),
                {codeOf(post), name, f.start, f.id});
    }
    t.commit();
    return {QString(), id};
}

void endClerk(Db& db, qint64 id, const QDate& day)
{
    // The row stays in the table; loadClerks then returns it only with showEnded.
    db.exec(QStringLiteral("UPDATE 考勤人员设置 SET 终止日期 = ? WHERE ID = ?"), {day, id});
}

void deleteClerk(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 考勤人员设置 WHERE ID = ?"), {id});
}

} // namespace q::attendance
