#pragma once
// Who holds a post. A holding (岗位员工new, one row a person on a post from his entry to his leaving)
// is the one source; the post's holder column (岗位信息new.工号, which also keeps the temporary
// number of a waiting hire who reserved the post, with 拟入岗员工编号) is written here in step
// with every holding that starts or ends. Every other reader and writer goes through these.

#include "core/Db.h"
#include "shell/LoginRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::organisation {

// ---- readers
//
// Held on a day: a holding is held from its entry day (入岗日期) up to the day before its leaving
// day (离岗日期), and on that leaving day too when its holder's leaving closed it, his leaving day
// being his last day with the company; a post move or a post exit dated D hands day D on. A move,
// an exit or a leaving dated ahead holds until its day, so a reader asks who holds a post on the
// day it is about (usually today, or the month it shows), never whether a holding is open.
//
// As SQL, derived tables of holdings (to be given an alias), one row a holding, with the columns
//   ID, 岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期 (Null while open), 入岗说明, 离岗说明, 备注,
//   离岗日在岗 (whether its leaving day is held: heldInCondition reads it).
// Readers that list many people join them in their own statement, so that one query answers
// for all of them. A table or condition "bound to a day" binds the values its comment names, in
// order, where it stands in the statement.

// Every holding, open and ended: a person's or a post's history.
QString postHoldings();
// The holdings held on a day; binds heldOnValues(day).
QString postHoldingsOn();
// The holdings not ended, whatever day it is: what a writer changes (a move leaves an open
// holding). A reader of who holds a post asks postHoldingsOn for its day.
QString openPostHoldings();
// The holdings a move or an exit may still end: those not ended, and those their holder's leaving
// closed (a move dated before a leaving entered ahead hands the new post the days up to it).
// Binds notHandedOnValues().
QString movablePostHoldings();
// Each person's main holding on a day (the one marked main among those held that day), with the
// columns 员工代号, 岗位代号 and ID. Readers that show or group a person
// by his post join it on 员工代号. Binds mainPostsOnValues(day).
QString mainPostsOn();
std::vector<QVariant> mainPostsOnValues(const QDate& day);
// Each post's holder on a day: one row a post held that day, with the columns 岗位代号 and 工号 (the
// holder's staff number), and one a post held by nobody that day and reserved by a waiting hire,
// his temporary number as 工号 (a number no employee has yet). Readers that name a post's holder
// (an approver, the staff of a department's posts) join it beside 岗位信息new on 岗位代号. Binds
// postHoldersOnValues(day).
QString postHoldersOn();
std::vector<QVariant> postHoldersOnValues(const QDate& day);
// As postHoldersOn, of the holdings not ended (openPostHoldings), binding nothing.
QString postHolders();

// A current post of a department (one not ended) with its holder's name (empty when vacant).
struct DepartmentPostHolder
{
    QString code, name, holder;
};
// The current posts of exactly that department, by post code, each with its holder on `day`
// (today when not given), for the lists that pick a post by who holds it. The name is as stored.
std::vector<DepartmentPostHolder> departmentPostHolders(Db& db, const QString& deptCode,
                                                        const QDate& day = {});

// The condition that the holding under `alias` is held on at least one day from `first` to
// `last` (one day: both the same). It binds heldInValues(first, last), in order.
QString heldInCondition(const QString& alias);
std::vector<QVariant> heldInValues(const QDate& first, const QDate& last);
// The condition that the holding under `alias` is held on a day; binds heldOnValues(day).
QString heldOnCondition(const QString& alias);
std::vector<QVariant> heldOnValues(const QDate& day);
// The condition that no post move or post exit has ended the holding under `alias`: it is open,
// or its holder's leaving closed it (what was his on his last day stays his). Binds
// notHandedOnValues().
QString notHandedOnCondition(const QString& alias);
std::vector<QVariant> notHandedOnValues();
// The condition that the holding under `alias` holds a day from `day` on: it is not ended, or it
// holds `day` or a later day (entered ahead, or left after `day`); binds heldFromValues(day).
QString heldFromCondition(const QString& alias);
std::vector<QVariant> heldFromValues(const QDate& day);
// The condition that the holding under `alias` was entered by a post move off the holding under
// `fromAlias`: the same holder's, ended by a move or post exit (not by his leaving) on the day
// this one was entered; binds movedOffValues().
QString movedOffCondition(const QString& alias, const QString& fromAlias);
std::vector<QVariant> movedOffValues();
// The condition that the person whose staff number is the SQL expression `staffNo` (a column,
// "e.工号") holds a post on a day; binds heldOnValues(day).
QString holdsAPostOnCondition(const QString& staffNo);
// The condition that the person of the record (员工档案) under `alias` holds no post on a day and
// is gone by it (`departed`: his leaving day is before it), or is not (not placed yet, or placed
// no more); binds withoutPostValues(day). A leaving or a post dated ahead holds until its day.
QString withoutPostCondition(const QString& alias, bool departed);
std::vector<QVariant> withoutPostValues(const QDate& day);

// One holding.
struct PostHolding
{
    qint64 id = 0;
    QString postCode, staffNo;
    bool main = false;
    QDate entered, left; // left invalid: open
    QString leaveNote;
};
std::optional<PostHolding> holdingById(Db& db, qint64 id);
// The holdings of a post, open and ended, oldest entry first.
std::vector<PostHolding> holdingsOfPost(Db& db, const QString& postCode);
// Whether the post has an open holding.
bool postHeld(Db& db, const QString& postCode);
// Whether the person ever held a post (an open or ended holding).
bool everHeldAPost(Db& db, const QString& staffNo);
// Whether a post names the person (or a waiting hire's number) as its holder, with or without a
// holding behind it (an older database may name one without).
bool namedAsHolder(Db& db, const QString& staffNo);
// Whether the person was ever placed on a post: he held one (everHeldAPost), a post names him as
// its holder, or his record names a main post (an older database may keep either alone).
bool everPlaced(Db& db, const QString& staffNo);
// The post the person holds on `day` as his main one (mainPostsOn); empty when none.
QString mainPostOn(Db& db, const QString& staffNo, const QDate& day);
// The holding of somebody other than `staffNo` that holds the post on `day` or a later day: an
// open one, one entered ahead, or one whose leaving is dated after `day`. A move or exit dated
// ahead frees the holder column at once, but its holder keeps the post's days up to his leaving
// day, so a person entering the post from `day` would share those days with him. None when the
// post is nobody else's from `day` on.
std::optional<PostHolding> holdingFrom(Db& db, const QString& postCode, const QDate& day,
                                       const QString& staffNo = {});
// The refusal of entering a post from a day that another person still holds it on.
QString heldUntilText(const PostHolding& other, const QDate& day);
// The posts moves took the person onto from `postCode`, as the day of `day` goes: his holding of
// the post that held the day (or, gone by then, the last one entered by the day) ended by a post
// move hands its days to the holdings he entered on its end day, and those, ended by a move in
// turn, to theirs. Empty when no move ended that holding: he stands on the post still, or left it
// only by leaving the company.
QStringList postsMovedOnto(Db& db, const QString& staffNo, const QString& postCode, const QDate& day);

// ---- writers, inside the caller's transaction

// A person entering a post.
struct HoldingEntry
{
    QString postCode, staffNo;
    bool main = false;
    QDate day;               // 入岗日期
    QString entryNote, memo; // 入岗说明, 备注; empty = Null
    QString operatorNo;      // CZYDH; empty = Null
    QString stamp;           // Updatedate as updateStamp gives it; empty = Null
};
// Opens the holding and makes its person the post's holder (a reservation of the post ends).
// Returns the holding's ID. Each post-day has one holder: entering a post from a day that another
// person still holds it on (holdingFrom) is refused with DbError (heldUntilText), whatever the
// caller checked before; callers check holdingFrom (or freePostCondition) first to refuse in
// their own words.
qint64 enterPost(Db& db, const HoldingEntry& e);

// Ends the open holding `id` on `day` (a post move or exit: `day` is the first day it no longer
// holds) with `note` as its 离岗说明 and frees its post (holder and reservation).
void endHolding(Db& db, qint64 id, const QDate& day, const QString& note);

// A person leaving the company on `day`, his last day: each holding of his that holds the day or a
// later one (open, or ended after it by a move dated ahead) ends on it and keeps it, one that
// begins after it (a move dated ahead of the leaving) is removed, as it never held a day, and no
// post names him as its holder any more.
void endHoldingsOnLeaving(Db& db, const QString& staffNo, const QDate& day);

// Makes the holding the person's main one, or no longer.
void setMainHolding(Db& db, qint64 id, bool main);

// The holder columns (岗位信息new.工号, and the main post on the record, 员工档案.岗位编号) name the
// holder and the main post as the latest events recorded leave them: a move, an exit or a leaving
// dated ahead changes them when it is recorded, not on its day. They decide nothing: every reader
// asks who holds a post, or which is a person's main post, on the day it is about (postHoldingsOn,
// postHoldersOn, mainPostsOn), and the build refuses them read elsewhere.
//
// Names `post` (none: Null) as the person's main post on his record.
void recordMainPost(Db& db, const QString& staffNo, const QVariant& post);

// Gives a newcomer's number the post while it is free from `from` on, the day he enters it
// (freePostCondition; today when `from` is not given), decided on the post's row as the update
// locks it; false when it is not free.
bool claimFreePost(Db& db, const QString& postCode, const QString& staffNo, const QDate& from);

// A waiting hire reserving a post under his temporary number; `postCode` must be free for him
// (the caller has locked it).
void reservePost(Db& db, const QString& postCode, const QString& tempNo);
// The post reserved under a temporary number, its row locked; none when there is none.
struct ReservedPost
{
    QString postCode;
    bool ended = false;
};
std::optional<ReservedPost> lockReservedPost(Db& db, const QString& tempNo);
// Gives up every post held or reserved under a temporary number that holds no holding (a hire
// withdrawn, changed or rejected).
void releaseReservations(Db& db, const QString& tempNo);

// ---- the login's choice of post

// The person's posts as the login offers them today (shell::PostEntry, staff number as given):
// the holdings he holds today, of posts and departments that have not ended, while he is employed
// today, in the order they were entered; a post or department without its category is not offered.
// A leaving or a move dated ahead leaves him his posts until its day; a post entered ahead is
// offered from its first day.
std::vector<shell::PostEntry> openPostChoices(Db& db, const QString& staffNo);
// Gives the login (shell/LoginRules.h) openPostChoices as its reader of a person's posts.
void offerPostChoicesToLogin();
// Gives the approval engine (approval/ApprovalInbox.h) postHoldersOn as its reader of who holds a
// step's post.
void offerPostHoldersToApproval();

} // namespace q::organisation
