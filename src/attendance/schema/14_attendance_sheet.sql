-- Monthly attendance sheets: the header, one row per employee-post, one total per row and
-- attendance item, and the approval steps of a sheet. Day-based and hour-based sheets share
-- the three sheet tables and one number sequence (流水号); 按小时 tells them apart.

CREATE TABLE 考勤表 (
    考勤表ID {ID},
    考勤表编号 VARCHAR(8) NOT NULL,
    考勤ID INTEGER NOT NULL,
    考勤部门编号 VARCHAR(50),
    考勤年月 VARCHAR(6) NOT NULL,
    考勤员 VARCHAR(100),
    提交日期 {DATETIME},
    审批日期 {DATE},
    审批通过 INTEGER,
    流水号 INTEGER NOT NULL,
    按小时 INTEGER NOT NULL DEFAULT 0,
    -- Raised by every save of the sheet, so that an open sheet notices another user's save.
    修改次数 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_考勤表_编号 ON 考勤表 (考勤表编号);
CREATE INDEX ix_考勤表_类型年月 ON 考勤表 (考勤ID, 考勤年月);

CREATE TABLE 考勤表详细 (
    详细ID {ID},
    考勤表编号 VARCHAR(8) NOT NULL,
    员工编号 VARCHAR(50) NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    出勤天数 {REAL},
    常日班 INTEGER NOT NULL DEFAULT 0,
    工作日天数 {REAL},
    法定工作小时 {REAL},
    实际出勤小时 {REAL},
    夜班天数 {REAL},
    平时加班小时 {REAL},
    节日加班小时 {REAL},
    午餐补贴天数 {REAL},
    按工时 INTEGER NOT NULL DEFAULT 0,
    有排班 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_考勤表详细_编号 ON 考勤表详细 (考勤表编号);
CREATE INDEX ix_考勤表详细_员工 ON 考勤表详细 (员工编号);

CREATE TABLE 考勤记录 (
    ID {ID},
    详细ID INTEGER NOT NULL,
    考勤项目编号 VARCHAR(50) NOT NULL,
    考勤项目 VARCHAR(100),
    数量 {REAL} NOT NULL DEFAULT 0,
    假条编号 VARCHAR(50)
);
CREATE INDEX ix_考勤记录_详细 ON 考勤记录 (详细ID, 考勤项目编号);

-- One row per approval step reached; the pending step has no 审批日期.
CREATE TABLE 考勤表审批 (
    ID {ID},
    考勤表编号 VARCHAR(8) NOT NULL,
    审批环节序号 INTEGER NOT NULL,
    部门代号 VARCHAR(50),
    岗位代号 VARCHAR(50),
    审批日期 {DATE},
    审批意见 VARCHAR(500),
    同意 INTEGER,
    审批人 VARCHAR(100)
);
CREATE INDEX ix_考勤表审批_编号 ON 考勤表审批 (考勤表编号, 审批环节序号);
CREATE INDEX ix_考勤表审批_岗位 ON 考勤表审批 (部门代号, 岗位代号);
