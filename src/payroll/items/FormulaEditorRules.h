#pragma once
// What the pay formula editor reads from the database: the values a personnel parameter can
// be compared with. No widgets.

#include "core/Codes.h"
#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace q::payroll {

// The personnel parameters a pay formula may name, in the order the editor lists them.
inline const QStringList kFormulaParameters = {
    QStringLiteral("工龄"),     QStringLiteral("司龄"),     QStringLiteral("年龄"), QStringLiteral("职称"),
    QStringLiteral("最低工资"), QStringLiteral("岗位类别"), QStringLiteral("学历"), QStringLiteral("月份"),
    QStringLiteral("户口类型"), QStringLiteral("员工类别")};

// The values of the parameters that have a list, by parameter name, in the database's order:
// 学历, 户口类型 and 职称 by name only (code empty) from the pick lists; 岗位类别 and 员工类别
// as code and name. A value is written into a formula by name, or by code where there is one.
std::map<QString, std::vector<CodeName>> formulaParameterValues(Db& db);

} // namespace q::payroll
