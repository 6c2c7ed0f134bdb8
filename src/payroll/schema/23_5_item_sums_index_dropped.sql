-- The index of the payroll reports' sums led with the department, so that every saved item row
-- of a pay sheet wrote an entry far from its sheet's others and the sheet's save took twice as
-- long on the embedded database. The reports sum the item rows of one sheet after another,
-- found by the index on 工资单编号, and keep no index of their own to write.
DROP INDEX IF EXISTS ix_工资单项目明细_汇总;
