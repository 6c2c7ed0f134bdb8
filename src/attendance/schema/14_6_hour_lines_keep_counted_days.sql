-- The days each line of an open hour sheet was counted on at its last save (its build, match,
-- entries and the clerk's typing stand for those days). A read counts a line again only where
-- the days it holds now are others (a leaving or a membership's dates changed since), so that
-- what the clerk matched and typed stays while the days stay. A submission keeps the days in
-- 考勤表行天数 as for every sheet.
CREATE TABLE 工时考勤表行计数天数 (
    ID {ID},
    详细ID INTEGER NOT NULL,
    考勤表编号 VARCHAR(8) NOT NULL,
    开始日期 {DATE} NOT NULL,
    结束日期 {DATE} NOT NULL
);
CREATE INDEX ix_工时考勤表行计数天数_编号 ON 工时考勤表行计数天数 (考勤表编号);
