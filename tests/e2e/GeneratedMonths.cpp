#include "GeneratedCompany.h"

#include "DbFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchImportRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/TerminalStore.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/ClerkRules.h"
#include "attendance/setup/CoverageRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostCategoryRules.h"
#include "payroll/items/PayMemberships.h"
#include "organisation/PostRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/EmployeeCategories.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/shifts/RosterLocks.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <sstream>

namespace qt_test::generated {

// Each entry says which fault it waits for; the integrator takes an entry out with the mend.
// An event or invariant that trips a fault not mended yet is left out of the generated run
// here, each entry naming the kept case that shows its fault; empty while none waits.
const std::set<EventKind> kEventsAwaitingMends = {};

const std::set<Invariant> kInvariantsAwaitingMends = {};

const std::set<PayEventKind> kPayEventsAwaitingMends = {};

namespace {

using namespace q;


const char* kindName(EventKind k)
{
    switch (k) {
    case EventKind::Transfer:
        return "transfer";
    case EventKind::PartTimeExit:
        return "part-time exit";
    case EventKind::Leaving:
        return "leaving";
    case EventKind::PartTimeEntry:
        return "part-time entry";
    case EventKind::NumberRetyped:
        return "number typed again";
    case EventKind::NumberRetypedFullWidth:
        return "number typed again full width";
    case EventKind::CardReplaced:
        return "card replaced";
    case EventKind::CardHandedOver:
        return "card handed over";
    case EventKind::ItemBooked:
        return "item booked";
    case EventKind::RegisterEntry:
        return "register entry";
    case EventKind::HourEntry:
        return "hour day entry";
    }
    return "?";
}

// An item the clerk books on a day of a person's holding, once the sheet of the type the holding
// stands in that day (as the month ends up) is matched.
struct Booking
{
    int person = 0;
    int holding = 0;
    QDate day;
    QString entry, quantity;
};


class MonthRun : private GeneratedCompany
{
public:
    MonthRun(const Month& m, bool leaveOutAwaiting) : GeneratedCompany(m, leaveOutAwaiting) {}

    std::vector<std::string> run()
    {
        try {
            company();
            if (!failures_.empty())
                return failures_;
            live();
            rosters();
            punches();
            if (failures_.empty() && checked(Invariant::PunchesOfTheCardHolder))
                checkPunches();
            sheets();
            if (failures_.empty())
                pay_.finish(daysAttendedInJune());
            if (failures_.empty() && checked(Invariant::DaysOnOneLine))
                checkDays();
            if (failures_.empty() && checked(Invariant::ItemsCountedOnce))
                checkItems();
            if (failures_.empty() && month_.hours.on() && checked(Invariant::HourAttendedOnce))
                checkHourAttendance();
            if (failures_.empty() && checked(Invariant::LocksFollowLines))
                checkLocks();
            if (checked(Invariant::OneHolderPerNumber))
                checkNumbers();
            if (!failures_.empty())
                memberships();
        } catch (const DbError& e) {
            fail("database failure: " + text(e.description()) + " / " + text(e.detail()));
        } catch (const std::exception& e) {
            fail(std::string("exception: ") + e.what());
        }
        return failures_;
    }

private:
    struct Built
    {
        qint64 type = 0;
        int cutOff = 0;
        qint64 id = 0;
        QString number;
    };
    std::vector<Built> sheets_;
    struct HourBuilt
    {
        qint64 id = 0;
        int cutOff = 0;
        QDate month;
    };
    std::vector<HourBuilt> hourSheets_; // the approved hour sheets
    // The person-days the lines of the sheets submitted so far hold.
    std::set<std::pair<QString, QDate>> submittedDays_;
    std::vector<Booking> bookings_;
    // The hour day entries asked for, in the month's order; `entry` holds the item code once taken.
    std::vector<Booking> hourEntries_;
    // The leave, in days, that the June hour sheet's lines with an hour day entry (by person and
    // post) deduct from their days attended: their item cell, hour entries and the register's
    // entries the sheet took on the line's days; the matching leaves the other lines' days whole.
    std::map<std::pair<QString, QString>, Decimal> hourLineLeave_;
    // What was booked for each person (staff number) and item code, once.
    std::map<std::pair<QString, QString>, Decimal> booked_;
    std::set<std::pair<QString, QDate>> registered_; // the days the register holds an entry for
    // The register's entry of a person-day: the type whose register took it and the holding it
    // was typed for, and whether a sheet's import has taken it yet.
    struct RegisterEntry
    {
        int type = 0, holding = 0;
        bool taken = false;
    };
    std::map<std::pair<QString, QDate>, RegisterEntry> registerEntries_;

    bool awaiting(EventKind k) const { return leaveOutAwaiting_ && kEventsAwaitingMends.count(k) > 0; }



    // ---- the month

    struct Step
    {
        int day = 0;    // day of June; 0 before the month
        int order = 0;  // entries before events on a day
        int person = -1; // an entry
        const Event* event = nullptr;
        const PayEvent* payEvent = nullptr;
        bool toHours = false; // the hour type's department moves over
    };

    void live()
    {
        std::vector<Step> steps;
        for (int p = 0; p < int(month_.people.size()); ++p)
            steps.push_back({month_.people[size_t(p)].startDay, 0, p, nullptr});
        for (const Event& e : month_.events)
            if (!awaiting(e.kind))
                steps.push_back({e.day, 1, -1, &e});
        for (const PayEvent& e : month_.pay.events)
            steps.push_back({e.day, 2, -1, nullptr, &e});
        if (month_.hours.on() && month_.hours.from > 0)
            steps.push_back({month_.hours.from, -1, -1, nullptr, nullptr, true});
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return std::pair(a.day, a.order) < std::pair(b.day, b.order);
        });
        people_.resize(month_.people.size());
        for (const Step& s : steps) {
            if (s.toHours) {
                moveDepartmentToHours();
                pay_.newMembers(hourStart());
            } else if (s.payEvent) {
                if (s.payEvent->person < int(people_.size()))
                    pay_.apply(*s.payEvent, people_[size_t(s.payEvent->person)].staffNo,
                               people_[size_t(s.payEvent->person)].left);
            } else if (s.event) {
                apply(*s.event);
                pay_.newMembers(kJune.addDays(s.event->day - 1));
            } else {
                enter(s.person);
            }
            if (!failures_.empty())
                return;
        }
    }


    // The slot of the event's holding when it runs on the day, else none.
    const SlotState* slotOn(const PersonState& st, int holding, const QDate& day) const
    {
        if (holding >= int(st.slots.size()))
            return nullptr;
        const SlotState& slot = st.slots[size_t(holding)];
        if (day < slot.start || (slot.end.isValid() && day > slot.end))
            return nullptr;
        return &slot;
    }

    void apply(const Event& e)
    {
        if (e.person >= int(people_.size()))
            return;
        PersonState& st = people_[size_t(e.person)];
        const QDate day = kJune.addDays(e.day - 1);
        if (st.staffNo.isEmpty() || st.left.isValid() || day <= st.start)
            return;
        switch (e.kind) {
        case EventKind::PartTimeEntry: {
            const QString target = post(e.dept);
            workflow::PostMove m;
            m.kind = workflow::MoveKind::PartTimeEntry;
            m.staffNo = st.staffNo;
            m.targetPost = target;
            m.currentPost = st.slots.front().post;
            m.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
            m.date = day;
            if (refused(workflow::makePostMove(db(), m, kOp).refusal, "part-time entry of " + text(st.staffNo)))
                return;
            st.slots.push_back({target, e.dept, false, day, {}, {{day, typeOfDept(e.dept, day), target, e.dept}}});
            st.postsEver.insert(target);
            addMembers(e.person, day);
            return;
        }
        case EventKind::CardReplaced:
            issue(e.person, newCard(), day);
            return;
        case EventKind::CardHandedOver: {
            // He is given a new card, and the one he carried goes to the other the same day.
            const QString card = cardOn(e.person, day);
            if (e.other >= int(people_.size()) || e.other == e.person || card.isEmpty())
                return;
            const PersonState& to = people_[size_t(e.other)];
            if (to.staffNo.isEmpty() || to.left.isValid() || day <= to.start)
                return;
            if (issue(e.person, newCard(), day))
                issue(e.other, card, day);
            return;
        }
        case EventKind::ItemBooked: {
            if (slotOn(st, e.holding, day) == nullptr)
                return;
            const int item = e.dept == 0 ? 0 : 1;
            bookings_.push_back({e.person, e.holding, day, QString::fromUtf8(kItemEntries[item]),
                                 QString::fromUtf8(kItemQuantities[item])});
            return;
        }
        case EventKind::HourEntry:
            // One entry a day: a second one on the day would only replace the first.
            if (month_.hours.on() && std::none_of(hourEntries_.begin(), hourEntries_.end(), [&](const Booking& b) {
                    return b.person == e.person && b.day == day;
                }))
                hourEntries_.push_back({e.person, e.holding, day, {}, {}});
            return;
        case EventKind::RegisterEntry: {
            const SlotState* slot = slotOn(st, e.holding, day);
            if (slot == nullptr)
                return;
            // The register of the type, under the department whose sheet holds him that day.
            const int type = slot->typeOn(day);
            // Nor does the register of a type take a department it has given up (its post's days
            // there run to the end of a period).
            if (typeOfDept(slot->segmentOn(day).dept, day) != type)
                return;
            const QString entry = attendance::dayEntryText({{kRegisterItem, QStringLiteral("事假"), kRegisterQuantity, {}}});
            for (int d = 0; d < 2; ++d) {
                if (typeOfDept(d, day) != type)
                    continue;
                const QString r = attendance::saveRegisterDay(db(), types_[size_t(type)], QString::fromLatin1(kDeptCodes[d]),
                                                       day, {{st.staffNo, entry}}, kOp, kToday);
                if (r.isEmpty()) {
                    // A day saved again replaces what the register held for him that day.
                    if (registered_.insert({st.staffNo, day}).second) {
                        booked_[{st.staffNo, kRegisterItem}] += *Decimal::parse(kRegisterQuantity);
                        registerEntries_[{st.staffNo, day}] = {type, e.holding};
                    }
                    return;
                }
                if (r != attendance::kRegisterNotHeld.arg(st.staffNo, isoDate(day))) {
                    refused(r, "register entry of " + text(st.staffNo));
                    return;
                }
            }
            fail("register entry of " + text(st.staffNo) + " on " + text(isoDate(day)) +
                 ": no department's sheet of his type holds him");
            return;
        }
        case EventKind::NumberRetyped:
        case EventKind::NumberRetypedFullWidth: {
            QString typed = st.staffNo;
            if (e.kind == EventKind::NumberRetypedFullWidth) {
                for (QChar& c : typed)
                    if (c.unicode() >= 0x21 && c.unicode() <= 0x7e)
                        c = QChar(char16_t(c.unicode() - 0x21 + 0xff01));
            } else if (e.dept == 1) {
                typed = QStringLiteral(" ") + typed + QStringLiteral(" ");
            }
            personnel::NewRecord r;
            r.values.insert(QStringLiteral("txtName"), QStringLiteral("新人") + st.staffNo);
            r.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
            r.values.insert(QStringLiteral("optMan"), QStringLiteral("女"));
            r.values.insert(QStringLiteral("txtRZDate"), isoDate(day));
            r.staffNumber = typed;
            r.unplaced = true;
            r.operatorNo = kOp;
            personnel::saveNewRecord(db(), r); // a refusal is what is wanted
            return;
        }
        case EventKind::Leaving: {
            if (refused(personnel::departEmployee(db(), {st.staffNo, day, QStringLiteral("辞职"), {}}),
                        "leaving of " + text(st.staffNo)))
                return;
            st.left = day;
            return;
        }
        case EventKind::Transfer: {
            if (e.holding >= int(st.slots.size()) || st.slots[size_t(e.holding)].end.isValid())
                return;
            SlotState& slot = st.slots[size_t(e.holding)];
            // Asked to stay on the old post's sheet, he stands on the new post's sheets from the
            // day after the old type's sheet holding the move day; else from the first day of
            // the new type's sheet holding it. Never before the membership he moves from began:
            // after two moves in one period the days stay where the first put them.
            // The membership moved is the holding's last, which may begin after the day (a move
            // earlier in the period that stayed on its old sheet).
            const int oldType = slot.types.back().type;
            QDate from = e.stayOnOldPost ? attendance::periodHolding(day, cutOffs_[size_t(oldType)]).last.addDays(1)
                                         : attendance::periodHolding(day, cutOffs_[size_t(typeOfDept(e.dept, day))]).first;
            from = std::max(from, slot.types.back().from);
            const int newType = typeOfDept(e.dept, day);
            const QString target = post(e.dept);
            workflow::PostMove m;
            m.kind = slot.main ? workflow::MoveKind::Transfer : workflow::MoveKind::PartTimeTransfer;
            m.staffNo = st.staffNo;
            m.currentPost = slot.post;
            m.targetPost = target;
            m.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
            m.date = day;
            m.attendOnOldPost = e.stayOnOldPost;
            m.payOnOldPost = e.payOnOldPost;
            if (refused(workflow::makePostMove(db(), m, kOp).refusal, "transfer of " + text(st.staffNo)))
                return;
            pay_.moved(st.staffNo, slot.post, target, day);
            if (from == slot.types.back().from)
                slot.types.back() = {from, newType, target, e.dept};
            else
                slot.types.push_back({from, newType, target, e.dept});
            slot.post = target;
            slot.dept = e.dept;
            st.postsEver.insert(target);
            return;
        }
        case EventKind::PartTimeExit: {
            if (e.holding >= int(st.slots.size()) || st.slots[size_t(e.holding)].main ||
                st.slots[size_t(e.holding)].end.isValid())
                return;
            SlotState& slot = st.slots[size_t(e.holding)];
            workflow::PostExit x;
            x.staffNo = st.staffNo;
            x.post = slot.post;
            x.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
            x.date = day;
            x.reason = QStringLiteral("兼职结束");
            x.attendOnOldPost = e.stayOnOldPost;
            if (refused(workflow::leavePost(db(), x, kOp), "exit of " + text(st.staffNo)))
                return;
            // The sheet of its type holding the exit day keeps it to its last day when asked,
            // else it ends before that sheet's first day.
            const attendance::DayRange period = attendance::periodHolding(day, cutOffs_[size_t(slot.typeOn(day))]);
            slot.end = e.stayOnOldPost ? period.last : period.first.addDays(-1);
            return;
        }
        }
    }


    // ---- the sheets: June of every type, and July of a type cut off on the 25th, so that every
    // day of June lies in a built sheet of every type

    void sheets()
    {
        int n = 0;
        for (size_t t = 0; t < types_.size(); ++t) {
            std::vector<QDate> months{kJune};
            if (cutOffs_[t] != 0)
                months.push_back(kJune.addMonths(1));
            for (const QDate& month : months) {
                if (isHourType(int(t)))
                    hourSheet(int(t), month, month_.rejected.count(n) > 0);
                else
                    sheet(int(t), month, month_.rejected.count(n) > 0);
                ++n;
                if (!failures_.empty())
                    return;
            }
        }
    }

    // The clerk's month of one sheet: the register's entries taken in, the sheet built and saved,
    // the punches matched, the month's bookings on its days made and confirmed, the totals
    // refreshed and the sheet saved again, then submitted and decided. A rejected sheet is made
    // again beside it, matched again where days are not processed, and submitted again.
    void sheet(int t, const QDate& month, bool rejectFirst)
    {
        const qint64 type = types_[size_t(t)];
        const int cutOff = cutOffs_[size_t(t)];
        const std::string name = "sheet K" + std::to_string(t + 1) + " " + text(month.toString("yyyyMM"));
        attendance::importTypedItems(db(), type, attendance::Period::of(month, cutOff));
        takeRegisterEntries(t, attendance::periodHolding(month, cutOff));
        attendance::SheetModel m = attendance::buildSheet(db(), {type, month, cutOff, 1}).model;
        if (m.rows.empty())
            return; // nobody on it: nothing to save
        if (!process(m, t, name, attendance::MatchScope::All, true))
            return;
        const attendance::SubmitContext ctx{type, false, QStringLiteral("D1"), m.period};
        if (refused(attendance::submitSheet(db(), m.sheetId, ctx, QDateTime(kToday, QTime(9, 0))), name + " submit"))
            return;
        if (rejectFirst) {
            // Rejected: the clerk makes the month's sheet again beside it and submits that one.
            if (!decide(m.sheetId, m.sheetNumber, false, name))
                return;
            if (checked(Invariant::ReleaseOnRejection))
                checkReleased(m, name);
            m = attendance::buildSheet(db(), {type, month, cutOff, 1}).model;
            if (!process(m, t, name + " again", attendance::MatchScope::Unprocessed, false))
                return;
            const attendance::SubmitContext again{type, false, QStringLiteral("D1"), m.period};
            if (refused(attendance::submitSheet(db(), m.sheetId, again, QDateTime(kToday, QTime(11, 0))),
                        name + " submit again"))
                return;
        }
        if (!decide(m.sheetId, m.sheetNumber, true, name))
            return;
        for (const attendance::SheetRow& row : m.rows)
            for (int i = 0; i < int(row.days.size()); ++i)
                if (row.days[size_t(i)].held)
                    submittedDays_.insert({row.staffNo, m.period.day(i)});
        sheets_.push_back({type, cutOff, m.sheetId, m.sheetNumber});
    }

    // The hour type's clerk's month of one hour sheet, as its window does it: the sheet built and
    // saved, its day table read (schedules and punches) and matched into the lines' figures, the
    // month's hour day entries made on the days of its period, the sheet saved again, submitted
    // and decided. A rejected sheet is followed by a new sheet of the month, matched again, the
    // entries taken the first time entered again over the stored ones, and submitted.
    void hourSheet(int t, const QDate& month, bool rejectFirst)
    {
        const qint64 type = types_[size_t(t)];
        const int cutOff = cutOffs_[size_t(t)];
        const std::string name = "hour sheet K" + std::to_string(t + 1) + " " + text(month.toString("yyyyMM"));
        attendance::HourSheet s = attendance::newHourSheet(db(), type, month, cutOff);
        if (s.lines.empty())
            return;
        if (!processHours(s, month, cutOff, name, true))
            return;
        const attendance::HourSubmitContext ctx{type, false, QStringLiteral("D1")};
        if (refused(attendance::submitHourSheet(db(), s.sheetId, ctx, QDateTime(kToday, QTime(9, 0))), name + " submit"))
            return;
        if (rejectFirst) {
            if (!decide(s.sheetId, s.number, false, name))
                return;
            s = attendance::newHourSheet(db(), type, month, cutOff);
            if (!processHours(s, month, cutOff, name + " again", false))
                return;
            if (refused(attendance::submitHourSheet(db(), s.sheetId, ctx, QDateTime(kToday, QTime(11, 0))),
                        name + " submit again"))
                return;
        }
        if (decide(s.sheetId, s.number, true, name))
            hourSheets_.push_back({s.sheetId, cutOff, month});
    }

    bool processHours(attendance::HourSheet& s, const QDate& month, int cutOff, const std::string& name, bool firstTime)
    {
        const attendance::HourSaveContext ctx{QStringLiteral("D1"), kClerkName};
        const attendance::HourSaveResult saved = attendance::saveHourSheet(db(), s, ctx, {});
        if (refused(saved.refusal, name + " save"))
            return false;
        const attendance::HourSheetPeriod period = attendance::hourSheetPeriod(cutOff, month);
        std::vector<attendance::HourLineDays> days = attendance::hourScheduleDays(db(), s.lines, period);
        QStringList staff;
        for (const attendance::HourSheetLine& l : s.lines)
            staff << l.staffNo;
        staff.removeDuplicates();
        attendance::assignHourPunches(days, attendance::hourPunches(db(), staff, period));
        // As the window's 匹配 matches: every line on its day table, with the days other sheets
        // processed and the leave stored on the days it keeps.
        if (attendance::matchHourSheet(db(), s, days, period).size() != s.lines.size()) {
            fail(name + " match: the day table is not the sheet's lines'");
            return false;
        }
        // The match takes off each line's days attended the leave its cells hold from the register
        // (an hour day entry replaces it below).
        if (s.monthKey == QStringLiteral("202406"))
            for (const attendance::HourSheetLine& l : s.lines)
                for (size_t c = 0; c < s.items.size(); ++c)
                    if (s.items[c].code == kRegisterItem)
                        hourLineLeave_[{l.staffNo, l.postCode}] =
                            attendance::dayEquivalent(attendance::leadingDecimal(l.items[c]), s.items[c].unit);
        for (Booking& b : hourEntries_)
            if (b.day >= period.first && b.day <= period.last && (firstTime || !b.entry.isEmpty()))
                enterHours(s, b, name, firstTime);
        return !refused(attendance::saveHourSheet(db(), s, ctx, saved.stamp).refusal, name + " save after the entries");
    }

    // What the day sheets booked for the person on the day: their results and items, as text.
    std::string dayResultsOf(const QString& staffNo, const QDate& day)
    {
        const attendance::DayRange range{day, day};
        attendance::HeldDays held;
        held[staffNo] = {range};
        std::ostringstream os;
        for (int t = 0; t < dayTypes(); ++t) {
            for (const attendance::BookedResult& r : attendance::resultsBooked(db(), types_[size_t(t)], held, range, false))
                os << " K" << t + 1 << " result " << r.id << " state " << r.state << (r.processed ? " processed" : "");
            for (const attendance::BookedItem& i : attendance::itemsBooked(db(), types_[size_t(t)], held, range))
                os << " K" << t + 1 << " item " << text(i.code) << " " << (i.quantity ? text(i.quantity->toString()) : "-")
                   << " on " << i.resultId;
        }
        return os.str();
    }

    // The hour day entry of 4 hours of 事假 on the person's day, on the sheet's line of his
    // holding's post that day (else on his first line of the sheet), as the day panel's 确定
    // makes it: the entry stored, then the line's item total takes the day's earlier quantity off
    // and the new one on, and its days attended follow. Taken just when the line keeps the day
    // (its post stands on the hour type that day, and no line of his before it on the sheet, by
    // department and post, does): a holding of his on a day type's sheet, submitted or not, counts
    // only that type's results and leaves the day to this line.
    void enterHours(attendance::HourSheet& s, Booking& b, const std::string& name, bool firstTime)
    {
        const PersonState& st = people_[size_t(b.person)];
        if (st.staffNo.isEmpty())
            return;
        const QString post = b.holding < int(st.slots.size()) ? st.slots[size_t(b.holding)].segmentOn(b.day).post : QString();
        int line = -1;
        for (int i = 0; i < int(s.lines.size()); ++i)
            if (s.lines[size_t(i)].staffNo == st.staffNo &&
                (line < 0 || (s.lines[size_t(i)].postCode == post && s.lines[size_t(line)].postCode != post)))
                line = i;
        if (line < 0)
            return;
        attendance::HourSheetLine& l = s.lines[size_t(line)];
        std::optional<std::pair<int, QString>> keeper; // department and post
        if (b.day >= st.start && (!st.left.isValid() || b.day <= st.left))
            for (const SlotState& slot : st.slots) {
                if (!slot.runsOn(b.day))
                    continue;
                const SlotState::Segment& g = slot.segmentOn(b.day);
                if (isHourType(g.type) && (!keeper || std::pair(g.dept, g.post) < *keeper))
                    keeper = std::pair(g.dept, g.post);
            }
        const bool own = keeper && keeper->second == l.postCode;
        const std::string before = dayResultsOf(st.staffNo, b.day);
        attendance::HourDayItemSave e;
        e.sheetId = s.sheetId;
        e.staffNo = st.staffNo;
        e.day = b.day;
        e.itemCode = kRegisterItem;
        e.quantityText = QStringLiteral("4");
        e.unit = QStringLiteral("小时");
        e.typeId = s.groupId;
        e.postCode = l.postCode;
        // The day panel reads the hour type's own row of the day: another type's result of the day
        // (his other post's day sheet) is not the entry it replaces.
        const std::optional<attendance::HourDayItem> stored =
            attendance::readHourDayItem(db(), st.staffNo, b.day, s.groupId);
        if (stored)
            e.loaded = stored->stamp;
        const attendance::HourDayItemResult r = attendance::saveHourDayItem(db(), e);
        const std::string what = name + ": the hour day entry of " + text(st.staffNo) + " on " + text(isoDate(b.day)) +
                                 " on " + text(l.postCode);
        if (checked(Invariant::HourEntryOnItsOwnDays)) {
            const std::string after = dayResultsOf(st.staffNo, b.day);
            if (after != before)
                fail(what + " changed what a day sheet booked:" + before + " became" + after);
            if (r.refusal.isEmpty() != own)
                fail(what + (r.refusal.isEmpty() ? " was taken, while the day is not its line's alone"
                                                 : " was refused on its line's own day: " + text(r.refusal)));
        }
        if (!r.refusal.isEmpty())
            return;
        for (size_t c = 0; c < s.items.size(); ++c) {
            if (s.items[c].code != kRegisterItem)
                continue;
            Decimal total = attendance::leadingDecimal(l.items[c]);
            if (stored && stored->code == kRegisterItem && total > Decimal())
                total = std::max(Decimal(), total - attendance::leadingDecimal(stored->quantity));
            l.items[c] = attendance::plainNumber(total + r.quantity);
            if (s.monthKey == QStringLiteral("202406"))
                hourLineLeave_[{st.staffNo, l.postCode}] =
                    attendance::dayEquivalent(attendance::leadingDecimal(l.items[c]), s.items[c].unit);
        }
        l.figures.attendedDays = attendance::plainNumber(attendance::attendedDaysAfterDeductions(l, s.items));
        if (firstTime) {
            // The entry replaces what the day held, a register entry the hour sheet took too.
            if (stored && stored->code == kRegisterItem && stored->remark == attendance::kTypedItemRemark)
                booked_[{st.staffNo, kRegisterItem}] -= attendance::leadingDecimal(stored->quantity);
            booked_[{st.staffNo, kRegisterItem}] += r.quantity;
            b.entry = kRegisterItem;
        }
    }

    bool process(attendance::SheetModel& m, int t, const std::string& name, attendance::MatchScope scope, bool book)
    {
        if (refused(attendance::saveSheet(db(), m, {QStringLiteral("D1"), kClerkName}, {}).refusal, name + " save"))
            return false;
        QString refusal;
        attendance::runMatching(db(), m, scope, attendance::PunchTolerances::fromStored(5, 5, 1, 1), kToday, &refusal);
        if (refused(refusal, name + " matching"))
            return false;
        if (book)
            for (const Booking& b : bookings_)
                if (!bookOn(m, t, b, name))
                    return false;
        for (int r = 0; r < m.rowCount(); ++r)
            attendance::refreshRowTotals(db(), m, r);
        return !refused(attendance::saveSheet(db(), m, {QStringLiteral("D1"), kClerkName}, attendance::stampSheet(db(), m.sheetId))
                            .refusal,
                        name + " save after processing");
    }

    // The type whose sheet takes a register entry (as the month ended up): the register's own
    // while a post of his stands in it that day, else the one a move handed the holding's day to.
    int takingType(const std::pair<QString, QDate>& key, const RegisterEntry& r) const
    {
        for (const PersonState& st : people_)
            if (st.staffNo == key.first) {
                for (int h = 0; h < int(st.slots.size()); ++h)
                    if (const SlotState* slot = slotOn(st, h, key.second); slot && slot->typeOn(key.second) == r.type)
                        return r.type;
                const SlotState* own = slotOn(st, r.holding, key.second);
                return own ? own->typeOn(key.second) : r.type;
            }
        return r.type;
    }

    // The register entries of the period the type's import takes.
    void takeRegisterEntries(int t, const attendance::DayRange& period)
    {
        for (auto& [key, r] : registerEntries_)
            if (key.second >= period.first && key.second <= period.last && takingType(key, r) == t)
                r.taken = true;
    }

    // Books the item on the person's day of the sheet, when the holding stands in the sheet's
    // type on the day (as the month ended up) and the day lies in its period; confirms the day.
    bool bookOn(attendance::SheetModel& m, int t, const Booking& b, const std::string& name)
    {
        const PersonState& st = people_[size_t(b.person)];
        const SlotState* slot = slotOn(st, b.holding, b.day);
        const int i = m.period.indexOf(b.day);
        if (slot == nullptr || slot->typeOn(b.day) != t || i < 0)
            return true;
        for (const attendance::SheetRow& row : m.rows) {
            if (row.staffNo != st.staffNo || !row.days[size_t(i)].held || row.days[size_t(i)].resultId == 0)
                continue;
            attendance::SaveItemRequest item;
            item.resultId = row.days[size_t(i)].resultId;
            item.entry = b.entry;
            item.quantityText = b.quantity;
            item.unit = QStringLiteral("小时");
            item.sheet = attendance::sheetRefOf(m);
            item.issuer = kClerkName;
            item.now = QDateTime(kToday, QTime(8, 30));
            if (refused(attendance::saveDayItem(db(), item), name + " item of " + text(st.staffNo)))
                return false;
            QString refusal;
            if (attendance::confirmDays(db(), attendance::sheetRefOf(m), item.resultId, {}, &refusal).size() != 1) {
                fail(name + ": the day " + text(isoDate(b.day)) + " of " + text(st.staffNo) +
                     " is not confirmed: " + text(refusal));
                return false;
            }
            booked_[{st.staffNo, b.entry.left(2)}] += *Decimal::parse(b.quantity);
            // A register entry of the day that no import took yet is left by the later one that
            // would: the employee-day holds its item already (the clerk's, on this sheet).
            if (const auto r = registerEntries_.find({st.staffNo, b.day});
                b.entry.left(2) == kRegisterItem && r != registerEntries_.end() && !r->second.taken) {
                booked_[{st.staffNo, kRegisterItem}] -= *Decimal::parse(kRegisterQuantity);
                r->second.taken = true;
            }
            return true;
        }
        fail(name + ": no line of " + text(st.staffNo) + " holds a matched " + text(isoDate(b.day)));
        return false;
    }

    // The days each person attended on the lines of his approved sheets of June (a sheet cut off
    // on the 25th holds 26 May to 25 June), as attendance hands them to the pay sheets of June.
    std::map<QString, Decimal> daysAttendedInJune()
    {
        std::map<QString, Decimal> days;
        for (const attendance::ApprovedLine& line : attendance::approvedMonthAttendance(db(), QStringLiteral("202406")))
            if (line.days)
                days[line.staffNo] += *line.days;
        return days;
    }


    // A submitted (and approved) sheet locks exactly the roster days its lines hold: a roster
    // write on a day is refused as locked just when some line of the person holds the day.
    // Probed on the days where that may change.
    void checkLocks()
    {
        for (const PersonState& st : people_) {
            if (st.staffNo.isEmpty())
                continue;
            const QString lockedText = scheduling::lockedDaysRefusalOf(db(), st.staffNo);
            // The days where what holds him may change, and the month's ends: a write on each
            // is a transaction, and the days between behave as their neighbours.
            std::set<QDate> days{kJune, kJune.addDays(14), QDate(2024, 6, 30), st.start, st.left, st.left.addDays(1)};
            for (const SlotState& s : st.slots) {
                days.insert({s.start, s.end, s.end.addDays(1)});
                for (const SlotState::Segment& segment : s.types)
                    days.insert({segment.from.addDays(-1), segment.from});
            }
            for (const QDate& d : days) {
                if (!d.isValid() || d < std::max(st.start, kJune) || d.month() != 6)
                    continue;
                if (st.left.isValid() && d > st.left && !checked(Invariant::LocksAfterALeaving))
                    break;
                // An hour sheet locks no roster day.
                bool held = false;
                if (!st.left.isValid() || d <= st.left)
                    for (const SlotState& s : st.slots)
                        held = held || (s.runsOn(d) && !isHourType(s.typeOn(d)));
                const QString r = scheduling::writeRosterDays(db(), {rosterDay(st.staffNo, d)});
                if (!r.isEmpty() && r != lockedText)
                    fail(text(st.staffNo) + " roster on " + text(isoDate(d)) + " refused: " + text(r));
                else if (r.isEmpty() == held)
                    fail(text(st.staffNo) + " roster on " + text(isoDate(d)) + (held ? " is open" : " is locked") +
                         ", while " + (held ? "a line holds it" : "no line holds it"));
            }
        }
    }

    // A rejection releases exactly the roster days the sheet's lines hold: each is open again
    // unless a line of another submitted sheet holds it.
    void checkReleased(const attendance::SheetModel& m, const std::string& name)
    {
        for (const attendance::SheetRow& row : m.rows) {
            const QString lockedText = scheduling::lockedDaysRefusalOf(db(), row.staffNo);
            for (int i = 0; i < int(row.days.size()); ++i) {
                const QDate d = m.period.day(i);
                if (!row.days[size_t(i)].held)
                    continue;
                const bool locked = submittedDays_.count({row.staffNo, d}) > 0;
                const QString r = scheduling::writeRosterDays(db(), {rosterDay(row.staffNo, d)});
                if (!r.isEmpty() && r != lockedText)
                    fail(name + " rejected: " + text(row.staffNo) + " roster on " + text(isoDate(d)) +
                         " refused: " + text(r));
                else if (r.isEmpty() == locked)
                    fail(name + " rejected: " + text(row.staffNo) + " roster on " + text(isoDate(d)) +
                         (locked ? " is open while another submitted sheet holds it"
                                 : " stays locked while no submitted sheet holds it"));
            }
        }
    }

    // The memberships as the membership window lists them, to read beside a failure.
    void memberships()
    {
        for (const qint64 type : types_) {
            for (const attendance::MemberRow& r : attendance::loadMembers(db(), type))
                fail("  (member of K" + std::to_string(type) + ": " + text(r.staffNo) + " " + text(r.postCode) + " " +
                     text(r.holding) + " from " + text(isoDate(r.start)) + ")");
            for (const attendance::MemberRow& r : attendance::loadLeavers(db(), type))
                fail("  (leaver of K" + std::to_string(type) + ": " + text(r.staffNo) + " " + text(r.postCode) + " " +
                     text(r.holding) + " from " + text(isoDate(r.start)) + ")");
            for (const attendance::NewMemberRow& r : attendance::loadNewMembers(db(), type))
                fail("  (new member of K" + std::to_string(type) + ": " + text(r.staffNo) + " " + text(r.postCode) +
                     " " + text(r.holding) + ")");
        }
    }

    // ---- what must hold

    // A staff number names at most one person: over everybody the records browser lists (on a
    // post, without one, departed), a number compared as its canonical form (NFKC, trimmed)
    // belongs to one record.
    void checkNumbers()
    {
        std::map<QString, std::set<qint64>> holders;
        for (const personnel::EmployeeList& list :
             {personnel::companyEmployees(db()), personnel::unplacedEmployees(db()), personnel::departedEmployees(db())})
            for (const personnel::EmployeeListRow& r : personnel::employeeRows(db(), list)) {
                holders[r.staffNo.normalized(QString::NormalizationForm_KC).trimmed()].insert(r.id);
                if (r.formalNo && !r.formalNo->isEmpty())
                    holders[r.formalNo->normalized(QString::NormalizationForm_KC).trimmed()].insert(r.id);
            }
        for (const auto& [number, ids] : holders)
            if (ids.size() > 1)
                fail("staff number " + text(number) + " names " + std::to_string(ids.size()) + " people");
    }

    // Every punch is its card's holder's of its day, or its number's: each person's clock
    // punches, as every punch reader reads them, are exactly the ones he made.
    void checkPunches()
    {
        const auto minutes = [](const std::vector<QDateTime>& times) {
            QStringList out;
            for (const QDateTime& t : times)
                out << t.toString(QStringLiteral("MM-dd HH:mm"));
            out.sort();
            return out;
        };
        for (int p = 0; p < int(people_.size()); ++p) {
            const PersonState& st = people_[size_t(p)];
            if (st.staffNo.isEmpty())
                continue;
            const QStringList got = minutes(attendance::clockPunchesOf(db(), st.staffNo, QDateTime(kFirstPunchDay, QTime(0, 0)),
                                                                QDateTime(kLastPunchDay.addDays(1), QTime(0, 0))));
            const QStringList made = minutes(punched_[p]);
            if (got == made)
                continue;
            QStringList extra, missing;
            for (const QString& t : got)
                if (!made.contains(t))
                    extra << t;
            for (const QString& t : made)
                if (!got.contains(t))
                    missing << t;
            fail(text(st.staffNo) + "'s punches: " + std::to_string(got.size()) + " read, " +
                 std::to_string(made.size()) + " made; not his: " + text(extra.mid(0, 4).join(' ')) +
                 "; his, missing: " + text(missing.mid(0, 4).join(' ')));
        }
    }

    // Every item booked once (on a day, or in the register) is counted once over all the
    // person's lines of all the approved sheets.
    void checkItems()
    {
        std::map<std::pair<QString, QString>, Decimal> counted;
        for (const Built& b : sheets_) {
            const auto read = attendance::readSheet(db(), b.id);
            if (!read)
                continue; // checkDays says so
            for (const char* entry : kItemEntries) {
                const QString code = QString::fromUtf8(entry).left(2);
                const int column = read->model.itemIndex(code);
                if (column < 0)
                    continue;
                for (const attendance::SheetRow& row : read->model.rows)
                    if (row.items[size_t(column)] != Decimal())
                        counted[{row.staffNo, code}] += row.items[size_t(column)];
            }
        }
        for (const HourBuilt& b : hourSheets_) {
            const auto read = attendance::readHourSheet(db(), b.id);
            if (!read)
                continue; // checkDays says so
            for (size_t c = 0; c < read->sheet.items.size(); ++c)
                for (const char* entry : kItemEntries)
                    if (read->sheet.items[c].code == QString::fromUtf8(entry).left(2))
                        for (const attendance::HourSheetLine& line : read->sheet.lines)
                            if (c < line.items.size() && attendance::leadingDecimal(line.items[c]) != Decimal())
                                counted[{line.staffNo, read->sheet.items[c].code}] += attendance::leadingDecimal(line.items[c]);
        }
        std::set<std::pair<QString, QString>> keys;
        for (const auto& [k, v] : counted)
            keys.insert(k);
        for (const auto& [k, v] : booked_)
            keys.insert(k);
        for (const auto& k : keys) {
            const Decimal want = booked_.count(k) ? booked_[k] : Decimal();
            const Decimal got = counted.count(k) ? counted[k] : Decimal();
            if (want != got)
                fail(text(k.first) + "'s item " + text(k.second) + ": " + text(got.toString()) +
                     " counted over his lines, " + text(want.toString()) + " booked");
        }
    }

    // The approved hour lines of June, as attendance hands them to pay, attend each day the
    // person's holdings on the hour type hold in the June hour sheet's period once (he punches
    // every day he is employed), less the leave its item cell holds (4 hours entered, 2 hours
    // the register's, in days).
    void checkHourAttendance()
    {
        std::map<QString, Decimal> got, want;
        for (const attendance::ApprovedLine& line : attendance::approvedMonthAttendance(db(), QStringLiteral("202406")))
            if (line.hourSheet && line.days)
                got[line.staffNo] += *line.days;
        const attendance::HourSheetPeriod period = attendance::hourSheetPeriod(month_.hours.cutOff, kJune);
        for (int p = 0; p < int(people_.size()); ++p) {
            const PersonState& st = people_[size_t(p)];
            if (st.staffNo.isEmpty())
                continue;
            for (QDate d = period.first; d <= period.last; d = d.addDays(1))
                if (d >= st.start && (!st.left.isValid() || d <= st.left) &&
                    std::any_of(st.slots.begin(), st.slots.end(),
                                [&](const SlotState& s) { return s.runsOn(d) && isHourType(s.typeOn(d)); }))
                    want[st.staffNo] += Decimal::whole(1);
        }
        for (const auto& [line, leave] : hourLineLeave_)
            want[line.first] -= leave;
        for (const auto& [staff, days] : want)
            if (got[staff] != days)
                fail(text(staff) + "'s approved hour lines attend " + text(got[staff].toString()) + " days, his hour days are " +
                     text(days.toString()));
        for (const auto& [staff, days] : got)
            if (!want.count(staff) && days != Decimal())
                fail(text(staff) + "'s approved hour lines attend " + text(days.toString()) + " days, he has no hour day");
    }

    // Every person-day of a membership lies on exactly one line of one sheet of its type (a
    // person with two posts on one sheet has each day once, on one of his lines), none before a
    // start or after a leaving; a line holds days only of a post its person held.
    void checkDays()
    {
        struct Holder
        {
            int type;
            QString post;
        };
        std::map<std::pair<QString, QDate>, std::vector<Holder>> held;
        for (const Built& b : sheets_) {
            const auto read = attendance::readSheet(db(), b.id);
            if (!read) {
                fail("sheet " + text(b.number) + " cannot be read back");
                continue;
            }
            const int type = int(std::find(types_.begin(), types_.end(), b.type) - types_.begin());
            for (const attendance::SheetRow& row : read->model.rows)
                for (int i = 0; i < int(row.days.size()); ++i)
                    if (row.days[size_t(i)].held)
                        held[{row.staffNo, read->model.period.day(i)}].push_back({type, row.postCode});
        }
        // An hour sheet's line holds the days it keeps and schedules (everybody has a roster of
        // every day).
        for (const HourBuilt& b : hourSheets_) {
            const auto read = attendance::readHourSheet(db(), b.id);
            if (!read) {
                fail("hour sheet " + std::to_string(b.id) + " cannot be read back");
                continue;
            }
            const std::vector<attendance::HourSheetLine>& lines = read->sheet.lines;
            const std::vector<attendance::HourLineDays> days =
                attendance::hourScheduleDays(db(), lines, attendance::hourSheetPeriod(b.cutOff, b.month));
            const std::vector<std::vector<bool>> keeps = attendance::hourDayKeepers(days);
            for (size_t i = 0; i < lines.size() && i < days.size(); ++i)
                for (size_t k = 0; k < days[i].days.size(); ++k)
                    if (const attendance::HourDay& d = days[i].days[k]; d.scheduled && keeps[i][k])
                        held[{lines[i].staffNo, QDate::fromString(d.dayKey, QStringLiteral("yyyyMMdd"))}].push_back(
                            {hourType(), lines[i].postCode});
        }
        for (const PersonState& st : people_) {
            if (st.staffNo.isEmpty())
                continue;
            for (QDate d = kJune; d.month() == 6; d = d.addDays(1)) {
                // A sheet, day or hour, has each of his days once, on one of his lines.
                std::map<int, int> expected;
                if (d >= st.start && (!st.left.isValid() || d <= st.left))
                    for (const SlotState& s : st.slots)
                        if (s.runsOn(d))
                            expected[s.typeOn(d)] = 1;
                const auto it = held.find({st.staffNo, d});
                const std::vector<Holder> lines = it == held.end() ? std::vector<Holder>{} : it->second;
                for (int type = 0; type < int(types_.size()); ++type) {
                    const int count = int(std::count_if(lines.begin(), lines.end(),
                                                        [&](const Holder& h) { return h.type == type; }));
                    const int wanted = expected.count(type) ? expected[type] : 0;
                    if (count == wanted)
                        continue;
                    std::string on;
                    for (const Holder& h : lines)
                        on += " K" + std::to_string(h.type + 1) + ":" + text(h.post);
                    fail(text(st.staffNo) + " on " + text(isoDate(d)) + ": " + std::to_string(count) +
                         " lines of K" + std::to_string(type + 1) + " hold the day (" + on + " ), expected " +
                         std::to_string(wanted));
                }
            }
        }
        if (checked(Invariant::PostDayOnOneLine))
            for (const auto& [key, lines] : held) {
                std::map<QString, std::pair<int, std::string>> on;
                for (const Holder& h : lines) {
                    ++on[h.post].first;
                    on[h.post].second += " K" + std::to_string(h.type + 1);
                }
                for (const auto& [post, sheets] : on)
                    if (sheets.first > 1)
                        fail(text(key.first) + "'s post " + text(post) + " on " + text(isoDate(key.second)) +
                             " is held by the lines of" + sheets.second);
            }
        for (const auto& [key, lines] : held) {
            const auto person = std::find_if(people_.begin(), people_.end(),
                                             [&](const PersonState& p) { return p.staffNo == key.first; });
            for (const Holder& h : lines)
                if (person == people_.end() || !person->postsEver.contains(h.post))
                    fail(text(key.first) + " on " + text(isoDate(key.second)) + " held on post " + text(h.post) +
                         " he never held");
        }
    }
};

} // namespace

void showValue(const PersonSpec& p, std::ostream& os)
{
    os << "from " << (p.startDay == 0 ? std::string("January") : "June " + std::to_string(p.startDay)) << " posts in D";
    for (size_t h = 0; h < p.posts.size(); ++h)
        os << (h ? ",D" : "") << p.posts[h] + 1;
    os << (p.card ? ", a card on his record" : "") << (p.byHours ? ", kept by hours" : "");
}

void showValue(const Event& e, std::ostream& os)
{
    os << "June " << e.day << ": " << kindName(e.kind) << " of " << staffText(e.person) << " holding " << e.holding
       << (e.kind == EventKind::Transfer || e.kind == EventKind::PartTimeEntry ? " to D" + std::to_string(e.dept + 1) : "")
       << (e.kind == EventKind::CardHandedOver
               ? " to " + staffText(e.other)
               : "")
       << (e.kind == EventKind::ItemBooked ? (e.dept == 0 ? " (事假)" : " (加班)") : "")
       << (e.stayOnOldPost ? " (stays on the old sheet)" : "")

       << (e.kind == EventKind::Transfer && !e.payOnOldPost ? " (paid on the new post this month)" : "");
}

void showValue(const HourSetup& h, std::ostream& os)
{
    if (!h.on()) {
        os << "no hour type";
        return;
    }
    os << "D" << h.dept + 1 << " on the hour type from " << (h.from == 0 ? std::string("January") : "June " + std::to_string(h.from))
       << ", hour sheets cut off " << (h.cutOff == 0 ? std::string("at the month's end") : "on the " + std::to_string(h.cutOff) + "th");
}

std::string describe(const Month& m)
{
    std::ostringstream os;
    os << "types=" << m.types << "; ";
    showValue(m.hours, os);
    os << "\n";
    for (size_t p = 0; p < m.people.size(); ++p) {
        os << "  " << staffText(int(p)) << " ";
        showValue(m.people[p], os);
        os << "\n";
    }
    for (const Event& e : m.events) {
        os << "  ";
        showValue(e, os);
        os << "\n";
    }
    describePay(m.pay, os);
    if (!m.rejected.empty()) {
        os << "  rejected once: sheets";
        for (int s : m.rejected)
            os << " " << s;
        os << "\n";
    }
    return os.str();
}

namespace {
bool g_sharedDatabase = false;
}

SharedMonthDatabase::SharedMonthDatabase()
{
    openFreshDatabase();
    g_sharedDatabase = true;
}

SharedMonthDatabase::~SharedMonthDatabase()
{
    g_sharedDatabase = false;
    dropFreshDatabase();
}

std::vector<std::string> liveThrough(const Month& m, bool leaveOutAwaiting)
{
    q::payroll::offerPayMembershipsToOtherAreas(); // as the program does at start
    if (g_sharedDatabase) {
        // Never committed: the month's writes go when it ends, whatever it found.
        q::Transaction month(q::Db::shared());
        return MonthRun(m, leaveOutAwaiting).run();
    }
    openFreshDatabase();
    std::vector<std::string> failures;
    try {
        failures = MonthRun(m, leaveOutAwaiting).run();
    } catch (...) {
        dropFreshDatabase();
        throw;
    }
    dropFreshDatabase();
    return failures;
}

} // namespace qt_test::generated
