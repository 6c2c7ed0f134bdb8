#include "attendance/punches/PunchOwners.h"

#include "personnel/settings/StaffNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

#include <algorithm>

namespace q::attendance {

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
    return PunchOwners(personnel::CardHolders::read(db, first, last), personnel::formalNumberHolders(db));
}

QString PunchOwners::ownerOf(const QString& code, const QDate& day) const
{
    const QString holder = holders_.holderOn(code, day);
    return holder.isEmpty() ? numberOwnerOf(code) : holder;
}

QString PunchOwners::numberOwnerOf(const QString& code) const
{
    return formal_.value(code, code);
}

QStringList PunchOwners::numbersOf(const QSet<QString>& staffNos) const
{
    QSet<QString> codes = staffNos;
    for (auto it = formal_.cbegin(); it != formal_.cend(); ++it)
        if (staffNos.contains(it.value()))
            codes.insert(it.key());
    QStringList out(codes.begin(), codes.end());
    out.sort();
    return out;
}

QString codeListValue(const QStringList& codes)
{
    QJsonArray list;
    for (const QString& c : codes)
        list.append(QJsonArray{c});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::vector<QDateTime> clockPunchesOf(Db& db, const QString& staffNo, const QDateTime& from,
                                      const QDateTime& until)
{
    std::vector<QDateTime> out;
    if (!from.isValid() || !until.isValid() || until <= from)
        return out;
    const PunchOwners owners = PunchOwners::read(db, from.date(), until.addSecs(-1).date());
    // His numbers as stored, and the cards he held in any case of their letters.
    const Dialect d = db.dialect();
    const QString list = d.jsonListRows({{QStringLiteral("c"), JsonValue::Text}});
    QString codes = QStringLiteral("CodeNo IN (SELECT c FROM (%1) n)").arg(list);
    std::vector<QVariant> params{codeListValue(owners.numbersOf({staffNo}))};
    if (const QStringList cards = owners.cardKeysOf({staffNo}); !cards.isEmpty()) {
        codes = QStringLiteral("(%1 OR %2 IN (SELECT c FROM (%3) k))")
                    .arg(codes, personnel::cardCodeSqlKey(QStringLiteral("CodeNo")), list);
        params.push_back(codeListValue(cards));
    }
    params.push_back(from);
    params.push_back(until);
    Query q(db,
            QStringLiteral("SELECT CodeNo, 时间 FROM 考勤机数据 WHERE %1 AND 时间 >= ? AND 时间 < ? AND %2")
                .arg(codes, clockPunchCondition()),
            params);
    while (q.next()) {
        const QDateTime t = q.dateTime(1);
        if (t.isValid() && owners.ownerOf(q.str(0), t.date()) == staffNo)
            out.push_back(t);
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
    // The rows to release: a code that is the staff's on every day of the period is released
    // whole; a card that changed hands within it, as runs of the moments from and until which
    // its rows are the staff's (one per stretch of days on which one of them held it).
    // Numbers as stored, and cards as compared in any case of their letters.
    struct Codes
    {
        QStringList whole;
        QJsonArray runs;
    };
    Codes numbers, cards;
    // The stretches of days on which the rows under a code are the staff's.
    const auto releaseDays = [&](Codes& into, const QString& code) {
        std::vector<std::pair<QDate, QDate>> days;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!staffNos.contains(owners.ownerOf(code, d)))
                continue;
            if (!days.empty() && days.back().second.addDays(1) == d)
                days.back().second = d;
            else
                days.emplace_back(d, d);
        }
        if (days.size() == 1 && days.front() == std::pair{first, last}) {
            into.whole << code;
            return;
        }
        for (const auto& [a, b] : days)
            into.runs.append(QJsonArray{
                code,
                std::max(from, QDateTime(a, QTime(0, 0))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                std::min(until, QDateTime(b.addDays(1), QTime(0, 0))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    };
    // A number that is also a card (kept so by an older database) is the card holder's on the
    // days someone holds it and the number's on the others.
    for (const QString& number : owners.numbersOf(staffNos)) {
        if (owners.isCard(number))
            releaseDays(numbers, number);
        else
            numbers.whole << number;
    }
    for (const QString& card : owners.cardKeysOf(staffNos))
        releaseDays(cards, card);
    // A sheet releases tens of thousands of rows under thousands of codes: the codes are bound
    // as one value (a JSON list), which the database joins to the rows through their index of
    // codes and times. The server plans it the same whatever the list holds; a long list of
    // bound codes in slices had it plan each slice blind, at seconds a slice. The codes of the
    // whole period go by one statement that updates each row as it finds it; the runs, by a
    // join that collects the rows first.
    const Dialect d = db.dialect();
    const QString codeRows = d.jsonListRows({{QStringLiteral("c"), JsonValue::Text}});
    const QString runRows = d.jsonListRows({{QStringLiteral("c"), JsonValue::Text},
                                            {QStringLiteral("a"), JsonValue::Moment},
                                            {QStringLiteral("b"), JsonValue::Moment}});
    const auto releaseCodes = [&](const Codes& codes, const QString& codeOf) {
        if (!codes.whole.isEmpty())
            db.exec(QStringLiteral("UPDATE 考勤机数据 SET 读取 = 0 WHERE %1 AND 时间 >= ? AND 时间 < ? AND 读取 = 1")
                        .arg(d.isOneOf(codeOf.arg(QStringLiteral("CodeNo")),
                                       QStringLiteral("SELECT c FROM (%1) AS codes").arg(codeRows))),
                    {codeListValue(codes.whole), from, until});
        if (!codes.runs.isEmpty())
            db.exec(QStringLiteral(
                        "UPDATE 考勤机数据 SET 读取 = 0 FROM (%1) AS runs WHERE %2 = runs.c "
                        "AND 考勤机数据.时间 >= runs.a AND 考勤机数据.时间 < runs.b AND 考勤机数据.读取 = 1")
                        .arg(runRows, codeOf.arg(QStringLiteral("考勤机数据.CodeNo"))),
                    {QString::fromUtf8(QJsonDocument(codes.runs).toJson(QJsonDocument::Compact))});
    };
    releaseCodes(numbers, QStringLiteral("%1"));
    releaseCodes(cards, personnel::cardCodeSqlKey(QStringLiteral("%1")));
}

} // namespace q::attendance
