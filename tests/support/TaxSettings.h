#pragma once
// The income-tax settings set up as the tax settings window saves them: a bracket through the
// rule that adds it to its group, an allowance through the rule that refuses a text that is not a
// plain number, and the tax item through the settings row's stamped write. The tax a pay sheet or
// the final tax withholds reads what these store, so a fixture that wrote the rows by SQL could
// hold an allowance or a bracket the window never leaves. For the test programs that link payroll.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/items/TaxSettingsRules.h"

#include <gtest/gtest.h>

#include <QString>

namespace qt_test {

// A bracket of the group from `from` (inclusive) to `to` (exclusive) at `rate` per cent, less
// `deduction`; all four as the clerk types them into the bracket's boxes.
inline void taxBracket(q::Db& db, q::payroll::TaxGroup group, const QString& from, const QString& to,
                       const QString& rate, const QString& deduction = QStringLiteral("0"))
{
    QString refusal;
    const auto typed = q::payroll::parseTaxBracket({from, to, rate, deduction}, &refusal);
    ASSERT_TRUE(typed.has_value()) << qPrintable(refusal);
    q::payroll::addTaxBracket(db, group, *typed);
}

// The allowance named `name` (kTaxAllowanceSetting or kForeignTaxAllowanceSetting) as typed.
inline void taxAllowance(q::Db& db, const QString& name, const QString& typed)
{
    EXPECT_EQ(q::payroll::saveTaxAllowance(db, name, typed, q::payroll::readSetting(db, name).stamp), QString())
        << qPrintable(name);
}

// The pay item that carries the computed tax, as the window's item box saves it.
inline void taxItem(q::Db& db, const QString& itemCode)
{
    using q::payroll::kTaxItemSetting;
    EXPECT_EQ(q::payroll::saveSetting(db, kTaxItemSetting, itemCode, q::payroll::readSetting(db, kTaxItemSetting).stamp),
              QString());
}

} // namespace qt_test
