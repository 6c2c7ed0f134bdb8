-- The payroll reports sum the item rows of departments by department, sheet and item. On the
-- embedded database, which groups by sorting unless an index gives the order, their grouping
-- walks this index and finds in it the line and the staff number that decide whether a row
-- counts, and the amount, without visiting the rows. The server groups by hashing a scan of
-- the sheets' rows, which the index on 工资单编号 finds, and keeps no such index to write.
{SQLITE} CREATE INDEX ix_工资单项目明细_汇总 ON 工资单项目明细 (部门编号, 工资单编号, 工资项目编号, 明细ID, 员工编号, 金额);
