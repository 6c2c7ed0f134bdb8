#pragma once
// Whole months of a small company, generated: the people, their posts, their cards and what
// happens to them in June 2024, written through the rules the windows call; then the month's
// punches (the time clock's imported by staff number, the terminal's uploaded by card), every
// attendance sheet built, matched, given its booked items, saved, submitted and approved (some
// rejected and submitted again) - the day sheets, and the hour sheets of a department kept by
// hours, with their day entries - and what must hold for every such month checked on what the
// users' readers return.
//
// A month is plain data (Month), so that a failing one shrinks to the smallest month that still
// fails, and a shrunk month can be written down as a plain test of its own.

#include "GeneratedPay.h"

#include <QString>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qt_test::generated {

// A person entered on his posts before the month (1 January) or on a day of June.
struct PersonSpec
{
    // One holding per entry: the first is his main post, the others part-time posts. Each
    // names the department of its post: 0 for D1, 1 for D2.
    std::vector<int> posts{0};
    int startDay = 0; // 0: from 1 January; else the day of June he starts on
    // A card is typed on his record when it is saved (his from his start).
    bool card = false;
    // His memberships are kept by hours (综合工时, 160 hours a month) on the day sheets.
    bool byHours = false;
};

enum class EventKind {
    Transfer,     // a holding moves to a new post of `dept` (the main post, or a part-time one)
    PartTimeExit, // a part-time holding is left
    Leaving,      // the person leaves the company
    PartTimeEntry, // the person enters a further post of `dept`, and the clerk adds its membership
    // A newcomer's record is typed with the person's staff number, as typed (`dept` 0) or with
    // blanks around it (1); refused, or at least never a second holder of the number.
    NumberRetyped,
    // The same with the number's letters and digits typed full width ("Ｅ０１").
    NumberRetypedFullWidth,
    // A new card is issued to the person on the day, replacing the card he carries (the one
    // typed on his record, or one issued before), or given to him when he has none.
    CardReplaced,
    // The card the person carries is issued to `other` on the day.
    CardHandedOver,
    // The clerk of the type of the person's holding books 4 hours of 事假 (`dept` 0) or 2
    // hours of 加班 (1) on his day of that type's sheet, once, after the matching.
    ItemBooked,
    // The register of the type of the person's holding takes 2 hours of 事假 for him on the
    // day, before the sheets are made.
    RegisterEntry,
    // The hour type's clerk enters 4 hours of 事假 on the person's day through the hour sheet's
    // day entry, on the line of the holding's post (else on his first hour line), after the
    // matching; refused unless the day is that line's and no other sheet's.
    HourEntry,
};

// One thing that happens on a day of June (1..30), to a person's holding.
struct Event
{
    EventKind kind = EventKind::Transfer;
    int person = 0;
    int holding = 0;
    int dept = 0;
    int day = 1;
    bool stayOnOldPost = true; // 当月仍在原岗位的考勤表中
    int other = 0; // the person a card is handed over to
    bool payOnOldPost = true;  // 当月工资原岗位发放 (a transfer)
};

// The attendance type kept on the hour sheet: the department whose staff it takes over (their
// post category 01 attended by hours), from before the month or from a day of June, when the
// department's day type gives them up and the hour type's clerk adds them on the same posts.
struct HourSetup
{
    int dept = -1; // -1: no hour type; 0 D1, 1 D2
    int from = 0;  // 0: from 1 January; else the day of June the department moves over
    int cutOff = 0; // the hour sheets' cut-off day: 0 (calendar month) or 25
    bool on() const { return dept >= 0; }
};

struct Month
{
    // 1: one type (calendar month) covers both departments; 2: D1 on the calendar month and D2
    // on a month cut off on the 25th.
    int types = 1;
    std::vector<PersonSpec> people;
    std::vector<Event> events;
    // Sheets (in the order they are built) rejected once before they are approved.
    std::set<int> rejected;
    HourSetup hours;
    // The month's pay (GeneratedPay.h): its settings, changes and June pay sheets.
    PayMonth pay;
};

// Event kinds the property run leaves out while the fault they trip waits for its mend.
extern const std::set<EventKind> kEventsAwaitingMends;
extern const std::set<PayEventKind> kPayEventsAwaitingMends;

// What is checked on every month.
enum class Invariant {
    DaysOnOneLine,     // every person-day of a membership on exactly one line of its type's sheet
    OneHolderPerNumber, // a staff number names at most one person
    LocksFollowLines,  // a submitted sheet locks exactly the roster days its lines hold
    LocksAfterALeaving, // the same, on a leaver's days after his leaving
    ReleaseOnRejection, // a rejection releases exactly the roster days its lines hold
    PunchesOfTheCardHolder, // every punch is its card's holder's of its day (or its number's)
    ItemsCountedOnce, // an item booked once is counted once over all the person's sheet lines
    PostDayOnOneLine, // each day of a person's post is held by at most one line over all sheets, day and hour
    // The hour day entry is taken on a day its line holds alone and refused on any other, and
    // never removes or changes a day result or item another type's sheet booked.
    HourEntryOnItsOwnDays,
    HourAttendedOnce, // each approved hour line's days attended are the days it holds, less its entries
    // The pay of the month (GeneratedPay.cpp):
    PayStandardsInForce, // each pay row's standard is the one in force for its membership on the pay day
    PayOwnParameters,    // each pay row reads its own membership's parameters
    PayTaxWithheld,      // the month's withheld tax is the tax on what the rows paid, and what they withheld
    PayNoNegative,       // no row withholds more than it pays; no net is negative
    PayPaidOnce,         // card, transfers and cash pay each row's net once, each account its own
    PayAttendanceOnce,   // every approved day is paid once over all of a person's pay rows
    PayCostPosted,       // the personnel cost posted is what the rows paid of cost items, once
};
// Invariants the property run leaves unchecked while the fault they catch waits for its mend.
extern const std::set<Invariant> kInvariantsAwaitingMends;

std::string describe(const Month& m);
// How rapidcheck shows the drawn values.
void showValue(const PersonSpec& p, std::ostream& os);
void showValue(const Event& e, std::ostream& os);
void showValue(const HourSetup& h, std::ostream& os);

// Lives the month on a fresh database of the run's backend and checks it; the failures found
// (empty when everything held). The database is dropped afterwards. The property run leaves out
// the events awaiting a mend; a kept case lives every event it names.
std::vector<std::string> liveThrough(const Month& m, bool leaveOutAwaiting = false);

// While one is alive, liveThrough lives every month on the one fresh database it opened, inside
// a transaction that is rolled back when the month has been checked: each month starts from the
// same empty company as on a database of its own, and the run is spared a database made and
// dropped per month (seconds each on a busy PostgreSQL server). The rules' own transactions
// nest inside the month's as savepoints, and every reader reads on the same connection.
class SharedMonthDatabase
{
public:
    SharedMonthDatabase();
    ~SharedMonthDatabase();
    SharedMonthDatabase(const SharedMonthDatabase&) = delete;
    SharedMonthDatabase& operator=(const SharedMonthDatabase&) = delete;
};

} // namespace qt_test::generated
