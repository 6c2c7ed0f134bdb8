/*
 * Collects, for the pay formula editor, the values that a personnel parameter can be compared
 * with, keyed by the parameter's name.
 */
#include "payroll/items/FormulaEditorRules.h"

#include "personnel/settings/PickLists.h"

namespace q::payroll {

std::map<QString, std::vector<CodeName>> formulaParameterValues(Db& db)
{
    std::map<QString, std::vector<CodeName>> out;
    for (const QString& list : {QStringLiteral("学历"), QStringLiteral("户口类型"), QStringLiteral("职称")}) {
        // out[list] creates the entry at once, so a list without values is still present, but
        // empty. The callback below fills it through this reference.
        std::vector<CodeName>& values = out[list];
        q::personnel::FillListFromTable(db, q::personnel::kPickListTable, q::personnel::kPickListText, list,
                                        [&](const QString& v) {
                                            values.push_back({{}, v});
                                        });
    }
    // The statement must select the code first and the name second.
    const auto coded = [&](const QString& parameter, const QString& sql) {
        std::vector<CodeName>& values = out[parameter];
        Query q(db, sql);
        while (q.next())
            values.push_back({q.str(0), q.str(1)});
    };
    coded(QStringLiteral("岗位类别"),
          QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY ID"));
    coded(QStringLiteral("员工类别"), QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY ID"));
    return out;
}

} // namespace q::payroll
