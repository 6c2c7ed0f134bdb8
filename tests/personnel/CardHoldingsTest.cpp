// The card typed on the record form, written through the card record's owner: a holding from
// the record's start, one holder per card, and the deletion of a person never placed taking his
// cards with the rest of his rows.

#include "personnel/record/CardHoldings.h"
#include "DbFixture.h"
#include "EmployeeRecordFixture.h"

#include "core/Dates.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordRules.h"

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

class RecordCards : public EmployeeRecordTest
{
protected:
    NewRecordResult saveWithCard(const QString& number, const QString& card)
    {
        NewRecord n;
        n.values = filled();
        n.values.insert(QStringLiteral("txtCard"), card);
        n.staffNumber = number;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP1");
        return saveNewRecord(db(), n);
    }
    QStringList history()
    {
        QStringList out;
        Query r(db(), "SELECT 工号, CodeNo, 开始日期, 终止日期 FROM 员工考勤卡信息 ORDER BY ID");
        while (r.next())
            out << QStringList{r.str(0), r.str(1), r.isNull(2) ? QString() : QStringLiteral("D"),
                               r.isNull(3) ? QString() : QStringLiteral("D")}
                       .join('|');
        return out;
    }
    QString cardOf(const QString& staffNo)
    {
        Query r(db(), "SELECT 员工卡号 FROM 员工档案 WHERE 工号 = ?", {staffNo});
        return r.next() ? r.str(0) : QString();
    }
};

TEST_F(RecordCards, ACardTypedOnANewRecordIsHisFromTheRecordsStart)
{
    ASSERT_EQ(saveWithCard("E001", "CAFE0001").refusal, QString());
    EXPECT_EQ(cardOf("E001"), "CAFE0001");
    EXPECT_EQ(history(), QStringList{"E001|CAFE0001||"}) << "open, from no first day";
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate(2001, 1, 1)), "E001");
    EXPECT_EQ(cardHolderOn(db(), "CAFE0002", QDate(2001, 1, 1)), QString());
}

// A card another employee still carries is refused, as the card issue refuses it; the card of
// one who has left passes to the new record from the day it is typed, his days staying his.
TEST_F(RecordCards, ACardHasOneHolderWhicheverFormGivesIt)
{
    ASSERT_EQ(saveWithCard("E001", "CAFE0001").refusal, QString());
    const NewRecordResult refused = saveWithCard("E002", "CAFE0001");
    EXPECT_EQ(refused.refusal, "该卡目前由张三使用，不能发给张三使用");
    EXPECT_EQ(refused.focus, "txtCard");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E002'"), 0) << "nothing of the save stays";

    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E001'", {QDate(2020, 1, 31)});
    ASSERT_EQ(saveWithCard("E002", "CAFE0001").refusal, QString());
    EXPECT_EQ(cardOf("E001"), QString());
    EXPECT_EQ(cardOf("E002"), "CAFE0001");
    EXPECT_EQ(history(), (QStringList{"E001|CAFE0001||D", "E002|CAFE0001|D|"}));
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate(2020, 1, 15)), "E001");
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate::currentDate()), "E002");
}

// Two clerks typing one card on two new records at once: the second waits and is refused.
TEST_F(RecordCards, TwoClerksTypingOneCardAtOnceGiveItOnce)
{
    NewRecordResult second;
    const QString failure = oneAfterTheOther(
        [&](Db&) { ASSERT_EQ(saveWithCard("E001", "CAFE0001").refusal, QString()); },
        [&](Db& other) {
            NewRecord n;
            n.values = filled();
            n.values.insert(QStringLiteral("txtCard"), QStringLiteral("CAFE0001"));
            n.staffNumber = QStringLiteral("E002");
            n.unplaced = true;
            second = saveNewRecord(other, n);
        });
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(second.refusal, "该卡目前由张三使用，不能发给张三使用");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE 终止日期 IS NULL"), 1);
}

// Deleting a person never placed takes every row of his: given his number, the next person
// starts without his contract, bank card or attendance card.
TEST_F(RecordCards, DeletingAnUnplacedPersonLeavesNothingOfHisToTheNextHolderOfHisNumber)
{
    ASSERT_EQ(saveWithCard("E055", "CAFE0055").refusal, QString());
    ASSERT_EQ(saveWithCard("E056", "CAFE0056").refusal, QString());
    for (const char* no : {"E055", "E056"}) {
        sql("INSERT INTO 员工合同信息 (合同编号, 员工编号, 合同起始日期, 合同终止日期, 提交日期, 通过, 流转结束日期) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {QStringLiteral("HT-") + no, QString::fromLatin1(no), QDate(2024, 1, 1), QDate(2030, 1, 1),
             QDate(2024, 1, 1), true, QDate(2024, 1, 2)});
        sql("INSERT INTO 员工合同信息附件 (合同ID, 名称, 类别) SELECT ID, 'a.pdf', '合同' FROM 员工合同信息 WHERE 员工编号 = ?",
            {QString::fromLatin1(no)});
        sql("INSERT INTO 银行卡设置 (员工编号, 银行, 卡名, 卡号) VALUES (?, '工商银行', '工资卡', '6222')",
            {QString::fromLatin1(no)});
    }
    ASSERT_EQ(deleteUnplacedEmployee(db(), "E055"), QString());
    for (const char* table : {"员工合同信息", "银行卡设置"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 员工编号 = 'E055'").arg(QString::fromUtf8(table))), 0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息附件"), 1) << "E056's stays";
    EXPECT_EQ(history(), QStringList{"E056|CAFE0056||"});

    ASSERT_EQ(saveWithCard("E055", "CAFE0057").refusal, QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息 WHERE 员工编号 = 'E055'"), 0);
    EXPECT_EQ(cardHolderOn(db(), "CAFE0055", QDate(2024, 6, 1)), QString());
    EXPECT_EQ(cardHolderOn(db(), "CAFE0057", QDate(2024, 6, 1)), "E055");
}

} // namespace
} // namespace qt_test
