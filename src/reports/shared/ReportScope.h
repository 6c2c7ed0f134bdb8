#pragma once
// Which departments a report window shows an operator (no widgets here). Every report window
// asks this one service, each with its own rule: which right widens the view, how that right
// is checked (by the operator's department alone, or by department and post), and how far the
// view reaches without it (the operator's own department alone, or with every department
// below it in the current tree).

#include "shell/SpecialRights.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace q {
class Db;
struct LoginContext;
}

namespace q::reports {

struct ReportScopeRule
{
    QString right = QStringLiteral("人事");                      // the right that shows every department
    shell::SpecialRightScope check = shell::SpecialRightScope::DepartmentOnly; // how the right is looked up
    bool withSubDepartments = true; // without the right: the own department and those below it
};

struct ReportScope
{
    bool all = false;  // every department, ended ones included
    QStringList codes; // otherwise these departments, own department first (maybe none)

    bool admits(const QString& departmentCode) const { return all || codes.contains(departmentCode); }
};

// The scope of the operator of `who` under the rule. Throws DbError.
ReportScope reportScope(Db& db, const LoginContext& who, const ReportScopeRule& rule = {});

// " AND <column> IN (?, ...)" with the scope's codes appended to `params`; empty for a scope
// of every department, a condition no row meets for a scope of none. `column` is the caller's
// own identifier.
QString scopeCondition(const ReportScope& scope, const QString& column, std::vector<QVariant>& params);

} // namespace q::reports
