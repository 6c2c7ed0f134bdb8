#pragma once
// The numbered steps of an approval path, as every path table of the personnel, contract and
// departure flows keeps them: a step names its approver by a department and a post of it.
//
// The approval flows take the step with number 1 first and then always the next higher number,
// so the steps of one path carry 1..n without gap or repeat. Adding, deleting and moving
// renumber the path in one transaction that first locks the step table: two clerks editing one
// path wait for each other, and a delete renumbers only once the row is gone. A step is changed,
// deleted or moved only while it is as the editor loaded it (RowStamp). Refusals come back as the
// text to show (empty = done); database failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace q {

// How one table keeps the steps of its paths. Table and column names are the program's own.
struct StepTable
{
    QString table;
    QString pathColumn;   // the path a step belongs to (a code, or the path row's ID)
    QString numberColumn; // the step number
    QString deptColumn, postColumn;
    // Only steps without 终止日期 belong to the path; ended ones are history, neither listed
    // nor numbered.
    bool inForceOnly = false;
    // Every write stamps 起始日期 with the day and leaves 备注 empty.
    bool datedWrites = false;
    // The table of the path rows a step must belong to (empty: a path exists as soon as it has a
    // step) and the column of that table the step's pathColumn refers to.
    QString pathTable, pathKeyColumn;
};

inline const StepTable kRecordChangeSteps{QStringLiteral("员工信息修改审批路径"), QStringLiteral("岗位类别"),
                                          QStringLiteral("序号"), QStringLiteral("部门编号"),
                                          QStringLiteral("岗位编号")};
inline const StepTable kProbationSteps{QStringLiteral("员工转正审批路径"), QStringLiteral("岗位类别"),
                                       QStringLiteral("序号"), QStringLiteral("部门编号"),
                                       QStringLiteral("岗位编号")};
inline const StepTable kHiringSteps{QStringLiteral("员工录用审批路径"), QStringLiteral("岗位类别"),
                                    QStringLiteral("序号"), QStringLiteral("部门编号"),
                                    QStringLiteral("岗位编号")};
inline const StepTable kContractSteps{QStringLiteral("员工合同信息审批路径"),
                                      QStringLiteral("审批路径代号"),
                                      QStringLiteral("审批环节序号"),
                                      QStringLiteral("部门代号"),
                                      QStringLiteral("岗位代号"),
                                      false,
                                      false,
                                      QStringLiteral("员工合同信息审批路径设置"),
                                      QStringLiteral("审批路径代号")};
inline const StepTable kDepartureSteps{QStringLiteral("员工离职审批路径"),
                                       QStringLiteral("路径设置ID"),
                                       QStringLiteral("审批环节序号"),
                                       QStringLiteral("部门代号"),
                                       QStringLiteral("岗位代号"),
                                       true,
                                       true,
                                       QStringLiteral("员工离职审批路径设置"),
                                       QStringLiteral("ID")};

inline const QString kChooseApproverDepartment = QStringLiteral("请选择部门");
inline const QString kChooseApproverPost = QStringLiteral("请选择岗位");
inline const QString kChoosePathFirst = QStringLiteral("请先选择审批路径！");

// One listed step with the names of its department and post and the post's holder.
struct ChainStep
{
    qint64 id = 0;
    int number = 0;
    QString deptCode, deptName, postCode, postName, holder;
    QString deptText() const { return codeAndName(deptCode, deptName); }
    QString postText() const { return codeAndName(postCode, postName.trimmed()); }
};
// The steps of a path in their order; a step whose department or post row is gone is left out
// (it keeps its number).
std::vector<ChainStep> listChainSteps(Db& db, const StepTable& t, const QVariant& path);
RowStamp stampChainStep(Db& db, const StepTable& t, qint64 stepId);
// Whether any step row, ended ones included, belongs to the path.
bool pathHasSteps(Db& db, const StepTable& t, const QVariant& path);
// The number the next added step gets.
int nextChainNumber(Db& db, const StepTable& t, const QVariant& path);

struct ChainWrite
{
    QString refusal; // empty: done
    qint64 id = 0;   // the step written
    int number = 0;  // its number now (0 after a delete)
};
// Appends a step after every step of the path. Refuses an empty department or post code, and a
// path whose row another user deleted.
ChainWrite appendChainStep(Db& db, const StepTable& t, const QVariant& path, const QString& deptCode,
                           const QString& postCode, const QDate& day);
// Gives a step another department and post; its number stays.
ChainWrite changeChainStep(Db& db, const StepTable& t, const RowStamp& step, const QString& deptCode,
                           const QString& postCode, const QDate& day);
// Deletes a step; the steps after it move up one number.
ChainWrite deleteChainStep(Db& db, const StepTable& t, const QVariant& path, const RowStamp& step);
// Exchanges a step with the listed step before (up) or after it; steps the list leaves out keep
// their places. At either end nothing changes.
ChainWrite moveChainStep(Db& db, const StepTable& t, const QVariant& path, const RowStamp& step, bool up);

// An open post of a department and its holder's name (empty when vacant).
struct OpenPost
{
    QString code, name, holder;
};
// The open posts of exactly that department, by post code.
std::vector<OpenPost> openPostsOf(Db& db, const QString& deptCode);

// Every employee category, by code length and code.
std::vector<CodeName> employeeCategoriesByCodeLength(Db& db);

} // namespace q
