/*
 * Moves punches in two stages, from a terminal into the local database and from there into the
 * server's punch table. readTerminalPunches stores the records one by one and returns them with
 * their local IDs; uploadPunches takes such stored punches, adds them to 考勤机数据 and stamps their
 * local rows with the upload time.
 */
#include "attendance/punches/PunchUploadRules.h"

#include "attendance/punches/TerminalRecords.h"
#include "core/Dates.h"

#include <QStringList>
#include <algorithm>

namespace q::attendance {

TerminalReading readTerminalPunches(TerminalLibrary& lib, Db& mdf, int port, int terminal, const QDate& today,
                                    const std::function<void()>& reading)
{
    TerminalReading r;
    // A reading that runs to its end leaves the port open, so it is closed before being opened
    // again.
    lib.SD_Close();
    r.openResult = lib.SD_Open(port);
    if (r.openResult != 0)
        return r;
    qint32 count = -1;
    r.recordResult = lib.SD_ReadRecord(terminal, count);
    if (r.recordResult != 0) {
        lib.SD_Close();
        return r;
    }
    // A count of 0, or the initial -1 left unchanged, means no records: neither the callback nor
    // the loop runs.
    r.count = count < 1 ? 0 : count;
    if (r.count > 0 && reading)
        reading();
    for (int i = 0; i < r.count; ++i) {
        QByteArray record(9, '\0');
        if (const int e = lib.SD_ReadEvent(terminal, record); e != 0) {
            r.stopped = true;
            r.eventResult = e;
            break;
        }
        const PunchText p = decodePunch(record, today);
        try {
            // Stored before it is cleared, so a punch that cannot be stored is not cleared from
            // the terminal. If clearing the third of five records fails, r.read holds three
            // punches while two were cleared.
            r.read.push_back({storePunch(mdf, p.card, p.time), p.card, p.time});
        } catch (const DbError& e) {
            r.storeError = e;
            r.stopped = true;
            break;
        }
        if (const int e = lib.SD_ClearEvent(terminal); e != 0) {
            r.stopped = true;
            r.eventResult = e;
            break;
        }
    }
    if (r.stopped)
        lib.SD_Close();
    return r;
}

void uploadPunches(Db& main, Db& mdf, int terminal, const std::vector<StoredPunch>& punches,
                   const QDateTime& now)
{
    if (punches.empty())
        return;
    // Every time is converted before a transaction opens, so one unreadable time refuses the whole
    // upload with nothing written.
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(punches.size());
    std::vector<QVariant> ids;
    for (const StoredPunch& p : punches) {
        const QDateTime t = dateTimeOfText(p.time);
        if (!t.isValid())
            throw DbError(-1, QStringLiteral("打卡时间“%1”不是有效的日期时间。").arg(p.time));
        // Filed under the card as the terminal gave it; PunchOwners works out whose punch it is
        // when the rows are read.
        rows.push_back({p.card, t, terminal});
        ids.push_back(p.id);
    }
    Transaction server(main);
    main.insertRows(QStringLiteral("考勤机数据"),
                    {QStringLiteral("CodeNo"), QStringLiteral("时间"), QStringLiteral("考勤机编号")}, rows);
    // The marks are written now, so that a local failure stops the upload before the commit,
    // but they take effect only after the server has committed.
    Transaction local(mdf);
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    constexpr size_t kPerStatement = 500;
    // 1,200 IDs go out as 500, 500 and 200, each statement binding the stamp ahead of its IDs to
    // match the order of the placeholders.
    for (size_t start = 0; start < ids.size(); start += kPerStatement) {
        const size_t end = std::min(ids.size(), start + kPerStatement);
        std::vector<QVariant> params{stamp};
        params.insert(params.end(), ids.begin() + static_cast<long>(start),
                      ids.begin() + static_cast<long>(end));
        mdf.exec(QStringLiteral("UPDATE AttData SET UploadTime = ? WHERE ID IN (%1)")
                     .arg(QStringList(static_cast<qsizetype>(end - start), QStringLiteral("?"))
                              .join(QLatin1Char(','))),
                 params);
    }
    server.commit();
    local.commit();
}

} // namespace q::attendance
