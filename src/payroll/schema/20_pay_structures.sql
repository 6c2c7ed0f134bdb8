-- Pay structures and their item lines, as far as the pay items and the attendance mapping
-- read them so far. 终止日期 Null: the structure is in use.
CREATE TABLE 工资结构 (
    ID {ID},
    结构编号 VARCHAR(50) NOT NULL UNIQUE,
    结构名称 VARCHAR(100),
    终止日期 {DATE}
);

CREATE TABLE 工资结构明细 (
    ID {ID},
    结构编号 VARCHAR(50) NOT NULL,
    项目编号 VARCHAR(50) NOT NULL
);
CREATE INDEX ix_工资结构明细_项目 ON 工资结构明细 (项目编号);
