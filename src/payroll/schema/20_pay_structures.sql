-- Pay structures: a header row per structure and one line per pay item of it. 终止日期 Null:
-- the structure is in use; set: voided (kept, never made active again). Lines belong to their
-- structure by 结构ID; 结构编号 repeats the structure's code, which never changes.
CREATE TABLE 工资结构 (
    ID {ID},
    结构编号 VARCHAR(50) NOT NULL UNIQUE,
    结构名称 VARCHAR(100),
    工资类别编号 VARCHAR(50),
    说明 VARCHAR(255),
    最低工资 {MONEY} DEFAULT 0,
    终止日期 {DATE},
    日工资计算公式 VARCHAR(1000)
);

-- The five flags are 0 or 1. 精度 is '元', '角' or '分' (Null and anything else count as '分');
-- 发放日期 is a day of the month or Null; 公式 holds items as [code]. 顺序 is 1..n after a save.
CREATE TABLE 工资结构明细 (
    ID {ID},
    结构ID INTEGER,
    结构编号 VARCHAR(50) NOT NULL,
    项目编号 VARCHAR(50) NOT NULL,
    项目名称 VARCHAR(100),
    金额 {MONEY} DEFAULT 0,
    设置日期 {DATE},
    终止日期 {DATE},
    发放日期 INTEGER,
    打印 INTEGER,
    应发项 INTEGER DEFAULT 0,
    计税项 INTEGER DEFAULT 0,
    显示项 INTEGER DEFAULT 0,
    参数项 INTEGER DEFAULT 0,
    扣项 INTEGER DEFAULT 0,
    公式 VARCHAR(2000),
    说明 VARCHAR(255),
    备注 VARCHAR(255),
    精度 VARCHAR(2),
    顺序 INTEGER
);
CREATE INDEX ix_工资结构明细_项目 ON 工资结构明细 (项目编号);
-- A pay item is a line of a structure at most once.
CREATE UNIQUE INDEX ux_工资结构明细_结构项目 ON 工资结构明细 (结构ID, 项目编号);

-- Memberships: an employee, through one of his posts, belongs to a pay-sheet type from
-- 开始日期 on (终止日期 Null while open). 工资结构 holds the structure's code, a blank and its
-- name; the code before the first blank is what names the structure. 全部入卡 and 计税 are 0/1.
CREATE TABLE 工资单类型对应员工 (
    对应ID {ID},
    工资单类型编号 VARCHAR(50) NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    员工编号 VARCHAR(50) NOT NULL,
    员工类别 VARCHAR(50),
    开始日期 {DATE},
    终止日期 {DATE},
    工资结构 VARCHAR(200),
    岗位情况 VARCHAR(20),
    岗位员工ID INTEGER,
    卡号 VARCHAR(50),
    入卡金额 {MONEY} DEFAULT 0,
    全部入卡 INTEGER DEFAULT 0,
    划账金额 {MONEY},
    对方账号 VARCHAR(50),
    单位名称 VARCHAR(100),
    计税 INTEGER DEFAULT 0,
    去年平均工资 {MONEY},
    日工资 {MONEY}
);
CREATE INDEX ix_工资单类型对应员工_员工 ON 工资单类型对应员工 (员工编号);
CREATE INDEX ix_工资单类型对应员工_结构 ON 工资单类型对应员工 (工资结构);
-- One open membership per employee-post, and income tax computed in one open membership of
-- an employee only.
CREATE UNIQUE INDEX ux_工资单类型对应员工_当前岗位 ON 工资单类型对应员工 (员工编号, 岗位编号)
    WHERE 终止日期 IS NULL;
CREATE UNIQUE INDEX ux_工资单类型对应员工_计税 ON 工资单类型对应员工 (员工编号)
    WHERE 计税 = 1 AND 终止日期 IS NULL;
