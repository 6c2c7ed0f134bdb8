// The month's tax of a person paid on two pay types when one of his rows carries a kept
// correction of 基本工资 (an amount ending in .50) and T1's final tax runs before T2's sheet is
// approved: with the correction on either type's row and the second pay day's sheets taxed in
// between, or with the corrected post moved onto T2 (the correction following its membership's
// copy) before the sheets are built, what the final taxes withhold and leave waiting is the tax
// on the month's income over all his rows, to the 分 (the drawn months' PayTax check, run after
// every action).

#include "GeneratedOrder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace qt_test::generated {

namespace {

using K = ActionKind;

struct TaxOrder
{
    const char* name;
    std::vector<int> posts; // E01's posts, by department
    std::vector<Action> actions;
};

// Both attendance types' June sheets made, matched, submitted and approved.
std::vector<Action> attendanceApproved()
{
    return {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0},
            {K::Make, 1}, {K::Match, 1}, {K::Submit, 1}, {K::Approve, 1}};
}

std::vector<Action> with(std::vector<Action> head, const std::vector<Action>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class TaxAcrossPayTypes : public ::testing::TestWithParam<TaxOrder>
{
};

} // namespace

TEST_P(TaxAcrossPayTypes, TheFinalTaxesWithholdTheTaxOnTheMonthsIncomeOverBothTypes)
{
    const TaxOrder& o = GetParam();
    OrderCompany c;
    c.types = 2;
    c.people = {o.posts, {1}};
    c.paid = true;
    c.payTypes = 2;
    std::ostringstream shown;
    shown << describe(c);
    OrderModel m(c);
    for (const Action& a : o.actions) {
        shown << "  ";
        showValue(a, shown);
        shown << "\n";
        // Every action of the case is one the month allows where it stands.
        EXPECT_TRUE(m.allowed(a)) << shown.str();
        m.apply(a);
    }
    std::string failures;
    for (const std::string& f : runOrder(c, o.actions))
        failures += f + "\n";
    EXPECT_EQ(failures, "") << shown.str();
}

const TaxOrder kOrders[] = {
    {"SecondPayDaySheetsTaxedBetween",
     {0, 1},
     with(with({{K::KeptCorrection, 0, 0, 0, 1, 2}}, attendanceApproved()),
          {{K::PayBuild, 0},
           {K::PayBuild, 1},
           {K::PayApprove, 0},
           {K::PayTax, 0},
           {K::SecondPayBuild, 0},
           {K::SecondPayApprove, 0},
           {K::SecondPayTax, 0},
           {K::PayApprove, 1},
           {K::PayTax, 1},
           {K::SecondPayBuild, 1},
           {K::SecondPayApprove, 1},
           {K::SecondPayTax, 1}})},
    {"CorrectionKeptOnTheLaterTypesRow",
     {0, 1},
     with(with({{K::KeptCorrection, 0, 0, 1, 1, 3}}, attendanceApproved()),
          {{K::PayBuild, 0},
           {K::PayApprove, 0},
           {K::PayTax, 0},
           {K::PayBuild, 1},
           {K::SecondPayBuild, 1},
           {K::SecondPayBuild, 0},
           {K::PayApprove, 1},
           {K::SecondPayApprove, 0},
           {K::SecondPayTax, 0},
           {K::PayTax, 1},
           {K::SecondPayApprove, 1},
           {K::SecondPayTax, 1}})},
    {"CorrectedPostMovedOntoTheLaterTypeWithJuneOnTheNewPost",
     {0, 0},
     with(with({{K::KeptCorrection, 0, 0, 0, 1, 1}}, attendanceApproved()),
          {{K::Move, 0, 0, 0, 10, 1, 1, false},
           {K::PayBuild, 0},
           {K::PayBuild, 1},
           {K::PayApprove, 0},
           {K::PayTax, 0},
           {K::PayApprove, 1},
           {K::PayTax, 1}})},
};
INSTANTIATE_TEST_SUITE_P(Orders, TaxAcrossPayTypes, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace qt_test::generated
