-- The lines an item amount is made of belong to the row they were added on: the membership
-- (对应ID) of that row, so that an employee on two posts keeps each row's lines on that row.
-- Lines added before this column existed have no membership and show, as before, on the first
-- row of their staff number only.
ALTER TABLE 工资单项目资料 ADD COLUMN 对应ID INTEGER;
CREATE INDEX ix_工资单项目资料_行 ON 工资单项目资料 (年月, 对应ID, 工资项目);
