// Must build: what a test may do with owned facts. It reads them by SQL to look at what an owner
// stored (also through a card or a post's holder column), and it writes them where the owners
// file says the write stands for a state no rule makes: in a test, in a fixture's helper defined
// in its class, in a function of a trailing return type and in a lambda kept at namespace
// scope. Tables no owner guards it writes freely.
#include "support/DbFixture.h"

namespace {
const auto probeOlderMembership = [](q::Db& db) {
    db.exec("UPDATE 工资单类型对应员工 SET 工资结构 = NULL WHERE 对应ID = ?", {1});
};

auto probeOlderHolding(q::Db& db) -> qint64
{
    return db.insertReturningId("INSERT INTO 岗位员工new (岗位代号, 员工代号) VALUES ('P1', 'E1')");
}

class ProbeOlder : public q::test::DbTest
{
protected:
    void probeUnorderedStandard()
    {
        sql("INSERT INTO 工资福利待遇 (对应ID, 项目编号, 金额) VALUES (?, 'A01', '5000')", {1});
    }
};

TEST_F(ProbeOlder, AMembershipWithoutAStructure)
{
    sql("UPDATE 工资单类型对应员工 SET 工资结构 = NULL WHERE 对应ID = ?", {1});
    if (true) {
        sql("DELETE FROM 员工考勤部门设置 WHERE ID = ?", {1});
    }
}

TEST_F(ProbeOlder, ReadsWhatTheOwnersStored)
{
    EXPECT_EQ(value("SELECT 金额 FROM 工资福利待遇 WHERE 对应ID = ?", {1}).toString(), "5000");
    EXPECT_EQ(value("SELECT 姓名 FROM 员工档案 WHERE 员工卡号 = ?", {"C1"}).toString(), "甲");
    EXPECT_EQ(
        value("SELECT p.工号 FROM 岗位信息new p JOIN 岗位员工new h ON h.岗位代号 = p.岗位代号").toString(),
        "E1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 终止日期 IS NULL"), 1);
    sql("UPDATE 员工档案 SET 电话 = ? WHERE 工号 = 'E1'", {"2"});
    sql("INSERT INTO 工资单 (工资单编号) SELECT 对应ID FROM 工资单类型对应员工");
}
} // namespace
