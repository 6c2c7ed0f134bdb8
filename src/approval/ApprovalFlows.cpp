/*
 * Builds the ApprovalFlowSpec of each approval flow from fixed table names, column names and
 * texts. stepColumns and pathColumns fill the two column groups every flow has, while
 * personnelFlow and sheetFlow hold what a family of flows shares, so a change there reaches every
 * flow built on it. Each public function returns a fresh value that its caller may alter without
 * touching other copies. A field left unset keeps the default of ApprovalFlowSpec, and that
 * default is part of the flow's rules. No database is read while a spec is built; the bonus flow's
 * copySourceOf queries one when it is called.
 */
#include "approval/ApprovalFlows.h"

namespace q::approval {

namespace {

// The step table's name and columns; approver and date are 审批人 and 审批日期 in every flow.
void stepColumns(ApprovalFlowSpec& f, const QString& table, const QString& key, const QString& number,
                 const QString& dept, const QString& post,
                 const QString& opinion = QStringLiteral("审批意见"),
                 const QString& result = QStringLiteral("同意"))
{
    // The arguments are all strings told apart by position, so two swapped names still compile and
    // show up only in the SQL built from them.
    f.stepTable = table;
    f.stepKey = key;
    f.stepNumber = number;
    f.stepDept = dept;
    f.stepPost = post;
    f.stepApprover = QStringLiteral("审批人");
    f.stepDate = QStringLiteral("审批日期");
    // The bonus flow passes its own result column 审批结果 and the contract flow its own opinion
    // column 审批内容; the other callers rely on the defaults.
    f.stepOpinion = opinion;
    f.stepResult = result;
}

// Names the table a request's path is read from. What the selector column is compared with is not
// set here: each caller chooses it through f.selector.
void pathColumns(ApprovalFlowSpec& f, const QString& table, const QString& selector, const QString& number,
                 const QString& dept, const QString& post)
{
    f.pathTable = table;
    f.pathSelector = selector;
    f.pathNumber = number;
    f.pathDept = dept;
    f.pathPost = post;
}

// Hires, record changes and confirmations: the same step table layout, the path by the
// category of the request's post ('999' without one), returning to the submitter.
ApprovalFlowSpec personnelFlow(const QString& requestTable, const QString& stepTable,
                               const QString& pathTable, const QString& headFlag)
{
    ApprovalFlowSpec f;
    f.requestTable = requestTable;
    // stepKeyColumn stays empty, so stepKeyOnRequest() falls back to ID: a step belongs to the
    // request whose ID equals its TempID.
    f.requestKey = QStringLiteral("ID");
    f.submittedColumn = QStringLiteral("提交时间");
    f.decidedColumn = QStringLiteral("审批日期");
    f.resultColumn = QStringLiteral("审批结果");
    f.returnedColumn = QStringLiteral("退回管理处");
    // The order matters: LoadApprovalInbox hands these back as texts 0, 1 and 2, so flows add
    // further columns at the end.
    f.inboxColumns = {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("提交部门")};
    stepColumns(f, stepTable, QStringLiteral("TempID"), QStringLiteral("序号"), QStringLiteral("部门"),
                QStringLiteral("岗位"));
    // With both a flag and a date named, stepReturnedSql goes by the flag, and a Null flag counts
    // as not returned.
    f.stepReturnedFlag = QStringLiteral("退回");
    f.stepReturnDate = QStringLiteral("退回日期");
    f.stepReturnReason = QStringLiteral("退回原因");
    pathColumns(f, pathTable, QStringLiteral("岗位类别"), QStringLiteral("序号"), QStringLiteral("部门编号"),
                QStringLiteral("岗位编号"));
    f.selector = Selector::PostCategory;
    // This 岗位编号 is the post the request is about, whose category selects the path; the one given
    // to pathColumns is the approver's post on a path row.
    f.postColumn = QStringLiteral("岗位编号");
    f.firstStep = FirstStep::LowestAsOne;
    f.noPathMessage = kPersonnelNoPath;
    // The flag column differs by flow: hires and confirmations pass 部门主管审批L, record changes
    // 部门主管审批X. A request without a post has no category row to read it from, so it gets no head
    // step.
    f.head = HeadRule::CategoryFlag;
    f.headFlagColumn = headFlag;
    f.noHeadMessage = kPersonnelNoHead;
    f.returning = Returning::Personnel;
    f.opinionMissing = kPersonnelOpinionMissing;
    f.reasonMissing = kPersonnelReasonMissing;
    return f;
}

// Monthly and hour-based attendance sheets: steps keyed by the sheet number, the path of the
// sheet's attendance type, the head step when the type asks for it (a held head post only).
ApprovalFlowSpec sheetFlow()
{
    ApprovalFlowSpec f;
    f.name = QStringLiteral("考勤表");
    f.requestTable = QStringLiteral("考勤表");
    f.requestKey = QStringLiteral("考勤表ID");
    // In the sheet flows the two keys differ: steps carry 考勤表编号, while the request's own key is
    // 考勤表ID. Step lookups such as ShowApprovalTrail need the former.
    f.stepKeyColumn = QStringLiteral("考勤表编号");
    f.submittedColumn = QStringLiteral("提交日期");
    // The time of day is kept, so the inbox, ordered by this column, lists sheets of the same day
    // in the order they were submitted.
    f.submittedStamp = Stamp::Now;
    f.decidedColumn = QStringLiteral("审批日期");
    f.resultColumn = QStringLiteral("审批通过");
    f.inboxColumns = {QStringLiteral("考勤年月"), QStringLiteral("考勤部门编号")};
    stepColumns(f, QStringLiteral("考勤表审批"), QStringLiteral("考勤表编号"), QStringLiteral("审批环节序号"),
                QStringLiteral("部门代号"), QStringLiteral("岗位代号"));
    pathColumns(f, QStringLiteral("考勤表审批路径设置"), QStringLiteral("考勤ID"), QStringLiteral("序号"),
                QStringLiteral("部门编号"), QStringLiteral("岗位编号"));
    f.selector = Selector::RequestColumn;
    f.selectorColumn = QStringLiteral("考勤ID");
    // Both kinds of sheet look for the first step joined to its post and department, so that a
    // sheet is never sent to an approver nobody can log in as.
    f.firstStepNeedsOrg = true;
    // Stricter than the lowest number: a path whose rows start at 2 has no first step here.
    f.firstStep = FirstStep::NumberOne;
    f.noPathMessage = kSheetNoPath;
    // The spec cannot tell whether the attendance type wants the head's step, so the code that
    // submits must say so in SubmitInput::headFirst.
    f.head = HeadRule::CallerFlag;
    f.headMustBeHeld = true;
    f.noHeadMessage = kSheetNoHead;
    f.trimOpinion = true;
    f.alreadySubmitted = kAlreadySubmitted;
    f.agreeQuestions = {QStringLiteral("确认同意本考勤表？")};
    f.rejectQuestionsFirst = {QStringLiteral("确认不通过本考勤表？")};
    f.opinionMissing = QStringLiteral("请输入审批意见！");
    f.opinionMissingTitle = QStringLiteral("审批意见");
    // Disagreeing is confirmed twice, once before the opinion is checked and once more after it.
    f.rejectQuestionsAfter = {QStringLiteral("确认不同意本考勤表")};
    return f;
}

} // namespace

// Shares the request table 员工档案Temp with recordChangeFlow; the step and path tables are what keep
// the two flows apart.
ApprovalFlowSpec hireFlow()
{
    ApprovalFlowSpec f = personnelFlow(QStringLiteral("员工档案Temp"), QStringLiteral("员工录用审批"),
                                       QStringLiteral("员工录用审批路径"), QStringLiteral("部门主管审批L"));
    f.name = QStringLiteral("员工录用");
    f.inboxColumns << QStringLiteral("CzyDH"); // the submitter, shown by name
    f.submitDone = QStringLiteral("提交完成");
    f.agreeQuestions = {QStringLiteral("确认同意录用？")};
    return f;
}

// Unlike hireFlow it sets neither submitDone nor agreeQuestions, and an empty text means that none
// is shown or asked.
ApprovalFlowSpec recordChangeFlow()
{
    ApprovalFlowSpec f =
        personnelFlow(QStringLiteral("员工档案Temp"), QStringLiteral("员工档案信息修改审批"),
                      QStringLiteral("员工信息修改审批路径"), QStringLiteral("部门主管审批X"));
    f.name = QStringLiteral("员工档案信息修改");
    f.inboxColumns << QStringLiteral("CzyDH");
    return f;
}

// The request is the employee's row in 员工档案 itself, not one in 员工档案Temp, so TempID in the step
// table holds an ID of 员工档案. The submission, decision and returned columns therefore lie on the
// employee's record.
ApprovalFlowSpec confirmationFlow()
{
    ApprovalFlowSpec f = personnelFlow(QStringLiteral("员工档案"), QStringLiteral("员工转正审批"),
                                       QStringLiteral("员工转正审批路径"), QStringLiteral("部门主管审批L"));
    f.name = QStringLiteral("员工转正");
    f.agreeQuestions = {QStringLiteral("确认同意？")};
    return f;
}

// Differs from hourSheetFlow in its submission texts alone. Both name the same tables, so
// LoadApprovalInbox finds the same rows with either spec.
ApprovalFlowSpec monthlySheetFlow()
{
    ApprovalFlowSpec f = sheetFlow();
    f.submitQuestion = QStringLiteral("确认要考勤表提交审批吗？");
    f.submitQuestionTitle = QStringLiteral("提交审批");
    f.submitDone = QStringLiteral("提交审批成功！");
    f.submitDoneTitle = QStringLiteral("提示");
    return f;
}

ApprovalFlowSpec hourSheetFlow()
{
    ApprovalFlowSpec f = sheetFlow();
    f.submitQuestion = QStringLiteral("确认要提交审批？");
    return f;
}

ApprovalFlowSpec paySheetFlow()
{
    ApprovalFlowSpec f;
    f.name = QStringLiteral("工资单");
    f.requestTable = QStringLiteral("工资单");
    f.requestKey = QStringLiteral("工资单编号");
    f.submittedColumn = QStringLiteral("提交审批日期");
    // Stored as text, year first, which still sorts by date in the inbox's ORDER BY.
    f.submittedStamp = Stamp::TodayText;
    f.decidedColumn = QStringLiteral("审批日期");
    f.decidedStamp = Stamp::Now;
    f.resultColumn = QStringLiteral("审批通过");
    f.inboxColumns = {QStringLiteral("工资单类别编号"), QStringLiteral("发放日期")};
    stepColumns(f, QStringLiteral("工资单审批"), QStringLiteral("工资单编号"), QStringLiteral("审批环节"),
                QStringLiteral("部门编号"), QStringLiteral("岗位编号"));
    f.stepStamp = Stamp::Now;
    // The path table says 部门代号 and 岗位代号 where the step table says 部门编号 and 岗位编号; the two sets are
    // not interchangeable.
    pathColumns(f, QStringLiteral("工资审批路径"), QStringLiteral("工资单类别编号"),
                QStringLiteral("审批环节序号"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"));
    f.selector = Selector::RequestColumn;
    f.selectorColumn = QStringLiteral("工资单类别编号");
    // A path row drops out as soon as it has a 终止日期, whatever that date is.
    f.pathInForceOnly = true;
    // Steps keep the path's numbers: with rows 2 and 5 the first step is recorded as 2, and row 5
    // follows once it is agreed.
    f.firstStep = FirstStep::LowestAsOwn;
    f.noPathMessage = QStringLiteral("没有设置审批路径，请先设置审批路径");
    f.trimOpinion = true;
    f.agreeQuestions = {QStringLiteral("确认同意这个工资单？")};
    f.rejectQuestionsFirst = {QStringLiteral("确认不同意这个工资单？")};
    f.opinionMissing = QStringLiteral("请输入您的审批意见");
    return f;
}

ApprovalFlowSpec bonusSheetFlow()
{
    ApprovalFlowSpec f;
    f.name = QStringLiteral("奖金单");
    f.requestTable = QStringLiteral("奖金单");
    f.requestKey = QStringLiteral("编号");
    f.submittedColumn = QStringLiteral("提交日期");
    f.decidedColumn = QStringLiteral("审批日期");
    f.resultColumn = QStringLiteral("同意");
    f.returnedColumn = QStringLiteral("退回");
    // A sheet handed back and submitted again keeps its old 提交日期, and with it its place in the
    // inbox order.
    f.resubmitStampsSubmission = false;
    f.inboxColumns = {QStringLiteral("标题"), QStringLiteral("制单部门")};
    stepColumns(f, QStringLiteral("奖金单审批"), QStringLiteral("奖金单编号"), QStringLiteral("序"),
                QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("审批意见"),
                QStringLiteral("审批结果"));
    // No stepReturnedFlag is set, so a step counts as returned once this date is filled, whereas
    // the sheet itself goes by its flag 退回.
    f.stepReturnDate = QStringLiteral("退回日期");
    f.stepReturnReason = QStringLiteral("退回原因");
    // Routing follows the copy of the flow made onto the sheet at its first submission.
    pathColumns(f, QStringLiteral("奖金单审批流程"), QStringLiteral("奖金单编号"), QStringLiteral("序"),
                QStringLiteral("部门"), QStringLiteral("岗位"));
    f.selector = Selector::RequestKey;
    f.firstStep = FirstStep::LowestAsOwn;
    f.noPathMessage = QStringLiteral("奖金类审批流程未设置，暂时无法提交");
    // The copy takes the rows whose 编号 equals the flow number picked by copySourceOf; on the
    // sheet's copy the selector is the sheet's own number instead.
    f.copyTable = QStringLiteral("奖金类审批流程详细");
    f.copySelector = QStringLiteral("编号");
    f.copySourceOf = [](Db& db, const Operator& op) -> QVariant {
        // The first flow, in the order read, that lists the submitter's department ("code name"
        // entries separated by "|").
        const QString entry = op.deptCode + QLatin1Char(' ') + op.deptName;
        Query q(db, QStringLiteral("SELECT 编号, 提交部门 FROM 奖金类审批流程设置 ORDER BY 编号"));
        // Whole entries are compared: "12 财务部" is found in "11 人事部|12 财务部" but not in "112 财务部",
        // which a substring search would accept. Code and name must both match the login's.
        while (q.next())
            if (q.str(1).split(QLatin1Char('|')).contains(entry))
                return q.value(0);
        // An empty QVariant is Null, the sign that no flow lists the department.
        return {};
    };
    f.returning = Returning::Bonus;
    f.agreeEmptyOpinion = QStringLiteral("同意");
    f.trimOpinion = true;
    f.submitDone = QStringLiteral("提交成功");
    f.resubmitDone = QStringLiteral("重新提交成功");
    f.agreeQuestions = {QStringLiteral("确认同意%1号表单吗？")};
    f.rejectQuestionsFirst = {QStringLiteral("确认不同意这个单子？")};
    f.opinionMissing = QStringLiteral("请输入您的审批意见");
    f.reasonMissing = QStringLiteral("请输入退回原由");
    f.returnQuestion = QStringLiteral("确认要把 %1 退回处理？");
    return f;
}

ApprovalFlowSpec contractFlow()
{
    ApprovalFlowSpec f;
    f.name = QStringLiteral("员工合同");
    f.requestTable = QStringLiteral("员工合同信息");
    f.requestKey = QStringLiteral("ID");
    f.submittedColumn = QStringLiteral("提交日期");
    f.decidedColumn = QStringLiteral("流转结束日期");
    f.decidedStamp = Stamp::NowText;
    f.resultColumn = QStringLiteral("通过");
    f.resultIsBool = true;
    // The contract has no returned flag, so a filled 退回日期 is what marks it as handed back. Its
    // steps stay out of the inbox until the date is Null again.
    f.returnDateColumn = QStringLiteral("退回日期");
    f.returnReasonColumn = QStringLiteral("退回原因");
    f.inboxColumns = {QStringLiteral("合同编号"), QStringLiteral("员工编号")};
    // No return columns are set for the steps, so stepReturnedSql gives 0 and the trail has no
    // reason: a return is recorded on the contract alone.
    stepColumns(f, QStringLiteral("员工合同审批情况"), QStringLiteral("合同ID"), QStringLiteral("环节序号"),
                QStringLiteral("部门代号"), QStringLiteral("岗位代号"), QStringLiteral("审批内容"),
                QStringLiteral("同意"));
    f.stepStamp = Stamp::NowText;
    pathColumns(f, QStringLiteral("员工合同审批路径"), QStringLiteral("合同ID"), QStringLiteral("序"),
                QStringLiteral("部门"), QStringLiteral("岗位"));
    // Path rows are found by the contract's own ID. Unlike the bonus flow, no copyTable is named,
    // so this spec gives no template to fill them from.
    f.selector = Selector::RequestKey;
    f.firstStep = FirstStep::LowestAsOwn;
    f.returning = Returning::Contract;
    f.agreeEmptyOpinion = QStringLiteral("同意");
    // Either decision may come without words: each has a text to store, and opinionMissing stays
    // empty.
    f.rejectEmptyOpinion = QStringLiteral("不同意");
    f.trimOpinion = true;
    f.submitDone = QStringLiteral("提交完成");
    f.resubmitDone = QStringLiteral("重新提交完成");
    f.reasonMissing = QStringLiteral("请输入退回的原因");
    return f;
}

} // namespace q::approval
