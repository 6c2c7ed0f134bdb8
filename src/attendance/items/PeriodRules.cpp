/*
 * Reads and writes two small settings, the attendance period and the lateness limits. Stale edits
 * are caught with row stamps: a read hands out a stamp, the caller keeps it while the user edits,
 * and the save compares it with the database inside its transaction. A refused save comes back as
 * text before the commit is reached, and an empty text means the change was committed.
 */
#include "attendance/items/PeriodRules.h"

#include <algorithm>

namespace q::attendance {

QString checkWholeNumber(const QString& text, const QString& emptyMessage)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return emptyMessage;
    bool ok = false;
    // toInt also fails outside the int range, so 3000000000 is refused like letters are.
    t.toInt(&ok);
    if (!ok || t.contains(QLatin1Char('.')))
        return kNotWholeNumber;
    return {};
}

AttendancePeriod readAttendancePeriod(Db& db)
{
    AttendancePeriod p;
    // With nothing stored the stamp is taken for ID 0 and records that no row was there.
    QVariant id = 0;
    Query q(db, QStringLiteral("SELECT ID, 起始日期, 截止日期 FROM 考勤期设置 ORDER BY ID"));
    if (q.next()) {
        id = q.value(0);
        p.start = q.integer(1);
        p.end = q.integer(2);
        p.stored = true;
    }
    p.stamp = stampRow(db, QStringLiteral("考勤期设置"), {QStringLiteral("ID")}, {id});
    return p;
}

QString saveAttendancePeriod(Db& db, int start, int end, const RowStamp& loaded)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("考勤期设置")); // two first saves add one row only
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    const QVariant id = db.scalar(QStringLiteral("SELECT MIN(ID) FROM 考勤期设置"));
    if (id.isNull()) {
        db.exec(QStringLiteral("INSERT INTO 考勤期设置 (起始日期, 截止日期) VALUES (?, ?)"), {start, end});
    } else {
        // A stamp of no row says nothing of a row added since under another ID, so a first save
        // that now finds one is refused here instead of overwriting it.
        if (!loaded.existed)
            return kRowChangedByOtherUser;
        db.exec(QStringLiteral("UPDATE 考勤期设置 SET 起始日期 = ?, 截止日期 = ? WHERE ID = ?"),
                {start, end, id});
    }
    t.commit();
    return {};
}

std::vector<LatenessLimit> latenessLimits(Db& db)
{
    std::vector<LatenessLimit> out;
    Query q(db, QStringLiteral("SELECT ID, 名称, 时限 FROM 迟到早退期限表 ORDER BY ID"));
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.integer(2)});
    return out;
}

RowStamp stampLatenessLimit(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("迟到早退期限表"), {QStringLiteral("ID")}, {id});
}

LimitSave addLatenessLimit(Db& db, const QString& name, int minutes)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("迟到早退期限表"));
    // Checked after the table lock, so the name cannot be added by someone else between this test
    // and the insert.
    if (db.exists(QStringLiteral("SELECT 1 FROM 迟到早退期限表 WHERE 名称 = ?"), {name}))
        return {kLimitNameExists};
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 迟到早退期限表 (名称, 时限) VALUES (?, ?)"), {name, minutes});
    t.commit();
    return {{}, id};
}

LimitSave changeLatenessLimit(Db& db, qint64 id, const QString& name, int minutes, const RowStamp& loaded)
{
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return {r};
    db.exec(QStringLiteral("UPDATE 迟到早退期限表 SET 名称 = ?, 时限 = ? WHERE ID = ?"), {name, minutes, id});
    t.commit();
    return {{}, id};
}

} // namespace q::attendance
