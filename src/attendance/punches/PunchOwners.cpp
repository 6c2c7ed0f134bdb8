#include "attendance/punches/PunchOwners.h"

#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchImportRules.h"
#include "core/IdSlices.h"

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
        // The number a history row lists an employee by, back to his 工号: the number the card
        // issue lists him by now comes first, then his 工号, then a 正式工号 or 临时工号 he
        // was listed by before the other was given; the first employee of each kind wins.
        QHash<QString, QPair<int, QString>> staffOf;
        const auto offer = [&](const QString& number, int rank, const QString& staffNo) {
            if (number.trimmed().isEmpty())
                return;
            const QString key = staffNoKey(number);
            const auto it = staffOf.constFind(key);
            if (it == staffOf.cend() || it->first > rank)
                staffOf.insert(key, {rank, staffNo});
        };
        Query q(db, QStringLiteral(
                        "SELECT 工号, 正式工号, 临时工号 FROM 员工档案 WHERE 工号 IS NOT NULL ORDER BY ID"));
        while (q.next()) {
            const QString staffNo = q.str(0), formal = q.str(1).trimmed(), temporary = q.str(2).trimmed();
            offer(listedStaffNo(formal, temporary, staffNo), 0, staffNo);
            offer(staffNo, 1, staffNo);
            offer(formal, 2, staffNo);
            offer(temporary, 3, staffNo);
        }
        for (const Row& r : history) {
            const auto it = staffOf.constFind(staffNoKey(r.listedNo));
            out.cards_[r.card].push_back({it != staffOf.cend() ? it->second : r.listedNo, r.start, r.end});
        }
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
    if (it != cards_.cend())
        for (const Holding& h : *it)
            if ((!h.start.isValid() || h.start <= day) && (!h.end.isValid() || day < h.end))
                return h.staffNo;
    return code;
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
    // A sheet releases tens of thousands of rows: a code that is the staff's on every day goes
    // in a list of codes, a card that changed hands within the period by the runs of days on
    // which one of them held it.
    QStringList whole;
    const auto release = [&](const QString& code, const QDate& runStart, const QDate& runEnd) {
        const QDateTime a = std::max(from, QDateTime(runStart, QTime(0, 0)));
        const QDateTime b = std::min(until, QDateTime(runEnd.addDays(1), QTime(0, 0)));
        db.exec(QStringLiteral("UPDATE 考勤机数据 SET 读取 = 0 WHERE 读取 <> 0 AND CodeNo = ? AND 时间 >= ? "
                               "AND 时间 < ?"),
                {code, a, b});
    };
    for (const QString& code : owners.codesOf(staffNos)) {
        if (!owners.isCard(code)) {
            whole << code;
            continue;
        }
        std::vector<std::pair<QDate, QDate>> runs;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!staffNos.contains(owners.ownerOf(code, d)))
                continue;
            if (!runs.empty() && runs.back().second.addDays(1) == d)
                runs.back().second = d;
            else
                runs.emplace_back(d, d);
        }
        if (runs.size() == 1 && runs.front().first == first && runs.front().second == last)
            whole << code;
        else
            for (const auto& [a, b] : runs)
                release(code, a, b);
    }
    for (qsizetype at = 0; at < whole.size(); at += kIdSlice) {
        const QStringList part = whole.mid(at, kIdSlice);
        std::vector<QVariant> params{from, until};
        params.insert(params.end(), part.begin(), part.end());
        db.exec(
            QStringLiteral("UPDATE 考勤机数据 SET 读取 = 0 WHERE 读取 <> 0 AND 时间 >= ? AND 时间 < ? AND "
                           "CodeNo IN (%1)")
                .arg(marks(part.size())),
            params);
    }
}

} // namespace q::att
