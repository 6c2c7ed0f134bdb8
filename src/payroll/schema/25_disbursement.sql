-- The final income tax of an employee for a month, as the disbursements of the month's pay
-- sheets fixed it: the month's taxed income so far and the tax on it. One row per employee and
-- month, kept unique so that two disbursements saved at once cannot leave two.
CREATE TABLE 员工个人所得税 (
    ID {ID},
    员工编号 VARCHAR(50) NOT NULL,
    月份 VARCHAR(6) NOT NULL,
    收入合计 {MONEY},
    应纳税所得额 {MONEY},
    税率 {DECIMAL},
    速算扣除数 {MONEY},
    金额 {MONEY},
    计算日期 {DATE}
);
CREATE UNIQUE INDEX ux_员工个人所得税_员工_月份 ON 员工个人所得税 (员工编号, 月份);
