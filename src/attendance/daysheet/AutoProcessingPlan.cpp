/*
 * Turns one evaluated employee-day and the configured choices into a DayPlan, without storing
 * anything itself. planAutomaticProcessing first asks awaitsAutomaticProcessing, then sends each
 * situation that applies through a Planner, which gathers candidate items in pending and skips
 * counted, voucher and night items whose code the day already holds. Only at the end is pending
 * reduced to the final items, because whether the normal entry stays depends on what the other
 * situations gave. The order of the checks is therefore the order of the planned items.
 */
#include "attendance/daysheet/AutoProcessingPlan.h"

#include <algorithm>

namespace q::attendance {

namespace {

// An entry without a blank is its own code; "YB 是夜班" gives "YB".
QString codeOf(const QString& entry)
{
    return entry.section(u' ', 0, 0);
}

// Made for one planning call: it holds references to the caller's settings, units and codes and
// must not outlive them.
class Planner
{
public:
    Planner(const AutoProcessingSettings& s, const QHash<QString, QString>& units,
            const QSet<QString>& stored)
        : s_(s), units_(units), stored_(stored)
    {
    }

    void normal() { add(kNormalEntry, Decimal::whole(1), {}); }

    void count(const QString& entry, Decimal value)
    {
        // Looks at the stored codes only, not at pending, which is what lets two situations of one
        // run add the same item.
        if (entry.isEmpty() || stored_.contains(codeOf(entry)))
            return;
        const QString unit = units_.value(entry);
        // With 25 late minutes, an item counted in 次数 gets quantity 1 and another item 25. An
        // entry missing from units_ has an empty unit and keeps the value.
        add(entry, unit == QStringLiteral("次数") ? Decimal::whole(1) : value, unit);
    }

    void voucher(Decimal hours)
    {
        // A voucher is worth the day's overtime: none for a day without any.
        if (hours <= Decimal() || stored_.contains(codeOf(kVoucherEntry)))
            return;
        add(kVoucherEntry, hours, QStringLiteral("小时"), true);
    }

    void nightItems()
    {
        if (s_.nightCount && !stored_.contains(codeOf(kNightEntry)))
            add(kNightEntry, Decimal::whole(1), {});
        if (s_.nightItemsCount)
            for (const QString& entry : s_.nightItems.split(u','))
                if (!entry.isEmpty() && !stored_.contains(codeOf(entry)))
                    add(entry, Decimal::whole(1), QStringLiteral("次数"));
    }

    // 正常 | 计数 | 签发调休单 of one situation.
    void apply(const AutoRule& r, Decimal value, bool voucherOffered)
    {
        switch (r.choice) {
        case AutoChoice::Normal:
            normal();
            break;
        case AutoChoice::Count:
            count(r.item, value);
            break;
        case AutoChoice::Voucher:
            // Without an offer the choice adds nothing, so late or early-leave minutes can't
            // become voucher hours.
            if (voucherOffered)
                voucher(value);
            break;
        case AutoChoice::Leave:
            break;
        }
    }

    std::vector<PlannedItem> pending;

private:
    void add(const QString& entry, Decimal quantity, const QString& unit, bool voucher = false)
    {
        pending.push_back({entry, codeOf(entry), quantity, unit, voucher});
    }

    const AutoProcessingSettings& s_;
    const QHash<QString, QString>& units_;
    const QSet<QString>& stored_;
};

// Minutes as the engine counts them, to four places.
Decimal minutes(double m)
{
    return Decimal::fromDouble(m).value_or(Decimal());
}

} // namespace

bool awaitsAutomaticProcessing(const EmployeeDay& d, const QDate& today)
{
    // Comparing text follows date order as long as dayText has the same fixed-width, year-first
    // form.
    return d.dayText <= today.toString(QStringLiteral("yyyyMMdd")) &&
           (d.nightShift || d.dayState != kDayNormal) && !d.processed && d.resultId != 0;
}

DayPlan planAutomaticProcessing(const EmployeeDay& d, const AutoProcessingSettings& s,
                                const QHash<QString, QString>& unitOf, const QSet<QString>& storedCodes,
                                const QDate& today)
{
    DayPlan plan;
    if (!awaitsAutomaticProcessing(d, today))
        return plan;

    Planner p(s, unitOf, storedCodes);
    bool nightHandled = false;
    if (d.lateMinutes != 0)
        p.apply(s.late, minutes(d.lateMinutes), false);
    if (d.earlyLeaveMinutes != 0)
        p.apply(s.earlyLeave, minutes(d.earlyLeaveMinutes), false);
    if (d.overtimeType == kOvertimePublicHoliday)
        p.apply(s.holidayOvertime, d.overtimeHours, false);
    if (d.overtimeType == kOvertimeRestDay)
        p.apply(s.restDayOvertime, d.overtimeHours, true);
    if (d.overtimeType == kOvertimeWeekday)
        p.apply(s.weekdayOvertime, d.overtimeHours, true);
    const auto normalThenNight = [&](const AutoRule& r) {
        if (r.choice != AutoChoice::Normal)
            return;
        p.normal();
        if (d.nightShift) {
            p.nightItems();
            nightHandled = true;
        }
    };
    if (d.punchCount % 2 != 0)
        normalThenNight(s.abnormalPunches);
    if (d.scheduled() && d.actualOn.isEmpty() && d.actualOff.isEmpty())
        normalThenNight(s.noPunch);
    if (d.nightShift && d.dayState == kDayNormal && !nightHandled)
        p.nightItems();

    // A day that gave nothing stays unprocessed and is looked at again by a later run. The test
    // must come before all_of, which is true for an empty range, and before front().
    if (p.pending.empty())
        return plan;
    plan.markProcessed = true;
    const bool onlyNormal = std::all_of(p.pending.begin(), p.pending.end(),
                                        [](const PlannedItem& i) { return i.entry == kNormalEntry; });
    if (onlyNormal) {
        // Several situations may each have given the normal entry, but one is enough. When the day
        // already holds items none is added, yet the day still becomes processed.
        if (storedCodes.isEmpty())
            plan.items.push_back(p.pending.front());
        return plan;
    }
    // Late on 正常 and 2.5 weekday hours on 计数 leave just the overtime item.
    for (const PlannedItem& i : p.pending)
        if (i.entry != kNormalEntry)
            plan.items.push_back(i);
    return plan;
}

} // namespace q::attendance
