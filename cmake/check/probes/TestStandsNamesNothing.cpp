// Must stop the build: the owners file names this test's write as standing, but the test now
// sets its membership up through the owner, so the line would outlive what it was written for.
#include "support/DbFixture.h"

namespace {
TEST(ProbeStale, AMembershipSetUpThroughItsOwner)
{
    EXPECT_EQ(q::test::database().scalar("SELECT COUNT(*) FROM 工资单类型对应员工").toInt(), 0);
}
} // namespace
