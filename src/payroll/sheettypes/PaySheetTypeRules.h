#pragma once
// Pay-sheet types (工资单类型) and their scope: the departments, post categories and employee
// categories a type covers (工资单类型对应部门范围, …岗位类别范围, …员工类别范围).
//
// A type is addressed by its code (类型编号), unique over every row, ended ones included, and
// never changed. Types are never deleted; ending one sets its 终止日期. Refusals come back as
// the message text to show (empty = done); database failures are thrown as DbError. Every
// write runs in one transaction and checks there what it relies on.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::payroll {

inline const QString kEnterTypeCode = QStringLiteral("请输入编号");
inline const QString kEnterTypeName = QStringLiteral("请输入名称");
// code + this: a new type whose code is stored already.
inline const QString kTypeCodeTaken = QStringLiteral("类型编号已经存在，请输入新的编号");
// code + this: a type is never deleted.
inline const QString kTypeInUse = QStringLiteral("工资单类型已经被使用，不能被删除，但您可以终止它");
// The department "code" of the staff who hold no post.
inline const QString kStaffWithoutPost = QStringLiteral("未入岗员工");

struct PaySheetType
{
    qint64 id = 0;
    QString code, name, notes; // notes: empty when Null
    QDate start;
};
// The current types (终止日期 Null), by code.
std::vector<PaySheetType> currentPaySheetTypes(Db& db);
RowStamp stampPaySheetType(Db& db, qint64 id);

struct PaySheetTypeForm
{
    bool adding = false;
    RowStamp stamp; // of the type shown, when changing
    QString code, name, notes;
    QDate start;
};
struct TypeSaveResult
{
    QString refusal; // empty: saved
    PaySheetType saved;
};
// Adds a type, or changes the name, description and start date of the type the stamp
// belongs to (its code stays as stored).
TypeSaveResult savePaySheetType(Db& db, const PaySheetTypeForm& f);
// Ends the type on `day`; its handlers, path, scope and members stay as they are.
QString endPaySheetType(Db& db, const RowStamp& stamp, const QDate& day);

// Call inside a transaction before writing anything that hangs on a type: locks the type's row
// until the transaction ends, so that two users writing the same type's path or scope wait for
// each other. False when no current type has the code (ended, or never stored).
bool lockCurrentPaySheetType(Db& db, const QString& typeCode);

// Every employee category (员工类别) and post category (岗位类别), by code, for the scope panel.
std::vector<CodeName> employeeCategoriesByCode(Db& db);
std::vector<CodeName> postCategoriesByCode(Db& db);

// A type's scope as codes, in stored order.
struct PayScope
{
    QStringList departments, postCategories, employeeCategories;
};
PayScope loadPayScope(Db& db, const QString& typeCode);

// One axis as the panel hands it back: the codes it could show and those ticked. A stored code
// the panel could not show (a department no longer open, a category since removed) stays
// stored: the clerk never saw it, so leaving it unticked is no choice to drop it.
struct ScopeAxisChoice
{
    QStringList offered, ticked;
};
struct PayScopeChoice
{
    ScopeAxisChoice departments, postCategories, employeeCategories;
};
// Replaces the type's three scope sets in one transaction. Refuses a type that is no longer
// current.
QString replacePayScope(Db& db, const QString& typeCode, const PayScopeChoice& choice);

} // namespace q::payroll
