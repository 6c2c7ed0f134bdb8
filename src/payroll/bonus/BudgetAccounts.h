#pragma once
// The budget account of a cost posting: the finance account that the mapping of pay items to
// accounts (工资项目对应财务科目索引 with its items 工资项目对应财务科目 and employee categories
// 工资项目对应员工) gives for a pay item, an employee category and a post attribute. The bonus
// payment posts by it; the payroll finance postings are meant to share it.

#include "core/Db.h"

#include <QHash>
#include <QString>
#include <vector>

namespace q::payroll {

struct AccountMappingRow
{
    QString item, employeeCategory, postAttribute, account;
};
// Every combination of the mapping, in the order the mappings and their rows were added.
std::vector<AccountMappingRow> readAccountMapping(Db& db);
// The account of the first combination whose item, employee category and post attribute equal
// the given ones as exact text; empty when none does.
QString budgetAccountFor(const std::vector<AccountMappingRow>& mapping, const QString& item,
                         const QString& employeeCategory, const QString& postAttribute);

// The post attribute a post's cost is mapped by: the 岗位属性 of the post's category (岗位信息new
// → 岗位类别), by 岗位代号, ended posts included. A post without a known category is absent; a
// category without an attribute gives an empty text. Pay-sheet postings go post → category →
// attribute → budgetAccountFor, as the bonus payment goes line category → attribute.
QHash<QString, QString> postAttributesByPost(Db& db);

// The chart of accounts (财务科目): shorter codes first, equal lengths by code descending.
// budget false: the account carries no budget and cannot be charged by a bonus sheet (Null
// counts as true).
struct FinanceAccount
{
    QString code, name, parent;
    bool budget = true;
};
std::vector<FinanceAccount> readFinanceAccounts(Db& db);

} // namespace q::payroll
