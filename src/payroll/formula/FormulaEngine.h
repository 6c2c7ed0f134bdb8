#pragma once
// The pay formula engine: pure code over a FormulaContext (FormulaContext.h), no database and
// no widgets. It evaluates both dialects of the pay formula language:
//
// - pay-item formulas (a pay structure's item formulas), in the pay sheet (PaySheetEvaluator,
//   one employee = one index into context.payRecords) and in the pay overview
//   (OverviewEvaluator, one member row at a time);
// - attendance-mapping formulas (the F of a mapping row), in the pay sheet only.
//
// The language in short. A formula is one statement (an arithmetic expression) or an
// if-formula: lines "if <condition> then", "elseif <condition> then", "else", "end" and
// statement lines, each branch being the one line after its condition; the first true
// condition of a block chooses. Item references are "[" code "]", parameters "{" name "}",
// values to compare with "!" text "!". Conditions keep the program's long-standing reading:
// the text is lower-cased, comparisons and arithmetic terms are turned into digits and the
// rest is reduced by its characters ("and": true when no "0" is left, "or": true when a "1"
// is), without precedence between "and" and "or". A faulty condition records the message
// kSyntaxError (shown by the caller, see takeMessages()) and gives no applicable statement.
//
// Keywords are words at their place in a line, never letters inside an item reference, a
// parameter or a compared text (Conditions.h): both contexts take a formula for an if-formula
// by the same reading.
//
// Arithmetic is exact (ExactNumber.h) and restricted to numbers, + - * /, unary minus and
// parentheses; nothing in a formula can run code. A malformed text, a division by zero, a
// reference naming no item of the employee, items referring to each other in a cycle and a
// text nested deeper than kDeepestNesting make the statement a failure: its value is 0 and
// Outcome::failed tells the caller why. A value built on a failed one fails too, in a
// statement and in a condition alike: its reason (kFailedReference) names the item it read.
//
// Numbers put into texts (parameters, referenced values) are plain decimal text with every
// digit (Exact::toPlainText()), never exponent notation.
//
// Every public call works on the context as it stands: within one call an item's value is
// computed once and reused (the same reference twice gets the same value), between calls
// nothing is kept but the compiled forms of the texts and the resolved statements written
// into the context.

#include "payroll/formula/Arithmetic.h"
#include "payroll/formula/ExactNumber.h"
#include "payroll/formula/FormulaContext.h"
#include "payroll/formula/FormulaText.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace q::payroll::formula {

inline const QString kSyntaxError = QStringLiteral("语法错误");
inline const QString kCircularReference = QStringLiteral("工资项目的公式互相引用");
// The reason of a statement whose reference names no item of the employee: this text and the
// reference ("[0099]").
inline const QString kNoSuchItem = QStringLiteral("没有这个工资项目：");
// The reason of a value that read an item which could not be computed: this text and the
// item's reference ("[0003]"); that item's own outcome says why.
inline const QString kFailedReference = QStringLiteral("所引用的工资项目无法计算：");

// One formula item of a pay-sheet row after the calculation.
struct ItemOutcome
{
    int item = -1;       // index into the record's items
    bool failed = false; // the formula could not be computed: value 0
    Money value;         // the value rounded by the item's precision (also stored in amount)
    QString shown;       // the value in the item's precision format ("12.30")
    QString reason;      // why it failed
};

// The number value of a text and the precision format are FormulaText.h's.

// Parameter names with a value in formulas ({工龄} ...); 月份 is handled by the evaluators.
QString parameterValue(const PersonParams* params, const QString& name);

// Pay-sheet context. Holds compiled forms of the formula texts it has seen (shared by all
// employees) and, during one call, the values of one employee's items; keep one evaluator for
// a whole sheet. Not thread-safe. `employee` is an index into context.payRecords
// (std::out_of_range otherwise).
class PaySheetEvaluator
{
public:
    explicit PaySheetEvaluator(FormulaContext& context);
    ~PaySheetEvaluator();
    PaySheetEvaluator(const PaySheetEvaluator&) = delete;
    PaySheetEvaluator& operator=(const PaySheetEvaluator&) = delete;

    // One employee's formula items, as the pay-sheet calculation computes a row: every
    // if-formula item (keywords in any case) is resolved into its resolvedFormula, then every
    // item with a formula is evaluated in item order (its resolved statement for an
    // if-formula), rounded by its precision and stored into its amount. Amounts of items
    // without a formula are read as they stand (fill the attendance-mapped values first).
    std::vector<ItemOutcome> computeFormulaItems(int employee);

    // The value of one statement for an employee (not rounded): references to items with a
    // formula take that formula's value rounded by the item's precision; to items without one,
    // their amount.
    Outcome evalPayFormula(const QString& statement, int employee);
    // The applicable statement of an if-formula for the employee; empty when none applies.
    QString resolvePayIf(const QString& formula, int employee);

    // The attendance-mapped value of a pay item: the sum, over the attendance records paid on
    // the employee's row (AttendanceQuantity::row) mapped into that item within his pay
    // structure and with a quantity other than 0,
    // of quantity × F, each product rounded by the mapping row's precision. 0 when no record
    // qualifies; failed when an F could not be computed.
    Outcome attendanceMappedValue(int employee, const QString& payItemCode);
    // Attendance-mapping dialect: the applicable statement of F, and a statement's value.
    QString resolveAttendanceIf(const QString& formula, int employee);
    Outcome evalAttendanceStatement(const QString& statement, int employee);
    // The quantity of an attendance item paid on the employee's row this month as text (his
    // first record of it), "0" when none.
    QString attendanceQuantity(const QString& attendanceItemCode, int employee) const;

    // The messages (kSyntaxError, kTooDeep) recorded since the last call, in order, for the
    // caller to show.
    QStringList takeMessages();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Overview context: context.overviewItems, context.payMonth (the month of the pay sheet set up
// last, see lastPayMonth()). Item references expand in place as text: a column with a formula
// puts its formula (for an if-formula its applicable statement, "0" when none applies) into the
// referring text in parentheses, so that the overview and the pay sheet agree; a column without
// one puts the member's cell ("0" when empty). A column whose own value fails fails every text
// that refers to it (kFailedReference).
class OverviewEvaluator
{
public:
    explicit OverviewEvaluator(const FormulaContext& context);
    ~OverviewEvaluator();
    OverviewEvaluator(const OverviewEvaluator&) = delete;
    OverviewEvaluator& operator=(const OverviewEvaluator&) = delete;

    // The value of the column's formula for the member (not rounded; the overview shows it as
    // "0.00"). A column without a formula has the number value of its cell.
    Outcome evaluateColumn(const OverviewRow& row, int column);
    // The values of the columns of one member row, as evaluateColumn gives each (by the order
    // of `columns`): worked out in one call, so a column referred to by several is worked out once.
    void evaluateColumns(const OverviewRow& row, const std::vector<int>& columns, std::vector<Outcome>& values);
    // The value of any pay-item formula for the member.
    Outcome evaluate(const QString& formula, const OverviewRow& row);
    QString resolvePayIf(const QString& formula, const OverviewRow& row);

    QStringList takeMessages();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace q::payroll::formula
