// The card reader's port setting, the employees listed for a card, and the card issue.

#include "PunchTestSupport.h"

#include "attendance/punches/PunchCardRules.h"
#include "core/Codes.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/StaffNumber.h"


using namespace q;
using namespace q::attendance;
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

// A card is a typed code: what looks like 乙's card is 乙's card, or refused when it hides a
// character that shows as nothing; a new card is stored as its code, so that it meets the punches.
TEST_F(PunchCardTest, ALookAlikeOfAnotherEmployeesCardIsRefused)
{
    const qint64 a = employee("000001", "甲");
    employee("000002", "乙", {}, {}, "CAFE0001");
    const CardEmployee e = listed(a);
    const QString carried = QStringLiteral("该卡目前由乙使用，不能发给甲使用");
    const QString invisible = q::codeInvisibleRefusal(QStringLiteral("卡号"));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ＣＡＦＥ０００１"), carried}, {QStringLiteral(" CAFE0001\t"), carried},
        {QStringLiteral("CAFE0001\u3000"), carried},   {QStringLiteral("CAFE\u200B0001"), invisible},
        {QStringLiteral("CAFE0001\u202E"), invisible}, {QStringLiteral("CAFE\u00AD0001"), invisible},
        {QStringLiteral("CAFE\t0001"), invisible},     {QStringLiteral("CAFE0001\U000E0001"), invisible},
        {QStringLiteral("\uE000CAFE0001"), invisible},
    };
    for (const auto& [typed, refusal] : cases) {
        EXPECT_EQ(cardHolderRefusal(db(), a, e.name, typed), refusal) << typed.toStdString();
        EXPECT_EQ(issueCard(db(), e, "", typed, day1), refusal) << typed.toStdString();
    }
    EXPECT_EQ(cardOf(a), "");
    EXPECT_EQ(history(), QStringList({"000002|CAFE0001||"})) << "乙's record card alone";
    EXPECT_EQ(issueCard(db(), e, "", QStringLiteral(" ＣＡＦＥ0003 "), day1), QString());
    EXPECT_EQ(cardOf(a), "CAFE0003");
    EXPECT_EQ(history(), QStringList({"000002|CAFE0001||", "000001|CAFE0003|1201|"}));
}

// A card carried on the record alone by someone who has left: given to another employee, it
// leaves the leaver's record and enters the history as his until that day.
TEST_F(PunchCardTest, ALeaversCardGivenToAnotherEndsTheLeaversHolding)
{
    const qint64 leaver = recordLeftByAnOlderProgram("000009", "辛", {}, "CAFE0009", QDate(2025, 1, 1));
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
    QString refusal;
    // The other clerk's issue meets this one's open transaction.
    const QString failure = oneAfterTheOther(
        [&](Db& first) { ASSERT_EQ(issueCard(first, a, "", "CAFE0009", day1), QString()); },
        [&](Db& second) { refusal = issueCard(second, b, "", "CAFE0009", day1); });
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(refusal, "该卡目前由甲使用，不能发给乙使用");
    EXPECT_EQ(history(), QStringList({"000009|CAFE0009||1201", "000001|CAFE0009|1201|"}));
}

TEST_F(PunchCardTest, ACardChangedByAnotherUserSinceItWasListedIsNotOverwritten)
{
    const qint64 a = employee("000001", "甲", {}, {}, "AAAA0001");
    const CardEmployee e = listed(a);
    const QStringList before = history();
    holdsCard("000001", "BBBB0002", day1); // another user's issue
    const QStringList changed = history();
    ASSERT_NE(changed, before);
    EXPECT_EQ(issueCard(db(), e, "AAAA0001", "CCCC0003", day1), kRowChangedByOtherUser);
    EXPECT_EQ(cardOf(a), "BBBB0002");
    EXPECT_EQ(history(), changed);
}

TEST_F(PunchCardTest, AnIssueThatFailsWritesNothing)
{
    const qint64 a = employee("000001", "甲");
    holdsCard("000001", "AAAA0001", day1);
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

// The card window lists the people holding a post today: one leaving or moving on a day ahead is
// still found in his department and by a search of his main post, the post he enters ahead not yet.
TEST_F(PunchCardTest, APostsHolderIsListedUntilAMoveOrLeavingDatedAhead)
{
    const QDate today = QDate::currentDate();
    employee("000001", "张三");
    employee("000002", "张四");
    ASSERT_NO_FATAL_FAILURE(leavingAndMovingAhead(today));
    const auto names = [](const std::vector<CardEmployee>& rows) {
        QStringList got;
        for (const CardEmployee& e : rows)
            got << e.staffNo + ' ' + e.post;
        return got;
    };
    EXPECT_EQ(names(cardEmployeesOfDepartment(db(), "D1", "生产部")),
              QStringList({"000001 P1 岗位P1", "000002 P2 岗位P2"}));
    EXPECT_TRUE(cardEmployeesOfDepartment(db(), "D2", "销售部").empty());
    EXPECT_EQ(names(searchCardEmployees(db(), CardSearchField::Name, "张")),
              QStringList({"000001 P1 岗位P1", "000002 P2 岗位P2"}));
    EXPECT_EQ(names(searchCardEmployees(db(), CardSearchField::Name, "张", today.addDays(20))),
              QStringList({"000001 P1 岗位P1", "000002 P3 岗位P3"}));
}

// The search value is a pattern of LIKE, as the clerk types it: "%" and "_" stand for any run and
// any one character; the value is bound, so a quote or a backslash is only itself.
TEST_F(PunchCardTest, TheSearchTakesPatternCharactersAsAPattern)
{
    topDept("D1", "生产部");
    postCategory("01", "操作");
    employee("000001", "王_一");
    employee("000002", "王二");
    employee("000003", "100%达标");
    employee("000004", "100分");
    employee("000005", "反\\斜");
    employee("000006", "奥'尼尔");
    for (const char* no : {"000001", "000002", "000003", "000004", "000005", "000006"}) {
        catPost(QStringLiteral("P") + no, "D1", "01", no);
        holds(QStringLiteral("P") + no, no, true);
    }
    const QStringList everyone{"王_一", "王二", "100%达标", "100分", "反\\斜", "奥'尼尔"};
    const struct
    {
        const char* value;
        QStringList found;
    } cases[] = {{"_", everyone},
                 {"王_", {"王_一", "王二"}},
                 {"%", everyone},
                 {"10_%标", {"100%达标"}},
                 {"0%", {"100%达标", "100分"}},
                 {"\\", {"反\\斜"}},
                 {"'", {"奥'尼尔"}},
                 {"王", {"王_一", "王二"}},
                 {"王_一x", {}}};
    for (const auto& c : cases) {
        QStringList got;
        for (const CardEmployee& e :
             searchCardEmployees(db(), CardSearchField::Name, QString::fromUtf8(c.value)))
            got << e.name;
        EXPECT_EQ(got, c.found) << c.value;
    }
}

// A holding written while he was listed by his temporary number ends with his next card, issued
// once he is listed by his formal number: he never holds two cards at once.
// A card two records carry, written around the card history by an older program: the employee
// still employed holds it, though the leaver's record was written first.
TEST_F(PunchCardTest, ACardOnALeaversAndAnEmployeesRecordIsTheEmployees)
{
    recordLeftByAnOlderProgram("000008", "辛", {}, "CAFE0008", QDate(2025, 1, 1));
    recordLeftByAnOlderProgram("000001", "甲", {}, "CAFE0008");
    EXPECT_EQ(q::personnel::cardHolderOn(db(), "CAFE0008", day1), "000001");
}

// A number the history lists is first the number an employee is listed by now, before another
// employee's temporary number that reads the same.
TEST_F(PunchCardTest, AListedNumberNamesTheEmployeeListedByItBeforeAnothersTemporaryNumber)
{
    const qint64 a = employee("A1", "甲");
    ASSERT_EQ(issueCard(db(), listed(a), "", "CAFE0005", day1), QString());
    employee("B1", "乙", "F2", "A1"); // listed by F2, and A1 his temporary number
    EXPECT_EQ(q::personnel::cardHolderOn(db(), "CAFE0005", day2), "A1");
}

TEST_F(PunchCardTest, AHoldingUnderTheHoldersEarlierNumberEndsWithHisNextCard)
{
    const qint64 id = employee("12", "甲", {}, "77");
    ASSERT_EQ(issueCard(db(), listed(id), "", "CAFE0001", day1), QString());
    formalNumber("12", "9001"); // confirmed since
    ASSERT_EQ(issueCard(db(), listed(id), "CAFE0001", "CAFE0002", day2), QString());
    EXPECT_EQ(history(), QStringList({"000077|CAFE0001|1201|1214", "009001|CAFE0002|1214|"}));
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0001", day1), "12");
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0001", day2), QString());
    EXPECT_EQ(personnel::cardHolderOn(db(), "CAFE0002", day2), "12");
}

// A card typed on a record, given to another by the issue, is the record's until that day.
TEST_F(PunchCardTest, ANewCardKeepsTheRecordsCardHisUntilItsIssue)
{
    const qint64 a = employee("000001", "甲", {}, {}, "AAAA0001");
    ASSERT_EQ(issueCard(db(), listed(a), "AAAA0001", "BBBB0002", day2), QString());
    EXPECT_EQ(history(), QStringList({"000001|AAAA0001||1214", "000001|BBBB0002|1214|"}));
    EXPECT_EQ(personnel::cardHolderOn(db(), "AAAA0001", day1), "000001");
    EXPECT_EQ(personnel::cardHolderOn(db(), "AAAA0001", day2), QString());
}

// The schema keeps one open holding per card, whoever writes it.
TEST_F(PunchCardTest, TheSchemaRefusesASecondOpenHoldingOfACard)
{
    const qint64 a = employee("000001", "甲");
    ASSERT_EQ(issueCard(db(), listed(a), "", "CAFE0001", day1), QString());
    // Written around the owner on purpose: it is the schema's own refusal that is tested.
    EXPECT_THROW(db().exec("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期) VALUES ('000002', 'CAFE0001', ?)", {day2}),
                 DbError);
    sql("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期, 终止日期) VALUES ('000002', 'CAFE0001', ?, ?)",
        {day1.addDays(-30), day1});
}

// A database written before one card had one open holding: the upgrade leaves the latest issue
// open and ends the others where it begins, so that each day keeps the holder it had; where
// closed holdings overlap, the latest issue wins and of two on one day the one written last,
// whichever of them was written first.
class CardHoldingsUpgrade : public OlderDatabaseTest
{
};

TEST_F(CardHoldingsUpgrade, OverlappingHoldingsKeepTheirDaysInEitherWriteOrder)
{
    applySchema(older(), schemaFilesBefore(QStringLiteral("13_3_")));
    // The older version's rows are written as it wrote them, around today's owners, whose
    // rules would never leave them so: they are what the upgrade is tested on.
    const auto holding = [&](const char* staff, const char* card, const QDate& start, const QDate& end = {}) {
        older().exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo, 开始日期, 终止日期) VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(staff), QString::fromLatin1(card),
                      start.isValid() ? QVariant(start) : QVariant(), end.isValid() ? QVariant(end) : QVariant()});
    };
    const QDate may20(2024, 5, 20), jun1(2024, 6, 1), jun10(2024, 6, 10), jun30(2024, 6, 30);
    // Open holdings: E2's from 10 June, E1's from 20 May, E0's without a start; one card written
    // in this order, the other in the reverse.
    holding("E2", "AAAA0001", jun10);
    holding("E1", "AAAA0001", may20);
    holding("E0", "AAAA0001", {});
    holding("E0", "BBBB0002", {});
    holding("E1", "BBBB0002", may20);
    holding("E2", "BBBB0002", jun10);
    // Two issued on one day: the one written last wins.
    holding("X", "CCCC0003", jun10);
    holding("Y", "CCCC0003", jun10);
    holding("Y", "DDDD0004", jun10);
    holding("X", "DDDD0004", jun10);
    // A closed holding beside an open one, both from 1 June, in either order.
    holding("P", "EEEE0005", jun1, jun30);
    holding("Q", "EEEE0005", jun1);
    holding("Q", "FFFF0006", jun1);
    holding("P", "FFFF0006", jun1, jun30);
    applySchema(older());

    const struct
    {
        const char* card;
        QDate day;
        const char* holder;
    } cases[] = {{"AAAA0001", {2024, 5, 1}, "E0"}, {"AAAA0001", {2024, 6, 3}, "E1"}, {"AAAA0001", {2024, 6, 11}, "E2"},
                 {"BBBB0002", {2024, 5, 1}, "E0"}, {"BBBB0002", {2024, 6, 3}, "E1"}, {"BBBB0002", {2024, 6, 11}, "E2"},
                 {"CCCC0003", {2024, 6, 11}, "Y"}, {"DDDD0004", {2024, 6, 11}, "X"},
                 {"EEEE0005", {2024, 6, 5}, "Q"},  {"FFFF0006", {2024, 6, 5}, "P"},
                 {"FFFF0006", {2024, 7, 5}, "Q"}};
    for (const auto& c : cases)
        EXPECT_EQ(personnel::cardHolderOn(older(), QString::fromLatin1(c.card), c.day), QString::fromLatin1(c.holder))
            << c.card << ' ' << c.day.toString(Qt::ISODate).toStdString();
    Query open(older(), QStringLiteral("SELECT CodeNo, 工号 FROM 员工考勤卡信息 WHERE 终止日期 IS NULL ORDER BY CodeNo"));
    QStringList stillOpen;
    while (open.next())
        stillOpen << open.str(0) + QLatin1Char(' ') + open.str(1);
    EXPECT_EQ(stillOpen, (QStringList{"AAAA0001 E2", "BBBB0002 E2", "CCCC0003 Y", "DDDD0004 X", "EEEE0005 Q",
                                      "FFFF0006 Q"}));
    EXPECT_THROW(holding("E9", "AAAA0001", jun30), DbError);
}

// An older database's cards join the space of codes: each is held so that no number is given
// equal to it, and what the upgrade cannot resolve is named for the clerk: a card whose code is
// another's number, two holdings of one card covering the same days, a day result of a person
// with no attendance type.
TEST_F(CardHoldingsUpgrade, CardsAreHeldAsCodesAndWhatCannotBePlacedIsNamed)
{
    applySchema(older(), schemaFilesBefore(QStringLiteral("13_3_")));
    // The older version's rows are written as it wrote them, around today's owners, whose
    // rules would never leave them so: they are what the upgrade is tested on.
    for (const char* no : {"E4", "E5", "E7"})
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)"),
                     {QString::fromLatin1(no), QString::fromLatin1(no)});
    older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 员工卡号) VALUES ('E6', 'E6', 'K6')"));
    // E4's and E5's holdings of K2 without a first day; E5 also holds a card coded as E7's number.
    for (const char* row : {"E4|K2", "E5|K2", "E5|E7"}) {
        const QStringList p = QString::fromLatin1(row).split('|');
        older().exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo) VALUES (?, ?)"), {p[0], p[1]});
    }
    applySchema(older(), schemaFilesBefore(QStringLiteral("16_6_")));
    older().exec(QStringLiteral("INSERT INTO 考勤机数据匹配信息 (工号, 考勤日期) VALUES ('E9', ?)"),
                 {QDate(2024, 6, 3)});
    applySchema(older());

    for (const char* card : {"K2", "K6"})
        EXPECT_EQ(personnel::numberHolder(older(), QString::fromLatin1(card)).kind,
                  personnel::NumberHolder::Kind::Card)
            << card;
    EXPECT_EQ(personnel::numberHolder(older(), "E7").kind, personnel::NumberHolder::Kind::Employee);
    QStringList named;
    for (Query r(older(), QStringLiteral("SELECT 所在表, 编号 FROM 人事数据调整记录 ORDER BY ID")); r.next();)
        named << r.str(0) + QLatin1Char(' ') + r.str(1);
    EXPECT_EQ(named, (QStringList{"员工考勤卡信息 E7", "员工考勤卡信息 K2", "考勤机数据匹配信息 E9"}));
}
