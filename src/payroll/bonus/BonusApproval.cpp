/*
 * Carries bonus sheets through approval and reads back where they stand. Submissions and decisions
 * go through BonusApproval::current(), which by default builds an approval step engine for each
 * call from the bonus flow, the logged-in operator and the given day, and turns the engine's
 * result into a refusal text. The reading functions run their own queries: the inbox yields sheet
 * numbers, and a sheet number then leads to its header and its trail. The one piece of state
 * shared between calls is the pointer to an installed replacement.
 */
#include "payroll/bonus/BonusApproval.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalStepEngine.h"
#include "core/LoginContext.h"
#include "organisation/PostHoldings.h"

namespace q::payroll {

namespace {

// The bonus flow on the approval step engine. The windows have asked their questions already;
// the engine decides in one transaction that reads the step again with its row locked.
class OnTheEngine final : public BonusApproval
{
public:
    // The operator's name and post come from the login, but the department comes from `deptText`,
    // so a sheet is submitted for its making department even when the user belongs to another one.
    QString submit(Db& db, const QString& sheetNumber, const QString& deptText, const QDate& day) override
    {
        // Only the first blank separates code from name: "0102 Sales North" gives code "0102" and
        // name "Sales North". Without a blank the whole text is the code and the name stays empty.
        const qsizetype blank = deptText.indexOf(QLatin1Char(' '));
        approval::Operator op = operatorNow();
        op.deptCode = blank < 0 ? deptText : deptText.left(blank);
        op.deptName = blank < 0 ? QString() : deptText.mid(blank + 1);
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine engine(db, approval::bonusSheetFlow(), op, asker, at(day));
        approval::SubmitInput in;
        // The flow knows a sheet by its number, not by its database ID, and the decisions below
        // pass the same number next to the step ID.
        in.requestKey = sheetNumber;
        return refusal(engine.submit(in));
    }
    QString agree(Db& db, const QString& sheetNumber, qint64 stepId, const QString& approver,
                  const QString& opinion, const QDate& day) override
    {
        return decide(db, sheetNumber, stepId, approver, true, opinion, day);
    }
    QString reject(Db& db, const QString& sheetNumber, qint64 stepId, const QString& approver,
                   const QString& opinion, const QDate& day) override
    {
        return decide(db, sheetNumber, stepId, approver, false, opinion, day);
    }
    QString returnToMaker(Db& db, const QString& sheetNumber, qint64 stepId, const QString& reason,
                          const QDate& day) override
    {
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine engine(db, approval::bonusSheetFlow(), operatorNow(), asker, at(day));
        return refusal(engine.handBack({stepId, sheetNumber}, reason));
    }

private:
    // Reads the login anew for each call, so this stateless object follows a change of user. The
    // order of the values must match the fields of approval::Operator.
    static approval::Operator operatorNow()
    {
        const LoginContext& l = login();
        return {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode};
    }
    // Joins the caller's date with the present time of day, so a day other than today still gets
    // the current clock time.
    static QDateTime at(const QDate& day) { return QDateTime(day, QTime::currentTime()); }
    // An empty text means success to the callers, so the message is passed on only when the engine
    // is not done.
    static QString refusal(const approval::EngineResult& r) { return r.done() ? QString() : r.message; }
    // Agreeing and rejecting differ only in the `agree` flag. The approver's name replaces the
    // login's, while department and post remain those of the logged-in user.
    static QString decide(Db& db, const QString& sheetNumber, qint64 stepId, const QString& approver,
                          bool agree, const QString& opinion, const QDate& day)
    {
        approval::Operator op = operatorNow();
        op.name = approver;
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine engine(db, approval::bonusSheetFlow(), op, asker, at(day));
        return refusal(engine.decide({stepId, sheetNumber}, agree, opinion));
    }
};

OnTheEngine onTheEngine;
// Borrowed, never deleted here; null selects the engine-backed object above.
BonusApproval* installed = nullptr;

} // namespace

BonusApproval& BonusApproval::current()
{
    return installed ? *installed : onTheEngine;
}

void BonusApproval::install(BonusApproval* approval)
{
    installed = approval;
}

// The checks run first, and their refusal ends the call before the sheet number is looked up or
// the approval flow is touched.
QString submitBonusSheet(Db& db, qint64 id, const QString& deptText, const QDate& day)
{
    if (QString r = checkBonusSubmission(db, id); !r.isEmpty())
        return r;
    const QString number = db.scalar(QStringLiteral("SELECT 编号 FROM 奖金单 WHERE ID = ?"), {id}).toString();
    return BonusApproval::current().submit(db, number, deptText, day);
}

// The return is looked at before the decision, so it wins when both dates are set. A step with
// only a return date gives "退回" when `withReturn` is true and an empty text when it is false.
QString BonusTrailStep::resultText(bool withReturn) const
{
    if (withReturn && returnedOn.isValid())
        return QStringLiteral("退回");
    if (!decidedOn.isValid())
        return {};
    return agreed ? QStringLiteral("同意") : QStringLiteral("不同意");
}

// Lists the steps at this department and post that have neither a decision date nor a return date.
// The joins are inner ones, so a sheet whose making department has no row does not appear. The
// order by making department matters to the desk's tree, which starts a new group whenever the
// code changes.
std::vector<BonusInboxRow> bonusInbox(Db& db, const QString& deptCode, const QString& postCode)
{
    Query r(db,
            QStringLiteral(
                "SELECT s.制单部门, d.职能部门名称, a.奖金单编号, s.标题 FROM 奖金单审批 a "
                "JOIN 奖金单 s ON a.奖金单编号 = s.编号 JOIN 职能部门new d ON s.制单部门 = d.职能部门编号 "
                "WHERE a.部门 = ? AND a.岗位 = ? AND a.审批日期 IS NULL AND a.退回日期 IS NULL "
                "ORDER BY s.制单部门, a.奖金单编号"),
            {deptCode, postCode});
    std::vector<BonusInboxRow> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.str(2), r.str(3)});
    return out;
}

std::vector<BonusTrailStep> bonusTrail(Db& db, const QString& sheetNumber, const QDate& today)
{
    // A step not decided yet names the person who holds its post today: the one who can decide it.
    std::vector<QVariant> params = q::organisation::heldInValues(today, today);
    // The placeholders are bound by position: those of the holdings condition sit in the subquery,
    // ahead of the sheet number in the final WHERE, so the number has to go last.
    params.push_back(sheetNumber);
    // The holders are filtered inside the subquery and joined with LEFT JOIN, so a step stays in
    // the trail when nobody holds its post. If the holdings give several people for one post on
    // that day, the step comes back once for each of them.
    Query r(db,
            QStringLiteral(
                "SELECT a.ID, a.序, d.职能部门名称, p.岗位名称, a.审批人, e.姓名, a.审批日期, a.审批意见, "
                "a.审批结果, a.退回日期, a.退回原因 FROM 奖金单审批 a "
                "JOIN 职能部门new d ON a.部门 = d.职能部门编号 JOIN 岗位信息new p ON a.岗位 = p.岗位代号 "
                "LEFT JOIN (SELECT h.岗位代号, h.员工代号 FROM %1 h WHERE %2) ph ON ph.岗位代号 = p.岗位代号 "
                "LEFT JOIN 员工档案 e ON ph.员工代号 = e.工号 WHERE a.奖金单编号 = ? ORDER BY a.序")
                .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("h"))),
            params);
    std::vector<BonusTrailStep> out;
    while (r.next()) {
        BonusTrailStep s;
        s.id = r.value(0).toLongLong();
        s.number = r.integer(1);
        s.deptName = r.str(2);
        s.postName = r.str(3);
        // The name stored with the decision takes precedence, so a later change of post holder
        // does not alter who is shown for a decided step.
        s.approver = r.str(4).isEmpty() ? r.str(5) : r.str(4);
        s.decidedOn = r.date(6);
        s.opinion = r.str(7);
        // Only a stored 1 counts as agreement. The flag is also false on an undecided step, so it
        // has meaning only together with a valid `decidedOn`.
        s.agreed = r.integer(8) == 1;
        s.returnedOn = r.date(9);
        s.returnReason = r.str(10);
        out.push_back(s);
    }
    return out;
}

// Item, account and department are LEFT JOINs: a sheet that lacks one of them still has a header,
// with that name blank. Nullopt means no sheet has this number.
std::optional<BonusDeskHeader> readBonusDeskHeader(Db& db, const QString& sheetNumber)
{
    Query r(db,
            QStringLiteral(
                "SELECT s.编号, s.标题, s.说明, s.日期, s.制单人, s.奖金项目, i.项目名称, s.预算科目, "
                "f.科目名称, "
                "s.预算部门, d.职能部门名称, s.预算, s.所在部门预算, s.制单部门, s.额度, s.基数, s.总金额, "
                "s.总人数, s.按基数 FROM 奖金单 s LEFT JOIN 工资项目 i ON s.奖金项目 = i.项目编号 "
                "LEFT JOIN 财务科目 f ON s.预算科目 = f.科目代号 "
                "LEFT JOIN 职能部门new d ON s.预算部门 = d.职能部门编号 WHERE s.编号 = ?"),
            {sheetNumber});
    if (!r.next())
        return std::nullopt;
    BonusDeskHeader h;
    h.number = r.str(0);
    h.title = r.str(1);
    h.remark = r.str(2);
    h.date = r.date(3).toString(QStringLiteral("yyyy-MM-dd"));
    h.maker = r.str(4);
    h.itemText = r.str(5) + QLatin1Char(' ') + r.str(6);
    h.accountText = r.str(7).isEmpty() ? QString() : r.str(7) + r.str(8);
    // Columns 11 and 12 are the sheet's two budget flags, 9 its budget department and 13 its
    // making department. The rule that weighs them is shared through bonusCostSource, and here
    // only the caption follows from the answer.
    const BonusCostSource source =
        bonusCostSource(r.integer(11) == 1, r.integer(12) == 1, r.str(9), r.str(13));
    switch (source) {
    case BonusCostSource::NonBudget:
        h.kindCaption = QStringLiteral("非预算");
        break;
    case BonusCostSource::EmployeeDept:
        h.kindCaption = QStringLiteral("使用员工所在部门预算");
        break;
    case BonusCostSource::ChosenDept:
        h.kindCaption = QStringLiteral("指定部门预算");
        // The budget department is named in this case alone; in the other three the field stays
        // empty even if the join found a name.
        h.budgetDeptName = r.str(10);
        break;
    case BonusCostSource::OwnDept:
        h.kindCaption = QStringLiteral("本部门预算");
        break;
    }
    h.quota = r.money(14);
    h.base = r.money(15);
    h.total = r.money(16);
    h.people = r.integer(17);
    h.byBase = r.integer(18) == 1;
    return h;
}

} // namespace q::payroll
