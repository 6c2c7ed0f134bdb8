-- Employment contracts: the register, its approval circulation and termination.

CREATE TABLE 员工合同信息 (
    ID {ID},
    合同编号 VARCHAR(50) NOT NULL UNIQUE,
    员工编号 VARCHAR(50) NOT NULL,
    劳动合同类型 VARCHAR(50),
    合同起始日期 {DATE},
    合同终止日期 {DATE},
    合同签订日期 {DATE},
    试用期起始日期 {DATE},
    试用期结束日期 {DATE},
    提交日期 {DATETIME},
    通过 {BOOL},
    流转结束日期 {DATETIME},
    合同中止日期 {DATE},
    中止原因 VARCHAR(255)
);
CREATE INDEX ix_员工合同信息_员工 ON 员工合同信息 (员工编号);
