-- The mapping of pay items to finance accounts (created with the cost ledger) keeps the names it shows beside the codes, a
-- description and the running number its 编号 spells.
ALTER TABLE 工资项目对应财务科目索引 ADD COLUMN 说明 VARCHAR(255);
ALTER TABLE 工资项目对应财务科目索引 ADD COLUMN 财务科目 VARCHAR(100);
ALTER TABLE 工资项目对应财务科目索引 ADD COLUMN 岗位属性名称 VARCHAR(100);
ALTER TABLE 工资项目对应财务科目索引 ADD COLUMN 流水号 INTEGER;
ALTER TABLE 工资项目对应财务科目 ADD COLUMN 工资项目 VARCHAR(100);
CREATE INDEX ix_工资项目对应财务科目_编号 ON 工资项目对应财务科目 (编号);
CREATE INDEX ix_工资项目对应员工_编号 ON 工资项目对应员工 (编号);
