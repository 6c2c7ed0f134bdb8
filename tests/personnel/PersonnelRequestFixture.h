#pragma once
// Requests of department D1 on the records browser's company (BrowserFixture.h), with paths:
//   P2 (安全员, K2) is D1's head post, held by E1; approvers act in P4 of D2 and P3 of D11;
//   category K1 asks for no head and its hire and confirmation paths start at 序号 3 (P4);
//   category K2 asks for the head for record changes only (部门主管审批X), and has no hire path;
//   requests without a post take path '999' (P3 first, then P4).

#include "BrowserFixture.h"
#include "organisation/PostHoldings.h"

#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/requests/PersonnelRequests.h"

#include <QDateTime>

namespace qt_test {

class RequestTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        editPost(db(), "P2", [](auto& in, auto&) { in.head = true; });
        sql("UPDATE 岗位类别 SET 部门主管审批L = 0, 部门主管审批X = 0 WHERE 岗位类别编号 = 'K1'");
        sql("UPDATE 岗位类别 SET 部门主管审批L = 0, 部门主管审批X = 1 WHERE 岗位类别编号 = 'K2'");
        for (const char* table : {"员工录用审批路径", "员工信息修改审批路径", "员工转正审批路径"}) {
            path(table, "K1", 3, "D2", "P4");
            path(table, "999", 1, "D11", "P3");
            path(table, "999", 2, "D2", "P4");
        }
        path("员工信息修改审批路径", "K2", 1, "D2", "P4");
    }

    void path(const QString& table, const QString& category, int number, const QString& dept,
              const QString& post)
    {
        sql(QStringLiteral("INSERT INTO %1 (岗位类别, 序号, 部门编号, 岗位编号) VALUES (?, ?, ?, ?)")
                .arg(table),
            {category, number, dept, post});
    }

    // A staged request of the department `by`; a hire gets its temporary number from its ID.
    qint64 stage(q::personnel::RequestKind kind, const QString& name, const QString& post,
                 const QString& by = "D1", const QString& staffNo = "E2")
    {
        const bool hire = kind == q::personnel::RequestKind::Hire;
        const qint64 id = db().insertReturningId(
            "INSERT INTO 员工档案Temp (类型, 工号, 姓名, 岗位编号, 提交部门) VALUES (?, ?, ?, ?, ?)",
            {hire ? q::personnel::kHireRequestType : q::personnel::kChangeRequestType, hire ? "LS" : staffNo,
             name, q::nullIfEmpty(post), by});
        if (hire)
            sql("UPDATE 员工档案Temp SET 工号 = ? WHERE ID = ?", {temporaryNo(id), id});
        return id;
    }
    // The post reserved for the waiting hire, as staging his hire reserves it.
    void reserve(const QString& post, const QString& tempNo)
    {
        q::Transaction t(db());
        q::organisation::reservePost(db(), post, tempNo);
        t.commit();
    }
    static QString temporaryNo(qint64 id) { return QStringLiteral("LS-%1").arg(id, 6, 10, QLatin1Char('0')); }

    // An employee on probation until `end`, with his main post; 提交部门 as given.
    // `no` on probation until `end`, submitted by `by`, holding as his main post one of his own
    // like `post` (its department and category: "P1-N1"), through the post holdings' owner, since
    // 2024; without a post when `post` is empty.
    qint64 onProbation(const QString& no, const QString& name, const QString& post, const QString& by = "D1",
                       const QDate& end = QDate(2026, 6, 30))
    {
        const QString own = post.isEmpty() ? QString() : ownPostLike(post, no);
        const qint64 id =
            newRecord(db(), no, {"姓名", "员工类别", "岗位编号", "试用期", "试用期截止日期", "提交部门"},
                      {name, QStringLiteral("正式工"), q::nullIfEmpty(own), 1,
                       end.isValid() ? QVariant(end) : QVariant(), q::nullIfEmpty(by)});
        if (!own.isEmpty())
            holding(no, own, true);
        return id;
    }
    // A new post of `no`'s own, of `post`'s department and category.
    QString ownPostLike(const QString& post, const QString& no)
    {
        const QString own = post + QLatin1Char('-') + no;
        const auto column = [&](const char* name) {
            return value(QStringLiteral("SELECT %1 FROM 岗位信息new WHERE 岗位代号 = ?")
                             .arg(QString::fromUtf8(name)),
                         {post})
                .toString();
        };
        addPost(db(), {.code = own,
                       .dept = column("职能部门代号"),
                       .name = column("岗位名称"),
                       .category = column("岗位类别代号")});
        return own;
    }

    QVariant value(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params);
    }

    static q::approval::Operator clerk() { return {"张三", "D1", "生产部", "P1"}; }
    static q::approval::Operator approver(const QString& dept, const QString& post)
    {
        return {QStringLiteral("审批人") + post, dept, {}, post};
    }

    // The request's steps as "序号/部门/岗位/mark": + agreed, - disagreed, r handed back, o open.
    QString steps(q::personnel::RequestKind kind, qint64 id)
    {
        q::Query r(db(),
                   QStringLiteral("SELECT 序号, 部门, 岗位, 审批日期, 同意, COALESCE(退回, 0) FROM %1 WHERE "
                                  "TempID = ? ORDER BY 序号, ID")
                       .arg(q::personnel::requestFlow(kind).stepTable),
                   {id});
        QStringList out;
        while (r.next()) {
            const QString mark = r.integer(5) ? "r" : r.isNull(3) ? "o" : r.integer(4) ? "+" : "-";
            out << QStringLiteral("%1/%2/%3/%4").arg(r.str(0), r.str(1), r.str(2), mark);
        }
        return out.join(',');
    }

    // The approver in (dept, post) hands the request's open step back, or decides it.
    void handBack(q::personnel::RequestKind kind, qint64 id, const QString& dept, const QString& post,
                  const QString& reason)
    {
        q::approval::AgreeingAsker a;
        q::approval::ApprovalStepEngine e(db(), q::personnel::requestFlow(kind), approver(dept, post), a);
        ASSERT_EQ(e.handBack(*e.currentStep(id), reason).outcome, q::approval::Outcome::Returned);
    }
    void decide(q::personnel::RequestKind kind, qint64 id, const QString& dept, const QString& post,
                bool agree, const QString& opinion = {})
    {
        q::approval::AgreeingAsker a;
        q::approval::ApprovalStepEngine e(db(), q::personnel::requestFlow(kind), approver(dept, post), a);
        ASSERT_TRUE(e.decide(*e.currentStep(id), agree, opinion).done());
    }
};

} // namespace qt_test
