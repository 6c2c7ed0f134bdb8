#pragma once
// The pay-sheet memberships (工资单类型对应员工): which post holding of a person is paid on which
// pay-sheet type, from when to when, with his structure, category, bank and tax settings. This
// is their one owner (the structure of each month beside it, StructureInForce.h): every other
// reader and writer of the table goes through here.
//
// Readers: payMemberships() is the table for a statement over many memberships (the pay sheet,
// the member lists, the reports), payMembership() one membership.
//
// Writers: a change of a member's pay is opened here first, inside the writer's transaction,
// with what the writer read of the membership and the month the change is about
// (openPayChange). The owner locks the membership and refuses by itself
//  - a membership a move or a leaving ended, or another clerk changed or removed, since the read;
//  - a change from a month after the membership's end;
//  - a change dated into a month that a pay sheet of the membership holds (payMonthHeld).
// Only an opened change (PayChange) reaches the writers of the membership's standards
// (PayStandards.h), its structure (StructureInForce.h) and its settings (below), so that no
// writer of a member's pay can skip the checks. A post move, a personnel fact that must stand,
// is never refused: it takes effect from the first month no pay sheet holds, and says so.
//
// Every writer runs inside the caller's transaction. Database failures are thrown as DbError.

#include "core/Db.h"
#include "core/Money.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace q::payroll {

// ---- readers

// Every membership, as a derived table (to be given an alias) with the table's columns:
// 对应ID, 工资单类型编号, 部门编号, 岗位编号, 员工编号, 员工类别, 开始日期, 终止日期 (Null while open),
// 工资结构, 岗位情况, 岗位员工ID, 卡号, 入卡金额, 全部入卡, 划账金额, 对方账号, 单位名称, 计税,
// 去年平均工资, 日工资, 来源对应ID (the membership a post move carried it from).
QString payMemberships();

// One membership as stored.
struct PayMembershipRow
{
    qint64 id = 0;
    QString typeCode, deptCode, postCode, staffNo;
    QString category;  // 员工类别 as the record names it
    QDate start, end;  // end invalid: open
    QString structure; // 工资结构: the structure of its last change ("code name")
    QString holdingKind;
    qint64 holdingId = 0; // 岗位员工ID
    QString card, account, unit;
    std::optional<Money> toCard, transfer, lastYearAverage, dailyWage;
    bool allToCard = false, tax = false;
    qint64 carriedFrom = 0; // 来源对应ID; 0: none
};
std::optional<PayMembershipRow> payMembership(Db& db, qint64 id);

// A membership takes part in month M ("YYYYMM") when its start's month is not after M and its
// end is none or in M or later: a membership is paid up to and including the month it ends in.
bool membershipTakesPart(const QDate& start, const QDate& end, const QString& month);

// The membership that replaced an ended one: the copy a post move made of it (the copy names the
// membership it carries; followed through later moves). 0 when none did: a membership ended
// without a move, or carried before copies named their origin. Never merely another membership
// of the person that began after it ended (a further post's). With `month` ("YYYYMM"), the first
// copy along the moves that is paid in that month (a second move within the month leaves the
// first copy paying the month); without, or when none is, the last.
qint64 replacingMembership(Db& db, qint64 membershipId, const QString& month = {});

// Each person's first memberships taking part in `month` (by 对应ID): the first whose 计税 is
// ticked, and the first of any (0: none), by staff number. Only `staffNo`'s with one given.
struct FirstOfMonth
{
    qint64 ticked = 0, any = 0;
};
std::map<QString, FirstOfMonth> firstMembershipsOfMonth(Db& db, const QString& month, const QString& staffNo = {});

// The membership a month's first pay sheet holding a person kept his income tax of the month in
// (工资单月计税, owned by the pay sheet), with its days as stored now (invalid start: removed
// since). id 0: none of his memberships computed it.
struct KeptMonthTax
{
    qint64 id = 0;
    QDate start, end;
};
// The membership his tax of `month` is computed in now. Where the kept one pays no part of the
// month any more, the month's tax goes with the month's pay, never nowhere: a post move since,
// which handed the month to the new post, hands it to the copy paying the month in the kept one's
// place (replacingMembership), as kept corrections follow it; a stop dated back before the month,
// or a leaving that removed the copy, hands it to the membership the month would be taxed in had
// no sheet kept one (his first paying it whose 计税 is ticked), else to his first paying it. 0
// when none of his pays the month, or none kept it.
qint64 monthTaxIn(Db& db, const QString& staffNo, const KeptMonthTax& kept, const QString& month);

// ---- what a writer read

// What a window read of a membership, so that a pay change saved from it is refused when a post
// move (or another clerk's stop) has ended the membership or carried it to another post since:
// saved then, the change would land on a membership no longer paid from its month while the
// move's copy goes on paying the amount it carried.
struct MembershipSeen
{
    qint64 id = 0; // the membership
    QDate end;     // 终止日期 as read; invalid: open
};
MembershipSeen seeMembership(Db& db, qint64 membershipId);

// "%1": staff number and name, "%2" the day of the move, "%3" the post ("code name").
inline const QString kMovedSinceRead = QStringLiteral(
    "员工%1已于%2调往岗位%3，原岗位的工资已转到新岗位，本次修改没有保存。请重新读取后再修改。");
inline const QString kLeftPostSinceRead =
    QStringLiteral("员工%1已于%2离开岗位%3，该岗位的工资已终止，本次修改没有保存。请重新读取后再修改。");
// A change with history takes effect from its month; a membership is paid up to and including the
// month it ends in (终止日期), so a change from a later month would be saved and paid in no month.
// "%1": staff number and name, "%2" the post ("code name"), "%3" the membership's last day, "%4"
// its month.
inline const QString kChangeAfterMembershipEnd = QStringLiteral(
    "员工%1在岗位%2的工资待遇于%3终止，执行年月不能晚于%4，否则调整不会发放，本次修改没有保存。");
// A pay sheet holds the month: "%1" its month, "%2" its number, "%3" its state (kSheetSaved …),
// "%4" staff number and name, "%5" the post, "%6" the first month a change may take.
inline const QString kPayMonthHeld =
    QStringLiteral("%1的工资单（%2）%3，员工%4在岗位%5的工资只能从%6起变动，本次修改没有保存。");
// Every month up to the membership's end is held: "%1" … "%5" as above, "%6" its last day.
inline const QString kEveryPayMonthHeld = QStringLiteral(
    "%1的工资单（%2）%3，员工%4在岗位%5的工资待遇于%6终止，已经没有可以变动的月份，本次修改没有保存。");
// The states a held month's sheet is named by.
inline const QString kSheetSaved = QStringLiteral("已保存（尚未提交）");
inline const QString kSheetInApproval = QStringLiteral("正在审批");
inline const QString kSheetApproved = QStringLiteral("已审批通过");
inline const QString kSheetPaid = QStringLiteral("已发放");
// Whether a refusal says that what the clerk read is stale (another user's change, a removal, a
// move or a leaving since): a window then offers to read again.
bool refusedAsStale(const QString& refusal);

// ---- the months pay sheets hold
//
// A pay sheet holds a month for a membership while it is live (saved, in approval, approved or
// paid; not rejected, not voided) and is of that month and of the membership's type (whether or
// not it lists him: a member added into the month would be paid by no sheet) or lists him. What
// it was made from is a record: a later change dated into the month is refused naming it, or
// takes effect from the first month no sheet holds.

struct HeldMonth
{
    QString month, number, state; // "YYYYMM", 工资单编号, one of kSheetSaved …
};
// The last month from `from` to `to` (both "YYYYMM"; `to` empty: no bound) that a sheet holds for
// the membership of type `typeCode`, with the sheet (the latest of that month); none when no
// month is held.
std::optional<HeldMonth> lastHeldMonth(Db& db, qint64 membershipId, const QString& typeCode, const QString& from,
                                       const QString& to = {});

// ---- the one write

// What a writer asks to change.
struct PayChangeAsk
{
    MembershipSeen seen; // the membership and what was read of it
    // The first month ("YYYYMM") the change is paid in; empty: the membership's first month.
    QString month;
    // A setting the pay sheets take when they are built, with no month of its own (the bank and
    // transfer settings, the tax flag, the daily wage): it takes effect from the first month from
    // `month` that no sheet holds, the rows of the held months keeping what they stored, and is
    // refused only when no month is left up to the end. Otherwise the change is dated: refused when
    // a sheet holds a month from `month` on.
    bool setting = false;
};

// A membership opened for a change of its pay: locked and checked by openPayChange. The owner
// alone makes one; the writers of the membership's pay take it.
class PayChange
{
public:
    struct Key; // defined by the owner alone
    PayChange(const Key&, PayMembershipRow membership, QString firstMonth);
    qint64 id() const { return m_.id; }
    const PayMembershipRow& membership() const { return m_; }
    // The first month the change is paid in ("YYYYMM"): the month asked or, for a setting, the
    // first from it that no sheet holds.
    const QString& firstMonth() const { return first_; }

private:
    PayMembershipRow m_;
    QString first_;
};

// Opens the change: locks the membership and refuses, before anything is written, what the
// checks above refuse; empty when it is opened into *out.
QString openPayChange(Db& db, const PayChangeAsk& ask, std::optional<PayChange>* out);
// The same for many memberships listed for a panel of pay-sheet type `typeCode`, all or none, in
// ascending 对应ID (the order every writer of several memberships locks them in), each asked for
// `month` as `setting` says; memberships of another type are left out. Empty when every one of
// the others is opened into *out (none may be).
QString openPayChanges(Db& db, const QString& typeCode, const std::vector<MembershipSeen>& seen,
                       const QString& month, bool setting, std::vector<PayChange>* out);

// The card and transfer settings of a membership.
struct CardAndTransfer
{
    QString card;                  // 卡号; empty: Null
    std::optional<Money> toCard;   // 入卡金额; none: Null
    QString unit, account;         // 单位名称, 对方账号; empty: Null
    std::optional<Money> transfer; // 划账金额; none: Null
};
void setCardAndTransfer(Db& db, const PayChange& c, const CardAndTransfer& values);
// 去年平均工资 and 全部入卡.
void setCardExtras(Db& db, const PayChange& c, const Money& lastYearAverage, bool allToCard);
// 日工资.
void setDailyWage(Db& db, const PayChange& c, const Money& wage);
// Income tax is computed in one membership of a person at a time. Whether another membership of
// his computes it while this one runs (their days overlap): a membership a post move ended and
// carried into this one keeps its own flag for the days it paid.
bool taxedBeside(Db& db, const PayChange& c);
// Locks every membership of the person of membership `membershipId`, in ascending 对应ID: the first
// step of a writer of his tax flag, which may take it from any of them, so that two users moving
// it at once wait for each other instead of each holding one row the other needs.
void lockPayOfPerson(Db& db, qint64 membershipId);
// Sets 计税 (the person's memberships locked first); set, it is taken from every membership beside (taxedBeside), each from the first
// month no sheet of it holds: a held month keeps the flag its sheet stored.
void setIncomeTax(Db& db, const PayChange& c, bool tax);

// ---- memberships begun and ended

// A membership of a post holding, open from `start`, under the structure named (empty: none yet).
struct NewPayMembership
{
    QString typeCode, deptCode, postCode, staffNo;
    QString categoryName; // 员工类别 as the record names it
    QString structure;    // 工资结构 as stored
    QString holdingKind;  // 岗位情况: main or part-time
    qint64 holdingId = 0; // 岗位员工ID
    QDate start;
    CardAndTransfer bank;
    std::optional<Money> lastYearAverage;
    bool allToCard = false, tax = false;
};
// Writes it, refused while a pay sheet of its type holds a month from its start on (kPayMonthHeld,
// naming the sheet); the caller checks that the holding has no open membership of the type. Its
// ID into *id.
QString addPayMembership(Db& db, const NewPayMembership& m, qint64* id);
// Completes a membership that has no structure yet with what `m` says (its type stays), refused
// while a sheet holds a month its start moves over. The caller has opened nothing: the owner
// locks it.
QString completePayMembership(Db& db, qint64 id, const NewPayMembership& m);
// Additions of memberships run one after the other, each seeing the rows of the others: the first
// statement of a writer that adds one after checking what is open.
void lockForNewMemberships(Db& db);
// The open memberships of a person's post, by 对应ID.
std::vector<PayMembershipRow> openMembershipsOfPost(Db& db, const QString& staffNo, const QString& postCode);
// Whether an open membership of the person other than `besides` computes his income tax.
bool taxedInOpenMembership(Db& db, const QString& staffNo, qint64 besides = 0);

// Ends the memberships of type `typeCode` on `end` (the day itself), all or none, in ascending
// 对应ID. `openOnly`: only memberships without an end date (ending a listed member); otherwise
// (stopping departed members) also those ending after `end`, brought forward to it: one that ends
// on `end` or earlier keeps its end, so a stop never pays a membership longer. Refused naming the
// membership where the stop would take a month a sheet holds (kPayMonthHeld), or, stopping a
// departed member, end pay before the last day its holding is held or a submitted or approved
// attendance sheet holds on his line of the post (kStopBeforeLastDay: those days are paid), or
// where it would take a month's income tax of his out of that month while a submitted sheet of the
// month lists him (kStopLeavesMonthUntaxed). The number changed into *changed.
QString endPayMemberships(Db& db, const QString& typeCode, const std::vector<qint64>& ids, const QDate& end,
                          bool openOnly, int* changed = nullptr);
// The last day a post holding is held (its leaving day, a leaving's closing it, or the day before
// a move's); invalid while it is open.
QDate holdingLastDay(Db& db, qint64 holdingId);
// The first day a departed member's pay on the holding (of `staffNo` on `postCode`) may end on:
// the holding's last day, or a later one a submitted or approved attendance sheet keeps on his
// line of the post (a leaving dated back leaves such a sheet the days it stored, and they are paid
// on this membership). Invalid while the holding is open. The stop refuses an earlier end with
// kStopBeforeLastDay and the departed list offers this day, so the two never disagree.
QDate departedLastDay(Db& db, qint64 holdingId, const QString& staffNo, const QString& postCode);
// "%1": staff number and name, "%2" the post, "%3" the last day the post is his.
inline const QString kStopBeforeLastDay =
    QStringLiteral("员工%1在岗位%2工作到%3，终止日期不能早于该日，本次没有处理任何员工。");
// A stop or a leaving would leave a month's income tax of a person (monthTaxIn) in a membership
// that pays no part of the month, while a submitted sheet of the month (in approval, approved or
// paid; a saved one is fetched again by its clerk) lists him with his tax left to that
// membership: the month's tax would fall to a row the sheet stored untaxed and be lost. "%1" the
// month, "%2" the sheet, "%3" its state, "%4" staff number and name, "%5" the post his tax is
// computed on, "%6" the first day the end (or the leaving) may take.
inline const QString kStopLeavesMonthUntaxed = QStringLiteral(
    "%1的工资单（%2）%3，员工%4该月的个人所得税在岗位%5的工资中计算，终止日期不能早于%6，本次没有处理任何员工。");
inline const QString kLeavingLeavesMonthUntaxed = QStringLiteral(
    "%1的工资单（%2）%3，员工%4该月的个人所得税在岗位%5的工资中计算，离职日期不能早于%6！");

// ---- post moves, from workflow

// Ends every membership of `m.fromHolding` in force on the move day (open, or stopped with an
// end after it, which the move brings forward) and copies each, with its standards (those in
// force on the move day and those dated after it) and the structure of each month, to
// `m.toHolding` on `m.toPost` in the pay-sheet type whose department, post-category and
// employee-category ranges hold the post. Each membership's dates come from its own month: one
// that begins after the move month (the copy of an earlier move of this month whose month stayed
// on the old post) ends a month before the move and its copy begins a month after it, so that
// the month is paid once; otherwise it ends on the move day (month paid on the old post) or a
// month before it (paid on the new), and the copy begins a month after the move or on the move
// day. A month a pay sheet holds for the old membership, or for the new post's type, stays on the
// post it was made for: the old membership pays up to the last such month and the copy begins
// after it, and *notices says so (kMovePayKept). A membership the handler or a departed stop
// ended after the move day is carried with that end: the copy pays from its start up to it (none,
// when the end falls before the copy's first month). False when no type covers the new post: the
// memberships are ended and none is made.
bool carryHoldingPay(Db& db, const workflow::PayMove& m, QStringList& notices);
// Ends every membership of `m.fromHolding` in force on the move day, by the same dates, none
// before the last month a sheet holds for it; none is made.
void endHoldingPay(Db& db, const workflow::PayMove& m, QStringList& notices);
// "%1" … "%4" as kPayMonthHeld's first four, "%5" the old post, "%6" the last month paid on it.
inline const QString kMovePayKept =
    QStringLiteral("%1的工资单（%2）%3，员工%4在原岗位%5的工资发放到%6");
// Follows kMovePayKept when a copy is made: "%1" the new post, "%2" its first month.
inline const QString kMovePayKeptCopy = QStringLiteral("，新岗位%1的工资从%2起发放");

// A category renamed: every membership naming `from` names `to`.
void renameMembershipCategory(Db& db, const QString& from, const QString& to);
// The category of a person's record (Null for none) onto each of his memberships that differs.
void carryMembershipCategory(Db& db, const QString& staffNo, const QVariant& category);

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
// move dated after the leaving, which the leaving undoes) takes back the end the copy kept (open again
// when none), so that the pay settings offer it among the departed for a stop, as any leaver's. Refused, naming the sheet, where a pay sheet holds a
// membership that would go, or where one that would go computes a month's income tax of his while
// a submitted sheet of the month lists him (kLeavingLeavesMonthUntaxed); the refusal text, empty
// when done.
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
