// Must stop the build: a test of the name a stands line gives, in another file than the one the
// line names: the line lets that file's test write, not every test of its name.
#include "support/DbFixture.h"

namespace {
class ProbeOlder : public q::test::DbTest
{
};

TEST_F(ProbeOlder, AMembershipWithoutAStructure)
{
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL WHERE 对应ID = ?", {1});
}
} // namespace
