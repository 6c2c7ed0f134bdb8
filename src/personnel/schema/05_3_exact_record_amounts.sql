-- The amounts of the employee record and of its pending copies become exact: four decimal
-- places, and on the embedded database a whole number of ten-thousandths instead of a binary
-- fraction. Stored amounts keep their value.
ALTER TABLE 员工档案 ADD COLUMN 社保缴费基数_exact {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 公积金基数_exact {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 岗位薪金_exact {MONEY};
ALTER TABLE 员工档案 ADD COLUMN 划账金额_exact {MONEY};
{SQLITE} UPDATE 员工档案 SET 社保缴费基数_exact = CAST(ROUND(社保缴费基数 * 10000) AS INTEGER), 公积金基数_exact = CAST(ROUND(公积金基数 * 10000) AS INTEGER), 岗位薪金_exact = CAST(ROUND(岗位薪金 * 10000) AS INTEGER), 划账金额_exact = CAST(ROUND(划账金额 * 10000) AS INTEGER);
{POSTGRESQL} UPDATE 员工档案 SET 社保缴费基数_exact = 社保缴费基数, 公积金基数_exact = 公积金基数, 岗位薪金_exact = 岗位薪金, 划账金额_exact = 划账金额;
ALTER TABLE 员工档案 DROP COLUMN 社保缴费基数;
ALTER TABLE 员工档案 DROP COLUMN 公积金基数;
ALTER TABLE 员工档案 DROP COLUMN 岗位薪金;
ALTER TABLE 员工档案 DROP COLUMN 划账金额;
ALTER TABLE 员工档案 RENAME COLUMN 社保缴费基数_exact TO 社保缴费基数;
ALTER TABLE 员工档案 RENAME COLUMN 公积金基数_exact TO 公积金基数;
ALTER TABLE 员工档案 RENAME COLUMN 岗位薪金_exact TO 岗位薪金;
ALTER TABLE 员工档案 RENAME COLUMN 划账金额_exact TO 划账金额;

ALTER TABLE 员工档案Temp ADD COLUMN 社保缴费基数_exact {MONEY};
ALTER TABLE 员工档案Temp ADD COLUMN 公积金基数_exact {MONEY};
ALTER TABLE 员工档案Temp ADD COLUMN 岗位薪金_exact {MONEY};
ALTER TABLE 员工档案Temp ADD COLUMN 划账金额_exact {MONEY};
{SQLITE} UPDATE 员工档案Temp SET 社保缴费基数_exact = CAST(ROUND(社保缴费基数 * 10000) AS INTEGER), 公积金基数_exact = CAST(ROUND(公积金基数 * 10000) AS INTEGER), 岗位薪金_exact = CAST(ROUND(岗位薪金 * 10000) AS INTEGER), 划账金额_exact = CAST(ROUND(划账金额 * 10000) AS INTEGER);
{POSTGRESQL} UPDATE 员工档案Temp SET 社保缴费基数_exact = 社保缴费基数, 公积金基数_exact = 公积金基数, 岗位薪金_exact = 岗位薪金, 划账金额_exact = 划账金额;
ALTER TABLE 员工档案Temp DROP COLUMN 社保缴费基数;
ALTER TABLE 员工档案Temp DROP COLUMN 公积金基数;
ALTER TABLE 员工档案Temp DROP COLUMN 岗位薪金;
ALTER TABLE 员工档案Temp DROP COLUMN 划账金额;
ALTER TABLE 员工档案Temp RENAME COLUMN 社保缴费基数_exact TO 社保缴费基数;
ALTER TABLE 员工档案Temp RENAME COLUMN 公积金基数_exact TO 公积金基数;
ALTER TABLE 员工档案Temp RENAME COLUMN 岗位薪金_exact TO 岗位薪金;
ALTER TABLE 员工档案Temp RENAME COLUMN 划账金额_exact TO 划账金额;
