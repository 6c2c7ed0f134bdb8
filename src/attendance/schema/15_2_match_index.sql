-- The matching run reads a period's punches by time, with the code and the item marker of
-- each: an index that holds all three answers it without visiting the table. It takes the
-- place of the index on the time alone, which it serves as well.
CREATE INDEX ix_考勤机数据_时间_CodeNo ON 考勤机数据 (时间, CodeNo, 考勤项目编号);
DROP INDEX ix_考勤机数据_时间;
