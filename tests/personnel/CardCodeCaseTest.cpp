// A card code is one card in whatever case its letters are typed: the card issue, the record
// form, the code space shared with the staff numbers and the readers of punches compare it so,
// while it is stored as typed (trimmed, in its compatibility form).

#include "personnel/record/CardHoldings.h"
#include "DbFixture.h"
#include "EmployeeRecordFixture.h"

#include "organisation/Leaving.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/StaffNumber.h"

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

class CardCodeCase : public EmployeeRecordTest
{
protected:
    NewRecordResult saveWithCard(const QString& number, const QString& card)
    {
        return saveWithCardOn(db(), number, card);
    }
    QString cardOf(const QString& staffNo)
    {
        Query r(db(), "SELECT 员工卡号 FROM 员工档案 WHERE 工号 = ?", {staffNo});
        return r.next() ? r.str(0) : QString();
    }
    // The card issue: holdCard in the issuer's transaction, committed when it is not refused.
    QString hold(const QString& staffNo, const QString& card, const QDate& day)
    {
        Transaction t(db());
        const QString refusal = holdCard(db(), idOf(staffNo), card, day, HoldingFrom::Day);
        if (refusal.isEmpty())
            t.commit();
        return refusal;
    }
    qint64 idOf(const QString& staffNo)
    {
        return cell("SELECT ID FROM 员工档案 WHERE 工号 = ?", {staffNo}).toLongLong();
    }
};

// 乙 (E001) carries CAFE0001: each spelling that differs from it only in case (and width) is
// his card, refused to 甲 by the record form and by the card issue alike.
TEST_F(CardCodeCase, ACardInAnotherCaseIsTheSameCardAndRefusedToAnother)
{
    ASSERT_EQ(saveWithCard("E001", "CAFE0001").refusal, QString());
    ASSERT_EQ(saveWithCard("E002", "").refusal, QString());
    for (const char* spelling : {"cafe0001", "Cafe0001", "ｃａｆｅ0001", " cAfE0001 "}) {
        SCOPED_TRACE(spelling);
        const QString typed = QString::fromUtf8(spelling);
        EXPECT_EQ(saveWithCard("E003", typed).refusal, "该卡目前由张三使用，不能发给张三使用");
        EXPECT_EQ(hold("E002", typed, QDate(2026, 12, 1)),
                  "该卡目前由张三使用，不能发给张三使用");
        EXPECT_EQ(cardHolderOn(db(), typed, QDate(2026, 12, 1)), "E001") << "his punches under it are his";
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E003'"), 0);
    EXPECT_EQ(cardOf("E002"), QString());
}

// Once 乙 has left, 甲 is issued the card typed in lower case: it is stored as typed, 乙's
// holding of it ends on the day, and each day's punches go to whoever held it then.
TEST_F(CardCodeCase, ACardPassedOnInAnotherCaseEndsTheFirstHolding)
{
    ASSERT_EQ(saveWithCard("E001", "CAFE0001").refusal, QString());
    ASSERT_EQ(saveWithCard("E002", "").refusal, QString());
    {
        Transaction t(db());
        ASSERT_EQ(organisation::recordLeaving(db(), {QStringLiteral("E001"), QDate(2026, 11, 30), {}, {}}),
                  QString());
        t.commit();
    }
    const QDate issued(2026, 12, 1);
    ASSERT_EQ(hold("E002", "  cafe0001 ", issued), QString());
    EXPECT_EQ(cardOf("E002"), "cafe0001");
    EXPECT_EQ(cardOf("E001"), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤卡信息 WHERE 终止日期 IS NULL"), 1);
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", issued.addDays(-1)), "E001");
    EXPECT_EQ(cardHolderOn(db(), "CAFE0001", issued), "E002");
    EXPECT_EQ(cardHolderOn(db(), "cafe0001", issued.addDays(-1)), "E001");
}

// Cards and numbers are one space of codes, compared as cards are: a card spelled as another's
// number in another case is refused, and so is a number spelled as a held card.
TEST_F(CardCodeCase, ACardAndANumberThatDifferOnlyInCaseShareOneCode)
{
    ASSERT_EQ(saveWithCard("E061", "C77").refusal, QString());
    ASSERT_EQ(saveWithCard("E090", "").refusal, QString());
    const struct
    {
        const char* card;
        const char* refusal;
    } cards[] = {
        {"e061", "卡号e061已是E061的员工编号，不能作为考勤卡使用"},
        {"ｅ061", "卡号e061已是E061的员工编号，不能作为考勤卡使用"},
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(hold("E090", QString::fromUtf8(c.card), QDate(2026, 12, 1)),
                  QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(cardOf("E090"), QString());

    EXPECT_EQ(numberHolder(db(), "c77").kind, NumberHolder::Kind::Card);
    EXPECT_EQ(saveWithCard("c77", "").refusal, kStaffNumberTaken);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'c77'"), 0);
    // Numbers among themselves are still compared as stored.
    EXPECT_FALSE(numberHolder(db(), "e061").held());
}

} // namespace
} // namespace qt_test
