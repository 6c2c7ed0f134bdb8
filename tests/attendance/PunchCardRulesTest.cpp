// The card reader's port setting, the employees listed for a card, and the card issue.

#include "PunchTestSupport.h"

#include "attendance/punches/PunchCardRules.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"

#include <QThread>
#include <thread>

using namespace q;
using namespace qt_test;

namespace {

class PunchCardTest : public PunchTest
{
protected:
    QStringList history()
    {
        QStringList out;
        Query r(db(), "SELECT 工号, CodeNo, 开始日期, 终止日期 FROM 员工考勤卡信息 ORDER BY ID");
        while (r.next())
            out << QStringList{r.str(0), r.str(1), r.date(2).toString("MMdd"), r.date(3).toString("MMdd")}
                       .join('|');
        return out;
    }
    QString cardOf(qint64 id) { return value("SELECT 员工卡号 FROM 员工档案 WHERE ID = ?", {id}).toString(); }
    CardEmployee listed(qint64 id)
    {
        CardEmployee e;
        e.id = id;
        Query r(db(), "SELECT 工号, 正式工号, 临时工号, 姓名 FROM 员工档案 WHERE ID = ?", {id});
        r.next();
        e.staffNo = listedStaffNo(r.str(1), r.str(2), r.str(0));
        e.name = r.str(3);
        return e;
    }
    const QDate day1{2026, 12, 1}, day2{2026, 12, 14};
};

} // namespace

TEST_F(PunchCardTest, TheReaderPortIsSetOnlyByANumberFromOneToThirtyTwo)
{
    EXPECT_FALSE(readCardReaderPort(db()).has_value()) << "the row is there, empty";
    const struct
    {
        const char* stored;
        int port; // 0: not set
    } cases[] = {{"0", 0}, {"1", 1}, {"32", 32}, {"33", 0}, {"-1", 0}, {"", 0}};
    for (const auto& c : cases) {
        sql("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = '发卡机串口'", {QString::fromLatin1(c.stored)});
        EXPECT_EQ(readCardReaderPort(db()).value_or(0), c.port) << c.stored;
    }
    sql("DELETE FROM 系统设置表 WHERE 名称 = '发卡机串口'");
    EXPECT_FALSE(readCardReaderPort(db()).has_value());
    saveCardReaderPort(db(), 5);
    saveCardReaderPort(db(), 6);
    EXPECT_EQ(readCardReaderPort(db()).value_or(0), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 系统设置表 WHERE 名称 = '发卡机串口'"), 1);
}

TEST_F(PunchCardTest, AnEmployeeIsListedByHisFormalElseTemporaryElseStaffNumberWithSixDigits)
{
    EXPECT_EQ(listedStaffNo("9001", "T1", "12"), "009001");
    EXPECT_EQ(listedStaffNo("", "77", "12"), "000077");
    EXPECT_EQ(listedStaffNo("", "", "12"), "000012");
    EXPECT_EQ(listedStaffNo("", "", "A12"), "A12");
}

TEST_F(PunchCardTest, AFirstCardEntersTheHistoryAndAReplacementEndsTheOpenRow)
{
    const qint64 id = employee("12", "甲", "9001");
    const CardEmployee e = listed(id);
    EXPECT_EQ(issueCard(db(), e, "", "0A1B2C3D", day1), QString());
    EXPECT_EQ(cardOf(id), "0A1B2C3D");
    EXPECT_EQ(history(), QStringList({"009001|0A1B2C3D|1201|"}));
    EXPECT_EQ(issueCard(db(), e, "0A1B2C3D", "0A1B2C3D", day2), QString()) << "the same card again";
    EXPECT_EQ(issueCard(db(), e, "0A1B2C3D", "11112222", day2), QString());
    EXPECT_EQ(history(), QStringList({"009001|0A1B2C3D|1201|1214", "009001|0A1B2C3D|1214|1214",
                                      "009001|11112222|1214|"}));
}

TEST_F(PunchCardTest, ACardCarriedByAnotherEmployeeStillEmployedIsRefused)
{
    const qint64 a = employee("000001", "甲");
    employee("000002", "乙", {}, {}, "CAFE0001");
    employee("000003", "丙", {}, {}, "CAFE0002", QDate(2025, 1, 1)); // has left
    const CardEmployee e = listed(a);
    EXPECT_EQ(cardHolderRefusal(db(), a, e.name, "CAFE0001"), "该卡目前由乙使用，不能发给甲使用");
    EXPECT_EQ(issueCard(db(), e, "", "CAFE0001", day1), "该卡目前由乙使用，不能发给甲使用");
    EXPECT_EQ(cardOf(a), "");
    EXPECT_EQ(issueCard(db(), e, "", "CAFE0002", day1), QString()) << "a leaver's card can be given again";
    EXPECT_EQ(cardHolderRefusal(db(), a, e.name, "CAFE0002"), QString()) << "his own card is no refusal";
}

// A card carried on the record alone by someone who has left: given to another employee, it
// leaves the leaver's record and enters the history as his until that day.
TEST_F(PunchCardTest, ALeaversCardGivenToAnotherEndsTheLeaversHolding)
{
    const qint64 leaver = employee("000009", "辛", {}, {}, "CAFE0009", QDate(2025, 1, 1));
    const qint64 a = employee("000001", "甲");
    EXPECT_EQ(issueCard(db(), listed(a), "", "CAFE0009", day1), QString());
    EXPECT_EQ(cardOf(leaver), "");
    EXPECT_EQ(history(), QStringList({"000009|CAFE0009||1201", "000001|CAFE0009|1201|"}));
}

// Two clerks giving one card to two employees at once: the second waits for the first and is
// refused, so the card has one holder.
TEST_F(PunchCardTest, TwoClerksGivingOneCardAtOnceGiveItOnce)
{
    employee("000009", "辛", {}, {}, "CAFE0009", QDate(2025, 1, 1));
    const CardEmployee a = listed(employee("000001", "甲"));
    const CardEmployee b = listed(employee("000002", "乙"));
    const ConnectionTarget target = login().MainTarget;
    QString refusal, failure;
    std::thread other;
    {
        Transaction first(db());
        ASSERT_EQ(issueCard(db(), a, "", "CAFE0009", day1), QString());
        other = std::thread([&] {
            try {
                Db second(QStringLiteral("other_clerk"));
                second.open(target);
                refusal = issueCard(second, b, "", "CAFE0009", day1);
            } catch (const DbError& e) {
                failure = e.description() + " / " + e.detail();
            }
        });
        QThread::msleep(300); // the other clerk's issue meets this one's open transaction
        first.commit();
    }
    other.join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(refusal, "该卡目前由甲使用，不能发给乙使用");
    EXPECT_EQ(history(), QStringList({"000009|CAFE0009||1201", "000001|CAFE0009|1201|"}));
}

TEST_F(PunchCardTest, ACardChangedByAnotherUserSinceItWasListedIsNotOverwritten)
{
    const qint64 a = employee("000001", "甲", {}, {}, "AAAA0001");
    const CardEmployee e = listed(a);
    sql("UPDATE 员工档案 SET 员工卡号 = 'BBBB0002' WHERE ID = ?", {a});
    EXPECT_EQ(issueCard(db(), e, "AAAA0001", "CCCC0003", day1), kRowChangedByOtherUser);
    EXPECT_EQ(cardOf(a), "BBBB0002");
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(PunchCardTest, AnIssueThatFailsWritesNothing)
{
    const qint64 a = employee("000001", "甲", {}, {}, "AAAA0001");
    sql("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期) VALUES ('000001', 'AAAA0001', ?)", {day1});
    failWritesOf("员工考勤卡信息", "CodeNo", "CCCC0003");
    EXPECT_THROW(issueCard(db(), listed(a), "AAAA0001", "CCCC0003", day2), DbError);
    EXPECT_EQ(cardOf(a), "AAAA0001");
    EXPECT_EQ(history(), QStringList({"000001|AAAA0001|1201|"}));
}

TEST_F(PunchCardTest, EmployeesAreFoundByDepartmentOrBySearchingTheirMainPost)
{
    topDept("D1", "生产部");
    deptUnder("D11", "一车间", "D1");
    postCategory("01", "操作");
    employee("000002", "张三", "9002", {}, "0000000A");
    employee("000010", "李四");
    employee("000003", "张五");
    catPost("P1", "D1", "01", "000002");
    catPost("P2", "D1", "01", "000010");
    catPost("P3", "D11", "01", "000003");
    holds("P1", "000002", true);
    holds("P3", "000003", true);
    holds("P2", "000010", false);
    QStringList got;
    for (const CardEmployee& e : cardEmployeesOfDepartment(db(), "D1", "生产部"))
        got << QStringList{e.dept, e.post, e.staffNo, e.name, e.card}.join('|');
    EXPECT_EQ(got,
              QStringList({"D1 生产部|P1 岗位P1|009002|张三|0000000A", "D1 生产部|P2 岗位P2|000010|李四|"}));
    got.clear();
    for (const CardEmployee& e : searchCardEmployees(db(), CardSearchField::Name, " 张 "))
        got << e.staffNo + ' ' + e.dept;
    EXPECT_EQ(got, QStringList({"009002 D1 生产部", "000003 D11 一车间"}));
    EXPECT_TRUE(searchCardEmployees(db(), CardSearchField::Name, "李").empty())
        << "part-time posts do not count";
    EXPECT_EQ(searchCardEmployees(db(), CardSearchField::FormalStaffNo, "900").size(), 1u);
    EXPECT_EQ(searchCardEmployees(db(), CardSearchField::IdentityCard, "3101000003").size(), 1u);
    EXPECT_EQ(searchCardEmployees(db(), CardSearchField::StaffNo, "'").size(), 0u);
}

TEST_F(PunchCardTest, TheSearchTakesPatternCharactersAsThemselves)
{
    topDept("D1", "生产部");
    postCategory("01", "操作");
    employee("000001", "王_一");
    employee("000002", "王二");
    employee("000003", "100%达标");
    employee("000004", "100分");
    employee("000005", "反\\斜");
    for (const char* no : {"000001", "000002", "000003", "000004", "000005"}) {
        catPost(QStringLiteral("P") + no, "D1", "01", no);
        holds(QStringLiteral("P") + no, no, true);
    }
    const struct
    {
        const char* value;
        QStringList found;
    } cases[] = {{"_", {"王_一"}},     {"王_", {"王_一"}}, {"%", {"100%达标"}},
                 {"0%", {"100%达标"}}, {"\\", {"反\\斜"}}, {"王", {"王_一", "王二"}}};
    for (const auto& c : cases) {
        QStringList got;
        for (const CardEmployee& e :
             searchCardEmployees(db(), CardSearchField::Name, QString::fromUtf8(c.value)))
            got << e.name;
        EXPECT_EQ(got, c.found) << c.value;
    }
}
