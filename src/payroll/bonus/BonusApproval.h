#pragma once
// The bonus flow's side of the approval step engine: what the sheet window and the approval
// desk hand over when a sheet is submitted and when a step is decided. Every call takes plain
// values and returns the refusal to show (empty = done). The engine behind it owns the flow's
// tables (奖金单审批, 奖金单审批流程) and the sheet's decision columns: the approval step engine's
// bonus flow, which decides each step once, in one transaction, with the step row locked.
//
// Also here: what the desk and the sheet window read of the flow (the inbox, a sheet's trail and
// the desk's header), which writes nothing.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/bonus/BonusSheetRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

class BonusApproval
{
public:
    virtual ~BonusApproval() = default;
    // Submits the sheet (first submission or resubmission after a return) for the making
    // department, given as "code name".
    virtual QString submit(Db& db, const QString& sheetNumber, const QString& deptText, const QDate& day) = 0;
    // Decides the pending step `stepId` (奖金单审批.ID) of the sheet.
    virtual QString agree(Db& db, const QString& sheetNumber, qint64 stepId, const QString& approver,
                          const QString& opinion, const QDate& day) = 0;
    virtual QString reject(Db& db, const QString& sheetNumber, qint64 stepId, const QString& approver,
                           const QString& opinion, const QDate& day) = 0;
    virtual QString returnToMaker(Db& db, const QString& sheetNumber, qint64 stepId, const QString& reason,
                                  const QDate& day) = 0;

    // The one in use: the approval step engine's, unless install() gave another (a test's
    // recorder). The caller keeps the installed object alive; install(nullptr) goes back.
    static BonusApproval& current();
    static void install(BonusApproval* approval);
};

// The checks of checkBonusSubmission, then the engine's submission for the making department.
QString submitBonusSheet(Db& db, qint64 id, const QString& deptText, const QDate& day);

// A sheet waiting at a department and post.
struct BonusInboxRow
{
    QString deptCode, deptName, sheetNumber, title;
};
std::vector<BonusInboxRow> bonusInbox(Db& db, const QString& deptCode, const QString& postCode);

// One step of a sheet's trail, in step order. Steps whose department or post has no row are left
// out.
struct BonusTrailStep
{
    qint64 id = 0;
    int number = 0;
    QString deptName, postName;
    QString approver; // the name written at the decision, else the post's holder of the day asked about
    QDate decidedOn;
    QString opinion;
    bool agreed = false;
    QDate returnedOn;
    QString returnReason;
    bool pending() const { return !decidedOn.isValid() && !returnedOn.isValid(); }
    // "同意", "不同意", "退回" (withReturn) or empty for a pending step.
    QString resultText(bool withReturn) const;
};
// The sheet's steps, as of `today`: a step not decided names whoever holds its post that day.
std::vector<BonusTrailStep> bonusTrail(Db& db, const QString& sheetNumber, const QDate& today);

// The sheet as the desk shows it.
struct BonusDeskHeader
{
    QString number, title, remark, date, maker;
    QString itemText;    // code, one blank and the item's name
    QString accountText; // code immediately followed by the name
    QString budgetDeptName;
    QString kindCaption; // "非预算", "使用员工所在部门预算", "指定部门预算", "本部门预算"
    Money quota, base, total;
    int people = 0;
    bool byBase = false;
};
std::optional<BonusDeskHeader> readBonusDeskHeader(Db& db, const QString& sheetNumber);

} // namespace q::payroll
