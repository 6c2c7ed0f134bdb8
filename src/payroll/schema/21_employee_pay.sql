-- The pay standards of employees, as far as the pay items read them so far: an item named
-- by any row, current or ended, is in use.
CREATE TABLE 工资福利待遇 (
    ID {ID},
    项目编号 VARCHAR(50) NOT NULL
);
CREATE INDEX ix_工资福利待遇_项目 ON 工资福利待遇 (项目编号);
