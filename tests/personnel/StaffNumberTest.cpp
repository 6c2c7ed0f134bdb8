/*
 * Checks how staff numbers are composed, proposed, claimed and held, against the fixture's
 * database. A test first writes a composition rule, a category that names it and a counter row.
 * NextStaffNumber then only proposes the number after the stored serial, while ClaimStaffNumber
 * also moves the counter, and both step over numbers that somebody already holds. Refusals come
 * back as an outcome, and the tests then look at the counter to see that nothing moved. The last
 * tests turn to the records themselves: which columns a caller may write, who gets a number wanted
 * twice, and when a number is given up.
 */
#include "PersonnelFixture.h"

#include "personnel/settings/StaffNumber.h"

#include <climits>
#include <ostream>
#include <string>

using q::personnel::StaffNumberResult;
using Outcome = q::personnel::StaffNumberResult::Outcome;

namespace {

class StaffNumber : public qt_test::PersonnelTest
{
};

// One composition option with its mask and stored serial. The two QVariant fields let a case store
// Null, which the code under test must read differently from an empty text or 0. The serial
// expected is the stored one plus 1, so 4 gives 5 and "180005".
struct ComposeCase
{
    int option;
    QVariant mask;
    QVariant lastSerial;
    const char* expected;
    int serial;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ComposeCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const ComposeCase& c, std::ostream* os)
{
    *os << "option " << c.option << " -> " << c.expected;
}

// Every composition option, with department D1 ("68"), rule code "18" and post
// category P1 ("28"); the counter row is the one the option selects.
class StaffNumberCompose : public StaffNumber, public ::testing::WithParamInterface<ComposeCase>
{
};

TEST_P(StaffNumberCompose, ComposesPrefixAndPaddedSerial)
{
    const ComposeCase c = GetParam();
    rule("18", c.option, c.mask);
    category("01", "正式工", "18");
    // The options choose the parts in front of the serial. Department text comes in from option 3
    // up, post text in 2, 4 and 5, so option 5 gives 68 + 18 + 28 + 008 and option 6 gives 68 + 18
    // + 04. The flags must agree with this, because they also decide which key columns of the
    // counter row are filled.
    const bool usesDept = c.option >= 3;
    const bool usesPost = c.option == 2 || c.option == 4 || c.option == 5;
    // A decoy row of another department and post category must not be chosen.
    counter("18", usesDept ? "D2" : "", usesDept ? "99" : "", usesPost ? "P2" : "", usesPost ? "77" : "",
            500);
    // The wanted row is inserted after the decoy, and its ID is kept to prove which row was used.
    const qint64 id = counter("18", usesDept ? "D1" : "", usesDept ? "68" : "", usesPost ? "P1" : "",
                              usesPost ? "28" : "", c.lastSerial);
    // Options 0 and 1 use neither department nor post, so the decoy has the same empty key as the
    // wanted row and would be an equally good match. It is removed by its serial, 500, which no
    // case uses.
    if (!usesDept && !usesPost)
        sql("DELETE FROM 员工工号编码规则 WHERE 流水号 = 500");

    // The proposal comes before the claim, since the claim moves the counter and a proposal after
    // it would give the following number.
    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "正式工", "D1", "P1");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.number, QString::fromUtf8(c.expected));
    EXPECT_EQ(r.serial, c.serial);
    EXPECT_EQ(r.counterId, QString::number(id));

    // A claim composes the same number and moves the counter to its serial.
    const StaffNumberResult claimed = q::personnel::ClaimStaffNumber(db(), "正式工", "D1", "P1");
    ASSERT_TRUE(claimed.ok()) << claimed.message.toStdString();
    EXPECT_EQ(claimed.number, QString::fromUtf8(c.expected));
    EXPECT_EQ(claimed.serial, c.serial);
    EXPECT_EQ(claimed.counterId, QString::number(id));
    // The count helper returns the integer the query selects, so here it reads the stored serial
    // and counts no rows.
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), c.serial);
}

// Each case can be worked by hand. Option 4 with mask "000" and serial 1 joins 68 and 28 and pads
// 2 to 002, giving "6828002". With serial 999 the next one, 1000, has four digits and is written
// whole.
INSTANTIATE_TEST_SUITE_P(
    AllOptions, StaffNumberCompose,
    ::testing::Values(ComposeCase{0, "000", QVariant(), "001", 1}, // Null serial counts as 0
                      ComposeCase{1, "0000", 4, "180005", 5},      //
                      ComposeCase{2, "000", 0, "1828001", 1},      //
                      ComposeCase{3, "000", 12, "68013", 13},      //
                      ComposeCase{4, "000", 1, "6828002", 2},      //
                      ComposeCase{5, "000", 7, "681828008", 8},    //
                      ComposeCase{6, "00", 3, "681804", 4},        //
                      ComposeCase{0, "000", 999, "1000", 1000},    // wider than the mask: in full
                      ComposeCase{1, QVariant(), 6, "180007", 7},  // Null mask reads "0000"
                      ComposeCase{3, "", 8, "689", 9}),            // empty mask: no padding
    [](const ::testing::TestParamInfo<ComposeCase>& info) {
        // Test names must be unique and may hold only letters, digits and underscores. Options 0,
        // 1 and 3 occur twice, so the index is added to tell them apart.
        return "Option" + std::to_string(info.param.option) + "_" + std::to_string(info.index);
    });

// The stored serial 7 makes 681828008 the first candidate, but an employee has it, so the proposal
// goes on to 681828009. The counter must still read 7, because a proposal may be dropped without
// being saved.
TEST_F(StaffNumber, SkipsNumbersAlreadyInUseAndLeavesTheCounterAlone)
{
    rule("18", 5);
    category("01", "正式工", "18");
    const qint64 id = counter("18", "D1", "68", "P1", "28", 7);
    employee("681828008");

    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "正式工", "D1", "P1");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "681828009");
    EXPECT_EQ(r.serial, 9);
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 7);
    // A proposal not yet saved is proposed again.
    EXPECT_EQ(q::personnel::NextStaffNumber(db(), "正式工", "D1", "P1").number, "681828009");
}

// Each refusal takes away one thing the lookup needs: the category, its rule, the department, or a
// counter row for that department. The final call with D1 succeeds on the same data, which shows
// that the refusals come from the arguments and not from a broken setup.
TEST_F(StaffNumber, RefusesWithoutCategoryRuleOrCounterRow)
{
    rule("18", 3);
    category("01", "正式工", "18");
    // This category names no rule. It is refused here because there is no counter row with an
    // empty rule code; the next test adds one and gets a number.
    category("02", "临时工");
    counter("18", "D1", "68", "", "");

    EXPECT_EQ(q::personnel::NextStaffNumber(db(), "无此类别", "D1", "").outcome, Outcome::NoRule);
    EXPECT_EQ(q::personnel::NextStaffNumber(db(), "临时工", "D1", "").outcome, Outcome::NoRule);
    // The rule needs the department: no post chosen, no counter row.
    EXPECT_EQ(q::personnel::NextStaffNumber(db(), "正式工", "", "").outcome, Outcome::NoRule);
    // D9 has no counter row, and the row of D1 must not stand in for it.
    EXPECT_EQ(q::personnel::NextStaffNumber(db(), "正式工", "D9", "").outcome, Outcome::NoRule);
    EXPECT_TRUE(q::personnel::NextStaffNumber(db(), "正式工", "D1", "").ok());
}

// Without a rule the number is the bare serial under a four-digit mask, so 41 becomes "0042". The
// claim gives the same number as the proposal before it, since the proposal left the counter at
// 41.
TEST_F(StaffNumber, CategoryWithoutRuleDrawsFromACounterRowWithEmptyCode)
{
    category("02", "临时工");
    counter("", "", "", "", "", 41);
    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "临时工", "", "");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "0042"); // option 0, mask "0000"
    EXPECT_EQ(q::personnel::ClaimStaffNumber(db(), "临时工", "", "").number, "0042");
}

// The counter is found by the rule code and not by the category. Both categories therefore propose
// from one row, and serial 2 gives "18003" for either.
TEST_F(StaffNumber, CategoriesOfOneRuleShareTheCounterRow)
{
    rule("18", 1);
    category("01", "正式工", "18");
    category("02", "合同工", "18");
    const qint64 id = counter("18", "", "", "", "", 2);
    const StaffNumberResult a = q::personnel::NextStaffNumber(db(), "正式工", "", "");
    const StaffNumberResult b = q::personnel::NextStaffNumber(db(), "合同工", "", "");
    EXPECT_EQ(a.counterId, QString::number(id));
    EXPECT_EQ(b.counterId, a.counterId);
    EXPECT_EQ(b.number, "18003");
}

// The category, rule and counter row are all there, so only the option 9 can cause the refusal.
// The message must name the bad value and the permitted range, so that the user can find the
// setting.
TEST_F(StaffNumber, OptionOutsideTheRangeIsReportedNotRun)
{
    rule("18", 9);
    category("01", "正式工", "18");
    counter("18", "", "", "", "", 1);
    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "正式工", "", "");
    EXPECT_EQ(r.outcome, Outcome::BadOption);
    EXPECT_TRUE(r.message.contains("9")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("0到6")) << r.message.toStdString();
}

// Each case must be refused with its own outcome, leave the serial as it was and close whatever
// transaction the claim opened.
TEST_F(StaffNumber, ClaimRefusesAsTheProposalDoesAndMovesNoCounter)
{
    const struct
    {
        const char* name;
        int option;
        // Wide enough to be compared with the value read back, and to hold INT_MAX for the case of
        // used-up serials.
        qint64 serial;
        const char* category;
        const char* dept;
        Outcome expected;
    } cases[] = {
        {"unknown category", 1, 7, "无此类别", "", Outcome::NoRule},
        {"option outside the range", 9, 7, "正式工", "", Outcome::BadOption},
        {"the department's counter without a department", 3, 7, "正式工", "", Outcome::NoRule},
        {"serials used up", 0, INT_MAX, "正式工", "", Outcome::Exhausted},
    };
    // Inserted once, because the loop empties only the rule and counter tables.
    category("01", "正式工", "18");
    for (const auto& c : cases) {
        // Rules and counters are made afresh for each case. A row left from the case before could
        // otherwise be the one that is found.
        sql("DELETE FROM 员工工号编码规则名称");
        sql("DELETE FROM 员工工号编码规则");
        rule("18", c.option);
        // The row has an empty department, and the case with option 3 also passes an empty
        // department. It must still be refused: an empty department is a missing choice and does
        // not match an empty key.
        const qint64 id = counter("18", "", "", "", "", c.serial);
        const StaffNumberResult r = q::personnel::ClaimStaffNumber(db(), c.category, c.dept, "");
        EXPECT_EQ(r.outcome, c.expected) << c.name;
        EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), c.serial) << c.name;
        // A depth other than 0 would mean that the refused claim left a transaction open, and
        // later writes on this connection would fall into it.
        EXPECT_EQ(db().transactionDepth(), 0) << c.name;
    }
}

// The serial after INT_MAX does not fit an int. The search has to stop with Exhausted and a
// message instead of wrapping round to a negative number.
TEST_F(StaffNumber, GivesUpInsteadOfRunningPastTheLargestSerial)
{
    rule("18", 0);
    category("01", "正式工", "18");
    counter("18", "", "", "", "", INT_MAX);
    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "正式工", "", "");
    EXPECT_EQ(r.outcome, Outcome::Exhausted);
    EXPECT_FALSE(r.message.isEmpty());
}

// Formal mode starts from 正式流水号, here 2, and ignores the 50 in 流水号. Candidate 18003 is the formal
// number of T1 and 18004 is somebody's staff number, so the first free one is 18005.
TEST_F(StaffNumber, FormalModeCountsWithTheFormalSerialAndNumbers)
{
    rule("18", 1);
    category("01", "正式工", "18");
    const qint64 id = counter("18", "", "", "", "", 50);
    sql("UPDATE 员工工号编码规则 SET 正式流水号 = 2 WHERE ID = ?", {id});
    qt_test::giveFormal(db(), qt_test::newRecord(db(), "T1"), "18003");
    employee("18004"); // another's staff number: a formal number names nobody else either

    const StaffNumberResult r = q::personnel::NextStaffNumber(db(), "正式工", "", "", true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "18005");
    EXPECT_EQ(r.serial, 5);
}

// The first claim takes 8 and stores it. The second starts from 8, passes over the employee's
// 18009 and takes 10. The counter ends at 10, not at 9, because it takes the serial actually used
// and not the number of claims made.
TEST_F(StaffNumber, ClaimAdvancesTheCounterSoTheNextClaimGetsAnotherNumber)
{
    rule("18", 1);
    category("01", "正式工", "18");
    const qint64 id = counter("18", "", "", "", "", 7);
    employee("18009");

    const StaffNumberResult first = q::personnel::ClaimStaffNumber(db(), "正式工", "", "");
    const StaffNumberResult second = q::personnel::ClaimStaffNumber(db(), "正式工", "", "");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.number, "18008");
    EXPECT_EQ(second.number, "18010"); // 18009 is taken
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 10);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Staff and formal numbers have separate counters but exclude each other. The cases put a holder
// of one kind in the way of a claim of the other as well as of its own.
TEST_F(StaffNumber, ClaimCountsFromTheSerialOfItsKindAndStepsOverNumbersOfThatKind)
{
    const struct
    {
        const char* name;
        bool formal;
        QVariant serial;      // 流水号 (正式流水号 is set to the same)
        const char* staffNo;  // a record's 工号
        const char* formalNo; // the same record's 正式工号
        const char* expected;
    } cases[] = {
        {"empty serial counts as 0", false, QVariant(), nullptr, nullptr, "18001"},
        {"free number", false, 7, nullptr, nullptr, "18008"},
        {"staff number taken", false, 7, "18008", nullptr, "18009"},
        {"formal number taken", true, 7, "X1", "18008", "18009"},
        {"a staff number is taken for a formal one", true, 7, "18008", nullptr, "18009"},
        {"a formal number is taken for a staff number", false, 7, "X1", "18008", "18009"},
        {"a serial wider than the mask is not cut", false, 999, nullptr, nullptr, "181000"},
    };
    rule("18", 1);
    category("01", "正式工", "18");
    for (const auto& c : cases) {
        sql("DELETE FROM 员工档案");
        sql("DELETE FROM 员工工号编码规则");
        const qint64 id = counter("18", "", "", "", "", c.serial);
        // Both serials start equal, so one table of cases serves both kinds and only the formal
        // flag decides which column is read and moved.
        sql("UPDATE 员工工号编码规则 SET 正式流水号 = 流水号");
        // In the cases with a formal number the record gets X1 as its 工号. That text cannot collide
        // with a candidate, so only the formal number can be what blocks 18008.
        if (c.staffNo) {
            const qint64 him =
                qt_test::newRecord(db(), QString::fromUtf8(c.staffNo), {"姓名"}, {QStringLiteral("某人")});
            if (c.formalNo)
                qt_test::giveFormal(db(), him, QString::fromUtf8(c.formalNo));
        }
        const StaffNumberResult r = q::personnel::ClaimStaffNumber(db(), "正式工", "", "", c.formal);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.number, QString::fromUtf8(c.expected)) << c.name;
        // The column of the claimed kind must now hold the serial used. Cutting the two characters
        // of the prefix "18" gives it back: "18009" leaves 9 and "181000" leaves 1000.
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM 员工工号编码规则 WHERE ID = ?")
                            .arg(c.formal ? "正式流水号" : "流水号"),
                        {id}),
                  QString::fromUtf8(c.expected).mid(2).toInt())
            << c.name;
        EXPECT_EQ(db().transactionDepth(), 0) << c.name;
    }
}

// A number counts as held when it stands in the 工号 of an employee, a recruit or a staged request.
// Each of these tables is tried alone, so a check that forgot one of them would fail under that
// table's name.
TEST_F(StaffNumber, ANumberARecruitOrAStagedRequestHoldsIsNeitherProposedNorClaimed)
{
    rule("18", 1);
    category("01", "正式工", "18");
    for (const char* holder : {"员工档案", "招聘人员信息", "员工档案Temp"}) {
        SCOPED_TRACE(holder);
        // The holder tables are emptied on every pass, or the row of the previous holder would
        // block 18008 and hide a table that is not looked at.
        for (const char* t : {"员工档案", "招聘人员信息", "员工档案Temp", "员工工号编码规则"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        const qint64 id = counter("18", "", "", "", "", 7);
        sql(QStringLiteral("INSERT INTO %1 (工号, 姓名) VALUES ('18008', '某人')")
                .arg(QString::fromUtf8(holder)));
        EXPECT_TRUE(q::personnel::staffNumberHeld(db(), "18008"));
        EXPECT_FALSE(q::personnel::staffNumberHeld(db(), "18009"));
        EXPECT_EQ(q::personnel::NextStaffNumber(db(), "正式工", "", "").number, "18009");
        EXPECT_EQ(q::personnel::ClaimStaffNumber(db(), "正式工", "", "").number, "18009"); // the quick claim
        // The claim above moved the counter to 9. Setting it back to 7 makes the next claim meet
        // two held numbers in a row, 18008 and 18009, before it reaches 18010.
        sql("UPDATE 员工工号编码规则 SET 流水号 = 7 WHERE ID = ?", {id});
        sql(QStringLiteral("INSERT INTO %1 (工号, 姓名) VALUES ('18009', '某人')")
                .arg(QString::fromUtf8(holder)));
        EXPECT_EQ(q::personnel::ClaimStaffNumber(db(), "正式工", "", "").number, "18010"); // the search
    }
}

// The claim must join the transaction that is already open and not commit on its own. The block
// ends without a commit, so the destructor rolls back and the serial returns to 7.
TEST_F(StaffNumber, ClaimInsideTheCallersTransactionIsUndoneWithIt)
{
    rule("18", 1);
    category("01", "正式工", "18");
    const qint64 id = counter("18", "", "", "", "", 7);
    {
        q::Transaction t(db());
        EXPECT_TRUE(q::personnel::ClaimStaffNumber(db(), "正式工", "", "").ok());
    }
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 7);
}

// Advancing to a smaller serial counts as success but changes nothing: 5 leaves the 7, while 9
// replaces it. A row made without a serial accepts 1. False is returned for an ID that has no row.
TEST_F(StaffNumber, CounterOnlyMovesForward)
{
    const qint64 id = counter("18", "", "", "", "", 7);
    EXPECT_TRUE(q::personnel::AdvanceStaffCounter(db(), id, 5));
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 7);
    EXPECT_TRUE(q::personnel::AdvanceStaffCounter(db(), id, 9));
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 9);
    const qint64 fresh = counter("18", "D1", "68", "", "");
    EXPECT_TRUE(q::personnel::AdvanceStaffCounter(db(), fresh, 1));
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {fresh}), 1);
    EXPECT_FALSE(q::personnel::AdvanceStaffCounter(db(), 999999, 1));
}

} // namespace

// A caller's columns of a record never carry a number, the card or the identity number, however
// the column is written, nor a staged row's identity number: the list is refused before
// anything is written.
TEST_F(StaffNumber, ARecordsNumberOrCardAmongACallersColumnsIsRefused)
{
    // The second argument is a pattern put round each column, which turns the same checked list
    // into the SET part of an update.
    EXPECT_EQ(q::personnel::recordColumnList({QStringLiteral("姓名"), QStringLiteral("手机号码")},
                                             QStringLiteral("%1 = ?")),
              QStringLiteral("姓名 = ?, 手机号码 = ?"));
    // A staged row may carry 工号 among the caller's columns, which a record may not. The identity
    // number is refused for both, even behind a table alias.
    EXPECT_EQ(q::personnel::stagedColumnList({QStringLiteral("工号"), QStringLiteral("姓名")}),
              QStringLiteral("工号, 姓名"));
    EXPECT_THROW(q::personnel::stagedColumnList({QStringLiteral("姓名"), QStringLiteral("t.身份证号码")}), q::DbError);
    // Quotes, a table name in front and blanks around the name all mean the same column to the
    // database, so the check must see through each spelling.
    for (const char* column :
         {"工号", "正式工号", "员工卡号", "\"员工卡号\"", "员工档案.正式工号", " 工号 ", "身份证号码"}) {
        const QStringList columns{QStringLiteral("姓名"), QString::fromUtf8(column)};
        EXPECT_THROW(q::personnel::recordColumnList(columns), q::DbError) << column;
        EXPECT_THROW(q::personnel::insertNumberedRecord(db(), QStringLiteral("N1"), columns,
                                                        {QStringLiteral("张三"), QStringLiteral("K1")}),
                     q::DbError)
            << column;
    }
    // The refused inserts must leave neither a record nor a hold on N1. A leftover hold would make
    // the valid insert below fail.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    EXPECT_FALSE(q::personnel::staffNumberHeld(db(), QStringLiteral("N1")));
    const qint64 id = q::personnel::insertNumberedRecord(db(), QStringLiteral("N1"), {QStringLiteral("姓名")},
                                                         {QStringLiteral("张三")});
    EXPECT_EQ(
        q::personnel::numberHolder(db(), QStringLiteral("N1")),
        (q::personnel::NumberHolder{q::personnel::NumberHolder::Kind::Employee, id, QStringLiteral("N1")}));
    EXPECT_EQ(db().scalar("SELECT 姓名 FROM 员工档案 WHERE ID = ?", {id}).toString(), QStringLiteral("张三"));
}

// One number given at the same moment as a new record's 工号 and as another employee's formal
// number: whichever comes second is refused, in either order, and nothing of it is kept.
TEST_F(StaffNumber, ARecordAndAFormalNumberGivenAtOnceUnderOneNumberGoToOne)
{
    using q::personnel::FormalNumberGiven;
    // This employee exists before either race, because the formal number is given to a record that
    // is already there.
    employee(QStringLiteral("A1"));
    const qint64 a1 = db().scalar("SELECT ID FROM 员工档案 WHERE 工号 = 'A1'").toLongLong();
    // An ID of 0 means that the number was taken. The transaction is then left to roll back, so
    // nothing of the refused record stays.
    const auto newRecord = [](q::Db& db, const QString& number) {
        q::Transaction t(db);
        const qint64 id = q::personnel::insertNumberedRecord(db, number, {QStringLiteral("姓名")},
                                                             {QStringLiteral("新人")});
        if (id != 0)
            t.commit();
        return id;
    };
    // Commits only when the number was given; otherwise the destructor undoes whatever was
    // written.
    const auto formal = [&](q::Db& db, const QString& number) {
        q::Transaction t(db);
        const FormalNumberGiven given = q::personnel::giveFormalNumber(db, a1, number);
        if (given == FormalNumberGiven::Given)
            t.commit();
        return given;
    };
    // Starts with the value the test does not expect, so the check below also fails if the second
    // action never ran.
    FormalNumberGiven given = FormalNumberGiven::Given;
    EXPECT_EQ(oneAfterTheOther([&](q::Db& db) { EXPECT_NE(newRecord(db, QStringLiteral("F1")), 0); },
                               [&](q::Db& db) { given = formal(db, QStringLiteral("F1")); }),
              QString());
    EXPECT_EQ(given, FormalNumberGiven::Taken);
    EXPECT_TRUE(db().scalar("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {a1}).isNull());
    // Starts at -1 because 0 is the result expected for a refused insert.
    qint64 second = -1;
    EXPECT_EQ(oneAfterTheOther(
                  [&](q::Db& db) { EXPECT_EQ(formal(db, QStringLiteral("F2")), FormalNumberGiven::Given); },
                  [&](q::Db& db) { second = newRecord(db, QStringLiteral("F2")); }),
              QString());
    EXPECT_EQ(second, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'F2'"), 0);
    EXPECT_EQ(q::personnel::numberHolder(db(), QStringLiteral("F2")).id, a1);
    // No record has this ID, and that must be told apart from a number that is taken.
    EXPECT_EQ(q::personnel::giveFormalNumber(db(), a1 + 1000, QStringLiteral("F3")),
              FormalNumberGiven::RecordMissing);
}

// A confirmed employee whose formal number was his own 工号, given another formal number, gives
// up only the formal one he had: his 工号 stays his, and nobody else can be given it.
TEST_F(StaffNumber, AFormalNumberReplacedKeepsTheStaffNumberItWasHeld)
{
    using namespace q::personnel;
    // Stays open for the whole test and is never committed, so all the writes below are rolled
    // back at the end.
    q::Transaction t(db());
    const qint64 id =
        insertNumberedRecord(db(), QStringLiteral("E7"), {QStringLiteral("姓名")}, {QStringLiteral("甲")});
    ASSERT_NE(id, 0);
    // The number is already held, but by the same employee, so it is given and not reported as
    // taken.
    ASSERT_EQ(giveFormalNumber(db(), id, QStringLiteral("E7")), FormalNumberGiven::Given);
    ASSERT_EQ(giveFormalNumber(db(), id, QStringLiteral("F7")), FormalNumberGiven::Given);
    // Replacing the formal E7 by F7 must not free E7, which is still his 工号. A staged hire asking
    // for it is turned away, and the one row holding it still names him.
    EXPECT_FALSE(
        holdNumber(db(), QStringLiteral("E7"), {NumberHolder::Kind::StagedHire, 99, QStringLiteral("E7")}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工编号占用 WHERE 编号 = 'E7' AND 持有ID = ?", {id}), 1);
    // A formal number that was no 工号 of his is given up.
    ASSERT_EQ(giveFormalNumber(db(), id, QStringLiteral("G7")), FormalNumberGiven::Given);
    // F7 was only ever his formal number, so giving him G7 frees it and the same staged hire can
    // now hold it.
    EXPECT_TRUE(
        holdNumber(db(), QStringLiteral("F7"), {NumberHolder::Kind::StagedHire, 99, QStringLiteral("F7")}));
}
