// Drawn months the state-machine run found failing, shrunk to the shortest list of actions that
// still failed, each kept as a plain test through the same code (GeneratedOrder). A case whose
// fault waits for its mend is disabled, with the behaviour it waits for said above it.

#include "GeneratedOrder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace qt_test::generated {

namespace {

using K = ActionKind;

std::string failuresOf(const OrderCompany& c, const std::vector<Action>& actions)
{
    std::string all;
    for (const std::string& f : runOrder(c, actions))
        all += f + "\n";
    return all;
}

std::string shown(const OrderCompany& c, const std::vector<Action>& actions)
{
    std::ostringstream os;
    os << describe(c);
    for (const Action& a : actions) {
        os << "  ";
        showValue(a, os);
        os << "\n";
    }
    return os.str();
}

} // namespace

// The clerk's happy path, then the pay: every check holds after every action.
TEST(GeneratedOrderCases, TheHappyPathKeepsEveryCheckAfterEveryAction)
{
    OrderCompany c;
    c.people = {{0}, {0, 1}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Register, 0, 1, 1, 5}, {K::Make, 0},   {K::Import, 0},  {K::Match, 0},
        {K::Book, 0, 0, 0, 3},     {K::Submit, 0}, {K::Approve, 0}, {K::PayBuild, 0},
        {K::PayApprove, 0},        {K::PayTax, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Doing a step again changes nothing the clerk did not change: the register imported twice, the
// sheet matched twice and made again after the leave was booked keep the leave once.
TEST(GeneratedOrderCases, ImportingMatchingAndMakingAgainKeepTheLeaveOnce)
{
    OrderCompany c;
    c.people = {{0, 1}};
    const std::vector<Action> actions = {
        {K::Register, 0, 0, 0, 5}, {K::Make, 0},  {K::Import, 0}, {K::Import, 0}, {K::Match, 0},
        {K::Book, 0, 0, 0, 6},     {K::Match, 0}, {K::Remake, 0}, {K::Match, 0},  {K::Submit, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Two clerks on two connections open one membership's pay detail; the second raises 基本工资 and
// saves; the first's save from what he read is refused, and the pay sheet pays the second's.
TEST(GeneratedOrderCases, ASaveFromAStaleReadIsRefusedAndLeavesTheOtherClerksRaise)
{
    OrderCompany c;
    c.people = {{1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::StaleRaise, 0, 0, 0, 1, 2},
                                         {K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::PayBuild, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a rejection to release exactly the days its submission locked, whatever leaving
// was recorded after it. E01's June sheet of K2 (26 May to 25 June) submitted, then he leaves on
// 9 June, then the sheet is rejected: 10 to 25 June stay locked with no sheet pending.
TEST(GeneratedOrderCases, ARejectionAfterALeavingReleasesEveryDayItsSubmissionLocked)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1}};
    const std::vector<Action> actions = {
        {K::Make, 1}, {K::Match, 1}, {K::Submit, 1}, {K::Leave, 0, 0, 0, 9}, {K::Reject, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a register entry to carry the type it was typed for and to be booked only by a sheet
// of that type. E01 holds a post of D1 (K1) and one of D2 (K2); K1's register takes 事假 for him on
// 5 June; K2's import, run first, takes it, and K2's sheet deducts it.
TEST(GeneratedOrderCases, ARegisterEntryIsBookedOnlyByASheetOfItsOwnType)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1, 0}};
    const std::vector<Action> actions = {{K::Register, 0, 0, 1, 5}, {K::Import, 1}, {K::Make, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for the month's tax to be taken on the month's income over all pay types, in any order of
// approval and final tax. E01 holds a post of D1 (T1, taxed) and one of D2 (T2); T1's final tax
// runs before T2's sheet is approved: T2's final tax then withholds nothing and leaves nothing
// waiting, and the tax on T2's pay is never withheld.
TEST(GeneratedOrderCases, AFinalTaxBeforeAnotherPayTypesApprovalLeavesItsTaxWaiting)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {
        {K::Make, 0},     {K::Match, 0},  {K::Submit, 0},     {K::Approve, 0},  {K::Make, 1},
        {K::Match, 1},    {K::Submit, 1}, {K::Approve, 1},    {K::PayBuild, 0}, {K::PayApprove, 0},
        {K::PayBuild, 1}, {K::PayTax, 0}, {K::PayApprove, 1}, {K::PayTax, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a second post move of a person in one month to keep each post's pay of the month.
// E01 holds two posts of D1; June's sheet approved, his first post moves on 25 June with June
// paid on the old post, his second on 26 June with June paid on the new post: the second has no
// June row.
TEST(GeneratedOrderCases, TwoMovesOfOnePersonInAMonthEachKeepTheirPostsJuneRow)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::Move, 0, 0, 0, 25, 1, 0, true},
                                         {K::Move, 0, 0, 1, 26, 1, 0, false},
                                         {K::PayBuild, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a stop in the departed list to leave the end of a membership that ended later than
// it alone. E01's post moves on 15 June with June paid on the old post (its membership ends 30
// June, the copy starts in July); the handler stops what June's departed list shows with 31 July:
// the old membership runs on in July beside its copy, and July pays the post twice.
TEST(GeneratedOrderCases, AStopInTheDepartedListAfterAMoveLeavesAnEarlierEndAsItIs)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::Move, 0, 0, 0, 15, 1, 0, true},
                                         {K::DepartedStop, 0, 0, 0, 1, 1},
                                         {K::PayBuild, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for an approved sheet to keep the days it was approved with for its approver's view. E01's
// June sheet approved, then his leaving on 19 June recorded: the approver's day view of him shows
// 19 days of the 30 the sheet holds and was approved with.
TEST(GeneratedOrderCases, TheApproverSeesTheDaysTheSheetWasApprovedWithAfterALeaving)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {
        {K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0}, {K::Leave, 0, 0, 0, 19}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a cut-off change to take effect from the type's next sheet, also for a move. K1's June
// sheet (the calendar month) approved, K1's cut-off set to the 25th, then E01's post moves on 22
// June staying on its old sheet this month: the move ends his K1 membership on 25 June, and the
// approver's view of the approved sheet shows 25 of its 30 days.
TEST(GeneratedOrderCases, AMoveAfterACutOffChangeLeavesTheApprovedSheetItsDays)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::CutOff, 0, 0, 0, 1, 25},
                                         {K::Move, 0, 0, 0, 22, 1, 1, false}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a kept correction to follow its membership's copy to a post of another pay type, or to
// be named to the handler as unplaced. E01's 基本工资 of June corrected to 1200.50 and kept on T1,
// June's sheet approved, then his post moves to D2 (T2) on 10 June with June paid on the new
// post: T2's row pays the 3000.00 the move carried, and the correction lands nowhere.
TEST(GeneratedOrderCases, AKeptCorrectionFollowsAMoveToAPostOfAnotherPayType)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::KeptCorrection, 0, 0, 0, 1, 2},
                                         {K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::Move, 0, 0, 0, 10, 1, 1, false},
                                         {K::PayBuild, 1},
                                         {K::PayBuild, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Two clerks open June's pay overview of one membership on two connections; the second raises
// 基本工资 (with history, or June's standard corrected in place) and saves; the first's save from
// what he read is refused, and the pay sheet pays the second's.
TEST(GeneratedOrderCases, AnOverviewEditFromAStaleReadIsRefusedAndLeavesTheOtherClerksSave)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    for (const int inPlace : {0, 1}) {
        const std::vector<Action> actions = {{K::StaleOverviewEdit, inPlace, 0, 1, 1, 2},
                                             {K::Make, 0},
                                             {K::Match, 0},
                                             {K::Submit, 0},
                                             {K::Approve, 0},
                                             {K::PayBuild, 0}};
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A clerk reads a membership's 基本工资 in a pay window (the overview, the single-item adjustment,
// the pay detail) while another clerk moves its post: the raise saved from the read is refused
// naming the move, and the move's copy pays what it carried. E01 holds a post of D1 (K1) and one
// of D2 (K2, cut off on the 25th), both June sheets approved; the move of his K2 post onto D1 is
// refused (its days from 26 June would fall on K1's approved sheet), so the raise read beside it
// is saved and paid.
TEST(GeneratedOrderCases, ARaiseReadBeforeAPostMoveIsRefusedInEveryPayWindowAndTakenWhenTheMoveIsRefused)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    for (const int window : {0, 1, 2}) {
        const std::vector<Action> actions = {{K::Make, 0},
                                             {K::Match, 0},
                                             {K::Submit, 0},
                                             {K::Approve, 0},
                                             {K::Make, 1},
                                             {K::Match, 1},
                                             {K::Submit, 1},
                                             {K::Approve, 1},
                                             {K::SaveDuringMove, window, 0, 0, 9, 3, 1, window != 1},
                                             {K::SaveDuringMove, window, 0, 1, 9, 2, 0, true},
                                             {K::PayBuild, 0},
                                             {K::PayBuild, 1}};
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A pay type's second sheet of June (the structures pay 夜班补贴 on the 25th) built beside its
// first, with each final tax run before, between or after the other sheets' approvals: what is
// withheld and left waiting makes the tax on the month's income over both types and all sheets,
// each holding has one row of each sheet, and an approved sheet's rows never change. E01 holds a
// post of D1 (T1) and one of D2 (T2).
TEST(GeneratedOrderCases, TwoSheetsOfAPayTypeInAMonthTaxTheMonthsIncomeOnceInAnyOrder)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> attendance = {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0},
                                            {K::Make, 1}, {K::Match, 1}, {K::Submit, 1}, {K::Approve, 1},
                                            {K::PayBuild, 0}, {K::PayBuild, 1}};
    const std::vector<std::vector<Action>> orders = {
        // each sheet taxed as soon as it is approved
        {{K::PayApprove, 0}, {K::PayTax, 0}, {K::SecondPayBuild, 0}, {K::SecondPayApprove, 0},
         {K::SecondPayTax, 0}, {K::PayApprove, 1}, {K::PayTax, 1}, {K::SecondPayBuild, 1},
         {K::SecondPayApprove, 1}, {K::SecondPayTax, 1}},
        // the second sheets taxed first, the first sheets' final tax after every approval
        {{K::SecondPayBuild, 1}, {K::SecondPayApprove, 1}, {K::SecondPayTax, 1}, {K::SecondPayBuild, 0},
         {K::SecondPayApprove, 0}, {K::PayApprove, 0}, {K::PayApprove, 1}, {K::SecondPayTax, 0},
         {K::PayTax, 1}, {K::PayTax, 0}},
        // T1's first sheet taxed between the approvals of T2's and T1's second sheet
        {{K::PayApprove, 1}, {K::PayApprove, 0}, {K::SecondPayBuild, 1}, {K::SecondPayApprove, 1},
         {K::PayTax, 0}, {K::SecondPayBuild, 0}, {K::SecondPayApprove, 0}, {K::SecondPayTax, 1},
         {K::PayTax, 1}, {K::SecondPayTax, 0}},
    };
    for (const std::vector<Action>& order : orders) {
        std::vector<Action> actions = attendance;
        actions.insert(actions.end(), order.begin(), order.end());
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A membership adopts S03 (基本工资 3600, 夜班补贴 500) from May, June or August, keeping the same
// items or not, after the other clerk's raise of June: June's rows pay the raise kept, S03's
// rates, or (adopted from August) what June had; E01's D2 post is on S02 (2000, 夜班补贴 200).
TEST(GeneratedOrderCases, AStructureAdoptedFromAPastOrLaterMonthPaysJuneWhatItKeptOrItsOwnRates)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    for (const int keep : {0, 1})
        for (const int month : {0, 1, 2}) {
            const std::vector<Action> actions = {{K::StaleRaise, 0, 0, 1, 1, 2},
                                                 {K::AdoptStructure, keep, 0, 1, 1, month},
                                                 {K::Make, 0},
                                                 {K::Match, 0},
                                                 {K::Submit, 0},
                                                 {K::Approve, 0},
                                                 {K::PayBuild, 0},
                                                 {K::SecondPayBuild, 0}};
            EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
        }
}

// 奖金 raised with history from June, then 小计工资 corrected in place with its related items: the
// open 奖金 and 岗位（职务）工资 take the split of 小计工资 − 基本工资, and May's closed 奖金
// stays; after another clerk's raise of 基本工资 from June, and on S03 adopted from May.
TEST(GeneratedOrderCases, ASubtotalCorrectedInPlaceSplitsIntoTheOpenRelatedRowsOnly)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    const std::vector<std::vector<Action>> before = {
        {}, {{K::StaleRaise, 0, 0, 1, 1, 3}}, {{K::AdoptStructure, 0, 0, 1, 1, 0}}};
    for (const std::vector<Action>& first : before) {
        std::vector<Action> actions = first;
        actions.push_back({K::SubtotalInPlace, 0, 0, 1, 1, 2});
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// The personnel cost of a confirmed pay sheet is posted over the shares the clerk gave: E01's
// split over his two posts (60/40, 100/0, or none), E02 without one; a kept correction of E01's
// 基本工资 is what is posted, and a split saved after the confirmation changes nothing posted.
TEST(GeneratedOrderCases, TheCostPostedSplitsOverTheSharesTheClerkGave)
{
    OrderCompany c;
    c.people = {{0, 1}, {1}};
    c.paid = true;
    const std::vector<Action> month = {{K::Make, 0},     {K::Match, 0},      {K::Submit, 0},
                                       {K::Approve, 0},  {K::PayBuild, 0},   {K::PayApprove, 0},
                                       {K::PayTax, 0},   {K::PayConfirm, 0}, {K::CostSplit, 2, 0}};
    for (const std::vector<Action>& before :
         std::vector<std::vector<Action>>{{}, {{K::CostSplit, 0, 0}}, {{K::CostSplit, 3, 0}, {K::CostSplit, 0, 1}},
                                          {{K::KeptCorrection, 0, 0, 1, 1, 2}, {K::CostSplit, 0, 0}}}) {
        std::vector<Action> actions = before;
        actions.insert(actions.end(), month.begin(), month.end());
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A move's copy adopts S03 from May (before its first standard) or June, keeping the same items
// or not: keeping them, June pays what the move carried (the other clerk's raise read before the
// move is refused); with S03's own amounts, June pays them when the copy pays June, and nothing
// changes when June stays paid on the old post. E01's D1 post moves to D2 on 22 June.
TEST(GeneratedOrderCases, AMovesCopyAdoptingAStructureKeepsWhatTheMoveCarried)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    for (const bool paidOnOld : {false, true})
        for (const int keep : {1, 0})
            for (const int month : {0, 1}) {
                const std::vector<Action> actions = {{K::StaleRaise, 0, 0, 0, 1, 2},
                                                     {K::Make, 0},
                                                     {K::Match, 0},
                                                     {K::Submit, 0},
                                                     {K::Approve, 0},
                                                     {K::SaveDuringMove, 2, 0, 0, 22, 3, 1, paidOnOld},
                                                     {K::AdoptStructure, keep, 0, 0, 1, month},
                                                     {K::PayBuild, 0}};
                EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
            }
}

} // namespace qt_test::generated
