#include "GeneratedOrder.h"

#include "GeneratedCompany.h"
#include "GeneratedOrderReaders.h"

#include "DbFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"
#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/Leaving.h"
#include "organisation/PostRules.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayDetailRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/shifts/RosterLocks.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <sstream>

namespace qt_test::generated {

// Each entry says which fault it waits for and names the kept case that shows it; the integrator
// takes an entry out with the mend.
const std::set<Awaiting> kOrdersAwaitingMends = {};

const std::set<OrderInvariant> kOrderInvariantsAwaitingMends = {};

namespace {

using namespace q;

// 事假 booked on a day of a sheet, and taken by the register: half a day each, so that a person's
// leave comes to the same days however his lines share his days.
constexpr int kBookedHours = 4;
constexpr int kRegisteredHours = 4;
const QString kLeaveItem = QStringLiteral("01");
const Money kDayRate = Money::whole(100);
const QString kDaysItem = QStringLiteral("A03");
constexpr int kPayDay = 10;

// The types' cut-off days as the company makes them: K1 the calendar month, K2 the 25th.
int cutOffOf(int type)
{
    return type == 1 ? 25 : 0;
}

// Hours of leave as the days a line deducts: eight hours a day, to one decimal place, halves up.
Decimal daysOfHours(int hours)
{
    const qint64 tenths = (qint64(hours) * 10 + 4) / 8;
    return Decimal::fromUnits(tenths * 1000);
}

const char* kindName(ActionKind k)
{
    switch (dispatchKind(k)) {
    case ActionKind::Register:
        return "register entry";
    case ActionKind::Make:
        return "make sheet";
    case ActionKind::Remake:
        return "make sheet again";
    case ActionKind::StaleRaise:
        return "two clerks raise 基本工资";
    case ActionKind::Move:
        return "post move";
    case ActionKind::DepartedStop:
        return "stop in the departed list";
    case ActionKind::MoveOnto:
        return "post move onto a post left";
    case ActionKind::MoveOtherPost:
        return "post move of another post";
    case ActionKind::CutOff:
        return "cut-off day set";
    case ActionKind::KeptCorrection:
        return "kept correction of 基本工资";
    case ActionKind::Import:
        return "import the register";
    case ActionKind::Match:
        return "match";
    case ActionKind::Book:
        return "book 事假";
    case ActionKind::Submit:
        return "submit";
    case ActionKind::Approve:
        return "approve";
    case ActionKind::Reject:
        return "reject";
    case ActionKind::Leave:
        return "leaving";
    case ActionKind::MoveStart:
        return "membership start moved";
    case ActionKind::EndMembership:
        return "membership ended";
    case ActionKind::PayBuild:
        return "build pay sheet";
    case ActionKind::PayApprove:
        return "approve pay sheet";
    case ActionKind::PayTax:
        return "final tax";
    case ActionKind::LeaveAhead:
        return "leaving dated ahead";
    case ActionKind::MoveAhead:
        return "post move dated ahead";
    case ActionKind::PostCategoryChange:
        return "post given a category no type covers";
    case ActionKind::JulyMake:
        return "make July's sheet";
    case ActionKind::JulySubmit:
        return "submit July's sheet";
    case ActionKind::JulyApprove:
        return "approve July's sheet";
    case ActionKind::JulyReject:
        return "reject July's sheet";
    case ActionKind::CardIssue:
        return peopleKindName(k);
    case ActionKind::Confirm:
        return attendanceKindName(k);
    case ActionKind::StaleOverviewEdit:
        return payOrderKindName(k);
    default: // a family's other kinds come as its first (dispatchKind)
        break;
    }
    return "?";
}

QString staffNoOf(int p)
{
    return QString::fromStdString(staffText(p));
}

} // namespace

bool juneHeldForPay(const OrderModel& m)
{
    return std::any_of(m.pay.begin(), m.pay.end(), [](const OrderModel::Pay& p) { return p.built; });
}

// Whether a June pay sheet (first or second) of the old membership's type or of the new post's is
// built: it holds June for the move.
bool moveMonthHeldForPay(const OrderModel& m, const Action& a)
{
    const auto built = [&](int type) {
        const auto second = m.payOrders.second.find(type);
        return type >= 0 && type < int(m.pay.size()) &&
               (m.pay[size_t(type)].built || (second != m.payOrders.second.end() && second->second.built));
    };
    const auto standings = m.payOrders.standings.find({a.person, a.holding});
    return built(m.payTypeOfDept(a.dept)) ||
           (standings != m.payOrders.standings.end() && !standings->second.empty() &&
            built(standings->second.back().payType));
}

ActionFamily familyOf(ActionKind k)
{
    switch (k) {
    case ActionKind::CardIssue:
    case ActionKind::CardPunch:
    case ActionKind::Newcomer:
    case ActionKind::CardDuringRecordSave:
    case ActionKind::IdentityRecord:
    case ActionKind::IdentityHire:
    case ActionKind::IdentityAtOnce:
    case ActionKind::RecruitPassed:
    case ActionKind::HireAgreed:
    case ActionKind::FormalNumber:
    case ActionKind::IdentityChanged:
    case ActionKind::EntryDayCorrected:
        return ActionFamily::People;
    case ActionKind::Confirm:
    case ActionKind::HourRegister:
    case ActionKind::HourMake:
    case ActionKind::HourRebuild:
    case ActionKind::HourMatch:
    case ActionKind::HourEntry:
    case ActionKind::HourSubmit:
    case ActionKind::HourApprove:
    case ActionKind::HourReject:
    case ActionKind::HourEndMembership:
    case ActionKind::HourPostToDays:
    case ActionKind::HourEntryOverRegister:
    case ActionKind::DayPostToHours:
        return ActionFamily::Attendance;
    case ActionKind::StaleOverviewEdit:
    case ActionKind::SaveDuringMove:
    case ActionKind::SecondPayBuild:
    case ActionKind::SecondPayApprove:
    case ActionKind::SecondPayTax:
    case ActionKind::AdoptStructure:
    case ActionKind::SubtotalInPlace:
    case ActionKind::CostSplit:
    case ActionKind::PayConfirm:
    case ActionKind::PayoutSplit:
    case ActionKind::JulyPayBuild:
    case ActionKind::JulyPayApprove:
    case ActionKind::JulyPayTax:
    case ActionKind::DeductionKept:
    case ActionKind::KeptCard:
    case ActionKind::TaxFlagMoved:
    case ActionKind::PayRefetch:
    case ActionKind::TypedCorrection:
    case ActionKind::PayReject:
    case ActionKind::PayEnd:
        return ActionFamily::Pay;
    default:
        return ActionFamily::Month;
    }
}

ActionKind dispatchKind(ActionKind k)
{
    switch (familyOf(k)) {
    case ActionFamily::People:
        return ActionKind::CardIssue;
    case ActionFamily::Attendance:
        return ActionKind::Confirm;
    case ActionFamily::Pay:
        return ActionKind::StaleOverviewEdit;
    case ActionFamily::Month:
        break;
    }
    return k;
}

bool awaitingMend(const OrderModel& m, const Action& a)
{
    const auto waiting = [](Awaiting w) { return kOrdersAwaitingMends.count(w) > 0; };
    if ((a.kind == ActionKind::Move || a.kind == ActionKind::MoveOnto || a.kind == ActionKind::MoveOtherPost) &&
        juneHeldForPay(m) && waiting(Awaiting::ChangeIntoAHeldPayMonth))
        return true;
    if (a.kind == ActionKind::SaveDuringMove && a.type >= 3 && waiting(Awaiting::StaleReadInTheOtherPayWindows))
        return true;
    if (a.kind == ActionKind::KeptCard && a.person >= 0 && a.person < int(m.people.size()) && a.holding >= 0 &&
        a.holding < int(m.people[size_t(a.person)].holdings.size()) &&
        m.people[size_t(a.person)].holdings[size_t(a.holding)].moves > 0 &&
        waiting(Awaiting::KeptCardOfAMovedMembership))
        return true;
    if (a.kind == ActionKind::TaxFlagMoved && waiting(Awaiting::TaxFlagOfAHeldMonth))
        // A sheet built with a row of his: its month keeps the flag it was made with.
        for (const auto& [key, rows] : m.payOrders.rows)
            if (std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.person == a.person; }))
                return true;
    if (kOrdersAwaitingMends.count(Awaiting::NegativeNetSubmitted) &&
        (a.kind == ActionKind::PayApprove || a.kind == ActionKind::DeductionKept) && !m.pay.empty()) {
        if (a.kind == ActionKind::DeductionKept && a.amount == 1)
            return true; // (the one way a row comes to pay less than nothing)
        if (a.kind == ActionKind::PayApprove && negativeNet(m, 6, a.type, false))
            return true;
    }
    const auto waits = [](Awaiting w) { return kOrdersAwaitingMends.count(w) > 0; };
    const bool submitted = std::any_of(m.sheets.begin(), m.sheets.end(), [](const OrderModel::Sheet& s) {
        return s.state == OrderModel::State::Submitted;
    });
    if (familyOf(a.kind) == ActionFamily::People)
        return peopleAwaitingMend(m, a);
    if ((a.kind == ActionKind::Move || a.kind == ActionKind::MoveOnto || a.kind == ActionKind::MoveOtherPost) &&
        waits(Awaiting::HoursOnAMovedLine) && m.company.keptByHours.count(a.person))
        return true;
    if ((a.kind == ActionKind::Move || a.kind == ActionKind::MoveOnto || a.kind == ActionKind::MoveOtherPost) &&
        !a.attendOnOldPost && waits(Awaiting::MoveAfterACutOffChangeBeyondTheSheet) && a.dept >= 0 &&
        a.dept <= 1) {
        const int t = m.typeOfDept(a.dept);
        const OrderModel::Sheet& s = m.sheets[size_t(t)];
        if (s.made > 0 && s.state != OrderModel::State::Rejected && kJune.addDays(a.day - 1) > s.to &&
            m.last(t) != s.to)
            return true;
    }
    switch (a.kind) {
    case ActionKind::Leave:
    case ActionKind::MoveStart:
    case ActionKind::EndMembership:
        if (waits(Awaiting::TotalsAfterAMembershipChangeWhileOpen) &&
            std::any_of(m.sheets.begin(), m.sheets.end(),
                        [](const OrderModel::Sheet& s) { return s.state == OrderModel::State::Saved; }))
            return true;
        return submitted && waits(Awaiting::MembershipChangeWhileSubmitted);
    case ActionKind::DepartedStop:
        return a.amount != 0 && waits(Awaiting::StopAfterAMovesEnd);
    case ActionKind::Move:
        if (waits(Awaiting::MoveOfAKeptCorrectionToAnotherPayType) &&
            m.corrected.count({a.person, a.holding}) &&
            a.holding < int(m.people[size_t(a.person)].holdings.size()) &&
            m.payTypeOfDept(a.dept) !=
                m.payTypeOfDept(m.people[size_t(a.person)].holdings[size_t(a.holding)].deptNow))
            return true;
        if (waits(Awaiting::SecondMoveOfOneHolding) && movedBefore(m, a) &&
            kJune.addDays(a.day - 1) < m.attendanceOrder.moved.at({a.person, a.holding}))
            return true;
        return waits(Awaiting::SecondMoveInAMonth) &&
               std::any_of(m.people[size_t(a.person)].holdings.begin(),
                           m.people[size_t(a.person)].holdings.end(),
                           [](const OrderModel::Holding& h) { return h.moves > 0; });
    case ActionKind::SaveDuringMove:
        return awaitingMend(
            m, {ActionKind::Move, 0, a.person, a.holding, a.day, a.amount, a.dept, a.payOnOldPost});
    case ActionKind::PayTax:
        if (!waits(Awaiting::FinalTaxBeforeAnotherPayTypesApproval))
            return false;
        for (int t = 0; t < int(m.pay.size()); ++t)
            if (t != a.type && !m.pay[size_t(t)].approved)
                for (const OrderModel::Person& p : m.people)
                    for (const OrderModel::Holding& h : p.holdings)
                        if (m.payTypeOfDept(h.dept) == t)
                            return true;
        return false;
    case ActionKind::Import:
        if (!waits(Awaiting::ImportBesideAnotherTypesEntry))
            return false;
        for (const auto& [key, hours] : m.registered) {
            const auto [type, person, day] = key;
            if (type != a.type)
                for (const OrderModel::Holding& h : m.people[size_t(person)].holdings)
                    if (m.typeOfDept(h.dept) == a.type)
                        return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- the model

OrderModel::OrderModel(const OrderCompany& c) : company(c)
{
    for (const std::vector<int>& posts : c.people) {
        Person p;
        for (const int dept : posts)
            p.holdings.push_back({dept, QDate(2024, 1, 1), {}, 0, dept});
        people.push_back(p);
    }
    sheets.resize(size_t(c.types));
    july.resize(size_t(c.types));
    cutOffBeforeJune.assign(size_t(c.types), false);
    keptJune.resize(size_t(c.types));
    imported.assign(size_t(c.types), false);
    for (int t = 0; t < c.types; ++t)
        cutOff.push_back(cutOffOf(t));
    if (c.paid) {
        pay.resize(size_t(c.payTypes));
        for (int p = 0; p < int(people.size()); ++p)
            for (int h = 0; h < int(people[size_t(p)].holdings.size()); ++h) {
                const int dept = people[size_t(p)].holdings[size_t(h)].dept;
                payOrders.standings[{p, h}] = {firstStanding(dept, payTypeOfDept(dept))};
            }
    }
}

int OrderModel::monthCutOff(int type, int month) const
{
    return month == 6 ? keptJune[size_t(type)].value_or(cutOff[size_t(type)]) : cutOff[size_t(type)];
}

QDate OrderModel::first(int type) const
{
    // May keeps what June keeps (no change reaches only May).
    const int c = monthCutOff(type, 6);
    return c == 0 ? kJune : QDate(2024, 5, c + 1);
}

QDate OrderModel::last(int type) const
{
    // Made again once July's sheet stands, June ends the day before it (a rejected sheet is no
    // longer its month's).
    if (july[size_t(type)].made > 0 && july[size_t(type)].state != State::Rejected)
        return july[size_t(type)].from.addDays(-1);
    const int c = monthCutOff(type, 6);
    return c == 0 ? QDate(2024, 6, 30) : QDate(2024, 6, c);
}

QDate OrderModel::julyFirst(int type) const
{
    const Sheet& june = sheets[size_t(type)];
    if (june.made > 0)
        return june.to.addDays(1);
    // No June sheet: June's period by the cut-off June keeps.
    const int c = monthCutOff(type, 6);
    return c == 0 ? QDate(2024, 7, 1) : QDate(2024, 6, c + 1);
}

QDate OrderModel::julyLast(int type) const
{
    const int c = monthCutOff(type, 7);
    return c == 0 ? QDate(2024, 7, 31) : QDate(2024, 7, c);
}

bool companyWorks(const OrderCompany& c, int person, const QDate& d)
{
    if (person < int(c.hourPosts.size()) && !c.hourPosts[size_t(person)].empty())
        return true;
    const auto kind = c.rosters.find(person);
    return rosterWorks(kind == c.rosters.end() ? 0 : kind->second, d);
}

bool OrderModel::works(int person, const QDate& d) const
{
    return companyWorks(company, person, d);
}

bool OrderModel::julyBegun() const
{
    return std::any_of(july.begin(), july.end(), [](const Sheet& s) { return s.made > 0; });
}

std::set<std::pair<int, QDate>> OrderModel::heldNow(int type) const
{
    return heldIn(type, first(type), last(type));
}

std::set<std::pair<int, QDate>> OrderModel::heldIn(int type, const QDate& from, const QDate& to) const
{
    std::set<std::pair<int, QDate>> out;
    collectHeld(type, from, to, &out);
    return out;
}

bool OrderModel::holdsAnyNow(int type) const
{
    return holdsAnyIn(type, first(type), last(type));
}

bool OrderModel::holdsAnyIn(int type, const QDate& from, const QDate& to) const
{
    return collectHeld(type, from, to, nullptr);
}

bool OrderModel::collectHeld(int type, const QDate& from, const QDate& to, std::set<std::pair<int, QDate>>* out) const
{
    bool any = false;
    const auto held = [&](int p, const QDate& d) {
        any = true;
        if (out)
            out->insert({p, d});
        return out == nullptr; // without a set, the first day answers
    };
    for (int p = 0; p < int(people.size()); ++p)
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            if (people[size_t(p)].left.isValid() && d > people[size_t(p)].left)
                break;
            for (const Holding& h : people[size_t(p)].holdings)
                if (holdingTypeOn(h, d) == type && held(p, d))
                    return true;
            // An hour post kept by days from July stands on its department's day type.
            if (d.month() == 7 && attendanceOrder.toDays.count(p))
                for (const int dept : company.hourPosts[size_t(p)])
                    if (typeOfDept(dept) == type && held(p, d))
                        return true;
        }
    return any;
}

int OrderModel::holdingTypeOn(const Holding& h, const QDate& d) const
{
    if (d < h.start || (h.end.isValid() && d > h.end))
        return -1;
    // Each membership a move opened holds the days from its first until the next one begins.
    int dept = h.dept;
    for (const auto& [from, to] : h.copies)
        if (from <= d)
            dept = to;
    return typeOfDept(dept);
}

int OrderModel::ontoDept(const Action& a) const
{
    const auto left = leftPosts.find({a.type, a.amount});
    if (left == leftPosts.end() || left->second.retaken || a.type == a.person)
        return -1;
    const Holding& h = people[size_t(a.type)].holdings[size_t(a.amount)];
    return h.copies.size() >= 2 ? h.copies[h.copies.size() - 2].second : h.dept;
}

int OrderModel::leaveHours(int type, int person) const
{
    return leaveHoursOn(type, person, sheets[size_t(type)]);
}

int OrderModel::leaveHoursOn(int type, int person, const Sheet& s) const
{
    // The leave booked on the type's days the sheet's lines hold, whichever sheet of the type booked
    // it (one rejected before a cut-off change moved the day into the next period too).
    int hours = 0;
    for (const auto& [key, h] : booked)
        if (std::get<0>(key) == type && std::get<1>(key) == person &&
            s.held.count({person, std::get<2>(key)}))
            hours += h;
    if (imported[size_t(type)])
        for (const auto& [key, h] : registered)
            if (std::get<0>(key) == type && std::get<1>(key) == person &&
                s.held.count({person, std::get<2>(key)}) && attendanceOrder.taken.count(key))
                hours += h;
    return hours;
}

Money OrderModel::base(int person, int holding) const
{
    if (const auto kept = corrected.find({person, holding}); kept != corrected.end())
        return kept->second;
    return standardBase(*this, person, holding);
}

namespace {

// The days the person's lines of the sheet schedule: his roster's working days among those they
// hold (none where they hold only his rest days), or every day they hold when his roster gives
// him no working day in the sheet's period (a line without roster).
int scheduledDays(const OrderModel& m, const OrderModel::Sheet& s, int person)
{
    int held = 0, working = 0;
    for (const auto& [p, d] : s.held)
        if (p == person) {
            ++held;
            working += m.works(p, d) ? 1 : 0;
        }
    bool rostered = working > 0;
    for (QDate d = s.from; !rostered && s.from.isValid() && d <= s.to; d = d.addDays(1))
        rostered = m.works(person, d);
    return rostered ? working : held;
}

} // namespace

Decimal OrderModel::attended(int type, int person) const
{
    return Decimal::whole(scheduledDays(*this, sheets[size_t(type)], person)) - daysOfHours(leaveHours(type, person));
}

Decimal OrderModel::julyAttended(int type, int person) const
{
    return Decimal::whole(scheduledDays(*this, july[size_t(type)], person)) -
           daysOfHours(leaveHoursOn(type, person, july[size_t(type)]));
}

bool OrderModel::allowed(const Action& a) const
{
    const bool typeOk = a.type >= 0 && a.type < int(sheets.size());
    const bool personOk = a.person >= 0 && a.person < int(people.size());
    const bool anySaved =
        std::any_of(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.state == State::Saved; });
    const QDate day = kJune.addDays(a.day - 1);
    switch (dispatchKind(a.kind)) {
    case ActionKind::Register: {
        if (!personOk || a.holding < 0 || a.holding >= int(people[size_t(a.person)].holdings.size()))
            return false;
        const Person& p = people[size_t(a.person)];
        const Holding& h = p.holdings[size_t(a.holding)];
        const int t = typeOfDept(h.dept);
        if (h.moves > 0) // the register of a moved holding is typed where its days lie now
            return false;
        return sheets[size_t(t)].made == 0 && !imported[size_t(t)] && a.type == t && day >= first(t) &&
               day <= last(t) && (!p.left.isValid() || day <= p.left) && day >= h.start &&
               (!h.end.isValid() || day <= h.end) && !registered.count({t, a.person, day});
    }
    case ActionKind::Make:
        return typeOk &&
               (sheets[size_t(a.type)].state == State::None ||
                sheets[size_t(a.type)].state == State::Rejected) &&
               !cutOffBeforeJune[size_t(a.type)] && holdsAnyNow(a.type);
    case ActionKind::JulyMake: {
        // After June's sheet of the type stands (or while June has nobody on it); once made, the
        // clerks' June changes of posts are done.
        if (!typeOk || (july[size_t(a.type)].state != State::None && july[size_t(a.type)].state != State::Rejected))
            return false;
        const State june = sheets[size_t(a.type)].state;
        if (june == State::Rejected || (june == State::None && holdsAnyNow(a.type)))
            return false;
        return holdsAnyIn(a.type, julyFirst(a.type), julyLast(a.type));
    }
    case ActionKind::JulySubmit:
        return typeOk && july[size_t(a.type)].state == State::Saved;
    case ActionKind::JulyApprove:
    case ActionKind::JulyReject:
        return typeOk && july[size_t(a.type)].state == State::Submitted;
    case ActionKind::Remake: // a sheet of nobody is not saved ("没有任何数据，不能保存为新的考勤表")
        return typeOk && sheets[size_t(a.type)].state == State::Saved && holdsAnyNow(a.type);
    case ActionKind::KeptCorrection:
    case ActionKind::StaleRaise:
        if (a.kind == ActionKind::StaleRaise && personOk && changedAfterJune(*this, a.person, a.holding))
            return false;
        return personOk && !people[size_t(a.person)].left.isValid() && a.holding >= 0 &&
               a.holding < int(people[size_t(a.person)].holdings.size()) &&
               people[size_t(a.person)].holdings[size_t(a.holding)].moves == 0 && !pay.empty() &&
               !pay[size_t(payTypeOfDept(people[size_t(a.person)].holdings[size_t(a.holding)].dept))].built;
    case ActionKind::Move:
    case ActionKind::MoveOnto:
    case ActionKind::MoveOtherPost: {
        if (!personOk || people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(people[size_t(a.person)].holdings.size()) || a.day < 2 || a.day > 30 ||
            a.dept < 0 || a.dept > 1 || people[size_t(a.person)].holdings[size_t(a.holding)].end.isValid() ||
            people[size_t(a.person)].holdings[size_t(a.holding)].moveAhead ||
            people[size_t(a.person)].holdings[size_t(a.holding)].categoryFrom.isValid() || julyBegun())
            return false;
        // Nobody arrives on a type whose cut-off changed while it had no June sheet: the days of
        // those already there keep the periods they were given.
        if (cutOffBeforeJune[size_t(typeOfDept(a.dept))])
            return false;
        if (a.kind == ActionKind::MoveOnto &&
            (a.type < 0 || a.type >= int(people.size()) || a.amount < 0 ||
             a.amount >= int(people[size_t(a.type)].holdings.size()) || ontoDept(a) != a.dept))
            return false;
        if (a.kind == ActionKind::MoveOtherPost) {
            const std::vector<Holding>& hs = people[size_t(a.person)].holdings;
            bool sameDeptMoved = false;
            for (int k = 0; k < int(hs.size()); ++k)
                sameDeptMoved =
                    sameDeptMoved || (k != a.holding && hs[size_t(k)].moves > 0 &&
                                      hs[size_t(k)].dept == hs[size_t(a.holding)].dept);
            if (!sameDeptMoved)
                return false;
        }
        // With the month on the new post the move hands days between the types' sheets: it is
        // made while no sheet is open, and refused where a sheet or a booking holds those days.
        if (!a.attendOnOldPost) {
            // A register entry not read yet goes with the days to the new post's type, which the
            // model follows within one type only.
            const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
            if (typeOfDept(h.deptNow) != typeOfDept(a.dept))
                for (const auto& [key, hours] : registered)
                    if (std::get<0>(key) == typeOfDept(h.deptNow) && std::get<1>(key) == a.person &&
                        std::get<2>(key) >= moveFirstDay(a) && !attendanceOrder.taken.count(key))
                        return false;
            return !anySaved && std::none_of(pay.begin(), pay.end(), [](const Pay& p) { return p.built; });
        }
        // Once June is approved; also after its pay sheets are built (June stays paid on the
        // old post, the move taking effect for pay from July).
        for (int t = 0; t < int(sheets.size()); ++t)
            if (sheets[size_t(t)].state != State::Approved &&
                !(sheets[size_t(t)].state == State::None && !holdsAnyNow(t)))
                return false;
        return true;
    }
    case ActionKind::CutOff:
        // Between June and July: once June's sheet is submitted, or while nobody is on the type in
        // June (no June sheet is made), before July's sheet.
        return typeOk && (a.amount == 0 || a.amount == 25) && a.amount != cutOff[size_t(a.type)] &&
               july[size_t(a.type)].made == 0 &&
               (sheets[size_t(a.type)].state == State::Submitted ||
                sheets[size_t(a.type)].state == State::Approved ||
                (sheets[size_t(a.type)].state == State::None && !holdsAnyNow(a.type)));
    case ActionKind::DepartedStop:
        return personOk && !pay.empty() && a.type >= 0 && a.type < int(pay.size()) &&
               std::none_of(pay.begin(), pay.end(), [](const Pay& p) { return p.built; }) &&
               std::any_of(people[size_t(a.person)].holdings.begin(), people[size_t(a.person)].holdings.end(),
                           [](const Holding& h) { return h.moves > 0; });
    case ActionKind::Import:
        return typeOk &&
               (sheets[size_t(a.type)].state == State::None || sheets[size_t(a.type)].state == State::Saved ||
                sheets[size_t(a.type)].state == State::Rejected);
    case ActionKind::Match:
        return typeOk && sheets[size_t(a.type)].state == State::Saved;
    case ActionKind::Book:
        return typeOk && personOk && works(a.person, day) && sheets[size_t(a.type)].state == State::Saved &&
               sheets[size_t(a.type)].matched && sheets[size_t(a.type)].held.count({a.person, day}) &&
               !booked.count({a.type, a.person, day}) && !registered.count({a.type, a.person, day});
    case ActionKind::Submit:
        return typeOk && sheets[size_t(a.type)].state == State::Saved && sheets[size_t(a.type)].matched;
    case ActionKind::Approve:
    case ActionKind::Reject:
        return typeOk && sheets[size_t(a.type)].state == State::Submitted;
    case ActionKind::Leave:
        // While a sheet is open too: its lines then hold the days his memberships keep.
        return personOk && !people[size_t(a.person)].left.isValid() && !people[size_t(a.person)].leavesAhead &&
               a.day >= 2 && a.day <= 30 && attendanceOrder.hour.state != HourState::Saved;
    case ActionKind::LeaveAhead:
        // Dated today (day 0): today is still his, as every later day of a leaving dated ahead.
        return personOk && !people[size_t(a.person)].left.isValid() && !people[size_t(a.person)].leavesAhead &&
               a.day >= 0 && a.day <= 40;
    case ActionKind::MoveAhead: {
        if (!personOk || people[size_t(a.person)].left.isValid() || people[size_t(a.person)].leavesAhead ||
            a.holding < 0 || a.holding >= int(people[size_t(a.person)].holdings.size()) || a.dept < 0 ||
            a.dept > 1 || a.day < 1 || a.day > 40)
            return false;
        const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
        return !h.moveAhead && !h.end.isValid();
    }
    case ActionKind::PostCategoryChange: {
        // In a month of day types alone, unpaid: once the type's June sheet is made, before July's.
        if (company.paid || hasHourType(company) || !personOk || people[size_t(a.person)].left.isValid() ||
            a.holding < 0 || a.holding >= int(people[size_t(a.person)].holdings.size()))
            return false;
        const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
        const int t = typeOfDept(h.deptNow);
        return !h.categoryFrom.isValid() && !h.end.isValid() && h.moves == 0 && !h.moveAhead &&
               sheets[size_t(t)].state != State::None && sheets[size_t(t)].state != State::Rejected &&
               july[size_t(t)].made == 0;
    }
    case ActionKind::MoveStart:
    case ActionKind::EndMembership: {
        if (!personOk || people[size_t(a.person)].left.isValid() || a.holding < 0 ||
            a.holding >= int(people[size_t(a.person)].holdings.size()) || a.day < 2 || a.day > 28)
            return false;
        const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
        return !h.end.isValid() && day > h.start && h.moves == 0;
    }
    case ActionKind::PayBuild: {
        if (a.type < 0 || a.type >= int(pay.size()) || pay[size_t(a.type)].built)
            return false;
        // Once June's attendance is approved, or (the approver late) submitted: the pay sheet's
        // approval is then refused until it is built after every sheet of its people is approved.
        for (int t = 0; t < int(sheets.size()); ++t)
            if (sheets[size_t(t)].state != State::Approved && sheets[size_t(t)].state != State::Submitted &&
                !(sheets[size_t(t)].state == State::None && !holdsAnyNow(t)))
                return false;
        return typePaysAHolding(a.type);
    }
    case ActionKind::PayApprove:
        return a.type >= 0 && a.type < int(pay.size()) && pay[size_t(a.type)].built &&
               !pay[size_t(a.type)].approved;
    case ActionKind::PayTax:
        return a.type >= 0 && a.type < int(pay.size()) && pay[size_t(a.type)].approved &&
               !pay[size_t(a.type)].taxed;
    case ActionKind::CardIssue:
        return peopleAllowed(*this, a);
    case ActionKind::Confirm:
        return attendanceAllowed(*this, a);
    case ActionKind::StaleOverviewEdit:
        return payOrderAllowed(*this, a);
    default: // a family's other kinds come as its first (dispatchKind)
        break;
    }
    return false;
}

void OrderModel::keepOpenSheetsToMemberships()
{
    // A saved sheet's lines hold what their memberships hold now (only a submission stores its
    // days): a day a change took is on no line of it any more.
    for (int t = 0; t < int(sheets.size()); ++t) {
        if (sheets[size_t(t)].state == State::Saved) {
            const std::set<std::pair<int, QDate>> now = heldNow(t);
            std::erase_if(sheets[size_t(t)].held, [&](const auto& k) { return !now.count(k); });
        }
        Sheet& j = july[size_t(t)];
        if (j.state == State::Saved) {
            const std::set<std::pair<int, QDate>> now = heldIn(t, j.from, j.to);
            std::erase_if(j.held, [&](const auto& k) { return !now.count(k); });
        }
    }
}

bool OrderModel::bookedOn(int type, int person, const QDate& d) const
{
    // A register entry is the type's booking once an import took it (making or matching the sheet
    // reads the register for nothing); a rejection leaves what was booked where it is.
    return booked.count({type, person, d}) > 0 || attendanceOrder.taken.count({type, person, d}) > 0;
}

bool OrderModel::membershipChangeRefused(const Action& a) const
{
    const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
    const int type = typeOfDept(h.dept);
    const QDate day = kJune.addDays(a.day - 1);
    const QDate open(9999, 12, 31);
    const QDate beforeLast = h.end.isValid() ? h.end : open;
    const QDate afterFirst = a.kind == ActionKind::MoveStart ? day : h.start;
    const QDate afterLast = a.kind == ActionKind::EndMembership ? day : beforeLast;
    // The days the membership gains or loses: between the two first days, between the two last.
    std::vector<std::pair<QDate, QDate>> changed;
    if (afterFirst != h.start)
        changed.push_back({std::min(afterFirst, h.start), std::max(afterFirst, h.start).addDays(-1)});
    if (afterLast != beforeLast)
        changed.push_back({std::min(afterLast, beforeLast).addDays(1), std::max(afterLast, beforeLast)});
    for (const Sheet* s : {&sheets[size_t(type)], &july[size_t(type)]})
        if (s->state == State::Submitted || s->state == State::Approved)
            for (const auto& [from, to] : changed)
                if (from <= s->to && to >= s->from)
                    return true;
    // A day it loses on which leave of the type is booked, held by none of his other memberships
    // of the type.
    for (QDate d = kJune; d <= QDate(2024, 6, 30); d = d.addDays(1)) {
        const bool lost = d >= h.start && d <= beforeLast && (d < afterFirst || d > afterLast);
        if (!lost || !bookedOn(type, a.person, d))
            continue;
        bool heldElsewhere = false;
        for (int k = 0; k < int(people[size_t(a.person)].holdings.size()); ++k) {
            // The other holding's type on the day, after its moves.
            if (k != a.holding && holdingTypeOn(people[size_t(a.person)].holdings[size_t(k)], d) == type)
                heldElsewhere = true;
        }
        if (!heldElsewhere)
            return true;
    }
    return false;
}

QDate OrderModel::moveFirstDay(const Action& a) const
{
    const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
    if (!a.attendOnOldPost) {
        // The first day of the new type's period that holds the move day: the period of its
        // sheet made, or the one after it, or by the cut-off.
        const int newType = typeOfDept(a.dept);
        const QDate day = kJune.addDays(a.day - 1);
        const Sheet& s = sheets[size_t(newType)];
        const int c = monthCutOff(newType, 6);
        QDate periodFirst;
        // A rejected sheet is no longer its month's sheet: the period follows the cut-off.
        const bool stands = s.made > 0 && s.state != State::Rejected;
        if (stands && day >= s.from && day <= s.to)
            periodFirst = s.from;
        else if (stands && day > s.to)
            periodFirst = s.to.addDays(1);
        else if (c == 0)
            periodFirst = QDate(day.year(), day.month(), 1);
        else
            periodFirst = day.day() <= c ? QDate(day.year(), day.month(), 1).addMonths(-1).addDays(c)
                                         : QDate(day.year(), day.month(), c + 1);
        return std::max(periodFirst, h.copies.empty() ? h.start : h.copies.back().first);
    }
    const int oldType = typeOfDept(h.deptNow);
    const QDate day = kJune.addDays(a.day - 1);
    const Sheet& old = sheets[size_t(oldType)];
    QDate oldLast;
    if (old.made > 0 && day >= old.from && day <= old.to)
        oldLast = old.to; // the period the sheet was made with
    else if (const int june = monthCutOff(oldType, 6); june == 0 || day.day() <= june)
        oldLast = june == 0 ? QDate(day.year(), day.month(), day.daysInMonth()) : QDate(day.year(), day.month(), june);
    else if (cutOff[size_t(oldType)] == 0)
        oldLast = QDate(2024, 7, 31);
    else
        oldLast = QDate(2024, 7, cutOff[size_t(oldType)]);
    // A new membership never begins before the one it follows: after a second move in a period
    // the days stay where the first move put them.
    return std::max(oldLast.addDays(1), h.copies.empty() ? h.start : h.copies.back().first);
}

bool OrderModel::typePaysAHolding(int type) const
{
    for (const Person& p : people)
        for (const Holding& h : p.holdings) {
            if (payTypeOfDept(h.dept) == type)
                return true;
            for (const auto& [from, dept] : h.copies)
                if (payTypeOfDept(dept) == type)
                    return true;
        }
    return false;
}

bool OrderModel::moveRefused(const Action& a) const
{
    // Dated before the day its last move took the holding to the post it stands on: it did not
    // stand there yet.
    const auto last = attendanceOrder.moved.find({a.person, a.holding});
    if (last != attendanceOrder.moved.end() && kJune.addDays(a.day - 1) < last->second)
        return true;
    // Onto a post its last holder keeps until his move's day.
    if (a.kind == ActionKind::MoveOnto && kJune.addDays(a.day - 1) < leftPosts.at({a.type, a.amount}).day)
        return true;
    const int newType = typeOfDept(a.dept);
    const QDate newFirst = moveFirstDay(a);
    const Sheet& s = sheets[size_t(newType)];
    const auto holds = [](const Sheet& sh) { return sh.state == State::Submitted || sh.state == State::Approved; };
    if (a.attendOnOldPost)
        return holds(s) && newFirst >= s.from && newFirst <= s.to;
    // The month on the new post: the old membership ends the day before the new one begins,
    // losing every day from it on.
    const Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
    const int oldType = typeOfDept(h.deptNow);
    const Sheet& old = sheets[size_t(oldType)];
    if ((holds(old) && newFirst <= old.to) || (holds(s) && newFirst <= s.to))
        return true;
    // A day it loses on which its type's sheet booked an item, held by none of his other
    // memberships of the type.
    for (QDate d = newFirst; d <= QDate(2024, 6, 30); d = d.addDays(1)) {
        if (!bookedOn(oldType, a.person, d))
            continue;
        bool heldElsewhere = false;
        for (int k = 0; k < int(people[size_t(a.person)].holdings.size()); ++k)
            heldElsewhere = heldElsewhere ||
                            (k != a.holding && holdingTypeOn(people[size_t(a.person)].holdings[size_t(k)], d) == oldType);
        if (!heldElsewhere)
            return true;
    }
    return false;
}

bool OrderModel::leavingRefused(const Action& a) const
{
    const QDate day = kJune.addDays(a.day - 1);
    const QDate open(9999, 12, 31);
    struct Span
    {
        int type;
        QDate first, last;
    };
    // His day memberships: each holding's first, then those its moves opened.
    std::vector<Span> spans;
    for (const Holding& h : people[size_t(a.person)].holdings) {
        QDate first = h.start;
        int dept = h.dept;
        for (const auto& [from, to] : h.copies) {
            spans.push_back({typeOfDept(dept), first, from.addDays(-1)});
            first = from;
            dept = to;
        }
        spans.push_back({typeOfDept(dept), first, h.copies.empty() && h.end.isValid() ? h.end : open});
    }
    // An hour post kept by days from July: its day membership begins on 1 July.
    if (attendanceOrder.toDays.count(a.person))
        for (const int dept : company.hourPosts[size_t(a.person)])
            spans.push_back({typeOfDept(dept), QDate(2024, 7, 1), open});
    for (const Span& m : spans) {
        if (m.first > m.last)
            continue;
        for (const Sheet* s : {&sheets[size_t(m.type)], &july[size_t(m.type)]})
            if (m.first > day && (s->state == State::Submitted || s->state == State::Approved) &&
                m.first <= s->to && m.last >= s->from)
                return true;
        // The days it takes: bookings lie in June.
        for (QDate d = std::max(m.first, day.addDays(1)); d <= std::min(m.last, QDate(2024, 6, 30));
             d = d.addDays(1))
            if (bookedOn(m.type, a.person, d))
                return true;
    }
    // A pay sheet already holds a membership it would undo.
    for (const auto& [h, undone] : undonePay(a.person, day)) {
        const std::vector<PayStanding>& all = payOrders.standings.at({a.person, h});
        for (size_t k = all.size() - undone; k < all.size(); ++k) {
            const int t = all[k].payType;
            const auto july = payOrders.july.find(t);
            const auto second = payOrders.second.find(t);
            if ((all[k].pays(QStringLiteral("202406")) &&
                 (pay[size_t(t)].built || (second != payOrders.second.end() && second->second.built))) ||
                (all[k].pays(QStringLiteral("202407")) && july != payOrders.july.end() && july->second.built))
                return true;
        }
    }
    return hourLeavingRefused(*this, a.person, day);
}

std::map<int, size_t> OrderModel::undonePay(int person, const QDate& day) const
{
    std::map<int, size_t> out;
    const QString month = day.toString(QStringLiteral("yyyyMM"));
    for (int h = 0; h < int(people[size_t(person)].holdings.size()); ++h) {
        const std::vector<QDate>& moves = people[size_t(person)].holdings[size_t(h)].moveDays;
        const auto paid = payOrders.standings.find({person, h});
        if (paid == payOrders.standings.end())
            continue;
        const std::vector<PayStanding>& all = paid->second;
        size_t n = all.size();
        while (n > 1 && n - 1 <= moves.size() && (moves[n - 2] > day || all[n - 1].first > month))
            --n;
        if (n < all.size())
            out[h] = all.size() - n;
    }
    return out;
}

void OrderModel::apply(const Action& a)
{
    const QDate day = kJune.addDays(a.day - 1);
    refusedLast = false;
    applyAttendance(*this, a);
    switch (dispatchKind(a.kind)) {
    case ActionKind::Register:
        registered[{a.type, a.person, day}] = kRegisteredHours;
        return;
    case ActionKind::StaleRaise:
        // The clerk raises the standard he reads, whatever correction was kept for June's row.
        payOrders.standings[{a.person, a.holding}].back().setFrom(
            QStringLiteral("A01"), QStringLiteral("202406"),
            standardBase(*this, a.person, a.holding) + Money::whole(100 * a.amount));
        return;
    case ActionKind::Move:
    case ActionKind::MoveOnto:
    case ActionKind::MoveOtherPost:
        refusedLast = moveRefused(a);
        if (refusedLast)
            return;
        if (a.kind != ActionKind::Move) // the attendance clerk's record of the move (GeneratedOrderAttendance)
            attendanceOrder.moved[{a.person, a.holding}] = day;
        if (a.kind == ActionKind::MoveOnto)
            leftPosts[{a.type, a.amount}].retaken = true;
        leftPosts[{a.person, a.holding}] = {day, false};
        // Into a month a pay sheet holds (one of the old membership's type or of the new post's),
        // the move takes effect for pay from the next month.
        movePay(*this, a.person, a.holding, day, a.payOnOldPost || moveMonthHeldForPay(*this, a),
                payTypeOfDept(a.dept), a.dept);
        people[size_t(a.person)].holdings[size_t(a.holding)].copies.push_back({moveFirstDay(a), a.dept});
        people[size_t(a.person)].holdings[size_t(a.holding)].moveDays.push_back(day);
        ++people[size_t(a.person)].holdings[size_t(a.holding)].moves;
        people[size_t(a.person)].holdings[size_t(a.holding)].deptNow = a.dept;
        return;
    case ActionKind::DepartedStop: {
        // The memberships June's departed list shows end with June, July or today; an earlier end
        // stays. Refused, all of them paying on, where a submitted sheet keeps his days on a post
        // after it.
        const QString month = a.amount == 0   ? QStringLiteral("202406")
                              : a.amount == 1 ? QStringLiteral("202407")
                                              : QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        refusedLast = !stopRefusals(*this, a.type, a.person, month).empty();
        if (!refusedLast)
            stopDeparted(*this, a.type, QStringLiteral("202406"), month, a.person);
        return;
    }
    case ActionKind::CutOff:
    {
        if (sheets[size_t(a.type)].state == State::None)
            cutOffBeforeJune[size_t(a.type)] = true;
        if (!keptJune[size_t(a.type)])
            keptJune[size_t(a.type)] = cutOff[size_t(a.type)];
        cutOff[size_t(a.type)] = a.amount;
        return;
    }
    case ActionKind::JulyMake: {
        Sheet& s = july[size_t(a.type)];
        s.state = State::Saved;
        ++s.made;
        s.from = julyFirst(a.type);
        s.to = julyLast(a.type);
        s.held = heldIn(a.type, s.from, s.to);
        return;
    }
    case ActionKind::JulySubmit:
        july[size_t(a.type)].state = State::Submitted;
        july[size_t(a.type)].locked = july[size_t(a.type)].held;
        return;
    case ActionKind::JulyApprove: {
        Sheet& s = july[size_t(a.type)];
        s.state = State::Approved;
        for (const auto& [p, d] : s.held)
            s.approvedDays[p] = julyAttended(a.type, p);
        return;
    }
    case ActionKind::JulyReject:
        july[size_t(a.type)].state = State::Rejected;
        july[size_t(a.type)].locked.clear();
        return;
    case ActionKind::KeptCorrection:
        corrected[{a.person, a.holding}] = Money::whole(1000 + 100 * a.amount) + Money::fromUnits(5000);
        return;
    case ActionKind::Make:
    case ActionKind::Remake: {
        Sheet& s = sheets[size_t(a.type)];
        s.state = State::Saved;
        s.matched = false;
        ++s.made;
        s.held = heldNow(a.type);
        s.from = first(a.type);
        s.to = last(a.type);
        return;
    }
    case ActionKind::Import:
        imported[size_t(a.type)] = true;
        return;
    case ActionKind::Match:
        sheets[size_t(a.type)].matched = true;
        return;
    case ActionKind::Book:
        booked[{a.type, a.person, day}] = kBookedHours;
        return;
    case ActionKind::Submit:
        refusedLast = submissionBlocked(*this, a.type);
        if (refusedLast)
            return;
        sheets[size_t(a.type)].state = State::Submitted;
        sheets[size_t(a.type)].locked = sheets[size_t(a.type)].held;
        return;
    case ActionKind::Approve: {
        Sheet& s = sheets[size_t(a.type)];
        s.state = State::Approved;
        for (const auto& [p, d] : s.held)
            s.approvedDays[p] = attended(a.type, p);
        return;
    }
    case ActionKind::Reject:
        sheets[size_t(a.type)].state = State::Rejected;
        sheets[size_t(a.type)].locked.clear();
        return;
    case ActionKind::Leave:
        refusedLast = leavingRefused(a);
        if (!refusedLast) {
            people[size_t(a.person)].left = day;
            // A post a move of his left after his leaving day is his until the leaving only.
            for (auto& [key, post] : leftPosts)
                if (key.first == a.person && post.day > day.addDays(1))
                    post.day = day.addDays(1);
            // What a move began after his leaving day is undone by it: a pay membership it carried
            // onto a post he never held, or that pays from a month after his leaving, goes, and the
            // one it was carried from pays on, up to the end the handler set (open again when none).
            for (const auto& [h, undone] : undonePay(a.person, day)) {
                std::vector<PayStanding>& all = payOrders.standings[{a.person, h}];
                all.resize(all.size() - undone);
                PayStanding& back = all.back();
                back.last = back.endDay.isValid() ? back.endDay.toString(QStringLiteral("yyyyMM")) : QString();
            }
            // His identity is his no more after his last day (long gone by today).
            for (size_t k = 0; k < cards.idPerson.size(); ++k)
                if (cards.idPerson[k] == a.person) {
                    cards.identities[k] = PeopleModel::IdHolder::Nobody;
                    cards.idPerson[k] = -1;
                }
        }
        keepOpenSheetsToMemberships();
        return;
    case ActionKind::LeaveAhead:
        people[size_t(a.person)].leavesAhead = true;
        cards.lastDays[a.person] = QDate::currentDate().addDays(a.day);
        return;
    case ActionKind::MoveAhead:
        people[size_t(a.person)].holdings[size_t(a.holding)].moveAhead = true;
        return;
    case ActionKind::PostCategoryChange: {
        // From the sheet after the last one made; his membership keeps him on the type's sheets.
        Holding& h = people[size_t(a.person)].holdings[size_t(a.holding)];
        h.categoryFrom = julyFirst(typeOfDept(h.deptNow));
        return;
    }
    case ActionKind::MoveStart:
    case ActionKind::EndMembership:
        refusedLast = membershipChangeRefused(a);
        if (refusedLast)
            return;
        if (a.kind == ActionKind::MoveStart)
            people[size_t(a.person)].holdings[size_t(a.holding)].start = day;
        else
            people[size_t(a.person)].holdings[size_t(a.holding)].end = day;
        keepOpenSheetsToMemberships();
        return;
    case ActionKind::PayBuild:
        pay[size_t(a.type)].built = true;
        pay[size_t(a.type)].builtFrom.clear();
        for (int t = 0; t < int(sheets.size()); ++t)
            if (sheets[size_t(t)].state == State::Approved)
                pay[size_t(a.type)].builtFrom.insert(t);
        buildPayRows(*this, 6, a.type, false);
        return;
    case ActionKind::PayApprove:
        refusedLast = juneApprovalRefusal(*this, a.type) != nullptr;
        if (!refusedLast)
            pay[size_t(a.type)].approved = true;
        return;
    case ActionKind::PayTax:
        pay[size_t(a.type)].taxed = true;
        taxPayRows(*this, 6, a.type, false);
        return;
    case ActionKind::StaleOverviewEdit:
        applyPayOrder(*this, a);
        return;
    case ActionKind::CardIssue:
        peopleApply(*this, a);
        return;
    case ActionKind::Confirm:
        return;
    default: // a family's other kinds come as its first (dispatchKind)
        break;
    }
}

void showValue(const Action& a, std::ostream& os)
{
    os << kindName(a.kind);
    switch (dispatchKind(a.kind)) {
    case ActionKind::Make:
    case ActionKind::Remake:
    case ActionKind::Import:
    case ActionKind::Match:
    case ActionKind::Submit:
    case ActionKind::Approve:
    case ActionKind::Reject:
    case ActionKind::JulyMake:
    case ActionKind::JulySubmit:
    case ActionKind::JulyApprove:
    case ActionKind::JulyReject:
        os << " K" << a.type + 1;
        break;
    case ActionKind::PayBuild:
    case ActionKind::PayApprove:
    case ActionKind::PayTax:
        os << " T" << a.type + 1;
        break;
    case ActionKind::Register:
    case ActionKind::Book:
        os << " K" << a.type + 1 << " " << text(staffNoOf(a.person)) << " June " << a.day;
        break;
    case ActionKind::Leave:
        os << " " << text(staffNoOf(a.person)) << " June " << a.day;
        break;
    case ActionKind::LeaveAhead:
        os << " " << text(staffNoOf(a.person)) << ", " << a.day << " days after today";
        break;
    case ActionKind::MoveAhead:
        os << " of " << text(staffNoOf(a.person)) << " holding " << a.holding << " to D" << a.dept + 1 << ", "
           << a.day << " days after today";
        break;
    case ActionKind::PostCategoryChange:
        os << " " << text(staffNoOf(a.person)) << " holding " << a.holding;
        break;
    case ActionKind::MoveStart:
    case ActionKind::EndMembership:
        os << " " << text(staffNoOf(a.person)) << " holding " << a.holding << " June " << a.day;
        break;
    case ActionKind::StaleRaise:
        os << " of " << text(staffNoOf(a.person)) << " holding " << a.holding << " by " << 100 * a.amount;
        break;
    case ActionKind::Move:
    case ActionKind::MoveOnto:
    case ActionKind::MoveOtherPost:
        os << " of " << text(staffNoOf(a.person)) << " holding " << a.holding << " to D" << a.dept + 1;
        if (a.kind == ActionKind::MoveOnto)
            os << " onto the post " << text(staffNoOf(a.type)) << "'s holding " << a.amount << " left";
        os << " June " << a.day
           << (a.payOnOldPost ? " (June paid on the old post" : " (June paid on the new post")
           << (a.attendOnOldPost ? ")" : ", attended on the new post)");
        break;
    case ActionKind::CutOff:
        os << " of K" << a.type + 1 << " to " << a.amount;
        break;
    case ActionKind::KeptCorrection:
        os << " of " << text(staffNoOf(a.person)) << " holding " << a.holding << " to "
           << 1000 + 100 * a.amount << ".50";
        break;
    case ActionKind::DepartedStop:
        os << " of T" << a.type + 1 << " " << text(staffNoOf(a.person))
           << (a.amount == 0 ? " with 30 June" : a.amount == 1 ? " with 31 July" : " with today");
        break;
    case ActionKind::StaleOverviewEdit:
        showPayOrder(a, os);
        break;
    case ActionKind::CardIssue:
        showPeopleAction(a, os);
        break;
    case ActionKind::Confirm:
        showAttendance(a, os);
        break;
    default: // a family's other kinds come as its first (dispatchKind)
        break;
    }
}

void showValue(const OrderCompany& c, std::ostream& os)
{
    os << describe(c);
}

std::string describe(const OrderCompany& c)
{
    std::ostringstream os;
    os << (c.types == 2 ? "K1 (D1, calendar month) and K2 (D2, cut off on the 25th)" : "K1 over D1 and D2");
    if (c.paid)
        os << "; paid on " << (c.payTypes == 2 ? "T1 (D1) and T2 (D2)" : "T1");
    os << "\n";
    for (size_t p = 0; p < c.people.size(); ++p) {
        os << "  " << text(staffNoOf(int(p))) << " posts in";
        for (const int d : c.people[p])
            os << " D" << d + 1;
        os << "\n";
    }
    for (const auto& [p, kind] : c.rosters)
        os << "  " << text(staffNoOf(p)) << (kind == 1 ? " rests on Sundays\n" : " works Mondays, Wednesdays, Fridays and Saturdays\n");
    describeAttendance(c, os);
    return os.str();
}

// ---- the system under test

namespace {

Month monthOf(const OrderCompany& c)
{
    Month m;
    m.types = c.types;
    for (const std::vector<int>& posts : c.people) {
        PersonSpec p;
        p.posts = posts;
        p.byHours = c.keptByHours.count(int(m.people.size())) > 0;
        m.people.push_back(p);
    }
    m.pay.on = c.paid;
    m.pay.types = c.payTypes;
    m.pay.cards = false;
    return m;
}

struct MonthHolder
{
    Month month;
};

} // namespace

struct OrderRun::Impl : private MonthHolder, public GeneratedCompany, public PayActionHost
{
    std::vector<attendance::SheetModel> open; // per type: the sheet made last
    std::vector<attendance::SheetModel> julyOpen; // per type: July's sheet made last
    std::map<std::tuple<int, int, int>, QString> payNumbers; // by (month, pay type, second sheet)
    HourRun hourRun;                   // the hour type's sheet as its clerk holds it
    std::map<qint64, Money> keptGross; // an approved pay sheet's rows: what they pay before tax
    std::map<std::pair<QString, int>, Money> withheld, waiting;
    std::string label;
    // Every post a holding stood on, by its holder's staff number and the post: a post left may
    // be taken by another person's holding.
    std::map<std::pair<QString, QString>, std::pair<int, int>> holdingOfPost;
    std::map<std::pair<int, int>, QString> leftPost;       // the post each holding left with its last move
    Db* moveOn = nullptr; // the connection a post move is saved on; none: the first clerk's

    // What the pay clerks' actions are lent (GeneratedOrderPay).
    Db& firstClerk() { return db(); }
    void postMove(Db& on, const Action& a, const OrderModel& after)
    {
        moveOn = &on;
        move(a, kJune.addDays(a.day - 1), after);
        moveOn = nullptr;
    }
    QString twoClerks(const std::function<void(Db&)>& holder, const std::function<void(Db&)>& waiter)
    {
        return twoClerksAtOnce(db(), holder, waiter);
    }
    QString approvePay(const QString& number) { return generated::approvePaySheet(number, clerkPost_, approverPost_); }
    QString rejectPay(const QString& number)
    {
        return generated::approvePaySheet(number, clerkPost_, approverPost_, false);
    }
    QString& paySheet(int month, int type, bool second) { return payNumbers[{month, type, second ? 1 : 0}]; }
    std::map<qint64, Money>& approvedGross() { return keptGross; }
    std::map<std::pair<QString, int>, Money>& withheldTax() { return withheld; }
    std::map<std::pair<QString, int>, Money>& waitingTax() { return waiting; }
    QString postOf(int person, int holding) { return people_[size_t(person)].slots[size_t(holding)].post; }
    std::pair<int, int> holdingAt(const QString& staffNo, const QString& post)
    {
        const auto it = holdingOfPost.find({staffNo, post});
        return it == holdingOfPost.end() ? std::pair(-1, -1) : it->second;
    }

    Impl(const OrderCompany& c, bool leaveOutAwaiting)
        : MonthHolder{monthOf(c)}, GeneratedCompany(month, leaveOutAwaiting)
    {
        open.resize(size_t(c.types));
        julyOpen.resize(size_t(c.types));
        // The 去年平均工资 the handler types for each holding's membership, as the model has it.
        pay_.setAverageOf([this](const QString& staff, const QString& post) -> std::optional<Money> {
            const int p = personOf(staff);
            if (p < 0)
                return std::nullopt;
            for (int h = 0; h < int(people_[size_t(p)].slots.size()); ++h)
                if (people_[size_t(p)].slots[size_t(h)].post == post)
                    return averageOf(p, h);
            return std::nullopt;
        });
        lastRosterDay_ = QDate(2024, 7, 31);
        for (int p = 0; p < int(c.people.size()); ++p) {
            const bool hours = p < int(c.hourPosts.size()) && !c.hourPosts[size_t(p)].empty();
            rosterKinds_.push_back(c.rosters.count(p) && !hours ? c.rosters.at(p) : 0);
        }
        try {
            company();
            pay_.clerksSettings(); // a second pay day and a structure to adopt, for the pay clerks
            people_.resize(month_.people.size());
            for (int p = 0; p < int(month_.people.size()) && failures_.empty(); ++p)
                enter(p);
            if (failures_.empty()) {
                rosters();
                punchTimes_ = oddPunchTimes(c);
                hourRun.type = addHourPosts(c.hourPosts);
                punches();
            }
            for (int p = 0; p < int(people_.size()); ++p)
                for (int h = 0; h < int(people_[size_t(p)].slots.size()); ++h)
                    holdingOfPost[{people_[size_t(p)].staffNo, people_[size_t(p)].slots[size_t(h)].post}] = {p, h};
        } catch (const DbError& e) {
            fail("database failure: " + text(e.description()) + " / " + text(e.detail()));
        }
    }

    AttendanceRun attendanceRun()
    {
        return {db(),
                open,
                types_,
                hourRun,
                [this](int p) { return staffNo(p); },
                [this](const QString& s) { return personOf(s); },
                [this](const std::string& s) { failAfter(s); },
                [this](qint64 id, const QString& number, bool agree) {
                    return decide(id, number, agree, label);
                },
                [this](int p, int holding) { return postOf(p, holding); }};
    }

    bool checkedHere(OrderInvariant i) const
    {
        return !leaveOutAwaiting_ || kOrderInvariantsAwaitingMends.count(i) == 0;
    }
    void failAfter(const std::string& s) { fail(label + s); }
    bool refusedAfter(const QString& refusal, const std::string& what)
    {
        if (refusal.isEmpty())
            return false;
        failAfter(what + " refused: " + text(refusal));
        return true;
    }

    // A change the model says is refused must be, and one it says is made must not be.
    void expectRefusal(const QString& refusal, bool expected, const std::string& what)
    {
        if (expected && refusal.isEmpty())
            failAfter(what + " made, though it gives or takes a day a submitted sheet or a booking holds");
        else if (!expected)
            refusedAfter(refusal, what);
    }

    QString staffNo(int p) const { return people_[size_t(p)].staffNo; }
    int personOf(const QString& staffNo) const
    {
        for (int p = 0; p < int(people_.size()); ++p)
            if (people_[size_t(p)].staffNo == staffNo)
                return p;
        return -1;
    }

    bool saveOpen(int t, bool first) { return saveSheet(open[size_t(t)], first); }
    bool saveSheet(attendance::SheetModel& m, bool first)
    {
        const RowStamp stamp = first ? RowStamp{} : attendance::stampSheet(db(), m.sheetId);
        return !refusedAfter(
            attendance::saveSheet(db(), m, {QStringLiteral("D1"), kClerkName}, stamp).refusal, "save");
    }
    void refreshOpen(int t)
    {
        attendance::SheetModel& m = open[size_t(t)];
        for (int r = 0; r < m.rowCount(); ++r)
            attendance::refreshRowTotals(db(), m, r);
    }

    // The attendance membership of the person's holding on its type, current or ended.
    qint64 membershipOf(int p, int holding)
    {
        const SlotState& slot = people_[size_t(p)].slots[size_t(holding)];
        const qint64 type = types_[size_t(slot.types.front().type)];
        for (const auto& list : {attendance::loadMembers(db(), type), attendance::loadLeavers(db(), type)})
            for (const attendance::MemberRow& r : list)
                if (r.staffNo == staffNo(p) && r.postCode == slot.post)
                    return r.id;
        failAfter("no membership of " + text(staffNo(p)) + " on " + text(slot.post));
        return 0;
    }

    void payEnded(qint64 membership, const QDate& end) { pay_.ended(membership, end); }

    // The pay membership of the person's holding, as the member list of June shows it.
    qint64 payMembershipOf(int p, int holding)
    {
        const QString& post = people_[size_t(p)].slots[size_t(holding)].post;
        for (int t = 0; t < month_.pay.types; ++t) {
            payroll::MemberTables tables;
            payroll::loadMemberTables(db(), QStringLiteral("T%1").arg(t + 1), QStringLiteral("202406"),
                                      &tables);
            for (const payroll::MemberRow& r : tables.members)
                if (r.staffNo == staffNo(p) && r.postCode == post)
                    return r.membershipId;
        }
        failAfter("no pay membership of " + text(staffNo(p)) + " on " + text(post));
        return 0;
    }

    std::optional<payroll::PayStandardRow> openBase(Db& on, qint64 membership)
    {
        for (const payroll::PayStandardRow& r : payroll::openStandards(on, membership))
            if (r.itemCode == QStringLiteral("A01"))
                return r;
        return std::nullopt;
    }

    void staleRaise(const Action& a, const OrderModel& m)
    {
        const qint64 id = payMembershipOf(a.person, a.holding);
        if (id == 0)
            return;
        // Both clerks open the pay detail; the second saves while the first saves from what he
        // read, at once on two connections.
        const std::optional<payroll::PayStandardRow> readByFirst = openBase(db(), id);
        const std::optional<payroll::PayStandardRow> readBySecond = openBase(db(), id);
        if (!readByFirst || !readBySecond) {
            failAfter("no open 基本工资 of membership " + std::to_string(id));
            return;
        }
        const payroll::PayOperator op{QStringLiteral("D1"), QString(), kOp, true};
        const auto change = [&](const payroll::PayStandardRow& read, Money amount) {
            payroll::PayStandardChange c;
            c.standardId = read.id;
            c.read = read.read;
            c.membership = read.membership;
            c.entry = {amount.toString(), QStringLiteral("202406"), QString::number(kPayDay), {}};
            return c;
        };
        const Money wanted = standardBase(m, a.person, a.holding);
        QString taken, stale;
        const QString failed = twoClerksAtOnce(
            db(),
            [&](Db& on) {
                std::vector<payroll::WrittenStandard> written;
                taken = payroll::savePayStandard(on, op, change(*readBySecond, wanted), &written);
            },
            [&](Db& on) {
                std::vector<payroll::WrittenStandard> written;
                stale = payroll::savePayStandard(on, op, change(*readByFirst, wanted + Money::whole(50)), &written);
            });
        if (!failed.isEmpty()) {
            failAfter("the first clerk's save failed: " + text(failed));
            return;
        }
        if (refusedAfter(taken, "the second clerk's raise") || !checkedHere(OrderInvariant::StaleSaves))
            return;
        if (stale.isEmpty())
            failAfter("the first clerk's save from what he read before the second clerk's was taken");
        const std::optional<payroll::PayStandardRow> now = openBase(db(), id);
        if (!now || now->amount != wanted)
            failAfter("基本工资 of membership " + std::to_string(id) + " is " +
                      (now && now->amount ? text(now->amount->toString(2)) : std::string("none")) +
                      " after the stale save, the second clerk saved " + text(wanted.toString(2)));
    }

    // The holding moves to a new post of the department on the day, staying on its old sheet
    // this month; the attendance clerks add the memberships the move leaves new from the first
    // day of the next period, the pay handler those the member lists show as new.
    void move(const Action& a, const QDate& day, const OrderModel& m)
    {
        PersonState& st = people_[size_t(a.person)];
        SlotState& slot = st.slots[size_t(a.holding)];
        const QString target = a.kind == ActionKind::MoveOnto ? leftPost[{a.type, a.amount}] : post(a.dept);
        workflow::PostMove mv;
        mv.kind = slot.main ? workflow::MoveKind::Transfer : workflow::MoveKind::PartTimeTransfer;
        mv.staffNo = st.staffNo;
        mv.currentPost = slot.post;
        mv.targetPost = target;
        mv.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
        mv.date = day;
        mv.attendOnOldPost = a.attendOnOldPost;
        mv.payOnOldPost = a.payOnOldPost;
        const QString refusal = workflow::makePostMove(moveOn ? *moveOn : db(), mv, kOp).refusal;
        if (a.kind == ActionKind::MoveOnto && m.refusedLast && refusal.isEmpty())
            failAfter("the move onto " + text(target) + " made, though its last holder holds it until " +
                      text(isoDate(m.leftPosts.at({a.type, a.amount}).day)));
        else
            expectRefusal(refusal, m.refusedLast, "the move");
        // A move the model refused that was made is told above; the rest follows the model.
        if (!refusal.isEmpty() || m.refusedLast)
            return;
        leftPost[{a.person, a.holding}] = slot.post;
        pay_.moved(st.staffNo, slot.post, target, day);
        const int oldType = slot.types.back().type, newType = typeOfDept(a.dept, day);
        // Never before the membership it follows: a second move in a period leaves the days where
        // the first one put them.
        const QDate from =
            a.attendOnOldPost
                ? std::max(attendance::periodHolding(day, cutOffs_[size_t(oldType)]).last.addDays(1),
                           slot.types.back().from)
                : m.people[size_t(a.person)].holdings[size_t(a.holding)].copies.back().first;
        slot.types.push_back({from, newType, target, a.dept});
        slot.post = target;
        slot.dept = a.dept;
        st.postsEver.insert(target);
        holdingOfPost[{st.staffNo, target}] = {a.person, a.holding};
        // Only the moved holding's new post: a post whose membership the clerk ended while its
        // holder stays on it is not a member the move left new.
        for (const qint64 type : types_) {
            std::vector<attendance::NewMemberRow> rows;
            for (const attendance::NewMemberRow& row : attendance::loadNewMembers(db(), type))
                if (row.staffNo == st.staffNo && row.postCode == target)
                    rows.push_back(row);
            if (!rows.empty())
                attendance::addMemberships(db(), type, rows, from);
        }
        // A move opens its membership on the day (常日班 carried, the hour scheme left to the
        // table's default); the clerk keeps a person kept by hours so on the new post too.
        if (month_.people[size_t(a.person)].byHours) {
            std::vector<qint64> ids;
            for (const attendance::Membership& ms :
                 attendance::openMembershipsOnPost(db(), target, st.staffNo))
                ids.push_back(ms.id);
            attendance::setHourScheme(db(), ids, true);
            attendance::setHourStandard(db(), ids, 160);
        }
        pay_.newMembers(day);
    }

    // After a change of memberships the clerk opens each saved sheet again: its lines show the
    // days the memberships hold now.
    void reopenSaved(const OrderModel& m)
    {
        for (int t = 0; t < int(m.sheets.size()); ++t)
            if (m.sheets[size_t(t)].state == OrderModel::State::Saved) {
                if (auto read = attendance::readSheet(db(), open[size_t(t)].sheetId)) {
                    // With its day results, as the clerk's window shows them to book on.
                    attendance::loadDayResults(db(), read->model);
                    open[size_t(t)] = read->model;
                }
                else
                    failAfter("K" + std::to_string(t + 1) + "'s saved sheet cannot be opened again");
            }
    }

    void departedStop(const Action& a, const OrderModel& m)
    {
        const QString code = QStringLiteral("T%1").arg(a.type + 1);
        payroll::MemberTables tables;
        if (refusedAfter(payroll::loadMemberTables(db(), code, QStringLiteral("202406"), &tables),
                         "the member lists"))
            return;
        std::vector<qint64> ids;
        // The refusals the model foresees, as the rule words them of each of his listed posts.
        std::set<QString> foreseen;
        const auto refusals = stopRefusals(m, a.type, a.person, stopDay(a).toString(QStringLiteral("yyyyMM")));
        for (const payroll::MemberRow& r : tables.departed)
            if (r.staffNo == staffNo(a.person)) {
                ids.push_back(r.membershipId);
                for (const auto& [h, last] : refusals)
                    if (holdingOfPost.count({r.staffNo, r.postCode}) &&
                        holdingOfPost.at({r.staffNo, r.postCode}).second == h)
                        foreseen.insert(payroll::kStopBeforeLastDay.arg(codeAndName(r.staffNo, r.name),
                                                                        codeAndName(r.postCode, r.postName),
                                                                        last.toString(Qt::ISODate)));
            }
        if (ids.empty())
            return;
        const payroll::PayOperator op{QStringLiteral("D1"), QString(), kOp, true};
        const QString refusal = payroll::endMemberships(db(), op, code, ids, stopDay(a), false);
        if (m.refusedLast) {
            if (!foreseen.count(refusal))
                failAfter("the stop " + (refusal.isEmpty() ? std::string("made") : "refused: " + text(refusal)) +
                          ", where the model foresees " +
                          text(QStringList(foreseen.begin(), foreseen.end()).join(QStringLiteral(" or "))));
            return;
        }
        if (refusedAfter(refusal, "the stop") || !checkedHere(OrderInvariant::PayRows))
            return;
        // A stop never makes a membership a move ended run on beside its copy: in July each of
        // his holdings takes part once, over every pay type's members and departed.
        std::map<int, int> inJuly;
        for (int t = 0; t < month_.pay.types; ++t) {
            payroll::MemberTables july;
            payroll::loadMemberTables(db(), QStringLiteral("T%1").arg(t + 1), QStringLiteral("202407"),
                                      &july);
            for (const auto& list : {july.members, july.departed})
                for (const payroll::MemberRow& r : list)
                    if (r.staffNo == staffNo(a.person) && holdingOfPost.count({r.staffNo, r.postCode}))
                        ++inJuly[holdingOfPost[{r.staffNo, r.postCode}].second];
        }
        for (const auto& [h, n] : inJuly)
            if (n > 1)
                failAfter(text(staffNo(a.person)) + "'s holding " + std::to_string(h) +
                          " takes part in July on " + std::to_string(n) + " memberships");
    }

    static QDate stopDay(const Action& a)
    {
        return a.amount == 0 ? QDate(2024, 6, 30) : a.amount == 1 ? QDate(2024, 7, 31) : QDate::currentDate();
    }

    void perform(const Action& a, const OrderModel& m)
    {
        const QDate day = kJune.addDays(a.day - 1);
        switch (dispatchKind(a.kind)) {
        case ActionKind::Register: {
            const QString dept =
                QString::fromLatin1(kDeptCodes[people_[size_t(a.person)].slots[size_t(a.holding)].dept]);
            const QString entry = attendance::dayEntryText(
                {{kLeaveItem, QStringLiteral("事假"), QString::number(kRegisteredHours), {}}});
            refusedAfter(attendance::saveRegisterDay(db(), types_[size_t(a.type)], dept, day,
                                                     {{staffNo(a.person), entry}}, kOp, kToday),
                         "register entry");
            return;
        }
        case ActionKind::StaleRaise:
            staleRaise(a, m);
            return;
        case ActionKind::Move:
        case ActionKind::MoveOnto:
        case ActionKind::MoveOtherPost:
            move(a, day, m);
            return;
        case ActionKind::DepartedStop:
            departedStop(a, m);
            return;
        case ActionKind::KeptCorrection: {
            const qint64 id = payMembershipOf(a.person, a.holding);
            if (id == 0)
                return;
            const QString code = QStringLiteral("T%1").arg(
                m.payTypeOfDept(m.people[size_t(a.person)].holdings[size_t(a.holding)].dept) + 1);
            payroll::paysheet::keepItemCorrection(
                db(), {code, QStringLiteral("202406"), kPayDay}, {id, staffNo(a.person)},
                QStringLiteral("A01"), m.base(a.person, a.holding), kOp, QDateTime(kToday, QTime(9, 0)));
            return;
        }
        case ActionKind::CutOff:
            // Changed on 1 July, a day of July's period whatever the cut-off day was: the change
            // takes effect from July's sheet on.
            attendance::setCutOffDays(db(), {types_[size_t(a.type)]}, a.amount, QDate(2024, 7, 1));
            cutOffs_[size_t(a.type)] = a.amount;
            return;
        case ActionKind::Remake:
            if (refusedAfter(attendance::deleteSheet(db(), open[size_t(a.type)].sheetId),
                             "deleting the unsubmitted sheet"))
                return;
            [[fallthrough]];
        case ActionKind::Make: {
            open[size_t(a.type)] =
                attendance::buildSheet(db(), {types_[size_t(a.type)], kJune, cutOffs_[size_t(a.type)], 1})
                    .model;
            saveOpen(a.type, true);
            return;
        }
        case ActionKind::Import:
            // Into June's period as the sheet window works it out: a cut-off day changed after
            // June's sheet was submitted counts from July, also once that sheet is rejected.
            attendance::importTypedItems(
                db(), types_[size_t(a.type)],
                attendance::newSheetPeriodOf(db(), types_[size_t(a.type)], kJune, cutOffs_[size_t(a.type)]));
            if (m.sheets[size_t(a.type)].state == OrderModel::State::Saved) {
                refreshOpen(a.type);
                saveOpen(a.type, false);
            }
            return;
        case ActionKind::Match: {
            QString refusal;
            attendance::runMatching(db(), open[size_t(a.type)], attendance::MatchScope::Unprocessed,
                                    attendance::PunchTolerances::fromStored(5, 5, 1, 1), kToday, &refusal);
            if (refusedAfter(refusal, "matching"))
                return;
            refreshOpen(a.type);
            saveOpen(a.type, false);
            return;
        }
        case ActionKind::Book: {
            attendance::SheetModel& m = open[size_t(a.type)];
            const int i = m.period.indexOf(day);
            for (const attendance::SheetRow& row : m.rows) {
                if (row.staffNo != staffNo(a.person) || i < 0 || !row.days[size_t(i)].held ||
                    row.days[size_t(i)].resultId == 0)
                    continue;
                attendance::SaveItemRequest item;
                item.resultId = row.days[size_t(i)].resultId;
                item.entry = QStringLiteral("01 事假");
                item.quantityText = QString::number(kBookedHours);
                item.unit = QStringLiteral("小时");
                item.sheet = attendance::sheetRefOf(m);
                item.issuer = kClerkName;
                item.now = QDateTime(kToday, QTime(8, 30));
                if (refusedAfter(attendance::saveDayItem(db(), item), "booking"))
                    return;
                QString refusal;
                if (attendance::confirmDays(db(), attendance::sheetRefOf(m), item.resultId, {}, &refusal)
                        .size() != 1) {
                    failAfter("the day is not confirmed: " + text(refusal));
                    return;
                }
                refreshOpen(a.type);
                saveOpen(a.type, false);
                return;
            }
            failAfter("no line holds a matched day there");
            return;
        }
        case ActionKind::Submit: {
            const attendance::SheetModel& sheet = open[size_t(a.type)];
            const attendance::SubmitContext ctx{types_[size_t(a.type)], false, QStringLiteral("D1"),
                                                sheet.period};
            checkSubmission(attendanceRun(),
                            attendance::submitSheet(db(), sheet.sheetId, ctx, QDateTime(kToday, QTime(9, 0))),
                            m);
            return;
        }
        case ActionKind::Confirm:
            performAttendance(attendanceRun(), a, m);
            return;
        case ActionKind::JulyMake:
            julyOpen[size_t(a.type)] =
                attendance::buildSheet(db(), {types_[size_t(a.type)], QDate(2024, 7, 1), cutOffs_[size_t(a.type)], 1})
                    .model;
            saveSheet(julyOpen[size_t(a.type)], true);
            return;
        case ActionKind::JulySubmit: {
            const attendance::SheetModel& sheet = julyOpen[size_t(a.type)];
            refusedAfter(attendance::submitSheet(db(), sheet.sheetId,
                                                 {types_[size_t(a.type)], false, QStringLiteral("D1"), sheet.period},
                                                 QDateTime(kToday, QTime(9, 30))),
                         "July's submission");
            return;
        }
        case ActionKind::JulyApprove:
        case ActionKind::JulyReject:
            decide(julyOpen[size_t(a.type)].sheetId, julyOpen[size_t(a.type)].sheetNumber,
                   a.kind == ActionKind::JulyApprove, label);
            return;
        case ActionKind::Approve:
        case ActionKind::Reject:
            decide(open[size_t(a.type)].sheetId, open[size_t(a.type)].sheetNumber,
                   a.kind == ActionKind::Approve, label);
            return;
        case ActionKind::LeaveAhead:
            refusedAfter(personnel::departEmployee(
                             db(), {staffNo(a.person), QDate::currentDate().addDays(a.day), QStringLiteral("辞职"), {}}),
                         "the leaving dated ahead");
            return;
        case ActionKind::MoveAhead: {
            // Entered today for its day: the clerks add nothing until then.
            const SlotState& slot = people_[size_t(a.person)].slots[size_t(a.holding)];
            workflow::PostMove mv;
            mv.kind = slot.main ? workflow::MoveKind::Transfer : workflow::MoveKind::PartTimeTransfer;
            mv.staffNo = staffNo(a.person);
            mv.currentPost = slot.post;
            mv.targetPost = post(a.dept);
            mv.holdings = workflow::seen(workflow::openHoldings(db(), staffNo(a.person)));
            mv.date = QDate::currentDate().addDays(a.day);
            refusedAfter(workflow::makePostMove(db(), mv, kOp).refusal, "the move dated ahead");
            return;
        }
        case ActionKind::PostCategoryChange: {
            const SlotState& slot = people_[size_t(a.person)].slots[size_t(a.holding)];
            const std::optional<organisation::posts::PostRecord> read = organisation::posts::readPost(slot.post, db());
            if (!read) {
                failAfter("the post " + text(slot.post) + " cannot be read");
                return;
            }
            refusedAfter(savePostInCategory(db(), *read, QString::fromLatin1(kDeptCodes[slot.dept]), QStringLiteral("09")),
                         "the post's category");
            reopenSaved(m);
            return;
        }
        case ActionKind::Leave:
            expectRefusal(
                personnel::departEmployee(db(), {staffNo(a.person), day, QStringLiteral("辞职"), {}}),
                m.refusedLast, "the leaving");
            reopenSaved(m);
            return;
        case ActionKind::MoveStart:
            if (const qint64 id = membershipOf(a.person, a.holding))
                expectRefusal(attendance::setMembershipStart(db(), id, day), m.refusedLast,
                              "membership start");
            reopenSaved(m);
            return;
        case ActionKind::EndMembership:
            if (const qint64 id = membershipOf(a.person, a.holding))
                expectRefusal(attendance::endMemberships(db(), {id}, day), m.refusedLast, "membership end");
            reopenSaved(m);
            return;
        case ActionKind::PayBuild:
            buildPaySheet(*this, m, 6, a.type, false);
            return;
        case ActionKind::PayApprove:
            approvePaySheet(*this, m, 6, a.type, false);
            return;
        case ActionKind::StaleOverviewEdit:
            performPayOrder(*this, a, m);
            return;
        case ActionKind::PayTax:
            taxPaySheet(*this, m, 6, a.type, false);
            return;
        case ActionKind::CardIssue: {
            PeopleRun run = peopleRun();
            performPeople(run, a, m);
            return;
        }
        default: // a family's other kinds come as its first (dispatchKind)
            break;
        }
    }

    // What the actions of people and cards need of the run.
    PeopleRun peopleRun()
    {
        return {db(),
                [this](const std::function<void(Db&)>& holder, const std::function<void(Db&)>& waiter) {
                    return twoClerks(holder, waiter);
                },
                [this](int p) { return staffNo(p); },
                [this](const std::string& s) { failAfter(s); },
                [this](OrderInvariant i) { return checkedHere(i); },
                [this](const std::vector<std::pair<QString, QDateTime>>& punches) { upload(punches); },
                approverPost_};
    }

    // ---- what must hold after every action

    // A sheet of the model and the one the clerk made of it: June's or July's of the type.
    struct MadeSheet
    {
        const OrderModel::Sheet& model;
        qint64 id;
        std::string name;
        bool june;
    };
    std::vector<MadeSheet> madeSheets(const OrderModel& m) const
    {
        std::vector<MadeSheet> out;
        for (int t = 0; t < int(m.sheets.size()); ++t) {
            const std::string k = "K" + std::to_string(t + 1);
            if (m.sheets[size_t(t)].state != OrderModel::State::None &&
                m.sheets[size_t(t)].state != OrderModel::State::Rejected)
                out.push_back({m.sheets[size_t(t)], open[size_t(t)].sheetId, k, true});
            if (m.july[size_t(t)].state != OrderModel::State::None &&
                m.july[size_t(t)].state != OrderModel::State::Rejected)
                out.push_back({m.july[size_t(t)], julyOpen[size_t(t)].sheetId, k + "'s July", false});
        }
        return out;
    }
    int typeOfSheet(const OrderModel& m, const MadeSheet& s) const
    {
        for (int t = 0; t < int(m.sheets.size()); ++t)
            if (&s.model == &m.sheets[size_t(t)] || &s.model == &m.july[size_t(t)])
                return t;
        return 0;
    }

    void checkLines(const OrderModel& m)
    {
        for (const MadeSheet& made : madeSheets(m)) {
            const OrderModel::Sheet& s = made.model;
            const int t = typeOfSheet(m, made);
            const auto read = attendance::readSheet(db(), made.id);
            if (!read) {
                failAfter(made.name + "'s sheet cannot be read back");
                continue;
            }
            // The period it was made with, whatever the cut-off is now.
            if (checkedHere(OrderInvariant::Periods) &&
                (read->model.period.start != s.from || read->model.period.end != s.to))
                failAfter(made.name + "'s sheet holds " + text(isoDate(read->model.period.start)) + " to " +
                          text(isoDate(read->model.period.end)) + ", its period is " + text(isoDate(s.from)) +
                          " to " + text(isoDate(s.to)));
            const int column = read->model.itemIndex(kLeaveItem);
            std::map<int, std::pair<Decimal, Decimal>> got; // attended, 事假 hours
            for (const attendance::SheetRow& row : read->model.rows) {
                const int p = personOf(row.staffNo);
                got[p].first += row.attended;
                if (column >= 0)
                    got[p].second += row.items[size_t(column)];
            }
            for (int p = 0; p < int(people_.size()); ++p) {
                const bool holds =
                    std::any_of(s.held.begin(), s.held.end(), [&](const auto& k) { return k.first == p; });
                if (!holds && !got.count(p))
                    continue;
                const std::string who = made.name + "'s lines of " + text(staffNo(p));
                // A line kept by hours attends hours: eight a day.
                const Decimal attended = made.june ? m.attended(t, p) : m.julyAttended(t, p);
                const Decimal wantDays =
                    holds ? attended * Decimal::whole(m.company.keptByHours.count(p) ? 8 : 1) : Decimal();
                const Decimal wantLeave = Decimal::whole(holds ? m.leaveHoursOn(t, p, s) : 0);
                if (checkedHere(OrderInvariant::LineAttended) && got[p].first != wantDays)
                    failAfter(who + " attend " + text(got[p].first.toString()) + " days, expected " +
                              text(wantDays.toString()));
                if (checkedHere(OrderInvariant::ItemsOwnType) && got[p].second != wantLeave)
                    failAfter(who + " count " + text(got[p].second.toString()) +
                              " hours of 事假, booked there " + text(wantLeave.toString()));
            }
        }
    }

    // The roster days locked, every day of every person from June's earliest period to July's end,
    // as the roster stores them, are those the submitted and approved sheets locked; and on a few
    // days of each (the periods' first and last, his changes' days) a roster writer meets the lock
    // exactly there.
    void checkLocks(const OrderModel& m, bool writers)
    {
        std::set<std::pair<int, QDate>> want;
        for (const OrderModel::Sheet& s : m.sheets)
            want.insert(s.locked.begin(), s.locked.end());
        for (const OrderModel::Sheet& s : m.july)
            want.insert(s.locked.begin(), s.locked.end());
        std::set<std::pair<int, QDate>> got;
        for (Query q(db(), QStringLiteral("SELECT 工号, 日期 FROM 员工工作时间表 WHERE 审批 = 1")); q.next();)
            got.insert({personOf(q.str(0).trimmed()), QDate::fromString(q.str(1), QStringLiteral("yyyyMMdd"))});
        for (const auto& [p, d] : got)
            if (!want.count({p, d}))
                failAfter((p < 0 ? std::string("nobody") : text(staffNo(p))) + "'s roster of " + text(isoDate(d)) +
                          " is locked, while no submitted sheet locked it");
        for (const auto& [p, d] : want)
            if (!got.count({p, d}))
                failAfter(text(staffNo(p)) + "'s roster of " + text(isoDate(d)) +
                          " is open, while a submitted sheet locked it");
        for (int p = 0; writers && p < int(people_.size()); ++p) {
            const QString lockedText = scheduling::lockedDaysRefusalOf(db(), staffNo(p));
            std::set<QDate> days{kJune, QDate(2024, 6, 25), QDate(2024, 6, 26), QDate(2024, 6, 30),
                                 QDate(2024, 7, 1), QDate(2024, 7, 25), QDate(2024, 7, 26)};
            const OrderModel::Person& person = m.people[size_t(p)];
            if (person.left.isValid())
                days.insert({person.left, person.left.addDays(1)});
            for (const OrderModel::Holding& h : person.holdings)
                days.insert({h.start.addDays(-1), h.start, h.end, h.end.addDays(1)});
            for (const QDate& d : days) {
                if (!d.isValid() || d < QDate(2024, 5, 26) || d > QDate(2024, 7, 31) || d < people_[size_t(p)].start)
                    continue;
                const bool locked = want.count({p, d}) > 0;
                const QString r = scheduling::writeRosterDays(db(), {rosterDay(staffNo(p), d, !works(p, d))});
                if (!r.isEmpty() && r != lockedText)
                    failAfter(text(staffNo(p)) + " roster on " + text(isoDate(d)) + " refused: " + text(r));
                else if (r.isEmpty() == locked)
                    failAfter(text(staffNo(p)) + " roster on " + text(isoDate(d)) +
                              (locked ? " is open" : " is locked") + ", while " +
                              (locked ? "a submitted sheet locked it" : "no submitted sheet locked it"));
            }
        }
    }

    // What the approver opens on a submitted or approved sheet: each person's day cells are the
    // days its lines hold, and the 事假 drill-down lists the days the leave was booked on there.
    void checkDrillDown(const OrderModel& m)
    {
        for (int t = 0; t < int(m.sheets.size()); ++t) {
            const OrderModel::Sheet& s = m.sheets[size_t(t)];
            if (s.state != OrderModel::State::Submitted && s.state != OrderModel::State::Approved)
                continue;
            const std::optional<attendance::ApprovalSheet> sheet =
                attendance::readApprovalSheet(db(), open[size_t(t)].sheetId);
            if (!sheet) {
                failAfter("the approver cannot open K" + std::to_string(t + 1) + "'s sheet");
                continue;
            }
            for (int p = 0; p < int(people_.size()); ++p) {
                const OrderModel::Person& person = m.people[size_t(p)];
                const bool changed =
                    person.left.isValid() ||
                    std::any_of(person.holdings.begin(), person.holdings.end(), [](const auto& h) {
                        return h.start != QDate(2024, 1, 1) || h.end.isValid() || h.moves > 0;
                    });
                if (changed && leaveOutAwaiting_ &&
                    kOrdersAwaitingMends.count(Awaiting::DrillDownAfterAMembershipChange))
                    continue;
                std::set<QDate> held, cells, leave, drilled;
                for (const auto& [person, d] : s.held)
                    if (person == p)
                        held.insert(d);
                for (const attendance::DayCell& c : attendance::dayCellsOf(db(), *sheet, staffNo(p)))
                    cells.insert(c.day);
                for (const QDate& d : held)
                    if (m.booked.count({t, p, d}) ||
                        (m.imported[size_t(t)] && m.attendanceOrder.taken.count({t, p, d})))
                        leave.insert(d);
                for (const attendance::DayItemLine& l :
                     attendance::dayItemsOf(db(), *sheet, staffNo(p), kLeaveItem))
                    drilled.insert(l.day);
                const std::string who = "K" + std::to_string(t + 1) + "'s approver sees " + text(staffNo(p));
                if (cells != held)
                    failAfter(who + " on " + std::to_string(cells.size()) + " days, its lines hold " +
                              std::to_string(held.size()));
                if (drilled != leave)
                    failAfter(who + "'s 事假 on " + std::to_string(drilled.size()) +
                              " days, booked there on " + std::to_string(leave.size()));
            }
        }
    }

    // What attendance hands pay of each month: the days each person's approved lines attend, and
    // (ApprovedLeave) the 事假 they counted and the days they held, as the sheets were approved.
    void checkApprovedDays(const OrderModel& m)
    {
        for (const bool june : {true, false}) {
            const std::vector<OrderModel::Sheet>& sheets = june ? m.sheets : m.july;
            std::map<int, Decimal> want, got, wantLeave, gotLeave;
            std::map<int, std::set<QDate>> wantHeld, gotHeld;
            for (int t = 0; t < int(sheets.size()); ++t) {
                const OrderModel::Sheet& s = sheets[size_t(t)];
                for (const auto& [p, days] : s.approvedDays)
                    want[p] += days;
                if (s.state != OrderModel::State::Approved)
                    continue;
                for (const auto& [p, d] : s.held)
                    wantHeld[p].insert(d);
                for (const auto& [p, days] : s.approvedDays)
                    wantLeave[p] += Decimal::whole(m.leaveHoursOn(t, p, s));
            }
            if (june)
                addApprovedHourDays(m, want);
            for (const attendance::ApprovedLine& line :
                 attendance::approvedMonthAttendance(db(), june ? QStringLiteral("202406") : QStringLiteral("202407"))) {
                const int p = personOf(line.staffNo);
                if (line.days)
                    got[p] += *line.days;
                if (line.hourSheet)
                    continue; // the hour sheet's own leave and days are its checks'
                for (const attendance::ApprovedQuantity& q : line.items)
                    if (q.itemCode.trimmed() == kLeaveItem)
                        gotLeave[p] += q.quantity;
                for (const attendance::DayRange& r : line.heldDays)
                    for (QDate d = r.first; d <= r.last; d = d.addDays(1))
                        gotHeld[p].insert(d);
            }
            const std::string month = june ? "June" : "July";
            for (int p = -1; p < int(people_.size()); ++p) {
                const std::string who = p < 0 ? std::string("nobody") : text(staffNo(p));
                if (checkedHere(OrderInvariant::ApprovedDays) && want[p] != got[p])
                    failAfter(who + "'s approved " + month + " attends " + text(got[p].toString()) +
                              " days, the sheets were approved with " + text(want[p].toString()));
                if (!checkedHere(OrderInvariant::ApprovedLeave))
                    continue;
                if (wantLeave[p] != gotLeave[p])
                    failAfter(who + "'s approved " + month + " hands pay " + text(gotLeave[p].toString()) +
                              " hours of 事假, the sheets were approved with " + text(wantLeave[p].toString()));
                if (wantHeld[p] != gotHeld[p])
                    failAfter(who + "'s approved " + month + " holds " + std::to_string(gotHeld[p].size()) +
                              " days, the sheets were approved holding " + std::to_string(wantHeld[p].size()));
            }
        }
    }

    void check(const Action& a, const OrderModel& m)
    {
        checkLines(m);
        bool changed = false; // the action may change what a sheet locked or shows its approver
        switch (a.kind) {
        case ActionKind::Make:
        case ActionKind::Submit:
        case ActionKind::Approve:
        case ActionKind::Reject:
        case ActionKind::Leave:
        case ActionKind::MoveStart:
        case ActionKind::EndMembership:
        case ActionKind::Move:
        case ActionKind::CutOff:
        case ActionKind::JulyMake:
        case ActionKind::JulySubmit:
        case ActionKind::JulyApprove:
        case ActionKind::JulyReject:
            changed = true;
            if (checkedHere(OrderInvariant::DrillDown))
                checkDrillDown(m);
            break;
        default:
            break;
        }
        // Every day's lock after every action; a writer tried against it after a change.
        if (checkedHere(OrderInvariant::Locks))
            checkLocks(m, changed);
        if (checkedHere(OrderInvariant::ApprovedDays) || checkedHere(OrderInvariant::ApprovedLeave))
            checkApprovedDays(m);
        if (checkedHere(OrderInvariant::WaitingDays))
            checkAttendance(attendanceRun(), a, m);
        if (checkedHere(OrderInvariant::HourLines))
            checkHours(attendanceRun(), m);
        if (checkedHere(OrderInvariant::HourDrillDown))
            checkHourDrillDown(attendanceRun(), m);
        if (!m.pay.empty())
            checkPaySheets(*this, m);
        PeopleRun people = peopleRun();
        checkPeople(people, a, m);
        checkReaders(readerRun(), a, m);
    }

    ReaderRun readerRun()
    {
        return {db(),
                types_,
                [this](int p) { return staffNo(p); },
                [this](const QString& s) { return personOf(s.trimmed()); },
                [this](int p, int h) { return postOf(p, h); },
                [this](int p, int h, int k) {
                    const std::vector<SlotState::Segment>& all = people_[size_t(p)].slots[size_t(h)].types;
                    return all[size_t(std::min(k, int(all.size()) - 1))].post;
                },
                [this](const QString& s, const QString& post) { return holdingAt(s.trimmed(), post.trimmed()); },
                [this](int month, int type, bool second) { return paySheet(month, type, second); },
                [this](const std::string& f) { failAfter(f); },
                [this](OrderInvariant i) { return checkedHere(i); }};
    }

    std::vector<std::string> run(const Action& a, const OrderModel& after)
    {
        failures_.clear();
        std::ostringstream os;
        os << "after ";
        showValue(a, os);
        os << ": ";
        label = os.str();
        try {
            perform(a, after);
            if (failures_.empty())
                check(a, after);
        } catch (const DbError& e) {
            failAfter("database failure: " + text(e.description()) + " / " + text(e.detail()));
        } catch (const std::exception& e) {
            failAfter(std::string("exception: ") + e.what());
        }
        return failures_;
    }

    std::vector<std::string> setUpFailures() const { return failures_; }

    ~Impl() = default;
};

OrderRun::OrderRun(const OrderCompany& c, bool leaveOutAwaiting)
{
    // As the program does at start.
    q::payroll::offerPayMembershipsToOtherAreas();
    q::payroll::offerPayMembershipsToLeaving();
    q::attendance::offerMembershipsToLeaving();
    q::attendance::offerMembershipsToPosts();
    openFreshDatabase();
    impl_ = new Impl(c, leaveOutAwaiting);
}

OrderRun::~OrderRun()
{
    delete impl_;
    dropFreshDatabase();
    // The months made whole (GeneratedMonths) run in this program without it.
    q::organisation::setLeavingDaysCheck({});
    q::organisation::setLeavingPayWriter({});
    q::organisation::posts::setPostCategoryChange({});
}

std::vector<std::string> OrderRun::madeCompany() const
{
    return impl_->setUpFailures();
}

std::vector<std::string> OrderRun::perform(const Action& a, const OrderModel&, const OrderModel& after)
{
    return impl_->run(a, after);
}

QString twoClerksAtOnce(Db& db, const std::function<void(Db&)>& holder, const std::function<void(Db&)>& waiter)
{
    // Declared first, so that a failure of the holder rolls its transaction back before the
    // waiter is waited for.
    std::optional<SecondUser> other;
    Transaction held(db);
    holder(db);
    other.emplace(waiter, QStringLiteral("generated_order_waiting_clerk"));
    other->waitUntilItWaits(db);
    held.commit();
    return other->finish();
}

std::vector<std::string> runOrder(const OrderCompany& c, const std::vector<Action>& actions,
                                  bool leaveOutAwaiting)
{
    OrderRun run(c, leaveOutAwaiting);
    std::vector<std::string> failures = run.madeCompany();
    if (!failures.empty())
        return failures;
    OrderModel model(c);
    for (const Action& a : actions) {
        if (!model.allowed(a) || (leaveOutAwaiting && awaitingMend(model, a)))
            continue;
        const OrderModel before = model;
        model.apply(a);
        for (const std::string& f : run.perform(a, before, model))
            failures.push_back(f);
        if (!failures.empty())
            break;
    }
    return failures;
}

} // namespace qt_test::generated
