#include "GeneratedOrderAttendance.h"

#include "GeneratedCompany.h"
#include "GeneratedOrder.h"

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/ClerkRules.h"
#include "attendance/setup/CoverageRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/PostCategoryRules.h"
#include "organisation/PostRules.h"
#include "workflow/postmoves/PostMoveRules.h"

namespace qt_test::generated {

using namespace q;

namespace {

// 事假 entered on the hour sheet and typed on the hour type's register: half a day each.
constexpr int kHourEntryHours = 4;
const QString kLeaveCode = QStringLiteral("01");
// An hour day entry gives the day 4 hours of 事假 (kLeaveEntry), or 2 hours of 加班, which counts
// off no day (kOvertimeEntry).
constexpr int kLeaveEntry = 1, kOvertimeEntry = 2;
constexpr int kOvertimeHours = 2;
const QString kOvertimeCode = QStringLiteral("03");

} // namespace

std::map<std::pair<int, QDate>, std::vector<QTime>> oddPunchTimes(const OrderCompany& c)
{
    std::map<std::pair<int, QDate>, std::vector<QTime>> out;
    for (const OddDay& o : c.oddDays) {
        std::vector<QTime> times;
        switch (o.kind) {
        case OddDay::Kind::PunchMissing:
            times = {QTime(7, 58)};
            break;
        case OddDay::Kind::Late:
            times = {QTime(8, 20), QTime(17, 2)};
            break;
        case OddDay::Kind::Early:
            times = {QTime(7, 58), QTime(16, 30)};
            break;
        }
        if (companyWorks(c, o.person, kJune.addDays(o.day - 1)))
            out[{o.person, kJune.addDays(o.day - 1)}] = times;
    }
    return out;
}

void describeAttendance(const OrderCompany& c, std::ostream& os)
{
    static const char* const kinds[] = {"the evening's punch missing", "late", "early"};
    for (const OddDay& o : c.oddDays)
        os << "  " << staffText(o.person) << " punched " << kinds[int(o.kind)] << " on June " << o.day
           << "\n";
    for (size_t p = 0; p < c.hourPosts.size(); ++p)
        if (!c.hourPosts[p].empty()) {
            os << "  " << staffText(int(p)) << " posts kept by hours in";
            for (const int d : c.hourPosts[p])
                os << " D" << d + 1;
            os << "\n";
        }
    for (const int p : c.keptByHours)
        os << "  " << staffText(p) << "'s day memberships kept by hours\n";
}

// ---- the model

bool oddDay(const OrderModel& m, int person, const QDate& d)
{
    // An odd punch of a rest day is no punch: nobody punches on his rest days.
    if (!m.works(person, d))
        return false;
    for (const OddDay& o : m.company.oddDays)
        if (o.person == person && kJune.addDays(o.day - 1) == d)
            return true;
    return false;
}

bool hasHourType(const OrderCompany& c)
{
    return std::any_of(c.hourPosts.begin(), c.hourPosts.end(),
                       [](const auto& posts) { return !posts.empty(); });
}

namespace {

// Whether the hour type holds 事假 on the person's day: an entry of 事假, or, without an entry
// (which replaces what the day held), the register's entry an hour sheet took.
bool hourLeaveOn(const OrderModel& m, int person, const QDate& d)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    const auto entry = s.hourEntries.find({person, d});
    return entry != s.hourEntries.end() ? entry->second == kLeaveEntry : s.hourTaken.count({person, d}) > 0;
}

// Leave of a sheet of another type on the person's day (a day type's or the hour type's): it is
// his once over all his lines, and the day it lies on is taken as processed on every sheet.
bool leaveOfAnotherType(const OrderModel& m, int type, int person, const QDate& d)
{
    for (int t = 0; t < int(m.sheets.size()); ++t)
        if (t != type && (m.booked.count({t, person, d}) || m.attendanceOrder.taken.count({t, person, d})))
            return true;
    return hourLeaveOn(m, person, d);
}

// Whether the person's day holds 事假 from elsewhere than the register of the type (-1 for the
// hour type): an item typed once is taken once over all his sheets, by whichever takes it first.
bool leaveElsewhere(const OrderModel& m, int type, int person, const QDate& d)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    for (int t = 0; t < int(m.sheets.size()); ++t)
        if (m.booked.count({t, person, d}) || (t != type && s.taken.count({t, person, d})))
            return true;
    return type >= 0 && hourLeaveOn(m, person, d);
}

// The hour sheet made (again) takes the register's entries of the days its lines hold, each
// unless leave from elsewhere lies on its day by now: a day another sheet booked leave on since
// it was first taken is processed with that sheet's note, and the entry is not taken again.
void takeHourRegister(const OrderModel& m, AttendanceOrderState& s)
{
    for (const auto& k : s.hourRegistered) {
        if (!s.hour.held.count(k) || s.hourEntries.count(k))
            continue;
        s.hourTaken.erase(k);
        if (!leaveElsewhere(m, -1, k.first, k.second))
            s.hourTaken.insert(k);
    }
}

bool holdsHourPost(const OrderModel& m, int person)
{
    return person >= 0 && person < int(m.company.hourPosts.size()) &&
           !m.company.hourPosts[size_t(person)].empty();
}

// Whether one of the person's day posts stands on the hour type since a day of June.
bool postTurnedToHours(const OrderModel& m, int person)
{
    const auto& turned = m.attendanceOrder.toHours;
    return std::any_of(turned.begin(), turned.end(), [&](const auto& k) { return k.first.first == person; });
}

// Whether the person has a line on the hour sheet: an hour post, or a day post turned to hours.
bool onHourType(const OrderModel& m, int person)
{
    return holdsHourPost(m, person) || postTurnedToHours(m, person);
}

// The entry the action gives the day: 加班 or 事假.
bool overtimeEntry(const Action& a)
{
    return a.kind == ActionKind::HourEntryOverRegister || a.amount == kOvertimeEntry;
}

bool hourMade(const OrderModel& m)
{
    const HourState s = m.attendanceOrder.hour.state;
    return s == HourState::Saved || s == HourState::Submitted || s == HourState::Approved;
}

} // namespace

bool waitsForTheClerk(const OrderModel& m, int type, int person, const QDate& d)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    return oddDay(m, person, d) && m.sheets[size_t(type)].held.count({person, d}) &&
           s.matched.count({type, person, d}) && !s.confirmed.count({type, person, d}) &&
           !m.booked.count({type, person, d}) && !leaveOfAnotherType(m, type, person, d);
}

bool submissionBlocked(const OrderModel& m, int type)
{
    for (const auto& [p, d] : m.sheets[size_t(type)].held)
        if (waitsForTheClerk(m, type, p, d))
            return true;
    return false;
}

std::set<std::pair<int, QDate>> hourHeldNow(const OrderModel& m)
{
    std::set<std::pair<int, QDate>> out;
    for (int p = 0; p < int(m.people.size()); ++p)
        if (holdsHourPost(m, p))
            for (QDate d = kJune; d <= QDate(2024, 6, 30); d = d.addDays(1)) {
                const auto end = m.attendanceOrder.hourEnd.find(p);
                if ((m.people[size_t(p)].left.isValid() && d > m.people[size_t(p)].left) ||
                    (end != m.attendanceOrder.hourEnd.end() && d > end->second))
                    break;
                out.insert({p, d});
            }
    // A day post turned to hours: its hour membership from its first day on the hour type.
    for (const auto& [key, from] : m.attendanceOrder.toHours) {
        const QDate left = m.people[size_t(key.first)].left;
        for (QDate d = from; d <= QDate(2024, 6, 30) && (!left.isValid() || d <= left); d = d.addDays(1))
            out.insert({key.first, d});
    }
    return out;
}

namespace {

// The evening's punch missing: the hour matching does not count the day as attended.
bool punchMissing(const OrderModel& m, int person, const QDate& d)
{
    bool missing = false; // the last odd day given for the day is the one punched
    for (const OddDay& o : m.company.oddDays)
        if (o.person == person && kJune.addDays(o.day - 1) == d)
            missing = o.kind == OddDay::Kind::PunchMissing;
    return missing;
}

// Whether the hour line counts the day among its days attended: every day it holds is a working
// roster day, and once matched, a day the punches show attended.
bool hourDayCounted(const OrderModel& m, int person, const QDate& d)
{
    return !m.attendanceOrder.hour.matched || !punchMissing(m, person, d);
}

} // namespace

namespace {

// An end of the hour membership is refused when it takes a day of a submitted or approved hour
// sheet, or a day on which leave of the hour type was entered, or taken from its register.
bool hourEndRefused(const OrderModel& m, int person, const QDate& last)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    if (s.hour.state == HourState::Submitted || s.hour.state == HourState::Approved)
        return true; // its period runs to 30 June, after every end the clerks give
    for (QDate d = last.addDays(1); d <= QDate(2024, 6, 30); d = d.addDays(1))
        if (s.hourEntries.count({person, d}) || s.hourTaken.count({person, d}))
            return true;
    return false;
}

} // namespace

bool hourLeavingRefused(const OrderModel& m, int person, const QDate& day)
{
    if (!onHourType(m, person))
        return false;
    const AttendanceOrderState& s = m.attendanceOrder;
    // A leaving before a day post's first day on the hour type removes that membership: refused
    // while it holds a day of a submitted or approved hour sheet.
    for (const auto& [key, from] : s.toHours)
        if (key.first == person && from > day &&
            (s.hour.state == HourState::Submitted || s.hour.state == HourState::Approved))
            return true;
    const auto end = s.hourEnd.find(person);
    const QDate last = end != s.hourEnd.end() ? end->second : QDate(2024, 6, 30);
    for (QDate d = day.addDays(1); d <= last; d = d.addDays(1))
        if (s.hourEntries.count({person, d}) || s.hourTaken.count({person, d}))
            return true;
    return false;
}

bool leavesAnUnreadEntryBare(const OrderModel& m, const Action& a)
{
    const QDate day = kJune.addDays(a.day - 1);
    if (a.kind == ActionKind::HourEndMembership) {
        const AttendanceOrderState& s = m.attendanceOrder;
        for (const auto& [p, d] : s.hourRegistered)
            if (p == a.person && d > day && !s.hourTaken.count({p, d}))
                return true;
        return false;
    }
    if (a.person < 0 || a.person >= int(m.people.size()) || a.holding < 0 ||
        a.holding >= int(m.people[size_t(a.person)].holdings.size()))
        return false;
    const OrderModel::Holding& h = m.people[size_t(a.person)].holdings[size_t(a.holding)];
    const int type = m.typeOfDept(h.dept);
    for (const auto& [key, hours] : m.registered) {
        const auto [t, p, d] = key;
        if (t != type || p != a.person || m.attendanceOrder.taken.count(key))
            continue;
        if ((a.kind == ActionKind::EndMembership && d > day) || (a.kind == ActionKind::MoveStart && d < day))
            return true;
    }
    return false;
}

bool movedBefore(const OrderModel& m, const Action& a)
{
    return m.attendanceOrder.moved.count({a.person, a.holding}) > 0;
}

bool hourMatchLeftADayOut(const OrderModel& m, int person)
{
    const auto& held = m.attendanceOrder.hour.held;
    return std::any_of(held.begin(), held.end(), [&](const auto& k) {
        return k.first == person && !hourDayCounted(m, k.first, k.second);
    });
}

int hourLeaveHours(const OrderModel& m, int person)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    int hours = 0;
    for (const auto& [p, d] : s.hour.held)
        if (p == person && hourLeaveOn(m, p, d))
            hours += kHourEntryHours; // an entry replaces what the register gave the day
    return hours;
}

Decimal hourAttended(const OrderModel& m, int person)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    int days = 0, leave = 0;
    for (const auto& [p, d] : s.hour.held)
        if (p == person && hourDayCounted(m, p, d)) {
            ++days;
            // Leave of a day not counted is not taken off again.
            if (hourLeaveOn(m, p, d))
                leave += kHourEntryHours;
        }
    // Eight hours make a day.
    return Decimal::whole(days) - Decimal::fromUnits(qint64(leave) * 10000 / 8);
}

void addApprovedHourDays(const OrderModel& m, std::map<int, Decimal>& days)
{
    for (const auto& [p, d] : m.attendanceOrder.hour.approvedDays)
        days[p] += d;
}

bool attendanceAllowed(const OrderModel& m, const Action& a)
{
    const QDate day = kJune.addDays(a.day - 1);
    const AttendanceOrderState& s = m.attendanceOrder;
    const bool personOk = a.person >= 0 && a.person < int(m.people.size());
    switch (a.kind) {
    case ActionKind::Confirm:
        return a.type >= 0 && a.type < int(m.sheets.size()) && personOk &&
               m.sheets[size_t(a.type)].state == OrderModel::State::Saved &&
               m.sheets[size_t(a.type)].matched && waitsForTheClerk(m, a.type, a.person, day);
    case ActionKind::HourRegister:
        return holdsHourPost(m, a.person) && a.holding >= 0 &&
               a.holding < int(m.company.hourPosts[size_t(a.person)].size()) && s.hour.made == 0 &&
               a.day >= 1 && a.day <= 30 &&
               (!m.people[size_t(a.person)].left.isValid() || day <= m.people[size_t(a.person)].left) &&
               (!s.hourEnd.count(a.person) || day <= s.hourEnd.at(a.person)) &&
               !s.hourRegistered.count({a.person, day});
    case ActionKind::HourMake:
        return hasHourType(m.company) &&
               (s.hour.state == HourState::None || s.hour.state == HourState::Rejected) &&
               !hourHeldNow(m).empty();
    case ActionKind::HourRebuild:
    case ActionKind::HourMatch:
    case ActionKind::HourSubmit:
        return s.hour.state == HourState::Saved;
    case ActionKind::HourEntry:
        return personOk && s.hour.state == HourState::Saved && s.hour.held.count({a.person, day}) &&
               !s.hourEntries.count({a.person, day});
    case ActionKind::HourEntryOverRegister:
        return personOk && s.hour.state == HourState::Saved && s.hour.held.count({a.person, day}) &&
               !s.hourEntries.count({a.person, day}) && s.hourTaken.count({a.person, day});
    case ActionKind::DayPostToHours: {
        // Between the clerks' work on June: no sheet open, neither the day type's nor the hour
        // type's sheet submitted or approved; one post of a person without hour posts, taking
        // no day on which his type holds an entry or a booking.
        // (The hour sheet's own days are modelled for people who work every day.)
        if (!hasHourType(m.company) || !personOk || holdsHourPost(m, a.person) || m.julyBegun() ||
            m.company.rosters.count(a.person) ||
            postTurnedToHours(m, a.person) || m.people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(m.people[size_t(a.person)].holdings.size()) || a.day < 2 || a.day > 30 ||
            (s.hour.state != HourState::None && s.hour.state != HourState::Rejected))
            return false;
        const OrderModel::Holding& h = m.people[size_t(a.person)].holdings[size_t(a.holding)];
        const int type = m.typeOfDept(h.dept);
        if (h.end.isValid() || h.moves > 0 || day <= h.start)
            return false;
        for (const OrderModel::Sheet& sheet : m.sheets)
            if (sheet.state == OrderModel::State::Saved)
                return false;
        const OrderModel::State st = m.sheets[size_t(type)].state;
        if (st == OrderModel::State::Submitted || st == OrderModel::State::Approved)
            return false;
        for (const auto& entries : {m.booked, m.registered})
            for (const auto& [key, hours] : entries)
                if (std::get<0>(key) == type && std::get<1>(key) == a.person && std::get<2>(key) >= day)
                    return false;
        return true;
    }
    case ActionKind::HourApprove:
    case ActionKind::HourReject:
        return s.hour.state == HourState::Submitted;
    case ActionKind::HourPostToDays:
        // Between months: whatever the June hour sheet's state, but not while its clerk has it open.
        return holdsHourPost(m, a.person) && !m.people[size_t(a.person)].left.isValid() &&
               !s.hourEnd.count(a.person) && s.hour.state != HourState::Saved && !m.julyBegun();
    case ActionKind::HourEndMembership:
        // As for the day types, not while the sheet is open: its clerk makes it again.
        return holdsHourPost(m, a.person) && !m.people[size_t(a.person)].left.isValid() &&
               !s.hourEnd.count(a.person) && a.day >= 2 && a.day <= 28 && s.hour.state != HourState::Saved &&
               !m.julyBegun();
    default:
        return false;
    }
}

void applyAttendance(OrderModel& m, const Action& a)
{
    AttendanceOrderState& s = m.attendanceOrder;
    const QDate day = kJune.addDays(a.day - 1);
    switch (a.kind) {
    case ActionKind::Match:
        // Every day the sheet's lines hold gets its result, kept whatever becomes of the sheet.
        for (const auto& [p, d] : m.sheets[size_t(a.type)].held)
            s.matched.insert({a.type, p, d});
        return;
    case ActionKind::Import:
        // The register's entries of the type on the days its members hold now become results.
        // What an earlier import of the type took goes first; an entry whose day holds the item
        // from elsewhere by now is not taken again.
        for (const auto& [key, hours] : m.registered) {
            const auto [t, p, d] = key;
            if (t != a.type || !m.heldNow(a.type).count({p, d}))
                continue;
            if (leaveElsewhere(m, t, p, d))
                s.taken.erase(key);
            else
                s.taken.insert(key);
        }
        return;
    case ActionKind::Confirm:
        s.confirmed.insert({a.type, a.person, day});
        return;
    case ActionKind::Move:
        if (!m.moveRefused(a))
            s.moved[{a.person, a.holding}] = day;
        return;
    case ActionKind::HourRegister:
        s.hourRegistered.insert({a.person, day});
        return;
    case ActionKind::HourMake:
        s.hour.state = HourState::Saved;
        ++s.hour.made;
        s.hour.matched = false;
        s.hour.held = hourHeldNow(m);
        takeHourRegister(m, s);
        return;
    case ActionKind::HourRebuild:
        s.hour.matched = false;
        s.hour.held = hourHeldNow(m);
        takeHourRegister(m, s);
        return;
    case ActionKind::HourMatch:
        s.hour.matched = true;
        return;
    case ActionKind::HourEntry:
    case ActionKind::HourEntryOverRegister:
        // Refused on a day his memberships no longer hold (he left since the sheet was made). A
        // day of his roster that a submitted day sheet of his other post locked is still the hour
        // line's: that sheet counts only its own type's results.
        m.refusedLast = !hourHeldNow(m).count({a.person, day});
        if (!m.refusedLast)
            s.hourEntries[{a.person, day}] = overtimeEntry(a) ? kOvertimeEntry : kLeaveEntry;
        return;
    case ActionKind::DayPostToHours:
        s.toHours[{a.person, a.holding}] = day;
        m.people[size_t(a.person)].holdings[size_t(a.holding)].end = day.addDays(-1);
        return;
    case ActionKind::HourSubmit:
        s.hour.state = HourState::Submitted;
        return;
    case ActionKind::HourApprove:
        s.hour.state = HourState::Approved;
        for (const auto& [p, d] : s.hour.held)
            s.hour.approvedDays[p] = hourAttended(m, p);
        return;
    case ActionKind::HourReject:
        s.hour.state = HourState::Rejected;
        return;
    case ActionKind::HourPostToDays:
        // June stays as it was: the hour membership runs to its end.
        s.hourEnd[a.person] = QDate(2024, 6, 30);
        s.toDays.insert(a.person);
        return;
    case ActionKind::HourEndMembership:
        m.refusedLast = hourEndRefused(m, a.person, day);
        if (!m.refusedLast)
            s.hourEnd[a.person] = day;
        return;
    default:
        return;
    }
}

const char* attendanceKindName(ActionKind k)
{
    switch (k) {
    case ActionKind::Confirm:
        return "confirm the day";
    case ActionKind::HourRegister:
        return "hour register entry";
    case ActionKind::HourMake:
        return "make hour sheet";
    case ActionKind::HourRebuild:
        return "rebuild hour sheet";
    case ActionKind::HourMatch:
        return "match hour sheet";
    case ActionKind::HourEntry:
        return "hour day entry";
    case ActionKind::HourSubmit:
        return "submit hour sheet";
    case ActionKind::HourApprove:
        return "approve hour sheet";
    case ActionKind::HourReject:
        return "reject hour sheet";
    case ActionKind::HourEndMembership:
        return "hour membership ended";
    case ActionKind::HourPostToDays:
        return "hour post kept by days from July";
    case ActionKind::HourEntryOverRegister:
        return "hour day entry of 加班 over the register's";
    case ActionKind::DayPostToHours:
        return "day post kept by hours";
    default:
        return "?";
    }
}

void showAttendance(const Action& a, std::ostream& os)
{
    switch (a.kind) {
    case ActionKind::Confirm:
        os << " K" << a.type + 1 << " " << staffText(a.person) << " June " << a.day;
        return;
    case ActionKind::HourRegister:
        os << " " << staffText(a.person) << " hour post " << a.holding << " June " << a.day;
        return;
    case ActionKind::HourEntry:
        os << " " << staffText(a.person) << " June " << a.day
           << (a.amount == kOvertimeEntry ? " 加班" : " 事假");
        return;
    case ActionKind::HourEntryOverRegister:
        os << " " << staffText(a.person) << " June " << a.day;
        return;
    case ActionKind::DayPostToHours:
        os << " " << staffText(a.person) << " holding " << a.holding << " from June " << a.day;
        return;
    case ActionKind::HourEndMembership:
        os << " " << staffText(a.person) << " June " << a.day;
        return;
    case ActionKind::HourPostToDays:
        os << " " << staffText(a.person);
        return;
    default:
        return;
    }
}

// ---- the company's hour type

// The hour type as its window adds it: the post category 02 of both departments kept by hours,
// with its clerk and approver; then each person entered on his hour posts from his first day
// (the first his main post when he has no day post), and the clerks add his new memberships.
qint64 GeneratedCompany::addHourPosts(const std::vector<std::vector<int>>& hourPosts)
{
    if (std::all_of(hourPosts.begin(), hourPosts.end(), [](const auto& posts) { return posts.empty(); }))
        return 0;
    const QString category = QStringLiteral("02");
    organisation::postcategories::addCategory({category, QStringLiteral("计时"), {}, false, false, {}}, kOp,
                                              db());
    attendance::AttendanceTypeForm f;
    f.adding = true;
    f.number = QStringLiteral("K%1").arg(types_.size() + 1);
    f.name = QStringLiteral("计时");
    f.deptText =
        QStringLiteral("%1 %2").arg(QString::fromLatin1(kDeptCodes[0]), QString::fromUtf8(kDeptNames[0]));
    f.cutOffText = QStringLiteral("0");
    f.start = kBefore;
    const attendance::SaveTypeResult saved = attendance::saveAttendanceType(db(), f);
    if (refused(saved.refusal, "hour type"))
        return 0;
    types_.push_back(saved.id);
    cutOffs_.push_back(0);
    attendance::CoverageChoice c;
    for (const char* d : kDeptCodes)
        c.departments.push_back({QString::fromLatin1(d), 0, true});
    c.postCategories.push_back({category, 0, true});
    c.employeeCategories.push_back({employeeCategoryCode_, 0, true});
    attendance::saveCoverage(db(), saved.id, c, kOp, kBefore);
    attendance::ClerkForm clerk;
    clerk.typeId = saved.id;
    clerk.postText = clerkPost_ + QStringLiteral(" 考勤员");
    clerk.holderName = kClerkName;
    clerk.start = kBefore;
    if (refused(attendance::saveClerk(db(), clerk).refusal, "hour type's clerk") ||
        refused(attendance::addApprovalStep(db(), saved.id, QStringLiteral("D1 一车间"),
                                            approverPost_ + QStringLiteral(" 经理"))
                    .refusal,
                "hour type's approval step") ||
        refused(attendance::saveHourPairs(
                    db(), {{QStringLiteral("D1"), category}, {QStringLiteral("D2"), category}}, kBefore, kOp),
                "hour setting"))
        return 0;
    for (int p = 0; p < int(hourPosts.size()) && p < int(people_.size()); ++p) {
        PersonState& st = people_[size_t(p)];
        QString main = st.slots.empty() ? QString() : st.slots.front().post;
        for (const int dept : hourPosts[size_t(p)]) {
            const QString target = post(dept, category);
            workflow::PostMove mv;
            mv.kind = main.isEmpty() ? workflow::MoveKind::Entry : workflow::MoveKind::PartTimeEntry;
            mv.staffNo = st.staffNo;
            mv.targetPost = target;
            mv.currentPost = main;
            mv.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
            mv.date = st.start;
            if (refused(workflow::makePostMove(db(), mv, kOp).refusal,
                        "hour post entry of " + text(st.staffNo)))
                return saved.id;
            if (main.isEmpty())
                main = target;
            st.postsEver.insert(target);
        }
        if (!hourPosts[size_t(p)].empty())
            addMembers(p, st.start);
    }
    return saved.id;
}

// ---- the system under test

namespace {

void saveHours(AttendanceRun& run, const std::string& what)
{
    const attendance::HourSaveResult saved = attendance::saveHourSheet(
        run.db, run.hours.sheet, {QStringLiteral("D1"), kClerkName}, run.hours.stamp);
    if (!saved.refusal.isEmpty())
        run.fail(what + " refused: " + text(saved.refusal));
    else
        run.hours.stamp = saved.stamp;
}

// The hour day entry of 4 hours of 事假 on the person's day, as the day panel's 确定 makes it on
// the line that keeps the day: the entry stored, then the line's item total takes the day's
// earlier quantity off and the new one on, and its days attended follow; the sheet saved.
void enterHours(AttendanceRun& run, int person, const QDate& day, bool overtime, bool refusalExpected)
{
    // The refusal the model expects: the day no longer his.
    const auto expected = [&](const QString& r) { return refusalExpected && r == attendance::kHourDayNotHeld; };
    attendance::HourSheet& s = run.hours.sheet;
    const QString staffNo = run.staffNo(person);
    QString refusal = QStringLiteral("no line of his");
    for (attendance::HourSheetLine& l : s.lines) {
        if (l.staffNo != staffNo)
            continue;
        const std::optional<attendance::HourDayItem> stored =
            attendance::readHourDayItem(run.db, staffNo, day, s.groupId);
        attendance::HourDayItemSave e;
        e.sheetId = s.sheetId;
        e.staffNo = staffNo;
        e.day = day;
        e.itemCode = overtime ? kOvertimeCode : kLeaveCode;
        e.quantityText = QString::number(overtime ? kOvertimeHours : kHourEntryHours);
        e.unit = QStringLiteral("小时");
        e.typeId = s.groupId;
        e.postCode = l.postCode;
        if (stored)
            e.loaded = stored->stamp;
        const attendance::HourDayItemResult r = attendance::saveHourDayItem(run.db, e);
        refusal = r.refusal;
        if (refusal == attendance::kHourDayOnOtherLine ||
            (refusal == attendance::kHourDayNotHeld && !refusalExpected))
            continue;
        if (expected(refusal))
            return;
        if (!refusal.isEmpty())
            break;
        if (refusalExpected) {
            run.fail("the hour day entry was taken on a day his memberships no longer hold");
            return;
        }
        // A day the match left out stays out, as the window's day panel keeps it.
        attendance::keepDayLeftOut(l, s.items, day, stored ? stored->code : QString(),
                                   stored ? stored->quantity : QString(), e.itemCode, r.quantity);
        // The day's earlier item comes off its column, the new one goes on its own.
        for (size_t c = 0; c < s.items.size(); ++c) {
            const Decimal total = attendance::leadingDecimal(l.items[c]);
            if (stored && stored->code == s.items[c].code && total > Decimal())
                l.items[c] = attendance::plainNumber(
                    std::max(Decimal(), total - attendance::leadingDecimal(stored->quantity)));
        }
        for (size_t c = 0; c < s.items.size(); ++c)
            if (s.items[c].code == e.itemCode)
                l.items[c] = attendance::plainNumber(attendance::leadingDecimal(l.items[c]) + r.quantity);
        l.figures.attendedDays = attendance::plainNumber(attendance::attendedDaysAfterDeductions(l, s.items));
        saveHours(run, "the hour sheet's save after the entry");
        return;
    }
    if (!expected(refusal))
        run.fail("the hour day entry refused: " + text(refusal));
}


// The holding's post given the hour posts' category from the day, as its editor saves it; the day
// type's clerk ends the post's membership the day before, and the hour type's clerk adds the
// post's new membership from the day.
void dayPostToHours(AttendanceRun& run, const Action& a, const OrderModel& m)
{
    const QDate day = kJune.addDays(a.day - 1);
    const QString staffNo = run.staffNo(a.person);
    const QString postCode = run.postOf(a.person, a.holding);
    const std::optional<organisation::posts::PostRecord> post =
        organisation::posts::readPost(postCode, run.db);
    const int type = m.typeOfDept(m.people[size_t(a.person)].holdings[size_t(a.holding)].dept);
    std::optional<attendance::MemberRow> member;
    for (const attendance::MemberRow& r : attendance::loadMembers(run.db, run.types[size_t(type)]))
        if (r.staffNo == staffNo && r.postCode == postCode)
            member = r;
    if (!post || !member) {
        run.fail("no post or day membership of " + text(staffNo) + " on " + text(postCode));
        return;
    }
    if (const QString r = savePostInCategory(run.db, *post, member->deptCode, QStringLiteral("02"));
        !r.isEmpty()) {
        run.fail("the post's save refused: " + text(r));
        return;
    }
    if (const QString r = attendance::endMemberships(run.db, {member->id}, day.addDays(-1)); !r.isEmpty()) {
        run.fail("the day membership's end refused: " + text(r));
        return;
    }
    std::vector<attendance::NewMemberRow> rows;
    for (const attendance::NewMemberRow& r : attendance::loadNewMembers(run.db, run.hours.type))
        if (r.staffNo == staffNo && r.postCode == postCode)
            rows.push_back(r);
    if (rows.empty()) {
        run.fail("the hour type does not list " + text(staffNo) + " on " + text(postCode) + " as new");
        return;
    }
    attendance::addMemberships(run.db, run.hours.type, rows, day);
}

} // namespace

// The post's editor saves the post as it reads, in the category given (as its window saves
// it, from the stamp it read); the refusal, empty when saved.
QString savePostInCategory(Db& db, const organisation::posts::PostRecord& post, const QString& deptCode,
                           const QString& category)
{
    organisation::posts::PostInput in;
    in.code = post.code;
    in.categoryCode = category;
    in.name = post.name;
    in.duties = post.duties;
    in.notes = post.notes;
    in.setupDate = post.setupDate;
    in.level = post.level;
    in.head = post.head;
    return organisation::posts::savePost(db, post.code, deptCode, in, kOp,
                                         organisation::posts::stampPost(db, post.code));
}

void performAttendance(AttendanceRun run, const Action& a, const OrderModel& model)
{
    const QDate day = kJune.addDays(a.day - 1);
    switch (a.kind) {
    case ActionKind::Confirm: {
        // The clerk opens the day on the sheet's grid and confirms it as it is.
        attendance::SheetModel& m = run.open[size_t(a.type)];
        const int i = m.period.indexOf(day);
        for (const attendance::SheetRow& row : m.rows) {
            if (row.staffNo != run.staffNo(a.person) || i < 0 || !row.days[size_t(i)].held ||
                row.days[size_t(i)].resultId == 0)
                continue;
            QString refusal;
            if (attendance::confirmDays(run.db, attendance::sheetRefOf(m), row.days[size_t(i)].resultId, {},
                                        &refusal)
                    .size() != 1)
                run.fail("the day is not confirmed: " + text(refusal));
            return;
        }
        run.fail("no line holds a matched day there");
        return;
    }
    case ActionKind::HourRegister: {
        const int dept = model.company.hourPosts[size_t(a.person)][size_t(a.holding)];
        const QString entry = attendance::dayEntryText(
            {{kLeaveCode, QStringLiteral("事假"), QString::number(kHourEntryHours), {}}});
        const QString refusal =
            attendance::saveRegisterDay(run.db, run.hours.type, QString::fromLatin1(kDeptCodes[dept]), day,
                                        {{run.staffNo(a.person), entry}}, kOp, kToday);
        if (!refusal.isEmpty())
            run.fail("the hour register entry refused: " + text(refusal));
        return;
    }
    case ActionKind::HourMake:
        run.hours.sheet = attendance::newHourSheet(run.db, run.hours.type, kJune, 0);
        run.hours.stamp = {};
        saveHours(run, "the new hour sheet");
        return;
    case ActionKind::HourRebuild: {
        const attendance::HourSaveResult r =
            attendance::rebuildHourSheet(run.db, run.hours.sheet, kJune, 0, run.hours.stamp);
        if (!r.refusal.isEmpty())
            run.fail("the rebuild refused: " + text(r.refusal));
        else
            run.hours.stamp = r.stamp;
        return;
    }
    case ActionKind::HourMatch: {
        attendance::HourSheet& s = run.hours.sheet;
        const attendance::HourSheetPeriod period =
            attendance::hourSheetPeriodOf(run.db, run.hours.type, kJune, 0);
        std::vector<attendance::HourLineDays> days = attendance::hourScheduleDays(run.db, s.lines, period);
        QStringList staff;
        for (const attendance::HourSheetLine& l : s.lines)
            staff << l.staffNo;
        staff.removeDuplicates();
        attendance::assignHourPunches(days, attendance::hourPunches(run.db, staff, period));
        attendance::matchHourSheet(run.db, s, days, period);
        saveHours(run, "the hour sheet's save after the match");
        return;
    }
    case ActionKind::HourEntry:
    case ActionKind::HourEntryOverRegister:
        enterHours(run, a.person, day, overtimeEntry(a), model.refusedLast);
        return;
    case ActionKind::DayPostToHours:
        dayPostToHours(run, a, model);
        return;
    case ActionKind::HourSubmit: {
        const QString refusal = attendance::submitHourSheet(run.db, run.hours.sheet.sheetId,
                                                            {run.hours.type, false, QStringLiteral("D1")},
                                                            QDateTime(kToday, QTime(9, 0)));
        if (!refusal.isEmpty())
            run.fail("the hour sheet's submission refused: " + text(refusal));
        return;
    }
    case ActionKind::HourApprove:
    case ActionKind::HourReject:
        run.decide(run.hours.sheet.sheetId, run.hours.sheet.number, a.kind == ActionKind::HourApprove);
        return;
    case ActionKind::HourPostToDays: {
        std::optional<attendance::MemberRow> member;
        for (const attendance::MemberRow& r : attendance::loadMembers(run.db, run.hours.type))
            if (r.staffNo == run.staffNo(a.person))
                member = r;
        const std::optional<organisation::posts::PostRecord> post =
            member ? organisation::posts::readPost(member->postCode, run.db) : std::nullopt;
        if (!post) {
            run.fail("no hour membership or post of " + text(run.staffNo(a.person)));
            return;
        }
        if (const QString r = savePostInCategory(run.db, *post, member->deptCode, QStringLiteral("01"));
            !r.isEmpty()) {
            run.fail("the post's save refused: " + text(r));
            return;
        }
        if (const QString r = attendance::endMemberships(run.db, {member->id}, QDate(2024, 6, 30));
            !r.isEmpty()) {
            run.fail("the hour membership's end with June refused: " + text(r));
            return;
        }
        for (size_t t = 0; t < run.types.size(); ++t) {
            std::vector<attendance::NewMemberRow> rows;
            for (const attendance::NewMemberRow& r : attendance::loadNewMembers(run.db, run.types[t]))
                if (r.staffNo == member->staffNo && r.postCode == member->postCode)
                    rows.push_back(r);
            if (!rows.empty())
                attendance::addMemberships(run.db, run.types[t], rows, QDate(2024, 7, 1));
        }
        return;
    }
    case ActionKind::HourEndMembership: {
        qint64 id = 0;
        for (const attendance::MemberRow& r : attendance::loadMembers(run.db, run.hours.type))
            if (r.staffNo == run.staffNo(a.person))
                id = r.id;
        if (id == 0) {
            run.fail("no hour membership of " + text(run.staffNo(a.person)));
            return;
        }
        const QString refusal = attendance::endMemberships(run.db, {id}, day);
        if (model.refusedLast && refusal.isEmpty())
            run.fail(
                "the hour membership ended, though it takes a day a submitted hour sheet or an entry holds");
        else if (!model.refusedLast && !refusal.isEmpty())
            run.fail("the hour membership's end refused: " + text(refusal));
        return;
    }
    default:
        return;
    }
}

void checkSubmission(AttendanceRun run, const QString& refusal, const OrderModel& m)
{
    if (m.refusedLast && refusal != attendance::kUnprocessedDays)
        run.fail(refusal.isEmpty() ? std::string("submitted, though a day of its lines waits for the clerk")
                                   : "submission refused: " + text(refusal) +
                                         ", expected the refusal for unprocessed days");
    else if (!m.refusedLast && !refusal.isEmpty())
        run.fail("submission refused: " + text(refusal));
}

void checkAttendance(AttendanceRun run, const Action& a, const OrderModel& m)
{
    switch (a.kind) {
    case ActionKind::Make:
    case ActionKind::Remake:
    case ActionKind::Import:
    case ActionKind::Match:
    case ActionKind::Book:
    case ActionKind::Confirm:
    case ActionKind::Submit:
    case ActionKind::HourEntry:
    case ActionKind::HourRegister:
    case ActionKind::HourEntryOverRegister:
        break;
    default:
        return;
    }
    for (int t = 0; t < int(m.sheets.size()); ++t) {
        if (m.sheets[size_t(t)].state != OrderModel::State::Saved)
            continue;
        // As the clerk's window opens the sheet: its lines, then the days' results.
        auto read = attendance::readSheet(run.db, run.open[size_t(t)].sheetId);
        if (!read) {
            run.fail("K" + std::to_string(t + 1) + "'s sheet cannot be read back");
            continue;
        }
        attendance::loadDayResults(run.db, read->model);
        std::set<std::pair<int, QDate>> shown, want;
        for (const attendance::SheetRow& row : read->model.rows)
            for (int i = 0; i < int(row.days.size()); ++i)
                if (attendance::blocksSubmission(row.days[size_t(i)]))
                    shown.insert({run.personOf(row.staffNo), read->model.period.start.addDays(i)});
        for (const auto& [p, d] : m.sheets[size_t(t)].held)
            if (waitsForTheClerk(m, t, p, d))
                want.insert({p, d});
        for (const auto& [p, d] : shown)
            if (!want.count({p, d}))
                run.fail("K" + std::to_string(t + 1) + " shows " + text(run.staffNo(p)) + "'s " +
                         text(d.toString(Qt::ISODate)) + " waiting for the clerk, the model does not");
        for (const auto& [p, d] : want)
            if (!shown.count({p, d}))
                run.fail("K" + std::to_string(t + 1) + " does not show " + text(run.staffNo(p)) + "'s " +
                         text(d.toString(Qt::ISODate)) + " waiting for the clerk");
    }
}

// The hour sheet as its clerk (or approver) reads it back: each person's lines attend his held
// days less the leave entered or typed there, and count that leave in their 事假 cells.
void checkHours(AttendanceRun run, const OrderModel& m)
{
    const HourSheetState& s = m.attendanceOrder.hour;
    if (!hourMade(m))
        return;
    const std::optional<attendance::HourSheetRead> read =
        attendance::readHourSheet(run.db, run.hours.sheet.sheetId);
    if (!read) {
        run.fail("the hour sheet cannot be read back");
        return;
    }
    int column = -1, overtimeColumn = -1;
    for (size_t c = 0; c < read->sheet.items.size(); ++c) {
        if (read->sheet.items[c].code == kLeaveCode)
            column = int(c);
        if (read->sheet.items[c].code == kOvertimeCode)
            overtimeColumn = int(c);
    }
    std::map<int, std::pair<Decimal, Decimal>> got; // attended, 事假 hours
    std::map<int, Decimal> overtime;                // 加班 hours
    for (const attendance::HourSheetLine& l : read->sheet.lines) {
        const int p = run.personOf(l.staffNo);
        auto& g = got[p];
        g.first += attendance::leadingDecimal(l.figures.attendedDays);
        if (column >= 0)
            g.second += attendance::leadingDecimal(l.items[size_t(column)]);
        if (overtimeColumn >= 0)
            overtime[p] += attendance::leadingDecimal(l.items[size_t(overtimeColumn)]);
    }
    for (int p = -1; p < int(m.people.size()); ++p) {
        const bool holds =
            std::any_of(s.held.begin(), s.held.end(), [&](const auto& k) { return k.first == p; });
        if (!holds && !got.count(p))
            continue;
        const std::string who = "the hour lines of " + (p < 0 ? std::string("nobody") : text(run.staffNo(p)));
        const Decimal wantDays = holds ? hourAttended(m, p) : Decimal();
        const Decimal wantLeave = Decimal::whole(holds ? hourLeaveHours(m, p) : 0);
        if (got[p].first != wantDays)
            run.fail(who + " attend " + text(got[p].first.toString()) + " days, expected " +
                     text(wantDays.toString()));
        int overtimeEntries = 0;
        for (const auto& [key, item] : m.attendanceOrder.hourEntries)
            if (key.first == p && item == kOvertimeEntry && s.held.count(key))
                ++overtimeEntries;
        if (overtime[p] != Decimal::whole(kOvertimeHours * overtimeEntries))
            run.fail(who + " count " + text(overtime[p].toString()) + " hours of 加班, entered there " +
                     std::to_string(kOvertimeHours * overtimeEntries));
        if (got[p].second != wantLeave)
            run.fail(who + " count " + text(got[p].second.toString()) +
                     " hours of 事假, entered or typed there " + text(wantLeave.toString()));
    }
}

// The approver of a submitted or approved hour sheet: each person's 事假 drill-down lists the days
// its lines hold on which it was entered or taken from the register, and no other.
void checkHourDrillDown(AttendanceRun run, const OrderModel& m)
{
    const AttendanceOrderState& s = m.attendanceOrder;
    if (s.hour.state != HourState::Submitted && s.hour.state != HourState::Approved)
        return;
    const std::optional<attendance::ApprovalSheet> sheet =
        attendance::readApprovalSheet(run.db, run.hours.sheet.sheetId);
    if (!sheet) {
        run.fail("the approver cannot open the hour sheet");
        return;
    }
    for (int p = 0; p < int(m.people.size()); ++p) {
        if (!onHourType(m, p))
            continue;
        // Each day once: an entry's item lies on its result row, listed once.
        std::multiset<QDate> want, drilled;
        for (const auto& [person, d] : s.hour.held)
            if (person == p && hourLeaveOn(m, p, d))
                want.insert(d);
        for (const attendance::DayItemLine& l :
             attendance::dayItemsOf(run.db, *sheet, run.staffNo(p), kLeaveCode))
            drilled.insert(l.day);
        if (drilled != want)
            run.fail("the hour sheet's approver lists " + text(run.staffNo(p)) + "'s 事假 " +
                     std::to_string(drilled.size()) + " times, entered or taken there on " +
                     std::to_string(want.size()) + " days");
    }
}

} // namespace qt_test::generated
