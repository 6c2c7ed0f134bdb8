-- A card code and a staff number are one space of codes: a punch is filed under a code, read as
-- the card holder's when the code is a card and as the number's otherwise. Every card code is
-- held in the table of numbers held (员工编号占用) as 卡, so that no number is given equal to a
-- card and no card equal to a number; the card issue and the record form hold each new card.
--
-- An older database's cards are held here: every card the history saw and every card a record
-- carries, unless the code is held already as a number. Each change or doubt is written to
-- 人事数据调整记录:
-- - a card whose code is another person's number (the punches under it are read as the card
--   holder's, never as the number's) is named, once per card;
-- - two holdings of one card whose days overlap (written before one holding per card was kept:
--   two without a first day, one ended when the key was made) are named, the earlier of each
--   pair; the readers give each such day to the latest issue.

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工考勤卡信息', c.ID, c.CodeNo, '卡号已是其他人员的员工编号，该编号下的打卡按卡的持有人读取，请核对', CURRENT_TIMESTAMP
FROM 员工考勤卡信息 c
WHERE c.CodeNo IS NOT NULL AND c.CodeNo <> ''
  AND c.CodeNo <> c.工号
  AND (EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = c.CodeNo AND h.持有 <> '卡')
       OR EXISTS (SELECT 1 FROM 员工档案 e WHERE e.工号 = c.CodeNo OR e.正式工号 = c.CodeNo))
  AND NOT EXISTS (SELECT 1 FROM 员工考勤卡信息 o WHERE o.CodeNo = c.CodeNo AND o.ID < c.ID);

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT c.CodeNo, '卡', NULL, MAX(c.工号) FROM 员工考勤卡信息 c
WHERE c.CodeNo IS NOT NULL AND c.CodeNo <> ''
  AND NOT EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = c.CodeNo)
  AND NOT EXISTS (SELECT 1 FROM 员工档案 e WHERE e.工号 = c.CodeNo OR e.正式工号 = c.CodeNo)
GROUP BY c.CodeNo;

INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号)
SELECT e.员工卡号, '卡', NULL, MIN(e.工号) FROM 员工档案 e
WHERE e.员工卡号 IS NOT NULL AND e.员工卡号 <> ''
  AND NOT EXISTS (SELECT 1 FROM 员工编号占用 h WHERE h.编号 = e.员工卡号)
  AND NOT EXISTS (SELECT 1 FROM 员工档案 o WHERE o.工号 = e.员工卡号 OR o.正式工号 = e.员工卡号)
GROUP BY e.员工卡号;

INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间)
SELECT '员工考勤卡信息', a.ID, a.CodeNo, '该卡的这次持有与另一持有的日子重叠，重叠的日子按最后发卡者计，请核对', CURRENT_TIMESTAMP
FROM 员工考勤卡信息 a
WHERE a.CodeNo IS NOT NULL AND a.CodeNo <> ''
  AND EXISTS (SELECT 1 FROM 员工考勤卡信息 b
              WHERE b.CodeNo = a.CodeNo AND b.ID > a.ID
                AND (b.开始日期 IS NULL OR a.终止日期 IS NULL OR b.开始日期 < a.终止日期)
                AND (a.开始日期 IS NULL OR b.终止日期 IS NULL OR a.开始日期 < b.终止日期));
