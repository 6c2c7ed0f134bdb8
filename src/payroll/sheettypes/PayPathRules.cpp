/*
 * Fits the approval path of pay-sheet types onto the shared approval step chain. One table
 * description, kPaySteps, goes into every chain call, so listing, stamping and editing work on the
 * same table and columns. The functions here check the editor's boxes, cut "code name" texts down
 * to codes and hand the rest to the chain, whose answer resultOf turns into a StepWrite. A stamp
 * from stampPathStep has to be taken before a step is changed, deleted or moved.
 */
#include "payroll/sheettypes/PayPathRules.h"

#include "approval/ApprovalStepChain.h"
#include "core/Codes.h"

namespace q::payroll {

namespace {

// The steps in force of a pay-sheet type (ended ones are history); the path is the type's row in
// force, locked while its steps are added, deleted or moved. The schema keeps the numbers of a
// type's steps in force unique.
const approval::StepTable kPaySteps{QStringLiteral("工资审批路径"),
                          QStringLiteral("工资单类别编号"),
                          QStringLiteral("审批环节序号"),
                          QStringLiteral("部门代号"),
                          QStringLiteral("岗位代号"),
                          true,
                          false,
                          QStringLiteral("工资单类型"),
                          QStringLiteral("类型编号"),
                          true,
                          true};

StepWrite resultOf(const approval::ChainWrite& w)
{
    return {w.refusal, w.id, w.number};
}

// Tests the code rather than the raw text, since the code is what gets stored. If both boxes are
// empty, the department's message comes first.
QString checkBoxes(const QString& deptText, const QString& postText)
{
    if (codeOf(deptText.trimmed()).isEmpty())
        return kChooseStepDepartment;
    if (codeOf(postText.trimmed()).isEmpty())
        return kChooseStepPost;
    return {};
}

} // namespace

QString PayPathStep::deptText() const
{
    return codeAndName(deptCode, deptName);
}

QString PayPathStep::postText() const
{
    return codeAndName(postCode, postName);
}

std::vector<PayPathStep> listedPathSteps(Db& db, const QString& typeCode)
{
    std::vector<PayPathStep> out;
    for (const approval::ChainStep& s : listChainSteps(db, kPaySteps, typeCode))
        out.push_back({s.id, s.number, s.deptCode, s.deptName, s.postCode, s.postName});
    return out;
}

RowStamp stampPathStep(Db& db, qint64 stepId)
{
    return approval::stampChainStep(db, kPaySteps, stepId);
}

// Incomplete boxes are reported before a missing type, and neither case reaches the chain.
StepWrite addPathStep(Db& db, const QString& typeCode, const QString& deptText, const QString& postText,
                      const QDate& day)
{
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    if (typeCode.trimmed().isEmpty())
        return {kRowDeletedByOtherUser}; // no type in force to add to
    return resultOf(approval::appendChainStep(db, kPaySteps, typeCode, codeOf(deptText.trimmed()),
                                    codeOf(postText.trimmed()), day));
}

// A stamp of a row that did not exist is refused before the boxes are looked at, as there is no
// step to correct them for. The empty QDate fills the chain's day argument, because a change keeps
// the step's date.
StepWrite changePathStep(Db& db, const RowStamp& stamp, const QString& deptText, const QString& postText)
{
    if (stamp.isNull() || !stamp.existed)
        return {kRowDeletedByOtherUser};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    return resultOf(approval::changeChainStep(db, kPaySteps, stamp, codeOf(deptText.trimmed()),
                                    codeOf(postText.trimmed()), QDate()));
}

// The type goes along with the stamp because the steps left in its path are numbered again.
StepWrite deletePathStep(Db& db, const QString& typeCode, const RowStamp& stamp)
{
    return resultOf(approval::deleteChainStep(db, kPaySteps, typeCode, stamp));
}

// With steps 1, 2 and 3, of which 2 is not listed, moving 3 up exchanges it with 1 and returns
// number 1, while the unlisted step stays 2.
StepWrite movePathStep(Db& db, const QString& typeCode, const RowStamp& stamp, bool up)
{
    return resultOf(approval::moveChainStep(db, kPaySteps, typeCode, stamp, up));
}

} // namespace q::payroll
