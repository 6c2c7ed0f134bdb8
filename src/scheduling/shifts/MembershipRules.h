#pragma once
// Dated membership of employees in teams, kept in step with the daily roster: a member who
// joins receives the team's planned days from his start date on, a member who leaves loses
// his roster rows of the team from his end date on.
//
// A membership covers 起始日期 up to the day before 终止日期 (Null: current). Roster rows
// locked by a submitted attendance sheet (审批 = 1) are never deleted or changed here: an
// addition that would replace one is refused; an ending keeps them.
// Refusals come back as the message text to show (empty = done); database failures are
// thrown as DbError; every action that writes more than one statement is one transaction.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::scheduling {

// One post held by an employee of the department, as the employee list shows it.
struct PostHolding
{
    QString staffNo, name, postCode, postName;
    bool mainPost = false;
    bool left = false; // 离岗日期 set
    // "工号 姓名<TAB> 【岗位{主职}】", with "已离岗" before "】" for a post that was left.
    QString listText() const;
};

// Current post holders of the department's posts without a current membership in any
// team of the department's categories, one entry per post.
std::vector<PostHolding> membershipCandidates(Db& db, const QString& department);
// Every post-holder row of the department's posts, current and past.
std::vector<PostHolding> departmentPostHolders(Db& db, const QString& department);

struct MemberRow
{
    int id = 0; // 班组人员设置.ID
    QString staffNo, name, postCode, postName;
    bool leader = false;
    QDate start, end; // end invalid while current
};

// The team's memberships (current ones only, or all), ordered by staff number.
std::vector<scheduling::MemberRow> teamMembers(Db& db, int teamId, bool currentOnly);

struct NewMember
{
    QString staffNo, postCode;
};
// Adds the employees to the team from the start date and copies the team's planned days
// from that date on into their rosters. An employee who already has a current membership of
// the team is passed over, and a planned day already on his roster for the team is not
// copied twice; it waits for the other writers of the roster, so that two clerks adding one
// employee add him once. A planned day on which he holds another row that a submitted
// attendance sheet locks refuses the whole addition with the roster writers' one message
// (RosterLocks.h); nothing is written. Returns the refusal, else the staff numbers added.
struct MembersAdded
{
    QString refusal;
    std::vector<QString> added;
};
MembersAdded addMembers(Db& db, int teamId, const std::vector<NewMember>& members, const QDate& start);

// Ends the current memberships (by ID) of the team on the end date and deletes the members'
// roster rows of the team, and the covers of those days, from the end date on. Memberships
// that are already ended are passed over. Returns the staff numbers of the memberships ended.
std::vector<QString> removeMembers(Db& db, int teamId, const std::vector<int>& membershipIds,
                                   const QDate& end);

// Ends the person's team memberships from `firstDayOff`, the first day he is no longer a member:
// the day after his leaving day, or the day a move or an exit takes his post from him. Those of
// the post `postCode` end, or all of his when it is empty. As removeMembers ends a membership,
// his roster rows of the team and their covers go from that day on, and rows a submitted
// attendance sheet locks stay; a membership that would begin on or after the day holds none of
// his days and goes whole. One transaction (the caller's, when it has one).
void endTeamMembershipsOf(Db& db, const QString& staffNo, const QString& postCode, const QDate& firstDayOff);

// Gives the leaving (organisation/Leaving.h, an area built before this one) the end of a
// leaver's team memberships from the day after his leaving day: the program at start
// (connectAreas of app/Startup.h), and the tests that record leavings over teams.
void offerTeamsToLeaving();

// Flips the leader flag of a current membership; false when the membership has ended.
bool toggleLeader(Db& db, int membershipId);

} // namespace q::scheduling
