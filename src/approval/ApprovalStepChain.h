#pragma once
// The numbered steps of an approval path, as every step editor keeps them (the personnel,
// contract and departure paths, the attendance sheets' path and the pay sheets' path): a step
// names its approver by a department and a post of it.
//
// The approval flows take the step with number 1 first and then always the next higher number,
// so the steps of one path carry 1..n without gap or repeat, every step counted, listed or not.
// Adding, changing, deleting and moving a step each run in one transaction that first locks the
// path's own row (when the table has one), then the step table, and only then the step: two
// clerks editing one path wait for each other in that one order, never for each other's locks
// crosswise, and a delete renumbers only once the row is gone. A step is changed,
// deleted or moved only while it is as the editor loaded it (RowStamp); a step another user
// changed, moved or deleted meanwhile is refused with kRowChangedByOtherUser or
// kRowDeletedByOtherUser. Refusals come back as the text to show (empty = done); database
// failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace q::approval {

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
    // Every add and change stamps 起始日期 with the day and leaves 备注 empty.
    bool datedWrites = false;
    // The table of the path rows a step must belong to (empty: a path exists as soon as it has a
    // step) and the column of that table the step's pathColumn refers to.
    QString pathTable, pathKeyColumn;
    // Only a path row without 终止日期 takes new or changed steps.
    bool pathInForceOnly = false;
    // An add stamps 起始日期 with the day (a change keeps it).
    bool datedAdds = false;
};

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

} // namespace q::approval
