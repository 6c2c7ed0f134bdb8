-- A recruit's number is held as an employee's is (员工编号占用). A recruit who passed is the
-- employee under his number, already held; a recruit whose number another person held first is
-- left unregistered and named in 人事数据调整记录.

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '招聘人员信息', NULL, r.工号, '招聘人员的编号已由他人持有，未登记，请核对', CURRENT_TIMESTAMP
FROM 招聘人员信息 r
WHERE EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = r.工号)
  AND NOT (COALESCE(r.审核情况, 0) = 1 AND EXISTS (SELECT 1 FROM 员工档案 e WHERE e.工号 = r.工号));

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT r.工号, '招聘', NULL, r.工号 FROM 招聘人员信息 r
WHERE NOT EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = r.工号);
