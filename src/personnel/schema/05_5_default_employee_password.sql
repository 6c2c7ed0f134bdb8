-- The first login password of new employees is a setting the administrator changes, or empties
-- so that new records get no password until one is set for them. A database starts with the
-- password new employees were given before it became a setting.
INSERT INTO 系统设置表 (名称, 值)
    SELECT '员工默认密码', '579' WHERE NOT EXISTS (SELECT 1 FROM 系统设置表 WHERE 名称 = '员工默认密码');
