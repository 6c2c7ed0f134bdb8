/*
 * Works out a daily wage from a text formula by putting a member's amounts in place of the item
 * names and evaluating the arithmetic that results. storeDailyWages() links the steps:
 * dailyWageNames() fixes the order of names, and the index into that list tells the callback which
 * amount to fetch. All members are stored in one transaction, or none.
 */
#include "payroll/paysettings/DailyWageRules.h"

#include "core/Dates.h"

#include "payroll/formula/Arithmetic.h"
#include "payroll/paysettings/SingleItemRules.h"

namespace q::payroll {

// Index 0 is 应发工资 and index k is items[k - 1]. Nameless items keep their place, or the later
// indexes would fetch the wrong amounts.
QStringList dailyWageNames(const std::vector<StandardLine>& items)
{
    QStringList names{kGrossName};
    for (const StandardLine& l : items)
        names << l.name;
    return names;
}

QString expandDailyWageFormula(const QString& formula, const QStringList& names,
                               const std::function<Money(int)>& amountOf)
{
    QString text = formula;
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        if (name.isEmpty())
            continue; // an empty name would be found everywhere
        // The search goes on behind the inserted amount. amountOf runs only for names the text
        // holds, once per occurrence.
        qsizetype at = text.indexOf(name);
        while (at >= 0) {
            const QString value = amountOf(k).toString();
            text.replace(at, name.size(), value);
            at = text.indexOf(name, at + value.size());
        }
    }
    return text;
}

std::optional<Money> dailyWageOf(const QString& formula, const QStringList& names,
                                 const std::function<Money(int)>& amountOf)
{
    if (formula.trimmed().isEmpty())
        return Money();
    const formula::Outcome o = formula::evaluateArithmetic(expandDailyWageFormula(formula, names, amountOf));
    if (o.failed)
        return std::nullopt;
    return o.value.toMoney();
}

std::pair<int, int> formulaNameAt(const QString& s, int p)
{
    auto separator = [&](int k) { // k counts from 1
        const QChar c = s.at(k - 1);
        return c.isDigit() || QStringLiteral("+-*/().").contains(c);
    };
    if (p >= s.size() || p < 0)
        return {p, 0};
    int k = p == 0 ? 1 : p;
    if (separator(k))
        return {p, 0};
    // In 工资*津贴 with p = 4, k stops at 3, the separator's place counted from 1 and so the start of
    // 津贴 counted from 0; j runs to 6, giving {3, 2}.
    --k;
    while (k > 0 && !separator(k))
        --k;
    int j = k + 2;
    while (j <= s.size() && !separator(j))
        ++j;
    return {k, j - k - 1};
}

void saveDailyWageFormula(Db& db, const QString& structureCode, const QString& formula)
{
    db.exec(
        QStringLiteral("UPDATE 工资结构 SET 日工资计算公式 = ? WHERE 结构编号 = ?"),
        {formula.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(formula), structureCode});
}

QString storeDailyWages(Db& db, const DailyWageInput& in, int* stored)
{
    if (in.memberships.empty())
        return {};
    const QStringList names = dailyWageNames(in.items);
    Transaction t(db);
    std::vector<PayChange> members;
    if (QString r = openPayChanges(db, in.payTypeCode, in.memberships, monthKey(in.today), true, &members);
        !r.isEmpty())
        return r;
    if (members.empty())
        return kNoMemberTreated;
    for (const PayChange& m : members) {
        const auto amountOf = [&](int k) {
            return k == 0 ? grossStandard(db, m.id(), in.today)
                          : openAmount(db, m.id(), in.items[static_cast<size_t>(k - 1)].code, in.today);
        };
        // A formula without a value returns before the commit, so wages already set for earlier
        // members are dropped too.
        const std::optional<Money> wage = dailyWageOf(in.formula, names, amountOf);
        if (!wage)
            return kDailyWageFailed + m.membership().staffNo;
        setDailyWage(db, m, *wage);
    }
    t.commit();
    if (stored)
        *stored = static_cast<int>(members.size());
    return {};
}

} // namespace q::payroll
