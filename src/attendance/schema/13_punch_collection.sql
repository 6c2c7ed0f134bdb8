-- Punch collection: the punch table, the attendance-card history and the card reader's port.

-- One row per clock punch or per attendance item typed for a day. CodeNo is the employee's
-- 工号 (import, register) or the CardCode of the punching card (terminal upload).
-- 考勤机编号 is set by the terminal upload only, 是否工号 by the import only; 读取 is 0 until
-- an attendance sheet takes the row.
CREATE TABLE 考勤机数据 (
    ID {ID},
    CodeNo VARCHAR(50),
    时间 {DATETIME},
    考勤机编号 SMALLINT,
    是否工号 SMALLINT,
    读取 SMALLINT NOT NULL DEFAULT 0,
    考勤项目编号 VARCHAR(50),
    考勤项目名称 VARCHAR(100),
    数量 NUMERIC(18,4),
    备注 VARCHAR(255),
    CZYDH VARCHAR(50),
    updatedate {DATE}
);
CREATE INDEX ix_考勤机数据_CodeNo_时间 ON 考勤机数据 (CodeNo, 时间);
CREATE INDEX ix_考勤机数据_时间 ON 考勤机数据 (时间);

-- The attendance cards an employee carried, one row per card; 终止日期 is empty while the
-- card is current. 工号 is the staff number the card issue lists the employee under.
CREATE TABLE 员工考勤卡信息 (
    ID {ID},
    工号 VARCHAR(50),
    CodeNo VARCHAR(50),
    开始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_员工考勤卡信息_工号 ON 员工考勤卡信息 (工号, 终止日期);
CREATE INDEX ix_员工考勤卡信息_CodeNo ON 员工考勤卡信息 (CodeNo);

-- The COM port number (1-32) of the card issuer's reader; empty until a clerk sets it.
INSERT INTO 系统设置表 (名称, 值) VALUES ('发卡机串口', NULL);
