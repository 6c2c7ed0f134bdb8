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

// A card passes from a leaver to another employee: refused while its holder is employed, taken
// once he has left; the terminal's punches before the day it changed hands are the leaver's,
// from that day the new holder's. A code typed full-width or with blanks around is the card it
// shows; one with a zero-width space inside, or one that is someone's 工号, is refused, and a
// punch under that 工号 is his.
TEST(GeneratedOrderCases, ACardHandedFromALeaverCountsEachPunchForItsHolderOfTheDay)
{
    OrderCompany c;
    c.people = {{0}, {1}};
    const std::vector<Action> actions = {{K::CardIssue, 0, 0, 1, 1, 0},
                                         {K::CardIssue, 0, 1, 0, 2, 0},
                                         {K::CardPunch, 0, 0, 0, 3, 0},
                                         {K::Leave, 0, 0, 0, 20},
                                         {K::CardIssue, 0, 1, 3, 5, 0},
                                         {K::CardPunch, 0, 0, 0, 4, 0},
                                         {K::CardPunch, 0, 0, 0, 6, 0},
                                         {K::CardIssue, 0, 1, 4, 6, 1},
                                         {K::CardIssue, 0, 1, 0, 7, 2},
                                         {K::CardPunch, 0, 0, 0, 8, 2},
                                         {K::Newcomer, 0, 0, 1, 8, 1},
                                         {K::CardPunch, 0, 0, 0, 9, 1}};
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
    const std::vector<Action> actions = {{K::IdentityRecord, 0, 0, 0, 1, 0, 1},
                                         {K::IdentityRecord, 0, 0, 0, 1, 0, 3},
                                         {K::IdentityRecord, 0, 0, 3, 1, 0, 2},
                                         {K::IdentityRecord, 0, 0, 2, 1, 0, 0},
                                         {K::IdentityHire, 0, 0, 1, 1, 0},
                                         {K::IdentityHire, 0, 0, 4, 1, 0},
                                         {K::CardIssue, 0, 0, 0, 2, 0},
                                         {K::CardPunch, 0, 0, 0, 3, 0},
                                         {K::IdentityAtOnce, 0, 0, 2, 1, 1},
                                         {K::IdentityHire, 0, 0, 1, 1, 1},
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

// Waits for the punch readers to take a code that is someone's 正式工号 for his (the numbers'
// owner keeps numbers and cards one space of codes). P01, hired at the desk, is given KA01 as
// his 正式工号; the terminal's punch of KA01 on 4 July is read as nobody's.
TEST(GeneratedOrderCases, DISABLED_APunchUnderAFormalNumberIsItsHolders)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {
        {K::HireAgreed, 0, 0, 0, 1, 0, 0}, {K::FormalNumber, 0, 0, 0, 1, 0, 2}, {K::CardPunch, 0, 0, 0, 4, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for card codes to compare without regard to case. E01 is given "ka01" typed in lower
// case; the terminal's punch of KA01 is not his, and his record shows "ka01".
TEST(GeneratedOrderCases, DISABLED_ACardTypedInLowerCaseIsTheCardItNames)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::CardIssue, 0, 0, 2, 5, 0}, {K::CardPunch, 0, 0, 0, 6, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a card typed on a new record to be held from the record's first day only. N01 starts
// on 8 July with KA01 typed on his record; the terminal's punch of KA01 on 5 July is read as his.
TEST(GeneratedOrderCases, DISABLED_APunchBeforeANewcomersFirstDayIsNotHis)
{
    OrderCompany c;
    c.people = {{0}};
    const std::vector<Action> actions = {{K::Newcomer, 0, 0, 0, 8, 0}, {K::CardPunch, 0, 0, 0, 5, 0}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for a register entry to be booked on its own type's sheet whatever was booked for the
// person that day on another type's (or for the model to learn that the two are one leave).
// E03 on a D1 post (K1) and a D2 post (K2): 4 hours of 事假 registered for K2 on 25 June, 4
// hours booked on K1's sheet that day, then K2's register imported: K2's line counts none.
TEST(GeneratedOrderCases, DISABLED_LeaveRegisteredForOneTypeIsBookedBesideLeaveBookedOnAnother)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0, 1}, {1, 1}, {1, 0}};
    const std::vector<Action> actions = {{K::Make, 0},
                                         {K::Register, 1, 2, 0, 25},
                                         {K::Match, 0},
                                         {K::Book, 0, 2, 0, 25},
                                         {K::Make, 1},
                                         {K::Import, 1}};
    EXPECT_EQ(failuresOf(c, actions), "") << shown(c, actions);
}

// Waits for the model of a second move in a month to take the type the holding still attends
// (or for the system to refuse it, with the reason). E01's D1 post (K1) moves to D2 (K2) on 10
// June staying on K1 this month, June on K1 approved, then back to a D1 post on 22 June: the
// system makes the move, the model refuses it for a day of the approved K1 sheet.
TEST(GeneratedOrderCases, DISABLED_ASecondMoveBackInTheMonthIsTakenAsTheFirstLeftTheApprovedSheet)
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

// Waits for the model and the rules to agree on a membership end over a register entry a
// rejected sheet released (found with a random seed on PostgreSQL). 事假 registered for K1 on 26
// June, K1's sheet made, matched, submitted and rejected, then E01's K1 membership ended on 15
// June: the rules end it, the model refuses it for the entry the sheet had taken.
TEST(GeneratedOrderCases, DISABLED_AMembershipEndOverAnEntryARejectedSheetReleased)
{
    OrderCompany c;
    c.types = 2;
    c.people = {{0}};
    c.paid = true;
    const std::vector<Action> actions = {{K::Register, 0, 0, 0, 26}, {K::Make, 0},   {K::Match, 0},
                                         {K::Submit, 0},             {K::Reject, 0}, {K::EndMembership, 0, 0, 0, 15}};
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
        {"an hour entry on a day of his roster his day post's submitted sheet locked",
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

// Waits for a post move dated before the day the holding's last move took it to its post to be
// refused. K1's June sheet approved, E01's post of D1 moves to D2 on 10 June, then the same
// holding moves again to D1 dated 6 June: the second move is taken, though the holding stood on
// the D2 post only from 10 June.
TEST(GeneratedOrderCases, DISABLED_AMoveDatedBeforeTheHoldingsLastMoveIsRefused)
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

} // namespace qt_test::generated
