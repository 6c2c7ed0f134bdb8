-- A membership's changes of pay structure, kept so that each month is paid under the structure
-- whose standards are in force then: up to the month before 执行年月 the membership was paid
-- under 原工资结构; from 执行年月 on under the next change's 原工资结构, or, after
-- its last change, under its 工资结构. A membership without changes is paid under its 工资结构
-- in every month, as every membership was before this table: a database brought up keeps each
-- membership's structure as it stands.
CREATE TABLE 工资结构变更 (
    ID {ID},
    对应ID INTEGER NOT NULL,
    执行年月 VARCHAR(6) NOT NULL,
    原工资结构 VARCHAR(200) NOT NULL,
    设置日期 {DATE}
);
-- One change of a membership per month.
CREATE UNIQUE INDEX ux_工资结构变更_月份 ON 工资结构变更 (对应ID, 执行年月);
-- The memberships once paid under a structure, for the lists of a structure's members.
CREATE INDEX ix_工资结构变更_结构 ON 工资结构变更 (原工资结构);
