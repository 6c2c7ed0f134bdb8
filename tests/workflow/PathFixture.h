/*
 * Sets up a small organisation for approval path tests and reads stored paths back in a form that
 * is easy to compare. The readers take a StepTable, which names the table and columns, so the same
 * code serves different kinds of path. Paths are inserted here without steps. A second connection,
 * opened on demand, lets a test act as another user.
 */
#pragma once
// The organisation the approval paths are set up against, and readers of a path as stored.
//
//   D1 人事部   P1 岗位P1 (E1 张三), P3 岗位P3
//   D2 财务部   P2 岗位P2
// Post categories 01 管理, 02 技术; employee categories Y1 正式工, Y2 临时工.

#include "Categories.h"
#include "OrgFixture.h"
#include "PostHolders.h"

#include "core/LoginContext.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

#include <QStringList>
#include <memory>

namespace qt_test {

class PathTest : public OrgTest
{
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        deptUnder("D1", QStringLiteral("人事部"), QString(), 1);
        deptUnder("D2", QStringLiteral("财务部"), QString(), 2);
        post("P1", "D1");
        post("P2", "D2");
        post("P3", "D1");
        newRecord(db(), "E1", {"姓名"}, {QStringLiteral("张三")});
        // Needs both the post and the record of E1, so it comes after them.
        giveHolder(db(), "P1", "E1");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理'), ('02', '技术')");
        addCategory(db(), "Y1", "正式工");
        addCategory(db(), "Y2", "临时工");
    }
    void TearDown() override
    {
        // The second connection is dropped before the base fixture tears down what it is connected
        // to.
        other_.reset();
        OrgTest::TearDown();
    }
    q::Db& otherUser()
    {
        // Opened on first use and then reused until TearDown. Its own name keeps it apart from the
        // fixture's connection, though both work on the same database.
        if (!other_) {
            other_ = std::make_unique<q::Db>(QStringLiteral("other_user"));
            other_->open(q::login().MainTarget);
        }
        return *other_;
    }
    // The path's steps as "dept/post" in number order; a number out of 1..n shows as "<number k>".
    QStringList stored(const q::approval::StepTable& t, const QVariant& path)
    {
        QStringList out;
        // Table and column names cannot be bound, so they are built into the text and only the
        // path is a parameter. Ordering by ID as well keeps steps that share a number in a fixed
        // order.
        q::Query r(db(),
                   QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?%6 ORDER BY %1, ID")
                       .arg(t.numberColumn, t.deptColumn, t.postColumn, t.table, t.pathColumn,
                            t.inForceOnly ? QStringLiteral(" AND 终止日期 IS NULL") : QString()),
                   {path});
        int expected = 1;
        while (r.next()) {
            // Numbers 1, 2, 2 put "<number 2>" before the third step, where 3 was expected. After
            // a gap, as in 1, 3, 4, both later steps are marked, since expected grows by one per
            // row.
            if (r.integer(0) != expected)
                out << QStringLiteral("<number %1>").arg(r.integer(0));
            out << r.str(1) + QLatin1Char('/') + r.str(2);
            ++expected;
        }
        return out;
    }
    qint64 stepAt(const q::approval::StepTable& t, const QVariant& path, int number)
    {
        return value(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? AND %3 = ?")
                         .arg(t.table, t.pathColumn, t.numberColumn),
                     {path, number})
            .toLongLong();
    }
    q::RowStamp stampAt(const q::approval::StepTable& t, const QVariant& path, int number)
    {
        // The step is looked up by its number at the time of the call, so after a renumbering the
        // same number may stamp a different step.
        return q::approval::stampChainStep(db(), t, stepAt(t, path, number));
    }
    qint64 contractPath(const QString& code)
    {
        return db().insertReturningId(
            "INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转) VALUES (?, ?, ?)",
            {code, QStringLiteral("路径") + code, false});
    }
    qint64 departurePath(const QString& code, const QString& category, bool ended = false)
    {
        return db().insertReturningId(
            "INSERT INTO 员工离职审批路径设置 (审批路径代号, 审批路径名称, 员工类别代号, 单级流转, 终止日期) "
            "VALUES (?, ?, ?, ?, ?)",
            {code, QStringLiteral("路径") + code, category, false,
             ended ? QVariant(QDate(2024, 1, 1)) : QVariant()});
    }

private:
    std::unique_ptr<q::Db> other_;
};

} // namespace qt_test
