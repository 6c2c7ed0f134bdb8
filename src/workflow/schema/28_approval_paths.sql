-- Approval paths: the approver chains of hires, record changes, probation confirmations,
-- contracts and departures. A step names its approver by a department and a post of it.

-- The three personnel paths, one path per post category ('999' = no post). The path windows
-- keep 序号 running 1..n within a path.
CREATE TABLE 员工信息修改审批路径 (
    ID {ID},
    岗位类别 VARCHAR(50) NOT NULL,
    序号 INTEGER NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    岗位编号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_员工信息修改审批路径_类别 ON 员工信息修改审批路径 (岗位类别, 序号);

CREATE TABLE 员工转正审批路径 (
    ID {ID},
    岗位类别 VARCHAR(50) NOT NULL,
    序号 INTEGER NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    岗位编号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_员工转正审批路径_类别 ON 员工转正审批路径 (岗位类别, 序号);

CREATE TABLE 员工录用审批路径 (
    ID {ID},
    岗位类别 VARCHAR(50) NOT NULL,
    序号 INTEGER NOT NULL,
    部门编号 VARCHAR(50) NOT NULL,
    岗位编号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_员工录用审批路径_类别 ON 员工录用审批路径 (岗位类别, 序号);

INSERT INTO 系统设置表 (名称, 值) VALUES ('转正工号处理', '0');

-- Named contract paths, the employee categories that follow them and their steps.
CREATE TABLE 员工合同信息审批路径设置 (
    ID {ID},
    审批路径代号 VARCHAR(50) NOT NULL UNIQUE,
    审批路径名称 VARCHAR(100) NOT NULL,
    单级流转 {BOOL},
    起始日期 {DATE},
    终止日期 {DATE},
    备注 VARCHAR(255)
);

CREATE TABLE 员工合同信息审批路径对应员工类别 (
    ID {ID},
    审批路径代号 VARCHAR(50) NOT NULL,
    员工类别代号 VARCHAR(50) NOT NULL UNIQUE
);
CREATE INDEX ix_合同路径员工类别_路径 ON 员工合同信息审批路径对应员工类别 (审批路径代号);

CREATE TABLE 员工合同信息审批路径 (
    ID {ID},
    审批路径代号 VARCHAR(50) NOT NULL,
    审批环节序号 INTEGER NOT NULL,
    部门代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE}
);
CREATE INDEX ix_员工合同信息审批路径_路径 ON 员工合同信息审批路径 (审批路径代号, 审批环节序号);

-- One departure path per employee category; its steps point at the path's ID.
CREATE TABLE 员工离职审批路径设置 (
    ID {ID},
    审批路径代号 VARCHAR(50) NOT NULL,
    审批路径名称 VARCHAR(100) NOT NULL,
    员工类别代号 VARCHAR(50) NOT NULL,
    单级流转 {BOOL},
    起始日期 {DATE},
    终止日期 {DATE},
    备注 VARCHAR(255)
);
CREATE UNIQUE INDEX ux_员工离职审批路径设置_代号 ON 员工离职审批路径设置 (审批路径代号) WHERE 终止日期 IS NULL;
CREATE UNIQUE INDEX ux_员工离职审批路径设置_类别 ON 员工离职审批路径设置 (员工类别代号) WHERE 终止日期 IS NULL;

CREATE TABLE 员工离职审批路径 (
    ID {ID},
    路径设置ID INTEGER NOT NULL,
    审批环节序号 INTEGER NOT NULL,
    部门代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    起始日期 {DATE},
    终止日期 {DATE},
    备注 VARCHAR(255)
);
CREATE INDEX ix_员工离职审批路径_路径 ON 员工离职审批路径 (路径设置ID, 审批环节序号);
