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
// As SQL, derived tables of holdings (to be given an alias), without bound values, one row a
// holding, with the columns
//   ID, 岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期 (Null while open), 入岗说明, 离岗说明, 备注.
// Readers that list many people join them in their own statement, so that one query answers
// for all of them.

// Every holding, open and ended: a person's or a post's history.
QString postHoldings();
// The holdings open now (no leaving day).
QString openPostHoldings();
// Each post's holder: one row a post with an open holding, with the columns 岗位代号 and 工号 (the
// holder's staff number), and one a post reserved by a waiting hire, his temporary number as
// 工号 (a number no employee has yet). Readers that name a post's holder (an approver, the staff
// of a department's posts) join it beside 岗位信息new on 岗位代号.
QString postHolders();

// A current post of a department (one not ended) with its holder's name (empty when vacant).
struct DepartmentPostHolder
{
    QString code, name, holder;
};
// The current posts of exactly that department, by post code, each with its holder, for the
// lists that pick a post by who holds it. The name is as stored.
std::vector<DepartmentPostHolder> departmentPostHolders(Db& db, const QString& deptCode);

// The condition that the holding under `alias` is held on at least one day from `first` to
// `last` (one day: both the same): entered on or before `last` and not left on or before `first`
// (the leaving day is the first day no longer held). It binds heldInValues(first, last), in order.
QString heldInCondition(const QString& alias);
std::vector<QVariant> heldInValues(const QDate& first, const QDate& last);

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
// The holding of somebody other than `staffNo` that holds the post on `day` or a later day: an
// open one, one entered ahead, or one whose leaving is dated after `day`. A move or exit dated
// ahead frees the holder column at once, but its holder keeps the post's days up to his leaving
// day, so a person entering the post from `day` would share those days with him. None when the
// post is nobody else's from `day` on.
std::optional<PostHolding> holdingFrom(Db& db, const QString& postCode, const QDate& day,
                                       const QString& staffNo = {});
// The refusal of entering a post from a day that another person still holds it on.
QString heldUntilText(const PostHolding& other, const QDate& day);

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

// Ends the open holding `id` on `day` with `note` as its 离岗说明 and frees its post (holder
// and reservation).
void endHolding(Db& db, qint64 id, const QDate& day, const QString& note);

// Makes the holding the person's main one, or no longer.
void setMainHolding(Db& db, qint64 id, bool main);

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

// The person's open posts as the login offers them (shell::PostEntry, staff number as given):
// his open holdings of posts and departments that have not ended, while he is employed, in the
// order they were entered; a post or department without its category is not offered.
std::vector<shell::PostEntry> openPostChoices(Db& db, const QString& staffNo);
// Gives the login (shell/LoginRules.h) openPostChoices as its reader of a person's posts.
void offerPostChoicesToLogin();

} // namespace q::organisation
