#pragma once
// The mapping of attendance quantities into pay items (工资项目对应考勤项目): per pay structure
// and pay item, the attendance items that feed it, each with its formula F and the precision
// of its amount (the item = Σ quantity × F). No widgets.
//
// Formulas are stored exactly as typed, always as bound values. The authoring check is the
// mapping window's own: it looks at the layout of the condition lines and keeps personnel
// parameters out of formulas without conditions; it never evaluates a formula.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::payroll {

// The two built-in quantities offered before the attendance items.
inline const CodeName kAttendanceDaysQuantity{QStringLiteral("0000"), QStringLiteral("出勤天数")};
inline const CodeName kAttendanceHoursQuantity{QStringLiteral("1111"), QStringLiteral("出勤工时")};
// The precisions, in the order the window offers them.
inline const QStringList kMappingPrecisions = {QStringLiteral("元"), QStringLiteral("角"),
                                               QStringLiteral("分")};

struct AttendanceMapping
{
    qint64 id = 0;
    QString structure;      // 结构编号
    QString payItem;        // 工资项目编号
    QString attendanceItem; // 考勤项目编号
    QString formula;        // 设定公式, as typed
    QString precision;      // 精度: 元, 角 or 分
};

// The pay structures in use (终止日期 Null), in the database's order.
std::vector<CodeName> payStructuresInUse(Db& db);
// The attendance quantities a formula or a row may name: 出勤天数 and 出勤工时, then every
// attendance item in the database's order.
std::vector<CodeName> mappableAttendanceQuantities(Db& db);
// The rows of a structure's pay item, in the order they were added.
std::vector<AttendanceMapping> attendanceMappings(Db& db, const QString& structure, const QString& payItem);
RowStamp stampAttendanceMapping(Db& db, qint64 id);

// The refusals of the authoring check, in the order it makes them.
inline const QString kChooseAttendanceItem = QStringLiteral("请选择对应考勤项目");
inline const QString kEnterFormula = QStringLiteral("请输入设定公式");
inline const QString kNothingAfterThen = QStringLiteral("then后面不应该有内容");
inline const QString kNothingAfterEnd = QStringLiteral("end后面不应该有内容");
inline const QString kThenMissing = QStringLiteral("条件行缺少then，请核对");
inline const QString kIfEndIncomplete = QStringLiteral("if …… end 不完整，请核对");
inline const QString kNoPersonnelParameters = QStringLiteral(
    "计算公式中不能有“工龄”、“司龄”、“年龄”、“学历”、“职称”、“试用期内”、“按工时”、“户口类型”等人事参数项");
// The check of a formula before it is stored; empty when it may be stored. Its keywords are
// read in any letter case as the pay formulas read them (formula::lineKind): words at their
// place in a line, never letters inside "[...]", "{...}" or "!...!". A formula with an
// opening, elseif or end line is checked line by line: a condition line ("if", "else if",
// "elseif") without "then" is refused with kThenMissing, anything after its "then" with
// kNothingAfterThen, anything after an end line's "end", "endif" or "end if" with
// kNothingAfterEnd, unbalanced opening and end lines with kIfEndIncomplete. Any other formula
// must name no personnel parameter.
QString checkMappingFormula(const QString& formula);

// Adds the row (after the check; no attendance item chosen is kChooseAttendanceItem); on
// success *id is its ID.
QString addAttendanceMapping(Db& db, const AttendanceMapping& m, qint64* id);
// Writes formula and precision over the row shown (loaded: its stamp); the other columns stay.
QString changeAttendanceMapping(Db& db, const AttendanceMapping& m, const RowStamp& loaded);
void deleteAttendanceMapping(Db& db, qint64 id);

} // namespace q::payroll
