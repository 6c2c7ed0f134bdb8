#pragma once
// The rows the shell tests start from: a small organisation, employees with passwords,
// their posts and the menu rights of posts. No widgets: the rules tests build on it alone.

#include "DbFixture.h"
#include "OrgUnits.h"
#include "OwnedRows.h"

#include "core/Password.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace shell_test {

class ShellRows : public qt_test::DbTest
{
protected:
    // Departments D1 人事部 and D2 财务部 (category C1), D3 without category; posts
    // P1 人事经理 (D1), P2 会计 (D2), P3 without post category (D1), P4 in D3.
    void seedOrganisation()
    {
        sql("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '管理部门')");
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('K1', '管理岗')");
        for (const auto& [code, name, category] :
             {std::tuple{"D1", "人事部", "C1"}, {"D2", "财务部", "C1"}, {"D3", "筹备组", ""}})
            qt_test::addDepartment(db(), {.code = QString::fromUtf8(code),
                                          .name = QString::fromUtf8(name),
                                          .category = QString::fromUtf8(category)});
        for (const auto& [code, name, dept, category] :
             {std::tuple{"P1", "人事经理", "D1", "K1"}, {"P2", "会计", "D2", "K1"}, {"P3", "助理", "D1", ""},
              {"P4", "组长", "D3", "K1"}})
            qt_test::addPost(db(), {.code = QString::fromUtf8(code),
                                    .dept = QString::fromUtf8(dept),
                                    .name = QString::fromUtf8(name),
                                    .category = QString::fromUtf8(category)});
    }
    void addEmployee(const QString& staffNo, const QString& name, const QString& password,
                     bool departed = false)
    {
        qt_test::newRecord(
            db(), staffNo, {QStringLiteral("姓名"), QStringLiteral("帐号密码"), QStringLiteral("离职日期")},
            {name, q::hashPassword(password), departed ? QVariant(QDate(2025, 6, 30)) : QVariant()});
    }
    void addPost(const QString& staffNo, const QString& post, bool main, bool closed = false)
    {
        qt_test::holdPost(db(), post, staffNo, main, {}, closed ? QDate(2025, 1, 31) : QDate());
    }

    // A privilege group granted (or not) to a post, with its menu rows.
    void grant(const QString& group, const QString& post, int granted = 1)
    {
        sql("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, ?)", {group, post, granted});
    }
    void privilege(const QString& group, const QString& formName, bool popedom)
    {
        sql("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)",
            {group, formName, popedom});
    }
};

} // namespace shell_test
