#pragma once
// What the pay-sheet window reads besides the sheet itself: the stored sheets of a type's year
// and pay day with their states, the pay days in use, the width of the type's item area, the
// type's departments, the items that take a hand correction, and department and post names.
// Read only; database failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/Money.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll::paysheet {

// A stored sheet as the sheet tree lists it.
struct ListedSheet
{
    QString number; // 工资单编号
    QString period; // 年月
    QString state;  // 未提交, 审批中, 审批通过, 审批未通过
};
// The stored, not voided sheets of the type, year and pay day, by number.
std::vector<ListedSheet> sheetsOfYear(Db& db, const QString& typeCode, int year, int payDay);

// The pay days that pay structures use (发放日期 above 0), ascending.
std::vector<int> payDaysInUse(Db& db);

// The item count of the widest structure the type's open memberships are paid under in some
// month (structureTextsOfType), on the pay day
// (0 when those structures have no items on that day); nothing when no membership has a
// structure, which leaves the type without sheets to build.
std::optional<int> structureItemColumns(Db& db, const QString& typeCode, int payDay);
inline const QString kNoStructuresTail =
    QStringLiteral("类别所对应的员工还没有确定福利待遇，请先确定员工的福利待遇");
// The refusal of a sheet of `period` ("YYYYMM") none of whose members is paid an item on
// `payDay`: a line takes the member's own standards of that pay day, whatever his structure's is.
QString nothingPaidOnDayText(const QString& typeText, const QString& period, int payDay);

// The departments of the type's scope that exist, by code.
std::vector<CodeName> typeDepartments(Db& db, const QString& typeCode);

// The codes of the pay items that allow a hand correction (工资项目.允许修改).
QSet<QString> correctableItems(Db& db);

// Names of every department and post by code.
QHash<QString, QString> departmentNames(Db& db);
QHash<QString, QString> postNames(Db& db);

// The lines an item amount of a member row is made of: per month, the row's membership (对应ID)
// and item, not per sheet, so every sheet of the month holding the row's item shows the same
// lines, and a person's two rows keep theirs apart. Lines added before rows were told apart
// (no membership) show on the first row of their staff number (firstRow).
struct CompositionCell
{
    QString period, staffNo, itemCode;
    qint64 membershipId = 0;
    bool firstRow = true; // the first row of the staff number on the sheet
};
struct CompositionLine
{
    qint64 id = 0;
    QString text;
    Money amount;
};
// The cell's lines in the order they were added.
std::vector<CompositionLine> compositionLines(Db& db, const CompositionCell& cell);
// Adds a line (a changed line is added anew; lines are never changed in place).
void addCompositionLine(Db& db, const CompositionCell& cell, const QString& text, Money amount);
void deleteCompositionLine(Db& db, qint64 id);

} // namespace q::payroll::paysheet
