#pragma once
// The daily wage of a pay structure's members: the structure's formula, written with the names
// of its items and the word 应发工资, evaluated per member over his open standards and stored in
// the membership's 日工资 (the hourly wage is that divided by 8). No widgets.

#include "payroll/paysettings/AdjustmentRules.h"

#include <functional>
#include <utility>

namespace q::payroll {

inline const QString kGrossName = QStringLiteral("应发工资");

// The names a formula may hold, in replacement order: 应发工资 first, then the structure's items
// by name (items without a name take no part).
QStringList dailyWageNames(const std::vector<StandardLine>& items);

// The formula with every occurrence of each name, earlier names first, replaced by the amount
// amountOf(k) of name k as plain decimal text; a name inside a later one is split by the earlier
// replacement, as the formula is read from left to right name by name.
QString expandDailyWageFormula(const QString& formula, const QStringList& names,
                               const std::function<Money(int)>& amountOf);
// The daily wage the formula gives: 0 for an empty formula; no value when the expanded text is
// no arithmetic of numbers, + - * / and parentheses (or divides by zero). Four places.
std::optional<Money> dailyWageOf(const QString& formula, const QStringList& names,
                                 const std::function<Money(int)>& amountOf);

// The run of non-separators around the character left of the caret (the first one at the
// start), as {start, length}; {caret, 0} when the caret is at the end or on a separator.
std::pair<int, int> formulaNameAt(const QString& text, int caret);

// Stores the formula into every structure row with the code (Null when empty).
void saveDailyWageFormula(Db& db, const QString& structureCode, const QString& formula);

// A member's formula that gives no value: the run writes nothing and says whose it is.
inline const QString kDailyWageFailed = QStringLiteral("日工资计算公式无法计算，员工：");

struct DailyWageInput
{
    QString payTypeCode;
    QString formula;
    std::vector<StandardLine> items; // the structure's items, for the names
    std::vector<MembershipSeen> memberships; // as the panel listed them
    QDate today = QDate::currentDate();
};
// Computes and stores the daily wage of every membership of the type, all or none, each opened
// through its owner (AdjustmentRules.h) as a setting from today's month: the pay sheets built
// from the first month no sheet holds take it.
QString storeDailyWages(Db& db, const DailyWageInput& in, int* stored = nullptr);

} // namespace q::payroll
