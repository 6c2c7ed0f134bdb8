#pragma once
// Employees with contracts for the register and the desk: E5 (category 正式工, post K1 of D1)
// and the approvers' organisation of FlowFixture.h; contracts are made in any state through the
// contracts' owner.

#include "Categories.h"
#include "../approval/FlowFixture.h"

#include "core/LoginContext.h"
#include "organisation/Contracts.h"
#include "workflow/contracts/ContractRules.h"

#include <atomic>
#include <thread>

namespace qt_test {

class ContractTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        employee("E5", "K1");
        period("K1", "E5", true, QDate(2020, 1, 1));
        sql("UPDATE 员工档案 SET 员工类别 = '正式工' WHERE 工号 = 'E5'");
        addCategory(db(), "C01", "正式工");
    }

    // A contract of the employee in the given state: "new", "pending", "returned", "running",
    // "ended" (running, stopped early) or "failed"; written by the contracts' owner as the
    // register and the circulation write it.
    qint64 contract(const QString& number, const QString& state = QStringLiteral("new"),
                    const QString& staffNo = QStringLiteral("E5"), const QDate& start = {2025, 1, 1})
    {
        namespace org = q::organisation;
        const QDateTime stamp(QDate(2025, 2, 1), QTime(9, 0));
        const bool ended = state == QLatin1String("running") || state == QLatin1String("ended") ||
                           state == QLatin1String("failed");
        q::Transaction t(db());
        const qint64 id = org::insertContract(
            db(), number, staffNo, {start, start.addYears(3), {}, {}, start, QStringLiteral("固定期限"), {}},
            "E0");
        if (state != QLatin1String("new"))
            org::markContractSubmitted(db(), id, stamp, false);
        if (state == QLatin1String("returned"))
            org::returnContract(db(), id, stamp, QStringLiteral("补条款"));
        if (ended)
            org::endContractCirculation(db(), id, stamp, state != QLatin1String("failed"));
        if (state == QLatin1String("ended"))
            org::stopContract(db(), id, QDate(2025, 6, 1), {});
        t.commit();
        return id;
    }

    // The ID of the employee's contract of that number, as the register lists it (0: none).
    qint64 contractNumbered(const QString& number, const QString& staffNo = QStringLiteral("E5"))
    {
        for (const auto& c : q::workflow::contracts::contractsOf(db(), staffNo))
            if (c.number == number)
                return c.id;
        return 0;
    }

    // Another clerk saves the contract's terms through the owner, as his register would.
    void otherClerkChangesTerms(qint64 id, const QString& terms)
    {
        const auto c = q::organisation::contractRow(db(), id);
        ASSERT_TRUE(c);
        q::organisation::changeContractTerms(
            db(), id, {c->start, c->end, c->probationStart, c->probationEnd, c->signedOn, c->type, terms},
            "E9");
    }

    // A multi-level (steps 1, 2, 3 at A1, A2, A3) or single-level path for 正式工.
    void contractPath(bool singleLevel, int steps = 3)
    {
        sql("INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称, 单级流转) VALUES ('P1', "
            "'路径', ?)",
            {singleLevel});
        sql("INSERT INTO 员工合同信息审批路径对应员工类别 (审批路径代号, 员工类别代号) VALUES ('P1', 'C01')");
        for (int i = 1; i <= steps; ++i)
            sql("INSERT INTO 员工合同信息审批路径 (审批路径代号, 审批环节序号, 部门代号, 岗位代号) VALUES "
                "('P1', ?, "
                "'D2', ?)",
                {i, QStringLiteral("A%1").arg(i)});
    }

    QString statusOf(qint64 id)
    {
        return q::workflow::contracts::statusText(q::workflow::contracts::readContract(db(), id)->status());
    }

    // Runs `work(who, db)` on the test's connection (who 0) and at the same moment on a second
    // one (who 1); collects database failures.
    template <typename Work> void twoUsers(Work work, QString& failure)
    {
        if (const QString f = atOnce(work); !f.isEmpty())
            failure = f;
    }
};

} // namespace qt_test
