// An older database that kept card codes apart by the case of their letters: the upgrade keeps
// every code as it was typed and names for the clerk what is now one card, or a card that is
// another person's number.

#include "DbFixture.h"

#include "core/Schema.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/StaffNumber.h"

using namespace q;

namespace qt_test {

class CardCaseUpgrade : public OlderDatabaseTest
{
};

TEST_F(CardCaseUpgrade, CodesThatDifferOnlyInCaseAreNamedAndKeptAsTyped)
{
    applySchema(older(), schemaFilesBefore(QStringLiteral("13_6_")));
    // E1 and E2 carry CAFE0001 and cafe0001 (each with a holding), E4 holds k7, E3's 工号 is K7;
    // E5's card is written as it always was.
    for (const char* row : {"E1|CAFE0001", "E2|cafe0001", "E3|", "E4|k7", "E5|BEEF0005"}) {
        const QStringList p = QString::fromLatin1(row).split('|');
        older().exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 员工卡号) VALUES (?, ?, ?)"),
                     {p[0], p[0], p[1].isEmpty() ? QVariant() : QVariant(p[1])});
        if (!p[1].isEmpty())
            older().exec(QStringLiteral("INSERT INTO 员工考勤卡信息 (工号, CodeNo) VALUES (?, ?)"), {p[0], p[1]});
    }
    older().exec(QStringLiteral("INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号) SELECT 工号, '员工', ID, 工号 "
                                "FROM 员工档案 WHERE 工号 = 'E3'"));
    older().exec(QStringLiteral("UPDATE 员工档案 SET 工号 = 'K7' WHERE 工号 = 'E3'"));
    older().exec(QStringLiteral("UPDATE 员工编号占用 SET 编号 = 'K7', 工号 = 'K7' WHERE 编号 = 'E3'"));
    applySchema(older());

    QStringList named;
    for (Query r(older(), QStringLiteral("SELECT 所在表, 编号 FROM 人事数据调整记录 WHERE 处理 LIKE ? ORDER BY 编号"),
                 {QStringLiteral("卡号%大小写%")});
         r.next();)
        named << r.str(0) + QLatin1Char(' ') + r.str(1);
    EXPECT_EQ(named, (QStringList{"员工档案 CAFE0001", "员工档案 cafe0001", "员工档案 k7"}));
    EXPECT_EQ(older().scalar(QStringLiteral("SELECT 员工卡号 FROM 员工档案 WHERE 工号 = 'E2'")).toString(), "cafe0001");
    // Read as one card from now on, the latest issue holding it.
    EXPECT_EQ(personnel::cardHolderOn(older(), "Cafe0001", QDate(2026, 1, 5)), "E2");
}

} // namespace qt_test
