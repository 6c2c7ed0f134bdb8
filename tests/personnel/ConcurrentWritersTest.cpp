// Two users drawing numbers and codes at the same time on one database: every draw succeeds
// and no number or code is given twice.

#include "PersonnelFixture.h"

#include "core/LoginContext.h"
#include "organisation/PostRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/StaffNumber.h"

#include <QSet>

namespace {

// Both users do the same kind of work at the same moment, so the tests can only assert what holds
// for each possible interleaving: totals, distinct values and the final state of the tables. Who
// won a given round is left open.
class ConcurrentWriters : public qt_test::PersonnelTest
{
protected:
    // Runs `work` on the test's connection and, at the same time, on a second one.
    template <typename Work>
    void twoUsers(Work work, QStringList& mine, QStringList& theirs, QString& failure)
    {
        // Writer 0 fills `mine` and the other one `theirs`. The two runs never append to the same
        // list, so the lists need no lock, and the test reads them only after atOnce has returned.
        failure = atOnce([&](int who, q::Db& on) { work(on, who == 0 ? mine : theirs); });
    }
};

} // namespace

TEST_F(ConcurrentWriters, TwoUsersClaimingStaffNumbersAllSucceedWithoutDuplicates)
{
    // The category 正式工 leads to rule 18, and the counter of 18 starts at 0. Because of that start,
    // the last serial number can be compared directly with the number of draws at the end.
    rule("18", 1);
    category("01", "正式工", "18");
    counter("18", "", "", "", "", 0);
    QStringList mine, theirs;
    QString failure;
    twoUsers(
        [](q::Db& db, QStringList& out) {
            for (int i = 0; i < 100; ++i) {
                const q::personnel::StaffNumberResult r =
                    q::personnel::ClaimStaffNumber(db, "正式工", "", "");
                // A refusal comes back as a result and not as an exception. Throwing ends this
                // user's loop, so a refused claim cannot pass as a shorter list.
                if (!r.ok())
                    throw q::DbError(-1, "claim refused: " + r.message);
                out << r.number;
            }
        },
        mine, theirs, failure);
    EXPECT_EQ(failure, QString());
    // The sizes are asserted first, so that a total other than 200 below can only mean repeated
    // numbers and not a draw that is missing.
    ASSERT_EQ(mine.size(), 100);
    ASSERT_EQ(theirs.size(), 100);
    // A set drops repeats inside one user's list and the union drops those between the two. One
    // number given twice would leave 199.
    const QSet<QString> all(QSet<QString>(mine.begin(), mine.end()) +
                            QSet<QString>(theirs.begin(), theirs.end()));
    EXPECT_EQ(all.size(), 200);
    // The counter went from 0 to 200 in 200 draws, one step for each. Two claims that read the
    // same old value and both wrote it back plus one would leave it lower.
    EXPECT_EQ(db().scalar("SELECT 流水号 FROM 员工工号编码规则 WHERE 类别代码 = '18'").toInt(), 200);
}

TEST_F(ConcurrentWriters, TwoUsersAddingPostBatchesAllSucceedWithDistinctCodes)
{
    // The posts below are added under department D1 and category K1, so both rows are put in
    // before the two users start.
    qt_test::addDepartment(db(), {"D1", "人事部"});
    sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '管理岗')");
    QStringList mine, theirs;
    QString failure;
    twoUsers(
        [](q::Db& db, QStringList& out) {
            q::organisation::posts::PostInput in;
            in.categoryCode = "K1";
            in.name = "文员";
            in.setupDate = QDate(2026, 1, 5);
            // Each call adds a batch of 10 posts and returns their codes, which << appends one by
            // one. Ten calls by each of two users give the 200 codes expected below.
            for (int i = 0; i < 10; ++i)
                out << q::organisation::posts::addPosts("D1", in, 10, true, "E1", db).codes;
        },
        mine, theirs, failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(mine.size() + theirs.size(), 200);
    const QSet<QString> all(QSet<QString>(mine.begin(), mine.end()) +
                            QSet<QString>(theirs.begin(), theirs.end()));
    EXPECT_EQ(all.size(), 200);
    // The lists show what the callers were told, this what was stored: 200 different codes in the
    // table as well.
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT 岗位代号) FROM 岗位信息new").toInt(), 200);
}

TEST_F(ConcurrentWriters, TwoUsersDeletingTheSameUnplacedPeopleDeleteEachOnceWithoutFailure)
{
    // Each person also gets a row in 社会关系new, so a deletion has more than one table to clear.
    for (int i = 0; i < 40; ++i) {
        employee(QStringLiteral("U%1").arg(i));
        sql("INSERT INTO 社会关系new (工号, 姓名) VALUES (?, '亲属')", {QStringLiteral("U%1").arg(i)});
    }
    QStringList mine, theirs;
    QString failure;
    twoUsers(
        [](q::Db& db, QStringList& out) {
            // Both users walk U0 to U39 in the same order, which makes them meet on the same
            // person again and again.
            for (int i = 0; i < 40; ++i) {
                const QString refusal =
                    q::personnel::deleteUnplacedEmployee(db, QStringLiteral("U%1").arg(i));
                // No refusal means that this user deleted the person. kEmployeeGone means that the
                // other one was quicker, which is a normal outcome here; another refusal ends the
                // run.
                if (refusal.isEmpty())
                    out << QStringLiteral("U%1").arg(i);
                else if (refusal != q::personnel::kEmployeeGone)
                    throw q::DbError(-1, "refused: " + refusal);
            }
        },
        mine, theirs, failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(mine.size() + theirs.size(), 40); // each person by one of the two
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new"), 0);
}

TEST_F(ConcurrentWriters, TwoUsersRenamingTwoCategoriesOntoOneNameAtOnceLeaveItToOne)
{
    // A constexpr local can be read inside the lambda below without being captured.
    constexpr int kRounds = 30;
    for (int i = 0; i < kRounds; ++i) {
        // The categories start with 60 different names. In round 3, for instance, A3 leaves 甲3 and
        // B3 leaves 乙3, and both want 合并3.
        category(QStringLiteral("A%1").arg(i), QStringLiteral("甲%1").arg(i));
        category(QStringLiteral("B%1").arg(i), QStringLiteral("乙%1").arg(i));
    }
    QStringList mine, theirs;
    QString failure;
    q::Db* first = &db();
    twoUsers(
        [first](q::Db& on, QStringList& out) {
            // The work is handed a connection but not which user it runs for, so the address of
            // the connection tells the two apart.
            const QString prefix = &on == first ? QStringLiteral("A") : QStringLiteral("B");
            for (int i = 0; i < kRounds; ++i) {
                const QString code = prefix + QString::number(i);
                // The row is read just before the change, which takes it as the state the user
                // saw. A code that is not found is passed on as a null pointer.
                const auto loaded = q::personnel::readEmployeeCategory(on, code);
                const QString refusal = q::personnel::changeEmployeeCategory(
                    on, loaded ? &*loaded : nullptr, {code, QStringLiteral("合并%1").arg(i), {}, false});
                if (refusal.isEmpty())
                    out << code;
                else if (refusal != q::personnel::kEmployeeCategoryNameTaken)
                    throw q::DbError(-1, "refused: " + refusal);
            }
        },
        mine, theirs, failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(mine.size() + theirs.size(), kRounds); // each name went to one of the two
    // In each round the winner holds 合并i and the loser keeps its old name, which makes 2 * 30 = 60
    // different names. A name held by two categories would lower the count.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 类别名称) FROM 员工类别"), 2 * kRounds);
}

TEST_F(ConcurrentWriters, AnAddAndARenameOntoOneNameAtOnceLeaveItToOne)
{
    constexpr int kRounds = 20;
    // Only the A categories exist beforehand. The B codes are new, and each appears only if its
    // addition wins the round.
    for (int i = 0; i < kRounds; ++i)
        category(QStringLiteral("A%1").arg(i), QStringLiteral("甲%1").arg(i));
    QStringList mine, theirs;
    QString failure;
    q::Db* first = &db();
    twoUsers(
        [first](q::Db& on, QStringList& out) {
            for (int i = 0; i < kRounds; ++i) {
                const QString name = QStringLiteral("合并%1").arg(i);
                QString refusal;
                // The test's own connection renames A0 to A19 while the second one adds B0 to B19,
                // so a rename and an insert compete for each name.
                if (&on == first) {
                    const QString code = QStringLiteral("A%1").arg(i);
                    const auto loaded = q::personnel::readEmployeeCategory(on, code);
                    refusal = q::personnel::changeEmployeeCategory(on, loaded ? &*loaded : nullptr,
                                                                   {code, name, {}, false});
                } else {
                    refusal = q::personnel::addEmployeeCategory(
                        on, {QStringLiteral("B%1").arg(i), name, {}, false});
                }
                if (refusal.isEmpty())
                    out << name;
                else if (refusal != q::personnel::kEmployeeCategoryNameTaken)
                    throw q::DbError(-1, "refused: " + refusal);
            }
        },
        mine, theirs, failure);
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(mine.size() + theirs.size(), kRounds);
    // Rows are counted here, not distinct names: if a rename and an addition both got 合并5, the
    // count would be 21 instead of 20.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别名称 LIKE '合并%'"), kRounds);
}
