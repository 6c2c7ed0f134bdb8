-- The attendance vocabulary and calendar: item categories and items, the global monthly
-- cut-off day, the non-working days, annual leave days, the hour-based attendance scope and
-- its item mapping, the attendance period and the lateness limits.

-- Codes are free text, stored as typed (not trimmed) and never changed once added.
-- 扣减 = 1: the category's quantities are deducted from the attendance days;
-- 调休单 = 1: its items may issue compensatory-leave vouchers.
CREATE TABLE 考勤类别 (
    ID {ID},
    考勤类别编号 VARCHAR(50) NOT NULL UNIQUE,
    类别 VARCHAR(100) NOT NULL,
    备注 VARCHAR(255),
    扣减 INTEGER NOT NULL DEFAULT 0,
    调休单 INTEGER NOT NULL DEFAULT 0
);

-- 考勤方式 is the unit: 次数, 分钟, 小时, 半天 or 天数. 考勤类别 holds the category's code.
CREATE TABLE 考勤项目 (
    ID {ID},
    考勤项目编号 VARCHAR(50) NOT NULL UNIQUE,
    考勤项目 VARCHAR(100) NOT NULL,
    考勤方式 VARCHAR(10),
    考勤类别 VARCHAR(50),
    备注 VARCHAR(255)
);
CREATE INDEX ix_考勤项目_类别 ON 考勤项目 (考勤类别);

-- At most one row: 日期 0 = the calendar month, d = from day d+1 of the previous month to day d.
CREATE TABLE 考勤截止日期设置 (
    ID {ID},
    日期 INTEGER NOT NULL DEFAULT 0
);

-- One row per non-working day; a day without a row is a working day.
-- 年月 is YYYYMM, 日期 the day of the month (1..31), 类型 双休日 or 国定假日.
CREATE TABLE 年度假期设置 (
    ID {ID},
    年月 INTEGER NOT NULL,
    日期 INTEGER NOT NULL,
    类型 VARCHAR(20) NOT NULL
);
CREATE UNIQUE INDEX ux_年度假期设置_日 ON 年度假期设置 (年月, 日期);

-- Annual leave days of an employee for a year; at most one row per year and staff number.
-- 已休天数 is kept for the readers and written by nothing yet.
CREATE TABLE 员工公休假设置 (
    ID {ID},
    年度 INTEGER NOT NULL,
    工号 VARCHAR(50) NOT NULL,
    公休天数 INTEGER NOT NULL DEFAULT 0,
    已休天数 {REAL}
);
CREATE UNIQUE INDEX ux_员工公休假设置_年度工号 ON 员工公休假设置 (年度, 工号);

-- Department and post-category pairs attended by working hours. Pairs are ended, never
-- deleted; at most one current pair (终止日期 Null) per department and category.
CREATE TABLE 工时考勤设置 (
    ID {ID},
    职能部门编号 VARCHAR(50) NOT NULL,
    岗位类别编号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE},
    CzyDH VARCHAR(50)
);
CREATE UNIQUE INDEX ux_工时考勤设置_当前 ON 工时考勤设置 (职能部门编号, 岗位类别编号) WHERE 终止日期 IS NULL;

-- Each hour quantity of the hour-based sheet, by name, tied to one attendance item.
CREATE TABLE 工时项目对应考勤项目设置 (
    ID {ID},
    工时项目名称 VARCHAR(50) NOT NULL UNIQUE,
    考勤项目编号 VARCHAR(50) NOT NULL,
    备注 VARCHAR(255),
    CzyDH VARCHAR(50)
);

-- At most one row: the days of the month on which the attendance period starts and ends.
CREATE TABLE 考勤期设置 (
    ID {ID},
    起始日期 INTEGER,
    截止日期 INTEGER
);

-- Named time limits in minutes (名称 迟到 or 早退).
CREATE TABLE 迟到早退期限表 (
    ID {ID},
    名称 VARCHAR(20) NOT NULL,
    时限 INTEGER NOT NULL
);
