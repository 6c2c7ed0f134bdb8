#include "GeneratedOrderAttendance.h"

#include "GeneratedCompany.h"
#include "GeneratedOrder.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"

namespace qt_test::generated {

using namespace q;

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
}

// ---- the model

bool oddDay(const OrderModel& m, int person, const QDate& d)
{
    for (const OddDay& o : m.company.oddDays)
        if (o.person == person && kJune.addDays(o.day - 1) == d)
            return true;
    return false;
}

namespace {

// Leave of a sheet of another type on the person's day: it is his once over all his lines, and
// the day it lies on is taken as processed on every sheet.
bool leaveOfAnotherType(const OrderModel& m, int type, int person, const QDate& d)
{
    for (int t = 0; t < int(m.sheets.size()); ++t)
        if (t != type && (m.booked.count({t, person, d}) || m.attendanceOrder.taken.count({t, person, d})))
            return true;
    return false;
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

bool attendanceAllowed(const OrderModel& m, const Action& a)
{
    const QDate day = kJune.addDays(a.day - 1);
    switch (a.kind) {
    case ActionKind::Confirm:
        return a.type >= 0 && a.type < int(m.sheets.size()) && a.person >= 0 &&
               a.person < int(m.people.size()) &&
               m.sheets[size_t(a.type)].state == OrderModel::State::Saved &&
               m.sheets[size_t(a.type)].matched && waitsForTheClerk(m, a.type, a.person, day);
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
        for (const auto& [key, hours] : m.registered)
            if (std::get<0>(key) == a.type && m.heldNow(a.type).count({std::get<1>(key), std::get<2>(key)}))
                s.taken.insert(key);
        return;
    case ActionKind::Confirm:
        s.confirmed.insert({a.type, a.person, day});
        return;
    default:
        return;
    }
}

void showAttendance(const Action& a, std::ostream& os)
{
    switch (a.kind) {
    case ActionKind::Confirm:
        os << " K" << a.type + 1 << " " << staffText(a.person) << " June " << a.day;
        return;
    default:
        return;
    }
}

// ---- the system under test

void performAttendance(AttendanceRun run, const Action& a, const OrderModel&)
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

} // namespace qt_test::generated
