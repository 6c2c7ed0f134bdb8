/*
 * Runs the staff-number rule functions straight against the test database, with no window
 * involved. A rule category is a row in 员工工号编码规则名称 holding code, name, option and serial mask; its
 * counter rows sit in 员工工号编码规则 and refer to it by code, and an employee category in 员工类别 points to
 * it through 类别码. Functions that can refuse return the message as text, and an empty text means
 * success. The tests set up rows, call a function and then read the tables with SQL, so they check
 * what was stored as well as what was returned.
 */
#include "PersonnelFixture.h"

#include "personnel/settings/StaffNumberRules.h"

namespace {

class StaffNumberRules : public qt_test::PersonnelTest
{
};

// The defaults form a complete rule category with a three-digit serial, so each test only passes
// what it wants to differ.
q::personnel::RuleCategory newRule(const QString& code, int option,
                                   const QString& mask = QStringLiteral("000"),
                                   const QString& name = QStringLiteral("工人"))
{
    q::personnel::RuleCategory r;
    r.code = code;
    r.name = name;
    r.option = option;
    r.mask = mask;
    return r;
}

TEST_F(StaffNumberRules, NewRuleWithOptionZeroOrOneGetsExactlyOneCounterRow)
{
    qint64 id = 0;
    ASSERT_EQ(q::personnel::createRuleCategory(db(), newRule("18", 1), &id), "");
    EXPECT_GT(id, 0);
    // Saving an existing category again, here with a longer mask, must not insert a second counter
    // row.
    EXPECT_EQ(q::personnel::saveRuleCategory(db(), *q::personnel::readRuleCategory(db(), id), 1, "0000"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18'"), 1);
    // This counts over the whole table, so the one row just found must also be the one with no
    // department, post or serial.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 部门编号 IS NULL AND 岗位类别 IS NULL"
                    " AND 流水号 IS NULL"),
              1);
    EXPECT_EQ(db().scalar("SELECT 流水号位数 FROM 员工工号编码规则名称 WHERE ID = ?", {id}).toString(),
              "0000");

    // Numbers of option 4 depend on department and post, so there is no row to create until the
    // user names them.
    ASSERT_EQ(q::personnel::createRuleCategory(db(), newRule("19", 4)), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '19'"), 0);
}

TEST_F(StaffNumberRules, RefusesIncompleteOrDuplicateRuleCategories)
{
    struct Case
    {
        q::personnel::RuleCategory rule;
        const char* refusal;
    };
    // The second case lacks both mask and name and still expects the mask message, which fixes the
    // order of the checks. The mask "0a0" shows that its length is not enough: it has to consist
    // of zeros.
    const Case cases[] = {
        {newRule("18", 0, ""), "请输入流水号位数  提示用0的数量表示"},
        {newRule("18", 0, "", ""), "请输入流水号位数  提示用0的数量表示"},
        {newRule("18", 0, "0a0"), "请输入流水号位数  提示用0的数量表示"},
        {newRule("18", 0, "000", ""), "请输入名称"},
        {newRule("", 1), "请输入类别码"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q::personnel::createRuleCategory(db(), c.rule), QString::fromUtf8(c.refusal));
    // A refusal must leave both tables untouched, so no category and no orphaned counter row may
    // remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则"), 0);

    ASSERT_EQ(q::personnel::createRuleCategory(db(), newRule("18", 1)), "");
    // Option, mask and name all differ from the stored category, so the equal code alone must
    // cause the refusal.
    EXPECT_FALSE(q::personnel::createRuleCategory(db(), newRule("18", 3, "00", "另一个")).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称"), 1);
}

TEST_F(StaffNumberRules, DeletingARuleCategoryUnlinksMembersAndRemovesItsCounters)
{
    // A second category with its own member and counter row is set up to show that the deletion
    // stays within code 18.
    const qint64 id = rule("18", 3);
    rule("19", 3);
    category("01", "正式工", "18");
    category("02", "合同工", "19");
    counter("18", "D1", "68", "", "");
    counter("19", "D1", "68", "", "");

    q::personnel::deleteRuleCategory(db(), "18");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则名称 WHERE ID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18'"), 0);
    // The employee category itself survives with 类别码 set to NULL; exactly one such row means that
    // 02 keeps its link to 19.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别码 IS NULL"), 1);
    ASSERT_EQ(q::personnel::unassignedEmployeeCategories(db()).size(), 1u);
    EXPECT_EQ(q::personnel::unassignedEmployeeCategories(db())[0].code, "01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '19'"), 1);
}

TEST_F(StaffNumberRules, MembersJoinAndLeaveARuleCategory)
{
    rule("18", 1);
    category("02", "合同工");
    category("01", "正式工");
    // 02 is created and joined before 01, so finding 01 first below proves that members come back
    // sorted by code, not in the order of joining.
    q::personnel::addRuleMember(db(), "18", "02");
    q::personnel::addRuleMember(db(), "18", "01");
    const auto members = q::personnel::ruleMembers(db(), "18");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].code, "01");
    EXPECT_TRUE(q::personnel::unassignedEmployeeCategories(db()).empty());
    // The employee category code is enough here, because its one 类别码 column can link it to a
    // single rule category at a time.
    q::personnel::removeRuleMember(db(), "01");
    EXPECT_EQ(q::personnel::ruleMembers(db(), "18").size(), 1u);
    EXPECT_EQ(q::personnel::unassignedEmployeeCategories(db()).size(), 1u);
}

TEST_F(StaffNumberRules, OptionChangeDeletesCountersOnlyWhenAskedAndKeepsTheSingleRow)
{
    const qint64 id = rule("18", 0);
    // The ID and the serial 12 are kept to recognise this very row later; a deleted and recreated
    // row would lose them.
    const qint64 single = counter("18", "", "", "", "", 12);

    // 0 -> 1: the single row and its serial stay.
    EXPECT_EQ(q::personnel::changeRuleOption(db(), *q::personnel::readRuleCategory(db(), id), 1, false), "");
    // The count helper returns the first integer of the query, so it also serves to read a stored
    // value such as the option.
    EXPECT_EQ(count("SELECT 编码规则 FROM 员工工号编码规则名称 WHERE ID = ?", {id}), 1);
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {single}), 12);

    // 1 -> 3 keeps it too (options 2-6 never select it); rows for option 3 are added.
    EXPECT_EQ(q::personnel::changeRuleOption(db(), *q::personnel::readRuleCategory(db(), id), 3, false), "");
    counter("18", "D1", "68", "", "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18'"), 2);

    // 3 -> 4 confirmed: every counter row of the code goes.
    EXPECT_EQ(q::personnel::changeRuleOption(db(), *q::personnel::readRuleCategory(db(), id), 4, true), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18'"), 0);
    EXPECT_EQ(count("SELECT 编码规则 FROM 员工工号编码规则名称 WHERE ID = ?", {id}), 4);

    // back to 0: a fresh single row.
    EXPECT_EQ(q::personnel::changeRuleOption(db(), *q::personnel::readRuleCategory(db(), id), 0, false), "");
    // The NULL serial tells the new row from the old one, which held 12.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则 WHERE 类别代码 = '18' AND 流水号 IS NULL"), 1);
}

TEST_F(StaffNumberRules, CounterRowNeedsTheCellsOfItsOption)
{
    struct Case
    {
        int option;
        q::personnel::CounterRow row;
        const char* refusal;
    };
    // The cells are row ID, department number, department code, post category number and post
    // code. ID 0 stands for a row not yet saved.
    const q::personnel::CounterRow full{0, "D1", "68", "P1", "28"};
    const q::personnel::CounterRow deptOnly{0, "D1", "68", "", ""};
    const q::personnel::CounterRow postOnly{0, "", "", "P1", "28"};
    // The department is chosen but its code is empty, which must count as a missing department
    // code.
    const q::personnel::CounterRow noDeptText{0, "D1", "", "P1", "28"};
    // Option 2 needs the post cells, 3 and 6 the department cells, 4 and 5 both, and 0 none.
    // Surplus cells do no harm: option 3 fails on noDeptText for the department alone.
    const Case cases[] = {
        {2, postOnly, ""},
        {2, deptOnly, "请设置岗位代码"},
        {2, {0, "", "", "P1", ""}, "请设置岗位代码"},
        {3, deptOnly, ""},
        {6, postOnly, "请设置部门代码"},
        {3, noDeptText, "请设置部门代码"},
        {4, full, ""},
        {5, deptOnly, "请设置部门代码及岗位代码"},
        {4, noDeptText, "请设置部门代码及岗位代码"},
        {0, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q::personnel::checkCounterRow(c.option, c.row), QString::fromUtf8(c.refusal))
            << "option " << c.option;
}

TEST_F(StaffNumberRules, SavesCounterRowsByCodeAndRefusesASecondRowOfTheSamePlace)
{
    rule("18", 5);
    qint64 id = 0;
    // Row ID 0 asks for an insert, which has no earlier state to compare and so passes an empty
    // stamp; the new ID comes back through the last argument.
    ASSERT_EQ(q::personnel::saveCounterRow(db(), "18", 5, {0, "D1", "68", "P1", "28"}, {}, &id), "");
    q::Query r(
        db(),
        "SELECT 类别代码, 部门编号, 部门代码, 岗位类别, 岗位代码, 流水号 FROM 员工工号编码规则 WHERE ID = ?",
        {id});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(0), "18");
    EXPECT_EQ(r.str(1), "D1");
    EXPECT_EQ(r.str(2), "68");
    EXPECT_EQ(r.str(3), "P1");
    EXPECT_EQ(r.str(4), "28");
    EXPECT_TRUE(r.isNull(5));

    // Only the codes differ here. Department D1 and post category P1 are the same, and these
    // numbers decide what counts as the same place.
    EXPECT_FALSE(q::personnel::saveCounterRow(db(), "18", 5, {0, "D1", "69", "P1", "29"}, {}).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则"), 1);
    // Changing the row itself is not a duplicate; the serial stays.
    sql("UPDATE 员工工号编码规则 SET 流水号 = 5 WHERE ID = ?", {id});
    // The stamp is loaded after the direct UPDATE, so it describes the row as it now stands and
    // the save is not taken for a conflict.
    const auto loaded = q::personnel::loadCounterRows(db(), "18");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(q::personnel::saveCounterRow(db(), "18", 5, {id, "D1", "70", "P1", "28"}, loaded[0].stamp), "");
    EXPECT_EQ(db().scalar("SELECT 部门代码 FROM 员工工号编码规则 WHERE ID = ?", {id}).toString(), "70");
    EXPECT_EQ(count("SELECT 流水号 FROM 员工工号编码规则 WHERE ID = ?", {id}), 5);
    // The same post category in another department is a different place, so this row is accepted.
    ASSERT_EQ(q::personnel::saveCounterRow(db(), "18", 5, {0, "D2", "71", "P1", "28"}, {}), "");

    // Empty cells (no post category) are compared as well.
    ASSERT_EQ(q::personnel::saveCounterRow(db(), "18", 3, {0, "D3", "73", {}, {}}, {}), "");
    EXPECT_FALSE(q::personnel::saveCounterRow(db(), "18", 3, {0, "D3", "74", {}, {}}, {}).isEmpty());
    // Removing the D3 row leaves the two rows of option 5 for the checks on order and deletion.
    sql("DELETE FROM 员工工号编码规则 WHERE 部门编号 = 'D3'");

    const auto rows = q::personnel::loadCounterRows(db(), "18");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row.deptCode, "D1");
    EXPECT_EQ(rows[1].row.deptCode, "D2");
    q::personnel::deleteCounterRow(db(), id);
    EXPECT_EQ(q::personnel::loadCounterRows(db(), "18").size(), 1u);
}

TEST_F(StaffNumberRules, ExampleDiagramOfEachOption)
{
    struct Case
    {
        int option;
        const char *dept, *rule, *post, *number;
    };
    // The number joins department, rule and post code and then the serial, leaving out parts shown
    // as 无. Option 5 gives 68 + 18 + 28 + 008 = 681828008, option 3 just 68 + 008 = 68008.
    const Case cases[] = {
        {0, "无", "无", "无", "008"},     {1, "无", "18", "无", "18008"},
        {2, "无", "18", "28", "1828008"}, {3, "68", "无", "无", "68008"},
        {4, "68", "无", "28", "6828008"}, {5, "68", "18", "28", "681828008"},
        {6, "68", "18", "无", "6818008"},
    };
    for (const Case& c : cases) {
        const q::personnel::StaffNumberExample e = q::personnel::optionExample(c.option, "000");
        EXPECT_EQ(e.dept, QString::fromUtf8(c.dept)) << c.option;
        EXPECT_EQ(e.rule, QString::fromUtf8(c.rule)) << c.option;
        EXPECT_EQ(e.post, QString::fromUtf8(c.post)) << c.option;
        // Each flag must agree with its text: it is off exactly when the part reads 无.
        EXPECT_EQ(e.deptOn, e.dept != "无");
        EXPECT_EQ(e.ruleOn, e.rule != "无");
        EXPECT_EQ(e.postOn, e.post != "无");
        EXPECT_EQ(e.serial, "008");
        EXPECT_EQ(e.number, QString::fromUtf8(c.number)) << c.option;
    }
    // The sample serial 8 is padded to the length of the mask, so four zeros give 0008.
    EXPECT_EQ(q::personnel::optionExample(0, "0000").serial, "0008");
    // A saved counter row shows the rule category's code even where the option does not use it.
    const q::personnel::StaffNumberExample row = q::personnel::counterExample("61", "18", "22", "0000");
    // Traced: 61 + 18 + 22 + 0008.
    EXPECT_EQ(row.number, "6118220008");
    // An empty post code is shown as 无, as in the option examples.
    EXPECT_EQ(q::personnel::counterExample("61", "18", "", "000").post, "无");
}

} // namespace
