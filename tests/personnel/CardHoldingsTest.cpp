// The card typed on the record form, written through the card record's owner: a holding from
// the record's start, one holder per card, and the deletion of a person never placed taking his
// cards with the rest of his rows.

#include "personnel/record/CardHoldings.h"
#include "DbFixture.h"
#include "EmployeeRecordFixture.h"

#include "core/Dates.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/StaffNumber.h"

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

class RecordCards : public EmployeeRecordTest
{
protected:
    NewRecordResult saveWithCard(const QString& number, const QString& card)
    {
        return saveWithCardOn(db(), number, card);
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
    EXPECT_EQ(history(), QStringList{"E001|CAFE0001|D|"}) << "open, from his 入职日期";
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate(2024, 3, 1)), "E001");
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

    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E001'", {QDate(2025, 1, 31)});
    ASSERT_EQ(saveWithCard("E002", "CAFE0001").refusal, QString());
    EXPECT_EQ(cardOf("E001"), QString());
    EXPECT_EQ(cardOf("E002"), "CAFE0001");
    EXPECT_EQ(history(), (QStringList{"E001|CAFE0001|D|D", "E002|CAFE0001|D|"}));
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate(2025, 1, 15)), "E001");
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
            n.values.insert(QStringLiteral("txtID"), idNumberOf(QStringLiteral("E002")));
            n.staffNumber = QStringLiteral("E002");
            n.unplaced = true;
            second = saveNewRecord(other, n);
        });
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(second.refusal, "该卡目前由张三使用，不能发给张三使用");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE 终止日期 IS NULL"), 1);
}

// A punch is filed under a code, read as a card's holder's when the code is a card and as the
// number's otherwise: a card and a number are one space of codes, refused either way round.
TEST_F(RecordCards, ACardAndANumberNeverShareACode)
{
    ASSERT_EQ(saveWithCard("E061", "C77").refusal, QString());
    const qint64 e61 = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E061'").toLongLong();
    ASSERT_EQ(giveFormalNumber(db(), e61, "F061"), FormalNumberGiven::Given);

    const NewRecordResult numberIsACard = saveWithCard("C77", "K90");
    EXPECT_EQ(numberIsACard.refusal, kStaffNumberTaken);
    EXPECT_EQ(numberHolder(db(), "C77").kind, NumberHolder::Kind::Card);
    const struct
    {
        const char* card;
        const char* refusal;
    } cards[] = {
        {"E061", "卡号E061已是E061的员工编号，不能作为考勤卡使用"},
        {"F061", "卡号F061已是E061的员工编号，不能作为考勤卡使用"},
        {"Ｆ061", "卡号F061已是E061的员工编号，不能作为考勤卡使用"}, // compared in its NFKC form
    };
    for (const auto& c : cards) {
        const NewRecordResult r = saveWithCard("E090", QString::fromUtf8(c.card));
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal)) << c.card;
        EXPECT_EQ(r.focus, "txtCard");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E090'"), 0);
    EXPECT_EQ(cardHolderOn(db(), "E061", QDate::currentDate()), QString());

    // A formal number given later is refused as a card's as well; his own number on his own card
    // names him either way.
    ASSERT_EQ(saveWithCard("E062", "E062").refusal, QString());
    const qint64 e62 = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E062'").toLongLong();
    EXPECT_EQ(giveFormalNumber(db(), e62, "C77"), FormalNumberGiven::Taken);
    EXPECT_EQ(cardHolderOn(db(), "E062", QDate::currentDate()), "E062");
}

// A clerk issuing card X while another saves a new record numbered X: one of the two is refused.
TEST_F(RecordCards, ACardAndANumberGivenAtOnceUnderOneCodeGoToOne)
{
    ASSERT_EQ(saveWithCard("E001", "").refusal, QString());
    const qint64 e001 = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E001'").toLongLong();
    QString cardRefusal;
    NewRecordResult record;
    EXPECT_EQ(
        oneAfterTheOther(
            [&](Db& d) { cardRefusal = holdCard(d, e001, "X100", QDate(2026, 12, 1), HoldingFrom::Day); },
            [&](Db& other) {
                NewRecord n;
                n.values = filled();
                n.values.insert(QStringLiteral("txtCard"), QString());
                n.values.insert(QStringLiteral("txtID"), idNumberOf(QStringLiteral("X100")));
                n.staffNumber = QStringLiteral("X100");
                n.unplaced = true;
                record = saveNewRecord(other, n);
            }),
        QString());
    EXPECT_EQ(cardRefusal, QString());
    EXPECT_EQ(record.refusal, kStaffNumberTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'X100'"), 0);
}

// A card issued while a new record with that card is saved: the two take the records and the card
// history in one order, so one waits for the other and is then refused; neither is stopped by
// the other holding what it needs (on the server a deadlock or a lock wait running out).
TEST_F(RecordCards, ACardIssuedWhileANewRecordWithItIsSavedWaitsAndIsRefused)
{
    ASSERT_EQ(saveWithCard("E001", "").refusal, QString());
    const qint64 e001 = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E001'").toLongLong();
    for (int round = 0; round < 6; ++round) {
        const QString card = QStringLiteral("K%1").arg(round);
        QString issued = QStringLiteral("-"), saved = QStringLiteral("-");
        const QString failure = atOnce([&](int who, Db& d) {
            if (who == 0) {
                saved = saveWithCardOn(d, QStringLiteral("N%1").arg(round), card).refusal;
                return;
            }
            Transaction t(d);
            issued = holdCard(d, e001, card, QDate(2026, 12, 1), HoldingFrom::Day);
            if (issued.isEmpty())
                t.commit();
        });
        ASSERT_TRUE(failure.isEmpty()) << round << " " << failure.toStdString();
        EXPECT_TRUE(issued.isEmpty() != saved.isEmpty())
            << round << " " << issued.toStdString() << " / " << saved.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE CodeNo = ? AND 终止日期 IS NULL"),
                        {card}),
                  1);
    }
}

// Deleting a person never placed takes every row of his: given his number, the next person
// starts without his contract, bank card or attendance card.
TEST_F(RecordCards, DeletingAnUnplacedPersonLeavesNothingOfHisToTheNextHolderOfHisNumber)
{
    ASSERT_EQ(saveWithCard("E055", "CAFE0055").refusal, QString());
    ASSERT_EQ(saveWithCard("E056", "CAFE0056").refusal, QString());
    for (const char* no : {"E055", "E056"}) {
        enterContract(db(), QStringLiteral("HT-") + no, QString::fromLatin1(no),
                      {QDate(2024, 1, 1), QDate(2030, 1, 1), {}, {}, {}, {}, {}}, QDate(2024, 1, 1),
                      QDate(2024, 1, 2));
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
    EXPECT_EQ(history(), QStringList{"E056|CAFE0056|D|"});

    ASSERT_EQ(saveWithCard("E055", "CAFE0057").refusal, QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工合同信息 WHERE 员工编号 = 'E055'"), 0);
    EXPECT_EQ(cardHolderOn(db(), "CAFE0055", QDate(2024, 6, 1)), QString());
    EXPECT_EQ(cardHolderOn(db(), "CAFE0057", QDate(2024, 6, 1)), "E055");
}

// His change copy waiting for approval goes with him: his number is free for the next person.
TEST_F(RecordCards, DeletingAnUnplacedPersonTakesHisPendingChangeCopy)
{
    const qint64 id = saveWithCard("E056", "").id;
    ASSERT_NE(id, 0);
    const LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
    RecordValues v = loaded.values;
    v.insert(QStringLiteral("txtName"), QStringLiteral("张四"));
    ASSERT_NE(saveApprovalCopy(db(), {id, v, QString(), loaded.stamp, "D1 生产部", "D1", "OP3"}).copyId, 0);
    ASSERT_EQ(deleteUnplacedEmployee(db(), "E056"), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp"), 0);
    EXPECT_FALSE(staffNumberHeld(db(), "E056"));
    EXPECT_EQ(saveWithCard("E056", "").refusal, QString());
}

} // namespace
} // namespace qt_test
