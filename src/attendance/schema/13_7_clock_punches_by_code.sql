-- The punch readers that list people (the roster viewer's month, a sheet's punch lists) seek a
-- code's rows of a period and keep the clock punches among them, which the item columns tell
-- from the items typed in the register: an index that holds both answers them without visiting
-- the table. It takes the place of the index on the code and time alone, which it serves as well.
CREATE INDEX ix_考勤机数据_CodeNo_时间_项目 ON 考勤机数据 (CodeNo, 时间, 考勤项目编号, 考勤项目名称);
DROP INDEX ix_考勤机数据_CodeNo_时间;
