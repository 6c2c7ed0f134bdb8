#include "personnel/record/CardHoldings.h"

#include "core/Codes.h"
#include "core/IdSlices.h"
#include "core/Numbers.h"
#include "core/RowCheck.h"
#include "organisation/Leaving.h"
#include "personnel/settings/StaffNumber.h"

#include <algorithm>
#include <map>

namespace q::personnel {

namespace {

const QString kHistory = QStringLiteral("员工考勤卡信息");

// A card is one card in whatever case it is written (cardCodeKey): the history and the records
// are searched by that form, and so compared here rather than by a bound value.
bool historySawCard(Db& db, const QString& card)
{
    const QString key = cardCodeKey(card);
    Query r(db, QStringLiteral("SELECT DISTINCT CodeNo FROM 员工考勤卡信息 WHERE CodeNo IS NOT NULL AND CodeNo <> ''"));
    while (r.next())
        if (cardCodeKey(r.str(0)) == key)
            return true;
    return false;
}

struct Carrier
{
    qint64 id = 0;
    QString staffNo, formal, temporary, name, card;
    QDate entered; // 入职日期: the record's start; invalid when the record has none
};
// The records carrying the card (compared as cards are), those employed today or later first,
// then by ID; with `standingFrom` those employed on that day or a later one alone (a leaver up
// to his leaving day, his last); never the record `except`.
std::vector<Carrier> carriersOf(Db& db, const QString& card, qint64 except, const QDate& standingFrom = {})
{
    std::vector<Carrier> out;
    const QString key = cardCodeKey(card);
    std::vector<QVariant> values{except};
    QString standing;
    if (standingFrom.isValid()) {
        standing = QStringLiteral(" AND NOT ") + organisation::goneByCondition(QStringLiteral("e"));
        for (QVariant& v : organisation::goneByValues(standingFrom))
            values.push_back(std::move(v));
    }
    for (QVariant& v : organisation::goneByValues(QDate::currentDate()))
        values.push_back(std::move(v));
    Query r(db,
            QStringLiteral("SELECT e.ID, e.工号, e.正式工号, e.临时工号, e.姓名, e.员工卡号, e.入职日期 FROM 员工档案 e "
                           "WHERE e.ID <> ? AND e.员工卡号 IS NOT NULL AND e.员工卡号 <> ''%1 "
                           "ORDER BY CASE WHEN %2 THEN 1 ELSE 0 END, e.ID")
                .arg(standing, organisation::goneByCondition(QStringLiteral("e"))),
            values);
    while (r.next())
        if (cardCodeKey(r.str(5)) == key)
            out.push_back({r.value(0).toLongLong(), r.str(1), r.str(2).trimmed(), r.str(3).trimmed(),
                           r.str(4), r.str(5), r.isNull(6) ? QDate() : r.date(6)});
    return out;
}

// What a listed number means when compared: a number without its leading zeros, any other text
// as it is.
QString numberKey(const QString& code)
{
    const QString t = code.trimmed();
    return isDigitString(t) ? withoutLeadingZeros(t) : code;
}

// A card carried on records alone (written around this owner) enters the history as the
// holding the readers gave it: the first carrier's (the employed first), from his record's
// start (his 入职日期, written out so that the row says it) and still open. A code that is
// someone's 工号 is his number, never a card.
void bringIntoHistory(Db& db, const QString& card)
{
    if (card.isEmpty() || historySawCard(db, card) ||
        db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ?"), {card}))
        return;
    std::vector<Carrier> carriers = carriersOf(db, card, 0);
    std::erase_if(carriers, [](const Carrier& c) { return c.staffNo.isEmpty(); });
    if (carriers.empty())
        return;
    // Written as the record carries it.
    const Carrier& c = carriers.front();
    db.exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期) VALUES (?, ?, ?)"),
            {listedCardNumber(c.formal, c.temporary, c.staffNo), c.card,
             c.entered.isValid() ? QVariant(c.entered) : QVariant()});
    // From now on a code of the card space as well; one another holds as a number (a 正式工号
    // written around the owners) stays his and the card keeps its days all the same.
    holdNumber(db, c.card, {NumberHolder::Kind::Card, 0, c.staffNo});
}

// The card as the card issue and the record form take it: a typed code (trimmed, in its
// compatibility form, no invisible character), as long as the history's column holds.
TypedCode typedCard(Db& db, const QString& card)
{
    return typedCode(db, card, {QStringLiteral("卡号"), kHistory, QStringLiteral("CodeNo")});
}

// The refusal when the card's code is a number another person holds (his 工号 or 正式工号, a
// recruit's or a staged hire's number): the punches filed under it would be read as either's.
// A code that is the employee's own number names him either way.
QString numberRefusal(Db& db, qint64 employeeId, const QString& card)
{
    const NumberHolder h = codeHolderOfCard(db, card);
    if (!h.held() || h.kind == NumberHolder::Kind::Card ||
        (h.kind == NumberHolder::Kind::Employee && h.id == employeeId))
        return {};
    return QStringLiteral("卡号%1已是%2的员工编号，不能作为考勤卡使用").arg(card, h.staffNumber);
}

} // namespace

QString listedCardNumber(const QString& formalNo, const QString& temporaryNo, const QString& staffNo)
{
    const QString no = !formalNo.isEmpty() ? formalNo : !temporaryNo.isEmpty() ? temporaryNo : staffNo;
    const QString t = no.trimmed();
    return isDigitString(t) ? withoutLeadingZeros(t).rightJustified(6, u'0') : no;
}

ListedNumbers ListedNumbers::read(Db& db)
{
    ListedNumbers out;
    const auto offer = [&](const QString& number, int rank, const QString& staffNo) {
        if (number.trimmed().isEmpty())
            return;
        const QString key = numberKey(number);
        const auto it = out.staffOf_.constFind(key);
        if (it == out.staffOf_.cend() || it->first > rank)
            out.staffOf_.insert(key, {rank, staffNo});
    };
    Query q(db,
            QStringLiteral("SELECT 工号, 正式工号, 临时工号 FROM 员工档案 WHERE 工号 IS NOT NULL ORDER BY ID"));
    while (q.next()) {
        const QString staffNo = q.str(0), formal = q.str(1).trimmed(), temporary = q.str(2).trimmed();
        offer(listedCardNumber(formal, temporary, staffNo), 0, staffNo);
        offer(staffNo, 1, staffNo);
        offer(formal, 2, staffNo);
        offer(temporary, 3, staffNo);
    }
    return out;
}

QString ListedNumbers::staffNoOf(const QString& listedNo) const
{
    const auto it = staffOf_.constFind(numberKey(listedNo));
    return it != staffOf_.cend() ? it->second : listedNo;
}

CardHolders CardHolders::read(Db& db, const QDate& first, const QDate& last)
{
    CardHolders out;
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
        // A holding without a first day was written as held from its record's start: it is his
        // from his 入职日期, never on a day before he was there (a punch under the card then is
        // the card's earlier holder's, or nobody's). Only a record without one leaves it open
        // to every earlier day, there being nothing else to place it by.
        QHash<QString, QDate> entered;
        if (std::any_of(history.begin(), history.end(), [](const Row& r) { return !r.start.isValid(); })) {
            Query e(db, QStringLiteral("SELECT 工号, 入职日期 FROM 员工档案 WHERE 工号 IS NOT NULL "
                                       "AND 入职日期 IS NOT NULL"));
            while (e.next())
                entered.insert(e.str(0), e.date(1));
        }
        for (const Row& r : history) {
            const QString staffNo = numbers.staffNoOf(r.listedNo);
            out.add(r.card, {staffNo, r.start.isValid() ? r.start : entered.value(staffNo), r.end});
        }
    }
    Query q(db, QStringLiteral(
                    "SELECT e.员工卡号, e.工号, e.入职日期 FROM 员工档案 e WHERE e.员工卡号 IS NOT NULL "
                    "AND e.员工卡号 <> '' AND e.工号 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                    "员工考勤卡信息 c WHERE c.CodeNo = e.员工卡号) AND NOT EXISTS (SELECT 1 FROM 员工档案 o "
                    "WHERE o.工号 = e.员工卡号) "
                    "ORDER BY CASE WHEN %1 THEN 1 ELSE 0 END, e.ID")
                    .arg(organisation::goneByCondition(QStringLiteral("e"))),
            organisation::goneByValues(first));
    while (q.next())
        if (!out.cards_.contains(cardCodeKey(q.str(0))))
            out.add(q.str(0), {q.str(1), q.isNull(2) ? QDate() : q.date(2), {}});
    return out;
}

void CardHolders::add(const QString& card, Holding h)
{
    const QString key = cardCodeKey(card);
    h.card = card;
    cards_[key].push_back(std::move(h));
    QStringList& spellings = spellings_[key];
    if (!spellings.contains(card))
        spellings << card;
}

bool CardHolders::isCard(const QString& code) const
{
    return cards_.contains(cardCodeKey(code));
}

QString CardHolders::holderOn(const QString& card, const QDate& day) const
{
    const Holding* holder = holdingOn(cardCodeKey(card), day);
    return holder ? holder->staffNo : QString();
}

QHash<QString, QString> CardHolders::cardsHeldOn(const QDate& day) const
{
    // One card an employee: where an older version left him two on one day, the later issue.
    QHash<QString, const Holding*> his;
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it)
        if (const Holding* h = holdingOn(it.key(), day)) {
            const Holding*& kept = his[h->staffNo];
            if (!kept || (h->start.isValid() && (!kept->start.isValid() || h->start > kept->start)))
                kept = h;
        }
    QHash<QString, QString> out;
    for (auto it = his.cbegin(); it != his.cend(); ++it)
        out.insert(it.key(), it.value()->card);
    return out;
}

const CardHolders::Holding* CardHolders::holdingOn(const QString& key, const QDate& day) const
{
    const auto it = cards_.constFind(key);
    if (it == cards_.cend())
        return nullptr;
    // The holdings are in the order they were written: of those that hold the day, the latest
    // issue wins, and of two issued on one day the one written last.
    const Holding* holder = nullptr;
    for (const Holding& h : *it)
        if ((!h.start.isValid() || h.start <= day) && (!h.end.isValid() || day < h.end) &&
            (!holder || !holder->start.isValid() || (h.start.isValid() && h.start >= holder->start)))
            holder = &h;
    return holder;
}

QStringList CardHolders::cardKeysOf(const QSet<QString>& staffNos) const
{
    // Each spelling kept, in small letters as either database folds it: the server every
    // letter, the embedded file those of ASCII alone.
    const auto asciiLower = [](QString t) {
        for (QChar& c : t)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return t;
    };
    QStringList out;
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it)
        for (const Holding& h : it.value())
            if (staffNos.contains(h.staffNo)) {
                for (const QString& card : spellings_.value(it.key()))
                    out << asciiLower(card) << card.toLower() << asciiLower(card.toUpper());
                break;
            }
    out.removeDuplicates();
    out.sort();
    return out;
}

QString cardHolderOn(Db& db, const QString& card, const QDate& day)
{
    return CardHolders::read(db, day, day).holderOn(card, day);
}

QString cardCarrierRefusal(Db& db, qint64 employeeId, const QString& employeeName, const QString& typed,
                           const QDate& firstDay)
{
    const TypedCode card = typedCard(db, typed);
    if (!card.ok())
        return card.refusal;
    if (QString refusal = numberRefusal(db, employeeId, card.code); !refusal.isEmpty())
        return refusal;
    const std::vector<Carrier> carriers =
        carriersOf(db, card.code, employeeId, firstDay.isValid() ? firstDay : QDate::currentDate());
    if (carriers.empty())
        return {};
    return QStringLiteral("该卡目前由") + carriers.front().name + QStringLiteral("使用，不能发给") + employeeName +
           QStringLiteral("使用");
}

QString holdCard(Db& db, qint64 employeeId, const QString& typed, const QDate& day, HoldingFrom from)
{
    const TypedCode typedCode = typedCard(db, typed);
    if (!typedCode.ok())
        return typedCode.refusal;
    const QString& card = typedCode.code;
    // Holders wait for each other: the checks below see every holding written before. Every
    // writer of the records and the history takes the records first (lockRecordsThenCards).
    lockRecordsThenCards(db);
    QString staffNo, formal, temporary, name, current;
    QDate entered;
    {
        Query r(db,
                QStringLiteral("SELECT 工号, 正式工号, 临时工号, 姓名, COALESCE(员工卡号, ''), 入职日期 FROM 员工档案 "
                               "WHERE ID = ?"),
                {employeeId});
        if (!r.next())
            return kRowDeletedByOtherUser;
        staffNo = r.str(0);
        formal = r.str(1).trimmed();
        temporary = r.str(2).trimmed();
        name = r.str(3).trimmed();
        current = r.str(4).trimmed();
        entered = r.isNull(5) ? QDate() : r.date(5);
    }
    // The first day the card would be his: the day given, or for a card typed on a record his
    // start when that is later (a card someone held before passes to him from then).
    const QDate firstDay =
        from == HoldingFrom::RecordStart && entered.isValid() && entered > day ? entered : day;
    if (QString refusal = cardCarrierRefusal(db, employeeId, name, card, firstDay); !refusal.isEmpty())
        return refusal;
    // The code is held as a card before anything is written: a number given to another at this
    // moment is refused to one of the two by the table of numbers held.
    if (const NumberHolder own = codeHolderOfCard(db, card);
        !(own.kind == NumberHolder::Kind::Employee && own.id == employeeId) &&
        !holdNumber(db, card, {NumberHolder::Kind::Card, 0, staffNo}))
        return numberRefusal(db, employeeId, card).isEmpty()
                   ? QStringLiteral("卡号%1已是其他人员的员工编号，不能作为考勤卡使用").arg(card)
                   : numberRefusal(db, employeeId, card);
    // Someone held the card before when the history saw it or another record carries it: his
    // days stay his, and a card typed on a record counts from the day it was typed.
    const QString key = cardCodeKey(card);
    const std::vector<Carrier> others = carriersOf(db, card, employeeId);
    const bool heldBefore = historySawCard(db, card) || !others.empty();
    bringIntoHistory(db, card);
    if (cardCodeKey(current) != key)
        bringIntoHistory(db, current);
    std::vector<qint64> carrying;
    for (const Carrier& c : others)
        carrying.push_back(c.id);
    forIdSlices(carrying, [&](const QString& marks, const std::vector<QVariant>& ids) {
        db.exec(QStringLiteral("UPDATE 员工档案 SET 员工卡号 = NULL WHERE ID IN (%1)").arg(marks), ids);
    });
    // The holding's first day is written out: a card typed on a record is his from the record's
    // start, his 入职日期, and never before it, also when someone held it before and it passes
    // to him only from the day given. A record without a 入职日期 gives nothing to place it by:
    // the holding has no first day, as the readers take it.
    QVariant start = day;
    if (from == HoldingFrom::RecordStart)
        start = heldBefore ? QVariant(firstDay) : entered.isValid() ? QVariant(entered) : QVariant();
    // A card has one holder on a day, and an employee carries one card: every open holding of
    // this card, whoever held it, and every open holding of this employee, under whichever
    // number the history listed him by, ends on the day given; where the new holding begins
    // later (a record's start ahead), a holder keeps the days up to it, but none after his
    // leaving day (his last).
    const QDate begins = start.isValid() && start.toDate() > day ? start.toDate() : day;
    const QString listed = listedCardNumber(formal, temporary, staffNo);
    const ListedNumbers numbers = ListedNumbers::read(db);
    std::map<QDate, std::vector<qint64>> ending;
    {
        std::vector<std::pair<qint64, QString>> rows; // holding, its holder's 工号
        Query r(db, QStringLiteral("SELECT ID, 工号, CodeNo FROM 员工考勤卡信息 WHERE 终止日期 IS NULL"));
        while (r.next())
            if (cardCodeKey(r.str(2)) == key || r.str(1) == listed || numbers.staffNoOf(r.str(1)) == staffNo)
                rows.emplace_back(r.value(0).toLongLong(), numbers.staffNoOf(r.str(1)));
        QHash<QString, QDate> lastDays;
        if (begins > day && !rows.empty()) {
            // Gone by the new start: his last day lies before it.
            std::vector<QVariant> values = organisation::goneByValues(begins);
            for (const auto& row : rows)
                values.push_back(row.second);
            for (Query e(db,
                         QStringLiteral("SELECT e.工号, e.离职日期 FROM 员工档案 e WHERE %1 AND e.工号 IN (%2)")
                             .arg(organisation::goneByCondition(QStringLiteral("e")),
                                  QStringList(qsizetype(rows.size()), QStringLiteral("?")).join(QLatin1Char(','))),
                         values);
                 e.next();)
                lastDays.insert(e.str(0), e.date(1));
        }
        for (const auto& [id, holder] : rows) {
            const QDate last = lastDays.value(holder);
            ending[last.isValid() ? std::max(day, last.addDays(1)) : begins].push_back(id);
        }
    }
    for (const auto& [ends, ids] : ending)
        forIdSlices(ids, [&](const QString& marks, const std::vector<QVariant>& slice) {
            std::vector<QVariant> params{ends};
            params.insert(params.end(), slice.begin(), slice.end());
            db.exec(QStringLiteral("UPDATE 员工考勤卡信息 SET 终止日期 = ? WHERE ID IN (%1)").arg(marks), params);
        });
    db.exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期) VALUES (?, ?, ?)"),
            {listed, card, start});
    db.exec(QStringLiteral("UPDATE 员工档案 SET 员工卡号 = ? WHERE ID = ?"), {card, employeeId});
    return {};
}

void carryCardsToRecordStart(Db& db, qint64 employeeId, const QDate& before, const QDate& after)
{
    if (!before.isValid() || !after.isValid() || before == after)
        return;
    lockRecordsThenCards(db);
    const QString staffNo =
        db.scalar(QStringLiteral("SELECT 工号 FROM 员工档案 WHERE ID = ?"), {employeeId}).toString();
    if (staffNo.isEmpty())
        return;
    const ListedNumbers numbers = ListedNumbers::read(db);
    struct Holding
    {
        qint64 id = 0;
        QString card;
        QDate end;
    };
    std::vector<Holding> his;
    {
        Query r(db, QStringLiteral("SELECT ID, 工号, CodeNo, 终止日期 FROM 员工考勤卡信息 WHERE 开始日期 = ?"), {before});
        while (r.next())
            if (numbers.staffNoOf(r.str(1)) == staffNo)
                his.push_back({r.value(0).toLongLong(), r.str(2), r.isNull(3) ? QDate() : r.date(3)});
    }
    for (const Holding& h : his) {
        if (after > before) {
            if (h.end.isValid() && h.end <= after) {
                db.exec(QStringLiteral("DELETE FROM 员工考勤卡信息 WHERE ID = ?"), {h.id});
                if (!historySawCard(db, h.card) && carriersOf(db, h.card, 0).empty())
                    releaseNumber(db, h.card, {NumberHolder::Kind::Card, 0, staffNo});
                continue;
            }
            db.exec(QStringLiteral("UPDATE 员工考勤卡信息 SET 开始日期 = ? WHERE ID = ?"), {after, h.id});
            continue;
        }
        // Earlier: never onto a day another holder of the card kept.
        QDate from = after;
        const QString key = cardCodeKey(h.card);
        Query r(db,
                QStringLiteral("SELECT CodeNo, 终止日期 FROM 员工考勤卡信息 WHERE ID <> ? AND 终止日期 > ? "
                               "AND 终止日期 <= ?"),
                {h.id, after, before});
        while (r.next())
            if (cardCodeKey(r.str(0)) == key)
                from = std::max(from, r.date(1));
        db.exec(QStringLiteral("UPDATE 员工考勤卡信息 SET 开始日期 = ? WHERE ID = ?"), {from, h.id});
    }
}

void removeCardHoldingsOf(Db& db, const QString& staffNo)
{
    lockRecordsThenCards(db);
    const ListedNumbers numbers = ListedNumbers::read(db);
    std::vector<qint64> his;
    QSet<QString> cards;
    {
        Query r(db, QStringLiteral("SELECT ID, 工号, CodeNo FROM 员工考勤卡信息 WHERE 工号 IS NOT NULL"));
        while (r.next())
            if (numbers.staffNoOf(r.str(1)) == staffNo) {
                his.push_back(r.value(0).toLongLong());
                cards.insert(r.str(2));
            }
    }
    forIdSlices(his, [&](const QString& marks, const std::vector<QVariant>& ids) {
        db.exec(QStringLiteral("DELETE FROM 员工考勤卡信息 WHERE ID IN (%1)").arg(marks), ids);
    });
    db.exec(QStringLiteral("UPDATE 员工档案 SET 员工卡号 = NULL WHERE 工号 = ?"), {staffNo});
    // A card nobody else ever held is a card no more: its code is free for a number again.
    for (const QString& card : std::as_const(cards))
        if (!db.exists(QStringLiteral("SELECT 1 FROM 员工考勤卡信息 WHERE CodeNo = ?"), {card}) &&
            !db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 员工卡号 = ?"), {card}))
            releaseNumber(db, card, {NumberHolder::Kind::Card, 0, staffNo});
}

void lockRecordsThenCards(Db& db)
{
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    lockTableForNewCodes(db, kHistory);
}

// ---------------------------------------------------------------- codes that are cards

QString cardCodeSqlKey(const QString& codeColumn)
{
    return QStringLiteral("LOWER(%1)").arg(codeColumn);
}

} // namespace q::personnel
