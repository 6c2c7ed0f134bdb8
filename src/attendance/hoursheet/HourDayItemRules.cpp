#include "attendance/hoursheet/HourDayItemRules.h"

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/SheetDays.h"
#include "attendance/sheetbase/SheetState.h"

#include <vector>

namespace q::attendance {

static const QString kTable = QStringLiteral("考勤机数据匹配信息");

QStringList punchesOfDay(Db& db, const QString& staffNo, const QDate& day)
{
    QStringList out;
    for (const QDateTime& t :
         clockPunchesOf(db, staffNo, QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))))
        out << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return out;
}

std::optional<HourDayItem> readHourDayItem(Db& db, const QString& staffNo, const QDate& day)
{
    Query q(db,
            QStringLiteral("SELECT ID, 考勤项目代号, 数量, 单位, 情况说明 FROM 考勤机数据匹配信息 "
                           "WHERE 工号 = ? AND 考勤日期 = ? ORDER BY ID"),
            {staffNo, day});
    if (!q.next())
        return std::nullopt;
    HourDayItem d;
    d.id = q.value(0).toLongLong();
    d.code = q.str(1);
    d.quantity = q.isNull(2) ? QString() : plainNumber(q.decimal(2));
    d.unit = q.str(3);
    d.remark = q.str(4);
    d.stamp = stampRow(db, kTable, {QStringLiteral("ID")}, {d.id});
    return d;
}

namespace {

// Empty when the day is the line's and no other sheet's: the rows of the employee's day are then
// this sheet's to replace.
QString dayOfThisSheetAlone(Db& db, const HourDayItemSave& s)
{
    const DayRange day{s.day, s.day};
    if (daysLineHolds(db, s.typeId, s.staffNo, s.postCode, day).empty())
        return kHourDayNotHeld;
    std::vector<QVariant> values{s.staffNo, s.typeId};
    for (QVariant& v : membershipHoldsValues(day))
        values.push_back(std::move(v));
    if (db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM 员工考勤部门设置 m WHERE m.员工编号 = ? AND m.考勤ID <> ? "
                             "AND %1")
                  .arg(membershipHoldsCondition()),
              values)
            .toInt() > 0)
        return kHourDayOnOtherSheet;
    if (db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM 员工工作时间表 WHERE 工号 = ? AND 日期 = ? AND 审批 = 1"),
              {s.staffNo, s.day.toString(QStringLiteral("yyyyMMdd"))})
            .toInt() > 0)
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
    if (QString refused = lockOpenHourSheet(db, s.sheetId); !refused.isEmpty())
        return {refused};
    if (QString refused = dayOfThisSheetAlone(db, s); !refused.isEmpty())
        return {refused};
    if (*quantity <= Decimal()) {
        t.commit();
        return {{}, Decimal()};
    }
    std::vector<qint64> earlier;
    {
        Query q(
            db,
            QStringLiteral("SELECT ID FROM 考勤机数据匹配信息 WHERE 工号 = ? AND 考勤日期 = ? "
                           "AND (考勤ID = ? OR 考勤ID IS NULL) ORDER BY ID"),
            {s.staffNo, s.day, s.typeId});
        while (q.next())
            earlier.push_back(q.value(0).toLongLong());
    }
    if (s.loaded.isNull()) {
        if (!earlier.empty())
            return {kRowChangedByOtherUser};
    } else if (QString r = checkEditedRowUnchanged(db, s.loaded); !r.isEmpty()) {
        return {r};
    }
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 考勤机数据匹配信息 (考勤ID, 工号, 考勤年月, 考勤日期, 考勤项目代号, 数量, 单位, "
                       "签发调休单, 情况说明) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
        {s.typeId, s.staffNo, s.day.toString(QStringLiteral("yyyyMM")), s.day, s.itemCode,
         QVariant::fromValue(*quantity), s.unit, nullIfEmpty(s.remark)});
    for (qint64 old : earlier) {
        db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息附件 SET 匹配ID = ? WHERE 匹配ID = ?"), {id, old});
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ?"), {old});
        db.exec(QStringLiteral("DELETE FROM 考勤机数据匹配信息 WHERE ID = ?"), {old});
    }
    t.commit();
    return {{}, *quantity};
}

} // namespace q::attendance
