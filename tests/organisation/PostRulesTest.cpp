/*
 * Checks the rules for an organisation's posts: numbering, headcount, input checks, adding,
 * editing, deleting, revoking and listing. The database tests arrange departments, posts and
 * holder periods through the fixture's helpers, call one rule, then read the tables back with
 * plain SQL, so that a wrong return value and a wrong row both show up. The pure tests need no
 * database and run small tables of cases. Several tests share one pattern: a write either happens
 * completely or leaves the rows as they were, with the transaction depth back at zero.
 */
#include "PostFixture.h"

#include "organisation/PostRules.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using namespace q::organisation::posts;
using qt_test::PostTest;

namespace {

class PostRulesTest : public qt_test::OlderPostTest
{
protected:
    // Builds a fresh, valid input on each call, so a test may change its copy freely. The
    // apostrophe in the notes checks that text survives the trip into SQL unchanged, and the
    // management level lets a test tell whether the chosen level was kept or replaced.
    PostInput input()
    {
        PostInput in;
        in.categoryCode = QStringLiteral("02"); // 技术
        in.name = QStringLiteral("工程师");
        in.duties = QStringLiteral("设计");
        in.notes = QStringLiteral("备注'一");
        in.setupDate = QDate(2024, 3, 1);
        in.level = kLevelManagement;
        return in;
    }
    QStringList codesOf(const QString& dept)
    {
        q::Query r(db(), "SELECT 岗位代号 FROM 岗位信息new WHERE 职能部门代号 = ? ORDER BY 流水号", {dept});
        QStringList out;
        while (r.next())
            out << r.str(0);
        return out;
    }
};

} // namespace

// The next serial is one above the largest in use, and it moves on while its four-digit code is
// taken. In the second case the largest serial is 41, so 42 is tried first, but code 0042 exists
// and the result is 43. Ended posts and other departments still occupy their codes, and a post's
// code need not match its serial.
TEST_F(PostRulesTest, NextCodeFollowsTheLargestSerialAndSkipsUsedCodes)
{
    department("D1", "总部");
    department("D2", "分部");
    struct Case
    {
        const char* what;
        std::vector<P> rows;
        QString code;
        qint64 serial;
    };
    const std::vector<Case> cases = {
        {"empty table", {}, "0001", 1},
        {"code of the next serial taken by an ended post of another department",
         {{.code = "0041", .serial = 41},
          {.code = "0042", .dept = "D2", .serial = 7, .ended = QDate(2021, 1, 1)}},
         "0043",
         43},
        {"five digits from 10000", {{.code = "9999", .serial = 9999}}, "10000", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from an empty table, because rows left by the previous case would
        // raise the largest serial.
        sql("DELETE FROM 岗位信息new");
        for (const P& p : c.rows)
            postRow(p);
        const q::organisation::SerialCode next = nextPostCode();
        EXPECT_EQ(next.code, c.code);
        EXPECT_EQ(next.serial, c.serial);
    }
}

// D1 has three posts, one of them ended, so two exist against ten planned. D2 has no posts at all
// and still gives a result, with zero existing and an empty plan because its planned number is
// null. Callers therefore have to handle both a missing result and a missing plan.
TEST_F(PostRulesTest, HeadcountCountsTheActivePostsOfTheDepartment)
{
    department("D1", "总部", 10);
    department("D2", "分部", QVariant());
    department("D3", "撤岗部门", 4);
    postRow({.code = "0001"});
    postRow({.code = "0002"});
    postRow({.code = "0003", .ended = QDate(2022, 1, 1)});
    postRow({.code = "0004", .dept = "D3", .ended = QDate(2022, 1, 1)});

    const auto d1 = headcount("D1");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->existing, 2);
    EXPECT_EQ(d1->planned, 10);
    const auto d2 = headcount("D2");
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->existing, 0);
    EXPECT_FALSE(d2->planned);
    EXPECT_FALSE(headcount("D3")) << "a department whose posts all ended yields no row";
    EXPECT_FALSE(headcount("nope"));
}

// Parsing and rounding are separate steps: "2.5" parses to 2.5 and then rounds to the even
// neighbour 2, while "3.5" rounds to 4. Zero and negative numbers parse normally here; refusing
// them is left to batchCountRefusal().
TEST(PostRulesPure, BatchCountIsParsedAndRoundedHalfToEven)
{
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {"3", 3},   {" 4 ", 4}, {"2.5", 2},  {"3.5", 4}, {"0", 0},
        {"-2", -2}, {"", {}},   {"   ", {}}, {"三", {}}, {"3a", {}}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto parsed = parseBatchCount(text);
        // This has to be an assertion that stops the test, since the comparison below dereferences
        // the expected value and relies on both sides being present together.
        ASSERT_EQ(parsed.has_value(), expected.has_value());
        if (parsed) {
            EXPECT_EQ(batchPostCount(*parsed), *expected);
        }
    }
}

// Accepted counts run from 1 to 32767, both included. NaN needs its own case because every
// ordering comparison with it is false, so a check written only as "less than 1" would let it
// through.
TEST(PostRulesPure, ABatchCountAddsAtLeastOnePostAndNoMoreThanAHeadcountHolds)
{
    const std::vector<std::pair<double, QString>> cases = {
        {1, ""},
        {32767, ""},
        {0, kEnterBatchCount},
        {-2, kEnterBatchCount},
        {std::nan(""), kEnterBatchCount},
        {32768, "数量超出范围！"},
        {1e12, "数量超出范围！"},
    };
    for (const auto& [count, refusal] : cases)
        EXPECT_EQ(batchCountRefusal(count), refusal) << count;
}

TEST(PostRulesPure, OneHeadPostPerDepartment)
{
    struct Case
    {
        QString heads;  // one letter per listed post: H the head post, - another
        QString edited; // the code of the post being edited ("1" is the first), empty while adding
        bool taken;
    };
    const std::vector<Case> cases = {
        {"--", "", false},  // no head yet
        {"-H", "", true},   // adding while a head exists
        {"-H", "2", false}, // editing the head post itself
        {"-H", "1", true},  // editing another post
        {"", "", false},    // no posts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heads.toStdString() + " edited " + c.edited.toStdString());
        std::vector<PostRow> listed;
        for (int i = 0; i < c.heads.size(); ++i) {
            PostRow p;
            // Codes are numbered from 1, so "-H" gives post 1 without the flag and post 2 with it.
            // Editing "2" is then allowed, because a head post must not block itself, while
            // editing "1" or adding is not.
            p.code = QString::number(i + 1);
            p.head = c.heads.at(i) == QLatin1Char('H');
            listed.push_back(p);
        }
        EXPECT_EQ(headPostTaken(listed, c.edited), c.taken);
    }
}

// The fields are checked in the order code, category, name, duties, and the first empty one
// decides the message. Each case that empties two fields pins that order.
TEST(PostRulesPure, InputChecksStopAtTheFirstEmptyField)
{
    PostInput ok{.code = "0001", .categoryCode = "02", .name = "工程师", .duties = "设计"};
    EXPECT_EQ(checkPostInput(ok), "");
    PostInput fresh = ok;
    // An unset code means a new post and passes. A code that is set but empty, as assigned further
    // down, is refused.
    fresh.code.reset();
    EXPECT_EQ(checkPostInput(fresh), "") << "a new post has no code until it is saved";
    PostInput blanks = ok;
    blanks.duties = "  ";
    EXPECT_EQ(checkPostInput(blanks), "") << "blanks are not empty";
    PostInput in = ok;
    in.code = QString();
    in.name.clear();
    EXPECT_EQ(checkPostInput(in), "岗位编号不能为空！");
    in = ok;
    in.categoryCode.clear();
    in.duties.clear();
    EXPECT_EQ(checkPostInput(in), "岗位类别不能为空！");
    in = ok;
    in.name.clear();
    EXPECT_EQ(checkPostInput(in), "岗位名称不能为空！");
    in = ok;
    in.duties.clear();
    EXPECT_EQ(checkPostInput(in), "岗位职责不能为空！");
}

// The largest serial is 2, so numbering starts at 3. Code 0003 is free, 0004 belongs to an ended
// post of D2 and is skipped, and 0005 and 0006 complete the three. The serials skip along with the
// codes, giving 3, 5 and 6.
TEST_F(PostRulesTest, BatchAddGivesConsecutiveFreeCodesAndTheSameFields)
{
    department("D1", "总部");
    department("D2", "分部");
    postRow({.code = "0001", .serial = 1});
    postRow({.code = "0002", .serial = 2});
    postRow({.code = "0004", .dept = "D2", .serial = 1, .ended = QDate(2021, 1, 1)});
    PostInput in = input();
    in.head = true;

    const QStringList codes = addPosts("D1", in, 3, true, "E01").codes;

    EXPECT_EQ(codes, QStringList({"0003", "0005", "0006"}));
    q::Query r(
        db(),
        "SELECT 岗位代号, 流水号, 岗位名称, 岗位类别代号, 主要职责, 起始日期, 层次, 部门主管, 备注, CzyDH,"
        " Updatedate, 终止日期, 工号 FROM 岗位信息new WHERE 职能部门代号 = 'D1' AND 流水号 > 2 ORDER BY "
        "流水号");
    QList<qint64> serials;
    int heads = 0;
    while (r.next()) {
        serials << r.value(1).toLongLong();
        EXPECT_EQ(r.str(2), "工程师");
        EXPECT_EQ(r.str(3), "02");
        EXPECT_EQ(r.str(4), "设计");
        EXPECT_EQ(r.date(5), QDate(2024, 3, 1));
        EXPECT_EQ(r.str(6), "操作层") << "a batch always writes the operational level";
        heads += r.integer(7);
        EXPECT_EQ(r.str(8), "备注'一");
        EXPECT_EQ(r.str(9), "E01");
        EXPECT_EQ(r.str(10).size(), 19);
        // A new post starts open and without a holder, so both its end date and its holder number
        // must be null.
        EXPECT_TRUE(r.isNull(11));
        EXPECT_TRUE(r.isNull(12));
    }
    EXPECT_EQ(serials, QList<qint64>({3, 5, 6}));
    EXPECT_EQ(heads, 1) << "only the first post of a batch becomes the head post";
}

// The fourth argument selects batch mode. With false the level from the input is stored; with true
// the operational level replaces it, as the batch test above shows. Counts of 0 and -2 return no
// codes and write nothing, which leaves the single row from the first call.
TEST_F(PostRulesTest, SingleAddKeepsTheChosenLevelAndHeadFlag)
{
    department("D1", "总部");
    PostInput in = input();
    in.head = true;
    EXPECT_EQ(addPosts("D1", in, 1, false, "E01").codes, QStringList{"0001"});
    EXPECT_EQ(value("SELECT 层次 FROM 岗位信息new WHERE 岗位代号 = '0001'").toString(), "管理层");
    EXPECT_EQ(count("SELECT 部门主管 FROM 岗位信息new WHERE 岗位代号 = '0001'"), 1);
    EXPECT_TRUE(addPosts("D1", in, 0, true, "E01").codes.isEmpty());
    EXPECT_TRUE(addPosts("D1", in, -2, true, "E01").codes.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new"), 1);
}

TEST_F(PostRulesTest, BatchAddWritesAllPostsOrNone)
{
    department("D1", "总部");
    // The table is empty, so the batch would use 0001 to 0004 and the forced failure strikes at
    // its third post.
    failWritesOf("岗位信息new", "岗位代号", "0003");
    EXPECT_THROW(addPosts("D1", input(), 4, true, "E01"), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new"), 0)
        << "the two posts before the failure are rolled back";
    // An exception must not leave a transaction open, or later work on this connection would run
    // inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The department, the input's fields and the operator in CzyDH change. The code, the serial 3 and
// the holder number E9 must survive the edit, since they are not the editor's to rewrite.
TEST_F(PostRulesTest, EditRewritesOnlyTheChangeableColumns)
{
    department("D1", "总部");
    department("D2", "分部");
    postRow({.code = "0007", .serial = 3});
    period("0007", "E9", true, QDate(2020, 1, 1));
    PostInput in = input();
    in.head = true;
    in.level = kLevelMiddle;

    EXPECT_EQ(savePost(db(), "0007", "D2", in, "E02", stampPost(db(), "0007")), "");

    const auto p = readPost("0007");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "工程师");
    EXPECT_EQ(p->categoryName, "技术");
    EXPECT_EQ(p->categoryCode, "02");
    EXPECT_EQ(p->duties, "设计");
    EXPECT_EQ(p->setupDate, QDate(2024, 3, 1));
    EXPECT_TRUE(p->head);
    EXPECT_EQ(p->level, "中层");
    EXPECT_EQ(value("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = '0007'").toString(), "D2");
    EXPECT_EQ(count("SELECT 流水号 FROM 岗位信息new WHERE 岗位代号 = '0007'"), 3);
    EXPECT_EQ(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = '0007'").toString(), "E9");
    EXPECT_EQ(value("SELECT CzyDH FROM 岗位信息new WHERE 岗位代号 = '0007'").toString(), "E02");
    // The stamp is taken when the row is already absent, so nothing changes between stamp and
    // save. The refusal has to come from finding no post to update, not from a difference between
    // stamps.
    EXPECT_EQ(savePost(db(), "0404", "D1", in, "E02", stampPost(db(), "0404")), "该岗位已不存在,岗位更新失败!")
        << "a post that is gone is not reported as saved";
}

TEST_F(PostRulesTest, EditorSaveRefusesAnotherUsersChange)
{
    struct Case
    {
        const char* otherUser; // what another user did after the editor loaded the post
        QString refusal;
        QString nameAfter;
    };
    const Case cases[] = {
        {"", QString(), "新名称"},
        {"UPDATE 岗位信息new SET 岗位名称 = '别人改的' WHERE 岗位代号 = '0007'", q::kRowChangedByOtherUser,
         "别人改的"},
        {"DELETE FROM 岗位信息new WHERE 岗位代号 = '0007'", q::kRowDeletedByOtherUser, ""},
    };
    department("D1", "总部");
    for (const Case& c : cases) {
        db().exec(QStringLiteral("DELETE FROM 岗位信息new"));
        postRow({.code = "0007"});
        // The stamp must be taken before the other user's statement runs; taken afterwards, it
        // would already include that change and the save would overwrite it unnoticed. The same
        // connection plays both users here.
        const q::RowStamp loaded = stampPost(db(), "0007");
        if (*c.otherUser)
            db().exec(QString::fromUtf8(c.otherUser));
        PostInput in = input();
        in.name = "新名称";
        EXPECT_EQ(savePost(db(), "0007", "D1", in, "E02", loaded), c.refusal) << c.otherUser;
        // After the deletion no row is found and the value converts to an empty string, which also
        // proves that the refused save did not insert the post again.
        EXPECT_EQ(value("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = '0007'").toString(), c.nameAfter)
            << c.otherUser;
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// Category 99 has no category row, yet the post is still found: only its category name and code
// come back empty. A post that does not exist gives no result at all, so callers can tell the two
// apart.
TEST_F(PostRulesTest, ReadPostWithoutCategoryRowOrLevel)
{
    department("D1", "总部");
    postRow({.code = "0001", .category = "99"});
    const auto p = readPost("0001");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->categoryName, "");
    EXPECT_EQ(p->categoryCode, "") << "the editor offers no category that is gone";
    EXPECT_EQ(p->level, "");
    EXPECT_FALSE(readPost("0002"));
}

TEST_F(PostRulesTest, OnlyNeverHeldPostsMayBeDeleted)
{
    department("D1", "总部");
    postRow({.code = "0001"});
    postRow({.code = "0002"});
    period("0002", "E1", true, QDate(2020, 1, 1), QDate(2020, 6, 1), "调走");
    EXPECT_FALSE(everHeld("0001"));
    EXPECT_TRUE(everHeld("0002")) << "a closed holder period counts";
    deletePost("0001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new"), 1);
}

// A post a waiting hire has reserved (his temporary number in the holder and reservation
// columns, as the hire's staging writes them) is neither deleted nor revoked; the same post
// without the reservation is.
TEST_F(PostRulesTest, AReservedPostIsNeitherDeletedNorRevoked)
{
    department("D1", "总部");
    const QDateTime when(QDate(2024, 5, 6), QTime(9, 0));
    const QString shown = QStringLiteral("0001 职员");
    struct Case
    {
        const char* what;
        std::function<QString(const QString& post)> act;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"deleted", [&](const QString& post) { return deletePost(post, db(), shown); },
         reservedNoDeleteText(shown)},
        {"revoked", [&](const QString& post) { return revokePost(db(), post, when, "撤", shown); },
         reservedNoRevokeText(shown)},
    };
    // "open", "ended", or empty when the post is gone.
    const auto state = [&](const QString& post) {
        // An invalid value means that no row was found, a null one that the post exists without an
        // end date. Validity has to be tested first, because an invalid QVariant also reports
        // itself as null.
        const QVariant ended = value("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = ?", {post});
        return !ended.isValid() ? QString()
               : ended.isNull() ? QStringLiteral("open")
                                : QStringLiteral("ended");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM 岗位信息new");
        postRow({.code = "0001", .reservedBy = "LS-0000001"});
        postRow({.code = "0002"});
        EXPECT_EQ(c.act("0001"), c.refusal);
        EXPECT_EQ(state("0001"), "open");
        EXPECT_EQ(value("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = '0001'").toString(),
                  "LS-0000001");
        EXPECT_EQ(c.act("0002"), QString()) << "a post nobody reserved";
        // One check serves both actions: deletion leaves an empty state and revocation leaves
        // "ended".
        EXPECT_NE(state("0002"), "open");
    }
    // Uses the rows left by the last case, where 0001 is still reserved. The question asked
    // beforehand and deletePost() must give the same refusal.
    EXPECT_EQ(deletionRefusal("0001", db(), shown), reservedNoDeleteText(shown)) << "the window's question";
}

// E1 and E2 hold 0001 openly and receive the revocation date and the fixed note. E3's period on
// that post is already closed and keeps its own date and note, and E4 holds another post and stays
// open.
TEST_F(PostRulesTest, RevocationEndsThePostAndClosesItsOpenHolderPeriods)
{
    department("D1", "总部");
    postRow({.code = "0001"});
    postRow({.code = "0002"});
    period("0001", "E3", true, QDate(2019, 1, 1), QDate(2019, 12, 31), "调动");
    period("0001", "E1", true, QDate(2020, 1, 1));
    // A second open holder, as an older database may keep one: every open period is closed.
    periodAsWritten("0001", "E2", false, QDate(2020, 2, 1));
    period("0002", "E4", true, QDate(2020, 1, 1));
    // The reason contains a quote and a whole statement, so it reads back unchanged only if it is
    // passed as a value and not joined into the SQL text.
    const QString reason = QStringLiteral("机构调整'; DELETE FROM 岗位信息new; --");

    const QDateTime when(QDate(2024, 5, 6), QTime(14, 35, 20));
    revokePost(db(), "0001", when, reason);

    q::Query p(db(), "SELECT 终止日期, 终止原因 FROM 岗位信息new WHERE 岗位代号 = '0001'");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.dateTime(0), when) << "the post keeps the time of day";
    EXPECT_EQ(p.str(1), reason);
    q::Query r(db(), "SELECT 员工代号, 离岗日期, 离岗说明 FROM 岗位员工new ORDER BY 员工代号");
    QStringList seen;
    while (r.next())
        seen << r.str(0) + "|" + r.date(1).toString("yyyyMMdd") + "|" + r.str(2);
    EXPECT_EQ(seen, QStringList({"E1|20240506|因部门岗位被撤销", "E2|20240506|因部门岗位被撤销",
                                 "E3|20191231|调动", "E4||"}));
    EXPECT_TRUE(value("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = '0002'").isNull());
}

// Revoking writes to two tables. When the holder table refuses its write, the post's end date must
// be undone too, or an ended post would keep an open holder.
TEST_F(PostRulesTest, FailedRevocationChangesNothing)
{
    department("D1", "总部");
    postRow({.code = "0001"});
    period("0001", "E1", true, QDate(2020, 1, 1));
    failWritesOf("岗位员工new", "岗位代号", "0001");

    EXPECT_THROW(revokePost(db(), "0001", QDateTime(QDate(2024, 5, 6), QTime(9, 0)), "撤"), q::DbError);

    EXPECT_TRUE(value("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = '0001'").isNull());
    EXPECT_TRUE(value("SELECT 离岗日期 FROM 岗位员工new").isNull());
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The date is checked before the reason. With a setting date of 6 May 2024, 5 May is refused and 6
// May passes; without a setting date there is nothing to compare, so that check is skipped.
TEST(PostRulesPure, RevocationChecks)
{
    const QDate setup(2024, 5, 6);
    EXPECT_EQ(checkRevocation(setup, {}, "r"), "撤消日期必须填写!");
    EXPECT_EQ(checkRevocation(setup, setup.addDays(-1), "r"), "撤消日期必须大于设置日期!");
    EXPECT_EQ(checkRevocation(setup, setup, "r"), "") << "the same day is accepted";
    EXPECT_EQ(checkRevocation(setup, setup, ""), "撤消原因必须填写!");
    EXPECT_EQ(checkRevocation(setup, setup, " "), "") << "a reason of blanks is accepted";
    EXPECT_EQ(checkRevocation({}, setup, "r"), "") << "a post without a setting date";
}

TEST_F(PostRulesTest, RegisterListsActivePostsAndStatisticsCountEndedOnes)
{
    department("D1", "总部", 10);
    department("D3", "无类别部门", 10, "Z");
    postRow({.code = "10000", .category = "10", .name = "操作工"});
    postRow({.code = "0010", .head = 1, .level = QVariant()});
    postRow({.code = "0002", .category = "02", .name = "工程师", .level = "中层"});
    postRow({.code = "0003", .ended = QDate(2023, 1, 1)});
    postRow({.code = "0004", .category = "99"});
    postRow({.code = "0005", .dept = "D3"});

    const auto rows = activePosts("D1");
    QStringList codes;
    for (const auto& r : rows)
        codes << r.code;
    // Post 0003 is missing because it has ended, and 0004 because category 99 has no category row.
    EXPECT_EQ(codes, QStringList({"0002", "0010", "10000"}));
    // The null level of 0010 appears as the operational level in the register, whereas readPost()
    // leaves a missing level empty.
    EXPECT_EQ(registerCells(rows[1]),
              QStringList({"行政", "总部", "管理", "0010 职员", "职责", "2020年01月01日", "", "是", "操作层",
                           "A", "D1", "01", "0010"}));
    EXPECT_TRUE(activePosts("D3").empty()) << "a department without a category row lists nothing";

    QStringList byCategory;
    for (const auto& c : postsByCategory("D1"))
        byCategory << c.code + " " + c.name + "=" + QString::number(c.count);
    // Category 01 counts 0010 and the ended 0003. Post 0004 is left out here and also in the count
    // by name, where the same two posts make up the 2 for 职员.
    EXPECT_EQ(byCategory, QStringList({"01 管理=2", "02 技术=1", "10 操作=1"}));
    QStringList byName;
    for (const auto& c : postsByName("D1"))
        byName << c.name + "=" + QString::number(c.count);
    // The expected order of the names follows their character codes, not their pronunciation.
    EXPECT_EQ(byName, QStringList({"工程师=1", "操作工=1", "职员=2"}));
}

// Thirty batches added at once by ten users, each on a connection of its own: every batch is
// stored, and no two posts get the same code.
TEST_F(PostRulesTest, ConcurrentBatchesAllSucceedWithDistinctCodes)
{
    department("D1", "总部");
    const q::ConnectionTarget target = db().target();
    std::atomic<int> failures{0};
    std::vector<std::thread> users;
    for (int u = 0; u < 10; ++u)
        users.emplace_back([&, u] {
            // Each thread opens its own connection under a distinct name; the target was read
            // beforehand so that no thread touches the fixture's connection.
            q::Db mine(QStringLiteral("user%1").arg(u));
            try {
                mine.open(target);
                for (int b = 0; b < 3; ++b)
                    if (addPosts("D1", input(), 4, true, "E01", mine).codes.size() != 4)
                        ++failures;
            } catch (const q::DbError& e) {
                ++failures;
                ADD_FAILURE() << e.description().toStdString();
            }
            mine.close();
        });
    for (std::thread& t : users)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Ten users times three batches times four posts gives 120 rows. An equal number of distinct
    // codes shows that no two batches picked the same free code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new"), 120);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 岗位代号) FROM 岗位信息new"), 120);
}
