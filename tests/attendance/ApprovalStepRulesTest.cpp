/*
 * Runs the rules that add, change, delete and move an attendance type's approval steps against the
 * test database, and compares the stored path with text such as "1:P1 2:P2". Tests build paths
 * through addApprovalStep, or by direct inserts where they need gaps or a post that does not
 * exist. Change, delete and move take a stamp of the row as it was loaded, so when a stamp is
 * taken decides whether a call succeeds or is refused.
 */
#include "AttendanceFixture.h"

#include "attendance/setup/ApprovalStepRules.h"

using namespace q;
using namespace q::attendance;
using qt_test::AttendanceTest;

namespace {

class ApprovalStepRulesTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        person("E1", "正式工");
        // Only P1 gets a holder; the list test relies on this to see one post shown with a name
        // and one without.
        for (const char* p : {"P1", "P2", "P3", "P4", "P5"})
            catPost(p, "D1", "01", p == QLatin1String("P1") ? QStringLiteral("E1") : QString());
        typeId = type("K1", "D1");
    }
    // "序号:post" of the type's steps in their order, as stored.
    QString path(qint64 t = 0)
    {
        QStringList out;
        // ID breaks ties, so two steps sharing a number would still print in a fixed order.
        Query r(db(), "SELECT 序号, 岗位编号 FROM 考勤表审批路径设置 WHERE 考勤ID = ? ORDER BY 序号, ID",
                {t ? t : typeId});
        while (r.next())
            out << r.str(0) + ":" + r.str(1);
        return out.join(' ');
    }
    // Inserts the row directly, past the rules, so a test can store numbers such as 1, 3, 7 or a
    // post that was never created. Returns the new row's ID.
    qint64 step(int number, const QString& post)
    {
        return db().insertReturningId(
            "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, ?, 'D1', ?)",
            {typeId, number, post});
    }
    // Searches by post alone, without the type, so a test must keep each post in at most one step.
    qint64 idOf(const QString& post)
    {
        return value("SELECT ID FROM 考勤表审批路径设置 WHERE 岗位编号 = ?", {post}).toLongLong();
    }
    // The step as the editor loads it when its row is clicked.
    RowStamp stampOf(const QString& post) { return stampApprovalStep(db(), idOf(post)); }
    qint64 typeId = 0;
};

} // namespace

TEST_F(ApprovalStepRulesTest, StepsStayNumberedOneToNAfterAddDeleteAndMove)
{
    for (const char* p : {"P1", "P2", "P3", "P4"})
        ASSERT_EQ(addApprovalStep(db(), typeId, "D1 生产部", QString(p) + " 岗位").refusal, QString());
    EXPECT_EQ(path(), "1:P1 2:P2 3:P3 4:P4");

    struct Case
    {
        const char* what;
        std::function<void()> action;
        QString path;
    };
    // The cases build on each other: each expected path starts from the one before, so their order
    // matters. The stamps are taken inside the lambdas, when the action runs, because an earlier
    // case may have renumbered the row: deleting P2 turns P3 from 3 into 2.
    const std::vector<Case> cases = {
        {"delete step 2: the later steps move up", [&] { deleteApprovalStep(db(), typeId, stampOf("P2")); },
         "1:P1 2:P3 3:P4"},
        {"delete the last step: nothing else changes", [&] { deleteApprovalStep(db(), typeId, stampOf("P4")); },
         "1:P1 2:P3"},
        {"move the first step up: nothing changes", [&] { moveApprovalStep(db(), typeId, stampOf("P1"), true); },
         "1:P1 2:P3"},
        {"move step 1 down: the two exchange numbers",
         [&] { moveApprovalStep(db(), typeId, stampOf("P1"), false); }, "1:P3 2:P1"},
        {"add after a delete: the next number",
         [&] { addApprovalStep(db(), typeId, "D1 生产部", "P5 岗位"); }, "1:P3 2:P1 3:P5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.action();
        EXPECT_EQ(path(), c.path);
    }
    // P1 stands at 2 in "1:P3 2:P1 3:P5", so moving it down changes places with P5 and returns its
    // new number, 3.
    EXPECT_EQ(moveApprovalStep(db(), typeId, stampOf("P1"), false).number, 3);
}

TEST_F(ApprovalStepRulesTest, AGappedPathIsNumberedAgainByTheNextChange)
{
    // Numbers left with gaps by earlier versions, or by two users at once.
    step(1, "P1");
    step(3, "P2");
    step(7, "P3");
    // The new step must get 4, not 8: the stored 1, 3, 7 become 1, 2, 3 as part of the same add.
    const StepResult added = addApprovalStep(db(), typeId, "D1 生产部", "P4 岗位");
    EXPECT_EQ(added.number, 4);
    EXPECT_EQ(path(), "1:P1 2:P2 3:P3 4:P4");
}

TEST_F(ApprovalStepRulesTest, StepsNeedAChosenTypeAndBoxesWithCodes)
{
    struct Case
    {
        qint64 type;
        QString dept, post, refusal;
    };
    // Type 0 stands for no choice and is refused even with both boxes filled. A box text needs
    // code and name with a space between, so "生产部" and "P1" alone are refused like empty ones.
    const std::vector<Case> cases = {
        {0, "D1 生产部", "P1 岗位", kChooseTypeFirst}, {typeId, "", "P1 岗位", "请选择部门"},
        {typeId, "D1 生产部", "", "请选择岗位"},       {typeId, "生产部", "P1 岗位", "请选择部门"},
        {typeId, "D1 生产部", "P1", "请选择岗位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        EXPECT_EQ(addApprovalStep(db(), c.type, c.dept, c.post).refusal, c.refusal);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤表审批路径设置"), 0);
}

TEST_F(ApprovalStepRulesTest, ListShowsHoldersAndLeavesOutStepsOfRemovedPosts)
{
    step(1, "P1");
    // No such post exists, so the row stays stored as step 2 while the list returns just the other
    // two.
    step(2, "GONE");
    step(3, "P2");
    const auto steps = loadApprovalSteps(db(), typeId);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].deptText(), "D1 生产部");
    EXPECT_EQ(steps[0].postText(), "P1 岗位P1(姓名E1)");
    EXPECT_EQ(steps[1].postText(), "P2 岗位P2");
    // Cuts the holder off again, leaving the "code name" form that the add and change rules
    // accept.
    EXPECT_EQ(postTextOfItem(steps[0].postText()), "P1 岗位P1");
}

TEST_F(ApprovalStepRulesTest, ChangeKeepsTheNumberAndRefusesAnotherUsersChange)
{
    const qint64 id = step(1, "P1");
    const RowStamp stamp = stampApprovalStep(db(), id);
    const StepResult changed = changeApprovalStep(db(), stamp, id, "D1 生产部", "P3 岗位");
    ASSERT_EQ(changed.refusal, QString());
    EXPECT_EQ(path(), "1:P3");
    // The first change made this stamp stale, so using it again plays the second user; the number
    // 1 and post P3 must survive.
    EXPECT_EQ(changeApprovalStep(db(), stamp, id, "D1 生产部", "P2 岗位").refusal, kRowChangedByOtherUser);
    EXPECT_EQ(path(), "1:P3");
}

// As the pay and personnel path editors: a step is deleted or moved only as the editor loaded it.
TEST_F(ApprovalStepRulesTest, DeleteAndMoveRefuseAStepAnotherUserChanged)
{
    const qint64 first = step(1, "P1");
    step(2, "P2");
    const RowStamp loaded = stampApprovalStep(db(), first);
    ASSERT_EQ(changeApprovalStep(db(), loaded, first, "D1 生产部", "P3 岗位").refusal, QString());
    EXPECT_EQ(moveApprovalStep(db(), typeId, loaded, false).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(deleteApprovalStep(db(), typeId, loaded).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(path(), "1:P3 2:P2");
    const RowStamp again = stampApprovalStep(db(), first);
    ASSERT_EQ(deleteApprovalStep(db(), typeId, again).refusal, QString());
    // The same stamp now meets a missing row, which has its own refusal, distinct from that for a
    // changed row.
    EXPECT_EQ(deleteApprovalStep(db(), typeId, again).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(path(), "1:P2");
}

TEST_F(ApprovalStepRulesTest, DeleteIsUndoneWhenTheRenumberingFails)
{
    step(1, "P1");
    step(2, "P2");
    step(3, "P3");
    // P3 is the row that must go from 3 to 2 once P2 is deleted, so the failure strikes after the
    // delete itself. P2 must then be back, which holds only if both writes are undone together.
    failWritesOf("考勤表审批路径设置", "岗位编号", "P3");
    EXPECT_THROW(deleteApprovalStep(db(), typeId, stampOf("P2")), DbError);
    EXPECT_EQ(path(), "1:P1 2:P2 3:P3");
}

TEST_F(ApprovalStepRulesTest, MovesExchangeListedNeighboursAndPassOverStepsOfRemovedPosts)
{
    step(1, "P1");
    step(2, "GONE");
    step(3, "P2");
    struct Case
    {
        const char* what;
        QString post;
        bool up;
        QString path;
    };
    // P1 and P2 exchange 1 and 3 while the hidden step keeps 2. A swap with the stored neighbour
    // would give "1:GONE 2:P1 3:P2", and the visible list would look unmoved. Each case starts
    // from the path the previous one left.
    const std::vector<Case> cases = {
        {"P1 down: it passes the hidden step", "P1", false, "1:P2 2:GONE 3:P1"},
        {"P1 up again", "P1", true, "1:P1 2:GONE 3:P2"},
        {"P1 up: nothing listed above it", "P1", true, "1:P1 2:GONE 3:P2"},
        {"P2 down: nothing listed below it", "P2", false, "1:P1 2:GONE 3:P2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveApprovalStep(db(), typeId, stampOf(c.post), c.up);
        EXPECT_EQ(path(), c.path);
    }
}
