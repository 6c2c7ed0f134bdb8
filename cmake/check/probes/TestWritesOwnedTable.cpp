// Must stop the build: a test sets up a pay standard by SQL instead of through its owner.
#include "support/DbFixture.h"

namespace {
class ProbeStandards : public q::test::DbTest
{
};

TEST_F(ProbeStandards, APayStandardWrittenBySql)
{
    sql("INSERT INTO 工资福利待遇 (对应ID, 项目编号, 金额, 执行年月) VALUES (?, 'A01', '5000', '202406')",
        {1});
}
} // namespace
