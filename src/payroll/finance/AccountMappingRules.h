#pragma once
// The mapping of pay items to finance accounts, as its window keeps it: one head
// (工资项目对应财务科目索引: number, description, account, post attribute) with its pay items
// (工资项目对应财务科目) and employee categories (工资项目对应员工), tied by the head's 编号. The
// cost postings read it through payroll/bonus/BudgetAccounts.h. No widgets; refusals come back as
// the text to show, database failures as DbError; every save and delete is one transaction.

#include "core/Codes.h"
#include "core/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q::payroll {

struct AccountMapping
{
    qint64 id = 0;  // the head's ID; 0 for a mapping not stored yet
    QString number; // "000001": the running number, six digits at least
    QString note;
    CodeName account;       // 财务科目编号, 财务科目
    CodeName postAttribute; // 岗位属性, 岗位属性名称
    QStringList items;      // "code name" lines, by code
    QStringList categories; // category names
};

// Every mapping, by number.
std::vector<AccountMapping> loadAccountMappings(Db& db);

// The refusals of saveAccountMapping, in the order it checks.
inline const QString kEnterAccount = QStringLiteral("请输入财务科目");
inline const QString kEnterItems = QStringLiteral("请输入工资项目");
inline const QString kEnterPostAttribute = QStringLiteral("请输入岗位属性");
inline const QString kEnterCategories = QStringLiteral("请输入员工类别");
inline const QString kMappingGone = QStringLiteral("该对应关系已被其他用户删除，本次修改没有保存。");

struct MappingSaved
{
    QString refusal;        // empty: saved
    AccountMapping mapping; // as stored: with its ID and number
};
// Stores a new mapping (id 0) under the next free number, or brings a stored one in line: the
// head is updated, and of its item and category rows those whose line is no longer listed are
// deleted and the lines not stored yet are added (a line listed twice is stored twice); rows
// whose line stays keep their IDs. Texts longer than their columns are refused.
MappingSaved saveAccountMapping(Db& db, const AccountMapping& m);

// Deletes the mapping with its items and categories.
void deleteAccountMapping(Db& db, qint64 id);

// The number a running number spells: six digits at least.
QString mappingNumber(int serial);

} // namespace q::payroll
