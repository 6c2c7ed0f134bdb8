// Must stop the build: a fixture's helper types a card on a record by SQL, beside the card rules;
// the record's other columns are the test's to write.
#include "support/DbFixture.h"

namespace {
void probeCardOnRecord(q::Db& db)
{
    db.exec("UPDATE 员工档案 SET 电话 = '1' WHERE 工号 = 'E1'");
    db.exec("UPDATE 员工档案 SET 电话 = ?, 员工卡号 = ? WHERE 工号 = 'E1'", {"2", "C1"});
}
} // namespace
