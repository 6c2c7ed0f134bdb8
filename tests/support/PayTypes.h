#pragma once
// Pay-sheet types and their scope set up as the pay-sheet type window saves them: the type
// through the rule that keeps its code one type's, its departments, post categories and employee
// categories through the scope panel's replacement. The scope says which holdings a type pays
// (the member lists, a move's carried pay), so a fixture that wrote it by SQL could hold what
// the panel never stores. For the test programs that link payroll.

#include "core/Db.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace qt_test {

struct PayTypeScope
{
    QStringList departments, postCategories, employeeCategories;
};

// The type's scope as the panel leaves it when the clerk ticks exactly these codes.
inline void payScope(q::Db& db, const QString& code, const PayTypeScope& scope)
{
    const q::payroll::PayScope stored = q::payroll::loadPayScope(db, code);
    const auto axis = [](const QStringList& before, const QStringList& ticked) {
        QStringList offered = before;
        for (const QString& c : ticked)
            if (!offered.contains(c))
                offered << c;
        return q::payroll::ScopeAxisChoice{offered, ticked};
    };
    EXPECT_EQ(q::payroll::replacePayScope(db, code,
                                          {axis(stored.departments, scope.departments),
                                           axis(stored.postCategories, scope.postCategories),
                                           axis(stored.employeeCategories, scope.employeeCategories)}),
              QString())
        << qPrintable(code);
}

// The type `code` named `name`; with a scope, its three sets ticked as given.
inline void payType(q::Db& db, const QString& code, const QString& name, const PayTypeScope& scope = {})
{
    q::payroll::PaySheetTypeForm f;
    f.adding = true;
    f.code = code;
    f.name = name;
    EXPECT_EQ(q::payroll::savePaySheetType(db, f).refusal, QString()) << qPrintable(code);
    payScope(db, code, scope);
}

} // namespace qt_test
