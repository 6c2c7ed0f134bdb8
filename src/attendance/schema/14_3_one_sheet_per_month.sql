-- One current sheet per attendance type, month and kind (按小时: day sheet or hour sheet). A
-- rejected sheet is no longer its month's sheet: a new one may stand beside it, so the key
-- leaves rejected sheets out.
--
-- Two clerks saving the same month before this key existed could leave two current sheets.
-- The one kept is the furthest on (approved, then in approval, then unsubmitted), the newest
-- among equals; the others go with their lines, item totals and approval steps, as deleting a
-- sheet removes them.

CREATE VIEW 考勤表_多余当前表 AS
SELECT s.考勤表ID, s.考勤表编号 FROM 考勤表 s
WHERE (s.提交日期 IS NULL OR s.审批日期 IS NULL OR s.审批通过 = 1)
  AND EXISTS (
    SELECT 1 FROM 考勤表 k
    WHERE k.考勤ID = s.考勤ID AND k.考勤年月 = s.考勤年月 AND k.按小时 = s.按小时
      AND (k.提交日期 IS NULL OR k.审批日期 IS NULL OR k.审批通过 = 1)
      AND (CASE WHEN k.审批通过 = 1 THEN 2 WHEN k.提交日期 IS NOT NULL THEN 1 ELSE 0 END
               > CASE WHEN s.审批通过 = 1 THEN 2 WHEN s.提交日期 IS NOT NULL THEN 1 ELSE 0 END
           OR (CASE WHEN k.审批通过 = 1 THEN 2 WHEN k.提交日期 IS NOT NULL THEN 1 ELSE 0 END
               = CASE WHEN s.审批通过 = 1 THEN 2 WHEN s.提交日期 IS NOT NULL THEN 1 ELSE 0 END
               AND k.考勤表ID > s.考勤表ID)));

DELETE FROM 考勤记录 WHERE 详细ID IN (
    SELECT t.详细ID FROM 考勤表详细 t WHERE t.考勤表编号 IN (SELECT 考勤表编号 FROM 考勤表_多余当前表));
DELETE FROM 考勤表详细 WHERE 考勤表编号 IN (SELECT 考勤表编号 FROM 考勤表_多余当前表);
DELETE FROM 考勤表审批 WHERE 考勤表编号 IN (SELECT 考勤表编号 FROM 考勤表_多余当前表);
DELETE FROM 考勤表 WHERE 考勤表ID IN (SELECT 考勤表ID FROM 考勤表_多余当前表);
DROP VIEW 考勤表_多余当前表;

CREATE UNIQUE INDEX ux_考勤表_当前月表 ON 考勤表 (考勤ID, 考勤年月, 按小时)
    WHERE 提交日期 IS NULL OR 审批日期 IS NULL OR 审批通过 = 1;
