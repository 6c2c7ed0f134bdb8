// The contract cell of the employee list, by its boundaries.

#include "personnel/browser/ContractStatus.h"

#include <gtest/gtest.h>

using namespace q::personnel;

namespace {

// A fixed day lets the expected cells be written out in full: 30 days after 2026-06-01 is
// 2026-07-01.
const QDate kToday(2026, 6, 1);

struct Case
{
    const char* what;
    ContractFacts facts;
    const char* cell;
};

TEST(ContractStatus, TellsTheStateOfTheCurrentContract)
{
    // `days` counts from kToday and is negative for the past. `ended` is true unless a case says
    // otherwise.
    const auto c = [](int days, bool submitted, bool approved, bool ended = true) {
        return ContractFacts{QStringLiteral("HT1"), kToday.addDays(days), submitted, approved, ended};
    };
    // The warning covers 1 to 30 days ahead, and the last day itself already counts as expired.
    // Approval is looked at before the dates: a contract five days past its end but never approved
    // shows 未提交, without a date.
    const Case cases[] = {
        {"ends in 30 days", c(30, true, true), "HT1 即将到期[2026-07-01]"},
        {"ends in 31 days", c(31, true, true), "HT1 履行中[2026-07-02]"},
        {"ends tomorrow", c(1, true, true), "HT1 即将到期[2026-06-02]"},
        {"ends today", c(0, true, true), "HT1 已到期[2026-06-01]"},
        {"ended yesterday", c(-1, true, true), "HT1 已到期[2026-05-31]"},
        {"not submitted", c(40, false, false), "HT1 未提交"},
        {"expired, never approved", c(-5, true, false), "HT1 未提交"},
        {"in approval", c(40, true, false, false), "HT1 审批中"},
        {"no end date", {QStringLiteral("HT1"), QDate(), true, true, true}, ""},
        {"no contract", {QString(), kToday.addDays(40), true, true, true}, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(contractCell(k.facts, kToday), QString::fromUtf8(k.cell)) << k.what;
}

} // namespace
