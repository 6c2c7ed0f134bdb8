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
// Whose punch: a punch's code names its holder, numbers and cards being one space of codes. The
// import files a punch under the employee's 工号; a terminal files it under the code that
// punched, as it was typed there. A code that is a card held on its day is the punch of the
// card's holder, as the card record's owner (personnel/record/CardHoldings.h) says; any other
// code is a number: a 正式工号 is its holder's (the numbers' owner, personnel/settings/
// StaffNumber.h, says whose), and anything else is taken as a 工号. Numbers are read as they
// are now, so a punch filed before its code was given as a 正式工号 is his all the same.
//
// Database failures are thrown as DbError.

#include "core/Db.h"
#include "personnel/record/CardHoldings.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::attendance {

// SQL condition that the row of `alias` ("k", or empty for none) is a clock punch.
QString clockPunchCondition(const QString& alias = {});
// The same test on a row's item code and item name as read.
bool isClockPunch(const QString& itemCode, const QString& itemName);

class PunchOwners
{
public:
    // The cards held on some day from `first` to `last` (both included), and who held them.
    static PunchOwners read(Db& db, const QDate& first, const QDate& last);

    // The 工号 whose row a row filed under `code` on `day` is.
    QString ownerOf(const QString& code, const QDate& day) const;
    // The 工号 a code that is no card held on the day names: the holder's of a 正式工号, else
    // the code itself.
    QString numberOwnerOf(const QString& code) const;
    // Whether `code` is a card held by someone on some day of the range read.
    bool isCard(const QString& code) const { return holders_.isCard(code); }
    // The numbers under which rows of these employees may stand: their 工号 and their 正式工号,
    // compared as stored.
    QStringList numbersOf(const QSet<QString>& staffNos) const;
    // The cards they held on some day of the range read, as a statement compares a code with
    // personnel::cardCodeSqlKey: a clock writes a card in whatever case of its letters.
    QStringList cardKeysOf(const QSet<QString>& staffNos) const { return holders_.cardKeysOf(staffNos); }

private:
    PunchOwners(personnel::CardHolders holders, QHash<QString, QString> formal)
        : holders_(std::move(holders)), formal_(std::move(formal))
    {
    }
    personnel::CardHolders holders_;
    QHash<QString, QString> formal_; // 正式工号 → 工号 (StaffNumber.h formalNumberHolders)
};

// The clock punches of one employee at or after `from` and before `until`, in time order.
std::vector<QDateTime> clockPunchesOf(Db& db, const QString& staffNo, const QDateTime& from,
                                      const QDateTime& until);

// Every row (punch or typed item) of these employees from `from` to before `until` that an
// attendance sheet took (读取 = 1) gets 读取 = 0 again; a register entry the clerk's own entry
// replaced (SheetDays.h kEntryReplacedByClerk) stays so.
void releaseRowsOf(Db& db, const QSet<QString>& staffNos, const QDateTime& from, const QDateTime& until);

// Codes bound as one value, read in a statement as the rows of Dialect::jsonListRows with one
// text column "c".
QString codeListValue(const QStringList& codes);

} // namespace q::attendance
