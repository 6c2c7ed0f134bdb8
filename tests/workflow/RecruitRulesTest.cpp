// The recruit register on the database: checks, saves, delete, target posts and the review
// that makes an employee of a passed recruit.

#include "PostFixture.h"
#include "personnel/settings/StaffNumber.h"

#include "attendance/punches/PunchOwners.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Password.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "organisation/Leaving.h"
#include "organisation/PostRules.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/SideRecords.h"
#include "personnel/settings/PickLists.h"
#include "workflow/hiring/HireRules.h"
#include "workflow/personnel_desk/DeskRules.h"
#include "workflow/recruitment/RecruitRules.h"

#include <functional>

using namespace q;
using namespace q::workflow;
using namespace q::organisation;

namespace {

// Tests the life of a recruit on a real database: he is saved, given target posts, reviewed and,
// when passed, made an employee who holds those posts. The fixture supplies department D1 with
// three free posts, and its helpers carry out the steps that a review depends on, first the
// recruit and then his target posts. The rules answer with a refusal text, which is empty on
// success, while a database failure is thrown. Races are tested by running one piece of work on
// two connections at once and then counting the rows left, so that double writes show even where
// both answers look right.
class RecruitRulesTest : public qt_test::PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        department(QStringLiteral("D1"), QStringLiteral("财务部"));
        postRow({.code = QStringLiteral("1"), .name = QStringLiteral("会计")});
        postRow({.code = QStringLiteral("2"), .name = QStringLiteral("出纳")});
        postRow({.code = QStringLiteral("3"), .name = QStringLiteral("审计")});
    }
    // A record that passes every check, from which tests change single fields. It has no identity
    // number, which is allowed, and the blanks around 上海 are there to show where trimming happens.
    // It is static so that lambdas which capture nothing can call it.
    static RecruitRecord record(const QString& no, const QString& name = QStringLiteral("李四"))
    {
        return {{QStringLiteral("工号"), no},
                {QStringLiteral("姓名"), name},
                {QStringLiteral("性别"), QStringLiteral("女")},
                {QStringLiteral("员工类别"), QStringLiteral("正式工")},
                {QStringLiteral("出生日期"), QStringLiteral("1990-05-06")},
                {QStringLiteral("婚姻状况"), QStringLiteral("未婚")},
                {QStringLiteral("岗位薪金"), QStringLiteral("3500.50")},
                {QStringLiteral("户口所在地"), QStringLiteral("  上海 ")}};
    }
    // A failed ASSERT in a helper leaves only the helper: the test is marked failed but runs on.
    // The same holds for target().
    void stored(const QString& no, const QString& name = QStringLiteral("李四"))
    {
        ASSERT_EQ(saveNewRecruit(db(), record(no, name), QStringLiteral("OP1")), QString());
    }
    // Each target starts on 1 March 2025 with the note 说明; the review test expects both again in
    // the post holdings.
    void target(const QString& no, const QString& post, bool main)
    {
        ASSERT_EQ(addTargetPost(db(), {no, post, main, QDate(2025, 3, 1), QStringLiteral("说明"), QString()},
                                QStringLiteral("OP1")),
                  QString());
    }
    // Runs work at the same time on this connection (with "R1") and on a second one (with
    // "R2"); a database failure of either fails the test.
    template <typename Work> std::pair<QString, QString> twoUsers(Work work)
    {
        QString mine, theirs;
        // Each side writes only its own string, and both are read after atOnce() has returned, so
        // they need no lock.
        EXPECT_EQ(atOnce([&](int who, Db& on) {
                      (who == 0 ? mine : theirs) = work(on, who == 0 ? QStringLiteral("R1") : QStringLiteral("R2"));
                  }),
                  QString());
        return {mine, theirs};
    }
    // Gives "number:state" in the order of the list, so one comparison covers membership, order
    // and review state.
    QStringList listed()
    {
        QStringList out;
        for (const RecruitListRow& r : recruitList(db()))
            out << r.staffNo + QStringLiteral(":") + r.state;
        return out;
    }
};

} // namespace

TEST_F(RecruitRulesTest, ChecksRefuseInTheirOrderAndWarnAboutTelephones)
{
    // The changes are laid over a good record. An empty refusal means that the record passes, with
    // or without warnings.
    struct Case
    {
        RecruitRecord changes;
        QString refusal;
        QStringList warnings;
    };
    // Several rows carry two faults, and the one expected is the one checked first: a missing
    // number wins over a missing name, and a 17-character identity number over a missing category.
    // The row ending in a small x is refused for its category, which shows that 17 digits and an x
    // are accepted; the 15-digit one likewise gets as far as the birth date. Telephone faults only
    // warn, and they are reported even beside a refusal, as in the row with "A 1" and "139-1".
    const Case cases[] = {
        {{{"工号", ""}, {"姓名", ""}}, kRecruitNoMissing, {}},
        {{{"姓名", ""}, {"身份证号码", "12"}}, kRecruitNameMissing, {}},
        {{{"身份证号码", "12345678901234567"}, {"员工类别", ""}}, kIdCardLength, {}},
        {{{"身份证号码", "1234567890123A567X"}}, kIdCardCharacters, {}},
        {{{"身份证号码", "12345678901234567x"}, {"员工类别", ""}}, kRecruitCategoryMissing, {}},
        {{{"身份证号码", "123456789012345"}, {"出生日期", "明天"}}, kBirthNotDate, {}},
        {{{"入职日期", "2025-13-01"}, {"工号", "A 1"}}, kJoinNotDate, {}},
        {{{"工号", "A 1"}, {"手机号码", "139-1"}}, kRecruitNoBlank, {kMobileNotDigits}},
        {{{"手机号码", "139-1"}, {"家庭电话", "(021)"}}, {}, {kMobileNotDigits, kPhoneNotDigits}},
        {{{"出生日期", ""}}, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so changes do not add up.
        RecruitRecord r = record(QStringLiteral("R1"));
        for (const auto& [k, v] : c.changes)
            r[k] = v;
        const RecruitCheck check = checkRecruit(r);
        EXPECT_EQ(check.refusal, c.refusal) << c.refusal.toStdString();
        EXPECT_EQ(check.warnings, c.warnings) << c.refusal.toStdString();
    }
}

TEST_F(RecruitRulesTest, ListHoldsRecruitsNotPassedByLengthThenText)
{
    // Stored out of order on purpose. Shorter numbers come first, so 9 stands before 10, where
    // plain text order would put it after; A1 has the length of 10 and follows it as text.
    for (const char* no : {"A1", "10", "9", "11"})
        stored(QString::fromUtf8(no));
    // Even a review that does not pass needs a target post, so both recruits get one.
    target(QStringLiteral("10"), QStringLiteral("1"), true);
    target(QStringLiteral("11"), QStringLiteral("2"), true);
    ASSERT_EQ(recordReview(db(), QStringLiteral("10"), false, {}, QStringLiteral("OP2")), QString());
    ASSERT_EQ(recordReview(db(), QStringLiteral("11"), true, QStringLiteral("0012"), QStringLiteral("OP2")),
              QString());
    // 11 has passed and is listed no more; 10 was reviewed without passing and stays, with its
    // state.
    EXPECT_EQ(listed(), (QStringList{"9:未审核", "10:未通过审核", "A1:未审核"}));
}

TEST_F(RecruitRulesTest, NewRecruitIsTrimmedWhereTheFormSaysAndAChangeKeepsDatesNotGiven)
{
    stored(QStringLiteral("R1"));
    EXPECT_EQ(saveNewRecruit(db(), record(QStringLiteral("R1")), QStringLiteral("OP1")), kRecruitNoTaken);
    auto loaded = loadRecruit(db(), QStringLiteral("R1"));
    ASSERT_TRUE(loaded);
    // A new recruit's 户口所在地 is trimmed from "  上海 " to "上海"; the change below stores " 北京 " with
    // its blanks.
    EXPECT_EQ(loaded->record.at(QStringLiteral("户口所在地")), QStringLiteral("上海"));
    EXPECT_EQ(loaded->record.at(QStringLiteral("出生日期")), QStringLiteral("1990-05-06"));

    RecruitRecord changed = loaded->record;
    // An empty date in a change means "not given": the stored one must survive, as the check after
    // the reload shows.
    changed[QStringLiteral("出生日期")] = QString();
    changed[QStringLiteral("户口所在地")] = QStringLiteral(" 北京 ");
    // The stamp from the load goes back with the change, so that a row altered in between is
    // noticed.
    ASSERT_EQ(saveRecruitChange(db(), changed, QStringLiteral("OP1"), loaded->stamp), QString());
    loaded = loadRecruit(db(), QStringLiteral("R1"));
    EXPECT_EQ(loaded->record.at(QStringLiteral("出生日期")), QStringLiteral("1990-05-06"));
    EXPECT_EQ(loaded->record.at(QStringLiteral("户口所在地")), QStringLiteral(" 北京 "));
}

TEST_F(RecruitRulesTest, ChangeIsRefusedWhenAnotherUserChangedOrDeletedTheRecruit)
{
    stored(QStringLiteral("R1"));
    const auto loaded = loadRecruit(db(), QStringLiteral("R1"));
    // Writes past the rules, as another user's save would, so the stamp loaded above no longer
    // fits the row.
    sql("UPDATE 招聘人员信息 SET 姓名 = '别人改的' WHERE 工号 = 'R1'");
    EXPECT_EQ(saveRecruitChange(db(), loaded->record, QStringLiteral("OP1"), loaded->stamp),
              kRowChangedByOtherUser);
    // The same old stamp now meets no row at all, and the refusal tells a deletion apart from a
    // change.
    sql("DELETE FROM 招聘人员信息 WHERE 工号 = 'R1'");
    EXPECT_EQ(saveRecruitChange(db(), loaded->record, QStringLiteral("OP1"), loaded->stamp),
              kRowDeletedByOtherUser);
}

TEST_F(RecruitRulesTest, RecruitWithTargetPostsIsNotDeleted)
{
    stored(QStringLiteral("R1"));
    stored(QStringLiteral("R2"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The target row alone blocks the deletion; R2, stored in the same way but without a target,
    // can be deleted.
    EXPECT_EQ(deleteRecruit(db(), QStringLiteral("R1")), recruitLinkedText(QStringLiteral("R1")));
    EXPECT_EQ(deleteRecruit(db(), QStringLiteral("R2")), QString());
    EXPECT_EQ(listed(), (QStringList{"R1:未审核"}));
}

TEST_F(RecruitRulesTest, ANumberAnEmployeeOrAStagedHireHoldsIsNoRecruitsAndARecruitsIsNoOnesElse)
{
    person(QStringLiteral("E1"), QStringLiteral("张三"));
    // A hire who is only staged has no employee record yet, but his number counts as taken all the
    // same.
    sql("INSERT INTO 员工档案Temp (工号, 类型) VALUES ('LS-000001', '员工录用')");
    EXPECT_EQ(saveNewRecruit(db(), record(QStringLiteral("E1")), QStringLiteral("OP1")), kRecruitNoTaken);
    EXPECT_EQ(saveNewRecruit(db(), record(QStringLiteral("LS-000001")), QStringLiteral("OP1")),
              kRecruitNoTaken);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 招聘人员信息").toInt(), 0);
    // The other direction: a number that a recruit holds is refused when it is typed for an
    // employee.
    stored(QStringLiteral("R1"));
    EXPECT_EQ(q::workflow::desk::checkTypedStaffNumber(db(), QStringLiteral("R1"), false).refusal,
              q::workflow::desk::kNumberTaken);
}

TEST_F(RecruitRulesTest, ARecruitAndAnEmployeeSavedAtOnceUnderOneNumberAreNotBothStored)
{
    // Builds an employee without a post, so the two saves can collide on nothing but the number.
    const auto employee = [](const QString& no) {
        q::personnel::NewRecord n;
        n.values = {{"txtName", "王五"}, {"txtRZDate", "2025-03-01"}, {"optMan", "男"}};
        n.staffNumber = no;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP2");
        return n;
    };
    // First one after the other, where the outcome is certain; the rounds below then let both
    // saves run at once.
    ASSERT_EQ(q::personnel::saveNewRecord(db(), employee(QStringLiteral("Y1"))).refusal, QString());
    EXPECT_EQ(saveNewRecruit(db(), record(QStringLiteral("Y1")), QStringLiteral("OP1")), kRecruitNoTaken);
    // One round might run without the two saves overlapping, so there are five, each with an
    // unused number from X0 to X4.
    for (int round = 0; round < 5; ++round) {
        const QString no = QStringLiteral("X%1").arg(round);
        const auto [mine, theirs] = twoUsers([&](Db& db, const QString& user) {
            if (user == QStringLiteral("R1"))
                return saveNewRecruit(db, record(no), QStringLiteral("OP1"));
            return q::personnel::saveNewRecord(db, employee(no)).refusal;
        });
        // Comparing the two with != demands that exactly one is refused: it fails both when the
        // two succeed and when neither does.
        EXPECT_TRUE(mine.isEmpty() != theirs.isEmpty())
            << mine.toStdString() << " / " << theirs.toStdString();
        // Counted over both tables, because the winner may be the recruit or the employee.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 招聘人员信息 WHERE 工号 = ?", {no}).toInt() +
                      db().scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?", {no}).toInt(),
                  1);
    }
}

TEST_F(RecruitRulesTest, ADeletedRecruitTakesHisPhotoAndSideRowsWithHim)
{
    stored(QStringLiteral("R1"));
    stored(QStringLiteral("R2"));
    // Both recruits get the same rows, so those of R2 show that the deletion stops at R1. Neither
    // has a target post, which would block it.
    for (const QString& no : {QStringLiteral("R1"), QStringLiteral("R2")}) {
        storeRecruitPhoto(db(), no, {QByteArray("photo"), ".png"});
        addRecruitSideRow(db(), RecruitSide::Relations, no, {"李母", "母亲", "", "", "", ""}, "OP1");
        addRecruitSideRow(db(), RecruitSide::Education, no, {"2008-2012", "大学", "会计", "本科"}, "OP1");
        addRecruitSideRow(db(), RecruitSide::WorkHistory, no, {"2012-2020", "会计", "某公司", "", ""}, "OP1");
    }
    ASSERT_EQ(deleteRecruit(db(), QStringLiteral("R1")), QString());
    for (const char* table : {"员工照片", "社会关系new", "教育经历new", "工作经历new"}) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 工号 = 'R1'").arg(QString::fromUtf8(table))),
            0)
            << table;
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 工号 = 'R2'").arg(QString::fromUtf8(table))),
            1)
            << table;
    }
}

TEST_F(RecruitRulesTest, TargetPostsReserveTheirPostAndAllowOneMainPost)
{
    stored(QStringLiteral("R1"), QStringLiteral("王五"));
    stored(QStringLiteral("R2"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The refusal opens with the recruit's name. Post 2 is itself free, as the next step shows by
    // giving it to him as a part-time post.
    EXPECT_EQ(addTargetPost(db(), {"R1", "2", true, QDate(2025, 3, 1), {}, {}}, "OP1"),
              QStringLiteral("王五 ") + kOneMainPost);
    target(QStringLiteral("R1"), QStringLiteral("2"), false);
    // The post offered earlier has been taken since: refused, not written twice.
    EXPECT_EQ(addTargetPost(db(), {"R2", "2", false, QDate(2025, 3, 1), {}, {}}, "OP1"), kTargetPostTaken);
    std::vector<QString> offered;
    for (const OfferedPost& p : offeredPosts(db(), QStringLiteral("D1")))
        offered.push_back(p.code + p.label);
    // Posts 1 and 2 are reserved by R1's targets, which leaves only 3 on offer.
    EXPECT_EQ(offered, (std::vector<QString>{"3审计(职责)"}));
    EXPECT_EQ(recruitPostLines(db(), QStringLiteral("R1")),
              QStringLiteral("财务部-会计(主要)\r\n财务部-出纳(兼职)\r\n"));
    // Exactly two rows: the two refused attempts wrote nothing, and a remark not given is stored
    // as NULL.
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM 招聘岗位员工new WHERE 备注 IS NULL AND CzyDH = 'OP1'").toInt(), 2);
}

// Two recruits of one person, his identity number typed …x and …X: the second passed is refused.
TEST_F(RecruitRulesTest, ASecondRecruitOfOnePersonIsNotEmployed)
{
    // The two numbers differ only in the case of the last letter. Recruit number, post and card
    // differ as well, so only the identity can cause the refusal.
    for (const auto& [no, id] :
         {std::pair{"R1", "11010119900506002x"}, std::pair{"R2", "11010119900506002X"}}) {
        RecruitRecord r = record(QString::fromLatin1(no));
        r[QStringLiteral("身份证号码")] = QString::fromLatin1(id);
        ASSERT_EQ(saveNewRecruit(db(), r, QStringLiteral("OP1")), QString()) << no;
    }
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    target(QStringLiteral("R2"), QStringLiteral("2"), true);
    ASSERT_EQ(recordReview(db(), "R1", true, "0012", "OP2"), QString());
    // The refusal names R1 as the holder, now an employee; the comparison of identity numbers must
    // therefore ignore the case of the x.
    EXPECT_EQ(
        recordReview(db(), "R2", true, "0013", "OP2"),
        q::personnel::identityHeldRefusal({q::personnel::IdentityHolder::Kind::Employed, "R1", "李四"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 1);
}

TEST_F(RecruitRulesTest, PassedReviewMakesTheEmployeeOnHisMainPostAndEntersEveryTargetPost)
{
    stored(QStringLiteral("R1"));
    // The part-time post is targeted first; the main one is his record's post all the same.
    target(QStringLiteral("R1"), QStringLiteral("1"), false);
    target(QStringLiteral("R1"), QStringLiteral("2"), true);
    ASSERT_TRUE(reviewPost(db(), QStringLiteral("R1")));
    // 出纳 is post 2, the main one, although post 1 was targeted first.
    EXPECT_EQ(reviewPost(db(), QStringLiteral("R1"))->name, QStringLiteral("出纳"));
    // Both faulty cards are refused before anything is written, so the same review can succeed
    // right after them.
    EXPECT_EQ(recordReview(db(), "R1", true, "", "OP2"), kCardMissing);
    EXPECT_EQ(recordReview(db(), "R1", true, "12a", "OP2"), kCardNotNumber);
    ASSERT_EQ(recordReview(db(), "R1", true, "0012", "OP2"), QString());

    // The values come from the recruit's record, but the operator is OP2, who reviewed him, and
    // not OP1, who entered him.
    Query e(db(), "SELECT 姓名, 员工卡号, 性别, 出生日期, 岗位薪金, 户口所在地, CzyDH, 岗位编号 FROM "
                  "员工档案 WHERE 工号 = 'R1'");
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.str(0), QStringLiteral("李四"));
    EXPECT_EQ(e.str(1), QStringLiteral("0012"));
    EXPECT_EQ(e.str(2), QStringLiteral("女"));
    EXPECT_EQ(e.date(3), QDate(1990, 5, 6));
    EXPECT_EQ(e.money(4), *Money::parse(u"3500.5"));
    EXPECT_EQ(e.str(5), QStringLiteral("上海"));
    EXPECT_EQ(e.str(6), QStringLiteral("OP2"));
    EXPECT_EQ(e.str(7), QStringLiteral("2")); // his main post, as a hire's
    // Both posts must name him, the part-time one too; the holdings read below have to agree with
    // this.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 岗位信息new WHERE 工号 = 'R1'").toInt(), 2);
    EXPECT_TRUE(
        verifyPassword(db().scalar("SELECT 帐号密码 FROM 员工档案 WHERE 工号 = 'R1'").toString(), "579"));
    Query p(db(), "SELECT 岗位代号, 主要岗位, 入岗日期, 入岗说明, CZYDH, 离岗日期 FROM 岗位员工new WHERE "
                  "员工代号 = 'R1' ORDER BY 岗位代号");
    // The query sorts by post, so the part-time post 1 is read before the main post 2.
    for (const auto& [post, main] : {std::pair{"1", false}, std::pair{"2", true}}) {
        ASSERT_TRUE(p.next());
        EXPECT_EQ(p.str(0), QString::fromLatin1(post));
        EXPECT_EQ(p.boolean(1), main);
        EXPECT_EQ(p.date(2), QDate(2025, 3, 1));
        EXPECT_EQ(p.str(3), QStringLiteral("说明"));
        EXPECT_EQ(p.str(4), QStringLiteral("OP2"));
        EXPECT_TRUE(p.isNull(5));
    }
    EXPECT_FALSE(p.next());
    // Held now, they are his targets no more.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 招聘岗位员工new WHERE 离职日期 IS NULL").toInt(), 0);
    EXPECT_TRUE(listed().isEmpty());
    // A second review is refused, even with another card number.
    EXPECT_EQ(recordReview(db(), "R1", true, "1", "OP2"), kAlreadyApproved);
}

// The card given at the review is his through the card record: a punch of it goes to him, and
// a card another employee still carries is refused with nothing written.
TEST_F(RecruitRulesTest, TheCardGivenAtTheReviewTakesThePunchesOfItsDaysToHim)
{
    const qint64 e9 = person("E9", "王五");
    {
        // holdCard() runs inside a transaction that the caller opens and commits.
        Transaction t(db());
        ASSERT_EQ(q::personnel::holdCard(db(), e9, "8009", QDate(2025, 1, 1), q::personnel::HoldingFrom::Day),
                  QString());
        t.commit();
    }
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // Card 8009 is still with E9. The review is refused as a whole, so there is no employee R1,
    // and the recruit can be reviewed again with another card.
    EXPECT_EQ(recordReview(db(), "R1", true, "8009", "OP2"),
              q::personnel::cardCarrierRefusal(db(), 0, "李四", "8009"));
    EXPECT_FALSE(db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = 'R1'"));

    // The blanks around the number are dropped: the card is found as "8001" below.
    ASSERT_EQ(recordReview(db(), "R1", true, " 8001 ", "OP2"), QString());
    // The day after his post begins on 1 March 2025.
    const QDate day(2025, 3, 2);
    EXPECT_EQ(q::personnel::cardHolderOn(db(), "8001", day), "R1");
    EXPECT_EQ(q::attendance::PunchOwners::read(db(), day, day).ownerOf("8001", day), "R1");
    // The refused attempt took nothing from E9, whose card still leads to him.
    EXPECT_EQ(q::attendance::PunchOwners::read(db(), day, day).ownerOf("8009", day), "E9");
}

TEST_F(RecruitRulesTest, APassedRecruitHoldsHisPostSoNoOneElseIsOfferedOrGivenIt)
{
    // A lambda, so that each call reads the choices anew.
    const auto offered = [&] {
        return q::personnel::postChoices(db(), QString(), QStringLiteral("D1 财务部"));
    };
    // Proves that "1 会计" is the text under which the post is offered; without this the check after
    // the review could pass merely because the text was wrong.
    ASSERT_TRUE(offered().contains(QStringLiteral("1 会计")));
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    ASSERT_EQ(recordReview(db(), "R1", true, "7", "OP2"), QString());
    EXPECT_FALSE(offered().contains(QStringLiteral("1 会计")));
    stored(QStringLiteral("R2"));
    // R1's target row has ended with the review, so what keeps R2 off the post is R1's holding.
    EXPECT_EQ(addTargetPost(db(), {"R2", "1", true, QDate(2025, 3, 1), {}, {}}, "OP1"), kTargetPostTaken);
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = '1' AND 离岗日期 IS NULL").toInt(), 1);
}

TEST_F(RecruitRulesTest, APostAPassedRecruitLeavesIsFreeForTheNextRecruit)
{
    stored(QStringLiteral("R1"));
    stored(QStringLiteral("R2"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    target(QStringLiteral("R1"), QStringLiteral("2"), false);
    ASSERT_EQ(recordReview(db(), "R1", true, "7", "OP2"), QString());
    EXPECT_EQ(addTargetPost(db(), {"R2", "2", true, QDate(2025, 4, 1), {}, {}}, "OP1"), kTargetPostTaken);
    {
        Transaction t(db());
        // Leaving ends both holdings at once, the main post and the part-time one, so all three
        // posts are on offer again.
        recordLeaving(db(), {QStringLiteral("R1"), QDate(2025, 6, 30), QString(), QStringLiteral("辞职")});
        t.commit();
    }
    EXPECT_EQ(offeredPosts(db(), QStringLiteral("D1")).size(), 3u);
    EXPECT_EQ(addTargetPost(db(), {"R2", "2", true, QDate(2025, 7, 1), {}, {}}, "OP1"), QString());
}

TEST_F(RecruitRulesTest, ARevokedPostIsNeitherOfferedNorTargetedNorEntered)
{
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    target(QStringLiteral("R1"), QStringLiteral("2"), false);
    ASSERT_EQ(q::organisation::posts::revokePost(db(), "3", QDateTime(QDate(2025, 4, 1), QTime(9, 0)), "撤"), QString());
    // Posts 1 and 2 are reserved by R1, and 3 is revoked, so nothing is left.
    EXPECT_TRUE(offeredPosts(db(), QStringLiteral("D1")).empty());
    // Refused although the wished day, 1 March, lies before the revocation on 1 April.
    EXPECT_EQ(addTargetPost(db(), {"R1", "3", false, QDate(2025, 3, 1), {}, {}}, "OP1"), q::organisation::posts::kPostEnded);
    // A further target post revoked since it was targeted: no employee is made.
    ASSERT_EQ(q::organisation::posts::revokePost(db(), "2", QDateTime(QDate(2025, 4, 1), QTime(9, 0)), "撤"), QString());
    // His main post 1 is still good, but one ended post among his targets stops the whole review.
    EXPECT_EQ(recordReview(db(), "R1", true, "7", "OP2"), kReviewPostEnded);
    EXPECT_FALSE(db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = 'R1'"));
}

TEST_F(RecruitRulesTest, APostTakenOrReservedSinceItWasTargetedIsNotEnteredTwice)
{
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    target(QStringLiteral("R1"), QStringLiteral("3"), false);
    // How the post is taken meanwhile, and how it is given back for the next case.
    const auto enters = [&](const char* post, bool main, const QDate& day) {
        Transaction t(db());
        const qint64 id = enterPost(db(), {post, "E7", main, day});
        t.commit();
        return std::function<void()>([this, id, day] {
            Transaction t(db());
            endHolding(db(), id, day, QStringLiteral("调动"));
            t.commit();
        });
    };
    // Reserves the post under the number of a staged hire; there is no holding, only the
    // reservation, which releaseReservations() lifts by that number.
    const auto reserved = [&] {
        Transaction t(db());
        reservePost(db(), "1", "LS-000001");
        t.commit();
        return std::function<void()>([this] {
            Transaction t(db());
            releaseReservations(db(), "LS-000001");
            t.commit();
        });
    };
    // Posts and holdings that disagree, as an older database may keep them (no rule writes
    // either): the post names a holder without his holding, or a holding the post does not name.
    const auto asWritten = [&](const char* statement) {
        sql(QString::fromUtf8(statement));
        return std::function<void()>([this] {
            // Clears the names on every post, which is harmless here since no holding is open
            // between cases. The DELETE finds the raw rows by their missing entry date, which
            // holdings made by enters() do have.
            sql("UPDATE 岗位信息new SET 工号 = NULL, 拟入岗员工编号 = NULL");
            sql("DELETE FROM 岗位员工new WHERE 入岗日期 IS NULL");
        });
    };
    // Each case takes the post in its own way and hands back its undoing. A holding that starts on
    // 1 May, after R1's own day of 1 March, blocks him as well. The case "gone" has to stay last,
    // because its undoing does not bring the deleted post back.
    struct Case
    {
        const char* what;
        std::function<std::function<void()>()> take;
        QString refusal;
    } cases[] = {
        {"another person entered it", [&] { return enters("1", true, QDate(2025, 1, 1)); }, kReviewPostTaken},
        {"another person enters it later", [&] { return enters("1", true, QDate(2025, 5, 1)); },
         kReviewPostTaken},
        {"reserved for a hire", reserved, kReviewPostTaken},
        {"his part-time post entered by another", [&] { return enters("3", false, QDate(2025, 1, 1)); },
         kReviewPostTaken},
        {"named without a holding",
         [&] { return asWritten("UPDATE 岗位信息new SET 工号 = 'E7' WHERE 岗位代号 = '1'"); },
         kReviewPostTaken},
        {"held without being named",
         [&] { return asWritten("INSERT INTO 岗位员工new (岗位代号, 员工代号) VALUES ('1', 'E7')"); },
         kReviewPostTaken},
        {"gone", [&] { return asWritten("DELETE FROM 岗位信息new WHERE 岗位代号 = '1'"); }, kReviewPostGone},
    };
    // The recruit and his two targets are set up once; every refused review leaves them in place
    // for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<void()> giveBack = c.take();
        EXPECT_EQ(recordReview(db(), "R1", true, "7", "OP2"), c.refusal);
        EXPECT_FALSE(db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = 'R1'"));
        // Without this the next case would find the post still taken in the old way and could be
        // refused for the wrong reason.
        giveBack();
    }
}

// A database kept from before passed recruits' target rows were ended.
class RecruitTargetsMigration : public qt_test::OlderDatabaseTest
{
};

TEST_F(RecruitTargetsMigration, APassedRecruitsTargetRowsEndOnTheDayOfHisReviewAndNoOthers)
{
    // Builds the schema only up to the files before "40_2_", so the rows below exist before the
    // later steps run.
    applySchema(older(), qt_test::schemaFilesBefore(QStringLiteral("40_2_")));
    // One recruit of each kind: R1 passed, R2 reviewed but not passed, and R3 never reviewed. R2's
    // review date shows that a date alone must not end his targets.
    older().exec(QStringLiteral("INSERT INTO 招聘人员信息 (工号, 姓名, 审核情况, 审核日期) VALUES ('R1', '甲', 1, ?), "
                                "('R2', '乙', 0, ?), ('R3', '丙', 0, NULL)"),
                 {QDateTime(QDate(2024, 5, 6), QTime(10, 30)), QDateTime(QDate(2024, 5, 7), QTime(9, 0))});
    for (const auto& [recruit, post] : {std::pair{"R1", "1"}, std::pair{"R1", "2"}, std::pair{"R2", "3"},
                                        std::pair{"R3", "4"}})
        older().exec(QStringLiteral("INSERT INTO 招聘岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES (?, ?, ?)"),
                     {QString::fromLatin1(recruit), QString::fromLatin1(post), QString::fromLatin1(post) == "1"});
    // Applies the remaining schema files to the database that now holds data.
    applySchema(older());
    QStringList ends;
    Query q(older(), QStringLiteral("SELECT 岗位代号, 离职日期 FROM 招聘岗位员工new ORDER BY 岗位代号"));
    while (q.next())
        ends << q.str(0) + QLatin1Char(':') + (q.isNull(1) ? QStringLiteral("open") : isoDate(q.date(1)));
    // Both targets of R1 end on 2024-05-06, the main and the part-time one, while those of R2 and
    // R3 stay open.
    EXPECT_EQ(ends, (QStringList{"1:2024-05-06", "2:2024-05-06", "3:open", "4:open"}));
}

TEST(RecruitPeriod, APeriodTextIsCutAtItsOneSeparatorOrBeforeItsSecondYearOrKeptWholeAsTheStart)
{
    // A single separator cuts the text, as in "2008-2012". Where dashes also stand inside the
    // dates, the cut is made before the second year: "2008-09-2012-07" gives "2008-09" and
    // "2012-07". "2008-09-01" has only one year and "1999-2001-2003" has three, so neither is cut
    // and the whole text becomes the start with an empty end. Text of blanks gives two empty
    // parts.
    const struct
    {
        const char *text, *start, *end;
    } cases[] = {
        {"2008-2012", "2008", "2012"},
        {"2008.9 - 2012.7", "2008.9", "2012.7"},
        {"2008-09 - 2012-07", "2008-09", "2012-07"},
        {"2012年7月至2020年6月", "2012年7月", "2020年6月"},
        {"2001~2003", "2001", "2003"},
        {"2008.09-2012.07", "2008.09", "2012.07"},
        {"2008.09～2012.07", "2008.09", "2012.07"},
        {"2008年9月—2012年7月", "2008年9月", "2012年7月"},
        {"2008-09-01-2012-07-01", "2008-09-01", "2012-07-01"},
        {"2008-09-2012-07", "2008-09", "2012-07"},
        {"2008-09-01", "2008-09-01", ""},
        {"1999-2001-2003", "1999-2001-2003", ""},
        {"四年", "四年", ""},
        {"  ", "", ""},
    };
    for (const auto& c : cases) {
        const RecruitPeriod p = recruitPeriod(QString::fromUtf8(c.text));
        EXPECT_EQ(p.start, QString::fromUtf8(c.start)) << c.text;
        EXPECT_EQ(p.end, QString::fromUtf8(c.end)) << c.text;
    }
}

TEST_F(RecruitRulesTest, APassedRecruitsStudyAndWorkPeriodsShowInHisRecord)
{
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The recruit's row holds the period as one text; the employee's record has separate start and
    // end columns, so the review must split it.
    addRecruitSideRow(db(), RecruitSide::Education, "R1", {"2008-2012", "大学", "会计", "本科"}, "OP1");
    addRecruitSideRow(db(), RecruitSide::WorkHistory, "R1",
                      {"2012年7月至2020年6月", "会计", "某公司", "", ""}, "OP1");
    ASSERT_EQ(recordReview(db(), "R1", true, "7", "OP2"), QString());
    using q::personnel::SideTab;
    const auto education = q::personnel::loadSideRows(db(), SideTab::Education, "R1");
    ASSERT_EQ(education.size(), 1u);
    EXPECT_EQ(education[0].values[0].toString(), "2008");
    EXPECT_EQ(education[0].values[1].toString(), "2012");
    EXPECT_EQ(education[0].values[2].toString(), "大学");
    const auto work = q::personnel::loadSideRows(db(), SideTab::WorkHistory, "R1");
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].values[0].toString(), "2012年7月");
    EXPECT_EQ(work[0].values[1].toString(), "2020年6月");
    // The company stands third in both rows, but there it follows period and post, and here start
    // and end.
    EXPECT_EQ(work[0].values[2].toString(), "某公司");
}

TEST_F(RecruitRulesTest, FailedApprovalLeavesNothingWritten)
{
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The failure strikes the post holdings, so a review that was not one transaction could leave
    // the employee record behind.
    failWritesOf(QStringLiteral("岗位员工new"), QStringLiteral("员工代号"), QStringLiteral("R1"));
    // A database failure is thrown and not returned as a refusal text.
    EXPECT_THROW(recordReview(db(), "R1", true, "7", "OP2"), DbError);
    EXPECT_FALSE(db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = 'R1'"));
    EXPECT_EQ(listed(), (QStringList{"R1:未审核"}));
}

TEST_F(RecruitRulesTest, ReviewRefusals)
{
    stored(QStringLiteral("R1"));
    // A target post is required even when the recruit is not passed.
    EXPECT_EQ(recordReview(db(), "R1", false, "", "OP2"), kNoTargetPost);
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The employee is entered after the recruit was stored, so the review has to check the number
    // again.
    person(QStringLiteral("R1"), QStringLiteral("同号员工"));
    EXPECT_EQ(recordReview(db(), "R1", true, "7", "OP2"), employeeExistsText(QStringLiteral("R1")));
    // The recruit table accepts any text as pay; only the review needs an amount.
    sql("UPDATE 招聘人员信息 SET 岗位薪金 = '面议' WHERE 工号 = 'R1'");
    // The employee must go first, or his number would be refused again and the pay never reached.
    sql("DELETE FROM 员工档案 WHERE 工号 = 'R1'");
    EXPECT_EQ(recordReview(db(), "R1", true, "7", "OP2"), kPayNotAmount);
    // Not passed, then passed on a second review.
    ASSERT_EQ(recordReview(db(), "R1", false, "", "OP2"), QString());
    // The pay is still 面议, which does not hinder a review that does not pass.
    EXPECT_EQ(listed(), (QStringList{"R1:未通过审核"}));
    // A number that was never stored gets the same answer as a recruit deleted by another user.
    EXPECT_EQ(recordReview(db(), "R9", true, "7", "OP2"), kRowDeletedByOtherUser);
}

TEST_F(RecruitRulesTest, TwoUsersApprovingTheSameRecruitMakeOneEmployee)
{
    stored(QStringLiteral("R1"));
    target(QStringLiteral("R1"), QStringLiteral("1"), true);
    // The user's name goes into the operator number, so each side reviews as a different operator.
    const auto [mine, theirs] = twoUsers([](Db& db, const QString& user) {
        return recordReview(db, QStringLiteral("R1"), true, QStringLiteral("7"),
                            QStringLiteral("OP_") + user);
    });
    // Exactly one side is told that the recruit is already approved; the counts below show that
    // the other side's work was written once.
    EXPECT_EQ(QStringList({mine, theirs}).filter(kAlreadyApproved).size(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'R1'").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'R1'").toInt(), 1);
}

// A recruit's review and a hire staged onto his post at once take the employee table and the
// post in one order: neither waits for the other in a circle, and the post goes to one.
TEST_F(RecruitRulesTest, AReviewAndAHireStagedOntoItsPostAtOnceNeverDeadlock)
{
    // Eight rounds give the two sides more chances to meet; each has a new post, from 90 to 97,
    // and a new recruit, so no round depends on the one before.
    for (int round = 0; round < 8; ++round) {
        const QString post = QStringLiteral("9%1").arg(round);
        postRow({.code = post, .name = QStringLiteral("岗%1").arg(round)});
        const QString no = QStringLiteral("RR%1").arg(round);
        stored(no);
        target(no, post, true);
        // A deadlock would reach the test as a database failure of one side, and twoUsers() fails
        // the test on that.
        const auto [mine, theirs] = twoUsers([&](Db& db, const QString& user) {
            if (user == QStringLiteral("R1"))
                return recordReview(db, no, true, QStringLiteral("7"), QStringLiteral("OP1"));
            q::workflow::hiring::HireEntry e;
            // The identity number takes five digits from the round: 60000 + 3 gives
            // 110101198002160003. No two hires share an identity, which could otherwise be the
            // reason for a refusal.
            e.values = {
                {"txtName", "新人"},         {"txtID", QStringLiteral("1101011980021%1").arg(60000 + round)},
                {"txtRZDate", "2026-03-01"}, {"cobLB", "正式工"},
                {"txtGWXZ", "3000"},         {"optMan", "男"}};
            e.postEntry = post + QStringLiteral(" 岗");
            e.browserNode = QStringLiteral("D1 财务部");
            e.operatorNo = QStringLiteral("OP2");
            e.operatorDeptCode = QStringLiteral("D1");
            return q::workflow::hiring::stageHire(db, e).refusal;
        });
        // At most one side may succeed.
        EXPECT_FALSE(mine.isEmpty() && theirs.isEmpty()) << round;
        // The post can go to the recruit as an open holding or to the hire as a reservation under
        // a number beginning with LS-. The two counts are added, so one of each would show as 2.
        EXPECT_LE(
            db().scalar("SELECT COUNT(*) FROM 岗位员工new WHERE 岗位代号 = ? AND 离岗日期 IS NULL", {post})
                    .toInt() +
                db().scalar(
                        "SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = ? AND 拟入岗员工编号 LIKE 'LS-%'",
                        {post})
                    .toInt(),
            1);
    }
}

TEST_F(RecruitRulesTest, TwoUsersReservingTheSamePostOrStoringTheSameRecruitSucceedOnce)
{
    stored(QStringLiteral("R1"));
    stored(QStringLiteral("R2"));
    // Both recruits want post 3, which is free at the start; the name that twoUsers() hands to
    // each side serves as the recruit number.
    auto [mine, theirs] = twoUsers([](Db& db, const QString& recruit) {
        return addTargetPost(db, {recruit, QStringLiteral("3"), false, QDate(2025, 3, 1), {}, {}},
                             QStringLiteral("OP1"));
    });
    EXPECT_EQ(QStringList({mine, theirs}).filter(kTargetPostTaken).size(), 1);
    EXPECT_TRUE(mine.isEmpty() || theirs.isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 招聘岗位员工new WHERE 岗位代号 = '3'").toInt(), 1);

    // Here that name is the recruit's name, and both sides store the number R3. The results go
    // into the same two variables, which is why they are not const.
    std::tie(mine, theirs) = twoUsers([](Db& db, const QString& name) {
        return saveNewRecruit(db, record(QStringLiteral("R3"), name), QStringLiteral("OP1"));
    });
    EXPECT_EQ(QStringList({mine, theirs}).filter(kRecruitNoTaken).size(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 招聘人员信息 WHERE 工号 = 'R3'").toInt(), 1);
}

TEST_F(RecruitRulesTest, SideRowsPhotoAndValueLists)
{
    // Side rows need no stored recruit: no R1 is saved in this test.
    addRecruitSideRow(db(), RecruitSide::Education, "R1", {"2008-2012", "大学", "会计", "本科"}, "OP1");
    auto rows = recruitSideRows(db(), RecruitSide::Education, "R1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, (QStringList{"2008-2012", "大学", "会计", "本科"}));
    EXPECT_EQ(changeRecruitSideRow(db(), RecruitSide::Education, rows[0].id, {"2009", "", "", ""}, "OP1"),
              QString());
    deleteRecruitSideRow(db(), RecruitSide::Education, rows[0].id);
    // The row is gone, so the change is refused and does not insert it again.
    EXPECT_EQ(changeRecruitSideRow(db(), RecruitSide::Education, rows[0].id, {"x", "", "", ""}, "OP1"),
              kRowDeletedByOtherUser);

    EXPECT_EQ(photoExtension(QStringLiteral("/tmp/a.b/c.jpg")), QStringLiteral(".b/c.jpg"));
    EXPECT_EQ(photoExtension(QStringLiteral("/tmp/photo")), QStringLiteral("/tmp/photo"));
    storeRecruitPhoto(db(), "R1", {QByteArray("one"), ".png"});
    // The second photo replaces the first, so one row remains and it holds the new bytes.
    storeRecruitPhoto(db(), "R1", {QByteArray("two"), ".jpg"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工照片 WHERE 工号 = 'R1'").toInt(), 1);
    EXPECT_EQ(recruitPhoto(db(), "R1")->bytes, QByteArray("two"));

    EXPECT_EQ(addListValue(db(), "宗教", ""), kListValueEmpty);
    EXPECT_EQ(addListValue(db(), "宗教", "佛教"), QString());
    EXPECT_EQ(addListValue(db(), "宗教", "佛教"), kListValueExists);
    EXPECT_EQ(addListValue(db(), "宗教", "佛教 "), QString()); // only an exact match is refused
    // The deletion is just as exact: the value with the trailing blank stays and is the only one
    // left in the list.
    deleteListValue(db(), "宗教", "佛教");
    EXPECT_EQ(q::personnel::FillListFromTable(db(), q::personnel::kPickListTable, q::personnel::kPickListText,
                                              "宗教"),
              QStringList{"佛教 "});
}
