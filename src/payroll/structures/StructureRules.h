#pragma once
// Pay structures (工资结构) and their item lines (工资结构明细). No widgets: the structure window
// passes what its lists and grid hold.
//
// A membership (工资单类型对应员工) names its structure by the text "code name"; the code before
// the first blank is what links it, everywhere: the in-use test, the pay calculation and the
// rewriting of the texts when a structure gets a new name all go through structureCodeOf.
// A structure in use keeps its set of lines; a voided one (终止日期 set) is kept and listed
// with kVoidedMark. Refusals come back as the message text to show (empty = done); database
// failures are thrown as DbError, and every write is one transaction.

#include "core/Codes.h"
#include "payroll/structures/StructureCode.h"
#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"

#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

inline const QString kVoidedMark = QStringLiteral("(已作废)");

// The text a membership stores for a structure: code, one blank, name.
QString structureText(const QString& code, const QString& name);

struct PayStructure
{
    qint64 id = 0;
    QString code;  // 结构编号
    QString name;  // 结构名称
    QString notes; // 说明 (empty: Null)
    Money minimumWage;
    bool voided = false;
    // The list text: code, blank, name, and kVoidedMark for a voided structure.
    QString listText() const { return structureText(code, name) + (voided ? kVoidedMark : QString()); }
};

// One line: the settings the grid shows, in their stored form.
struct StructureLine
{
    qint64 id = 0;
    QString code, name; // 项目编号, 项目名称
    bool shown = false, gross = false, taxable = false, deduction = false, parameter = false;
    Money amount;
    int payDay = 0;    // 0: none
    QString formula;   // stored form; empty: none
    QString precision; // '元', '角' or '分'
};

// The display forms of the grid.
QString precisionText(const QString& stored); // "分【0.00】"…; Null/other stored as 分 → "分【0.00】"
QString precisionOf(const QString& shown);    // the unit before 【; '分' when empty or unknown
QString payDayText(int day);                  // "5  日", "15 日"; empty for 0
int payDayOf(const QString& shown);           // the number before the first blank; 0 when none

// The refusals.
inline const QString kStructureCodeEmpty = QStringLiteral("请输入工资结构编号");
inline const QString kStructureNameEmpty = QStringLiteral("请输入工资结构名称");
inline const QString kMinimumWageInvalid = QStringLiteral("最低标准非法");
// A membership stores "code name" and is read back by the text before its first blank, so a
// blank inside a code would name another structure (or none).
inline const QString kStructureCodeBlank = QStringLiteral("工资结构编号中不能有空格，请输入新的工资结构编号");
inline const QString kStructureCodeTaken = QStringLiteral(" 工资结构编号已经存在，请输入新的工资结构编号");
inline const QString kStructureUsedNoAdd = QStringLiteral("已经被采用，不能增加工资项目");
inline const QString kStructureUsedNoRemove = QStringLiteral("已经被采用，不能删除工资项目");
inline const QString kStructureUsedNoPaste = QStringLiteral("已经被使用，不能修改结构中的工资项目");
inline const QString kStructureUsedNoDelete = QStringLiteral("已经被使用，不能删除只能作废。");
inline const QString kStructureItemTaken = QStringLiteral("该工资项目已经在本工资结构中。");
inline const QString kStructureGone = QStringLiteral("该工资结构已被其他用户删除。");
inline const QString kStructureLinesChanged =
    QStringLiteral("该工资结构的工资项目已被其他用户修改，本次修改没有保存。请重新选择工资结构后再修改。");

// The register: active structures, or all of them with voided ones; by code.
std::vector<PayStructure> payStructures(Db& db, bool withVoided);
std::optional<PayStructure> readPayStructure(Db& db, qint64 id);
RowStamp stampPayStructure(Db& db, qint64 id);
// Whether a membership, open or ended, names the structure's code.
bool structureInUse(Db& db, qint64 id);

// Adds a structure (code, name trimmed; minimum wage as typed; a code with a blank inside is
// kStructureCodeBlank). On success *newId is its ID.
QString addPayStructure(Db& db, const QString& code, const QString& name, const QString& notes,
                        const QString& minimumWage, qint64* newId = nullptr);
// Writes name, description and minimum wage of the structure loaded with `loaded`, and the new
// text into the memberships that name its code. Refused for a voided structure.
QString changePayStructure(Db& db, qint64 id, const QString& name, const QString& notes,
                           const QString& minimumWage, const RowStamp& loaded);
// Voids the structure (终止日期 = today).
QString voidPayStructure(Db& db, qint64 id);
// Deletes lines and header, refused when a membership names it.
QString deletePayStructure(Db& db, qint64 id);

// Pay items that are not lines of the structure, by code; the lines by 顺序 (unnumbered last).
std::vector<CodeName> unassignedPayItems(Db& db, qint64 structureId);
std::vector<StructureLine> structureLines(Db& db, qint64 structureId);

// Adds the item as the last line (flags 0, amount 0, 顺序 = position). *newId: the line's ID.
QString addStructureLine(Db& db, qint64 structureId, const CodeName& item, int position, qint64* newId);
// Removes the line and moves the stored position of the lines after it up by one.
QString removeStructureLine(Db& db, qint64 structureId, qint64 lineId);
// Writes every line's settings and its position (list order, 1..n). Refused when the lines
// given are not exactly the structure's stored lines (another user added or removed one).
QString saveStructureLines(Db& db, qint64 structureId, const std::vector<StructureLine>& lines);
// Replaces the target's lines by copies of the source's (flags, amount, pay day, formula, and
// also position and precision, so the copy shows as the source does), all or nothing. Refused
// when the target is in use.
QString pasteStructureLines(Db& db, qint64 sourceId, qint64 targetId);

} // namespace q::payroll
