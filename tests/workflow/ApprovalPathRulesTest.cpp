// The approval paths by their rules: numbering, uniqueness, the category list and the switch.

#include "Categories.h"
#include "PathFixture.h"

#include "workflow/approval_paths/ApprovalPathRules.h"
#include "workflow/approval_paths/ContractPathRules.h"
#include "workflow/approval_paths/DeparturePathRules.h"
#include "workflow/approval_paths/PersonnelPathRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace q;
using namespace q::approval;
using namespace q::workflow;
using namespace qt_test;

namespace {

// Passed to the rules as the current day, so the start dates expected in the tables do not depend
// on the clock.
const QDate kDay(2025, 3, 1);

// Checks the path rules through their effect on the stored rows. The numbering tests treat the
// path tables alike through StepTable, while the later ones cover what is particular to departure
// paths, contract paths, categories and the number switch. An edit of an existing step needs a
// RowStamp taken beforehand, and most tests turn on when that stamp was taken and what has
// happened to the row since.
class ApprovalPathRules : public PathTest
{
protected:
    // Every kind of path table, each with a path ready to take steps.
    struct Kind
    {
        const char* name;
        const StepTable* table;
        // The key in the form its table uses: a category code, a contract path code, or the
        // numeric ID of a departure path.
        QVariant path;
    };
    // Calling this writes to the database: it creates contract path C1 and departure path L1 while
    // building the list. The comma expression drops the result of contractPath and keeps the code
    // as the key, whereas the departure entry uses the ID that departurePath returns. Calling it
    // again without clearing those tables would add the same paths twice.
    std::vector<Kind> kinds()
    {
        return {{"record change", &kRecordChangeSteps, QStringLiteral("01")},
                {"probation", &kProbationSteps, QStringLiteral("02")},
                {"hiring", &kHiringSteps, QStringLiteral("999")},
                {"contract", &kContractSteps, (contractPath("C1"), QStringLiteral("C1"))},
                {"departure", &kDepartureSteps, departurePath("L1", "Y1")}};
    }
    void add(const Kind& k, const QString& dept, const QString& post)
    {
        // A failed assertion here leaves this helper but not the test that called it.
        const ChainWrite w = appendChainStep(db(), *k.table, k.path, dept, post, kDay);
        ASSERT_EQ(w.refusal, QString()) << k.name;
    }
    // Gives D1/P1, D2/P2, D1/P3. The posts differ, so the order can be read from the result even
    // though D1 occurs twice.
    void threeSteps(const Kind& k)
    {
        add(k, "D1", "P1");
        add(k, "D2", "P2");
        add(k, "D1", "P3");
    }
};

TEST_F(ApprovalPathRules, EveryEditKeepsEachKindOfPathNumberedOneToN)
{
    enum Op { Append, Delete, Up, Down };
    struct Case
    {
        const char* what;
        Op op;
        // Append acts on no existing step and carries 0.
        int step; // the number of the step acted on
        QStringList expected;
        // A delete reports 0, since its step has no number left. The append to three steps reports
        // 4.
        int numberAfter; // of that step
    };
    // Each case starts from the three steps of threeSteps. The append repeats D2/P2 on purpose:
    // the same post may stand twice in one path. For "first step down", P1 changes places with P2,
    // giving D2/P2, D1/P1, D1/P3, and the moved step reports 2.
    const std::vector<Case> cases = {
        {"append", Append, 0, {"D1/P1", "D2/P2", "D1/P3", "D2/P2"}, 4},
        {"delete the middle step", Delete, 2, {"D1/P1", "D1/P3"}, 0},
        {"delete the first step", Delete, 1, {"D2/P2", "D1/P3"}, 0},
        {"first step down", Down, 1, {"D2/P2", "D1/P1", "D1/P3"}, 2},
        {"last step up", Up, 3, {"D1/P1", "D1/P3", "D2/P2"}, 2},
        {"first step up changes nothing", Up, 1, {"D1/P1", "D2/P2", "D1/P3"}, 1},
        {"last step down changes nothing", Down, 3, {"D1/P1", "D2/P2", "D1/P3"}, 3},
    };
    for (const Case& c : cases) {
        // The path settings are cleared along with the steps, because kinds() creates C1 and L1
        // afresh for every case.
        sql("DELETE FROM 员工信息修改审批路径");
        sql("DELETE FROM 员工转正审批路径");
        sql("DELETE FROM 员工录用审批路径");
        sql("DELETE FROM 员工合同信息审批路径");
        sql("DELETE FROM 员工合同信息审批路径设置");
        sql("DELETE FROM 员工离职审批路径");
        sql("DELETE FROM 员工离职审批路径设置");
        for (const Kind& k : kinds()) {
            SCOPED_TRACE(std::string(c.what) + " / " + k.name);
            threeSteps(k);
            const StepTable& t = *k.table;
            // The stamp is read inside the chosen branch, immediately before the edit, so it
            // matches the row as it stands. The last argument of moveChainStep is true for up and
            // false for down.
            const ChainWrite w = c.op == Append ? appendChainStep(db(), t, k.path, "D2", "P2", kDay)
                                 : c.op == Delete
                                     ? deleteChainStep(db(), t, k.path, stampAt(t, k.path, c.step))
                                     : moveChainStep(db(), t, k.path, stampAt(t, k.path, c.step), c.op == Up);
            // Moving the first step up or the last one down is no error: the refusal is empty and
            // the step keeps its number.
            EXPECT_EQ(w.refusal, QString());
            EXPECT_EQ(w.number, c.numberAfter);
            EXPECT_EQ(stored(*k.table, k.path), c.expected);
        }
    }
}

TEST_F(ApprovalPathRules, AMoveOrDeletePassesOverStepsTheListLeavesOut)
{
    const StepTable& t = kRecordChangeSteps;
    // Wrapping "P2" in a QString compares the text; comparing two const char pointers would
    // compare addresses.
    for (const char* p : {"P1", "P2", "P3"})
        ASSERT_EQ(appendChainStep(db(), t, "01", p == QString("P2") ? "D2" : "D1", p, kDay).refusal,
                  QString());
    // The step row itself stays stored as number 2; what disappears is the post that the list
    // needs to show it.
    sql("DELETE FROM 岗位信息new WHERE 岗位代号 = 'P2'"); // step 2 is no longer listed
    ASSERT_EQ(listChainSteps(db(), t, "01").size(), 2u);
    // The next step the list shows is P3 at number 3, so P1 goes from 1 to 3 and P3 from 3 to 1.
    // The unlisted P2 keeps 2. Exchanging with number 2 would have looked to the user as if
    // nothing had moved.
    EXPECT_EQ(moveChainStep(db(), t, "01", stampAt(t, "01", 1), false).number, 3);
    EXPECT_EQ(stored(t, "01"), (QStringList{"D1/P3", "D2/P2", "D1/P1"}));
    // Counting the two listed steps would give 3, which a stored step already has.
    EXPECT_EQ(nextChainNumber(db(), t, "01"), 4) << "a step left out of the list still counts";
}

TEST_F(ApprovalPathRules, AFailedDeleteRenumbersNothing)
{
    const StepTable& t = kContractSteps;
    contractPath("C1");
    // Stored in this order, P3 is step 2 and P2 is step 3.
    for (const char* p : {"P1", "P3", "P2"})
        appendChainStep(db(), t, "C1", p == QString("P2") ? "D2" : "D1", p, kDay);
    // The failure is set on the very step about to be deleted. If the renumbering survived the
    // error, D2/P2 would have moved from 3 to 2 beside a step that is still there.
    failWritesOf(t.table, "岗位代号", "P3");
    EXPECT_THROW(deleteChainStep(db(), t, "C1", stampAt(t, "C1", 2)), DbError);
    EXPECT_EQ(stored(t, "C1"), (QStringList{"D1/P1", "D1/P3", "D2/P2"}));
}

TEST_F(ApprovalPathRules, AStepChangedOrGoneSinceItWasLoadedIsRefused)
{
    const StepTable& t = kHiringSteps;
    for (const char* p : {"P1", "P3"})
        appendChainStep(db(), t, "01", "D1", p, kDay);
    // Taken while P1 is still step 1. The other user's move then makes it step 2, so the row still
    // exists but no longer matches this stamp.
    const RowStamp first = stampAt(t, "01", 1);
    ASSERT_EQ(moveChainStep(otherUser(), t, "01", stampAt(t, "01", 2), true).refusal, QString());
    // Change, delete and move each compare the stamp, and a shifted number alone is enough to
    // refuse, though department and post are the same as before.
    EXPECT_EQ(changeChainStep(db(), t, first, "D2", "P2", kDay).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(deleteChainStep(db(), t, "01", first).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(moveChainStep(db(), t, "01", first, false).refusal, kRowChangedByOtherUser);
    // The order is the one the other user left; the three refused edits added nothing to it.
    EXPECT_EQ(stored(t, "01"), (QStringList{"D1/P3", "D1/P1"}));
}

TEST_F(ApprovalPathRules, BoxesAndPathAreCheckedBeforeAnythingIsWritten)
{
    struct Case
    {
        const StepTable* table;
        QVariant path;
        QString dept, post, refusal;
    };
    // Created and then removed, which leaves an ID of the right type that no row has.
    const qint64 gone = departurePath("L9", "Y2");
    sql("DELETE FROM 员工离职审批路径设置 WHERE ID = ?", {gone});
    // A post of one blank counts as not chosen. An empty path key asks the user to choose a path,
    // while a key with no row behind it is reported as deleted by another user.
    const std::vector<Case> cases = {
        {&kRecordChangeSteps, "01", "", "P1", kChooseApproverDepartment},
        {&kRecordChangeSteps, "01", "D1", " ", kChooseApproverPost},
        {&kContractSteps, "", "D1", "P1", kChoosePathFirst},
        {&kContractSteps, "NONE", "D1", "P1", kRowDeletedByOtherUser},
        {&kDepartureSteps, gone, "D1", "P1", kRowDeletedByOtherUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table->table.toStdString());
        EXPECT_EQ(appendChainStep(db(), *c.table, c.path, c.dept, c.post, kDay).refusal, c.refusal);
    }
    // A refusal must come before the insert, so the tables used above are still empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工信息修改审批路径"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息审批路径"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工离职审批路径"), 0);
}

TEST_F(ApprovalPathRules, DepartureStepsOfTheDayAndEndedStepsStayOutOfTheNumbering)
{
    const StepTable& t = kDepartureSteps;
    const qint64 path = departurePath("L1", "Y1");
    appendChainStep(db(), t, path, "D1", "P1", kDay);
    // Inserted directly, with an end date well before kDay, to get a step that has ended but still
    // carries number 2.
    sql("INSERT INTO 员工离职审批路径 (路径设置ID, 审批环节序号, 部门代号, 岗位代号, 终止日期) VALUES (?, 2, "
        "'D2', 'P2', ?)",
        {path, QDate(2024, 1, 1)});
    // The ended step does not hold its number, so 2 is free again. This differs from a step that
    // is merely left out of the list, which still counts.
    EXPECT_EQ(nextChainNumber(db(), t, path), 2);
    const ChainWrite w = appendChainStep(db(), t, path, "D1", "P3", kDay);
    EXPECT_EQ(w.number, 2);
    EXPECT_EQ(listChainSteps(db(), t, path).size(), 2u);
    EXPECT_EQ(value("SELECT 起始日期 FROM 员工离职审批路径 WHERE ID = ?", {w.id}).toDate(), kDay);
    // This accepts NULL as well as an empty text, because toString() on a null value compares
    // equal to an empty QString.
    EXPECT_EQ(value("SELECT 备注 FROM 员工离职审批路径 WHERE ID = ?", {w.id}).toString(), QString());
    // Changing a step keeps its number and sets its start date to the day passed in, here 1 April
    // in place of 1 March.
    EXPECT_EQ(changeChainStep(db(), t, stampChainStep(db(), t, w.id), "D2", "P2", QDate(2025, 4, 1)).number,
              2);
    EXPECT_EQ(value("SELECT 起始日期 FROM 员工离职审批路径 WHERE ID = ?", {w.id}).toDate(),
              QDate(2025, 4, 1));
}

// A contract or departure path that has ended is history: none of its steps is added, changed,
// moved or deleted.
TEST_F(ApprovalPathRules, TheStepsOfAnEndedPathStayAsTheyAre)
{
    // Renders what listChainSteps returns, number included, as in "1 D1 P1", so a renumbering
    // would show as well as a changed post.
    const auto shown = [&](const StepTable& t, const QVariant& path) {
        QStringList out;
        for (const ChainStep& s : listChainSteps(db(), t, path))
            out << QStringLiteral("%1 %2 %3").arg(s.number).arg(s.deptCode, s.postCode);
        return out;
    };
    for (const Kind& k : kinds()) {
        if (k.table->pathTable.isEmpty())
            continue; // a personnel path has no row of its own that could end
        SCOPED_TRACE(k.name);
        const StepTable& t = *k.table;
        add(k, "D1", "P1");
        add(k, "D2", "P2");
        const QStringList before = shown(t, k.path);
        ASSERT_EQ(before, (QStringList{"1 D1 P1", "2 D2 P2"}));
        // Table and column names cannot be bound as parameters, so they come from the StepTable,
        // and one statement serves contract and departure paths alike. The end date lies after
        // kDay, so the refusals below cannot rest on the path having ended before that day.
        sql(QStringLiteral("UPDATE %1 SET 终止日期 = ? WHERE %2 = ?").arg(t.pathTable, t.pathKeyColumn),
            {QDate(2025, 6, 1), k.path});
        // Stamped after the path was ended, so the refusals below come from the ended path and not
        // from an outdated stamp. The steps of an ended path are still listed, which is why index
        // 1 exists.
        const RowStamp second = stampChainStep(db(), t, listChainSteps(db(), t, k.path)[1].id);

        EXPECT_EQ(appendChainStep(db(), t, k.path, "D1", "P3", kDay).refusal, kRowDeletedByOtherUser);
        EXPECT_EQ(changeChainStep(db(), t, second, "D1", "P3", kDay).refusal, kRowDeletedByOtherUser);
        EXPECT_EQ(moveChainStep(db(), t, k.path, second, true).refusal, kRowDeletedByOtherUser);
        EXPECT_EQ(deleteChainStep(db(), t, k.path, second).refusal, kRowDeletedByOtherUser);
        EXPECT_EQ(shown(t, k.path), before);
    }
}

// An ended step of a departure path in force is history too: it is neither changed, moved nor
// deleted, whoever holds its stamp.
TEST_F(ApprovalPathRules, AnEndedDepartureStepStaysAsItIs)
{
    const StepTable& t = kDepartureSteps;
    const qint64 path = departurePath("L1", "Y1");
    appendChainStep(db(), t, path, "D1", "P1", kDay);
    const qint64 ended = db().insertReturningId(
        "INSERT INTO 员工离职审批路径 (路径设置ID, 审批环节序号, 部门代号, 岗位代号, 终止日期) VALUES (?, 2, "
        "'D2', 'P2', ?)",
        {path, QDate(2024, 1, 1)});
    // The stamp is fresh and the path is in force, so the step's own end date is the one ground
    // left for refusing.
    const RowStamp stamp = stampChainStep(db(), t, ended);
    EXPECT_EQ(changeChainStep(db(), t, stamp, "D1", "P3", kDay).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(moveChainStep(db(), t, path, stamp, true).refusal, kRowDeletedByOtherUser);
    EXPECT_EQ(deleteChainStep(db(), t, path, stamp).refusal, kRowDeletedByOtherUser);
    // Read straight from the table, end date included, to show that the refused edits left the row
    // untouched.
    q::Query r(db(), "SELECT 审批环节序号, 部门代号, 岗位代号, 终止日期 FROM 员工离职审批路径 WHERE ID = ?",
               {ended});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4")
                  .arg(r.integer(0))
                  .arg(r.str(1), r.str(2), r.date(3).toString("yyyyMMdd")),
              "2 D2 P2 20240101");
}

TEST_F(ApprovalPathRules, TwoClerksEditingOnePathAtOnceLeaveItNumberedOneToN)
{
    const StepTable& t = kProbationSteps;
    // Each clerk writes to his own element, so plain integers will do; they are added up after
    // both have finished.
    int added[2] = {0, 0}, deleted[2] = {0, 0};
    std::atomic<int> ready = 0;
    // Each clerk adds 24 steps; after every third he moves the first step down and deletes the first. A move
    // or delete that meets a step the other clerk renumbered meanwhile is refused.
    const auto work = [&](Db& d, int who, const QString& dept, const QString& post) {
        // Looks up step 1 anew at each call. After the move another row is first, so the stamp
        // used for moving would not do for deleting.
        const auto first = [&] {
            return stampChainStep(
                d, t,
                d.scalar("SELECT ID FROM 员工转正审批路径 WHERE 岗位类别 = '01' AND 序号 = 1").toLongLong());
        };
        ++ready;
        // Holds each clerk until the other has arrived, so that their edits overlap.
        while (ready < 2)
            std::this_thread::yield();
        for (int i = 0; i < 24; ++i) {
            added[who] += appendChainStep(d, t, "01", dept, post, kDay).refusal.isEmpty();
            // True for i = 2, 5, up to 23, which is 8 times per clerk and at most 16 deletes in
            // all. A clerk has added three steps for each one he may delete, so step 1 exists
            // whenever it is looked up.
            if (i % 3 == 2) {
                // The result is ignored because a refusal is a normal outcome here.
                moveChainStep(d, t, "01", first(), false);
                deleted[who] += deleteChainStep(d, t, "01", first()).refusal.isEmpty();
            }
        }
    };
    const QString failure = atOnce([&](int who, Db& d) {
        if (who == 0)
            work(d, 0, "D1", "P1");
        else
            work(d, 1, "D2", "P2");
    });
    EXPECT_EQ(failure, QString());
    const QStringList path = stored(t, "01");
    // Adding needs no stamp, so none of the 2 × 24 appends may be refused, whatever the other
    // clerk is doing.
    EXPECT_EQ(added[0] + added[1], 48);
    EXPECT_GT(deleted[0] + deleted[1], 0);
    // With all 16 deletes accepted 32 steps remain; each refused delete leaves one more.
    EXPECT_EQ(path.size(), 48 - deleted[0] - deleted[1]) << path.join(",").toStdString();
    EXPECT_FALSE(path.join(",").contains("<number")) << path.join(",").toStdString();
}

TEST_F(ApprovalPathRules, AClerkAddingToAPathWaitsForAnotherStillWritingIt)
{
    const StepTable& t = kHiringSteps;
    ChainWrite second;
    bool waited = false;
    // The first clerk's step is not committed until the second is seen waiting for it.
    const QString failure = oneAfterTheOther(
        [&](Db& first) { ASSERT_EQ(appendChainStep(first, t, "01", "D1", "P1", kDay).number, 1); },
        [&](Db& d) { second = appendChainStep(d, t, "01", "D2", "P2", kDay); }, &waited);
    EXPECT_EQ(failure, QString());
    // Without this check the test would also pass if the second clerk had simply started after the
    // first was done.
    EXPECT_TRUE(waited);
    // Having waited, the second clerk counts the first one's committed step. Had he counted
    // earlier, both would have taken number 1.
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(stored(t, "01"), (QStringList{"D1/P1", "D2/P2"}));
}

TEST_F(ApprovalPathRules, EveryPersonnelWindowOffersThePathOfEmployeesWithoutAPost)
{
    const std::vector<CodeName> categories = personnelPathCategories(db());
    ASSERT_EQ(categories.size(), 3u);
    // The entry for employees without a post comes last, after the ordinary categories, and its
    // code 999 is also a path key.
    EXPECT_EQ(categories.back().text(), QStringLiteral("999 不确定岗位"));
    EXPECT_EQ(categories.front().text(), QStringLiteral("01 管理"));
}

TEST_F(ApprovalPathRules, TheNumberSwitchReadsAMissingRowAsOffAndWritingCreatesIt)
{
    // Makes sure the first read finds no row, whatever the fixture put there.
    sql("DELETE FROM 系统设置表 WHERE 名称 = '转正工号处理'");
    EXPECT_FALSE(readNumberSwitch(db()));
    writeNumberSwitch(db(), true);
    EXPECT_TRUE(readNumberSwitch(db()));
    EXPECT_EQ(value("SELECT 值 FROM 系统设置表 WHERE 名称 = '转正工号处理'").toString(), "1");
    writeNumberSwitch(db(), false);
    EXPECT_FALSE(readNumberSwitch(db()));
    // The first write inserts the row and the second must update it, so writing twice still leaves
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 系统设置表 WHERE 名称 = '转正工号处理'"), 1);
}

TEST_F(ApprovalPathRules, DeparturePathsKeepOneCurrentPathPerCategoryAndCode)
{
    const qint64 l1 = departurePath("L1", "Y1");
    const qint64 l2 = departurePath("L2", "Y2");
    // An ended path, whose code and category are free to be used again.
    departurePath("OLD", "Y9", true);
    struct Case
    {
        const char* what;
        qint64 id; // 0: a new path
        DeparturePathForm form;
        QString refusal;
    };
    // The cases share one set of rows and run in order. Y9 has no path in force until the last
    // case, so a refusal before that comes from the fault named in the case. The last case takes
    // OLD and Y9 for good and has to stay last.
    const std::vector<Case> cases = {
        {"new path, empty code", 0, {"", "名", "Y9"}, kDeparturePathCodeEmpty},
        {"new path, empty name", 0, {"L3", "", "Y9"}, kDeparturePathNameEmpty},
        {"new path, no category", 0, {"L3", "名", ""}, kDepartureCategoryEmpty},
        {"new path, category taken", 0, {"L3", "名", "Y1"}, categoryHasDeparturePath("Y1")},
        {"new path, code taken", 0, {"L2", "名", "Y9"}, kPathCodeTaken},
        {"edit onto another path's category", l2, {"L2", "名", "Y1"}, categoryHasDeparturePath("Y1")},
        {"edit onto another path's code", l2, {"L1", "名", "Y2"}, kPathCodeTaken},
        {"edit keeping its own code and category", l1, {"L1", "新名", "Y1", true, "备"}, QString()},
        {"new path with an ended path's code and category", 0, {"OLD", "名", "Y9"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Adding returns a structure that holds the refusal, while changing returns the refusal
        // text itself.
        const QString refusal = c.id == 0 ? addDeparturePath(db(), c.form, kDay).refusal
                                          : changeDeparturePath(db(), c.id, c.form, kDay);
        EXPECT_EQ(refusal, c.refusal);
    }
    const std::optional<DeparturePath> p = readDeparturePath(db(), l1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QStringLiteral("新名"));
    EXPECT_TRUE(p->parallel);
    EXPECT_EQ(value("SELECT 起始日期 FROM 员工离职审批路径设置 WHERE ID = ?", {l1}).toDate(), kDay);
    // L1, L2 and the new OLD. The ended OLD is not counted, and the refused cases have added
    // nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工离职审批路径设置 WHERE 终止日期 IS NULL"), 3);
}

TEST_F(ApprovalPathRules, APathWithStepsIsNotDeleted)
{
    const qint64 l1 = departurePath("L1", "Y1");
    // The path's one step has already ended, yet it must still block the delete.
    sql("INSERT INTO 员工离职审批路径 (路径设置ID, 审批环节序号, 部门代号, 岗位代号, 终止日期) VALUES (?, 1, "
        "'D1', 'P1', ?)",
        {l1, QDate(2024, 1, 1)});
    EXPECT_EQ(deleteDeparturePath(db(), l1), kDeparturePathHasSteps) << "an ended step counts too";
    const qint64 c1 = contractPath("C1");
    appendChainStep(db(), kContractSteps, "C1", "D1", "P1", kDay);
    EXPECT_EQ(deleteContractPath(db(), c1), kContractPathHasSteps);
    // With the steps gone the same two deletes succeed, so it was the steps that blocked them.
    sql("DELETE FROM 员工离职审批路径");
    sql("DELETE FROM 员工合同信息审批路径");
    EXPECT_EQ(deleteDeparturePath(db(), l1), QString());
    EXPECT_EQ(deleteContractPath(db(), c1), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工离职审批路径设置"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息审批路径设置"), 0);
}

TEST_F(ApprovalPathRules, AContractPathCodeIsUniqueAmongAllPathsAndNeverChanges)
{
    const qint64 id = contractPath("C1");
    sql("UPDATE 员工合同信息审批路径设置 SET 终止日期 = ? WHERE ID = ?", {QDate(2024, 1, 1), id});
    // Unlike a departure path, an ended contract path keeps its code reserved.
    EXPECT_EQ(addContractPath(db(), {"C1", "名"}, kDay).refusal, kPathCodeTaken)
        << "an ended path's code too";
    EXPECT_EQ(addContractPath(db(), {"", "名"}, kDay).refusal, kContractPathCodeEmpty);
    EXPECT_EQ(addContractPath(db(), {"C2", ""}, kDay).refusal, kContractPathNameEmpty);
    const ContractPathSave s = addContractPath(db(), {"C2", "名", true, ""}, kDay);
    ASSERT_EQ(s.refusal, QString());
    EXPECT_EQ(value("SELECT 备注 FROM 员工合同信息审批路径设置 WHERE ID = ?", {s.id}).toString(),
              QString(""));
    // Needed beside the text comparison, which a NULL would pass too: adding stores an empty
    // remark as an empty text.
    EXPECT_FALSE(value("SELECT 备注 FROM 员工合同信息审批路径设置 WHERE ID = ?", {s.id}).isNull());
    // The code X9 in the form is passed over without a refusal; the row keeps C2 and takes the
    // other values.
    EXPECT_EQ(changeContractPath(db(), s.id, {"X9", "新名", false, ""}), QString());
    const std::optional<ContractPath> p = readContractPath(db(), s.id);
    EXPECT_EQ(p->code, "C2");
    EXPECT_EQ(p->name, QStringLiteral("新名"));
    EXPECT_FALSE(p->singleLevel);
    // Changing stores an empty remark as NULL, whereas adding stored an empty text. Code that
    // reads this column meets both.
    EXPECT_TRUE(value("SELECT 备注 FROM 员工合同信息审批路径设置 WHERE ID = ?", {s.id}).isNull());
    // With false the ended C1 is left out and C2 remains; with true both are listed.
    EXPECT_EQ(listContractPaths(db(), false).size(), 1u);
    EXPECT_EQ(listContractPaths(db(), true).size(), 2u);
}

TEST_F(ApprovalPathRules, ACategoryFollowsOneContractPathAndAConfirmationIsAllOrNothing)
{
    contractPath("C1");
    contractPath("C2");
    qt_test::addCategory(db(), "Y3", "实习生");
    ASSERT_EQ(assignContractCategories(db(), "C1", {{"Y2", "临时工"}}), QString());
    // Y2 already follows C1, so the whole confirmation is refused and the free categories Y1 and
    // Y3 are not assigned either. The message names the category in the way.
    const QString refused =
        assignContractCategories(db(), "C2", {{"Y1", "正式工"}, {"Y2", "临时工"}, {"Y3", "实习生"}});
    EXPECT_EQ(refused, QStringLiteral("Y2 临时工") + kCategoryElsewhere);
    EXPECT_EQ(contractPathCategories(db(), "C2"), QStringList());
    ASSERT_EQ(assignContractCategories(db(), "C2", {{"Y1", "正式工"}, {"Y3", "实习生"}}), QString());
    // A confirmation replaces the path's list instead of adding to it: confirming Y3 alone
    // releases Y1. The categories of C1 are not affected.
    ASSERT_EQ(assignContractCategories(db(), "C2", {{"Y3", "实习生"}}), QString());
    EXPECT_EQ(contractPathCategories(db(), "C2"), QStringList{"Y3"});
    EXPECT_EQ(contractPathCategories(db(), "C1"), QStringList{"Y2"});
    // Deleting a path frees its categories.
    EXPECT_EQ(
        deleteContractPath(
            db(), value("SELECT ID FROM 员工合同信息审批路径设置 WHERE 审批路径代号 = 'C1'").toLongLong()),
        QString());
    // The same category was refused to C2 above while C1 still held it.
    EXPECT_EQ(assignContractCategories(db(), "C2", {{"Y2", "临时工"}}), QString());
}

} // namespace
