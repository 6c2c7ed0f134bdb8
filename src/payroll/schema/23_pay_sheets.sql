-- Stored pay sheets. 工资单 is the header of one sheet of a type, month (年月 "YYYYMM") and pay
-- day (发放日期, the batch); its number is the month, "-" and the eight-digit serial 流水号.
-- A sheet is unsubmitted while 提交审批日期 is Null, in approval while 审批日期 is Null, then
-- approved (审批通过 = 1) or rejected. Nothing voids a sheet; 作废日期 is only tested.
CREATE TABLE 工资单 (
    ID {ID},
    工资单编号 VARCHAR(20) NOT NULL UNIQUE,
    工资单类别编号 VARCHAR(50) NOT NULL,
    年月 VARCHAR(6) NOT NULL,
    金额 {MONEY},
    实发金额 {MONEY},
    作废日期 {DATE},
    作废人 VARCHAR(100),
    作废原因 VARCHAR(255),
    发放日期 INTEGER NOT NULL,
    所得税计算日期 {DATE},
    已报税 INTEGER DEFAULT 0,
    代缴所得税 INTEGER DEFAULT 0,
    提交审批日期 {DATE},
    审批通过 INTEGER,
    审批日期 {DATETIME},
    流水号 INTEGER NOT NULL,
    说明 VARCHAR(1000),
    提交财务日期 {DATE},
    财务处理 INTEGER DEFAULT 0,
    财务处理日期 {DATE},
    支付表编号 VARCHAR(50)
);
-- One live sheet per type, month and pay day: every sheet but a rejected or voided one. Two
-- handlers saving the same new sheet at once get one sheet; a rejected sheet may be followed by
-- a new one.
CREATE UNIQUE INDEX ux_工资单_当前批次 ON 工资单 (工资单类别编号, 年月, 发放日期)
    WHERE 作废日期 IS NULL AND (审批日期 IS NULL OR 审批通过 = 1);
CREATE INDEX ix_工资单_年月 ON 工资单 (年月);

-- One row per member of a sheet (a membership 对应ID of the type), in the order the sheet
-- lists them (ascending 明细ID). 外籍 keeps the member's tax kind as the sheet was computed,
-- so that a stored sheet estimated again taxes a foreigner as one.
CREATE TABLE 工资单明细 (
    明细ID {ID},
    工资单编号 VARCHAR(20) NOT NULL,
    工资结构 VARCHAR(200),
    对应ID INTEGER,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    员工编号 VARCHAR(50),
    姓名 VARCHAR(100),
    应发金额 {MONEY},
    实发金额 {MONEY},
    入卡金额 {MONEY},
    实际入卡金额 {MONEY},
    卡号 VARCHAR(50),
    全部入卡 INTEGER DEFAULT 0,
    划账金额 {MONEY},
    对方账号 VARCHAR(50),
    单位名称 VARCHAR(100),
    所得税 {MONEY},
    计税日期 {DATE},
    所得税代扣日期 {DATE},
    外籍 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_工资单明细_编号 ON 工资单明细 (工资单编号);
CREATE INDEX ix_工资单明细_员工 ON 工资单明细 (员工编号);

-- One row per pay item of a member row, in slot order 序 (0 to 200).
CREATE TABLE 工资单项目明细 (
    ID {ID},
    明细ID INTEGER NOT NULL,
    工资单编号 VARCHAR(20) NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    员工编号 VARCHAR(50),
    工资项目编号 VARCHAR(50) NOT NULL,
    工资项目名称 VARCHAR(100),
    基础金额 {MONEY},
    金额 {MONEY},
    计税项 INTEGER DEFAULT 0,
    扣项 INTEGER DEFAULT 0,
    显示项 INTEGER DEFAULT 0,
    应发项 INTEGER DEFAULT 0,
    参数项 INTEGER DEFAULT 0,
    公式 VARCHAR(2000),
    精度 VARCHAR(10),
    序 INTEGER NOT NULL,
    计税日期 {DATE}
);
CREATE UNIQUE INDEX ux_工资单项目明细_序 ON 工资单项目明细 (明细ID, 序);
CREATE INDEX ix_工资单项目明细_编号 ON 工资单项目明细 (工资单编号);

-- The approval trail of a sheet: one row per step reached, created pending (no 审批日期) and
-- decided once. A sheet has at most one pending step.
CREATE TABLE 工资单审批 (
    ID {ID},
    工资单编号 VARCHAR(20) NOT NULL,
    审批环节 INTEGER NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    审批人 VARCHAR(100),
    审批日期 {DATETIME},
    审批意见 VARCHAR(2000),
    同意 INTEGER
);
CREATE INDEX ix_工资单审批_编号 ON 工资单审批 (工资单编号, 审批环节);
CREATE INDEX ix_工资单审批_岗位 ON 工资单审批 (部门编号, 岗位编号);
CREATE UNIQUE INDEX ux_工资单审批_待审 ON 工资单审批 (工资单编号) WHERE 审批日期 IS NULL;

-- The lines an item amount of a member is made of, per month, employee and item (not per sheet).
CREATE TABLE 工资单项目资料 (
    ID {ID},
    年月 VARCHAR(6) NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    工资项目 VARCHAR(50) NOT NULL,
    内容 VARCHAR(500),
    金额 {MONEY}
);
CREATE INDEX ix_工资单项目资料_项目 ON 工资单项目资料 (年月, 工号, 工资项目);

-- Hand corrections kept for a type, batch date 日期 "YYYYMMDD" and member, offered again when
-- the sheet of that batch is built anew: one per item, and one row of card and transfer data
-- whose Null columns were not corrected.
CREATE TABLE 工资修改值 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    工资项目 VARCHAR(50) NOT NULL,
    值 {MONEY},
    CzyDH VARCHAR(50),
    UpdateDate {DATETIME},
    UNIQUE (工资单类别, 日期, 工号, 工资项目)
);
CREATE TABLE 工资入卡划账信息修改 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    日期 VARCHAR(8) NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    入卡金额 {MONEY},
    卡号 VARCHAR(50),
    单位名称 VARCHAR(100),
    对方账号 VARCHAR(50),
    划账金额 {MONEY},
    CzyDH VARCHAR(50),
    UpdateDate {DATETIME},
    UNIQUE (工资单类别, 日期, 工号)
);
