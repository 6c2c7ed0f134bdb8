// Must stop the build: a test changes the record that holds a card, found by the card.
#include "support/DbFixture.h"

namespace {
TEST(ProbeCards, ARecordChangedThroughItsCard)
{
    q::Db& db = q::test::database();
    db.exec("UPDATE 员工档案 SET 电话 = '1' WHERE 员工卡号 = 'C1'");
}
} // namespace
