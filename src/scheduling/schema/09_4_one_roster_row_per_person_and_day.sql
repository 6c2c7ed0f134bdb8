-- One roster row per employee and day, whichever window writes it: the readers take a day's
-- times from one row, and a day held twice was counted twice. Days doubled before this key
-- existed (a team plan saved beside a rule roster, two team memberships on one day) keep one
-- row: one locked by a submitted attendance sheet first, so that the sheet keeps what it
-- counted, else the newest, which is the one the roster windows show.
DELETE FROM 员工工作时间表 WHERE EXISTS (
    SELECT 1 FROM 员工工作时间表 k
    WHERE k.工号 = 员工工作时间表.工号 AND k.日期 = 员工工作时间表.日期
      AND (CASE WHEN k.审批 <> 0 THEN 1 ELSE 0 END > CASE WHEN 员工工作时间表.审批 <> 0 THEN 1 ELSE 0 END
           OR (CASE WHEN k.审批 <> 0 THEN 1 ELSE 0 END = CASE WHEN 员工工作时间表.审批 <> 0 THEN 1 ELSE 0 END
               AND k.ID > 员工工作时间表.ID)));
CREATE UNIQUE INDEX ux_员工工作时间表_工号日期 ON 员工工作时间表 (工号, 日期);
DROP INDEX ix_员工工作时间表_工号日期;
