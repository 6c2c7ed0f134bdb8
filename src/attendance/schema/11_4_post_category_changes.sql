-- A change of a post's category counts for the attendance memberships on it from their types'
-- next sheets: each membership the change reached keeps, in one row, the category it was kept by
-- up to the change (岗位类别编号) and the last day it counted (终止日期). A membership's category
-- on a day is that of its first row ending on or after the day, else the one it keeps itself.
CREATE TABLE 考勤岗位类别变更 (
    ID {ID},
    设置ID INTEGER NOT NULL,
    岗位类别编号 VARCHAR(50),
    终止日期 {DATE} NOT NULL
);
CREATE INDEX ix_考勤岗位类别变更_设置 ON 考勤岗位类别变更 (设置ID, 终止日期);
