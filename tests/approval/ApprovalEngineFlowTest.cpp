// One table of cases, run on every sequential flow whose tables exist: hires, record changes,
// probation confirmations, monthly and hour-based attendance sheets. A case sets up a path,
// plays a script of submissions and decisions and compares the request's trail, its state and
// the refusals the operators were told.

#include "FlowFixture.h"

#include "organisation/PostRules.h"

#include <tuple>

using namespace qt_test;
using q::approval::Outcome;

namespace {

struct PathRow
{
    int number;
    const char* post;
};

struct Case
{
    const char* name;
    std::vector<PathRow> path;
    // Script: S submit, A:post agree, A0:post agree without opinion, N:post agree answering No,
    // R:post / R0:post disagree with / without opinion, B:post / B0:post hand back with / without
    // a reason.
    const char* script;
    const char* trail; // number/post/mark, mark + agreed, - disagreed, r handed back, o open
    const char* state;
    // Refusals told, joined by "|": {nopath} {nohead} {opinion} {reason} {decided} {notyours}
    // {returned} {already} stand for the flow's texts.
    const char* told = "";
    bool head = false;                // the flow asks for the department head first
    bool noHead = false;              // ... and the submitter's department has no head post
    bool withPost = true;             // the request has a post (else the path '999')
    bool personnelOnly = false;       // returning and the '999' path belong to the personnel flows
    const char* sheetTrail = nullptr; // where the sheets differ
    const char* sheetState = nullptr;
    const char* sheetTold = nullptr;
};

const Case kCases[] = {
    {"PathToTheEnd", {{1, "A1"}, {2, "A2"}}, "S A:A1 A:A2", "1/A1/+,2/A2/+", "approved"},
    {"HeadStepComesFirstAsZero", {{1, "A1"}}, "S A:H1 A:A1", "0/H1/+,1/A1/+", "approved", "", true},
    {"NoHeadPostRefusesTheSubmission", {{1, "A1"}}, "S", "", "unsubmitted", "{nohead}", true, true},
    {"GapsGoToTheNextHigherNumber",
     {{1, "A1"}, {4, "A2"}, {7, "A3"}},
     "S A:A1 A:A2",
     "1/A1/+,4/A2/+,7/A3/o",
     "pending"},
    {"LastStepApproves",
     {{1, "A1"}, {4, "A2"}, {7, "A3"}},
     "S A:A1 A:A2 A:A3",
     "1/A1/+,4/A2/+,7/A3/+",
     "approved"},
    {"LowestPathRowIsRecordedAsStepOne",
     {{3, "A1"}, {6, "A2"}},
     "S A:A1",
     "1/A1/+,3/A1/o",
     "pending",
     "",
     false,
     false,
     true,
     false,
     "",
     "unsubmitted",
     "{nopath}|{decided}"},
    {"NoPathRefusesTheSubmission", {}, "S", "", "unsubmitted", "{nopath}"},
    {"RejectEndsTheRequest", {{1, "A1"}, {2, "A2"}}, "S R:A1 A:A1", "1/A1/-", "rejected", "{decided}"},
    {"RejectNeedsAnOpinion", {{1, "A1"}}, "S R0:A1", "1/A1/o", "pending", "{opinion}"},
    {"AnEmptyAgreeingOpinionIsEnough", {{1, "A1"}}, "S A0:A1", "1/A1/+", "approved"},
    {"DeclinedConfirmationWritesNothing", {{1, "A1"}}, "S N:A1", "1/A1/o", "pending"},
    {"AnotherPostIsRefused", {{1, "A1"}}, "S A:A2", "1/A1/o", "pending", "{notyours}"},
    {"ADecidedStepIsNotDecidedAgain",
     {{1, "A1"}, {2, "A2"}},
     "S A:A1 A:A1 R:A1",
     "1/A1/+,2/A2/o",
     "pending",
     "{decided}|{decided}"},
    {"APendingRequestIsNotSubmittedTwice", {{1, "A1"}}, "S S", "1/A1/o", "pending", "{already}"},
    {"ReturnHandsTheStepBack",
     {{1, "A1"}, {2, "A2"}},
     "S A:A1 B:A2 A:A2",
     "1/A1/+,2/A2/r",
     "returned",
     "{returned}",
     false,
     false,
     true,
     true},
    {"ResubmissionReopensTheReturnedStep",
     {{1, "A1"}, {2, "A2"}},
     "S A:A1 B:A2 S A:A2",
     "1/A1/+,2/A2/+",
     "approved",
     "",
     false,
     false,
     true,
     true},
    {"ReturnNeedsAReason", {{1, "A1"}}, "S B0:A1", "1/A1/o", "pending", "{reason}", false, false, true, true},
    {"WithoutAPostThePath999IsTaken",
     {{1, "A2"}},
     "S A:A2",
     "1/A2/+",
     "approved",
     "",
     true,
     false,
     false,
     true},
};

class FlowCases : public FlowTest, public ::testing::WithParamInterface<std::tuple<FlowKind, Case>>
{
protected:
    QString expand(QString told, const q::approval::ApprovalFlowSpec& f)
    {
        return told.replace("{nopath}", f.noPathMessage)
            .replace("{nohead}", f.noHeadMessage)
            .replace("{opinion}", f.opinionMissing)
            .replace("{reason}", f.reasonMissing)
            .replace("{decided}", q::approval::kAlreadyDecided)
            .replace("{notyours}", q::approval::kNotYourStep)
            .replace("{returned}", q::approval::kReturnedStep)
            .replace("{already}", q::approval::kAlreadySubmitted);
    }
};

TEST_P(FlowCases, Run)
{
    const auto& [kind, c] = GetParam();
    const auto f = flowOf(kind);
    if (c.personnelOnly && isSheet(kind))
        GTEST_SKIP() << "the sheets have no returning and no post";
    if (QString(c.name) == "DeclinedConfirmationWritesNothing" && f.agreeQuestions.isEmpty())
        GTEST_SKIP() << "the flow asks nothing before agreeing";

    for (const PathRow& p : c.path)
        pathStep(kind, p.number, p.post, c.withPost ? QStringLiteral("C1") : QStringLiteral("999"));
    headFlag(kind, c.head);
    if (c.noHead)
        sql("UPDATE 岗位信息new SET 部门主管 = 0");
    const QVariant key = request(kind, c.withPost);

    for (const QString& token : QString(c.script).split(' ', Qt::SkipEmptyParts)) {
        if (token == "S") {
            submit(kind, key, c.head);
            continue;
        }
        const QString op = token.section(':', 0, 0), post = token.section(':', 1);
        auto e = engine(kind, post);
        const auto step = stepOf(kind, key, post);
        if (op == "A" || op == "A0")
            e.approveAndRoute(step, op == "A" ? QStringLiteral("好") : QString());
        else if (op == "N") {
            asker.answers = {false};
            EXPECT_EQ(e.approveAndRoute(step, QStringLiteral("好")).outcome, Outcome::Cancelled);
        } else if (op == "R" || op == "R0")
            e.rejectAtStep(step, op == "R" ? QStringLiteral("不行") : QString());
        else if (op == "B" || op == "B0")
            e.returnToSubmitter(step, op == "B" ? QStringLiteral("补材料") : QString());
        else
            FAIL() << "unknown token " << token.toStdString();
    }

    const bool sheet = isSheet(kind);
    QStringList told = asker.told;
    told.removeAll(f.submitDone);
    told.removeAll(f.resubmitDone);
    EXPECT_EQ(trail(kind, key).toStdString(), sheet && c.sheetTrail ? c.sheetTrail : c.trail);
    EXPECT_EQ(state(kind, key).toStdString(), sheet && c.sheetState ? c.sheetState : c.state);
    EXPECT_EQ(told.join('|').toStdString(),
              expand(sheet && c.sheetTold ? c.sheetTold : c.told, f).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Flows, FlowCases,
                         ::testing::Combine(::testing::Values(FlowKind::Hire, FlowKind::RecordChange,
                                                              FlowKind::Confirmation, FlowKind::MonthlySheet,
                                                              FlowKind::HourSheet),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(flowName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace

namespace {

// A decision is one transaction: when the successor cannot be written, the step stays open and
// the request pending; when the request's end cannot be written, the last step stays open.
TEST_F(FlowTest, AStepIsNeverClosedWithoutItsSuccessorOrTheRequestsEnd)
{
    pathStep(FlowKind::Hire, 1, "A1");
    pathStep(FlowKind::Hire, 2, "A2");
    const QVariant key = request(FlowKind::Hire);
    ASSERT_EQ(submit(FlowKind::Hire, key).outcome, Outcome::Submitted);
    failWritesOf("员工录用审批", "岗位", "A2");
    EXPECT_THROW(engine(FlowKind::Hire, "A1").decide(stepOf(FlowKind::Hire, key, "A1"), true, {}),
                 q::DbError);
    EXPECT_EQ(trail(FlowKind::Hire, key), "1/A1/o");

    pathStep(FlowKind::MonthlySheet, 1, "A1");
    const QVariant sheet = request(FlowKind::MonthlySheet);
    ASSERT_EQ(submit(FlowKind::MonthlySheet, sheet).outcome, Outcome::Submitted);
    failWritesOf("考勤表", "考勤年月", "202603");
    EXPECT_THROW(
        engine(FlowKind::MonthlySheet, "A1").decide(stepOf(FlowKind::MonthlySheet, sheet, "A1"), true, {}),
        q::DbError);
    EXPECT_EQ(trail(FlowKind::MonthlySheet, sheet), "1/A1/o");
    EXPECT_EQ(state(FlowKind::MonthlySheet, sheet), "pending");
}

// A request whose post moved to another category while pending goes on along the new
// category's path, from the first number above its current step.
// A post revoked or deleted through the post register keeps its path steps, but nobody can log
// in on it: the engine sends no request there, for a first step, a next step, or the head's.
TEST_F(FlowTest, NoRequestIsSentToARevokedOrDeletedPost)
{
    for (const FlowKind k : {FlowKind::Hire, FlowKind::MonthlySheet}) {
        SCOPED_TRACE(flowName(k));
        const auto f = flowOf(k);
        const QString selector = isSheet(k) ? QStringLiteral("1") : QStringLiteral("C1");
        pathStep(k, 1, "A1");
        pathStep(k, 2, "A2");
        const QVariant key = request(k);
        ASSERT_EQ(submit(k, key).outcome, Outcome::Submitted);
        q::organisation::posts::revokePost(db(), "A2", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "撤销");
        asker.told.clear();
        EXPECT_EQ(engine(k, "A1").approveAndRoute(stepOf(k, key, "A1"), "好").outcome, Outcome::Refused);
        const QString ended = q::approval::kPathPostClosed.arg(selector).arg(2).arg("A2");
        EXPECT_EQ(asker.told, QStringList{ended});
        EXPECT_EQ(engine(k, "A1").decide(stepOf(k, key, "A1"), true, "好").message, ended);
        EXPECT_EQ(trail(k, key), "1/A1/o");
        EXPECT_EQ(state(k, key), "pending");

        // A path whose first step's post was deleted: a new request is not submitted at all.
        sql(QStringLiteral("DELETE FROM %1").arg(f.pathTable));
        pathStep(k, 1, "A3");
        ASSERT_EQ(q::organisation::posts::deletePost("A3", db()), QString());
        if (isSheet(k))
            sql("DELETE FROM 考勤表 WHERE 考勤表ID = ?", {key});
        const QVariant second = request(k);
        EXPECT_EQ(submit(k, second).outcome, Outcome::Refused);
        // (The sheets' first step counts only when its post exists: theirs is the missing path.)
        EXPECT_EQ(asker.told.last(), f.firstStepNeedsOrg ? f.noPathMessage
                                                         : q::approval::kPathPostClosed.arg(selector).arg(1).arg("A3"));
        EXPECT_EQ(trail(k, second), "");
        EXPECT_EQ(state(k, second), "unsubmitted");

        sql(QStringLiteral("DELETE FROM %1").arg(f.pathTable));
        sql("UPDATE 岗位信息new SET 终止日期 = NULL WHERE 岗位代号 = 'A2'");
        post("A3", "D2");
    }
    // The head's post revoked: the head step has nobody to go to.
    pathStep(FlowKind::Hire, 1, "A1");
    headFlag(FlowKind::Hire, true);
    q::organisation::posts::revokePost(db(), "H1", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "撤销");
    const QVariant key = request(FlowKind::Hire);
    EXPECT_EQ(submit(FlowKind::Hire, key).outcome, Outcome::Refused);
    EXPECT_EQ(state(FlowKind::Hire, key), "unsubmitted");
}

TEST_F(FlowTest, RoutingFollowsTheCurrentCategoryOfTheRequestsPost)
{
    sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C2', '技术')");
    pathStep(FlowKind::Hire, 1, "A1");
    pathStep(FlowKind::Hire, 2, "A2");
    pathStep(FlowKind::Hire, 1, "A2", "C2");
    pathStep(FlowKind::Hire, 3, "A3", "C2");
    const QVariant key = request(FlowKind::Hire);
    ASSERT_EQ(submit(FlowKind::Hire, key).outcome, Outcome::Submitted);
    sql("UPDATE 岗位信息new SET 岗位类别代号 = 'C2' WHERE 岗位代号 = 'K1'");
    EXPECT_EQ(engine(FlowKind::Hire, "A1").decide(stepOf(FlowKind::Hire, key, "A1"), true, {}).outcome,
              Outcome::Routed);
    EXPECT_EQ(trail(FlowKind::Hire, key), "1/A1/+,3/A3/o");
}

} // namespace

namespace {

// A confirmation's own fields go with its first submission; a resubmission stamps the time
// again and leaves them.
TEST_F(FlowTest, AConfirmationWritesItsOwnFieldsWithTheFirstSubmissionOnly)
{
    pathStep(FlowKind::Confirmation, 1, "A1");
    const QVariant key = request(FlowKind::Confirmation);
    q::approval::SubmitInput in;
    in.requestKey = key;
    in.firstSubmitColumns = {{"试用情况", QStringLiteral("表现良好")}, {"转正日期", QDate(2026, 4, 1)}};
    ASSERT_EQ(engine(FlowKind::Confirmation, "K1").submitFirstStep(in).outcome, Outcome::Submitted);
    EXPECT_EQ(value("SELECT 试用情况 FROM 员工档案 WHERE ID = ?", {key}).toString(), "表现良好");
    EXPECT_EQ(q::Query::toDate(value("SELECT 转正日期 FROM 员工档案 WHERE ID = ?", {key})),
              QDate(2026, 4, 1));
    EXPECT_EQ(engine(FlowKind::Confirmation, "A1")
                  .handBack(stepOf(FlowKind::Confirmation, key, "A1"), "补评价")
                  .outcome,
              Outcome::Returned);
    in.firstSubmitColumns = {{"试用情况", QStringLiteral("改过")}};
    EXPECT_EQ(engine(FlowKind::Confirmation, "K1").submitFirstStep(in).outcome, Outcome::Resubmitted);
    EXPECT_EQ(value("SELECT 试用情况 FROM 员工档案 WHERE ID = ?", {key}).toString(), "表现良好");
    EXPECT_EQ(value("SELECT 退回管理处 FROM 员工档案 WHERE ID = ?", {key}).toInt(), 0);
    EXPECT_EQ(trail(FlowKind::Confirmation, key), "1/A1/o");
}

} // namespace

namespace {

// Agreeing to a request whose post is gone, or has no category, or a category no 岗位类别 row
// names, would find no next path row and end the request approved, skipping the approvers still
// to come. It is refused instead, and the step stays open until the post is put right; the
// submission of such a request is refused the same way.
TEST_F(FlowTest, WithoutThePathOfItsPostsCategoryARequestIsNeitherAgreedNorSubmitted)
{
    const std::pair<const char*, const char*> breaks[] = {
        {"post gone", "DELETE FROM 岗位信息new WHERE 岗位代号 = 'K1'"},
        {"no category", "UPDATE 岗位信息new SET 岗位类别代号 = NULL WHERE 岗位代号 = 'K1'"},
        {"unknown category", "UPDATE 岗位信息new SET 岗位类别代号 = 'C9' WHERE 岗位代号 = 'K1'"},
    };
    for (const FlowKind k : {FlowKind::Hire, FlowKind::RecordChange, FlowKind::Confirmation}) {
        pathStep(k, 1, "A1");
        pathStep(k, 2, "A2");
    }
    for (const FlowKind k : {FlowKind::Hire, FlowKind::RecordChange, FlowKind::Confirmation}) {
        for (const auto& [name, broken] : breaks) {
            const std::string at = std::string(flowName(k)) + ", " + name;
            const QVariant key = request(k);
            ASSERT_EQ(submit(k, key).outcome, Outcome::Submitted) << at;
            const QVariant unsent = request(k);
            asker.told.clear();
            sql(broken);

            EXPECT_EQ(engine(k, "A1").approveAndRoute(stepOf(k, key, "A1"), "好").outcome, Outcome::Refused)
                << at;
            EXPECT_EQ(engine(k, "A1").decide(stepOf(k, key, "A1"), true, "好").message,
                      q::approval::kPostCategoryLost)
                << at;
            EXPECT_FALSE(engine(k, "A1").agreeingEnds(stepOf(k, key, "A1"))) << at;
            EXPECT_EQ(trail(k, key), "1/A1/o") << at;
            EXPECT_EQ(state(k, key), "pending") << at;
            EXPECT_EQ(submit(k, unsent).outcome, Outcome::Refused) << at;
            EXPECT_EQ(state(k, unsent), "unsubmitted") << at;
            EXPECT_EQ(asker.told,
                      (QStringList{q::approval::kPostCategoryLost, q::approval::kPostCategoryLost}))
                << at;

            // Put right, the same step goes on along the path.
            sql("DELETE FROM 岗位信息new WHERE 岗位代号 = 'K1'");
            post("K1", "D1");
            sql("UPDATE 岗位信息new SET 岗位类别代号 = 'C1' WHERE 岗位代号 = 'K1'");
            EXPECT_EQ(engine(k, "A1").decide(stepOf(k, key, "A1"), true, "好").outcome, Outcome::Routed)
                << at;
            EXPECT_EQ(trail(k, key), "1/A1/+,2/A2/o") << at;
        }
    }
}

} // namespace

namespace {

// The flows whose path is not chosen by a post's category: the path of the request's type, or a
// copy of a flow made onto the request. Each case sets up a request of the flow, ready to
// submit from post K1, whose path asks A1 at step 1 and A2 at step 2.
struct LostPathCase
{
    const char* name;
    q::approval::ApprovalFlowSpec (*flow)();
    std::vector<const char*> setup;
    const char* keyOf; // reads the request's key
};

const LostPathCase kLostPathCases[] = {
    {"PaySheet",
     q::approval::paySheetFlow,
     {"INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号) VALUES ('G1', 'T1', '202603', 1, 1)",
      "INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 1, 'D2', 'A1')",
      "INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 2, 'D2', 'A2')"},
     "SELECT 工资单编号 FROM 工资单"},
    {"MonthlySheet",
     q::approval::monthlySheetFlow,
     {"INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 流水号, 按小时) VALUES ('00000001', 1, "
      "'D1', '202603', 1, 0)",
      "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (1, 1, 'D2', 'A1')",
      "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (1, 2, 'D2', 'A2')"},
     "SELECT 考勤表ID FROM 考勤表"},
    {"HourSheet",
     q::approval::hourSheetFlow,
     {"INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 流水号, 按小时) VALUES ('00000001', 1, "
      "'D1', '202603', 1, 1)",
      "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (1, 1, 'D2', 'A1')",
      "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (1, 2, 'D2', 'A2')"},
     "SELECT 考勤表ID FROM 考勤表"},
    // The bonus sheet's path is the copy made at its submission; the copy is what gets lost.
    {"BonusSheet",
     q::approval::bonusSheetFlow,
     {"INSERT INTO 奖金单 (编号, 流水号, 制单部门, 标题) VALUES ('J1', 1, 'D1', '年终奖')",
      "INSERT INTO 奖金类审批流程设置 (编号, 提交部门) VALUES ('F1', 'D1 ')",
      "INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位) VALUES ('F1', 1, 'D2', 'A1')",
      "INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位) VALUES ('F1', 2, 'D2', 'A2')"},
     "SELECT 编号 FROM 奖金单"},
};

void PrintTo(const LostPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class LostPathCases : public FlowTest, public ::testing::WithParamInterface<LostPathCase>
{
};

// A request whose path rows are gone between two steps cannot tell its next approver: agreeing
// would end it approved and apply it, skipping the approvers still to come. The agreement is
// refused, the step stays open, and once the path is back the same step goes on along it.
TEST_P(LostPathCases, AgreeingWithoutItsPathIsRefusedAndTheStepStaysOpen)
{
    const LostPathCase& c = GetParam();
    const q::approval::ApprovalFlowSpec f = c.flow();
    for (const char* statement : c.setup)
        sql(statement);
    const QVariant key = value(c.keyOf);
    const auto as = [&](const char* post) {
        return q::approval::ApprovalStepEngine(db(), f, operatorIn(post), asker, now);
    };
    q::approval::SubmitInput in;
    in.requestKey = key;
    ASSERT_EQ(as("K1").submitFirstStep(in).outcome, Outcome::Submitted);
    ASSERT_EQ(trail(f, key), "1/A1/o");
    const QVariant selector = value(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(f.selector == q::approval::Selector::RequestKey ? f.stepKeyOnRequest() : f.selectorColumn,
                 f.requestTable, f.requestKey),
        {key});
    sql(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(f.pathTable, f.pathSelector), {selector});
    asker.told.clear();

    EXPECT_EQ(as("A1").approveAndRoute(stepOf(f, key, "A1"), "好").outcome, Outcome::Refused);
    EXPECT_EQ(asker.told, QStringList{q::approval::kPathLost});
    EXPECT_EQ(as("A1").decide(stepOf(f, key, "A1"), true, "好").message, q::approval::kPathLost);
    EXPECT_FALSE(as("A1").agreeingEnds(stepOf(f, key, "A1")));
    EXPECT_EQ(trail(f, key), "1/A1/o");
    EXPECT_EQ(state(f, key), "pending");

    for (const auto& [number, post] : {std::pair{1, "A1"}, std::pair{2, "A2"}})
        sql(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, 'D2', ?)")
                .arg(f.pathTable, f.pathSelector, f.pathNumber, f.pathDept, f.pathPost),
            {selector, number, QString::fromUtf8(post)});
    EXPECT_EQ(as("A1").decide(stepOf(f, key, "A1"), true, "好").outcome, Outcome::Routed);
    EXPECT_EQ(trail(f, key), "1/A1/+,2/A2/o");
}

INSTANTIATE_TEST_SUITE_P(Flows, LostPathCases, ::testing::ValuesIn(kLostPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
