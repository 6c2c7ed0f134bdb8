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

// The actions the model passes over (not allowed in the state reached): a kept case means each.
std::string passedOver(const OrderCompany& c, const std::vector<Action>& actions)
{
    std::ostringstream os;
    OrderModel m(c);
    for (const Action& a : actions) {
        if (m.allowed(a)) {
            m.apply(a);
            continue;
        }
        showValue(a, os);
        os << "\n";
    }
    return os.str();
}

// Each order, run once June's sheets of both attendance types are approved, passes over no action
// and keeps every check.
void expectOrdersAfterJuneApproved(const OrderCompany& c, const std::vector<std::vector<Action>>& orders)
{
    const std::vector<Action> approved = {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0},
                                          {K::Make, 1}, {K::Match, 1}, {K::Submit, 1}, {K::Approve, 1}};
    for (const std::vector<Action>& order : orders) {
        std::vector<Action> actions = approved;
        actions.insert(actions.end(), order.begin(), order.end());
        EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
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

// The month's tax over two pay types when 基本工资 of one of E01's rows is corrected to 2900.50
// and kept, and T1's final tax runs before T2's sheet is approved: whichever of his two posts
// takes his tax and whichever row the correction is kept on, the two final taxes withhold the tax
// on the month's income over both rows to the 分.
TEST(GeneratedOrderCases, AKeptCorrectionIsTaxedOnceWhenOnePayTypeIsTaxedBeforeTheOtherIsApproved)
{
    for (const std::vector<int>& posts : {std::vector<int>{0, 1}, std::vector<int>{1, 0}})
        for (const int holding : {0, 1}) {
            OrderCompany c;
            c.types = 2;
            c.people = {posts};
            c.paid = true;
            c.payTypes = 2;
            const std::vector<Action> actions = {
                {K::KeptCorrection, 0, 0, holding, 1, 19},
                {K::Make, 0},     {K::Match, 0},      {K::Submit, 0}, {K::Approve, 0},
                {K::Make, 1},     {K::Match, 1},      {K::Submit, 1}, {K::Approve, 1},
                {K::PayBuild, 0}, {K::PayBuild, 1},   {K::PayApprove, 0},
                {K::PayTax, 0},   {K::PayApprove, 1}, {K::PayTax, 1}};
            EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
            EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
        }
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

// A card passes from a leaver to another employee: refused while its holder is employed, taken
// once he has left; the terminal's punches before the day it changed hands are the leaver's,
// from that day the new holder's. A code typed full-width or with blanks around is the card it
// shows; one with a zero-width space inside, or one that is someone's 工号, is refused, and a
// punch under that 工号 is his.
TEST(GeneratedOrderCases, ACardHandedFromALeaverCountsEachPunchForItsHolderOfTheDay)
{
    OrderCompany c;
    c.people = {{0}, {1}};
    const std::vector<Action> actions = {
        {K::CardIssue, 0, 0, 1, 1, 0}, {K::CardIssue, 0, 1, 0, 2, 0}, {K::CardPunch, 0, 0, 0, 3, 0},
        {K::Leave, 0, 0, 0, 20},       {K::CardIssue, 0, 1, 3, 5, 0}, {K::CardPunch, 0, 0, 0, 4, 0},
        {K::CardPunch, 0, 0, 0, 6, 0}, {K::CardIssue, 0, 1, 4, 6, 1}, {K::CardIssue, 0, 1, 0, 7, 2},
        {K::CardPunch, 0, 0, 0, 8, 2}, {K::Newcomer, 0, 0, 1, 8, 1},  {K::CardPunch, 0, 0, 0, 9, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// One clerk opens E01's record, another issues him a card on his own connection, then the first
// saves from what he read: refused, and the card stays his. The same card issued to him again
// leaves his record as read, and the first clerk's save is taken.
TEST(GeneratedOrderCases, ARecordSavedFromAReadBeforeACardIssueIsRefusedAndKeepsTheCard)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::CardDuringRecordSave, 0, 0, 0, 2, 0},
                                         {K::CardDuringRecordSave, 0, 0, 1, 4, 0},
                                         {K::CardPunch, 0, 0, 0, 5, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// One person however his identity number is typed: a record of ID1, then ID1 again with a small
// x, full-width or with a zero-width space inside, on a record or a staged hire, is refused and
// changes nothing; two clerks saving ID2 at once in two spellings make one record of him. The
// staff number typed is compared as the card and the numbers' owners compare it: E01 typed
// full-width and a number with a zero-width space are refused, KA01 with blanks around is taken
// while no card KA01 was held, and then the card KA01 is refused and its punch is the record's.
TEST(GeneratedOrderCases, OnePersonHoldsAnIdentityAndANumberHoweverTheyAreTyped)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {
        {K::IdentityRecord, 0, 0, 0, 1, 0, 1}, {K::IdentityRecord, 0, 0, 0, 1, 0, 3},
        {K::IdentityRecord, 0, 0, 3, 1, 0, 2}, {K::IdentityRecord, 0, 0, 2, 1, 0, 0},
        {K::IdentityHire, 0, 0, 1, 1, 0},      {K::IdentityHire, 0, 0, 4, 1, 0},
        {K::CardIssue, 0, 0, 0, 2, 0},         {K::CardPunch, 0, 0, 0, 3, 0},
        {K::IdentityAtOnce, 0, 0, 2, 1, 1},    {K::IdentityHire, 0, 0, 1, 1, 1},
        {K::IdentityRecord, 0, 0, 4, 1, 1, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A recruit passed is the person his identity names: passed with ID1, a record of ID1 typed with
// a small x is refused, and so is a second recruit of ID1 typed full-width at his review; a
// recruit whose staff number is E01 typed full-width is refused at the register.
TEST(GeneratedOrderCases, ARecruitPassedHoldsHisIdentityHoweverItIsTypedAgain)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::RecruitPassed, 0, 0, 0, 1, 0, 0},
                                         {K::IdentityRecord, 0, 0, 2, 1, 0, 0},
                                         {K::RecruitPassed, 0, 0, 1, 1, 0, 0},
                                         {K::RecruitPassed, 0, 0, 0, 1, 1, 1},
                                         {K::IdentityHire, 0, 0, 3, 1, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A hire staged, submitted and agreed at the personnel desk with the staff number typed there:
// E01 typed full-width is refused and the hire stays staged, holding his identity; a second hire
// of ID2 agreed with a fresh number is an employee, and a record of ID2 typed with a small x is
// refused.
TEST(GeneratedOrderCases, AHireAgreedAtTheDeskTakesOnlyANumberNobodyHolds)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::HireAgreed, 0, 0, 0, 1, 0, 1},
                                         {K::IdentityRecord, 0, 0, 4, 1, 0, 0},
                                         {K::HireAgreed, 0, 0, 1, 1, 1, 0},
                                         {K::IdentityRecord, 0, 0, 2, 1, 1, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A 正式工号 given at the personnel desk to a hire agreed there is compared as every number is:
// E01 typed full-width is refused; KA01 with blanks around is taken while no card KA01 was held,
// then the card KA01 is refused to E01.
TEST(GeneratedOrderCases, AFormalNumberGivenAtTheDeskIsRefusedWhenItIsAnothersNumberOrCard)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::HireAgreed, 0, 0, 0, 1, 0, 0},
                                         {K::FormalNumber, 0, 0, 0, 1, 0, 1},
                                         {K::FormalNumber, 0, 0, 0, 1, 0, 2},
                                         {K::CardIssue, 0, 0, 0, 2, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// The punch readers take a code that is someone's 正式工号 for his (numbers and cards are one
// space of codes). P01, hired at the desk, is given KA01 as his 正式工号; the terminal's punch
// of KA01 on 4 July is his.
TEST(GeneratedOrderCases, APunchUnderAFormalNumberIsItsHolders)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::HireAgreed, 0, 0, 0, 1, 0, 0},
                                         {K::FormalNumber, 0, 0, 0, 1, 0, 2},
                                         {K::CardPunch, 0, 0, 0, 4, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Card codes compare without regard to case. E01 is given "ka01" typed in lower case; the
// terminal's punch of KA01 is his.
TEST(GeneratedOrderCases, ACardTypedInLowerCaseIsTheCardItNames)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::CardIssue, 0, 0, 2, 5, 0}, {K::CardPunch, 0, 0, 0, 6, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A card typed on a new record is held from the record's first day only. N01 starts on 8 July
// with KA01 typed on his record; the terminal's punch of KA01 on 5 July is nobody's.
TEST(GeneratedOrderCases, APunchBeforeANewcomersFirstDayIsNotHis)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::Newcomer, 0, 0, 0, 8, 0}, {K::CardPunch, 0, 0, 0, 5, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Leave of the same hours of one person on one day is counted once over all his lines, whichever
// type it was typed or booked for. E03 on a D1 post (K1) and a D2 post (K2): 4 hours of 事假
// registered for K2 on 25 June, 4 hours booked on K1's sheet that day, then K2's register
// imported: K2's line counts none of it, K1's the 4 hours.
TEST(GeneratedOrderCases, LeaveRegisteredForOneTypeIsCountedOnceBesideLeaveBookedOnAnother)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}, {1, 1}, {1, 0}};
    const std::vector<Action> actions = {{K::Make, 0},  {K::Register, 1, 2, 0, 25},
                                         {K::Match, 0}, {K::Book, 0, 2, 0, 25},
                                         {K::Make, 1},  {K::Import, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A second move in a month leaves the holding's days where the first put them: E01's D1 post
// (K1) moves to D2 (K2) on 10 June, staying on the approved K1 sheet to 30 June, then back to a
// D1 post on 22 June. The K2 period of the day would end on 25 June, but the new membership
// never begins before the one it follows (1 July): the move is made, no approved day changes.
TEST(GeneratedOrderCases, ASecondMoveBackInTheMonthKeepsTheDaysWhereTheFirstPutThem)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}, {0}};
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::Move, 0, 0, 0, 10, 1, 1, false},
                                         {K::Move, 0, 0, 0, 22, 1, 0, true}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A register entry is booked only by a sheet of the type it was typed for, also once that type's
// membership no longer holds its day (found with a random seed). E02 on a D2 post (K2) and a D1
// post (K1): 事假 registered for K1 on 20 June, his K1 membership ended on 6 June, then K2's sheet
// made and the register imported: K2's line books none of the K1 entry.
TEST(GeneratedOrderCases, AnEntryOfATypeWhoseMembershipEndedIsNotBookedByAnother)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}, {1, 0}};
    const std::vector<Action> actions = {
        {K::Register, 0, 1, 1, 20}, {K::EndMembership, 0, 1, 1, 6}, {K::Make, 1}, {K::Import, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A register entry no import took is no booking of its type: making, matching, submitting and
// rejecting the sheet read nothing of it. 事假 registered for K1 on 26 June, K1's sheet made,
// matched, submitted and rejected, then E01's K1 membership ended on 15 June: the end is made
// (found with a random seed on PostgreSQL).
TEST(GeneratedOrderCases, AMembershipEndOverARegisterEntryNoImportTookIsMade)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Register, 0, 0, 0, 26},     {K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Reject, 0},
        {K::EndMembership, 0, 0, 0, 15}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Abnormal days: a sheet waits for its clerk exactly on the odd days its lines hold, until he
// books leave on them or confirms them; leave another type's sheet booked on the day settles it
// there too; a day no line of the sheet holds never keeps it back.
TEST(GeneratedOrderCases, ASheetWaitsForItsClerkOnlyOnTheAbnormalDaysItsLinesHold)
{
    using O = OddDay::Kind;
    struct Case
    {
        const char* name;
        int types;
        std::vector<std::vector<int>> people;
        std::vector<OddDay> odd;
        std::vector<Action> actions;
    };
    const std::vector<Case> cases = {
        {"late, then confirmed",
         1,
         {{0}},
         {{0, 3, O::Late}},
         {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Confirm, 0, 0, 0, 3}, {K::Submit, 0}}},
        {"a punch missing and early, leave booked on one and the other confirmed, made again between",
         1,
         {{0, 1}},
         {{0, 7, O::PunchMissing}, {0, 20, O::Early}},
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 7},
          {K::Submit, 0},
          {K::Remake, 0},
          {K::Match, 0},
          {K::Confirm, 0, 0, 0, 20},
          {K::Submit, 0},
          {K::Approve, 0}}},
        {"after the 25th on a sheet cut off on the 25th, and before a membership's start",
         2,
         {{1}, {0}},
         {{0, 28, O::Late}, {1, 2, O::PunchMissing}},
         {{K::MoveStart, 0, 1, 0, 10},
          {K::Make, 1},
          {K::Match, 1},
          {K::Submit, 1},
          {K::Make, 0},
          {K::Match, 0},
          {K::Submit, 0}}},
        {"leave booked on the other type's sheet settles the day on both",
         2,
         {{0, 1}},
         {{0, 12, O::Late}},
         {{K::Make, 0},
          {K::Make, 1},
          {K::Match, 1},
          {K::Match, 0},
          {K::Submit, 1},
          {K::Book, 0, 0, 0, 12},
          {K::Submit, 1},
          {K::Submit, 0}}},
    };
    for (const Case& k : cases) {
        OrderCompany c;
        c.types = k.types;
        c.people = k.people;
        c.oddDays = k.odd;
        EXPECT_EQ(passedOver(c, k.actions), "") << k.name;
        EXPECT_EQ(failuresOf(c, k.actions), "") << k.name << "\n" << shown(c, k.actions);
    }
}

// Posts kept by hours beside day posts: each register entry is booked once, by a sheet of its own
// type, whichever sheet is made or imported first; an hour sheet rejected after entries on both
// sheets is made, matched and entered again; a leaving recorded after the hour sheet's submission
// or approval leaves what it holds and what the approved month attends as they were, and its
// membership's end is refused then, and its post kept by days from July changes none of June; an
// hour entry is refused on a roster day a submitted sheet locked.
TEST(GeneratedOrderCases, HourSheetsBesideDaySheetsKeepTheirOwnDaysAndEntries)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> people, hourPosts;
        std::vector<Action> actions;
    };
    const std::vector<Case> cases = {
        {"register entries of both types, the day sheet first",
         {{0}},
         {{1}},
         {{K::Register, 0, 0, 0, 5},
          {K::HourRegister, 0, 0, 0, 6},
          {K::HourRegister, 0, 0, 0, 5},
          {K::Make, 0},
          {K::Import, 0},
          {K::HourMake},
          {K::HourMatch},
          {K::Match, 0},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::HourSubmit},
          {K::HourApprove}}},
        {"register entries of both types, the hour sheet first",
         {{0}},
         {{1}},
         {{K::Register, 0, 0, 0, 5},
          {K::HourRegister, 0, 0, 0, 5},
          {K::HourMake},
          {K::Make, 0},
          {K::Import, 0},
          {K::HourMatch},
          {K::Match, 0}}},
        {"rejected after entries on both sheets, made again",
         {{0}},
         {{1}},
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 3},
          {K::HourMake},
          {K::HourMatch},
          {K::HourEntry, 0, 0, 0, 4},
          {K::HourSubmit},
          {K::HourReject},
          {K::HourMake},
          {K::HourMatch},
          {K::HourEntry, 0, 0, 0, 3},
          {K::HourSubmit},
          {K::HourApprove},
          {K::Submit, 0},
          {K::Approve, 0}}},
        {"rejected after 事假 on the day sheet and 加班 on the hour sheet of one day, made again",
         {{0}},
         {{1}},
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 3},
          {K::HourMake},
          {K::HourMatch},
          {K::HourEntry, 0, 0, 0, 3, 2},
          {K::HourEntry, 0, 0, 0, 4},
          {K::HourSubmit},
          {K::HourReject},
          {K::HourMake},
          {K::HourMatch},
          {K::HourSubmit},
          {K::HourApprove},
          {K::Submit, 0},
          {K::Approve, 0}}},
        {"a leaving after the approval",
         {{0}},
         {{1}},
         {{K::HourMake},
          {K::HourMatch},
          {K::HourEntry, 0, 0, 0, 13},
          {K::HourSubmit},
          {K::HourApprove},
          {K::Leave, 0, 0, 0, 10}}},
        {"the hour membership's end after the submission and after the approval, both refused",
         {{}},
         {{0}},
         {{K::HourMake},
          {K::HourMatch},
          {K::HourSubmit},
          {K::HourEndMembership, 0, 0, 0, 20},
          {K::HourApprove},
          {K::HourEndMembership, 0, 0, 0, 15}}},
        {"the hour post kept by days from July after the approval",
         {{0}},
         {{0}},
         {{K::HourMake},
          {K::HourMatch},
          {K::HourEntry, 0, 0, 0, 9},
          {K::HourSubmit},
          {K::HourApprove},
          {K::HourPostToDays},
          {K::Make, 0},
          {K::Match, 0},
          {K::Submit, 0},
          {K::Approve, 0}}},
        {"an hour entry, taken, on a day of his roster his day post's submitted sheet locked",
         {{0}},
         {{1}},
         {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::HourMake}, {K::HourEntry, 0, 0, 0, 5}}},
        {"a leaving after the submission, rejected and made again",
         {{}},
         {{0}},
         {{K::HourMake},
          {K::HourMatch},
          {K::HourSubmit},
          {K::Leave, 0, 0, 0, 10},
          {K::HourReject},
          {K::HourMake},
          {K::HourEntry, 0, 0, 0, 8},
          {K::HourMatch},
          {K::HourSubmit},
          {K::HourApprove}}},
    };
    for (const Case& k : cases) {
        OrderCompany c;
        c.people = k.people;
        c.hourPosts = k.hourPosts;
        EXPECT_EQ(passedOver(c, k.actions), "") << k.name;
        EXPECT_EQ(failuresOf(c, k.actions), "") << k.name << "\n" << shown(c, k.actions);
    }
}

// A register entry typed for a membership stays that membership's: ended while the person stays
// on the post, the entry is left unbooked, and no sheet of the person's other post takes it.
// E01's hour post's register takes 事假 on 20 June, the hour membership ends on 9 June, and his
// day post's sheet does not import the entry; likewise for a day type's entry and the other day
// type. (A post move dated back over the day hands the entry on with the day.)
TEST(GeneratedOrderCases, AMembershipsEndLeavesNoRegisterEntryToAnotherPost)
{
    struct Case
    {
        const char* name;
        int types;
        std::vector<std::vector<int>> people, hourPosts;
        std::vector<Action> actions;
    };
    const std::vector<Case> cases = {
        {"the hour post's entry and his day post's sheet",
         1,
         {{0}},
         {{1}},
         {{K::HourRegister, 0, 0, 0, 20},
          {K::HourEndMembership, 0, 0, 0, 9},
          {K::Import, 0},
          {K::Make, 0},
          {K::HourMake}}},
        {"one day type's entry and the other day type's sheet",
         2,
         {{0, 1}},
         {},
         {{K::Register, 0, 0, 0, 20},
          {K::EndMembership, 0, 0, 0, 9},
          {K::Import, 1},
          {K::Make, 1},
          {K::Make, 0},
          {K::Import, 0}}},
    };
    for (const Case& k : cases) {
        OrderCompany c;
        c.types = k.types;
        c.people = k.people;
        c.hourPosts = k.hourPosts;
        EXPECT_EQ(passedOver(c, k.actions), "") << k.name;
        EXPECT_EQ(failuresOf(c, k.actions), "") << k.name << "\n" << shown(c, k.actions);
    }
}

// The hour sheet takes its lines by the hour setting in force in its period, not by the post's
// category of today. E01's post kept by hours is kept by days from July: its editor saves the day
// posts' category, the hour type's clerk ends the membership with June and the day type's clerk
// adds the post from 1 July; June's hour sheet, made then, keeps his line, as his hour membership
// holds every day of June.
TEST(GeneratedOrderCases, AnHourPostKeptByDaysFromJulyKeepsItsJuneHourLine)
{
    OrderCompany c;
    c.people = {{0}};
    c.hourPosts = {{0}};
    const std::vector<Action> actions = {{K::HourPostToDays}, {K::HourMake}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post move dated before the day the holding's last move took it to its post is refused. K1's
// June sheet approved, E01's post of D1 moves to D2 on 10 June, then the same holding is moved
// again to D1 dated 6 June: refused, since the holding stands on the D2 post only from 10 June.
TEST(GeneratedOrderCases, AMoveDatedBeforeTheHoldingsLastMoveIsRefused)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::Move, 0, 0, 0, 10, 1, 1, false},
                                         {K::Move, 0, 0, 0, 6, 1, 0, true}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// An hour day entry takes off its own leave alone from the days the match counted. E01 holds
// only a post kept by hours and missed his evening punch on 1 June; the June hour sheet made and
// matched attends 29 days; 4 hours of 事假 entered on 13 June then give 28.5, not 29.5.
TEST(GeneratedOrderCases, AnHourDayEntryAfterTheMatchKeepsTheDaysTheMatchLeftOut)
{
    OrderCompany c;
    c.people = {{}};
    c.hourPosts = {{0}};
    c.oddDays = {{0, 1, OddDay::Kind::PunchMissing}};
    const std::vector<Action> actions = {{K::HourMake}, {K::HourMatch}, {K::HourEntry, 0, 0, 0, 13}};
    EXPECT_EQ(passedOver(c, actions), "");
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
    const std::vector<Action> attendance = {
        {K::Make, 0},  {K::Match, 0},  {K::Submit, 0},  {K::Approve, 0},  {K::Make, 1},
        {K::Match, 1}, {K::Submit, 1}, {K::Approve, 1}, {K::PayBuild, 0}, {K::PayBuild, 1}};
    const std::vector<std::vector<Action>> orders = {
        // each sheet taxed as soon as it is approved
        {{K::PayApprove, 0},
         {K::PayTax, 0},
         {K::SecondPayBuild, 0},
         {K::SecondPayApprove, 0},
         {K::SecondPayTax, 0},
         {K::PayApprove, 1},
         {K::PayTax, 1},
         {K::SecondPayBuild, 1},
         {K::SecondPayApprove, 1},
         {K::SecondPayTax, 1}},
        // the second sheets taxed first, the first sheets' final tax after every approval
        {{K::SecondPayBuild, 1},
         {K::SecondPayApprove, 1},
         {K::SecondPayTax, 1},
         {K::SecondPayBuild, 0},
         {K::SecondPayApprove, 0},
         {K::PayApprove, 0},
         {K::PayApprove, 1},
         {K::SecondPayTax, 0},
         {K::PayTax, 1},
         {K::PayTax, 0}},
        // T1's first sheet taxed between the approvals of T2's and T1's second sheet
        {{K::PayApprove, 1},
         {K::PayApprove, 0},
         {K::SecondPayBuild, 1},
         {K::SecondPayApprove, 1},
         {K::PayTax, 0},
         {K::SecondPayBuild, 0},
         {K::SecondPayApprove, 0},
         {K::SecondPayTax, 1},
         {K::PayTax, 1},
         {K::SecondPayTax, 0}},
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
    const std::vector<Action> month = {{K::Make, 0},    {K::Match, 0},      {K::Submit, 0},
                                       {K::Approve, 0}, {K::PayBuild, 0},   {K::PayApprove, 0},
                                       {K::PayTax, 0},  {K::PayConfirm, 0}, {K::CostSplit, 2, 0}};
    for (const std::vector<Action>& before :
         std::vector<std::vector<Action>>{{},
                                          {{K::CostSplit, 0, 0}},
                                          {{K::CostSplit, 3, 0}, {K::CostSplit, 0, 1}},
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

// A leaving asks the attendance memberships (as the program installs it at start): refused when it
// would remove a membership beginning after the day while a submitted or approved sheet of its
// type holds one of its days, or take a day on which its type's sheet booked an item for him;
// made otherwise. The model must say which, and the rules must agree.
TEST(GeneratedOrderCases, ALeavingIsRefusedExactlyWhereTheModelSays)
{
    struct Case
    {
        const char* name;
        std::vector<Action> actions; // the last one the leaving
        bool refused;
    };
    const std::vector<Case> cases = {
        {"start moved to 25 June, sheet submitted, leaving on 24 June",
         {{K::MoveStart, 0, 0, 0, 25}, {K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Leave, 0, 0, 0, 24}},
         true},
        {"start moved to 25 June, no sheet, leaving on 24 June",
         {{K::MoveStart, 0, 0, 0, 25}, {K::Leave, 0, 0, 0, 24}},
         false},
        {"事假 booked on 26 June, sheet approved, leaving on 15 June",
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 26},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::Leave, 0, 0, 0, 15}},
         true},
        {"事假 booked on 26 June, sheet approved, leaving on 26 June",
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 26},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::Leave, 0, 0, 0, 26}},
         false},
        {"entry registered for 26 June and imported, leaving on 15 June",
         {{K::Register, 0, 0, 0, 26}, {K::Import, 0}, {K::Leave, 0, 0, 0, 15}},
         true},
        {"entry registered for 26 June, no import, sheet submitted, leaving on 15 June",
         {{K::Register, 0, 0, 0, 26}, {K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Leave, 0, 0, 0, 15}},
         false},
    };
    OrderCompany c;
    c.types = 2;
    c.people = {{0}, {0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OrderModel m(c);
        for (const Action& a : k.actions) {
            ASSERT_TRUE(m.allowed(a));
            m.apply(a);
        }
        EXPECT_EQ(m.refusedLast, k.refused);
        EXPECT_EQ(failuresOf(c, k.actions), "") << shown(c, k.actions);
    }
}

// ---- people, numbers and cards

// A register entry typed for E01's day post on 12 June, his membership of the day type then moved to
// begin on 26 June, and his leaving on 19 June recorded (which removes that membership): he stood on
// the day post on the 12th, so the entry stays the day type's, and the hour sheet of his part-time
// post, which holds the day, does not take it.
TEST(GeneratedOrderCases, ARegisterEntryOfALeaversDayPostStaysOffHisHourLine)
{
    OrderCompany c;
    c.people = {{0}};
    c.hourPosts = {{1}};
    const std::vector<Action> actions = {
        {K::Register, 0, 0, 0, 12}, {K::MoveStart, 0, 0, 0, 26}, {K::Leave, 0, 0, 0, 19}, {K::HourMake}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A hire agreed at the desk under P01 is given the 正式工号 P02 there. P02 is then his however it is
// typed: as another record's staff number (as given, full-width, with blanks around), a
// recruit's, a second hire's at the desk, or a card at the card window, each is refused and
// changes nothing, and the second hire stays staged.
TEST(GeneratedOrderCases, AnothersFormalNumberIsRefusedAsANumberOrACardHoweverItIsTyped)
{
    OrderCompany c;
    c.people = {{0}};
    const int formal = int(NumberChoice::Formal), wide = int(NumberChoice::FormalFullWidth),
              blanks = int(NumberChoice::FormalWithBlanks);
    const std::vector<Action> actions = {{K::HireAgreed, 0, 0, 0, 1, 0, 0},
                                         {K::FormalNumber, 0, 0, 0, 1, 0, 0},
                                         {K::IdentityRecord, 0, 0, 0, 1, 1, formal},
                                         {K::IdentityRecord, 0, 0, 1, 1, 1, wide},
                                         {K::IdentityRecord, 0, 0, 3, 1, 1, blanks},
                                         {K::RecruitPassed, 0, 0, 0, 1, 1, wide},
                                         {K::CardIssue, 0, 0, 0, 2, kCards},
                                         {K::CardIssue, 0, 0, 1, 3, kCards},
                                         {K::CardIssue, 0, 0, 2, 4, kCards},
                                         {K::HireAgreed, 0, 0, 0, 1, 1, blanks},
                                         {K::IdentityHire, 0, 0, 0, 1, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Register entries booked by another type's sheet, found by the drawn months.

// E01's K1 membership ends on 7 June while he keeps the post, so a 事假 entry typed for K1 on 15
// June stays K1's; he leaves on 20 June, and K2's sheet still leaves the entry alone: the import
// asks whether he stood on the post on the entry's day, not whether he stands on it today.
TEST(GeneratedOrderCases, AnEntryOfAnEndedMembershipStaysItsTypesAfterALeaving)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    const std::vector<Action> actions = {{K::Register, 0, 0, 0, 15},
                                         {K::EndMembership, 0, 0, 0, 7},
                                         {K::Leave, 0, 0, 0, 20},
                                         {K::Import, 1},
                                         {K::Make, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 holds two day posts in D1 and a part-time hour post. A 事假 entry the day type's register
// took for him on 1 June (typed for the type, his two day posts being of one department), then both
// day memberships moved to begin late in June while he stays on the posts: the hour sheet leaves
// the entry off his hour line. An entry typed for a type alone is booked only by that type's
// sheet, as one typed for a type and post is.
TEST(GeneratedOrderCases, ARegisterEntryTypedForADayTypeStaysOffTheHourLineAfterItsMembershipsMove)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.hourPosts = {{0}};
    const std::vector<Action> actions = {
        {K::Register, 0, 0, 0, 1}, {K::MoveStart, 0, 0, 0, 28}, {K::MoveStart, 0, 0, 1, 25}, {K::HourMake}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// ---- the attendance clerk's days: what he entered, a day post turned to hours, lines kept by hours

// What the hour clerk entered over a register day is his when the sheet is made again: 事假
// registered for E01 on 4 June and taken by the hour sheet, replaced by 2 hours of 加班, then
// the sheet rebuilt, or rejected and made again, shows the 加班 alone. E01's D1 post given the
// hour posts' category from 22 June holds his hour line from the 22nd only, the days before on
// K1's sheet. E01, kept by hours on his day post, leaves on 6 June after June's approval: the
// approved month still pays the days it was approved with. E01, kept by hours, moved within D1
// from 25 June with the month on the new post: the clerk keeps the new membership by hours, and
// June's sheet counts his days in hours.
TEST(GeneratedOrderCases, WhatTheClerkEnteredAndADaysTypeOutliveALaterChange)
{
    struct Case
    {
        const char* name;
        OrderCompany c;
        std::vector<Action> actions;
    };
    OrderCompany hours;
    hours.people = {{}};
    hours.hourPosts = {{1}};
    OrderCompany turned;
    turned.people = {{0}, {0}};
    turned.hourPosts = {{}, {0}};
    OrderCompany keptByHours;
    keptByHours.people = {{0}, {0}};
    keptByHours.paid = true;
    keptByHours.keptByHours = {0};
    const std::vector<Action> overRegister = {
        {K::HourRegister, 0, 0, 0, 4}, {K::HourMake}, {K::HourEntryOverRegister, 0, 0, 0, 4}};
    const auto then = [](std::vector<Action> first, const std::vector<Action>& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    const std::vector<Case> cases = {
        {"加班 over the register's 事假, the hour sheet rebuilt", hours,
         then(overRegister, {{K::HourRebuild}})},
        {"加班 over the register's 事假, rejected and made again", hours,
         then(overRegister, {{K::HourSubmit}, {K::HourReject}, {K::HourMake}})},
        {"a day post kept by hours from 22 June",
         turned,
         {{K::DayPostToHours, 0, 0, 0, 22},
          {K::Make, 0},
          {K::HourMake},
          {K::Match, 0},
          {K::HourMatch},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::HourSubmit},
          {K::HourApprove}}},
        {"a line kept by hours approved, then a leaving",
         keptByHours,
         {{K::Make, 0},
          {K::Match, 0},
          {K::Book, 0, 0, 0, 3},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::Leave, 0, 0, 0, 6},
          {K::PayBuild, 0}}},
        {"a person kept by hours moved with the month on the new post",
         keptByHours,
         {{K::Move, 0, 0, 0, 25, 1, 0, false, false}, {K::Make, 0}}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(passedOver(k.c, k.actions), "") << k.name;
        EXPECT_EQ(failuresOf(k.c, k.actions), "") << k.name << "\n" << shown(k.c, k.actions);
    }
}

// ---- the pay clerks

// The pay clerk types a transfer on one of E01's two rows and a transfer with a card part on the
// other: the cashier's lists of the taxed sheet pay each row's transfer, then its card part, and
// only the rest in cash; each row's 津贴 reads its own membership's 去年平均工资.
TEST(GeneratedOrderCases, TheCashiersListsPayEachRowsTransferAndCardPartBeforeCash)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::PayoutSplit, 0, 0, 0, 1, 2},
                                         {K::PayoutSplit, 1, 0, 1, 1, 3},
                                         {K::Make, 0},
                                         {K::Match, 0},
                                         {K::Submit, 0},
                                         {K::Approve, 0},
                                         {K::PayBuild, 0},
                                         {K::PayApprove, 0},
                                         {K::PayTax, 0},
                                         {K::PayConfirm, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 holds a post paid on each pay type, taxed on T1's. Whichever type is approved and taxed
// first, what the two final taxes withhold and leave waiting is the tax on his income of both.
TEST(GeneratedOrderCases, TheMonthsTaxOverTwoPayTypesHoldsInEveryOrderOfApprovalAndFinalTax)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> attendance = {
        {K::Make, 0},  {K::Match, 0},  {K::Submit, 0},  {K::Approve, 0},  {K::Make, 1},
        {K::Match, 1}, {K::Submit, 1}, {K::Approve, 1}, {K::PayBuild, 0}, {K::PayBuild, 1}};
    const struct
    {
        const char* name;
        std::vector<Action> pay;
    } orders[] = {
        {"T1 taxed before T2 is approved",
         {{K::PayApprove, 0}, {K::PayTax, 0}, {K::PayApprove, 1}, {K::PayTax, 1}}},
        {"T2 taxed before T1 is approved",
         {{K::PayApprove, 1}, {K::PayTax, 1}, {K::PayApprove, 0}, {K::PayTax, 0}}},
        {"both approved, T2 taxed first",
         {{K::PayApprove, 0}, {K::PayApprove, 1}, {K::PayTax, 1}, {K::PayTax, 0}}},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.name);
        std::vector<Action> actions = attendance;
        actions.insert(actions.end(), o.pay.begin(), o.pay.end());
        EXPECT_EQ(passedOver(c, actions), "");
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// The second pay sheet of a month, found by the drawn months.
// June approved; a raise saved in the single-item adjustment while the other clerk moves E01's post
// to D2 on 9 June (June paid on the new post), then a second move back to D1 on 22 June (June paid
// on the old post): June is paid on the post between alone. The first move ends the D1 membership
// in May and its copy on D2 pays from 9 June; the second ends that copy on 22 June, and its own
// copy on D1 begins in July. T1's sheets of June, first and second, have no row of his; T2's both
// have one, the second paying his structure's 夜班补贴. The model once asked only the pay types of
// the post he began on and the one he stands on, so it took T1's second sheet, built before T2's
// first, for all of June's second sheets: it now waits for T2's sheets and checks them.
TEST(GeneratedOrderCases, TheSecondPaySheetOfJunePaysAHoldingMovedTwiceAfterARaiseDuringItsMove)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> found = {{K::Make, 0},
                                       {K::Match, 0},
                                       {K::Submit, 0},
                                       {K::Approve, 0},
                                       {K::SaveDuringMove, 1, 0, 0, 9, 3, 1, false},
                                       {K::Move, 0, 0, 0, 22, 1, 0, true},
                                       {K::PayBuild, 0},
                                       {K::SecondPayBuild, 0}};
    EXPECT_EQ(passedOver(c, found), "build the second pay sheet T1\n");
    std::vector<Action> actions = found;
    actions.insert(actions.end() - 1, {K::PayBuild, 1});
    actions.push_back({K::SecondPayBuild, 1});
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// ---- Post moves and memberships

// A register entry typed for K1 on E02's D1 post, then his post moved with June attended on the
// new D1 post: the entry stays K1's, and the hour sheet made first does not take it from K1's
// line of the new post.
TEST(GeneratedOrderCases, AnEntryHandedOnByAMoveStaysWithItsTypeBesideAnHourPost)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1, 1}, {1, 0}};
    c.hourPosts = {{0}, {0}};
    const std::vector<Action> actions = {
        {K::Register, 0, 1, 1, 6},
        {K::Move, 0, 1, 1, 2, 1, 0, false, false},
        {K::HourMake},
        {K::Make, 0},
        {K::Import, 0},
    };
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Post moves the model refuses and makes, each worked through: with June attended on the new
// post a move gives up the old line's June days, refused where leave was booked on one of them
// (a rejected sheet keeps its bookings) or the register's entry was taken, or an approved sheet
// holds them; onto a post another person leaves on a later day, refused before that day and made
// from it.
TEST(GeneratedOrderCases, PostMovesAreRefusedOrMadeAsTheModelSays)
{
    struct Case
    {
        const char* name;
        std::vector<Action> actions; // the last one the move
        bool refused;
    };
    const Action leaveOn20{K::Book, 0, 0, 0, 20};
    const std::vector<Case> cases = {
        {"事假 booked on 20 June, sheet rejected, moved from 15 June attended on the new post",
         {{K::Make, 0},
          {K::Match, 0},
          leaveOn20,
          {K::Submit, 0},
          {K::Reject, 0},
          {K::Move, 0, 0, 0, 15, 1, 1, true, false}},
         true},
        {"事假 booked on 20 June, sheet approved, moved from 15 June attended on the old post",
         {{K::Make, 0},
          {K::Match, 0},
          leaveOn20,
          {K::Submit, 0},
          {K::Approve, 0},
          {K::Move, 0, 0, 0, 15, 1, 1, true, true}},
         false},
        {"sheet approved, moved from 15 June attended on the new post",
         {{K::Make, 0},
          {K::Match, 0},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::Move, 0, 0, 0, 15, 1, 1, true, false}},
         true},
        {"entry registered for 6 June and imported, moved from 2 June attended on the new post",
         {{K::Register, 0, 0, 0, 6}, {K::Import, 0}, {K::Move, 0, 0, 0, 2, 1, 1, false, false}},
         true},
        {"no booking, moved from 2 June attended on the new post",
         {{K::Make, 0},
          {K::Match, 0},
          {K::Submit, 0},
          {K::Reject, 0},
          {K::Move, 0, 0, 0, 2, 1, 1, false, false}},
         false},
        {"E01 moved off on 20 June, E02 moved onto his post from 19 June",
         {{K::Move, 0, 0, 0, 20, 1, 1, true, false}, {K::MoveOnto, 0, 1, 0, 19, 0, 0, true, false}},
         true},
        {"E01 moved off on 20 June, E02 moved onto his post from 20 June",
         {{K::Move, 0, 0, 0, 20, 1, 1, true, false}, {K::MoveOnto, 0, 1, 0, 20, 0, 0, false, false}},
         false},
    };
    OrderCompany c;
    c.people = {{0}, {0}};
    c.paid = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OrderModel m(c);
        for (const Action& a : k.actions) {
            ASSERT_TRUE(m.allowed(a));
            m.apply(a);
        }
        EXPECT_EQ(m.refusedLast, k.refused);
        EXPECT_EQ(failuresOf(c, k.actions), "") << shown(c, k.actions);
    }
}

// Two posts of E01 in D1 both moved in June before the pay sheet: the first keeps June on the old
// post (ticked), the second pays June on the new one. Each post has its one June row.
TEST(GeneratedOrderCases, TwoPostsOfOneDepartmentMovedInJuneEachKeepTheirOwnMonth)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Make, 0},
        {K::Match, 0},
        {K::Submit, 0},
        {K::Approve, 0},
        {K::Move, 0, 0, 1, 25, 1, 1, true},
        {K::MoveOtherPost, 0, 0, 0, 26, 1, 1, false},
        {K::PayBuild, 0},
    };
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 leaves on 11 June while K1's sheet is open: its line holds 1–11 June, and shows, submits
// and is approved with 11 days attended, not the 30 its totals counted when it was saved: an open
// sheet's totals are worked out from the days its lines hold when it is read, refreshed and
// submitted.
TEST(GeneratedOrderCases, ALeavingWhileTheSheetIsOpenCountsOnlyTheDaysItKeeps)
{
    OrderCompany c;
    const std::vector<Action> actions = {
        {K::Make, 0}, {K::Leave, 0, 0, 0, 11}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0},
    };
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// K2's June sheet (26 May to 25 June) submitted, its cut-off set to the month's end, E01 moved
// from 26 June with the month on the new post: the period holding 26 June follows the sheet made
// (26 June to 31 July), so the new line begins on 26 June, the day after the sheet, and the move
// is made, leaving the submitted sheet its days.
TEST(GeneratedOrderCases, AMoveAfterACutOffChangeTakesThePeriodAfterTheSheet)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1}};
    const std::vector<Action> actions = {
        {K::Make, 1},
        {K::Match, 1},
        {K::Submit, 1},
        {K::CutOff, 1, 0, 0, 1, 0},
        {K::Move, 0, 0, 0, 26, 1, 1, true, false},
    };
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01, whose day memberships are kept by hours, holds a post of D1 and one of D2; the first is
// moved on 14 June with the month attended on the new post, and K1's sheet made. The move opens
// the new post's membership with the old one's 常日班 only; the clerk keeps it by hours in the
// membership window, and the line of the new post, which takes E01's month, attends his hours.
TEST(GeneratedOrderCases, AMovedPostOfAPersonKeptByHoursIsKeptByHoursByTheClerk)
{
    OrderCompany c;
    c.paid = true;
    c.payTypes = 2;
    c.people = {{0, 1}, {0}};
    c.keptByHours = {0};
    const std::vector<Action> actions = {{K::Move, 0, 0, 0, 14, 1, 0, true, false}, {K::Make, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01's only K2 membership is moved to begin on 16 June and his leaving on 8 June removes it while
// K2's sheet is open: the sheet holds nobody now, so the clerk does not make it again (the window
// would refuse to save a sheet without a line), and the run passes the remake over.
TEST(GeneratedOrderCases, ASheetWhoseLinesAllWentIsNotMadeAgain)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1, 0}};
    c.hourPosts = {{1}};
    const std::vector<Action> actions = {{K::HourMake},          {K::Make, 1},
                                         {K::HourSubmit},        {K::MoveStart, 0, 0, 0, 16},
                                         {K::Leave, 0, 0, 0, 8}, {K::Remake, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// 4 hours of 事假 on the hour type's register for E01 on 4 June, taken by the hour sheet, which is
// submitted; K1's clerk books 事假 on E01's day post for the 4th while the hour sheet is rejected;
// the hour sheet made again finds the day processed with K1's note and does not take the entry
// again: his leave of the day is counted once, on K1's sheet.
TEST(GeneratedOrderCases, AnHourSheetMadeAgainLeavesTheRegisterDayAnotherSheetBookedSince)
{
    OrderCompany c;
    c.people = {{0}};
    c.hourPosts = {{1}};
    const std::vector<Action> actions = {{K::HourRegister, 0, 0, 0, 4},
                                         {K::HourMake},
                                         {K::HourSubmit},
                                         {K::Make, 0},
                                         {K::HourReject},
                                         {K::Match, 0},
                                         {K::Book, 0, 0, 0, 4},
                                         {K::HourMake}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post moved within June with June paid on the new post: the move's copy carries the open
// standards with their own months (基本工资 from January). S03 adopted on the copy from June with its
// own amounts, then from May keeping the same items: May finds the carried January standards in
// force, so June pays the structure's 基本工资 and 夜班补贴 again, not S03's 3600 and 500. The raise
// read before the move, in any of the three pay windows, is refused.
TEST(GeneratedOrderCases, AnAdoptionKeepingTheItemsOnAMovesCopyKeepsTheCarriedStandardsOfTheirMonths)
{
    struct Case
    {
        OrderCompany company;
        Action move;
    };
    OrderCompany oneType, twoTypes;
    oneType.people = {{0}, {0}};
    oneType.paid = true;
    twoTypes.types = 2;
    twoTypes.people = {{0, 1}, {0}};
    twoTypes.paid = true;
    twoTypes.payTypes = 2;
    twoTypes.keptByHours = {0};
    std::vector<Case> cases;
    for (int window = 0; window <= 2; ++window)
        cases.push_back({oneType, {K::SaveDuringMove, window, 1, 0, 30, 3, 0, false}});
    cases.push_back({twoTypes, {K::SaveDuringMove, 0, 0, 1, 9, 3, 1, false}});
    for (const Case& k : cases) {
        std::vector<Action> actions;
        for (int t = 0; t < k.company.types; ++t)
            actions.insert(actions.end(), {{K::Make, t}, {K::Match, t}, {K::Submit, t}, {K::Approve, t}});
        actions.insert(actions.end(), {k.move,
                                       {K::AdoptStructure, 0, k.move.person, k.move.holding, 1, 1},
                                       {K::AdoptStructure, 1, k.move.person, k.move.holding, 1, 0}});
        EXPECT_EQ(passedOver(k.company, actions), "");
        EXPECT_EQ(failuresOf(k.company, actions), "") << shown(k.company, actions);
    }
}

// A change of one post's attendance membership asks the type E01's other post stands on after
// its move: refused when a day it gives up carries an item booked on its type that no other
// membership of his holds on that type any more.
TEST(GeneratedOrderCases, AMembershipChangeAsksTheOtherPostsTypeAfterItsMove)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 0}, {1}};
    const std::vector<std::vector<Action>> cases = {
        // His second post moves to D2 on 6 June with the month on the new post (K2 from 26 May);
        // 事假 booked on K1 for 12 June, which his first post alone holds now; the first moved to
        // begin on 14 June.
        {{K::Move, 0, 0, 1, 6, 1, 1, true, false},
         {K::Make, 0},
         {K::Match, 0},
         {K::Book, 0, 0, 0, 12},
         {K::MoveStart, 0, 0, 0, 14}},
        // His first post moves to D2 on 29 June with the month on the new post (K2 from 26 June);
        // K1's register entry of 29 June imported for his second post, which then ends on 22 June.
        {{K::Move, 0, 0, 0, 29, 1, 1, true, false},
         {K::Register, 0, 0, 1, 29},
         {K::Import, 0},
         {K::EndMembership, 0, 0, 1, 22}},
    };
    for (const std::vector<Action>& actions : cases) {
        OrderModel m(c);
        for (const Action& a : actions) {
            ASSERT_TRUE(m.allowed(a)) << shown(c, actions);
            m.apply(a);
        }
        EXPECT_TRUE(m.refusedLast) << shown(c, actions);
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A line that holds only rest days of its person's roster schedules none of them: the standard
// month stands in for a roster only for a person the roster gives no day in the period.
// E01 works Mondays, Wednesdays, Fridays and Saturdays on two posts of D1; his first post's K1
// membership moved to begin on 25 June (a Tuesday) and the post moved to D2 on 29 June with the
// month on the new post (K2 from 26 June): K1's line of that post holds 25 June alone and
// schedules nothing, his 17 roster days of June being on his other post.
TEST(GeneratedOrderCases, ALineHoldingOnlyRestDaysSchedulesNoneOfThem)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 0}};
    c.rosters = {{0, 2}};
    const std::vector<Action> actions = {
        {K::MoveStart, 0, 0, 0, 25}, {K::Move, 0, 0, 0, 29, 1, 1, true, false}, {K::Make, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// July's period begins the day after June's when the type had no June sheet and its cut-off
// changed since: a day belongs to one period however the sheets and cut-offs fall. E01 holds only
// an hour post of D2, kept by days from July on K1's calendar month (nobody is on K1 in June, so
// no June sheet is made); K1's cut-off is set to the 25th late in July, and July's sheet is made:
// it begins on 1 July, June keeping the calendar month it had, not on 26 June by the new cut-off.
TEST(GeneratedOrderCases, JulyFollowsJunesPeriodAfterACutOffChangeWithoutAJuneSheet)
{
    OrderCompany c;
    c.people = {{}};
    c.hourPosts = {{1}};
    const std::vector<Action> actions = {{K::HourPostToDays, 0, 0}, {K::CutOff, 0, 0, 0, 1, 25}, {K::JulyMake, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A pay sheet is submitted only as it is stored: a row paying less than nothing is refused at the
// submission, whatever the window showed. E01's 扣款 for June kept at what his
// row pays and 100 more, the sheet built and saved, then submitted and approved.
TEST(GeneratedOrderCases, APaySheetPayingLessThanNothingIsNotSubmitted)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Make, 0},           {K::Match, 0},    {K::Submit, 0},
                                         {K::Approve, 0},        {K::DeductionKept, 0, 0, 0, 1, 1},
                                         {K::PayBuild, 0},       {K::PayApprove, 0}};
    OrderModel m(c);
    for (const Action& a : actions) {
        ASSERT_TRUE(m.allowed(a)) << shown(c, actions);
        m.apply(a);
    }
    EXPECT_TRUE(m.refusedLast);
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// An event dated ahead changes nothing before its day: until then the person is
// employed on his posts, and the login, the clocks' card list, the pay settings' and attendance
// types' lists show him so. E01's leaving is dated 30 days after today and E02's post move 20
// days after today; the month then goes through its sheets and pay as if neither was entered.
TEST(GeneratedOrderCases, AnEventDatedAheadChangesNothingBeforeItsDay)
{
    OrderCompany c;
    c.people = {{0}, {1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::CardIssue, 0, 0, 0, 2, 0}, {K::LeaveAhead, 0, 0, 0, 30},
                                         {K::MoveAhead, 0, 1, 0, 20, 1, 0},
                                         {K::Make, 0},                  {K::Match, 0},
                                         {K::Submit, 0},                {K::Approve, 0},
                                         {K::PayBuild, 0},              {K::PayApprove, 0},
                                         {K::PayTax, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post move dated before a leaving entered ahead is made: until his leaving day he
// holds his posts, and a move hands the new post the days from the move's day to the leaving day.
// E01 on two posts of D1, his leaving dated 30 days after today; his second post moved to D2 on
// 10 June.
TEST(GeneratedOrderCases, APostMoveBeforeALeavingDatedAheadHoldsTheNewPostToTheLeavingDay)
{
    OrderCompany c;
    c.people = {{0, 0}};
    const std::vector<Action> actions = {{K::LeaveAhead, 0, 0, 0, 30}, {K::Move, 0, 0, 1, 10, 1, 1, true, false}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post given a category no type covers keeps its holder on his type's day sheets: his membership,
// not the post's category, puts him there, and it stays open until a clerk ends it (the category
// chooses only between a day and an hour sheet, from the type's next sheet). K1's June sheet made
// with E01 on it; his post given the category 管理; June's sheet made again keeps his line, and
// July's has it too.
TEST(GeneratedOrderCases, APostGivenACategoryNoTypeCoversKeepsItsHolderOnHisTypesSheets)
{
    OrderCompany c;
    c.people = {{0}, {0}};
    const std::vector<Action> actions = {{K::Make, 0},   {K::PostCategoryChange, 0, 0, 0},
                                         {K::Remake, 0}, {K::Match, 0},
                                         {K::Submit, 0}, {K::JulyMake, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post given a category no type covers is offered to no type as new: E02's K1 membership ended
// on 24 June after his post was given 管理; K1's list of new employees leaves him out.
TEST(GeneratedOrderCases, APostGivenACategoryNoTypeCoversIsOfferedAsNewToNoType)
{
    OrderCompany c;
    c.people = {{0}, {0}};
    const std::vector<Action> actions = {
        {K::Make, 0}, {K::PostCategoryChange, 0, 1, 0}, {K::EndMembership, 0, 1, 0, 24}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for the disbursement's kept card and transfer to follow the membership's copy: E01's post
// moved on 20 June with June paid on the old post; June's sheet taxed, its card data kept for
// later sheets; July's row, on the copy, pays the kept transfer and card part.
TEST(GeneratedOrderCases, TheKeptCardOfAMovedHoldingFollowsItsCopy)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Make, 0},       {K::Match, 0},        {K::Submit, 0},          {K::Approve, 0},
        {K::Move, 0, 0, 0, 20, 1, 1, true, true},  {K::PayBuild, 0},       {K::PayApprove, 0},
        {K::PayTax, 0},     {K::KeptCard, 0, 0, 0}, {K::JulyMake, 0},       {K::JulySubmit, 0},
        {K::JulyApprove, 0}, {K::JulyPayBuild, 0},  {K::JulyPayApprove, 0}, {K::JulyPayTax, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a month built with one membership taxed to be taxed so: E01 on T1 (taxed) and T2;
// T1's June sheet built and approved, T2's not yet; 计税 then ticked on his T2 membership. T1's
// final tax still withholds the month's tax on his T1 row, as the sheet was built.
TEST(GeneratedOrderCases, TheTaxFlagMovedLeavesABuiltMonthTaxedAsItWasBuilt)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::Make, 0},       {K::Match, 0},
                                         {K::Submit, 0},     {K::Approve, 0},
                                         {K::PayBuild, 0},   {K::PayApprove, 0},
                                         {K::TaxFlagMoved, 0, 0, 1}, {K::PayTax, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// An identity number typed in a change of a record agreed at the personnel desk is refused while
// another person holds it, as the record form refuses it: ID1 held by a new record,
// then typed (full-width) in a change of E01's record.
TEST(GeneratedOrderCases, AnIdentityChangedThroughTheDeskIsRefusedWhileAnotherHoldsIt)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::IdentityRecord, 0, 0, 0, 1, 0, 0}, {K::IdentityChanged, 0, 0, 1, 1, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a post move dated into a month a pay sheet holds to take effect for pay from the next
// month: June's sheet of T1 paid, then E01's post moved from 15 June with June on the new post; the
// old membership keeps June (its row stands), the copy pays from July.
TEST(GeneratedOrderCases, AMoveIntoAPaidMonthTakesEffectForPayFromTheNext)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Make, 0},       {K::Match, 0},       {K::Submit, 0},         {K::Approve, 0},
        {K::PayBuild, 0},   {K::PayApprove, 0},  {K::PayTax, 0},         {K::Move, 0, 0, 0, 15, 1, 1, false, true},
        {K::JulyMake, 0},   {K::JulySubmit, 0},  {K::JulyApprove, 0},    {K::JulyPayBuild, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for the structure adoption and the bank frame to refuse a save from a read a post move
// overtook, as the other pay windows do (the membership read has ended), and to save it where the
// move was refused. As ARaiseReadBeforeAPostMoveIsRefusedInEveryPayWindowAndTakenWhenTheMoveIsRefused.
TEST(GeneratedOrderCases, AnAdoptionOrABankFrameFromAReadBeforeAPostMoveIsRefused)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    for (const int window : {3, 4}) {
        const std::vector<Action> actions = {{K::Make, 0},
                                             {K::Match, 0},
                                             {K::Submit, 0},
                                             {K::Approve, 0},
                                             {K::Make, 1},
                                             {K::Match, 1},
                                             {K::Submit, 1},
                                             {K::Approve, 1},
                                             {K::SaveDuringMove, window, 0, 0, 9, 3, 1, true},
                                             {K::SaveDuringMove, window, 0, 1, 9, 2, 0, true},
                                             {K::PayBuild, 0},
                                             {K::PayBuild, 1}};
        EXPECT_EQ(passedOver(c, actions), "");
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// A corrected 入职日期 carries the card typed on the record: a newcomer from 22 July
// with KA01 typed on his record, his first day corrected to 8 July; KA01's punch of 15 July is his.
TEST(GeneratedOrderCases, ACorrectedFirstDayCarriesTheCardTypedOnTheRecord)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::Newcomer, 0, 0, 0, 22, 0},
                                         {K::EntryDayCorrected, 0, 0, 0, 8},
                                         {K::CardPunch, 0, 0, 0, 15, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A register entry typed for a day type is booked only by a sheet of that type, also once a post
// move handed the post's days on (it goes with them to the post he moved onto, never to a post he
// held all along): E01 holds a post of D1 (K1) and an hour post of D2; K1's register takes 事假
// for 5 June; the hour sheet is made; his K1 membership moved to begin on 26 June (the entry's day
// is then K1's no more), his post moved within D1 from 7 June with the month on the new post; the
// hour sheet made again leaves K1's entry off his hour line.
TEST(GeneratedOrderCases, AnEntryTypedForADayTypeStaysOffTheHourSheetAfterAMove)
{
    OrderCompany c;
    c.people = {{0}};
    c.hourPosts = {{1}};
    const std::vector<Action> actions = {{K::Register, 0, 0, 0, 5},
                                         {K::HourMake},
                                         {K::MoveStart, 0, 0, 0, 26},
                                         {K::Move, 0, 0, 0, 7, 1, 0, true, false},
                                         {K::HourRebuild}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A pay sheet is approved only once every June attendance sheet holding one of its people is
// approved, and it was built after them: it reads the approved attendance once, when built, so
// no day comes to be paid in no month. E01 on K1 (D1) and K2 (D2), paid on T1; K1's June sheet
// approved, K2's submitted; T1's June sheet built: its approval is refused while K2's waits, and
// again once K2's is approved after the build.
TEST(GeneratedOrderCases, APaySheetIsApprovedOnlyWhenBuiltAfterEveryAttendanceSheetOfItsPeople)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Make, 0},   {K::Match, 0},      {K::Submit, 0},    {K::Approve, 0},
                                         {K::Make, 1},   {K::Match, 1},      {K::Submit, 1},    {K::PayBuild, 0},
                                         {K::PayApprove, 0}, {K::Approve, 1}, {K::PayApprove, 0}};
    OrderModel m(c);
    std::vector<bool> refused;
    for (const Action& a : actions) {
        ASSERT_TRUE(m.allowed(a)) << shown(c, actions);
        m.apply(a);
        if (a.kind == K::PayApprove)
            refused.push_back(m.refusedLast);
    }
    EXPECT_EQ(refused, (std::vector<bool>{true, true}));
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// The period chain of a type: K2's June sheet (26 May to 25 June) submitted, its cut-off set to
// the month's end, July's sheet made (26 June to 31 July, after June's), June's rejected and made
// again: it takes the new cut-off's first day and ends the day before July's, so that no day lies
// in two periods.
TEST(GeneratedOrderCases, AJuneSheetMadeAgainAfterJulysEndsTheDayBeforeIt)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1}, {0}};
    const std::vector<Action> actions = {{K::Make, 1},     {K::Match, 1},  {K::Submit, 1},
                                         {K::CutOff, 1, 0, 0, 1, 0},       {K::JulyMake, 1},
                                         {K::Reject, 1},   {K::Make, 1},   {K::Match, 1},
                                         {K::Submit, 1},   {K::Approve, 1}, {K::JulySubmit, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A month's income tax stays where its first sheet found it however often 计税 moves before the
// month's last sheet: E01 on T1 (D1) and T2 (D2), taxed on T1; June paid and taxed; 计税 moved to
// his T2 membership; T1's July sheet built (untaxed); 计税 moved back to T1; T1's July approved
// and taxed, then T2's July built, approved and taxed: T2's July row withholds July's tax.
TEST(GeneratedOrderCases, AMonthsTaxStaysWhereItsFirstSheetFoundItWhenTheFlagMovesTwice)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {
        {K::Make},           {K::Match},          {K::Submit},         {K::Approve},
        {K::PayBuild, 0},    {K::PayBuild, 1},    {K::PayApprove, 0},  {K::PayApprove, 1},
        {K::PayTax, 0},      {K::PayTax, 1},      {K::JulyMake},       {K::JulySubmit},
        {K::JulyApprove},    {K::TaxFlagMoved, 0, 0, 1}, {K::JulyPayBuild, 0}, {K::TaxFlagMoved, 0, 0, 0},
        {K::JulyPayApprove, 0}, {K::JulyPayTax, 0}, {K::JulyPayBuild, 1}, {K::JulyPayApprove, 1},
        {K::JulyPayTax, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A post a move took him onto is not new while the old post's membership pays its month: E01 on
// D1 (K1 over both departments, paid on T1) moved to D2 on 18 June, June paid on the old post and
// attended on the new; leaving on 30 June removes the copy that would pay from July: T1's June
// and July lists offer him as new on no post.
TEST(GeneratedOrderCases, APostAMoveTookALeaverOntoIsNotNewWhileTheOldMembershipPaysIt)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Move, 0, 0, 0, 18, 1, 1, true, false}, {K::Leave, 0, 0, 0, 30}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A membership a later move ended before its first month pays none and is not departed: E01 on
// D1, paid on T1 (D1) and T2 (D2), moved to D2 on 12 June with June paid on the old post (the
// copy pays T2 from July); June's sheets built and approved; moved within D2 on 29 June, June
// paid on the new post: the first copy ends in June, before it began, and T2's June departed
// list shows him nowhere.
TEST(GeneratedOrderCases, ACopyEndedBeforeItsFirstMonthIsNotDeparted)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::Move, 0, 0, 0, 12, 1, 1, true, false},
                                         {K::Make},
                                         {K::Match},
                                         {K::Submit},
                                         {K::Approve},
                                         {K::PayBuild, 0},
                                         {K::PayApprove, 0},
                                         {K::PayBuild, 1},
                                         {K::PayApprove, 1},
                                         {K::Move, 0, 0, 0, 29, 1, 1, false, true}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A leaving before a move's day frees the post the move left from the day after the leaving:
// E01 on D2 moved to D1 on 30 June (holding his D2 post until 29 June), then leaving on 8 June,
// which ends his D2 holding that day; E02 (D1) moved onto E01's D2 post on 12 June is made.
TEST(GeneratedOrderCases, ALeavingBeforeAMovesDayFreesThePostItLeftFromTheNextDay)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{1}, {0}};
    const std::vector<Action> actions = {{K::Move, 0, 0, 0, 30, 1, 0, false, false},
                                         {K::Leave, 0, 0, 0, 8},
                                         {K::MoveOnto, 0, 1, 0, 12, 0, 1, false, false}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A 扣款 kept before a move follows the membership to the post that pays the month, and a sheet
// whose row it leaves below nothing is not let through: E01 on D1 (K1, T1), June approved; 扣款
// of all his June row pays and 100 kept; his post moved to D2 on 2 June with June paid on the new
// post; T1's June sheet built and approved; T2's, holding him, built and refused at submission.
TEST(GeneratedOrderCases, ADeductionKeptBeforeAMoveLeavesTheNewPostsSheetBelowNothing)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::Make},         {K::Match},       {K::Submit},
                                         {K::Approve},      {K::DeductionKept, 0, 0, 0, 1, 1},
                                         {K::Move, 0, 0, 0, 2, 1, 1, false, true},
                                         {K::PayBuild, 0},  {K::PayApprove, 0}, {K::PayBuild, 1},
                                         {K::PayApprove, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 (K1, T1) has his membership moved to begin on 23 June and leaves on 22 June while June's
// sheet is open: its line of his holds no day. T1's June sheet built while that sheet is in
// approval has missed none of his days once it is approved, and goes to approval.
TEST(GeneratedOrderCases, AnApprovedLineHoldingNoDayDoesNotHoldBackAPaySheetBuiltBeforeIt)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    c.rosters = {{0, 2}};
    const std::vector<Action> actions = {{K::Make},
                                         {K::MoveStart, 0, 0, 0, 23},
                                         {K::Leave, 0, 0, 0, 22},
                                         {K::Match},
                                         {K::Submit},
                                         {K::PayBuild, 0},
                                         {K::Approve},
                                         {K::PayApprove, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 on D1 (T1) and D2 (T2), both K1: June approved, taxed and paid, July's sheet approved, T2's
// July sheet built; then E01 leaves on 30 June. July's sheet keeps his July days, which his D1
// line hands the T1 membership: its stop is with July, and T1's July sheet pays them.
TEST(GeneratedOrderCases, ALeavingDatedBeforeAnApprovedJulyLeavesItsDaysPaidOnTheirPost)
{
    OrderCompany c;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::Make},
                                         {K::Match},
                                         {K::Submit},
                                         {K::Approve},
                                         {K::PayBuild, 0},
                                         {K::PayApprove, 0},
                                         {K::PayTax, 0},
                                         {K::PayConfirm, 0},
                                         {K::PayBuild, 1},
                                         {K::PayApprove, 1},
                                         {K::PayTax, 1},
                                         {K::PayConfirm, 1},
                                         {K::JulyMake, 0},
                                         {K::JulySubmit, 0},
                                         {K::JulyApprove, 0},
                                         {K::JulyPayBuild, 1},
                                         {K::Leave, 0, 0, 0, 30},
                                         {K::JulyPayBuild, 0},
                                         {K::JulyPayApprove, 0},
                                         {K::JulyPayApprove, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 on D2 (T2) and D1 (T1): June approved and T1's June sheet built; his D2 post moved within D2
// on 30 June, June paid on the new post, while another clerk saves a raise. T1's sheet holds June
// for neither the old membership nor the new post: June is paid on the new post, whose membership
// T2's June member list shows, and the old one is not departed in June.
TEST(GeneratedOrderCases, AMoveIsPaidOnTheNewPostInAMonthOnlyAnotherPayTypesSheetHolds)
{
    OrderCompany c;
    c.people = {{1, 0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {{K::Make},        {K::Match},
                                         {K::Submit},      {K::Approve},
                                         {K::PayBuild, 0}, {K::SaveDuringMove, 0, 0, 0, 30, 3, 1, false}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A register entry of E01 on 27 June; K1's June sheet made, matched and submitted; K1's cut-off
// set to the 25th on 1 July; the sheet rejected and made again. June keeps the period it was
// submitted with (1 to 30 June), the cut-off counting from July: the import of June's register
// books the entry of 27 June on it.
TEST(GeneratedOrderCases, ASheetMadeAgainAfterACutOffChangeTakesJunesRegisterInItsKeptPeriod)
{
    OrderCompany c;
    const std::vector<Action> actions = {{K::Register, 0, 0, 0, 27}, {K::Make, 0},   {K::Match, 0},
                                         {K::Submit, 0},             {K::CutOff, 0, 0, 0, 1, 25},
                                         {K::Reject, 0},             {K::Make, 0},   {K::Import, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// K2's June approved, a 扣款 kept that leaves E02's row below nothing, K1's June submitted, T1's
// June sheet built and K1's June approved after it: the pay sheet must be built again before it
// goes on (its days are not the month's yet), whatever its nets, so its rows are not held to the
// days approved since; its approval is refused for the net below nothing.
TEST(GeneratedOrderCases, APaySheetBuiltBeforeTheApprovalIsNotTheMonthsEvenBelowNothing)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}, {1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Make, 1},
                                         {K::Match, 1},
                                         {K::Submit, 1},
                                         {K::Approve, 1},
                                         {K::Make, 0},
                                         {K::Match, 0},
                                         {K::DeductionKept, 0, 1, 0, 1, 1},
                                         {K::Submit, 0},
                                         {K::PayBuild, 0},
                                         {K::Approve, 0},
                                         {K::PayApprove, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01's D2 post moved into D1 on 14 June (June attended and paid on the new post); K1's June
// sheet made, its July sheet made and submitted; E01 leaves on 19 June; T1's departed list stops
// him with 30 June. The submitted July sheet keeps his July days on the new post, so the stop is
// refused (those days are paid); the model still expects it done. Waits for the model to refuse
// a departed stop before the last day a submitted sheet keeps on his line.
TEST(GeneratedOrderCases, AStopBeforeTheDaysASubmittedJulySheetKeepsIsRefused)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Move, 0, 0, 1, 14, 1, 0, false, false},
                                         {K::Make, 0},
                                         {K::JulyMake, 0},
                                         {K::JulySubmit, 0},
                                         {K::Leave, 0, 0, 0, 19},
                                         {K::DepartedStop, 0, 0, 0, 1, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

} // namespace qt_test::generated

namespace qt_test::generated {

// E01 carries KA01 and his leaving is dated tomorrow: on his last day the card is still his, and
// handing it to E02 from then is refused; from the day after it is taken, while today's card list
// of the clocks still gives KA01 to E01.
TEST(GeneratedOrderCases, ACardOfOneLeavingAheadPassesOnOnlyAfterHisLastDay)
{
    OrderCompany c;
    c.people = {{0}, {1}};
    const std::vector<Action> actions = {{K::CardIssue, 0, 0, 0, 3, 0},
                                         {K::LeaveAhead, 0, 0, 0, 1},
                                         {K::CardIssue, 1, 1, 0, 1, 0},
                                         {K::CardIssue, 1, 1, 0, 2, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// The audit's order of a month taxed over two pay types, through the pay-sheet window's own
// paths: E01 on a post of T1 and one of T2, 基本工资 corrections ending in .50 kept before a sheet
// is built or typed into a stored one (saved, or left unsaved and taken by the next fetch), the
// sheets fetched again for their own batch and with rows of another type, month or pay day
// (refused), T1 taxed before T2 is approved or after, and T2 rejected and made again between the
// two final taxes. Each final tax withholds, with what waits, the tax on the month's income of
// the rows approved, to the 分.
TEST(GeneratedOrderCases, AMonthTaxedOverTwoPayTypesKeepsEveryCorrectionTheSheetsWereFetchedWith)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<std::vector<Action>> orders = {
        // Kept before the build, typed after it, every batch fetched; T2 rejected after T1's tax.
        {{K::KeptCorrection, 0, 0, 0, 1, 18},
         {K::PayBuild, 0},
         {K::PayBuild, 1},
         {K::TypedCorrection, 0, 0, 1, 1, 2},
         {K::PayRefetch, 0, 0, 0, 1, 0},
         {K::PayRefetch, 0, 0, 0, 1, 1},
         {K::PayRefetch, 1, 0, 0, 1, 2},
         {K::PayRefetch, 0, 0, 0, 1, 3},
         {K::PayApprove, 0},
         {K::PayTax, 0},
         {K::PayReject, 1},
         {K::KeptCorrection, 0, 0, 1, 1, 3},
         {K::PayBuild, 1},
         {K::PayApprove, 1},
         {K::PayTax, 1}},
        // Typed and left unsaved: the stored row pays the standard until the sheet is fetched
        // again; T1 taxed after T2 is approved.
        {{K::PayBuild, 0},
         {K::PayBuild, 1},
         {K::TypedCorrection, 1, 0, 0, 1, 1},
         {K::TypedCorrection, 1, 0, 1, 1, 3},
         {K::PayRefetch, 1, 0, 0, 1, 0},
         {K::PayApprove, 0},
         {K::PayApprove, 1},
         {K::PayTax, 0},
         {K::PayTax, 1}},
        // T1 rejected and made again with a correction typed since, between T2's tax and its own.
        {{K::PayBuild, 0},
         {K::PayBuild, 1},
         {K::TypedCorrection, 0, 0, 0, 1, 2},
         {K::PayApprove, 1},
         {K::PayTax, 1},
         {K::PayReject, 0},
         {K::PayBuild, 0},
         {K::PayApprove, 0},
         {K::PayTax, 0}},
    };
    expectOrdersAfterJuneApproved(c, orders);
}

// The disbursement's card and transfer of a June row, kept for the months after it, once July's
// sheet holds the month: E01 on a post of T1 and one of T2, leaving on 25 June while K2's July
// sheet (from 26 June) keeps his days; June paid and taxed, T2's July sheet built (his T2 pay
// stopped with July) → the card kept on his T2 row is refused naming July's sheet, as every month
// his membership pays is held.
TEST(GeneratedOrderCases, ACardKeptAtTheDisbursementIsRefusedOnceJulysSheetHoldsEveryMonthLeft)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    c.keptByHours = {0};
    const std::vector<Action> actions = {
        {K::Make, 1},       {K::Match, 1},   {K::JulyMake, 1},   {K::JulySubmit, 1},     {K::Make, 0},
        {K::Match, 0},      {K::Submit, 0},  {K::Approve, 0},    {K::Submit, 1},         {K::Leave, 0, 0, 0, 25},
        {K::Approve, 1},    {K::PayBuild, 0}, {K::PayBuild, 1},  {K::PayApprove, 0},     {K::PayApprove, 1},
        {K::PayTax, 1},     {K::PayTax, 0},  {K::JulyPayBuild, 1}, {K::KeptCard, 0, 0, 1}};
    EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 (D1, T1) moved to D2 on 3 June, June paid on the old post, leaves on 11 June: the leaving
// undoes the move's copy and the old membership pays on. The pay handler stops it with today:
// the new-hire summary by pay start still lists him, today being the membership's last day.
TEST(GeneratedOrderCases, TheNewHireSummaryListsAMembershipStoppedWithTodayOnItsLastDay)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}, {1}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Move, 0, 0, 0, 3, 1, 1, true, false},
                                         {K::Leave, 0, 0, 0, 11},
                                         {K::DepartedStop, 0, 0, 0, 1, 2}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// A departed stop with 30 June, after E01's leaving on 11 June, is refused exactly when a
// submitted or approved sheet keeps his days on the post the stopped membership pays after it,
// naming the last such day (the run compares the rule's words with the model's post and day);
// refused, his pay there goes on and the departed list still shows him. The days an old post's
// line keeps after a move (attended on the old post to the end of its period) are that post's,
// whose pay the move ended already; a rejected sheet keeps none.
TEST(GeneratedOrderCases, ADepartedStopIsRefusedOnlyBeforeTheDaysASheetKeepsOnThePostItStops)
{
    struct Case
    {
        const char* name;
        int dept; // of E01's post
        std::vector<Action> actions;
        bool refused;
        QDate last; // the day the refusal names
    };
    const std::vector<Case> cases = {
        {"moved to D2 on 5 June, K2's July sheet submitted, stop with 30 June", 0,
         {{K::Move, 0, 0, 0, 5, 1, 1, false, false},
          {K::Make, 1},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::Leave, 0, 0, 0, 11},
          {K::DepartedStop, 0, 0, 0, 1, 0}},
         true,
         QDate(2024, 7, 25)},
        {"moved to D2 on 5 June, K2's July sheet approved, stop with 30 June", 0,
         {{K::Move, 0, 0, 0, 5, 1, 1, false, false},
          {K::Make, 1},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::JulyApprove, 1},
          {K::Leave, 0, 0, 0, 11},
          {K::DepartedStop, 0, 0, 0, 1, 0}},
         true,
         QDate(2024, 7, 25)},
        {"moved to D2 on 5 June, K2's July sheet rejected after the leaving, stop with 30 June", 0,
         {{K::Move, 0, 0, 0, 5, 1, 1, false, false},
          {K::Make, 1},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::Leave, 0, 0, 0, 11},
          {K::JulyReject, 1},
          {K::DepartedStop, 0, 0, 0, 1, 0}},
         false,
         {}},
        {"moved to D2 on 5 June, K2's July sheet submitted, stop with 31 July", 0,
         {{K::Move, 0, 0, 0, 5, 1, 1, false, false},
          {K::Make, 1},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::Leave, 0, 0, 0, 11},
          {K::DepartedStop, 0, 0, 0, 1, 1}},
         false,
         {}},
        // June paid on D1's post: the old post's days in July are the only ones kept.
        {"moved from D2 to D1 on 27 June attended on the old post, K2's July sheet submitted", 1,
         {{K::Make, 1},
          {K::Match, 1},
          {K::Submit, 1},
          {K::Approve, 1},
          {K::Move, 0, 0, 0, 27, 1, 0, false, true},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::Leave, 0, 0, 0, 29},
          {K::DepartedStop, 0, 0, 0, 1, 0}},
         false,
         {}},
        // June paid on D2's post, the leaving undoing July's pay on D1's: the old post pays on.
        {"moved from D2 to D1 on 28 June attended on the old post, K2's July sheet submitted", 1,
         {{K::Make, 1},
          {K::Match, 1},
          {K::Submit, 1},
          {K::Approve, 1},
          {K::Move, 0, 0, 0, 28, 1, 0, true, true},
          {K::JulyMake, 1},
          {K::JulySubmit, 1},
          {K::Leave, 0, 0, 0, 29},
          {K::DepartedStop, 0, 0, 0, 1, 0}},
         true,
         QDate(2024, 7, 25)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OrderCompany c;
        c.types = 2;
        c.people = {{k.dept}};
        c.paid = true;
        OrderModel m(c);
        for (const Action& a : k.actions) {
            ASSERT_TRUE(m.allowed(a)) << &a - k.actions.data();
            if (&a == &k.actions.back()) {
                const auto refusals = stopRefusals(m, 0, 0, a.amount == 0 ? QStringLiteral("202406")
                                                                          : QStringLiteral("202407"));
                EXPECT_EQ(refusals.empty() ? QDate() : refusals.front().second, k.last);
            }
            m.apply(a);
        }
        EXPECT_EQ(m.refusedLast, k.refused);
        EXPECT_EQ(failuresOf(c, k.actions), "") << shown(c, k.actions);
    }
}

// E01 (D1 on K1, D2 on K2, kept by hours): his D2 holding's membership begins on 20 June and the
// holding moves to D1 that day, attended on the new post. The move ends the K2 membership the day
// before its start, holding no day: June's K2 sheet is not one T1's approval waits for, and the
// approval is refused only because K1 was approved after T1 was built.
TEST(GeneratedOrderCases, AMembershipTheMoveEndedBeforeItsStartLeavesNoSheetForThePayToWaitFor)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    c.keptByHours = {0};
    c.oddDays = {{0, 1, OddDay::Kind::Early}};
    const std::vector<Action> actions = {
        {K::MoveStart, 0, 0, 1, 20}, {K::Move, 0, 0, 1, 20, 1, 0, false, false},
        {K::MoveStart, 0, 0, 0, 15}, {K::Make, 0},
        {K::Match, 0},               {K::Submit, 0},
        {K::PayBuild, 0},            {K::Approve, 0},
        {K::PayApprove, 0}};
    EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 (K1 over D1 and D2, paid on T1 and T2) moved from D1 to D2 on 14 June, June paid on the old
// post; June and July attended, June's T1 and T2 sheets taxed and July's T2 sheet built. The card
// and transfer kept at the disbursement on his June row for the months after June land on the
// move's copy, whose July that sheet holds.
TEST(GeneratedOrderCases, ACardKeptOnAMovedRowIsRefusedOnceJulysSheetHoldsTheCopysMonth)
{
    OrderCompany c;
    c.people = {{0}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<Action> actions = {
        {K::Make, 0},        {K::Match, 0},        {K::Submit, 0},     {K::Approve, 0},
        {K::Move, 0, 0, 0, 14, 1, 1, true, true},  {K::JulyMake, 0},   {K::JulySubmit, 0},
        {K::JulyApprove, 0}, {K::PayBuild, 0},     {K::PayBuild, 1},   {K::PayApprove, 0},
        {K::PayApprove, 1},  {K::PayTax, 0},       {K::PayTax, 1},     {K::JulyPayBuild, 1},
        {K::KeptCard, 0, 0, 0}};
    EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 on a post of T1 (taxed) and one of T2; T2's June sheet is built first and keeps his month's
// tax on his T1 membership; then his T1 post moves within D1 on 2 June, June paid on the new post
// (the old membership ends in May): T1's June row of the move's copy is taxed, its attendance
// paid, the month withheld once. Also the order a random seed shrank to, the move made while the
// other clerk adopts a structure.
TEST(GeneratedOrderCases, AMonthsTaxKeptOnAMembershipFollowsTheMoveThatHandsItsMonthToTheNewPost)
{
    struct Order
    {
        std::vector<std::vector<int>> people;
        std::vector<Action> actions; // up to T1's build
    };
    const std::vector<Order> orders = {
        {{{0, 1}},
         {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::Approve, 0}, {K::PayBuild, 1},
          {K::Move, 0, 0, 0, 2, 1, 0, false}}},
        {{{0, 1}, {1}, {0}},
         {{K::Make, 0}, {K::Match, 0}, {K::Submit, 0}, {K::PayBuild, 1}, {K::Approve, 0},
          {K::SaveDuringMove, 3, 0, 0, 2, 3, 0, false}}},
    };
    for (const Order& o : orders) {
        OrderCompany c;
        c.people = o.people;
        c.paid = true;
        c.payTypes = 2;
        std::vector<Action> actions = o.actions;
        actions.insert(actions.end(), {{K::PayBuild, 0}, {K::PayApprove, 0}, {K::PayTax, 0}});
        EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// E01's pay on his D1 post ended by the handler, then the post moved to another D1 post, June
// attended and paid on the new post: a membership ended on the move day or before is no longer in
// force and stays where it ended; one ending after the move day is carried to the new post.
TEST(GeneratedOrderCases, AMembershipTheHandlerEndedMovesWithThePostOnlyWhenItEndsAfterTheMoveDay)
{
    struct Case
    {
        int endDay, moveDay;
    };
    for (const Case& k : {Case{1, 11}, Case{11, 11}, Case{14, 11}}) {
        SCOPED_TRACE(std::to_string(k.endDay) + " June ended, moved " + std::to_string(k.moveDay) + " June");
        OrderCompany c;
        c.types = 2;
        c.people = {{0}};
        c.paid = true;
        c.payTypes = 2;
        const std::vector<Action> actions = {{K::PayEnd, 0, 0, 0, k.endDay},
                                             {K::Move, 0, 0, 0, k.moveDay, 1, 0, false, false}};
        EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// The transfer and card part of the bank frame are held, at each save of the sheet, to the net
// the row pays then, never below nothing, and the row keeps what they were held to: a net that
// rises afterwards pays the rest in cash.
TEST(GeneratedOrderCases, ARowsTransferIsHeldToTheNetItPaysWhenTheSheetIsSaved)
{
    struct Case
    {
        const char* name;
        OrderCompany company;
        std::vector<Action> actions;
    };
    const auto company = [](int types, int dept) {
        OrderCompany c;
        c.types = types;
        c.payTypes = types;
        c.people = {{dept}};
        c.paid = true;
        return c;
    };
    const Case cases[] = {
        // Built below nothing (扣款 of all it pays and 100), then 基本工资 typed 200 higher and
        // saved: the 100 it pays goes to cash, the transfer of 300 having been held to nothing.
        {"a net that rises after the build",
         company(2, 1),
         {{K::Make, 1},
          {K::Match, 1},
          {K::Submit, 1},
          {K::PayoutSplit, 1, 0, 0, 1, 3},
          {K::KeptCorrection, 0, 0, 0, 1, 1},
          {K::Approve, 1},
          {K::DeductionKept, 0, 0, 0, 1, 1},
          {K::PayBuild, 1},
          {K::TypedCorrection, 0, 0, 0, 1, 3},
          {K::PayApprove, 1},
          {K::PayTax, 1}}},
        // 扣款 of all it pays but 0.01 and the transfer typed as the net after tax, below nothing:
        // no transfer, and nothing in cash.
        {"a transfer typed below nothing",
         company(1, 0),
         {{K::Make, 0},
          {K::Match, 0},
          {K::Submit, 0},
          {K::Approve, 0},
          {K::DeductionKept, 0, 0, 0, 1, 0},
          {K::PayoutSplit, 0, 0, 0, 1, 5},
          {K::PayBuild, 0},
          {K::PayApprove, 0},
          {K::PayTax, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(passedOver(k.company, k.actions), "") << shown(k.company, k.actions);
        EXPECT_EQ(failuresOf(k.company, k.actions), "") << shown(k.company, k.actions);
    }
}

// The disbursement's card and transfer kept on E01's moved June row land on the membership that
// pays July: the move's copy where the move handed July on, the old membership where it did not.
// E01 on a post of D1 (T1) and one of D2 (T2); June's T1 sheet taxed, his D1 post moved (on 20
// June within D1, June paid on the new post; on 14 June to D2, June paid on the old post), T2
// built, the card kept; T1's second June sheet then pays its row's membership's own bank frame.
TEST(GeneratedOrderCases, ACardKeptOnAMovedRowLandsOnTheMembershipThatPaysJuly)
{
    for (const Action& move : {Action{K::Move, 0, 0, 0, 20, 1, 0, false, true},
                               Action{K::Move, 0, 0, 0, 14, 1, 1, true, true}}) {
        SCOPED_TRACE("moved on " + std::to_string(move.day) + " June");
        OrderCompany c;
        c.people = {{0, 1}};
        c.paid = true;
        c.payTypes = 2;
        c.keptByHours = {0};
        const std::vector<Action> actions = {
            {K::Make, 0},       {K::Match, 0},          {K::Submit, 0},         {K::Approve, 0},
            {K::PayBuild, 0},   {K::PayApprove, 0},     {K::PayTax, 0},         move,
            {K::PayBuild, 1},   {K::KeptCard, 0, 0, 0}, {K::SecondPayBuild, 0}, {K::SecondPayApprove, 0},
            {K::SecondPayTax, 0}};
        EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
        EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    }
}

// E01's pay on his D1 post ended by the handler on 1 June, 25 June or 31 July, then the post moved
// to D2 on 19 June (one pay type over both, June paid on the old post, attended on the new), then
// perhaps a leaving on 4 June that undoes the move. Ended before the move, the membership stays
// where it ended and the handler does not take the D2 post as a new member (he stopped the pay
// himself); ended after it, the copy keeps his end (a June end: a copy that pays no month), and
// the undone move gives the end back.
TEST(GeneratedOrderCases, APostMovedAfterItsPayEndedKeepsTheEndTheHandlerSet)
{
    for (const int endDay : {1, 25, 61})
        for (const bool leaves : {false, true}) {
            SCOPED_TRACE("ended on day " + std::to_string(endDay) + (leaves ? ", leaving on 4 June" : ""));
            OrderCompany c;
            c.types = 2;
            c.people = {{0}};
            c.paid = true;
            std::vector<Action> actions = {{K::PayEnd, 0, 0, 0, endDay}, {K::Move, 0, 0, 0, 19, 1, 1, true, false}};
            if (leaves)
                actions.push_back({K::Leave, 0, 0, 0, 4});
            EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
            EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
        }
}

// E01 holds two D1 posts (so K1's register types his entry for the type alone) and a D2 post.
// 事假 registered on K1 for 13 June, both K1 memberships ended on 5 June while he stays on the
// posts, his leaving on 13 June: the posts the ended memberships kept still hold his leaving day,
// so the entry stays K1's and K2's import leaves it off his D2 line.
TEST(GeneratedOrderCases, AnEntryOfATypeAloneStaysItsTypesOnTheLeavingDayOfThePostsItKept)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 0, 1}};
    const std::vector<Action> actions = {{K::Register, 0, 0, 0, 13}, {K::EndMembership, 0, 0, 0, 5},
                                         {K::EndMembership, 0, 0, 1, 5}, {K::Leave, 0, 0, 0, 13},
                                         {K::Make, 1},                   {K::Import, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01's pay on his D1 post ended by the handler on 18, 19 or 20 June, then the post moved to D2 on
// 19 June (one pay type over both departments), 当月工资原岗位发放 ticked or not. Ended on the move
// day, the membership stays on the old post and still pays the D2 post's June: June's list of new
// employees leaves the D2 post out, July's offers it. Ended the day before, both offer it. Ended
// after the move day, the copy keeps the end and pays June on D2: July's list offers it.
TEST(GeneratedOrderCases, APostMovedOnTheDayItsPayEndedIsNewOnlyAfterTheMonthOfTheEnd)
{
    for (const int endDay : {18, 19, 20})
        for (const bool paidOnOld : {true, false}) {
            SCOPED_TRACE("ended on " + std::to_string(endDay) + " June, June paid on the " +
                         (paidOnOld ? "old post" : "new post"));
            OrderCompany c;
            c.types = 2;
            c.people = {{0}};
            c.paid = true;
            const std::vector<Action> actions = {{K::PayEnd, 0, 0, 0, endDay},
                                                 {K::Move, 0, 0, 0, 19, 1, 1, paidOnOld, false}};
            EXPECT_EQ(passedOver(c, actions), "") << shown(c, actions);
            EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
        }
}

// E01's pay on his first D1 post ended by the handler on 25 June, the post then moved on 26 June to
// another D1 post and on the same day on to a D2 post: he stopped the holding's pay himself, so
// the handler takes neither post as a new member, and the holding is in no member list after its
// end (found with a random seed).
TEST(GeneratedOrderCases, AHoldingWhosePayTheHandlerEndedIsNoNewMemberAfterTwoMoves)
{
    OrderCompany c;
    c.types = 1;
    c.people = {{0, 0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::PayEnd, 0, 0, 0, 25}, {K::Move, 0, 0, 0, 26, 1, 0, true, false},
                                         {K::Move, 0, 0, 0, 26, 1, 1, false, false}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01's pay on his D1 post ended by the handler on 14 June; the post moved within D1 on 13 June,
// June paid on the old post (the copy keeps the end: from July, ended in June, it pays no month),
// then again on 15 June: June's departed list shows the membership that paid June, not the copy
// (found with a random seed).
TEST(GeneratedOrderCases, ACopyKeepingTheHandlersEndBeforeItsFirstMonthIsNotDepartedAfterASecondMove)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::PayEnd, 0, 0, 0, 14},
                                         {K::Move, 0, 0, 0, 13, 1, 0, true, false},
                                         {K::Move, 0, 0, 0, 15, 1, 0, false, false}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E01 on D1 (T1) and D2 (T2, K2 cut off on the 25th), part-time, leaves on 30 June after K2's July
// sheet (26 June - 25 July) was made; it is submitted and approved holding 26-30 June (300.00),
// which June's pay, built from K2's June sheet (26 May - 25 June), does not pay. July pays them on
// his D2 row: T1's July sheet, built first, leaves them to T2's, whose departed stop may not end
// his D2 pay before July and whose July sheet then pays them (found with a random seed).
TEST(GeneratedOrderCases, TheJuneDaysOfALeaversJulySheetArePaidByAJulyRow)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    c.rosters = {{0, 2}};
    c.oddDays = {{0, 13, OddDay::Kind::Late}};
    const std::vector<Action> actions = {
        {K::Make, 1},           {K::Make, 0},           {K::Match, 1},          {K::JulyMake, 0},
        {K::JulySubmit, 0},     {K::Submit, 1},         {K::Approve, 1},        {K::JulyMake, 1},
        {K::Leave, 0, 0, 0, 30}, {K::JulySubmit, 1},    {K::JulyApprove, 1},    {K::Match, 0},
        {K::Submit, 0},         {K::Approve, 0},        {K::PayBuild, 1},       {K::PayBuild, 0},
        {K::PayApprove, 1},     {K::PayApprove, 0},     {K::SecondPayBuild, 0}, {K::PayTax, 1},
        {K::SecondPayApprove, 0}, {K::SecondPayTax, 0}, {K::PayTax, 0},         {K::JulyPayBuild, 0},
        {K::JulyPayBuild, 1}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// E03 leaves on 26 June; June's and July's attendance approved, June's pay taxed, and July's pay
// sheet built, its departed stop ending his pay with June: a card and transfer kept at the
// disbursement for the months after June would land on a membership that pays none, and the
// model offers it no more (found with a random seed).
TEST(GeneratedOrderCases, NoCardIsKeptForTheMonthsAfterAMembershipTheDepartedStopEndedWithJune)
{
    OrderCompany c;
    c.people = {{0}, {0}, {0}};
    c.paid = true;
    const std::vector<Action> actions = {
        {K::Leave, 0, 2, 0, 26}, {K::Make, 0},    {K::JulyMake, 0},   {K::JulySubmit, 0},
        {K::JulyApprove, 0},     {K::Match, 0},   {K::Submit, 0},     {K::Approve, 0},
        {K::PayBuild, 0},        {K::PayApprove, 0}, {K::PayTax, 0},  {K::JulyPayBuild, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
    OrderModel m(c);
    for (const Action& a : actions)
        m.apply(a);
    EXPECT_FALSE(m.allowed({K::KeptCard, 0, 2, 0}));
}

} // namespace qt_test::generated

namespace qt_test::generated {

// 重新获取数据 with another pay type's rows, saved under a stored June sheet's number, would pay
// E01's post of that type twice and his post whose 基本工资 was kept corrected (to an amount
// ending in .50) never, and the month's final taxes would withhold on a whole income above the
// one he is paid: T2's sheet holding T1's rows, T1 taxed before T2 is approved, withholds 390.00
// on 7,400 where his month pays 5,200.50 and owes 170.05; T1's holding T2's rows, with T1's
// second sheet of June, withholds 170.00 on 5,200 where he is paid 4,800.50 and owes 130.05. The
// save is refused as a sheet of another batch, the stored rows stay as built, and each month's
// final taxes withhold what it owes.
TEST(GeneratedOrderCases, AnotherPayTypesRowsAreNeverSavedUnderASheetSoACorrectedMonthWithholdsOnlyItsTax)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}};
    c.paid = true;
    c.payTypes = 2;
    const std::vector<std::vector<Action>> orders = {
        {{K::KeptCorrection, 0, 0, 1, 1, 1},
         {K::PayBuild, 0},
         {K::PayBuild, 1},
         {K::PayRefetch, 1, 0, 0, 1, 1},
         {K::PayApprove, 0},
         {K::PayTax, 0},
         {K::PayApprove, 1},
         {K::PayTax, 1}},
        {{K::KeptCorrection, 0, 0, 0, 1, 3},
         {K::PayBuild, 0},
         {K::PayBuild, 1},
         {K::PayApprove, 1},
         {K::PayRefetch, 0, 0, 0, 1, 1},
         {K::PayApprove, 0},
         {K::SecondPayBuild, 0},
         {K::SecondPayApprove, 0},
         {K::PayTax, 0}},
    };
    expectOrdersAfterJuneApproved(c, orders);
}

// Found with the random seed 1318912646353031977: E01 on two D1 posts (one type, one pay type),
// part-time; June approved, paid and taxed, July's sheet submitted, then his leaving on 22 June
// accepted. The submitted sheet keeps his July days (1800.00) though he holds no post in July, so
// July's pay sheet may be built before it is approved: built so, it reads none of them, and once
// the July sheet is approved the pay sheet's approval is refused until it is fetched again.
TEST(GeneratedOrderCases, APaySheetBuiltBeforeJulysSheetKeepingALeaversDaysIsApprovedIsFetchedAgainFirst)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.paid = true;
    c.rosters = {{0, 2}};
    const std::vector<Action> actions = {
        {K::Make, 0},       {K::JulyMake, 0},       {K::Match, 0},        {K::Submit, 0},
        {K::Approve, 0},    {K::PayBuild, 0},       {K::PayApprove, 0},   {K::JulySubmit, 0},
        {K::PayTax, 0},     {K::Leave, 0, 0, 0, 22}, {K::JulyPayBuild, 0}, {K::JulyApprove, 0},
        {K::JulyPayApprove, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// The same leaver, July's pay sheet approved while his submitted July sheet still waits: the
// sheet's own lines keep his July days, so the pay waits for it (as it waits for a sheet listing
// today's members) — approved now, it would never pay them.
TEST(GeneratedOrderCases, ALeaversSubmittedJulySheetHoldsBackJulysPayUntilItIsApproved)
{
    OrderCompany c;
    c.people = {{0, 0}};
    c.paid = true;
    c.rosters = {{0, 2}};
    const std::vector<Action> actions = {
        {K::Make, 0},       {K::JulyMake, 0},       {K::Match, 0},        {K::Submit, 0},
        {K::Approve, 0},    {K::PayBuild, 0},       {K::PayApprove, 0},   {K::JulySubmit, 0},
        {K::PayTax, 0},     {K::Leave, 0, 0, 0, 22}, {K::JulyPayBuild, 0}, {K::JulyPayApprove, 0},
        {K::JulyApprove, 0}, {K::JulyPayApprove, 0}};
    EXPECT_EQ(passedOver(c, actions), "");
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

} // namespace qt_test::generated
