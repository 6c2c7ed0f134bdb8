#pragma once
// The pay clerks' actions of the drawn months (GeneratedOrder.h): what each may do in the state
// reached, what the model expects of it, and how it is worked through the rules the pay windows
// call, committed as each window commits it. Two clerks act on two real connections: what one of
// them read in his window is carried into his save, as the window carries it, so that a save
// from a stale read is refused and leaves the other clerk's work.

#include "core/Db.h"
#include "core/Money.h"

#include <QDate>
#include <algorithm>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace q::payroll::disbursement {
struct PayRecord;
}

namespace qt_test::generated {

struct Action;
struct OrderModel;
enum class ActionKind;
enum class OrderInvariant;

// One pay membership of a holding as the model has it: its first, then the copy each post move
// made of the one it moved from. Its standards of 基本工资, 岗位津贴 and 夜班补贴 are the amounts from
// each month on, oldest first, each in force until the month before the next begins; a copy
// carries those of the membership it moved from that are in force after the move's month, with
// their own months, as the move writes them.
struct PayStanding
{
    int payType = 0;
    int dept = 0; // the department of the post it pays
    QString first = QStringLiteral("202401"), last; // the months it pays; last empty: open
    QDate endDay; // the day the handler ended it on (a member list's end); invalid: none
    std::map<QString, std::vector<std::pair<QString, q::Money>>> items;
    bool pays(const QString& month) const { return first <= month && (last.isEmpty() || month <= last); }
    // Ended by a stop with the month: an end already earlier stays.
    void stopWith(const QString& month) { last = last.isEmpty() ? month : std::min(last, month); }
    // The amount in force in the month; Money() when none is.
    q::Money inForce(const QString& item, const QString& month) const;
    // With history: every standard from the month on gives way to the amount.
    void setFrom(const QString& item, const QString& month, const q::Money& amount);
    // In place: the standard in force in the month takes the amount, keeping its own month.
    void correctInForce(const QString& item, const QString& month, const q::Money& amount);
    // Whether a standard of the item is dated after the month.
    bool changedAfter(const QString& item, const QString& month) const;
    // The copy a post move of the month makes: the standards in force after that month.
    PayStanding carried(const QString& moveMonth) const;
};

// The model's own state of the pay clerks' actions (one member of OrderModel).
struct PayOrders
{
    // Each holding's pay memberships, oldest first (the last is the one its clerk changes).
    std::map<std::pair<int, int>, std::vector<PayStanding>> standings;
    struct Sheet
    {
        bool built = false, approved = false, taxed = false;
        std::set<int> builtFrom; // July's: the attendance types whose approved July sheet its build read
    };
    std::map<int, Sheet> second; // by pay type: June's sheet of the second pay day
    // Holdings whose 小计工资 was corrected in place with its related items.
    std::set<std::pair<int, int>> subtotalled;
    // Personnel cost: each person's split as the clerk gave it (a share in percent per holding),
    // the pay types whose first sheet was confirmed paid, and what those confirmations posted by
    // (person, holding whose post it was posted to).
    // Holdings a post move of SaveDuringMove moved, and whether June stayed paid on the old post.
    std::map<std::pair<int, int>, bool> movedBySave;
    std::map<int, std::vector<int>> costShares;
    std::set<int> confirmed;
    std::map<std::pair<int, int>, q::Money> posted;
    // What each holding's bank frame was saved with: 划账金额 and 入卡金额 (none: no card).
    struct Payout
    {
        q::Money transfer, toCard;
    };
    std::map<std::pair<int, int>, Payout> payouts;
    // The disbursement's card and transfer kept for the months after June, by (person, holding):
    // the membership they were kept on (an index into standings: the one that pays July) and
    // what. A sheet of another of the holding's memberships keeps that one's own bank frame.
    std::map<std::pair<int, int>, std::pair<int, Payout>> kept;
    // July's first sheets, by pay type (July has no second sheet).
    std::map<int, Sheet> july;
    // The holding each person's income tax is computed on, once a clerk moved 计税 (by person);
    // and in a month a pay sheet holds him, the one it held then (by person and month): a month
    // keeps the flag it was made with.
    std::map<int, int> taxed;
    std::map<std::pair<int, int>, int> taxedInMonth;
    // 扣款 kept for a holding's June row, by (person, holding).
    std::map<std::pair<int, int>, q::Money> deductions;
    // A row of a pay sheet as the model builds it: what the holding's membership pays in the
    // sheet's month on the sheet's pay day, and what its final tax withholds.
    struct Row
    {
        int person = 0, holding = 0;
        q::Money base, allowance, postPay, nightPay, deduction;
        // 出勤: known where all the person's approved days of the month are this row's (one post,
        // never moved); otherwise only his rows' sum is (PayDays).
        std::optional<q::Money> days;
        q::Money tax;
        bool taxed = false; // his income tax is computed on this holding's membership
        // The bank frame's transfer and card part the row was built with, or the disbursement kept.
        Payout payout;
        int standing = 0;   // which of the holding's memberships pays it
        int renamed = 0;    // the person's renames when it was built (the row keeps his name as then)
        int taxedIn = 0;    // the month of the final tax that counted its pay (0: none yet)
        q::Money taxable() const { return base + allowance + postPay + nightPay; }
    };
    // By (month 6 or 7, pay type, 1 for June's second sheet): the rows of each sheet built.
    std::map<std::tuple<int, int, int>, std::vector<Row>> rows;
    // By (person, month): the taxable pay the month's final taxes counted, the tax they withheld,
    // and what the last one left waiting.
    std::map<std::pair<int, int>, q::Money> income, withheld, waiting;
};
// The 去年平均工资 the handler types for a holding's membership (a copy carries it), and the 津贴 it
// makes its rows pay.
q::Money averageOf(int person, int holding);
q::Money allowanceOf(int person, int holding);
// The holding the person's income tax is computed on: his first post of the first pay type, or
// the one a clerk moved 计税 to; in a month a pay sheet holds him, the one it held then.
int taxedHolding(const OrderModel& m, int person, int month = 0);
// Whether all of the person's approved days are paid on one row (one post, never moved).
bool daysOnOneRow(const OrderModel& m, int person);
// The rows a pay sheet is built with (month 6 or 7, the second sheet of June), and what its
// final tax withholds on them: the taxable pay of every approved sheet of the month or before
// that no final tax counted yet is counted in the sheet's month; the month's tax on what the
// month counted, less what it withheld before, is withheld on his taxed holding's row first, each
// row at most what it pays (none on a sheet without the tax item); the rest waits.
void buildPayRows(OrderModel& m, int month, int type, bool second);
void taxPayRows(OrderModel& m, int month, int type, bool second);
// Whether the sheet is approved, in the model.
bool paySheetApproved(const OrderModel& m, int month, int type, bool second);
// Whether a row of the sheet pays less than nothing (its 扣款 above its pay).
bool negativeNet(const OrderModel& m, int month, int type, bool second);
// Why June's first sheet of the pay type may not be approved, as the system's refusal is
// worded (nullptr: it may): a row pays less than nothing; a June attendance sheet holding one of
// its people is not approved yet (or not made); or one was approved after the pay sheet was built,
// which read the approved attendance once.
const QString* juneApprovalRefusal(const OrderModel& m, int type);
// The same for the attendance alone, whatever the rows' nets.
const QString* juneAttendanceRefusal(const OrderModel& m, int type);
// July's: an attendance sheet holding one of its people approved after it was built.
const QString* julyAttendanceRefusal(const OrderModel& m, int type);
// The pay memberships of a holding, and the one paying the month (none when none does).
const std::vector<PayStanding>& standingsOf(const OrderModel& m, int person, int holding);
// Whether the post the holding's membership `k` pays on was left by a move (the k+1-th move took
// place: one dated after its holder's leaving day never did).
bool movedOff(const OrderModel& m, int person, int holding, int k);
const PayStanding* payingIn(const OrderModel& m, int person, int holding, const QString& month);
// What a post move does to the holding's pay memberships: the one it moves from ends with the
// move's month (June paid on the old post) or the month before, and its copy pays from the next
// month or from the move's month; one that begins after the move's month (a copy whose month
// another post pays) ends before it and its copy begins after it. One the handler ended on the
// move day or before stays where it ended; one he ended after it is carried, the copy keeping his
// end.
void movePay(OrderModel& m, int person, int holding, const QDate& day, bool payOnOldPost, int newPayType,
             int newDept);
// The memberships of the pay type a month's departed list shows, by (person, holding, index of
// the holding's memberships): those taking part in the month or after it whose holding ended (a
// move's old post, a leaver's) — and the stop the handler makes of them with a month's end.
std::vector<std::tuple<int, int, int>> departedOf(const OrderModel& m, int type, const QString& month);
void stopDeparted(OrderModel& m, int type, const QString& listMonth, const QString& stopMonth, int person = -1);
// The last day a submitted or approved sheet keeps on the person's line of the post the
// holding's k-th membership pays (a leaving dated back leaves it the days it stored, a rejection
// takes them all), July's first day for the end of June a July sheet keeps (July pays it);
// invalid when none does.
QDate lastDayKeptOn(const OrderModel& m, int person, int holding, int k);
// The refusals a stop of the person's memberships in June's departed list with the month's last
// day meets: one a stop ends (not one ended with the month or before) whose post a submitted or
// approved sheet keeps his days on after it, by (holding, the last such day). The rule refuses
// the whole stop on the first it meets.
std::vector<std::pair<int, QDate>> stopRefusals(const OrderModel& m, int type, int person, const QString& stopMonth);
// Whether a submitted or approved July sheet keeps days of the holding's (a leaving dated back
// leaves it the days it stored; a cut-off type's holds the end of June): his pay there is stopped
// with July, which pays them.
bool julyDaysKept(const OrderModel& m, int person, int holding);
// Whether every second sheet built is taxed (the month's tax is then all worked out).
bool secondSheetsTaxed(const OrderModel& m);

// What the run lends the pay actions: the two clerks' connections, the people's memberships,
// the post move as the organisation's clerk makes it, and the failures.
class PayActionHost
{
public:
    virtual ~PayActionHost() = default;
    virtual q::Db& firstClerk() = 0;
    // Two clerks at once (twoClerksAtOnce): the holder saves on the first clerk's connection and
    // keeps its locks until the waiter, on a connection of its own, waits for them; the waiter's
    // database failure.
    virtual QString twoClerks(const std::function<void(q::Db&)>& holder, const std::function<void(q::Db&)>& waiter) = 0;
    virtual QString staffNo(int person) const = 0;
    virtual qint64 payMembershipOf(int person, int holding) = 0;
    // The handler ended the membership on `end`, as the run's pay model is told.
    virtual void payEnded(qint64 membership, const QDate& end) = 0;
    // The holding moved as a Move action with the same fields, saved on `on`; `after` is the
    // model once the move was applied (refusedLast: the move is expected to be refused).
    virtual void postMove(q::Db& on, const Action& move, const OrderModel& after) = 0;
    virtual void failAfter(const std::string& failure) = 0;
    virtual bool checkedHere(OrderInvariant i) const = 0;
    // The pay sheets' approval (rejection) as the pay path runs it; empty when so decided.
    virtual QString approvePay(const QString& number) = 0;
    virtual QString rejectPay(const QString& number) = 0;
    // What the run keeps of the pay sheets for its checks: each sheet's number (empty: not built),
    // by month (6, 7), pay type and June's second sheet; what the model says each approved row
    // pays before tax, by row; and by staff number and month the tax withheld and left waiting.
    virtual QString& paySheet(int month, int type, bool second) = 0;
    virtual std::map<qint64, q::Money>& approvedGross() = 0;
    virtual std::map<std::pair<QString, int>, q::Money>& withheldTax() = 0;
    virtual std::map<std::pair<QString, int>, q::Money>& waitingTax() = 0;
    // The post a holding stands on.
    virtual QString postOf(int person, int holding) = 0;
    // The holding of the staff number that stood on the post, (-1, -1) for none.
    virtual std::pair<int, int> holdingAt(const QString& staffNo, const QString& post) = 0;
};

const char* payOrderKindName(ActionKind k);
// The action's fields, after its kind's name.
void showPayOrder(const Action& a, std::ostream& os);
bool payOrderAllowed(const OrderModel& m, const Action& a);
void applyPayOrder(OrderModel& m, const Action& a);
void performPayOrder(PayActionHost& host, const Action& a, const OrderModel& after);
// Every pay clerks' action of the state, each handed to `offer` (which keeps those allowed).
void offerPayOrders(const OrderModel& m, const std::function<void(const Action&)>& offer);
// The cashier's payment lists of a taxed pay sheet checked against the splits the clerks typed:
// each row pays its transfer, then its card part, the rest in cash, of the net the model makes.
void checkPaymentLists(PayActionHost& host, const OrderModel& m, int month, int type, bool second);
// A pay sheet as the pay-sheet window builds it (kept corrections applied, computed, saved as a
// new sheet), its rows then read against the model's; approved through the pay sheets' flow
// (refused where the model says so), its rows' gross kept as the model makes it; its final tax,
// each row's tax and each person's month against the model's.
// `again`: the stored sheet fetched again (重新获取数据) and saved under its number.
void buildPaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second, bool again = false);
// The stored rows of the sheet against the model's: one for each holding the model pays there,
// each paying its items as the model makes them.
void checkStoredRows(PayActionHost& host, const OrderModel& m, int month, int type, bool second);
void approvePaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second);
void taxPaySheet(PayActionHost& host, const OrderModel& m, int month, int type, bool second);
// What a stored pay row pays of an item, over its item lines.
q::Money itemAmount(const q::payroll::disbursement::PayRecord& r, const QString& code);
// After every action of a paid month: each approved row still pays what it was approved with
// (PayKept), the month's rows pay its approved days (PayDays) and withhold its tax (PayTax) once
// its sheets are built or taxed.
void checkPaySheets(PayActionHost& host, const OrderModel& m);
// How often a kind is drawn among those the state allows.
int payOrderWeight(ActionKind k);
// Whether the run hunts the orders of a month's tax over two pay types (QUILLON_ORDER_HUNT=tax):
// every month paid on two pay types, E01 on a post of each, and the pay sheets' actions drawn
// far more often.
bool huntingTaxOrders();
// What a paid month adds to the weight of the kinds on the way to its pay sheets (the type's
// sheet made, matched, submitted and approved; the pay sheets built, approved and taxed), so that
// most paid months reach their pay sheets and their final tax within the actions drawn.
int payPathWeight(const OrderModel& m, ActionKind k);
// The 基本工资 a holding's June row pays before any kept correction: the structure's, or what a
// clerk's save set it to.
q::Money standardBase(const OrderModel& m, int person, int holding);
// The 夜班补贴 a holding's second sheet of June pays.
q::Money nightPay(const OrderModel& m, int person, int holding);
// Whether a save of the holding's 基本工资 from June would meet a change dated after it (an
// adoption from August), which the clerks of the drawn months do not draw.
bool changedAfterJune(const OrderModel& m, int person, int holding);
// The pay memberships a company's holding is set up with: its structure's amounts from January.
PayStanding firstStanding(int dept, int payType);

} // namespace qt_test::generated
