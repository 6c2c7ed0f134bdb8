-- Payment tables: what finance paid for the pay sheets handed over to it, as a numbered table
-- (编号 = the confirmation month "YYYYMM", "-" and the eight-digit running number 流水号, which
-- runs on across months and years) with its card, cash and transfer lists. A payment table is
-- final: nothing changes or deletes it. 编号 is unique, so two clerks confirming at once never
-- share a number.
CREATE TABLE 工资支付表 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL UNIQUE,
    生成日期 {DATE},
    支付日期 {DATE},
    总金额 {MONEY},
    支付人 VARCHAR(100),
    流水号 INTEGER NOT NULL
);
CREATE TABLE 工资支付入卡表 (
    ID {ID},
    支付表编号 VARCHAR(50) NOT NULL,
    员工编号 VARCHAR(50),
    姓名 VARCHAR(100),
    入卡金额 {MONEY},
    卡号 VARCHAR(50)
);
CREATE INDEX ix_工资支付入卡表_支付表 ON 工资支付入卡表 (支付表编号);
CREATE TABLE 工资支付现金表 (
    ID {ID},
    支付表编号 VARCHAR(50) NOT NULL,
    员工编号 VARCHAR(50),
    姓名 VARCHAR(100),
    金额 {MONEY}
);
CREATE INDEX ix_工资支付现金表_支付表 ON 工资支付现金表 (支付表编号);
CREATE TABLE 工资支付划账表 (
    ID {ID},
    支付表编号 VARCHAR(50) NOT NULL,
    员工编号 VARCHAR(50),
    姓名 VARCHAR(100),
    单位名称 VARCHAR(100),
    对方账号 VARCHAR(50),
    划账金额 {MONEY}
);
CREATE INDEX ix_工资支付划账表_支付表 ON 工资支付划账表 (支付表编号);
CREATE INDEX ix_工资单_财务 ON 工资单 (财务处理, 提交财务日期);
