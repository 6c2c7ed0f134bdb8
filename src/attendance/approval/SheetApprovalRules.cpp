#include "attendance/approval/SheetApprovalRules.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalStepEngine.h"
#include "attendance/approval/ApprovedMonth.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/SheetDays.h"
#include "core/Dates.h"
#include "organisation/PostHoldings.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <set>

namespace q::attendance {

namespace {

QString key(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The time of day of a time the day pane shows: a stored or typed time ("8:05", "08:00:00"), or
// a dated one as the matching stores it ("YYYYMMDD HH:MM" planned, "YYYY-MM-DD HH:MM" punched),
// whose date is left aside. Seconds cut; invalid for a text that names no time of day.
QTime shownTimeOfDay(const QString& shown)
{
    const QString t = shown.trimmed();
    const int minute = minuteOfDay(QStringView(t).mid(t.lastIndexOf(QLatin1Char(' ')) + 1));
    return minute < 0 ? QTime() : QTime(minute / 60, minute % 60);
}

// The sheet's staff, as a sub-select bound to the sheet number.
const QString kStaffOfSheet = QStringLiteral("SELECT 员工编号 FROM 考勤表详细 WHERE 考勤表编号 = ?");

StoredSheet storedOf(const ApprovalSheet& s)
{
    StoredSheet o;
    o.id = s.id;
    o.number = s.number;
    o.typeId = s.typeId;
    o.byHours = s.byHours;
    o.month = s.period.month;
    o.cutOffDay = s.period.cutOffDay;
    o.period = {s.period.start, s.period.end};
    // A sheet in approval was submitted: its lines keep the days stored then.
    o.submitted = true;
    return o;
}

// The days the employee's lines hold on the sheet, by his staff number (none when he has no
// line on it): a day sheet's and an hour sheet's alike, so that a mover's days on another type
// before he came are not shown here.
HeldDays daysShown(Db& db, const ApprovalSheet& sheet, const QString& staffNo)
{
    HeldDays out;
    const QString staff = staffNo.trimmed();
    const HeldDays all = daysStoredLinesHold(db, storedOf(sheet));
    if (const auto it = all.constFind(staff); it != all.constEnd())
        out.insert(staff, *it);
    return out;
}

// The type whose bookings a sheet shows: its own, an hour sheet's too (its day entries and the
// register entries it took are booked by its type, SheetDays.h).
qint64 bookedBy(const ApprovalSheet& sheet)
{
    return sheet.typeId;
}

// An exact quantity column as the approval view shows it: Null stays Null.
QVariant shownQuantity(const Query& q, int i)
{
    return q.isNull(i) ? QVariant() : QVariant(q.decimal(i).toDouble());
}

VoucherLine voucherFrom(Query& q)
{
    VoucherLine v;
    v.id = q.value(0).toLongLong();
    v.number = q.str(1);
    v.staffNo = q.str(2);
    v.day = q.str(3);
    v.offsetDay = q.str(4);
    v.reason = q.str(5);
    v.issued = q.date(6);
    v.issuer = q.str(7);
    v.hours = shownQuantity(q, 8);
    return v;
}
const QString kVoucherColumns = QStringLiteral(
    "v.ID, v.调休单编号, v.工号, v.日期, v.调休日期, v.加班原因, v.签发日期, v.签发人, v.加班数量");

} // namespace

QString dashedKey(const QString& k)
{
    if (k.size() != 8)
        return k;
    return k.left(4) + QLatin1Char('-') + k.mid(4, 2) + QLatin1Char('-') + k.right(2);
}

// ---------------------------------------------------------------- inbox

QString InboxSheet::text() const
{
    return monthKey + QLatin1Char(' ') + deptName + QStringLiteral("[编号:") + number + QLatin1Char(']');
}

Inbox approvalInbox(Db& db, const QString& deptCode, const QString& postCode, int year)
{
    Inbox in;
    const QString base =
        QStringLiteral("SELECT t.考勤表ID, t.考勤表编号, t.考勤年月, d.职能部门名称, t.考勤部门编号, "
                       "MIN(CASE WHEN a.审批日期 IS NULL THEN 0 ELSE 1 END) "
                       "FROM 考勤表审批 a JOIN 考勤表 t ON a.考勤表编号 = t.考勤表编号 "
                       "JOIN 职能部门new d ON t.考勤部门编号 = d.职能部门编号 "
                       "WHERE a.部门代号 = ? AND a.岗位代号 = ? AND t.考勤年月 LIKE ? "
                       "GROUP BY t.考勤表ID, t.考勤表编号, t.考勤年月, d.职能部门名称, t.考勤部门编号 "
                       "ORDER BY t.考勤年月, t.考勤部门编号, t.考勤表编号");
    Query q(db, base, {deptCode, postCode, QString::number(year) + QLatin1Char('%')});
    std::vector<InboxSheet> decided;
    while (q.next()) {
        InboxSheet s{q.value(0).toLongLong(), q.str(1), q.str(2), q.str(3).remove(QStringLiteral("\r\n"))};
        (q.integer(5) == 0 ? in.waiting : decided).push_back(s);
    }
    // Newest month first; within a month by department, then number (the query's order).
    std::stable_sort(decided.begin(), decided.end(),
                     [](const InboxSheet& a, const InboxSheet& b) { return a.monthKey > b.monthKey; });
    in.decided = std::move(decided);
    return in;
}

// ---------------------------------------------------------------- opening a sheet

std::optional<ApprovalSheet> readApprovalSheet(Db& db, qint64 sheetId)
{
    const auto stored = storedSheet(db, sheetId);
    if (!stored)
        return std::nullopt;
    ApprovalSheet s;
    s.id = sheetId;
    s.number = stored->number;
    s.typeId = stored->typeId;
    s.byHours = stored->byHours;
    s.period = periodOf(*stored);
    return s;
}

std::vector<TrailStep> approvalTrailOf(Db& db, const QString& sheetNumber, const QDate& day)
{
    std::vector<TrailStep> out;
    std::vector<QVariant> values = q::organisation::heldInValues(day, day);
    values.push_back(sheetNumber);
    Query q(
        db,
        QStringLiteral(
            "SELECT a.ID, a.审批环节序号, a.部门代号, d.职能部门名称, a.审批人, e.姓名, a.审批日期, a.同意, "
            "a.审批意见 FROM 考勤表审批 a JOIN 职能部门new d ON a.部门代号 = d.职能部门编号 "
            "JOIN 岗位信息new p ON a.岗位代号 = p.岗位代号 LEFT JOIN %1 ph ON ph.岗位代号 = p.岗位代号 AND %2 "
            "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 "
            "WHERE a.考勤表编号 = ? ORDER BY a.审批环节序号, a.ID")
            .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph"))),
        values);
    while (q.next()) {
        TrailStep s;
        s.id = q.value(0).toLongLong();
        s.step = q.integer(1);
        s.dept = q.str(2) + QLatin1Char(' ') + q.str(3).remove(QStringLiteral("\r\n"));
        s.approver = q.str(4).isEmpty() ? q.str(5) : q.str(4);
        if (!q.isNull(6)) {
            s.date = isoDate(q.date(6));
            s.result = q.integer(7) != 0 ? QStringLiteral("同意") : QStringLiteral("不同意");
        }
        s.opinion = q.str(8);
        out.push_back(s);
    }
    return out;
}

std::vector<ApprovalRow> approvalRows(Db& db, const QString& sheetNumber)
{
    std::vector<ApprovalRow> out;
    const QString len = db.dialect().length(QStringLiteral("x.员工编号"));
    Query q(db,
            QStringLiteral("SELECT x.部门编号, d.职能部门名称, x.岗位编号, p.岗位名称, x.员工编号, e.姓名, "
                           "x.常日班, x.按工时, "
                           "x.工作日天数, x.出勤天数, x.夜班天数, r.考勤项目编号, r.数量, x.详细ID "
                           "FROM 考勤表详细 x LEFT JOIN 考勤记录 r ON x.详细ID = r.详细ID "
                           "LEFT JOIN 职能部门new d ON x.部门编号 = d.职能部门编号 "
                           "LEFT JOIN 岗位信息new p ON x.岗位编号 = p.岗位代号 "
                           "LEFT JOIN 员工档案 e ON x.员工编号 = e.工号 "
                           "WHERE x.考勤表编号 = ? ORDER BY x.部门编号, %1, x.员工编号, x.详细ID, r.ID")
                .arg(len),
            {sheetNumber});
    while (q.next()) {
        const qint64 detailId = q.value(13).toLongLong();
        if (out.empty() || out.back().detailId != detailId) {
            ApprovalRow r;
            r.detailId = detailId;
            r.deptCode = q.str(0);
            r.deptName = q.str(1);
            r.postCode = q.str(2);
            r.postName = q.str(3);
            r.staffNo = q.str(4);
            r.name = q.str(5);
            r.regular = q.integer(6) != 0;
            r.byHours = q.integer(7) != 0;
            r.workDays = shownQuantity(q, 8);
            r.attendedDays = shownQuantity(q, 9);
            r.nightDays = shownQuantity(q, 10);
            out.push_back(r);
        }
        if (!q.isNull(11))
            out.back().items[q.str(11)] = q.decimal(12).toDouble();
    }
    return out;
}

// ---------------------------------------------------------------- decisions

namespace {

// A rejected day sheet releases the roster days its submission locked (SheetDays.h).
void releaseRosterDays(Db& db, const ApprovalSheet& sheet)
{
    releaseRosterDaysOfSheet(db, storedOf(sheet));
}

// The attendance flow on the approval step engine, with the sheet's completion actions: the
// final approval audits the valid vouchers of the sheet's staff in its period, a rejection
// releases their punches (staff number or card) and the roster days its submission locked.
approval::ApprovalStepEngine sheetEngine(Db& db, const Decision& d, approval::Asker& asker)
{
    approval::ApprovalFlowSpec f = approval::monthlySheetFlow();
    f.afterApproved = [](Db& db, const approval::RequestRef& ref) {
        const auto sheet = readApprovalSheet(db, ref.key.toLongLong());
        // Only valid (not voided) vouchers of the sheet's staff dated in the period are audited.
        db.exec(QStringLiteral(
                    "UPDATE 员工调休单 SET 审核通过 = 1 WHERE 作废 = 0 AND 日期 BETWEEN ? AND ? AND ") +
                    db.dialect().isOneOf(QStringLiteral("工号"), kStaffOfSheet),
                {key(sheet->period.start), key(sheet->period.end), ref.stepKey});
        // What payroll reads of the month is what was approved now.
        keepApprovedLineDays(db, storedOf(*sheet));
    };
    f.afterRejected = [](Db& db, const approval::RequestRef& ref) {
        const auto sheet = readApprovalSheet(db, ref.key.toLongLong());
        const Period& p = sheet->period;
        // The whole last day: every punch before the midnight that ends the period.
        const QDateTime from(p.start, QTime(0, 0)), until(p.end.addDays(1), QTime(0, 0));
        // A member's rows stand under his staff number, or under a card he held on their day.
        QSet<QString> staff;
        Query members(db, kStaffOfSheet, {ref.stepKey});
        while (members.next())
            staff.insert(members.str(0));
        releaseRowsOf(db, staff, from, until);
        releaseRosterDays(db, *sheet);
    };
    return approval::ApprovalStepEngine(db, std::move(f),
                                        {d.operatorName, d.operatorDept, {}, d.operatorPost}, asker,
                                        QDateTime(d.today, QTime::currentTime()));
}

DecisionResult decided(const approval::EngineResult& r)
{
    switch (r.outcome) {
    case approval::Outcome::Routed:
        return {Outcome::NextStep, {}};
    case approval::Outcome::Approved:
        return {Outcome::Approved, {}};
    case approval::Outcome::Rejected:
        return {Outcome::Rejected, {}};
    default:
        return {Outcome::Refused, r.message};
    }
}

} // namespace

QString checkStep(Db& db, const Decision& d)
{
    approval::AgreeingAsker asker;
    return sheetEngine(db, d, asker).checkStep({d.stepId, d.sheetId});
}

DecisionResult agreeSheet(Db& db, const Decision& d)
{
    approval::AgreeingAsker asker;
    return decided(sheetEngine(db, d, asker).decide({d.stepId, d.sheetId}, true, d.opinion));
}

DecisionResult disagreeSheet(Db& db, const Decision& d)
{
    approval::AgreeingAsker asker;
    return decided(sheetEngine(db, d, asker).decide({d.stepId, d.sheetId}, false, d.opinion));
}

// ---------------------------------------------------------------- look-ups

std::vector<DayItemLine> dayItemsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo,
                                    const QString& itemCode)
{
    std::vector<DayItemLine> out;
    const HeldDays held = daysShown(db, sheet, staffNo);
    const DayRange period{sheet.period.start, sheet.period.end};
    // An hour sheet's day entries hold their item on the result row itself (a typed item's row
    // holds it there and as its one item: it is listed once).
    std::vector<BookedItem> onRows;
    QSet<qint64> rows;
    if (sheet.byHours)
        for (BookedItem& i : q::attendance::rowItemsBooked(db, bookedBy(sheet), held, period))
            if (i.code == itemCode) {
                rows.insert(i.resultId);
                onRows.push_back(std::move(i));
            }
    std::vector<BookedItem> items = q::attendance::itemsBooked(db, bookedBy(sheet), held, period, itemCode);
    std::erase_if(items, [&](const BookedItem& i) { return rows.contains(i.resultId); });
    items.insert(items.end(), onRows.begin(), onRows.end());
    std::stable_sort(items.begin(), items.end(),
                     [](const BookedItem& a, const BookedItem& b) { return a.day < b.day; });
    for (const BookedItem& i : items)
        out.push_back({i.day, i.quantity ? QVariant(i.quantity->toDouble()) : QVariant(), i.remark});
    return out;
}

std::vector<DayCell> dayCellsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo)
{
    std::vector<DayCell> out;
    // An hour sheet shows every result of the day, a typed item's row too.
    for (const BookedResult& r : q::attendance::resultsBooked(db, bookedBy(sheet), daysShown(db, sheet, staffNo),
                                                       {sheet.period.start, sheet.period.end}, !sheet.byHours))
        out.push_back({r.day, r.state, r.nightShift, r.punchCount});
    return out;
}

DayDetail dayDetailOf(Db& db, const QString& staffNo, const QDate& day, qint64 typeId, bool anyRow)
{
    DayDetail d;
    const std::optional<BookedResult> r = q::attendance::resultOfDay(db, typeId, staffNo, day, anyRow);
    if (!r)
        return d;
    d.resultId = r->id;
    const auto shown = [](const QString& s) { return s.isEmpty() ? QStringLiteral("无") : s; };
    if (r->plannedOn.isEmpty() && r->plannedOff.isEmpty()) {
        d.planOn = QStringLiteral("休息");
    } else {
        d.planOn = shown(r->plannedOn);
        d.planOff = shown(r->plannedOff);
    }
    d.actualOn = shown(r->actualOn);
    d.actualOff = shown(r->actualOff);
    d.matchText = r->matchText;
    for (const BookedItem& item : q::attendance::itemsOfResult(db, d.resultId)) {
        DayDetail::Item i;
        i.code = item.code;
        i.quantity = item.quantity ? plainNumber(*item.quantity) : QString();
        i.remark = item.remark;
        i.unit = item.unit;
        i.issued = item.issued;
        i.voucher = !item.voucher.isEmpty() ? item.voucher : item.offsetVouchers;
        d.items.push_back(i);
    }
    // A day entry holds its item on the row alone (a typed item's row holds it as its one item too).
    if (anyRow && d.items.empty() && !r->rowItemCode.isEmpty()) {
        DayDetail::Item i;
        i.code = r->rowItemCode;
        i.quantity = r->rowItemQuantity ? plainNumber(*r->rowItemQuantity) : QString();
        i.remark = r->rowItemRemark;
        i.unit = r->rowItemUnit;
        d.items.push_back(i);
    }
    return d;
}

QStringList punchesBetween(Db& db, const QString& staffNo, const QDate& day, const QString& from,
                           const QString& to)
{
    const QTime a = shownTimeOfDay(from);
    const QTime b = shownTimeOfDay(to);
    if (!a.isValid() || !b.isValid())
        return {};
    const QDateTime start(day, a);
    // An off time before the on time lies on the next day (a night shift).
    const QDateTime end = QDateTime(b < a ? day.addDays(1) : day, b).addSecs(60);
    QStringList out;
    for (const QDateTime& t : clockPunchesOf(db, staffNo, start, end)) {
        const QString shown = t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        if (out.isEmpty() || out.back() != shown)
            out << shown;
    }
    return out;
}

std::vector<PeriodAttachment> periodAttachmentsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo)
{
    std::vector<PeriodAttachment> out;
    // The results the sheet shows for him, matched and with items of their own alike.
    QSet<qint64> shown;
    const HeldDays held = daysShown(db, sheet, staffNo);
    for (const BookedResult& r :
         resultsBooked(db, bookedBy(sheet), held, {sheet.period.start, sheet.period.end}, false))
        shown.insert(r.id);
    for (const ResultAttachment& f :
         q::attendance::attachmentsOfDays(db, staffNo.trimmed(), {sheet.period.start, sheet.period.end}))
        if (shown.contains(f.resultId))
            out.push_back({f.id, f.day, f.fileName});
    return out;
}

std::vector<VoucherLine> vouchersEarned(Db& db, const ApprovalSheet& sheet, const QString& staffNo)
{
    std::vector<VoucherLine> out;
    const HeldDays held = daysShown(db, sheet, staffNo);
    const std::vector<DayRange> days = held.value(staffNo.trimmed());
    Query q(db,
            QStringLiteral("SELECT ") + kVoucherColumns +
                QStringLiteral(
                    " FROM 员工调休单 v WHERE v.工号 = ? AND v.日期 BETWEEN ? AND ? ORDER BY v.日期, v.ID"),
            {staffNo.trimmed(), key(sheet.period.start), key(sheet.period.end)});
    while (q.next()) {
        VoucherLine v = voucherFrom(q);
        if (holdsDay(days, QDate::fromString(v.day, QStringLiteral("yyyyMMdd"))))
            out.push_back(std::move(v));
    }
    return out;
}

std::vector<VoucherLine> vouchersNamed(Db& db, const QStringList& numbers)
{
    std::vector<VoucherLine> out;
    std::set<QString> seen;
    for (const QString& n : numbers) {
        const QString number = n.trimmed();
        if (number.isEmpty() || !seen.insert(number).second)
            continue;
        Query q(db,
                QStringLiteral("SELECT ") + kVoucherColumns +
                    QStringLiteral(" FROM 员工调休单 v WHERE v.调休单编号 = ?"),
                {number});
        while (q.next())
            out.push_back(voucherFrom(q));
    }
    std::stable_sort(out.begin(), out.end(), [](const VoucherLine& a, const VoucherLine& b) {
        const double ha = a.hours.toDouble(), hb = b.hours.toDouble();
        return ha != hb ? ha < hb : a.day < b.day;
    });
    return out;
}

std::optional<VoucherLine> voucherByNumber(Db& db, const QString& number)
{
    Query q(db,
            QStringLiteral("SELECT ") + kVoucherColumns +
                QStringLiteral(" FROM 员工调休单 v WHERE v.调休单编号 = ?"),
            {number});
    if (!q.next())
        return std::nullopt;
    return voucherFrom(q);
}

std::vector<OffsetLine> vouchersOffset(Db& db, const ApprovalSheet& sheet, const QString& staffNo)
{
    std::vector<OffsetLine> out;
    const QString staff = staffNo.trimmed();
    // The "DD" days the sheet booked for him, each with the vouchers spent on it.
    std::vector<std::pair<QString, Decimal>> ddDays;
    for (const BookedItem& i : q::attendance::itemsBooked(db, bookedBy(sheet), daysShown(db, sheet, staff),
                                                   {sheet.period.start, sheet.period.end}, QStringLiteral("DD")))
        ddDays.emplace_back(key(i.day), i.quantity.value_or(Decimal()));
    for (const auto& [day, hours] : ddDays) {
        Query q(db,
                QStringLiteral("SELECT ") + kVoucherColumns +
                    QStringLiteral(" FROM 员工调休单 v WHERE v.调休日期 = ? AND v.工号 = ? ORDER BY v.调休单编号"),
                {day, staff});
        while (q.next()) {
            OffsetLine l;
            l.day = day;
            l.itemHours = hours.toDouble();
            l.voucher = voucherFrom(q);
            out.push_back(l);
        }
    }
    return out;
}

PublicLeaveView publicLeaveOf(Db& db, const QString& staffNo, int year)
{
    PublicLeaveView v;
    const QVariant days = db.scalar(
        QStringLiteral("SELECT 公休天数 FROM 员工公休假设置 WHERE 年度 = ? AND 工号 = ?"), {year, staffNo});
    if (days.isNull())
        return v;
    // Rows below the heading: the allowance plus one rounded half to even, less the heading.
    v.allowance = int(std::nearbyint(days.toDouble() + 1)) - 1;
    if (v.allowance <= 0)
        return v;
    Query q(db,
            QStringLiteral("SELECT ID, 日期 FROM 员工公休记录 WHERE 年度 = ? AND 工号 = ? ORDER BY 日期, ID"),
            {year, staffNo});
    while (q.next() && int(v.bookings.size()) < v.allowance)
        v.bookings.emplace_back(q.value(0).toLongLong(), q.date(1));
    return v;
}

} // namespace q::attendance
