/*
 * Checks the plan that automatic processing makes for one employee day, without a database. A case
 * edits a fresh stored day and default settings, and planAutomaticProcessing combines them with
 * the item units, the codes the day already holds and a fixed today of 20 June 2018. planText
 * turns the resulting plan into one line, so a case can state items, quantities, units, vouchers
 * and the processed mark as a single string. An empty string means that the day is left untouched.
 */
#include "attendance/daysheet/AutoProcessingPlan.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;
using C = AutoChoice;

namespace {

// A stored, unprocessed working day of yesterday, scheduled 08:00-17:00.
EmployeeDay storedDay()
{
    EmployeeDay d;
    d.dayText = QStringLiteral("20180619");
    d.scheduledOn = QStringLiteral("20180619 08:00");
    d.scheduledOff = QStringLiteral("20180619 17:00");
    d.actualOn = QStringLiteral("2018-06-19 08:30");
    d.actualOff = QStringLiteral("2018-06-19 17:00");
    d.punchCount = 2;
    // A nonzero result id is what makes the day count as stored: the case that sets it to 0
    // expects an empty plan.
    d.resultId = 7;
    return d;
}

// "code:quantity:unit[:voucher]" joined by "|", then "+" when the day is marked processed.
std::string planText(const DayPlan& p)
{
    QStringList items;
    for (const PlannedItem& i : p.items)
        items << QStringLiteral("%1:%2:%3%4")
                     .arg(i.code)
                     .arg(i.quantity.toString())
                     .arg(i.unit, i.voucher ? QStringLiteral(":voucher") : QString());
    // The plus sign is appended even when the item list is empty, so "+" alone means marked
    // without new items, while "" means neither items nor mark.
    return (items.join(u'|') + (p.markProcessed ? QStringLiteral("+") : QString())).toStdString();
}

} // namespace

TEST(AutoProcessingPlan, GivesEachDayTheItemsOfItsRules)
{
    // Units are keyed by the whole item text, "21 迟到", while plans and the stored set use the code
    // before the blank, "21".
    const QHash<QString, QString> units{{QStringLiteral("21 迟到"), QStringLiteral("分钟")},
                                        {QStringLiteral("22 迟到次数"), QStringLiteral("次数")},
                                        {QStringLiteral("31 加班"), QStringLiteral("小时")}};
    struct Case
    {
        const char* what;
        std::function<void(EmployeeDay&)> day;
        std::function<void(AutoProcessingSettings&)> settings;
        // Item codes the day already holds before planning.
        QSet<QString> stored;
        const char* plan;
    } cases[] = {
        {"late counted in minutes",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 30; },
         [](auto& s) {
             // With the unit 分钟 the quantity is the minutes themselves: 30 minutes late gives
             // 21:30.
             s.late = {C::Count, "21 迟到"};
         },
         {},
         "21:30:分钟+"},
        {"late counted in times",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 30; },
         [](auto& s) {
             // The same 30 minutes give a quantity of 1 here, because the unit 次数 counts
             // occurrences.
             s.late = {C::Count, "22 迟到次数"};
         },
         {},
         "22:1:次数+"},
        {"an item the sheet does not list has no unit",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 2.5; },
         [](auto& s) {
             // 29 has no entry in the units, so the text ends in an empty unit; the quantity stays
             // the 2.5 minutes, fraction included.
             s.late = {C::Count, "29 其他"};
         },
         {},
         "29:2.5:+"},
        {"after a reload the late minutes are unknown: nothing applies",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 0; },
         [](auto& s) {
             // The day state still says 1, but with 0 late minutes the late rule finds nothing to
             // act on, so the day isn't even marked.
             s.late = {C::Normal, {}};
         },
         {},
         ""},
        {"late normal, early counted: only the count",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.earlyLeaveMinutes = 9; },
         [](auto& s) {
             // The normal choice for lateness adds no 00 row once the early leave supplies an
             // item: 9 minutes give 21:9 and the day is marked.
             s.late = {C::Normal, {}}, s.earlyLeave = {C::Count, "21 迟到"};
         },
         {},
         "21:9:分钟+"},
        {"both normal on a day without items: one 00 row",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.earlyLeaveMinutes = 9; },
         [](auto& s) {
             // Two normal choices still yield a single 00 row, not one for each situation.
             s.late = {C::Normal, {}}, s.earlyLeave = {C::Normal, {}};
         },
         {},
         "00:1:+"},
        {"both normal on a day with items: only marked",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.earlyLeaveMinutes = 9; },
         [](auto& s) {
             // The stored 31 already gives the day an item, so the 00 row is left out and just the
             // mark remains.
             s.late = {C::Normal, {}}, s.earlyLeave = {C::Normal, {}};
         },
         {"31"},
         "+"},
        {"one item for late and early: two rows",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.earlyLeaveMinutes = 9; },
         [](auto& s) {
             // Duplicates are judged against the stored codes, not within the plan: 5 late and 9
             // early minutes stay two rows of item 21 and are not summed to 14.
             s.late = {C::Count, "21 迟到"}, s.earlyLeave = {C::Count, "21 迟到"};
         },
         {},
         "21:5:分钟|21:9:分钟+"},
        {"an item the day holds is not added again",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5; },
         [](auto& s) {
             // Since 21 is already stored, the plan has no row and no mark either, unlike the case
             // above where normal choices meet a day with items.
             s.late = {C::Count, "21 迟到"};
         },
         {"21"},
         ""},
        {"weekday overtime issues a voucher",
         [](auto& d) {
             d.dayState = 2, d.overtimeHours = *Decimal::parse(u"1.5"), d.overtimeType = kOvertimeWeekday;
         },
         [](auto& s) {
             // A voucher needs no chosen item: it is planned under code 99 in 小时, although the
             // units passed in have no entry for 99.
             s.weekdayOvertime = {C::Voucher, {}};
         },
         {},
         "99:1.5:小时:voucher+"},
        {"a day holding its voucher gets no second one",
         [](auto& d) {
             d.dayState = 2, d.overtimeHours = *Decimal::parse(u"1.5"), d.overtimeType = kOvertimeWeekday;
         },
         [](auto& s) {
             s.weekdayOvertime = {C::Voucher, {}};
         },
         {"99"},
         ""},
        {"no voucher for a rest day without overtime hours",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 3, d.overtimeType = kOvertimeRestDay; },
         [](auto& s) {
             // The case sets no overtime hours, so the voucher choice has nothing to issue. The 3
             // late minutes don't matter, because the late choice keeps its default.
             s.restDayOvertime = {C::Voucher, {}};
         },
         {},
         ""},
        {"public holiday overtime counted in hours",
         [](auto& d) {
             // Parsed as a decimal so that 9.05 comes back in the plan exactly as written.
             d.dayState = 2, d.overtimeHours = *Decimal::parse(u"9.05"),
             d.overtimeType = kOvertimePublicHoliday;
         },
         [](auto& s) {
             s.holidayOvertime = {C::Count, "31 加班"};
         },
         {},
         "31:9.05:小时+"},
        {"odd punches on a night shift: the night item, no 00",
         [](auto& d) { d.dayState = 4, d.punchCount = 3, d.nightShift = true; },
         [](auto& s) {
             // The night item YB takes the place of the 00 row that the normal choice would
             // otherwise add; the next case drops the night box and gets 00.
             s.abnormalPunches = {C::Normal, {}}, s.nightCount = true;
         },
         {},
         "YB:1:+"},
        {"odd punches on a night shift without night boxes: 00",
         [](auto& d) { d.dayState = 4, d.punchCount = 3, d.nightShift = true; },
         [](auto& s) {
             s.abnormalPunches = {C::Normal, {}};
         },
         {},
         "00:1:+"},
        {"no punch on a scheduled day",
         [](auto& d) { d.dayState = 3, d.actualOn.clear(), d.actualOff.clear(), d.punchCount = 0; },
         [](auto& s) {
             s.noPunch = {C::Normal, {}};
         },
         {},
         "00:1:+"},
        {"a normal night shift gets the listed night items it does not hold",
         [](auto& d) { d.dayState = 0, d.nightShift = true; },
         [](auto& s) {
             // The list is split at commas and the empty entry between them is skipped. 42 is
             // already held, so 41 is the one left to add; it gets quantity 1 and 次数 although it
             // is not among the units.
             s.nightCount = true, s.nightItemsCount = true, s.nightItems = "41 夜班津贴,,42 中班";
         },
         {"42"},
         "YB:1:|41:1:次数+"},
        {"a normal night shift without night boxes stays unprocessed",
         [](auto& d) { d.dayState = 0, d.nightShift = true; },
         [](auto&) {},
         {},
         ""},
        {"every situation left alone",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5; },
         [](auto&) {},
         {},
         ""},
        {"a normal day is not visited",
         [](auto& d) { d.dayState = 0, d.punchCount = 3; },
         [](auto& s) {
             // Three punches would be odd, but day state 0 keeps the punch rule from being
             // applied. A night shift in the same state is still served by the night boxes, as the
             // cases above show.
             s.abnormalPunches = {C::Normal, {}};
         },
         {},
         ""},
        {"a processed day is skipped",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.processed = true; },
         [](auto& s) {
             s.late = {C::Normal, {}};
         },
         {},
         ""},
        {"a day never stored is skipped",
         [](auto& d) { d.dayState = 1, d.lateMinutes = 5, d.resultId = 0; },
         [](auto& s) {
             s.late = {C::Normal, {}};
         },
         {},
         ""},
        {"today is processed",
         [](auto& d) { d.dayText = "20180620", d.dayState = 1, d.lateMinutes = 5; },
         [](auto& s) {
             // The day text equals the date passed as today, so the limit is inclusive; 20180621
             // in the next case is past it.
             s.late = {C::Normal, {}};
         },
         {},
         "00:1:+"},
        {"tomorrow is not",
         [](auto& d) { d.dayText = "20180621", d.dayState = 1, d.lateMinutes = 5; },
         [](auto& s) {
             s.late = {C::Normal, {}};
         },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's edits can't leak into the next.
        EmployeeDay d = storedDay();
        c.day(d);
        AutoProcessingSettings s;
        c.settings(s);
        EXPECT_EQ(planText(planAutomaticProcessing(d, s, units, c.stored, QDate(2018, 6, 20))), c.plan);
    }
}
