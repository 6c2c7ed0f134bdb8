-- Day results of the punch matching: one row per employee and day, the attendance items of a
-- day, and the files attached to a day.

CREATE TABLE 考勤机数据匹配信息 (
    ID {ID},
    工号 VARCHAR(50) NOT NULL,
    考勤年月 VARCHAR(6),
    考勤日期 {DATE} NOT NULL,
    考勤情况 INTEGER NOT NULL DEFAULT 0,
    匹配情况 VARCHAR(500),
    上班时间 VARCHAR(20),
    下班时间 VARCHAR(20),
    实际上班 VARCHAR(20),
    实际下班 VARCHAR(20),
    已处理 INTEGER NOT NULL DEFAULT 0,
    夜班 INTEGER NOT NULL DEFAULT 0,
    加班类型 VARCHAR(20),
    加班时数 {REAL} NOT NULL DEFAULT 0,
    考勤次数 INTEGER NOT NULL DEFAULT 0,
    -- One item held on the row itself (typed day items, hour sheets).
    考勤项目代号 VARCHAR(50),
    数量 {REAL},
    单位 VARCHAR(20),
    签发调休单 INTEGER,
    情况说明 VARCHAR(255)
);
CREATE INDEX ix_考勤机数据匹配信息_工号日期 ON 考勤机数据匹配信息 (工号, 考勤日期);

CREATE TABLE 考勤机数据匹配信息详细 (
    ID {ID},
    匹配ID INTEGER NOT NULL,
    考勤项目代号 VARCHAR(50) NOT NULL,
    数量 {REAL},
    单位 VARCHAR(20),
    签发调休单 INTEGER NOT NULL DEFAULT 0,
    情况说明 VARCHAR(255),
    调休单编号 VARCHAR(50),
    抵充调休单编号 VARCHAR(1000)
);
CREATE INDEX ix_考勤机数据匹配信息详细_匹配 ON 考勤机数据匹配信息详细 (匹配ID, 考勤项目代号);

CREATE TABLE 考勤机数据匹配信息附件 (
    ID {ID},
    匹配ID INTEGER NOT NULL,
    文件名 VARCHAR(255) NOT NULL,
    文件 {BLOB}
);
CREATE INDEX ix_考勤机数据匹配信息附件_匹配 ON 考勤机数据匹配信息附件 (匹配ID);
