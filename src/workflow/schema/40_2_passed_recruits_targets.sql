-- A passed recruit holds the posts he was recruited for; his target rows no longer reserve them.
-- Rows of recruits passed before this was kept end on the day of their review.
{SQLITE} UPDATE 招聘岗位员工new SET 离职日期 = (SELECT substr(r.审核日期, 1, 10) FROM 招聘人员信息 r WHERE r.工号 = 招聘岗位员工new.员工代号) WHERE 离职日期 IS NULL AND EXISTS (SELECT 1 FROM 招聘人员信息 r WHERE r.工号 = 招聘岗位员工new.员工代号 AND r.审核情况 = 1 AND r.审核日期 IS NOT NULL);
{POSTGRESQL} UPDATE 招聘岗位员工new SET 离职日期 = (SELECT CAST(r.审核日期 AS DATE) FROM 招聘人员信息 r WHERE r.工号 = 招聘岗位员工new.员工代号) WHERE 离职日期 IS NULL AND EXISTS (SELECT 1 FROM 招聘人员信息 r WHERE r.工号 = 招聘岗位员工new.员工代号 AND r.审核情况 = 1 AND r.审核日期 IS NOT NULL);
