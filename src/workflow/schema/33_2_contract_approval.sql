-- The approval circulation of contracts: the path copied onto a contract at each first
-- submission (序 0 for every step of a single-level path) and its approval rows (环节序号 0 =
-- single-level). A return marks the contract itself and takes it out of every inbox.
ALTER TABLE 员工合同信息 ADD COLUMN 退回日期 {DATETIME};
ALTER TABLE 员工合同信息 ADD COLUMN 退回原因 VARCHAR(1000);

CREATE TABLE 员工合同审批路径 (
    ID {ID},
    合同ID INTEGER NOT NULL,
    序 INTEGER NOT NULL,
    部门 VARCHAR(50) NOT NULL,
    岗位 VARCHAR(50) NOT NULL
);
CREATE INDEX ix_员工合同审批路径_合同 ON 员工合同审批路径 (合同ID, 序);

CREATE TABLE 员工合同审批情况 (
    ID {ID},
    合同ID INTEGER NOT NULL,
    环节序号 INTEGER NOT NULL,
    部门代号 VARCHAR(50) NOT NULL,
    岗位代号 VARCHAR(50) NOT NULL,
    审批内容 VARCHAR(1000),
    同意 INTEGER,
    审批日期 {DATETIME},
    审批人 VARCHAR(100)
);
CREATE INDEX ix_员工合同审批情况_合同 ON 员工合同审批情况 (合同ID, 环节序号);
CREATE INDEX ix_员工合同审批情况_岗位 ON 员工合同审批情况 (部门代号, 岗位代号);
