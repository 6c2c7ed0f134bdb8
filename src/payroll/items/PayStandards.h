#pragma once
// The pay standards of a membership (工资福利待遇): the one place that reads and writes them.
//
// A standard is one amount of one item of one membership, in force from its month (执行年月)
// up to the month before its end (终止日期; open when it has none). Standards are kept by
// month: a standard is in force on a day when it is in force in that day's month, and one
// whose end lies in or before its own month was never in force (a later change cut back by an
// earlier-dated one). Exactly one standard of an item is in force in any month: every writer
// sets an item from a month on through setStandardFrom, which ends every standard of the item
// still in force in that month or later, or corrects the amount of one standard in place.
//
// Every reader asks for the standards in force on the day it shows; a writer that derives an
// amount from the present one reads the one in force in the month its change takes effect.
// The writers run inside the caller's transaction, on a membership its change opened and locked.

#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"
#include "payroll/items/PayMemberships.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace q::payroll {

struct PayStandard
{
    qint64 id = 0; // 0: not written yet
    qint64 membershipId = 0;
    QString staffNo;
    QString itemCode, itemName;
    std::optional<Money> amount;
    QString month; // 执行年月, "YYYYMM"
    QDate setDate; // 设置日期
    QDate end;     // 终止日期; invalid: open
    std::optional<int> payDay;
    std::optional<int> print;
    bool taxable = false, shown = false, gross = false, parameter = false, deduction = false;
    QString formula, description, remark; // empty: none
    QString precision;                    // '元', '角' or '分'; empty: none
    std::optional<int> order;             // 顺序
};

// The standard of the item in force on `day` (in its month), if any; `lock`: its row is locked
// against other writers until the transaction ends.
std::optional<PayStandard> standardInForce(Db& db, qint64 membershipId, const QString& itemCode,
                                           const QDate& day, bool lock = false);
// Every standard of the membership in force on `day`, by 顺序 (unset last), then as written.
std::vector<PayStandard> standardsInForce(Db& db, qint64 membershipId, const QDate& day);
// The standard written under `id`, whether in force or not.
std::optional<PayStandard> standardById(Db& db, qint64 id, bool lock = false);
// The membership's open standards (the last of each item), by 顺序, then as written.
std::vector<PayStandard> openStandardsOf(Db& db, qint64 membershipId);
// Every standard of the membership, open and ended, by 执行年月, then as written.
std::vector<PayStandard> everyStandardOf(Db& db, qint64 membershipId);
// Every standard of the item, open and ended, by 设置日期, then as written.
std::vector<PayStandard> standardHistory(Db& db, qint64 membershipId, const QString& itemCode);
// Whether any membership has, or had, a standard of the item.
bool itemHasStandards(Db& db, const QString& itemCode);

// A table, to join in a report's SQL, of the open standards' sums (the last of each item) of every
// membership that has one: its columns are 对应ID and 合计1, 合计2, … the sum of item
// itemCodes[0], [1], … (0 without one). Its values are appended to `params` in order.
QString openStandardSums(const QStringList& itemCodes, std::vector<QVariant>& params);

// The standards in force in `month` ("YYYYMM") of the memberships `memberships` selects (an SQL
// select of 对应ID with its bound values), each row handed to `each` as read, in no order, its
// columns `columns` of this table (named as the table names them); `payDay`: only those paid
// on it.
void eachStandardInForce(Db& db, const QString& month, const QString& memberships,
                         const std::vector<QVariant>& params, const QStringList& columns,
                         const std::function<void(ReadRow&)>& each, std::optional<int> payDay = std::nullopt);

// The changes a change of the items from `month` on would end: the standards dated after
// `month` that are still to come into force, by item and month. `items` empty: every item.
std::vector<PayStandard> laterChanges(Db& db, qint64 membershipId, const QStringList& items,
                                      const QString& month);
// The question asked before such a change is saved: which later changes it ends. A rule that
// would end some hands it back instead of writing; the window asks it and saves again with the
// ending allowed.
inline const QString kEndsLaterChanges = QStringLiteral("本次修改将取消以下已经设定、以后才执行的标准：");
QString laterChangesQuestion(const std::vector<PayStandard>& later);
inline bool isLaterChangesQuestion(const QString& reply) { return reply.startsWith(kEndsLaterChanges); }

// ---- writers
//
// Each takes the change its membership was opened for (PayMemberships.h openPayChange), which
// checked the membership against what the writer read and the months pay sheets hold; a row
// dated before the change's first month, or of another membership, is a fault of the program
// (std::logic_error). Every standard written is paid on a day of the month: its pay day is the
// one rule of payDayRefusal, checked before anything is written.

// Whether a standard's pay day (发放日期) is one a pay sheet can have: a day 1 to 28.
bool validPayDay(std::optional<int> day);
// kPayDayMissing naming the item ("code name") when `s` has no valid pay day; empty otherwise.
QString payDayRefusal(const PayStandard& s);
inline const QString kPayDayMissing =
    QStringLiteral("工资项目%1没有合法的发放日期（发放日只能是1至28日），本次修改没有保存。");

// Ends on `end` the membership's standards of the items (every item when `items` is empty) that
// are in force in the month of `end` or later: the open one, and an ended one that ends later (a
// change dated before a later one). A successor then added from the month of `end` is so the
// only standard of its item from that month on, and the one before it stays in force up to the
// month before.
void endStandardsFrom(Db& db, const PayChange& c, const QDate& end, const QStringList& items = {});
// Sets the item of the change's membership to `s` from `s.month` on: ends the item's standards
// from `end` (the first day of that month when invalid) and writes `s`, open; its ID into *id.
QString setStandardFrom(Db& db, const PayChange& c, PayStandard s, const QDate& end = {}, qint64* id = nullptr);
// Writes new open standards (each from its own month) of items the memberships do not have; each
// row's membership is one of the changes'.
QString addStandards(Db& db, const std::vector<PayChange>& changes, const std::vector<PayStandard>& rows);
// Changes the amount (and, when given, the month, pay day and remark) of the change's standard
// `id` in place, without history.
void correctStandard(Db& db, const PayChange& c, qint64 id, const Money& amount);
QString correctStandard(Db& db, const PayChange& c, qint64 id, const Money& amount, const QString& month, int payDay,
                        const QVariant& remark, const QDate& setOn);
// What an editor read of a standard, to refuse a save over another user's change since.
RowStamp stampStandard(Db& db, qint64 id);

// The standards of a membership a post move ends, carried to its successor: those in force on
// the move day and those dated after it, each with its own month and end; and the structure of
// each month with them (carryStructures).
void carryStandards(Db& db, qint64 fromMembership, const PayChange& to, const QDate& day);
// Removes every standard of a membership that goes without having been in force (its holder left
// before it began), with the structure of each of its months (removeStructuresOf).
void removeStandardsOf(Db& db, qint64 membershipId);

} // namespace q::payroll
