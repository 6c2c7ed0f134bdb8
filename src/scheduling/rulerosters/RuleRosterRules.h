#pragma once
// The data behind the rule-roster window and the carry-forward window: personal shift rules
// (班次规则设置), the shift slots of a team category (班组时间段设置), the stored roster of an
// employee and of a department's month, and the writing of a period's roster into
// 员工工作时间表. No widgets; refusals come back as the text to show (empty = done), database
// failures as DbError; every write is one transaction.
//
// Only an operator who holds the special right 排班设置 for his department and post, or keeps
// an attendance group as its clerk, may write rules and rosters (mayWriteRosters); the writes
// check it themselves, whatever the window let him press.

#include "core/Db.h"
#include "core/LoginContext.h"
#include "scheduling/shifts/RosterLocks.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::scheduling {

inline const QString kRosterRight = QStringLiteral("排班设置");

bool mayWriteRosters(Db& db, const LoginContext& who);

// ---- shift rules

inline const QString kNoEmployeeChosen = QStringLiteral("尚未选择员工！");
inline const QString kRuleHasGap = QStringLiteral("班次规则设置必须从第1列开始，且中间不能为空！");
inline const QString kRuleEmpty = QStringLiteral("尚未设置班次规则，请设置！");
inline const QString kRuleSaveQuestion = QStringLiteral(
    "确定要保存所设置的班次规则吗？如果选择是，则选中的员工之前所设置的班次规则将作为历史记录！");
inline const QString kRuleSaved = QStringLiteral("班次规则设置成功！");

// The checks of a rule save, in their order: employees, a gap (or a rule not starting in the
// first position), emptiness. `cells` are the rule grid's positions 1 to 31.
QString checkShiftRule(const QStringList& staffNos, const QStringList& cells);

// Saves the rule for every staff number (an employee listed twice gets one rule): the checks
// again, the right, then, in one transaction, ends each employee's current rules on `today`
// and adds the new one stamped with the operator. Rules that ended earlier keep their dates.
QString saveShiftRule(Db& db, const LoginContext& who, const QStringList& staffNos, const QStringList& cells,
                      const QDate& today);

// The current rule (终止日期 empty or after today), or nothing.
std::optional<QString> currentShiftRule(Db& db, const QString& staffNo, const QDate& today);

// Whether every one of the staff numbers has an open rule.
bool allHaveOpenRules(Db& db, const QStringList& staffNos);

// The stored code of each day from first to last (index 0 = first); nothing for a day without
// a row, an empty text for a row without a code. Of two rows on a day the later one counts.
std::vector<std::optional<QString>> storedDayCodes(Db& db, const QString& staffNo, const QDate& first,
                                                   const QDate& last);

// ---- employees and slots

struct CodeNameRow
{
    QString code, name;
};
// The first team category of the department (by code), or nothing.
std::optional<CodeNameRow> departmentTeamCategory(Db& db, const QString& department);

// Holders of the department's posts of the categories (the recorded holder with a matching
// post assignment not left by `today`), by staff number (shorter first); one entry per post.
std::vector<CodeNameRow> candidateEmployees(Db& db, const QString& department, const QStringList& categories,
                                            const QDate& today);

struct ShiftSlot
{
    qint64 id = 0; // 班组时间段设置.ID, or 班次设置.ID in the carry-forward list
    QString code, name;
    QString on, off;  // "HH:MM"
    QString days;     // 间隔天数 as text
    QString capacity; // 容量 as text, empty when none
    QDate from, to;   // 起始日期, 终止日期 (invalid when empty)
    bool hasColour = false;
    quint32 colour = 0; // 0x00BBGGRR
};
// The slots of the category that hold after today (终止日期 empty or later), in the order added.
std::vector<ShiftSlot> openCategorySlots(Db& db, const QString& category, const QDate& today);
// The shifts (as the shift master holds them) that any slot of the category names, ended
// slots included: one entry per slot and shift row of that code.
std::vector<ShiftSlot> categorySlotShifts(Db& db, const QString& category);
// The current shifts of the shift master, in the order added.
std::vector<ShiftSlot> currentShifts(Db& db);

inline const QString kNoTeamCategory = QStringLiteral("尚未设置班组类别，请设置！");
// Adds a slot for each shift whose code the category has no open slot of yet (checked in the
// transaction), starting today; 间隔天数 1 when the shift starts later than it ends, the
// shift's own 间隔天数 when it starts and ends at the same time of day (a 24-hour duty), else
// 0. Returns the refusal, or nothing done when the category is empty.
QString addCategorySlots(Db& db, const QString& category, const std::vector<ShiftSlot>& shifts,
                         const QDate& today);
// Ends an open slot on today; false when it had ended already or is gone.
bool endCategorySlot(Db& db, qint64 id, const QDate& today);

// ---- writing a period's roster

struct RosterLine
{
    QString staffNo, name;
    QStringList codes; // one per day of the period, the first day first
};

struct SlotTimes
{
    QString code, on, off; // "HH:MM"
    int days = 0;          // 间隔天数: read only for equal times, which alone tell no length
};

inline const QString kEmptyDayCode = QStringLiteral("班次不能为空，请设置班次！");
QString unknownCodeRefusal(const QString& code);

// The first employee, in line order, with a day of the period in a submitted attendance sheet
// (审批 = 1): his refusal; else empty. Reads only: the window asks this before its question.
QString lockedRosterRefusal(Db& db, const std::vector<RosterLine>& lines, const QDate& first,
                            const QDate& last);

// Replaces the employees' rows inside the period, in one transaction: the right, the locked
// days (again, under lock), an empty day code (also in a carried-forward grid, whose cells a
// month change empties), a working code that no slot carries; then every row of
// these employees inside the period goes (whichever window wrote it, with the covers of the
// team days among them) and each working day gets one row with the first slot's times; a rest
// day ("01") gets none. The times are bare "HH:MM", as the readers complete them (an off time
// before the on time ends the next day); a slot whose times are equal (a 24-hour duty from
// 08:00 to 08:00) writes both moments with their dates, "YYYYMMDD HH:MM", the off moment its
// 间隔天数 later, as bare times would tell a duty of no length.
// Every roster writer takes its turn on the roster's table lock.
QString writePeriodRoster(Db& db, const LoginContext& who, const std::vector<RosterLine>& lines,
                          const QDate& first, const QDate& last, const QString& category,
                          const std::vector<SlotTimes>& slots);

// ---- a department's month (what the carry-forward window shows)

// One row per employee assigned to a post of the department during the period (entered by its
// last day, not left before its first), by staff number (shorter first): field 0 工号, 1 姓名, then one field
// per day of the period (the code of the day's roster row, the later row of a day counting; "" for a rest
// row, and for a day without a row when the employee has a current rule; Null otherwise),
// and last the employee's current rule (Null without one).
std::vector<QVariantList> departmentMonthRoster(Db& db, const QString& department, const QDate& first,
                                                const QDate& last, const QDate& today);

} // namespace q::scheduling
