#pragma once
// The agency staff transfer list of one pay month (no widgets here): what employees of the
// ticked departments, of the chosen employee categories and of the chosen labour-agency units
// (the 单位名称 their pay line was paid to, whatever their membership names now) were paid, one row per department, employee, post and
// unit with the month's sum of each chosen pay item over every approved sheet of the month (审批通过
// = 1; drafts and rejected sheets pay nothing); grouped by
// department or by unit, each group closed by a subtotal with its head count, the list by a
// grand total; and the summary of the subtotals.
//
// A unit name is compared without its CR LF pairs and surrounding blanks, so names that differ
// only by those are one unit, and an empty, all-blank or missing name is "no unit". Amounts are
// exact; a row's, a subtotal's and the total's amounts add the amounts as shown (to the 分).
// Every value is bound; database failures come back as DbError.

#include "core/Money.h"
#include "reports/summaries/SummaryRules.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

inline const QString kNoAgencyUnit = QStringLiteral("[没有劳务单位]");

// The units the pay-sheet memberships and the stored pay lines name, once each, in text order;
// "" (no unit) first when any of them has none.
QStringList agencyUnits(Db& db);
// The employee categories as "code name", in the order they were set up.
QStringList employeeCategoryEntries(Db& db);

struct AgencyListRequest
{
    QStringList departments;          // ticked department codes, in the tree's order
    QStringList units;                // chosen units in list order; "" stands for no unit
    QStringList categories;           // chosen category names; none: every category
    std::vector<PayItemChoice> items; // chosen pay items, in the picker's order
    QString month;                    // "YYYYMM"
    bool byUnit = false;              // groups by unit, else by department
    bool dropZeroRows = true;         // rows whose items add up to 0.00 are left out
};

struct AgencyRow
{
    enum Kind { Detail, Subtotal, Total } kind = Detail;
    int serial = 0; // a detail row's number within its group
    QString department, staffNo, name, idCard, post, unit;
    int people = 0; // subtotal and total rows
    std::vector<Money> amounts;
};

struct AgencySummaryRow
{
    bool total = false;
    QString group; // the department's or the unit's name
    int people = 0;
    std::vector<Money> amounts;
};

struct AgencyList
{
    QString refusal, refusalTitle;
    std::vector<AgencyRow> rows;
    std::vector<AgencySummaryRow> summary;
};

// The cells of a row as the detail grid shows them: 序, 部门名称, 员工编号, 员工姓名, 身份证号, 岗位,
// 单位名称, then the amounts; a subtotal reads "小计 " and "人数:n", the total "合计" and "人数:n".
QStringList agencyRowCells(const AgencyRow& row);
// The cells of a summary row: 序 (none for the total), the group, 人数, the amounts.
QStringList agencySummaryCells(const AgencySummaryRow& row, int number);

// Refuses without a department, without a unit and without an item, in that order.
AgencyList agencyTransferList(Db& db, const AgencyListRequest& r);

} // namespace q::reports
