-- One duty row per team, time slot and day: the month plan writes at most one for each, and
-- the database now holds it to that. Rows doubled by two saves of one month that once ran at
-- the same time are alike but for their ID; the later one stays.
DELETE FROM 班组上岗设置 WHERE EXISTS (
    SELECT 1 FROM 班组上岗设置 later
    WHERE later.班组编号 = 班组上岗设置.班组编号 AND later.时间段ID = 班组上岗设置.时间段ID
      AND later.日期 = 班组上岗设置.日期 AND later.ID > 班组上岗设置.ID);
CREATE UNIQUE INDEX ux_班组上岗设置_班组时段日期 ON 班组上岗设置 (班组编号, 时间段ID, 日期);
