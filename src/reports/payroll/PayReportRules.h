#pragma once
// The payroll reports over stored pay sheets (no widgets here): the pay-item picker's nodes and
// the pivots of ticked pay items by department, by employee, by month and by employee and
// month, each with gross (应发金额) and net (实发金额) pay and a total row.
//
// Every approved sheet (审批通过 = 1) of a month counts, whatever its type: drafts, sheets waiting
// for approval and rejected ones pay nothing and count nothing (kApprovedSheetsOnly tells it in the
// printed and exported heading). Item sums are the sums of
// 工资单项目明细.金额 of the ticked departments (by the item row's own 部门编号); gross and net are
// sums of 工资单明细 lines, each line counted once. Amounts are exact (Money); a cell shows its
// amount to the 分, and a total adds the amounts as shown. Every code, name and month is bound.
// Refusals come back as the text (and title) to show; database failures as DbError.

#include "core/Money.h"
#include "reports/summaries/SummaryRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

// What the payroll reports' headings add: only approved sheets are counted.
inline const QString kApprovedSheetsOnly = QStringLiteral("（只计审批通过的工资单）");

// ---- the pay-item picker

inline const QString kIncomeTaxGroupKey = QStringLiteral("FGDS");
inline const QString kIncomeTaxGroupText = QStringLiteral("GDS 个人调节税");

// One node of the item tree, in the order the tree adds them; parentKey is empty for a
// category node (key "F" + code) and the income-tax group, the category's key for an item
// (key "X" + code, text "code name").
struct PayItemNode
{
    QString parentKey, key, text;
};

enum class PayItemTreeOrder {
    ByCategory, // categories by code (the group of items without a category first), items by code
    ByCode,     // items by code; each category's node where its first item comes
};

// Every pay item under its category; items whose category has no 工资分类 row (the income-tax
// items above all) under the one group node "GDS 个人调节税". Codes of different lengths come
// in their numeric order (2 before 10). A category without items has no node.
std::vector<PayItemNode> payItemTree(Db& db, PayItemTreeOrder order);

// The item code and name of a picker node's text ("code name").
PayItemChoice payItemOfNodeText(const QString& text);

// ---- the pivots

// The months from the month of `from` to the month of `to`, both included, as "YYYYMM"; days
// play no part. Empty when `to` lies in an earlier month.
QStringList monthKeys(const QDate& from, const QDate& to);

struct PayPivotRequest
{
    QStringList departments;          // ticked department codes, in the tree's order
    std::vector<PayItemChoice> items; // ticked pay items, in the picker's order
    QDate firstMonth, lastMonth;      // only the year and the month count
};

struct PayPivotRow
{
    QStringList
        texts; // the text columns after 序 (部门名称 / 员工编号 / 员工姓名 / 年月 as the report has them)
    std::vector<std::optional<Money>> amounts; // one per item, then gross and net; none = an empty cell
};

struct PayPivot
{
    QString refusal, refusalTitle;
    std::vector<PayPivotRow> rows;
    std::vector<Money> totals; // per amount column, the sum of the amounts as shown; empty without rows
};

// A cell's text: the amount to the 分, empty for none.
QString amountCell(const std::optional<Money>& amount);

// One row per ticked department with item rows in the months: 部门名称, the item sums, the
// department's gross and net pay. Refuses when no item is ticked; no department gives no rows.
PayPivot departmentPaySummary(Db& db, const PayPivotRequest& r);
// One row per employee (with an employee record) with item rows in a ticked department, the
// departments in the tree's order and their employees by staff number: 部门名称, 员工编号, 员工姓名,
// the item sums and the sums of gross and net pay of the employee's lines concerned.
PayPivot employeePayDetail(Db& db, const PayPivotRequest& r);
// One row per month of the range with item rows of the ticked departments: 年月, the item sums
// (items of employees with a record), and the gross and net pay of every line of the month whose
// own 部门编号 is ticked. Refuses without a department, without an item and with a range that
// ends before it starts, in that order.
PayPivot monthPaySummary(Db& db, const PayPivotRequest& r);
// One row per employee and month, as employeePayDetail for each month of the range: 部门名称,
// 员工编号, 员工姓名, 年月, the item sums, gross and net. Refuses as monthPaySummary.
PayPivot employeeMonthPay(Db& db, const PayPivotRequest& r);

inline const QString kNoItemTicked = QStringLiteral("请选择工资项目！");
inline const QString kNoItemTickedTitle = QStringLiteral("提醒");
inline const QString kNoDepartmentChosen = QStringLiteral("请选择部门！");
inline const QString kNoDepartmentChosenTitle = QStringLiteral("提示！");
inline const QString kMonthRangeWrong = QStringLiteral("选择日期有误，请重新选择！");

} // namespace q::reports
