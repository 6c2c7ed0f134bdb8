/*
 * Creates and accesses the two SQLite stores behind the time-clock windows. The set-up routine
 * makes the files and tables over short connections of its own, while the other functions work on
 * a connection the caller passes in. Punches go in without an upload time, and that NULL is what
 * later selects them as pending.
 */
#include "attendance/punches/TerminalStore.h"

#include <QDir>
#include <QUuid>

namespace q::attendance {

void createAttendanceStores(const QString& dir)
{
    const std::pair<QString, QString> stores[] = {
        {kAttendanceMdfFile, QStringLiteral("CREATE TABLE IF NOT EXISTS AttData (ID INTEGER PRIMARY KEY "
                                            "AUTOINCREMENT, CodeNo VARCHAR(50), Time VARCHAR(30), "
                                            "UploadTime VARCHAR(30))")},
        {kAttendanceLdfFile,
         QStringLiteral("CREATE TABLE IF NOT EXISTS Parameters (ComNo SMALLINT, EquipmentNo SMALLINT)")},
    };
    for (const auto& [file, table] : stores) {
        const QString path = QDir(dir).filePath(file);
        // A fresh UUID in the name keeps this short-lived connection apart from every other,
        // including the one of the round before.
        Db db(QStringLiteral("quillon_store_") + QUuid::createUuid().toString(QUuid::Id128));
        // The time clock's own store, not Quillon's database: SQLite files whatever backend
        // Quillon runs on.
        ConnectionTarget t;
        t.backend = Backend::SQLite;
        t.file = path;
        db.open(t);
        // IF NOT EXISTS leaves a table and its rows alone, so the windows can run this at each
        // load.
        db.exec(table);
        db.close();
    }
}

std::optional<TerminalParameters> readTerminalParameters(Db& ldf)
{
    Query r(ldf, QStringLiteral("SELECT Parameters.ComNo, Parameters.EquipmentNo FROM Parameters"));
    if (!r.next())
        return std::nullopt;
    return TerminalParameters{r.integer(0), r.integer(1)};
}

void saveTerminalParameters(Db& ldf, const TerminalParameters& p)
{
    Transaction t(ldf);
    // No WHERE is needed with at most one row; a count of 0 means the table was empty, and only
    // then is the row inserted.
    if (ldf.exec(QStringLiteral("UPDATE Parameters SET ComNo = ?, EquipmentNo = ?"), {p.port, p.terminal}) ==
        0)
        ldf.exec(QStringLiteral("INSERT INTO Parameters (ComNo, EquipmentNo) VALUES (?, ?)"),
                 {p.port, p.terminal});
    t.commit();
}

std::vector<StoredPunch> readPendingPunches(Db& mdf)
{
    std::vector<StoredPunch> out;
    Query r(mdf, QStringLiteral("SELECT ID, CodeNo, Time FROM AttData WHERE UploadTime IS NULL ORDER BY ID"));
    while (r.next())
        out.push_back({r.value(0).toLongLong(), r.str(1), r.str(2)});
    return out;
}

qint64 storePunch(Db& mdf, const QString& card, const QString& time)
{
    return mdf.insertReturningId(QStringLiteral("INSERT INTO AttData (CodeNo, Time) VALUES (?, ?)"),
                                 {card, time});
}

} // namespace q::attendance
