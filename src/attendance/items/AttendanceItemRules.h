#pragma once
// Attendance item categories (考勤类别), attendance items (考勤项目) and the global monthly
// cut-off day (考勤截止日期设置). No widgets: the item window passes what its boxes hold.
//
// Codes are free text, stored as typed and never changed once added. Refusals come back as
// the message text to show (empty = done); database failures are thrown as DbError. Every
// save checks, inside its transaction, that the row shown was not changed by another user
// since it was loaded (RowStamp).

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::attendance {

struct AttendanceCategory
{
    QString code;         // 考勤类别编号
    QString name;         // 类别
    QString notes;        // 备注 (empty: Null)
    bool deduct = false;  // 扣减: deducted from the attendance days
    bool voucher = false; // 调休单: may issue compensatory-leave vouchers
    QString text() const { return code + QLatin1Char(' ') + name; }
};

struct AttendanceItem
{
    QString code;     // 考勤项目编号
    QString name;     // 考勤项目
    QString unit;     // 考勤方式
    QString category; // 考勤类别: the category's code
    QString notes;    // 备注 (empty: Null)
};

// The units an item is counted in, in the order the unit list offers them.
inline const QStringList kAttendanceUnits = {QStringLiteral("次数"), QStringLiteral("分钟"),
                                             QStringLiteral("小时"), QStringLiteral("半天"),
                                             QStringLiteral("天数")};

// Every category / item ordered by its code.
std::vector<AttendanceCategory> attendanceCategories(Db& db);
std::vector<AttendanceItem> attendanceItems(Db& db);
std::optional<AttendanceItem> readAttendanceItem(Db& db, const QString& code);
std::optional<AttendanceCategory> readAttendanceCategory(Db& db, const QString& code);
RowStamp stampAttendanceItem(Db& db, const QString& code);
RowStamp stampAttendanceCategory(Db& db, const QString& code);

// The refusals of the item editor.
inline const QString kItemCodeEmpty = QStringLiteral("考勤项目编号不能为空");
inline const QString kItemNameEmpty = QStringLiteral("考勤项目不能为空");
inline const QString kItemUnitEmpty = QStringLiteral("考勤方式不能为空");
inline const QString kItemCategoryEmpty = QStringLiteral("考勤类别不能为空");
inline const QString kItemCodeTaken = QStringLiteral("考勤项目编号不能重复，请输入新的编号");
// The checks before an item is saved, in their order; empty when the item may be saved.
QString checkAttendanceItem(const AttendanceItem& item);

// What a save did: the refusal to show, or whether a row was written.
struct ItemSave
{
    QString refusal;
    bool stored = false;
};
// Adds the item (checks first); kItemCodeTaken when the code exists.
ItemSave addAttendanceItem(Db& db, const AttendanceItem& item);
// Changes name, unit, category and remark of the item shown (loaded: its stamp). Nothing is
// written when no row was shown (null stamp) or the code is not the one shown; another
// user's change or deletion since loading is refused.
ItemSave changeAttendanceItem(Db& db, const AttendanceItem& item, const RowStamp& loaded);
// Deletes the item whatever still uses its code; the rows removed.
int deleteAttendanceItem(Db& db, const QString& code);

inline const QString kCategoryEmpty = QStringLiteral("请输入考勤类别名称");
inline QString categoryCodeTaken(const QString& code)
{
    return code + QStringLiteral("已经存在，请输入新的编号");
}
inline QString categoryInUse(const QString& name)
{
    return name + QStringLiteral("已经设置了对应考勤项目，不能删除！");
}
ItemSave addAttendanceCategory(Db& db, const AttendanceCategory& c);
ItemSave changeAttendanceCategory(Db& db, const AttendanceCategory& c, const RowStamp& loaded);
// Deletes the category unless an item still names it (categoryInUse(name)); the check and
// the deletion run in one transaction.
QString deleteAttendanceCategory(Db& db, const QString& code, const QString& name);

// ---- the cut-off day

inline const QString kCutOffOutOfRange = QStringLiteral("只能输入0-31范围内的数据");
// The stored cut-off day; 0 when there is no row or it is Null.
int readCutOffDay(Db& db);
// What the cut-off form loaded (the one row, or none).
RowStamp stampCutOffDay(Db& db);
// The typed day is read with parseCutOffDay (attendance/AttendanceTypeRules.h): a whole number
// 0 to 31; any other text, an empty box or a fraction included, is refused with
// kCutOffOutOfRange.
// Stores the day: adds the one row at the first save, changes it afterwards. A row added or
// changed by another user since `loaded` is refused. A changed day takes effect, for every type's
// hour sheets, from the period holding `today` on; the periods before keep their days
// (SheetDays.h: keepCutOffDaysBeforeChange).
QString saveCutOffDay(Db& db, int day, const RowStamp& loaded, const QDate& today);

} // namespace q::attendance
