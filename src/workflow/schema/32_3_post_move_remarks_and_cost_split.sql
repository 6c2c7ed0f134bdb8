-- A post holding keeps the free remark typed when it was entered.
ALTER TABLE 岗位员工new ADD COLUMN 备注 VARCHAR(255);

-- How an employee's personnel cost is split over the posts he holds: one row per split, the
-- current one without 终止日期, and one line per post with its share in per cent.
CREATE TABLE 人事费用分摊表 (
    ID {ID},
    员工编号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE},
    工资单号 VARCHAR(50),
    年月 VARCHAR(6)
);
-- At most one current split per employee.
CREATE UNIQUE INDEX ux_人事费用分摊表_当前 ON 人事费用分摊表 (员工编号) WHERE 终止日期 IS NULL;
CREATE INDEX ix_人事费用分摊表_员工 ON 人事费用分摊表 (员工编号);

CREATE TABLE 人事费用分摊明细表 (
    ID {ID},
    分摊ID INTEGER NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    分摊系数 {DECIMAL} DEFAULT 0
);
CREATE INDEX ix_人事费用分摊明细表_分摊 ON 人事费用分摊明细表 (分摊ID);
