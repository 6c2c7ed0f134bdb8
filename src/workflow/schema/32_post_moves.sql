-- Post entry, transfer and exit: who holds which post, and when.

CREATE TABLE 岗位员工new (
    ID {ID},
    岗位代号 VARCHAR(50) NOT NULL,
    员工代号 VARCHAR(50) NOT NULL,
    主要岗位 {BOOL},
    入岗日期 {DATE},
    离岗日期 {DATE},
    离岗说明 VARCHAR(255)
);
CREATE INDEX ix_岗位员工new_员工 ON 岗位员工new (员工代号);
CREATE INDEX ix_岗位员工new_岗位 ON 岗位员工new (岗位代号);
