-- A membership keeps the category its post had when it was made (as it keeps the department): a
-- post given another category later, with the membership ended and a new one made, leaves the
-- ended membership's days where they were kept (by hours or by days). Memberships made before
-- take their post's category of today, the only one known.
ALTER TABLE 员工考勤部门设置 ADD COLUMN 岗位类别编号 VARCHAR(50);
UPDATE 员工考勤部门设置 SET 岗位类别编号 = (SELECT p.岗位类别代号 FROM 岗位信息new p WHERE p.岗位代号 = 员工考勤部门设置.岗位编号);
