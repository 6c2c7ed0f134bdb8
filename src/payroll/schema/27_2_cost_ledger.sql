-- The personnel cost ledger and the finance accounts it is posted against. The bonus payment is
-- the first writer; the payroll finance settings maintain the accounts and the mapping of pay
-- items to accounts, so the tables are created here only when they are not there yet.

CREATE TABLE IF NOT EXISTS 人事费用 (
    ID {ID},
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    员工编号 VARCHAR(50),
    日期 {DATE},
    项目 VARCHAR(50),
    对应科目 VARCHAR(50),
    预算部门 VARCHAR(50),
    预算科目 VARCHAR(50),
    金额 {MONEY},
    预算 INTEGER NOT NULL DEFAULT 0,
    年月 VARCHAR(6),
    工资单号 VARCHAR(50)
);
CREATE INDEX IF NOT EXISTS ix_人事费用_员工 ON 人事费用 (员工编号);

-- 预算 false: the account carries no budget and cannot be chosen on a bonus sheet.
CREATE TABLE IF NOT EXISTS 财务科目 (
    ID {ID},
    科目代号 VARCHAR(50) NOT NULL UNIQUE,
    科目名称 VARCHAR(100),
    上级科目代号 VARCHAR(50),
    预算 {BOOL}
);

-- A mapping: the account of the pay items, employee categories and post attribute it lists.
CREATE TABLE IF NOT EXISTS 工资项目对应财务科目索引 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL UNIQUE,
    财务科目编号 VARCHAR(50),
    岗位属性 VARCHAR(50)
);
CREATE TABLE IF NOT EXISTS 工资项目对应财务科目 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL,
    工资项目编号 VARCHAR(50)
);
CREATE TABLE IF NOT EXISTS 工资项目对应员工 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL,
    员工类别 VARCHAR(50)
);
