#pragma once
// Which rows of the punch table 考勤机数据 are clock punches, and whose they are. Every reader
// of punches (the day matching, the hour sheet, the punch lists of the sheets and of the
// approval, the release on a rejection) goes through here, so that all of them see the same
// punches of the same person.
//
// What is a clock punch: the table holds the punches of the import and of the terminals beside
// the day items a clerk types in the register (at 00:00 of their day). A typed row always names
// its item: by code, or by name alone for 正常, 休息 and 公休. A row that names no item, by code
// or by name, is a clock punch; no other row is.
//
// Whose punch: the import files a punch under the employee's 工号; a terminal files it under
// the code of the card that punched. A card belongs, on a day, to the employee whose row of the
// card history 员工考勤卡信息 holds it that day (开始日期 empty or on or before the day, 终止日期
// empty or after it). The card issue ends every other holding of the card, so one row holds it
// on a day; where rows written before overlap, the latest issue wins (the latest 开始日期, an
// empty one being the earliest; of two issued on one day the one written last). The history
// lists an employee by the number the card issue listed him by (his 正式工号, else 临时工号,
// else 工号, with at least six digits), which is turned back into his 工号 here. A card that
// the history never saw (one typed into the record form) is the card of the employee who
// carries it as 员工卡号, unless it is someone's 工号. A row under a code that is no card held
// on its day is filed under that code as a 工号.
//
// Database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::att {

// SQL condition that the row of `alias` ("k", or empty for none) is a clock punch.
QString clockPunchCondition(const QString& alias = {});
// The same test on a row's item code and item name as read.
bool isClockPunch(const QString& itemCode, const QString& itemName);

// Whom the numbers of the card history list: each row lists an employee by the number the card
// issue listed him by when it was written. A number is first the one an employee is listed by
// now, then a 工号, then a 正式工号 or 临时工号 he was listed by before the other was given
// (numbers compared as they mean: "123" is "000123"); the first employee of each kind wins.
class ListedNumbers
{
public:
    static ListedNumbers read(Db& db);
    // The 工号 of the employee `listedNo` lists; the number itself when it lists nobody.
    QString staffNoOf(const QString& listedNo) const;

private:
    QHash<QString, QPair<int, QString>> staffOf_; // number's key → (kind, 工号)
};

class PunchOwners
{
public:
    // The cards held on some day from `first` to `last` (both included), and who held them.
    static PunchOwners read(Db& db, const QDate& first, const QDate& last);

    // The 工号 whose row a row filed under `code` on `day` is.
    QString ownerOf(const QString& code, const QDate& day) const;
    // Whether `code` is a card held by someone on some day of the range read.
    bool isCard(const QString& code) const { return cards_.contains(code); }
    // The codes under which rows of these employees may stand in the range read: their 工号
    // and the cards they held.
    QStringList codesOf(const QSet<QString>& staffNos) const;

private:
    struct Holding
    {
        QString staffNo;
        QDate start, end; // end: the first day no longer held; invalid: open
    };
    QHash<QString, std::vector<Holding>> cards_;
};

// The clock punches of one employee at or after `from` and before `until`, in time order.
std::vector<QDateTime> clockPunchesOf(Db& db, const QString& staffNo, const QDateTime& from,
                                      const QDateTime& until);

// Every row (punch or typed item) of these employees from `from` to before `until` that an
// attendance sheet took gets 读取 = 0 again.
void releaseRowsOf(Db& db, const QSet<QString>& staffNos, const QDateTime& from, const QDateTime& until);

} // namespace q::att
