#pragma once
// The pay-sheet memberships (工资单类型对应员工): which post holding of a person is paid on which
// pay-sheet type, from when to when, with his structure, category, bank and tax settings. The
// writers that areas built before payroll need go through here: a post move ending or carrying
// a holding's memberships, and the employee category copied onto them. Those areas cannot call
// payroll; offerPayMembershipsToOtherAreas hands these writers to them at the program's start
// (app/Startup.h connectAreas), and the tests that move posts or change categories call it too.
//
// Every writer runs inside the caller's transaction. Database failures are thrown as DbError.

#include "core/Db.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace q::payroll {

// Ends every membership of `m.fromHolding` in force on the move day (open, or stopped with an
// end after it, which the move brings forward) and copies each, with its standards (those in
// force on the move day and those dated after it) and the structure of each month, to
// `m.toHolding` on `m.toPost` in the pay-sheet type whose department, post-category and
// employee-category ranges hold the post. Each membership's dates come from its own month: one
// that begins after the move month (the copy of an earlier move of this month whose month stayed
// on the old post) ends a month before the move and its copy begins a month after it, so that
// the month is paid once; otherwise it ends on the move day (month paid on the old post) or a
// month before it (paid on the new), and the copy begins a month after the move or on the move
// day. False when no type covers the new post: the memberships are ended and none is made.
bool carryHoldingPay(Db& db, const workflow::PayMove& m);
// Ends every membership of `m.fromHolding` in force on the move day, by the same dates; none is made.
void endHoldingPay(Db& db, const workflow::PayMove& m);

// A category renamed: every membership naming `from` names `to`.
void renameMembershipCategory(Db& db, const QString& from, const QString& to);
// The category of a person's record (Null for none) onto each of his memberships that differs.
void carryMembershipCategory(Db& db, const QString& staffNo, const QVariant& category);

// A membership of a post holding, open from `start`, under the structure named, written as the
// pay settings write one: for a caller inside its transaction that has found the holding
// without an open membership of the type. Its ID.
struct NewPayMembership
{
    QString typeCode, deptCode, postCode, staffNo;
    QString categoryName; // 员工类别 as the record names it
    QString structure;    // 工资结构 as stored
    QString holdingKind;  // 岗位情况: main or part-time
    qint64 holdingId = 0; // 岗位员工ID
    QDate start;
    QString card; // 卡号
};
qint64 addPayMembership(Db& db, const NewPayMembership& m);

// Gives the post moves (workflow) and the employee categories (personnel) these writers.
void offerPayMembershipsToOtherAreas();

// The condition that the membership under `alias` is the one that pays its holding from `day` on:
// not stopped before that day (a stop dated ahead, a leaver's, keeps it until then) and not
// carried on to another by a post move (the copy pays from the move). Binds
// paysFromValues(day).
QString paysFromCondition(const QString& alias);
std::vector<QVariant> paysFromValues(const QDate& day);

// A person leaving the company on `day`, inside the leaving's transaction (organisation/Leaving.h,
// setLeavingPayWriter): each membership of his that begins after his leaving day, and each a post
// move carried onto a holding the leaving removed (one the move began after the leaving day),
// holds no month he works and goes, with its standards and structures; one a post move carried it from (a
// move dated after the leaving, which the leaving undoes) is open again, so that the pay settings offer it
// among the departed for a stop, as any leaver's. Refused, naming the sheet, where a pay sheet holds a
// membership that would go; the refusal text, empty when done.
QString payOnLeaving(Db& db, const QString& staffNo, const QDate& day);
inline QString leavingBeforePaidMembershipText(const QString& sheet, const QString& staffNo,
                                               const QDate& start)
{
    return QStringLiteral("工资单%1已包含员工%2自%3起的工资，离职日期不能早于该日期！")
        .arg(sheet, staffNo, start.toString(QStringLiteral("yyyy-MM-dd")));
}
// Gives the leaving (organisation) payOnLeaving.
void offerPayMembershipsToLeaving();

} // namespace q::payroll
