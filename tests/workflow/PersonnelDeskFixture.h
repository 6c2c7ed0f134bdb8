#pragma once
// Requests for the personnel approval desk on the organisation of FlowFixture.h: a staged hire
// for post K1 (temporary number "LS-" and its ID, the post reserved under it, with side rows and
// a photo), a record change of employee E1, a confirmation of employee P1; each submitted from
// D1 to the path A1 (then A2, A3 as a test adds them).

#include "../approval/FlowFixture.h"
#include "OrgUnits.h"

#include "core/LoginContext.h"
#include "workflow/personnel_desk/DeskRules.h"

#include <atomic>
#include <thread>

namespace qt_test {

class DeskTest : public FlowTest
{
protected:
    using Kind = q::workflow::desk::RequestKind;

    static FlowKind flowKind(Kind k)
    {
        return k == Kind::Hire     ? FlowKind::Hire
               : k == Kind::Change ? FlowKind::RecordChange
                                   : FlowKind::Confirmation;
    }

    // A staged hire for post K1 with its post reserved, the person of `idNumber`; its ID.
    qint64 stageHire(const QString& name = QStringLiteral("张三"), bool withSides = true,
                     const QString& idNumber = QStringLiteral("110101199001011234"))
    {
        const qint64 id = db().insertReturningId(
            "INSERT INTO 员工档案Temp (类型, 姓名, 岗位编号, 提交部门, 部门, CzyDH, 员工类别, "
            "入职日期, "
            "证件名, 外籍, 离职类别, 最低标准缴纳, 岗位薪金, 试用期) VALUES ('员工录用', ?, 'K1', 'D1', "
            "'办公室', "
            "'E0', '正式工', ?, '护照', 1, '无', '3000', ?, 1)",
            {name, QDate(2026, 3, 1), QVariant::fromValue(q::Money::parse(u"3000.5").value())});
        const QString temp = QStringLiteral("LS-%1").arg(id, 6, 10, QLatin1Char('0'));
        sql("UPDATE 员工档案Temp SET 工号 = ? WHERE ID = ?", {temp, id});
        giveIdentity(db(), id, idNumber, q::personnel::IdentityHolder::Kind::Staged);
        {
            q::Transaction t(db());
            q::organisation::reservePost(db(), QStringLiteral("K1"), temp);
            t.commit();
        }
        if (withSides) {
            sql("INSERT INTO 社会关系new_temp (TempID, 姓名, 关系) VALUES (?, '李四', '父亲')", {id});
            sql("INSERT INTO 教育经历new_temp (TempID, 开始时间, 结束时间, 毕业学校, 脱产) VALUES (?, "
                "'2010', "
                "'2014', '某大学', ?)",
                {id, true});
            sql("INSERT INTO 工作经历new_temp (TempID, 起始日期, 终止日期, 公司名称, 职位描述) VALUES (?, "
                "'2014', "
                "'2020', '某公司', '会计')",
                {id});
            sql("INSERT INTO 操作证New_temp (TempID, 操作证, 审证日期) VALUES (?, '电工证', ?)",
                {id, QDate(2020, 5, 6)});
            sql("INSERT INTO 员工录用照片 (工号, 照片) VALUES (?, ?)", {temp, QByteArray("PNGDATA")});
        }
        return id;
    }
    // A record change of employee E1 (created when missing) setting 姓名 and 岗位薪金.
    qint64 stageChange(const QString& staffNo = QStringLiteral("E1"))
    {
        if (!count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?", {staffNo}))
            newRecord(db(), staffNo, {"姓名", "岗位编号", "岗位薪金", "帐号密码", "开户银行"},
                      {QStringLiteral("旧名"), QStringLiteral("K1"),
                       QVariant::fromValue(q::Money::parse(u"3000").value()), QStringLiteral("hash"),
                       QStringLiteral("工行")});
        return db().insertReturningId("INSERT INTO 员工档案Temp (类型, 工号, 姓名, 岗位编号, 提交部门, 部门, "
                                      "CzyDH, 岗位薪金, 开户银行) VALUES "
                                      "('档案信息修改', ?, '新名', 'K1', 'D1', 'D1', 'E0', ?, '农行')",
                                      {staffNo, QVariant::fromValue(q::Money::parse(u"3000.5").value())});
    }
    // A person on probation who holds K9 of D1 from 1 January 2026 (K1 is left to the hires).
    qint64 stageConfirmation()
    {
        post(QStringLiteral("K9"), QStringLiteral("D1"));
        qt_test::editPost(db(), "K9", [](auto& in, auto&) { in.categoryCode = QStringLiteral("C1"); });
        const qint64 id =
            newRecord(db(), "P1", {"姓名", "岗位编号", "提交部门", "员工类别", "试用期", "试用情况"},
                      {QStringLiteral("王五"), QStringLiteral("K9"), QStringLiteral("D1"),
                       QStringLiteral("正式工"), 1, QStringLiteral("良好")});
        period(QStringLiteral("K9"), QStringLiteral("P1"), true, QDate(2026, 1, 1));
        return id;
    }
    qint64 stage(Kind k)
    {
        return k == Kind::Hire ? stageHire() : k == Kind::Change ? stageChange() : stageConfirmation();
    }
    // Stages and submits a request of the kind on the path A1 (and the posts given after it).
    qint64 submitted(Kind k, const QStringList& path = {QStringLiteral("A1")})
    {
        int n = 0;
        for (const QString& p : path)
            pathStep(flowKind(k), ++n, p);
        const qint64 id = stage(k);
        EXPECT_EQ(submit(flowKind(k), id).outcome, q::approval::Outcome::Submitted);
        return id;
    }
    q::workflow::desk::DeskDecision decision(Kind k, qint64 id, const QString& post = QStringLiteral("A1"),
                                   const QString& opinion = QStringLiteral("好"))
    {
        return {k, stepOf(flowKind(k), id, post).stepId, id, opinion};
    }
    q::workflow::desk::AgreeResult agree(Kind k, qint64 id,
                               const std::optional<q::workflow::desk::StaffNumberChoice>& number = {},
                               const QString& post = QStringLiteral("A1"), bool formal = false)
    {
        return q::workflow::desk::agreeRequest(db(), operatorIn(post), decision(k, id, post), number, formal, now);
    }
    static q::workflow::desk::StaffNumberChoice typed(const QString& number) { return {number, false, 0}; }

};

} // namespace qt_test
