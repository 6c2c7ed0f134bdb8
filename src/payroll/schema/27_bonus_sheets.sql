-- Bonus and subsidy sheets: the sheet, its people, the approval steps it has reached, its own
-- copy of its approval flow, the flows themselves, and the base templates.

-- One sheet. 编号 is "J", the year of the first save, "-" and 流水号 with eight digits; one serial
-- runs across all years and is drawn inside the saving transaction. The state is read from the
-- columns alone: 提交日期, 审批日期 with 同意, 退回 and 发放日期.
CREATE TABLE 奖金单 (
    ID {ID},
    编号 VARCHAR(30) NOT NULL UNIQUE,
    流水号 INTEGER NOT NULL UNIQUE,
    制单部门 VARCHAR(50) NOT NULL,
    制单人 VARCHAR(100),
    日期 {DATE},
    标题 VARCHAR(255) NOT NULL,
    奖金项目 VARCHAR(50) NOT NULL DEFAULT '',
    预算 INTEGER NOT NULL DEFAULT 0,
    所在部门预算 INTEGER NOT NULL DEFAULT 0,
    预算部门 VARCHAR(50),
    预算科目 VARCHAR(50),
    额度 {MONEY} NOT NULL DEFAULT 0,
    总金额 {MONEY} NOT NULL DEFAULT 0,
    总人数 INTEGER NOT NULL DEFAULT 0,
    说明 TEXT,
    计税方式 VARCHAR(20) NOT NULL DEFAULT '',
    按基数 INTEGER NOT NULL DEFAULT 0,
    基数 {MONEY} NOT NULL DEFAULT 0,
    提交日期 {DATE},
    退回 INTEGER NOT NULL DEFAULT 0,
    审批日期 {DATE},
    同意 INTEGER,
    发放日期 {DATE},
    作废日期 {DATE}
);
CREATE INDEX ix_奖金单_制单部门 ON 奖金单 (制单部门);

-- One person of a sheet; a person is on a sheet once. 日期 stays Null until the sheet is paid.
-- 计算所得税 and 全年分摊 are written at the payment from the sheet's 计税方式; the pay side
-- counts a paid line in the monthly income tax when 计算所得税 = 1 and 全年分摊 = 0.
CREATE TABLE 奖金单详细 (
    ID {ID},
    奖金单编号 VARCHAR(30) NOT NULL,
    部门编号 VARCHAR(50),
    部门名称 VARCHAR(255),
    岗位编号 VARCHAR(50),
    岗位名称 VARCHAR(255),
    岗位类别 VARCHAR(50),
    岗位类别名称 VARCHAR(100),
    员工类别 VARCHAR(50),
    员工编号 VARCHAR(50) NOT NULL,
    姓名 VARCHAR(100),
    基数 {MONEY},
    金额 {MONEY},
    日期 {DATE},
    计税日期 {DATE},
    计算所得税 INTEGER NOT NULL DEFAULT 1,
    全年分摊 INTEGER NOT NULL DEFAULT 0,
    主要岗位 {BOOL}
);
CREATE UNIQUE INDEX ux_奖金单详细_单_员工 ON 奖金单详细 (奖金单编号, 员工编号);
CREATE INDEX ix_奖金单详细_员工 ON 奖金单详细 (员工编号);

-- The approval steps a sheet has reached, one per step number. A step is pending while both
-- 审批日期 and 退回日期 are Null.
CREATE TABLE 奖金单审批 (
    ID {ID},
    奖金单编号 VARCHAR(30) NOT NULL,
    序 INTEGER NOT NULL,
    部门 VARCHAR(50),
    岗位 VARCHAR(50),
    审批人 VARCHAR(100),
    审批日期 {DATE},
    审批意见 TEXT,
    审批结果 INTEGER,
    退回日期 {DATE},
    退回原因 TEXT
);
CREATE UNIQUE INDEX ux_奖金单审批_单_序 ON 奖金单审批 (奖金单编号, 序);
CREATE INDEX ix_奖金单审批_部门_岗位 ON 奖金单审批 (部门, 岗位);

-- The sheet's own copy of its flow, written once at the first submission.
CREATE TABLE 奖金单审批流程 (
    ID {ID},
    奖金单编号 VARCHAR(30) NOT NULL,
    序 INTEGER NOT NULL,
    部门 VARCHAR(50),
    岗位 VARCHAR(50)
);
CREATE UNIQUE INDEX ux_奖金单审批流程_单_序 ON 奖金单审批流程 (奖金单编号, 序);

-- The bonus approval flows. 提交部门 lists the submitting departments as "code name" entries
-- joined by "|".
CREATE TABLE 奖金类审批流程设置 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL UNIQUE,
    提交部门 TEXT
);

CREATE TABLE 奖金类审批流程详细 (
    ID {ID},
    编号 VARCHAR(50) NOT NULL,
    序 INTEGER NOT NULL,
    部门 VARCHAR(50),
    岗位 VARCHAR(50)
);
CREATE UNIQUE INDEX ux_奖金类审批流程详细_编号_序 ON 奖金类审批流程详细 (编号, 序);

-- Base templates: the template file's bytes followed by one byte 0. A department names each of
-- its templates once.
CREATE TABLE 奖金基数模板 (
    ID {ID},
    部门 VARCHAR(50) NOT NULL,
    模板名称 VARCHAR(100) NOT NULL,
    模板 {BLOB}
);
CREATE UNIQUE INDEX ux_奖金基数模板_部门_名称 ON 奖金基数模板 (部门, 模板名称);
