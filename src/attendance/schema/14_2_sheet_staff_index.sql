-- Deciding on a sheet asks, for each of many staff rows elsewhere, whether that person is on
-- the sheet: an index on the sheet number and the staff number answers it with one probe. It
-- takes the place of the index on the sheet number alone, which it serves as well.
CREATE INDEX ix_考勤表详细_编号员工 ON 考勤表详细 (考勤表编号, 员工编号);
DROP INDEX ix_考勤表详细_编号;
