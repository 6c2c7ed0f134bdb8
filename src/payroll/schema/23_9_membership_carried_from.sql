-- A membership a post move made by carrying another names the one it carries (来源对应ID), so
-- that what belonged to the ended row, a correction kept for it, follows it to exactly this row
-- and never to another membership of the person that happened to begin first. Rows carried
-- before this column existed name none: a correction kept for the row they replaced is named to
-- the handler as one that found no row, rather than guessed onto another post's row.
ALTER TABLE 工资单类型对应员工 ADD COLUMN 来源对应ID INTEGER;
