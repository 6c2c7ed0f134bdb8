#pragma once
// Months whose order is drawn: the clerks of a small company (GeneratedCompany), whose people work
// every day, rest on Sundays or work part-time weeks, work June and then July in any order the
// state they reach allows - register entries typed, sheets made (and made again), the register
// imported, punches matched, leave booked, sheets submitted, approved, rejected and made again,
// July's along the chain of its type's periods, a leaving, a membership's dates or a type's cut-off
// changed, posts moved, events dated ahead, the pay of each member changed through every window
// that writes it, June's and July's pay sheets built, approved, taxed and paid - each action
// through the rules its window calls, committed as the window commits it, two clerks at once on
// two threads where two act. Beside the month, the people: cards issued, handed on and punched
// with, new records, staged hires and recruits of one identity typed in any spelling
// (GeneratedOrderPeople.h). After every action what the users' readers return is compared with a
// model of what the actions should have done (OrderModel), never with another reader of the
// system (GeneratedOrderReaders.h reads the lists and reports).
//
// The property run (GeneratedOrderTest.cpp) draws the actions with rapidcheck's state machine;
// a case it found is a company and a list of actions, kept as a plain test through runOrder.

#include "GeneratedOrderAttendance.h"
#include "GeneratedOrderPay.h"
#include "GeneratedOrderPeople.h"

#include "core/Money.h"

#include <QDate>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qt_test::generated {

// The company: one attendance type over both departments, or D1's cut off at the month's end and
// D2's on the 25th; the people, each entered on his posts (by department, the first his main
// post) from 1 January; and, when paid, one pay type or one per department.
struct OrderCompany
{
    int types = 1;
    std::vector<std::vector<int>> people{{0}};
    bool paid = false;
    int payTypes = 1;
    // Days on which a person punched otherwise than the roster asks (GeneratedOrderAttendance.h).
    std::vector<OddDay> oddDays;
    // Each person's part-time posts kept by hours, by department (GeneratedOrderAttendance.h);
    // a person without day posts enters his first as his main post.
    std::vector<std::vector<int>> hourPosts;
    // The people whose day memberships are kept by hours (综合工时) (GeneratedOrderAttendance.h).
    std::set<int> keptByHours;
    // Each person's roster by index (rosterWorks): 1 Sundays off, 2 part-time; absent: every day.
    // A person on an hour post works every day.
    std::map<int, int> rosters;
};

struct OrderModel;

// Whether the person's roster makes the day a working day (an hour post's holder works every day).
bool companyWorks(const OrderCompany& c, int person, const QDate& d);

enum class ActionKind {
    Register,  // the register of the holding's type takes 4 hours of 事假 for the person on the day
    Make,      // the type's June sheet built and saved (again after a rejection)
    Remake,    // the unsubmitted sheet made again: deleted, built and saved anew, as its window replaces it
    Import,    // the register imported into the type's period (and the open sheet's totals refreshed)
    Match,     // the open sheet's punches matched (all days the first time, the unprocessed ones after)
    Book,      // 4 hours of 事假 booked on the person's day of the open sheet, and the day confirmed
    Submit,    // the open sheet submitted
    Approve,   // the submitted sheet approved
    Reject,    // the submitted sheet rejected
    Leave,     // the person leaves on the day
    MoveStart, // the attendance membership of the holding begins on the day instead
    EndMembership, // the attendance membership of the holding ends on the day
    PayBuild,      // the pay type's June sheet built, computed and saved
    PayApprove,    // the pay sheet submitted and approved
    PayTax,        // the pay sheet's final income tax
    // Two clerks open the holding's pay detail on two connections; the second raises 基本工资
    // from June and saves, then the first saves his own raise from what he read.
    StaleRaise,
    // Once June's sheets are approved: the holding moves to a new post of a department on the
    // day (staying on the old post's sheet this month), June paid on the old post or not; the
    // clerks add the memberships the move leaves new.
    Move,
    // Once the type's sheet is submitted: its cut-off day set to `amount` (0 or 25).
    CutOff,
    // Before the pay sheet is built: 基本工资 of the holding's June row corrected to 1000 + 100 ×
    // `amount` + 0.50 and kept.
    KeptCorrection,
    // The pay handler stops the person's memberships June's departed list of the pay type shows,
    // with the last day of June (amount 0), of July (1) or with today (2).
    DepartedStop,
    // Post moves beside Move, each as Move with the same fields (attendOnOldPost included):
    // the holding moves onto the post another person's holding (person `type`, holding `amount`)
    // left with its last move, which that person holds until his move's day;
    MoveOnto,
    // a holding moves while another post of the person, of the same department, moved already
    // this month.
    MoveOtherPost,

    // People, numbers and cards (GeneratedOrderPeople.h).
    CardIssue,            // the card window issues the card, typed in the spelling, on the July day
    CardPunch,            // the terminal's punch of the card at noon of the July day, uploaded
    Newcomer,             // a new record (no post) from the July day, the card typed on it (amount 3: none)
    CardDuringRecordSave, // one clerk reads the person's record, another issues him the card, the first saves
    IdentityRecord,       // a new record (no post) with the identity number and the staff number typed
    IdentityHire,         // a hire staged with the identity number typed
    IdentityAtOnce,       // two clerks save two new records of one identity number at once, in two spellings
    RecruitPassed, // a recruit registered with the identity number and staff number typed, given a post,
                   // passed
    HireAgreed, // a hire staged with the identity number, submitted, agreed at the desk with the staff number
                // typed
    FormalNumber, // a hire's confirmation submitted and agreed at the desk, his 正式工号 typed
    // The newcomer's (`person`) 入职日期 corrected in his record to the July `day` before it: the
    // card typed on his record is his from the corrected day.
    EntryDayCorrected,
    // The person's identity number typed (as IdentityRecord) in a change of his record staged for
    // approval, submitted and agreed at the personnel desk; once a person.
    IdentityChanged,
    // ---- the attendance clerk's days (GeneratedOrderAttendance.cpp)
    // The person's abnormal day of the type's open sheet confirmed as it is, without an item.
    Confirm,
    HourRegister,      // the hour type's register takes 4 hours of 事假 for the person on the day
    HourMake,          // the hour sheet of June built and saved (again after a rejection)
    HourRebuild,       // the unsubmitted hour sheet rebuilt from today's memberships
    HourMatch,         // the hour sheet's day table matched into its lines, and saved
    HourEntry,         // 4 hours of 事假 entered on the person's day of the hour sheet, and saved
    HourSubmit,        // the hour sheet submitted
    HourApprove,       // the submitted hour sheet approved
    HourReject,        // the submitted hour sheet rejected
    HourEndMembership, // the person's membership of the hour type ends on the day
    // From July the person's hour post is of the day posts' category (kept by days): its editor
    // saves the category, the hour type's clerk ends the membership with June, the day type's
    // clerk adds the post's new membership from 1 July.
    HourPostToDays,
    // 2 hours of 加班 entered on a day of the hour sheet whose register entry the sheet took:
    // the clerk's item replaces what the register gave the day.
    HourEntryOverRegister,
    // From the day, the holding's day post is of the hour posts' category (kept by hours): its
    // editor saves the category, the day type's clerk ends the membership the day before, the
    // hour type's clerk adds the post's new membership from the day.
    DayPostToHours,
    // ---- the pay clerks (GeneratedOrderPay)
    // Two clerks open June's pay overview of the holding's structure on two connections; the
    // second raises 基本工资 by `amount` hundreds (type 0: with history from June, 1: June's
    // standard corrected in place) and saves, then the first saves his own from what he read.
    StaleOverviewEdit,
    // The first clerk reads the holding's 基本工资 in a pay window (type 0: the overview, 1: the
    // single-item adjustment, 2: the pay detail); the second clerk moves the holding as Move does
    // with the same fields; then the first saves a raise by `amount` hundreds from June.
    SaveDuringMove,
    // Once every pay type's June sheet is built: the type's second sheet of June, of the pay day
    // on which the structures pay 夜班补贴, built, computed and saved; approved; its final tax.
    SecondPayBuild,
    SecondPayApprove,
    SecondPayTax,
    // The holding's membership adopts S03 (GeneratedPay's structure of other rates) from May
    // (`amount` 0), June (1) or August (2), keeping the same items (type 1) or not (0); the clerk
    // answers yes when asked whether later changes end.
    AdoptStructure,
    // In the holding's pay detail: 奖金 raised by `amount` hundreds with history from June, then
    // 小计工资 corrected in place to 基本工资 + 1000 × `amount` + 0.10 with 关联项目同时处理.
    SubtotalInPlace,
    // The person's personnel cost split over his holdings' posts saved with the shares of the
    // `type`th of GeneratedOrderPay's splits.
    CostSplit,
    // The pay type's first sheet of June, taxed, confirmed paid: its personnel cost is posted.
    PayConfirm,
    // In the holding's pay detail the bank frame saved with 划账金额 100 × `amount` to an agency's
    // account, and (type 1) a card taking 入卡金额 1000 of the rest.
    PayoutSplit,
    // July's pay sheet of the pay type, once June's sheets are taxed and July's attendance is
    // approved: the handler stops the memberships July's departed list shows with the last day of
    // June, then the sheet is built, computed and saved; approved; its final tax.
    JulyPayBuild,
    JulyPayApprove,
    JulyPayTax,
    // 扣款 kept for the holding's June row: `amount` 0 its pay but 0.01 (nothing left to tax), 1 its
    // pay and 100 more (a net below nothing, which no submission lets through).
    DeductionKept,
    // The disbursement's card and transfer data of the holding's June row typed and kept for the
    // sheets after it, once the sheet is taxed (`type` the variant: a small transfer and card
    // part, the transfer its whole net or 0.01 above, the card part the rest of the net or 0.01
    // above; above the net is refused).
    KeptCard,
    // The pay detail's 计税 ticked on the holding's membership: the person's income tax is
    // computed on it from then on.
    TaxFlagMoved,
    // The pay-sheet window's 重新获取数据 of the type's stored, unsubmitted June sheet: `amount` 0
    // its own batch built again, its kept corrections kept; 1, 2, 3 rows built for the other pay
    // type, for July or for the second pay day saved under its number (refused, nothing written).
    PayRefetch,
    // 基本工资 of the holding's row typed as 1000 + 100 × `amount` + 0.50 into its type's stored,
    // unsubmitted June sheet and kept; the sheet then saved (`type` 0) or left unsaved (1).
    TypedCorrection,
    // The type's unsubmitted June sheet submitted and rejected: a new one may then be built.
    PayReject,
    // The pay handler ends the holding's current membership on the `day`th day from 1 June (a day
    // of June or July) as the member list ends a listed member: paid through that month, and a post
    // move from that day on leaves it where it ended.
    PayEnd,
    // ---- Dated ahead (GeneratedOrder.cpp): the person's leaving, the holding's post move to a new
    // post of `dept`, `day` days after today (the computer's date, after every month the clerks
    // work). Until that day nothing changes: he is employed on his posts, and every reader of the
    // months worked and of today shows him so.
    LeaveAhead,
    MoveAhead,
    // The holding's post given a category no attendance type covers (管理) by its editor alone,
    // once its type's June sheet is made: its membership keeps June's days and holds none from the
    // next sheet on.
    PostCategoryChange,
    // ---- July (GeneratedOrder.cpp): the type's July sheet built and saved, in the period that
    // follows June's sheet (or June's period by the cut-off it had, when June has no sheet);
    // submitted; approved; rejected.
    JulyMake,
    JulySubmit,
    JulyApprove,
    JulyReject,
};

// The families of actions beside the month's own, each modelled and performed in a file of its
// own (GeneratedOrderPeople, GeneratedOrderAttendance, GeneratedOrderPay).
enum class ActionFamily { Month, People, Attendance, Pay };
ActionFamily familyOf(ActionKind k);
// Whether a pay sheet of June is built (a change dated into June meets a month a sheet holds).
bool juneHeldForPay(const OrderModel& m);
// The kind a switch handing actions on takes: for each kind of a family its family's first kind
// (the switch hands the action itself to the family's file), the kind itself otherwise.
ActionKind dispatchKind(ActionKind k);

struct Action
{
    ActionKind kind = ActionKind::Make;
    int type = 0; // the attendance type, or the pay type
    int person = 0;
    int holding = 0;
    int day = 1;              // of June
    int amount = 1;           // StaleRaise: the second clerk's raise, in hundreds
    int dept = 0;             // Move: the new post's department
    bool payOnOldPost = true; // Move: 当月工资原岗位发放
    // Move: 当月仍在原岗位的考勤表中; unticked the new post's sheet takes the whole period of its
    // type holding the move day.
    bool attendOnOldPost = true;
};

// Actions the property run leaves out while the fault they trip waits for its mend: each kind in
// the states named; and invariants it leaves unchecked while the fault they catch waits for its
// mend.
enum class Awaiting {
    // A leaving or a membership's dates changed while a sheet is submitted (its rejection then
    // releases the days of today's memberships, not those it locked).
    MembershipChangeWhileSubmitted,
    // A type's register imported while a person of it has an entry typed for another type (the
    // import takes any type's entry of its members that no sheet booked yet).
    ImportBesideAnotherTypesEntry,
    // A pay type's final tax while another pay type's sheet of the month is not approved yet (the
    // later sheet's final tax then taxes nothing of it and leaves nothing waiting).
    FinalTaxBeforeAnotherPayTypesApproval,
    // A post move of a person who moved already this month (the second move takes the first's
    // end for its own, and a post loses its June row).
    SecondMoveInAMonth,
    // A stop in the departed list dated after the end a move gave the membership (the stop
    // rewrites the end, and the membership runs on beside its copy).
    StopAfterAMovesEnd,
    // The approver's view of a person on a submitted or approved sheet once his leaving, his
    // membership's dates or a move of his were recorded after the submission (the view works the
    // days out again from today's memberships, and a move ends the old membership at the end of
    // the period today's cut-off gives): DrillDown is not checked for him.
    DrillDownAfterAMembershipChange,
    // A post move to another pay type of a holding whose June row has a kept correction (the
    // corrections are read per pay type, and the new type's row pays the standard).
    MoveOfAKeptCorrectionToAnotherPayType,
    // A card code typed in lower case (taken for another card than the one it names).
    CardCodeInLowerCase,
    // A punch of a card typed on a new record, dated before the record's first day (the card's
    // holding without a first day is read as held on every day before it too).
    CardPunchBeforeTheRecordsStart,
    // A punch of a code that is someone's 正式工号 (the punch readers take a code that is no card
    // for a 工号, and the punch is nobody's).
    PunchUnderAFormalNumber,
    // The attendance clerk's days (GeneratedOrderAttendance.cpp):
    // A second post move of one holding in June dated before the day its last move took it to the
    // post it stands on (the move is taken, though the holding did not stand on that post yet).
    SecondMoveOfOneHolding,

    // A leaving or a membership's dates changed while a sheet holding the days is open (saved):
    // its lines hold the days kept, but the line totals stored at its last save (what the window
    // shows, and what the submission and approval carry on) still count the days taken, and
    // refreshing them keeps the days scheduled when it was made.
    TotalsAfterAMembershipChangeWhileOpen,
    // A move handing the month to the new post, dated after the end of the new type's sheet once
    // the type's cut-off changed: the period holding the day is worked out from today's cut-off,
    // overlaps the sheet made, and the move is refused naming it.
    MoveAfterACutOffChangeBeyondTheSheet,
    // A post move of a person whose day memberships are kept by hours: the membership the move
    // makes is kept by days, and the days its line takes count as days, not hours.
    HoursOnAMovedLine,
    // A pay sheet whose stored row pays less than nothing is submitted: the submission checks the
    // sheet the window shows, not the one stored.
    NegativeNetSubmitted,
    // The disbursement's kept card and transfer land on the row's own membership, which a move
    // ended, not on its copy.
    KeptCardOfAMovedMembership,
    // The tax flag moved to another membership while a sheet of the month is built and not taxed:
    // its final tax reads today's flag, not the one it was built with.
    TaxFlagOfAHeldMonth,
    // The structure adoption and the bank frame saved from a read a post move overtook land on the
    // membership the move ended.
    StaleReadInTheOtherPayWindows,
    // A post move dated into a month whose pay sheet is saved, approved or paid: June pays the
    // holding twice or never, instead of the move taking effect for pay from July.
    ChangeIntoAHeldPayMonth,
};
extern const std::set<Awaiting> kOrdersAwaitingMends;
// Whether the action, in the state the model is in, is one a fault awaiting its mend trips.
bool awaitingMend(const OrderModel& m, const Action& a);
enum class OrderInvariant {
    LineAttended, // a sheet's lines of a person attend his held days less the leave booked on them
    ItemsOwnType, // each leave is counted by a sheet of the type it was booked or registered for
    Locks,        // the roster days locked are those the submitted and approved sheets locked
    ApprovedDays, // the approved month hands pay the days attended the sheets were approved with
    PayRows,      // every membership of a pay type has exactly one row on its pay sheet
    PayDays,      // the rows pay 出勤 for the days the approved sheets say
    PayTax,       // withheld and left waiting make the tax on the month's income of all sheets
    PayKept,      // nothing after a pay sheet's approval changes what its rows pay before tax
    PayStandards, // each row pays the 基本工资 its membership was set up or raised to
    StaleSaves,   // a save from a stale read is refused and leaves the other clerk's save
    DrillDown,    // the approver's day view and item drill-down of a sheet show its own days only
    CardPunches,  // each punch of a card is its holder's of the day, and nobody else's
    CardRefusals, // a card another employee carries, or a number's, or unreadable, is refused; no other
    Identities,   // one holder per identity number and per staff number however typed; a refused save changes
                  // nothing
    // The attendance clerk's days (GeneratedOrderAttendance.cpp):
    WaitingDays,   // a sheet shows waiting for its clerk exactly the abnormal days the model says
    HourLines,     // the hour sheet's lines attend each person's held days less the leave entered or typed
    HourDrillDown, // the approver's 事假 drill-down of the hour sheet lists the days its lines hold it on
    // The pay clerks (GeneratedOrderPay.cpp):
    PaidOnce, // the payment lists pay each row's net once: its transfer, its card part, the rest in cash
    Periods,  // each sheet keeps the period the chain of its type's sheets gives it, June's and July's
    // The approved month hands pay the leave each person's approved lines counted and the days
    // they held.
    ApprovedLeave,
    // The readers of GeneratedOrderReaders.h:
    PaySettingsLists, // the pay settings' member, departed and new lists of June and July
    AttendanceLists,  // the attendance types' member, leaver and new lists
    CardList,         // the card list sent to the clocks
    LoginPosts,       // the login's list of a person's posts
    PayComparison,    // July's pay sheet compared with June's
    PayReports,       // the pay report by employee and month, the agency transfer list
    Summaries,        // the leavers' summary and the new-hire summary by pay start
};
extern const std::set<OrderInvariant> kOrderInvariantsAwaitingMends;

// What the actions should have done, as plain data.
struct OrderModel
{
    enum class State { None, Saved, Submitted, Approved, Rejected };
    struct Holding
    {
        int dept = 0;
        QDate start{2024, 1, 1}; // the attendance membership's
        QDate end;               // invalid: open
        int moves = 0;           // post moves in June
        int deptNow = 0;         // the department of the post it stands on after its moves
        bool moveAhead = false;  // a move of it is dated ahead
        // Its post was given a category no type covers, counting from this day. A membership, not
        // the category, puts a post on its type's day sheets (the category chooses only between a
        // day and an hour sheet, and which type a new membership joins): it keeps every day.
        QDate categoryFrom;
        // The memberships its moves opened: each one's first day and department. Each membership
        // of the holding ends the day before the next one begins.
        std::vector<std::pair<QDate, int>> copies;
        // The day of each of its moves, in order (the new post's first day).
        std::vector<QDate> moveDays;
    };
    struct Person
    {
        std::vector<Holding> holdings;
        QDate left;               // invalid: still employed
        bool leavesAhead = false; // his leaving is dated ahead
    };
    struct Sheet
    {
        State state = State::None;
        bool matched = false;
        int made = 0;
        std::set<std::pair<int, QDate>> held;   // (person, day) its lines hold, as made
        std::set<std::pair<int, QDate>> locked; // what its submission locked, until rejected
        std::map<int, q::Decimal> approvedDays; // per person, as approved
        QDate from, to;                         // its period, as made
    };
    struct Pay
    {
        bool built = false, approved = false, taxed = false;
        std::set<int> builtFrom; // the attendance types whose approved June sheet the build read
    };

    OrderCompany company;
    std::vector<Person> people;
    std::vector<Sheet> sheets;                             // per attendance type, June's
    std::vector<Sheet> july;                               // per attendance type, July's
    std::map<std::tuple<int, int, QDate>, int> booked;     // (type, person, day): hours of 事假
    std::map<std::tuple<int, int, QDate>, int> registered; // (type, person, day): hours of 事假
    std::vector<bool> imported;                            // per type: the register taken in
    std::vector<int> cutOff;                               // per type: its cut-off day today
    // Per type: the cut-off day June keeps from before a change, none while it takes today's. The
    // clerk changes a cut-off on 1 July, before July's sheet: the change takes effect from the
    // period holding that day, July's by either cut-off, and June keeps the day it had.
    std::vector<std::optional<int>> keptJune;
    // Per type: its cut-off changed while June had no sheet, nobody being on it (June's period
    // then stays the one of the cut-off it had, and no June sheet is made after).
    std::vector<bool> cutOffBeforeJune;
    std::vector<Pay> pay;
    std::map<std::pair<int, int>, q::Money> corrected; // (person, holding): 基本工资 kept for June
    PeopleModel cards;                                 // the cards, their holders and punches
    AttendanceOrderState attendanceOrder;
    PayOrders payOrders; // the pay clerks' actions (GeneratedOrderPay)
    // The post each holding left with its last move, by (person, holding): the day it left it,
    // and whether another holding moved onto it since.
    struct LeftPost
    {
        QDate day;
        bool retaken = false;
    };
    std::map<std::pair<int, int>, LeftPost> leftPosts;

    explicit OrderModel(const OrderCompany& c);

    int typeOfDept(int dept) const { return company.types == 2 ? dept : 0; }
    int payTypeOfDept(int dept) const { return company.payTypes == 2 ? dept : 0; }
    // The 基本工资 the holding's membership pays in June: its structure's, or its raise, or what
    // was kept for its June row.
    q::Money base(int person, int holding) const;
    // The cut-off day June's (month 6) or July's (month 7) period takes.
    int monthCutOff(int type, int month) const;
    QDate first(int type) const; // the June sheet's period: by the cut-off, up to July's sheet
    QDate last(int type) const;
    // July's period: from the day after June's sheet (or June's period), to the cut-off.
    QDate julyFirst(int type) const;
    QDate julyLast(int type) const;
    // Whether the person's roster makes the day a working day.
    bool works(int person, const QDate& d) const;
    // The person-days the type's sheets hold by today's memberships and leavings: June's, or those
    // of a period.
    std::set<std::pair<int, QDate>> heldNow(int type) const;
    std::set<std::pair<int, QDate>> heldIn(int type, const QDate& from, const QDate& to) const;
    // Whether those hold any day: what the drawing of every action asks many times, answered at
    // the first day found.
    bool holdsAnyNow(int type) const;
    bool holdsAnyIn(int type, const QDate& from, const QDate& to) const;
    // The walk of both: the days into `out`, or (none) whether there is a first.
    bool collectHeld(int type, const QDate& from, const QDate& to, std::set<std::pair<int, QDate>>* out) const;
    // The leave of the person on the type's sheet, in hours, and its days attended there: the
    // days his roster schedules among those its lines hold (all of them where it schedules none),
    // less the leave.
    int leaveHours(int type, int person) const;
    int leaveHoursOn(int type, int person, const Sheet& s) const;
    q::Decimal attended(int type, int person) const;
    q::Decimal julyAttended(int type, int person) const;
    // Whether any July sheet is made (the clerks' June changes of posts and memberships are done).
    bool julyBegun() const;

    // Whether the type's sheet booked an item for the person on the day: leave booked on it, or a
    // register entry an import took.
    bool bookedOn(int type, int person, const QDate& d) const;
    // Whether a change of the holding's membership dates (MoveStart, EndMembership) is refused:
    // it would give or take a day of a submitted or approved sheet of its type, or take from the
    // person's memberships of the type a day on which leave was booked there.
    bool membershipChangeRefused(const Action& a) const;
    // Whether a post move is refused: staying on the old post's sheet this month, the holding's
    // days go to the new post's type from the day after the old type's period of the move day,
    // refused when that day lies on a submitted or approved sheet of the new type.
    bool moveRefused(const Action& a) const;
    // Whether the pay type may pay a holding in June: one stood on a post of its departments in
    // June, first or after a move. A holding moved twice in June (the month paid on the new post,
    // then on the old) is paid it by the post between, neither the first nor the one it stands on.
    bool typePaysAHolding(int type) const;

    // The department of the post a MoveOnto moves onto, -1 when there is none to move onto.
    int ontoDept(const Action& a) const;
    // The type whose sheet holds the holding on the day by its memberships today, -1 for none.
    int holdingTypeOn(const Holding& h, const QDate& d) const;
    // The first day of the membership a post move opens on the new post's type: the day after
    // the period of the old type that holds the move day.
    QDate moveFirstDay(const Action& a) const;
    // Whether a leaving is refused: a membership beginning after the day (which the leaving
    // removes) holds a day of a submitted or approved sheet of its type, or a day after the
    // leaving (which it takes) carries an item its type's sheet booked for him.
    bool leavingRefused(const Action& a) const;
    // The pay memberships a leaving on `day` undoes, by holding: how many of the last ones (each a
    // move's copy) go, as they begin on a post he never holds (the move dated after the day) or
    // pay from a month after it.
    std::map<int, size_t> undonePay(int person, const QDate& day) const;
    bool refusedLast = false; // the last action applied was refused, and changed nothing
    // After a change of memberships: the open (saved) sheets' lines keep the days they hold now.
    void keepOpenSheetsToMemberships();

    bool allowed(const Action& a) const;
    void apply(const Action& a);
};

void showValue(const Action& a, std::ostream& os);
std::string describe(const OrderCompany& c);
void showValue(const OrderCompany& c, std::ostream& os);

// Two clerks at once: `holder` saves on `db` inside a transaction that stays open, its locks held,
// until `waiter`, started meanwhile on a connection of its own in a thread of its own, is seen
// waiting for them (or has ended without waiting); then it commits and the waiter goes on. The
// waiter's database failure, empty when it ran through.
QString twoClerksAtOnce(q::Db& db, const std::function<void(q::Db&)>& holder,
                        const std::function<void(q::Db&)>& waiter);

// Works the actions through in order on a fresh database of the run's backend (an action the
// state reached does not allow is passed over), checking after each; the failures found, each
// naming the action after which it showed. The property run leaves out the actions and
// invariants awaiting a mend; a kept case checks everything.
std::vector<std::string> runOrder(const OrderCompany& c, const std::vector<Action>& actions,
                                  bool leaveOutAwaiting = false);

// The system under test of the property run: the company made on a fresh database when it is
// constructed, dropped when it is destroyed; perform works one action through and returns what
// was found after it.
class OrderRun
{
public:
    OrderRun(const OrderCompany& c, bool leaveOutAwaiting);
    ~OrderRun();
    OrderRun(const OrderRun&) = delete;
    OrderRun& operator=(const OrderRun&) = delete;
    // The failures of making the company (empty when it stands).
    std::vector<std::string> madeCompany() const;
    // `before` is the model before the action, `after` after it.
    std::vector<std::string> perform(const Action& a, const OrderModel& before, const OrderModel& after);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace qt_test::generated
