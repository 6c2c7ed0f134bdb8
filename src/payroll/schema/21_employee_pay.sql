-- The pay standards of employees: one row per pay item and period of a membership (对应ID).
-- 执行年月 "YYYYMM" is the first month in force; a replaced standard gets 终止日期 and a
-- successor row. An item named by any row, current or ended, is in use.
CREATE TABLE 工资福利待遇 (
    ID {ID},
    对应ID INTEGER,
    员工编号 VARCHAR(50),
    项目编号 VARCHAR(50) NOT NULL,
    项目名称 VARCHAR(100),
    金额 {MONEY},
    执行年月 VARCHAR(6),
    设置日期 {DATE},
    终止日期 {DATE},
    发放日期 INTEGER,
    打印 INTEGER,
    计税项 INTEGER DEFAULT 0,
    显示项 INTEGER DEFAULT 0,
    应发项 INTEGER DEFAULT 0,
    参数项 INTEGER DEFAULT 0,
    扣项 INTEGER DEFAULT 0,
    公式 VARCHAR(2000),
    说明 VARCHAR(255),
    备注 VARCHAR(255),
    精度 VARCHAR(2),
    顺序 INTEGER
);
CREATE INDEX ix_工资福利待遇_项目 ON 工资福利待遇 (项目编号);
CREATE INDEX ix_工资福利待遇_对应 ON 工资福利待遇 (对应ID);
-- One open standard per item of a membership.
CREATE UNIQUE INDEX ux_工资福利待遇_当前项目 ON 工资福利待遇 (对应ID, 项目编号) WHERE 终止日期 IS NULL;
