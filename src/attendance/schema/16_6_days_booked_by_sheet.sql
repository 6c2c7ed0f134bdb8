-- A day result and its items belong to the attendance type whose sheet booked them (考勤ID):
-- a person on the sheets of two types (two posts at once, or a move from one type to another)
-- has each type's days and leave on that type's sheet alone, and the other sheet counts none of
-- them. One matched result per type, employee and day.
--
-- A sheet keeps the period it was made with: 截止日 is the cut-off day its period was taken
-- with (0 for the calendar month), so that a cut-off day changed later moves no sheet made
-- before.
ALTER TABLE 考勤机数据匹配信息 ADD COLUMN 考勤ID INTEGER;
ALTER TABLE 考勤表 ADD COLUMN 截止日 INTEGER;

-- Rows stored before: each goes to the type of the membership that held its employee on its
-- day (of two at once, the one begun first); a day no membership held, to the type of the
-- employee's membership nearest before it, else the first one after it.
UPDATE 考勤机数据匹配信息 SET 考勤ID = COALESCE(
    (SELECT m.考勤ID FROM 员工考勤部门设置 m
     WHERE m.员工编号 = 考勤机数据匹配信息.工号 AND m.设置日期 <= 考勤机数据匹配信息.考勤日期
       AND (m.终止日期 IS NULL OR m.终止日期 >= 考勤机数据匹配信息.考勤日期)
     ORDER BY m.设置日期, m.ID LIMIT 1),
    (SELECT m.考勤ID FROM 员工考勤部门设置 m
     WHERE m.员工编号 = 考勤机数据匹配信息.工号 AND m.设置日期 <= 考勤机数据匹配信息.考勤日期
     ORDER BY m.设置日期 DESC, m.ID DESC LIMIT 1),
    (SELECT m.考勤ID FROM 员工考勤部门设置 m
     WHERE m.员工编号 = 考勤机数据匹配信息.工号
     ORDER BY m.设置日期, m.ID LIMIT 1));

-- Sheets made before: the cut-off day their type (day sheets) or the hour sheets' setting had
-- when this file was applied, the one they were made and shown with until now.
UPDATE 考勤表 SET 截止日 = COALESCE(
    (SELECT s.考勤截止日期 FROM 考勤部门设置 s WHERE s.考勤ID = 考勤表.考勤ID), 0) WHERE 按小时 = 0;
UPDATE 考勤表 SET 截止日 = COALESCE((SELECT d.日期 FROM 考勤截止日期设置 d ORDER BY d.ID LIMIT 1), 0)
    WHERE 按小时 = 1;

DROP INDEX ux_考勤机数据匹配信息_员工日;
CREATE UNIQUE INDEX ux_考勤机数据匹配信息_类型员工日 ON 考勤机数据匹配信息 (考勤ID, 工号, 考勤日期)
    WHERE 考勤项目代号 IS NULL;
