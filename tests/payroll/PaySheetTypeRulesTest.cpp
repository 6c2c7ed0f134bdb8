// Pay-sheet types, their scope, handlers and approval path, by their rules.

#include "PayrollFixture.h"

#include "PaySheetTypeFixture.h"

#include "payroll/sheettypes/PayHandlerRules.h"
#include "payroll/sheettypes/PayPathRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Runs each test on the seeded organisation plus one open type "T1" that has no steps, handlers or
// scope yet, so a test adds just the rows its rule is about. Steps are looked up by type and
// number.
class PaySheetTypeRules : public PaySheetTypeSeeds<PayrollTest>
{
protected:
    void SetUp() override
    {
        // The seeds come first: they run the base set-up that payType() needs for its database. T1
        // then starts on 2024-01-01 with no end date.
        PaySheetTypeSeeds<PayrollTest>::SetUp();
        payType("T1", "总部工资");
    }
    // Finds the row that holds the number at the moment of the call. After a move or delete the
    // same number can mean another row, so a test that follows one step must keep its ID.
    qint64 stepId(const QString& type, int number)
    {
        return value("SELECT ID FROM 工资审批路径 WHERE 工资单类别编号 = ? AND 审批环节序号 = ?",
                     {type, number})
            .toLongLong();
    }
    // The stamp records the step as it stands now. Take it before the other user's write to get a
    // stale one, after it to get a fresh one.
    RowStamp stampOfStep(int number) { return stampPathStep(db(), stepId("T1", number)); }
};

} // namespace

TEST_F(PaySheetTypeRules, ACodeIsTakenForEverOnceStoredAndTheFieldsAreCheckedInOrder)
{
    // OLD ended on 2024-06-01, before the start date used in the saves below, and still its code
    // can't be used again.
    payType("OLD", "已终止", true);
    struct Case
    {
        // An empty refusal means the save must succeed.
        const char *code, *name, *refusal;
    } cases[] = {
        {"", "", "请输入编号"},
        {"T2", " ", "请输入名称"},
        {"OLD", "新名", "OLD类型编号已经存在，请输入新的编号"},
        {" T1 ", "重复", "T1类型编号已经存在，请输入新的编号"},
        {"T2", "分部工资", ""},
    };
    // The cases share one database and their order matters. T2 is first refused for its blank name
    // and must leave no row, or the last case would find the code taken. " T1 " meets the stored
    // T1, so a code is compared without its outer spaces.
    for (const Case& c : cases) {
        const TypeSaveResult r = savePaySheetType(db(), {true, {}, c.code, c.name, "", QDate(2025, 1, 1)});
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal)) << c.code;
    }
    // T1, OLD and T2: the four refused saves stored nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型"), 3);
    EXPECT_TRUE(value("SELECT 说明 FROM 工资单类型 WHERE 类型编号 = 'T2'").isNull())
        << "an empty description is Null";
}

TEST_F(PaySheetTypeRules, AChangeKeepsTheCodeAndRefusesAnotherUsersChange)
{
    const qint64 id = value("SELECT ID FROM 工资单类型 WHERE 类型编号 = 'T1'").toLongLong();
    // Taken before the other user's update, so both the save and the end below work from an
    // outdated row.
    const RowStamp loaded = stampPaySheetType(db(), id);
    otherUser().exec("UPDATE 工资单类型 SET 类型名称 = '他改' WHERE ID = ?", {id});
    EXPECT_EQ(savePaySheetType(db(), {false, loaded, "T1", "我改", "说明", QDate(2025, 2, 1)}).refusal,
              kRowChangedByOtherUser);
    EXPECT_EQ(endPaySheetType(db(), loaded, QDate(2025, 3, 1)), kRowChangedByOtherUser);
    // The refusal alone is not enough: the end date must also be unwritten.
    EXPECT_TRUE(value("SELECT 终止日期 FROM 工资单类型 WHERE ID = ?", {id}).isNull());

    // With a fresh stamp the same change goes through. "XX" is passed as the code to show that it
    // is ignored and T1 stays.
    const TypeSaveResult r =
        savePaySheetType(db(), {false, stampPaySheetType(db(), id), "XX", "我改", "说明", QDate(2025, 2, 1)});
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(r.saved.code, "T1") << "the code never changes";
    EXPECT_EQ(r.saved.name, "我改");
    // Stamped again because the save just above changed the row; the stamp used for that save
    // would now be refused.
    EXPECT_EQ(endPaySheetType(db(), stampPaySheetType(db(), id), QDate(2025, 3, 1)), QString());
    EXPECT_TRUE(currentPaySheetTypes(db()).empty());
}

// Every add, change, delete and move leaves the type's steps numbered 1..n, each step counted:
// "X" is a step whose department record is gone, which the list leaves out.
TEST_F(PaySheetTypeRules, ApprovalStepsStayNumberedOneToN)
{
    struct Case
    {
        const char* name;
        QStringList before;
        // Held as a function because stampOfStep() must run after the steps of "before" are
        // stored, not while the table is being built.
        std::function<StepWrite()> act;
        QStringList after;
        int number; // of the written step, 0: not checked
    } cases[] = {
        {"the first step added is 1",
         {},
         [this] { return addPathStep(db(), "T1", "D1 人事部", "P1 人事经理", QDate(2025, 1, 1)); },
         {"D1"},
         1},
        {"the k-th step added is k",
         {"D1", "D2"},
         [this] { return addPathStep(db(), "T1", "D4 考勤科", "P4 考勤员", QDate(2025, 1, 1)); },
         {"D1", "D2", "D4"},
         3},
        {"an unlisted step is counted when adding",
         {"D1", "X"},
         [this] { return addPathStep(db(), "T1", "D2 薪资科", "P2 薪资主管", QDate(2025, 1, 1)); },
         {"D1", "X", "D2"},
         3},
        {"a change keeps the number",
         {"D1", "D2"},
         [this] { return changePathStep(db(), stampOfStep(2), "D4 考勤科", "P4 考勤员"); },
         {"D1", "D4"},
         2},
        {"deleting step 2 of 4 closes the gap",
         {"D1", "D2", "D4", "D1"},
         [this] { return deletePathStep(db(), "T1", stampOfStep(2)); },
         {"D1", "D4", "D1"},
         0},
        {"deleting before an unlisted step",
         {"D1", "X", "D2"},
         [this] { return deletePathStep(db(), "T1", stampOfStep(1)); },
         {"X", "D2"},
         0},
        {"down on step 1 of 3",
         {"D1", "D2", "D4"},
         [this] { return movePathStep(db(), "T1", stampOfStep(1), false); },
         {"D2", "D1", "D4"},
         2},
        {"up on step 3 of 3",
         {"D1", "D2", "D4"},
         [this] { return movePathStep(db(), "T1", stampOfStep(3), true); },
         {"D1", "D4", "D2"},
         2},
        {"up on the first step moves nothing",
         {"D1", "D2"},
         [this] { return movePathStep(db(), "T1", stampOfStep(1), true); },
         {"D1", "D2"},
         1},
        {"down on the last step moves nothing",
         {"D1", "D2"},
         [this] { return movePathStep(db(), "T1", stampOfStep(2), false); },
         {"D1", "D2"},
         2},
        {"a move passes over an unlisted step",
         {"D1", "X", "D2"},
         [this] { return movePathStep(db(), "T1", stampOfStep(1), false); },
         {"D2", "X", "D1"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty path, so its step numbers begin at 1 again.
        sql("DELETE FROM 工资审批路径");
        int n = 0;
        // The post follows from the department: "D4" gives "P4". "X" has no post of its own and
        // borrows P1.
        for (const QString& d : c.before)
            step("T1", ++n, d, d == "X" ? "P1" : QStringLiteral("P%1").arg(d.mid(1)));
        const StepWrite w = c.act();
        EXPECT_EQ(w.refusal, QString());
        // One comparison checks order and numbering, since a wrong number adds a "<number n>"
        // entry to the list. It reads the table directly, so "X" shows up here. In the last case
        // D1, X, D2 hold 1, 2, 3; moving D1 down swaps it with D2 and leaves X at 2.
        EXPECT_EQ(pathDepartments("T1"), c.after);
        // A delete writes no step whose number could be compared, so those cases carry 0.
        if (c.number) {
            EXPECT_EQ(w.number, c.number);
        }
    }
}

TEST_F(PaySheetTypeRules, AStepNeedsBothBoxesAndAnEndedTypeTakesNoStep)
{
    // Each box has its own refusal, and a post of spaces alone counts as not chosen.
    EXPECT_EQ(addPathStep(db(), "T1", "", "P1 人事经理", QDate(2025, 1, 1)).refusal, kChooseStepDepartment);
    EXPECT_EQ(addPathStep(db(), "T1", "D1 人事部", " ", QDate(2025, 1, 1)).refusal, kChooseStepPost);
    payType("OLD", "已终止", true);
    // An ended type is refused with the same message as a deleted one, though its row is still
    // there.
    EXPECT_EQ(addPathStep(db(), "OLD", "D1 人事部", "P1 人事经理", QDate(2025, 1, 1)).refusal,
              kRowDeletedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资审批路径"), 0);
}

TEST_F(PaySheetTypeRules, AStepChangedOrRenumberedByAnotherUserIsNotOverwritten)
{
    step("T1", 1, "D1", "P1");
    step("T1", 2, "D2", "P2");
    step("T1", 3, "D4", "P4");
    // This is the step of D2. The other user's move gives number 2 to D4 and number 3 to this row.
    const RowStamp second = stampOfStep(2);
    // The other user moves step 3 up: the step this user loaded is now number 3.
    ASSERT_EQ(movePathStep(otherUser(), "T1", stampPathStep(otherUser(), stepId("T1", 3)), true).refusal,
              QString());
    // Only the number of the row has changed, not its department or post, and that is enough for a
    // refusal. Otherwise a delete or move would work from a position the step no longer has.
    EXPECT_EQ(changePathStep(db(), second, "D1 人事部", "P1 人事经理").refusal, kRowChangedByOtherUser);
    EXPECT_EQ(deletePathStep(db(), "T1", second).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(movePathStep(db(), "T1", second, true).refusal, kRowChangedByOtherUser);
    // The path is as the other user left it: none of the three refused calls wrote anything.
    EXPECT_EQ(pathDepartments("T1"), (QStringList{"D1", "D4", "D2"}));
}

TEST_F(PaySheetTypeRules, AStepGoneBeforeItWasStampedIsNeitherDeletedChangedNorMoved)
{
    step("T1", 1, "D1", "P1");
    step("T1", 2, "D2", "P2");
    // This user finds step 1; the other user deletes it before this user stamps it.
    const qint64 found = stepId("T1", 1);
    // The delete closes the gap, so D2 now has number 1. That is why the ID found earlier is kept:
    // looking up number 1 again would give D2's step.
    ASSERT_EQ(deletePathStep(otherUser(), "T1", stampPathStep(otherUser(), found)).refusal, QString());
    // A stamp of a row that no longer exists. It must lead to a refusal, not pass as a match or
    // fall on the step that took over the number.
    const RowStamp gone = stampPathStep(db(), found);
    const std::function<StepWrite()> actions[] = {
        [&] { return deletePathStep(db(), "T1", gone); },
        [&] { return changePathStep(db(), gone, "D4 考勤科", "P4 考勤员"); },
        [&] { return movePathStep(db(), "T1", gone, false); },
    };
    for (const auto& act : actions)
        EXPECT_EQ(act().refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(pathDepartments("T1"), QStringList{"D2"});
}

TEST_F(PaySheetTypeRules, TwoUsersChangingOnePathAtOnceLeaveItNumberedOneToN)
{
    // Each user writes only the slot of its own index, so the counters need no lock.
    int added[2] = {0, 0}, deleted[2] = {0, 0};
    std::atomic<int> ready = 0;
    // Both users start together once connected. Each adds 30 steps; after every third it moves the first step
    // down and deletes the first. A move or delete may meet a step the other user renumbered meanwhile: it is
    // refused then.
    const auto work = [&](Db& d, int who, const QString& dept, const QString& post) {
        // Looked up afresh on each call, because number 1 passes to another step after each move
        // or delete by either user.
        const auto first = [&d] {
            return stampPathStep(
                d, d.scalar("SELECT ID FROM 工资审批路径 WHERE 工资单类别编号 = 'T1' AND 审批环节序号 = 1")
                       .toLongLong());
        };
        // Each user counts itself in and waits until both are there, so that one can't finish its
        // loop before the other begins.
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        for (int i = 0; i < 30; ++i) {
            // Adds 1 for a step that was stored and 0 for a refused one.
            added[who] += addPathStep(d, "T1", dept, post, QDate(2025, 1, 1)).refusal.isEmpty();
            // True for i = 2, 5, ... 29, so ten times for each user and at most 20 deletes in all.
            if (i % 3 == 2) {
                // The result is ignored since a refusal is allowed here. The delete then looks up
                // the first step again, as a successful move has put another one there.
                movePathStep(d, "T1", first(), false);
                deleted[who] += deletePathStep(d, "T1", first()).refusal.isEmpty();
            }
        }
    };
    const QString failure = atOnce([&](int who, Db& d) {
        if (who == 0)
            work(d, 0, "D1 人事部", "P1 人事经理");
        else
            work(d, 1, "D2 薪资科", "P2 薪资主管");
    });
    EXPECT_EQ(failure, QString());
    const QStringList path = pathDepartments("T1");
    // An add takes no stamp, so it must succeed even while the other user renumbers the path.
    EXPECT_EQ(added[0] + added[1], 60);
    // Without at least one delete the size check below would say nothing about closing gaps.
    EXPECT_GT(deleted[0] + deleted[1], 0);
    // With 12 deletes, for example, 48 steps must remain. A lost step makes the list shorter, and
    // a gap or a double number makes it longer by its marker.
    EXPECT_EQ(path.size(), 60 - deleted[0] - deleted[1]) << path.join(",").toStdString();
    EXPECT_FALSE(path.join(",").contains("<number")) << path.join(",").toStdString();
}

TEST_F(PaySheetTypeRules, AScopeIsReplacedWholeButKeepsWhatThePanelCouldNotShow)
{
    // The department table calls its type column 工资单类型, the two category tables 工资单类别. D3 is
    // closed and Y9 is not among the seeded categories, so the panel shows neither.
    sql("INSERT INTO 工资单类型对应部门范围 (工资单类型, 部门编号) VALUES ('T1', 'D1'), ('T1', 'D3'), ('T1', "
        "'未入岗员工')");
    sql("INSERT INTO 工资单类型对应员工类别范围 (工资单类别, 员工类别编号) VALUES ('T1', 'Y1'), ('T1', "
        "'Y9')");
    sql("INSERT INTO 工资单类型对应岗位类别范围 (工资单类别, 岗位类别编号) VALUES ('T1', 'G1')");
    PayScopeChoice choice;
    // The first list is what the panel showed, the second what was ticked. D2 is ticked twice and
    // must be stored once.
    choice.departments = {{"D1", "D2", "D4", "未入岗员工"}, {"D2", "D4", "D2"}};
    choice.employeeCategories = {{"Y1", "Y2"}, {"Y2"}};
    choice.postCategories = {{"G1", "G2"}, {}};
    ASSERT_EQ(replacePayScope(db(), "T1", choice), QString());
    const PayScope s = loadPayScope(db(), "T1");
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // D1 and 未入岗员工 were shown but not ticked, so they go; D2 and D4 are added. D3 was not shown,
    // so its missing tick says nothing about it.
    EXPECT_EQ(sorted(s.departments), (QStringList{"D2", "D3", "D4"})) << "the closed D3 is kept, not dropped";
    // The same rule: Y1 was shown and unticked, Y9 was not shown and stays.
    EXPECT_EQ(sorted(s.employeeCategories), (QStringList{"Y2", "Y9"}));
    EXPECT_EQ(s.postCategories, QStringList{}) << "nothing ticked: the axis is emptied";

    payType("OLD", "已终止", true);
    EXPECT_EQ(replacePayScope(db(), "OLD", choice), kRowDeletedByOtherUser);
    // The choice held ticks, so a refusal that came after the writing would show here as rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应部门范围 WHERE 工资单类型 = 'OLD'"), 0);
}

TEST_F(PaySheetTypeRules, HandlersAreCheckedInOrderAndEndedOrDeletedOnlyAsLoaded)
{
    // One form is used throughout. Each step fills in a little more and keeps what came before, so
    // each refusal names the next thing missing.
    PayHandlerForm f{"T1", "", "", "", "", {}};
    struct Step
    {
        std::function<void(PayHandlerForm&)> fill;
        QString refusal;
    } steps[] = {
        {[](auto&) {}, kChooseHandlerDepartment},
        {[](auto& f) { f.deptText = "D2 薪资科"; }, kChooseHandlerPost},
        {[](auto& f) { f.postText = "P3 薪资专员"; }, kChooseHandlerPerson}, // a vacant post
        {[](auto& f) {
             // Replaces the vacant P3 by a post that has a holder, so that only the start date is
             // still missing.
             f.postText = "P2 薪资主管";
             f.personName = "李四";
             f.staffNo = "E2";
         },
         kChooseHandlerStart},
        {[](auto& f) { f.start = QDate(2025, 1, 1); }, QString()},
    };
    for (const Step& s : steps) {
        s.fill(f);
        // The last fill completes the form, so the loop itself stores one handler; the add after
        // it makes two.
        EXPECT_EQ(addPayHandler(db(), f).refusal, s.refusal);
    }
    ASSERT_EQ(addPayHandler(db(), f).refusal, QString()) << "the same handler may be entered twice";
    const std::vector<PayHandler> listed = currentPayHandlers(db(), "T1");
    ASSERT_EQ(listed.size(), 2u);
    // The form held "P2 薪资主管"; only the code is stored from it.
    EXPECT_EQ(listed[0].postCode, "P2");
    EXPECT_EQ(listed[0].staffNo, "E2");

    // Both stamps are taken before either row is touched. The first row is then deleted by the
    // other user, the second ended by this one.
    const RowStamp first = stampPayHandler(db(), listed[0].id);
    const RowStamp second = stampPayHandler(db(), listed[1].id);
    otherUser().exec("DELETE FROM 工资事务处理人设置 WHERE ID = ?", {listed[0].id});
    EXPECT_EQ(endPayHandler(db(), first, QDate(2025, 2, 1)), kRowDeletedByOtherUser);
    EXPECT_EQ(endPayHandler(db(), second, QDate(2025, 2, 1)), QString());
    EXPECT_EQ(value("SELECT 终止日期 FROM 工资事务处理人设置 WHERE ID = ?", {listed[1].id}).toDate(),
              QDate(2025, 2, 1));
    EXPECT_TRUE(currentPayHandlers(db(), "T1").empty());
    // Ending the row changed it, so the stamp from before no longer fits, even though this user
    // made the change. The refusal says changed, not deleted, because the row still exists.
    EXPECT_EQ(deletePayHandler(db(), second), kRowChangedByOtherUser) << "ended since it was loaded";
}

TEST_F(PaySheetTypeRules, AHandlerOrTypeGoneBeforeItWasStampedIsNeitherChangedEndedNorDeleted)
{
    qt_test::payHandler(db(), "T1", "D2", "P2", "E2", QDate(2025, 1, 1));
    payType("T2", "分部工资");
    // This user finds the rows; the other user deletes them before this user stamps them.
    const qint64 handler = currentPayHandlers(db(), "T1").at(0).id;
    const qint64 type = value("SELECT ID FROM 工资单类型 WHERE 类型编号 = 'T2'").toLongLong();
    otherUser().exec("DELETE FROM 工资事务处理人设置 WHERE ID = ?", {handler});
    otherUser().exec("DELETE FROM 工资单类型 WHERE ID = ?", {type});
    // Both stamps are of rows already gone, taken by IDs found earlier.
    const RowStamp goneHandler = stampPayHandler(db(), handler);
    const RowStamp goneType = stampPaySheetType(db(), type);
    const std::function<QString()> actions[] = {
        [&] { return endPayHandler(db(), goneHandler, QDate(2025, 2, 1)); },
        [&] { return deletePayHandler(db(), goneHandler); },
        [&] {
            // The leading false marks a change to an existing type. The save must not turn into an
            // insert that brings T2 back.
            return savePaySheetType(db(), {false, goneType, "T2", "我改", "", QDate(2025, 2, 1)}).refusal;
        },
        [&] { return endPaySheetType(db(), goneType, QDate(2025, 3, 1)); },
    };
    for (const auto& act : actions)
        EXPECT_EQ(act(), kRowDeletedByOtherUser);
}

// The list names who holds each post on the day asked about: E2 moves from P2 to P3 on 1 July, a
// move entered ahead, and P2 is his until then.
TEST_F(PaySheetTypeRules, ThePostListShowsEachCurrentPostWithItsHolderOfTheDay)
{
    giveHolder(db(), "P3", "E2", QDate(2024, 7, 1));
    // The end date is the first day the post is no longer held: ended on 1 July, P2 is still his
    // on 30 June and vacant on 1 July, the day P3 begins.
    for (const q::organisation::PostHolding& h : q::organisation::holdingsOfPost(db(), "P2"))
        q::organisation::endHolding(db(), h.id, QDate(2024, 7, 1), QStringLiteral("调换岗位"));
    // The last day before the move and the day of the move, where an end date counted one day off
    // would show E2 in both posts or in neither.
    const std::pair<QDate, QStringList> cases[] = {
        {QDate(2024, 6, 30), {"P2 薪资主管(E2 李四)", "P3 薪资专员()"}},
        {QDate(2024, 7, 1), {"P2 薪资主管()", "P3 薪资专员(E2 李四)"}},
    };
    for (const auto& [day, expected] : cases) {
        QStringList items;
        // A vacant post stays in the list with empty brackets after its name.
        for (const PostHolder& p : postsWithHolders(db(), "D2", day))
            items << p.itemText();
        EXPECT_EQ(items, expected) << day.toString(Qt::ISODate).toStdString();
    }
    const std::vector<PostHolder> posts = postsWithHolders(db(), "D2", QDate(2024, 6, 30));
    // The text to find is code and name without the holder part, and the result is an index: P3
    // comes second, so 1. P9 belongs to D3 and gives -1.
    EXPECT_EQ(findPost(posts, "P3 薪资专员"), 1);
    EXPECT_EQ(findPost(posts, "P9 旧岗位"), -1);
    EXPECT_EQ(postGoneWarning("D2 薪资科", "P9 旧岗位"),
              "D2 薪资科中无P9 旧岗位岗位或已经撤销或已被删除，请指定新的岗位");
}
