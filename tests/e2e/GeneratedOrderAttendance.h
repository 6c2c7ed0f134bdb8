#pragma once
// The attendance clerk's side of the months whose order is drawn (GeneratedOrder.h): days on
// which a person punched otherwise than the roster asks - a punch missing, late, early - left
// abnormal for the clerk on whichever line holds them, and what the clerk does with them. The
// model says which days of a sheet wait for the clerk; a sheet with such a day cannot be
// submitted until he books leave on it or confirms it, and a day no line of the sheet holds
// never keeps it back.

#include "attendance/hoursheet/HourSheetRules.h"
#include "core/Money.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class QString;

namespace q {
class Db;
}
namespace q::attendance {
struct SheetModel;
}
namespace q::organisation::posts {
struct PostRecord;
}

namespace qt_test::generated {

struct OrderCompany;
struct OrderModel;
struct Action;
enum class ActionKind;

// A day of June on which the person punched otherwise: one punch missing (the evening's), late
// (08:20 for 08:00) or early (16:30 for 17:00).
struct OddDay
{
    enum class Kind { PunchMissing, Late, Early };
    int person = 0;
    int day = 1;
    Kind kind = Kind::PunchMissing;
};

// The company's odd days, a line each, for a case's description.
void describeAttendance(const OrderCompany& c, std::ostream& os);

// The punch times the company's clock keeps for the odd days, by (person, day).
std::map<std::pair<int, QDate>, std::vector<QTime>> oddPunchTimes(const OrderCompany& c);

// The hour type beside the day types: posts of category 02 in either department, kept by hours,
// on sheets of their own (calendar months). A person may hold such posts part-time beside his
// day posts, or only such posts.
enum class HourState { None, Saved, Submitted, Approved, Rejected };
struct HourSheetState
{
    HourState state = HourState::None;
    int made = 0;
    bool matched = false;
    std::set<std::pair<int, QDate>> held;   // (person, day) its lines hold, as made
    std::map<int, q::Decimal> approvedDays; // per person, as approved
};

// What the clerks did with the days, as plain data, each by (type, person, day): the days a
// match of the type's sheet gave a result (kept whatever becomes of the sheet), the register
// entries an import of the type took, and the abnormal days the clerk confirmed as they are;
// then the hour sheet of June and the hour type's entries by (person, day): 事假 entered on the
// hour sheet's days, typed on the hour type's register, and the register's taken by an hour sheet.
struct AttendanceOrderState
{
    std::set<std::tuple<int, int, QDate>> matched;
    std::set<std::tuple<int, int, QDate>> taken;
    std::set<std::tuple<int, int, QDate>> confirmed;
    HourSheetState hour;
    std::map<std::pair<int, QDate>, int> hourEntries;
    std::set<std::pair<int, QDate>> hourRegistered;
    std::set<std::pair<int, QDate>> hourTaken;
    std::map<int, QDate> hourEnd;               // per person: the last day of his hour membership, when ended
    std::set<int> toDays;                       // the people whose hour post is kept by days from July
    std::map<std::pair<int, int>, QDate> moved; // (person, holding): the day of its last post move
    // (person, holding): the first day its post stands on the hour type (DayPostToHours); its day
    // membership ends the day before.
    std::map<std::pair<int, int>, QDate> toHours;
};

// Whether the company keeps an hour type (somebody holds an hour post).
bool hasHourType(const OrderCompany& c);
// The person-days the hour sheet of June holds by today's memberships and leavings.
std::set<std::pair<int, QDate>> hourHeldNow(const OrderModel& m);
// The person's leave on the hour sheet, in hours, and his days attended over its lines.
int hourLeaveHours(const OrderModel& m, int person);
q::Decimal hourAttended(const OrderModel& m, int person);
// The days attended the approved hour sheet hands pay, per person.
void addApprovedHourDays(const OrderModel& m, std::map<int, q::Decimal>& days);
// Whether the hour sheet's last match left a day of the person's lines out of his days attended.
bool hourMatchLeftADayOut(const OrderModel& m, int person);
// Whether a change of a membership's dates (a day type's MoveStart or EndMembership, or the end of
// an hour membership) gives up a day on which its type's register holds an entry not read yet.
bool leavesAnUnreadEntryBare(const OrderModel& m, const Action& a);
// Whether a leaving of the person on the day is refused for his hour membership: it takes a day
// after the leaving on which leave or overtime was entered on the hour sheet, or taken from its
// register.
bool hourLeavingRefused(const OrderModel& m, int person, const QDate& day);
// Whether the post move's holding moved already this month.
bool movedBefore(const OrderModel& m, const Action& a);

// Whether the person's day is one of the company's odd days.
bool oddDay(const OrderModel& m, int person, const QDate& d);
// Whether the person's day on the type's sheet waits for its clerk: an odd day its lines hold,
// matched, neither confirmed nor given leave there, nor given leave by a sheet of another type.
bool waitsForTheClerk(const OrderModel& m, int type, int person, const QDate& d);
// Whether the type's open sheet is kept from submission by a day waiting for its clerk.
bool submissionBlocked(const OrderModel& m, int type);

bool attendanceAllowed(const OrderModel& m, const Action& a);
void applyAttendance(OrderModel& m, const Action& a);
void showAttendance(const Action& a, std::ostream& os);
const char* attendanceKindName(ActionKind k);

// What the run keeps of the hour type: its id, and the hour sheet its clerk made last as he
// holds it.
struct HourRun
{
    qint64 type = 0;
    q::attendance::HourSheet sheet;
    q::RowStamp stamp; // of the sheet as the clerk saved it last
};

// What the run hands the attendance actions: its connection, the sheets it opened last (by
// type), the types' ids, the people's staff numbers, and where failures go.
struct AttendanceRun
{
    q::Db& db;
    std::vector<q::attendance::SheetModel>& open;
    const std::vector<qint64>& types;
    HourRun& hours;
    std::function<QString(int)> staffNo;
    std::function<int(const QString&)> personOf;
    std::function<void(const std::string&)> fail;
    // The approver's decision on a sheet (its id and number): agreed or not; false when refused.
    std::function<bool(qint64, const QString&, bool)> decide;
    // The post the person's holding stands on.
    std::function<QString(int, int)> postOf;
};

void performAttendance(AttendanceRun run, const Action& a, const OrderModel& m);
// The post's editor saves the post as it reads, in the category given (as its window saves it,
// from the stamp it read); the refusal, empty when saved.
QString savePostInCategory(q::Db& db, const q::organisation::posts::PostRecord& post, const QString& deptCode,
                           const QString& category);
// The submission's answer: refused with the message for unprocessed days exactly when the model
// says a day waits for the clerk.
void checkSubmission(AttendanceRun run, const QString& refusal, const OrderModel& m);
// After every action: the days each open or submitted sheet shows its clerk as waiting are those
// the model says.
void checkAttendance(AttendanceRun run, const Action& a, const OrderModel& m);
// After every action, when the hour sheet stands: its lines are what the model says.
void checkHours(AttendanceRun run, const OrderModel& m);
// After every action, when the hour sheet is submitted or approved: what its approver sees.
void checkHourDrillDown(AttendanceRun run, const OrderModel& m);

} // namespace qt_test::generated
