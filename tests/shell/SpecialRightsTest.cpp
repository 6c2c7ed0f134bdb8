// Special rights: matched by the operator's department and post, all held by the super user.

#include "DbFixture.h"

#include "core/LoginContext.h"
#include "shell/SpecialRights.h"

using ShellServices = qt_test::DbTest;

TEST_F(ShellServices, SpecialRightsAreMatchedByTheirScope)
{
    // For the operator in D1 with post P1, the first row matches by post only, the second by
    // department only, and the third by both. Each scope thus has a row that separates it from the
    // others; 工资支付 has no row and is refused.
    sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D2', 'P1'), ('工资管理', "
        "'D1', 'P9'), "
        "('排班设置', 'D1', 'P1')");
    q::login().OperatorDeptCode = "D1";
    q::login().OperatorPostCode = "P1";
    using S = q::shell::SpecialRightScope;
    const struct
    {
        const char* kind;
        S scope;
        bool expected;
    } cases[] = {
        {"人事", S::DepartmentOnly, false},
        {"人事", S::DepartmentAndPost, false},
        {"人事", S::PostOnly, true},
        {"工资管理", S::DepartmentOnly, true},
        {"工资管理", S::DepartmentAndPost, false},
        {"工资管理", S::PostOnly, false},
        {"排班设置", S::DepartmentAndPost, true},
        {"工资支付", S::DepartmentOnly, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q::shell::HasSpecialRight(QString::fromUtf8(c.kind), c.scope), c.expected)
            << c.kind << " scope " << static_cast<int>(c.scope);
    q::shell::LoadSpecialAuditFlag();
    // The flag stays false although the operator's post matches the 人事 row, because that row names
    // department D2.
    EXPECT_FALSE(q::login().SpecialPersonnelAudit);
}

TEST_F(ShellServices, TheSuperUserHoldsEverySpecialRight)
{
    q::login().OperatorNo = q::kSuperUserMarker;
    // With department and post empty and no rights inserted here, only the super user marker in
    // OperatorNo can grant the right, whatever the scope.
    q::login().OperatorDeptCode.clear();
    q::login().OperatorPostCode.clear();
    for (auto scope : {q::shell::SpecialRightScope::DepartmentOnly, q::shell::SpecialRightScope::DepartmentAndPost,
                       q::shell::SpecialRightScope::PostOnly})
        EXPECT_TRUE(q::shell::HasSpecialRight(QStringLiteral("人事"), scope));
    q::shell::LoadSpecialAuditFlag();
    EXPECT_TRUE(q::login().SpecialPersonnelAudit);
}
