-- Quantities of days and hours become exact: four decimal places, and on the embedded
-- database a whole number of ten-thousandths instead of a binary fraction, so that a month's
-- days and hours add up to what was entered. Stored quantities keep their value (rounded to
-- four places); a column that refused NULL still does.
ALTER TABLE 考勤表详细 ADD COLUMN 出勤天数_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 工作日天数_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 法定工作小时_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 实际出勤小时_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 夜班天数_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 平时加班小时_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 节日加班小时_exact {DECIMAL};
ALTER TABLE 考勤表详细 ADD COLUMN 午餐补贴天数_exact {DECIMAL};
{SQLITE} UPDATE 考勤表详细 SET 出勤天数_exact = CAST(ROUND(出勤天数 * 10000) AS INTEGER), 工作日天数_exact = CAST(ROUND(工作日天数 * 10000) AS INTEGER), 法定工作小时_exact = CAST(ROUND(法定工作小时 * 10000) AS INTEGER), 实际出勤小时_exact = CAST(ROUND(实际出勤小时 * 10000) AS INTEGER), 夜班天数_exact = CAST(ROUND(夜班天数 * 10000) AS INTEGER), 平时加班小时_exact = CAST(ROUND(平时加班小时 * 10000) AS INTEGER), 节日加班小时_exact = CAST(ROUND(节日加班小时 * 10000) AS INTEGER), 午餐补贴天数_exact = CAST(ROUND(午餐补贴天数 * 10000) AS INTEGER) WHERE 出勤天数 IS NOT NULL OR 工作日天数 IS NOT NULL OR 法定工作小时 IS NOT NULL OR 实际出勤小时 IS NOT NULL OR 夜班天数 IS NOT NULL OR 平时加班小时 IS NOT NULL OR 节日加班小时 IS NOT NULL OR 午餐补贴天数 IS NOT NULL;
{POSTGRESQL} UPDATE 考勤表详细 SET 出勤天数_exact = 出勤天数, 工作日天数_exact = 工作日天数, 法定工作小时_exact = 法定工作小时, 实际出勤小时_exact = 实际出勤小时, 夜班天数_exact = 夜班天数, 平时加班小时_exact = 平时加班小时, 节日加班小时_exact = 节日加班小时, 午餐补贴天数_exact = 午餐补贴天数 WHERE 出勤天数 IS NOT NULL OR 工作日天数 IS NOT NULL OR 法定工作小时 IS NOT NULL OR 实际出勤小时 IS NOT NULL OR 夜班天数 IS NOT NULL OR 平时加班小时 IS NOT NULL OR 节日加班小时 IS NOT NULL OR 午餐补贴天数 IS NOT NULL;
ALTER TABLE 考勤表详细 DROP COLUMN 出勤天数;
ALTER TABLE 考勤表详细 DROP COLUMN 工作日天数;
ALTER TABLE 考勤表详细 DROP COLUMN 法定工作小时;
ALTER TABLE 考勤表详细 DROP COLUMN 实际出勤小时;
ALTER TABLE 考勤表详细 DROP COLUMN 夜班天数;
ALTER TABLE 考勤表详细 DROP COLUMN 平时加班小时;
ALTER TABLE 考勤表详细 DROP COLUMN 节日加班小时;
ALTER TABLE 考勤表详细 DROP COLUMN 午餐补贴天数;
ALTER TABLE 考勤表详细 RENAME COLUMN 出勤天数_exact TO 出勤天数;
ALTER TABLE 考勤表详细 RENAME COLUMN 工作日天数_exact TO 工作日天数;
ALTER TABLE 考勤表详细 RENAME COLUMN 法定工作小时_exact TO 法定工作小时;
ALTER TABLE 考勤表详细 RENAME COLUMN 实际出勤小时_exact TO 实际出勤小时;
ALTER TABLE 考勤表详细 RENAME COLUMN 夜班天数_exact TO 夜班天数;
ALTER TABLE 考勤表详细 RENAME COLUMN 平时加班小时_exact TO 平时加班小时;
ALTER TABLE 考勤表详细 RENAME COLUMN 节日加班小时_exact TO 节日加班小时;
ALTER TABLE 考勤表详细 RENAME COLUMN 午餐补贴天数_exact TO 午餐补贴天数;

ALTER TABLE 考勤记录 ADD COLUMN 数量_exact {DECIMAL} NOT NULL DEFAULT 0;
{SQLITE} UPDATE 考勤记录 SET 数量_exact = CAST(ROUND(数量 * 10000) AS INTEGER) WHERE 数量 IS NOT NULL;
{POSTGRESQL} UPDATE 考勤记录 SET 数量_exact = 数量 WHERE 数量 IS NOT NULL;
ALTER TABLE 考勤记录 DROP COLUMN 数量;
ALTER TABLE 考勤记录 RENAME COLUMN 数量_exact TO 数量;

ALTER TABLE 考勤机数据匹配信息 ADD COLUMN 加班时数_exact {DECIMAL} NOT NULL DEFAULT 0;
ALTER TABLE 考勤机数据匹配信息 ADD COLUMN 数量_exact {DECIMAL};
{SQLITE} UPDATE 考勤机数据匹配信息 SET 加班时数_exact = CAST(ROUND(加班时数 * 10000) AS INTEGER), 数量_exact = CAST(ROUND(数量 * 10000) AS INTEGER) WHERE 加班时数 IS NOT NULL OR 数量 IS NOT NULL;
{POSTGRESQL} UPDATE 考勤机数据匹配信息 SET 加班时数_exact = 加班时数, 数量_exact = 数量 WHERE 加班时数 IS NOT NULL OR 数量 IS NOT NULL;
ALTER TABLE 考勤机数据匹配信息 DROP COLUMN 加班时数;
ALTER TABLE 考勤机数据匹配信息 DROP COLUMN 数量;
ALTER TABLE 考勤机数据匹配信息 RENAME COLUMN 加班时数_exact TO 加班时数;
ALTER TABLE 考勤机数据匹配信息 RENAME COLUMN 数量_exact TO 数量;

ALTER TABLE 考勤机数据匹配信息详细 ADD COLUMN 数量_exact {DECIMAL};
{SQLITE} UPDATE 考勤机数据匹配信息详细 SET 数量_exact = CAST(ROUND(数量 * 10000) AS INTEGER) WHERE 数量 IS NOT NULL;
{POSTGRESQL} UPDATE 考勤机数据匹配信息详细 SET 数量_exact = 数量 WHERE 数量 IS NOT NULL;
ALTER TABLE 考勤机数据匹配信息详细 DROP COLUMN 数量;
ALTER TABLE 考勤机数据匹配信息详细 RENAME COLUMN 数量_exact TO 数量;

ALTER TABLE 员工调休单 ADD COLUMN 加班数量_exact {DECIMAL};
{SQLITE} UPDATE 员工调休单 SET 加班数量_exact = CAST(ROUND(加班数量 * 10000) AS INTEGER) WHERE 加班数量 IS NOT NULL;
{POSTGRESQL} UPDATE 员工调休单 SET 加班数量_exact = 加班数量 WHERE 加班数量 IS NOT NULL;
ALTER TABLE 员工调休单 DROP COLUMN 加班数量;
ALTER TABLE 员工调休单 RENAME COLUMN 加班数量_exact TO 加班数量;

ALTER TABLE 员工公休记录 ADD COLUMN 天数_exact {DECIMAL} NOT NULL DEFAULT 0;
{SQLITE} UPDATE 员工公休记录 SET 天数_exact = CAST(ROUND(天数 * 10000) AS INTEGER) WHERE 天数 IS NOT NULL;
{POSTGRESQL} UPDATE 员工公休记录 SET 天数_exact = 天数 WHERE 天数 IS NOT NULL;
ALTER TABLE 员工公休记录 DROP COLUMN 天数;
ALTER TABLE 员工公休记录 RENAME COLUMN 天数_exact TO 天数;

ALTER TABLE 员工考勤部门设置 ADD COLUMN 工时标准_exact {DECIMAL};
{SQLITE} UPDATE 员工考勤部门设置 SET 工时标准_exact = CAST(ROUND(工时标准 * 10000) AS INTEGER) WHERE 工时标准 IS NOT NULL;
{POSTGRESQL} UPDATE 员工考勤部门设置 SET 工时标准_exact = 工时标准 WHERE 工时标准 IS NOT NULL;
ALTER TABLE 员工考勤部门设置 DROP COLUMN 工时标准;
ALTER TABLE 员工考勤部门设置 RENAME COLUMN 工时标准_exact TO 工时标准;

ALTER TABLE 员工公休假设置 ADD COLUMN 已休天数_exact {DECIMAL};
{SQLITE} UPDATE 员工公休假设置 SET 已休天数_exact = CAST(ROUND(已休天数 * 10000) AS INTEGER) WHERE 已休天数 IS NOT NULL;
{POSTGRESQL} UPDATE 员工公休假设置 SET 已休天数_exact = 已休天数 WHERE 已休天数 IS NOT NULL;
ALTER TABLE 员工公休假设置 DROP COLUMN 已休天数;
ALTER TABLE 员工公休假设置 RENAME COLUMN 已休天数_exact TO 已休天数;
