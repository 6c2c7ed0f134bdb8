// The hire form's rules: staging a hire with its temporary number and post, changing it under
// the concurrent-change check, the entry checks and the rehire lookup, the side lists, the
// photo and the submission with its resubmission after a hand-back.

#include "../approval/FlowFixture.h"
#include "OrgUnits.h"
#include "../personnel/FullLengthValues.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentRules.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/requests/PersonnelRequests.h"
#include "personnel/settings/StaffNumber.h"
#include "workflow/hiring/HireRules.h"
#include "workflow/personnel_desk/DeskRules.h"
#include "workflow/recruitment/RecruitRules.h"

#include <atomic>

namespace {

using namespace q::workflow::hiring;
using FK = qt_test::FlowKind;

// Fixture for staging hires: two posts of department D1 that can be reserved, K1 and K2, and an
// approval path of A1 followed by A2. Tests build an entry, stage it and compare the staged row
// with the reservation on the post, since the two must agree after every success and every
// refusal.
class HireRules : public qt_test::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        post("K2", "D1");
        // K2 needs a category because the post list leaves out posts without one. With it, K2
        // serves as the free alternative whenever K1 is taken.
        qt_test::editPost(db(), "K2", [](auto& in, auto&) { in.categoryCode = QStringLiteral("C1"); });
        // Two steps in turn: a submission opens step 1 for A1 only, which is why later counts of
        // open steps expect 1.
        pathStep(FK::Hire, 1, "A1");
        pathStep(FK::Hire, 2, "A2");
    }
    // A complete entry that passes all checks. The name carries blanks outside and inside so that
    // staging can be seen to remove them. The identity number here is used as it stands only by
    // the entry checks; entry() replaces it.
    static RecordValues entries()
    {
        return {{"txtName", " 张 三 "},      {"txtID", "110101198002150013"},
                {"txtRZDate", "2026-03-01"}, {"cobLB", "正式工"},
                {"txtGWXZ", "3000"},         {"optMan", "男"}};
    }
    // Each entry is another person: one person is staged once. The count is the test's own (two
    // users' threads may take entries at once) and starts above the numbers the tests write
    // themselves (…150013), so a test never meets another's people, however many ran before it.
    HireEntry entry(const QString& post = QStringLiteral("K1 岗位K1"))
    {
        HireEntry e;
        e.values = entries();
        // The five digits complete an 18-character number and keep its birth date valid. The first
        // person gets 50100 + 1 = 50101, hence 110101198002150101, born 1980-02-15. The leading 5
        // is the last digit of the day, so the date holds as long as the sum stays below 60000.
        e.values["txtID"] = QStringLiteral("1101011980021%1").arg(50100 + ++people_);
        // Post and browser node are given as code, blank, name, the way the form shows them; the
        // code before the blank is what gets stored.
        e.postEntry = post;
        e.browserNode = QStringLiteral("D1 办公室");
        e.operatorNo = QStringLiteral("op1");
        e.operatorDeptCode = QStringLiteral("D1");
        return e;
    }
    // Shows both reservation columns of a post as 工号/拟入岗员工编号. A staged hire fills both with his
    // temporary number, and "/" alone means that the post is free. Comparing them together catches
    // a write that sets or clears only one.
    QString holder(const QString& post)
    {
        return value("SELECT 工号 FROM 岗位信息new WHERE 岗位代号 = ?", {post}).toString() + "/" +
               value("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 岗位代号 = ?", {post}).toString();
    }
    // Counts the steps without a decision date, that is, those still waiting for an approver.
    int openSteps(qint64 id)
    {
        return count("SELECT COUNT(*) FROM 员工录用审批 WHERE TempID = ? AND 审批日期 IS NULL", {id});
    }
    // Stages a new person and gives the row's id. It uses EXPECT because the ASSERT macros cannot
    // be used in a function that returns a value; after a refusal the test goes on with whatever
    // id came back.
    qint64 staged(const QString& post = QStringLiteral("K1 岗位K1"))
    {
        const HireSaved s = stageHire(db(), entry(post));
        EXPECT_EQ(s.refusal, "");
        return s.id;
    }

private:
    std::atomic<int> people_{0};
};

TEST_F(HireRules, StagingGivesTheTemporaryNumberAndReservesThePost)
{
    const HireSaved s = stageHire(db(), entry());
    ASSERT_EQ(s.refusal, "");
    // The temporary number is derived from the row's id, so it is known only once the row has been
    // inserted.
    EXPECT_EQ(s.staffNo, temporaryStaffNumber(s.id));
    // "LS-" and six more characters make 9. Six is a minimum width, not a limit: the seven digits
    // of 1234567 are kept whole further down.
    EXPECT_TRUE(s.staffNo.startsWith("LS-") && s.staffNo.size() == 9) << s.staffNo.toStdString();
    EXPECT_EQ(holder("K1"), s.staffNo + "/" + s.staffNo);
    q::Query r(db(),
               "SELECT 工号, 姓名, 类型, 部门, 提交部门, 提交时间, 岗位编号, 证件名, 公积金基数, 外籍 "
               "FROM 员工档案Temp WHERE ID = ?",
               {s.id});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(0), s.staffNo);
    EXPECT_EQ(r.str(1), "张三");
    EXPECT_EQ(r.str(2), "员工录用");
    // The department is stored by name, the submitting department by code.
    EXPECT_EQ(r.str(3), "办公室");
    EXPECT_EQ(r.str(4), "D1");
    EXPECT_TRUE(r.isNull(5)); // not submitted
    EXPECT_EQ(r.str(6), "K1");
    EXPECT_FALSE(r.isNull(7)); // an empty document type is the empty text, never Null
    // An amount that was not entered is stored as zero, so later arithmetic meets no gap.
    EXPECT_EQ(r.money(8), q::Money());
    EXPECT_EQ(r.integer(9), 0);
    EXPECT_EQ(temporaryStaffNumber(1234567), "LS-1234567");
}

TEST_F(HireRules, StagingOnAPostAnotherHireReservedIsRefusedAndWritesNothing)
{
    const qint64 first = staged();
    // entry() yields a different person, so the reserved post is the only possible ground for
    // refusal.
    const HireSaved second = stageHire(db(), entry());
    EXPECT_EQ(second.refusal, q::personnel::kPostTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
    // The post still carries the first hire's number in both columns, so the refused hire has not
    // touched the reservation.
    EXPECT_EQ(holder("K1"), temporaryStaffNumber(first) + "/" + temporaryStaffNumber(first));
}

TEST_F(HireRules, APostAWaitingHireReservedIsNeitherDeletedNorRevoked)
{
    const QString no = temporaryStaffNumber(staged());
    const QDateTime when(QDate(2026, 4, 1), QTime(9, 0));
    // The question whether a post may be deleted and the deletion itself must give the same
    // answer. A caller that skips the question is still stopped by deletePost.
    EXPECT_EQ(q::organisation::posts::deletionRefusal("K1", db(), "K1 岗位K1"), q::organisation::posts::reservedNoDeleteText("K1 岗位K1"));
    EXPECT_EQ(q::organisation::posts::deletePost("K1", db(), "K1 岗位K1"), q::organisation::posts::reservedNoDeleteText("K1 岗位K1"));
    EXPECT_EQ(q::organisation::posts::revokePost(db(), "K1", when, "撤", "K1 岗位K1"), q::organisation::posts::reservedNoRevokeText("K1 岗位K1"));
    // One reserved post is enough to keep the whole department open.
    EXPECT_EQ(q::organisation::revokeDepartment(db(), "D1", when, "撤", false), q::organisation::kReservedPostInDepartment);
    EXPECT_EQ(holder("K1"), no + "/" + no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 终止日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 职能部门new WHERE 终止日期 IS NOT NULL"), 0);
}

// Two users at once: one stages a hire on K1 while the other revokes K1. Whichever comes second
// sees the first: the post is either reserved and left open, or ended and reserved by nobody.
TEST_F(HireRules, AHireAndARevocationOfItsPostAtOnceNeverLeaveAHireOnAnEndedPost)
{
    const QDateTime when(QDate(2026, 4, 1), QTime(9, 0));
    // The order of the two rounds matters. A withdrawn hire frees K1 again, but a revoked post
    // stays ended, so the round that ends K1 has to come last.
    for (bool hireFirst : {true, false}) {
        SCOPED_TRACE(hireFirst);
        QString hired, revoked;
        // This local hides the fixture's staged() inside the loop.
        qint64 staged = 0;
        const auto hire = [&](q::Db& d) {
            const HireSaved s = stageHire(d, entry());
            hired = s.refusal;
            staged = s.id;
        };
        const auto revoke = [&](q::Db& d) { revoked = q::organisation::posts::revokePost(d, "K1", when, "撤"); };
        // The first argument is the user who gets there first. An empty text back means that both
        // ran without a failure of their own; refusals are collected in hired and revoked.
        EXPECT_EQ(hireFirst ? oneAfterTheOther(hire, revoke) : oneAfterTheOther(revoke, hire), QString());
        EXPECT_EQ(hired, hireFirst ? QString() : q::organisation::posts::kPostEnded);
        EXPECT_EQ(revoked, hireFirst ? q::organisation::posts::reservedNoRevokeText({}) : QString());
        // The forbidden state itself: a post with an end date that still names a hire. It must not
        // occur in either order.
        EXPECT_EQ(count("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = 'K1' AND 终止日期 IS NOT NULL "
                        "AND COALESCE(拟入岗员工编号, '') <> ''"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), hireFirst ? 1 : 0);
        // The hire withdrawn gives the post back for the other order.
        if (hired.isEmpty() && staged) {
            ASSERT_EQ(q::personnel::withdrawRequest(db(), staged), QString());
        }
    }
    EXPECT_EQ(hirePostChoices(db(), "D1", {}), QStringList({"K2 岗位K2"})); // K1 ended
}

TEST_F(HireRules, AStagingThatFailsAtThePostLeavesNoRowBehind)
{
    // Writes to K1's row are made to fail, so staging breaks at the reservation. The person's row
    // and the reservation belong to one transaction; otherwise a hire without his post would stay
    // behind.
    failWritesOf("岗位信息new", "岗位代号", "K1");
    EXPECT_THROW(stageHire(db(), entry()), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);
}

TEST_F(HireRules, AChangeMovesTheReservationToTheNewPost)
{
    const qint64 id = staged();
    const QString no = temporaryStaffNumber(id);
    HireEntry e = entry(QStringLiteral("K2 岗位K2"));
    // Text38 is the box of the remark. Saving a change ignores it, so the column must still be
    // Null below.
    e.values["Text38"] = QStringLiteral("备注不保存");
    const HireSaved s = saveHireChange(db(), id, e, hireStamp(db(), id));
    ASSERT_EQ(s.refusal, "");
    // The old post is released in the same save that reserves the new one. If either half were
    // missing, the hire would hold two posts or none.
    EXPECT_EQ(holder("K1"), "/");
    EXPECT_EQ(holder("K2"), no + "/" + no);
    EXPECT_EQ(value("SELECT 岗位编号 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), "K2");
    EXPECT_TRUE(value("SELECT 备注 FROM 员工档案Temp WHERE ID = ?", {id}).isNull());
    // Without a post chosen the reservation and the stored post stay.
    ASSERT_EQ(saveHireChange(db(), id, entry(QString()), s.stamp).refusal, "");
    EXPECT_EQ(holder("K2"), no + "/" + no);
    EXPECT_EQ(value("SELECT 岗位编号 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), "K2");
}

TEST_F(HireRules, AChangeIsRefusedWhenAnotherUserChangedTheRowOrItIsUnderApproval)
{
    const qint64 id = staged();
    // The stamp is taken before the other user's update, as a form does that has been open since
    // then.
    const q::RowStamp loaded = hireStamp(db(), id);
    sql("UPDATE 员工档案Temp SET 手机号码 = '139' WHERE ID = ?", {id});
    HireEntry e = entry();
    e.values["txtName"] = QStringLiteral("李四");
    EXPECT_EQ(saveHireChange(db(), id, e, loaded).refusal, q::kRowChangedByOtherUser);
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), "张三");

    ASSERT_TRUE(submitHire(db(), operatorIn("K1"), id, now).done());
    // A fresh stamp is passed here, so the refusal can only come from the approval and not from a
    // concurrent change.
    EXPECT_EQ(saveHireChange(db(), id, e, hireStamp(db(), id)).refusal, kHireUnderApproval);
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案Temp WHERE ID = ?", {id}).toString(), "张三");
    EXPECT_FALSE(loadHire(db(), id).editable());
}

TEST_F(HireRules, EntryChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char* control;
        QString text;
        bool postChosen, deptMode;
        QString refusal;
        bool prompt;
    };
    // Each row spoils one control of an otherwise good entry, or drops the post, so the text
    // returned belongs to that control alone. A missing post is refused only with deptMode true.
    // The identity number needs 18 characters and a real birth date within it: 19801315 fails on
    // month 13, while a final X passes.
    const std::vector<Case> cases{
        {"txtName", "  ", true, true, "请输入员工姓名！", true},
        {"txtID", " ", true, true, "请输入身份证号码！", true},
        {"txtID", "110101198013150013", true, true, "请输入证件号码正确格式！", true}, // month 13
        {"txtID", "11010119800215001", true, true, "请输入证件号码正确格式！", true},  // 17 characters
        {"txtBirth", "1980-02-30", true, true, "出生日期非法", true},
        {"Text7", "x", true, true, "入党日期非法", true},
        {"TxtGZRQ", "x", true, true, "参加工作日期非法", true},
        {"txtRZDate", "", true, true, "入司日期非法", true},
        {"cobLB", "", true, true, "请确定员工类别", false},
        {"Text28", "x", true, true, "试用期截止日期非法", true},
        {"txtGWXZ", "", true, true, "请输入基本工资", false},
        {"Text14", "x", true, true, "转正日期非法", true},
        {"txtName", "王五", false, true, "请选择拟入岗岗位", false},
        {"txtName", "王五", false, false, "", true},           // personnel may hire without a post
        {"txtID", "11010119800215001X", true, true, "", true}, // the last character is not read
    };
    for (const Case& c : cases) {
        RecordValues v = entries();
        v[QString::fromUtf8(c.control)] = c.text;
        const HireEntryRefusal r = checkHireEntry(v, {}, c.postChosen, c.deptMode);
        EXPECT_EQ(r.text, c.refusal) << c.control << " " << c.text.toStdString();
        // The prompt flag is compared only for refusals; for an accepted entry it has no meaning
        // here.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(r.prompt, c.prompt) << c.refusal.toStdString();
        }
    }
}

TEST_F(HireRules, TheRehireLookupTellsFormerFromPresentEmployees)
{
    using qt_test::giveIdentity;
    using qt_test::newRecord;
    // F1 has a leaving date and is the plain former employee, with every detail that the captions
    // show.
    giveIdentity(db(),
                 newRecord(db(), "F1", {"姓名", "入职日期", "离职日期", "离职原因", "离职类别"},
                           {QStringLiteral("旧人"), QDate(2020, 1, 2), QDate(2022, 5, 6), QStringLiteral("家事"),
                            QStringLiteral("辞职")}),
                 QStringLiteral("111"));
    giveIdentity(db(), newRecord(db(), "F2", {"姓名"}, {QStringLiteral("现任")}), QStringLiteral("222"));
    // Two rows with one number, one of them current: still employed.
    giveIdentity(db(), newRecord(db(), "F3", {"姓名"}, {QStringLiteral("在职")}), QStringLiteral("333"));
    giveIdentity(db(), newRecord(db(), "F4", {"姓名", "离职日期"}, {QStringLiteral("走了"), QDate(2021, 1, 1)}),
                 QStringLiteral("333"));
    // A person staged for hiring is not hired again (his hire is still to be decided).
    staged();
    // The number is read back from the row, because entry() makes up a new one at each call.
    const QString stagedId = value("SELECT 身份证号码 FROM 员工档案Temp").toString();
    using V = FormerEmployee::Verdict;
    struct Case
    {
        QString number;
        V verdict;
    };
    // " 111 " shows that blanks around the number do not matter. The last number is the one in
    // entries(); entry() always replaces it, so nobody holds it.
    for (const Case& c :
         {Case{" 111 ", V::Former}, Case{"222", V::StillEmployed}, Case{"333", V::StillEmployed},
          Case{stagedId, V::StillEmployed}, Case{"110101198002150013", V::Nobody}}) {
        EXPECT_EQ(lookupFormerEmployee(db(), c.number).verdict, c.verdict) << c.number.toStdString();
    }
    const FormerEmployee f = lookupFormerEmployee(db(), "111");
    EXPECT_EQ(f.captions, QStringList({"姓名：旧人", "入司日期：2020-01-02", "离职日期：2022-05-06",
                                       "离职原因：家事", "离职类型：辞职"}));
    // The question wraps the captions, one to a line, between a fixed heading and the closing
    // question, so it shows the same record that the lookup chose.
    EXPECT_EQ(rehireQuestion(f.captions),
              "系统中已经存在相同身份证号的员工信息\n\n姓名：旧人\n入司日期：2020-01-02\n离职日期：2022-05-"
              "06\n离职原因：家事\n离职类型：辞职\n\n是否要继续保存信息?");
}

TEST_F(HireRules, APersonRehiredIsJudgedByAllHisRecords)
{
    const QString id = QStringLiteral("110101198506070012");
    // Saves an employee record without a post. All records made this way share one identity number
    // and differ in staff number and entry date, as for a person who was employed more than once.
    const auto hired = [&](const QString& no, const QString& day) {
        q::personnel::NewRecord n;
        n.values = {{"txtName", "周八"}, {"txtID", id}, {"txtRZDate", day}, {"optMan", "男"}};
        n.staffNumber = no;
        n.unplaced = true;
        ASSERT_EQ(q::personnel::saveNewRecord(db(), n).refusal, "");
    };
    const auto left = [&](const QString& no, const QDate& day, const QString& reason) {
        // The leaving is written inside a transaction opened here and takes effect with its
        // commit; without that line it would be rolled back.
        q::Transaction t(db());
        q::organisation::recordLeaving(db(), {no, day, QStringLiteral("辞职"), reason});
        t.commit();
    };
    using V = FormerEmployee::Verdict;
    hired("R1", "2018-04-01");
    left("R1", QDate(2020, 6, 30), QStringLiteral("深造"));
    hired("R2", "2023-01-09");
    // Employed again under his newer record: a hire of him is refused, not asked about.
    EXPECT_EQ(lookupFormerEmployee(db(), id).verdict, V::StillEmployed);
    left("R2", QDate(2025, 2, 28), QStringLiteral("搬家"));
    // Both records are now closed. The captions come from R2, the later employment, and not from
    // the 2018 record that was found former earlier.
    const FormerEmployee f = lookupFormerEmployee(db(), id);
    EXPECT_EQ(f.verdict, V::Former);
    EXPECT_EQ(f.captions, QStringList({"姓名：周八", "入司日期：2023-01-09", "离职日期：2025-02-28",
                                       "离职原因：搬家", "离职类型：辞职"}));
}

TEST_F(HireRules, TheTemporaryNumberSkipsANumberARecruitHolds)
{
    const qint64 first = staged("K1 岗位K1");
    // The number the next hire would get from his id is given to a recruit beforehand. If the
    // first hire has id 1, the recruit takes the number for 2, and the hire with id 2 receives the
    // number for 3.
    const QString next = temporaryStaffNumber(first + 1);
    ASSERT_EQ(q::workflow::saveNewRecruit(db(),
                                          {{QStringLiteral("工号"), next},
                                           {QStringLiteral("姓名"), QStringLiteral("孙九")},
                                           {QStringLiteral("员工类别"), QStringLiteral("正式工")}},
                                          "op1"),
              "");
    const HireSaved s = stageHire(db(), entry("K2 岗位K2"));
    ASSERT_EQ(s.refusal, "");
    // Makes sure that the ids really followed each other; otherwise no clash would have arisen and
    // the next check would prove nothing.
    ASSERT_EQ(s.id, first + 1);
    // A hire's number can therefore differ from the one his id suggests. Where recruits are
    // involved, use the staffNo that was returned instead of computing it from the id.
    EXPECT_EQ(s.staffNo, temporaryStaffNumber(first + 2));
    EXPECT_EQ(holder("K2"), s.staffNo + "/" + s.staffNo);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 招聘人员信息 WHERE 工号 = ?", {next}), 1);
}

TEST_F(HireRules, ThePostListOffersFreePostsAndTheHiresOwn)
{
    post("K3", "D1"); // no category: never offered
    const qint64 id = staged();
    // K1 is reserved and drops out for everybody else, leaving K2.
    EXPECT_EQ(hirePostChoices(db(), "D1", {}), QStringList({"K2 岗位K2"}));
    // Given the hire's own number, the list contains K1 again, so that his form can show the post
    // he already has.
    EXPECT_EQ(hirePostChoices(db(), "D1", temporaryStaffNumber(id)), QStringList({"K1 岗位K1", "K2 岗位K2"}));
    // For a staged hire the department comes from his row and the node may be empty. With id 0
    // there is no row, and the code in front of the node's name is taken.
    EXPECT_EQ(hireDepartment(db(), id, {}), "D1");
    EXPECT_EQ(hireDepartment(db(), 0, "D2 审核部"), "D2");
}

TEST_F(HireRules, TheFormOffersTheDepartmentsFreePostsWithTheStagedHiresOwn)
{
    const qint64 id = staged();
    // No node is passed: the staged row supplies both the department and the hire's own number.
    EXPECT_EQ(hirePostsOffered(db(), id, {}), QStringList({"K1 岗位K1", "K2 岗位K2"}));
    EXPECT_EQ(hirePostsOffered(db(), 0, "D1 办公室"), QStringList({"K2 岗位K2"}));
    EXPECT_EQ(hirePostsOffered(db(), id + 1, "D1 办公室"), QStringList({"K2 岗位K2"})); // gone: none its own
    // With neither a hire nor a node there is no department, and the answer is an empty list, not
    // an error.
    EXPECT_EQ(hirePostsOffered(db(), 0, {}), QStringList());
}

TEST_F(HireRules, SideListsAddChangeAndDeleteRowsOfTheirHireOnly)
{
    const qint64 id = staged();
    // The second hire is staged without a post, since K1 is already reserved by the first. His
    // rows are there to show that changes to one hire leave the other's alone.
    const qint64 other = staged(QString());
    struct Case
    {
        SideList list;
        std::vector<QVariant> first, second;
    };
    // The values stand in the column order of each list, so their number differs from list to
    // list. Columns left empty are passed as invalid variants.
    const std::vector<Case> cases{
        {SideList::Relations, {"父", "父亲", {}, {}, {}, "1"}, {"母", "母亲", {}, {}, {}, "2"}},
        {SideList::Education,
         {"2000", "2004", "大学", {}, {}, {}, {}, {}, true},
         {"2004", "2007", "研究院", {}, {}, {}, {}, {}, false}},
        {SideList::WorkHistory,
         {"2007", "2010", "甲公司", {}, {}, {}},
         {"2010", "2020", "乙公司", {}, {}, {}}},
        {SideList::Certificates,
         {"电工证", QDate(2011, 5, 3), {}, {}},
         {"焊工证", QDate(2012, 1, 1), {}, {}}},
    };
    for (const Case& c : cases) {
        const QString table = sideList(c.list).table;
        const SideWrite a = addSideRow(db(), c.list, id, c.first, "op1");
        ASSERT_EQ(a.refusal, "") << table.toStdString();
        // The other hire gets the very same values, so only the owner's id tells the two rows
        // apart when one of them is removed.
        ASSERT_EQ(addSideRow(db(), c.list, other, c.first, "op1").refusal, "");
        std::vector<q::personnel::SideRow> rows = loadSideRows(db(), c.list, id);
        ASSERT_EQ(rows.size(), 1u) << table.toStdString();
        EXPECT_EQ(rows[0].values[0].toString(), c.first[0].toString());
        const SideWrite ch = changeSideRow(db(), c.list, id, a.id, c.second, "op1", rows[0].stamp);
        ASSERT_EQ(ch.refusal, "") << table.toStdString();
        EXPECT_EQ(loadSideRows(db(), c.list, id)[0].values[2].toString(), c.second[2].toString());
        // A stale stamp is refused.
        EXPECT_EQ(changeSideRow(db(), c.list, id, a.id, c.first, "op1", rows[0].stamp).refusal,
                  q::kRowChangedByOtherUser);
        ASSERT_EQ(removeSideRow(db(), c.list, id, a.id), "");
        EXPECT_TRUE(loadSideRows(db(), c.list, id).empty()) << table.toStdString();
        EXPECT_EQ(loadSideRows(db(), c.list, other).size(), 1u) << table.toStdString();
    }
    // A hire under approval takes no more side rows.
    ASSERT_TRUE(submitHire(db(), operatorIn("K1"), id, now).done());
    EXPECT_EQ(addSideRow(db(), SideList::Relations, id, cases[0].first, "op1").refusal, kHireUnderApproval);
}

TEST_F(HireRules, AnotherUsersChangeRightAfterThisWritesCommitIsNotTakenIntoItsStamp)
{
    // A second connection plays the other user, as his change has to be a transaction of its own.
    q::Db other(QStringLiteral("other_clerk"));
    other.open(q::login().MainTarget);
    // Arms a change by the other user that runs directly after the next commit, between this
    // user's write and whatever follows it. If the returned stamp were read only after the commit,
    // it would already cover that change, and the next save would overwrite it unnoticed. The hook
    // serves one commit, so it is armed again before each write.
    const auto otherUserChanges = [&](const QString& table) {
        afterNextCommit(
            [&other, table] { other.exec(QStringLiteral("UPDATE %1 SET 姓名 = '他改'").arg(table)); });
    };
    otherUserChanges("员工档案Temp");
    const HireSaved s = stageHire(db(), entry());
    ASSERT_EQ(s.refusal, "");
    EXPECT_EQ(saveHireChange(db(), s.id, entry(), s.stamp).refusal, q::kRowChangedByOtherUser) << "staged";
    otherUserChanges("员工档案Temp");
    // The stamp is read afresh here and includes the other user's first change, so this save is
    // accepted. Only the change that follows its commit may make the next one fail.
    const HireSaved changed = saveHireChange(db(), s.id, entry(), hireStamp(db(), s.id));
    ASSERT_EQ(changed.refusal, "");
    EXPECT_EQ(saveHireChange(db(), s.id, entry(), changed.stamp).refusal, q::kRowChangedByOtherUser)
        << "changed";

    const std::vector<QVariant> relation{"父", "父亲", {}, {}, {}, "1"};
    const QString relations = sideList(SideList::Relations).table;
    otherUserChanges(relations);
    const SideWrite added = addSideRow(db(), SideList::Relations, s.id, relation, "op1");
    ASSERT_EQ(added.refusal, "");
    EXPECT_EQ(changeSideRow(db(), SideList::Relations, s.id, added.id, relation, "op1", added.stamp).refusal,
              q::kRowChangedByOtherUser)
        << "added";
    otherUserChanges(relations);
    // The stamp in added is out of date by now, so the row's current one is loaded to let this
    // change through.
    const SideWrite rewritten = changeSideRow(db(), SideList::Relations, s.id, added.id, relation, "op1",
                                              loadSideRows(db(), SideList::Relations, s.id).at(0).stamp);
    ASSERT_EQ(rewritten.refusal, "");
    EXPECT_EQ(
        changeSideRow(db(), SideList::Relations, s.id, added.id, relation, "op1", rewritten.stamp).refusal,
        q::kRowChangedByOtherUser)
        << "changed";
}

TEST_F(HireRules, EveryFieldLoadsBackAsStagedAtItsColumnsFullLength)
{
    HireEntry e = entry();
    // Fills the form's boxes to the full length of their columns, so that a cut or misrouted field
    // shows when loaded back. The category is fixed because it has to be one that exists.
    e.values = qt_test::fullLengthValues(db(), "员工档案Temp", hireConv, {{"cobLB", "正式工"}});
    // The loop below compares only the boxes present in the map. This makes sure that these two
    // are among them.
    ASSERT_TRUE(e.values.contains("Text31") && e.values.contains("Text32"));
    const HireSaved s = stageHire(db(), e);
    ASSERT_EQ(s.refusal, "");
    const LoadedHire first = loadHire(db(), s.id);
    for (auto it = e.values.cbegin(); it != e.values.cend(); ++it)
        EXPECT_EQ(first.values.value(it.key()), it.value()) << it.key().toStdString();

    // Saved again untouched, the staged row keeps every value.
    ASSERT_EQ(
        saveHireChange(db(), s.id, {first.values, "K1 岗位K1", e.browserNode, "op1", {}, {}}, first.stamp)
            .refusal,
        "");
    EXPECT_EQ(loadHire(db(), s.id).values, first.values);
    EXPECT_EQ(value("SELECT 银行账号L FROM 员工档案Temp WHERE ID = ?", {s.id}).toString(),
              e.values["Text32"]);
}

TEST_F(HireRules, APhotoIsStoredOnceReplacedAndDeleted)
{
    const qint64 id = staged();
    const QString no = temporaryStaffNumber(id);
    // A photo is asked for as long as none is stored; it is not a condition for staging.
    EXPECT_TRUE(asksForPhoto(db(), id));
    EXPECT_FALSE(hirePhoto(db(), no).has_value());
    // The length is passed because the data contains a zero byte, at which a plain C string would
    // end: 5 + 1 + 5 = 11 here and 6 + 1 + 5 = 12 below. A photo cut at the first zero would fail
    // the comparison.
    ASSERT_EQ(saveHirePhoto(db(), id, QByteArray("first\0bytes", 11)), "");
    ASSERT_EQ(saveHirePhoto(db(), id, QByteArray("second\0bytes", 12)), "");
    // The second save replaces the first, so one row per staff number remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用照片 WHERE 工号 = ?", {no}), 1);
    EXPECT_EQ(hirePhoto(db(), no).value(), QByteArray("second\0bytes", 12));
    EXPECT_FALSE(asksForPhoto(db(), id));
    ASSERT_EQ(deleteHirePhoto(db(), id), "");
    EXPECT_FALSE(hirePhoto(db(), no).has_value());
    // The photo is stored by way of the hire, so an id without a row is refused instead of leaving
    // a photo that belongs to nobody.
    EXPECT_EQ(saveHirePhoto(db(), id + 100, QByteArray("x")), kHireGone);
}

TEST_F(HireRules, AResubmissionAfterAHandBackOpensTheReturnedStepAndAddsNone)
{
    const qint64 id = staged();
    ASSERT_EQ(submitHire(db(), operatorIn("K1"), id, now).outcome, q::approval::Outcome::Submitted);
    // The path has two steps, but only the first is opened on submission.
    EXPECT_EQ(trail(FK::Hire, id), "1/A1/o");
    // While the first submission is pending a second one is refused, so the steps cannot be
    // doubled.
    EXPECT_EQ(submitHire(db(), operatorIn("K1"), id, now).outcome, q::approval::Outcome::Refused);
    // The step's own id is kept, to show later that the same row is opened again.
    const qint64 step = value("SELECT ID FROM 员工录用审批 WHERE TempID = ?", {id}).toLongLong();
    ASSERT_TRUE(engine(FK::Hire, "A1").handBack({step, id}, "请补充").done());
    const LoadedHire returned = loadHire(db(), id);
    EXPECT_TRUE(returned.returned && returned.editable());
    EXPECT_FALSE(asksForPhoto(db(), id)); // asked on a first submission only
    ASSERT_EQ(submitHire(db(), operatorIn("K1"), id, now).outcome, q::approval::Outcome::Resubmitted);
    EXPECT_EQ(openSteps(id), 1);
    // Still one row: the returned step has been reopened in place, and its reason is kept for the
    // approver to see.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工录用审批 WHERE TempID = ?", {id}), 1);
    EXPECT_EQ(value("SELECT 退回原因 FROM 员工录用审批 WHERE ID = ?", {step}).toString(), "请补充");
    EXPECT_EQ(state(FK::Hire, id), "pending");
}

// The super user holds no post and so no department. His hire belongs to the department
// chosen in the records browser, so that its review list and, once submitted, the approver's
// inbox show it; without a department there, nothing is staged and no post reserved.
TEST_F(HireRules, AHireStagedWithoutTheOperatorsDepartmentBelongsToTheBrowsersOne)
{
    HireEntry e = entry();
    // With the operator's department empty, the code in the browser node "D1 办公室" takes its place.
    e.operatorDeptCode.clear();
    const HireSaved s = stageHire(db(), e);
    ASSERT_EQ(s.refusal, "");
    EXPECT_EQ(value("SELECT 提交部门 FROM 员工档案Temp WHERE ID = ?", {s.id}).toString(), "D1");
    EXPECT_EQ(q::personnel::departmentRequests(db(), "D1", now.date()).size(), 1u);
    // The operator has a name only, with no post or department, so the submission has to rely on
    // the department stored with the hire.
    ASSERT_EQ(submitHire(db(), {"超级用户", {}, {}, {}}, s.id, now).outcome, q::approval::Outcome::Submitted);
    // The approver A1 sits in D2, so the inbox is asked for D2 although the hire belongs to D1.
    EXPECT_EQ(q::workflow::desk::loadDeskInbox(db(), q::workflow::desk::RequestKind::Hire, "D2", "A1", false).size(), 1u);

    // Neither node names a department: one is a heading for people without a post, the other is
    // empty. K2 is free and the person new, so the department is the only thing lacking.
    for (const char* node : {"未入岗人员", ""}) {
        HireEntry none = entry(QStringLiteral("K2 岗位K2"));
        none.operatorDeptCode.clear();
        none.browserNode = QString::fromUtf8(node);
        EXPECT_EQ(stageHire(db(), none).refusal, kChooseHireDepartment) << node;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1) << node;
        EXPECT_EQ(holder("K2"), "/") << node;
    }
}

// A staged request whose 提交部门 names no department (one staged before the department was
// kept) is not submitted: no approver would ever see it.
TEST_F(HireRules, AHireWithoutSubmittingDepartmentIsNotSubmitted)
{
    const qint64 id = staged();
    // An empty code and a code that no department has are treated alike. The refusal must leave
    // the request unsubmitted and create no step, so that it can still be put right.
    for (const char* dept : {"", "D9"}) {
        sql("UPDATE 员工档案Temp SET 提交部门 = ? WHERE ID = ?", {QString::fromUtf8(dept), id});
        const q::approval::EngineResult r = submitHire(db(), operatorIn("K1"), id, now);
        EXPECT_EQ(r.outcome, q::approval::Outcome::Refused) << dept;
        EXPECT_EQ(r.message, q::personnel::kStagedWithoutDepartment) << dept;
        EXPECT_EQ(state(FK::Hire, id), "unsubmitted") << dept;
        EXPECT_EQ(openSteps(id), 0) << dept;
    }
    // Null is written separately, since the empty text in the loop is a different value to the
    // database.
    sql("UPDATE 员工档案Temp SET 提交部门 = NULL WHERE ID = ?", {id});
    EXPECT_EQ(submitHire(db(), operatorIn("K1"), id, now).message, q::personnel::kStagedWithoutDepartment);
}

// The religion of a hire staged new is Null when its box holds only blanks, and as typed
// otherwise; a later save of the staged hire writes the box as typed.
TEST_F(HireRules, AReligionOfBlanksIsNoReligionWhenStaged)
{
    struct Case
    {
        // What is typed, what staging stores and what a later save stores. Three blanks become
        // Null when staged but stay three blanks on a change; " 佛教 " keeps its blanks both times;
        // an empty box is Null both times.
        const char *typed, *staged, *changed; // "-" Null
    } cases[] = {{"   ", "-", "   "}, {" 佛教 ", " 佛教 ", " 佛教 "}, {"", "-", "-"}};
    const auto religion = [&](qint64 id) {
        const QVariant v = value("SELECT 宗教信仰 FROM 员工档案Temp WHERE ID = ?", {id});
        return v.isNull() ? QStringLiteral("-") : v.toString();
    };
    for (const Case& c : cases) {
        HireEntry e = entry();
        e.values["cobZJ"] = QString::fromUtf8(c.typed);
        const HireSaved s = stageHire(db(), e);
        ASSERT_EQ(s.refusal, "") << c.typed;
        EXPECT_EQ(religion(s.id), c.staged) << c.typed;
        // The same entry is saved again, identity number included; a hire's own row does not count
        // as somebody else holding that number.
        ASSERT_EQ(saveHireChange(db(), s.id, e, s.stamp).refusal, "") << c.typed;
        EXPECT_EQ(religion(s.id), c.changed) << c.typed;
        ASSERT_EQ(q::personnel::withdrawRequest(db(), s.id), QString()) << c.typed; // K1 free again
    }
}

TEST_F(HireRules, TwoClerksStagingOnePostAtOnceReserveItOnce)
{
    HireSaved mine, theirs;
    // Both entries are made before the threads start, so they are two different people and the
    // post is the only thing fought over.
    const HireEntry myEntry = entry(), theirEntry = entry();
    // Each thread works on its own connection and writes only its own result, so the two variables
    // need no lock.
    const QString failure = atOnce(
        [&](int who, q::Db& on) { (who == 0 ? mine : theirs) = stageHire(on, who == 0 ? myEntry : theirEntry); });
    ASSERT_EQ(failure, "");
    // Exactly one may succeed. Which one is left to chance, so the checks below follow the winner.
    EXPECT_EQ(int(mine.refusal.isEmpty()) + int(theirs.refusal.isEmpty()), 1);
    const HireSaved& winner = mine.refusal.isEmpty() ? mine : theirs;
    EXPECT_EQ(holder("K1"), winner.staffNo + "/" + winner.staffNo);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
}

} // namespace

namespace {

TEST_F(HireRules, APersonStagedOrEmployedIsNotStagedAgain)
{
    HireEntry e = entry();
    const HireSaved first = stageHire(db(), e);
    ASSERT_EQ(first.refusal, "");
    // K2 is free, so the second staging can fail only because of the person.
    e.postEntry = QStringLiteral("K2 岗位K2");
    const HireSaved again = stageHire(db(), e);
    // The refusal names the kind of holder, his number and his name; the expected text is built
    // from the first hire, which shows that the right row was found.
    EXPECT_EQ(again.refusal, q::personnel::identityHeldRefusal(
                                 {q::personnel::IdentityHolder::Kind::Staged, first.staffNo, "张三"}));
    // The lookup made while the form is being filled in gives the same words as the refusal on
    // saving.
    EXPECT_EQ(lookupFormerEmployee(db(), e.values["txtID"]).refusal, again.refusal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
    // Editing the staged hire itself keeps his number; another staged hire cannot take it.
    const HireSaved other = stageHire(db(), entry("K2 岗位K2"));
    ASSERT_EQ(other.refusal, "");
    HireEntry changed = entry("K2 岗位K2");
    // The other hire's stamp is current and his post is his own, so the borrowed identity number
    // is the only ground for refusing the change.
    changed.values["txtID"] = e.values["txtID"];
    EXPECT_EQ(saveHireChange(db(), other.id, changed, hireStamp(db(), other.id)).refusal, again.refusal);
    e.postEntry = QStringLiteral("K1 岗位K1");
    // The search for a holder leaves out the row being saved; otherwise no staged hire could be
    // changed without a new identity number.
    EXPECT_EQ(saveHireChange(db(), first.id, e, hireStamp(db(), first.id)).refusal, "");
}

// A look-alike of a staged person's identity number is that person: staged again, it is refused.
TEST_F(HireRules, APersonIsStagedOnceHoweverHisIdentityNumberIsTyped)
{
    HireEntry e = entry();
    e.values["txtID"] = QStringLiteral("11010119800215001X");
    const HireSaved first = stageHire(db(), e);
    ASSERT_EQ(first.refusal, "");
    const QString refusal = q::personnel::identityHeldRefusal(
        {q::personnel::IdentityHolder::Kind::Staged, first.staffNo, "张三"});
    // A small x, full-width digits and letter, and a blank inside the number are all brought to
    // the same form before the comparison. Comparing the raw texts would stage the person up to
    // four times.
    for (const QString& typed :
         {QStringLiteral("11010119800215001x"), QStringLiteral("１１０１０１１９８００２１５００１Ｘ"),
          QStringLiteral("11010119800215001 X")}) {
        HireEntry again = entry("K2 岗位K2");
        again.values["txtID"] = typed;
        EXPECT_EQ(stageHire(db(), again).refusal, refusal) << typed.toStdString();
    }
    // One with a character that shows as nothing is stored for nobody.
    HireEntry hidden = entry("K2 岗位K2");
    // U+200B is a zero-width space. It is not quietly removed like a blank but refused with a
    // message of its own, because the user could not see why two numbers differ.
    hidden.values["txtID"] = QStringLiteral("11010119800215001X\u200B");
    EXPECT_EQ(stageHire(db(), hidden).refusal, q::codeInvisibleRefusal(QStringLiteral("证件号码")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
    // Nor is he made an employee by the record form while his hire waits.
    q::personnel::NewRecord n;
    n.values = {
        {"txtName", "张三"}, {"txtID", "11010119800215001x"}, {"txtRZDate", "2026-03-01"}, {"optMan", "男"}};
    n.staffNumber = QStringLiteral("E1");
    n.unplaced = true;
    // The record form is a second way to the same person and must meet the same check, with the
    // same refusal text.
    const q::personnel::NewRecordResult r = q::personnel::saveNewRecord(db(), n);
    EXPECT_EQ(r.refusal, refusal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E1'"), 0);
}

// A leaving dated ahead leaves the person employed up to his leaving day: his hire is not
// staged to begin by then (the lookup says he is still employed), and is staged to begin after.
TEST_F(HireRules, ALeaverAheadIsStagedAgainOnlyFromTheDayAfterHisLast)
{
    // The dates are counted from today, so that the leaving always lies ahead, whenever this is
    // run.
    const QDate today = QDate::currentDate();
    HireEntry e = entry();
    qt_test::giveIdentity(db(), qt_test::newRecord(db(), "E501", {"姓名", "入职日期"}, {QStringLiteral("李四"), QDate(2024, 3, 1)}),
                          e.values["txtID"]);
    {
        q::Transaction t(db());
        // The last day of employment is today + 30. A hire for today is therefore refused, and
        // today + 31 is the first day he can begin.
        ASSERT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("E501"), today.addDays(30), {}, {}}), QString());
        t.commit();
    }
    e.values["txtRZDate"] = q::isoDate(today);
    // The third argument is the day for which the question is asked. Without regard to it, a
    // recorded leaving would make him a former employee at once.
    EXPECT_EQ(lookupFormerEmployee(db(), e.values["txtID"], today).verdict, FormerEmployee::Verdict::StillEmployed);
    EXPECT_EQ(stageHire(db(), e).refusal,
              q::personnel::identityHeldRefusal({q::personnel::IdentityHolder::Kind::Employed, "E501", "李四"}));
    e.values["txtRZDate"] = q::isoDate(today.addDays(31));
    EXPECT_EQ(lookupFormerEmployee(db(), e.values["txtID"], today.addDays(31)).verdict, FormerEmployee::Verdict::Former);
    EXPECT_EQ(stageHire(db(), e).refusal, "");
}

TEST_F(HireRules, TwoClerksStagingOnePersonAtOnceStageHimOnce)
{
    const HireEntry myEntry = entry("K1 岗位K1");
    // The posts differ on purpose. Nothing but the shared identity number can then stop one of the
    // two, so the reservation of the post does not decide this race.
    HireEntry theirEntry = entry("K2 岗位K2");
    theirEntry.values["txtID"] = myEntry.values["txtID"];
    HireSaved mine, theirs;
    const QString failure = atOnce(
        [&](int who, q::Db& on) { (who == 0 ? mine : theirs) = stageHire(on, who == 0 ? myEntry : theirEntry); });
    ASSERT_EQ(failure, "");
    EXPECT_EQ(int(mine.refusal.isEmpty()) + int(theirs.refusal.isEmpty()), 1);
    // Checking for the person and then inserting him must be protected as one act; two clerks who
    // both find nobody would otherwise leave two rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
}

// A holder who moves on or leaves on a later day keeps the post until that day: a hire is given
// the post only from that day on, staged or changed, and is told whose post it still is.
TEST_F(HireRules, AHireIsRefusedAPostItsPreviousHolderStillHoldsOnTheHireDate)
{
    // E7 holds K2 from 2025-01-01 and gives it up on 2026-03-15. That date is the first day
    // without him: 03-14 is still his, and 03-15 can be the newcomer's first day.
    const qint64 held = q::organisation::enterPost(db(), {"K2", "E7", true, QDate(2025, 1, 1)});
    q::organisation::endHolding(db(), held, QDate(2026, 3, 15), QStringLiteral("调岗"));
    // The holding in force on 2026-03-01 is fetched because the refusal text is made from it.
    const auto other = q::organisation::holdingFrom(db(), "K2", QDate(2026, 3, 1));
    ASSERT_TRUE(other);
    struct Case
    {
        const char* hired;
        bool refused;
    };
    // The accepted date comes last. Its hire reserves K2, and any later case would then be refused
    // for the reservation and not for the previous holder.
    for (const Case& c : {Case{"2026-03-01", true}, Case{"2026-03-14", true}, Case{"2026-03-15", false}}) {
        HireEntry e = entry("K2 岗位K2");
        e.values["txtRZDate"] = QString::fromLatin1(c.hired);
        const HireSaved s = stageHire(db(), e);
        EXPECT_EQ(s.refusal,
                  c.refused ? q::organisation::heldUntilText(*other, QDate::fromString(c.hired, Qt::ISODate))
                            : QString())
            << c.hired;
        if (c.refused)
            continue;
        EXPECT_EQ(holder("K2"), s.staffNo + "/" + s.staffNo);
        // Changed to a day the post is still his: refused, the reservation and the date stay.
        e.values["txtRZDate"] = QStringLiteral("2026-03-10");
        // The stamp is still the one from staging and the person is unchanged, so the earlier date
        // alone causes the refusal.
        EXPECT_EQ(saveHireChange(db(), s.id, e, s.stamp).refusal,
                  q::organisation::heldUntilText(*other, QDate(2026, 3, 10)));
        EXPECT_EQ(holder("K2"), s.staffNo + "/" + s.staffNo);
        EXPECT_EQ(value("SELECT 入职日期 FROM 员工档案Temp WHERE ID = ?", {s.id}).toDate(),
                  QDate(2026, 3, 15));
    }
    // Only the accepted hire has a row; the two refused ones wrote nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 1);
}

} // namespace
