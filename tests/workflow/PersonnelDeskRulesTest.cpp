// The personnel approval desk's rules: routing, the inbox, the request views and the final
// actions of an approved hire, record change and confirmation.

#include "PersonnelDeskFixture.h"

#include "core/Password.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/StaffNumber.h"
#include "shell/LoginRules.h"

using namespace qt_test;
using namespace q::workflow::desk;
using q::approval::Outcome;

namespace {

// Shared base of the desk tests. It adds cheap password hashing for each test and an opt-in
// numbering rule, so a test that doesn't call numberRule() runs without the rows numberRule()
// enters.
class DeskRules : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // Approving a hire hashes the default password and some tests verify that hash, so the
        // hashing cost is lowered before the test body runs.
        q::setMinimalPasswordCost(true);
    }
    // Rule category 'A' (option 1, no mask) for the employee category 正式工, counter at Null.
    void numberRule()
    {
        // The three rows hang together: the category name 正式工 leads to code A, code A to option 1,
        // and the last row holds the counters. That row has two of them, 流水号 for hires and 正式流水号
        // for formal numbers at confirmation. Both start at Null here, and the first number drawn
        // for a hire is A0001.
        sql("INSERT INTO 员工类别 (类别编号, 类别名称, 类别码) VALUES ('01', '正式工', 'A')");
        sql("INSERT INTO 员工工号编码规则名称 (类别码, 编码类别名称, 编码规则) VALUES ('A', '职员', 1)");
        sql("INSERT INTO 员工工号编码规则 (类别代码) VALUES ('A')");
    }
};

// ---------------------------------------------------------------- routing

struct RouteCase
{
    const char* name;
    // Step number and approving post of each path row. The numbers may have gaps, as in 1, 4, 7.
    std::vector<std::pair<int, const char*>> path;
    // With the flag set, the request first goes to the head's post H1 as step 0, ahead of the path
    // rows.
    bool head;
    std::vector<const char*> agreeing; // posts agreeing in turn
    // The expected steps in order, each written as step number, post and mark: + is an agreed step
    // and o an open one. "1/A1/+,2/A2/o" means that A1 has agreed and A2 is still to decide.
    const char* trail;
    const char* state;
};

class DeskRouting : public DeskRules, public ::testing::WithParamInterface<RouteCase>
{
};

// The path rows and the head flag are entered before the request is submitted, because submitting
// already picks the first step. Each agreement then either opens the next step or ends the
// request, and the trail and state are compared once the listed posts have agreed.
TEST_P(DeskRouting, NextStepIsThePathRowAboveTheStepsSoFar)
{
    const RouteCase& c = GetParam();
    for (const auto& [n, post] : c.path)
        pathStep(FlowKind::RecordChange, n, post);
    headFlag(FlowKind::RecordChange, c.head);
    const qint64 id = stageChange();
    ASSERT_EQ(submit(FlowKind::RecordChange, id).outcome, Outcome::Submitted);
    for (const char* post : c.agreeing)
        EXPECT_TRUE(agree(Kind::Change, id, {}, post).refusal.isEmpty()) << post;
    EXPECT_EQ(trail(FlowKind::RecordChange, id), c.trail);
    EXPECT_EQ(state(FlowKind::RecordChange, id), c.state);
}

// The expected trails fit one rule: the next step is the lowest path row above both the number of
// steps taken and the last step number. After step 0 one step is taken, so row 1 is passed over
// and row 2 follows; a path with row 1 alone is then finished. After steps 1 and 4 the count of
// two would pick row 4 again, but the last step number moves it on to 7.
const RouteCase kRoutes[] = {
    {"PathInOrder", {{1, "A1"}, {2, "A2"}}, false, {"A1", "A2"}, "1/A1/+,2/A2/+", "approved"},
    {"HeadStepPassesOverPathRowOne",
     {{1, "A1"}, {2, "A2"}, {3, "A3"}},
     true,
     {"H1", "A2", "A3"},
     "0/H1/+,2/A2/+,3/A3/+",
     "approved"},
    {"HeadStepEndsAOneRowPath", {{1, "A1"}}, true, {"H1"}, "0/H1/+", "approved"},
    {"GapsNeverRepeatAStep",
     {{1, "A1"}, {4, "A2"}, {7, "A3"}},
     false,
     {"A1", "A2"},
     "1/A1/+,4/A2/+,7/A3/o",
     "pending"},
};
// The case name becomes the end of the test's name. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique, so a new case must not have blanks or reuse
// a name.
INSTANTIATE_TEST_SUITE_P(Cases, DeskRouting, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- inbox and views

TEST_F(DeskRules, TheInboxListsOpenStepsOfTheOperatorsPost)
{
    // Two requests of different kinds wait at the same post A1, so each list must pick out its own
    // kind. A1's list of changes and A2's list of hires have to stay empty.
    const qint64 hire = submitted(Kind::Hire);
    const qint64 confirmation = submitted(Kind::Confirmation);
    const auto hires = loadDeskInbox(db(), Kind::Hire, "D2", "A1", false);
    ASSERT_EQ(hires.size(), 1u);
    EXPECT_EQ(hires[0].requestId, hire);
    // A hire's entry shows the post's department, the submitter's name in brackets and the new
    // employee's name. A confirmation's entry further down has no submitter.
    EXPECT_EQ(hires[0].text, "办公室[员工E0] 张三");
    const auto confirmations = loadDeskInbox(db(), Kind::Confirmation, "D2", "A1", true);
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].requestId, confirmation);
    EXPECT_EQ(confirmations[0].text, "办公室 王五");
    EXPECT_TRUE(loadDeskInbox(db(), Kind::Hire, "D2", "A2", false).empty());
    EXPECT_TRUE(loadDeskInbox(db(), Kind::Change, "D2", "A1", false).empty());
    // A request sent back leaves the inbox until it is submitted again.
    EXPECT_EQ(returnRequest(db(), operatorIn("A1"), decision(Kind::Hire, hire, "A1", "补充照片"), now), "");
    EXPECT_TRUE(loadDeskInbox(db(), Kind::Hire, "D2", "A1", false).empty());
    EXPECT_EQ(state(FlowKind::Hire, hire), "returned");
    ASSERT_EQ(submit(FlowKind::Hire, hire).outcome, Outcome::Resubmitted);
    // Exactly one entry: submitting again puts the returned request back in front of A1 without
    // leaving a second open step for it in the inbox.
    EXPECT_EQ(loadDeskInbox(db(), Kind::Hire, "D2", "A1", false).size(), 1u);
}

// The same two hires are listed in both orders. The data are arranged so that the order by time
// and the order by name are opposites, and a sort flag that is ignored fails one of the two
// checks.
TEST_F(DeskRules, TheInboxSortsBySubmissionOrByName)
{
    pathStep(FlowKind::Hire, 1, "A1");
    const qint64 late = stageHire("甲");
    // The second hire needs an identity number of its own, because staging refuses a person who
    // already stands under the same number.
    const qint64 early = stageHire("乙", true, "110101199001011242");
    for (qint64 id : {late, early})
        ASSERT_EQ(submit(FlowKind::Hire, id).outcome, Outcome::Submitted);
    // The hire staged second gets the earlier submission time, so the expected order by time is
    // the reverse of the order in which the rows were created and can't come out right by ID
    // alone.
    sql("UPDATE 员工档案Temp SET 提交时间 = ? WHERE ID = ?",
        {QDateTime(QDate(2026, 3, 8), QTime(9, 0)), early});
    const auto order = [&](bool byName) {
        std::vector<qint64> ids;
        for (const InboxEntry& e : loadDeskInbox(db(), Kind::Hire, "D2", "A1", byName))
            ids.push_back(e.requestId);
        return ids;
    };
    EXPECT_EQ(order(false), (std::vector<qint64>{early, late}));
    // The later hire gets the name that sorts first. With A and B the expected order doesn't
    // depend on how the database collates Chinese characters.
    sql("UPDATE 员工档案Temp SET 姓名 = 'A' WHERE ID = ?", {late});
    sql("UPDATE 员工档案Temp SET 姓名 = 'B' WHERE ID = ?", {early});
    EXPECT_EQ(order(true), (std::vector<qint64>{late, early}));
}

// Checks the view at its two ends and at chosen items in between. The row count is fixed at 86, so
// adding or dropping an item of the hire view has to be followed here.
TEST_F(DeskRules, TheHireViewShowsTheStagedDataPhotoAndTrail)
{
    const qint64 id = submitted(Kind::Hire);
    const RequestView v = hireView(db(), id, "操作员");
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.dept, "办公室");
    EXPECT_EQ(v.postCode, "K1");
    ASSERT_EQ(v.rows.size(), 86u);
    // The first row is the temporary staff number, built from the request's ID padded with zeros
    // to six digits: ID 12 gives LS-000012. The hire's post is reserved under the same number
    // until the hire is decided.
    EXPECT_EQ(v.rows.front().newValue, QStringLiteral("LS-%1").arg(id, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(v.rows.back().name, "原籍地址");
    const auto item = [&](const QString& label) {
        // Returns the value of the first row with the label. An unknown label gives "?", so a
        // renamed item can be told from one that is merely empty.
        for (const DetailRow& r : v.rows)
            if (r.name == label)
                return r.newValue;
        return QStringLiteral("?");
    };
    EXPECT_EQ(item("拟入岗位"), "岗位K1");
    EXPECT_EQ(item("试用期"), "是");
    EXPECT_EQ(item("入司日期"), "2026-03-01");
    // The hire view leaves out the trailing zero of an amount, while the change view shows two
    // decimals, 3000.50.
    EXPECT_EQ(item("基本工资"), "3000.5");
    EXPECT_TRUE(v.hasPhoto);
    EXPECT_EQ(v.photo, QByteArray("PNGDATA"));
    ASSERT_EQ(v.trail.size(), 1u);
    EXPECT_EQ(v.trail[0].shown, "审核部 操作员"); // the open step is the operator's
    EXPECT_EQ(v.openStepId(), stepOf(FlowKind::Hire, id, "A1").stepId);
}

// The view compares the staged copy with the employee's present record and lists an item when the
// two differ. It needs both sides: once E1's record is deleted there is nothing to compare with,
// and the view reports that it was not found instead of listing rows without old values.
TEST_F(DeskRules, TheChangeViewListsOnlyDifferingItemsNewBesideOld)
{
    const qint64 id = submitted(Kind::Change);
    const RequestView v = changeView(db(), id, "操作员");
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.staffNo, "E1");
    std::vector<QStringList> rows;
    for (const DetailRow& r : v.rows)
        rows.push_back({r.name, r.newValue, r.oldValue});
    EXPECT_EQ(rows, (std::vector<QStringList>{{"姓名", "新名", "旧名"},
                                              {"基本工资", "3000.50", "3000.00"},
                                              {"开户银行", "农行", "工行"}}));
    sql("DELETE FROM 员工档案 WHERE 工号 = 'E1'");
    EXPECT_FALSE(changeView(db(), id, "操作员").found);
}

// The department and post come from the holdings on the current day, not from a value stored with
// the request. The view is therefore read twice: while the employee holds K9, and after each
// holding of K9 has been ended as of today. An end date is the first day off the post, so the
// second view has no post code and shows kNoPostDept as the department.
TEST_F(DeskRules, TheConfirmationViewShowsTheProbation)
{
    const qint64 id = submitted(Kind::Confirmation);
    RequestView v = confirmationView(db(), id, "操作员");
    EXPECT_EQ(v.dept, "办公室");
    ASSERT_EQ(v.rows.size(), 7u);
    EXPECT_EQ(v.rows[2].newValue, "岗位K9");
    EXPECT_EQ(v.rows[6].newValue, "良好");
    // Off his post from today: he holds none today.
    for (const q::organisation::PostHolding& h : q::organisation::holdingsOfPost(db(), "K9"))
        q::organisation::endHolding(db(), h.id, QDate::currentDate(), QStringLiteral("离岗"));
    v = confirmationView(db(), id, "操作员");
    EXPECT_EQ(v.dept, kNoPostDept);
    EXPECT_EQ(v.postCode, "");
}

// Each of the four lists has one staged row. Start and end years are joined into one cell, such as
// "2010 - 2014", so the cell positions checked here are those of the displayed list and not of the
// table's columns.
TEST_F(DeskRules, SideListsShowTheStagedRows)
{
    const qint64 id = stageHire();
    const SideLists s = loadPendingSideLists(db(), id);
    ASSERT_EQ(s.relations.size(), 1u);
    EXPECT_EQ(s.relations[0].cells.mid(0, 2), (QStringList{"李四", "父亲"}));
    ASSERT_EQ(s.education.size(), 1u);
    EXPECT_EQ(s.education[0].cells[0], "2010 - 2014");
    EXPECT_EQ(s.education[0].cells[7], "是");
    ASSERT_EQ(s.work.size(), 1u);
    EXPECT_EQ(s.work[0].cells.mid(0, 3), (QStringList{"2014 - 2020", "某公司", "会计"}));
    ASSERT_EQ(s.certificates.size(), 1u);
    EXPECT_EQ(s.certificates[0].cells.mid(0, 2), (QStringList{"电工证", "2020-05-06"}));
    // An ID without staged rows gives an empty list and no failure.
    EXPECT_TRUE(loadPendingSideLists(db(), id + 100).relations.empty());
}

// ---------------------------------------------------------------- applying a hire

TEST_F(DeskRules, AnApprovedHireBecomesAnEmployeeWithSidesPhotoAndPost)
{
    const qint64 id = submitted(Kind::Hire);
    // The temporary number is read before the agreement, so that the end of the test can show that
    // the staged row still carries it.
    const QString temp = value("SELECT 工号 FROM 员工档案Temp WHERE ID = ?", {id}).toString();
    // The path has one step, so A1 is the last approver and a staff number has to be chosen before
    // agreeing.
    EXPECT_TRUE(agreeNeedsStaffNumber(db(), operatorIn("A1"), decision(Kind::Hire, id), false));
    // The choice holds the number, whether it was drawn from the counter, and its serial. With
    // false it counts as typed, and the serial 7 still ends up in the employee's 序 column, which
    // is read back below.
    const AgreeResult r = agree(Kind::Hire, id, StaffNumberChoice{"E100", false, 7});
    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.outcome, Outcome::Approved);
    EXPECT_EQ(r.staffNumber, "E100");
    EXPECT_EQ(state(FlowKind::Hire, id), "approved");

    // Reads the new employee's row back under the number just given. The values come from three
    // sources: the staged row, defaults such as 无 for 离职类别, and the password setting.
    q::Query e(db(), "SELECT 姓名, 序, 岗位编号, 证件名, 外籍, 离职类别, 最低标准缴纳, CzyDH, 提交部门, "
                     "岗位薪金, 入职日期, "
                     "帐号密码 FROM 员工档案 WHERE 工号 = 'E100'");
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.str(0), "张三");
    EXPECT_EQ(e.integer(1), 7);
    EXPECT_EQ(e.str(2), "K1");
    EXPECT_EQ(e.str(3), "护照");
    EXPECT_EQ(e.integer(4), 1);
    EXPECT_EQ(e.str(5), "无");
    EXPECT_EQ(e.str(6), "3000");
    EXPECT_EQ(e.str(7), "E0"); // the submitter's stamp, not the approver's
    EXPECT_EQ(e.str(8), "D1");
    EXPECT_EQ(e.money(9).toString(), "3000.5");
    EXPECT_EQ(e.date(10), QDate(2026, 3, 1));
    EXPECT_NE(e.str(11), QStringLiteral("579")); // kept as a hash only
    EXPECT_TRUE(q::verifyPassword(e.str(11), QStringLiteral("579")));
    EXPECT_TRUE(q::shell::checkEmployeePassword(db(), "E100", QStringLiteral("579"))); // he can log in

    // One row in each table shows that the staged rows were copied under the new number, and
    // copied once.
    for (const char* table : {"社会关系new", "教育经历new", "工作经历new", "操作证New", "员工照片"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 工号 = 'E100'").arg(table)), 1)
            << table;
    EXPECT_EQ(value("SELECT 公司名称 FROM 工作经历new WHERE 工号 = 'E100'").toString(), "某公司");
    EXPECT_EQ(value("SELECT 照片 FROM 员工照片 WHERE 工号 = 'E100'").toByteArray(), QByteArray("PNGDATA"));
    // The post passes from the temporary number to E100 and its reservation column is cleared.
    // Were either left as it was, the post would still count as waiting for the hire.
    EXPECT_EQ(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").toString(), "E100");
    EXPECT_TRUE(value("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").isNull());
    q::Query h(db(),
               "SELECT 岗位代号, 主要岗位, 入岗日期, 离岗日期 FROM 岗位员工new WHERE 员工代号 = 'E100'");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.str(0), "K1");
    EXPECT_TRUE(q::Query::toBool(h.value(1)));
    // The holding begins on the hire date, not on the day of the agreement, and has no end date.
    // The last next() makes sure that there is no second holding.
    EXPECT_EQ(h.date(2), QDate(2026, 3, 1));
    EXPECT_TRUE(h.isNull(3));
    EXPECT_FALSE(h.next());
    // The staged rows stay as they were.
    EXPECT_EQ(value("SELECT 工号 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), temp);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new_temp WHERE TempID = ?", {id}), 1);
}

// With two steps, the first agreement passes the hire on without asking for a number or creating
// an employee. The last one can't do without a number: it is refused as a whole, A2's step stays
// open, and A1's earlier agreement is kept.
TEST_F(DeskRules, AHireBeforeTheLastStepIsOnlyRouted)
{
    const qint64 id = submitted(Kind::Hire, {"A1", "A2"});
    EXPECT_FALSE(agreeNeedsStaffNumber(db(), operatorIn("A1"), decision(Kind::Hire, id), false));
    EXPECT_EQ(agree(Kind::Hire, id).outcome, Outcome::Routed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 姓名 = '张三'"), 0);
    // At the last step a number is required: without one nothing is written.
    const AgreeResult r = agree(Kind::Hire, id, {}, "A2");
    EXPECT_EQ(r.refusal, kNumberNeeded);
    EXPECT_EQ(trail(FlowKind::Hire, id), "1/A1/+,2/A2/o");
}

// E0 already belongs to the submitter of the test's requests. The refusal has to undo the step as
// well as the employee, so the trail still shows A1's step as open. The same rules can be asked
// beforehand through checkTypedStaffNumber, where blanks alone count as a missing number and an
// empty refusal means that the number may be used.
TEST_F(DeskRules, ATakenNumberRefusesTheWholeAgreement)
{
    const qint64 id = submitted(Kind::Hire);
    const AgreeResult r = agree(Kind::Hire, id, typed("E0"));
    EXPECT_EQ(r.refusal, kNumberTaken);
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    EXPECT_EQ(trail(FlowKind::Hire, id), "1/A1/o");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 姓名 = '张三'"), 0);
    EXPECT_EQ(checkTypedStaffNumber(db(), "  ", false).refusal, kNumberMissing);
    EXPECT_EQ(checkTypedStaffNumber(db(), "E0", false).refusal, kNumberTaken);
    EXPECT_EQ(checkTypedStaffNumber(db(), "E9", false).refusal, "");
}

// Drawing a number only proposes it: the counter is still Null after the draw and becomes 1 when
// the agreement uses the number. A dialog that is cancelled after the draw therefore uses up no
// number.
TEST_F(DeskRules, ADrawnNumberAdvancesTheCounterOnlyWhenApplied)
{
    numberRule();
    const qint64 id = submitted(Kind::Hire);
    const auto ask = staffNumberAsk(db(), Kind::Hire, id);
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(ask->caption(), "新员工姓名：张三");
    const DrawnNumber d = drawStaffNumber(db(), *ask);
    // Category code A followed by the first serial in four digits.
    EXPECT_EQ(d.number, "A0001");
    EXPECT_TRUE(value("SELECT 流水号 FROM 员工工号编码规则").isNull());
    const AgreeResult r = agree(Kind::Hire, id, StaffNumberChoice{d.number, true, d.serial});
    EXPECT_EQ(r.staffNumber, "A0001");
    EXPECT_EQ(value("SELECT 序 FROM 员工档案 WHERE 工号 = 'A0001'").toInt(), 1);
    EXPECT_EQ(value("SELECT 流水号 FROM 员工工号编码规则").toInt(), 1);
    // Without a rule the draw is refused.
    StaffNumberAsk other = *ask;
    // numberRule() enters 正式工 and no other category, so a draw for 临时工 finds no rule. The refusal
    // takes the place of a number.
    other.categoryName = "临时工";
    EXPECT_EQ(drawStaffNumber(db(), other).refusal, kNoNumberRule);
}

// A number was drawn and confirmed, and then something changes before the agreement. In each case
// the agreement must refuse with a text naming the confirmed number, and must not quietly give
// another one.
TEST_F(DeskRules, TheHireGetsTheDrawnNumberConfirmedOrTheAgreementSaysWhyNot)
{
    numberRule();
    const qint64 id = submitted(Kind::Hire);
    const DrawnNumber d = drawStaffNumber(db(), *staffNumberAsk(db(), Kind::Hire, id));
    ASSERT_EQ(d.number, "A0001");
    const StaffNumberChoice confirmed{d.number, true, d.serial};
    const struct
    {
        // The statement that spoils the confirmed number and the one that takes it back. The cases
        // run against the same request, so each must leave the database as it found it.
        const char *meanwhile, *undo;
        QString refusal;
    } cases[] = {
        {"INSERT INTO 招聘人员信息 (工号, 姓名) VALUES ('A0001', '李四')", "DELETE FROM 招聘人员信息",
         confirmedNumberTaken("A0001")},
        {"UPDATE 员工工号编码规则名称 SET 编码规则 = 0", "UPDATE 员工工号编码规则名称 SET 编码规则 = 1",
         confirmedNumberNotDrawn("A0001")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        sql(QString::fromUtf8(c.meanwhile));
        EXPECT_EQ(agree(Kind::Hire, id, confirmed).refusal, c.refusal);
        EXPECT_EQ(state(FlowKind::Hire, id), "pending");
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 姓名 = '张三'"), 0);
        EXPECT_TRUE(value("SELECT 流水号 FROM 员工工号编码规则").isNull()); // the claim is undone
        sql(QString::fromUtf8(c.undo));
    }
    // The very choice that was refused twice is accepted once both causes are gone, which shows
    // that the refusals left the request and the counter usable.
    const AgreeResult r = agree(Kind::Hire, id, confirmed);
    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.staffNumber, "A0001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 姓名 = '张三' AND 工号 = 'A0001'"), 1);
}

// An empty setting must leave the password column Null. A hash of the empty text would be a
// password too, one that matches an empty entry at login.
TEST_F(DeskRules, AnEmptyPasswordSettingGivesTheNewEmployeeNoPassword)
{
    sql("UPDATE 系统设置表 SET 值 = '' WHERE 名称 = '员工默认密码'");
    EXPECT_EQ(newEmployeePassword(db()), "");
    const qint64 id = submitted(Kind::Hire);
    ASSERT_EQ(agree(Kind::Hire, id, typed("E100")).refusal, "");
    EXPECT_TRUE(value("SELECT 帐号密码 FROM 员工档案 WHERE 工号 = 'E100'").isNull());
}

// The first of two approvers agrees after the hire's post lost its category: the hire is
// neither ended nor applied, the second approver is not skipped, and nothing is written.
TEST_F(DeskRules, AHireWhosePostLostItsCategoryIsRefusedAndNotApplied)
{
    const qint64 id = submitted(Kind::Hire, {"A1", "A2"});
    const QString temp = value("SELECT 工号 FROM 员工档案Temp WHERE ID = ?", {id}).toString();
    // No category, as an older program left a post: the post editor refuses to save one without.
    sql("UPDATE 岗位信息new SET 岗位类别代号 = NULL WHERE 岗位代号 = 'K1'");
    EXPECT_FALSE(agreeNeedsStaffNumber(db(), operatorIn("A1"), decision(Kind::Hire, id), false));
    // A1 is the first of two approvers, so this agreement would normally just route the hire. The
    // lost category is noticed even here, and the number passed along is neither used nor reported
    // back.
    const AgreeResult r = agree(Kind::Hire, id, typed("E100"));
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.refusal, q::approval::kPostCategoryLost);
    EXPECT_EQ(r.staffNumber, "");
    EXPECT_EQ(trail(FlowKind::Hire, id), "1/A1/o");
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E100'"), 0);
    // The post is still reserved under the hire's temporary number, so the hire can go on once the
    // post has a category again.
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "K1").holder, temp);
}

// A revocation refuses a post a waiting hire reserved; an older database may still hold one that
// ended under its hire. The hire is not entered on it: the agreement is refused, nothing written.
TEST_F(DeskRules, AHireWhoseReservedPostEndedIsRefusedAndNotApplied)
{
    const qint64 id = submitted(Kind::Hire);
    // The end date of 5 March lies after the hire date of 1 March, and the agreement is refused
    // all the same: a post that still existed on the hire date is not enough.
    sql("UPDATE 岗位信息new SET 终止日期 = ? WHERE 岗位代号 = 'K1'", {QDate(2026, 3, 5)});
    const AgreeResult r = agree(Kind::Hire, id, typed("E100"));
    EXPECT_EQ(r.refusal, q::workflow::desk::kHirePostEnded);
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E100'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = 'K1'"), 0);
}

// A reservation that is gone is no reason to refuse, unlike a post that has ended. The employee is
// created, but the post is not entered for him, because without the reservation it may be meant
// for someone else.
TEST_F(DeskRules, AHireWhosePostWasReleasedGetsNoHolding)
{
    const qint64 id = submitted(Kind::Hire);
    {
        q::Transaction t(db());
        // Reservations are found by the hire's temporary number, so it is put together here in the
        // same form that the hire view shows.
        q::organisation::releaseReservations(db(), QStringLiteral("LS-%1").arg(id, 6, 10, QLatin1Char('0')));
        t.commit();
    }
    ASSERT_EQ(agree(Kind::Hire, id, typed("E100")).refusal, "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E100'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = 'K1'"), 0);
    EXPECT_TRUE(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").isNull());
}

// ---------------------------------------------------------------- record changes and confirmations

TEST_F(DeskRules, AnApprovedChangeIsCopiedOntoItsEmployeeOnly)
{
    // A second employee, untouched by the request, shows at the end that the update is limited to
    // E1.
    employee("E2", "A1");
    const qint64 id = submitted(Kind::Change);
    ASSERT_EQ(agree(Kind::Change, id).refusal, "");
    q::Query e(db(), "SELECT 姓名, 岗位薪金, 开户银行, 帐号密码, 岗位编号 FROM 员工档案 WHERE 工号 = 'E1'");
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.str(0), "新名");
    EXPECT_EQ(e.money(1).toString(), "3000.5");
    EXPECT_EQ(e.str(2), "工行"); // the bank stays
    EXPECT_EQ(e.str(3), "hash");
    // The stored password must survive a record change. The copy must not replace it with an empty
    // value or hash it again.
    EXPECT_EQ(e.str(4), "K1");
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'E2'").toString(), "员工E2");
}

// The approval copy has no place for the document type and the foreign flag. If the agreement
// wrote the copy over the whole record, both would be lost, so they are set on the employee first
// and read again after a change of the name alone.
TEST_F(DeskRules, AnApprovedChangeKeepsTheDocumentTypeAndForeignFlagTheCopyDoesNotCarry)
{
    pathStep(FlowKind::RecordChange, 1, "A1");
    const qint64 employeeId =
        qt_test::newRecord(db(), "E1", {"姓名", "岗位编号", "证件名", "外籍"},
                           {QStringLiteral("旧名"), QStringLiteral("K1"), QStringLiteral("护照"), 1});
    const q::personnel::LoadedRecord loaded = q::personnel::loadRecord(db(), employeeId, "D1 办公室");
    q::personnel::RecordValues v = loaded.values;
    v["txtName"] = "新名";
    const q::personnel::ApprovalCopyResult copy = q::personnel::saveApprovalCopy(
        db(), {employeeId, v, "K1 岗位K1", loaded.stamp, "D1 办公室", "D1", "E0"});
    ASSERT_EQ(copy.refusal, "");
    ASSERT_EQ(submit(FlowKind::RecordChange, copy.copyId).outcome, Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Change, copy.copyId).refusal, "");
    q::Query e(db(), "SELECT 姓名, 证件名, 外籍 FROM 员工档案 WHERE 工号 = 'E1'");
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.str(0), "新名");
    EXPECT_EQ(e.str(1), "护照");
    EXPECT_TRUE(e.boolean(2));
}

// The employee is deleted while his change waits. An update that matches no row would otherwise
// pass as approved, so the agreement is refused and A1's step remains open to be rejected or
// returned.
TEST_F(DeskRules, AChangeOfAMissingEmployeeIsRefusedAndStaysPending)
{
    const qint64 id = submitted(Kind::Change);
    sql("DELETE FROM 员工档案 WHERE 工号 = 'E1'");
    EXPECT_EQ(agree(Kind::Change, id).refusal, kChangeEmployeeMissing);
    EXPECT_EQ(state(FlowKind::RecordChange, id), "pending");
    EXPECT_EQ(trail(FlowKind::RecordChange, id), "1/A1/o");
}

// Whether a confirmation gives a formal number depends on the switch passed in by the caller, not
// on the request. The first confirmation runs with it on and receives a number, the second with it
// off and is approved without one.
TEST_F(DeskRules, AConfirmationGetsAFormalNumberOnlyWhenSwitchedOn)
{
    numberRule();
    const qint64 id = submitted(Kind::Confirmation);
    EXPECT_FALSE(agreeNeedsStaffNumber(db(), operatorIn("A1"), decision(Kind::Confirmation, id), false));
    EXPECT_TRUE(agreeNeedsStaffNumber(db(), operatorIn("A1"), decision(Kind::Confirmation, id), true));
    const auto ask = staffNumberAsk(db(), Kind::Confirmation, id);
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(ask->caption(), "转正员工：王五  系统编号【P1】");
    const AgreeResult r = q::workflow::desk::agreeRequest(db(), operatorIn("A1"), decision(Kind::Confirmation, id),
                                                StaffNumberChoice{"A0001", true, 1}, true, now);
    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(value("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {id}).toString(), "A0001");
    // Formal numbers have their own counter. It moves to 1 here while the counter for hires stays
    // Null, so the two series advance independently.
    EXPECT_EQ(value("SELECT 正式流水号 FROM 员工工号编码规则").toInt(), 1);
    EXPECT_TRUE(value("SELECT 流水号 FROM 员工工号编码规则").isNull());

    const qint64 other =
        qt_test::newRecord(db(), "P2", {"姓名", "岗位编号", "提交部门"},
                           {QStringLiteral("赵六"), QStringLiteral("K1"), QStringLiteral("D1")});
    ASSERT_EQ(submit(FlowKind::Confirmation, other).outcome, Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Confirmation, other).refusal, "");
    EXPECT_EQ(state(FlowKind::Confirmation, other), "approved");
    EXPECT_TRUE(value("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {other}).isNull());
}

// Blanks at either end are removed before the number is compared, so " E100" collides with E100
// and " E101\t" is stored as E101. A blank inside, as in "E1 01", is refused with a text of its
// own and not closed up.
TEST_F(DeskRules, ATypedNumberIsTakenTrimmedAndRefusedWhileAnyoneHoldsIt)
{
    q::personnel::NewRecord e;
    e.values = {{"txtName", "赵六"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
    e.staffNumber = QStringLiteral("E100");
    e.unplaced = true;
    ASSERT_EQ(q::personnel::saveNewRecord(db(), e).refusal, "");
    const qint64 hire = submitted(Kind::Hire);
    // " E100" is E100 with a blank before it: no second employee E100.
    EXPECT_EQ(agree(Kind::Hire, hire, typed(" E100")).refusal, kNumberTaken);
    EXPECT_EQ(agree(Kind::Hire, hire, typed("E1 01")).refusal, q::codeBlankRefusal("员工编号"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 姓名 = '张三'"), 0);
    const AgreeResult hired = agree(Kind::Hire, hire, typed(" E101\t"));
    ASSERT_EQ(hired.refusal, "");
    EXPECT_EQ(hired.staffNumber, "E101");
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'E101'").toString(), "张三");

    // A formal number is refused while another employee holds it as his formal number or as his
    // staff number.
    const qint64 first = submitted(Kind::Confirmation);
    ASSERT_EQ(agree(Kind::Confirmation, first, typed("F1"), "A1", true).refusal, "");
    const qint64 second =
        qt_test::newRecord(db(), "P2", {"姓名", "岗位编号", "提交部门"},
                           {QStringLiteral("钱七"), QStringLiteral("K1"), QStringLiteral("D1")});
    ASSERT_EQ(submit(FlowKind::Confirmation, second).outcome, Outcome::Submitted);
    // F1 is the formal number of the employee confirmed first, and E100 is the staff number of
    // another. Both block a formal number, so the check has to look in both columns.
    for (const char* held : {" F1", "E100"})
        EXPECT_EQ(agree(Kind::Confirmation, second, typed(held), "A1", true).refusal, kNumberTaken) << held;
    EXPECT_TRUE(value("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {second}).isNull());
    ASSERT_EQ(agree(Kind::Confirmation, second, typed("F2 "), "A1", true).refusal, "");
    EXPECT_EQ(value("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {second}).toString(), "F2");
}

// ---------------------------------------------------------------- who a number names

// A 工号 is nobody else's 正式工号 and the other way round, however it is typed.
TEST_F(DeskRules, ANumberNamesOnePersonInWhicheverColumnItIsHeld)
{
    using q::personnel::NumberHolder;
    // The confirmed employee P1 gets the formal number F200, so one person now answers to two
    // numbers, and neither may be given to anybody else.
    const qint64 confirmed = submitted(Kind::Confirmation);
    ASSERT_EQ(agree(Kind::Confirmation, confirmed, typed("F200"), "A1", true).refusal, "");
    q::personnel::NewRecord e;
    e.values = {{"txtName", "赵六"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
    e.unplaced = true;
    const qint64 hire = submitted(Kind::Hire);
    const QString invisible = q::codeInvisibleRefusal("员工编号");
    const struct
    {
        // Full-width letters and digits are read as their plain forms, so "F２００" is F200 and
        // taken. U+3164 shows as blank but is no ordinary space: it is refused as invisible and
        // not trimmed, even where the rest of the number is already taken.
        const char* typed;
        QString refusal;
    } cases[] = {
        {"F200", kNumberTaken}, {"Ｆ200", kNumberTaken},   {"F２００", kNumberTaken},
        {"P1", kNumberTaken},   {"F200\u3164", invisible}, {"\u3164", invisible},
    };
    for (const auto& c : cases) {
        const QString typedNumber = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typedNumber.toStdString());
        // Each spelling is put to the desk's check, to the agreement and to the form for new
        // records. The three must decide alike; the form merely has its own text for a number that
        // is taken.
        EXPECT_EQ(checkTypedStaffNumber(db(), typedNumber, false).refusal, c.refusal);
        EXPECT_EQ(agree(Kind::Hire, hire, typed(typedNumber)).refusal, c.refusal);
        e.staffNumber = typedNumber;
        EXPECT_EQ(q::personnel::saveNewRecord(db(), e).refusal,
                  c.refusal == kNumberTaken ? q::personnel::kStaffNumberTaken : c.refusal);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'F200' OR 正式工号 = 'F200'"), 1);
    // Looked up by the formal number, the holder is still given with his staff number P1, so a
    // message can name him by it.
    EXPECT_EQ(q::personnel::numberHolder(db(), "F200"),
              (NumberHolder{NumberHolder::Kind::Employee, confirmed, "P1"}));
    EXPECT_EQ(q::personnel::numberHolder(db(), "F201").kind, NumberHolder::Kind::Nobody);
}

// A drawn formal number steps over a number another employee holds as his 工号.
TEST_F(DeskRules, ADrawnFormalNumberIsNoOtherEmployeesStaffNumber)
{
    numberRule();
    // The formal counter stands at 0, so the next number in the series is A0001. The employee
    // saved below already has that as his staff number, and the draw goes on to A0002.
    sql("UPDATE 员工工号编码规则 SET 正式流水号 = 0");
    q::personnel::NewRecord e;
    e.values = {{"txtName", "赵六"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
    e.unplaced = true;
    e.staffNumber = "A0001";
    ASSERT_EQ(q::personnel::saveNewRecord(db(), e).refusal, "");
    const qint64 id = submitted(Kind::Confirmation);
    const auto ask = staffNumberAsk(db(), Kind::Confirmation, id);
    ASSERT_TRUE(ask.has_value());
    const DrawnNumber d = drawStaffNumber(db(), *ask);
    EXPECT_EQ(d.number, "A0002");
    ASSERT_EQ(q::workflow::desk::agreeRequest(db(), operatorIn("A1"), decision(Kind::Confirmation, id),
                                    StaffNumberChoice{d.number, true, d.serial}, true, now)
                  .refusal,
              "");
    EXPECT_EQ(value("SELECT 正式工号 FROM 员工档案 WHERE ID = ?", {id}).toString(), "A0002");
}

// Two clerks giving one number at the same moment, through different writers: it goes to one.
TEST_F(DeskRules, TwoWritersGivingOneNumberAtOnceGiveItToOne)
{
    // The path row for confirmations is entered once, ahead of the loop. That is why the
    // confirmation below is staged and submitted by hand, while submitted() prepares the hire
    // completely.
    pathStep(FlowKind::Confirmation, 1, "A1");
    for (const Kind other : {Kind::Confirmation, Kind::Hire}) {
        SCOPED_TRACE(other == Kind::Hire ? "hire" : "confirmation");
        // Each round has a number of its own. If both used the same one, the second round would
        // find it held from the first, and both writers would be refused.
        const QString number = other == Kind::Hire ? "N1" : "N2";
        const qint64 id = other == Kind::Hire ? submitted(Kind::Hire) : stageConfirmation();
        if (other == Kind::Confirmation) {
            ASSERT_EQ(submit(FlowKind::Confirmation, id).outcome, q::approval::Outcome::Submitted);
        }
        // The decision is built before the two writers start, so that inside the callback each
        // works through its own connection.
        const DeskDecision d = decision(other, id);
        const auto approver = operatorIn("A1");
        QString refusals[2];
        QString failure;
        twoConnections(
            [&](int who, q::Db& on) {
                if (who == 0) {
                    q::personnel::NewRecord e;
                    e.values = {{"txtName", "赵六"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
                    e.unplaced = true;
                    e.staffNumber = number;
                    refusals[0] = q::personnel::saveNewRecord(on, e).refusal;
                } else {
                    refusals[1] = agreeRequest(on, approver, d, typed(number), true, now).refusal;
                }
            },
            failure);
        ASSERT_EQ(failure, "");
        // Which writer wins is left open: one refusal must be empty and the other not. The counts
        // that follow show that one employee has the number and that it is claimed once in 员工编号占用.
        EXPECT_EQ(int(refusals[0].isEmpty()) + int(refusals[1].isEmpty()), 1)
            << refusals[0].toStdString() << refusals[1].toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ? OR 正式工号 = ?", {number, number}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工编号占用 WHERE 编号 = ?", {number}), 1);
    }
}

// One person is hired once: a second hire of him staged before the first was agreed is refused
// when it is agreed.
TEST_F(DeskRules, ASecondHireOfOnePersonIsRefusedWhenAgreed)
{
    const qint64 first = submitted(Kind::Hire);
    // Staged again under his number as an older version staged him, before staging asked who
    // stands for it.
    const qint64 second = stageHire(QStringLiteral("张三"), false, "110101199001011242");
    // The hire was staged under a number ending in 1242 to get past the check at staging, and is
    // now given the first hire's number directly in the table. The check at the agreement is the
    // one left to find the duplicate, and it names the first hire by his new number N1.
    sql("UPDATE 员工档案Temp SET 身份证号码 = '110101199001011234' WHERE ID = ?", {second});
    ASSERT_EQ(submit(FlowKind::Hire, second).outcome, q::approval::Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Hire, first, typed("N1")).refusal, "");
    const AgreeResult r = agree(Kind::Hire, second, typed("N2"));
    EXPECT_EQ(r.refusal, q::personnel::identityHeldRefusal(
                             {q::personnel::IdentityHolder::Kind::Employed, "N1", "张三"}));
    EXPECT_EQ(state(FlowKind::Hire, second), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 身份证号码 = '110101199001011234'"), 1);
}

// ---------------------------------------------------------------- one pending change

class DeskChanges : public DeskRules
{
protected:
    // Record ID of employee E1, filled in by SetUp() and used by the helpers below. If saving the
    // employee fails, the fatal assertion ends SetUp() and GoogleTest skips the test body, so no
    // test runs with 0.
    qint64 employeeId = 0;
    void SetUp() override
    {
        DeskRules::SetUp();
        pathStep(FlowKind::RecordChange, 1, "A1");
        q::personnel::NewRecord e;
        e.values = {
            {"txtName", "旧名"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}, {"txtTelPhone", "111"}};
        e.unplaced = true;
        e.staffNumber = "E1";
        const q::personnel::NewRecordResult r = q::personnel::saveNewRecord(db(), e);
        ASSERT_EQ(r.refusal, "");
        employeeId = r.id;
    }
    // A copy for approval of the record as loaded now, with one box changed.
    q::personnel::ApprovalCopyResult copy(q::Db& on, const char* control, const char* text)
    {
        // The record is loaded anew on the given connection for each copy, so the values and the
        // stamp belong together and describe the present state. Taking the connection as a
        // parameter lets two clerks copy at the same time.
        const q::personnel::LoadedRecord loaded = q::personnel::loadRecord(on, employeeId, "D1 办公室");
        q::personnel::RecordValues v = loaded.values;
        v[control] = text;
        return q::personnel::saveApprovalCopy(
            on, {employeeId, v, "K1 岗位K1", loaded.stamp, "D1 办公室", "D1", "E0"});
    }
    QString nameAndMobile()
    {
        // Name and mobile number in one text, such as 旧名/111, so one comparison shows both what a
        // change wrote and what it left alone.
        return value("SELECT 姓名 FROM 员工档案 WHERE ID = ?", {employeeId}).toString() + "/" +
               value("SELECT 手机号码 FROM 员工档案 WHERE ID = ?", {employeeId}).toString();
    }
};

// The second copy is refused although it touches another item and the first has not been submitted
// yet: a staged copy is enough to block. Changes made directly on the record are not blocked.
TEST_F(DeskChanges, AnApprovedChangeWritesOnlyWhatItChangedAndASecondWaitsForIt)
{
    const q::personnel::ApprovalCopyResult a = copy(db(), "txtName", "新名");
    ASSERT_EQ(a.refusal, "");
    EXPECT_EQ(copy(db(), "txtTelPhone", "222").refusal, q::personnel::kChangeAlreadyPending);
    // A direct change made while the copy waits is kept when the copy is approved.
    const q::personnel::LoadedRecord loaded = q::personnel::loadRecord(db(), employeeId, "D1 办公室");
    q::personnel::RecordValues v = loaded.values;
    v["txtTelPhone"] = "333";
    ASSERT_EQ(q::personnel::saveRecordChange(db(), {employeeId, v, loaded.stamp, "E0"}).refusal, "");
    ASSERT_EQ(submit(FlowKind::RecordChange, a.copyId).outcome, q::approval::Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Change, a.copyId).refusal, "");
    // The copy was taken while the number was still 111. The result 333 shows that just the name
    // was written, since writing the whole copy would have brought 111 back.
    EXPECT_EQ(nameAndMobile(), "新名/333");
    // Decided, it no longer holds the next one back.
    const q::personnel::ApprovalCopyResult b = copy(db(), "txtTelPhone", "444");
    ASSERT_EQ(b.refusal, "");
    ASSERT_EQ(submit(FlowKind::RecordChange, b.copyId).outcome, q::approval::Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Change, b.copyId).refusal, "");
    EXPECT_EQ(nameAndMobile(), "新名/444");
}

// An identity number changed through approval is written by its owner: one another employee
// took meanwhile refuses the agreement (the copy itself holds nothing while it waits), and one
// written in another spelling is the same person's for every later writer.
TEST_F(DeskChanges, AnAgreedIdentityChangeIsHeldAsTheRecordFormHoldsIt)
{
    const QString taken = QStringLiteral("110101198001010016");
    ASSERT_EQ(copy(db(), "txtID", "110101198001010016").refusal, "");
    // No other copy has been staged, so the type alone finds it. Later the rejected copy is still
    // in the table, and the second one is looked up as the highest ID.
    const qint64 copyId = value("SELECT ID FROM 员工档案Temp WHERE 类型 = '档案信息修改'").toLongLong();
    ASSERT_EQ(submit(FlowKind::RecordChange, copyId).outcome, q::approval::Outcome::Submitted);
    // Another employee is saved under the number while the copy waits.
    q::personnel::NewRecord other;
    other.values = {{"txtName", "甲"}, {"txtID", taken}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
    other.unplaced = true;
    other.staffNumber = "E61";
    ASSERT_EQ(q::personnel::saveNewRecord(db(), other).refusal, "");
    const QString held = q::personnel::identityHeldRefusal({q::personnel::IdentityHolder::Kind::Employed, "E61", "甲"});
    EXPECT_EQ(agree(Kind::Change, copyId).refusal, held);
    EXPECT_EQ(state(FlowKind::RecordChange, copyId), "pending");
    EXPECT_TRUE(value("SELECT 身份证号码 FROM 员工档案 WHERE ID = ?", {employeeId}).isNull());
    // Nor is a copy of it staged now.
    ASSERT_EQ(q::workflow::desk::rejectRequest(db(), operatorIn("A1"), decision(Kind::Change, copyId), now), "");
    // The last digit is full-width here. It is still recognised as the number E61 holds, and now
    // the copy is refused at staging, because the number was taken before the copy was made.
    EXPECT_EQ(copy(db(), "txtID", "11010119800101001６").refusal, held);

    ASSERT_EQ(copy(db(), "txtID", "11010119800101002x").refusal, "");
    const qint64 second = value("SELECT MAX(ID) FROM 员工档案Temp WHERE 类型 = '档案信息修改'").toLongLong();
    ASSERT_EQ(submit(FlowKind::RecordChange, second).outcome, q::approval::Outcome::Submitted);
    ASSERT_EQ(agree(Kind::Change, second).refusal, "");
    // The number was entered with a small x and is found with a capital X. The new record tried
    // next is refused in E1's name, so the two spellings count as one identity.
    EXPECT_EQ(q::personnel::identityHolder(db(), "11010119800101002X").staffNumber, "E1");
    q::personnel::NewRecord again = other;
    again.staffNumber = "E62";
    again.values["txtID"] = "11010119800101002X";
    EXPECT_EQ(q::personnel::saveNewRecord(db(), again).refusal,
              q::personnel::identityHeldRefusal({q::personnel::IdentityHolder::Kind::Employed, "E1", "旧名"}));
}

// Both clerks may find no waiting copy before either has written one, so the rule has to hold
// across two connections and not just one after the other.
TEST_F(DeskChanges, TwoClerksCopyingOneEmployeeAtOnceLeaveOneChangePending)
{
    QString refusals[2];
    QString failure;
    twoConnections(
        [&](int who, q::Db& on) { refusals[who] = copy(on, "txtName", who ? "乙" : "甲").refusal; }, failure);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(int(refusals[0].isEmpty()) + int(refusals[1].isEmpty()), 1);
    // The winner's refusal is empty, so the two joined together must equal the loser's text
    // exactly.
    EXPECT_EQ(refusals[0] + refusals[1], q::personnel::kChangeAlreadyPending);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE 类型 = '档案信息修改' AND 审批日期 IS NULL"), 1);
}

// ---------------------------------------------------------------- disagreeing and returning

TEST_F(DeskRules, ARejectedHireReleasesItsPost)
{
    const qint64 id = submitted(Kind::Hire);
    // Rejecting without an opinion is refused and changes nothing, so the request can still be
    // rejected properly in the next call.
    EXPECT_EQ(rejectRequest(db(), operatorIn("A1"), decision(Kind::Hire, id, "A1", ""), now),
              q::approval::kPersonnelOpinionMissing);
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    // The opinion contains a quote and the SQL comment mark. It must come back unchanged, which it
    // does if it is passed as a value and not built into the statement.
    EXPECT_EQ(rejectRequest(db(), operatorIn("A1"), decision(Kind::Hire, id, "A1", "不合适'; --"), now), "");
    EXPECT_EQ(state(FlowKind::Hire, id), "rejected");
    EXPECT_EQ(value("SELECT 审批意见 FROM 员工录用审批 WHERE TempID = ?", {id}).toString(), "不合适'; --");
    EXPECT_TRUE(value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").isNull());
    EXPECT_TRUE(value("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = 'K1'").isNull());
}

// A return is not a decision: the step keeps its empty approval date and is merely flagged with
// the reason, so the same step can be decided after the request is submitted again.
TEST_F(DeskRules, AReturnNeedsAReasonAndKeepsTheStepOpen)
{
    const qint64 id = submitted(Kind::Change);
    for (const char* none : {"", "  \n "}) // blanks only are no reason either
        EXPECT_EQ(returnRequest(db(), operatorIn("A1"), decision(Kind::Change, id, "A1", none), now),
                  q::approval::kPersonnelReasonMissing);
    EXPECT_EQ(state(FlowKind::RecordChange, id), "pending");
    EXPECT_EQ(returnRequest(db(), operatorIn("A1"), decision(Kind::Change, id, "A1", "请核对'姓名"), now),
              "");
    q::Query s(db(), "SELECT 审批日期, 退回, 退回原因 FROM 员工档案信息修改审批 WHERE TempID = ?", {id});
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.isNull(0));
    EXPECT_EQ(s.integer(1), 1);
    EXPECT_EQ(s.str(2), "请核对'姓名");
    EXPECT_EQ(state(FlowKind::RecordChange, id), "returned");
}

// ---------------------------------------------------------------- two approvers at once

TEST_F(DeskRules, TwoApproversAgreeingToOneHireApplyItOnce)
{
    const qint64 id = submitted(Kind::Hire);
    // Both approvers answer the same open step from one decision, as if each had the request on
    // the screen before the other agreed. The numbers differ, so a clash of numbers can't be what
    // stops the second.
    const DeskDecision d = decision(Kind::Hire, id);
    AgreeResult results[2];
    QString failure;
    twoConnections(
        [&](int who, q::Db& on) {
            results[who] = agreeRequest(on, operatorIn("A1"), d, typed(who ? "N2" : "N1"), false, now);
        },
        failure);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(int(results[0].outcome == Outcome::Approved) + int(results[1].outcome == Outcome::Approved), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 IN ('N1', 'N2')"), 1);
    // The side effects are counted as well: a hire applied twice would show up as a second holding
    // or a second row of relatives even if the employee were there once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = 'K1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 社会关系new"), 1);
}

// Here the two decisions contradict each other. The one that comes first wins, and the state and
// the employee's name must both match it: approved with 新名, or rejected with 旧名. A mixture would
// mean that both had partly gone through.
TEST_F(DeskRules, TwoApproversDisagreeingAndAgreeingAtOnceDecideOnce)
{
    const qint64 id = submitted(Kind::Change);
    const DeskDecision d = decision(Kind::Change, id);
    QString refusals[2];
    QString failure;
    twoConnections(
        [&](int who, q::Db& on) {
            refusals[who] = who ? rejectRequest(on, operatorIn("A1"), d, now)
                                : agreeRequest(on, operatorIn("A1"), d, {}, false, now).refusal;
        },
        failure);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(int(refusals[0].isEmpty()) + int(refusals[1].isEmpty()), 1);
    const QString s = state(FlowKind::RecordChange, id);
    EXPECT_EQ(s, refusals[0].isEmpty() ? "approved" : "rejected");
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'E1'").toString(),
              refusals[0].isEmpty() ? "新名" : "旧名");
}

// A hire whose post another person still holds on the hire date is refused at the agreement in
// the post's words, and nothing of him is written: his post stays reserved and the step open.
TEST_F(DeskRules, AnAgreedHireDatedBeforeThePreviousHolderLeavesIsRefusedWithAMessage)
{
    const qint64 id = submitted(Kind::Hire); // hired 2026-03-01 on K1
    const QString temp = value("SELECT 工号 FROM 员工档案Temp WHERE ID = ?", {id}).toString();
    // E7 held K1 until 15 March, entered after the hire reserved it: a state staging refuses
    // today, as an older database may hold it; the reservation is given back as it was.
    const qint64 held = q::organisation::enterPost(db(), {"K1", "E7", true, QDate(2025, 1, 1)});
    q::organisation::endHolding(db(), held, QDate(2026, 3, 15), QStringLiteral("调岗"));
    q::organisation::reservePost(db(), "K1", temp);
    // Looks for someone other than the hire on K1 from 1 March. E7 stays until 15 March, so the
    // two would overlap by two weeks. The holding found is also used to build the expected refusal
    // text.
    const auto other = q::organisation::holdingFrom(db(), "K1", QDate(2026, 3, 1), temp);
    ASSERT_TRUE(other);

    const AgreeResult r = agree(Kind::Hire, id, typed("E100"));
    EXPECT_EQ(r.refusal, q::organisation::heldUntilText(*other, QDate(2026, 3, 1)));
    EXPECT_EQ(state(FlowKind::Hire, id), "pending");
    EXPECT_EQ(trail(FlowKind::Hire, id), "1/A1/o");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E100'"), 0);
    EXPECT_EQ(q::organisation::posts::lockPost(db(), "K1").holder, temp);
}

} // namespace
