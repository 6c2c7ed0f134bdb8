#pragma once
// Pay-sheet types, their scope and handlers set up as the pay-sheet type window saves them: the
// type through the rule that keeps its code one type's, its departments, post categories and
// employee categories through the scope panel's replacement, a handler through the handler
// panel's rule, which refuses a type that is gone or ended. The scope says which holdings a type pays
// (the member lists, a move's carried pay), so a fixture that wrote it by SQL could hold what
// the panel never stores. For the test programs that link payroll.

#include "core/Db.h"
#include "payroll/sheettypes/PayHandlerRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"

#include <gtest/gtest.h>

#include <QDate>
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

// The type `code` named `name` (in force from `start` when given); with a scope, its three sets
// ticked as given.
inline void payType(q::Db& db, const QString& code, const QString& name, const PayTypeScope& scope = {},
                    const QDate& start = {})
{
    q::payroll::PaySheetTypeForm f;
    f.adding = true;
    f.code = code;
    f.name = name;
    f.start = start;
    EXPECT_EQ(q::payroll::savePaySheetType(db, f).refusal, QString()) << qPrintable(code);
    payScope(db, code, scope);
}

// The handler of type `typeCode` from `start` on: the person `staffNo` on post `post` of
// department `dept`, as the handler panel adds him (the codes stand in the panel's texts).
inline qint64 payHandler(q::Db& db, const QString& typeCode, const QString& dept, const QString& post,
                         const QString& staffNo, const QDate& start)
{
    q::payroll::PayHandlerForm f;
    f.typeCode = typeCode;
    f.deptText = dept;
    f.postText = post;
    f.personName = staffNo;
    f.staffNo = staffNo;
    f.start = start;
    const q::payroll::HandlerAddResult added = q::payroll::addPayHandler(db, f);
    EXPECT_EQ(added.refusal, QString()) << qPrintable(typeCode);
    return added.id;
}

// The handler row `id` ended on `day` (no longer in force on it), as the handler panel ends it.
inline void endPayHandlerOn(q::Db& db, qint64 id, const QDate& day)
{
    EXPECT_EQ(q::payroll::endPayHandler(db, q::payroll::stampPayHandler(db, id), day), QString()) << id;
}

// The type `code` ended on `day`, as the type window ends it.
inline void endPayTypeOn(q::Db& db, const QString& code, const QDate& day)
{
    const qint64 id = db.scalar(QStringLiteral("SELECT ID FROM 工资单类型 WHERE 类型编号 = ?"), {code}).toLongLong();
    EXPECT_EQ(q::payroll::endPaySheetType(db, q::payroll::stampPaySheetType(db, id), day), QString())
        << qPrintable(code);
}

} // namespace qt_test
