-- An hour line keeps the days its matching counted attended, before leave: a day entry made
-- after the match takes its leave off these, so that a day the punches left out does not come
-- back. Lines stored before were never matched with it kept: NULL, and such a line counts from
-- its working days, as it did.
ALTER TABLE 考勤表详细 ADD COLUMN 匹配出勤天数 {DECIMAL};
