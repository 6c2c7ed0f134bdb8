#pragma once
// The day item of one employee-day of the hour sheet: the item, quantity, unit and remark held
// on the day's row of 考勤机数据匹配信息. The hour sheet's day panel reads it when a day is
// opened and saves it with 确定. No widgets; refusals come back as text, DbError for the
// database.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace q::attendance {

// The employee's clock punches of the day (his own and his cards'), in time order, as
// "yyyy-MM-dd HH:mm:ss".
QStringList punchesOfDay(Db& db, const QString& staffNo, const QDate& day);

struct HourDayItem
{
    qint64 id = 0;
    QString code;     // 考勤项目代号
    QString quantity; // 数量 as a plain number, empty when Null
    QString unit;
    QString remark;
    RowStamp stamp; // of the row as read
};
// The day's first stored row (by ID) of the type's sheet (or of none), with a typeId of 0 of
// whatever sheet; nullopt when the day has none. Another type's result of the day (his other
// post there) is that sheet's, and not this one's to show or replace.
std::optional<HourDayItem> readHourDayItem(Db& db, const QString& staffNo, const QDate& day,
                                           qint64 typeId = 0);

struct HourDayItemSave
{
    qint64 sheetId = 0; // the stored sheet the day is entered on; 0 for a new sheet not stored yet
    QString staffNo;
    QDate day;
    QString itemCode; // empty: nothing chosen
    QString quantityText;
    QString unit;
    QString remark;
    // The day's row as the panel read it; a null stamp when the day had none.
    RowStamp loaded;
    // The line the day is entered on: the sheet's attendance type and the line's post.
    qint64 typeId = 0;
    QString postCode;
    // The sheet's month, "YYYYMM": that of a new sheet is another clerk's once he stores it.
    QString monthKey;
};
struct HourDayItemResult
{
    QString refusal;
    Decimal quantity; // the quantity saved
};
inline const QString kChooseHourDayItem = QStringLiteral("请确定考情项目");
inline const QString kHourDayNotHeld = QStringLiteral("该日不在本考勤表中，不能录入！");
inline const QString kHourDayOnOtherSheet = QStringLiteral("该日同时在其他考勤表中考勤，不能在此录入！");
inline const QString kHourDayOnOtherLine = QStringLiteral("该日在该员工的另一行中考勤，请在该行录入！");
// Validates the entry and, for a quantity above 0, replaces the day's rows by one row holding
// the item, in one transaction; attachments of the replaced rows move to the new row, their
// items go with them. A quantity of 0 writes nothing. Refused once the sheet is submitted (for a
// new sheet, once another clerk stored and submitted the type's hour sheet of its month), and
// when another user changed, removed or added the day's row since the panel read it.
// Only a day that is this sheet's alone is entered, so that the rows it replaces are this
// sheet's: refused with kHourDayNotHeld when the line (the type, the post, the employee) does
// not hold the day (attendance/setup/SheetDays.h), with kHourDayOnOtherLine when another line of
// the employee on the sheet keeps it (hourDayKeepers), with kHourDayOnOtherSheet when a membership
// of the employee in another type holds the day on the same post (another sheet's line holds it;
// his other post on a day type is that sheet's line, with its own results), and with
// kResultsLocked when a submitted or approved sheet of the type holds the day (the type's day
// sheet, which counts the type's results of the day); another type's submitted sheet, which locked
// his roster day for its own line, is no reason. Only the type's own results of the day (and
// those of no type) are replaced.
HourDayItemResult saveHourDayItem(Db& db, const HourDayItemSave& s);

} // namespace q::attendance
