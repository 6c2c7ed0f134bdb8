-- Pay-sheet types: the payroll groups whose staff share one pay sheet, with the departments,
-- post categories and employee categories each covers, the handlers who process its sheets and
-- the numbered steps along which its sheets are approved.

-- 类型编号 is typed once and never changed; an ended type (终止日期 set) keeps its code, so the
-- code is never reused. The six responsible-person columns are read by the pay-sheet windows
-- and written by no window.
CREATE TABLE 工资单类型 (
    ID {ID},
    类型编号 VARCHAR(50) NOT NULL UNIQUE,
    类型名称 VARCHAR(100) NOT NULL,
    说明 TEXT,
    开始日期 {DATE},
    终止日期 {DATE},
    部门编号 VARCHAR(50),
    部门名称 VARCHAR(100),
    岗位编号 VARCHAR(50),
    岗位名称 VARCHAR(100),
    员工编号 VARCHAR(50),
    姓名 VARCHAR(50)
);

-- The scope of a type: one row per covered department (or "未入岗员工", the staff without a
-- post), post category and employee category. The three sets of a type are replaced together.
CREATE TABLE 工资单类型对应部门范围 (
    ID {ID},
    工资单类型 VARCHAR(50) NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    UNIQUE (工资单类型, 部门编号)
);
CREATE INDEX ix_工资单类型对应部门范围_部门 ON 工资单类型对应部门范围 (部门编号);

CREATE TABLE 工资单类型对应岗位类别范围 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    岗位类别编号 VARCHAR(50) NOT NULL,
    UNIQUE (工资单类别, 岗位类别编号)
);

CREATE TABLE 工资单类型对应员工类别范围 (
    ID {ID},
    工资单类别 VARCHAR(50) NOT NULL,
    员工类别编号 VARCHAR(50) NOT NULL,
    UNIQUE (工资单类别, 员工类别编号)
);

-- The payroll handlers of a type: who, acting in which department and post, processes its
-- sheets from 开始日期; 终止日期 set when the authority ends. The same handler may be entered
-- twice.
CREATE TABLE 工资事务处理人设置 (
    ID {ID},
    工资单类型编号 VARCHAR(50) NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    岗位编号 VARCHAR(50) NOT NULL,
    员工编号 VARCHAR(50) NOT NULL,
    开始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_工资事务处理人设置_类型 ON 工资事务处理人设置 (工资单类型编号);
CREATE INDEX ix_工资事务处理人设置_部门岗位 ON 工资事务处理人设置 (部门编号, 岗位编号);

-- The approval steps of a type: the steps in force (终止日期 Null) carry the numbers 1..n in
-- approval order, kept unique here; every add, delete and move numbers them again in one
-- transaction.
CREATE TABLE 工资审批路径 (
    ID {ID},
    工资单类别编号 VARCHAR(50) NOT NULL,
    审批环节序号 INTEGER NOT NULL,
    部门代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE},
    备注 VARCHAR(255)
);
CREATE UNIQUE INDEX ux_工资审批路径_序号 ON 工资审批路径 (工资单类别编号, 审批环节序号) WHERE 终止日期 IS NULL;
CREATE INDEX ix_工资审批路径_部门岗位 ON 工资审批路径 (部门代号, 岗位代号);
