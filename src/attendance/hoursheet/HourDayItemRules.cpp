#include "attendance/hoursheet/HourDayItemRules.h"

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/SheetDays.h"
#include "attendance/sheetbase/SheetState.h"

#include <vector>

namespace q::attendance {

QStringList punchesOfDay(Db& db, const QString& staffNo, const QDate& day)
{
    QStringList out;
    for (const QDateTime& t :
         clockPunchesOf(db, staffNo, QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))))
        out << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return out;
}

std::optional<HourDayItem> readHourDayItem(Db& db, const QString& staffNo, const QDate& day, qint64 typeId)
{
    const std::optional<RowItem> i = q::attendance::firstRowItemOfDay(db, staffNo, day, typeId);
    if (!i)
        return std::nullopt;
    HourDayItem d;
    d.id = i->resultId;
    d.code = i->code;
    d.quantity = i->quantity ? plainNumber(*i->quantity) : QString();
    d.unit = i->unit;
    d.remark = i->remark;
    d.stamp = i->stamp;
    return d;
}

namespace {

// Whether the line keeps the day among the employee's lines of the sheet (hourDayKeepers).
bool keptByLine(Db& db, const HourDayItemSave& s)
{
    std::vector<HourSheetLine> lines;
    for (const SheetMember& m : sheetMembers(db, s.typeId, {s.day, s.day}, true))
        if (m.staffNo == s.staffNo) {
            HourSheetLine l;
            l.staffNo = m.staffNo;
            l.postCode = m.postCode;
            l.regularDayShift = m.dayShift;
            l.typeId = s.typeId;
            lines.push_back(l);
        }
    const std::vector<std::vector<bool>> keeps = hourDayKeepers(hourScheduleDays(db, lines, {s.day, s.day}));
    for (size_t i = 0; i < lines.size(); ++i)
        if (!keeps[i].empty() && keeps[i].front())
            return lines[i].postCode == s.postCode;
    return true;
}

// Empty when the day is the line's and no other sheet's: the rows of the employee's day are then
// this sheet's to replace.
QString dayOfThisSheetAlone(Db& db, const HourDayItemSave& s)
{
    const DayRange day{s.day, s.day};
    if (daysLineHolds(db, s.typeId, s.staffNo, s.postCode, day).empty())
        return kHourDayNotHeld;
    if (!keptByLine(db, s))
        return kHourDayOnOtherLine;
    if (q::attendance::postDayHeldByAnotherType(db, s.typeId, s.staffNo, s.postCode, s.day))
        return kHourDayOnOtherSheet;
    // The type's own day sheet lists this line too and counts the type's results of the day: once
    // it is submitted, they stay as it was submitted with. A sheet of another type (his main post's
    // day sheet, which locked his roster day) counts only its own type's results.
    if (lockSubmittedSheetOnDays(db, {s.typeId, 0, s.staffNo, s.postCode, {}}, {s.day, s.day}))
        return kResultsLocked;
    return {};
}

} // namespace

HourDayItemResult saveHourDayItem(Db& db, const HourDayItemSave& s)
{
    if (s.itemCode.trimmed().isEmpty())
        return {kChooseHourDayItem};
    const auto quantity = parseQuantity(s.quantityText);
    if (!quantity)
        return {kBadQuantity};
    if (s.remark.size() > 255)
        return {kRemarkTooLong};

    Transaction t(db);
    if (QString refused = lockOpenHourSheet(db, s.sheetId, s.typeId, s.monthKey); !refused.isEmpty())
        return {refused};
    if (QString refused = dayOfThisSheetAlone(db, s); !refused.isEmpty())
        return {refused};
    if (*quantity <= Decimal()) {
        t.commit();
        return {{}, Decimal()};
    }
    const std::vector<qint64> earlier = q::attendance::resultsOfDayForType(db, s.typeId, s.staffNo, s.day);
    if (s.loaded.isNull()) {
        if (!earlier.empty())
            return {kRowChangedByOtherUser};
    } else if (QString r = checkEditedRowUnchanged(db, s.loaded); !r.isEmpty()) {
        return {r};
    }
    q::attendance::bookRowItem(db, {s.typeId, s.staffNo, s.day, s.itemCode, *quantity, s.unit, s.remark}, earlier);
    t.commit();
    return {{}, *quantity};
}

} // namespace q::attendance
