#include "attendance/punches/PunchOwners.h"

#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchImportRules.h"
#include "core/IdSlices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

#include <algorithm>

namespace q::att {

QString clockPunchCondition(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("((%1考勤项目编号 IS NULL OR %1考勤项目编号 = '') AND (%1考勤项目名称 IS NULL OR "
                          "%1考勤项目名称 = ''))")
        .arg(a);
}

bool isClockPunch(const QString& itemCode, const QString& itemName)
{
    return itemCode.isEmpty() && itemName.isEmpty();
}

ListedNumbers ListedNumbers::read(Db& db)
{
    ListedNumbers out;
    const auto offer = [&](const QString& number, int rank, const QString& staffNo) {
        if (number.trimmed().isEmpty())
            return;
        const QString key = staffNoKey(number);
        const auto it = out.staffOf_.constFind(key);
        if (it == out.staffOf_.cend() || it->first > rank)
            out.staffOf_.insert(key, {rank, staffNo});
    };
    Query q(db,
            QStringLiteral("SELECT 工号, 正式工号, 临时工号 FROM 员工档案 WHERE 工号 IS NOT NULL ORDER BY ID"));
    while (q.next()) {
        const QString staffNo = q.str(0), formal = q.str(1).trimmed(), temporary = q.str(2).trimmed();
        offer(listedStaffNo(formal, temporary, staffNo), 0, staffNo);
        offer(staffNo, 1, staffNo);
        offer(formal, 2, staffNo);
        offer(temporary, 3, staffNo);
    }
    return out;
}

QString ListedNumbers::staffNoOf(const QString& listedNo) const
{
    const auto it = staffOf_.constFind(staffNoKey(listedNo));
    return it != staffOf_.cend() ? it->second : listedNo;
}

PunchOwners PunchOwners::read(Db& db, const QDate& first, const QDate& last)
{
    PunchOwners out;
    struct Row
    {
        QString listedNo, card;
        QDate start, end;
    };
    std::vector<Row> history;
    {
        Query q(
            db,
            QStringLiteral("SELECT 工号, CodeNo, 开始日期, 终止日期 FROM 员工考勤卡信息 "
                           "WHERE CodeNo IS NOT NULL AND CodeNo <> '' AND 工号 IS NOT NULL "
                           "AND (终止日期 IS NULL OR 终止日期 > ?) AND (开始日期 IS NULL OR 开始日期 <= ?) "
                           "ORDER BY ID"),
            {first, last});
        while (q.next())
            history.push_back(
                {q.str(0), q.str(1), q.isNull(2) ? QDate() : q.date(2), q.isNull(3) ? QDate() : q.date(3)});
    }
    if (!history.empty()) {
        const ListedNumbers numbers = ListedNumbers::read(db);
        for (const Row& r : history)
            out.cards_[r.card].push_back({numbers.staffNoOf(r.listedNo), r.start, r.end});
    }
    // A card the history never saw is the card of whoever carries it, the employed first; a
    // "card" that is someone's 工号 is that employee's number, never a card.
    Query q(db, QStringLiteral(
                    "SELECT e.员工卡号, e.工号 FROM 员工档案 e WHERE e.员工卡号 IS NOT NULL "
                    "AND e.员工卡号 <> '' AND e.工号 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                    "员工考勤卡信息 c WHERE c.CodeNo = e.员工卡号) AND NOT EXISTS (SELECT 1 FROM 员工档案 o "
                    "WHERE o.工号 = e.员工卡号) "
                    "ORDER BY CASE WHEN e.离职日期 IS NULL THEN 0 ELSE 1 END, e.ID"));
    while (q.next()) {
        std::vector<Holding>& h = out.cards_[q.str(0)];
        if (h.empty())
            h.push_back({q.str(1), {}, {}});
    }
    return out;
}

QString PunchOwners::ownerOf(const QString& code, const QDate& day) const
{
    const auto it = cards_.constFind(code);
    if (it == cards_.cend())
        return code;
    // The holdings are in the order they were written: of those that hold the day, the one
    // issued last wins.
    const Holding* owner = nullptr;
    for (const Holding& h : *it)
        if ((!h.start.isValid() || h.start <= day) && (!h.end.isValid() || day < h.end) &&
            (!owner || !owner->start.isValid() || (h.start.isValid() && h.start >= owner->start)))
            owner = &h;
    return owner ? owner->staffNo : code;
}

QStringList PunchOwners::codesOf(const QSet<QString>& staffNos) const
{
    QSet<QString> codes = staffNos;
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it)
        for (const Holding& h : it.value())
            if (staffNos.contains(h.staffNo))
                codes.insert(it.key());
    QStringList out(codes.begin(), codes.end());
    out.sort();
    return out;
}

namespace {

// "?, ?, ..." for n values.
QString marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

} // namespace

std::vector<QDateTime> clockPunchesOf(Db& db, const QString& staffNo, const QDateTime& from,
                                      const QDateTime& until)
{
    std::vector<QDateTime> out;
    if (!from.isValid() || !until.isValid() || until <= from)
        return out;
    const PunchOwners owners = PunchOwners::read(db, from.date(), until.addSecs(-1).date());
    const QStringList codes = owners.codesOf({staffNo});
    for (qsizetype at = 0; at < codes.size(); at += kIdSlice) {
        const QStringList part = codes.mid(at, kIdSlice);
        std::vector<QVariant> params(part.begin(), part.end());
        params.push_back(from);
        params.push_back(until);
        Query q(db,
                QStringLiteral(
                    "SELECT CodeNo, 时间 FROM 考勤机数据 WHERE CodeNo IN (%1) AND 时间 >= ? AND 时间 < ? "
                    "AND %2")
                    .arg(marks(part.size()), clockPunchCondition()),
                params);
        while (q.next()) {
            const QDateTime t = q.dateTime(1);
            if (t.isValid() && owners.ownerOf(q.str(0), t.date()) == staffNo)
                out.push_back(t);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

void releaseRowsOf(Db& db, const QSet<QString>& staffNos, const QDateTime& from, const QDateTime& until)
{
    if (staffNos.isEmpty() || until <= from)
        return;
    const QDate first = from.date(), last = until.addSecs(-1).date();
    const PunchOwners owners = PunchOwners::read(db, first, last);
    // The rows to release, as runs of a code and the moments from and until which its rows are
    // the staff's: a code that is theirs on every day is one run of the whole period, a card
    // that changed hands within it one run per stretch of days on which one of them held it.
    QJsonArray runs;
    const auto release = [&](const QString& code, const QDateTime& a, const QDateTime& b) {
        runs.append(QJsonArray{code, a.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               b.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    };
    for (const QString& code : owners.codesOf(staffNos)) {
        if (!owners.isCard(code)) {
            release(code, from, until);
            continue;
        }
        std::vector<std::pair<QDate, QDate>> days;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!staffNos.contains(owners.ownerOf(code, d)))
                continue;
            if (!days.empty() && days.back().second.addDays(1) == d)
                days.back().second = d;
            else
                days.emplace_back(d, d);
        }
        for (const auto& [a, b] : days)
            release(code, std::max(from, QDateTime(a, QTime(0, 0))),
                    std::min(until, QDateTime(b.addDays(1), QTime(0, 0))));
    }
    if (runs.isEmpty())
        return;
    // A sheet releases tens of thousands of rows under thousands of codes: one statement, the
    // runs bound as one value (a JSON list), which the database joins to the rows through their
    // index of codes and times. The server plans it the same whatever the list holds; a long
    // list of bound codes in slices had it plan each slice blind, at seconds a slice.
    const QString runRows =
        db.backend() == Backend::PostgreSQL
            ? QStringLiteral("SELECT r->>0 AS c, CAST(r->>1 AS TIMESTAMP) AS a, CAST(r->>2 AS TIMESTAMP) AS b "
                             "FROM json_array_elements(CAST(? AS json)) AS r")
            : QStringLiteral("SELECT json_extract(value, '$[0]') AS c, json_extract(value, '$[1]') AS a, "
                             "json_extract(value, '$[2]') AS b FROM json_each(?)");
    db.exec(QStringLiteral("UPDATE 考勤机数据 SET 读取 = 0 FROM (%1) AS runs WHERE 考勤机数据.CodeNo = runs.c "
                           "AND 考勤机数据.时间 >= runs.a AND 考勤机数据.时间 < runs.b AND 考勤机数据.读取 <> 0")
                .arg(runRows),
            {QString::fromUtf8(QJsonDocument(runs).toJson(QJsonDocument::Compact))});
}

} // namespace q::att
