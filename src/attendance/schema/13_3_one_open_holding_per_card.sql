-- A card has at most one open holding (终止日期 empty): the card issue and the record form end
-- the card's open holding before they write the next one, and this key keeps it so.
--
-- Holdings written before the key could leave two open holdings of one card. The readers gave
-- each day to the latest issue (the latest 开始日期, an empty one the earliest; of two on one
-- day the one written last), and so does this: the latest stays open, and every other open
-- holding of the card ends on the latest one's first day, so that each keeps exactly the days
-- it held. Where none has a first day, the others end today; the latest, written last, held
-- all their days already.

UPDATE 员工考勤卡信息 SET 终止日期 = COALESCE(
        (SELECT MAX(w.开始日期) FROM 员工考勤卡信息 w
         WHERE w.CodeNo = 员工考勤卡信息.CodeNo AND w.终止日期 IS NULL),
        开始日期, CURRENT_DATE)
WHERE 终止日期 IS NULL AND CodeNo IS NOT NULL AND CodeNo <> ''
  AND EXISTS (
    SELECT 1 FROM 员工考勤卡信息 w
    WHERE w.CodeNo = 员工考勤卡信息.CodeNo AND w.终止日期 IS NULL AND w.ID <> 员工考勤卡信息.ID
      AND (w.开始日期 > 员工考勤卡信息.开始日期
           OR (w.开始日期 IS NOT NULL AND 员工考勤卡信息.开始日期 IS NULL)
           OR ((w.开始日期 = 员工考勤卡信息.开始日期
                OR (w.开始日期 IS NULL AND 员工考勤卡信息.开始日期 IS NULL))
               AND w.ID > 员工考勤卡信息.ID)));

CREATE UNIQUE INDEX ux_员工考勤卡信息_在用 ON 员工考勤卡信息 (CodeNo)
    WHERE 终止日期 IS NULL AND CodeNo <> '';
