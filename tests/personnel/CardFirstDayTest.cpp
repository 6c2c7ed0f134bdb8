// A card typed on a record is the holder's from his first day (入职日期) and never on a day before
// it: a punch under the card before a newcomer starts is not his. So for a card written by the
// record form, a card passed on from a leaver, and a holding an older version stored without a
// first day.

#include "personnel/record/CardHoldings.h"
#include "DbFixture.h"
#include "EmployeeRecordFixture.h"

#include "core/Dates.h"
#include "core/Schema.h"
#include "organisation/Leaving.h"
#include "personnel/record/EmployeeRecordRules.h"

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

class CardFirstDay : public EmployeeRecordTest
{
protected:
    NewRecordResult saveWithCard(const QString& number, const QString& card, const QDate& firstDay)
    {
        NewRecord n;
        n.values = filled();
        n.values.insert(QStringLiteral("txtRZDate"), isoDate(firstDay));
        n.values.insert(QStringLiteral("txtCard"), card);
        n.values.insert(QStringLiteral("txtID"), idNumberOf(number));
        n.staffNumber = number;
        n.unplaced = true;
        n.operatorNo = QStringLiteral("OP1");
        return saveNewRecord(db(), n);
    }
    QDate firstDayStored(const QString& card)
    {
        const QVariant v = db().scalar(
            QStringLiteral("SELECT 开始日期 FROM 员工考勤卡信息 WHERE CodeNo = ? AND 终止日期 IS NULL"), {card});
        return v.isNull() ? QDate() : v.toDate();
    }
};

// A newcomer whose first day lies before the save and one whose first day is still to come: the
// card is his from that day on, read alike by the one-day reader and by the month's reader.
TEST_F(CardFirstDay, ACardTypedOnANewRecordIsNotHisBeforeHisFirstDay)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        const char* number;
        const char* card;
        QDate firstDay;
    } cases[] = {
        {"N01", "KA01", QDate(2024, 7, 8)},
        {"N02", "KA02", today.addDays(10)},
    };
    for (const auto& c : cases) {
        const QString number = QString::fromLatin1(c.number), card = QString::fromLatin1(c.card);
        ASSERT_EQ(saveWithCard(number, card, c.firstDay).refusal, QString()) << c.number;
        EXPECT_EQ(firstDayStored(card), c.firstDay) << c.number;
        EXPECT_EQ(cardHolderOn(db(), card, c.firstDay.addDays(-3)), QString()) << c.number;
        EXPECT_EQ(cardHolderOn(db(), card, c.firstDay), number) << c.number;
        const CardHolders month = CardHolders::read(db(), c.firstDay.addDays(-7), c.firstDay.addDays(7));
        EXPECT_EQ(month.holderOn(card, c.firstDay.addDays(-1)), QString()) << c.number;
        EXPECT_EQ(month.holderOn(card, c.firstDay.addDays(1)), number) << c.number;
    }
}

// A leaver's card typed on a newcomer's record passes on the day it is typed, or on the
// newcomer's first day when that is later: the days between are nobody's.
TEST_F(CardFirstDay, ACardPassedFromALeaverIsTheNewcomersFromTheLaterOfTheSaveAndHisFirstDay)
{
    const QDate today = QDate::currentDate();
    ASSERT_EQ(saveWithCard("E001", "CAFE0001", QDate(2024, 3, 1)).refusal, QString());
    ASSERT_EQ(saveWithCard("E002", "CAFE0002", QDate(2024, 3, 1)).refusal, QString());
    sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 IN ('E001', 'E002')", {today.addDays(-1)});

    ASSERT_EQ(saveWithCard("N01", "CAFE0001", QDate(2024, 7, 8)).refusal, QString());
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", QDate(2024, 7, 10)), "E001") << "his days stay his";
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", today), "N01");

    ASSERT_EQ(saveWithCard("N02", "CAFE0002", today.addDays(5)).refusal, QString());
    EXPECT_EQ(cardHolderOn(db(), "CAFE0002", today.addDays(-1)), "E002");
    EXPECT_EQ(cardHolderOn(db(), "CAFE0002", today.addDays(2)), QString());
    EXPECT_EQ(cardHolderOn(db(), "CAFE0002", today.addDays(5)), "N02");
}

// A card stays its holder's up to his leaving day, his last, also when the leaving is dated
// ahead: typed on a new record that begins before then, it is refused; one that begins after it
// takes the card from its first day, the leaver keeping his days.
TEST_F(CardFirstDay, ACardStaysALeaversUntilHisLeavingDay)
{
    const QDate today = QDate::currentDate();
    ASSERT_EQ(saveWithCard("E80", "K80", QDate(2024, 3, 1)).refusal, QString());
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E80"), today.addDays(29), {}, {}}), QString());
        t.commit();
    }
    const NewRecordResult refused = saveWithCard("E81", "K80", today);
    EXPECT_EQ(refused.refusal, "该卡目前由张三使用，不能发给张三使用");
    EXPECT_EQ(refused.focus, "txtCard");
    EXPECT_EQ(saveWithCard("E81", "K80", today.addDays(29)).refusal, refused.refusal) << "his last day is his";

    ASSERT_EQ(saveWithCard("E82", "K80", today.addDays(30)).refusal, QString());
    EXPECT_EQ(cardHolderOn(db(), "K80", today.addDays(5)), "E80");
    EXPECT_EQ(cardHolderOn(db(), "K80", today.addDays(29)), "E80");
    EXPECT_EQ(cardHolderOn(db(), "K80", today.addDays(30)), "E82");
}

// A card typed on the record is his from the record's start: a corrected start carries it. Moved
// earlier it begins then, though not on a day another still held the card; moved later it
// begins then, and a card he gave up before the new start held none of his days and goes.
TEST_F(CardFirstDay, ACorrectedFirstDayCarriesTheCardTypedOnTheRecord)
{
    const QDate today = QDate::currentDate();
    const auto correct = [&](const QString& number, const QDate& firstDay) {
        const qint64 id = cell("SELECT ID FROM 员工档案 WHERE 工号 = ?", {number}).toLongLong();
        LoadedRecord loaded = loadRecord(db(), id, "D1 生产部");
        loaded.values.insert(QStringLiteral("txtRZDate"), isoDate(firstDay));
        return saveRecordChange(db(), {id, loaded.values, loaded.stamp, "OP1"}).refusal;
    };
    ASSERT_EQ(saveWithCard("E70", "K70", QDate(2026, 3, 1)).refusal, QString());
    ASSERT_EQ(correct("E70", QDate(2026, 2, 1)), QString());
    EXPECT_EQ(cardHolderOn(db(), "K70", QDate(2026, 2, 10)), "E70");
    ASSERT_EQ(correct("E70", QDate(2026, 4, 1)), QString());
    EXPECT_EQ(cardHolderOn(db(), "K70", QDate(2026, 3, 10)), QString());
    EXPECT_EQ(cardHolderOn(db(), "K70", QDate(2026, 4, 1)), "E70");

    // K71 replaced by K72 on 15 March, before the start he is corrected to.
    ASSERT_EQ(saveWithCard("E71", "K71", QDate(2026, 3, 1)).refusal, QString());
    {
        Transaction t(db());
        const qint64 e71 = cell("SELECT ID FROM 员工档案 WHERE 工号 = 'E71'").toLongLong();
        ASSERT_EQ(holdCard(db(), e71, "K72", QDate(2026, 3, 15), HoldingFrom::Day), QString());
        t.commit();
    }
    ASSERT_EQ(correct("E71", QDate(2026, 4, 1)), QString());
    EXPECT_EQ(cardHolderOn(db(), "K71", QDate(2026, 3, 10)), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE CodeNo = 'K71'"), 0);
    EXPECT_EQ(cardHolderOn(db(), "K72", QDate(2026, 4, 1)), "E71");

    // K73 passes from a leaver on the newcomer's start ahead; corrected earlier, it is still the
    // leaver's up to his last day.
    ASSERT_EQ(saveWithCard("E74", "K73", QDate(2024, 3, 1)).refusal, QString());
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E74"), today.addDays(10), {}, {}}), QString());
        t.commit();
    }
    ASSERT_EQ(saveWithCard("E73", "K73", today.addDays(20)).refusal, QString());
    EXPECT_EQ(cardHolderOn(db(), "K73", today.addDays(10)), "E74");
    EXPECT_EQ(cardHolderOn(db(), "K73", today.addDays(15)), QString());
    ASSERT_EQ(correct("E73", today.addDays(5)), QString());
    EXPECT_EQ(cardHolderOn(db(), "K73", today.addDays(10)), "E74");
    EXPECT_EQ(cardHolderOn(db(), "K73", today.addDays(11)), "E73");
}

// Rows an older version wrote: holdings without a first day, and a card carried on a record the
// history never saw. Each is its holder's from his 入职日期; a record without one leaves nothing
// to place the holding by, and it stays his on every earlier day.
class StoredCardFirstDay : public OlderDatabaseTest
{
};

TEST_F(StoredCardFirstDay, AHoldingStoredWithoutAFirstDayIsHisFromHisFirstDay)
{
    applySchema(older());
    const QDate jul8(2024, 7, 8);
    // E1 holds K1 in the history, E2 (no 入职日期) K2, E3 carries K3 on his record alone.
    for (const char* row : {"E1|K1|h|2024-07-08", "E2|K2|h|", "E3|K3||2024-07-08"}) {
        const QStringList p = QString::fromLatin1(row).split('|');
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 员工卡号, 入职日期) VALUES (?, ?, ?, ?)"),
                     {p[0], p[0], p[1], p[3].isEmpty() ? QVariant() : QVariant(QDate::fromString(p[3], Qt::ISODate))});
        if (!p[2].isEmpty())
            older().exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo) VALUES (?, ?)"), {p[0], p[1]});
    }
    const struct
    {
        const char* card;
        QDate day;
        const char* holder;
    } cases[] = {
        {"K1", jul8.addDays(-3), ""}, {"K1", jul8, "E1"},          {"K2", QDate(2001, 1, 1), "E2"},
        {"K3", jul8.addDays(-3), ""}, {"K3", jul8.addDays(1), "E3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardHolderOn(older(), QString::fromLatin1(c.card), c.day), QString::fromLatin1(c.holder))
            << c.card << " " << c.day.toString(Qt::ISODate).toStdString();

    // E3 given another card: K3 enters the history as his from his first day, and stays so.
    const qint64 e3 = older().scalar(QStringLiteral("SELECT ID FROM 员工档案 WHERE 工号 = 'E3'")).toLongLong();
    {
        Transaction t(older());
        ASSERT_EQ(holdCard(older(), e3, QStringLiteral("K4"), QDate::currentDate(), HoldingFrom::Day), QString());
        t.commit();
    }
    EXPECT_EQ(older().scalar(QStringLiteral("SELECT 开始日期 FROM 员工考勤卡信息 WHERE CodeNo = 'K3'")).toDate(), jul8);
    EXPECT_EQ(cardHolderOn(older(), QStringLiteral("K3"), jul8.addDays(-3)), QString());
    EXPECT_EQ(cardHolderOn(older(), QStringLiteral("K3"), jul8.addDays(1)), "E3");
}

} // namespace
} // namespace qt_test
