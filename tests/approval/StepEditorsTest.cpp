// The three approval-step editors (attendance sheets, pay sheets, personnel paths) share one rule
// for a step another user changed or deleted: each is driven by its own rules on two connections,
// and each refuses alike.

#include "OrgFixture.h"

#include "attendance/setup/ApprovalStepRules.h"
#include "core/LoginContext.h"
#include "payroll/sheettypes/PayPathRules.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace q;
using namespace q::approval;
using namespace q::attendance;
using namespace q::payroll;
using namespace q::workflow;

namespace {

// One editor through its public rules, its path fixed: what its window calls.
struct Editor
{
    const char* name;
    QString table, pathColumn, numberColumn, postColumn;
    QVariant path;
    std::function<QString(Db&, const QString& post)> add;
    std::function<RowStamp(Db&, qint64 id)> stamp;
    std::function<QString(Db&, const RowStamp&, const QString& post)> change;
    std::function<QString(Db&, const RowStamp&)> remove;
    std::function<QString(Db&, const RowStamp&, bool up)> move;
};

const qint64 kAttendanceType = 7;

std::vector<Editor> editors()
{
    return {
        {"attendance", QStringLiteral("考勤表审批路径设置"), QStringLiteral("考勤ID"), QStringLiteral("序号"),
         QStringLiteral("岗位编号"), kAttendanceType,
         [](Db& d, const QString& post) {
             return addApprovalStep(d, kAttendanceType, QStringLiteral("D1 人事部"),
                                    post + QStringLiteral(" 岗位"))
                 .refusal;
         },
         [](Db& d, qint64 id) { return stampApprovalStep(d, id); },
         [](Db& d, const RowStamp& s, const QString& post) {
             return changeApprovalStep(d, s, s.keyValues.front().toLongLong(), QStringLiteral("D1 人事部"),
                                       post + QStringLiteral(" 岗位"))
                 .refusal;
         },
         [](Db& d, const RowStamp& s) { return deleteApprovalStep(d, kAttendanceType, s).refusal; },
         [](Db& d, const RowStamp& s, bool up) {
             return moveApprovalStep(d, kAttendanceType, s, up).refusal;
         }},
        {"pay", QStringLiteral("工资审批路径"), QStringLiteral("工资单类别编号"),
         QStringLiteral("审批环节序号"), QStringLiteral("岗位代号"), QStringLiteral("T1"),
         [](Db& d, const QString& post) {
             return addPathStep(d, QStringLiteral("T1"), QStringLiteral("D1 人事部"),
                                post + QStringLiteral(" 岗位"), QDate(2025, 1, 1))
                 .refusal;
         },
         [](Db& d, qint64 id) { return stampPathStep(d, id); },
         [](Db& d, const RowStamp& s, const QString& post) {
             return changePathStep(d, s, QStringLiteral("D1 人事部"), post + QStringLiteral(" 岗位")).refusal;
         },
         [](Db& d, const RowStamp& s) { return deletePathStep(d, QStringLiteral("T1"), s).refusal; },
         [](Db& d, const RowStamp& s, bool up) {
             return movePathStep(d, QStringLiteral("T1"), s, up).refusal;
         }},
        {"personnel", kRecordChangeSteps.table, kRecordChangeSteps.pathColumn,
         kRecordChangeSteps.numberColumn, kRecordChangeSteps.postColumn, QStringLiteral("01"),
         [](Db& d, const QString& post) {
             return appendChainStep(d, kRecordChangeSteps, QStringLiteral("01"), QStringLiteral("D1"), post,
                                    QDate())
                 .refusal;
         },
         [](Db& d, qint64 id) { return stampChainStep(d, kRecordChangeSteps, id); },
         [](Db& d, const RowStamp& s, const QString& post) {
             return changeChainStep(d, kRecordChangeSteps, s, QStringLiteral("D1"), post, QDate()).refusal;
         },
         [](Db& d, const RowStamp& s) {
             return deleteChainStep(d, kRecordChangeSteps, QStringLiteral("01"), s).refusal;
         },
         [](Db& d, const RowStamp& s, bool up) {
             return moveChainStep(d, kRecordChangeSteps, QStringLiteral("01"), s, up).refusal;
         }},
    };
}

// A second user on a connection of his own thread (a connection is used by the thread that opened
// it): race() runs one action there and one on the test's connection, both let go at once.
class RacingUser
{
public:
    explicit RacingUser(const ConnectionTarget& target)
        : thread_([this, target] {
              Db db(QStringLiteral("racing_user"));
              try {
                  db.open(target);
              } catch (const DbError& e) {
                  failure_ = e.description() + QStringLiteral(" / ") + e.detail();
              }
              std::unique_lock lock(m_);
              for (;;) {
                  wake_.wait(lock, [this] { return stop_ || work_; });
                  if (stop_)
                      return;
                  lock.unlock();
                  while (!go_)
                      std::this_thread::yield();
                  try {
                      if (failure_.isEmpty())
                          work_(db);
                  } catch (const DbError& e) {
                      failure_ = e.description() + QStringLiteral(" / ") + e.detail();
                  }
                  lock.lock();
                  work_ = nullptr;
                  go_ = false;
                  wake_.notify_all();
              }
          })
    {
    }
    ~RacingUser()
    {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Runs `theirs` on this user's connection and `mine` on `db` at the same moment; the text of
    // a database failure on either side (empty: none).
    QString race(Db& db, const std::function<void(Db&)>& mine, const std::function<void(Db&)>& theirs)
    {
        {
            std::lock_guard lock(m_);
            work_ = theirs;
        }
        wake_.notify_all();
        QString failure;
        go_ = true;
        try {
            mine(db);
        } catch (const DbError& e) {
            failure = e.description() + QStringLiteral(" / ") + e.detail();
        }
        std::unique_lock lock(m_);
        wake_.wait(lock, [this] { return !work_; });
        return failure.isEmpty() ? failure_ : failure;
    }

private:
    std::mutex m_;
    std::condition_variable wake_;
    std::function<void(Db&)> work_;
    std::atomic<bool> go_{false};
    bool stop_ = false;
    QString failure_;
    std::thread thread_;
};

class StepEditorsTest : public qt_test::OrgTest
{
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        deptUnder("D1", QStringLiteral("人事部"), QString(), 1);
        for (const char* p : {"P1", "P2", "P3", "P4"})
            post(p, "D1");
        sql("INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('T1', '总部工资')");
    }
    void TearDown() override
    {
        other_.reset();
        OrgTest::TearDown();
    }
    Db& otherUser()
    {
        if (!other_) {
            other_ = std::make_unique<Db>(QStringLiteral("other_user"));
            other_->open(login().MainTarget);
        }
        return *other_;
    }
    // The editor's path as stored: "number:post" in order.
    QString stored(const Editor& e)
    {
        QStringList out;
        Query r(db(),
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1, ID")
                    .arg(e.numberColumn, e.postColumn, e.table, e.pathColumn),
                {e.path});
        while (r.next())
            out << r.str(0) + QLatin1Char(':') + r.str(1);
        return out.join(QLatin1Char(' '));
    }
    qint64 idOf(const Editor& e, const QString& post)
    {
        return value(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? AND %3 = ?")
                         .arg(e.table, e.pathColumn, e.postColumn),
                     {e.path, post})
            .toLongLong();
    }

private:
    std::unique_ptr<Db> other_;
};

} // namespace

// This user loads steps P1 and P2 of a path of three; the other user, on a second connection,
// changes P1 and deletes P2. Every delete and move of this user's stale rows is refused alike,
// and the path stays as the other user left it.
TEST_F(StepEditorsTest, EveryEditorRefusesAStepAnotherUserChangedOrDeleted)
{
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        for (const char* p : {"P1", "P2", "P3"})
            ASSERT_EQ(e.add(db(), QString::fromLatin1(p)), QString());
        const RowStamp first = e.stamp(db(), idOf(e, "P1"));
        const RowStamp second = e.stamp(db(), idOf(e, "P2"));

        ASSERT_EQ(e.change(otherUser(), e.stamp(otherUser(), idOf(e, "P1")), QStringLiteral("P4")),
                  QString());
        ASSERT_EQ(e.remove(otherUser(), e.stamp(otherUser(), idOf(e, "P2"))), QString());
        const QString left = QStringLiteral("1:P4 2:P3");
        ASSERT_EQ(stored(e), left);

        EXPECT_EQ(e.remove(db(), first), kRowChangedByOtherUser);
        EXPECT_EQ(e.move(db(), first, false), kRowChangedByOtherUser);
        EXPECT_EQ(e.change(db(), first, QStringLiteral("P2")), kRowChangedByOtherUser);
        EXPECT_EQ(e.remove(db(), second), kRowDeletedByOtherUser);
        EXPECT_EQ(e.move(db(), second, true), kRowDeletedByOtherUser);
        EXPECT_EQ(e.change(db(), second, QStringLiteral("P1")), kRowDeletedByOtherUser);
        EXPECT_EQ(stored(e), left);

        // Read again, the steps move and delete as usual.
        ASSERT_EQ(e.move(db(), e.stamp(db(), idOf(e, "P4")), false), QString());
        EXPECT_EQ(stored(e), QStringLiteral("1:P3 2:P4"));
        ASSERT_EQ(e.remove(db(), e.stamp(db(), idOf(e, "P3"))), QString());
        EXPECT_EQ(stored(e), QStringLiteral("1:P4"));
    }
}

// One user changes a step while another deletes the step before it, which renumbers the changed
// one; round after round, on two connections at once. Whoever comes second waits for the first
// and then finds the path as the first left it: the change is refused when the delete came first
// (the step moved up), and nothing fails, deadlocks or is lost either way.
TEST_F(StepEditorsTest, AChangeRacingADeleteOfThePathWaitsAndLosesNothing)
{
    RacingUser other(login().MainTarget);
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        int changed = 0;
        for (int round = 0; round < 60; ++round) {
            for (const char* p : {"P1", "P2", "P3"})
                ASSERT_EQ(e.add(db(), QString::fromLatin1(p)), QString());
            const RowStamp first = e.stamp(db(), idOf(e, "P1"));
            const RowStamp second = e.stamp(db(), idOf(e, "P2"));
            QString removal = QStringLiteral("not run"), change = QStringLiteral("not run");
            const QString failure = other.race(
                db(), [&](Db& d) { change = e.change(d, second, QStringLiteral("P4")); },
                [&](Db& d) { removal = e.remove(d, first); });
            ASSERT_EQ(failure.toStdString(), "") << "round " << round;
            ASSERT_EQ(removal, QString()) << "round " << round;
            if (change.isEmpty()) {
                ++changed;
                ASSERT_EQ(stored(e), QStringLiteral("1:P4 2:P3")) << "round " << round;
            } else {
                ASSERT_EQ(change, kRowChangedByOtherUser) << "round " << round;
                ASSERT_EQ(stored(e), QStringLiteral("1:P2 2:P3")) << "round " << round;
            }
            for (const QString& left : {QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")}) {
                if (const qint64 id = idOf(e, left)) {
                    ASSERT_EQ(e.remove(db(), e.stamp(db(), id)), QString());
                }
            }
        }
        RecordProperty(e.name, changed);
    }
}
