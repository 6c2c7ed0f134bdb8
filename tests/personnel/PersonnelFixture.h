#pragma once
// Rows the personnel tests set up: employee categories, rule categories, counter rows
// and employee records. No widgets: the rules tests build on it; the window tests add
// PersonnelWindowFixture.h.

#include "DbFixture.h"
#include "OrgUnits.h"
#include "People.h"

#include <QVariant>

namespace qt_test {

class PersonnelTest : public DbTest
{
protected:
    // An employee category; ruleCode empty = no numbering rule.
    void category(const QString& code, const QString& name, const QString& ruleCode = {})
    {
        sql("INSERT INTO 员工类别 (类别编号, 类别名称, 类别码) VALUES (?, ?, ?)",
            {code, name, q::nullIfEmpty(ruleCode)});
    }
    qint64 rule(const QString& code, int option, const QVariant& mask = QStringLiteral("000"))
    {
        return db().insertReturningId("INSERT INTO 员工工号编码规则名称 (类别码, 编码类别名称, 编码规则, "
                                      "流水号位数) VALUES (?, ?, ?, ?)",
                                      {code, QStringLiteral("规则") + code, option, mask});
    }
    // A counter row; empty texts are stored as Null, a null serial as Null.
    qint64 counter(const QString& ruleCode, const QString& dept, const QString& deptText, const QString& post,
                   const QString& postText, const QVariant& serial = {})
    {
        return db().insertReturningId("INSERT INTO 员工工号编码规则 (类别代码, 部门编号, 部门代码, 岗位类别, "
                                      "岗位代码, 流水号) VALUES (?, ?, ?, ?, ?, ?)",
                                      {ruleCode, q::nullIfEmpty(dept), q::nullIfEmpty(deptText),
                                       q::nullIfEmpty(post), q::nullIfEmpty(postText), serial});
    }
    qint64 employee(const QString& staffNo, const QString& categoryName = QStringLiteral("正式工"))
    {
        return newRecord(db(), staffNo, {QStringLiteral("姓名"), QStringLiteral("员工类别")},
                         {QStringLiteral("某人"), categoryName});
    }
    int count(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params).toInt();
    }
};

} // namespace qt_test
