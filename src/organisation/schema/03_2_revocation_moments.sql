-- A revoked department or post keeps the moment of its revocation, time of day included,
-- as its other rows do. The end column becomes a date-time; ended rows keep their day.

ALTER TABLE 职能部门new ADD COLUMN 终止时刻 {DATETIME};
UPDATE 职能部门new SET 终止时刻 = 终止日期;
ALTER TABLE 职能部门new DROP COLUMN 终止日期;
ALTER TABLE 职能部门new RENAME COLUMN 终止时刻 TO 终止日期;

ALTER TABLE 岗位信息new ADD COLUMN 终止时刻 {DATETIME};
UPDATE 岗位信息new SET 终止时刻 = 终止日期;
ALTER TABLE 岗位信息new DROP COLUMN 终止日期;
ALTER TABLE 岗位信息new RENAME COLUMN 终止时刻 TO 终止日期;
