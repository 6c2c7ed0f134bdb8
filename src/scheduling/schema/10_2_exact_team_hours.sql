-- A team's working hours become exact, as the attendance quantities they are compared with:
-- four decimal places, on the embedded database a whole number of ten-thousandths. Stored
-- hours keep their value.
ALTER TABLE 班组设置 ADD COLUMN 工作时间长度_exact {DECIMAL};
{SQLITE} UPDATE 班组设置 SET 工作时间长度_exact = CAST(ROUND(工作时间长度 * 10000) AS INTEGER) WHERE 工作时间长度 IS NOT NULL;
{POSTGRESQL} UPDATE 班组设置 SET 工作时间长度_exact = 工作时间长度 WHERE 工作时间长度 IS NOT NULL;
ALTER TABLE 班组设置 DROP COLUMN 工作时间长度;
ALTER TABLE 班组设置 RENAME COLUMN 工作时间长度_exact TO 工作时间长度;
