#pragma once
// What the member panel of the roster plan does to the daily roster: the teams valid on a
// day, the swap of two members of different teams, leave, cover duty and the open
// compensatory-leave vouchers of a member. No widgets.
//
// Roster rows locked by a submitted attendance sheet (审批 = 1) are never changed here: a swap,
// leave or covers that would change one is refused as a whole with the roster writers' one
// message (RosterLocks.h), and nothing is written. Each takes the lock every roster writer
// takes. Refusals come back as text (empty = done); database failures as DbError; every action
// that writes more than one statement is one transaction.

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace q::scheduling {

struct TeamEntry
{
    int id = 0;
    QString code, name;
    quint32 colour = 0;
    QString text() const { return code + QLatin1Char(' ') + name; }
};
// The teams of the category in force on the day, ordered by code.
std::vector<TeamEntry> teamsValidOn(Db& db, const QString& category, const QDate& day);

struct Colleague
{
    int teamId = 0;
    QString staffNo, name, postCode;
};
// The current members of the teams, team by team in the order given, then by staff number.
std::vector<Colleague> currentMembersOf(Db& db, const std::vector<int>& teamIds);

// ---- swap

struct SwapRequest
{
    QString aStaff, aPost; // the member picked in the member list
    int aTeam = 0;
    QString bStaff, bPost, bName; // the member picked in the tree
    int bTeam = 0;
    QDate from, to;
};
inline const QString kSwapNeedsMember = QStringLiteral("请选择对调的员工");
inline const QString kSwapDatesReversed = QStringLiteral("调班的开始日期不能晚于结束日期！");
// Crosses the two members over for the range and hands each one's roster days of his own
// team within the range to the other, in one transaction; covers of those days follow them.
// A day handed over replaces the row the taker holds on it, whichever window wrote it and with
// or without a team (the roster keeps one row per employee and day). Refused when either holds
// a locked row on a day handed over.
QString swapMembers(Db& db, const SwapRequest& s);

// ---- leave

inline const QStringList kLeaveTypes = {QStringLiteral("公休"), QStringLiteral("病假"),
                                        QStringLiteral("事假"), QStringLiteral("婚假"),
                                        QStringLiteral("丧假"), QStringLiteral("调休")};
struct StoredLeave
{
    QString range, type;
    bool covered = false;
};
// The first leave already entered for the member's rows of the team in the range.
std::optional<StoredLeave> storedLeave(Db& db, const QString& teamCode, const QString& staff,
                                       const QDate& from, const QDate& to);
// "YYYY-MM-DD - YYYY-MM-DD"
QString leaveRangeText(const QDate& from, const QDate& to);
// Marks the member's roster rows of the team in the range as leave, in one transaction. Refused
// when one of them is locked and does not carry this leave already.
QString enterLeave(Db& db, const QString& teamCode, const QString& staff, const QDate& from, const QDate& to,
                   const QString& type, bool covered);

// ---- cover duty

// "YYYYMMDD 星期五"
QString workingDayText(const QString& yyyymmdd);

struct CoverDay
{
    qint64 rosterId = 0;
    QString day; // "YYYYMMDD"
    QString on, off;
    QString coverStaff, coverName; // empty when nobody covers
    bool compensatory = false;     // 调休
    bool locked = false;
};
// The member's roster rows of the team in the range, by day.
std::vector<CoverDay> coverDays(Db& db, const QString& teamCode, const QString& staff, const QDate& from,
                                const QDate& to);
// Stores the covers of the days, in one transaction: the cover rows of each day are
// replaced and the roster row is marked. A locked day given as it is stored is passed over;
// one given with another colleague or 调休 mark refuses the whole save.
QString saveCovers(Db& db, const QString& teamCode, const QString& coveredStaff,
                   const std::vector<CoverDay>& days);

// ---- compensatory-leave vouchers

struct Voucher
{
    QString number, day, start, end, reason, issuedBy;
    QDateTime issued;
    bool holiday = false; // 双倍
};
// The member's open vouchers (not offset, not settled, not void), the latest overtime day first.
std::vector<Voucher> openVouchers(Db& db, const QString& staff);
// The hour boundaries from start to end ("18:30" to "21:00" gives 3); nothing when a time is missing.
std::optional<int> voucherHours(const QString& start, const QString& end);

} // namespace q::scheduling
