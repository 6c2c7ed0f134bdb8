/*
 * Exercises the rules for post categories and their attributes directly against a test database,
 * without a window. The tests write rows through the fixture's SQL helpers, call the rule
 * functions, then read the tables back to see what was stored. Categories 01, 02 and 10 come with
 * the fixture, while attributes are inserted by the tests that need them. The two tests about
 * concurrent changes follow a fixed order: take a row stamp, let another user's statement run,
 * then save with that stamp.
 */
#include "PostFixture.h"

#include "organisation/PostCategoryRules.h"

using namespace q::organisation::postcategories;
using qt_test::PostTest;

namespace {

class PostCategoryRulesTest : public PostTest
{
protected:
    // Writes the row directly instead of through addAttribute, so a test can pair a code with a
    // serial that does not match it, such as code 0005 with serial 2.
    void attribute(const QString& code, const QString& name, qint64 serial)
    {
        sql("INSERT INTO 岗位属性 (岗位属性, 岗位属性名称, 流水号) VALUES (?, ?, ?)", {code, name, serial});
    }
    // Returns the lines as shown to the user, code then name. An empty attr asks for the
    // categories that have no attribute, not for the whole table.
    QStringList listed(const QString& attr)
    {
        QStringList out;
        for (const auto& c : categories(attr))
            out << c.text();
        return out;
    }
};

} // namespace

TEST_F(PostCategoryRulesTest, AttributeCodesFollowTheLargestSerialAndSkipUsedCodes)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<QString, qint64>> rows;
        QString code;
    };
    // The new code starts at the largest serial plus one and moves up while that code is taken. In
    // the second case the largest serial is 4, so 0005 is tried, found in use by the row with
    // serial 2, and 0006 is given. Codes are padded to four digits but may grow longer, as 9999
    // leads to 10000.
    const std::vector<Case> cases = {
        {"empty table", {}, "0001"},
        {"next code already taken", {{"0004", 4}, {"0005", 2}}, "0006"},
        {"a gap below the largest serial is not filled", {{"0001", 1}, {"0003", 3}}, "0004"},
        {"five digits after 9999", {{"9999", 9999}}, "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM 岗位属性");
        for (const auto& [code, serial] : c.rows)
            attribute(code, "x", serial);
        EXPECT_EQ(addAttribute("新属性"), c.code);
        // The stored serial must equal the number in the code finally given, 6 rather than 5 in
        // the second case, because the next code is counted from it.
        EXPECT_EQ(value("SELECT 流水号 FROM 岗位属性 WHERE 岗位属性 = ?", {c.code}).toLongLong(),
                  c.code.toLongLong());
    }
    // Deleting the attribute with the highest serial gives its code again.
    deleteAttribute("10000");
    // Relies on the last case having left 9999 and 10000 in the table; with 10000 deleted the
    // largest serial is 9999 again. The empty name is accepted here.
    EXPECT_EQ(addAttribute(""), "10000");
}

TEST_F(PostCategoryRulesTest, NewCategoryChecks)
{
    Category c{.code = "20", .name = "销售"};
    EXPECT_EQ(checkNewCategory(c, true), "");
    struct Case
    {
        Category c;
        bool attributeChosen;
        QString refusal;
    };
    // The first row has both boxes empty and expects the message about the code, which fixes the
    // order: code before name. The other rows break one rule each. The last one uses 01, a code
    // the fixture already holds.
    const std::vector<Case> cases = {
        {{.code = "", .name = ""}, true, "岗位类别编号不能为空!"},
        {{.code = "2 0", .name = "销售"}, true, "岗位类别编号不能包含空格!"},
        {{.code = "20", .name = ""}, true, "岗位类别名称不能为空!"},
        {{.code = "20", .name = "销售"}, false, "请选择对应的岗位属性"},
        {{.code = "01", .name = "销售"}, true, "岗位类别编号已经存在,不能新增!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.refusal.toStdString());
        EXPECT_EQ(checkNewCategory(k.c, k.attributeChosen), k.refusal);
    }
}

TEST_F(PostCategoryRulesTest, AddAndEditKeepTheAttributeAndStoreAnEmptyMemoAsNull)
{
    attribute("0001", "一线", 1);
    addCategory({.code = "20", .name = "销售", .memo = "", .headApprovalHiring = true, .attribute = "0001"},
                "E01");
    auto c = readCategory("20");
    ASSERT_TRUE(c);
    EXPECT_TRUE(value("SELECT 备注 FROM 岗位类别 WHERE 岗位类别编号 = '20'").isNull());
    EXPECT_TRUE(c->headApprovalHiring);
    EXPECT_FALSE(c->headApprovalChanges);
    EXPECT_EQ(c->attribute, "0001");

    // Attribute 9999 was never inserted and differs from the stored 0001, so the later check on
    // the attribute would notice if the edit wrote it. The two approval flags are swapped against
    // the added row to show that an edit can clear a flag as well as set one.
    EXPECT_TRUE(updateCategory(
        {.code = "20", .name = "营销", .memo = "跑市场", .headApprovalChanges = true, .attribute = "9999"},
        "E02"));
    c = readCategory("20");
    EXPECT_EQ(c->name, "营销");
    EXPECT_EQ(c->memo, "跑市场");
    EXPECT_FALSE(c->headApprovalHiring);
    EXPECT_TRUE(c->headApprovalChanges);
    EXPECT_EQ(c->attribute, "0001") << "the edit never touches the attribute";
    EXPECT_EQ(value("SELECT CzyDH FROM 岗位类别 WHERE 岗位类别编号 = '20'").toString(), "E02");
    // An edit of a code that does not exist reports false and does not add the category.
    EXPECT_FALSE(updateCategory({.code = "77", .name = "x"}, "E02"));

    sql("UPDATE 岗位类别 SET 部门主管审批L = NULL WHERE 岗位类别编号 = '20'");
    EXPECT_FALSE(readCategory("20")->headApprovalHiring) << "Null counts as clear";
}

TEST_F(PostCategoryRulesTest, SaveRefusesAnotherUsersChange)
{
    struct Case
    {
        const char* otherUser; // what another user did after the form loaded the category
        QString refusal;
        QString nameAfter;
        bool beforeStamp = false; // ... or before, once it was found
    };
    // A null refusal means the save went through. An empty nameAfter stands for a missing row,
    // since a null QString compares equal to an empty one. The last case deletes the row before
    // the stamp is taken, and the save must still answer that the row was deleted.
    const Case cases[] = {
        {"", QString(), "营销"},
        {"UPDATE 岗位类别 SET 岗位类别名称 = '别人改的' WHERE 岗位类别编号 = '20'", q::kRowChangedByOtherUser,
         "别人改的"},
        {"DELETE FROM 岗位类别 WHERE 岗位类别编号 = '20'", q::kRowDeletedByOtherUser, ""},
        {"DELETE FROM 岗位类别 WHERE 岗位类别编号 = '20'", q::kRowDeletedByOtherUser, "", true},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM 岗位类别");
        addCategory({.code = "20", .name = "销售"}, "E01");
        if (c.beforeStamp)
            sql(c.otherUser);
        const q::RowStamp loaded = stampCategory(db(), "20");
        // The empty statement marks the case without another user, so there is nothing to run. A
        // beforeStamp statement has already run above and must not run twice.
        if (*c.otherUser && !c.beforeStamp)
            sql(c.otherUser);
        EXPECT_EQ(saveCategory(db(), {.code = "20", .name = "营销"}, "E02", loaded), c.refusal)
            << c.otherUser;
        const auto now = readCategory("20");
        EXPECT_EQ(now ? now->name : QString(), c.nameAfter) << c.otherUser;
        // A refused save must also close its transaction; one left open would carry over into the
        // next case on the same connection.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(PostCategoryRulesTest, AttributeRenameRefusesAnotherUsersChange)
{
    struct Case
    {
        const char* otherUser; // what another user did after the panel loaded the attribute
        QString refusal;
        QString nameAfter;
        bool beforeStamp = false; // ... or before, once it was found
    };
    const Case cases[] = {
        {"", QString(), "一线员工"},
        {"UPDATE 岗位属性 SET 岗位属性名称 = '别人改的' WHERE 岗位属性 = '0001'", q::kRowChangedByOtherUser,
         "别人改的"},
        {"DELETE FROM 岗位属性 WHERE 岗位属性 = '0001'", q::kRowDeletedByOtherUser, ""},
        {"DELETE FROM 岗位属性 WHERE 岗位属性 = '0001'", q::kRowDeletedByOtherUser, "", true},
    };
    // The attribute is inserted afresh for each case, because the earlier ones rename or delete
    // it. The name is read with plain SQL, where a deleted row gives an empty string.
    for (const Case& c : cases) {
        sql("DELETE FROM 岗位属性");
        attribute("0001", "一线", 1);
        if (c.beforeStamp)
            sql(c.otherUser);
        const q::RowStamp loaded = stampAttribute(db(), "0001");
        if (*c.otherUser && !c.beforeStamp)
            sql(c.otherUser);
        EXPECT_EQ(renameAttribute(db(), "0001", "一线员工", loaded), c.refusal) << c.otherUser;
        EXPECT_EQ(value("SELECT 岗位属性名称 FROM 岗位属性 WHERE 岗位属性 = '0001'").toString(), c.nameAfter)
            << c.otherUser;
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(PostCategoryRulesTest, CategoriesAreListedByAttributeOrWithoutOne)
{
    attribute("0001", "一线", 1);
    attribute("0002", "二线", 2);
    // Assigned with 10 first, yet expected with 01 first, so the list order must not follow the
    // order of assignment. Category 02 stays unassigned and is the one found under the empty
    // attribute.
    assignAttribute("10", "0001");
    assignAttribute("01", "0001");
    EXPECT_EQ(listed("0001"), QStringList({"01 管理", "10 操作"}));
    EXPECT_EQ(listed(""), QStringList({"02 技术"}));
    EXPECT_TRUE(listed("0002").isEmpty());
    EXPECT_EQ(categoriesOfAttribute("0001"), 2);
    EXPECT_EQ(categoriesOfAttribute("0002"), 0);
    QStringList attrs;
    for (const auto& a : attributes())
        attrs << a.text();
    EXPECT_EQ(attrs, QStringList({"0001 一线", "0002 二线"}));
}

TEST_F(PostCategoryRulesTest, CategoryStillNamedByPostsCountsAsInUse)
{
    department("D1", "总部");
    postRow({.code = "0001", .category = "01", .ended = QDate(2022, 1, 1)});
    postRow({.code = "0002", .category = "10"});
    EXPECT_EQ(postsOfCategory("01"), 1) << "an ended post keeps its category in use";
    EXPECT_EQ(postsOfCategory("10"), 1);
    EXPECT_EQ(postsOfCategory("02"), 0);
    deleteCategory("02");
    EXPECT_FALSE(readCategory("02"));
}
