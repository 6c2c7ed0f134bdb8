#include "GeneratedCompany.h"

#include "DbFixture.h"

#include "attendance/approval/ApprovedMonth.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/HourBasedRules.h"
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
#include "organisation/DepartmentCategoryRules.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostCategoryRules.h"
#include "organisation/PostRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/EmployeeCategories.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/shifts/RosterLocks.h"
#include "scheduling/shifts/ShiftRules.h"
#include "workflow/postmoves/PostMoveRules.h"

#include <QDir>
#include <QTemporaryDir>

namespace qt_test::generated {

using namespace q;

namespace {
QString dayKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}
} // namespace

// ---- the company, as its windows make it

void GeneratedCompany::company()
{
    organisation::postcategories::addCategory(
        {QStringLiteral("01"), QStringLiteral("操作"), {}, false, false, {}}, kOp, db());
    organisation::postcategories::addCategory(
        {QStringLiteral("09"), QStringLiteral("管理"), {}, false, false, {}}, kOp, db());
    if (refused(personnel::addEmployeeCategory(db(),
                                               {employeeCategoryCode_, QStringLiteral("正式工"), {}, false}),
                "employee category"))
        return;
    // The departments' category, without which the login offers none of their posts.
    if (refused(organisation::addDepartmentCategory(db(), {QStringLiteral("01"), QStringLiteral("生产"), QDate(2020, 1, 1), {}}, kOp),
                "department category"))
        return;
    for (int d = 0; d < 2; ++d) {
        organisation::DepartmentRecord r;
        r.code = QString::fromLatin1(kDeptCodes[d]);
        r.name = QString::fromUtf8(kDeptNames[d]);
        r.category = QStringLiteral("01");
        r.start = QDate(2020, 1, 1);
        if (refused(organisation::insertDepartment(db(), r, QString(), kOp), "department"))
            return;
    }
    // The break of an hour a working day leaves out of a line kept by hours: the clerk's
    // department's, which the sheets are built with and stored under.
    scheduling::saveThresholds(db(), {QString::fromLatin1(kDeptCodes[0]), QString::fromLatin1(kDeptCodes[1])},
                               {{QStringLiteral("休息"), QStringLiteral("1")}}, kOp,
                               QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    // The items the clerk books, as the attendance item window adds them.
    if (refused(attendance::addAttendanceCategory(
                    db(), {QStringLiteral("A"), QStringLiteral("缺勤"), {}, true, false})
                    .refusal,
                "attendance category") ||
        refused(attendance::addAttendanceCategory(
                    db(), {QStringLiteral("B"), QStringLiteral("加班"), {}, false, false})
                    .refusal,
                "attendance category"))
        return;
    for (const char* entry : kItemEntries) {
        const QString e = QString::fromUtf8(entry);
        const attendance::AttendanceItem item{e.left(2),
                                              e.mid(3),
                                              QStringLiteral("小时"),
                                              e.startsWith(QStringLiteral("01")) ? QStringLiteral("A")
                                                                                 : QStringLiteral("B"),
                                              {}};
        if (refused(attendance::addAttendanceItem(db(), item).refusal, "attendance item"))
            return;
    }
    clerkPost_ = post(0, QStringLiteral("09"), QStringLiteral("考勤员"));
    approverPost_ = post(0, QStringLiteral("09"), QStringLiteral("经理"));
    const int count = dayTypes();
    const bool hoursFromTheStart = month_.hours.on() && month_.hours.from == 0;
    for (int t = 0; t < count; ++t) {
        std::vector<int> covered;
        for (int d = 0; d < 2; ++d)
            if ((count == 1 || d == t) && !(hoursFromTheStart && d == month_.hours.dept))
                covered.push_back(d);
        if (!addType(t == 0 ? QStringLiteral("自然月") : QStringLiteral("二十五日截止"), t, t == 0 ? 0 : 25,
                     covered))
            return;
    }
    if (month_.hours.on()) {
        // The hour sheets' cut-off day, the hour type kept to the same periods, and the
        // department's post category 01 attended by hours.
        const int cutOff = month_.hours.cutOff;
        if (cutOff != 0 && refused(attendance::saveCutOffDay(db(), cutOff, attendance::stampCutOffDay(db()),
                                                             QDate(2024, 1, 1)),
                                   "hour sheets' cut-off day"))
            return;
        const int dept = month_.hours.dept;
        if (!addType(QStringLiteral("按工时"), dept, cutOff,
                     hoursFromTheStart ? std::vector<int>{dept} : std::vector<int>{}))
            return;
        if (refused(attendance::saveHourPairs(
                        db(), {{QString::fromLatin1(kDeptCodes[dept]), QStringLiteral("01")}}, kBefore, kOp),
                    "hour setting"))
            return;
    }
    pay_.company(clerkPost_, approverPost_);
}

// An attendance type as its window adds it (its department `dept`, its cut-off day), covering
// the departments `covered`, post category 01 and the employee category, with its clerk and
// its approver.
bool GeneratedCompany::addType(const QString& name, int dept, int cutOff, const std::vector<int>& covered)
{
    attendance::AttendanceTypeForm f;
    f.adding = true;
    f.number = QStringLiteral("K%1").arg(types_.size() + 1);
    f.name = name;
    f.deptText = QStringLiteral("%1 %2").arg(QString::fromLatin1(kDeptCodes[dept]),
                                             QString::fromUtf8(kDeptNames[dept]));
    f.cutOffText = QString::number(cutOff);
    f.start = kBefore;
    const attendance::SaveTypeResult saved = attendance::saveAttendanceType(db(), f);
    if (refused(saved.refusal, "attendance type"))
        return false;
    types_.push_back(saved.id);
    cutOffs_.push_back(cutOff);
    attendance::CoverageChoice c;
    for (const int d : covered)
        c.departments.push_back({QString::fromLatin1(kDeptCodes[d]), 0, true});
    c.postCategories.push_back({QStringLiteral("01"), 0, true});
    c.employeeCategories.push_back({employeeCategoryCode_, 0, true});
    attendance::saveCoverage(db(), saved.id, c, kOp, kBefore);
    attendance::ClerkForm clerk;
    clerk.typeId = saved.id;
    clerk.postText = clerkPost_ + QStringLiteral(" 考勤员");
    clerk.holderName = kClerkName;
    clerk.start = kBefore;
    if (refused(attendance::saveClerk(db(), clerk).refusal, "clerk"))
        return false;
    return !refused(attendance::addApprovalStep(db(), saved.id, QStringLiteral("D1 一车间"),
                                                approverPost_ + QStringLiteral(" 经理"))
                        .refusal,
                    "approval step");
}

// The department moves over to the hour type on the day: its day type's clerk gives up the
// department (the coverage unticked from the day) and ends the memberships the leaver list
// then shows on its posts the day before (deletes one that had not begun yet); the hour
// type's clerk takes the department up and adds each of them on the same post from the day
// (or from the day the deleted one would have begun).
void GeneratedCompany::moveDepartmentToHours()
{
    const int dept = month_.hours.dept;
    const QString code = QString::fromLatin1(kDeptCodes[dept]);
    const QDate day = hourStart();
    const qint64 dayType = types_[size_t(month_.types == 2 ? dept : 0)], hours = types_[size_t(hourType())];
    const auto covering = [&](qint64 type, bool withDept) {
        const attendance::Coverage now = attendance::loadCoverage(db(), type);
        attendance::CoverageChoice c;
        for (const attendance::CoverageRow& r : now.departments)
            if (r.code != code)
                c.departments.push_back({r.code, r.id, true});
            else if (!withDept)
                c.departments.push_back({r.code, r.id, false});
        if (withDept)
            c.departments.push_back({code, 0, true});
        for (const attendance::CoverageRow& r : now.postCategories)
            c.postCategories.push_back({r.code, r.id, true});
        for (const attendance::CoverageRow& r : now.employeeCategories)
            c.employeeCategories.push_back({r.code, r.id, true});
        attendance::saveCoverage(db(), type, c, kOp, day);
    };
    covering(dayType, false);
    std::map<std::pair<QString, QString>, QDate> startOf;
    std::vector<qint64> ended;
    for (const attendance::MemberRow& r : attendance::loadLeavers(db(), dayType)) {
        if (r.deptCode != code)
            continue;
        if (r.start >= day) {
            attendance::deleteMembership(db(), r.id);
            startOf[{r.staffNo, r.postCode}] = r.start;
        } else {
            ended.push_back(r.id);
        }
    }
    if (!ended.empty())
        attendance::endMemberships(db(), ended, day.addDays(-1));
    covering(hours, true);
    std::map<QDate, std::vector<attendance::NewMemberRow>> from;
    for (const attendance::NewMemberRow& row : attendance::loadNewMembers(db(), hours)) {
        const auto it = startOf.find({row.staffNo, row.postCode});
        from[it == startOf.end() ? day : it->second].push_back(row);
    }
    for (const auto& [start, rows] : from) {
        const std::vector<qint64> ids = attendance::addMemberships(db(), hours, rows, start);
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t p = 0; p < people_.size(); ++p)
                if (people_[p].staffNo == rows[i].staffNo && month_.people[p].byHours) {
                    attendance::setHourScheme(db(), {ids[i]}, true);
                    attendance::setHourStandard(db(), {ids[i]}, 160);
                }
    }
    // The model: every running holding of the department stands on the hour type from the
    // day (or from the start of the membership it had not begun yet).
    for (PersonState& st : people_)
        for (SlotState& slot : st.slots) {
            if (slot.dept != dept || slot.end.isValid() || (st.left.isValid() && st.left < day))
                continue;
            SlotState::Segment& last = slot.types.back();
            if (last.from >= day)
                last.type = hourType();
            else
                slot.types.push_back({day, hourType(), last.post, last.dept});
        }
}

// A new post of the department, as the post register adds it; its code.
QString GeneratedCompany::post(int dept, const QString& category, const QString& name)
{
    organisation::posts::PostInput in;
    in.categoryCode = category;
    in.name = name.isEmpty() ? QStringLiteral("岗位%1").arg(++postSerial_) : name;
    in.setupDate = QDate(2020, 1, 1);
    const organisation::posts::PostsAdded added =
        organisation::posts::addPosts(QString::fromLatin1(kDeptCodes[dept]), in, 1, false, kOp, db());
    if (refused(added.refusal, "post") || added.codes.isEmpty())
        return {};
    return added.codes.front();
}

// A person's record saved without a post, then entered on his posts, and the clerk adds his
// new memberships from his first day.
void GeneratedCompany::enter(int p)
{
    const PersonSpec& wanted = month_.people[size_t(p)];
    PersonState& st = people_[size_t(p)];
    st.staffNo = QStringLiteral("E%1").arg(p + 1, 2, 10, QLatin1Char('0'));
    st.start = wanted.startDay == 0 ? kBefore : kJune.addDays(wanted.startDay - 1);
    personnel::NewRecord r;
    r.values.insert(QStringLiteral("txtName"), QStringLiteral("员工") + st.staffNo);
    r.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
    r.values.insert(QStringLiteral("optMan"), QStringLiteral("男"));
    r.values.insert(QStringLiteral("txtRZDate"), isoDate(st.start));
    const QString card = wanted.card ? newCard() : QString();
    if (wanted.card)
        r.values.insert(QStringLiteral("txtCard"), card);
    r.staffNumber = st.staffNo;
    r.unplaced = true;
    r.operatorNo = kOp;
    if (refused(personnel::saveNewRecord(db(), r).refusal, "record of " + text(st.staffNo)))
        return;
    if (wanted.card)
        cards_.push_back({card, p, st.start, {}});
    for (size_t h = 0; h < wanted.posts.size(); ++h) {
        const int dept = wanted.posts[h];
        const QString target = post(dept);
        workflow::PostMove m;
        m.kind = h == 0 ? workflow::MoveKind::Entry : workflow::MoveKind::PartTimeEntry;
        m.staffNo = st.staffNo;
        m.targetPost = target;
        m.currentPost = h == 0 ? QString() : st.slots.front().post;
        m.holdings = workflow::seen(workflow::openHoldings(db(), st.staffNo));
        m.date = st.start;
        if (refused(workflow::makePostMove(db(), m, kOp).refusal, "entry of " + text(st.staffNo)))
            return;
        st.slots.push_back(
            {target, dept, h == 0, st.start, {}, {{st.start, typeOfDept(dept, st.start), target, dept}}});
        st.postsEver.insert(target);
    }
    addMembers(p, st.start);
    pay_.newMembers(st.start);
}

// The clerk of each type adds the person's rows the membership window lists as new, from
// his first day on them, and ticks 综合工时 (160 hours) on them for a person kept by hours.
void GeneratedCompany::addMembers(int p, const QDate& from)
{
    const QString& staffNo = people_[size_t(p)].staffNo;
    for (const qint64 type : types_) {
        std::vector<attendance::NewMemberRow> rows;
        for (const attendance::NewMemberRow& row : attendance::loadNewMembers(db(), type))
            if (row.staffNo == staffNo)
                rows.push_back(row);
        if (rows.empty())
            continue;
        const std::vector<qint64> ids = attendance::addMemberships(db(), type, rows, from);
        if (month_.people[size_t(p)].byHours) {
            attendance::setHourScheme(db(), ids, true);
            attendance::setHourStandard(db(), ids, 160);
        }
    }
}

// ---- cards

// The card the person holds on the day, as the month gave it; empty for none.
QString GeneratedCompany::cardOn(int p, const QDate& d) const
{
    for (const CardSpan& c : cards_)
        if (c.person == p && c.holds(d))
            return c.card;
    return {};
}

// The card issue window gives the person `card` on the day: found by his staff number, shown
// with the card he carries. The month's holdings follow the issue's rule: the card's other
// holding and his own end on the day.
bool GeneratedCompany::issue(int p, const QString& card, const QDate& day)
{
    const QString& staffNo = people_[size_t(p)].staffNo;
    std::optional<attendance::CardEmployee> found;
    for (const attendance::CardEmployee& e :
         attendance::searchCardEmployees(db(), attendance::CardSearchField::StaffNo, staffNo))
        if (e.staffNo == staffNo)
            found = e;
    if (!found) {
        fail("card issue: " + text(staffNo) + " is not listed");
        return false;
    }
    if (refused(attendance::issueCard(db(), *found, found->card, card, day),
                "card " + text(card) + " issued to " + text(staffNo)))
        return false;
    for (CardSpan& c : cards_)
        if ((c.card == card || c.person == p) && !c.until.isValid())
            c.until = std::max(day, c.from);
    cards_.push_back({card, p, day, {}});
    return true;
}

// ---- the roster: everybody works 08:00 to 17:00 from his start, every day or on the working days
// of his roster, as the roster calendar writes it, from the first day of the earliest sheet to the
// last of the latest

bool GeneratedCompany::works(int p, const QDate& d) const
{
    return rosterWorks(p < int(rosterKinds_.size()) ? rosterKinds_[size_t(p)] : 0, d);
}

scheduling::RosterWrite GeneratedCompany::rosterDay(const QString& staffNo, const QDate& d, bool rest) const
{
    scheduling::RosterWrite w;
    w.staffNo = staffNo;
    w.day = dayKey(d);
    if (rest) {
        w.rest = 1;
        w.on = QVariant();
        w.off = QVariant();
        return w;
    }
    w.on = QVariant(dayKey(d) + QStringLiteral(" 08:00"));
    w.off = QVariant(dayKey(d) + QStringLiteral(" 17:00"));
    return w;
}

void GeneratedCompany::rosters()
{
    std::vector<scheduling::RosterWrite> writes;
    for (int p = 0; p < int(people_.size()); ++p) {
        const PersonState& st = people_[size_t(p)];
        if (!st.staffNo.isEmpty())
            for (QDate d = std::max(st.start, QDate(2024, 5, 26)); d <= lastRosterDay_; d = d.addDays(1))
                writes.push_back(rosterDay(st.staffNo, d, !works(p, d)));
    }
    if (!writes.empty())
        refused(scheduling::writeRosterDays(db(), writes), "roster");
}

// ---- the punches: everybody punches 07:58 and 17:02 on every day he is employed, from the
// first day of the earliest sheet to the last of the latest, with the card he holds that day
// (the terminal's punches, read into the workstation's store and uploaded), or without one
// at the time clock (its punches imported by staff number for the whole stretch)

void GeneratedCompany::punches()
{
    std::vector<std::pair<QString, QDateTime>> byCard;
    std::vector<attendance::ReadEntry> entries;
    std::vector<attendance::ExternalPunch> byNumber;
    for (int p = 0; p < int(people_.size()); ++p) {
        const PersonState& st = people_[size_t(p)];
        if (st.staffNo.isEmpty())
            continue;
        bool atTheClock = false;
        const QDate last = st.left.isValid() ? std::min(st.left, lastRosterDay_) : lastRosterDay_;
        for (QDate d = std::max(st.start, kFirstPunchDay); d <= last; d = d.addDays(1)) {
            const QString card = cardOn(p, d);
            const auto odd = punchTimes_.find({p, d});
            // Nobody punches on a rest day but where his odd days say so.
            if (!works(p, d) && odd == punchTimes_.end())
                continue;
            for (const QTime& t :
                 odd != punchTimes_.end() ? odd->second : std::vector<QTime>{QTime(7, 58), QTime(17, 2)}) {
                const QDateTime at(d, t);
                punched_[p].push_back(at);
                if (!card.isEmpty()) {
                    byCard.push_back({card, at});
                } else {
                    atTheClock = true;
                    byNumber.push_back({st.staffNo, QStringLiteral("员工") + st.staffNo,
                                        at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                        QString::number(byNumber.size() + 1)});
                }
            }
        }
        if (atTheClock)
            entries.push_back({st.staffNo, QStringLiteral("员工") + st.staffNo});
    }
    // A card given up still punches once at noon on its first day no longer held (found
    // again, or tried by its new holder): the punch is whoever holds the card that day, or
    // nobody's.
    for (const CardSpan& c : cards_) {
        if (!c.until.isValid() || c.until > lastRosterDay_)
            continue;
        const QDateTime noon(c.until, QTime(12, 0));
        byCard.push_back({c.card, noon});
        for (const CardSpan& h : cards_)
            if (h.card == c.card && h.holds(c.until))
                punched_[h.person].push_back(noon);
    }
    if (!entries.empty()) {
        if (attendance::checkStaffCodes(db(), entries) != int(entries.size()))
            fail("punch import: a staff number is not known");
        const attendance::ImportedPunches done =
            attendance::importPunches(db(), entries, byNumber, QDateTime(kFirstPunchDay, QTime(0, 0)),
                                      QDateTime(lastRosterDay_, QTime(23, 59, 59)));
        if (done.imported != int(byNumber.size()))
            fail("punch import: " + std::to_string(done.imported) + " of " + std::to_string(byNumber.size()) +
                 " punches imported");
    }
    if (!byCard.empty())
        upload(byCard);
}

// The terminal's punches, kept in a workstation's store of their own and uploaded.
void GeneratedCompany::upload(const std::vector<std::pair<QString, QDateTime>>& punches)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail("no folder for the terminal's store");
        return;
    }
    attendance::createAttendanceStores(dir.path());
    Db mdf(QStringLiteral("generated_months_mdf"));
    ConnectionTarget t;
    t.file = QDir(dir.path()).filePath(attendance::kAttendanceMdfFile);
    mdf.open(t);
    {
        Transaction kept(mdf);
        for (const auto& [card, at] : punches)
            attendance::storePunch(mdf, card, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        kept.commit();
    }
    attendance::uploadPunches(db(), mdf, 7, attendance::readPendingPunches(mdf),
                              QDateTime(kToday, QTime(8, 0)));
    mdf.close();
}

bool GeneratedCompany::decide(qint64 sheetId, const QString& number, bool agree, const std::string& name)
{
    qint64 step = 0;
    for (const attendance::TrailStep& s : attendance::approvalTrailOf(db(), number))
        if (s.open())
            step = s.id;
    if (step == 0) {
        fail(name + ": no open approval step");
        return false;
    }
    const attendance::Decision d{sheetId,
                                 step,
                                 agree ? QStringLiteral("同意") : QStringLiteral("重做"),
                                 QStringLiteral("D1"),
                                 approverPost_,
                                 kApproverName,
                                 kToday};
    const attendance::DecisionResult r =
        agree ? attendance::agreeSheet(db(), d) : attendance::disagreeSheet(db(), d);
    const attendance::Outcome wanted = agree ? attendance::Outcome::Approved : attendance::Outcome::Rejected;
    if (r.outcome != wanted) {
        fail(name + (agree ? " approval" : " rejection") + " refused: " + text(r.refusal));
        return false;
    }
    return true;
}

} // namespace qt_test::generated
