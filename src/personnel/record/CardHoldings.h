#pragma once
// Who holds an attendance card on a day: the one owner of the card record. The record is two
// tables kept as one fact: the card history 员工考勤卡信息 (one row per holding: the number the
// holder is listed by, the card, the first day held, the first day no longer held; open while
// 终止日期 is empty) and the card an employee carries now, 员工档案.员工卡号, which is the card of
// his open holding. A card typed on the record is a holding from the record's start (his
// 入职日期), never from a day before it. Every writer of either (the card issue, the record
// form, the deletion of a person never placed) and every reader that asks whose a card is (the
// punch readers of attendance) goes through here.
//
// It lives with the employee record, beneath attendance, because the record form writes a card
// and the records browser deletes a person's cards, and both are built before attendance.
//
// The rules:
// - A card has at most one open holding (the schema keeps it), and an employee one card: a new
//   holding ends, on the day it is given, every open holding of the card and every open holding of
//   the employee, under whichever number he was listed by.
// - A card is held on a day by the holding whose first day is on or before it (an empty one,
//   kept by older writers, being the holder's 入职日期; only where his record has none every
//   earlier day) and whose end is after it; where holdings written before these rules overlap,
//   the latest issue wins (the latest first day, an empty one the earliest; of two on one day
//   the one written last).
// - A card is the same card in whatever case its letters are written ("cafe0001" is "CAFE0001":
//   StaffNumber.h cardCodeKey): a clock cannot tell them apart. It is stored as typed (trimmed, in
//   its compatibility form) and compared so by every writer and reader here.
// - A card the history never saw, carried on a record written by a writer that went around
//   this owner, is that record's from its start (the employed carrier first), unless the code
//   is someone's 工号. The first write that touches such a card brings it into the history.
//
// Database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::personnel {

// The number the history lists an employee by: his 正式工号, else his 临时工号, else his 工号,
// a number written with at least six digits ("12" → "000012").
QString listedCardNumber(const QString& formalNo, const QString& temporaryNo, const QString& staffNo);

// Whom the numbers of the card history list: each row lists an employee by the number he was
// listed by when it was written. A number is first the one an employee is listed by now, then a
// 工号, then a 正式工号 or 临时工号 he was listed by before the other was given (numbers compared
// as they mean: "123" is "000123"); the first employee of each kind wins.
class ListedNumbers
{
public:
    static ListedNumbers read(Db& db);
    // The 工号 of the employee `listedNo` lists; the number itself when it lists nobody.
    QString staffNoOf(const QString& listedNo) const;

private:
    QHash<QString, QPair<int, QString>> staffOf_; // number's key → (kind, 工号)
};

// The holdings of the cards held on some day of a range, for readers that ask about many cards
// and days at once.
class CardHolders
{
public:
    // The cards held on some day from `first` to `last` (both included), and who held them.
    static CardHolders read(Db& db, const QDate& first, const QDate& last);

    // The 工号 of the card's holder on `day`; empty when nobody held it then (or it is no card).
    QString holderOn(const QString& card, const QDate& day) const;
    // The card each employee (by 工号) holds on `day`, as its holding wrote it.
    QHash<QString, QString> cardsHeldOn(const QDate& day) const;
    // Whether `code` is a card held by someone on some day of the range read.
    bool isCard(const QString& code) const;
    // The cards these employees (by 工号) held on some day of the range read, in the form a
    // statement compares a code in by cardCodeSqlKey: a reader of punches finds a card's rows by
    // them in whatever case a clock wrote the card ("Cafe0001" for "CAFE0001"), and asks
    // holderOn whose each row is.
    QStringList cardKeysOf(const QSet<QString>& staffNos) const;

private:
    struct Holding
    {
        QString staffNo;
        QDate start, end; // start invalid: on every earlier day (no record's start to place it by);
                          // end: the first day no longer held
        QString card;     // as written
    };
    void add(const QString& card, Holding h);
    // The holding of the card (by its compared form) that holds `day`; none when nobody held it.
    const Holding* holdingOn(const QString& key, const QDate& day) const;
    // Keyed by the form cards are compared in (StaffNumber.h cardCodeKey): a punch under "cafe0001"
    // is one of the card "CAFE0001".
    QHash<QString, std::vector<Holding>> cards_;
    QHash<QString, QStringList> spellings_;
};

// The 工号 of the card's holder on `day`; empty when nobody held it.
QString cardHolderOn(Db& db, const QString& card, const QDate& day);

// The refusal when the card cannot be his from `firstDay` (invalid: today): it is no typed code
// (empty, an invisible character inside, too long), its code is a number another person holds,
// or another employee carries it who is employed on that day or a later one (a leaver keeps his
// card up to his leaving day, his last; organisation/Leaving.h); else empty. Cards and numbers
// are compared as cards are (cardCodeKey of StaffNumber.h: in any case of its letters).
QString cardCarrierRefusal(Db& db, qint64 employeeId, const QString& employeeName, const QString& card,
                           const QDate& firstDay = {});

// Inside the caller's transaction, before it writes a record or a card: every writer of the
// employee records (员工档案) and of the card history takes the records first, then the history,
// so that two of them (a card issued while a new record with that card is saved) wait for each
// other instead of each holding what the other needs. A writer that has already locked the
// records for its own reasons takes nothing twice.
void lockRecordsThenCards(Db& db);

// From when a new holding counts.
enum class HoldingFrom {
    Day,         // the day given (the card issue)
    RecordStart, // the record's start, his 入职日期 (a card typed on the record form; no first
                 // day when the record has none), unless the card was someone's before: then
                 // from the day given (or his 入职日期 if later), leaving the other's days his
};

// Inside the caller's transaction: the employee (员工档案.ID) holds `card` from now on. The card is
// a typed code: stored without the blanks around it and in its compatibility form (a full-width
// "ＣＡＦＥ" is "CAFE"). Refused (the refusal is returned, nothing written) as cardCarrierRefusal
// refuses for the holding's first day, or when the record is gone; the code is held among the
// numbers as a card (StaffNumber.h), so that no number is given equal to it. Ends the card's other
// open holding and the employee's open holdings on the day the new one begins (`day`, or his
// start when a card typed on a record passes to him from a later start), takes the card off every
// other record, writes the holding and sets 员工卡号. Holders wait for each other here, so that a
// card is never held twice.
QString holdCard(Db& db, qint64 employeeId, const QString& card, const QDate& day, HoldingFrom from);

// Inside the caller's transaction, after the record's start (入职日期) was corrected from `before`
// to `after` (both valid): a card typed on the record is his from the record's start, so his
// holdings that began on the old start begin on the new one. Moved to an earlier day, a holding
// begins no earlier than the end of the card's previous holding by another (his days stay his);
// moved to a later day, a holding that ended by then (the card handed on, or replaced, before he
// began) held none of his days and goes, and its card is given up as a code when nobody else ever
// held it.
void carryCardsToRecordStart(Db& db, qint64 employeeId, const QDate& before, const QDate& after);

// Inside the caller's transaction: removes every holding of the employee (工号), under whichever
// number he was listed by, as the deletion of a person never placed removes every row of his.
void removeCardHoldingsOf(Db& db, const QString& staffNo);

// ---- Codes that are cards, for readers of many punches

// The expression a statement compares the card code in `codeColumn` by: its letters in small
// letters, as far as the database folds them (every letter on the server, the letters of ASCII,
// which cards are written in, on the embedded file). Compared with CardHolders::cardKeysOf, it
// finds a card's punches in any case of its letters; the punch table keeps an index of it.
QString cardCodeSqlKey(const QString& codeColumn);

} // namespace q::personnel
