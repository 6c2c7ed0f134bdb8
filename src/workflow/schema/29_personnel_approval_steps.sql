-- The approval steps of hires, record changes and probation confirmations: one row per
-- approver reached. TempID is the request (员工档案Temp.ID for hires and changes, 员工档案.ID for
-- confirmations); 序号 0 is the submitter's department head, then the path's numbers. A step
-- is open while 审批日期 is Null; 退回 = 1 while it is handed back to the submitter.
CREATE TABLE 员工录用审批 (
    ID {ID},
    TempID INTEGER NOT NULL,
    序号 INTEGER NOT NULL,
    部门 VARCHAR(50) NOT NULL,
    岗位 VARCHAR(50) NOT NULL,
    审批人 VARCHAR(100),
    审批意见 VARCHAR(1000),
    审批日期 {DATE},
    同意 INTEGER,
    退回 INTEGER DEFAULT 0,
    退回日期 {DATE},
    退回原因 VARCHAR(1000)
);
CREATE INDEX ix_员工录用审批_申请 ON 员工录用审批 (TempID, 序号);
CREATE INDEX ix_员工录用审批_岗位 ON 员工录用审批 (部门, 岗位);

CREATE TABLE 员工档案信息修改审批 (
    ID {ID},
    TempID INTEGER NOT NULL,
    序号 INTEGER NOT NULL,
    部门 VARCHAR(50) NOT NULL,
    岗位 VARCHAR(50) NOT NULL,
    审批人 VARCHAR(100),
    审批意见 VARCHAR(1000),
    审批日期 {DATE},
    同意 INTEGER,
    退回 INTEGER DEFAULT 0,
    退回日期 {DATE},
    退回原因 VARCHAR(1000)
);
CREATE INDEX ix_员工档案信息修改审批_申请 ON 员工档案信息修改审批 (TempID, 序号);
CREATE INDEX ix_员工档案信息修改审批_岗位 ON 员工档案信息修改审批 (部门, 岗位);

CREATE TABLE 员工转正审批 (
    ID {ID},
    TempID INTEGER NOT NULL,
    序号 INTEGER NOT NULL,
    部门 VARCHAR(50) NOT NULL,
    岗位 VARCHAR(50) NOT NULL,
    审批人 VARCHAR(100),
    审批意见 VARCHAR(1000),
    审批日期 {DATE},
    同意 INTEGER,
    退回 INTEGER DEFAULT 0,
    退回日期 {DATE},
    退回原因 VARCHAR(1000)
);
CREATE INDEX ix_员工转正审批_申请 ON 员工转正审批 (TempID, 序号);
CREATE INDEX ix_员工转正审批_岗位 ON 员工转正审批 (部门, 岗位);
