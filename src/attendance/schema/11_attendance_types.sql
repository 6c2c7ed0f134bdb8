-- Attendance types, their clerks, the approval steps of their sheets, their coverage
-- and their member employees.

-- One row per attendance type. Rows are never deleted: a type is ended by 终止日期.
-- A type number is unique among the current types.
CREATE TABLE 考勤部门设置 (
    考勤ID {ID},
    考勤类型编号 VARCHAR(50) NOT NULL,
    考勤类型名称 VARCHAR(100),
    考勤部门编号 VARCHAR(50),
    部门名称 VARCHAR(255),
    开始日期 {DATE},
    终止日期 {DATE},
    部门主管审批 {BOOL},
    考勤截止日期 INTEGER
);
CREATE UNIQUE INDEX ux_考勤部门设置_当前编号 ON 考勤部门设置 (考勤类型编号) WHERE 终止日期 IS NULL;
CREATE INDEX ix_考勤部门设置_部门 ON 考勤部门设置 (考勤部门编号);

-- The approval steps of a type's sheets, numbered 1..n without gaps.
CREATE TABLE 考勤表审批路径设置 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    序号 INTEGER NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50)
);
CREATE INDEX ix_考勤表审批路径设置_类型 ON 考勤表审批路径设置 (考勤ID, 序号);

-- The clerk posts of a type; 姓名 is the post holder's plain name when the row was written.
CREATE TABLE 考勤人员设置 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    岗位编号 VARCHAR(50),
    姓名 VARCHAR(100),
    开始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_考勤人员设置_类型 ON 考勤人员设置 (考勤ID);
CREATE INDEX ix_考勤人员设置_岗位 ON 考勤人员设置 (岗位编号);

-- Coverage: departments (or "未入岗人员"), post categories and employee categories of a
-- type, as dated rows. Rows are ended, never deleted or edited otherwise.
CREATE TABLE 考勤范围设置 (
    考勤范围ID {ID},
    考勤ID INTEGER NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_考勤范围设置_类型 ON 考勤范围设置 (考勤ID, 部门编号);

CREATE TABLE 考勤岗位类别范围设置 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    岗位类别编号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE},
    czydh VARCHAR(50),
    updatedate {DATE}
);
CREATE INDEX ix_考勤岗位类别范围设置_类型 ON 考勤岗位类别范围设置 (考勤ID);

CREATE TABLE 考勤员工类别范围设置 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    员工类别编号 VARCHAR(50) NOT NULL,
    设置日期 {DATE},
    终止日期 {DATE},
    czydh VARCHAR(50),
    updatedate {DATE}
);
CREATE INDEX ix_考勤员工类别范围设置_类型 ON 考勤员工类别范围设置 (考勤ID);

-- Memberships: one employee, through one of his posts, in one type, for one period.
-- 常日班 / 综合工时 are 0 or 1; 工时标准 is the month's standard hours (Null until set).
CREATE TABLE 员工考勤部门设置 (
    ID {ID},
    考勤ID INTEGER NOT NULL,
    部门编号 VARCHAR(50),
    岗位编号 VARCHAR(50),
    员工编号 VARCHAR(50) NOT NULL,
    岗位情况 VARCHAR(20),
    设置日期 {DATE},
    终止日期 {DATE},
    常日班 INTEGER DEFAULT 0,
    综合工时 INTEGER DEFAULT 0,
    工时标准 {REAL}
);
CREATE INDEX ix_员工考勤部门设置_类型 ON 员工考勤部门设置 (考勤ID, 员工编号);
CREATE INDEX ix_员工考勤部门设置_员工 ON 员工考勤部门设置 (员工编号);
