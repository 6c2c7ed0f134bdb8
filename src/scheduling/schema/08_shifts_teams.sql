-- Shifts, teams and working-time settings: team categories, teams and their dated
-- membership, shift definitions, the regular day-shift times and the attendance
-- thresholds of each department.

CREATE TABLE 班组类别 (
    班组类别编号 VARCHAR(50) PRIMARY KEY,
    班组类别名称 VARCHAR(100) NOT NULL,
    部门编号 VARCHAR(50),
    说明 TEXT
);
CREATE INDEX ix_班组类别_部门 ON 班组类别 (部门编号);

-- Team codes are stored trimmed and never reused, ended teams included.
CREATE TABLE 班组设置 (
    ID {ID},
    班组编号 VARCHAR(50) NOT NULL UNIQUE,
    班组类别编号 VARCHAR(50) NOT NULL,
    班组名称 VARCHAR(100) NOT NULL,
    人数 INTEGER,
    工作时间长度 {REAL},
    颜色 INTEGER,
    起始日期 {DATE},
    终止日期 {DATE},
    备注 TEXT
);
CREATE INDEX ix_班组设置_类别 ON 班组设置 (班组类别编号);

-- A membership covers 起始日期 up to the day before 终止日期 (Null: still current).
CREATE TABLE 班组人员设置 (
    ID {ID},
    班组ID INTEGER NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    岗位编号 VARCHAR(50),
    班长 INTEGER DEFAULT 0,
    起始日期 {DATE},
    终止日期 {DATE},
    备注 VARCHAR(255)
);
CREATE INDEX ix_班组人员设置_班组 ON 班组人员设置 (班组ID, 终止日期);
CREATE INDEX ix_班组人员设置_工号 ON 班组人员设置 (工号);

CREATE TABLE 班次设置 (
    ID {ID},
    班次代号 VARCHAR(50) NOT NULL,
    班次名称 VARCHAR(100),
    上班时间 VARCHAR(8),
    下班时间 VARCHAR(8),
    间隔天数 VARCHAR(2),
    容量 INTEGER,
    颜色 BIGINT,
    起始日期 {DATETIME},
    终止日期 {DATETIME}
);
CREATE INDEX ix_班次设置_代号 ON 班次设置 (班次代号);

CREATE TABLE 常日班上下班时间设置 (
    ID {ID},
    上班时间 VARCHAR(8),
    下班时间 VARCHAR(8),
    终止日期 {DATE}
);

CREATE TABLE 考勤上下班时间区间设置 (
    ID {ID},
    考勤部门编号 VARCHAR(50) NOT NULL,
    项目 VARCHAR(20) NOT NULL,
    值 VARCHAR(50),
    UpdateDate VARCHAR(20),
    CZYDH VARCHAR(50),
    UNIQUE (考勤部门编号, 项目)
);
