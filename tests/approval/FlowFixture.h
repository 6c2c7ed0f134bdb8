#pragma once
// An organisation for the approval flows: the submitter works in D1 (head post H1, held by E0);
// the approvers' posts A1..A3 sit in D2; requests are for post K1 of D1. Each flow is driven
// through a small harness that knows how to make its requests and paths, so that one table of
// cases runs on every flow.

#include "OrgFixture.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalInbox.h"
#include "approval/ApprovalStepEngine.h"
#include "core/LoginContext.h"
#include "workflow/contracts/ContractRules.h"

#include <QStringList>
#include <atomic>
#include <deque>
#include <thread>

namespace qt_test {

// Answers questions from a queue (Yes when it runs dry) and records everything.
class RecordingAsker : public q::approval::Asker
{
public:
    bool ask(const QString& text, const QString&) override
    {
        asked << text;
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void inform(const QString& text, const QString&) override { told << text; }
    std::deque<bool> answers;
    QStringList asked, told;
};

enum class FlowKind { Hire, RecordChange, Confirmation, MonthlySheet, HourSheet };

inline const char* flowName(FlowKind k)
{
    switch (k) {
    case FlowKind::Hire:
        return "Hire";
    case FlowKind::RecordChange:
        return "RecordChange";
    case FlowKind::Confirmation:
        return "Confirmation";
    case FlowKind::MonthlySheet:
        return "MonthlySheet";
    case FlowKind::HourSheet:
        return "HourSheet";
    }
    return "";
}

class FlowTest : public OrgTest
{
protected:
    const QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
    RecordingAsker asker;

    void SetUp() override
    {
        OrgTest::SetUp();
        // The contract circulation asks the contracts' owner, as the program's start connects it.
        q::workflow::contracts::offerContractsToApproval();
        dept("D1", "办公室");
        dept("D2", "审核部");
        for (const char* p : {"A1", "A2", "A3"})
            post(p, "D2");
        post("H1", "D1");
        post("K1", "D1");
        sql("UPDATE 岗位信息new SET 部门主管 = 1 WHERE 岗位代号 = 'H1'");
        sql("UPDATE 岗位信息new SET 岗位类别代号 = 'C1' WHERE 岗位代号 = 'K1'");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 部门主管审批L, 部门主管审批X) VALUES ('C1', "
            "'职员', 0, 0)");
        employee("E0", "H1");
        period("H1", "E0", true, QDate(2020, 1, 1));
    }

    static q::approval::ApprovalFlowSpec flowOf(FlowKind k)
    {
        switch (k) {
        case FlowKind::Hire:
            return q::approval::hireFlow();
        case FlowKind::RecordChange:
            return q::approval::recordChangeFlow();
        case FlowKind::Confirmation:
            return q::approval::confirmationFlow();
        case FlowKind::MonthlySheet:
            return q::approval::monthlySheetFlow();
        case FlowKind::HourSheet:
            return q::approval::hourSheetFlow();
        }
        return {};
    }
    static bool isSheet(FlowKind k) { return k == FlowKind::MonthlySheet || k == FlowKind::HourSheet; }

    // The operator in the post: H1 and K1 in D1, every other post in D2.
    static q::approval::Operator operatorIn(const QString& post)
    {
        const bool d1 = post == QLatin1String("H1") || post == QLatin1String("K1");
        return {QStringLiteral("审批人") + post, d1 ? QStringLiteral("D1") : QStringLiteral("D2"), {}, post};
    }
    q::approval::ApprovalStepEngine engine(FlowKind k, const QString& post, q::Db* on = nullptr)
    {
        return q::approval::ApprovalStepEngine(on ? *on : db(), flowOf(k), operatorIn(post), asker, now);
    }

    // The path the requests of the flow follow (the category C1, '999' without a post, or the
    // sheets' attendance type 1).
    void pathStep(FlowKind k, int number, const QString& post, const QString& selector = QStringLiteral("C1"))
    {
        const auto f = flowOf(k);
        sql(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, 'D2', ?)")
                .arg(f.pathTable, f.pathSelector, f.pathNumber, f.pathDept, f.pathPost),
            {isSheet(k) ? QVariant(1) : QVariant(selector), number, post});
    }
    void headFlag(FlowKind k, bool on)
    {
        sql(QStringLiteral("UPDATE 岗位类别 SET %1 = ? WHERE 岗位类别编号 = 'C1'")
                .arg(k == FlowKind::RecordChange ? QStringLiteral("部门主管审批X")
                                                 : QStringLiteral("部门主管审批L")),
            {on ? 1 : 0});
    }
    // A new request of the flow for post K1 (or without a post); its key.
    QVariant request(FlowKind k, bool withPost = true)
    {
        const QVariant postCode = withPost ? QVariant(QStringLiteral("K1")) : QVariant();
        static int serial = 0;
        ++serial;
        switch (k) {
        case FlowKind::Hire:
        case FlowKind::RecordChange:
            return db().insertReturningId(
                "INSERT INTO 员工档案Temp (工号, 姓名, 岗位编号, 提交部门) VALUES (?, ?, ?, 'D1')",
                {QStringLiteral("T%1").arg(serial), QStringLiteral("新人%1").arg(serial), postCode});
        case FlowKind::Confirmation:
            return qt_test::newRecord(db(), QStringLiteral("P%1").arg(serial),
                                      {"姓名", "岗位编号", "提交部门"},
                                      {QStringLiteral("试用%1").arg(serial), postCode, QStringLiteral("D1")});
        case FlowKind::MonthlySheet:
        case FlowKind::HourSheet:
            return db().insertReturningId("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, "
                                          "流水号, 按小时) VALUES (?, 1, 'D1', "
                                          "'202603', ?, ?)",
                                          {QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0')), serial,
                                           k == FlowKind::HourSheet ? 1 : 0},
                                          "考勤表ID");
        }
        return {};
    }
    q::approval::EngineResult submit(FlowKind k, const QVariant& key, bool headFirst = false)
    {
        q::approval::SubmitInput in;
        in.requestKey = key;
        in.headFirst = headFirst;
        return engine(k, QStringLiteral("K1")).submitFirstStep(in);
    }
    QVariant stepKeyOf(FlowKind k, const QVariant& key) { return stepKeyOf(flowOf(k), key); }
    QVariant stepKeyOf(const q::approval::ApprovalFlowSpec& f, const QVariant& key)
    {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(f.stepKeyOnRequest(), f.requestTable, f.requestKey),
                     {key});
    }
    // The request's trail as "number/post/mark" with mark + agreed, - disagreed, r handed back,
    // o open; joined by ",".
    QString trail(FlowKind k, const QVariant& key) { return trail(flowOf(k), key); }
    QString trail(const q::approval::ApprovalFlowSpec& f, const QVariant& key)
    {
        QStringList out;
        for (const auto& r : q::approval::ShowApprovalTrail(db(), f, stepKeyOf(f, key))) {
            QString mark = QStringLiteral("o");
            if (r.result == q::approval::kResultAgreed)
                mark = QStringLiteral("+");
            else if (r.result == q::approval::kResultDisagreed)
                mark = QStringLiteral("-");
            else if (!r.result.isEmpty())
                mark = QStringLiteral("r");
            out << QStringLiteral("%1/%2/%3").arg(r.stepNumber).arg(r.postCode, mark);
        }
        return out.join(QLatin1Char(','));
    }
    // "unsubmitted", "pending", "returned", "approved" or "rejected".
    QString state(FlowKind k, const QVariant& key) { return state(flowOf(k), key); }
    QString state(const q::approval::ApprovalFlowSpec& f, const QVariant& key)
    {
        const QString returned = f.returnedColumn.isEmpty()
                                     ? QStringLiteral("0")
                                     : QStringLiteral("COALESCE(%1, 0)").arg(f.returnedColumn);
        q::Query q(db(),
                   QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                       .arg(f.submittedColumn, f.decidedColumn, f.resultColumn, returned, f.requestTable,
                            f.requestKey),
                   {key});
        if (!q.next())
            return QStringLiteral("gone");
        if (q.isNull(0))
            return QStringLiteral("unsubmitted");
        if (!q.isNull(1))
            return q.integer(2) ? QStringLiteral("approved") : QStringLiteral("rejected");
        return q.integer(3) ? QStringLiteral("returned") : QStringLiteral("pending");
    }
    // The open step addressed to the post, else the request's latest step.
    q::approval::StepRef stepOf(FlowKind k, const QVariant& key, const QString& post)
    {
        return stepOf(flowOf(k), key, post);
    }
    q::approval::StepRef stepOf(const q::approval::ApprovalFlowSpec& f, const QVariant& key, const QString& post)
    {
        const QVariant id = value(
            QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4 IS NULL DESC, ID DESC")
                .arg(f.stepTable, f.stepKey, f.stepPost, f.stepDate),
            {stepKeyOf(f, key), post});
        if (id.isValid())
            return {id.toLongLong(), key};
        return {value(QStringLiteral("SELECT MAX(ID) FROM %1 WHERE %2 = ?").arg(f.stepTable, f.stepKey),
                      {stepKeyOf(f, key)})
                    .toLongLong(),
                key};
    }
    // Runs `work(who, db)` on the test's connection (who 0) and at the same moment on a second one
    // (who 1); a database failure of either is kept in `failure`.
    template <typename Work> void twoConnections(Work work, QString& failure)
    {
        if (const QString f = atOnce(work); !f.isEmpty())
            failure = f;
    }
};

} // namespace qt_test
