#pragma once
// An employee E1 in post P1 of department D1 (post category PC, employee category C1 "正式工"),
// an attendance type covering D1, the pay-sheet type T1 covering all three and T2 covering two,
// the operator's department OD and post OP handling T1, and the structure S1 with an agreed
// item A1 and a plain item A2.

#include "Categories.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayItems.h"
#include "PayStructures.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "core/LoginContext.h"
#include "payroll/structures/PayAssignmentRules.h"

namespace qt_test {

class PayAssignmentTest : public PayrollTest
{
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        qt_test::payType(db(), "T1", "月薪", {{"D1"}, {"PC"}, {"C1"}});
        qt_test::payType(db(), "T2", "计件", {{"D1"}, {"PC"}, {"C9"}});
        qt_test::payHandler(db(), "T1", "OD", "OP", "OE", QDate(2020, 1, 1));
        qt_test::addCategory(db(), "C1", "正式工");
        newRecord(db(), "E1", {"姓名", "员工类别"}, {"张三", "正式工"});
        addDepartment(db(), {"D1", "财务部"});
        addPost(db(), {.code = "P1", .dept = "D1", .name = "出纳", .category = "PC"});
        holdPost(db(), "P1", "E1", true, QDate(2020, 1, 1));
        sql("INSERT INTO 考勤范围设置 (考勤ID, 部门编号) VALUES (7, 'D1')");
        sql("INSERT INTO 考勤岗位类别范围设置 (考勤ID, 岗位类别编号) VALUES (7, 'PC')");
        sql("INSERT INTO 考勤员工类别范围设置 (考勤ID, 员工类别编号) VALUES (7, 'C1')");
        q::payroll::PayItem agreed;
        agreed.code = QStringLiteral("A1");
        agreed.name = QStringLiteral("小计工资");
        agreed.contractual = true;
        payItem(db(), agreed);
        payItem(db(), QStringLiteral("A2"), QStringLiteral("奖金"));
        s1 = payStructure(db(), "S1", "月薪结构",
                          {payLine("A1", "小计工资", 25, q::Money::whole(100)), payLine("A2", "奖金", 25)});
    }
    // E1's agreed A1 of the membership raised to 6000.50 from `month` on, noted 调薪, through the
    // standards' owner, which ends the agreed standard there.
    void raiseA1From(qint64 membershipId, const QString& month)
    {
        q::payroll::PayStandard raise;
        raise.membershipId = membershipId;
        raise.staffNo = "E1";
        raise.itemCode = "A1";
        raise.itemName = "小计工资";
        raise.amount = *q::Money::parse(u"6000.5");
        raise.month = month;
        raise.order = 1;
        raise.remark = "调薪";
        raise.payDay = 25;
        ASSERT_EQ(q::payroll::setStandardFrom(db(), payChange(db(), membershipId, month), raise), QString());
    }
    // A complete, valid input for E1 in P1 under S1, saved by the operator handling T1.
    q::payroll::AssignmentInput input()
    {
        q::payroll::AssignmentInput in;
        in.who = {"E1", "P1"};
        in.staffNoShown = "E1";
        in.categoryName = "正式工";
        in.typeText = "T1 月薪";
        in.structureText = "S1 月薪结构";
        in.payStart = "2026-03-05";
        in.attendanceStart = "2026-03-01";
        in.dayShift = true;
        in.operatorDept = "OD";
        in.operatorPost = "OP";
        in.operatorStaffNo = "OE";
        for (const q::payroll::AssignmentLine& l : q::payroll::structureAssignmentLines(db(), s1))
            in.lines.push_back(l.line);
        return in;
    }
    qint64 s1 = 0;
};

} // namespace qt_test
