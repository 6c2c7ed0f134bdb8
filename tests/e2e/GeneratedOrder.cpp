#include "GeneratedOrder.h"

#include "GeneratedCompany.h"

#include "DbFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/MembershipRules.h"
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
const std::set<Awaiting> kOrdersAwaitingMends = {
};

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
    imported.assign(size_t(c.types), false);
    for (int t = 0; t < c.types; ++t)
        cutOff.push_back(cutOffOf(t));
    if (c.paid)
        pay.resize(size_t(c.payTypes));
}

QDate OrderModel::first(int type) const
{
    return cutOff[size_t(type)] == 0 ? kJune : QDate(2024, 5, cutOff[size_t(type)] + 1);
}

QDate OrderModel::last(int type) const
{
    return cutOff[size_t(type)] == 0 ? QDate(2024, 6, 30) : QDate(2024, 6, cutOff[size_t(type)]);
}

std::set<std::pair<int, QDate>> OrderModel::heldNow(int type) const
{
    std::set<std::pair<int, QDate>> out;
    for (int p = 0; p < int(people.size()); ++p)
        for (QDate d = first(type); d <= last(type); d = d.addDays(1)) {
            if (people[size_t(p)].left.isValid() && d > people[size_t(p)].left)
                break;
            for (const Holding& h : people[size_t(p)].holdings)
                if (holdingTypeOn(h, d) == type)
                    out.insert({p, d});
        }
    return out;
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
    int hours = 0;
    const Sheet& s = sheets[size_t(type)];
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
    const auto it = raised.find({person, holding});
    if (it != raised.end())
        return it->second;
    // GeneratedPay's structures: S01 (D1) 3000, S02 (D2) 2000.
    return Money::whole(people[size_t(person)].holdings[size_t(holding)].dept == 0 ? 3000 : 2000);
}

Decimal OrderModel::attended(int type, int person) const
{
    const Sheet& s = sheets[size_t(type)];
    const auto days =
        std::count_if(s.held.begin(), s.held.end(), [&](const auto& k) { return k.first == person; });
    return Decimal::whole(int(days)) - daysOfHours(leaveHours(type, person));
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
               !heldNow(a.type).empty();
    case ActionKind::Remake: // a sheet of nobody is not saved ("没有任何数据，不能保存为新的考勤表")
        return typeOk && sheets[size_t(a.type)].state == State::Saved && !heldNow(a.type).empty();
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
            a.dept < 0 || a.dept > 1 || people[size_t(a.person)].holdings[size_t(a.holding)].end.isValid())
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
        for (int t = 0; t < int(sheets.size()); ++t)
            if (sheets[size_t(t)].state != State::Approved &&
                !(sheets[size_t(t)].state == State::None && heldNow(t).empty()))
                return false;
        return std::none_of(pay.begin(), pay.end(), [](const Pay& p) { return p.built; });
    }
    case ActionKind::CutOff:
        return typeOk && (a.amount == 0 || a.amount == 25) && a.amount != cutOff[size_t(a.type)] &&
               (sheets[size_t(a.type)].state == State::Submitted ||
                sheets[size_t(a.type)].state == State::Approved);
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
        return typeOk && personOk && sheets[size_t(a.type)].state == State::Saved &&
               sheets[size_t(a.type)].matched && sheets[size_t(a.type)].held.count({a.person, day}) &&
               !booked.count({a.type, a.person, day}) && !registered.count({a.type, a.person, day});
    case ActionKind::Submit:
        return typeOk && sheets[size_t(a.type)].state == State::Saved && sheets[size_t(a.type)].matched;
    case ActionKind::Approve:
    case ActionKind::Reject:
        return typeOk && sheets[size_t(a.type)].state == State::Submitted;
    case ActionKind::Leave:
        // While a sheet is open too: its lines then hold the days his memberships keep.
        return personOk && !people[size_t(a.person)].left.isValid() && a.day >= 2 && a.day <= 30 &&
               attendanceOrder.hour.state != HourState::Saved;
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
        for (int t = 0; t < int(sheets.size()); ++t)
            if (sheets[size_t(t)].state != State::Approved &&
                !(sheets[size_t(t)].state == State::None && heldNow(t).empty()))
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
    for (int t = 0; t < int(sheets.size()); ++t)
        if (sheets[size_t(t)].state == State::Saved) {
            const std::set<std::pair<int, QDate>> now = heldNow(t);
            std::erase_if(sheets[size_t(t)].held, [&](const auto& k) { return !now.count(k); });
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
    const Sheet& s = sheets[size_t(type)];
    if (s.state == State::Submitted || s.state == State::Approved)
        for (const auto& [from, to] : changed)
            if (from <= s.to && to >= s.from)
                return true;
    // A day it loses on which leave of the type is booked, held by none of his other memberships
    // of the type.
    for (QDate d = kJune; d <= QDate(2024, 6, 30); d = d.addDays(1)) {
        const bool lost = d >= h.start && d <= beforeLast && (d < afterFirst || d > afterLast);
        if (!lost || !bookedOn(type, a.person, d))
            continue;
        bool heldElsewhere = false;
        for (int k = 0; k < int(people[size_t(a.person)].holdings.size()); ++k) {
            const Holding& o = people[size_t(a.person)].holdings[size_t(k)];
            if (k != a.holding && typeOfDept(o.dept) == type && d >= o.start &&
                (!o.end.isValid() || d <= o.end))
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
        const int c = cutOff[size_t(newType)];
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
    else if (cutOff[size_t(oldType)] == 0 || day.day() <= cutOff[size_t(oldType)])
        oldLast = cutOff[size_t(oldType)] == 0 ? QDate(day.year(), day.month(), day.daysInMonth())
                                               : QDate(day.year(), day.month(), cutOff[size_t(oldType)]);
    else
        oldLast = QDate(day.year(), day.month(), 1).addMonths(1).addDays(cutOff[size_t(oldType)] - 1);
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
    for (const Span& m : spans) {
        if (m.first > m.last)
            continue;
        const Sheet& s = sheets[size_t(m.type)];
        if (m.first > day && (s.state == State::Submitted || s.state == State::Approved) && m.first <= s.to &&
            m.last >= s.from)
            return true;
        // The days it takes: bookings lie in June.
        for (QDate d = std::max(m.first, day.addDays(1)); d <= std::min(m.last, QDate(2024, 6, 30));
             d = d.addDays(1))
            if (bookedOn(m.type, a.person, d))
                return true;
    }
    return hourLeavingRefused(*this, a.person, day);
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
        raised[{a.person, a.holding}] =
            standardBase(*this, a.person, a.holding) + Money::whole(100 * a.amount);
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
        people[size_t(a.person)].holdings[size_t(a.holding)].copies.push_back({moveFirstDay(a), a.dept});
        ++people[size_t(a.person)].holdings[size_t(a.holding)].moves;
        people[size_t(a.person)].holdings[size_t(a.holding)].deptNow = a.dept;
        return;
    case ActionKind::DepartedStop:
        return;
    case ActionKind::CutOff:
        cutOff[size_t(a.type)] = a.amount;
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
        if (!refusedLast)
            people[size_t(a.person)].left = day;
        keepOpenSheetsToMemberships();
        return;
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
        return;
    case ActionKind::PayApprove:
        pay[size_t(a.type)].approved = true;
        return;
    case ActionKind::PayTax:
        pay[size_t(a.type)].taxed = true;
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
           << (a.amount == 0 ? " with 30 June" : " with 31 July");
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
    std::vector<QString> payNumbers;
    HourRun hourRun;                   // the hour type's sheet as its clerk holds it
    std::map<qint64, Money> keptGross; // an approved pay sheet's rows: what they pay before tax
    std::map<QString, Money> withheld, waiting;
    std::string label;
    // Every post a holding stood on, by its holder's staff number and the post: a post left may
    // be taken by another person's holding.
    std::map<std::pair<QString, QString>, std::pair<int, int>> holdingOfPost;
    std::map<std::pair<int, int>, QString> leftPost;       // the post each holding left with its last move
    // The second clerk's connection, opened when first used.
    Db second{QStringLiteral("generated_order_second_clerk")};
    Db* moveOn = nullptr; // the connection a post move is saved on; none: the first clerk's

    // What the pay clerks' actions are lent (GeneratedOrderPay).
    Db& firstClerk() { return db(); }
    Db& secondClerk()
    {
        if (!second.isOpen())
            second.open(login().MainTarget);
        return second;
    }
    void postMove(Db& on, const Action& a, const OrderModel& after)
    {
        moveOn = &on;
        move(a, kJune.addDays(a.day - 1), after);
        moveOn = nullptr;
    }
    std::map<int, QString> secondPayNumbers; // June's second sheets, by pay type
    QString approvePay(const QString& number) { return approvePaySheet(number, clerkPost_, approverPost_); }
    std::map<int, QString>& secondPaySheets() { return secondPayNumbers; }
    std::map<qint64, Money>& approvedGross() { return keptGross; }
    std::map<QString, Money>& withheldTax() { return withheld; }
    std::map<QString, Money>& waitingTax() { return waiting; }
    QString paySheetNumber(int type) { return payNumbers[size_t(type)]; }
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
        payNumbers.resize(size_t(c.paid ? c.payTypes : 0));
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

    bool saveOpen(int t, bool first)
    {
        attendance::SheetModel& m = open[size_t(t)];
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
        if (!second.isOpen())
            second.open(login().MainTarget);
        const qint64 id = payMembershipOf(a.person, a.holding);
        if (id == 0)
            return;
        const std::optional<payroll::PayStandardRow> readByFirst = openBase(db(), id);
        const std::optional<payroll::PayStandardRow> readBySecond = openBase(second, id);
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
        const Money wanted = m.raised.at({a.person, a.holding});
        std::vector<payroll::WrittenStandard> written;
        if (refusedAfter(payroll::savePayStandard(second, op, change(*readBySecond, wanted), &written),
                         "the second clerk's raise"))
            return;
        const QString stale =
            payroll::savePayStandard(db(), op, change(*readByFirst, wanted + Money::whole(50)), &written);
        if (!checkedHere(OrderInvariant::StaleSaves))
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
        pay_.moved(st.staffNo, slot.post, target);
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

    void departedStop(const Action& a)
    {
        const QString code = QStringLiteral("T%1").arg(a.type + 1);
        payroll::MemberTables tables;
        if (refusedAfter(payroll::loadMemberTables(db(), code, QStringLiteral("202406"), &tables),
                         "the member lists"))
            return;
        std::vector<qint64> ids;
        for (const payroll::MemberRow& r : tables.departed)
            if (r.staffNo == staffNo(a.person))
                ids.push_back(r.membershipId);
        if (ids.empty())
            return;
        const payroll::PayOperator op{QStringLiteral("D1"), QString(), kOp, true};
        if (refusedAfter(payroll::endMemberships(db(), op, code, ids, stopDay(a), false), "the stop") ||
            !checkedHere(OrderInvariant::PayRows))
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

    static QDate stopDay(const Action& a) { return a.amount == 0 ? QDate(2024, 6, 30) : QDate(2024, 7, 31); }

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
            departedStop(a);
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
            attendance::importTypedItems(db(), types_[size_t(a.type)],
                                         attendance::Period::of(kJune, cutOffs_[size_t(a.type)]));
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
        case ActionKind::Approve:
        case ActionKind::Reject:
            decide(open[size_t(a.type)].sheetId, open[size_t(a.type)].sheetNumber,
                   a.kind == ActionKind::Approve, label);
            return;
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
        case ActionKind::PayBuild: {
            namespace paysheet = payroll::paysheet;
            const QString code = QStringLiteral("T%1").arg(a.type + 1);
            const paysheet::PaySheetKey key{code, QStringLiteral("202406"), kPayDay};
            paysheet::PaySheet sheet = paysheet::buildPaySheet(db(), key);
            const paysheet::KeptCorrections kept = paysheet::readKeptCorrections(db(), code, key.batchDate());
            paysheet::applyItemCorrections(sheet, kept.items);
            paysheet::applyCardCorrections(sheet, kept.cards);
            paysheet::computeSheet(sheet);
            const paysheet::SaveResult saved = paysheet::savePaySheet(
                db(), sheet, {paysheet::SaveMode::AddNew, {}, QStringLiteral("六月工资"), {}});
            if (!refusedAfter(saved.refusal, "pay sheet"))
                payNumbers[size_t(a.type)] = saved.number;
            return;
        }
        case ActionKind::PayApprove: {
            const QString number = payNumbers[size_t(a.type)];
            if (refusedAfter(approvePaySheet(number, clerkPost_, approverPost_), "pay sheet approval"))
                return;
            for (const payroll::disbursement::PayRecord& r :
                 payroll::disbursement::loadSheetRecords(db(), number).records)
                keptGross[r.rowId] = r.gross;
            return;
        }
        case ActionKind::StaleOverviewEdit:
            performPayOrder(*this, a, m);
            return;
        case ActionKind::PayTax: {
            const payroll::disbursement::FinalTax tax =
                payroll::disbursement::saveFinalTax(db(), payNumbers[size_t(a.type)], kToday);
            if (refusedAfter(tax.refusal, "final tax"))
                return;
            std::map<QString, Money> waitingNow;
            for (const payroll::disbursement::FinalTaxLine& l : tax.lines) {
                withheld[l.staffNo] += l.tax;
                waitingNow[l.staffNo] += l.waiting;
            }
            for (const auto& [staff, w] : waitingNow)
                waiting[staff] = w;
            return;
        }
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
                [this]() -> Db& {
                    if (!second.isOpen())
                        second.open(login().MainTarget);
                    return second;
                },
                [this](int p) { return staffNo(p); },
                [this](const std::string& s) { failAfter(s); },
                [this](OrderInvariant i) { return checkedHere(i); },
                [this](const std::vector<std::pair<QString, QDateTime>>& punches) { upload(punches); },
                approverPost_};
    }

    // ---- what must hold after every action

    void checkLines(const OrderModel& m)
    {
        for (int t = 0; t < int(m.sheets.size()); ++t) {
            const OrderModel::Sheet& s = m.sheets[size_t(t)];
            if (s.state == OrderModel::State::None || s.state == OrderModel::State::Rejected)
                continue;
            const auto read = attendance::readSheet(db(), open[size_t(t)].sheetId);
            if (!read) {
                failAfter("K" + std::to_string(t + 1) + "'s sheet cannot be read back");
                continue;
            }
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
                const std::string who = "K" + std::to_string(t + 1) + "'s lines of " + text(staffNo(p));
                // A line kept by hours attends hours: eight a day.
                const Decimal wantDays =
                    holds ? m.attended(t, p) * Decimal::whole(m.company.keptByHours.count(p) ? 8 : 1)
                          : Decimal();
                const Decimal wantLeave = Decimal::whole(holds ? m.leaveHours(t, p) : 0);
                if (checkedHere(OrderInvariant::LineAttended) && got[p].first != wantDays)
                    failAfter(who + " attend " + text(got[p].first.toString()) + " days, expected " +
                              text(wantDays.toString()));
                if (checkedHere(OrderInvariant::ItemsOwnType) && got[p].second != wantLeave)
                    failAfter(who + " count " + text(got[p].second.toString()) +
                              " hours of 事假, booked there " + text(wantLeave.toString()));
            }
        }
    }

    void checkLocks(const OrderModel& m)
    {
        for (int p = 0; p < int(people_.size()); ++p) {
            const QString lockedText = scheduling::lockedDaysRefusalOf(db(), staffNo(p));
            std::set<QDate> days{kJune, QDate(2024, 6, 15), QDate(2024, 6, 25), QDate(2024, 6, 26),
                                 QDate(2024, 6, 30)};
            const OrderModel::Person& person = m.people[size_t(p)];
            if (person.left.isValid())
                days.insert({person.left, person.left.addDays(1)});
            for (const OrderModel::Holding& h : person.holdings)
                days.insert({h.start.addDays(-1), h.start, h.end, h.end.addDays(1)});
            for (const QDate& d : days) {
                if (!d.isValid() || d.month() != 6)
                    continue;
                bool locked = false;
                for (const OrderModel::Sheet& s : m.sheets)
                    locked = locked || s.locked.count({p, d}) > 0;
                const QString r = scheduling::writeRosterDays(db(), {rosterDay(staffNo(p), d)});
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

    void checkApprovedDays(const OrderModel& m)
    {
        std::map<int, Decimal> want, got;
        for (const OrderModel::Sheet& s : m.sheets)
            for (const auto& [p, days] : s.approvedDays)
                want[p] += days;
        addApprovedHourDays(m, want);
        for (const attendance::ApprovedLine& line :
             attendance::approvedMonthAttendance(db(), QStringLiteral("202406")))
            if (line.days)
                got[personOf(line.staffNo)] += *line.days;
        for (int p = -1; p < int(people_.size()); ++p)
            if (want[p] != got[p])
                failAfter((p < 0 ? std::string("nobody") : text(staffNo(p))) + "'s approved month attends " +
                          text(got[p].toString()) + " days, the sheets were approved with " +
                          text(want[p].toString()));
    }

    void checkPay(const OrderModel& m, const Action& a)
    {
        std::map<int, std::vector<payroll::disbursement::PayRecord>> rows; // by pay type
        for (int t = 0; t < int(m.pay.size()); ++t)
            if (m.pay[size_t(t)].built)
                rows[t] = payroll::disbursement::loadSheetRecords(db(), payNumbers[size_t(t)]).records;
        for (const auto& [t, number] : secondPayNumbers) // the pay clerks' second sheets of June
            for (const payroll::disbursement::PayRecord& r :
                 payroll::disbursement::loadSheetRecords(db(), number).records)
                rows[t].push_back(r);
        const bool anyMoved = std::any_of(m.people.begin(), m.people.end(), [](const OrderModel::Person& p) {
            return std::any_of(p.holdings.begin(), p.holdings.end(),
                               [](const OrderModel::Holding& h) { return h.moves > 0; });
        });
        if (a.kind == ActionKind::PayBuild && !anyMoved && checkedHere(OrderInvariant::PayRows)) {
            std::map<int, int> want, got;
            for (int p = 0; p < int(m.people.size()); ++p)
                for (const OrderModel::Holding& h : m.people[size_t(p)].holdings)
                    if (m.payTypeOfDept(h.dept) == a.type)
                        ++want[p];
            for (const payroll::disbursement::PayRecord& r : rows[a.type])
                ++got[personOf(r.staffNo)];
            if (want != got)
                for (int p = -1; p < int(m.people.size()); ++p)
                    if (want[p] != got[p])
                        failAfter((p < 0 ? std::string("nobody") : text(staffNo(p))) + " has " +
                                  std::to_string(got[p]) + " rows on T" + std::to_string(a.type + 1) +
                                  ", memberships " + std::to_string(want[p]));
        }
        if (a.kind == ActionKind::PayBuild && checkedHere(OrderInvariant::PayStandards))
            for (const payroll::disbursement::PayRecord& r : rows[a.type]) {
                const auto held = holdingOfPost.find({r.staffNo, r.postCode});
                if (held == holdingOfPost.end())
                    continue;
                {
                    const auto [p, h] = held->second;
                    for (const payroll::disbursement::PayItemLine& i : r.items)
                        if (i.code == QStringLiteral("A01") && i.amount != m.base(p, h))
                            failAfter("pay row " + text(r.staffNo) + " " + text(r.postCode) +
                                      " pays 基本工资 " + text(i.amount.toString(2)) +
                                      ", its membership's is " + text(m.base(p, h).toString(2)));
                }
            }
        if (a.kind == ActionKind::PayBuild && checkedHere(OrderInvariant::PayStandards))
            // 津贴 reads the 去年平均工资 of its row's own membership, each set up with its own.
            for (const payroll::disbursement::PayRecord& r : rows[a.type])
                if (const std::optional<Money> want = pay_.allowanceOf(r.membershipId))
                    for (const payroll::disbursement::PayItemLine& i : r.items)
                        if (i.code == QStringLiteral("A02") && i.amount != *want)
                            failAfter("pay row " + text(r.staffNo) + " " + text(r.postCode) + " pays 津贴 " +
                                      text(i.amount.toString(2)) + ", its own membership's parameters make " +
                                      text(want->toString(2)));
        const bool allBuilt =
            std::all_of(m.pay.begin(), m.pay.end(), [](const OrderModel::Pay& p) { return p.built; });
        if (allBuilt && a.kind == ActionKind::PayBuild && checkedHere(OrderInvariant::PayRows)) {
            // Over all pay types, each holding has one row of June, on whichever post it paid from.
            std::map<std::pair<int, int>, int> got;
            for (const auto& [t, records] : rows)
                for (const payroll::disbursement::PayRecord& r : records) {
                    const auto it = holdingOfPost.find({r.staffNo, r.postCode});
                    ++got[it == holdingOfPost.end() ? std::pair(-1, -1) : it->second];
                }
            for (int p = 0; p < int(m.people.size()); ++p)
                for (int h = 0; h < int(m.people[size_t(p)].holdings.size()); ++h)
                    if (got[{p, h}] != 1)
                        failAfter(text(staffNo(p)) + "'s holding " + std::to_string(h) + " has " +
                                  std::to_string(got[{p, h}]) + " rows of June over all pay types");
            if (got[{-1, -1}] != 0)
                failAfter(std::to_string(got[{-1, -1}]) + " rows of June on posts no holding stood on");
        }
        if (allBuilt && checkedHere(OrderInvariant::PayDays)) {
            std::map<int, Money> want, got;
            for (const OrderModel::Sheet& s : m.sheets)
                for (const auto& [p, days] : s.approvedDays)
                    want[p] += kDayRate * days;
            for (const auto& [t, records] : rows)
                for (const payroll::disbursement::PayRecord& r : records)
                    for (const payroll::disbursement::PayItemLine& i : r.items)
                        if (i.code == kDaysItem)
                            got[personOf(r.staffNo)] += i.amount;
            for (int p = -1; p < int(m.people.size()); ++p)
                if (want[p] != got[p])
                    failAfter((p < 0 ? std::string("nobody") : text(staffNo(p))) + "'s rows pay " +
                              text(got[p].toString(2)) + " for attendance, his approved days make " +
                              text(want[p].toString(2)));
        }
        if (checkedHere(OrderInvariant::PayKept))
            for (const auto& [t, records] : rows)
                for (const payroll::disbursement::PayRecord& r : records)
                    if (keptGross.count(r.rowId) && keptGross[r.rowId] != r.gross)
                        failAfter("pay row " + text(r.staffNo) + " " + text(r.postCode) + " paid " +
                                  text(keptGross[r.rowId].toString(2)) + " when approved, now " +
                                  text(r.gross.toString(2)));
        if (a.kind == ActionKind::PayTax && checkedHere(OrderInvariant::PaidOnce))
            checkPaymentLists(*this, m, payNumbers[size_t(a.type)]);
        const bool allTaxed =
            std::all_of(m.pay.begin(), m.pay.end(), [](const OrderModel::Pay& p) { return p.taxed; }) &&
            secondSheetsTaxed(m);
        if (allTaxed && checkedHere(OrderInvariant::PayTax)) {
            std::map<QString, Money> income;
            for (const auto& [t, records] : rows)
                for (const payroll::disbursement::PayRecord& r : records)
                    for (const payroll::disbursement::PayItemLine& i : r.items)
                        if (i.taxable)
                            income[r.staffNo] += i.deduction ? -i.amount : i.amount;
            for (const auto& [staff, sum] : income) {
                const Money due = monthTax(sum);
                if (withheld[staff] + waiting[staff] != due)
                    failAfter(text(staff) + " taxable " + text(sum.toString(2)) +
                              " over all pay types: withheld " + text(withheld[staff].toString(2)) +
                              " and waiting " + text(waiting[staff].toString(2)) + ", the month's tax is " +
                              text(due.toString(2)));
            }
        }
    }

    void check(const Action& a, const OrderModel& m)
    {
        checkLines(m);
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
            if (checkedHere(OrderInvariant::Locks))
                checkLocks(m);
            if (checkedHere(OrderInvariant::DrillDown))
                checkDrillDown(m);
            break;
        default:
            break;
        }
        if (checkedHere(OrderInvariant::ApprovedDays))
            checkApprovedDays(m);
        if (checkedHere(OrderInvariant::WaitingDays))
            checkAttendance(attendanceRun(), a, m);
        if (checkedHere(OrderInvariant::HourLines))
            checkHours(attendanceRun(), m);
        if (checkedHere(OrderInvariant::HourDrillDown))
            checkHourDrillDown(attendanceRun(), m);
        if (!m.pay.empty())
            checkPay(m, a);
        PeopleRun people = peopleRun();
        checkPeople(people, a, m);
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

    ~Impl()
    {
        if (second.isOpen())
            second.close();
    }
};

OrderRun::OrderRun(const OrderCompany& c, bool leaveOutAwaiting)
{
    // As the program does at start.
    q::payroll::offerPayMembershipsToOtherAreas();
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
