/*
 * Each reader runs one query and returns plain containers; budgetAccountFor searches the mapping
 * without touching the database, so a caller posting many rows reads once and looks up per row.
 */
#include "payroll/bonus/BudgetAccounts.h"

namespace q::payroll {

std::vector<AccountMappingRow> readAccountMapping(Db& db)
{
    // The inner joins multiply: a mapping with 2 items and 3 categories gives 6 rows, one lacking
    // either gives none. The order decides which account wins when combinations repeat.
    Query r(db, QStringLiteral("SELECT i.工资项目编号, e.员工类别, x.岗位属性, x.财务科目编号 "
                               "FROM 工资项目对应财务科目索引 x "
                               "JOIN 工资项目对应财务科目 i ON i.编号 = x.编号 "
                               "JOIN 工资项目对应员工 e ON e.编号 = x.编号 ORDER BY x.ID, i.ID, e.ID"));
    std::vector<AccountMappingRow> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.str(2), r.str(3)});
    return out;
}

QString budgetAccountFor(const std::vector<AccountMappingRow>& mapping, const QString& item,
                         const QString& employeeCategory, const QString& postAttribute)
{
    // Null and empty texts compare equal, so a post without an attribute can match a mapping whose
    // attribute is empty.
    for (const AccountMappingRow& m : mapping)
        if (m.item == item && m.employeeCategory == employeeCategory && m.postAttribute == postAttribute)
            return m.account;
    return {};
}

QHash<QString, QString> postAttributesByPost(Db& db)
{
    QHash<QString, QString> out;
    Query r(db, QStringLiteral("SELECT p.岗位代号, c.岗位属性 FROM 岗位信息new p "
                               "JOIN 岗位类别 c ON c.岗位类别编号 = p.岗位类别代号 ORDER BY p.岗位代号"));
    while (r.next())
        out.insert(r.str(0), r.str(1));
    return out;
}

std::vector<FinanceAccount> readFinanceAccounts(Db& db)
{
    Query r(db, QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号, 预算 FROM 财务科目 ORDER BY ") +
                    db.dialect().length(QStringLiteral("科目代号")) + QStringLiteral(", 科目代号 DESC"));
    std::vector<FinanceAccount> out;
    // isNull is tested first, so a Null budget becomes true without being read as a boolean.
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.str(2).trimmed(), r.isNull(3) || r.boolean(3)});
    return out;
}

} // namespace q::payroll
