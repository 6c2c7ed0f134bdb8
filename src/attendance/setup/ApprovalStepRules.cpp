/*
 * Checks the two editor boxes, takes the codes out of them and passes the work to the shared step
 * chain together with kAttendanceSteps, which tells the chain which table and columns to use.
 * Refusals from the box checks and from the chain both leave as a StepResult. No transaction is
 * opened here and no number is worked out; both are left to the chain.
 */
#include "attendance/setup/ApprovalStepRules.h"

#include "approval/ApprovalStepChain.h"
#include "core/Codes.h"
#include "organisation/PostHoldings.h"

namespace q::attendance {

namespace {

// The steps of an attendance type: numbered 序号 per 考勤ID, every step in the path (no
// history), no path row of their own (the type is chosen from the list).
const approval::StepTable kAttendanceSteps{QStringLiteral("考勤表审批路径设置"), QStringLiteral("考勤ID"),
                                 QStringLiteral("序号"), QStringLiteral("部门编号"),
                                 QStringLiteral("岗位编号")};

// Both boxes are tested for being empty before either is tested for a blank, so "01" with an empty
// post box asks for the post first. Trimming comes first, otherwise "01 " would pass as code and
// name. An empty result means the form is right, not that the codes exist.
QString checkBoxes(const QString& deptText, const QString& postText)
{
    if (deptText.trimmed().isEmpty())
        return QStringLiteral("请选择部门");
    if (postText.trimmed().isEmpty())
        return QStringLiteral("请选择岗位");
    // A typed box without a blank names no code.
    if (!deptText.trimmed().contains(QLatin1Char(' ')))
        return QStringLiteral("请选择部门");
    if (!postText.trimmed().contains(QLatin1Char(' ')))
        return QStringLiteral("请选择岗位");
    return {};
}

} // namespace

QString DepartmentPost::itemText() const
{
    QString s = codeAndName(code, name);
    if (!holder.isEmpty())
        s += QLatin1Char('(') + holder + QLatin1Char(')');
    return s;
}

std::vector<DepartmentPost> currentPostsOf(Db& db, const QString& deptCode)
{
    std::vector<DepartmentPost> out;
    for (const organisation::DepartmentPostHolder& p : organisation::departmentPostHolders(db, deptCode))
        out.push_back({p.code, p.name, p.holder});
    return out;
}

// The code stands before any bracket, so the cut leaves it whole even when the post name has a
// bracket of its own.
QString postTextOfItem(const QString& item)
{
    const qsizetype open = item.indexOf(QLatin1Char('('));
    return open < 0 ? item : item.left(open);
}

QString ApprovalStep::deptText() const
{
    return codeAndName(deptCode, deptName);
}

// Goes through DepartmentPost so that a step and the post list show a post in the same form.
QString ApprovalStep::postText() const
{
    return DepartmentPost{postCode, postName, holder}.itemText();
}

std::vector<ApprovalStep> loadApprovalSteps(Db& db, qint64 typeId)
{
    std::vector<ApprovalStep> out;
    for (const approval::ChainStep& s : listChainSteps(db, kAttendanceSteps, typeId))
        out.push_back({s.id, s.number, s.deptCode, s.deptName, s.postCode, s.postName, s.holder});
    return out;
}

RowStamp stampApprovalStep(Db& db, qint64 stepId)
{
    return approval::stampChainStep(db, kAttendanceSteps, stepId);
}

namespace {

StepResult resultOf(const approval::ChainWrite& w)
{
    return {w.refusal, w.id, w.number};
}

} // namespace

// The checks run before any database call, and a refusal leaves id and number at 0. codeOf gets
// the trimmed text because that is what checkBoxes judged.
StepResult addApprovalStep(Db& db, qint64 typeId, const QString& deptText, const QString& postText)
{
    if (typeId <= 0)
        return {kChooseTypeFirst};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    return resultOf(approval::appendChainStep(db, kAttendanceSteps, typeId, codeOf(deptText.trimmed()),
                                    codeOf(postText.trimmed()), QDate()));
}

// stepId is just tested for being positive; the row to change is given by stamp, so the caller
// must pass the stamp of that same step.
StepResult changeApprovalStep(Db& db, const RowStamp& stamp, qint64 stepId, const QString& deptText,
                              const QString& postText)
{
    if (stepId <= 0)
        return {kChooseTypeFirst};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    return resultOf(approval::changeChainStep(db, kAttendanceSteps, stamp, codeOf(deptText.trimmed()),
                                    codeOf(postText.trimmed()), QDate()));
}

// Needs the type as well as the step, because the steps that remain in the type are numbered
// again.
StepResult deleteApprovalStep(Db& db, qint64 typeId, const RowStamp& step)
{
    return resultOf(approval::deleteChainStep(db, kAttendanceSteps, typeId, step));
}

StepResult moveApprovalStep(Db& db, qint64 typeId, const RowStamp& step, bool up)
{
    return resultOf(approval::moveChainStep(db, kAttendanceSteps, typeId, step, up));
}

} // namespace q::attendance
