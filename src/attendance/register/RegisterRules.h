#pragma once
// The manual attendance register (frm考勤明细登记): a week of one department's members in the
// clerk's attendance type, the items typed per employee and day, and the save of one day column
// into the punch table (考勤机数据), where typed rows stand at midnight of their day beside the
// time-clock punches. No widgets; database failures are thrown as DbError.
//
// A day cell keeps its entries as text: entries joined by "$", each of four fields joined by
// "|" (item code, item name, quantity, remark). Empty segments between "$" carry no entry.

#include "core/Db.h"
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace q::attendance {

inline const QString kRegisterUnsavedColumn =
    QStringLiteral("当前选择的列的员工考勤信息发生变改，请先保存！");
inline const QString kRegisterMonthLocked = QStringLiteral("当月已经建立过考勤表，不能做任何处理！");
// Entries typed for an employee whom this department's sheet does not hold that day (%1 the
// staff number, %2 the day).
inline const QString kRegisterNotHeld = QStringLiteral("员工%1在%2不在本部门的考勤表中，不能在此登记！");
inline const QString kRegisterEnterQuantity = QStringLiteral("请输入考勤数量！");
inline const QString kRegisterNoColumn = QStringLiteral("未选中将要保存的列的数据！");
inline const QString kRegisterSaving = QStringLiteral("正在保存，请稍候...");
inline const QString kRegisterSaved = QStringLiteral("当前列数据保存成功！");
// Saved for a day an approved sheet of the type holds: that sheet stays as it was approved.
inline const QString kRegisterDayApproved =
    QStringLiteral("该日所在月份的考勤表已审批通过，本记录不会计入任何考勤表");
inline const QString kUniformEnterQuantity = QStringLiteral("考勤数量不能为空！");
inline const QString kUniformNoColumn = QStringLiteral("当前未选择任何列，无法进行统一设置！");
inline const QString kRegisterSeparatorInText = QStringLiteral("考勤项目和情况说明中不能含有“|”或“$”！");
// The three items without a code, in the order the item lists offer them.
inline const QStringList kCodelessItems = {QStringLiteral("公休"), QStringLiteral("休息"),
                                           QStringLiteral("正常")};
inline const QString kNormalItem = QStringLiteral("正常");

struct RegisterEntry
{
    QString code, name, quantity, remark;
    bool isBlank() const
    {
        return code.isEmpty() && name.isEmpty() && quantity.isEmpty() && remark.isEmpty();
    }
    QString text() const;
    bool operator==(const RegisterEntry&) const = default;
};

// The entries of a cell's text, empty segments skipped; nullopt when a segment has fewer than four
// fields (such a text cannot be saved).
std::optional<std::vector<RegisterEntry>> parseDayEntryText(const QString& text);
QString dayEntryText(const std::vector<RegisterEntry>& entries);
// The visible text of a cell: the item names joined by ","; a day whose only entry is "正常"
// shows empty.
QString visibleDayText(const std::vector<RegisterEntry>& entries);
// The leading number of a typed quantity as plain text ("1.50" -> "1.5", "abc" -> "0").
QString quantityText(const QString& typed);
// Whether a typed text may stand in a cell's text (no "|" and no "$").
bool fitsDayEntry(const QString& text);

// The attendance items by category and code, with the unit shown beside their quantities.
struct RegisterItem
{
    QString code, name, unit;
};
std::vector<RegisterItem> attendanceItemList(Db& db);
// The departments the type currently covers, as (code, name), in the order the database keeps.
std::vector<std::pair<QString, QString>> registerDepartments(Db& db, qint64 groupId);

// One employee's row of the week grid: day 0 is the Sunday.
struct RegisterRow
{
    QString staffNo, name;
    std::array<QString, 7> shown;   // visible day texts
    std::array<QString, 7> entries; // the cells' entry texts
    // The days the department's sheet holds him (attendance/setup/SheetDays.h); on the others
    // he is another department's, or nobody's, and his cells stay empty here.
    std::array<bool, 7> held{};
};

// The Sunday of the week of `day`.
QDate weekStart(const QDate& day);

// The members of the type in the department whose membership holds a day of the week starting
// `sunday` (SheetDays.h: the department whose sheet holds him that day), by staff number, each
// once with the days it holds, and with the typed rows of those days (rows stamped at midnight;
// time-clock punches of a day stay out of the grid, so that a save never turns them into typed
// rows).
std::vector<RegisterRow> loadRegisterWeek(Db& db, qint64 groupId, const QString& deptCode,
                                          const QDate& sunday);

// The stored typed entries of one employee and day, as the cell editor starts from them: those
// typed in the type's register (groupId) or for no type; with a groupId of 0 every one.
std::vector<RegisterEntry> loadRegisterDay(Db& db, const QString& staffNo, const QDate& day,
                                           qint64 groupId = 0);

// Whether the sheet that holds the type's members on `day` keeps the register from changing
// the day: the type's sheet of the month whose period (by the type's cut-off day) holds the day,
// one not yet decided or ended rejected. Every department of the type is on that one sheet.
bool registerDayLocked(Db& db, qint64 groupId, const QDate& day);

struct RegisterCell
{
    QString staffNo;
    QString entries; // the cell's entry text
};

// Saves one day for every listed employee whom the department's sheet holds that day, in one
// transaction: each employee's typed rows of the day are replaced by the cell's entries ("正常"
// with quantity 1 for an empty cell; an empty cell of an employee not held is passed over,
// entries typed for him are refused with kRegisterNotHeld);
// entries of four empty fields are passed over; clock punches stay, one at midnight too (every
// row the register writes names its item, so no reader takes it for a punch). Refuses with
// kRegisterMonthLocked when the day became locked since the column was chosen, and with a
// message when a cell's text cannot be read or an entry names no item (nothing is written then).
// An entry saved as it stood keeps whether a sheet read it, or the clerk's own entry replaced it
// (读取).
// Saved for a day an approved sheet of the type holds, it is kept, and `notice` (when given) is
// kRegisterDayApproved: no sheet books it (importTypedItemsOnDays), and the approved month stays
// as it was approved.
QString saveRegisterDay(Db& db, qint64 groupId, const QString& deptCode, const QDate& day,
                        const std::vector<RegisterCell>& cells, const QString& operatorNo, const QDate& today,
                        QString* notice = nullptr);

// The uniform setting of one cell: the item appended to the cell's texts. `registered` is
// whether the day column shows the saved-day colour.
struct DayCellTexts
{
    QString shown, entries;
    bool operator==(const DayCellTexts&) const = default;
};
DayCellTexts appendUniformItem(const DayCellTexts& cell, bool registered, const RegisterEntry& item);

// Lists of the uniform setting.
struct StaffPick
{
    QString staffNo, name;
    QString text() const { return staffNo + QLatin1Char(' ') + name; }
};
// The post categories of the department's posts, as "code name", by code.
QStringList registerPostCategories(Db& db, const QString& deptCode);
// The members on `day` (held by the department's sheet that day) whose post has one of the
// categories, by staff number.
std::vector<StaffPick> registerStaffByCategory(Db& db, qint64 groupId, const QString& deptCode,
                                               const QStringList& categoryCodes, const QDate& day);
struct TeamNode
{
    QString categoryCode, categoryName;
    std::vector<std::pair<qint64, QString>> teams; // (ID, "code name")
};
std::vector<TeamNode> registerTeams(Db& db, const QString& deptCode);
// The members on `day` (held by the department's sheet that day) in a team on `day`; teamId 0:
// the members in none of the department's teams on `day`, so that each member on `day` is in
// exactly one of the lists.
std::vector<StaffPick> registerStaffByTeam(Db& db, qint64 groupId, const QString& deptCode, qint64 teamId,
                                           const QDate& day);

} // namespace q::attendance
